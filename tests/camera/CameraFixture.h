// The camera tests' fixture: every test starts and ends with no camera
// manager, no camera class state, no debug menu and no RenderWare layer,
// on a fresh virtual clock with a game timer of its own.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "GameTimer.h"
#include "HostClock.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "ParallelCamera.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eekernel.h"
#include "eepad.h"
#include "rwcamera.h"
#include "rwdevice.h"
#include "rwengine.h"
#include "rwframe.h"

namespace cameratest {

// A plain camera a test places, that counts its updates and its resets.
class CountingCamera : public SorbelCamera {
 public:
  explicit CountingCamera(int* deletions = nullptr) : m_pDeletions(deletions) {}
  ~CountingCamera() override {
    if (m_pDeletions) ++*m_pDeletions;
  }
  bool update() override {
    ++updates;
    return SorbelCamera::update();
  }
  void ResetPosition(int mode) override { resetModes.push_back(mode); }
  void ActivateCamera() override {
    ++activations;
    SorbelCamera::ActivateCamera();
  }
  // Eye at `position`, looking along the unit `forward` with world Y up.
  void place(const ZVec3& position, ZVec3 forward) {
    m_Position = position;
    ZVec3 up(0.0f, 1.0f, 0.0f);
    ZVec3 side = up ^ forward;
    side.normalize();
    up = forward ^ side;
    m_CameraMatrix.setSideVec(side);
    m_CameraMatrix.setUpVec(up);
    m_CameraMatrix.setForwardVec(forward);
  }
  void setVelRotForTest(const ZVec3& v) { m_VelRot = v; }
  ZVec3 velRot() const { return m_VelRot; }
  ZVec3 vel() const { return m_Vel; }

  int updates = 0;
  int activations = 0;
  std::vector<int> resetModes;

 private:
  int* m_pDeletions;
};

class CameraTest : public testing::Test {
 protected:
  static void resetAll() {
    SorbelCameraManager::destroyInstanceForTest();
    SorbelCamera::resetClassStateForTest();
    StandardCamera::m_CameraMode = StandardCamera::kAutoMode;
    StandardCamera::m_defaultAltitude = 30.0f;
    ParallelCameraViewWindow = 22.0f;
    ParallelCameraViewWindow_ = 22.0f;
    DebugMenu::destroyInstanceForTest();
    RWWrapper::destroyInstanceForTest();
    rwhost::reset();
    rwhost::setVideoModes(nullptr, 0);
    rwhost::recorder().reset();
    host::faultClear();
    host::traceEnable(false);
    host::traceClear();
    QUIMBLES_SCREEN_DO_INTERLACE = true;
    QUIMBLES_SCREEN_USE_HALFSCREEN = true;
  }
  void SetUp() override {
    resetAll();
    eeKernelResetForTest();
    testing::internal::CaptureStdout();
    m_timer.reset(new GameTimer(0));
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    resetAll();
    m_timer.reset();
    eeKernelResetForTest();
  }

  // Starts the RenderWare layer quietly.
  static RWWrapper* startLayer() {
    testing::internal::CaptureStdout();
    RWWrapper* layer = RWWrapper::instance();
    testing::internal::GetCapturedStdout();
    return layer;
  }
  static RwMatrix* sceneMatrix(int scene) {
    RWScene* s = RWWrapper::instance()->getRWScene(scene);
    return RwFrameGetMatrix(RwCameraGetFrame(s->getCamera()));
  }
  // One 1/30 s frame on the virtual clock: two vertical blanks, then the
  // game timer's tick.
  void frame() {
    sceGsSyncV(0);
    sceGsSyncV(0);
    m_timer->tick();
  }
  const GameTimer& timer() const { return *m_timer; }

  static std::vector<std::string> takeTrace() {
    std::vector<std::string> lines = host::traceLines();
    host::traceClear();
    return lines;
  }
  static DebugMenuMenu* root() { return DebugMenu::instance()->get_pMenu(); }
  static DebugMenuItem* item(const char* text) { return root()->findItem(text); }
  // The number of lines in the whole menu tree below the root.
  static int countLines(DebugMenuMenu* page) {
    int n = 0;
    for (int i = 0; i < page->get_NumItems(); ++i) {
      ++n;
      if (auto* sub = dynamic_cast<DebugMenuItemMenu*>(page->get_Item(i)))
        if (sub->get_pRefVar()) n += countLines(sub->get_pRefVar());
    }
    return n;
  }

  std::unique_ptr<GameTimer> m_timer;
};

inline bool near(const ZVec3& a, const ZVec3& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

inline bool finite(const ZVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline ZVec3 v3(const RwV3d& v) { return ZVec3(v.x, v.y, v.z); }

}  // namespace cameratest
