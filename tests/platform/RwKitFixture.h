// A started graphics kit for the kit's tests: engine up with the world
// plug-ins, the virtual clock and the kernel reset, the recorder empty, no
// faults armed and tracing off; everything taken down afterwards.
#pragma once
#include <gtest/gtest.h>

#include "HostClock.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "eekernel.h"
#include "rwdevice.h"
#include "rwkit.h"

class RwKit : public testing::Test {
 protected:
  void SetUp() override {
    rwhost::reset();
    eeKernelResetForTest();
    host::faultClear();
    host::traceEnable(false);
    host::traceClear();
    rwhost::setVideoModes(nullptr, 0);
    rwhost::setDevice(nullptr);
    rwhost::recorder().reset();
    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    ASSERT_TRUE(RpWorldPluginAttach());
    ASSERT_TRUE(RpPVSPluginAttach());
    ASSERT_TRUE(RwEngineOpen(nullptr));
    ASSERT_TRUE(RwEngineSetVideoMode(3));  // 512 x 448 x 16
    ASSERT_TRUE(RwEngineStart());
  }

  void TearDown() override {
    host::faultClear();
    host::traceEnable(false);
    if (RwCamera* c = RwCameraGetCurrentCamera()) RwCameraEndUpdate(c);
    rwhost::reset();
    rwhost::recorder().reset();
    eeKernelResetForTest();
  }

  // A camera with a frame, a 512 x 448 raster and a z raster.
  RwCamera* makeCamera(int width = 512, int height = 448) {
    RwCamera* camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, RwRasterCreate(width, height, 0, rwRASTERTYPECAMERA));
    RwCameraSetZRaster(camera, RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER));
    return camera;
  }
  void destroyCamera(RwCamera* camera) {
    RwFrame* frame = RwCameraGetFrame(camera);
    RwRasterDestroy(RwCameraGetRaster(camera));
    RwRasterDestroy(RwCameraGetZRaster(camera));
    RwCameraDestroy(camera);
    RwFrameDestroy(frame);
  }
};
