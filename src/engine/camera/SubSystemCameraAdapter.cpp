/*
 * Copies one camera vector at a time into the matrix of a RenderWare camera frame. The four
 * setters differ only in the row they name; writeRow does the lookup, the copy and the update
 * notice. Also holds the debug menu's camera values and the function that registers them.
 */
#include "SubSystemCameraAdapter.h"

#include "CameraDebugLines.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "ZVec3.h"
#include "rwcamera.h"
#include "rwframe.h"

// The menu receives the addresses of these three values, so they need static storage.
bool SwitchToPeggedCamera = false;
bool SwitchToRailCamera = false;
float MainCameraViewWindow = 1.0f;

SubSystemCameraAdapter::SubSystemCameraAdapter() : m_CameraType(0) {}

SubSystemCameraAdapter::~SubSystemCameraAdapter() {}

void SubSystemCameraAdapter::SetPosition(ZVec3& position) { writeRow(kRowPosition, position); }
void SubSystemCameraAdapter::SetSide(ZVec3& side) { writeRow(kRowRight, side); }
void SubSystemCameraAdapter::SetUp(ZVec3& up) { writeRow(kRowUp, up); }
void SubSystemCameraAdapter::SetForward(ZVec3& forward) { writeRow(kRowAt, forward); }

void SubSystemCameraAdapter::writeRow(Row row, const ZVec3& value) {
  RWWrapper* renderer = RWWrapper::existingInstance();
  RWScene* scene = renderer ? renderer->getRWScene(m_CameraType) : nullptr;
  RwCamera* camera = scene ? scene->getCamera() : nullptr;
  RwFrame* frame = camera ? RwCameraGetFrame(camera) : nullptr;
  RwMatrix* matrix = frame ? RwFrameGetMatrix(frame) : nullptr;
  // A null at any step above carries down to here, so one test covers the whole chain.
  if (!matrix) return;
  RwV3d* target = nullptr;
  switch (row) {
    case kRowPosition:
      target = RwMatrixGetPos(matrix);
      break;
    case kRowRight:
      target = RwMatrixGetRight(matrix);
      break;
    case kRowUp:
      target = RwMatrixGetUp(matrix);
      break;
    case kRowAt:
      target = RwMatrixGetAt(matrix);
      break;
  }
  target->x = value.x;
  target->y = value.y;
  target->z = value.z;
  // The row was written directly through a pointer, so without this call the frame's dependent
  // matrices would stay stale.
  RwFrameUpdateObjects(frame);
}

void test_AddMenuText() {
#if !defined(ZRELEASE)
  cameradebug::addPage("MAIN MENU", "CAMERA SETTINGS");
  cameradebug::addPage("CAMERA SETTINGS", "MISC CAMERA");
  cameradebug::addLine("MISC CAMERA", "Switch to pegged", &SwitchToPeggedCamera);
  cameradebug::addLine("MISC CAMERA", "Switch to rail", &SwitchToRailCamera);
  cameradebug::addLine("MISC CAMERA", "Main ViewWindow", &MainCameraViewWindow, 0.2f, 1000.0f, 0.2f);
#endif
}
