// The follow camera: construction and initialisation, placing (ResetPosition),
// the distance and altitude keeping, the camera stick, the go-to-tail orbit,
// the swing behind the subject, the first-person mode and the defaults.
// Every expected number is worked by hand from the camera's rules.
#include <cmath>
#include <cstring>

#include "CollisionSphere.h"
#include "FollowCameraFixture.h"
#include "StoryCamera.h"

namespace cameratest {
namespace {

class FollowCamera : public FollowCameraTest {
 protected:
  void SetUp() override {
    FollowCameraTest::SetUp();
    makeLevel({}, false, ZVec3(0.0f, 0.0f, 0.0f));
  }
  // The camera given "torvo" from the south (ResetPosition(0) puts it at
  // (0, 140, -420) looking at (0, 110, 0)).
  void follow(ProbeCamera& camera) {
    camera.look(ZVec3(0.0f, 500.0f, -900.0f), ZVec3(0.0f, 0.0f, 0.0f));
    camera.setSubject(torvo);
  }
};

TEST_F(FollowCamera, ConstructionAndInitialisation) {
  ProbeCamera camera;
  auto* sphere = dynamic_cast<CollisionSphere*>(camera.getBoundingVolume());
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->getRadius(), 45.0f);  // 5 + view_coll_bound
  EXPECT_EQ(sphere->getPosition(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(camera.getPanBound(), 10.0f);
  EXPECT_EQ(camera.getPanMinBound(), 3.0f);
  EXPECT_EQ(camera.getCurNearBound(), 350.0f);
  EXPECT_EQ(camera.getCurFarBound(), 450.0f);
  EXPECT_EQ(camera.getMaxVisabilityAngle(), 30.0f);
  EXPECT_TRUE(camera.getJustStarted());

  ZVec3 at(10.0f, 20.0f, 30.0f);
  camera.setPosition(at);
  EXPECT_TRUE(camera.initialize());
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  EXPECT_EQ(manager->getpDefaultCamera(), &camera);
  EXPECT_EQ(manager->getpCurrentCamera(), &camera);
  // The inner band from the bounds: 375 and 425.
  EXPECT_EQ(m_Near2Bound, 375.0f);
  EXPECT_EQ(m_Far2Bound, 425.0f);
  EXPECT_EQ(camera.getCameraOldPosition(), at);
  EXPECT_NE(camera.getProperties() & SceneEntity::PROPERTY_NO_PREDICTION, 0u);
  EXPECT_EQ(camera.getProperties() & SceneEntity::PROPERTY_SOLID, 0u);
  EXPECT_EQ(camera.getProperties() & SceneEntity::PROPERTY_WORLD_SPACE_VOLUMES, 0u);
  EXPECT_EQ(sphere->getpParentPosition(), &camera.getPosition());
  EXPECT_EQ(sphere->getpParentRotation(), nullptr);
  EXPECT_EQ(sphere->getGlobalPosition(), at);
  EXPECT_TRUE(camera.render());
}

TEST_F(FollowCamera, TheDestructorClearsBothRoles) {
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  CountingCamera other;
  {
    ProbeCamera camera;
    camera.initialize();
    manager->setCurrentCamera(&other);
    EXPECT_EQ(manager->getpDefaultCamera(), &camera);
  }
  // Whichever cameras hold them.
  EXPECT_EQ(manager->getpDefaultCamera(), nullptr);
  EXPECT_EQ(manager->getpCurrentCamera(), nullptr);
}

TEST_F(FollowCamera, ResetPositionPlacesAndAims) {
  ProbeCamera camera;
  follow(camera);
  // 420 out (350 + 0.7 x 100), 140 up (30 + 110), looking at 110 above.
  EXPECT_TRUE(near(camera.getPosition(), ZVec3(0.0f, 140.0f, -420.0f), 1e-3f));
  ZVec3 aim(0.0f, -30.0f, 420.0f);
  aim.normalize();
  // The angle functions leave up to about 3.5e-4 rad where the exact turn is
  // 0 (a float normalisation before a double acos).
  EXPECT_TRUE(near(camera.getForward(), aim, 5e-4f));
  EXPECT_EQ(camera.getObjectPos(), torvo->getPosition());
  EXPECT_EQ(camera.getCameraOldPosition(), torvo->getPosition());
  EXPECT_FALSE(camera.getJustStarted());

  // Mode 3 (the pegged camera's) changes nothing.
  const ZVec3 before = camera.getPosition();
  const ZMatrix4 matrix = camera.getCameraMatrix();
  camera.ResetPosition(3);
  EXPECT_EQ(camera.getPosition(), before);
  EXPECT_EQ(std::memcmp(&matrix, &camera.getCameraMatrix(), sizeof matrix), 0);

  // In front of and behind a subject facing +x.
  torvo->setRotation(facing(90.0f));
  const struct {
    int mode;
    ZVec3 expected;
  } cases[] = {{1, ZVec3(420.0f, 140.0f, 0.0f)}, {2, ZVec3(-420.0f, 140.0f, 0.0f)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    camera.ResetPosition(c.mode);
    EXPECT_TRUE(near(camera.getPosition(), c.expected, 1e-3f));
  }

  // Without a subject nothing moves.
  ProbeCamera alone;
  ZVec3 at(1.0f, 2.0f, 3.0f);
  alone.setPosition(at);
  alone.ResetPosition(0);
  EXPECT_EQ(alone.getPosition(), at);
}

// The hard corrections of KeepDistance3: the horizontal velocity is the
// correction, then damped by 0.8. The camera stands south of the subject at
// the wanted height (140); the subject has not moved unless the row says.
TEST_F(FollowCamera, DistanceKeepingHardCorrections) {
  const struct {
    const char* what;
    float distance;
    float moved;     // since the last update, along +z
    float expectedZ;  // the camera's z after one KeepDistance3
  } cases[] = {
      // 200 - 353.5 is raised to -45: 45 away, damped to 36.
      {"too close", 200.0f, 0.0f, -236.0f},
      // 600 - 445.5 = 154.5 exceeds 45 while the subject stands: 40, damped to 32.
      {"too far, subject still", 600.0f, 0.0f, -568.0f},
      {"too far, subject moved 44.9", 600.0f, 44.9f, -568.0f},
      // Moved 45 or more: 154.5 stays, damped to 123.6.
      {"too far, subject moved 45", 600.0f, 45.0f, -476.4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandardCamera::m_currentAltitude = 30.0f;
    ProbeCamera camera;
    follow(camera);
    camera.setObjectPos(ZVec3(0.0f, 0.0f, -c.moved));
    camera.look(ZVec3(0.0f, 140.0f, -c.distance), ZVec3(0.0f, 110.0f, 0.0f));
    camera.KeepDistance3();
    EXPECT_NEAR(camera.getPosition().z, c.expectedZ, 1e-3f);
    EXPECT_NEAR(camera.getPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(camera.velocity().z, c.expectedZ + c.distance, 1e-3f);
  }
}

TEST_F(FollowCamera, TooCloseTheAltitudeIsLifted) {
  ProbeCamera camera;
  follow(camera);
  // 200 away: the lift is 30 + 1.3 x 150 = 225, which is also the floor of
  // the current altitude.
  camera.look(ZVec3(0.0f, 140.0f, -200.0f), ZVec3(0.0f, 110.0f, 0.0f));
  camera.KeepDistance3();
  EXPECT_NEAR(StandardCamera::getcurrentAltitude(), 225.0f, 1e-4f);
  EXPECT_NEAR(StandardCamera::getminAltitude(), 225.0f, 1e-4f);
  // The altitude error 110 - 140 + 225 = 195 pulls up: 195 x 0.1 x 0.2,
  // damped by 0.8.
  EXPECT_NEAR(camera.velocity().y, 3.12f, 1e-4f);
}

TEST_F(FollowCamera, ResetToDefaultValues) {
  ProbeCamera camera;
  camera.setNearBound(100.0f);
  camera.setFarBound(200.0f);
  StandardCamera::setdefaultAltitude(75.0f);
  camera.ResetToDefaultValues();
  EXPECT_EQ(camera.getNearBound(), 350.0f);
  EXPECT_EQ(camera.getFarBound(), 450.0f);
  EXPECT_EQ(camera.gettargetAltitude(), 110.0f);
  EXPECT_EQ(camera.getPanBound(), 10.0f);
  EXPECT_EQ(camera.getPanMinBound(), 3.0f);
  // 40, not the initial 30.
  EXPECT_EQ(StandardCamera::getdefaultAltitude(), 40.0f);
}

TEST_F(FollowCamera, AssignmentKeepsTheSweepStartAndTheObjectPosition) {
  ProbeCamera camera;
  follow(camera);
  CountingCamera other;
  other.place(ZVec3(5.0f, 6.0f, 7.0f), ZVec3(0.0f, 0.0f, 1.0f));
  torvo->setPosition(ZVec3(10.0f, 0.0f, 0.0f));
  static_cast<SorbelCamera&>(camera) = other;
  EXPECT_EQ(camera.getPosition(), ZVec3(5.0f, 6.0f, 7.0f));
  EXPECT_EQ(camera.getCameraOldPosition(), ZVec3(5.0f, 6.0f, 7.0f));
  EXPECT_EQ(camera.getSubject(), nullptr);  // the other camera's subject
  EXPECT_TRUE(camera.getJustStarted());
}

// ---- the stick -------------------------------------------------------------------------------------

// Byte b on the right stick's horizontal axis: b - 127.5, less the dead
// zone of 30.
TEST_F(FollowCamera, TheStickOrbitsAndTheModeFollowsIt) {
  const struct {
    int byte;
    float stick;
    int mode;
  } cases[] = {
      {157, 0.0f, 0},  // 29.5: inside the dead zone
      {237, 79.5f, 0},
      {239, 81.5f, 1},
      {18, -79.5f, 0},
      {16, -81.5f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    ProbeCamera camera;
    follow(camera);
    const ZVec3 before = camera.getPosition();
    const float forwardYaw = yawOf(camera.getForward());
    rightStick(c.byte, 128);
    camera.UserMove();
    EXPECT_EQ(StandardCamera::getCameraMode(), c.mode);
    // Turned by stick x 10 / 128 degrees about the subject, view and all.
    const float a = c.stick * 10.0f / 128.0f / kDegrees;
    const ZVec3 expected(before.x * std::cos(a) + before.z * std::sin(a), before.y,
                         -before.x * std::sin(a) + before.z * std::cos(a));
    EXPECT_TRUE(near(camera.getPosition(), expected, 1e-3f));
    float turned = yawOf(camera.getForward()) - forwardYaw;
    if (turned > 180.0f) turned -= 360.0f;
    if (turned < -180.0f) turned += 360.0f;
    EXPECT_NEAR(turned, c.stick * 10.0f / 128.0f, 1e-3f);
    // The mode is the frame's: back to 0 with the stick at rest.
    rightStick(128, 128);
    camera.UserMove();
    EXPECT_EQ(StandardCamera::getCameraMode(), 0);
  }
}

TEST_F(FollowCamera, TheVerticalStickSetsTheAltitude) {
  ProbeCamera camera;
  follow(camera);
  rightStick(128, 128);
  camera.update();  // the distance keeping clears the altitude's floor
  EXPECT_EQ(StandardCamera::getminAltitude(), -1000.0f);
  // Fully down: 97.5, beyond 80 (user mode), 30 - 4 x 97.5 = -360.
  rightStick(128, 255);
  camera.UserMove();
  EXPECT_NEAR(StandardCamera::getcurrentAltitude(), -360.0f, 1e-4f);
  EXPECT_EQ(StandardCamera::getCameraMode(), 1);
  // Lifted when too close: the floor the distance keeping set holds.
  rightStick(128, 128);
  camera.look(ZVec3(0.0f, 140.0f, -200.0f), ZVec3(0.0f, 110.0f, 0.0f));
  camera.KeepDistance3();
  rightStick(128, 255);
  camera.UserMove();
  EXPECT_NEAR(StandardCamera::getcurrentAltitude(), 225.0f, 1e-4f);
}

TEST_F(FollowCamera, PadsOfOtherKindsAndTheLeftStick) {
  ProbeCamera camera;
  follow(camera);
  const ZVec3 before = camera.getPosition();
  for (const char* kind : {"none", "other"}) {
    SCOPED_TRACE(kind);
    sticks(kind, 128, 128, 255, 255);
    camera.UserMove();
    EXPECT_EQ(camera.getPosition(), before);
    EXPECT_EQ(StandardCamera::getCameraMode(), 0);
    EXPECT_EQ(StandardCamera::getcurrentAltitude(), 30.0f);
  }
  // The left stick once the settings name it.
  QuimblesApplicationSettings::instance()->set_iStickIDforCamera(0);
  sticks("dualshock", 239, 128, 128, 128);
  camera.UserMove();
  EXPECT_EQ(StandardCamera::getCameraMode(), 1);
  EXPECT_NE(camera.getPosition(), before);
}

TEST_F(FollowCamera, GoToTailOrbit) {
  const struct {
    const char* what;
    float parameter;
    float facingDegrees;
    float expectedTurn;
  } cases[] = {
      {"off at 0", 0.0f, 45.0f, 0.0f},
      {"off below 10 in size", 9.9f, 45.0f, 0.0f},
      // 30 moved / 20 = 1.5 degrees, toward the subject's facing.
      {"20, 45 degrees off", 20.0f, 45.0f, 1.5f},
      {"20, -45 degrees off", 20.0f, -45.0f, -1.5f},
      {"a view within 10 degrees", 20.0f, 5.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    go_to_tail_vel_par = c.parameter;
    ProbeCamera camera;
    follow(camera);
    torvo->setRotation(facing(c.facingDegrees));
    camera.setObjectPos(ZVec3(-30.0f, 0.0f, 0.0f));
    const ZVec3 before = camera.getPosition();
    const ZVec3 step = camera.getGoToTailVel();
    float turned = yawOf(before + step) - yawOf(before);
    if (turned > 180.0f) turned -= 360.0f;
    if (turned < -180.0f) turned += 360.0f;
    EXPECT_NEAR(turned, c.expectedTurn, 1e-3f);
    EXPECT_NEAR(step.y, 0.0f, 1e-4f);
    torvo->setRotation(ZMatrix4::Identity);
  }
}

// A yaw difference of 90 degrees: 14 frames of 0.0667 x 90 = 6.003 degrees
// about the subject. Each frame the turned offset's x and z are scaled by
// the starting distance over the offset's own length, times the dip
// f = 1 - (3.2 x 90 x 0.001)^2 x sin(pi x status / 14); the height stays:
// the horizontal radius goes h' = h x 442.72 / sqrt(h^2 + 140^2) x f.
TEST_F(FollowCamera, TheSwingBehindTheSubject) {
  ProbeCamera camera;
  follow(camera);
  torvo->setRotation(facing(90.0f));
  // Looking exactly north (the aim's own turn may leave a hair of yaw).
  camera.look(camera.getPosition(), ZVec3(0.0f, 110.0f, 0.0f));
  const float distance = std::sqrt(420.0f * 420.0f + 140.0f * 140.0f);
  camera.resetToBehind();
  EXPECT_EQ(camera.getResetStatus(), 14);
  EXPECT_NEAR(camera.getResetParameter().x, 90.0f, 1e-3f);
  EXPECT_NEAR(camera.getResetParameter().y, 6.003f, 1e-4f);
  EXPECT_NEAR(camera.getResetParameter().z, 0.082944f, 1e-6f);
  EXPECT_NEAR(camera.getResetParameter().w, distance, 1e-3f);

  rightStick(128, 128);
  double radius = 420.0;
  for (int frame = 0; frame < 14; ++frame) {
    SCOPED_TRACE(frame);
    const int status = 14 - frame;
    const float before = yawOf(camera.getPosition());
    camera.UserMove();
    float turned = yawOf(camera.getPosition()) - before;
    if (turned < -180.0f) turned += 360.0f;
    EXPECT_NEAR(turned, 6.003f, 2e-3f);
    const double f = 1.0 - 0.082944 * std::sin(3.14159265358979 * status / 14.0);
    radius = radius * distance / std::sqrt(radius * radius + 140.0 * 140.0) * f;
    const ZVec3 p = camera.getPosition();
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), radius, 1e-2);
    EXPECT_EQ(p.y, 140.0f);
    EXPECT_EQ(camera.getResetStatus(), status - 1);
  }
  EXPECT_EQ(camera.getResetParameter().y, 0.0f);
  // The 15th frame does not swing.
  const ZVec3 done = camera.getPosition();
  camera.UserMove();
  EXPECT_EQ(camera.getPosition(), done);
}

TEST_F(FollowCamera, FirstPersonEntryAndExit) {
  ProbeCamera camera;
  camera.initialize();
  follow(camera);
  torvo->setRotation(facing(90.0f));
  const ZVec3 saved = camera.getPosition();

  // Refused while another camera renders.
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  manager->useStoryCamera();
  camera.setCameraMode(2);
  EXPECT_EQ(StandardCamera::getCameraMode(), 0);
  manager->useDefaultCamera(false, 1.0f);

  camera.setCameraMode(2);
  EXPECT_EQ(StandardCamera::getCameraMode(), 2);
  EXPECT_STREQ(camera_mode_name, "First Person Mode");
  EXPECT_EQ(camera.getPreFirstPersonModePosition(), saved);
  EXPECT_EQ(camera.getPosition(), ZVec3(0.0f, 60.0f, 0.0f));  // the subject's eyes
  EXPECT_TRUE(near(camera.getForward(), ZVec3(1.0f, 0.0f, 0.0f), 1e-6f));

  // The stick turns the view: fully right, -97.5 x 10 / 384 degrees.
  rightStick(255, 128);
  camera.FirstPersonMove();
  EXPECT_NEAR(yawOf(camera.getForward()), 90.0f - 97.5f * 10.0f / 384.0f, 1e-3f);

  // Back to mode 0 close by: the old place, the subject turned to the view.
  rightStick(128, 128);
  camera.setCameraMode(0);
  EXPECT_EQ(camera.getPosition(), saved);
  const ZMatrix4& turned = torvo->getRotation();
  EXPECT_NEAR(yawOf(turned.getForwardVec()), 90.0f - 97.5f * 10.0f / 384.0f, 1e-3f);
  EXPECT_EQ(turned.getForwardVec().y, 0.0f);
  EXPECT_EQ(turned.getUpVec(), ZVec3(0.0f, 1.0f, 0.0f));

  // Beyond the far bound: behind the subject (ResetPosition(2)), and the
  // subject faces the view.
  torvo->setRotation(facing(90.0f));
  camera.setCameraMode(2);
  torvo->setPosition(ZVec3(500.0f, 0.0f, 0.0f));
  camera.FirstPersonMove();  // the eyes follow the subject
  camera.setCameraMode(0);
  EXPECT_TRUE(near(camera.getPosition(), ZVec3(80.0f, 140.0f, 0.0f), 1e-3f));
  EXPECT_TRUE(near(torvo->getRotation().getForwardVec(), ZVec3(1.0f, 0.0f, 0.0f), 5e-4f));
  EXPECT_STREQ(camera_mode_name, "Auto Mode");
}

TEST_F(FollowCamera, WithoutASubjectOnlyTheFreeFlyRuns) {
  ProbeCamera camera;
  ZVec3 at(0.0f, 100.0f, 0.0f);
  camera.setPosition(at);
  camera.update();
  EXPECT_EQ(camera.getPosition(), at);
  EXPECT_EQ(camera.getResetDelayCounter(), 1);
}

// ---- debug lines -------------------------------------------------------------------------------------

#if !defined(ZRELEASE)
TEST_F(FollowCamera, DebugLinesFollowTheLiveCamera) {
  DebugMenuMenu* page = nullptr;
  {
    ProbeCamera first;
    page = root()->findMenu("STANDARD CAMERA");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_NumItems(), 15);
    const int lines = countLines(root());
    ProbeCamera second;  // registers nothing
    EXPECT_EQ(countLines(root()), lines);
    auto* nearLine = dynamic_cast<DebugMenuItemReal*>(item("min_bound"));
    ASSERT_NE(nearLine, nullptr);
    first.setNearBound(123.0f);
    EXPECT_EQ(*nearLine->get_pRefVar(), 123.0f);
    EXPECT_EQ(nearLine->get_minVal(), 100.0f);
    EXPECT_EQ(nearLine->get_maxVal(), 300.0f);
  }
  // Gone with the first camera; the next one registers them bound to
  // itself.
  for (const char* text : {"min_bound", "max_bound", "default_target_alt", "maxVisabilityAngle"})
    EXPECT_EQ(item(text), nullptr) << text;
  EXPECT_NE(item("user alt"), nullptr);
  ProbeCamera third;
  auto* farLine = dynamic_cast<DebugMenuItemReal*>(item("max_bound"));
  ASSERT_NE(farLine, nullptr);
  third.setFarBound(999.0f);
  EXPECT_EQ(*farLine->get_pRefVar(), 999.0f);
  EXPECT_EQ(root()->findMenu("STANDARD CAMERA")->get_NumItems(), 15);
}
#endif

}  // namespace
}  // namespace cameratest
