// The old build's reading of the "MISC CAMERA" debug page (test_StepMenu):
// two switches that put the player under the level's test cameras and the
// main camera's view window. Only changes act: each value is compared with
// the copy last seen, and a switch left on never re-applies its camera.
#include <cstdint>

#include "Level.h"
#include "PeggedCamera.h"
#include "RWScene.h"
#include "RWUtils.h"
#include "RWWrapper.h"
#include "RailCamera.h"
#include "SorbelCameraManager.h"
#include "SubSystemCameraAdapter.h"
#include "ZGString.h"

bool SwitchToPeggedCamera_ = false;
bool SwitchToRailCamera_ = false;
float MainCameraViewWindow_ = 1.0f;

namespace {

// The level keeps its entities' names in lower case, so a look-up by a
// mixed-case name is made in lower case.
SceneEntity* findByName(Level* level, const char* name) {
  ZGString lower(name);
  lower.makeLowercase();
  return level->findSceneEntity(lower);
}

// Puts the player ("Torvo", none when missing) under the level's camera of
// that name when it is of the wanted kind, and makes it current.
template <typename Camera>
void takeOverWith(const char* name) {
  Level* level = Level::instance();
  Camera* camera = dynamic_cast<Camera*>(findByName(level, name));
  if (!camera) return;
  camera->setSubject(findByName(level, "Torvo"));
  SorbelCameraManager::instance()->setCurrentCamera(camera);
}

// Acts on a change of one switch; true while the switch stands on.
template <typename Camera>
bool stepSwitch(bool value, bool& lastSeen, const char* name) {
  if (value != lastSeen) {
    lastSeen = value;
    if (value) {
      takeOverWith<Camera>(name);
    } else {
      SorbelCameraManager::instance()->useDefaultCamera(false, 1.0f);
    }
  }
  return lastSeen;
}

}  // namespace

void test_StepMenu() {
  if (stepSwitch<PeggedCamera>(SwitchToPeggedCamera, SwitchToPeggedCamera_, "PCamera1")) return;
  if (stepSwitch<RailCamera>(SwitchToRailCamera, SwitchToRailCamera_, "RCamera1")) return;
  if (MainCameraViewWindow == MainCameraViewWindow_) return;
  MainCameraViewWindow_ = MainCameraViewWindow;
  RWWrapper* rw = RWWrapper::existingInstance();
  RWScene* scene = rw ? rw->getRWScene(0) : nullptr;
  RwCamera* camera = scene ? scene->getCamera() : nullptr;
  if (camera)
    CameraSetViewWindow(camera, 512.0f, 224.0f, MainCameraViewWindow, QUIMBLES_SCREEN_WIDTH / QUIMBLES_SCREEN_HEIGHT);
}
