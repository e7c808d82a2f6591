// The follow camera's line of sight and collision: where a search starts,
// the probes against small quads, the give-up and the tough spot, the swept
// collision, the distance band and the re-levelling. Expected numbers are
// worked by hand from the camera's rules.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "FollowCameraFixture.h"

namespace cameratest {
namespace {

using movetest::Quad;

// A rectangle in the plane z = z0 from (x0, y0) to (x1, y1), facing -z
// (toward a camera south of it) or +z.
Quad wallZ(float z0, float x0, float y0, float x1, float y1, bool facingSouth = true) {
  Quad q = {ZVec3(x0, y0, z0), ZVec3(x0, y1, z0), ZVec3(x1, y1, z0), ZVec3(x1, y0, z0)};
  if (!facingSouth) std::swap(q[1], q[3]);
  return q;
}

// A quad far below everything: an octree that blocks nothing.
Quad nothing() { return movetest::floorQuad(-4000.0f, 10.0f); }

// ---- where a search starts -------------------------------------------------------------------------

TEST(FollowCameraSearch, WhereASearchStarts) {
  constexpr float kStep = 0.0872665f;
  const struct {
    const char* what;
    std::vector<int> blocked;
    bool search;
    float centre;
    int segment;
    int opposite;
  } cases[] = {
      {"3 and 4", {3, 4}, true, 3.5f, 3, 7},  // a tie goes to the lower index
      {"7 and 0: the run wraps", {7, 0}, true, 7.5f, 7, 3},
      {"0 alone", {0}, true, 0.0f, 0, 4},
      {"2 alone", {2}, true, 2.0f, 2, 6},
      {"6, 7 and 0", {6, 7, 0}, true, 7.0f, 7, 3},
      {"1 and 5: two runs", {1, 5}, false, 3.0f, 1, 5},
      {"none", {}, false, 0.0f, 0, 0},
      {"all", {0, 1, 2, 3, 4, 5, 6, 7}, false, 0.0f, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool blocked[8] = {};
    for (int i : c.blocked) blocked[i] = true;
    StandardCamera::SearchStart start{};
    EXPECT_EQ(StandardCamera::getSearchStart(blocked, start), c.search);
    if (c.blocked.empty() || c.blocked.size() == 8) continue;
    EXPECT_NEAR(start.centre, c.centre, 1e-6f);
    EXPECT_EQ(start.segment, c.segment);
    EXPECT_EQ(start.opposite, c.opposite);
    const double angle = c.centre * 45.0 * 3.14159265358979 / 180.0;
    EXPECT_NEAR(start.pitchStep, -std::cos(angle) * kStep, 1e-6);
    EXPECT_NEAR(start.yawStep, -std::sin(angle) * kStep, 1e-6);
  }
}

// ---- the probes ------------------------------------------------------------------------------------

// The camera at (0, 110, -420) looking north at the aim point (0, 110, 0)
// above "torvo" at the origin. Segment i runs from (40 Ux, 110 + 40 Uy,
// -400) to (40 Ux, 40 Uy, 0) with U = (-sin 45i, cos 45i, 0); in the plane
// z = -20 it passes through (40 Ux, 5.5 + 40 Uy):
//   0 (0, 45.5)  1 (-28.3, 33.8)  2 (-40, 5.5)  3 (-28.3, -22.8)
//   4 (0, -34.5) 5 (28.3, -22.8)  6 (40, 5.5)   7 (28.3, 33.8)
// A quad in that plane blocks the segments whose points it covers; so near
// the subject, a turn of the camera moves those points by a twentieth of
// the camera's move only.
class Probes : public FollowCameraTest {
 protected:
  void place(const std::vector<Quad>& quads) {
    makeLevel(quads, true, ZVec3(0.0f, 0.0f, 0.0f));
    camera().setZone(hall);
    camera().setSubject(torvo);
    camera().look(kEye, ZVec3(0.0f, 110.0f, 0.0f));
  }
  std::vector<bool> visible() {
    std::vector<bool> out;
    for (int i = 0; i < 8; ++i) out.push_back(camera().ifSegmentVisible(i));
    return out;
  }
  std::string probe() {
    testing::internal::CaptureStdout();
    camera().ProcceedVisability();
    return testing::internal::GetCapturedStdout();
  }
  void SetUp() override {
    FollowCameraTest::SetUp();
    m_camera = std::make_unique<ProbeCamera>();
    // Global, as the level's follow camera is: in its zone without being in
    // the zone's list (which would own it).
    m_camera->setGlobal(true);
  }
  void TearDown() override {
    m_camera.reset();
    FollowCameraTest::TearDown();
  }
  ProbeCamera& camera() { return *m_camera; }

  const ZVec3 kEye{0.0f, 110.0f, -420.0f};
  std::unique_ptr<ProbeCamera> m_camera;
};

TEST_F(Probes, EachQuadBlocksItsSegments) {
  const struct {
    const char* what;
    std::vector<Quad> quads;
    std::vector<bool> visible;
  } cases[] = {
      {"nothing", {nothing()}, {true, true, true, true, true, true, true, true}},
      {"3 and 4", {wallZ(-20.0f, -36.0f, -45.0f, 12.0f, -10.0f)}, {true, true, true, false, false, true, true, true}},
      {"7 and 0", {wallZ(-20.0f, -12.0f, 20.0f, 36.0f, 55.0f)}, {false, true, true, true, true, true, true, false}},
      {"1 and 5",
       {wallZ(-20.0f, -36.0f, 26.0f, -20.0f, 42.0f), wallZ(-20.0f, 20.0f, -30.0f, 36.0f, -14.0f)},
       {true, false, true, true, true, false, true, true}},
      {"all", {wallZ(-20.0f, -60.0f, -60.0f, 60.0f, 60.0f)}, {false, false, false, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.quads);
    EXPECT_EQ(visible(), c.visible);
    camera().setZone(nullptr);
    Level::killInstance();
  }
}

TEST_F(Probes, WithoutAnOctreeEverySegmentIsVisible) {
  makeLevel({}, false, ZVec3(0.0f, 0.0f, 0.0f));
  camera().setZone(hall);
  camera().setSubject(torvo);
  camera().look(kEye, ZVec3(0.0f, 110.0f, 0.0f));
  EXPECT_EQ(visible(), std::vector<bool>(8, true));
  // Nor without a zone.
  camera().setZone(nullptr);
  Level::killInstance();
  place({wallZ(-20.0f, -60.0f, -60.0f, 60.0f, 60.0f)});
  camera().setZone(nullptr);
  EXPECT_EQ(visible(), std::vector<bool>(8, true));
}

TEST_F(Probes, AllVisibleCountsTheMemoryDown) {
  place({nothing()});
  camera().setHadCollisions(6);
  EXPECT_EQ(probe(), "");
  EXPECT_EQ(camera().getHadCollisions(), 5);
  EXPECT_EQ(camera().getPosition(), kEye);
  camera().setHadCollisions(0);
  probe();
  EXPECT_EQ(camera().getHadCollisions(), 0);
}

TEST_F(Probes, AllBlockedNothingMoves) {
  place({wallZ(-20.0f, -60.0f, -60.0f, 60.0f, 60.0f)});
  camera().setResetDelayCounter(17);
  const ZMatrix4 matrix = camera().getCameraMatrix();
  EXPECT_EQ(probe(), "");
  EXPECT_TRUE(camera().isInCollision());
  EXPECT_EQ(camera().getHadCollisions(), 6);
  EXPECT_EQ(camera().getResetDelayCounter(), 17);  // untouched
  EXPECT_EQ(camera().getPosition(), kEye);
  EXPECT_EQ(std::memcmp(&matrix, &camera().getCameraMatrix(), sizeof matrix), 0);
}

TEST_F(Probes, TwoSeparateRunsStartNoSearch) {
  place({wallZ(-20.0f, -36.0f, 26.0f, -20.0f, 42.0f), wallZ(-20.0f, 20.0f, -30.0f, 36.0f, -14.0f)});
  const ZMatrix4 matrix = camera().getCameraMatrix();
  EXPECT_EQ(probe(), "");
  EXPECT_TRUE(camera().isInCollision());
  EXPECT_EQ(camera().getResetDelayCounter(), 150);  // re-levelled next frame
  EXPECT_EQ(camera().getPosition(), kEye);
  EXPECT_EQ(std::memcmp(&matrix, &camera().getCameraMatrix(), sizeof matrix), 0);
  EXPECT_FALSE(camera().getToughSpotFlag());
}

// With a step limit of 1 the search makes one turn, still finds its segment
// blocked and gives up: the camera goes back where it was, the turn stays in
// the matrix. From a level view (side +x, up +y, forward +z) a pitch p about
// the own side axis, then a yaw q about the world's vertical, leave the view
// (cos p sin q, -sin p, cos p cos q).
TEST_F(Probes, OneTurnThenTheSearchGivesUp) {
  const struct {
    const char* what;
    Quad quad;
    float centre;
  } cases[] = {
      {"3 and 4", wallZ(-20.0f, -36.0f, -45.0f, 12.0f, -10.0f), 3.5f},
      {"7 and 0", wallZ(-20.0f, -12.0f, 20.0f, 36.0f, 55.0f), 7.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_camera = std::make_unique<ProbeCamera>();
    m_camera->setGlobal(true);
    place({c.quad});
    camera().setMaxVisabilityAngle(1.0f);
    EXPECT_EQ(probe(), "WARNING: camera collision hazard area #1!!!\n");
    const double angle = c.centre * 45.0 * 3.14159265358979 / 180.0;
    const double p = -std::cos(angle) * 0.0872665, q = -std::sin(angle) * 0.0872665;
    const ZVec3 expected(static_cast<float>(std::cos(p) * std::sin(q)), static_cast<float>(-std::sin(p)),
                         static_cast<float>(std::cos(p) * std::cos(q)));
    EXPECT_TRUE(near(camera().getForward(), expected, 1e-5f));
    EXPECT_EQ(camera().getPosition(), kEye);
    EXPECT_TRUE(camera().getToughSpotFlag());
    EXPECT_EQ(camera().getToughSpotPosition(), torvo->getPosition());
    EXPECT_TRUE(camera().isInCollision());
    EXPECT_EQ(camera().getResetDelayCounter(), 150);
    camera().setZone(nullptr);
    Level::killInstance();
  }
}

TEST_F(Probes, TheToughSpotHoldsUntilTheSubjectIs100Away) {
  place({wallZ(-20.0f, -36.0f, -45.0f, 12.0f, -10.0f)});
  camera().setMaxVisabilityAngle(1.0f);
  probe();
  ASSERT_TRUE(camera().getToughSpotFlag());
  const ZMatrix4 matrix = camera().getCameraMatrix();
  camera().setResetDelayCounter(0);
  for (float z : {0.0f, 60.0f, 99.0f}) {
    SCOPED_TRACE(z);
    torvo->setPosition(ZVec3(0.0f, 0.0f, z));
    EXPECT_EQ(probe(), "");
    EXPECT_EQ(camera().getResetDelayCounter(), 0);
    EXPECT_EQ(std::memcmp(&matrix, &camera().getCameraMatrix(), sizeof matrix), 0);
  }
  // 100 away: probing again (segment 4 alone is still behind the quad, and
  // the search gives up again there).
  torvo->setPosition(ZVec3(0.0f, 0.0f, 100.0f));
  EXPECT_EQ(probe(), "WARNING: camera collision hazard area #1!!!\n");
  EXPECT_EQ(camera().getResetDelayCounter(), 150);
  EXPECT_EQ(camera().getToughSpotPosition(), ZVec3(0.0f, 0.0f, 100.0f));
}

// With the default limit the search turns the camera about the aim point
// until segment 3 clears the quad, steps back, and forward again to the
// edge: it ends with segments 3 and 7 visible, the camera on its circle
// about the aim point and looking at it.
TEST_F(Probes, ASearchEndsAtTheObstaclesEdge) {
  place({wallZ(-20.0f, -36.0f, -45.0f, 12.0f, -10.0f)});
  EXPECT_EQ(probe(), "");
  EXPECT_FALSE(camera().getToughSpotFlag());
  EXPECT_TRUE(camera().ifSegmentVisible(3));
  EXPECT_TRUE(camera().ifSegmentVisible(7));
  const ZVec3 pivot(0.0f, 110.0f, 0.0f);
  EXPECT_NEAR((camera().getPosition() - pivot).length(), 420.0f, 1e-2f);
  ZVec3 toPivot = pivot - camera().getPosition();
  toPivot.normalize();
  EXPECT_TRUE(near(camera().getForward(), toPivot, 1e-4f));
  // Up and to the right, away from the lower left.
  EXPECT_GT(camera().getPosition().y, 110.0f);
  EXPECT_GT(camera().getPosition().x, 0.0f);
}

// ---- the swept collision -----------------------------------------------------------------------------

TEST_F(Probes, TheSweepAfterAResetRunsFromTheSubject) {
  // A wall 300 south of the subject, facing it: the camera wanted 420 out
  // stops in front of it.
  makeLevel({wallZ(-300.0f, -500.0f, -100.0f, 500.0f, 500.0f, false)}, true, ZVec3(0.0f, 0.0f, 0.0f));
  camera().setZone(hall);
  camera().look(ZVec3(0.0f, 140.0f, -800.0f), ZVec3(0.0f, 110.0f, 0.0f));
  camera().setSubject(torvo);
  EXPECT_GT(camera().getPosition().z, -300.0f);
  EXPECT_LT(camera().getPosition().z, -200.0f);
  EXPECT_TRUE(camera().isInCollision());
  EXPECT_EQ(camera().getHadCollisions(), 6);
  EXPECT_EQ(camera().getCameraOldPosition(), torvo->getPosition());
}

TEST_F(Probes, AJustStartedCameraSweepsWithoutTravel) {
  makeLevel({wallZ(0.0f, -500.0f, -100.0f, 500.0f, 500.0f, false)}, true, ZVec3(0.0f, 0.0f, 1000.0f));
  camera().setZone(hall);
  camera().look(ZVec3(0.0f, 100.0f, 200.0f), ZVec3(0.0f, 100.0f, 1000.0f));
  // Moved across the wall without a sweep: a just-started camera stays.
  camera().getPosition() = ZVec3(0.0f, 100.0f, -200.0f);
  camera().setJustStarted(true);
  camera().ProcceedCollision();
  EXPECT_EQ(camera().getPosition(), ZVec3(0.0f, 100.0f, -200.0f));
  EXPECT_FALSE(camera().getJustStarted());
  EXPECT_EQ(camera().getCameraOldPosition(), camera().getPosition());
  EXPECT_FALSE(camera().isInCollision());
  // Any other camera is swept from where it was and stops at the wall.
  camera().look(ZVec3(0.0f, 100.0f, 200.0f), ZVec3(0.0f, 100.0f, 1000.0f));
  camera().getPosition() = ZVec3(0.0f, 100.0f, -200.0f);
  camera().setHadCollisions(0);
  camera().ProcceedCollision();
  EXPECT_GT(camera().getPosition().z, 0.0f);
  EXPECT_TRUE(camera().isInCollision());
  EXPECT_EQ(camera().getHadCollisions(), 6);
  // A free move clears the collision and counts the memory down.
  camera().look(ZVec3(0.0f, 100.0f, 200.0f), ZVec3(0.0f, 100.0f, 1000.0f));
  camera().getPosition() = ZVec3(0.0f, 100.0f, 300.0f);
  camera().ProcceedCollision();
  EXPECT_EQ(camera().getPosition(), ZVec3(0.0f, 100.0f, 300.0f));
  EXPECT_FALSE(camera().isInCollision());
  EXPECT_EQ(camera().getHadCollisions(), 5);
}

TEST_F(Probes, TheSubjectPushesTheCamera) {
  makeLevel({nothing()}, true, ZVec3(0.0f, 0.0f, 0.0f));
  auto* body = new CollisionSphere();
  body->setRadius(50.0f);
  body->setPosition(ZVec3(0.0f, 50.0f, 0.0f));
  torvo->setBoundingVolume(body, false);
  camera().setZone(hall);
  camera().look(ZVec3(0.0f, 50.0f, -200.0f), ZVec3(0.0f, 50.0f, 0.0f));
  camera().setSubject(torvo);
  // Into the subject: 45 + 50 - 60 = 35 deep, pushed back 1.1 x 35.
  camera().look(ZVec3(0.0f, 50.0f, -200.0f), ZVec3(0.0f, 50.0f, 0.0f));
  camera().getPosition() = ZVec3(0.0f, 50.0f, -60.0f);
  camera().ProcceedCollision();
  EXPECT_LT(camera().getPosition().z, -60.0f);
  EXPECT_TRUE(camera().isInCollision());
}

// ---- the band and the re-levelling ----------------------------------------------------------------------

TEST_F(Probes, TheBandFollowsACollisionAndGrowsBack) {
  makeLevel({}, false, ZVec3(0.0f, 0.0f, 0.0f));
  camera().setSubject(torvo);
  const struct {
    const char* what;
    int mode;
    float distance;
    float nearEdge, farEdge;
  } cases[] = {
      {"mode 0 at 200", 0, 200.0f, 197.0f, 217.0f},
      {"mode 0 at 400: the near edge no farther than 350", 0, 400.0f, 350.0f, 417.0f},
      {"mode 0 at 100: raised to 150", 0, 100.0f, 150.0f, 170.0f},
      // 3 + 0.333 x (800 - 450) = 119.55, raised to 150; the far edge to 170.
      {"mode 1 at 200", 1, 200.0f, 150.0f, 170.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandardCamera::m_CameraMode = c.mode;
    camera().setCurBand(350.0f, 450.0f);
    camera().look(ZVec3(0.0f, 140.0f, -c.distance), ZVec3(0.0f, 110.0f, 0.0f));
    camera().setInCollision(true);
    camera().setCurNearBound();
    EXPECT_NEAR(camera().getCurNearBound(), c.nearEdge, 1e-3f);
    EXPECT_NEAR(camera().getCurFarBound(), c.farEdge, 1e-3f);
  }
  // Free again: 10 a frame up to 350 and 450.
  StandardCamera::m_CameraMode = 0;
  camera().setCurBand(197.0f, 217.0f);
  camera().setInCollision(false);
  for (int frame = 1; frame <= 30; ++frame) {
    camera().setCurNearBound();
    EXPECT_EQ(camera().getCurNearBound(), std::min(197.0f + 10.0f * frame, 350.0f));
    EXPECT_EQ(camera().getCurFarBound(), std::min(217.0f + 10.0f * frame, 450.0f));
  }
}

TEST_F(Probes, ReLevellingWaitsForAFlatterView) {
  // Pitched down steeply: up (0, 0.6, 0.8), forward (0, -0.8, 0.6).
  ZMatrix4& m = camera().getCameraMatrix();
  m.setSideVec(1.0f, 0.0f, 0.0f);
  m.setUpVec(0.0f, 0.6f, 0.8f);
  m.setForwardVec(0.0f, -0.8f, 0.6f);
  camera().setResetDelayCounter(150);
  for (int frame = 151; frame <= 154; ++frame) {
    camera().update();  // no subject: only the counter, the free-fly and the adapter
    EXPECT_EQ(camera().getResetDelayCounter(), frame);
    EXPECT_EQ(camera().getUp().y, 0.6f);
  }
  // Rolled 10 degrees but level enough: re-levelled at once.
  const float r = 10.0f / kDegrees;
  m.setSideVec(std::cos(r), std::sin(r), 0.0f);
  m.setUpVec(-std::sin(r), std::cos(r), 0.0f);
  m.setForwardVec(0.0f, 0.0f, 1.0f);
  camera().update();
  EXPECT_EQ(camera().getResetDelayCounter(), 0);
  EXPECT_TRUE(near(camera().getSide(), ZVec3(1.0f, 0.0f, 0.0f), 1e-6f));
  EXPECT_TRUE(near(camera().getUp(), ZVec3(0.0f, 1.0f, 0.0f), 1e-6f));
}

}  // namespace
}  // namespace cameratest
