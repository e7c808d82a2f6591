/*
 * Decides, once a frame, whether a camera takes the view or gives it back, from the contact value
 * in its volume. Derived cameras call followTakeOverRule from their evolve; it finds the subject
 * if needed, acts through the camera manager and then clears the value for the next frame's tests.
 */
#include "ProximityTakeOverCamera.h"

#include "HierarchicalCollisionPrimitive.h"
#include "Level.h"
#include "SorbelCameraManager.h"

namespace {

// The player's level name.
const char* const kPlayerName = "torvo";

}  // namespace

ProximityTakeOverCamera::ProximityTakeOverCamera() : m_iOutOfCollisionCounter(0) {}

ProximityTakeOverCamera::~ProximityTakeOverCamera() {
  // A camera that goes with its level while it has the view must not stay
  // the manager's current camera.
  SorbelCameraManager* manager = SorbelCameraManager::existingInstance();
  if (manager && manager->getCurrentCameraRole() == this) manager->setCurrentCamera(nullptr);
}

bool ProximityTakeOverCamera::evolve(const GameTimer&) { return true; }

ProximityTakeOverCamera& ProximityTakeOverCamera::operator=(const SorbelCamera& other) {
  SorbelCamera::operator=(other);
  return *this;
}

void ProximityTakeOverCamera::ResetToDefaultValues() { SorbelCamera::ResetToDefaultValues(); }

void ProximityTakeOverCamera::findSubject() {
  // Looking the player up must never create a level.
  Level* level = Level::existingInstance();
  SceneEntity* player = level ? level->findSceneEntity(ZSizedString<24>(kPlayerName)) : nullptr;
  // A missing level or player stores null, which also drops an earlier subject.
  setSubject(player);
}

void ProximityTakeOverCamera::followTakeOverRule(HierarchicalCollisionPrimitive& volume, ZVec3* peg) {
  if (!m_pSubject) findSubject();
  if (!m_pSubject) return;
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  const float value = volume.getCollisionValue();
  if (value > kTakeOverValue) {
    m_iOutOfCollisionCounter = 0;
    if (manager->getpCurrentCamera() != this) {
      manager->setCurrentCamera(this);
      if (peg) setPosition(*peg);
    }
  } else if (value <= 0.0f && m_iOutOfCollisionCounter >= kHandBackFrames) {
    if (manager->getpCurrentCamera() == this) {
      if (peg) manager->ResetDefaultCamera(3);
      manager->useDefaultCamera(false, 1.0f);
    }
  } else {
    // After strong contact, three frames without contact take the counter from 0 to 3 and the
    // fourth hands back. Without contact it then stops at 3, because the branch above is taken
    // instead.
    ++m_iOutOfCollisionCounter;
  }
  // Left in place, this frame's contact would be read again next frame.
  volume.setCollisionValue(0.0f);
}
