// The demo level's particle systems drawn by the rasterising device, one
// picture per kind from a fixed camera after a fixed number of frames of
// the game's frame order, with the random sequence seeded before the level
// loads: the door's sparks, the smoke over the fire (combining and
// additive sprites), the ribbons rising from the platform, a crate broken
// by the debris prototype's clone, and the drizzle around the camera. Each
// golden image was reviewed by eye.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Golden.h"
#include "Level.h"
#include "ParticleSystemFactory.h"
#include "ParticleSystemInterface.h"
#include "RasterTestOptions.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZMath.h"
#include "Zone.h"
#include "support/LevelHarness.h"

namespace {

class ParticlePictures : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    ZSetRandSeed(1);
    harness::Options options = harness::demoOptions(m_demo);
    options.rasterise = true;
    options.framesFolder = rastertest::testFramesFolder();
    m_level = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_level->load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
  }
  void TearDown() override {
    SorbelCameraManager::instance()->setCurrentCamera(nullptr);
    m_camera.reset();
    m_level.reset();
  }
  void look(const ZVec3& eye, const ZVec3& target) {
    m_level->placeCamera(eye, target);
    m_eye = eye;
    m_target = target;
  }
  void frames(int n) {
    testing::internal::CaptureStdout();
    m_level->runFrames(n);
    testing::internal::GetCapturedStdout();
  }
  testing::AssertionResult matches(const char* golden) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!m_level->lastFrame(&rgba, &width, &height)) return testing::AssertionFailure() << "no frame shown";
    return rastertest::matchesGolden(golden, rgba.data(), width, height);
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
  std::unique_ptr<SorbelCamera> m_camera;
  ZVec3 m_eye{0.0f, 0.0f, 0.0f};
  ZVec3 m_target{0.0f, 0.0f, 1.0f};
};

TEST_F(ParticlePictures, SparksAtTheOfficeDoor) {
  look(ZVec3(760.0f, 210.0f, 230.0f), ZVec3(930.0f, 160.0f, 50.0f));
  frames(15);
  EXPECT_TRUE(matches("particles_sparks"));
}

TEST_F(ParticlePictures, SmokeOverTheFire) {
  look(ZVec3(-400.0f, 130.0f, 230.0f), ZVec3(-560.0f, 110.0f, 420.0f));
  frames(45);
  EXPECT_TRUE(matches("particles_smoke_fire"));
}

TEST_F(ParticlePictures, RibbonsFromThePlatform) {
  look(ZVec3(520.0f, 240.0f, 470.0f), ZVec3(700.0f, 200.0f, 700.0f));
  frames(30);
  EXPECT_TRUE(matches("particles_ribbons"));
}

TEST_F(ParticlePictures, ACrateBrokenByTheDebrisPrototype) {
  // In play, as the AI would make it (the level's first frame has a zero
  // step, in which the explosion would push nothing).
  frames(2);
  ParticleSystemInterface* debris =
      Level::instance()->getParticleSystemFactory()->create(ZSizedString<32>("fx_debris"));
  ASSERT_NE(debris, nullptr);
  ZVec3 at(-200.0f, 0.0f, -100.0f);
  ZMatrix4 turn = ZMatrix4::Identity;
  debris->updateSystemPositions(at, turn);
  debris->setZone(Level::instance()->findZone(ZSizedString<32>("hall")));
  look(ZVec3(-420.0f, 200.0f, -380.0f), ZVec3(-200.0f, 30.0f, -100.0f));
  frames(20);
  EXPECT_TRUE(matches("particles_debris"));
}

TEST_F(ParticlePictures, DrizzleAroundTheCamera) {
  const ZVec3 eye(-600.0f, 200.0f, -700.0f), target(0.0f, 120.0f, 0.0f);
  look(eye, target);
  // The weather follows the cameras' manager's current camera.
  m_camera = std::make_unique<SorbelCamera>();
  ZVec3 position = eye;
  m_camera->SceneEntity::setPosition(position);
  ZVec3 forward = target - eye;
  forward.normalize();
  ZVec3 side;
  side.cross(ZVec3(0.0f, 1.0f, 0.0f), forward);
  side.normalize();
  ZVec3 up;
  up.cross(forward, side);
  m_camera->getCameraMatrix().setSideVec(side);
  m_camera->getCameraMatrix().setUpVec(up);
  m_camera->getCameraMatrix().setForwardVec(forward);
  SorbelCameraManager::instance()->setCurrentCamera(m_camera.get());
  frames(10);
  EXPECT_TRUE(matches("particles_drizzle"));
}

}  // namespace
