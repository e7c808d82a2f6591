// The rasterising device's fill benchmark scene (bench/raster_bench), for
// the benchmark and the tests that check what it draws: eight full-screen
// layers of bilinear-textured (a 64 x 64 8888 texture, wrapped eight times
// across), depth-tested, alpha-blended (vertex alpha 160), fogged triangle
// fans into a 512 x 448 16-bit raster with its 32-bit z raster. Each layer
// is a plane tilted away from the camera (so its depth and fog vary across
// the picture), every layer nearer than the one before, drawn far to near.
//
// Needs a started kit (512 x 448 x 16 video mode) with a device installed.
#pragma once
#include <cstdint>
#include <vector>

#include "rwkit.h"

namespace rastertest {

class LayerScene {
 public:
  static constexpr int kWidth = 512;
  static constexpr int kHeight = 448;
  static constexpr int kLayers = 8;

  LayerScene() {
    m_camera = RwCameraCreate();
    m_frame = RwFrameCreate();
    const RwV3d yAxis{0.0f, 1.0f, 0.0f};
    RwFrameRotate(m_frame, &yAxis, 180.0f, rwCOMBINEREPLACE);
    RwCameraSetFrame(m_camera, m_frame);
    m_raster = RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPECAMERA);
    m_zRaster = RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPEZBUFFER);
    RwCameraSetRaster(m_camera, m_raster);
    RwCameraSetZRaster(m_camera, m_zRaster);
    const RwV2d window{1.0f, 0.875f};
    RwCameraSetViewWindow(m_camera, &window);
    RwCameraSetNearClipPlane(m_camera, 1.0f);
    RwCameraSetFarClipPlane(m_camera, 1000.0f);
    RwCameraSetFogDistance(m_camera, 20.0f);
    m_texture = RwRasterCreate(64, 64, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    RwUInt8* p = RwRasterLock(m_texture, 0, rwRASTERLOCKWRITE);
    for (int i = 0; i < 64 * 64; ++i) {
      p[i * 4] = static_cast<RwUInt8>(i * 7);
      p[i * 4 + 1] = static_cast<RwUInt8>(i / 64 * 4);
      p[i * 4 + 2] = static_cast<RwUInt8>(i % 64 * 4);
      p[i * 4 + 3] = 255;
    }
    RwRasterUnlock(m_texture);
    for (int layer = 0; layer < kLayers; ++layer) {
      const float z = -60.0f + 4.0f * static_cast<float>(layer);
      const float tilt = 10.0f;
      auto v = [&](float x, float y, float u, float vv) {
        RwIm3DVertex out{};
        RwIm3DVertexSetPos(&out, x, y, z - tilt * (y > 0 ? 1.0f : -1.0f));
        RwIm3DVertexSetRGBA(&out, 255, 255, 255, 160);
        out.u = u;
        out.v = vv;
        return out;
      };
      m_vertices.push_back(v(-80, -80, 0, 8));
      m_vertices.push_back(v(80, -80, 8, 8));
      m_vertices.push_back(v(80, 80, 8, 0));
      m_vertices.push_back(v(-80, 80, 0, 0));
    }
  }
  ~LayerScene() {
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwCameraSetRaster(m_camera, nullptr);
    RwCameraSetZRaster(m_camera, nullptr);
    RwCameraDestroy(m_camera);
    RwFrameDestroy(m_frame);
    RwRasterDestroy(m_raster);
    RwRasterDestroy(m_zRaster);
    RwRasterDestroy(m_texture);
  }
  LayerScene(const LayerScene&) = delete;
  LayerScene& operator=(const LayerScene&) = delete;

  // One frame of layers [0, layers) in one camera update: the z raster
  // cleared first (inside the update, as a frame of the game clears it)
  // unless `keepZ`, the colour raster too with `clearImage`. The device may
  // still be drawing when this returns.
  void draw(int layers = kLayers, bool keepZ = false, bool clearImage = false) {
    RwCameraBeginUpdate(m_camera);
    const RwRGBA black{0, 0, 0, 255};
    if (!keepZ) RwCameraClear(m_camera, &black, rwCAMERACLEARZ | (clearImage ? rwCAMERACLEARIMAGE : 0));
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, m_texture);
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, reinterpret_cast<void*>(rwFILTERLINEAR));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(TRUE));
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, reinterpret_cast<void*>(TRUE));
    RwRenderStateSet(rwRENDERSTATEFOGCOLOR, reinterpret_cast<void*>(uintptr_t{0xff64647d}));
    for (int layer = 0; layer < layers; ++layer) {
      if (RwIm3DTransform(&m_vertices[static_cast<size_t>(layer) * 4], 4, nullptr, rwIM3D_VERTEXUV)) {
        RwIm3DRenderPrimitive(rwPRIMTYPETRIFAN);
        RwIm3DEnd();
      }
    }
    RwCameraEndUpdate(m_camera);
  }

  // The colour raster's bytes, then the z raster's (the lock waits for the
  // device).
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out = rasterBytes(m_raster);
    const std::vector<uint8_t> z = rasterBytes(m_zRaster);
    out.insert(out.end(), z.begin(), z.end());
    return out;
  }

  // How many pixels each layer changes, drawn over layers 0 to L - 1 from
  // cleared rasters.
  std::vector<int> changedByEachLayer() {
    std::vector<int> changed;
    for (int layer = 0; layer < kLayers; ++layer) {
      draw(layer, false, true);
      const std::vector<uint8_t> before = rasterBytes(m_raster);
      draw(layer + 1, false, true);
      const std::vector<uint8_t> after = rasterBytes(m_raster);
      int n = 0;
      for (size_t i = 0; i + 1 < before.size(); i += 2) n += before[i] != after[i] || before[i + 1] != after[i + 1];
      changed.push_back(n);
    }
    return changed;
  }

 private:
  static std::vector<uint8_t> rasterBytes(RwRaster* raster) {
    const RwUInt8* p = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
    if (!p) return {};
    std::vector<uint8_t> out(p, p + static_cast<size_t>(RwRasterGetStride(raster)) * RwRasterGetHeight(raster));
    RwRasterUnlock(raster);
    return out;
  }

  RwCamera* m_camera = nullptr;
  RwFrame* m_frame = nullptr;
  RwRaster* m_raster = nullptr;
  RwRaster* m_zRaster = nullptr;
  RwRaster* m_texture = nullptr;
  std::vector<RwIm3DVertex> m_vertices;
};

}  // namespace rastertest
