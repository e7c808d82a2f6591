// Camera zones: the entry and exit rule frame by frame, what they do to the
// default follow camera, overlapping zones, initialisation and the
// manager's active zone.
#include <vector>

#include "CameraZone.h"
#include "CollisionBoxAxisAligned.h"
#include "FollowCameraFixture.h"

namespace cameratest {
namespace {

class Zones : public FollowCameraTest {
 protected:
  void SetUp() override {
    FollowCameraTest::SetUp();
    m_camera = std::make_unique<ProbeCamera>();
    m_camera->initialize();  // the manager's default camera
  }
  void TearDown() override {
    m_camera.reset();
    FollowCameraTest::TearDown();
  }
  // A zone with a box volume and the values 60, 200, 300.
  static std::unique_ptr<CameraZone> zone() {
    auto z = std::make_unique<CameraZone>();
    auto* box = new CollisionBoxAxisAligned();
    box->setSides(100.0f, 0.0f, -50.0f, 50.0f, -50.0f, 50.0f);
    z->setBoundingVolume(box, false);
    z->setCameraAltitude(60.0f);
    z->setNearBound(200.0f);
    z->setFarBound(300.0f);
    return z;
  }
  // One evolve with the value the collision tests left in the volume; the
  // zone clears it.
  void frame(CameraZone& z, float value) {
    z.getBoundingVolume()->setCollisionValue(value);
    z.evolve(timer());
    EXPECT_EQ(z.getBoundingVolume()->getCollisionValue(), 0.0f);
  }
  std::unique_ptr<ProbeCamera> m_camera;
};

TEST_F(Zones, EntryAndExitFrameByFrame) {
  const struct {
    const char* what;
    std::vector<float> values;
    std::vector<bool> active;  // after each frame
  } cases[] = {
      // On at frame 1; frames 2 to 7 count to 6; off at frame 8.
      {"60 then 0s", {60, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 0, 0}},
      {"60 then 10s", {60, 10, 10, 10, 10, 10, 10, 10, 10, 10}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"a single 0 among 10s", {60, 10, 0, 10, 10, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"contact restarts the count", {60, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"40s never", {40, 40, 40, 50, 40}, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto z = zone();
    z->initialize();
    for (size_t i = 0; i < c.values.size(); ++i) {
      SCOPED_TRACE(i + 1);
      frame(*z, c.values[i]);
      EXPECT_EQ(z->isWorking(), static_cast<bool>(c.active[i]));
    }
    if (z->isWorking()) z->activateZone(false);
  }
}

TEST_F(Zones, TheDefaultCameraIsRetunedAndGivenItsDefaultsBack) {
  auto z = zone();
  z->initialize();
  frame(*z, 60.0f);
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  EXPECT_EQ(manager->getpActiveZone(), z.get());
  EXPECT_EQ(m_camera->getNearBound(), 200.0f);
  EXPECT_EQ(m_camera->getFarBound(), 300.0f);
  EXPECT_EQ(StandardCamera::getdefaultAltitude(), 60.0f);
  for (int i = 0; i < 7; ++i) frame(*z, 0.0f);
  EXPECT_FALSE(z->isWorking());
  EXPECT_EQ(manager->getpActiveZone(), nullptr);
  // Whatever the zone had set: 350, 450 and 40.
  EXPECT_EQ(m_camera->getNearBound(), 350.0f);
  EXPECT_EQ(m_camera->getFarBound(), 450.0f);
  EXPECT_EQ(StandardCamera::getdefaultAltitude(), 40.0f);
}

// Two zones: the second one active replaces the first in the manager; the
// first leaves by its own rule without touching the camera, and only the
// manager's active zone resets the camera when it is left.
TEST_F(Zones, OverlappingZones) {
  auto first = zone();
  auto second = zone();
  second->setCameraAltitude(80.0f);
  second->setNearBound(250.0f);
  second->setFarBound(500.0f);
  first->initialize();
  second->initialize();
  SorbelCameraManager* manager = SorbelCameraManager::instance();

  frame(*first, 60.0f);
  frame(*second, 60.0f);
  EXPECT_EQ(manager->getpActiveZone(), second.get());
  for (int i = 0; i < 7; ++i) {
    frame(*first, 0.0f);
    frame(*second, 10.0f);
  }
  EXPECT_FALSE(first->isWorking());
  EXPECT_TRUE(second->isWorking());
  EXPECT_EQ(manager->getpActiveZone(), second.get());
  EXPECT_EQ(m_camera->getNearBound(), 250.0f);
  EXPECT_EQ(m_camera->getFarBound(), 500.0f);
  EXPECT_EQ(StandardCamera::getdefaultAltitude(), 80.0f);

  for (int i = 0; i < 7; ++i) frame(*second, 0.0f);
  EXPECT_EQ(manager->getpActiveZone(), nullptr);
  EXPECT_EQ(m_camera->getNearBound(), 350.0f);
}

TEST_F(Zones, InitialisationAndAZoneWithoutVolume) {
  auto z = zone();
  z->getBoundingVolume()->setPosition(ZVec3(300.0f, 0.0f, -200.0f));
  EXPECT_TRUE(z->initialize());
  EXPECT_EQ(z->getPosition(), ZVec3(300.0f, 0.0f, -200.0f));
  EXPECT_NE(z->getProperties() & SceneEntity::PROPERTY_WORLD_SPACE_VOLUMES, 0u);
  EXPECT_FALSE(z->getbCollidable());
  EXPECT_FALSE(z->isWorking());

  // Without a volume: evolve does nothing, the place stays.
  CameraZone bare;
  ZVec3 at(1.0f, 2.0f, 3.0f);
  bare.setPosition(at);
  EXPECT_TRUE(bare.initialize());
  EXPECT_EQ(bare.getPosition(), at);
  EXPECT_TRUE(bare.evolve(timer()));
  EXPECT_FALSE(bare.isWorking());
}

TEST_F(Zones, AZoneThatGoesIsNoLongerTheManagersActiveZone) {
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  {
    auto z = zone();
    z->initialize();
    frame(*z, 60.0f);
    EXPECT_EQ(manager->getpActiveZone(), z.get());
  }
  EXPECT_EQ(manager->getpActiveZone(), nullptr);
  manager->update(timer());  // reads no zone that is gone
}

}  // namespace
}  // namespace cameratest
