// The rasterising device under arbitrary primitives and states: each input
// is a program (RasterFuzzProgram.h) drawn into a 64 x 64 camera raster
// that is a view of an 80 x 80 raster, its z raster likewise, with guard
// bytes all around. Whatever the program draws, the guard bytes must stay
// as they were, and nothing may read or write outside any raster or hang.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "RasterDevice.h"
#include "RasterFuzzProgram.h"
#include "RwFontFixture.h"
#include "rwkit.h"

namespace {

using rasterfuzz::Reader;

// The view sits kBorder pixels in from each side, so kBorder + kInner + kBorder must stay equal to
// kOuter: 8 + 64 + 8 = 80. checkGuard relies on this for the width of the right-hand strip.
constexpr int kOuter = 80;
constexpr int kInner = 64;
constexpr int kBorder = 8;
constexpr uint8_t kGuard = 0xA5;

// Everything that outlives a single input: engine, device, targets, world, textures, font, brush
// and charset. One Kit serves the whole process and is never torn down, so an operation that
// borrows from it must leave its objects alive for the next input.
struct Kit {
  Kit() {
    RwEngineInit(nullptr, 0, 0);
    // Plugins have to be attached between RwEngineInit and RwEngineOpen, since opening the engine
    // fixes the sizes of the objects they extend.
    RpWorldPluginAttach();
    RwEngineOpen(nullptr);
    RwEngineSetVideoMode(3);  // 512 x 448 x 16
    RwEngineStart();
    rwraster::RasterDeviceOptions options;
    // The tiles are the same whatever the number of threads; drawn on the
    // calling thread, an input waits for no hand-over between threads
    // (which, on a loaded machine, costs more than the drawing).
    options.threads = 1;
    device = new rwraster::RasterDevice(options);
    rwhost::setDevice(device);
    for (int depth : {16, 32}) {
      // The comparison serves as the index: the 16-bit target lands in slot 0 and the 32-bit one
      // in slot 1, the slot LLVMFuzzerTestOneInput picks with one bit of input.
      Target& t = targets[depth == 32];
      const int format = depth == 32 ? rwRASTERFORMAT8888 : rwRASTERFORMAT1555;
      t.outer = RwRasterCreate(kOuter, kOuter, depth, rwRASTERTYPECAMERA | format);
      t.outerZ = RwRasterCreate(kOuter, kOuter, 0, rwRASTERTYPEZBUFFER);
      // Created with no size and so with no pixels of its own; RwRasterSubRaster below turns it
      // into a window onto the outer raster. Drawing to it therefore lands in the memory that
      // checkGuard examines.
      t.inner = RwRasterCreate(0, 0, depth, rwRASTERTYPECAMERA | format);
      t.innerZ = RwRasterCreate(0, 0, 0, rwRASTERTYPEZBUFFER);
      RwRect rect{kBorder, kBorder, kInner, kInner};
      RwRasterSubRaster(t.inner, t.outer, &rect);
      RwRasterSubRaster(t.innerZ, t.outerZ, &rect);
    }
    camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    // RwBBox holds the upper corner first, then the lower one, hence the positive values in front.
    RwBBox box{{1000, 1000, 1000}, {-1000, -1000, -1000}};
    world = RpWorldCreate(&box);
    RpLight* ambient = RpLightCreate(rpLIGHTAMBIENT);
    RpLightSetFlags(ambient, rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD);
    RpLight* sun = RpLightCreate(rpLIGHTDIRECTIONAL);
    RpLightSetFlags(sun, rpLIGHTLIGHTATOMICS);
    // A directional light takes its direction from its frame, so it needs one before it is used;
    // the ambient light has no direction and goes without.
    RpLightSetFrame(sun, RwFrameCreate());
    RpWorldAddLight(world, ambient);
    RpWorldAddLight(world, sun);
    RpWorldAddCamera(world, camera);
    // Textures of every format the device samples.
    textures.push_back(texture(8, 8, rwRASTERFORMAT8888, 0));
    // The order of this list is part of the input format: programs name a raster by its position,
    // and mipTexture below takes entry 2. Append new rasters at the end, so that existing inputs
    // keep their meaning. An appended raster takes an index that until then meant no texture.
    textures.push_back(texture(6, 5, rwRASTERFORMAT888, 0));
    textures.push_back(texture(4, 4, rwRASTERFORMAT1555 | rwRASTERFORMATMIPMAP, 0));
    textures.push_back(texture(8, 8, rwRASTERFORMATPAL4 | rwRASTERFORMAT8888, 16 * 4));
    textures.push_back(texture(16, 16, rwRASTERFORMATPAL8 | rwRASTERFORMAT1555 | rwRASTERFORMATMIPMAP, 256 * 2));
    textures.push_back(texture(8, 4, rwRASTERFORMATLUM8, 0));
    textures.push_back(texture(4, 4, rwRASTERFORMAT565, 0));
    textures.push_back(texture(4, 4, rwRASTERFORMAT4444, 0));
    textures.push_back(RwRasterCreate(8, 8, 32, rwRASTERTYPETEXTURE));  // never written: no pixels
    mipTexture = RwTextureCreate(textures[2]);  // gives the mipmapped raster its own K
    RpSkyTextureSetMipmapK(mipTexture, -2.0f);
    std::vector<uint8_t> fontBytes = rwfixture::fontFile(rwfixture::t12Spec());
    // The stream reads straight from fontBytes, so the vector must stay alive and unchanged until
    // the stream is closed.
    RwMemory memory{fontBytes.data(), static_cast<RwUInt32>(fontBytes.size())};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
    font = rwhost::rt2dFontReadStream(s, "t12");
    RwStreamClose(s, nullptr);
    brush = Rt2dBrushCreate();
    const RwRGBA fg{255, 255, 255, 255}, bg{0, 0, 0, 200};
    charset = RtCharsetCreate(&fg, &bg);
  }

  // Creates a texture raster and writes a fixed byte pattern to each of its levels, then to its
  // palette if paletteBytes is not zero. The caller must pass the exact palette size, entries
  // times bytes per entry, as nothing here derives it from the format.
  static RwRaster* texture(int w, int h, int format, int paletteBytes) {
    RwRaster* r = RwRasterCreate(w, h, 0, rwRASTERTYPETEXTURE | format);
    for (int level = 0; level < RwRasterGetNumLevels(r); ++level) {
      RwUInt8* p = RwRasterLock(r, static_cast<RwUInt8>(level), rwRASTERLOCKWRITE);
      // Each level halves the one before, but never goes below one pixel: a 4 x 4 raster gives 4,
      // 2, 1, and a further shift would give 0 without the clamp.
      const int lw = w >> level > 0 ? w >> level : 1, lh = h >> level > 0 ? h >> level : 1;
      // Rows are taken as packed, with the bits rounded up to whole bytes: 8 pixels of 4 bits need
      // (32 + 7) / 8 = 4 bytes.
      const int stride = (lw * RwRasterGetDepth(r) + 7) / 8;
      // As 37 is odd, any 256 successive bytes of a level all differ, and the level term shifts
      // the pattern, so levels do not start with the same bytes.
      for (int i = 0; i < stride * lh; ++i) p[i] = static_cast<RwUInt8>(i * 37 + level * 11);
      RwRasterUnlock(r);
    }
    if (paletteBytes) {
      RwUInt8* p = RwRasterLockPalette(r, rwRASTERLOCKWRITE);
      for (int i = 0; i < paletteBytes; ++i) p[i] = static_cast<RwUInt8>(i * 53);
      RwRasterUnlockPalette(r);
    }
    return r;
  }

  // The outer rasters own the pixels and the inner ones are views into them, so the outer pair
  // must live at least as long as the inner pair.
  struct Target {
    RwRaster *outer, *outerZ, *inner, *innerZ;
  };
  Target targets[2];
  rwraster::RasterDevice* device;
  RwCamera* camera;
  RpWorld* world;
  std::vector<RwRaster*> textures;
  RwTexture* mipTexture;
  Rt2dFont* font;
  Rt2dBrush* brush;
  RtCharset* charset;
};

// Sets a whole outer raster to the guard value, padding at the row ends included. The view inside
// is overwritten as well, so each input starts from the same pixels and z values. It expects a
// raster kOuter rows high.
void fill(RwRaster* raster) {
  RwUInt8* p = RwRasterLock(raster, 0, rwRASTERLOCKWRITE);
  std::memset(p, kGuard, static_cast<size_t>(RwRasterGetStride(raster)) * kOuter);
  RwRasterUnlock(raster);
}

// The guard bytes, compared a run at a time (a byte-by-byte loop would
// cost more than most programs).
void checkGuard(RwRaster* raster) {
  // One full row of guard bytes, with room for up to 4 bytes a pixel. It starts zeroed as a
  // static, so the test on its first byte fills it on the first call only.
  static uint8_t guard[kOuter * 4];
  if (guard[0] != kGuard) std::memset(guard, kGuard, sizeof guard);
  const RwUInt8* p = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
  const size_t stride = static_cast<size_t>(RwRasterGetStride(raster));
  const size_t bytes = static_cast<size_t>(RwRasterGetDepth(raster) / 8);
  for (int y = 0; y < kOuter; ++y) {
    const RwUInt8* row = p + y * stride;
    // Rows 0 to 7 and 72 to 79 lie wholly outside the view and are compared across their full
    // width. Padding beyond the last pixel of a row is not compared.
    if (y < kBorder || y >= kBorder + kInner) {
      FUZZ_CHECK(std::memcmp(row, guard, kOuter * bytes) == 0);
    } else {
      // Rows 8 to 71 cross the view, so only the strips beside it are compared. At 4 bytes a pixel
      // these are bytes 0 to 31 and 288 to 319.
      FUZZ_CHECK(std::memcmp(row, guard, kBorder * bytes) == 0);
      FUZZ_CHECK(std::memcmp(row + (kBorder + kInner) * bytes, guard, (kOuter - kBorder - kInner) * bytes) == 0);
    }
  }
  RwRasterUnlock(raster);
}

// Maps an input byte to one of the kit's rasters. With nine in the list, 0 to 8 select a raster
// and 9 to 255 give null, meaning no texture. The raster is lent, so callers must not destroy it.
RwRaster* pickTexture(Kit& kit, uint8_t index) {
  return index < kit.textures.size() ? kit.textures[index] : nullptr;
}

// Replaces the list with 0 to 31 indices, each from 0 to 39. The callers have at most 24 vertices,
// so an index can point past them. An empty list tells the caller to draw without indices.
void indices(Reader& in, std::vector<RwImVertexIndex>* out) {
  const int n = in.u8() % 32;
  out->clear();
  for (int i = 0; i < n; ++i) out->push_back(in.u16() % 40);
}

// Decodes and draws one operation after another until the input ends or the budget is spent. The
// sequence of reads in each case is the input format: adding, dropping or moving one changes what
// every later byte of an existing input means. The vectors are declared outside the loop to reuse
// their storage.
void run(Kit& kit, Reader& in) {
  std::vector<RwIm3DVertex> v3;
  std::vector<RwIm2DVertex> v2;
  std::vector<RwImVertexIndex> idx;
  int budget = 200;  // operations per input
  while (!in.done() && budget-- > 0) {
    switch (in.u8() % rasterfuzz::kOps) {
      case rasterfuzz::kState: {
        const RwRenderState state = static_cast<RwRenderState>(in.u8() % 22);
        // This state holds a pointer, so its value has to come from the kit's list; a number from
        // the input would be followed as an address. The other states take the raw 32 bits.
        if (state == rwRENDERSTATETEXTURERASTER) {
          RwRenderStateSet(state, pickTexture(kit, in.u8()));
        } else {
          RwRenderStateSet(state, reinterpret_cast<void*>(static_cast<uintptr_t>(in.u32())));
        }
        break;
      }
      case rasterfuzz::kSky: {
        const RpSkyRenderState state = static_cast<RpSkyRenderState>(in.u8() % 7);
        RpSkyRenderStateSet(state, reinterpret_cast<void*>(static_cast<uintptr_t>(in.u32())));
        break;
      }
      case rasterfuzz::kIm3D: {
        const RwPrimitiveType type = static_cast<RwPrimitiveType>(in.u8() % 8);
        // From 1 to 24, so there is always at least one vertex to pass.
        const int count = in.u8() % 24 + 1;
        const RwUInt32 flags = in.u8();
        RwMatrix matrix;
        RwMatrixSetIdentity(&matrix);
        const bool hasMatrix = in.u8() & 1;
        if (hasMatrix) {
          RwV3d* rows[4] = {&matrix.right, &matrix.up, &matrix.at, &matrix.pos};
          // Braces matter here: a braced list evaluates its reads from left to right, which fixes
          // which input bytes become x, y and z.
          for (RwV3d* r : rows) *r = RwV3d{in.f32(), in.f32(), in.f32()};
        }
        // Value-initialised, so any field not read from the input below is zero and not left over
        // from an earlier operation.
        v3.assign(static_cast<size_t>(count), RwIm3DVertex{});
        for (RwIm3DVertex& v : v3) {
          v.objVertex = RwV3d{in.f32(), in.f32(), in.f32()};
          v.color = in.u32();
          v.u = in.f32();
          v.v = in.f32();
        }
        indices(in, &idx);
        // The transform may fail, and then there is nothing to render and no RwIm3DEnd to match
        // it.
        if (RwIm3DTransform(v3.data(), static_cast<RwUInt32>(count), hasMatrix ? &matrix : nullptr, flags)) {
          if (idx.empty())
            RwIm3DRenderPrimitive(type);
          else
            RwIm3DRenderIndexedPrimitive(type, idx.data(), static_cast<RwInt32>(idx.size()));
          RwIm3DEnd();
        }
        break;
      }
      case rasterfuzz::kIm2D: {
        const RwPrimitiveType type = static_cast<RwPrimitiveType>(in.u8() % 8);
        const int count = in.u8() % 24 + 1;
        v2.assign(static_cast<size_t>(count), RwIm2DVertex{});
        for (RwIm2DVertex& v : v2) {
          // Screen coordinates go in as read, with no clamp to the view, so keeping the drawing
          // inside the raster is left entirely to the device.
          v.x = in.f32();
          v.y = in.f32();
          v.z = in.f32();
          v.rhw = in.f32();
          v.emissiveColor = in.u32();
          v.u = in.f32();
          v.v = in.f32();
        }
        indices(in, &idx);
        if (idx.empty())
          RwIm2DRenderPrimitive(type, v2.data(), count);
        else
          RwIm2DRenderIndexedPrimitive(type, v2.data(), count, idx.data(), static_cast<RwInt32>(idx.size()));
        break;
      }
      case rasterfuzz::kClear: {
        const RwUInt32 c = in.u32();
        // The word is taken as alpha, red, green, blue from the top byte down: 0x80FF4020 gives
        // red 255, green 64, blue 32 and alpha 128. The other cases put red in the lowest byte.
        const RwRGBA colour{static_cast<RwUInt8>(c >> 16), static_cast<RwUInt8>(c >> 8), static_cast<RwUInt8>(c),
                            static_cast<RwUInt8>(c >> 24)};
        // The two bits choose the image and the z raster independently; 0 clears neither.
        RwCameraClear(kit.camera, &colour, in.u8() & 3);
        break;
      }
      case rasterfuzz::kCamera: {
        RwCameraSetNearClipPlane(kit.camera, in.f32());
        RwCameraSetFarClipPlane(kit.camera, in.f32());
        RwCameraSetFogDistance(kit.camera, in.f32());
        const RwV2d window{in.f32(), in.f32()}, offset{in.f32(), in.f32()};
        RwCameraSetViewWindow(kit.camera, &window);
        RwCameraSetViewOffset(kit.camera, &offset);
        RwCameraSetProjection(kit.camera, (in.u8() & 1) ? rwPARALLEL : rwPERSPECTIVE);
        break;
      }
      case rasterfuzz::kDither: {
        // Read before the packet is opened, so the input advances by the same amount whether or
        // not a packet is available.
        const uint64_t value = in.u32() | (uint64_t{in.u32()} << 32);
        if (uint64_t* packet = sweOpenLocalPkt(SWE_LPS_CONT, -2)) {
          packet[0] = 1 | (uint64_t{1} << 15) | (uint64_t{1} << 60);
          packet[1] = 0xE;
          packet[2] = value;
          packet[3] = 0x44;
        }
        break;
      }
      case rasterfuzz::kMesh: {
        const int nv = in.u8() % 16 + 1, nt = in.u8() % 16 + 1;
        // The three forced flags make the geometry allocate its normals, prelight colours and
        // texture coordinates. The loop below writes to all of them, so without a flag it would
        // write through a null pointer.
        const RwUInt32 flags = in.u8() | rpGEOMETRYNORMALS | rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED;
        RwFrame* frame = RwFrameCreate();
        RwMatrix* m = RwFrameGetMatrix(frame);
        RwV3d* rows[4] = {&m->right, &m->up, &m->at, &m->pos};
        for (RwV3d* r : rows) *r = RwV3d{in.f32(), in.f32(), in.f32()};
        RwFrameUpdateObjects(frame);
        RpGeometry* g = RpGeometryCreate(nv, nt, flags);
        RwV3d* pos = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
        RwV3d* nrm = RpMorphTargetGetVertexNormals(RpGeometryGetMorphTarget(g, 0));
        for (int i = 0; i < nv; ++i) {
          pos[i] = RwV3d{in.f32(), in.f32(), in.f32()};
          nrm[i] = RwV3d{in.f32(), in.f32(), in.f32()};
          const RwUInt32 c = in.u32();
          RpGeometryGetPreLightColors(g)[i] = RwRGBA{static_cast<RwUInt8>(c), static_cast<RwUInt8>(c >> 8),
                                                     static_cast<RwUInt8>(c >> 16), static_cast<RwUInt8>(c >> 24)};
          RpGeometryGetVertexTexCoords(g)[i] = RwTexCoords{in.f32(), in.f32()};
        }
        for (int t = 0; t < nt; ++t)
          RpGeometryGetTriangles(g)[t] = RpTriangle{{in.u8(), in.u8(), in.u8()}, in.u8()};
        RpMaterial* material = RpMaterialCreate();
        const RwUInt32 c = in.u32();
        const RwRGBA colour{static_cast<RwUInt8>(c), static_cast<RwUInt8>(c >> 8), static_cast<RwUInt8>(c >> 16),
                            static_cast<RwUInt8>(c >> 24)};
        RpMaterialSetColor(material, &colour);
        RwRaster* raster = pickTexture(kit, in.u8());
        // The texture is first made around a throwaway 1 x 1 raster, which is then swapped for the
        // kit's. Setting a raster does not free the previous one, so the placeholder is destroyed
        // by hand.
        RwTexture* texture = raster ? RwTextureCreate(RwRasterCreate(1, 1, 32, rwRASTERTYPETEXTURE)) : nullptr;
        if (texture) {
          RwRaster* placeholder = RwTextureGetRaster(texture);
          RwTextureSetRaster(texture, raster);
          RwRasterDestroy(placeholder);
          RpMaterialSetTexture(material, texture);
        }
        RpGeometryAddMaterial(g, material);
        // The geometry holds its own reference to the material, so this drops only the local one.
        // The same goes for the geometry once the atomic has it.
        RpMaterialDestroy(material);
        // Unlocking builds the meshes from the triangles and their materials, so it must come
        // after both are in place and before the render.
        RpGeometryUnlock(g);
        RpAtomic* atomic = RpAtomicCreate();
        RpAtomicSetFrame(atomic, frame);
        RpAtomicSetGeometry(atomic, g, 0);
        RpGeometryDestroy(g);
        // Rendered directly and never added to the world, so there is nothing to remove from it
        // before the atomic is destroyed.
        RpAtomicRender(atomic);
        RpAtomicDestroy(atomic);
        if (texture) {
          // Destroying a texture's last reference also destroys its raster. Detaching it first
          // keeps the shared raster valid for later operations and inputs.
          RwTextureSetRaster(texture, nullptr);  // the raster stays the kit's
          RwTextureDestroy(texture);
        }
        RwFrameDestroy(frame);
        break;
      }
      case rasterfuzz::kText: {
        const float height = in.f32();
        Rt2dPoint anchor{in.f32(), in.f32()};
        // Paired with the pop at the end of the case, so this operation's transform does not carry
        // over to the next.
        Rt2dCTMPush();
        Rt2dCTMTranslate(in.f32(), in.f32());
        Rt2dCTMScale(in.f32(), in.f32());
        Rt2dCTMRotate(in.f32());
        RwRGBA corners[4];
        for (RwRGBA& c : corners) {
          const RwUInt32 v = in.u32();
          c = RwRGBA{static_cast<RwUInt8>(v), static_cast<RwUInt8>(v >> 8), static_cast<RwUInt8>(v >> 16),
                     static_cast<RwUInt8>(v >> 24)};
        }
        Rt2dBrushSetRGBA(kit.brush, &corners[0], &corners[1], &corners[2], &corners[3]);
        Rt2dDeviceSetLayerDepth(in.f32());
        char text[64];
        // At most 62 characters, which leaves room in the 64 bytes for the terminator.
        const int n = in.u8() % 63;
        // Setting the low bit turns a zero byte into 1, at the cost of reaching odd character
        // codes only: 0x42 becomes 0x43.
        for (int i = 0; i < n; ++i) text[i] = static_cast<char>(in.u8() | 1);  // no terminator inside
        text[n] = 0;
        Rt2dFontShow(kit.font, text, height, &anchor, kit.brush);
        Rt2dCTMPop();
        break;
      }
      case rasterfuzz::kPath: {
        const bool fill = in.u8() & 1;
        Rt2dBrushSetWidth(kit.brush, in.f32());
        Rt2dPath* path = Rt2dPathCreate();
        // From 0 to 15 points. With 0 the path stays empty and is still filled or stroked; with 1
        // it is a lone starting point.
        const int n = in.u8() % 16;
        for (int i = 0; i < n; ++i) {
          const float x = in.f32(), y = in.f32();
          if (i == 0)
            Rt2dPathMoveto(path, x, y);
          else
            Rt2dPathLineto(path, x, y);
        }
        if (in.u8() & 1) Rt2dPathClose(path);
        RwRGBA corners[4];
        for (RwRGBA& c : corners) {
          const RwUInt32 v = in.u32();
          c = RwRGBA{static_cast<RwUInt8>(v), static_cast<RwUInt8>(v >> 8), static_cast<RwUInt8>(v >> 16),
                     static_cast<RwUInt8>(v >> 24)};
        }
        // Text and paths share the one brush, so each sets its colours again before drawing.
        Rt2dBrushSetRGBA(kit.brush, &corners[0], &corners[1], &corners[2], &corners[3]);
        in.u8();  // texture: the brush keeps none
        if (fill)
          Rt2dPathFill(path, kit.brush);
        else
          Rt2dPathStroke(path, kit.brush);
        Rt2dPathDestroy(path);
        break;
      }
      case rasterfuzz::kCharset: {
        // Taken as signed 16-bit values, so text can start left of or above the view: 0xFFF8
        // becomes -8.
        const int x = static_cast<int16_t>(in.u16()), y = static_cast<int16_t>(in.u16());
        // Read and dropped, to keep the bytes that follow in their places.
        in.u8();
        char text[64];
        const int n = in.u8() % 63;
        for (int i = 0; i < n; ++i) text[i] = static_cast<char>(in.u8() | 1);
        text[n] = 0;
        RtCharsetPrint(kit.charset, text, x, y);
        break;
      }
      default: break;
    }
  }
}

// Every state back to its value at engine start, so that an input draws
// the same whatever ran before it.
void resetStates() {
  // States are passed as pointer-sized values, so these two helpers carry the cast from plain
  // numbers.
  auto set = [](RwRenderState s, uintptr_t v) { RwRenderStateSet(s, reinterpret_cast<void*>(v)); };
  auto sky = [](RpSkyRenderState s, uintptr_t v) { RpSkyRenderStateSet(s, reinterpret_cast<void*>(v)); };
  // Drops any raster the previous input left selected.
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
  set(rwRENDERSTATETEXTUREADDRESS, rwTEXTUREADDRESSWRAP);
  set(rwRENDERSTATETEXTUREPERSPECTIVE, TRUE);
  set(rwRENDERSTATEZTESTENABLE, TRUE);
  set(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD);
  set(rwRENDERSTATEZWRITEENABLE, TRUE);
  set(rwRENDERSTATETEXTUREFILTER, rwFILTERLINEAR);
  set(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
  set(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
  set(rwRENDERSTATEVERTEXALPHAENABLE, FALSE);
  set(rwRENDERSTATEBORDERCOLOR, 0);
  set(rwRENDERSTATEFOGENABLE, FALSE);
  set(rwRENDERSTATEFOGCOLOR, 0);
  set(rwRENDERSTATEFOGTYPE, rwFOGTYPELINEAR);
  set(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
  sky(rpSKYRENDERSTATEDITHER, 1);
  sky(rpSKYRENDERSTATEALPHA_1, 0);
  sky(rpSKYRENDERSTATEATEST_1, 0);
  sky(rpSKYRENDERSTATEFARFOGPLANE, 0);
  sky(rpSKYRENDERSTATEMAXMIPLEVELS, 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first call and kept for all later ones, so engine start-up is paid for once.
  static Kit* kit = new Kit();
  // The shift binds before the comparison, so the limit is 65536 bytes; anything longer is skipped
  // without drawing.
  if (size > 1 << 16) return 0;
  Reader in(data, size);
  // The first byte is spent on the choice of target, even for 16 bits and odd for 32; the program
  // starts at the second.
  const Kit::Target& target = kit->targets[in.u8() & 1];
  fill(target.outer);
  fill(target.outerZ);
  resetStates();
  // The rasters and view are set before the update begins, because the previous input may have
  // used the other target or changed the view through a camera operation.
  RwCameraSetRaster(kit->camera, target.inner);
  RwCameraSetZRaster(kit->camera, target.innerZ);
  RwCameraSetNearClipPlane(kit->camera, 1.0f);
  RwCameraSetFarClipPlane(kit->camera, 100.0f);
  const RwV2d window{1.0f, 1.0f}, offset{0.0f, 0.0f};
  RwCameraSetViewWindow(kit->camera, &window);
  RwCameraSetViewOffset(kit->camera, &offset);
  RwCameraSetProjection(kit->camera, rwPERSPECTIVE);
  Rt2dOpen(kit->camera);
  // If the update cannot begin, nothing is run and there is nothing to end, but the guard is still
  // checked.
  if (RwCameraBeginUpdate(kit->camera)) {
    run(*kit, in);
    RwCameraEndUpdate(kit->camera);
  }
  RwCameraShowRaster(kit->camera, nullptr, 0);
  // Checked only after the update has ended and the raster has been shown, so that drawing done by
  // those steps is covered too.
  checkGuard(target.outer);
  checkGuard(target.outerZ);
  return 0;
}
