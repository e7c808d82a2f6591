// The older builds' speech sign beside the speech box, with the HUD of a
// demo level: which model each speech-box call shows (and the sign of
// action plate 2), a type without a model, the stop sign shown twice, the
// turn of 270 steps, and the hidden sign.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "HUDManager.h"
#include "HUDSpeechSystem.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHUDSpeechButton.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "eepad.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwworld.h"
#include "FreshPad.h"
#include "LevelHarness.h"

namespace {

class SpeechButton : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    options.hud = true;
    harness::plugFreshPad0();
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    box = HUDManager::existingInstance()->get_HUDSpeech();
    world = RWWrapper::instance()->getRWScene(2)->getWorld();
    ASSERT_NE(world, nullptr);
  }
  void TearDown() override {
    m_harness.reset();
    FE_GameInterface.setEndGameType(eEndGameNone);
  }
  QuimblesHUDSpeechButton& button() { return box->get_SpeechButton(); }
  int plateSign() { return HUDManager::existingInstance()->getPlate(2)->get_CurrentStatus(); }
  bool inWorld(RpClump* clump) { return clump && RpClumpGetWorld(clump) == world; }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  HUDSpeechSystem* box = nullptr;
  RpWorld* world = nullptr;
};

TEST_F(SpeechButton, BothSignsAreLoadedAndTheButtonStartsHiddenOnStop) {
  ASSERT_NE(button().get_BaseModel(QuimblesHUDSpeechButton::TYPE_STOP), nullptr);
  ASSERT_NE(button().get_BaseModel(QuimblesHUDSpeechButton::TYPE_PLAY), nullptr);
  EXPECT_EQ(button().get_Type(), QuimblesHUDSpeechButton::TYPE_STOP);
  EXPECT_EQ(button().get_Model(), button().get_BaseModel(QuimblesHUDSpeechButton::TYPE_STOP));
  EXPECT_FALSE(button().is_Active());
  EXPECT_FALSE(inWorld(button().get_Model()));
  EXPECT_NE(button().get_Path(), nullptr);
  EXPECT_EQ(HUDSpeechSystem::kButtonPlate, 2);
}

TEST_F(SpeechButton, TheSpeechBoxShowsThePlaySignTheStopSignOrNone) {
  RpClump* stop = button().get_BaseModel(QuimblesHUDSpeechButton::TYPE_STOP);
  RpClump* play = button().get_BaseModel(QuimblesHUDSpeechButton::TYPE_PLAY);
  box->ShowScrollButton();
  EXPECT_EQ(button().get_Type(), QuimblesHUDSpeechButton::TYPE_PLAY);
  EXPECT_TRUE(inWorld(play));
  EXPECT_FALSE(inWorld(stop));
  EXPECT_EQ(plateSign(), 0);
  // Twice the stop sign: in the world once.
  box->ShowStopButton();
  const RwInt32 once = RpWorldGetNumClumps(world);
  box->ShowStopButton();
  EXPECT_EQ(RpWorldGetNumClumps(world), once);
  EXPECT_TRUE(inWorld(stop));
  EXPECT_FALSE(inWorld(play));
  EXPECT_EQ(plateSign(), 1);
  box->HideButton();
  EXPECT_FALSE(inWorld(stop));
  EXPECT_FALSE(button().is_Active());
  EXPECT_EQ(plateSign(), -1);
  EXPECT_EQ(RpWorldGetNumClumps(world), once - 1);
  // A new line and a closing box hide the sign, not the plate's.
  box->ShowScrollButton();
  box->addText("MORE");
  EXPECT_FALSE(inWorld(play));
  EXPECT_EQ(plateSign(), 0);
  box->ShowScrollButton();
  box->Show(false);
  EXPECT_FALSE(inWorld(play));
}

TEST_F(SpeechButton, ATypeWithoutAModelShowsNothing) {
  button().set_Type(7);
  EXPECT_EQ(button().get_Model(), nullptr);
  button().Show(true);
  EXPECT_FALSE(button().is_Active());
  const ZMatrix4 before = button().get_Rotation();
  button().Step();
  EXPECT_EQ(button().get_Rotation().getSideVec().x, before.getSideVec().x);
  // A shown sign loses its model on set_Type until the next Show.
  button().set_Type(QuimblesHUDSpeechButton::TYPE_PLAY);
  button().Show(true);
  ASSERT_TRUE(inWorld(button().get_Model()));
  RpClump* play = button().get_Model();
  button().set_Type(QuimblesHUDSpeechButton::TYPE_STOP);
  EXPECT_FALSE(inWorld(play));
  EXPECT_FALSE(inWorld(button().get_Model()));
}

TEST_F(SpeechButton, TurnsOnceIn270StepsAtButtonZ) {
  box->ShowStopButton();
  const float z = button_test_z;
  button_test_z = -150.0f;
  for (int i = 0; i < 135; ++i) button().Step();
  // Half a turn: the side axis points to -x.
  EXPECT_NEAR(button().get_Rotation().getSideVec().x, -1.0f, 1e-3f);
  for (int i = 0; i < 135; ++i) button().Step();
  const ZMatrix4& r = button().get_Rotation();
  EXPECT_NEAR(r.getSideVec().x, 1.0f, 1e-3f);
  EXPECT_NEAR(r.getSideVec().z, 0.0f, 2e-3f);
  EXPECT_NEAR(r.getForwardVec().z, 1.0f, 1e-3f);
  // The model's frame stands at the position, z from "Button Z".
  EXPECT_EQ(button().get_Position3d().z, -150.0f);
  RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(button().get_Model()));
  EXPECT_EQ(RwMatrixGetPos(m)->x, 21.5f);
  EXPECT_EQ(RwMatrixGetPos(m)->y, 2.5f);
  EXPECT_EQ(RwMatrixGetPos(m)->z, -150.0f);
  EXPECT_NEAR(RwMatrixGetRight(m)->x, r.getSideVec().x, 1e-6f);
  button_test_z = z;
}

RpAtomic* firstAtomic(RpAtomic* atomic, void* data) {
  *static_cast<RpAtomic**>(data) = atomic;
  return nullptr;
}

// Both signs, shown and stepped, lie wholly inside the view of the parallel
// camera, which stands at (21.5, 18, 200) looking down -z: the sign is on
// its axis, not 43 to the side of it.
TEST_F(SpeechButton, TheShownSignLiesInsideTheParallelCamerasView) {
  RwCamera* camera = RWWrapper::instance()->getRWScene(2)->getCamera();
  ASSERT_NE(camera, nullptr);
  const RwMatrix* eye = RwFrameGetLTM(RwCameraGetFrame(camera));
  EXPECT_EQ(eye->pos.x, 21.5f);
  EXPECT_EQ(eye->pos.y, 18.0f);
  EXPECT_EQ(eye->pos.z, 200.0f);
  EXPECT_EQ(eye->at.z, -1.0f);
  for (bool last : {false, true}) {
    if (last)
      box->ShowStopButton();
    else
      box->ShowScrollButton();
    for (int i = 0; i < 3; ++i) button().Step();
    RpAtomic* atomic = nullptr;
    RpClumpForAllAtomics(button().get_Model(), firstAtomic, &atomic);
    ASSERT_NE(atomic, nullptr);
    const RwSphere* sphere = RpAtomicGetWorldBoundingSphere(atomic);
    ASSERT_NE(sphere, nullptr);
    EXPECT_NEAR(sphere->center.x, 21.5f, 3.0f) << last;
    EXPECT_EQ(RwCameraFrustumTestSphere(camera, sphere), rwSPHEREINSIDE) << last;
  }
}

}  // namespace
