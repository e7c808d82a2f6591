// The demo level's AI through the level harness, with the HUD: the objects
// the tables make, the AI log and the HUD's signs and alarm frame by frame,
// and the pad steering "torvo". Every expected line and value comes from
// the demo tables (tools/ai/DemoAIDatabase.cpp) worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CAIManager.h"
#include "HUDGuy.h"
#include "PathControl.h"
#include "PathEntity.h"
#include "HUDManager.h"
#include "Level.h"
#include "Zone.h"
#include "QuimblesGame.h"
#include "QuimblesGameAI.h"
#include "QuimblesHUDActionPlate.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "support/LevelHarness.h"

namespace {

// The lines of `out` that the AI log printed.
std::vector<std::string> logLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("AI LOG >> ", 0) == 0) lines.push_back(line);
  return lines;
}

class AIDemoLevel : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options;
    options.dataRoot = m_demo.dataRoot();
    options.writeRoot = m_demo.writeRoot();
    options.hud = true;
    // Pad 0 freshly plugged (unplugged first so that the controller
    // notices): a DualShock in digital mode, which the game switches to
    // analogue.
    eePadSetButtons(0, 0);
    eePadSetSticks(0, 128, 128, 128, 128);
    testing::internal::CaptureStdout();
    eePadPlug(0, EePadKind::None);
    ZInputManager::instance()->update();
    eePadPlug(0, EePadKind::Digital);
    for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();
    testing::internal::GetCapturedStdout();
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    m_loadOutput = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ai = CAIManager::instance();
  }
  void TearDown() override {
    eePadSetButtons(0, 0);
    eePadSetSticks(0, 128, 128, 128, 128);
    m_harness.reset();
    // A test camera goes before the camera manager (no camera may be left).
    if (camera) {
      camera.reset();
      SorbelCameraManager::destroyInstanceForTest();
    }
  }
  // A camera of the test, level, looking along `forward`, made current.
  void useCamera(const ZVec3& forward) {
    camera = std::make_unique<SorbelCamera>();
    // Made current first: the manager hands the new camera the view of the
    // one it replaces (the level's follow camera).
    SorbelCameraManager::instance()->setCurrentCamera(camera.get());
    const ZVec3 up(0.0f, 1.0f, 0.0f);
    ZVec3 side;
    side.cross(up, forward);
    camera->getCameraMatrix().setSideVec(side);
    camera->getCameraMatrix().setUpVec(up);
    camera->getCameraMatrix().setForwardVec(forward);
  }
  SceneEntity* find(const char* name) { return m_harness->level()->findSceneEntity(ZSizedString<32>(name)); }
  std::string frame() {
    testing::internal::CaptureStdout();
    m_harness->runFrames(1);
    return testing::internal::GetCapturedStdout();
  }
  int pickupSign() { return HUDManager::existingInstance()->getPlate(1)->get_CurrentStatus(); }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  std::string m_loadOutput;
  CAIManager* ai = nullptr;
  std::unique_ptr<SorbelCamera> camera;
};

TEST_F(AIDemoLevel, TheTablesMakeTheirObjects) {
  EXPECT_EQ(m_loadOutput.find("***"), std::string::npos) << m_loadOutput;
  SceneEntity* torvo = find("torvo");
  ASSERT_NE(torvo, nullptr);
  EXPECT_EQ(p_Torvey, torvo);
  ASSERT_NE(ai->objectOf(torvo), nullptr);
  EXPECT_EQ(torvo->IndexOfObjectBlock, 0u);  // the first row: slot 0
  // crate01 has no state rows: no object, its look-up entry only.
  SceneEntity* crate = find("crate01");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(ai->objectOf(crate), nullptr);
  EXPECT_EQ(EntityLookUp[3].sceneEntity, crate);
  // Types 4 and 5 made their holders, hidden and static, with objects.
  for (const char* holder : {"ambentity", "musicentity"}) {
    SceneEntity* e = find(holder);
    ASSERT_NE(e, nullptr) << holder;
    EXPECT_TRUE(e->getProperties() & SceneEntity::PROPERTY_HIDDEN) << holder;
    EXPECT_TRUE(e->getProperties() & SceneEntity::PROPERTY_STATIC) << holder;
    EXPECT_NE(ai->objectOf(e), nullptr) << holder;
  }
}

TEST_F(AIDemoLevel, TheLogOfTorvosFirstFrames) {
  // Frame 1: torvo's state-0 row fires on INITIALIZE; its action switches
  // the log on (mask 5) after the trigger line's turn, so only the state
  // change (level 1) is printed.
  EXPECT_EQ(logLines(frame()), std::vector<std::string>({"AI LOG >> State change 0 - start to 1 - torvo walk"}));
  // From frame 2 on: the every-pass row (level 4); the crate is 360 away
  // and no JUMP is pressed.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(logLines(frame()), std::vector<std::string>({"AI LOG >> Trigger Description every pass true"}));
  EXPECT_EQ(ai->objectOf(find("torvo"))->loginfo, 5u);
  EXPECT_EQ(ai->objectOf(find("torvo"))->CUR_STATE, 1);
}

TEST_F(AIDemoLevel, TheStickWalksTorvoAlongTheCameraAndPickupShowsWithin200OfTheCrate) {
  SceneEntity* torvo = find("torvo");
  SceneEntity* crate = find("crate01");
  // A camera looking from torvo toward the crate, level: its flattened
  // forward is the crate's direction on the ground.
  ZVec3 forward = crate->getPosition() - torvo->getPosition();
  forward.y = 0.0f;
  forward.normalize();
  useCamera(forward);
  frame();
  frame();
  EXPECT_EQ(pickupSign(), -1);

  // Stick up (byte 0; the x byte 128 is 0.002 right of the centre): the
  // velocity is 7 along the camera's flattened forward, turned 0.0039 rad
  // toward the camera's right, and torvo faces it.
  eePadSetSticks(0, 128, 0, 128, 128);
  const float right = 128.0f / 255.0f - 0.5f;
  ZVec3 side = -camera->getSide();
  side.y = 0.0f;
  side.normalize();
  ZVec3 expected = side * right + forward * 0.5f;
  expected.normalize();
  bool shown = false;
  for (int i = 0; i < 12; ++i) {
    frame();
    const ZVec3 v = torvo->getVel();
    EXPECT_NEAR(v.x, 7.0f * expected.x, 1e-4f) << i;
    EXPECT_NEAR(v.z, 7.0f * expected.z, 1e-4f) << i;
    const ZVec3& facing = torvo->getRotation().getForwardVec();
    EXPECT_NEAR(facing.x, expected.x, 1e-5f) << i;
    EXPECT_NEAR(facing.z, expected.z, 1e-5f) << i;
    // PICKUP on exactly the frames torvo is within 200 (3-D) of the crate
    // when the AI runs.
    const bool near = (torvo->getPosition() - crate->getPosition()).lengthSquared() <= 40000.0f;
    EXPECT_EQ(pickupSign(), near ? 0 : -1) << i;
    shown = shown || near;
  }
  EXPECT_TRUE(shown);
  // Released: the horizontal velocity is 0.
  eePadSetSticks(0, 128, 128, 128, 128);
  frame();
  EXPECT_EQ(torvo->getVel().x, 0.0f);
  EXPECT_EQ(torvo->getVel().z, 0.0f);
  // Pulled back (byte 255): torvo walks away and the sign drops.
  eePadSetSticks(0, 128, 255, 128, 128);
  bool dropped = false;
  for (int i = 0; i < 16 && !dropped; ++i) {
    frame();
    const bool near = (torvo->getPosition() - crate->getPosition()).lengthSquared() <= 40000.0f;
    EXPECT_EQ(pickupSign(), near ? 0 : -1) << i;
    dropped = !near;
  }
  EXPECT_TRUE(dropped);
}

TEST_F(AIDemoLevel, NubosDetectionRaisesTheAlarmEachFrameItRuns) {
  HUDGuy* guy = HUDManager::existingInstance()->get_HUDGuy();
  guy->Show(true);
  SceneEntity* nubo = find("nubo");
  SceneEntity* torvo = find("torvo");
  ASSERT_NE(nubo, nullptr);
  // Frame 1: nubo starts in state 0 (its INITIALIZE row takes it to
  // "nubo watch"); its detection rows run from frame 2 on.
  frame();
  EXPECT_EQ(guy->get_ShowAlarm(), 0);
  EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 2);
  for (int i = 0; i < 3; ++i) {
    frame();
    EXPECT_EQ(guy->get_ShowAlarm(), 1) << i;  // torvo 240 away: within 850
    EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 2);  // the near band is not code 72's
  }
  // 400 in front of nubo (it faces -x): the middle band, code 72. nubo
  // counts global 0, loads a 30-pass timer and goes on alert. (nubo's
  // origin lies on the floor, and a line of sight that starts on a floor
  // polygon is blocked by it: nubo is raised 10 above the floor for this.)
  nubo->setPosition(nubo->getPosition() + ZVec3(0.0f, 10.0f, 0.0f));
  torvo->setPosition(nubo->getPosition() + ZVec3(-400.0f, torvo->getPosition().y - nubo->getPosition().y, 0.0f));
  frame();
  EXPECT_EQ(globalAIVariable[0], 1);
  EXPECT_EQ(guy->get_ShowAlarm(), 1);
  EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 3);
  EXPECT_EQ(ai->objectOf(nubo)->timer, 30);
  // On alert no detection runs: no siren, the alarm goes off; the timer
  // expires in the 30th pass and brings nubo back to watch.
  for (int i = 1; i <= 30; ++i) {
    frame();
    EXPECT_EQ(guy->get_ShowAlarm(), 0) << i;
    EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, i < 30 ? 3 : 2) << i;
  }
  frame();
  EXPECT_EQ(guy->get_ShowAlarm(), 1);
  EXPECT_EQ(globalAIVariable[0], 2);
}

TEST_F(AIDemoLevel, ANewJumpRumblesPadZero) {
  // The program's fader swallows the presses while the level fades in
  // (100 down by 3 a frame): the jump comes after it.
  for (int i = 0; i < 40; ++i) frame();
  ASSERT_EQ(m_harness->game()->getFadeMode(), 1);
  const int before = eePadMotorState(0).directCount;
  eePadSetButtons(0, EE_PAD_X);
  frame();
  EXPECT_EQ(eePadMotorState(0).directCount, before + 1);
  EXPECT_EQ(eePadMotorState(0).direct[1], 255);
  frame();  // held: not new, no request
  EXPECT_EQ(eePadMotorState(0).directCount, before + 1);
}

TEST_F(AIDemoLevel, WumpelRunsOnTheDemoLevelsTables) {
  testing::internal::CaptureStdout();
  QuimblesGameAI::startLevel("wumpel");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("***"), std::string::npos) << out;
  EXPECT_EQ(ai->m_EntityCount, 14);
  EXPECT_EQ(ai->m_SpeechConversationEntries, 2);
  EXPECT_NE(ai->objectOf(find("torvo")), nullptr);
  EXPECT_EQ(logLines(frame()), std::vector<std::string>({"AI LOG >> State change 0 - start to 1 - torvo walk"}));
}

}  // namespace

namespace {

TEST_F(AIDemoLevel, TheClosingFadeRunsOnlyTheAIsFadeOut) {
  // The level fades in for its first frames (100 down by 3 a frame).
  for (int i = 0; i < 40; ++i) frame();
  ASSERT_EQ(m_harness->game()->getFadeMode(), 1);
  const unsigned counter = VEXFrameCounter;
  for (int mode : {2, 4}) {
    m_harness->game()->setFadeMode(mode);
    EXPECT_EQ(frame(), "") << mode;
    const std::vector<eFrameStep>& ran = m_harness->lastFrameSteps();
    auto has = [&ran](eFrameStep s) { return std::find(ran.begin(), ran.end(), s) != ran.end(); };
    EXPECT_TRUE(has(eFrameStep::AIEvolveFadeOut)) << mode;
    for (eFrameStep s : {eFrameStep::LevelEvolveCollision, eFrameStep::AIEvolve, eFrameStep::CameraUpdate,
                         eFrameStep::LevelEvolve})
      EXPECT_FALSE(has(s)) << mode << " " << frameStepName(s);
    EXPECT_EQ(VEXFrameCounter, counter) << mode;  // no object pass
  }
  m_harness->game()->setFadeMode(0);
  frame();
  EXPECT_EQ(VEXFrameCounter, counter + 1);
}

}  // namespace

namespace {

void expectNear(const ZVec3& got, float x, float y, float z) {
  EXPECT_NEAR(got.x, x, 1e-4f);
  EXPECT_NEAR(got.y, y, 1e-4f);
  EXPECT_NEAR(got.z, z, 1e-4f);
}

}  // namespace

// The placing rows of the demo tables on the loaded level, each run as the
// action row names it. Positions worked by hand from the level file.
TEST_F(AIDemoLevel, ThePlacingRowsPutTorvoOnTheZipLineAndThroughTheSpawns) {
  SceneEntity* torvo = find("torvo");
  ASSERT_NE(torvo, nullptr);
  ai->m_CurrentObject = static_cast<int>(torvo->IndexOfObjectBlock);

  // "zip" (row 15): 200 below "ziplinestart" (700, 200, 600), facing
  // "ziplineend" (700, 0, 0), velocity 2.5 along (0, -200, -600) / 632.456.
  overrideJoystick = false;
  testing::internal::CaptureStdout();
  ai->DoMovement(ai->m_Actions.row(15).Movement_Description());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  expectNear(torvo->getPosition(), 700, 0, 600);
  expectNear(torvo->getDirection(), 0, 0, -1);
  expectNear(torvo->getVel(), 0, -0.790569f, -2.371708f);
  EXPECT_TRUE(overrideJoystick);
  overrideJoystick = false;

  // "next spawn" (row 16, code 26) three times from "spawn00": the
  // platform's "spawn01", the alcove's "spawn02", then no "spawn03": back
  // to "spawn00" in the hall.
  ASSERT_EQ(ai->m_Actions.row(16).Function_To_Execute(), 26);
  struct Step {
    const char* name;
    float x, y, z;
    const char* zone;
  };
  const Step steps[] = {{"spawn01", 700, 100, 700, "hall"},
                        {"spawn02", -600, 0, 800, "alcove"},
                        {"spawn00", -400, 0, -400, "hall"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    testing::internal::CaptureStdout();
    ai->GotoNextSpawn();
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(ai->m_SpawnName.getAsChar(), s.name);
    expectNear(torvo->getPosition(), s.x, s.y, s.z);
    ASSERT_NE(torvo->getZone(), nullptr);
    EXPECT_STREQ(torvo->getZone()->getName().getAsChar(), s.zone);
  }
}

// "slide" (row 17): "slidebox1start" (-700, 250, 0) has bit 0x40, its
// partner is "slidebox1end" (-700, 0, -300): 215 below the start and 150
// along the flat line to the end, facing it. "ladder top" (row 18):
// "ladder02" (-960, 300, -300), a ladder top without rotation: 50 behind
// it (-z) at torvo's own height, facing it, stopped.
TEST_F(AIDemoLevel, TheSlideAndLadderRowsPlaceTorvo) {
  SceneEntity* torvo = find("torvo");
  ASSERT_NE(torvo, nullptr);
  ai->m_CurrentObject = static_cast<int>(torvo->IndexOfObjectBlock);
  overrideJoystick = false;
  ai->DoMovement(ai->m_Actions.row(17).Movement_Description());
  expectNear(torvo->getPosition(), -700, 35, -150);
  expectNear(torvo->getDirection(), 0, 0, -1);
  EXPECT_TRUE(overrideJoystick);

  overrideJoystick = false;
  torvo->setPosition(ZVec3(-900, 20, -500));
  torvo->setVel(ZVec3(1, 0, 1));
  ai->DoMovement(ai->m_Actions.row(18).Movement_Description());
  expectNear(torvo->getPosition(), -960, 20, -350);
  expectNear(torvo->getDirection(), 0, 0, 1);
  expectNear(torvo->getVel(), 0, 0, 0);
  EXPECT_TRUE(overrideJoystick);
}

TEST_F(AIDemoLevel, TheGenerationRowsAndTheFarShot) {
  SceneEntity* nubo = find("nubo");
  ASSERT_NE(nubo, nullptr);
  ai->m_CurrentObject = static_cast<int>(nubo->IndexOfObjectBlock);
  // "crate above" (row 9): crate01's place (-200, 0, -300) plus 100 up;
  // "crate here" (row 10): (-300, 0, 200).
  const struct {
    int action;
    float x, y, z;
  } rows[] = {{9, -200, 100, -300}, {10, -300, 0, 200}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.action);
    const int before = ai->generatedCount();
    testing::internal::CaptureStdout();
    ai->GenerateObject(ai->m_Actions.row(r.action).Object_Generator());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(ai->generatedCount(), before + 1);
    OBJECT_BLOCK& made = ai->m_ObjectList[ai->m_ObjectLastIndex];
    EXPECT_EQ(made.ENTITY, 3);
    expectNear(made.ENTITY_PTR->getPosition(), r.x, r.y, r.z);
  }
  // "far shot" (row 13): the current camera's far bound becomes 800.
  SorbelCamera* current = SorbelCameraManager::instance()->getpCurrentCamera();
  ASSERT_NE(current, nullptr);
  ai->SetCamera(ai->m_Actions.row(13).Camera_Description());
  EXPECT_EQ(current->getFarBound(), 800.0f);
}

// "patrol" (row 6) puts nubo on "nubo_patrol" from its start at follow
// speed 1.0 (100 units a second), going forwards.
TEST_F(AIDemoLevel, ThePatrolRowPutsNuboOnItsPath) {
  SceneEntity* nubo = find("nubo");
  ASSERT_NE(nubo, nullptr);
  ai->m_CurrentObject = static_cast<int>(nubo->IndexOfObjectBlock);
  ai->AttachEntity(ai->m_Actions.row(6).Attachment_Entity());
  PathControl* control = nubo->getPathControl();
  ASSERT_NE(control, nullptr);
  ASSERT_NE(control->getStaticPath(), nullptr);
  EXPECT_STREQ(control->getStaticPath()->getName().getAsChar(), "nubo_patrol");
  EXPECT_EQ(control->getFollowSpeed(), 1.0f);
  EXPECT_EQ(control->getT(), 0.0f);
  EXPECT_FALSE(control->isReturningToStaticPath());
}

// Patrolling: the first frame puts nubo on the path's start (t 0); from
// then on each frame carries it 100 units a second times the frame's
// 0.0333 seconds (the clock's longest step) = 3.33 along the path, whose
// six straight sides are 200, 180.278 (sqrt(100^2 + 150^2)) twice, 200,
// 180.278 twice: 1121.110 round. t is the distance over that length, and
// the closed path goes on past its start.
TEST_F(AIDemoLevel, NuboPatrolsItsClosedPathAt100UnitsASecond) {
  SceneEntity* nubo = find("nubo");
  ASSERT_NE(nubo, nullptr);
  ai->m_CurrentObject = static_cast<int>(nubo->IndexOfObjectBlock);
  ai->AttachEntity(ai->m_Actions.row(6).Attachment_Entity());
  ASSERT_NE(nubo->getPathControl(), nullptr);
  const float perimeter = 400.0f + 4.0f * std::sqrt(100.0f * 100.0f + 150.0f * 150.0f);
  const struct {
    int frames;    // run before the check
    float along;   // distance from the start
    float x, z;
  } checks[] = {
      {1, 0.0f, -100.0f, -700.0f},
      {59, 196.47f, 96.47f, -700.0f},
      // 96.37 up the second side, (100, -700) + 96.37 (0.5547, 0.83205).
      {30, 296.37f, 153.456f, -619.815f},
      // Round once and 51.05 on: (n - 1) 3.33 = 1172.16 for n = 353.
      {263, 1172.16f - perimeter, -48.95f, -700.0f},
  };
  float y = 0.0f;
  for (const auto& c : checks) {
    SCOPED_TRACE(c.frames);
    for (int i = 0; i < c.frames; ++i) frame();
    EXPECT_NEAR(nubo->getPosition().x, c.x, 0.02f);
    EXPECT_NEAR(nubo->getPosition().z, c.z, 0.02f);
    EXPECT_NEAR(nubo->getPathControl()->getT(), c.along / perimeter, 2e-5f);
    // The height stays where the first frame set it.
    if (c.frames == 1) y = nubo->getPosition().y;
    EXPECT_EQ(nubo->getPosition().y, y);
  }
}
