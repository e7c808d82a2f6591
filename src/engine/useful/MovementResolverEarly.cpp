// The oldest build's move of the player (see MovementResolver.h).
//
// One call moves the subject by travel = displacement x 100 x dt (dt at
// most 1/15 s); there is no carry by a platform. Only "Torvo" collides:
// the candidates are the level's and the zone's entity colliders and the
// octree's polygons within a probe sphere of twice the volume's size plus
// |travel|. The bounding volume is placed at c = p0 + travel and, with
// R = its size, each of up to eight passes tests six body spheres against
// the polygons (0.7 R at c +- 0.3 R up, four 0.15 R feet at
// c + (+-0.25 R, -0.85 R, +-0.25 R)) and a sphere of radius R at c against
// the entities, then applies one push-out, polygons first. A push-out moves
// the bounding volume (and travel); the subject follows at the end. A move
// that needs all eight passes does not happen. Only a floor push-out zeroes
// the displacement's y and sets the collision result. (The player's
// collision step logs each of his moves; the move itself formats nothing.)
//
// Our volumes follow their entity through parent links, where that build's
// stood in world space: the volume's local position is shifted so that its
// world position is where that build placed it, and given back at the end
// (the subject has moved by then, so the volume ends where it would).
#include "CollisionOctree.h"
#include "CollisionPrimitive.h"
#include "CollisionSphere.h"
#include "EntityCollisionSet.h"
#include "HierarchicalCollisionPrimitive.h"
#include "Level.h"
#include "MovementResolver.h"
#include "PlanarCollisionSet.h"
#include "SceneEntity.h"
#include "ZStdLib.h"
#include "Zone.h"

namespace {

constexpr float kSweepFactor = 2.0f;

// Body spheres: radius and centre offset as fractions of the volume's size.
struct BodySphere {
  float radius;
  float x, y, z;
};
constexpr BodySphere kBody[6] = {
    {0.7f, 0.0f, 0.3f, 0.0f},       {0.7f, 0.0f, -0.3f, 0.0f},
    {0.15f, 0.25f, -0.85f, 0.25f},  {0.15f, 0.25f, -0.85f, -0.25f},
    {0.15f, -0.25f, -0.85f, 0.25f}, {0.15f, -0.25f, -0.85f, -0.25f},
};

// Puts the volume's world position at `world` (its parent link, if any,
// stays).
void placeVolume(HierarchicalCollisionPrimitive& volume, const ZVec3& world) {
  volume.setPosition(volume.getPosition() + (world - volume.getGlobalPosition()));
}

}  // namespace

bool MovementResolver::movesSubject() const {
  const SceneEntity* subject = m_pSubject;
  if (!subject || !subject->getBoundingVolume()) return false;
  const Zone* zone = subject->getZone();
  return zone && zone->getCollisionOctree() && zstricmp(subject->getName().getAsChar(), kPlayerName) == 0;
}

bool MovementResolver::move(ZVec3& movement, float time) {
  SceneEntity* subject = m_pSubject;
  if (!subject) return true;
  m_MoveSpeed = movement;
  const float dt = time > kMaxStep ? kMaxStep : time;
  ClearColliders();
  ZVec3 travel = movement * 100.0f * dt;

  Zone* zone = subject->getZone();
  int collided = 0;
  if (movesSubject()) {
    CollisionOctree* octree = zone->getCollisionOctree();
    HierarchicalCollisionPrimitive& volume = *subject->getBoundingVolume();
    ZSList<SceneEntity*> entities(nullptr);
    Level::instance()->getAllEntityColliders(entities, subject);
    zone->getAllEntityColliders(entities, subject);

    CollisionSphere probe;
    probe.setPosition(volume.getGlobalPosition());
    probe.setRadius(kSweepFactor * (volume.getMaxSize() + travel.length()));
    ZSList<PlanarCollisionPrimitive*> polygons(nullptr);
    octree->getAllSphereColliders(polygons, probe);
    collisionsInList = polygons.getNumItems();

    PlanarCollisionSet pcs;
    EntityCollisionSet ecs;
    ecs.setSubject(subject);
    const ZVec3 oldPosition = subject->getPosition();
    const ZVec3 oldTravel = travel;
    const ZVec3 localPosition = volume.getPosition();
    placeVolume(volume, oldPosition + travel);
    const float r = volume.getMaxSize();

    CollisionSphere body[6];
    CollisionSphere whole;
    int pass = 0;
    for (; pass < kMaxPasses; ++pass) {
      pcs.resetPCS(polygons);
      const ZVec3 c = oldPosition + travel;
      for (int i = 0; i < 6; ++i) {
        body[i].setRadius(kBody[i].radius * r);
        body[i].setPosition(c + ZVec3(kBody[i].x * r, kBody[i].y * r, kBody[i].z * r));
        pcs.processPCS(polygons, body[i], travel);
      }
      whole.setRadius(r);
      whole.setPosition(c);
      ecs.processECS(entities, whole, travel);
      if (pcs.size() > 0) {
        collided += pcs.collide(subject, travel) ? 1 : 0;
        pcs.clear();
      } else if (ecs.size() > 0) {
        ecs.collide(subject, travel);
        ecs.clear();
      } else {
        break;
      }
    }
    pcs.clear();
    ecs.clear();

    subject->getPosition() += travel;
    if (pass == kMaxPasses) {
      subject->setPosition(oldPosition);
      travel = oldTravel;
    }
    // The volume follows the subject again.
    volume.setPosition(localPosition);
  }

  if (collided != 0) {
    movement.y = 0.0f;
    subject->setbCollisionResult(true);
  } else {
    subject->setbCollisionResult(false);
  }
  if (zone) zone->checkConnections(*subject);
  return true;
}
