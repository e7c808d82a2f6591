// The gameplay cameras' fixture: the camera tests' reset (CameraFixture.h)
// plus a small level (the zone "hall", optionally with an octree of a few
// quads, movement/MovementFixture.h's worlds), the player "torvo" as a plain
// entity of the hall, and the first pad's sticks from an input script.
#pragma once

#include <string>
#include <vector>

#include "CameraFixture.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesDebugSwitches.h"
#include "StandardCamera.h"
#include "eepad.h"
#include "movement/MovementFixture.h"

namespace cameratest {

constexpr float kDegrees = 180.0f / 3.1415927f;

// The follow camera with its state open to the tests.
class ProbeCamera : public StandardCamera {
 public:
  void setMaxVisabilityAngle(float limit) { m_maxVisabilityAngle = limit; }
  void setInCollision(bool on) { m_inCollision = on; }
  void setHadCollisions(int n) { m_iHadCollisions = n; }
  void setResetDelayCounter(int n) { m_ResetDelayCounter = n; }
  void setCurBand(float nearEdge, float farEdge) {
    m_fCurNearBound = nearEdge;
    m_fCurFarBound = farEdge;
  }
  void setJustStarted(bool on) { m_bJustStarted = on; }
  void setObjectPos(const ZVec3& at) { m_ObjectPos = at; }
  void setVelocity(const ZVec3& v) { m_Vel = v; }
  ZVec3 velocity() const { return m_Vel; }
  // Eye at `eye`, looking at `target` with world Y up; the old position
  // follows.
  void look(const ZVec3& eye, const ZVec3& target) {
    ZVec3 forward = target - eye;
    forward.normalize();
    ZVec3 side = ZVec3(0.0f, 1.0f, 0.0f) ^ forward;
    side.normalize();
    const ZVec3 up = forward ^ side;
    m_CameraMatrix.setSideVec(side);
    m_CameraMatrix.setUpVec(up);
    m_CameraMatrix.setForwardVec(forward);
    ZVec3 at = eye;
    setPosition(at);
  }
};

// The signed yaw of a horizontal direction, degrees (0 along +z, 90 along
// +x).
inline float yawOf(const ZVec3& v) { return std::atan2(v.x, v.z) * kDegrees; }

// A facing matrix: forward turned `degrees` about y from +z, upright.
inline ZMatrix4 facing(float degrees) {
  ZMatrix4 m = ZMatrix4::Identity;
  const float a = degrees / kDegrees;
  m.setForwardVec(std::sin(a), 0.0f, std::cos(a));
  m.setSideVec(std::cos(a), 0.0f, -std::sin(a));
  m.setUpVec(0.0f, 1.0f, 0.0f);
  return m;
}

class FollowCameraTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    Level::killInstance();
    testing::internal::CaptureStdout();
    ZInputManager::instance();
    testing::internal::GetCapturedStdout();
    QuimblesApplicationSettings::instance()->set_iStickIDforCamera(1);
  }
  void TearDown() override {
    sticks("none", 128, 128, 128, 128);
    QuimblesApplicationSettings::instance()->set_iStickIDforCamera(1);
    g_showEntityBoundingVolume = false;
    Level::killInstance();
    CameraTest::TearDown();
  }

  // A level with the zone "hall" (with an octree of the quads, or none) and
  // "torvo" at `player` in it; the level owns both.
  void makeLevel(const std::vector<movetest::Quad>& quads, bool withOctree, const ZVec3& player) {
    level = new Level();
    Level::setInstance(level);
    hall = new Zone();
    hall->setName("hall");
    level->addZone(hall);
    hall->setGroupParentZone(hall);
    if (withOctree) hall->setCollisionOctree(movetest::makeOctree(quads));
    torvo = new SceneEntity();
    torvo->setName("torvo");
    torvo->setPosition(player);
    torvo->setZone(hall);
  }

  // The first pad and its sticks from an input script, read by the next
  // input update (settle runs three).
  static void sticks(const char* kind, int lx, int ly, int rx, int ry) {
    const std::string script = std::string("0 0 plug ") + kind + "\n0 0 sticks " + std::to_string(lx) + " " +
                               std::to_string(ly) + " " + std::to_string(rx) + " " + std::to_string(ry) + "\n";
    std::string error;
    ASSERT_TRUE(eePadLoadScript(script.c_str(), &error)) << error;
    for (int i = 0; i < 3; ++i) {
      sceGsSyncV(0);
      ZInputManager::instance()->update();
    }
  }
  // The right stick only (the camera stick of the settings' default).
  static void rightStick(int x, int y) { sticks("dualshock", 128, 128, x, y); }

  Level* level = nullptr;
  Zone* hall = nullptr;
  SceneEntity* torvo = nullptr;
};

}  // namespace cameratest
