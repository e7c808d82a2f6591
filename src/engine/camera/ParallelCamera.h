// ParallelCamera: the fixed camera of the RenderWare layer's parallel scene
// (scene 2, drawn in its own pass over the 3D picture).
//
// It stands at (21.5, 18, 200) looking down the negative z axis (side
// (-1, 0, 0), up (0, 1, 0), forward (0, 0, -1)) and writes itself through
// its own adapter (class static, scene 2), never the shared one; the
// constructor pushes that placement before the first update. Its update
// applies a changed view-window size (ParallelCameraViewWindow, debug line
// "Parall ViewWindow") to the scene-2 camera once, and flies freely while
// "parallel debug" is on. The camera manager owns one for the whole run.
//
// The destructor deletes its debug lines and page and its adapter (the
// static is null again; a new parallel camera makes a fresh adapter).
//
// Main thread only.
#pragma once

#include "SorbelCamera.h"

// The view-window size asked for, and the size last applied (both 22 at
// start).
extern float ParallelCameraViewWindow;
extern float ParallelCameraViewWindow_;

class ParallelCamera : public SorbelCamera {
 public:
  ParallelCamera();
  ~ParallelCamera() override;

  ParallelCamera& operator=(const SorbelCamera& other) override;
  // The view-window refresh, then the free-fly while parallel debug is on.
  // True.
  bool update() override;
  // Position, side, up, forward through the parallel adapter.
  void UpdateAdapter() override;
  // Moves the eye point and writes it through the parallel adapter (the
  // base would write the main scene's camera).
  void setPosition(ZVec3& position) override;
  // Nothing: the parallel camera has no tuning to restore.
  void ResetToDefaultValues() override;

  bool isParallelDebug() const { return m_isParallelDebug != 0; }
  void setParallelDebug(bool on) { m_isParallelDebug = on; }
  static SubSystemCameraAdapter* getParallelCameraAdapter() { return m_pParallelCameraAdapter; }

 private:
  bool m_isParallelDebug;

  static SubSystemCameraAdapter* m_pParallelCameraAdapter;
};
