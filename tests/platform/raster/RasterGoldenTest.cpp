// Golden images of the rasterising device, each drawn with 1, 2 and 15
// threads (every thread count must give the same bytes): the blend pairs
// over a ramp, level 1's fog on a receding floor, texture addressing and
// filtering, mipmapping by depth and K, depth test and write, culling,
// every primitive kind in immediate mode 3D and 2D, perspective-correct 2D
// texturing, lit and textured atomics, the placeholder cube, and text in
// the 2D fonts and the character sets.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "RasterFixture.h"
#include "RwFontFixture.h"

namespace {

using Draw = std::function<rastertest::Image(RasterKit&)>;
// One picture and the recipe for it. The name picks the golden image and is also the test
// parameter, so it must be unique. The draw function creates what it needs, renders once, destroys
// it again and returns the pixels, because it is called once for each thread count on a newly
// started engine.
struct Scene {
  std::string name;
  Draw draw;
};

const RwRGBA kBlack{0, 0, 0, 255};
const RwRGBA kWhite{255, 255, 255, 255};

// A two-colour checker of `cells` x `cells` texels, texel (0, 0) marked blue
// so that flips show.
RwRaster* checker(int size, RwRGBA a, RwRGBA b, int format = rwRASTERFORMAT8888) {
  // The generator ignores the third argument, the mip level, so this helper suits formats with a
  // single level.
  return RasterKit::makeTexture(size, size, format, [=](int x, int y, int) {
    if (x == 0 && y == 0) return RwRGBA{40, 60, 255, 255};
    // Odd x + y gives b. With an even size such as 8 the pattern carries on over the seam: texel
    // (7, 0) is b and the repeat's texel (0, 0) falls on an a position, so two equal cells never
    // meet there.
    return ((x + y) & 1) ? b : a;
  });
}

// A floor at height y from the near plane to z = -far, its texture
// repeating every `repeat` units.
void floorQuad(float y, float nearZ, float farZ, float halfWidth, float repeat, RwRGBA c) {
  // nearZ and farZ are passed as positive distances and negated by the caller lines below, since
  // the camera looks down -z. The texture coordinates are the world position divided by the
  // repeat, not limited to 0..1, so the floor needs wrap addressing: x = 6000 with a repeat of 100
  // gives u = 60.
  auto vertex = [&](float x, float z) { return RasterKit::v3(x, y, z, c, x / repeat, z / repeat); };
  RasterKit::im3d({vertex(-halfWidth, -nearZ), vertex(halfWidth, -nearZ), vertex(halfWidth, -farZ),
                   vertex(-halfWidth, -farZ)},
                  rwPRIMTYPETRIFAN, rwIM3D_VERTEXUV);
}

// ---- blending ----
Scene blendScene(const char* name, RwBlendFunction src, RwBlendFunction dest) {
  // The lambda captures by value because it runs long after blendScene has returned; a captured
  // reference to src or dest would dangle. The other scene builders with parameters do the same.
  return Scene{std::string("blend_") + name, [=](RasterKit& k) {
                 RwCamera* camera = k.makeCamera(128, 128);
                 // Dithering would add a pattern of its own to the gradient, so it is off and the
                 // pixels come from interpolation and blending alone.
                 RasterKit::skyState(rpSKYRENDERSTATEDITHER, 0);
                 rastertest::Image image = k.render(camera, kBlack, [&] {
                   // The ramp, opaque: black to white across, blue down.
                   RasterKit::im2d({RasterKit::v2(0, 0, {0, 0, 0, 255}), RasterKit::v2(128, 0, {255, 255, 255, 255}),
                                    RasterKit::v2(128, 128, {255, 255, 128, 255}), RasterKit::v2(0, 128, {0, 0, 128, 255})},
                                   rwPRIMTYPETRIFAN);
                   // Switched on only after the ramp is drawn, so the ramp goes down unblended and
                   // is the known destination for the strips.
                   RasterKit::state(rwRENDERSTATEVERTEXALPHAENABLE, TRUE);
                   // The alpha of a strip matters only if one of the two factors reads it. With
                   // one and zero the five strips come out alike; with zero and srcalpha the
                   // source colour drops out and the strip of alpha 0 turns the ramp black.
                   RasterKit::state(rwRENDERSTATESRCBLEND, src);
                   RasterKit::state(rwRENDERSTATEDESTBLEND, dest);
                   // The strips land on top of the ramp by draw order, without depending on how
                   // their depth compares with it.
                   RasterKit::state(rwRENDERSTATEZTESTENABLE, FALSE);
                   const RwUInt8 alphas[5] = {0, 64, 128, 192, 255};
                   for (int i = 0; i < 5; ++i) {
                     // Strips start at y = 4, 29, 54, 79 and 104 and are 17 high, so the last ends
                     // at 121. The gaps of 8 pixels and the margins left and right keep the bare
                     // ramp visible beside each blended result.
                     const float y = 4.0f + 25.0f * static_cast<float>(i);
                     RasterKit::rect2d(12, y, 116, y + 17, RwRGBA{255, 128, 0, alphas[i]});
                   }
                 });
                 k.destroyCamera(camera);
                 return image;
               }};
}

// ---- fog ----
Scene fogScene() {
  return Scene{"fog_level1", [](RasterKit& k) {
                 RwCamera* camera = k.makeCamera(128, 128);
                 // The clip planes take part in the fog: linear fog starts at the fog distance and
                 // is complete at the far plane. With 570 and 10000, a point at depth 5285 is half
                 // fog.
                 RwCameraSetNearClipPlane(camera, 30.0f);
                 RwCameraSetFarClipPlane(camera, 10000.0f);
                 RwCameraSetFogDistance(camera, 570.0f);
                 RwRaster* texture = checker(8, RwRGBA{230, 230, 230, 255}, RwRGBA{120, 90, 60, 255});
                 // The clear colour equals the fog colour, so the far end of the floor fades into
                 // the background without a visible edge. The render state further down packs the
                 // same value as ARGB: 0x64 is 100 and 0x7d is 125. Change both together.
                 const RwRGBA fogColour{100, 100, 125, 255};
                 rastertest::Image image = k.render(camera, fogColour, [&] {
                   RasterKit::state(rwRENDERSTATEFOGENABLE, TRUE);
                   RasterKit::state(rwRENDERSTATEFOGTYPE, rwFOGTYPELINEAR);
                   RasterKit::state(rwRENDERSTATEFOGCOLOR, 0xff64647d);
                   // The state helper takes an integer value, so the raster pointer is passed
                   // through uintptr_t.
                   RasterKit::state(rwRENDERSTATETEXTURERASTER, reinterpret_cast<uintptr_t>(texture));
                   // The floor begins at 31, just beyond the near plane at 30, so it is not
                   // clipped there, and runs exactly to the far plane, where the fog is full.
                   floorQuad(-40.0f, 31.0f, 10000.0f, 6000.0f, 100.0f, kWhite);
                 });
                 // The render state still holds the raster pointer after the draw. It is cleared
                 // before the raster is destroyed, so no later draw can reach freed memory; the
                 // other textured scenes keep this order too.
                 RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
                 RwRasterDestroy(texture);
                 k.destroyCamera(camera);
                 return image;
               }};
}

// ---- addressing and filtering ----
Scene addressScene(const char* name, RwTextureAddressMode mode, RwTextureFilterMode filter) {
  // The name is copied into a std::string at once, while mode and filter are copied into the
  // lambda, so nothing refers back to the arguments.
  return Scene{std::string("address_") + name, [=](RasterKit& k) {
                 RwCamera* camera = k.makeCamera(128, 128);
                 RwRaster* texture = checker(8, RwRGBA{250, 210, 40, 255}, RwRGBA{200, 30, 30, 255});
                 rastertest::Image image = k.render(camera, kBlack, [&] {
                   // Three repeats over 128 pixels make a texel 128 / 24, about 5.3 pixels wide.
                   // The texels are enlarged enough to show the filter, and their edges do not
                   // fall on whole pixels.
                   RasterKit::state(rwRENDERSTATETEXTURERASTER, reinterpret_cast<uintptr_t>(texture));
                   RasterKit::state(rwRENDERSTATETEXTUREADDRESS, mode);
                   RasterKit::state(rwRENDERSTATETEXTUREFILTER, filter);
                   // Opaque magenta, a colour the checker lacks, so border texels stand out. It is
                   // set in every addressing scene but matters only in border mode, where eight of
                   // the nine tiles lie outside 0..1.
                   RasterKit::state(rwRENDERSTATEBORDERCOLOR, 0xffff00ff);
                   // u and v from -1 to 2 across the picture.
                   RasterKit::im2d({RasterKit::v2(0, 0, kWhite, 0.5f, 1.0f, -1.0f, -1.0f),
                                    RasterKit::v2(128, 0, kWhite, 0.5f, 1.0f, 2.0f, -1.0f),
                                    RasterKit::v2(128, 128, kWhite, 0.5f, 1.0f, 2.0f, 2.0f),
                                    RasterKit::v2(0, 128, kWhite, 0.5f, 1.0f, -1.0f, 2.0f)},
                                   rwPRIMTYPETRIFAN);
                 });
                 RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
                 RwRasterDestroy(texture);
                 k.destroyCamera(camera);
                 return image;
               }};
}

// ---- mipmapping ----
Scene mipScene(const char* name, float k, RwTextureFilterMode filter) {
  // The kit is called kit here because k is already the mipmap constant.
  return Scene{std::string("mip_") + name, [=](RasterKit& kit) {
                 RwCamera* camera = kit.makeCamera(128, 128);
                 RwCameraSetNearClipPlane(camera, 1.0f);
                 RwCameraSetFarClipPlane(camera, 10000.0f);
                 // Each level a checker of eight blocks across in its own
                 // colour: grey, red, green, blue, yellow, cyan, magenta.
                 static const RwRGBA tint[7] = {{220, 220, 220, 255}, {230, 60, 60, 255}, {60, 200, 60, 255},
                                                {70, 90, 240, 255},   {230, 220, 50, 255}, {50, 210, 220, 255},
                                                {220, 60, 220, 255}};
                 RwRaster* raster = RasterKit::makeTexture(64, 64, rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP,
                                                           [](int x, int y, int level) {
                                                             // A 64 texel texture has seven levels, 64 down to 1,
                                                             // which matches the seven tints. The clamp to index
                                                             // 6 keeps the lookup inside the table should a
                                                             // deeper level be asked for.
                                                             const RwRGBA t = tint[level < 7 ? level : 6];
                                                             // The block halves with the level: 8, 4, 2 and 1
                                                             // texels for levels 0 to 3. From level 4 on the
                                                             // shift gives 0, so the size is held at 1, which
                                                             // also keeps the divisions below from dividing by
                                                             // zero.
                                                             const int block = (8 >> level) > 0 ? 8 >> level : 1;
                                                             if (((x / block) + (y / block)) & 1) return t;
                                                             // Even blocks take the same hue at half brightness,
                                                             // so the level in use can still be told by hue where
                                                             // minification blurs the blocks together. Level 6, a
                                                             // single texel, falls in this case.
                                                             return RwRGBA{static_cast<RwUInt8>(t.red / 2),
                                                                           static_cast<RwUInt8>(t.green / 2),
                                                                           static_cast<RwUInt8>(t.blue / 2), 255};
                                                           });
                 // The texture takes over the raster, so destroying the texture at the end frees
                 // both, and there is no separate RwRasterDestroy.
                 RwTexture* texture = RwTextureCreate(raster);
                 // K is set through the texture, whereas the draw below binds the texture's raster
                 // directly.
                 RpSkyTextureSetMipmapK(texture, k);
                 rastertest::Image image = kit.render(camera, kBlack, [&] {
                   RasterKit::state(rwRENDERSTATETEXTURERASTER, reinterpret_cast<uintptr_t>(raster));
                   RasterKit::state(rwRENDERSTATETEXTUREFILTER, filter);
                   // A repeat of 64 units puts one level 0 texel on each unit of floor. Running
                   // from 10 to 10000 units away, the floor passes from magnified to heavily
                   // minified texels, so one picture takes in a wide span of levels.
                   floorQuad(-10.0f, 10.0f, 10000.0f, 3000.0f, 64.0f, kWhite);
                 });
                 RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
                 RwTextureDestroy(texture);
                 kit.destroyCamera(camera);
                 return image;
               }};
}

// ---- depth ----
void quad3(float x0, float y0, float x1, float y1, float z, RwRGBA c) {
  // Corners run counter-clockwise with y up, as a fan from (x0, y0). The constant z gives the
  // whole square a single depth, so each overlap is decided the same way throughout.
  RasterKit::im3d({RasterKit::v3(x0, y0, z, c), RasterKit::v3(x1, y0, z, c), RasterKit::v3(x1, y1, z, c),
                   RasterKit::v3(x0, y1, z, c)},
                  rwPRIMTYPETRIFAN);
}

// Called for all four combinations of the two switches. The flags act only on the green and blue
// squares; the red one and the probe are drawn with both on.
Scene depthScene(bool test, bool write) {
  return Scene{std::string("depth_test") + (test ? "on" : "off") + "_write" + (write ? "on" : "off"),
               [=](RasterKit& k) {
                 RwCamera* camera = k.makeCamera(128, 128);
                 rastertest::Image image = k.render(camera, kBlack, [&] {
                   // A near red square, with depth test and write.
                   quad3(-12, -12, 4, 4, -30.0f, RwRGBA{220, 40, 40, 255});
                   // Under the combination: a green square behind it, then a
                   // blue one further back.
                   RasterKit::state(rwRENDERSTATEZTESTENABLE, test);
                   RasterKit::state(rwRENDERSTATEZWRITEENABLE, write);
                   // Seen from the camera, green overlaps the upper right part of red. It lies at
                   // 40 against red's 30, so it is cut away there with the test on and painted
                   // over red with the test off.
                   quad3(-4, -20, 20, 12, -40.0f, RwRGBA{40, 200, 60, 255});
                   // Blue, at 50, is the furthest. With test and write on, both red and green hide
                   // it. With test on and write off, green left no depth behind, so blue paints
                   // over green and is still hidden by red.
                   quad3(-24, -6, 12, 24, -50.0f, RwRGBA{50, 80, 230, 255});
                   // A probe between green and blue, with test and write:
                   // hidden wherever green wrote its depth.
                   RasterKit::state(rwRENDERSTATEZTESTENABLE, TRUE);
                   RasterKit::state(rwRENDERSTATEZWRITEENABLE, TRUE);
                   // At 45 the probe is in front of blue, so blue cannot hide it. With writes off,
                   // only the depth that red left at 30 can.
                   quad3(-30, -3, 30, 3, -45.0f, kWhite);
                 });
                 k.destroyCamera(camera);
                 return image;
               }};
}

// The same triangles are drawn in each mode. Without culling all are seen; back culling removes
// the right triangle; front culling leaves only the right one.
Scene cullScene(const char* name, RwCullMode mode) {
  return Scene{std::string("cull_") + name, [=](RasterKit& k) {
                 RwCamera* camera = k.makeCamera(128, 128);
                 rastertest::Image image = k.render(camera, kBlack, [&] {
                   RasterKit::state(rwRENDERSTATECULLMODE, mode);
                   // Left: counter-clockwise in the picture (front); right:
                   // clockwise (back). Below: a strip of four triangles, all
                   // front faces (a strip alternates its order).
                   RasterKit::im3d({RasterKit::v3(-20, 2, -30, {230, 60, 60, 255}),
                                    RasterKit::v3(-4, 2, -30, {230, 60, 60, 255}),
                                    RasterKit::v3(-12, 16, -30, {230, 60, 60, 255}),
                                    RasterKit::v3(4, 2, -30, {60, 90, 230, 255}),
                                    RasterKit::v3(12, 16, -30, {60, 90, 230, 255}),
                                    RasterKit::v3(20, 2, -30, {60, 90, 230, 255})},
                                   rwPRIMTYPETRILIST);
                   // The raw order of a strip flips at each step. Vertices 0, 1, 2 turn
                   // counter-clockwise, but 1, 2, 3 turn clockwise, so the device must swap every
                   // second triangle before culling. If it did not, the back and front modes would
                   // each show half of the strip.
                   RasterKit::im3d({RasterKit::v3(-20, -4, -30, {230, 220, 60, 255}),
                                    RasterKit::v3(-20, -16, -30, {60, 200, 60, 255}),
                                    RasterKit::v3(-8, -4, -30, {230, 220, 60, 255}),
                                    RasterKit::v3(-8, -16, -30, {60, 200, 60, 255}),
                                    RasterKit::v3(4, -4, -30, {230, 220, 60, 255}),
                                    RasterKit::v3(4, -16, -30, {60, 200, 60, 255})},
                                   rwPRIMTYPETRISTRIP);
                 });
                 k.destroyCamera(camera);
                 return image;
               }};
}

// ---- every primitive kind ----
// Cells of 32 x 42 pixels: points, line list, polyline in the first row,
// triangle list, strip, fan in the second; the third and fourth rows the
// same drawn with indices (reversed vertex order, so a difference shows).
struct Shape {
  // The kind decides how the points are grouped: 7 points are 7 dots in a point list but 5
  // triangles in a strip or a fan.
  RwPrimitiveType type;
  std::vector<std::pair<float, float>> points;  // in the cell, 0..32 x 0..32, y down
};
// The position in this list is also the place in the picture: index % 3 is the column and index /
// 3 the row. Reordering or inserting a shape therefore moves cells in both primitive scenes and
// changes their goldens.
const std::vector<Shape>& shapes() {
  static const std::vector<Shape> s = {
      {rwPRIMTYPEPOINTLIST, {{4, 4}, {10, 8}, {16, 12}, {22, 16}, {28, 20}, {6, 26}, {26, 28}}},
      {rwPRIMTYPELINELIST, {{2, 2}, {30, 10}, {2, 14}, {30, 30}, {16, 2}, {16, 30}}},
      {rwPRIMTYPEPOLYLINE, {{2, 28}, {8, 4}, {16, 24}, {24, 4}, {30, 28}}},
      {rwPRIMTYPETRILIST, {{2, 2}, {14, 2}, {2, 14}, {30, 16}, {30, 30}, {16, 30}}},
      {rwPRIMTYPETRISTRIP, {{2, 30}, {2, 4}, {12, 30}, {12, 8}, {22, 30}, {22, 4}, {30, 30}}},
      {rwPRIMTYPETRIFAN, {{16, 16}, {30, 16}, {26, 28}, {16, 30}, {6, 28}, {2, 16}, {6, 4}}},
  };
  return s;
}
RwRGBA rainbow(int i) {
  // Seven colours for at most seven points in a shape, so no two points of one shape share a
  // colour. Past that the modulo starts again at the first.
  static const RwRGBA c[7] = {{255, 60, 60, 255}, {255, 160, 40, 255}, {240, 240, 60, 255}, {60, 220, 60, 255},
                              {60, 200, 230, 255}, {80, 90, 255, 255}, {210, 80, 230, 255}};
  return c[i % 7];
}
// Gives n - 1 down to 0. Used on a vertex list that was itself reversed, it brings back the
// original order of points.
std::vector<RwImVertexIndex> reversed(size_t n) {
  std::vector<RwImVertexIndex> idx;
  // The test comes before the decrement, so the unsigned counter ends after 0 without wrapping
  // into the loop body, and n = 0 gives an empty list.
  for (size_t i = n; i-- > 0;) idx.push_back(static_cast<RwImVertexIndex>(i));
  return idx;
}

Scene primitives3D() {
  return Scene{"prims_im3d", [](RasterKit& k) {
                 // Parallel: one unit to the pixel, the origin at the centre.
                 RwCamera* camera = k.makeCamera(128, 128, rwPARALLEL);
                 // The view window is given as half extents, so 64 each way covers 128 units over
                 // 128 pixels.
                 const RwV2d window{64.0f, 64.0f};
                 RwCameraSetViewWindow(camera, &window);
                 rastertest::Image image = k.render(camera, kBlack, [&] {
                   for (int indexed = 0; indexed < 2; ++indexed)
                     for (size_t s = 0; s < shapes().size(); ++s) {
                       const Shape& shape = shapes()[s];
                       const float cx = 10.0f + 40.0f * static_cast<float>(s % 3);
                       // Integer division picks the row and the indexed pass moves down by 64, so
                       // the cells start at y = 2, 34, 66 and 98.
                       const float cy = 2.0f + 32.0f * static_cast<float>(s / 3) + 64.0f * indexed;
                       std::vector<RwIm3DVertex> v;
                       // Shape points have y down and the origin top left, while the world has y
                       // up and the origin at the centre, hence the shift by 64 and the flipped y.
                       // The first dot, (4, 4) in the cell at (10, 2), is pixel (14, 6) and
                       // becomes world (-50, 58).
                       for (size_t i = 0; i < shape.points.size(); ++i)
                         v.push_back(RasterKit::v3(cx + shape.points[i].first - 64.0f,
                                                   64.0f - (cy + shape.points[i].second), -10.0f,
                                                   rainbow(static_cast<int>(i))));
                       if (indexed) {
                         // Reversed vertices and reversed indices cancel out, so the indexed rows
                         // should show the same shapes as the rows above. Were the indices
                         // ignored, the fan would turn about its last point instead of its hub.
                         std::reverse(v.begin(), v.end());
                         RasterKit::im3d(v, shape.type, 0, reversed(v.size()));
                       } else {
                         RasterKit::im3d(v, shape.type);
                       }
                     }
                 });
                 k.destroyCamera(camera);
                 return image;
               }};
}

Scene primitives2D() {
  return Scene{"prims_im2d", [](RasterKit& k) {
                 RwCamera* camera = k.makeCamera(128, 128);
                 rastertest::Image image = k.render(camera, kBlack, [&] {
                   // The second half flat-shaded: each primitive in its last vertex's colour.
                   for (int indexed = 0; indexed < 2; ++indexed) {
                     // Flat shading also checks which vertex counts as the last. Through the
                     // indices, the first strip triangle ends in original point 2 and takes the
                     // third colour; taken in plain buffer order it would have the fifth.
                     RasterKit::state(rwRENDERSTATESHADEMODE, indexed ? rwSHADEMODEFLAT : rwSHADEMODEGOURAUD);
                     for (size_t s = 0; s < shapes().size(); ++s) {
                       const Shape& shape = shapes()[s];
                       // The same cell layout as in the 3D scene, but 2D vertices are already in
                       // pixels with y down, so neither shift nor flip is needed.
                       const float cx = 10.0f + 40.0f * static_cast<float>(s % 3);
                       const float cy = 2.0f + 32.0f * static_cast<float>(s / 3) + 64.0f * indexed;
                       std::vector<RwIm2DVertex> v;
                       for (size_t i = 0; i < shape.points.size(); ++i)
                         v.push_back(RasterKit::v2(cx + shape.points[i].first, cy + shape.points[i].second,
                                                   rainbow(static_cast<int>(i))));
                       if (indexed) {
                         std::reverse(v.begin(), v.end());
                         RasterKit::im2d(v, shape.type, reversed(v.size()));
                       } else {
                         RasterKit::im2d(v, shape.type);
                       }
                     }
                   }
                 });
                 k.destroyCamera(camera);
                 return image;
               }};
}

// ---- 2D with rhw ----
Scene im2dRhw() {
  return Scene{"im2d_rhw", [](RasterKit& k) {
                 RwCamera* camera = k.makeCamera(128, 128);
                 RwRaster* texture = checker(8, RwRGBA{240, 240, 240, 255}, RwRGBA{40, 120, 60, 255});
                 rastertest::Image image = k.render(camera, kBlack, [&] {
                   RasterKit::state(rwRENDERSTATETEXTURERASTER, reinterpret_cast<uintptr_t>(texture));
                   RasterKit::state(rwRENDERSTATETEXTUREFILTER, rwFILTERNEAREST);
                   // A floor seen in perspective: its far edge at camera z 8
                   // (rhw 1/8), its near edge at z 1 (rhw 1). Left without
                   // perspective correction, right with it.
                   for (int side = 0; side < 2; ++side) {
                     // The loop index doubles as the state value: 0 switches correction off for
                     // the left floor, 1 switches it on for the right one.
                     RasterKit::state(rwRENDERSTATETEXTUREPERSPECTIVE, side);
                     const float x = side ? 66.0f : 2.0f;
                     // Halfway down a side edge, at y = 64, plain interpolation gives v = 0.5.
                     // With correction, v * rhw is 0.5 and rhw is 0.5625 there, so v = 0.89: the
                     // far rows are squeezed towards the top.
                     RasterKit::im2d({RasterKit::v2(x + 24, 8, kWhite, 0.9f, 0.125f, 0.0f, 0.0f),
                                      RasterKit::v2(x + 36, 8, kWhite, 0.9f, 0.125f, 1.0f, 0.0f),
                                      RasterKit::v2(x + 60, 120, kWhite, 0.1f, 1.0f, 1.0f, 1.0f),
                                      RasterKit::v2(x, 120, kWhite, 0.1f, 1.0f, 0.0f, 1.0f)},
                                     rwPRIMTYPETRIFAN);
                   }
                 });
                 RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
                 RwRasterDestroy(texture);
                 k.destroyCamera(camera);
                 return image;
               }};
}

// ---- atomics ----
Scene atomicsScene() {
  return Scene{"atomics", [](RasterKit& k) {
                 RwCamera* camera = k.makeCamera(128, 128);
                 // The upper corner comes first in the box, then the lower one. Both atomics,
                 // about 12 units in front of the camera, are well inside.
                 RwBBox box{{1000, 1000, 1000}, {-1000, -1000, -1000}};
                 RpWorld* world = RpWorldCreate(&box);
                 // The lights belong to the world, and the camera must be in that world for
                 // atomics drawn through it to be lit by them.
                 RpWorldAddCamera(world, camera);
                 // Scene 0's lights: ambient 0.25, directional 0.35, turned so
                 // that it shines from the upper left, past the camera.
                 RpLight* ambient = RpLightCreate(rpLIGHTAMBIENT);
                 const RwRGBAReal a{0.25f, 0.25f, 0.25f, 1.0f}, d{0.6f, 0.6f, 0.6f, 1.0f};
                 RpLightSetColor(ambient, &a);
                 RpLightSetFlags(ambient, rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD);
                 RpLight* sun = RpLightCreate(rpLIGHTDIRECTIONAL);
                 RpLightSetColor(sun, &d);
                 RpLightSetFlags(sun, rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD);
                 RwFrame* sunFrame = RwFrameCreate();
                 const RwV3d xAxis{1, 0, 0}, yAxis{0, 1, 0};
                 RwFrameRotate(sunFrame, &xAxis, 35.0f, rwCOMBINEREPLACE);    // at (0, -0.57, 0.82): down
                 // Post-concatenation turns the result of the first rotation about the world's y
                 // axis. The direction (0, -0.57, 0.82) becomes about (0.28, -0.57, -0.77).
                 RwFrameRotate(sunFrame, &yAxis, 160.0f, rwCOMBINEPOSTCONCAT);  // and away from the camera, to +x
                 RpLightSetFrame(sun, sunFrame);
                 RpWorldAddLight(world, ambient);
                 RpWorldAddLight(world, sun);

                 // Left: a lit cube in a material colour, turned; right: a
                 // prelit, textured quad in a half-tone material.
                 RpGeometry* cube = RasterKit::makeCube(2.0f, RwRGBA{255, 200, 120, 255}, nullptr);
                 RpAtomic* cubeAtomic = RpAtomicCreate();
                 RwFrame* cubeFrame = RwFrameCreate();
                 // The order matters: both rotations come before the translation, so the cube
                 // turns about its own centre. Translated first, it would swing around the world
                 // origin and end up elsewhere in the picture.
                 RwFrameRotate(cubeFrame, &yAxis, 35.0f, rwCOMBINEREPLACE);
                 RwFrameRotate(cubeFrame, &xAxis, 25.0f, rwCOMBINEPOSTCONCAT);
                 const RwV3d at{-3.6f, 0.0f, -12.0f};
                 RwFrameTranslate(cubeFrame, &at, rwCOMBINEPOSTCONCAT);
                 RpAtomicSetFrame(cubeAtomic, cubeFrame);
                 RpAtomicSetGeometry(cubeAtomic, cube, 0);
                 // The atomic holds its own reference, so this only gives up the one from
                 // creation; the geometry goes with the atomic. The quad is handled the same way.
                 RpGeometryDestroy(cube);

                 RwRaster* raster = checker(8, RwRGBA{255, 255, 255, 255}, RwRGBA{90, 90, 90, 255});
                 RwTexture* texture = RwTextureCreate(raster);
                 RwTextureSetFilterMode(texture, rwFILTERNEAREST);
                 // There is no light flag among these, so the quad has no normals and takes its
                 // colour from the prelight values, next to the cube that the two lights shade.
                 RpGeometry* quad = RpGeometryCreate(4, 2, rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED);
                 RwV3d* qv = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(quad, 0));
                 RwRGBA* qc = RpGeometryGetPreLightColors(quad);
                 RwTexCoords* uv = RpGeometryGetVertexTexCoords(quad);
                 const float corners[4][2] = {{0.5f, -2.5f}, {5.5f, -2.5f}, {5.5f, 2.5f}, {0.5f, 2.5f}};
                 const RwRGBA prelit[4] = {{255, 60, 60, 255}, {60, 255, 60, 255}, {60, 60, 255, 255}, {255, 255, 255, 255}};
                 for (int i = 0; i < 4; ++i) {
                   // The vertices carry the final position, z included, because this atomic is
                   // given no frame of its own.
                   qv[i] = RwV3d{corners[i][0], corners[i][1], -12.0f};
                   qc[i] = prelit[i];
                   // Right corners get u = 2 and bottom corners v = 2, with v = 0 at the top, so
                   // the checker repeats twice each way over the 5 unit square.
                   uv[i] = RwTexCoords{i == 1 || i == 2 ? 2.0f : 0.0f, i >= 2 ? 0.0f : 2.0f};
                 }
                 RpTriangle* qt = RpGeometryGetTriangles(quad);
                 // Both triangles run counter-clockwise as the camera sees them, so they survive
                 // the back face culling set for the draw. The trailing 0 is the material index,
                 // which refers to the material added below as the geometry's first.
                 qt[0] = RpTriangle{{0, 1, 2}, 0};
                 qt[1] = RpTriangle{{0, 2, 3}, 0};
                 RpMaterial* m = RpMaterialCreate();
                 const RwRGBA half{200, 200, 200, 255};
                 RpMaterialSetColor(m, &half);
                 RpMaterialSetTexture(m, texture);
                 RpGeometryAddMaterial(quad, m);
                 // The geometry keeps its own reference to the material, so the creating one can
                 // go here.
                 RpMaterialDestroy(m);
                 // A new geometry starts out locked. Unlocking builds the meshes from the
                 // triangles and their materials, so it has to come after both are filled in.
                 RpGeometryUnlock(quad);
                 RpAtomic* quadAtomic = RpAtomicCreate();
                 RpAtomicSetGeometry(quadAtomic, quad, 0);
                 RpGeometryDestroy(quad);

                 rastertest::Image image = k.render(camera, RwRGBA{20, 20, 40, 255}, [&] {
                   RasterKit::state(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
                   RpAtomicRender(cubeAtomic);
                   RpAtomicRender(quadAtomic);
                 });
                 // Atomics do not own their frames, so the frames are destroyed separately
                 // afterwards. The texture goes only after the quad whose material uses it, and
                 // the camera leaves the world before the world is destroyed.
                 RpAtomicDestroy(cubeAtomic);
                 RpAtomicDestroy(quadAtomic);
                 RwFrameDestroy(cubeFrame);
                 RwTextureDestroy(texture);
                 RpWorldRemoveCamera(world, camera);
                 RpWorldDestroy(world);
                 RpLightDestroy(ambient);
                 RpLightDestroy(sun);
                 RwFrameDestroy(sunFrame);
                 k.destroyCamera(camera);
                 return image;
               }};
}

// ---- the placeholder cube ----
// The undefined entity's cube: twelve triangles, one colour per face, with
// texture coordinates it is drawn without (flags 0), so a texture raster
// left in the render states does not show.
Scene placeholderCube() {
  return Scene{"placeholder_cube", [](RasterKit& k) {
                 struct Corner {
                   float x, y, z, u, v;
                 };
                 // Two triangles, six corners, for each face in turn; the face colours depend on
                 // this grouping. The first six all have z = 1, the next six z = -1.
                 static const Corner data[36] = {
                     {1, 1, 1, 1, 1},    {-1, -1, 1, 0, 0},  {1, -1, 1, 1, 0},   {1, 1, 1, 1, 1},    {-1, 1, 1, 0, 1},
                     {-1, -1, 1, 0, 0},  {-1, -1, -1, 1, 1}, {-1, 1, -1, 1, 0},  {1, 1, -1, 0, 0},   {-1, -1, -1, 1, 1},
                     {1, 1, -1, 0, 0},   {1, -1, -1, 0, 1},  {1, 1, 1, 1, 1},    {1, 1, -1, 1, 0},   {-1, 1, -1, 0, 0},
                     {1, 1, 1, 1, 1},    {-1, 1, -1, 0, 0},  {-1, 1, 1, 0, 1},   {-1, -1, -1, 1, 1}, {1, -1, 1, 0, 0},
                     {-1, -1, 1, 1, 0},  {-1, -1, -1, 1, 1}, {1, -1, -1, 0, 1},  {1, -1, 1, 0, 0},   {-1, -1, -1, 1, 1},
                     {-1, 1, 1, 0, 0},   {-1, 1, -1, 1, 0},  {-1, -1, -1, 1, 1}, {-1, -1, 1, 0, 1},  {-1, 1, 1, 0, 0},
                     {1, 1, 1, 1, 1},    {1, -1, 1, 1, 0},   {1, -1, -1, 0, 0},  {1, 1, 1, 1, 1},    {1, -1, -1, 0, 0},
                     {1, 1, -1, 0, 1},
                 };
                 static const RwRGBA faces[6] = {{255, 0, 0, 255},     {0, 255, 0, 255},   {0, 0, 255, 255},
                                                 {255, 255, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};
                 RwCamera* camera = k.makeCamera(128, 128);
                 RwRaster* texture = checker(8, kBlack, kWhite);
                 std::vector<RwIm3DVertex> v;
                 // i / 6 is the face: corners 0 to 5 are red, 6 to 11 green, and so on. The factor
                 // of 10 turns the unit corners into a cube 20 units wide.
                 for (int i = 0; i < 36; ++i)
                   v.push_back(RasterKit::v3(data[i].x * 10, data[i].y * 10, data[i].z * 10, faces[i / 6], data[i].u,
                                             data[i].v));
                 RwMatrix m;
                 RwMatrixSetIdentity(&m);
                 const RwV3d yAxis{0, 1, 0}, xAxis{1, 0, 0};
                 // Rotations first and translation last, so the cube turns in place and is then
                 // moved 60 units away from the camera.
                 RwMatrixRotate(&m, &yAxis, 30.0f, rwCOMBINEREPLACE);
                 RwMatrixRotate(&m, &xAxis, 25.0f, rwCOMBINEPOSTCONCAT);
                 const RwV3d at{0, 0, -60};
                 RwMatrixTranslate(&m, &at, rwCOMBINEPOSTCONCAT);
                 rastertest::Image image = k.render(camera, RwRGBA{40, 40, 40, 255}, [&] {
                   RasterKit::state(rwRENDERSTATETEXTURERASTER, reinterpret_cast<uintptr_t>(texture));
                   RasterKit::state(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
                   // The matrix is applied here, between the raw vertices and the draw. If the
                   // transform fails, the assertion returns from this lambda only, skipping the
                   // draw and RwIm3DEnd, and the clean-up after the render still runs.
                   ASSERT_TRUE(RwIm3DTransform(v.data(), 36, &m, 0));
                   RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
                   RwIm3DEnd();
                 });
                 RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
                 RwRasterDestroy(texture);
                 k.destroyCamera(camera);
                 return image;
               }};
}

// ---- text ----
Rt2dFont* readFont(const rwfixture::FontSpec& spec, const char* name) {
  // The stream reads straight from this buffer through the memory descriptor, so the buffer must
  // stay alive until the stream is closed. The font outlives both, and the caller has to destroy
  // it.
  std::vector<uint8_t> bytes = rwfixture::fontFile(spec);
  RwMemory memory{bytes.data(), static_cast<RwUInt32>(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
  Rt2dFont* font = rwhost::rt2dFontReadStream(s, name);
  RwStreamClose(s, nullptr);
  return font;
}

Scene textScene() {
  return Scene{"text", [](RasterKit& k) {
                 // 256 x 128: 2D units run 0..1 across and 0..0.5 up; a font
                 // pixel is a raster pixel at height pixelHeight / 256.
                 RwCamera* camera = k.makeCamera(256, 128);
                 RwCameraSetNearClipPlane(camera, 1.0f);
                 RwCameraSetFarClipPlane(camera, 30.0f);
                 // The 2D toolkit is opened on the camera before fonts and brush are made, and
                 // closed only after they are destroyed.
                 Rt2dOpen(camera);
                 Rt2dFont* t12 = readFont(rwfixture::t12Spec(), "t12");
                 Rt2dFont* big = readFont(rwfixture::fbigtxt3Spec(), "fbigtxt3");
                 Rt2dBrush* brush = Rt2dBrushCreate();
                 // The system font's four colour sets.
                 const RwRGBA fg[4] = {{100, 255, 255, 255}, {100, 255, 0, 255}, {255, 50, 50, 255}, {255, 255, 255, 255}};
                 const RwRGBA bg[4] = {{0, 0, 0, 200}, {50, 50, 50, 200}, {0, 0, 0, 200}, {0, 0, 0, 200}};
                 RtCharset* sets[4];
                 // Each set is tied to one foreground and background pair, so four sets are needed
                 // to show four colour schemes.
                 for (int i = 0; i < 4; ++i) sets[i] = RtCharsetCreate(&fg[i], &bg[i]);
                 rastertest::Image image = k.render(camera, RwRGBA{30, 60, 90, 255}, [&] {
                   // t12's character set in three lines, four-corner colours:
                   // red bottom left, green bottom right, blue top right,
                   // yellow top left.
                   const RwRGBA red{255, 40, 40, 255}, green{40, 255, 40, 255}, blue{60, 60, 255, 255},
                       yellow{255, 255, 40, 255};
                   Rt2dBrushSetRGBA(brush, &red, &green, &blue, &yellow);
                   const float h12 = 12.0f / 256.0f;
                   for (int line = 0; line < 3; ++line) {
                     char text[33];
                     // Lines hold codes 32 to 63, 64 to 95 and 96 to 127; the 33rd element is for
                     // the terminator.
                     for (int i = 0; i < 32; ++i) text[i] = static_cast<char>(32 + line * 32 + i);
                     text[32] = 0;
                     // 2D y runs upwards, so later lines get smaller values: the anchors are at
                     // 117, 105 and 93 pixels above the bottom, divided by 256 because one unit is
                     // the picture's width.
                     Rt2dPoint anchor{4.0f / 256.0f, (128.0f - 2.0f - 12.0f * static_cast<float>(line + 1) + 3.0f) / 256.0f};
                     Rt2dFontShow(t12, text, h12, &anchor, brush);
                   }
                   // fbigtxt3, white to half-transparent orange.
                   const RwRGBA white{255, 255, 255, 255}, orange{255, 140, 0, 128};
                   // The corners go bottom left, bottom right, top right, top left. White in the
                   // first and last and orange in the middle two makes the fade run from left to
                   // right.
                   Rt2dBrushSetRGBA(brush, &white, &orange, &orange, &white);
                   Rt2dPoint anchor{4.0f / 256.0f, (128.0f - 72.0f) / 256.0f};
                   Rt2dFontShow(big, "Quimbles 2!", 24.0f / 256.0f, &anchor, brush);
                   // The character sets: the whole set in three lines, one
                   // colour set each, and the fourth under them.
                   for (int line = 0; line < 3; ++line) {
                     char text[33];
                     for (int i = 0; i < 32; ++i) text[i] = static_cast<char>(32 + line * 32 + i);
                     text[32] = 0;
                     // These positions are in pixels from the top left, unlike the font anchors
                     // above. The lines go at y = 78, 90 and 102, below the large text, whose
                     // anchor is 72 pixels from the top.
                     RtCharsetPrint(sets[line], text, 0, 78 + 12 * line);
                   }
                   RtCharsetPrint(sets[3], "SYSTEM FONT", 80, 114);
                 });
                 for (RtCharset* s : sets) RtCharsetDestroy(s);
                 Rt2dBrushDestroy(brush);
                 Rt2dFontDestroy(t12);
                 Rt2dFontDestroy(big);
                 Rt2dClose();
                 k.destroyCamera(camera);
                 return image;
               }};
}

// ---- paths ----
Scene pathsScene() {
  return Scene{"paths", [](RasterKit& k) {
                 RwCamera* camera = k.makeCamera(128, 128);
                 RwCameraSetNearClipPlane(camera, 1.0f);
                 RwCameraSetFarClipPlane(camera, 30.0f);
                 Rt2dOpen(camera);
                 // The allowed error when curves are split into lines, in 2D units. At 128 pixels
                 // to the unit it is about a quarter of a pixel, so the circle looks round.
                 Rt2dDeviceSetFlat(0.002f);
                 Rt2dBrush* brush = Rt2dBrushCreate();
                 Rt2dPath* path = Rt2dPathCreate();
                 // The texture takes over the checker's raster, so no separate pointer is kept and
                 // RwTextureDestroy frees both.
                 RwTexture* texture = RwTextureCreate(checker(8, RwRGBA{255, 255, 255, 255}, RwRGBA{60, 60, 60, 255}));
                 rastertest::Image image = k.render(camera, RwRGBA{20, 30, 40, 255}, [&] {
                   // Without the depth test the shapes simply cover or blend over whatever was
                   // drawn before them.
                   RasterKit::state(rwRENDERSTATEZTESTENABLE, FALSE);
                   // A filled rectangle, top left, its corners red (bottom
                   // left), green, blue and white.
                   const RwRGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
                   Rt2dBrushSetRGBA(brush, &red, &green, &blue, &white);
                   Rt2dPathRect(path, 0.05f, 0.55f, 0.4f, 0.4f);
                   Rt2dPathFill(path, brush);
                   // A filled circle of four curves, top right, half transparent.
                   const RwRGBA orange{255, 160, 0, 160}, purple{160, 0, 255, 160};
                   Rt2dBrushSetRGBA(brush, &orange, &orange, &purple, &purple);
                   // Filling leaves the path as it is, so it must be emptied before each new
                   // shape; otherwise the rectangle would be filled again with the new brush.
                   Rt2dPathEmpty(path);
                   // 0.5523 is the usual handle length, as a share of the radius, for a quarter
                   // circle drawn as a cubic curve. Here c is about 0.12.
                   const float cx = 0.72f, cy = 0.72f, r = 0.22f, c = 0.5523f * 0.22f;
                   Rt2dPathMoveto(path, cx + r, cy);
                   Rt2dPathCurveto(path, cx + r, cy + c, cx + c, cy + r, cx, cy + r);
                   Rt2dPathCurveto(path, cx - c, cy + r, cx - r, cy + c, cx - r, cy);
                   Rt2dPathCurveto(path, cx - r, cy - c, cx - c, cy - r, cx, cy - r);
                   // The fourth curve ends on the starting point, so closing the path adds no
                   // visible edge.
                   Rt2dPathCurveto(path, cx + c, cy - r, cx + r, cy - c, cx + r, cy);
                   Rt2dPathClose(path);
                   Rt2dPathFill(path, brush);
                   // A wide zigzag stroke, yellow to red across.
                   const RwRGBA yellow{255, 255, 0, 255};
                   Rt2dBrushSetRGBA(brush, &yellow, &red, &red, &yellow);
                   // 0.03 units are about 3.8 pixels here, wide enough for the joints of the
                   // zigzag to show. The path is left open, so its two ends are drawn too.
                   Rt2dBrushSetWidth(brush, 0.03f);
                   Rt2dPathEmpty(path);
                   Rt2dPathMoveto(path, 0.05f, 0.1f);
                   Rt2dPathLineto(path, 0.15f, 0.4f);
                   Rt2dPathLineto(path, 0.25f, 0.1f);
                   Rt2dPathLineto(path, 0.35f, 0.4f);
                   Rt2dPathStroke(path, brush);
                   // A thin closed triangle: one-pixel lines.
                   Rt2dBrushSetRGBA(brush, &white, &white, &white, &white);
                   // 0.001 units are about an eighth of a pixel, thinner than a line can be drawn
                   // as an area.
                   Rt2dBrushSetWidth(brush, 0.001f);
                   Rt2dPathEmpty(path);
                   Rt2dPathMoveto(path, 0.42f, 0.05f);
                   Rt2dPathLineto(path, 0.6f, 0.45f);
                   Rt2dPathLineto(path, 0.5f, 0.05f);
                   // Only two sides are given by lines; closing the path draws the third, back to
                   // the first point.
                   Rt2dPathClose(path);
                   Rt2dPathStroke(path, brush);
                   // A textured square turned by the CTM, bottom right.
                   Rt2dBrushSetTexture(brush, texture);
                   Rt2dBrushSetRGBA(brush, &white, &white, &white, &white);
                   RasterKit::state(rwRENDERSTATETEXTUREFILTER, rwFILTERNEAREST);
                   Rt2dCTMPush();
                   // The translation comes before the rotation because each call acts within the
                   // space set up so far. The square, centred on the local origin, thus turns
                   // about (0.78, 0.24) and spans roughly 0.575 to 0.985 across, which keeps it in
                   // the picture.
                   Rt2dCTMTranslate(0.78f, 0.24f);
                   Rt2dCTMRotate(30.0f);
                   Rt2dPathEmpty(path);
                   Rt2dPathRect(path, -0.15f, -0.15f, 0.3f, 0.3f);
                   Rt2dPathFill(path, brush);
                   // Undoes the turn, so the matrix stack is as it was before this shape.
                   Rt2dCTMPop();
                   // The brush lets go of the texture before either is destroyed.
                   Rt2dBrushSetTexture(brush, nullptr);
                 });
                 Rt2dPathDestroy(path);
                 Rt2dBrushDestroy(brush);
                 RwTextureDestroy(texture);
                 Rt2dClose();
                 k.destroyCamera(camera);
                 return image;
               }};
}

// Building the list draws nothing and needs no running engine, as all engine work sits inside the
// lambdas. That matters because the list is also built while the tests are being registered.
std::vector<Scene> scenes() {
  std::vector<Scene> s = {
      blendScene("srcalpha_invsrcalpha", rwBLENDSRCALPHA, rwBLENDINVSRCALPHA),
      blendScene("srcalpha_one", rwBLENDSRCALPHA, rwBLENDONE),
      blendScene("zero_invsrcalpha", rwBLENDZERO, rwBLENDINVSRCALPHA),
      blendScene("zero_srcalpha", rwBLENDZERO, rwBLENDSRCALPHA),
      blendScene("one_zero", rwBLENDONE, rwBLENDZERO),
      fogScene(),
      addressScene("wrap_nearest", rwTEXTUREADDRESSWRAP, rwFILTERNEAREST),
      addressScene("wrap_linear", rwTEXTUREADDRESSWRAP, rwFILTERLINEAR),
      addressScene("mirror_nearest", rwTEXTUREADDRESSMIRROR, rwFILTERNEAREST),
      addressScene("mirror_linear", rwTEXTUREADDRESSMIRROR, rwFILTERLINEAR),
      addressScene("clamp_nearest", rwTEXTUREADDRESSCLAMP, rwFILTERNEAREST),
      addressScene("clamp_linear", rwTEXTUREADDRESSCLAMP, rwFILTERLINEAR),
      addressScene("border_nearest", rwTEXTUREADDRESSBORDER, rwFILTERNEAREST),
      addressScene("border_linear", rwTEXTUREADDRESSBORDER, rwFILTERLINEAR),
      mipScene("k-10_trilinear", -10.0f, rwFILTERLINEARMIPLINEAR),
      mipScene("k-2_trilinear", -2.0f, rwFILTERLINEARMIPLINEAR),
      mipScene("k-10_mipnearest", -10.0f, rwFILTERMIPNEAREST),
      mipScene("k-2_mipnearest", -2.0f, rwFILTERMIPNEAREST),
      depthScene(true, true),
      depthScene(true, false),
      depthScene(false, true),
      depthScene(false, false),
      cullScene("none", rwCULLMODECULLNONE),
      cullScene("back", rwCULLMODECULLBACK),
      cullScene("front", rwCULLMODECULLFRONT),
      primitives3D(),
      primitives2D(),
      im2dRhw(),
      atomicsScene(),
      placeholderCube(),
      textScene(),
      pathsScene(),
  };
  return s;
}

// Each scene is a test case of its own, chosen by name. The fixture is itself the RasterKit that
// the draw functions receive.
class RasterGolden : public RasterKit, public testing::WithParamInterface<std::string> {};

TEST_P(RasterGolden, MatchesWithOneTwoAndFifteenThreads) {
  for (const Scene& scene : scenes()) {
    // A name that matches no scene would pass without drawing anything. This cannot happen while
    // the parameters come from sceneNames(), which reads the same list.
    if (scene.name != GetParam()) continue;
    for (int threads : {1, 2, 15}) {
      useDevice(threads);
      const rastertest::Image image = scene.draw(*this);
      ASSERT_FALSE(image.rgba.empty());
      // All three runs are compared with the same golden, which is how equality between thread
      // counts is checked. A mismatch does not stop the loop, so the output shows which thread
      // counts differ.
      EXPECT_TRUE(rastertest::matchesGolden(scene.name, image.rgba.data(), image.width, image.height))
          << "with " << threads << " threads";
      rwhost::reset();  // a fresh kit (render states, driver) for the next thread count
      rwhost::setVideoModes(nullptr, 0);
      ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
      // The start-up order is fixed: plugins attach after init and before open, and the video mode
      // is set between open and start. This also runs after the last thread count, so the fixture
      // is left with a started engine.
      ASSERT_TRUE(RpWorldPluginAttach());
      ASSERT_TRUE(RwEngineOpen(nullptr));
      ASSERT_TRUE(RwEngineSetVideoMode(3));
      ASSERT_TRUE(RwEngineStart());
    }
  }
}

std::vector<std::string> sceneNames() {
  std::vector<std::string> names;
  for (const Scene& s : scenes()) names.push_back(s.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Scenes, RasterGolden, testing::ValuesIn(sceneNames()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           // Test names may hold only letters, digits and underscores, so
                           // mip_k-10_trilinear is registered as mip_km10_trilinear. Only this
                           // copy changes; the parameter and the golden keep the dash. Names must
                           // stay distinct after the replacement.
                           std::string n = param.param;
                           for (char& c : n)
                             if (c == '-') c = 'm';
                           return n;
                         });

}  // namespace
