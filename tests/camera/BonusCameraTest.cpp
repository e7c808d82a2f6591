// The two bonus-game cameras: their roles, the Crigwick orbit with its
// arena limits and the Wumpel orbit with the pan rule, worked by hand.
#include <cmath>

#include "CrigwickCamera.h"
#include "FollowCameraFixture.h"
#include "WumpelCamera.h"

namespace cameratest {
namespace {

// A point `radius` from the origin at bearing `degrees` (0 along +z, 90
// along +x), at height y.
ZVec3 bearing(float degrees, float radius, float y = 0.0f) {
  const float a = degrees / kDegrees;
  return ZVec3(radius * std::sin(a), y, radius * std::cos(a));
}

float bearingOf(const ZVec3& v) { return std::atan2(v.x, v.z) * kDegrees; }

float turnBetween(float from, float to) {
  float d = to - from;
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

class Bonus : public FollowCameraTest {
 protected:
  void SetUp() override {
    FollowCameraTest::SetUp();
    makeLevel({}, false, ZVec3(0.0f, 0.0f, 0.0f));
  }
};

TEST_F(Bonus, EachBecomesDefaultAndCurrentAndLeavesBothRoles) {
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  CountingCamera before;
  manager->setDefaultCamera(&before);
  {
    CrigwickCamera crigwick;
    EXPECT_TRUE(crigwick.initialize());
    EXPECT_EQ(manager->getpDefaultCamera(), &crigwick);
    EXPECT_EQ(manager->getpCurrentCamera(), &crigwick);
    EXPECT_TRUE(crigwick.render());
  }
  EXPECT_EQ(manager->getpDefaultCamera(), nullptr);
  EXPECT_EQ(manager->getpCurrentCamera(), nullptr);
  {
    WumpelCamera wumpel;
    EXPECT_TRUE(wumpel.initialize());
    EXPECT_EQ(manager->getpDefaultCamera(), &wumpel);
    EXPECT_EQ(manager->getpCurrentCamera(), &wumpel);
  }
  EXPECT_EQ(manager->getpDefaultCamera(), nullptr);
  EXPECT_EQ(manager->getpCurrentCamera(), nullptr);
}

// The centre at the origin, 1200 out, 50 up. The camera turns by the
// player's bearing from the centre less its own: nothing under 3 degrees, a
// tenth under 90, all of it from 90 on. (Every place here is inside the
// arena: z at most 470, x at least -470.)
TEST_F(Bonus, CrigwickTurnsAboutTheCentreTowardThePlayer) {
  const struct {
    float cameraBearing;
    float playerBearing;
    float expectedBearing;
  } cases[] = {
      {150.0f, 152.0f, 150.0f},   // 2 degrees: nothing
      {150.0f, 147.1f, 150.0f},   // -2.9
      {150.0f, 180.0f, 153.0f},   // 30: 3
      {150.0f, 120.0f, 147.0f},   // -30: -3
      {150.0f, 239.0f, 158.9f},   // 89: 8.9
      {70.0f, 180.0f, 180.0f},    // 110: all
      {200.0f, 100.0f, 100.0f},   // -100: all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.playerBearing);
    CrigwickCamera camera;
    camera.setSubject(torvo);
    ZVec3 start = bearing(c.cameraBearing, 1200.0f, 50.0f);
    camera.setPosition(start);
    torvo->setPosition(bearing(c.playerBearing, 500.0f));
    camera.KeepDistance();
    const ZVec3 p = camera.getPosition();
    if (c.expectedBearing == c.cameraBearing) {
      EXPECT_EQ(p, start);
      continue;
    }
    EXPECT_NEAR(turnBetween(c.cameraBearing, bearingOf(p)), turnBetween(c.cameraBearing, c.expectedBearing), 1e-3f);
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 1200.0f, 1e-2f);
    EXPECT_EQ(p.y, 50.0f);
  }
}

TEST_F(Bonus, CrigwickArenaLimits) {
  const struct {
    const char* what;
    float cameraBearing, playerBearing;
    ZVec3 expected;
  } cases[] = {
      // From bearing 150 the player at 120 pulls the camera to 147: its z is
      // 1200 cos 147 = -1006, its x 653.6: inside.
      {"inside", 150.0f, 120.0f, bearing(147.0f, 1200.0f, 50.0f)},
      // From bearing 60 toward 30: 57 degrees, z = 653.6 > 470.
      {"north: z 470, x 700", 60.0f, 30.0f, ZVec3(700.0f, 50.0f, 470.0f)},
      // From bearing -120 toward -150: -123, x = -1006 < -470.
      {"west: x -470, z -700", -120.0f, -150.0f, ZVec3(-470.0f, 50.0f, -700.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CrigwickCamera camera;
    camera.setSubject(torvo);
    ZVec3 start = bearing(c.cameraBearing, 1200.0f, 50.0f);
    camera.setPosition(start);
    torvo->setPosition(bearing(c.playerBearing, 300.0f));
    camera.KeepDistance();
    EXPECT_TRUE(near(camera.getPosition(), c.expected, 2e-2f));
  }
}

TEST_F(Bonus, CrigwickOrbitsItsOwnCentreAndLooksAtTheFocus) {
  CrigwickCamera camera;
  camera.setfDistance(600.0f);
  camera.setfAltitude(200.0f);
  camera.setvCenter(ZVec3(100.0f, 10.0f, -2000.0f));
  camera.setvFocusPoint(ZVec3(100.0f, 50.0f, -2000.0f));
  camera.setSubject(torvo);
  ZVec3 start(100.0f + 600.0f, 210.0f, -2000.0f);  // bearing 90 from the centre
  camera.setPosition(start);
  torvo->setPosition(ZVec3(100.0f, 0.0f, -2500.0f));  // bearing 180: 90 away
  for (int i = 0; i < 30; ++i) camera.update();
  // Everything at once: bearing 180, 600 out, 200 above the centre.
  EXPECT_TRUE(near(camera.getPosition(), ZVec3(100.0f, 210.0f, -2600.0f), 1e-2f));
  ZVec3 toFocus = camera.getvFocusPoint() - camera.getPosition();
  toFocus.normalize();
  // pointCamera(1, 3): within a degree in yaw and in pitch once settled.
  EXPECT_LT(std::fabs(SorbelCamera::calculateTargetY(camera.getForward(), toFocus)) * kDegrees, 1.01f);
  EXPECT_LT(std::fabs(SorbelCamera::calculateTargetX(camera.getForward(), toFocus)) * kDegrees, 1.01f);
}

TEST_F(Bonus, WumpelPlacement) {
  const struct {
    float distance, altitude;
    ZVec3 expected;
  } cases[] = {
      {2600.0f, 1000.0f, ZVec3(2400.0f, 1000.0f, 0.0f)},
      {500.0f, 300.0f, ZVec3(400.0f, 300.0f, 0.0f)},
      {500.0f, 500.0f, ZVec3(0.0f, 500.0f, 0.0f)},
      // An altitude above the distance stands on the vertical axis.
      {500.0f, 800.0f, ZVec3(0.0f, 800.0f, 0.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.altitude);
    WumpelCamera camera;
    camera.setfDistance(c.distance);
    camera.setfAltitude(c.altitude);
    camera.initialize();
    EXPECT_EQ(camera.getPosition(), c.expected);
  }
}

TEST_F(Bonus, WumpelTurnsWithThePanRuleAndLooksAtTheCentre) {
  const struct {
    float playerBearing;
    float expectedTurn;
  } cases[] = {
      {90.0f + 2.0f, 0.0f},  // within 3
      {90.0f + 8.0f, 8.0f / 15.0f},  // up to 11: a fifteenth
      {90.0f - 8.0f, -8.0f / 15.0f},
      {90.0f + 20.0f, 10.0f},        // 10 behind
      {90.0f - 60.0f, -50.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.playerBearing);
    WumpelCamera camera;
    camera.initialize();  // (2400, 1000, 0): bearing 90
    camera.setSubject(torvo);
    torvo->setPosition(bearing(c.playerBearing, 700.0f));
    camera.update();
    const ZVec3 p = camera.getPosition();
    EXPECT_NEAR(turnBetween(90.0f, bearingOf(p)), c.expectedTurn, 1e-3f);
    // Height and horizontal radius kept.
    EXPECT_NEAR(p.y, 1000.0f, 1e-3f);
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 2400.0f, 2e-2f);
    // Looking at (0, -1300, 0), upright.
    ZVec3 toCentre = ZVec3(0.0f, -1300.0f, 0.0f) - p;
    toCentre.normalize();
    EXPECT_TRUE(near(camera.getForward(), toCentre, 1e-5f));
    EXPECT_NEAR(camera.getSide().y, 0.0f, 1e-6f);
    EXPECT_EQ(camera.getVelRot(), ZVec3(0.0f, 0.0f, 0.0f));
  }
}

TEST_F(Bonus, WithTheDebugSwitchOnNeitherFollows) {
  CrigwickCamera crigwick;
  crigwick.setSubject(torvo);
  ZVec3 start = bearing(0.0f, 1200.0f, 50.0f);
  crigwick.setPosition(start);
  WumpelCamera wumpel;
  wumpel.initialize();
  wumpel.setSubject(torvo);
  torvo->setPosition(bearing(150.0f, 500.0f));
  SorbelCamera::enterDebugMode();
  crigwick.update();
  wumpel.update();
  SorbelCamera::exitDebugMode();
  EXPECT_EQ(crigwick.getPosition(), start);
  EXPECT_EQ(wumpel.getPosition(), ZVec3(2400.0f, 1000.0f, 0.0f));
  // Without a subject neither follows either.
  CrigwickCamera alone;
  alone.setPosition(start);
  alone.update();
  EXPECT_EQ(alone.getPosition(), start);
}

}  // namespace
}  // namespace cameratest
