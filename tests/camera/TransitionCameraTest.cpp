// The transition camera on the virtual clock: the accelerate-then-brake law
// with its pinned numbers, the early end, immediate transitions, short
// ones, and transitions that only turn.
#include "CameraFixture.h"
#include "TransitionCamera.h"

namespace cameratest {
namespace {

using TransitionTest = CameraTest;

constexpr float kDeg = 3.14159265f / 180.0f;

TEST_F(TransitionTest, FourHundredUnitsInTwoSecondsAtThirtyFramesASecond) {
  CountingCamera from, to;
  to.place(ZVec3(400.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  TransitionCamera camera;
  static_cast<SorbelCamera&>(camera) = from;
  camera.setDesiredCameraPosition(&to, 2.0f);
  EXPECT_FLOAT_EQ(camera.getAccel().x, 400.0f);  // 4 x 400 / 2^2
  EXPECT_EQ(camera.getAccelRot(), ZVec3(0.0f, 0.0f, 0.0f));

  int endedAt = 0;
  float topSpeed = 0.0f;
  for (int f = 1; f <= 70 && !endedAt; ++f) {
    frame();
    camera.update();
    if (camera.getVel().x > topSpeed) topSpeed = camera.getVel().x;
    EXPECT_TRUE(finite(camera.getPosition()));
    if (camera.hasEnded()) endedAt = f;
  }
  EXPECT_EQ(endedAt, 60);  // about 2 s
  // Mid-way (29 frames of 400 units/s^2): about 400 units/s.
  EXPECT_NEAR(topSpeed, 400.0f, 15.0f);
  EXPECT_NEAR(camera.getPosition().x, 400.0f, 2.0f);
  // Stopped: every velocity and acceleration is zero.
  EXPECT_EQ(camera.getVel(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(camera.getVelRot(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(camera.getAccel(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(camera.getAccelRot(), ZVec3(0.0f, 0.0f, 0.0f));
}

TEST_F(TransitionTest, TheEndIsReportedOneSixtiethOfASecondEarly) {
  // 1.98 s: after 59 frames (1.9667 s) 1/60 s more reaches the duration.
  CountingCamera to;
  to.place(ZVec3(100.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  TransitionCamera camera;
  camera.setDesiredCameraPosition(&to, 1.98f);
  int endedAt = 0;
  for (int f = 1; f <= 70 && !endedAt; ++f) {
    frame();
    camera.update();
    if (camera.hasEnded()) endedAt = f;
  }
  EXPECT_EQ(endedAt, 59);
  EXPECT_LT(camera.getTransitionTime().z - camera.getTransitionTime().y, 1.98f);
}

TEST_F(TransitionTest, ImmediateAndShortTransitions) {
  const float yaw = 60.0f * kDeg;
  const ZVec3 view(std::sin(yaw) * 0.8f, 0.6f, std::cos(yaw) * 0.8f);
  CountingCamera to;
  to.place(ZVec3(50.0f, 60.0f, 70.0f), view);
  // 0 or less jumps: place and view at set-up, the end reported at once.
  for (float seconds : {0.0f, -1.0f}) {
    TransitionCamera camera;
    camera.setDesiredCameraPosition(&to, seconds);
    EXPECT_EQ(camera.getPosition(), ZVec3(50.0f, 60.0f, 70.0f));
    EXPECT_TRUE(near(camera.getForward(), view, 1e-3f));
    EXPECT_TRUE(camera.hasEnded());
  }
  // 0.1 s or less: no acceleration, so the camera barely moves.
  TransitionCamera quick;
  quick.setDesiredCameraPosition(&to, 0.1f);
  EXPECT_EQ(quick.getAccel(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(quick.getAccelRot(), ZVec3(0.0f, 0.0f, 0.0f));
  frame();
  quick.update();
  EXPECT_LT(quick.getPosition().length(), 1.0f);
}

TEST_F(TransitionTest, EqualEndsOnlyTurnAndStayFinite) {
  CountingCamera to;
  to.place(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(1.0f, 0.0f, 0.0f));
  TransitionCamera camera;
  camera.setDesiredCameraPosition(&to, 1.0f);
  EXPECT_EQ(camera.getAccel(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(camera.getAccelRot().y, 360.0f);  // 4 x 90 / 1^2
  for (int f = 0; f < 40 && !camera.hasEnded(); ++f) {
    frame();
    camera.update();
    EXPECT_TRUE(finite(camera.getPosition()));
    EXPECT_TRUE(finite(camera.getForward()));
  }
  EXPECT_EQ(camera.getPosition(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(near(camera.getForward(), ZVec3(1.0f, 0.0f, 0.0f), 0.05f));

  // The same view as well: nothing moves or turns, nothing is non-finite.
  TransitionCamera still;
  to.place(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  still.setDesiredCameraPosition(&to, 1.0f);
  frame();
  still.update();
  EXPECT_EQ(still.getPosition(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(finite(still.getForward()));
}

}  // namespace
}  // namespace cameratest
