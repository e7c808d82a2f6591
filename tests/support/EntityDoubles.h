// Test doubles of the entity layer: an entity that logs what the lists and
// the level do to it, a volume that counts its deletions and drawings, a
// scripted camera, and a frame timer.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CollisionSphere.h"
#include "GameTimer.h"
#include "QuimblesDebugSwitches.h"
#include "Level.h"
#if defined(QUIMBLES_VARIANT_EARLY)
#include "ParticleSystemEntity.h"
#else
#include "ParticleSystemInterface.h"
#endif
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "eekernel.h"

namespace doubles {

// What the doubles of one test did, in order.
struct CallLog {
  std::vector<std::string> lines;
  void add(const std::string& line) { lines.push_back(line); }
  // The lines that start with `prefix`, without it.
  std::vector<std::string> with(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }
};

// An entity that logs its virtual operations ("evolve <name>", "step
// <name>", "render
// <name>", "collide <name>", "destroy <name>", "delete <name>",
// "activate <name>", "deactivate <name>") and lets a test set what the
// base keeps protected. evolve runs the base step (so the updated flag
// works); a translucent probe queues itself on the level's alpha list from
// its render and logs "alpha <name>" when the alpha pass draws it.
class ProbeEntity : public SceneEntity {
 public:
  explicit ProbeEntity(const char* name, CallLog* log = nullptr) : m_pLog(log) { setName(name); }
  ~ProbeEntity() override { log("delete "); }

  // Logs "step <name>" when the base step ran (at most once a frame).
  bool evolve(const GameTimer& timer) override {
    log("evolve ");
    const bool wasUpdated = getbUpdatedFlag();
    const bool result = SceneEntity::evolve(timer);
    if (!wasUpdated && getbUpdatedFlag()) log("step ");
    return result;
  }
  bool render() override {
    if (m_bTranslucent) {
      if (getbAlphaRender())
        log("alpha ");
      else
        Level::instance()->addEntityToAlphaList(this);
      return true;
    }
    log("render ");
    return true;
  }
  bool evolveCollision(const GameTimer&) override {
    log("collide ");
    return m_CollisionAnswer;
  }
  bool destroy() override {
    log("destroy ");
    return SceneEntity::destroy();
  }
  bool activate() override {
    log("activate ");
    return SceneEntity::activate();
  }
  bool deactivate() override {
    log("deactivate ");
    return SceneEntity::deactivate();
  }

  void setTranslucent(bool on) { m_bTranslucent = on; }
  void setCollisionAnswer(bool answer) { m_CollisionAnswer = answer; }
  void setCollidable(bool on) { m_bCollidable = on; }
  void setVelocity(const ZVec3& v) { m_Vel = v; }
  void setMovementResolver(MovementResolver* resolver) { m_pMovementResolver = resolver; }
  // Clears the static bit so that the lists evolve the probe.
  ProbeEntity* moving() {
    setProperties(getProperties() & ~PROPERTY_STATIC);
    return this;
  }
  bool cullMe() const { return isBehindCulled(); }
  ZVec3 rotationsPerSecond() const { return m_Rotations; }

 private:
  void log(const char* what) {
    if (m_pLog) m_pLog->add(std::string(what) + getName().getAsChar());
  }
  CallLog* m_pLog;
  bool m_bTranslucent = false;
  bool m_CollisionAnswer = true;
};

// A particle system of a chosen kind, for the render pass's rule on
// atmospheric systems.
#if defined(QUIMBLES_VARIANT_EARLY)
class ProbeParticleSystem : public ParticleSystemEntity {
#else
class ProbeParticleSystem : public ParticleSystemInterface {
#endif
 public:
  ProbeParticleSystem(const char* name, eParticleSystemType type, CallLog* log) : m_pLog(log) {
    setName(name);
    m_eParticleSystemType = type;
  }
  bool render() override {
    m_pLog->add(std::string("render ") + getName().getAsChar());
    return true;
  }
  bool evolve(const GameTimer&) override {
    m_pLog->add(std::string("evolve ") + getName().getAsChar());
    return true;
  }
  // The system operations a probe has no use for.
#if defined(QUIMBLES_VARIANT_EARLY)
  ParticleSystemEntity* clone() override { return nullptr; }
#else
  bool hasActiveParticles() override { return false; }
  void setColorBegin(const ZColor&) override {}
  void setColorEnd(const ZColor&) override {}
  bool setCurrentForce(ZVec3&) override { return false; }
  void setConeAngle(float) override {}
  ParticleSystemInterface* clone() override { return nullptr; }
  void setEmitter(ParticleEmitter*) override {}
  void addForce(ParticleForce*, bool) override {}
#endif

 private:
  CallLog* m_pLog;
};

// A sphere that counts how often it is deleted and drawn.
class CountingSphere : public CollisionSphere {
 public:
  CountingSphere(float radius, int* deletions, int* drawings = nullptr)
      : m_pDeletions(deletions), m_pDrawings(drawings) {
    setRadius(radius);
    setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  }
  ~CountingSphere() override {
    if (m_pDeletions) ++*m_pDeletions;
  }
  void render() override {
    if (m_pDrawings) ++*m_pDrawings;
  }

 private:
  int* m_pDeletions;
  int* m_pDrawings;
};

// A camera a test places and turns; it becomes the manager's default and
// current camera while it lives.
class ScriptedCamera : public SorbelCamera {
 public:
  ScriptedCamera() {
    SorbelCameraManager::instance()->setDefaultCamera(nullptr);
    SorbelCameraManager::instance()->setCurrentCamera(nullptr);
    SorbelCameraManager::instance()->setDefaultCamera(this);
  }
  ~ScriptedCamera() override {
    SorbelCameraManager::instance()->setDefaultCamera(nullptr);
    SorbelCameraManager::instance()->setCurrentCamera(nullptr);
  }
  // Eye at `position`, looking along `forward` (unit) with world Y up.
  void place(const ZVec3& position, ZVec3 forward) {
    ZVec3 at = position;
    setPosition(at);
    ZVec3 up = ZVec3::YAxis;
    ZVec3 side = up ^ forward;
    side.normalize();
    up = forward ^ side;
    m_CameraMatrix.setSideVec(side);
    m_CameraMatrix.setUpVec(up);
    m_CameraMatrix.setForwardVec(forward);
  }
};

// The frame clock the passes are handed (they only pass it on).
class FrameTimer {
 public:
  FrameTimer() {
    eeKernelResetForTest();
    testing::internal::CaptureStdout();
    m_timer.reset(new GameTimer(0));
    testing::internal::GetCapturedStdout();
  }
  ~FrameTimer() {
    m_timer.reset();
    eeKernelResetForTest();
  }
  const GameTimer& get() const { return *m_timer; }

 private:
  std::unique_ptr<GameTimer> m_timer;
};

// Runs `step` and returns what it printed.
template <class Step>
std::string printed(Step step) {
  testing::internal::CaptureStdout();
  step();
  return testing::internal::GetCapturedStdout();
}

}  // namespace doubles
