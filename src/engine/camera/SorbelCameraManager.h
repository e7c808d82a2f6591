// SorbelCameraManager: the singleton that knows which camera the game
// shows. The default camera is the level's follow camera (it registers
// itself); the current camera is the one updated each frame and the one
// that renders (getpCurrentCamera).
//
// This is the manager's core: the two roles with their setters and getters.
// The story, transition and parallel cameras, transitions and the
// per-frame update come with the camera framework.
//
// Main thread only.
#pragma once

class SorbelCamera;

class SorbelCameraManager {
 public:
  // Created on first use with the tracked new; never destroyed.
  static SorbelCameraManager* instance();

  SorbelCamera* getpDefaultCamera() const { return m_pDefaultCamera; }
  // The camera that renders now.
  SorbelCamera* getpCurrentCamera() const { return m_pCurrentCamera; }

  // Null clears the default role only. Another camera replacing the
  // default one destroys the old default (and clears the current role when
  // it held it); the new default becomes current as well when there is no
  // current camera. True.
  bool setDefaultCamera(SorbelCamera* camera);
  // The new camera takes the old current camera's position, matrix and
  // subject (when both exist) and becomes current. True.
  bool setCurrentCamera(SorbelCamera* camera);

 private:
  SorbelCameraManager() {}
  SorbelCameraManager(const SorbelCameraManager&) = delete;
  SorbelCameraManager& operator=(const SorbelCameraManager&) = delete;

  static SorbelCameraManager* m_pInstance;
  static SorbelCamera* m_pDefaultCamera;
  static SorbelCamera* m_pCurrentCamera;
};
