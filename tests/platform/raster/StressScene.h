// A seeded scene that walks the rasterising device through the states its
// spans draw with: every target format, 32-bit, 16-bit and no z raster,
// textures of every texel format with every filter, address mode and K,
// every blend pair, fog with and without a far fog plane, dither, the
// alpha tests, flat shading, culling, perspective on and off; immediate-mode
// 3D strips, lists, fans, lines and points (some through the near plane,
// some huge, some slivers) and immediate-mode 2D rectangles and triangles
// with rhw. The camera raster is 150 x 110 at an odd place in a larger
// raster, so tiles cut through everything and spans start and end at every
// pixel of a group.
//
// drawStressScene needs a started kit with a device installed; it answers
// the camera raster's parent's bytes followed by the z raster's.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "rwkit.h"

namespace rastertest {

inline std::vector<uint8_t> drawStressScene(uint32_t seed) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  auto unit = [&] { return static_cast<float>(random() % 100000) / 100000.0f; };
  auto range = [&](float lo, float hi) { return lo + (hi - lo) * unit(); };
  auto set = [](RwRenderState s, uintptr_t v) { RwRenderStateSet(s, reinterpret_cast<void*>(v)); };
  auto sky = [](RpSkyRenderState s, uintptr_t v) { RpSkyRenderStateSet(s, reinterpret_cast<void*>(v)); };

  // The target: a camera sub-raster of a raster of one of the formats a
  // camera may draw into, with a z raster of 32 or 16 bits, or none.
  struct TargetKind {
    int depth, format;
  };
  const TargetKind targets[] = {{16, rwRASTERFORMAT1555}, {16, rwRASTERFORMAT1555}, {16, rwRASTERFORMAT1555},
                                {16, rwRASTERFORMAT555},  {16, rwRASTERFORMAT565},  {16, rwRASTERFORMAT4444},
                                {32, rwRASTERFORMAT8888}, {24, rwRASTERFORMAT888}};
  const TargetKind tk = targets[pick(8)];
  const int zKind = pick(5);  // 0-2: 32 bits, 3: 16 bits, 4: none
  RwRaster* parent = RwRasterCreate(180, 130, tk.depth, rwRASTERTYPECAMERA | tk.format);
  RwRaster* raster = RwRasterCreate(0, 0, tk.depth, rwRASTERTYPECAMERA | tk.format);
  RwRect rect{13 + pick(8), 7 + pick(5), 150, 110};
  RwRasterSubRaster(raster, parent, &rect);
  RwRaster* zRaster = zKind == 4 ? nullptr : RwRasterCreate(150, 110, zKind == 3 ? 16 : 32, rwRASTERTYPEZBUFFER);
  RwCamera* camera = RwCameraCreate();
  RwFrame* frame = RwFrameCreate();
  const RwV3d yAxis{0.0f, 1.0f, 0.0f};
  RwFrameRotate(frame, &yAxis, 180.0f, rwCOMBINEREPLACE);
  RwCameraSetFrame(camera, frame);
  RwCameraSetRaster(camera, raster);
  if (zRaster) RwCameraSetZRaster(camera, zRaster);
  const RwV2d window{1.0f, 110.0f / 150.0f};
  RwCameraSetViewWindow(camera, &window);
  RwCameraSetNearClipPlane(camera, 1.0f);
  RwCameraSetFarClipPlane(camera, 200.0f);
  RwCameraSetFogDistance(camera, range(1.0f, 60.0f));
  if (pick(6) == 0) RwCameraSetProjection(camera, rwPARALLEL);

  // Textures of every texel format, some mipmapped, some not a power of two.
  struct TextureKind {
    int format;
    int width, height;
  };
  const TextureKind kinds[] = {
      {rwRASTERFORMAT8888, 16, 16},
      {rwRASTERFORMAT8888, 32, 8},
      {rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP, 32, 32},
      {rwRASTERFORMAT8888, 12, 10},
      {rwRASTERFORMAT1555, 16, 16},
      {rwRASTERFORMAT555, 8, 16},
      {rwRASTERFORMAT565, 16, 8},
      {rwRASTERFORMAT4444, 16, 16},
      {rwRASTERFORMAT888, 16, 16},
      {rwRASTERFORMAT888 | rwRASTERFORMATMIPMAP, 32, 32},
      {rwRASTERFORMATLUM8, 16, 16},
      {rwRASTERFORMATPAL4 | rwRASTERFORMAT1555, 16, 16},
      {rwRASTERFORMATPAL4 | rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP, 16, 16},
      {rwRASTERFORMATPAL8 | rwRASTERFORMAT8888, 32, 32},
      {rwRASTERFORMATPAL8 | rwRASTERFORMAT888 | rwRASTERFORMATMIPMAP, 16, 16},
  };
  std::vector<RwRaster*> textures;
  std::vector<RwTexture*> withK;  // textures that give their raster a mipmap K
  for (const TextureKind& kind : kinds) {
    RwRaster* t = RwRasterCreate(kind.width, kind.height, 0, rwRASTERTYPETEXTURE | kind.format);
    const int pixelFormat = kind.format & rwRASTERFORMATPIXELFORMATMASK;
    const bool pal4 = (kind.format & rwRASTERFORMATPAL4) != 0, pal8 = (kind.format & rwRASTERFORMATPAL8) != 0;
    const int depth = RwRasterGetDepth(t);
    for (int level = 0; level < RwRasterGetNumLevels(t); ++level) {
      RwUInt8* p = RwRasterLock(t, static_cast<RwUInt8>(level), rwRASTERLOCKWRITE);
      const int w = kind.width >> level > 0 ? kind.width >> level : 1;
      const int h = kind.height >> level > 0 ? kind.height >> level : 1;
      const int bytes = (w * depth + 7) / 8 * h;
      for (int i = 0; i < bytes; ++i) p[i] = static_cast<RwUInt8>(random());
      // Some texels opaque and some clear, whatever the random bytes say.
      if (pixelFormat == rwRASTERFORMAT8888 && !pal4 && !pal8)
        for (int i = 3; i < bytes; i += 4) p[i] = pick(3) == 0 ? 255 : pick(3) == 0 ? 0 : p[i];
      RwRasterUnlock(t);
    }
    if (RwUInt8* pal = RwRasterLockPalette(t, rwRASTERLOCKWRITE)) {
      const int entries = pal4 ? 16 : 256, entryBytes = pixelFormat == rwRASTERFORMAT1555 ? 2 : 4;
      for (int i = 0; i < entries * entryBytes; ++i) pal[i] = static_cast<RwUInt8>(random());
      RwRasterUnlockPalette(t);
    }
    textures.push_back(t);
    if (pick(2)) {
      withK.push_back(RwTextureCreate(t));
      RpSkyTextureSetMipmapK(withK.back(), range(-8.0f, 4.0f));
    }
  }

  const RwRGBA clear{static_cast<RwUInt8>(random()), static_cast<RwUInt8>(random()), static_cast<RwUInt8>(random()),
                     static_cast<RwUInt8>(random())};
  RwCameraClear(camera, &clear, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  RwCameraBeginUpdate(camera);
  auto colour = [&] {
    // Mostly opaque or mostly bright, sometimes anything.
    const int kind = pick(4);
    RwUInt8 c[4];
    for (RwUInt8& x : c) x = static_cast<RwUInt8>(kind == 0 ? 255 : kind == 1 ? 128 + pick(128) : pick(256));
    if (pick(3) == 0) c[3] = 255;
    RwRGBA out{c[0], c[1], c[2], c[3]};
    return out;
  };
  for (int batch = 0; batch < 24; ++batch) {
    // States: often the common ones (no alpha test, blending source over
    // destination), otherwise anything.
    set(rwRENDERSTATEVERTEXALPHAENABLE, pick(2));
    set(rwRENDERSTATEZTESTENABLE, pick(4) != 0);
    set(rwRENDERSTATEZWRITEENABLE, pick(4) != 0);
    set(rwRENDERSTATEFOGENABLE, pick(2));
    set(rwRENDERSTATEFOGCOLOR, random());
    set(rwRENDERSTATESHADEMODE, pick(5) == 0 ? rwSHADEMODEFLAT : rwSHADEMODEGOURAUD);
    set(rwRENDERSTATECULLMODE, pick(3) == 0 ? rwCULLMODECULLBACK : rwCULLMODECULLNONE);
    set(rwRENDERSTATETEXTUREPERSPECTIVE, pick(5) != 0);
    set(rwRENDERSTATESRCBLEND, pick(2) ? rwBLENDSRCALPHA : 1 + pick(11));
    set(rwRENDERSTATEDESTBLEND, pick(2) ? rwBLENDINVSRCALPHA : 1 + pick(11));
    set(rwRENDERSTATETEXTURERASTER,
        pick(4) == 0 ? 0 : reinterpret_cast<uintptr_t>(textures[static_cast<size_t>(pick(static_cast<int>(textures.size())))]));
    set(rwRENDERSTATETEXTUREFILTER, pick(2) ? rwFILTERLINEAR : 1 + pick(6));
    if (pick(2)) {
      set(rwRENDERSTATETEXTUREADDRESS, pick(2) ? rwTEXTUREADDRESSWRAP : 1 + pick(4));
    } else {
      set(rwRENDERSTATETEXTUREADDRESSU, 1 + pick(4));
      set(rwRENDERSTATETEXTUREADDRESSV, 1 + pick(4));
    }
    set(rwRENDERSTATEBORDERCOLOR, random());
    sky(rpSKYRENDERSTATEDITHER, pick(2));
    sky(rpSKYRENDERSTATEATEST_1, pick(4) == 0 ? random() & 0x3fff : 0);
    const float farFog = range(20.0f, 300.0f);
    uint32_t farFogBits;
    static_assert(sizeof farFogBits == sizeof farFog, "float bits");
    __builtin_memcpy(&farFogBits, &farFog, sizeof farFogBits);
    sky(rpSKYRENDERSTATEFARFOGPLANE, pick(3) == 0 ? farFogBits : 0);
    sky(rpSKYRENDERSTATEMAXMIPLEVELS, pick(3) == 0 ? 1 + pick(7) : 7);

    const int shape = pick(8);
    if (shape < 5) {
      // Im3D: a strip, list or fan of triangles, or lines, or points.
      const RwPrimitiveType types[] = {rwPRIMTYPETRISTRIP, rwPRIMTYPETRILIST, rwPRIMTYPETRIFAN, rwPRIMTYPELINELIST,
                                       rwPRIMTYPEPOINTLIST};
      const RwPrimitiveType type = types[shape == 4 ? 3 + pick(2) : pick(3)];
      const int n = 3 + pick(24);
      // Sizes from slivers to far beyond the picture; some reach through
      // the near plane.
      const float spread = pick(6) == 0 ? 4000.0f : pick(3) == 0 ? 3.0f : 60.0f;
      const float nearest = pick(4) == 0 ? -0.5f : -3.0f;
      std::vector<RwIm3DVertex> v(static_cast<size_t>(n));
      for (RwIm3DVertex& x : v) {
        x = RwIm3DVertex{};
        RwIm3DVertexSetPos(&x, range(-spread, spread), range(-spread, spread), range(-190.0f, nearest));
        const RwRGBA c = colour();
        RwIm3DVertexSetRGBA(&x, c.red, c.green, c.blue, c.alpha);
        x.u = range(-3.0f, 3.0f);
        x.v = range(-3.0f, 3.0f);
      }
      if (RwIm3DTransform(v.data(), static_cast<RwUInt32>(n), nullptr, pick(5) ? rwIM3D_VERTEXUV : 0)) {
        RwIm3DRenderPrimitive(type);
        RwIm3DEnd();
      }
    } else {
      // Im2D: rectangles along the pixel grid and loose triangles, with
      // rhw for perspective texturing.
      std::vector<RwIm2DVertex> v;
      const int n = shape == 7 ? 3 * (1 + pick(6)) : 4;
      for (int i = 0; i < n; ++i) {
        RwIm2DVertex x{};
        x.x = range(-20.0f, 170.0f);
        x.y = range(-20.0f, 130.0f);
        x.z = range(0.0f, 1.0f);
        x.rhw = range(0.01f, 1.0f);
        const RwRGBA c = colour();
        RwIm2DVertexSetIntRGBA(&x, c.red, c.green, c.blue, c.alpha);
        x.u = range(-2.0f, 2.0f);
        x.v = range(-2.0f, 2.0f);
        v.push_back(x);
      }
      if (n == 4) {
        // An axis-aligned rectangle.
        const float x0 = static_cast<float>(pick(150)) - 5.0f, y0 = static_cast<float>(pick(110)) - 5.0f;
        const float x1 = x0 + 1.0f + static_cast<float>(pick(90)), y1 = y0 + 1.0f + static_cast<float>(pick(70));
        v[0].x = x0, v[0].y = y0, v[1].x = x1, v[1].y = y0, v[2].x = x1, v[2].y = y1, v[3].x = x0, v[3].y = y1;
        RwIm2DRenderPrimitive(rwPRIMTYPETRIFAN, v.data(), 4);
      } else {
        RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, v.data(), n);
      }
    }
  }
  RwCameraEndUpdate(camera);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);

  std::vector<uint8_t> bytes;
  auto append = [&](RwRaster* r) {
    if (!r) return;
    const RwUInt8* p = RwRasterLock(r, 0, rwRASTERLOCKREAD);
    if (!p) return;
    bytes.insert(bytes.end(), p, p + static_cast<size_t>(RwRasterGetStride(r)) * static_cast<size_t>(RwRasterGetHeight(r)));
    RwRasterUnlock(r);
  };
  append(parent);
  append(zRaster);
  for (RwRaster* t : textures) {
    bool owned = false;
    for (RwTexture* k : withK) owned = owned || RwTextureGetRaster(k) == t;
    if (!owned) RwRasterDestroy(t);
  }
  for (RwTexture* t : withK) RwTextureDestroy(t);  // with its raster
  RwCameraSetRaster(camera, nullptr);
  RwCameraSetZRaster(camera, nullptr);
  RwCameraDestroy(camera);
  RwFrameDestroy(frame);
  RwRasterDestroy(raster);
  RwRasterDestroy(parent);
  if (zRaster) RwRasterDestroy(zRaster);
  return bytes;
}

}  // namespace rastertest
