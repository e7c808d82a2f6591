// The story camera's scripted moves and pans: the two laws with their
// pinned numbers, immediate moves and pans, the settled tracking, and the
// cases without a subject.
#include "CameraFixture.h"
#include "StoryCamera.h"

namespace cameratest {
namespace {

using StoryTest = CameraTest;

constexpr float kDeg = 3.14159265f / 180.0f;

float yawOf(const ZVec3& forward) { return std::atan2(forward.x, forward.z) / kDeg; }

// Updates until the move is idle (at most `limit`); answers the number of
// updates, and the update at which the second half began.
int runMove(StoryCamera& camera, int limit, int* secondHalfAt, float* topSpeed) {
  for (int n = 1; n <= limit; ++n) {
    camera.update();
    if (secondHalfAt && !*secondHalfAt && camera.getMoveID() == StoryCamera::kMoveSecondHalf) *secondHalfAt = n;
    if (topSpeed && camera.getVel().length() > *topSpeed) *topSpeed = camera.getVel().length();
    EXPECT_TRUE(finite(camera.getPosition()));
    if (camera.getMoveID() == StoryCamera::kMoveIdle) return n;
  }
  return -1;
}

TEST_F(StoryTest, AccelerateThenBrakeCoversThreeHundredUnitsInOneSecond) {
  StoryCamera camera;
  camera.moveToPosition(300.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(camera.getMoveID(), StoryCamera::kMoveFirstHalf);
  EXPECT_TRUE(camera.isMoving());
  EXPECT_FLOAT_EQ(camera.getAccel().x, 1200.0f);  // 4 x 300 / 1^2
  int secondHalfAt = 0;
  float topSpeed = 0.0f;
  const int updates = runMove(camera, 100, &secondHalfAt, &topSpeed);
  // Half the camera time (30 steps of 1/60 s), the whole of it (60).
  EXPECT_NEAR(secondHalfAt, 30, 1);
  EXPECT_NEAR(updates, 60, 1);
  EXPECT_NEAR(topSpeed, 600.0f, 25.0f);  // 2 D / T at the middle
  EXPECT_EQ(camera.getPosition(), ZVec3(300.0f, 0.0f, 0.0f));
  EXPECT_EQ(camera.getVel(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(camera.isMoving());
}

TEST_F(StoryTest, ConstantSpeedCoversThreeHundredUnitsInOneSecond) {
  StoryCamera camera;
  camera.setAccelerationMode(1);
  camera.moveToPosition(300.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(camera.getAccel(), ZVec3(0.0f, 0.0f, 0.0f));
  int n = 0;
  for (; n < 100 && camera.getMoveID() != StoryCamera::kMoveIdle; ++n) {
    EXPECT_FLOAT_EQ(camera.getVel().x, 300.0f);
    camera.update();
    if (camera.getMoveID() != StoryCamera::kMoveIdle) {
      EXPECT_NEAR(camera.getPosition().x, 5.0f * (n + 1), 1e-3f);
    }
  }
  EXPECT_NEAR(n, 60, 1);
  EXPECT_EQ(camera.getPosition(), ZVec3(300.0f, 0.0f, 0.0f));
}

TEST_F(StoryTest, ImmediateMovesAndPans) {
  StoryCamera camera;
  camera.moveToPosition(10.0f, 20.0f, 30.0f, 0.0f);
  EXPECT_EQ(camera.getPosition(), ZVec3(10.0f, 20.0f, 30.0f));
  EXPECT_FALSE(camera.isMoving());

  // A pan of time 0 looks straight at the entity and settles at once.
  SceneEntity target;
  target.setPosition(ZVec3(110.0f, 20.0f, 30.0f));
  camera.ActivateCamera();  // the move's destination is the current place
  camera.moveToTarget(&target, 0.0f);
  EXPECT_EQ(camera.getPanID(), StoryCamera::kPanOnSubject);
  EXPECT_FALSE(camera.isMoving());
  EXPECT_TRUE(near(camera.getForward(), ZVec3(1.0f, 0.0f, 0.0f), 5e-4f));

  // Settled, it keeps the subject in view with tolerance 2 and lag 5.
  const struct {
    float yaw;     // of the subject, seen from the camera
    float facing;  // the camera's yaw after the next update
  } steps[] = {
      {91.5f, 90.0f},                  // within the tolerance
      {110.0f, 105.0f},                // above 1.1 x lag: caught up to within the lag
      {110.0f, 105.0f + 5.0f / 15.0f},  // at most 1.1 x lag: a fifteenth
  };
  for (const auto& s : steps) {
    target.setPosition(ZVec3(10.0f + 100.0f * std::sin(s.yaw * kDeg), 20.0f, 30.0f + 100.0f * std::cos(s.yaw * kDeg)));
    camera.update();
    EXPECT_NEAR(yawOf(camera.getForward()), s.facing, 0.01f) << s.yaw;
  }

  // A jump with a subject pan set turns straight at the subject.
  target.setPosition(ZVec3(10.0f, 20.0f, -70.0f));
  camera.moveToPosition(10.0f, 20.0f, 30.0f, 0.0f);
  EXPECT_TRUE(near(camera.getForward(), ZVec3(0.0f, 0.0f, -1.0f), 5e-4f));
}

TEST_F(StoryTest, AOneSecondPanSettlesOneUpdateBeforeAOneSecondMoveEnds) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    StoryCamera camera;
    camera.setAccelerationMode(mode);
    camera.setRotAccelerationMode(mode);
    SceneEntity target;
    target.setPosition(ZVec3(200.0f, 0.0f, 100.0f));
    camera.moveToPosition(0.0f, 0.0f, 100.0f, 1.0f);
    camera.moveToTarget(&target, 1.0f);
    EXPECT_EQ(camera.getPanID(), StoryCamera::kPanSubjectFirstHalf);
    int settledAt = 0, endedAt = 0;
    for (int n = 1; n <= 80 && !endedAt; ++n) {
      camera.update();
      if (!settledAt && camera.getPanID() == StoryCamera::kPanOnSubject) {
        settledAt = n;
        EXPECT_EQ(camera.getVelRot(), ZVec3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(camera.getAccelRot(), ZVec3(0.0f, 0.0f, 0.0f));
      }
      if (camera.getMoveID() == StoryCamera::kMoveIdle) endedAt = n;
    }
    EXPECT_NEAR(endedAt, 60, 1);
    EXPECT_EQ(settledAt + 1, endedAt);
    EXPECT_FALSE(camera.isMoving());
    // The pan brought the view round to the subject (90 degrees of yaw).
    EXPECT_NEAR(yawOf(camera.getForward()), 90.0f, 3.0f);
  }
}

TEST_F(StoryTest, ADestinationEqualToThePositionStaysFinite) {
  for (int mode : {0, 1}) {
    StoryCamera camera;
    camera.setAccelerationMode(mode);
    camera.setRotAccelerationMode(mode);
    camera.moveToPosition(5.0f, 5.0f, 5.0f, 0.0f);
    camera.moveToPosition(5.0f, 5.0f, 5.0f, 1.0f);
    SceneEntity ahead;
    ahead.setPosition(ZVec3(5.0f, 5.0f, 105.0f));
    camera.moveToTarget(&ahead, 1.0f);
    for (int n = 0; n < 70; ++n) camera.update();
    EXPECT_EQ(camera.getPosition(), ZVec3(5.0f, 5.0f, 5.0f)) << mode;
    EXPECT_TRUE(finite(camera.getForward()));
    EXPECT_TRUE(near(camera.getForward(), ZVec3(0.0f, 0.0f, 1.0f), 5e-4f));
  }
}

TEST_F(StoryTest, WithoutASubjectPansGoIdleAndRelativeMovesDoNothing) {
  StoryCamera camera;
  camera.moveToTarget(nullptr, 1.0f);
  EXPECT_EQ(camera.getPanID(), StoryCamera::kPanNone);

  camera.moveToRelativePosition(1.0f, 2.0f, 3.0f, 0.0f);
  EXPECT_EQ(camera.getPosition(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(camera.getMoveID(), StoryCamera::kMoveIdle);

  // Relative to a subject facing +x: the offset turns with it.
  SceneEntity subject;
  subject.setPosition(ZVec3(100.0f, 0.0f, 0.0f));
  ZVec3 east(1.0f, 0.0f, 0.0f);
  subject.setDirection(east);
  camera.moveToTarget(&subject, 1.0f);
  camera.moveToRelativePosition(0.0f, 10.0f, 50.0f, 0.0f);
  EXPECT_TRUE(near(camera.getPosition(), ZVec3(150.0f, 10.0f, 0.0f), 1e-4f));

  // The subject goes (the game clears it at its end): the pan goes idle.
  camera.moveToTarget(&subject, 1.0f);
  camera.setSubject(nullptr);
  camera.update();
  EXPECT_EQ(camera.getPanID(), StoryCamera::kPanNone);
  camera.moveToTarget(&subject, 0.0f);
  camera.setSubject(nullptr);
  camera.moveToPosition(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(camera.getPanID(), StoryCamera::kPanNone);
  EXPECT_TRUE(finite(camera.getForward()));
}

}  // namespace
}  // namespace cameratest
