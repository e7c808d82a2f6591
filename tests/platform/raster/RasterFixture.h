// A started graphics kit drawing through the rasterising device, for the
// device's tests: the engine up with the world plug-ins in the 512 x 448 x
// 16 video mode, the kernel and clock reset, no faults and tracing off.
// Cameras look down -z from the origin (+x to the right of the picture, +y
// up); their rasters are 16-bit 1555 unless asked otherwise.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Golden.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "HostDisplay.h"
#include "RasterDevice.h"
#include "RasterTestOptions.h"
#include "eekernel.h"
#include "rwdevice.h"
#include "rwkit.h"

class RasterKit : public testing::Test {
 public:
  void SetUp() override {
    rwhost::reset();
    eeKernelResetForTest();
    host::faultClear();
    host::traceEnable(false);
    host::traceClear();
    rwhost::setVideoModes(nullptr, 0);
    rwhost::recorder().reset();
    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    ASSERT_TRUE(RpWorldPluginAttach());
    ASSERT_TRUE(RwEngineOpen(nullptr));
    ASSERT_TRUE(RwEngineSetVideoMode(3));  // 512 x 448 x 16
    ASSERT_TRUE(RwEngineStart());
    useDevice(1);
  }

  void TearDown() override {
    if (RwCamera* c = RwCameraGetCurrentCamera()) RwCameraEndUpdate(c);
    if (m_device) m_device->finish();
    rwhost::reset();
    rwhost::setDevice(nullptr);
    m_device.reset();
    if (m_frames) host::displayRemovePresenter(m_frames.get());
  m_frames.reset();
    rwhost::recorder().reset();
    eeKernelResetForTest();
  }

  // Installs a new rasterising device drawing with `threads` threads
  // (`onePixelAtATime`: through the general pixel pipeline only).
  rwraster::RasterDevice& useDevice(int threads, bool forward = false, bool onePixelAtATime = false) {
    if (m_device) m_device->finish();
    rwhost::setDevice(nullptr);
    rwraster::RasterDeviceOptions o;
    o.threads = threads;
    o.forwardToRecorder = forward;
    o.onePixelAtATime = onePixelAtATime;
    m_device = std::make_unique<rwraster::RasterDevice>(o);
    if (rastertest::options().framesDir) {
      const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
      std::string name = std::string(info->test_suite_name()) + "." + info->name();
      for (char& c : name)
        if (c == '/') c = '_';
      const std::string dir = std::string(rastertest::options().framesDir) + "/" + name;
      mkdir(rastertest::options().framesDir, 0777);
      if (m_frames) host::displayRemovePresenter(m_frames.get());
      m_frames = std::make_unique<rwraster::PngFramePresenter>(dir.c_str());
      host::displayAddPresenter(m_frames.get());
    }
    rwhost::setDevice(m_device.get());
    return *m_device;
  }
  rwraster::RasterDevice& device() { return *m_device; }

  // A camera with a frame looking down -z, a raster of `depth` (0: the
  // video mode's, 16-bit 1555) and a 32-bit z raster.
  static RwCamera* makeCamera(int width, int height, RwCameraProjection projection = rwPERSPECTIVE, int depth = 0,
                              int format = 0) {
    RwCamera* camera = RwCameraCreate();
    RwFrame* frame = RwFrameCreate();
    const RwV3d yAxis{0.0f, 1.0f, 0.0f};
    RwFrameRotate(frame, &yAxis, 180.0f, rwCOMBINEREPLACE);
    RwCameraSetFrame(camera, frame);
    RwCameraSetRaster(camera, RwRasterCreate(width, height, depth, rwRASTERTYPECAMERA | format));
    RwCameraSetZRaster(camera, RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER));
    RwCameraSetProjection(camera, projection);
    const RwV2d window{1.0f, static_cast<float>(height) / static_cast<float>(width)};
    RwCameraSetViewWindow(camera, &window);
    RwCameraSetNearClipPlane(camera, 1.0f);
    RwCameraSetFarClipPlane(camera, 1000.0f);
    return camera;
  }
  static void destroyCamera(RwCamera* camera) {
    RwFrame* frame = RwCameraGetFrame(camera);
    RwRasterDestroy(RwCameraGetRaster(camera));
    RwRasterDestroy(RwCameraGetZRaster(camera));
    RwCameraDestroy(camera);
    RwFrameDestroy(frame);
  }

  // Clears the camera (image and z), runs `draw` in an update and shows the
  // raster; answers the frame as shown.
  rastertest::Image render(RwCamera* camera, RwRGBA clear, const std::function<void()>& draw) {
    RwCameraClear(camera, &clear, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    EXPECT_TRUE(RwCameraBeginUpdate(camera));
    draw();
    RwCameraEndUpdate(camera);
    RwCameraShowRaster(camera, nullptr, 0);
    const rwraster::Frame f = m_device->lastFrame();
    rastertest::Image image;
    image.width = f.width;
    image.height = f.height;
    if (f.rgba) image.rgba.assign(f.rgba, f.rgba + static_cast<size_t>(f.width) * f.height * 4);
    return image;
  }

  // Render states, briefly.
  static void state(RwRenderState s, uintptr_t value) { RwRenderStateSet(s, reinterpret_cast<void*>(value)); }
  static void skyState(RpSkyRenderState s, uintptr_t value) { RpSkyRenderStateSet(s, reinterpret_cast<void*>(value)); }

  static RwIm3DVertex v3(float x, float y, float z, RwRGBA c, float u = 0.0f, float v = 0.0f) {
    RwIm3DVertex out{};
    RwIm3DVertexSetPos(&out, x, y, z);
    RwIm3DVertexSetRGBA(&out, c.red, c.green, c.blue, c.alpha);
    out.u = u;
    out.v = v;
    return out;
  }
  static RwIm2DVertex v2(float x, float y, RwRGBA c, float z = 0.5f, float rhw = 1.0f, float u = 0.0f, float v = 0.0f) {
    RwIm2DVertex out{};
    out.x = x;
    out.y = y;
    out.z = z;
    out.rhw = rhw;
    RwIm2DVertexSetIntRGBA(&out, c.red, c.green, c.blue, c.alpha);
    out.u = u;
    out.v = v;
    return out;
  }
  // Draws Im3D vertices as one primitive (indexed when indices are given).
  static void im3d(std::vector<RwIm3DVertex> vertices, RwPrimitiveType type, RwUInt32 flags = 0,
                   const std::vector<RwImVertexIndex>& indices = {}) {
    ASSERT_TRUE(RwIm3DTransform(vertices.data(), static_cast<RwUInt32>(vertices.size()), nullptr, flags));
    if (indices.empty())
      RwIm3DRenderPrimitive(type);
    else
      RwIm3DRenderIndexedPrimitive(type, indices.data(), static_cast<RwInt32>(indices.size()));
    RwIm3DEnd();
  }
  static void im2d(std::vector<RwIm2DVertex> vertices, RwPrimitiveType type,
                   const std::vector<RwImVertexIndex>& indices = {}) {
    if (indices.empty())
      RwIm2DRenderPrimitive(type, vertices.data(), static_cast<RwInt32>(vertices.size()));
    else
      RwIm2DRenderIndexedPrimitive(type, vertices.data(), static_cast<RwInt32>(vertices.size()), indices.data(),
                                   static_cast<RwInt32>(indices.size()));
  }
  // A screen-aligned rectangle of pixels [x0, x1) x [y0, y1) in one colour.
  static void rect2d(float x0, float y0, float x1, float y1, RwRGBA c, float z = 0.5f) {
    im2d({v2(x0, y0, c, z), v2(x1, y0, c, z), v2(x1, y1, c, z), v2(x0, y1, c, z)}, rwPRIMTYPETRIFAN);
  }

  // A texture raster of `format` filled level by level with texel(x, y, level).
  static RwRaster* makeTexture(int width, int height, int format,
                               const std::function<RwRGBA(int, int, int)>& texel);

  // A cube of six faces with their normals (lit by the world's lights),
  // edge 2 * half, centred at the origin, one material; with `prelit`, its
  // vertices carry that colour too.
  static RpGeometry* makeCube(float half, RwRGBA materialColour, const RwRGBA* prelit);

  // The pixel (x, y) of a frame.
  static RwRGBA pixel(const rastertest::Image& image, int x, int y) {
    const uint8_t* p = image.rgba.data() + (static_cast<size_t>(y) * image.width + x) * 4;
    return RwRGBA{p[0], p[1], p[2], p[3]};
  }

  std::unique_ptr<rwraster::RasterDevice> m_device;
  std::unique_ptr<rwraster::PngFramePresenter> m_frames;
};

inline bool operator==(const RwRGBA& a, const RwRGBA& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}
inline std::ostream& operator<<(std::ostream& os, const RwRGBA& c) {
  return os << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ", " << int(c.alpha) << ")";
}
