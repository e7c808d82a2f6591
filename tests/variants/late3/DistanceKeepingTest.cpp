// The movie-item build's follow camera keeps its distance with its own
// step: near and far bounds 200 and 400 (inner band 250 to 350), target
// altitude 30, the subject at the origin where it stood last frame unless
// a row says, the go-to-tail step off. Every expected number is worked by
// hand from the step's rules: the correction's share 0.1, the height's a
// fifth of that, the damping 0.8.
#include <gtest/gtest.h>

#include "SceneEntity.h"
#include "StandardCamera.h"
#include "camera/CameraFixture.h"

namespace {

class KeepingCamera : public StandardCamera {
 public:
  void place(const ZVec3& at, const ZVec3& velocity) {
    m_Position = at;
    m_Vel = velocity;
  }
  void follow(SceneEntity* subject, const ZVec3& lastSeenAt) {
    m_pSubject = subject;
    m_ObjectPos = lastSeenAt;
  }
  void setBounds(float nearBound, float farBound, float altitude) {
    m_NearBound = nearBound;
    m_FarBound = farBound;
    m_targetAltitude = altitude;
  }
  ZVec3 velocity() const { return m_Vel; }
};

class DistanceKeeping : public cameratest::CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    StandardCamera::resetClassStateForTest();
    do_tracking_target = false;
  }
  void TearDown() override {
    StandardCamera::resetClassStateForTest();
    CameraTest::TearDown();
  }
};

bool near3(const ZVec3& a, const ZVec3& b) { return cameratest::near(a, b, 1e-3f); }

TEST_F(DistanceKeeping, OneStepFromRest) {
  const struct {
    const char* what;
    ZVec3 camera;
    ZVec3 velocity;
    int mode;
    float altitude;  // the current altitude before the step
    ZVec3 subject;
    ZVec3 lastSeen;
    ZVec3 wantVelocity;
    ZVec3 wantPosition;
    float wantAltitude;
  } cases[] = {
      // h 100: altitude 30 + 0.3 x 100 = 60; k = 100 - 202 = -102, past -45:
      // -40, so the velocity's z is 40; height error -20 + 60 = 40, share
      // 4, a fifth 0.8; damped: (0, 0.64, 32).
      {"too close", {0, 50, 100}, {0, 0, 0}, 0, 30, {0, 0, 0}, {0, 0, 0}, {0, 0.64f, 32}, {0, 50.64f, 132}, 60},
      // The same off the axis: away from the subject along (0.6, 0, 0.8).
      {"too close, aslant", {60, 50, 80}, {0, 0, 0}, 0, 30, {0, 0, 0}, {0, 0, 0}, {19.2f, 0.64f, 25.6f},
       {79.2f, 50.64f, 105.6f}, 60},
      // h 190: altitude 33; k = 190 - 202 = -12 kept; height 13 -> 0.26.
      {"just too close", {0, 50, 190}, {0, 0, 0}, 0, 30, {0, 0, 0}, {0, 0, 0}, {0, 0.208f, 9.6f},
       {0, 50.208f, 199.6f}, 33},
      // User Mode: raised, not pushed back.
      {"too close, User Mode", {0, 50, 100}, {0, 0, 0}, 1, 30, {0, 0, 0}, {0, 0, 0}, {0, 0.64f, 0},
       {0, 50.64f, 100}, 60},
      // The altitude only grows: 80 stays; height 60 -> 1.2.
      {"too close, higher already", {0, 50, 100}, {0, 0, 0}, 0, 80, {0, 0, 0}, {0, 0, 0}, {0, 0.96f, 32},
       {0, 50.96f, 132}, 80},
      // Below the subject: height error 130 is not below 60, no push; height
      // 190 -> 3.8.
      {"too close from below", {0, -100, 100}, {0, 0, 0}, 0, 30, {0, 0, 0}, {0, 0, 0}, {0, 3.04f, 0},
       {0, -96.96f, 100}, 60},
      // h 500: k = 500 - 396 = 104 past 45 with the subject still: 40.
      {"too far", {0, 50, 500}, {0, 0, 0}, 0, 30, {0, 0, 0}, {0, 0, 0}, {0, 0.16f, -32}, {0, 50.16f, 468}, 30},
      // The subject came 100 since the last frame: the whole 104.
      {"too far, subject moved", {0, 50, 500}, {0, 0, 0}, 0, 30, {0, 0, 0}, {0, 0, -100}, {0, 0.16f, -83.2f},
       {0, 50.16f, 416.8f}, 30},
      // k = 410 - 396 = 14.
      {"just too far", {0, 50, 410}, {0, 0, 0}, 0, 30, {0, 0, 0}, {0, 0, 0}, {0, 0.16f, -11.2f},
       {0, 50.16f, 398.8f}, 30},
      // Too far pulls in User Mode as well.
      {"too far, User Mode", {0, 50, 500}, {0, 0, 0}, 1, 30, {0, 0, 0}, {0, 0, 0}, {0, 0.16f, -32},
       {0, 50.16f, 468}, 30},
      // Inside, short of 250: drawn to (0, 30, 250), c = (0, -20, 30); the
      // height error 10 takes c.y: (0, 1, 3) -> (0, 0.2, 3).
      {"inside, near the near bound", {0, 50, 220}, {0, 0, 0}, 0, 30, {0, 0, 0}, {0, 0, 0}, {0, 0.16f, 2.4f},
       {0, 50.16f, 222.4f}, 30},
      // At the wanted height the target's own height stays: c = (0, -30, 30).
      {"inside, near bound, at height", {0, 60, 220}, {0, 0, 0}, 0, 30, {0, 0, 0}, {0, 0, 0}, {0, -0.48f, 2.4f},
       {0, 59.52f, 222.4f}, 30},
      // The same above a raised subject: the target is at its height + 30.
      {"inside, raised subject", {0, 160, 220}, {0, 0, 0}, 0, 30, {0, 100, 0}, {0, 100, 0}, {0, -0.48f, 2.4f},
       {0, 159.52f, 222.4f}, 30},
      // Past 350: drawn to (0, 30, 350).
      {"inside, near the far bound", {0, 50, 380}, {0, 0, 0}, 0, 30, {0, 0, 0}, {0, 0, 0}, {0, 0.16f, -2.4f},
       {0, 50.16f, 377.6f}, 30},
      // 300 away, in the inner band: the height only (10 -> 0.2).
      {"300 away", {0, 50, 300}, {0, 0, 0}, 0, 30, {0, 0, 0}, {0, 0, 0}, {0, 0.16f, 0}, {0, 50.16f, 300}, 30},
      {"inside, User Mode", {0, 50, 220}, {0, 0, 0}, 1, 30, {0, 0, 0}, {0, 0, 0}, {0, 0.16f, 0}, {0, 50.16f, 220},
       30},
      // At the wanted height in the band nothing corrects; a velocity is
      // only damped.
      {"300 away at height", {0, 60, 300}, {0, 0, 0}, 0, 30, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 60, 300}, 30},
      {"300 away at height, moving", {0, 60, 300}, {1, 2, 3}, 0, 30, {0, 0, 0}, {0, 0, 0}, {0.8f, 1.6f, 2.4f},
       {0.8f, 61.6f, 302.4f}, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneEntity subject;
    subject.setPosition(c.subject);
    KeepingCamera camera;
    camera.setBounds(200.0f, 400.0f, 30.0f);
    camera.follow(&subject, c.lastSeen);
    camera.place(c.camera, c.velocity);
    StandardCamera::m_CameraMode = c.mode;
    StandardCamera::m_currentAltitude = c.altitude;
    camera.KeepDistance2();
    EXPECT_TRUE(near3(camera.velocity(), c.wantVelocity))
        << camera.velocity().x << ", " << camera.velocity().y << ", " << camera.velocity().z;
    EXPECT_TRUE(near3(camera.getPosition(), c.wantPosition))
        << camera.getPosition().x << ", " << camera.getPosition().y << ", " << camera.getPosition().z;
    EXPECT_FLOAT_EQ(StandardCamera::m_currentAltitude, c.wantAltitude);
    // The inner band from the bounds themselves.
    EXPECT_FLOAT_EQ(m_Near2Bound, 250.0f);
    EXPECT_FLOAT_EQ(m_Far2Bound, 350.0f);
    StandardCamera::m_CameraMode = StandardCamera::kAutoMode;
  }
}

// The tracking step keeps the distance this way (the aim is off here).
TEST_F(DistanceKeeping, TrackingKeepsTheDistanceThisWay) {
  SceneEntity subject;
  subject.setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  KeepingCamera camera;
  camera.setBounds(200.0f, 400.0f, 30.0f);
  camera.follow(&subject, ZVec3(0.0f, 0.0f, 0.0f));
  camera.place(ZVec3(0.0f, 50.0f, 100.0f), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(camera.TrackSubject());
  EXPECT_TRUE(near3(camera.velocity(), ZVec3(0.0f, 0.64f, 32.0f)));
  EXPECT_TRUE(near3(camera.getPosition(), ZVec3(0.0f, 50.64f, 132.0f)));
  EXPECT_FLOAT_EQ(StandardCamera::m_currentAltitude, 60.0f);
  // With tracking moves off nothing moves.
  do_tracking_move = false;
  camera.place(ZVec3(0.0f, 50.0f, 100.0f), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(camera.TrackSubject());
  EXPECT_EQ(camera.getPosition(), ZVec3(0.0f, 50.0f, 100.0f));
}

// Without a subject the step leaves the camera alone.
TEST_F(DistanceKeeping, WithoutASubjectNothingMoves) {
  KeepingCamera camera;
  camera.setBounds(200.0f, 400.0f, 30.0f);
  camera.place(ZVec3(0.0f, 50.0f, 100.0f), ZVec3(1.0f, 1.0f, 1.0f));
  camera.KeepDistance2();
  EXPECT_EQ(camera.getPosition(), ZVec3(0.0f, 50.0f, 100.0f));
  EXPECT_EQ(camera.velocity(), ZVec3(1.0f, 1.0f, 1.0f));
}

}  // namespace
