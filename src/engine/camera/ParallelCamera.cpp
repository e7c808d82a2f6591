/*
 * Places the parallel scene's camera once at construction and pushes it through an adapter that
 * belongs to the class, so the main scene's camera is not written. After that, update does two
 * separate jobs: it hands a changed view-window size to the scene's camera, and it runs the base's
 * free-fly in debug. The adapter's methods test for null because the static is empty once a
 * parallel camera has been destroyed.
 */
#include "ParallelCamera.h"

#include <initializer_list>

#include "CameraDebugLines.h"
#include "RWScene.h"
#include "RWUtils.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "SubSystemCameraAdapter.h"

float ParallelCameraViewWindow = 22.0f;
float ParallelCameraViewWindow_ = 22.0f;

SubSystemCameraAdapter* ParallelCamera::m_pParallelCameraAdapter = nullptr;

namespace {

// The parallel scene's index and the size its view window is set for.
constexpr int kParallelScene = 2;
constexpr float kViewWidth = 512.0f;
constexpr float kViewHeight = 224.0f;

#if !defined(ZRELEASE)
const char* const kPage = "PARALLEL CAMERA";
#endif

}  // namespace

ParallelCamera::ParallelCamera() : m_isParallelDebug(false) {
  if (!m_pParallelCameraAdapter) m_pParallelCameraAdapter = SRB_NEW SubSystemCameraAdapter();
  m_pParallelCameraAdapter->setCameraType(kParallelScene);
#if !defined(ZRELEASE)
  // The page must come first: a line whose page is missing is not added.
  cameradebug::addPage("CAMERA SETTINGS", kPage);
  cameradebug::addLine(kPage, "parallel debug", &m_isParallelDebug);
  cameradebug::addLine(kPage, "par_pos.x", &m_Position.x, 0.0f, 10.0f, 0.1f);
  cameradebug::addLine(kPage, "par_pos.y", &m_Position.y, 0.0f, 10.0f, 0.1f);
  cameradebug::addLine(kPage, "par_pos.z", &m_Position.z, 0.0f, 10.0f, 0.1f);
  cameradebug::addLine(kPage, "Parall ViewWindow", &ParallelCameraViewWindow, 0.2f, 1000.0f, 0.2f);
#endif
  m_Position = ZVec3(21.5f, 18.0f, 200.0f);
  // The side vector is up cross forward: (0, 1, 0) x (0, 0, -1) = (-1, 0, 0). A new view direction
  // needs a side vector to match.
  m_CameraMatrix.setSideVec(-1.0f, 0.0f, 0.0f);
  m_CameraMatrix.setUpVec(0.0f, 1.0f, 0.0f);
  m_CameraMatrix.setForwardVec(0.0f, 0.0f, -1.0f);
  // Inside a constructor this virtual call runs this class's own version, so the placement goes to
  // the parallel adapter.
  UpdateAdapter();
}

ParallelCamera::~ParallelCamera() {
#if !defined(ZRELEASE)
  // The lines listed point at this object's fields and must not outlive it. "Parall ViewWindow"
  // points at a global, so it is not listed.
  for (const char* text : {"par_pos.x", "par_pos.y", "par_pos.z", "parallel debug", kPage})
    cameradebug::deleteItem(text);
#endif
  delete m_pParallelCameraAdapter;
  m_pParallelCameraAdapter = nullptr;
}

ParallelCamera& ParallelCamera::operator=(const SorbelCamera& other) {
  SorbelCamera::operator=(other);
  return *this;
}

bool ParallelCamera::update() {
  if (ParallelCameraViewWindow != ParallelCameraViewWindow_) {
    RWWrapper* renderer = RWWrapper::existingInstance();
    RWScene* scene = renderer ? renderer->getRWScene(kParallelScene) : nullptr;
    RwCamera* camera = scene ? scene->getCamera() : nullptr;
    // Without the scene's camera the size stays pending until there is one.
    if (camera) {
      ParallelCameraViewWindow_ = ParallelCameraViewWindow;
      CameraSetViewWindow(camera, kViewWidth, kViewHeight, ParallelCameraViewWindow_,
                          QUIMBLES_SCREEN_WIDTH / QUIMBLES_SCREEN_HEIGHT);
    }
  }
  if (m_isParallelDebug) Move();
  return true;
}

void ParallelCamera::UpdateAdapter() {
  if (!m_pParallelCameraAdapter) return;
  m_pParallelCameraAdapter->SetPosition(m_Position);
  m_pParallelCameraAdapter->SetSide(getSide());
  m_pParallelCameraAdapter->SetUp(getUp());
  m_pParallelCameraAdapter->SetForward(getForward());
}

// Only the eye point is pushed; the adapter keeps the side, up and forward vectors it was last
// given.
void ParallelCamera::setPosition(ZVec3& position) {
  m_Position = position;
  if (m_pParallelCameraAdapter) m_pParallelCameraAdapter->SetPosition(position);
}

void ParallelCamera::ResetToDefaultValues() {}
