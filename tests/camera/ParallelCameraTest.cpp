// The parallel camera's view-window refresh in exclusive and windowed video
// modes, and its free-fly switch.
#include "CameraFixture.h"
#include "ParallelCamera.h"

namespace cameratest {
namespace {

using ParallelTest = CameraTest;

TEST_F(ParallelTest, AChangedViewWindowIsAppliedOnceInEitherVideoMode) {
  // The game's video mode is exclusive; a list without it leaves the kit in
  // a windowed mode.
  const RwVideoMode windowed[] = {{640, 480, 32, 0, 60, rwRASTERFORMAT8888}};
  const struct {
    const char* name;
    const RwVideoMode* modes;
    int count;
    RwV2d window;
  } cases[] = {
      {"exclusive", nullptr, 0, {30.0f, 26.25f}},  // (30, 30 / (512 / 448))
      {"windowed", windowed, 1, {30.0f, 13.125f}},  // (30, 30 x 224 / 512)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetAll();
    if (c.modes) rwhost::setVideoModes(c.modes, c.count);
    startLayer();
    ParallelCamera camera;
    RwCamera* scene2 = RWWrapper::instance()->getRWScene(2)->getCamera();
    const RwV2d before = *RwCameraGetViewWindow(scene2);
    camera.update();
    EXPECT_EQ(RwCameraGetViewWindow(scene2)->x, before.x);  // nothing changed yet

    host::traceEnable(true);
    host::traceClear();
    ParallelCameraViewWindow = 30.0f;
    camera.update();
    camera.update();
    int calls = 0;
    for (const std::string& line : takeTrace()) calls += line.rfind("RwCameraSetViewWindow", 0) == 0;
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(RwCameraGetViewWindow(scene2)->x, c.window.x);
    EXPECT_FLOAT_EQ(RwCameraGetViewWindow(scene2)->y, c.window.y);
    EXPECT_EQ(ParallelCameraViewWindow_, 30.0f);
  }
}

TEST_F(ParallelTest, ResetKeepsItsPlacementAndDebugFliesIt) {
  ParallelCamera camera;
  camera.ResetToDefaultValues();
  EXPECT_EQ(camera.getPosition(), ZVec3(21.5f, 18.0f, 200.0f));
  EXPECT_EQ(camera.getForward(), ZVec3(0.0f, 0.0f, -1.0f));
  EXPECT_FALSE(camera.isParallelDebug());
  // Without a pad on port 1 the debug flight changes nothing either.
  camera.setParallelDebug(true);
  testing::internal::CaptureStdout();
  camera.update();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(camera.getPosition(), ZVec3(21.5f, 18.0f, 200.0f));
}

}  // namespace
}  // namespace cameratest
