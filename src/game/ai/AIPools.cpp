// The two motion pools of the AI: bouncing pickups and projectiles.
//
// Both move level entities straight, without the movement resolver, in
// fixed steps of one AI frame (the game runs the AI once per frame at 30
// frames per second): the pickup's velocity is in units per second and
// gravity takes 40 units per second off it each frame; the projectile's
// speed is in units per frame. The pools own nothing: their entities are
// the level's, and a slot is simply freed when its motion ends.
#include <cmath>

#include "CAIManager.h"
#include "SceneEntity.h"

namespace {

// |trunc v| per axis, as floats: the whole units of distance left.
ZVec3 wholeUnits(const ZVec3& v) {
  return ZVec3(std::fabs(std::trunc(v.x)), std::fabs(std::trunc(v.y)), std::fabs(std::trunc(v.z)));
}

bool globalOk(int g) { return g >= 0 && g < MAX_GLOBAL_AI_VARIABLES; }

}  // namespace

void CAIManager::InitBounce() {
  for (BOUNCEOBJ& b : BounceObj) b = BOUNCEOBJ{};
}

void CAIManager::InitProjectile() {
  for (PROJECTILE& p : ProjectileObj) p = PROJECTILE{};
}

void CAIManager::AddBouncePickup(const ZVec3& start, const ZVec3& velocity, SceneEntity* entity) {
  if (!entity) return;
  for (BOUNCEOBJ& b : BounceObj) {
    if (b.STATUS != 0) continue;
    b.STATUS = 1;
    b.ENTITY = entity;
    b.START = start;
    b.VEL = velocity;
    entity->setPosition(start);
    return;
  }
}

void CAIManager::MonitorBounce() {
  for (BOUNCEOBJ& b : BounceObj) {
    if (b.STATUS != 1) continue;
    b.VEL.y -= 40.0f;
    ZVec3 p = b.ENTITY->getPosition() + b.VEL / 30.0f;
    if (p.y <= b.START.y) {
      // The only floor is the start height.
      p.y = b.START.y;
      b.VEL.y = -b.VEL.y * 0.5f;
      b.VEL.x *= 0.65f;
      b.VEL.z *= 0.65f;
      const ZVec3 whole = wholeUnits(b.VEL);
      if (whole.x <= 20.0f && whole.y <= 20.0f && whole.z <= 20.0f) b.STATUS = 0;
    }
    b.ENTITY->setPosition(p);
  }
}

void CAIManager::AddProjectile(float speed, int global, SceneEntity* entity, const ZVec3& start, const ZVec3& end) {
  if (!entity) return;
  for (PROJECTILE& p : ProjectileObj) {
    if (p.STATUS != 0) continue;
    p.STATUS = 1;
    p.VEL = speed;
    p.GLOBAL = global;
    p.ENTITY = entity;
    p.END = end;
    const ZVec3 d = end - start;
    const float length = d.length();
    // Start on the end: no direction, so the first frame finds it there.
    p.DELTA = length > 0.0f ? d / length : ZVec3(0.0f, 0.0f, 0.0f);
    p.DELTA_TRACK = wholeUnits(d);
    entity->setPosition(start);
    if (globalOk(global)) globalAIVariable[global] = 0;
    return;
  }
}

void CAIManager::MonitorProjectile() {
  for (PROJECTILE& p : ProjectileObj) {
    if (p.STATUS != 1) continue;
    const ZVec3 step = p.DELTA * p.VEL;
    const ZVec3 at = p.ENTITY->getPosition() + step;
    const ZVec3 left = wholeUnits(at - p.END);
    const ZVec3 stride = wholeUnits(step);
    // Close enough: within two steps on every axis. Or no closer on any
    // axis than last frame: it passed the end or cannot reach it.
    bool close = true;
    bool nearer = false;
    for (int i = 0; i < 3; ++i) {
      if (!(left[i] <= 2.0f * stride[i])) close = false;
      if (left[i] < p.DELTA_TRACK[i]) nearer = true;
    }
    if (close || !nearer) {
      p.STATUS = 0;
      if (globalOk(p.GLOBAL)) globalAIVariable[p.GLOBAL] = 1;
    }
    p.DELTA_TRACK = left;
    p.ENTITY->setPosition(at);
  }
}
