// The rasterising device's fill cost: eight full-screen layers of
// bilinear-textured, depth-tested, alpha-blended, fogged triangles into a
// 512 x 448 16-bit raster (with its 32-bit z raster), drawn with one
// thread, eight threads and one per processor, against a memcpy of the
// colour and z bytes those layers write, measured in the same run.
// Goals: one thread at most 40 times the copy, all threads at most 5
// times, eight threads at least 5.5 times faster than one (BENCH_GOAL
// below; Goals.h).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Goals.h"
#include "RasterDevice.h"
#include "rwkit.h"

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 448;
constexpr int kLayers = 8;

struct Scene {
  explicit Scene(int threads) {
    RwEngineInit(nullptr, 0, 0);
    RpWorldPluginAttach();
    RwEngineOpen(nullptr);
    RwEngineSetVideoMode(3);  // 512 x 448 x 16
    RwEngineStart();
    rwraster::RasterDeviceOptions options;
    options.threads = threads;
    device = std::make_unique<rwraster::RasterDevice>(options);
    rwhost::setDevice(device.get());
    camera = RwCameraCreate();
    RwFrame* frame = RwFrameCreate();
    const RwV3d yAxis{0.0f, 1.0f, 0.0f};
    RwFrameRotate(frame, &yAxis, 180.0f, rwCOMBINEREPLACE);
    RwCameraSetFrame(camera, frame);
    RwCameraSetRaster(camera, RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPECAMERA));
    RwCameraSetZRaster(camera, RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPEZBUFFER));
    const RwV2d window{1.0f, 0.875f};
    RwCameraSetViewWindow(camera, &window);
    RwCameraSetNearClipPlane(camera, 1.0f);
    RwCameraSetFarClipPlane(camera, 1000.0f);
    RwCameraSetFogDistance(camera, 20.0f);
    texture = RwRasterCreate(64, 64, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    RwUInt8* p = RwRasterLock(texture, 0, rwRASTERLOCKWRITE);
    for (int i = 0; i < 64 * 64; ++i) {
      p[i * 4] = static_cast<RwUInt8>(i * 7);
      p[i * 4 + 1] = static_cast<RwUInt8>(i / 64 * 4);
      p[i * 4 + 2] = static_cast<RwUInt8>(i % 64 * 4);
      p[i * 4 + 3] = 255;
    }
    RwRasterUnlock(texture);
    // Each layer a plane tilted away from the camera (so its depth and fog
    // vary across the picture), every layer nearer than the last.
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
      vertices.push_back(v(-80, -80, 0, 8));
      vertices.push_back(v(80, -80, 8, 8));
      vertices.push_back(v(80, 80, 8, 0));
      vertices.push_back(v(-80, 80, 0, 0));
    }
    const RwRGBA black{0, 0, 0, 255};
    RwCameraClear(camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  }
  ~Scene() {
    device->finish();
    rwhost::reset();
    rwhost::setDevice(nullptr);
  }

  void frame() {
    RwCameraBeginUpdate(camera);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, reinterpret_cast<void*>(rwFILTERLINEAR));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(TRUE));
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, reinterpret_cast<void*>(TRUE));
    RwRenderStateSet(rwRENDERSTATEFOGCOLOR, reinterpret_cast<void*>(uintptr_t{0xff64647d}));
    for (int layer = 0; layer < kLayers; ++layer) {
      if (RwIm3DTransform(&vertices[static_cast<size_t>(layer) * 4], 4, nullptr, rwIM3D_VERTEXUV)) {
        RwIm3DRenderPrimitive(rwPRIMTYPETRIFAN);
        RwIm3DEnd();
      }
    }
    RwCameraEndUpdate(camera);
    device->finish();
  }

  std::unique_ptr<rwraster::RasterDevice> device;
  RwCamera* camera = nullptr;
  RwRaster* texture = nullptr;
  std::vector<RwIm3DVertex> vertices;
};

int processors() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

void BM_RasterLayers(benchmark::State& state) {
  const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0)) : processors();
  Scene scene(threads);
  for (auto _ : state) scene.frame();
  state.counters["threads"] = threads;
  state.SetItemsProcessed(state.iterations() * kLayers * kWidth * kHeight);
}
BENCHMARK(BM_RasterLayers)->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: copying the colour (2 bytes) and z (4 bytes) of every
// pixel of every layer.
void BM_MemcpyLayerBytes(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(kLayers) * kWidth * kHeight * (2 + 4);
  std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyLayerBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCH_GOAL("one thread / memcpy", bench::timeRatio("BM_RasterLayers/1", "BM_MemcpyLayerBytes"), bench::atMost(40));
BENCH_GOAL("all threads / memcpy", bench::timeRatio("BM_RasterLayers/0", "BM_MemcpyLayerBytes"), bench::atMost(5));
BENCH_GOAL("one thread / eight threads", bench::timeRatio("BM_RasterLayers/1", "BM_RasterLayers/8"),
           bench::atLeast(5.5));

}  // namespace

BENCH_GOALS_MAIN()
