// The demo hall's cameras end to end through the headless level harness:
// the follow camera is the level's default and current camera and follows
// "torvo"; the player is moved by its velocity through the resolver in the
// game's frame order (the collision pass before the camera step), into the
// camera zone over the platform, the pegged camera's sphere in the
// north-west corner and the rail camera's box by the south wall. A log of
// (frame, current camera, camera position) is kept for the failure
// messages; the checked values are worked by hand from the cameras' rules
// and the level file's records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "CameraZone.h"
#include "Level.h"
#include "PeggedCamera.h"
#include "RailCamera.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eekernel.h"
#include "eepad.h"
#include "support/LevelHarness.h"

namespace {

bool near(const ZVec3& a, const ZVec3& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

class CameraDemo : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    m_level = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    m_loaded = m_level->load();
    m_trace = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(m_loaded) << m_trace;
    m_manager = SorbelCameraManager::instance();
    m_follow = dynamic_cast<StandardCamera*>(entity("followcam"));
    m_torvo = entity("torvo");
    ASSERT_NE(m_follow, nullptr);
    ASSERT_NE(m_torvo, nullptr);
  }
  void TearDown() override { m_level.reset(); }

  SceneEntity* entity(const char* name) { return m_level->level()->findSceneEntity(ZSizedString<32>(name)); }

  // One frame with the player pushed toward `to` at `speed` (its velocity
  // is the resolver's move of the frame); the frame's line goes to the log.
  void frame(const ZVec3* to = nullptr, float speed = 0.0f) {
    if (to) {
      ZVec3 d = *to - m_torvo->getPosition();
      d.y = 0.0f;
      const float length = d.length();
      ZVec3 v(0.0f, m_torvo->getVel().y, 0.0f);
      if (length > 1.0f) {
        // The resolver moves by the velocity x 100 x the frame's seconds
        // (3.33 a frame at 30 frames a second).
        const float step = length / 3.5f < speed ? length / 3.5f : speed;
        v.x = d.x / length * step;
        v.z = d.z / length * step;
      }
      m_torvo->setVel(v);
    }
    testing::internal::CaptureStdout();
    m_level->runFrames(1);
    m_out += testing::internal::GetCapturedStdout();
    ++m_frame;
    SorbelCamera* current = m_manager->getpCurrentCamera();
    char line[160];
    std::snprintf(line, sizeof line, "%d %s (%.1f %.1f %.1f) torvo (%.1f %.1f %.1f)\n", m_frame,
                  current ? current->getName().getAsChar() : "-", current ? current->getPosition().x : 0.0f,
                  current ? current->getPosition().y : 0.0f, current ? current->getPosition().z : 0.0f,
                  m_torvo->getPosition().x, m_torvo->getPosition().y, m_torvo->getPosition().z);
    m_log += line;
  }
  // Walks the player to `to` (horizontally, within 5 units) in at most
  // `frames` frames.
  bool walkTo(const ZVec3& to, int frames = 200) {
    for (int i = 0; i < frames; ++i) {
      ZVec3 d = to - m_torvo->getPosition();
      d.y = 0.0f;
      if (d.length() < 5.0f) {
        m_torvo->setVel(ZVec3(0.0f, m_torvo->getVel().y, 0.0f));
        return true;
      }
      frame(&to, 20.0f);
    }
    return false;
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
  bool m_loaded = false;
  std::string m_trace, m_out, m_log;
  int m_frame = 0;
  SorbelCameraManager* m_manager = nullptr;
  StandardCamera* m_follow = nullptr;
  SceneEntity* m_torvo = nullptr;
};

// The follow camera's record stands at (-400, 140, 0), the player at
// (-400, y, -600): ResetPosition(0) keeps the line from the player through
// the camera, 420 out (200 + 0.7 x 300), 140 up (altitude 30 + aim 110),
// aiming 110 above the player.
TEST_F(CameraDemo, TheFollowCameraIsDefaultAndCurrentAndPlacedBehindThePlayer) {
  EXPECT_EQ(m_manager->getpDefaultCamera(), m_follow);
  EXPECT_EQ(m_manager->getpCurrentCamera(), m_follow);
  EXPECT_EQ(m_follow->getSubject(), m_torvo);
  const ZVec3 s = m_torvo->getPosition();
  EXPECT_EQ(s.x, -400.0f);
  EXPECT_EQ(s.z, -600.0f);
  EXPECT_TRUE(near(m_follow->getPosition(), ZVec3(-400.0f, s.y + 140.0f, -180.0f), 0.01f))
      << m_follow->getPosition().x << " " << m_follow->getPosition().y << " " << m_follow->getPosition().z;
  ZVec3 aim = ZVec3(0.0f, -30.0f, -420.0f);
  aim.normalize();
  EXPECT_TRUE(near(m_follow->getForward(), aim, 1e-3f))
      << m_follow->getForward().x << " " << m_follow->getForward().y << " " << m_follow->getForward().z;
  EXPECT_EQ(m_follow->getNearBound(), 350.0f);
  EXPECT_EQ(m_follow->getFarBound(), 450.0f);
  EXPECT_EQ(StandardCamera::getdefaultAltitude(), 30.0f);
}

// The zone over the platform (ATTRIBUTES 60 200 300) retunes the default
// camera on entry; once the player has left, the seventh frame without
// contact gives back the defaults 350 / 450 / 40.
TEST_F(CameraDemo, TheZoneRetunesTheCameraOnEntryAndGivesBackOnTheSeventhFrameWithoutContact) {
  auto* zone = dynamic_cast<CameraZone*>(entity("camzone01"));
  ASSERT_NE(zone, nullptr);
  ASSERT_TRUE(walkTo(ZVec3(700.0f, 0.0f, 300.0f))) << m_log;
  EXPECT_EQ(m_follow->getNearBound(), 350.0f) << m_log;
  ASSERT_TRUE(walkTo(ZVec3(700.0f, 0.0f, 700.0f))) << m_log;
  frame();
  EXPECT_EQ(m_manager->getpActiveZone(), zone) << m_log;
  EXPECT_EQ(m_follow->getNearBound(), 200.0f);
  EXPECT_EQ(m_follow->getFarBound(), 300.0f);
  EXPECT_EQ(StandardCamera::getdefaultAltitude(), 60.0f);
  // Off the zone's box in one frame (the move is made by the resolver).
  m_torvo->setPosition(ZVec3(700.0f, 0.0f, 300.0f));
  m_torvo->setVel(ZVec3(0.0f, 0.0f, 0.0f));
  int given = 0;
  for (int i = 1; i <= 10 && !given; ++i) {
    frame();
    if (m_follow->getNearBound() == 350.0f) given = i;
  }
  EXPECT_EQ(given, 7) << m_log;
  EXPECT_EQ(m_follow->getFarBound(), 450.0f);
  EXPECT_EQ(StandardCamera::getdefaultAltitude(), 40.0f);
  EXPECT_EQ(m_manager->getpActiveZone(), nullptr);
}

// The pegged camera (RADIUS 150, at (-950, 350, 950)) takes the view while
// the player is in its sphere and hands it back to the follow camera when
// he has left.
TEST_F(CameraDemo, ThePeggedCameraTakesOverInItsCornerAndHandsBack) {
  auto* peg = dynamic_cast<PeggedCamera*>(entity("pegcam01"));
  ASSERT_NE(peg, nullptr);
  ASSERT_TRUE(walkTo(ZVec3(-750.0f, 0.0f, 750.0f), 300)) << m_log;
  frame();
  EXPECT_EQ(m_manager->getpCurrentCamera(), peg) << m_log;
  // Pegged at (-950, 350, 950); the aim point A, 110 above the player, is
  // farther than 150 from the peg, so the camera stands on the line from
  // the peg to A, 150 short of A.
  const ZVec3 a = m_torvo->getPosition() + ZVec3(0.0f, 110.0f, 0.0f);
  ZVec3 u = a - ZVec3(-950.0f, 350.0f, 950.0f);
  ASSERT_GT(u.length(), 150.0f);
  u.normalize();
  EXPECT_TRUE(near(peg->getPosition(), a - u * 150.0f, 0.05f)) << m_log;
  ASSERT_TRUE(walkTo(ZVec3(0.0f, 0.0f, 0.0f), 300)) << m_log;
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(m_manager->getpCurrentCamera(), m_follow) << m_log;
}

// The rail camera takes the view in its box by the south wall and rides
// its rail, whose points run at z -900 to -920 and heights 250 to 300.
TEST_F(CameraDemo, TheRailCameraRidesItsChordByTheSouthWall) {
  auto* rail = dynamic_cast<RailCamera*>(entity("railcam01"));
  ASSERT_NE(rail, nullptr);
  ASSERT_TRUE(walkTo(ZVec3(0.0f, 0.0f, -850.0f), 300)) << m_log;
  ASSERT_TRUE(walkTo(ZVec3(500.0f, 0.0f, -850.0f), 300)) << m_log;
  // It comes from where the follow camera was, no axis faster than 35 a
  // frame.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(m_manager->getpCurrentCamera(), rail) << m_log;
  const ZVec3 at = rail->getPosition();
  EXPECT_GE(at.z, -925.0f) << m_log;
  EXPECT_LE(at.z, -895.0f) << m_log;
  EXPECT_GE(at.y, 245.0f) << m_log;
  EXPECT_LE(at.y, 305.0f) << m_log;
}

}  // namespace

namespace {

// Whether the segment from a to b crosses the pillar (x -1450 to -1350,
// z -650 to -550), seen from above.
bool crossesPillar(const ZVec3& a, const ZVec3& b) {
  for (int i = 0; i <= 1000; ++i) {
    const float t = i / 1000.0f;
    const float x = a.x + (b.x - a.x) * t, z = a.z + (b.z - a.z) * t;
    if (x > -1450.0f && x < -1350.0f && z > -650.0f && z < -550.0f) return true;
  }
  return false;
}

// In the annex the player stands north of the pillar and the camera is put
// south of it, about 430 away, its line of sight across the pillar's
// south-east corner: the pillar hides part of the view, the probes find it
// and the search turns the camera about its aim point until all eight
// probes are clear and the pillar is off the line of sight.
TEST_F(CameraDemo, BehindThePillarTheSearchClearsTheView) {
  ASSERT_TRUE(walkTo(ZVec3(-900.0f, 0.0f, -850.0f))) << m_log;
  ASSERT_TRUE(walkTo(ZVec3(-1250.0f, 0.0f, -850.0f))) << m_log;
  ASSERT_TRUE(walkTo(ZVec3(-1250.0f, 0.0f, -420.0f))) << m_log;
  ASSERT_TRUE(walkTo(ZVec3(-1400.0f, 0.0f, -420.0f))) << m_log;
  for (int i = 0; i < 5; ++i) frame();
  ZVec3 behind(-1290.0f, m_torvo->getPosition().y + 140.0f, -840.0f);
  m_follow->setPosition(behind);
  const ZVec3 aim = m_torvo->getPosition() + ZVec3(0.0f, 110.0f, 0.0f);
  ASSERT_TRUE(crossesPillar(m_follow->getPosition(), aim));
  int blocked = 0;
  for (int k = 0; k < 8; ++k) blocked += m_follow->ifSegmentVisible(k) ? 0 : 1;
  // Partly hidden: the search only turns a camera whose view is partly
  // blocked.
  EXPECT_GT(blocked, 0);
  EXPECT_LT(blocked, 8);
  // The search runs within the frame: the view is clear after it, and
  // stays clear.
  for (int frames : {1, 30}) {
    for (int i = 0; i < frames; ++i) frame();
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(m_follow->ifSegmentVisible(k)) << k << "\n" << m_log;
    EXPECT_FALSE(crossesPillar(m_follow->getPosition(), m_torvo->getPosition() + ZVec3(0.0f, 110.0f, 0.0f))) << m_log;
  }
  EXPECT_EQ(m_manager->getpCurrentCamera(), m_follow);
}

// The camera stick (the right stick, port 0) read in the frame's input
// step: byte 237 is 109.5 off centre, 79.5 past the dead zone of 30, and
// turns the camera about the player by pi x 79.5 x 10 / 23040 rad
// (6.211 degrees) a frame in mode 0; byte 239 (81.5, above 80) gives
// mode 1 for that frame; centred, the next frame is in mode 0 again.
TEST_F(CameraDemo, TheCameraStickOrbitsAndEntersUserMode) {
  eePadResetForTest();
  // A manager made by an earlier test of this program outlives the reset
  // above, which closed its ports in the pad library: they are opened again
  // as the manager's start opens them.
  if (ZInputManager::existingInstance()) {
    scePadInit(0);
    for (unsigned port = 0; port < ZInputManager::numMaxControllers(); ++port)
      ASSERT_EQ(scePadPortOpen(static_cast<int>(port), 0, PadDMABuffers[port]), 1);
  }
  testing::internal::CaptureStdout();
  ZInputManager::instance();
  testing::internal::GetCapturedStdout();
  auto sticks = [](int rx) {
    const std::string script = "0 0 plug dualshock\n0 0 sticks 128 128 " + std::to_string(rx) + " 128\n";
    std::string error;
    ASSERT_TRUE(eePadLoadScript(script.c_str(), &error)) << error;
    // The pad settles over three reads, a vertical blank apart.
    for (int i = 0; i < 3; ++i) {
      sceGsSyncV(0);
      ZInputManager::instance()->update();
    }
  };
  sticks(128);
  for (int i = 0; i < 60; ++i) frame();
  auto bearing = [this]() {
    const ZVec3 d = m_follow->getPosition() - m_torvo->getPosition();
    return std::atan2(d.x, d.z) * 57.29578f;
  };
  const float before = bearing();
  sticks(237);
  const float first = bearing();
  for (int i = 0; i < 10; ++i) {
    frame();
    EXPECT_EQ(StandardCamera::getCameraMode(), 0);
  }
  EXPECT_NEAR(std::fabs(bearing() - first), 62.11f, 0.2f) << before << " " << first << "\n" << m_log;
  sticks(239);
  for (int i = 0; i < 3 && StandardCamera::getCameraMode() != 1; ++i) frame();
  EXPECT_EQ(StandardCamera::getCameraMode(), 1) << m_log;
  sticks(128);
  for (int i = 0; i < 3 && StandardCamera::getCameraMode() != 0; ++i) frame();
  EXPECT_EQ(StandardCamera::getCameraMode(), 0);
  eePadResetForTest();
}

// The player in the dead end's roofed pocket, the camera put in the
// annex's south-west corner: the corridor's walls hide him, and the search
// runs out of turns: the hazard line prints, the camera stays where the
// frame began and the tough spot is the player's place. It holds (no probe,
// no line) while the player stays within 100 of it and is let go once he is
// 100 away.
TEST_F(CameraDemo, InTheDeadEndAHazardLinePrintsAndTheToughSpotHoldsUntilThePlayerIs100Away) {
  ASSERT_TRUE(walkTo(ZVec3(-900.0f, 0.0f, -850.0f))) << m_log;
  ASSERT_TRUE(walkTo(ZVec3(-2150.0f, 0.0f, -850.0f), 400)) << m_log;
  ASSERT_TRUE(walkTo(ZVec3(-2150.0f, 0.0f, -540.0f), 400)) << m_log;
  for (int i = 0; i < 5; ++i) frame();
  ASSERT_FALSE(m_follow->getToughSpotFlag());
  ZVec3 corner(-1680.0f, m_torvo->getPosition().y + 140.0f, -980.0f);
  m_follow->setPosition(corner);
  m_out.clear();
  frame();
  EXPECT_NE(m_out.find("WARNING: camera collision hazard area #"), std::string::npos) << m_out << m_log;
  ASSERT_TRUE(m_follow->getToughSpotFlag());
  const ZVec3 spot = m_follow->getToughSpotPosition();
  EXPECT_TRUE(near(spot, m_torvo->getPosition(), 40.0f)) << m_log;
  // 60 south of the spot: held, silent.
  m_out.clear();
  ASSERT_TRUE(walkTo(ZVec3(spot.x, 0.0f, spot.z - 60.0f), 100)) << m_log;
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_TRUE(m_follow->getToughSpotFlag());
  EXPECT_EQ(m_out.find("hazard"), std::string::npos) << m_out;
  // 120 south of it: let go.
  ASSERT_TRUE(walkTo(ZVec3(spot.x, 0.0f, spot.z - 120.0f), 100)) << m_log;
  frame();
  EXPECT_FALSE(m_follow->getToughSpotFlag()) << m_log;
}

}  // namespace
