#include "QuimblesPlayerCharacterActorEntity.h"

#include "CollisionSphere.h"
#include "SRBMemory.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "Zone.h"
#if defined(QUIMBLES_OLDER)
#include <cstdio>

#include "MovementResolver.h"
#include "QuimblesApplicationSettings.h"
#include "SceneEntityMessageHandler.h"
#endif
#if defined(QUIMBLES_VARIANT_EARLY)
#include "FiniteStateDictionary.h"
#include "InlineScript.h"
#include "InlineScriptManager.h"
#include "RWUtils.h"
#include "SceneEntityAIInterface.h"
#endif
namespace {

CollisionSphere* sphereAt(const ZVec3& position, float radius) {
  CollisionSphere* sphere = SRB_NEW CollisionSphere();
  sphere->setPosition(position);
  sphere->setRadius(radius);
  return sphere;
}

#if !defined(ZRELEASE)
// An axis counts when it stands outside 0.4 .. 0.6.
bool counts(float value) { return value < 0.4f || value > 0.6f; }
#endif

}  // namespace

QuimblesPlayerCharacterActorEntity::QuimblesPlayerCharacterActorEntity() { m_Vel = ZVec3(0.0f, 0.0f, 0.0f); }

QuimblesPlayerCharacterActorEntity::~QuimblesPlayerCharacterActorEntity() {}

bool QuimblesPlayerCharacterActorEntity::initialize() {
  if (!RWCharacterActorEntity::initialize()) return false;
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's player is one sphere of radius 90 round his origin;
  // its mover places its six body spheres over that sphere itself.
  if (!m_pBoundingVolume) {
    CollisionSphere* root = sphereAt(ZVec3(0.0f, 0.0f, 0.0f), kR);
    setBoundingVolume(root, false);
    root->setpParentPosition(&m_Position);
    root->setpParentRotation(&m_Rotation);
    root->setpParentScale(&m_Scale);
  }
#else
  if (!m_pBoundingVolume) {
    const float R = kR;
    const float foot = 0.15f * R, torso = 0.7f * R, head = 0.65f * R;
    const float fx = 0.25f * R, fy = -(R - foot);
    CollisionSphere* root = sphereAt(ZVec3(0.0f, 25.0f, 0.0f), R);
    root->addHierarchicalCollisionPrimitive(sphereAt(ZVec3(fx, fy, fx), foot));
    root->addHierarchicalCollisionPrimitive(sphereAt(ZVec3(fx, fy, -fx), foot));
    root->addHierarchicalCollisionPrimitive(sphereAt(ZVec3(-fx, fy, -fx), foot));
    root->addHierarchicalCollisionPrimitive(sphereAt(ZVec3(0.0f, R - torso, 0.0f), torso));
    root->addHierarchicalCollisionPrimitive(sphereAt(ZVec3(0.0f, -(R - torso), 0.0f), torso));
    root->addHierarchicalCollisionPrimitive(sphereAt(ZVec3(-fx, fy, fx), foot));
    root->addHierarchicalCollisionPrimitive(sphereAt(ZVec3(0.0f, 1.5f * R - head, 35.0f), head));
    root->setRadius(145.0f);
    setBoundingVolume(root, false);
    root->setpParentPosition(&m_Position);
    root->setpParentRotation(&m_Rotation);
    root->setpParentScale(&m_Scale);
  }
#endif
  setProperties(getProperties() | PROPERTY_PHYSICAL);
  setHasAlpha(true);
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build flips the render flag of every atomic once more. The
  // character's set-up left it off (its own render switches it on for its
  // draw only), so it is on from here: the world's pass draws the player,
  // his clump being in scene 0's world, and his own render's switch turns
  // it off round its RpClumpRender, which then draws nothing.
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ChangeVisibility, nullptr);
  // The dictionary keeps the machine, so a later level or a restart gets
  // it in the state it was left in.
  FiniteStateDictionary* dictionary = FiniteStateDictionary::instance();
  if (FiniteStateMachine* machine = dictionary->constructFSM(ZSizedString<16>("torvo"), &hardFSM, sizeof hardFSM))
    m_pFSM = machine;
#endif
  return true;
}

#if defined(QUIMBLES_OLDER)
bool QuimblesPlayerCharacterActorEntity::checkInteractStatus() {
#if defined(QUIMBLES_VARIANT_EARLY)
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (!pad) return true;
  const int use = QuimblesApplicationSettings::instance()->get_iButtonIDforUse();
  if (use < 0 || pad->getButton(static_cast<e_button>(use)) != 1) return true;
  InlineScriptManager* scripts = InlineScriptManager::existingInstance();
  if (!scripts) return true;
  SceneEntity* nearest = nullptr;
  float nearestSquared = kTalkDistance * kTalkDistance;
  for (ZSListIterator<InlineScript*> it(scripts->getScriptList()); !it.isDone(); it.next()) {
    InlineScript* script = it.currentItem();
    if (!script) continue;
    // One talk at a time: the scripts share the speech box and the story
    // camera.
    if (script->isTalking()) return true;
    SceneEntityAIInterface* link = script->getEntityInterface();
    SceneEntity* character = link ? link->getSceneEntity() : nullptr;
    if (!character || character == this || character->getInlineScript() != script) continue;
    const ZVec3 d = character->getPosition() - m_Position;
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    if (squared <= nearestSquared) {
      nearest = character;
      nearestSquared = squared;
    }
  }
  if (nearest)
    if (SceneEntityMessageHandler* handler = nearest->getMessageHandler()) handler->onBeginTalk(this);
#endif
  return true;
}
#endif

bool QuimblesPlayerCharacterActorEntity::debugFreeMove() {
#if defined(ZRELEASE)
  return false;
#else
  // The pads are read only where the game started them.
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(1) : nullptr;
  if (!pad || pad->getType() != TYPE_PS2_DUALSHOCK || !pad->getButton(BUTTON_PS2_L1)) return false;
  bool moved = false;
  const float x1 = pad->getAxisValue(AXIS_X1);
  if (counts(x1)) {
    m_Position -= m_Rotation.getSideVec() * ((x1 - 0.5f) * 10.0f);
    moved = true;
  }
  const float y1 = pad->getAxisValue(AXIS_Y1);
  if (counts(y1)) {
    m_Position.y = m_Position.y - (y1 - 0.5f) * 10.0f;
    moved = true;
  }
  const float y2 = pad->getAxisValue(AXIS_Y2);
  if (counts(y2)) {
    m_Position -= m_Rotation.getForwardVec() * ((y2 - 0.5f) * 10.0f);
    moved = true;
  }
  if (!moved) return false;
  m_Vel = ZVec3(0.0f, 0.0f, 0.0f);
  if (m_pCurrentZone) m_pCurrentZone->checkConnections(*this);
  return true;
#endif
}

bool QuimblesPlayerCharacterActorEntity::evolve(const GameTimer& timer) {
  if (getbUpdatedFlag()) return true;
  if (!RWCharacterActorEntity::evolve(timer)) return false;
  if (debugFreeMove()) return true;
  if (m_applyGravity) m_Vel.y = m_Vel.y - 0.95f;
  m_Vel.clampMin(-20.0f);
  m_Vel.clampMax(20.0f);
  setbUpdatedFlag(true);
  return true;
}

#if defined(QUIMBLES_OLDER)
bool QuimblesPlayerCharacterActorEntity::evolveCollision(const GameTimer& timer) {
  // The character's step moves him when he is physical and has a resolver
  // and a volume; the resolver then decides (before the move, since a
  // portal may hand him to another zone) whether the move collides.
  const bool logged = m_pMovementResolver && (m_PropertiesBitField & PROPERTY_PHYSICAL) &&
                      m_pMovementResolver->movesSubject();
  if (!RWCharacterActorEntity::evolveCollision(timer)) return false;
  if (logged)
    std::printf("Torvo moved to (%.3f, %.3f, %.3f) m_bCollisionResult %d collisionsInList %d\n", m_Position.x,
                m_Position.y, m_Position.z, getbCollisionResult() ? 1 : 0, collisionsInList);
  return true;
}
#endif

bool QuimblesPlayerCharacterActorEntity::render() {
  SorbelCameraManager* cameras = SorbelCameraManager::instance();
  if (StandardCamera::getCameraMode() == StandardCamera::kFirstPersonMode &&
      cameras->getpCurrentCamera() == cameras->getpDefaultCamera())
    return true;
  return RWCharacterActorEntity::render();
}

bool QuimblesPlayerCharacterActorEntity::destroy() { return RWCharacterActorEntity::destroy(); }

bool QuimblesPlayerCharacterActorEntity::activate() {
  RWCharacterActorEntity::activate();
  return true;
}

bool QuimblesPlayerCharacterActorEntity::deactivate() {
  RWCharacterActorEntity::deactivate();
  return true;
}
