// The pegged and rail take-over cameras: the take-over rule frame by frame,
// the pegged camera's radius and leash, the rail camera's pull, stick,
// speed limit, walls and drawing.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CollisionSphere.h"
#include "FollowCameraFixture.h"
#include "PeggedCamera.h"
#include "RailCamera.h"
#include "VSpline.h"

namespace cameratest {
namespace {

// A sphere volume of radius 100 for a take-over camera.
CollisionSphere* volume() {
  auto* sphere = new CollisionSphere();
  sphere->setRadius(100.0f);
  sphere->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  return sphere;
}

class TakeOver : public FollowCameraTest {
 protected:
  void SetUp() override {
    FollowCameraTest::SetUp();
    makeLevel({}, false, ZVec3(0.0f, 0.0f, 0.0f));
    manager = SorbelCameraManager::instance();
    home.place(ZVec3(0.0f, 140.0f, -420.0f), ZVec3(0.0f, 0.0f, 1.0f));
    home.setSubject(torvo);
    manager->setDefaultCamera(&home);
  }
  void TearDown() override {
    manager->setDefaultCamera(nullptr);
    manager->setCurrentCamera(nullptr);
    FollowCameraTest::TearDown();
  }
  // One frame of the rule with the value the collision tests left.
  void frame(SceneEntity& camera, float value) {
    camera.getBoundingVolume()->setCollisionValue(value);
    camera.evolve(timer());
    EXPECT_EQ(camera.getBoundingVolume()->getCollisionValue(), 0.0f);
  }

  SorbelCameraManager* manager = nullptr;
  CountingCamera home;
};

// Values per frame, and which camera renders after each.
TEST_F(TakeOver, TakeOverAndHandBackFrameByFrame) {
  const struct {
    const char* what;
    std::vector<float> values;
    std::vector<bool> current;
  } cases[] = {
      // The counter reaches 3 on the fourth frame, which only counts.
      {"60 then 0s", {60, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 0}},
      {"60 then 20s, then 0", {60, 20, 20, 20, 20, 20, 20, 0}, {1, 1, 1, 1, 1, 1, 1, 0}},
      {"weak contact only", {50, 20, 40, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
      {"strong again in time", {60, 0, 0, 60, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 0}},
  };
  for (int kind = 0; kind < 2; ++kind) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(kind == 0 ? "pegged: " : "rail: ") + c.what);
      manager->setCurrentCamera(&home);
      home.resetModes.clear();
      std::unique_ptr<ProximityTakeOverCamera> camera;
      if (kind == 0)
        camera = std::make_unique<PeggedCamera>();
      else
        camera = std::make_unique<RailCamera>();
      camera->setBoundingVolume(volume(), false);
      camera->initialize();
      for (size_t i = 0; i < c.values.size(); ++i) {
        SCOPED_TRACE(i + 1);
        frame(*camera, c.values[i]);
        EXPECT_EQ(manager->getpCurrentCamera() == camera.get(), static_cast<bool>(c.current[i]));
      }
      // Only the pegged camera resets the default camera (mode 3) before
      // handing back.
      const bool handedBack = c.current.front() && !c.current.back();
      EXPECT_EQ(home.resetModes, (kind == 0 && handedBack) ? std::vector<int>{3} : std::vector<int>{});
    }
  }
}

TEST_F(TakeOver, NothingWithoutVolumeOrPlayer) {
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind);
    std::unique_ptr<ProximityTakeOverCamera> camera;
    if (kind == 0)
      camera = std::make_unique<PeggedCamera>();
    else
      camera = std::make_unique<RailCamera>();
    camera->initialize();
    EXPECT_TRUE(camera->evolve(timer()));
    EXPECT_EQ(manager->getpCurrentCamera(), &home);
  }
  // No "torvo": nothing at all (the value stays), and the camera keeps
  // looking.
  torvo->setName("player");
  PeggedCamera pegged;
  pegged.setBoundingVolume(volume(), false);
  pegged.initialize();
  EXPECT_EQ(pegged.getSubject(), nullptr);
  pegged.getBoundingVolume()->setCollisionValue(60.0f);
  pegged.evolve(timer());
  EXPECT_EQ(pegged.getBoundingVolume()->getCollisionValue(), 60.0f);
  EXPECT_EQ(manager->getpCurrentCamera(), &home);
  torvo->setName("torvo");
  frame(pegged, 60.0f);
  EXPECT_EQ(pegged.getSubject(), torvo);
  EXPECT_EQ(manager->getpCurrentCamera(), &pegged);
}

TEST_F(TakeOver, PeggedRadiusAndInitialisation) {
  const struct {
    float radius, expected;
  } cases[] = {{50.0f, 600.0f}, {0.0f, 600.0f}, {-99.0f, 600.0f}, {150.0f, 150.0f}, {-150.0f, -150.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    PeggedCamera camera;
    EXPECT_EQ(camera.getRadius(), 300.0f);
    camera.setRadius(c.radius);
    camera.initialize();
    EXPECT_EQ(camera.getRadius(), c.expected);
  }
  PeggedCamera camera;
  ZVec3 peg(-900.0f, 300.0f, 900.0f);
  camera.setCameraPosition(peg);
  EXPECT_EQ(camera.getPosition(), peg);
  EXPECT_EQ(camera.getOriginalPosition(), peg);
  EXPECT_EQ(camera.getSubject(), torvo);
  camera.initialize();
  EXPECT_EQ(camera.getType(), SceneEntity::ENTITY_PEGGEDCAM);
  EXPECT_NE(camera.getProperties() & SceneEntity::PROPERTY_WORLD_SPACE_VOLUMES, 0u);
  EXPECT_EQ(camera.getProperties() & SceneEntity::PROPERTY_SOLID, 0u);
  EXPECT_FALSE(camera.getbCollidable());
}

// The peg at (0, 200, -300), radius 150, aim height 110.
TEST_F(TakeOver, PeggedLeash) {
  PeggedCamera camera;
  ZVec3 peg(0.0f, 200.0f, -300.0f);
  camera.setCameraPosition(peg);
  camera.setRadius(150.0f);
  camera.initialize();
  camera.setBoundingVolume(volume(), false);
  frame(camera, 60.0f);
  ASSERT_EQ(manager->getpCurrentCamera(), &camera);
  EXPECT_EQ(camera.getPosition(), peg);  // on its peg, whatever came before

  // The aim point (0, 110, 0) is 313.2 from the peg: dragged to 150 from it
  // on the line to the peg.
  camera.update();
  ZVec3 toPeg = peg - ZVec3(0.0f, 110.0f, 0.0f);
  toPeg.normalize();
  EXPECT_TRUE(near(camera.getPosition(), ZVec3(0.0f, 110.0f, 0.0f) + toPeg * 150.0f, 1e-3f));
  // Within the radius: back to the peg...
  torvo->setPosition(ZVec3(0.0f, 0.0f, -250.0f));
  camera.update();
  EXPECT_EQ(camera.getPosition(), peg);
  // ...and within 10 of it the camera stays.
  ZVec3 nearPeg(5.0f, 200.0f, -300.0f);
  camera.getPosition() = nearPeg;
  camera.update();
  EXPECT_EQ(camera.getPosition(), nearPeg);
  // Turned toward the aim point (the pan bounds: tolerance 3, lag 10).
  ZVec3 aim = ZVec3(0.0f, 110.0f, -250.0f) - camera.getPosition();
  aim.normalize();
  EXPECT_LT(std::acos(std::min(1.0f, camera.getForward().dot(aim))) * kDegrees, 11.5f);
  // A radius of 0 never drags.
  camera.setRadius(0.0f);
  torvo->setPosition(ZVec3(0.0f, 0.0f, 2000.0f));
  camera.update();
  EXPECT_EQ(camera.getPosition(), nearPeg);

  // Without a subject: the error line, nothing else.
  PeggedCamera alone;
  testing::internal::CaptureStdout();
  alone.update();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Where is no subject to track for PeggedCamera!\n");
}

class Rail : public TakeOver {
 protected:
  // A rail along x at y 200, z -500, from x -500 to 500, through three
  // control points (a straight chord).
  void makeRail(RailCamera& camera) {
    camera.setControlPointsArray(3);
    for (ZVec3 p : {ZVec3(-500, 200, -500), ZVec3(0, 260, -500), ZVec3(500, 200, -500)}) camera.addPoint(p);
    camera.initRail();
    camera.initialize();
  }
};

TEST_F(Rail, ControlPoints) {
  RailCamera camera;
  EXPECT_EQ(camera.getRail(), nullptr);
  camera.setControlPointsArray(2);
  ZVec3 a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
  EXPECT_EQ(camera.addPoint(a), 1);
  EXPECT_EQ(camera.addPoint(b), 2);
  // Past the room: nothing stored.
  EXPECT_EQ(camera.addPoint(c), 2);
  EXPECT_EQ(camera.getControlPoints()[1], b);
  camera.initRail();
  ASSERT_NE(camera.getRail(), nullptr);
  EXPECT_EQ(camera.getRail()->getNodsNum(), 2);
  // A new array empties the list; no room, no points, no nodes.
  camera.setControlPointsArray(0);
  EXPECT_EQ(camera.getControlPointsNum(), 0);
  EXPECT_EQ(camera.addPoint(a), 0);
  camera.initRail();
  EXPECT_EQ(camera.getRail()->getNodsNum(), 0);
  camera.initialize();
  EXPECT_EQ(camera.getType(), SceneEntity::ENTITY_RAILCAM);
  EXPECT_EQ(camera.getSubject(), torvo);
}

TEST_F(Rail, RidesTheChordTowardThePlayer) {
  RailCamera camera;
  makeRail(camera);
  ZVec3 start(0.0f, 200.0f, -900.0f);
  camera.setPosition(start);
  torvo->setPosition(ZVec3(300.0f, 0.0f, 0.0f));
  for (int i = 0; i < 200; ++i) camera.update();
  // The chord's point nearest the player: (300, 200, -500).
  EXPECT_TRUE(near(camera.getPosition(), ZVec3(300.0f, 200.0f, -500.0f), 0.5f));
  // Beyond the chord's end: clamped to it.
  torvo->setPosition(ZVec3(2000.0f, 0.0f, 0.0f));
  for (int i = 0; i < 200; ++i) camera.update();
  EXPECT_TRUE(near(camera.getPosition(), ZVec3(500.0f, 200.0f, -500.0f), 0.5f));
  EXPECT_NEAR(test_dist, (camera.getPosition() - torvo->getPosition()).length(), 1.0f);
  // Looking at the player's aim point within the pan bounds (3 degrees in
  // yaw and in pitch).
  ZVec3 aim = torvo->getPosition() + ZVec3(0.0f, 110.0f, 0.0f) - camera.getPosition();
  aim.normalize();
  EXPECT_LT(std::fabs(SorbelCamera::calculateTargetY(camera.getForward(), aim)) * kDegrees, 3.01f);
  EXPECT_LT(std::fabs(SorbelCamera::calculateTargetX(camera.getForward(), aim)) * kDegrees, 3.01f);
}

TEST_F(Rail, NoAxisFasterThan35AFrame) {
  RailCamera camera;
  makeRail(camera);
  ZVec3 far(0.0f, 3000.0f, -5000.0f);
  camera.setPosition(far);
  for (int i = 0; i < 40; ++i) {
    const ZVec3 before = camera.getPosition();
    camera.update();
    const ZVec3 step = camera.getPosition() - before;
    EXPECT_LE(std::fabs(step.x), 35.0f);
    EXPECT_LE(std::fabs(step.y), 35.0f);
    EXPECT_LE(std::fabs(step.z), 35.0f);
    if (i > 5) {
      EXPECT_FLOAT_EQ(step.z, 35.0f);  // limited
    }
  }
}

// A full deflection: (127.5 - 30) x 2 x 0.1 = 19.5 units a frame added to
// the velocity before the damping.
TEST_F(Rail, TheStickPushes) {
  RailCamera camera;
  makeRail(camera);
  ZVec3 on(0.0f, 200.0f, -500.0f);
  camera.setPosition(on);
  torvo->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  rightStick(128, 255);  // down: the camera goes down
  camera.userMove();
  EXPECT_NEAR(camera.getVel().y, -19.5f, 1e-4f);
  camera.setVel(ZVec3(0.0f, 0.0f, 0.0f));
  rightStick(255, 128);  // right: along the chord, to the view's right side
  camera.userMove();
  // The view toward the player is +z; the chord turned so that
  // (chord x view) points up is -x.
  EXPECT_TRUE(near(camera.getVel(), ZVec3(-19.5f, 0.0f, 0.0f), 1e-4f));
  camera.setVel(ZVec3(0.0f, 0.0f, 0.0f));
  rightStick(157, 98);  // inside the dead zone on both axes
  camera.userMove();
  EXPECT_EQ(camera.getVel(), ZVec3(0.0f, 0.0f, 0.0f));
  sticks("other", 128, 128, 255, 255);
  camera.userMove();
  EXPECT_EQ(camera.getVel(), ZVec3(0.0f, 0.0f, 0.0f));
}

TEST_F(Rail, WallsStopItAndAnEmptyRailHoldsIt) {
  Level::killInstance();
  // A wall at z -700 facing south, between the rail and the camera south
  // of it.
  makeLevel({{ZVec3(-1000, 0, -700), ZVec3(-1000, 1000, -700), ZVec3(1000, 1000, -700), ZVec3(1000, 0, -700)}}, true,
            ZVec3(0.0f, 0.0f, 0.0f));
  RailCamera camera;
  camera.setGlobal(true);
  camera.setZone(hall);
  makeRail(camera);
  ZVec3 south(0.0f, 200.0f, -1000.0f);
  camera.setPosition(south);
  for (int i = 0; i < 60; ++i) camera.update();
  // Held south of the wall by its sweep sphere (radius 2 x (50 + travel)).
  EXPECT_LT(camera.getPosition().z, -700.0f - 99.0f);
  camera.setZone(nullptr);

  RailCamera empty;
  empty.setControlPointsArray(0);
  empty.initRail();
  empty.initialize();
  ZVec3 at(10.0f, 20.0f, 30.0f);
  empty.setPosition(at);
  empty.update();
  EXPECT_EQ(empty.getPosition(), at);

  RailCamera alone;
  torvo->setName("player");
  testing::internal::CaptureStdout();
  alone.update();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Where is no subject to track for RailCamera!\n");
}

#if !defined(ZRELEASE)
TEST_F(Rail, DebugPage) {
  RailCamera first;
  RailCamera second;
  DebugMenuMenu* page = root()->findMenu("Test Camera");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->get_NumItems(), 3);
  auto* koeff = dynamic_cast<DebugMenuItemReal*>(item("koeff"));
  ASSERT_NE(koeff, nullptr);
  EXPECT_EQ(koeff->get_pRefVar(), &test_multiplier);
  EXPECT_EQ(koeff->get_maxVal(), 0.3f);
  EXPECT_EQ(dynamic_cast<DebugMenuItemReal*>(item("distance"))->get_step(), 0.0f);
  EXPECT_EQ(dynamic_cast<DebugMenuItemReal*>(item("rail speed mult"))->get_pRefVar(), &rail_camera_user_move_mult);
}
#endif

}  // namespace
}  // namespace cameratest
