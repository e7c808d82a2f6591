// SubSystemCameraAdapter: the one place where a camera of the camera
// package touches the renderer.
//
// A camera keeps its own eye point and axis matrix; whenever it is placed or
// turned it hands them to an adapter, which writes them into the modelling
// matrix of the camera frame of one RenderWare scene and tells the frame
// that it changed (RwFrameUpdateObjects after every single write, so a full
// update touches the frame four times). Cameras never write the kit
// themselves.
//
// Two adapters live while the game runs: the shared one of every camera
// (SorbelCamera::m_pCameraAdapter, scene 0, the main 3D scene; never freed)
// and the parallel camera's own (scene 2, the parallel scene).
//
// Each setter looks the scene and its camera up afresh (a new scene index
// takes effect at the next call) and copies only x, y and z of the vector:
// the fourth word of a ZVec3 is never read. The adapter neither normalises
// nor orthogonalises: the cameras hand over orthonormal axes. Without a
// RenderWare layer (RWWrapper::existingInstance() is null), or without the
// scene's camera or frame, a setter writes nothing; it never starts the
// graphics kit on its own.
//
// Main thread only.
#pragma once

class ZVec3;

class SubSystemCameraAdapter {
 public:
  // Scene index 0.
  SubSystemCameraAdapter();
  ~SubSystemCameraAdapter();
  SubSystemCameraAdapter(const SubSystemCameraAdapter&) = delete;
  SubSystemCameraAdapter& operator=(const SubSystemCameraAdapter&) = delete;

  // The RenderWare scene whose camera this adapter drives (0 main, 2
  // parallel).
  void setCameraType(int type) { m_CameraType = type; }
  int getCameraType() const { return m_CameraType; }

  // The position, right, up and at rows of the camera frame's matrix.
  void SetPosition(ZVec3& position);
  void SetSide(ZVec3& side);
  void SetUp(ZVec3& up);
  void SetForward(ZVec3& forward);

 private:
  enum Row { kRowPosition, kRowRight, kRowUp, kRowAt };
  void writeRow(Row row, const ZVec3& value);

  int m_CameraType;
};

// The debug lines of the "MISC CAMERA" page: flags and a view-window size
// that only the debugging user sets; nothing else reads them.
extern bool SwitchToPeggedCamera;
extern bool SwitchToRailCamera;
extern float MainCameraViewWindow;

// Start-up: makes sure "CAMERA SETTINGS" exists under "MAIN MENU", adds the
// page "MISC CAMERA" under it and its three lines, each only when its page
// exists and no item of its text is anywhere in the menu (a second call adds
// nothing). Empty in the release build, which has no debug menu.
void test_AddMenuText();

#if defined(QUIMBLES_VARIANT_OLD)
// The old build reads the page once per game step, right after the camera
// manager's update. Each value acts only when it differs from the copy last
// seen (the copies below, false, false, 1.0 at start):
//   - "Switch to pegged" turned on: the level's entity "PCamera1", when it
//     is a pegged camera, gets "Torvo" as its subject (none when missing)
//     and becomes the current camera; turned off: the default camera
//     returns without a transition. While it stands on, nothing else is
//     looked at.
//   - "Switch to rail": the same with "RCamera1", a rail camera.
//   - with both off, a new "Main ViewWindow" value sets scene 0's camera's
//     view window (512, 224, the value, the screen's aspect).
void test_StepMenu();
extern bool SwitchToPeggedCamera_;
extern bool SwitchToRailCamera_;
extern float MainCameraViewWindow_;
#endif
