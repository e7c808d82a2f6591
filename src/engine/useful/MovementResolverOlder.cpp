// The old build's move of the player (see MovementResolver.h).
//
// One call moves the subject by travel = displacement x 100 x dt (dt at
// most 1/15 s) plus the carry of the entity it stood on in its last move.
// Only "Torvo" collides: the candidates are the level's and the zone's
// entity colliders and the octree's polygons within a probe sphere of
// twice (door squeeze: 0.55 times) the volume's size plus |travel|, the
// squeezed probe lowered by 20 per unit of narrowing. The subject goes to
// p0 + travel, its bounding volume is lifted so that its bottom follows the
// lower foot (lift = 90 - (root - lower foot - 9)), and up to eight passes
// each apply one push-out, polygons before entities; a move that needs all
// eight does not happen. A floor push-out or any entity push-out zeroes
// the displacement's y and sets the collision result. (The player's
// collision step logs each of his moves; the move itself formats nothing.)
#include <cmath>
#include <vector>

#include "CharacterActorEntity.h"
#include "CollisionOctree.h"
#include "CollisionPrimitive.h"
#include "CollisionSphere.h"
#include "EntityCollisionSet.h"
#include "GameTimer.h"
#include "HierarchicalCollisionPrimitive.h"
#include "Level.h"
#include "MovementResolver.h"
#include "PlanarCollisionSet.h"
#include "SceneEntity.h"
#include "ZMatrix4.h"
#include "ZStdLib.h"
#include "Zone.h"

namespace {

constexpr float kSweepFactor = 2.0f;
constexpr float kSqueezeFactor = 0.55f;
constexpr double kSweepDrop = 20.0;
// The volume's bottom follows the lower foot: the root stands 90 - 9 above
// it when the volume needs no lift.
constexpr float kStandHeight = 90.0f;
constexpr float kFootOffset = 9.0f;
// The subject stands on an entity whose contact normal points this much up.
constexpr float kCabNormalY = 0.8f;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

}  // namespace

ZVec3 MovementResolver::applyCabVelocity(float time) {
  const ZVec3 zero(0.0f, 0.0f, 0.0f);
  if (!m_pSubject) return zero;
  // Records naming an entity that has gone are deleted with it
  // (forgetEntity), so every collider here still exists.
  SceneEntity* cab = nullptr;
  ZSListIterator<EntityCollisionResolve*> it(m_CollidedEntityList);
  for (it.first(); !it.isDone(); it.next()) {
    EntityCollisionResolve* record = it.currentItem();
    if (record && record->getEntity() && record->getCollisionNormal().y > kCabNormalY) {
      cab = record->getEntity();
      break;
    }
  }
  if (!cab) return zero;

  // The cab moves for this frame first (once: an evolved entity returns at
  // once when asked again).
  if (g_GameTimer) cab->evolve(*g_GameTimer);

  const ZVec3 cabMove = cab->getVel() * 100.0f * time;
  const ZVec3 previousCab = cab->getPosition() - cabMove;
  const ZVec3 offset = m_pSubject->getPosition() - previousCab;

  const ZVec3 turn = cab->getVelRot();
  ZMatrix4 rx;
  ZMatrix4 ry;
  ZMatrix4 rz;
  rx.buildRotX(turn.x * kDegreesToRadians);
  ry.buildRotY(turn.y * kDegreesToRadians);
  rz.buildRotZ(turn.z * kDegreesToRadians);
  ZMatrix4 m = rz;
  m.mul(ry);
  m.mul(rx);

  ZVec3 rotated;
  m.rotatePoint(offset, rotated);
  m_pSubject->getRotation().mul(m);
  return cab->getPosition() + rotated - m_pSubject->getPosition();
}

bool MovementResolver::movesSubject() const {
  const SceneEntity* subject = m_pSubject;
  if (!subject || !subject->getBoundingVolume()) return false;
  const Zone* zone = subject->getZone();
  return zone && zone->getCollisionOctree() && zstricmp(subject->getName().getAsChar(), kPlayerName) == 0;
}

bool MovementResolver::move(ZVec3& movement, float time) {
  SceneEntity* subject = m_pSubject;
  if (!subject || !subject->getBoundingVolume()) return true;

  m_MoveSpeed = movement;
  const float dt = time > kMaxStep ? kMaxStep : time;
  ZVec3 travel = movement * 100.0f * dt + applyCabVelocity(dt);
  ClearColliders();

  Zone* zone = subject->getZone();
  int collided = 0;
  if (movesSubject()) {
    CollisionOctree* octree = zone->getCollisionOctree();
    HierarchicalCollisionPrimitive& volume = *subject->getBoundingVolume();
    const float factor = g_HACK_TORVEY_SQUEEZE_THROUGH_DOOR ? kSqueezeFactor : kSweepFactor;

    // The candidates go into the resolver's kept array (emptied by the
    // gathering), read from its end: the order the list form would give.
    std::vector<PlanarCollisionPrimitive*>& polygons = m_Candidates;
    CollisionSphere probe;
    ZSList<SceneEntity*> entities(nullptr);
    Level::instance()->getAllEntityColliders(entities, subject);
    zone->getAllEntityColliders(entities, subject);

    probe.setRadius(factor * (volume.getMaxSize() + travel.length()));
    ZVec3 centre = volume.getGlobalPosition();
    centre.y = static_cast<float>(static_cast<double>(centre.y) -
                                  kSweepDrop * (static_cast<double>(kSweepFactor) - static_cast<double>(factor)));
    probe.setPosition(centre);
    octree->getAllSphereColliders(polygons, probe);

    PlanarCollisionSet pcs;
    EntityCollisionSet ecs;
    ecs.setSubject(subject);
    const ZVec3 oldPosition = subject->getPosition();
    const ZVec3 oldTravel = travel;
    subject->setPosition(oldPosition + travel);
    collisionsInList = static_cast<int>(polygons.size());

    float lift = 0.0f;
    if (m_pKindTakenOf != subject) {
      m_pCharacter = dynamic_cast<CharacterActorEntity*>(subject);
      m_pKindTakenOf = subject;
    }
    if (CharacterActorEntity* actor = m_pCharacter) {
      const ZVec3 right = actor->getrightFootPos();
      const ZVec3 left = actor->getleftFootPos();
      const float lowestFoot = right.y < left.y ? right.y : left.y;
      lift = kStandHeight - (actor->getrootBonePos().y - lowestFoot - kFootOffset);
    }
    ZVec3 up(0.0f, lift, 0.0f);
    volume.movePrimitive(up, nullptr);

    int pass = 0;
    for (; pass < kMaxPasses; ++pass) {
      pcs.resetPCS(polygons);
      pcs.processPCS(polygons, volume, travel);
      ecs.processECS(entities, volume, travel);
      if (pcs.size() > 0) {
        collided += pcs.collide(subject, travel) ? 1 : 0;
        pcs.clear();
      } else if (ecs.size() > 0) {
        collided += ecs.collide(subject, travel) ? 1 : 0;
        ecs.clear();
      } else {
        break;
      }
    }

    pcs.resetPCS(polygons);
    ZVec3 down(0.0f, -lift, 0.0f);
    volume.movePrimitive(down, nullptr);
    pcs.clear();
    ecs.clear();

    subject->setPosition(oldPosition + travel);
    if (pass == kMaxPasses) {
      subject->setPosition(oldPosition);
      travel = oldTravel;
    }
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
