// The old build's camera test switches on the debug page "MISC CAMERA",
// read once a game step after the camera manager's update: "dreskflr" with
// the overlay's "PCamera1" and "RCamera1" in the hall, played through the
// level harness.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HostFiles.h"
#include "Level.h"
#include "LevelHarness.h"
#include "PeggedCamera.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "RailCamera.h"
#include "SorbelCameraManager.h"
#include "SubSystemCameraAdapter.h"
#include "ZGString.h"
#include "rwcamera.h"

namespace {

class CameraSwitches : public testing::Test {
 protected:
  void SetUp() override {
    SwitchToPeggedCamera = SwitchToPeggedCamera_ = false;
    SwitchToRailCamera = SwitchToRailCamera_ = false;
    MainCameraViewWindow = MainCameraViewWindow_ = 1.0f;
    ASSERT_TRUE(m_demo.available()) << m_demo.why();
  }
  void TearDown() override {
    SwitchToPeggedCamera = SwitchToPeggedCamera_ = false;
    SwitchToRailCamera = SwitchToRailCamera_ = false;
    MainCameraViewWindow = MainCameraViewWindow_ = 1.0f;
  }
  SceneEntity* find(const char* name) { return Level::instance()->findSceneEntity(ZGString(name)); }
  static SorbelCamera* current() { return SorbelCameraManager::instance()->getCurrentCameraRole(); }
  static SorbelCamera* byDefault() { return SorbelCameraManager::instance()->getpDefaultCamera(); }

  harness::DemoData m_demo;
};

TEST_F(CameraSwitches, PeggedOnPutsTorvoUnderPCamera1AndOffReturnsToTheDefault) {
  harness::LevelHarness level(harness::demoOptions(m_demo));
  ASSERT_TRUE(level.load());
  level.runFrames(2);
  PeggedCamera* pegged = dynamic_cast<PeggedCamera*>(find("pcamera1"));
  ASSERT_NE(pegged, nullptr) << "the old overlay's third pass places PCamera1";
  ASSERT_NE(byDefault(), nullptr);
  EXPECT_EQ(current(), byDefault());

  SwitchToPeggedCamera = true;
  level.runFrames(1);
  EXPECT_EQ(current(), pegged);
  EXPECT_EQ(pegged->getSubject(), find("torvo"));

  // Left on, it is not applied again: another camera change stands.
  SorbelCameraManager::instance()->useDefaultCamera(false, 1.0f);
  level.runFrames(2);
  EXPECT_EQ(current(), byDefault());

  SwitchToPeggedCamera = false;
  SorbelCameraManager::instance()->setCurrentCamera(pegged);
  level.runFrames(1);
  EXPECT_EQ(current(), byDefault());
}

TEST_F(CameraSwitches, WithBothOnThePeggedCameraWinsAndTheRailOneComesAfterIt) {
  harness::LevelHarness level(harness::demoOptions(m_demo));
  ASSERT_TRUE(level.load());
  level.runFrames(1);
  RailCamera* rail = dynamic_cast<RailCamera*>(find("rcamera1"));
  ASSERT_NE(rail, nullptr);
  SwitchToPeggedCamera = true;
  SwitchToRailCamera = true;
  level.runFrames(1);
  EXPECT_EQ(current(), find("pcamera1"));
  EXPECT_FALSE(SwitchToRailCamera_) << "the rail switch waits while the pegged one stands on";

  SwitchToPeggedCamera = false;
  level.runFrames(1);
  // The pegged switch off returns to the default camera, then the rail
  // switch, seen for the first time, takes over.
  EXPECT_EQ(current(), rail);
  EXPECT_EQ(rail->getSubject(), find("torvo"));
}

TEST_F(CameraSwitches, TheViewWindowActsOnANewValueWithBothSwitchesOff) {
  harness::LevelHarness level(harness::demoOptions(m_demo));
  ASSERT_TRUE(level.load());
  level.runFrames(1);
  RwCamera* camera = level.renderer()->getRWScene(0)->getCamera();
  ASSERT_NE(camera, nullptr);
  const RwV2d before = *RwCameraGetViewWindow(camera);

  // The value it already has does nothing.
  MainCameraViewWindow = 1.0f;
  level.runFrames(1);
  EXPECT_EQ(RwCameraGetViewWindow(camera)->x, before.x);
  EXPECT_EQ(RwCameraGetViewWindow(camera)->y, before.y);

  // While a switch stands on, a new value waits.
  SwitchToRailCamera = true;
  MainCameraViewWindow = 2.0f;
  level.runFrames(1);
  EXPECT_EQ(RwCameraGetViewWindow(camera)->x, before.x);
  SwitchToRailCamera = false;
  level.runFrames(1);
  // 2.0 with the screen's aspect 512 / 448 in the game's exclusive video
  // mode: the view window is 2.0 wide and 2.0 / (512 / 448) = 1.75 high.
  const RwV2d* now = RwCameraGetViewWindow(camera);
  EXPECT_FLOAT_EQ(now->x, 2.0f);
  EXPECT_FLOAT_EQ(now->y, 1.75f);
  EXPECT_EQ(MainCameraViewWindow_, 2.0f);
}

TEST_F(CameraSwitches, WithoutPCamera1TheSwitchChangesNothingAndOffStillReturns) {
  // The demo data without the old overlay's third pass (its own Camera.ini
  // beside it, which the old build cannot start without).
  {
    std::FILE* ini = std::fopen((m_demo.dataRoot() + "/Camera.ini").c_str(), "wb");
    ASSERT_NE(ini, nullptr);
    std::fputs("debug_mode_step=12.5\r\n", ini);
    std::fclose(ini);
  }
  harness::Options options = harness::demoOptions(m_demo);
  harness::LevelHarness level(options);
  host::filesSetDataOverlay((m_demo.dataRoot() + "/no-overlay").c_str());
  ASSERT_TRUE(level.load());
  level.runFrames(1);
  ASSERT_EQ(find("pcamera1"), nullptr);
  SorbelCamera* before = current();
  SwitchToPeggedCamera = true;
  level.runFrames(1);
  EXPECT_EQ(current(), before);
  SwitchToPeggedCamera = false;
  level.runFrames(1);
  EXPECT_EQ(current(), byDefault());
  host::filesSetDataOverlay(nullptr);
}

}  // namespace
