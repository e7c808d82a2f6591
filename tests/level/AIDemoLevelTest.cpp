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
#include "EntityChaser.h"
#include "PathEntity.h"
#include "HUDManager.h"
#include "Level.h"
#include "Zone.h"
#include "ZoneConnection.h"
#include "QuimblesGame.h"
#include "Animation.h"
#include "StoryCamera.h"
#include "RWCharacterAnimator.h"
#include "RWCharacterActorEntity.h"
#include "Particle.h"
#include "ParticleSystemEntity.h"
#include "QuimblesGameAI.h"
#include "QuimblesHUDActionPlate.h"
#include "SceneEntity.h"
#include "RWObjectEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "QuimblesFE_GameInterface.h"
#include "support/FreshPad.h"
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

// What `out` holds besides the AI log's lines.
std::string withoutLog(const std::string& out) {
  std::string rest;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("AI LOG >> ", 0) != 0 && !line.empty()) rest += line + "\n";
  return rest;
}

class AIDemoLevel : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    options.hud = true;
    // Pad 0 freshly plugged: a DualShock in digital mode, which the game
    // switches to analogue.
    harness::plugFreshPad0();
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
  SceneEntity* torvo() { return find("torvo"); }
  std::string frame() {
    testing::internal::CaptureStdout();
    m_harness->runFrames(1);
    return testing::internal::GetCapturedStdout();
  }
  // The plan of the search back to the patrol, from the frame that made it
  // ("search tree successful"; that frame's step took the first 3.33 along
  // it) to just before the step that reaches its end. The search aims 50
  // above the patrol's curve at the saved t. nubo walks the patrol's
  // straight sides, while the closed curve rounds the start corner: the
  // curve's point lies h off nubo's place, level. The one ray runs level
  // towards it, as long as the straight distance to the target:
  // sqrt(h^2 + 6.97614^2), 6.97614 the drop from nubo's height (56.97614,
  // path y 0 plus its offset) to the target's 50. That is over two steps
  // (6.66) whatever h, and under three (9.99) for h under 7.15: the second
  // step is quiet, the third reaches the end.
  void walkTheShortPlanBack(PathControl* control, float staticT) {
    PathEntity* plan = control->getDynamicPath();
    ASSERT_NE(plan, nullptr);
    const ZVec3 start = *plan->getPoint(plan->getPointCount() - 1);
    const ZVec3 end = *plan->getPoint(0);
    const ZVec3 curve = control->getStaticPath()->getPos(staticT);
    const float h = std::hypot(curve.x - start.x, curve.z - start.z);
    ASSERT_LT(h, 7.15f);
    const float length = std::sqrt(h * h + 6.97614f * 6.97614f);
    EXPECT_NEAR(std::hypot(end.x - start.x, end.z - start.z), length, 1e-3f);
    EXPECT_NEAR(control->getT(), 1.0f - 3.33f / length, 1e-4f);
    EXPECT_EQ(withoutLog(frame()), "");
    EXPECT_TRUE(control->isReturningToStaticPath());
    EXPECT_NEAR(control->getT(), 1.0f - 2 * 3.33f / length, 1e-4f);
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
  // Frame 1: nubo starts in state 0; its INITIALIZE row attaches it to
  // "nubo_patrol" and takes it to "nubo watch"; the frame's evolve puts it
  // on the path's start (-100, -700), facing +x along the first side. Its
  // detection rows run from frame 2 on.
  frame();
  EXPECT_EQ(guy->get_ShowAlarm(), 0);
  EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 2);
  for (int i = 0; i < 3; ++i) {
    frame();
    // torvo (-400, -600) is sqrt(300^2 + 100^2) = 316.2 away and more
    // (nubo walks on along +x): within 850, the siren's range. It is in the
    // middle band but behind nubo: no code 72.
    EXPECT_EQ(guy->get_ShowAlarm(), 1) << i;
    EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 2);
  }
  // 400 in front of nubo (+x), on the floor: the middle band, code 72. nubo
  // counts global 0, loads a 30-pass timer, chases torvo (code 50) and goes
  // on alert.
  torvo->setPosition(nubo->getPosition() + ZVec3(400.0f, torvo->getPosition().y - nubo->getPosition().y, 0.0f));
  frame();
  EXPECT_EQ(globalAIVariable[0], 1);
  EXPECT_EQ(guy->get_ShowAlarm(), 1);
  EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 3);
  EXPECT_EQ(ai->objectOf(nubo)->timer, 30);
  ASSERT_NE(nubo->getEntityChaser(), nullptr);
  EXPECT_EQ(nubo->getEntityChaser()->getChaseTarget(), torvo);
  // On alert no detection runs: no siren, the alarm goes off; the timer
  // expires in the 30th pass, which sends nubo back to its path (code 65)
  // and to watch.
  for (int i = 1; i <= 30; ++i) {
    frame();
    EXPECT_EQ(guy->get_ShowAlarm(), 0) << i;
    EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, i < 30 ? 3 : 2) << i;
  }
  EXPECT_TRUE(nubo->getEntityChaser()->isReturningToPath());
  // Watching again: torvo is within 850 (the alarm), but nubo walks back
  // towards -x, away from it: no second alert.
  frame();
  EXPECT_EQ(guy->get_ShowAlarm(), 1);
  EXPECT_EQ(globalAIVariable[0], 1);
  EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 2);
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
  EXPECT_EQ(ai->m_EntityCount, 15);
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
  // to "spawn00" in the hall; each resets the default camera (mode 2).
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
    // torvo takes the spawn point's rotation (none: facing +z); the default
    // camera renders, reset behind torvo (mode 2: against its facing) at
    // near + 0.7 (far - near).
    expectNear(torvo->getDirection(), 0, 0, 1);
    SorbelCameraManager* cameras = SorbelCameraManager::instance();
    SorbelCamera* def = cameras->getpDefaultCamera();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(cameras->getpCurrentCamera(), def);
    const float r = def->getNearBound() + 0.7f * (def->getFarBound() - def->getNearBound());
    EXPECT_NEAR(def->getPosition().x, s.x, 0.01f);
    EXPECT_NEAR(def->getPosition().z, s.z - r, 0.01f);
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
  // torvo waits on the platform (700, 100, 700), over 1300 from every
  // point of the patrol: nubo never sees it and only patrols. nubo's own
  // INITIALIZE row attaches it in the first frame.
  torvo()->setPosition(ZVec3(700.0f, 100.0f, 700.0f));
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
    // The height stays where the first frame set it: the path's y 0 plus
    // nubo's path offset 56.97614, its soles on the floor.
    if (c.frames == 1) {
      ASSERT_NE(nubo->getPathControl(), nullptr);
      y = nubo->getPosition().y;
      EXPECT_NEAR(y, 56.97614f, 1e-4f);
    }
    EXPECT_EQ(nubo->getPosition().y, y);
  }
}

// The whole alert in the open, worked from the tables and the level: nubo
// patrols 3.33 a frame (see above), so after 4 frames it stands at x
// -100 + 3 * 3.33 = -90.01 on the first side (z -700), facing +x (the
// path's direction turns towards the next side's as nubo walks a side:
// 2.4 degrees here, inside the 36.8 degrees of "facing"), torvo
// (-400, -600) behind it. torvo is put 400 ahead: code 72, the alert row's
// chase (code 50) with a straight two-point plan on the floor (y 0, nubo's
// path offset 56.976 above it, the same height as on the patrol, whose
// points lie on the floor too);
// 30 passes later the timer's row (code 65) retraces the route.
TEST_F(AIDemoLevel, NuboChasesTorvoInTheOpenAndRetracesItsWayBackToThePatrol) {
  SceneEntity* nubo = find("nubo");
  ASSERT_NE(nubo, nullptr);
  for (int i = 0; i < 4; ++i) frame();
  const float x0 = -100.0f + 3 * 3.33f;
  ASSERT_NEAR(nubo->getPosition().x, x0, 0.01f);
  PathControl* control = nubo->getPathControl();
  ASSERT_NE(control, nullptr);
  const float staticT = control->getT();
  EXPECT_NEAR(staticT, 3 * 3.33f / 1121.110f, 2e-5f);
  torvo()->setPosition(ZVec3(x0 + 400.0f, torvo()->getPosition().y, -700.0f));

  // The alert's frame: the chase starts (its line), the plan is the two
  // ends of the straight line at nubo's height, and the frame's evolve
  // takes the first 3.33 along it.
  EXPECT_NE(frame().find("Entity Chaser start nubo  (m_bReturningToPath = false)\n"), std::string::npos);
  ASSERT_NE(nubo->getEntityChaser(), nullptr);
  EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 3);
  EXPECT_FALSE(control->isOnStaticPath());
  ASSERT_NE(control->getDynamicPath(), nullptr);
  PathEntity* plan = control->getDynamicPath();
  ASSERT_GE(plan->getPointCount(), 2);
  EXPECT_NEAR(plan->getPoint(0)->x, x0 + 400.0f, 0.01f);
  EXPECT_NEAR(plan->getPoint(plan->getPointCount() - 1)->x, x0, 0.01f);
  // 29 more passes of the chase: 30 steps in all, 99.9 towards torvo,
  // along z -700 on the floor, facing +x; far from the caught radius 50.
  for (int k = 1; k <= 30; ++k) {
    SCOPED_TRACE(k);
    if (k > 1) frame();
    EXPECT_NEAR(nubo->getPosition().x, x0 + 3.33f * k, 0.01f);
    EXPECT_NEAR(nubo->getPosition().y, 56.976f, 0.001f);
    EXPECT_NEAR(nubo->getPosition().z, -700.0f, 0.001f);
    EXPECT_NEAR(nubo->getDirection().x, 1.0f, 1e-4f);
    EXPECT_FALSE(nubo->getEntityChaser()->isCaught());
  }
  // The 30th pass of the timer: code 65, the route back (99.9 long)
  // followed from its start, 3.33 a frame, facing -x.
  const std::string back = frame();
  EXPECT_NE(back.find("Entity Chaser start return nubo   (m_bReturningToPath = true)\n"), std::string::npos);
  EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 2);
  EXPECT_TRUE(nubo->getEntityChaser()->isReturningToPath());
  for (int k = 1; k <= 30; ++k) {
    SCOPED_TRACE(k);
    if (k > 1) frame();
    EXPECT_NEAR(nubo->getPosition().x, x0 + 99.9f - 3.33f * k, 0.01f);
    EXPECT_NEAR(control->getT(), k / 30.0f, 1e-4f);
    EXPECT_NEAR(nubo->getDirection().x, -1.0f, 1e-4f);
  }
  // The route's end (t 1): the next update drops the return target and
  // searches back to 50 above the patrol's point at the saved t: a one-ray
  // plan (see walkTheShortPlanBack).
  EXPECT_EQ(withoutLog(frame()),
            "Entity Chaser update nubo    (m_bReturningToPath = false)\n"
            "PathControl::returnToStaticPath\n"
            "search tree successful\n");
  EXPECT_FALSE(nubo->getEntityChaser()->isReturningToPath());
  EXPECT_EQ(nubo->getEntityChaser()->getChaseTarget(), nullptr);
  EXPECT_TRUE(control->isReturningToStaticPath());
  walkTheShortPlanBack(control, staticT);
  // The short plan's end links up in the third step: back on the patrol at
  // the saved t (one frame with hasReachedEnd), which ends the return.
  EXPECT_EQ(withoutLog(frame()), "linking up with static path\nEntity Chaser endreturn nubo\n");
  EXPECT_TRUE(control->isOnStaticPath());
  EXPECT_FALSE(control->isReturningToStaticPath());
  EXPECT_TRUE(control->hasReachedEnd());
  EXPECT_EQ(control->getDynamicPath(), nullptr);
  EXPECT_EQ(control->getT(), staticT);
  EXPECT_NEAR(nubo->getPosition().x, x0, 0.01f);
  EXPECT_NEAR(nubo->getPosition().y, 56.976f, 0.001f);
  EXPECT_NEAR(nubo->getPosition().z, -700.0f, 0.001f);
  // Patrolling again, facing +x: torvo is 400 ahead once more, the alert
  // repeats.
  EXPECT_EQ(withoutLog(frame()), "Entity Chaser start nubo  (m_bReturningToPath = false)\n");
  EXPECT_FALSE(control->hasReachedEnd());
  EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 3);
  EXPECT_EQ(globalAIVariable[0], 2);
}

// A chase through the storeroom's portal and back, driven by code 50 and
// code 65 as the AI runs them (nubo's own rows are kept quiet: it is put on
// alert with a timer that never runs out). Worked from the level: nubo on
// its patrol at P0 (-90.01, -700) after 4 frames; torvo in the annex at
// (-1200, -800), seen through the hall's west opening (z -1000 to -700).
TEST_F(AIDemoLevel, NuboChasesTorvoThroughTheStoreroomPortalAndRetracesBothZones) {
  SceneEntity* nubo = find("nubo");
  ASSERT_NE(nubo, nullptr);
  for (int i = 0; i < 4; ++i) frame();
  ai->objectOf(nubo)->CUR_STATE = 3;
  ai->objectOf(nubo)->timer = 30000;
  PathControl* control = nubo->getPathControl();
  ASSERT_NE(control, nullptr);
  const float staticT = control->getT();
  Zone* hall = nubo->getZone();
  Zone* storeroom = m_harness->level()->findZone(ZSizedString<32>("storeroom"));
  ASSERT_NE(storeroom, nullptr);
  ZoneConnection* door = nullptr;
  for (ZSListIterator<ZoneConnection*> it(*hall->getConnectionList()); !it.isDone(); it.next())
    if (it.currentItem()->getToZone() == storeroom) door = it.currentItem();
  ASSERT_NE(door, nullptr);
  const uint8_t zero[STATE_TABLE::kSize] = {};
  auto code = [&](int c) {
    ai->m_CurrentObject = static_cast<int>(nubo->IndexOfObjectBlock);
    testing::internal::CaptureStdout();
    ai->DoFunction(static_cast<short>(c), 0, STATE_TABLE{zero});
    return testing::internal::GetCapturedStdout();
  };
  auto nearXZ = [](const ZVec3& p, float x, float z) {
    EXPECT_NEAR(p.x, x, 0.02f);
    EXPECT_NEAR(p.z, z, 0.02f);
  };

  // Code 50: a straight plan on the floor from P0 to torvo, 1114.485 long;
  // nubo takes 3.33 a frame along (-1109.99, -100) / 1114.485.
  torvo()->setPosition(ZVec3(-1200.0f, torvo()->getPosition().y, -800.0f));
  EXPECT_EQ(code(50), "Entity Chaser start nubo  (m_bReturningToPath = false)\n");
  EntityChaser* chaser = nubo->getEntityChaser();
  ASSERT_NE(chaser, nullptr);
  PathEntity* plan = control->getDynamicPath();
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(*plan->getPoint(0), ZVec3(-1200.0f, 0.0f, -800.0f));
  nearXZ(*plan->getPoint(plan->getPointCount() - 1), -90.01f, -700.0f);
  const float sx = -3.33f * 1109.99f / 1114.485f, sz = -3.33f * 100.0f / 1114.485f;
  for (int k = 1; k <= 250; ++k) {
    EXPECT_EQ(withoutLog(frame()), "") << k;
    if (k == 1 || k == 100 || k == 250) {
      SCOPED_TRACE(k);
      nearXZ(nubo->getPosition(), -90.01f + sx * k, -700.0f + sz * k);
    }
  }
  // torvo at the annex's door (-1400, -300): it moved far beyond the re-plan
  // radius. The straight line from (-919.15, -774.70) meets the hall's
  // west wall (x -1000 at z -694.9, above the opening); its crumbs lie
  // 32.5 above nubo (torvo's origin 89.5 against nubo's 57.0 on paths),
  // more than the 20 a crumb may be above: the ray fan finds the way.
  torvo()->setPosition(ZVec3(-1400.0f, torvo()->getPosition().y, -300.0f));
  EXPECT_EQ(withoutLog(frame()), "search tree successful\n");
  for (int i = 0; i < 49; ++i) frame();
  // torvo in the storeroom: the portal search picks the hall's door to it,
  // and the plan goes 50 beyond the door's centre (-1400, 100, -200)
  // against its normal (0, 0, -1): from (-1056.15, -680.08) towards
  // (-1400, -150), the first step (-1.8122, 2.7936).
  const ZVec3 before = nubo->getPosition();
  nearXZ(before, -1056.15f, -680.08f);
  torvo()->setPosition(ZVec3(-1400.0f, torvo()->getPosition().y, 0.0f));
  torvo()->setZone(storeroom);
  frame();
  EXPECT_EQ(chaser->getConnectionTarget(), door);
  plan = control->getDynamicPath();
  ASSERT_NE(plan, nullptr);
  nearXZ(*plan->getPoint(0), -1400.0f, -150.0f);
  nearXZ(nubo->getPosition(), -1056.15f - 1.8122f, -680.08f + 2.7936f);
  EXPECT_EQ(chaser->returnPathCount(), 0);
  // Through the door: the zone change cuts the route (a return path for
  // the hall's part) and the chase goes on at torvo, the portal done.
  std::string out;
  int frames = 0;
  while (nubo->getZone() != storeroom && frames < 200) {
    out = withoutLog(frame());
    ++frames;
  }
  ASSERT_EQ(nubo->getZone(), storeroom);
  EXPECT_EQ(out, "Going to Zone storeroom\n");
  EXPECT_GT(nubo->getPosition().x, -1450.0f);
  EXPECT_LT(nubo->getPosition().x, -1350.0f);
  EXPECT_GE(nubo->getPosition().z, -200.0f);
  // The chaser's update ran before that frame's step carried nubo over:
  // the next frame's update sees the storeroom's octree.
  EXPECT_EQ(chaser->returnPathCount(), 0);
  EXPECT_EQ(chaser->getConnectionTarget(), door);
  frame();
  EXPECT_EQ(chaser->returnPathCount(), 1);
  EXPECT_EQ(chaser->getConnectionTarget(), nullptr);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(nubo->getZone(), storeroom);

  // Code 65: back along the storeroom's part of the route, out through the
  // door, then the hall's part, to where the chase began.
  EXPECT_EQ(code(65), "Entity Chaser start return nubo   (m_bReturningToPath = true)\n");
  EXPECT_EQ(chaser->returnPathCount(), 1);
  frames = 0;
  while (nubo->getZone() != hall && frames < 200) {
    out = withoutLog(frame());
    ++frames;
  }
  ASSERT_EQ(nubo->getZone(), hall);
  EXPECT_EQ(out, "Going to Zone hall\n");
  EXPECT_EQ(chaser->returnPathCount(), 0);
  EXPECT_TRUE(chaser->isReturningToPath());
  frames = 0;
  while (chaser->isReturningToPath() && frames < 1000) {
    out = withoutLog(frame());
    ++frames;
  }
  ASSERT_FALSE(chaser->isReturningToPath());
  EXPECT_EQ(out,
            "Entity Chaser update nubo    (m_bReturningToPath = false)\n"
            "PathControl::returnToStaticPath\n"
            "search tree successful\n");
  nearXZ(*control->getDynamicPath()->getPoint(control->getDynamicPath()->getPointCount() - 1), -90.01f, -700.0f);
  walkTheShortPlanBack(control, staticT);
  EXPECT_EQ(withoutLog(frame()), "linking up with static path\nEntity Chaser endreturn nubo\n");
  EXPECT_TRUE(control->isOnStaticPath());
  EXPECT_EQ(control->getT(), staticT);
  nearXZ(nubo->getPosition(), -90.01f, -700.0f);
  EXPECT_NEAR(nubo->getPosition().y, 56.976f, 0.001f);
  // Patrolling on: 3.33 along the first side.
  frame();
  nearXZ(nubo->getPosition(), -86.68f, -700.0f);
}

// The showing rows on the loaded level: "walk anim" (row 11) blends torvo
// into "trv_walk" at a third a frame (3 blending frames); "sparks" (row 14)
// retunes "door_sparks"; "story shot" (row 12) takes the story camera to
// nubo and moves it to (0, 150, 300) in nubo's frame in 2 scripted seconds
// (120 camera steps of 1/60 s, one a frame); "far shot" (row 13) hands the
// view back to the default camera (reset) with far bound 800.
TEST_F(AIDemoLevel, TheShowingRowsRunOnTheLevel) {
  for (int i = 0; i < 40; ++i) frame();
  SceneEntity* nubo = find("nubo");
  ASSERT_NE(nubo, nullptr);
  auto* walker = dynamic_cast<RWCharacterActorEntity*>(torvo());
  ASSERT_NE(walker, nullptr);
  ai->m_CurrentObject = static_cast<int>(torvo()->IndexOfObjectBlock);
  ai->StartAnimation(ai->m_Actions.row(11).Animation_Description(), torvo());
  EXPECT_EQ(ai->objectOf(torvo())->ANIM, 1);
  RWCharacterAnimator* animator = walker->getBodyAnimator();
  ASSERT_NE(animator, nullptr);
  for (int k = 1; k <= 3; ++k) {
    frame();
    // Blend 0 -> 1/3 -> 2/3 -> past 0.9999: done in the third frame.
    EXPECT_EQ(animator->isBlending(), k < 3) << k;
  }
  ASSERT_NE(animator->getCurrentAnimation(), nullptr);
  EXPECT_STREQ(animator->getCurrentAnimation()->getName().getAsChar(), "trv_walk");

  // The system's particles take the life span (its prototype particle),
  // 150 hundredths = 1.5 s, and the colours; Initial_Speed 2 is 200.
  auto* sparks = dynamic_cast<ParticleSystemEntity*>(find("door_sparks"));
  ASSERT_NE(sparks, nullptr);
  ai->ModifyParticle(ai->m_Actions.row(14).Particle_ID());
  EXPECT_TRUE(sparks->isEmitting());
  EXPECT_EQ(sparks->getEmissionRate(), 60.0f);
  ASSERT_NE(sparks->getPrototypeParticle(), nullptr);
  EXPECT_EQ(sparks->getPrototypeParticle()->getLifeSpan(), 1.5f);
  ZColor begin = sparks->getPrototypeParticle()->getColorBegin();
  EXPECT_EQ(begin[ZColor::eRED], 255);
  EXPECT_EQ(begin[ZColor::eGREEN], 200);
  EXPECT_EQ(begin[ZColor::eBLUE], 80);
  EXPECT_EQ(begin[ZColor::eALPHA], 255);
  EXPECT_EQ(sparks->getInitialSpeed(), 200.0f);
  EXPECT_NEAR(sparks->getInitialSpeedVariance(), 50.0f / 255.0f, 1e-6f);

  SorbelCameraManager* cameras = SorbelCameraManager::instance();
  StoryCamera* story = cameras->getStoryCamera();
  ASSERT_NE(story, nullptr);
  const ZVec3 at = nubo->getPosition();
  const ZVec3 up = nubo->getRotation().getUpVec();
  const ZVec3 forward = nubo->getRotation().getForwardVec();
  ai->SetCamera(ai->m_Actions.row(12).Camera_Description());
  EXPECT_TRUE(storyCameraOn);
  EXPECT_EQ(cameras->getpCurrentCamera(), story);
  // 120 steps bring the scripted time to 2 s; summed in float from the
  // start time it may come just short, and the move's end (the snap onto
  // its destination) then comes with one more step.
  for (int i = 0; i < 119; ++i) frame();
  EXPECT_TRUE(story->isMoving());
  for (int i = 0; i < 2 && story->isMoving(); ++i) frame();
  EXPECT_FALSE(story->isMoving());
  const ZVec3 destination = at + up * 150.0f + forward * 300.0f;
  EXPECT_NEAR(story->getPosition().x, destination.x, 0.01f);
  EXPECT_NEAR(story->getPosition().y, destination.y, 0.01f);
  EXPECT_NEAR(story->getPosition().z, destination.z, 0.01f);

  ai->SetCamera(ai->m_Actions.row(13).Camera_Description());
  EXPECT_FALSE(storyCameraOn);
  SorbelCamera* def = cameras->getpDefaultCamera();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(cameras->getpCurrentCamera(), def);
  EXPECT_EQ(def->getFarBound(), 800.0f);
}

namespace {

// The hall's coin and the exit, by a short pad script from the start
// (follow camera: stick down walks north, right walks east; USE is
// TRIANGLE in the default controller setup). The coin counts once, on the
// first pass torvo is within 150 (3-D) of it, and leaves the world; USE
// ends the level with the next-level outcome only within 150 of the bank.
TEST_F(AIDemoLevel, TheHallsCoinCountsOnceAndUseAtTheBankEndsTheLevel) {
  SceneEntity* t = torvo();
  auto* coin = dynamic_cast<RWObjectEntity*>(find("coin01"));
  SceneEntity* bank = find("bank01");
  ASSERT_NE(coin, nullptr);
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(ai->objectOf(coin), nullptr);
  frame();
  eePadSetSticks(0, 128, 255, 128, 128);
  // The AI runs after the frame's move: the pass that counts is the first
  // to end within 150 (torvo walks 23.3 a frame).
  int counted = 0;
  for (int i = 0; i < 38; ++i) {
    frame();
    const float distance = (t->getPosition() - coin->getPosition()).length();
    if (!counted && distance <= 150.0f) counted = i + 1;
    EXPECT_EQ(ai->m_HUD.Screams, counted ? 1 : 0) << i << " at " << distance;
    EXPECT_EQ(coin->isActive(), counted == 0) << i;
  }
  EXPECT_GT(counted, 0);
  EXPECT_EQ(ai->objectOf(coin)->CUR_STATE, 5);
  // USE out of the bank's reach: nothing.
  eePadSetSticks(0, 128, 128, 128, 128);
  ASSERT_GT((t->getPosition() - bank->getPosition()).length(), 150.0f);
  eePadSetButtons(0, EE_PAD_TRIANGLE);
  frame();
  eePadSetButtons(0, 0);
  frame();
  EXPECT_EQ(FE_GameInterface.getEndGameType(), eEndGameNone);
  // East to the bank, then USE.
  eePadSetSticks(0, 255, 128, 128, 128);
  for (int i = 0; i < 10; ++i) frame();
  eePadSetSticks(0, 128, 128, 128, 128);
  frame();
  ASSERT_LE((t->getPosition() - bank->getPosition()).length(), 150.0f);
  EXPECT_EQ(FE_GameInterface.getEndGameType(), eEndGameNone);
  eePadSetButtons(0, EE_PAD_TRIANGLE);
  frame();
  eePadSetButtons(0, 0);
  EXPECT_EQ(FE_GameInterface.getEndGameType(), eEndGameNextLevel);
  EXPECT_EQ(ai->m_HUD.Screams, 1);
}

}  // namespace
