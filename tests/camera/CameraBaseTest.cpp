// The camera base: subject and hand-over rules, the turning rule with its
// pinned steps, the angle functions at their edges, the acceleration law,
// and the free-fly on the second pad.
#include <string>

#include "CameraFixture.h"

namespace cameratest {
namespace {

using CameraBase = CameraTest;

constexpr float kDeg = 3.14159265f / 180.0f;

ZVec3 yawed(float degrees) { return ZVec3(std::sin(degrees * kDeg), 0.0f, std::cos(degrees * kDeg)); }

TEST_F(CameraBase, SubjectAndHandOverKeepWhatTheRulesSay) {
  SceneEntity first, second;
  first.setPosition(ZVec3(1.0f, 2.0f, 3.0f));
  second.setPosition(ZVec3(4.0f, 5.0f, 6.0f));
  CountingCamera camera;
  EXPECT_TRUE(camera.setSubject(&first));  // no subject before: object position kept
  EXPECT_EQ(camera.getSubject(), &first);
  EXPECT_EQ(camera.getObjectPos(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(camera.setSubject(&second));
  EXPECT_EQ(camera.getObjectPos(), ZVec3(4.0f, 5.0f, 6.0f));
  EXPECT_TRUE(camera.setSubject(nullptr));
  EXPECT_EQ(camera.getSubject(), nullptr);
  EXPECT_EQ(camera.getObjectPos(), ZVec3(4.0f, 5.0f, 6.0f));

  // operator= takes position, matrix and subject, sets just-started, and
  // leaves bounds, altitude, object position and velocities alone.
  CountingCamera source;
  source.place(ZVec3(7.0f, 8.0f, 9.0f), yawed(90.0f));
  source.setSubject(&first);
  source.setNearBound(10.0f);
  source.setFarBound(20.0f);
  source.setVelRotForTest(ZVec3(1.0f, 1.0f, 1.0f));
  camera.setNearBound(123.0f);
  SorbelCamera& result = (static_cast<SorbelCamera&>(camera) = source);
  EXPECT_EQ(&result, &camera);
  EXPECT_EQ(camera.getPosition(), ZVec3(7.0f, 8.0f, 9.0f));
  EXPECT_TRUE(near(camera.getForward(), ZVec3(1.0f, 0.0f, 0.0f), 1e-6f));
  EXPECT_EQ(camera.getSubject(), &first);
  EXPECT_TRUE(camera.getJustStarted());
  EXPECT_EQ(camera.getNearBound(), 123.0f);
  EXPECT_EQ(camera.getFarBound(), 450.0f);
  EXPECT_EQ(camera.gettargetAltitude(), 110.0f);
  EXPECT_EQ(camera.getObjectPos(), ZVec3(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(camera.velRot(), ZVec3(0.0f, 0.0f, 0.0f));

  camera.setFarBound(1.0f);
  camera.ResetToDefaultValues();
  EXPECT_EQ(camera.getNearBound(), 350.0f);
  EXPECT_EQ(camera.getFarBound(), 450.0f);
  EXPECT_EQ(camera.getPanBound(), 10.0f);
  EXPECT_EQ(camera.getPanMinBound(), 3.0f);
}

TEST_F(CameraBase, PointCameraTurnsByTheRuleSteps) {
  // Yaw errors and the steps each call takes (degrees), forward starting
  // along +z.
  const struct {
    float tolerance, lag, error;
    std::vector<float> steps;
  } cases[] = {
      {3.0f, 10.0f, 40.0f, {30.0f, 10.0f / 15.0f}},   // catch up to the lag, then a fifteenth
      {3.0f, 10.0f, -40.0f, {-30.0f, -10.0f / 15.0f}},
      {3.0f, 10.0f, 10.5f, {0.7f}},                    // at most 1.1 x lag: a fifteenth
      {0.0f, 0.0f, 40.0f, {40.0f, 0.0f}},             // turns onto the direction in one call
      {90.0f, 0.0f, 90.0f, {0.0f}},                   // an error equal to the tolerance: no turn
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    CountingCamera camera;
    ZVec3 direction = yawed(c.error);
    float turned = 0.0f;
    for (float step : c.steps) {
      camera.pointCamera(direction, c.tolerance, c.lag);
      EXPECT_NEAR(camera.velRot().y, step, 1e-3f);
      EXPECT_EQ(camera.velRot().x, 0.0f);
      turned += step;
      EXPECT_TRUE(near(camera.getForward(), yawed(turned), 2e-5f));
      EXPECT_TRUE(near(camera.getUp(), ZVec3(0.0f, 1.0f, 0.0f), 1e-6f));
    }
  }
}

TEST_F(CameraBase, PitchTurnsAboutTheSideAxisAndYawAboutWorldUp) {
  // With tolerance and lag 0 the camera looks straight along any direction
  // in one call, pitch and yaw together.
  const ZVec3 directions[] = {ZVec3(0.0f, 0.5f, 0.8660254f), ZVec3(0.6f, -0.48f, 0.64f), ZVec3(-0.48f, 0.6f, -0.64f)};
  for (ZVec3 d : directions) {
    CountingCamera camera;
    camera.pointCamera(d, 0.0f, 0.0f);
    // acos of a normalised vector's dot product with itself (a float a hair
    // below 1) leaves a few ten-thousandths of a radian.
    EXPECT_TRUE(near(camera.getForward(), d, 5e-4f)) << camera.getForward().x << " " << camera.getForward().z;
    // The side axis stays horizontal: the yaw is about world Y.
    EXPECT_NEAR(camera.getSide().y, 0.0f, 1e-6f);
  }
  // Looking up is a negative pitch step.
  CountingCamera camera;
  ZVec3 up(0.0f, 0.5f, 0.8660254f);
  camera.pointCamera(up, 0.0f, 0.0f);
  EXPECT_NEAR(camera.velRot().x, -30.0f, 1e-3f);
}

TEST_F(CameraBase, AngleFunctionsAtTheirEdges) {
  ZVec3 forward(0.0f, 0.0f, 1.0f);
  ZVec3 vertical(0.0f, 1.0f, 0.0f);
  // A vertical direction has no horizontal part: a quarter turn.
  EXPECT_NEAR(SorbelCamera::calculateTargetY(forward, vertical), 1.5707964f, 1e-6f);
  // Equal unit vectors whose dot product rounds above 1 give 0, never NaN.
  const ZVec3 units[] = {ZVec3(0.6f, 0.0f, 0.8f), ZVec3(0.28f, 0.0f, 0.96f), ZVec3(0.5773503f, 0.5773503f, 0.5773503f),
                         ZVec3(0.0f, 0.6f, 0.8f)};
  for (ZVec3 u : units) {
    ZVec3 a = u, b = u;
    const float x = SorbelCamera::calculateTargetX(a, b);
    const float y = SorbelCamera::calculateTargetY(a, b);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    EXPECT_NEAR(x, 0.0f, 5e-4f);
    EXPECT_NEAR(y, 0.0f, 5e-4f);
  }
  // Signs: to the right (+x) from +z is a positive yaw, upward a negative
  // pitch.
  ZVec3 right(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(SorbelCamera::calculateTargetY(forward, right), 1.5707964f, 1e-6f);
  ZVec3 left(-1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(SorbelCamera::calculateTargetY(forward, left), -1.5707964f, 1e-6f);
  EXPECT_NEAR(SorbelCamera::calculateTargetX(forward, vertical), -1.5707964f, 1e-6f);
}

TEST_F(CameraBase, AccelerationLaw) {
  const struct {
    float distance, speed, time, acceleration;
  } cases[] = {
      {100.0f, 0.0f, 2.0f, 50.0f},  {100.0f, 10.0f, 2.0f, 40.0f}, {150.0f, 0.0f, 0.5f, 1200.0f},
      {100.0f, 0.0f, 0.05f, 0.0f},  {100.0f, 0.0f, 0.01f, 0.0f},  {100.0f, 0.0f, -1.0f, 0.0f},
      {-80.0f, 0.0f, 2.0f, -40.0f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(SorbelCamera::getAcceleration(c.distance, c.speed, c.time), c.acceleration)
        << c.distance << " " << c.speed << " " << c.time;
}

// The free-fly reads port 1; a byte b of the stick reads b - 127.5 before
// the dead zone of 30.
class FreeFly : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    testing::internal::CaptureStdout();
    ZInputManager::instance();
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    sticks("none", 128, 128, 128, 128);
    CameraTest::TearDown();
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      sceGsSyncV(0);
      ZInputManager::instance()->update();
    }
  }
  // Port 1's pad and sticks from an input script, in force at the next
  // pad update.
  static void sticks(const char* kind, int lx, int ly, int rx, int ry) {
    const std::string script = std::string("0 1 plug ") + kind + "\n0 1 sticks " + std::to_string(lx) + " " +
                               std::to_string(ly) + " " + std::to_string(rx) + " " + std::to_string(ry) + "\n";
    std::string error;
    ASSERT_TRUE(eePadLoadScript(script.c_str(), &error)) << error;
    settle();
  }
};

TEST_F(FreeFly, FullDeflectionMovesAboutSixtyOneUnitsAndTurnsAboutFourPointSixDegrees) {
  SorbelCamera camera;
  // Left stick pushed fully down (Y1 = +97.5): back along forward.
  sticks("dualshock", 128, 255, 128, 128);
  ZController* pad = ZInputManager::instance()->getController(1);
  ASSERT_EQ(pad->getType(), TYPE_PS2_DUALSHOCK);
  ASSERT_TRUE(pad->axisExists(AXIS_Y1));
  camera.Move();
  EXPECT_NEAR(camera.getPosition().z, -60.9375f, 1e-3f);
  EXPECT_NEAR(camera.getPosition().x, 0.0f, 1e-6f);
  EXPECT_FALSE(pad->axisExists(AXIS_Y1));  // the pad was reset

  // Right stick fully right (X2 = +97.5): a yaw of -4.57 degrees.
  SorbelCamera turning;
  sticks("dualshock", 128, 128, 255, 128);
  turning.Move();
  const float yaw = std::atan2(turning.getForward().x, turning.getForward().z) / kDeg;
  EXPECT_NEAR(yaw, -4.5703f, 1e-3f);
  EXPECT_EQ(turning.getPosition(), ZVec3(0.0f, 0.0f, 0.0f));

  // update runs the free-fly only in debug mode.
  SorbelCamera idle;
  sticks("dualshock", 128, 0, 128, 128);
  idle.update();
  EXPECT_EQ(idle.getPosition(), ZVec3(0.0f, 0.0f, 0.0f));
  SorbelCamera::enterDebugMode();
  idle.update();
  SorbelCamera::exitDebugMode();
  EXPECT_NEAR(idle.getPosition().z, 60.9375f, 1e-3f);
}

TEST_F(FreeFly, DeadZoneAndPadKinds) {
  const struct {
    const char* kind;
    int byte;
    float moved;  // along -x for the left stick's X1
  } cases[] = {
      {"dualshock", 157, 0.0f},     // 29.5: inside the dead zone
      {"dualshock", 159, 0.9375f},  // 31.5 acts as 1.5: 1.5 x 80 / 128
      {"dualshock", 96, -0.9375f},  // -31.5 acts as -1.5
      {"dualshock", 98, 0.0f},      // -29.5
      {"other", 255, 0.0f},         // a pad the game does not decode
      {"none", 255, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    SorbelCamera camera;
    sticks(c.kind, c.byte, 128, 128, 128);
    camera.Move();
    EXPECT_NEAR(-camera.getPosition().x, c.moved, 1e-4f);
  }
}

}  // namespace
}  // namespace cameratest
