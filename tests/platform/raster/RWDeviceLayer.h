// The RenderWare layer (a fresh RWWrapper per test, see RWLayerFixture.h)
// drawing through a rasterising device that a test installs, and replaces,
// with useDevice. The device outlives the layer's rasters: TearDown takes
// the layer down first, then the device.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "HostDisplay.h"
#include "RasterDevice.h"
#include "RasterTestOptions.h"
#include "game/RWLayerFixture.h"

class RWDeviceLayer : public RWLayer {
 protected:
  void TearDown() override {
    RWLayer::TearDown();  // destroys the layer's rasters while the device is installed
    rwhost::setDevice(nullptr);
    m_device.reset();
    if (m_frames) host::displayRemovePresenter(m_frames.get());
    m_frames.reset();
  }

  // A new device drawing with `threads` threads; with --frames its frames
  // go to <dir>/<suite>.<test>/device-<n>/.
  void useDevice(int threads) {
    if (m_device) m_device->finish();
    rwraster::RasterDeviceOptions o;
    o.threads = threads;
    m_device = std::make_unique<rwraster::RasterDevice>(o);
    if (const char* frames = rastertest::options().framesDir) {
      const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
      const std::string dir = std::string(frames) + "/" + info->test_suite_name() + "." + info->name() +
                              "/device-" + std::to_string(m_devices++);
      std::filesystem::create_directories(dir);
      if (m_frames) host::displayRemovePresenter(m_frames.get());
      m_frames = std::make_unique<rwraster::PngFramePresenter>(dir.c_str());
      host::displayAddPresenter(m_frames.get());
    }
    rwhost::setDevice(m_device.get());
  }

  std::unique_ptr<rwraster::RasterDevice> m_device;
  std::unique_ptr<rwraster::PngFramePresenter> m_frames;
  int m_devices = 0;
};
