/*
 * Carries the player through a door while a fade runs. evolve notices a contact on the volume,
 * confirms it in the player's resolver, sets fade mode 4 and raises m_bIsWorking. Once the mode
 * reads 5, goThroughDoor moves player and camera, sets mode 0 and lowers the flag, so the door can
 * start again.
 */
#include "DoorTriggerEntity.h"

#include "CollisionPrimitive.h"
#include "HierarchicalCollisionPrimitive.h"
#include "Level.h"
#include "MovementResolver.h"
#include "QuimblesGame.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZSList.h"
#include "Zone.h"

namespace {

const char* const kPlayerName = "torvo";

SceneEntity* findPlayer() {
  Level* level = Level::existingInstance();
  return level ? level->findSceneEntity(ZSizedString<8>(kPlayerName)) : nullptr;
}

}  // namespace

DoorTriggerEntity::DoorTriggerEntity() : m_bIsWorking(0) {
  m_vControlPoint[0] = ZVec3(0.0f, 0.0f, 0.0f);
  m_vControlPoint[1] = ZVec3(0.0f, 0.0f, 0.0f);
}

DoorTriggerEntity::~DoorTriggerEntity() {}

bool DoorTriggerEntity::initialize() {
  m_PropertiesBitField |= PROPERTY_WORLD_SPACE_VOLUMES;
  m_bCollidable = 0;
  m_bIsWorking = 0;
  return true;
}

void DoorTriggerEntity::setControlPoint(const ZVec3& point, int index) {
  // Any other index is ignored.
  if (index == 0 || index == 1) m_vControlPoint[index] = point;
}

bool DoorTriggerEntity::evolve(const GameTimer&) {
  HierarchicalCollisionPrimitive* volume = m_pBoundingVolume;
  if (!volume || !g_pQuimblesGame) return true;
  // The value alone does not tell who touched the volume, hence the search for this entity in the
  // player's contacts. The flag keeps mode 4 from being set again during the passage.
  if (!m_bIsWorking && volume->getCollisionValue() > 0.0f) {
    SceneEntity* player = findPlayer();
    MovementResolver* resolver = player ? player->getMovementResolver() : nullptr;
    if (resolver) {
      ZSListIterator<EntityCollisionResolve*>* it = resolver->getCollEntityIterator();
      for (it->first(); !it->isDone(); it->next()) {
        if (it->currentItem()->getEntity() != this) continue;
        g_pQuimblesGame->setFadeMode(4);
        m_bIsWorking = 1;
        break;
      }
    }
  }
  if (m_bIsWorking && g_pQuimblesGame->getFadeMode() == 5) goThroughDoor();
  // Cleared on each pass that gets this far, so a positive value next time means a new contact.
  volume->setCollisionValue(0.0f);
  return true;
}

void DoorTriggerEntity::goThroughDoor() {
  SceneEntity* player = findPlayer();
  const ZVec3 centre = m_pBoundingVolume ? m_pBoundingVolume->getPosition() : getPosition();
  if (player) {
    // Lands the player beyond the centre at an unchanged height: from x 0 with the centre at 1,
    // the step is 2.8 and ends 1.8 past it.
    ZVec3 d = (centre - player->getPosition()) * 2.8f;
    d.y = 0.0f;
    player->setPosition(player->getPosition() + d);
    if (Zone* zone = player->getZone()) {
      // The portal test needs the player's volume on the player (it is only
      // during the player's own move).
      HierarchicalCollisionPrimitive* body = player->getBoundingVolume();
      // Only a volume with no parent position is linked, so the unlinking below cannot cut a link
      // that was there before.
      const bool attach = body && !body->getpParentPosition() &&
                          !(player->getProperties() & PROPERTY_WORLD_SPACE_VOLUMES);
      if (attach) {
        body->setpParentPosition(&player->getPosition());
        body->setpParentRotation(&player->getRotation());
        body->setpParentScale(&player->getScale());
      }
      zone->checkConnections(*player);
      if (attach) {
        body->setpParentPosition(nullptr);
        body->setpParentRotation(nullptr);
        body->setpParentScale(nullptr);
      }
    }
    if (SorbelCamera* camera = SorbelCameraManager::instance()->getpDefaultCamera()) {
      ZVec3 c = camera->getPosition() - centre;
      ZVec3 p = m_vControlPoint[0] - centre;
      c.y = 0.0f;
      p.y = 0.0f;
      // Picks the control point across the door from the camera: c (3,0,0) and p (2,0,0) give 6,
      // so point 1 is used. Heights are dropped for this choice only; the target keeps its own.
      ZVec3 target = p.dot(c) > 0.0f ? m_vControlPoint[1] : m_vControlPoint[0];
      camera->setPosition(target);
    }
  }
  // Runs even when no player was found, so the fade and the flag do not stay stuck.
  if (g_pQuimblesGame) g_pQuimblesGame->setFadeMode(0);
  m_bIsWorking = 0;
}
