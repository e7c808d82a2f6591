// SorbelCameraManager: the singleton that decides which camera the game
// shows.
//
// Roles: the default camera (the level's follow camera or a bonus-game
// camera, which registers itself when it is initialised), the current
// camera (updated each frame), and three cameras of the manager's own that
// live for the whole run: the story, transition and parallel cameras,
// created in that order by the constructor (the first of them creates the
// shared renderer adapter).
//
// Switching hands the outgoing camera's eye point, matrix and subject to the
// incoming one (operator=) and activates it. A switch back to the default
// camera may run a timed transition instead: the default camera becomes
// current at once, but the transition camera renders (getpCurrentCamera)
// and is updated until it reports its end; only then is the current camera
// activated and updated again (from the next frame). The first pad's status
// code is 2 while a transition runs and 0 after it.
//
// Each frame (update): the parallel camera, then the transition or the
// current camera, then the camera-zone check.
//
// A default camera replaced by another one leaves the game: a level camera
// is unlisted, destroyed and deleted once through
// SceneEntity::removeFromGame (the level's list owns it); a camera that no
// list holds (a test's) is left to its creator.
//
// Main thread only; the class statics are plain values.
#pragma once

class GameTimer;
class SorbelCamera;
class StoryCamera;
class TransitionCamera;
class ParallelCamera;
class CameraZone;

class SorbelCameraManager {
 public:
  // Created on first use with the tracked new; never destroyed.
  static SorbelCameraManager* instance();
  // The manager or null; never creates it.
  static SorbelCameraManager* existingInstance() { return m_pInstance; }

  SorbelCamera* getpDefaultCamera() const { return m_pDefaultCamera; }
  // The camera that renders now: the transition camera while a transition
  // runs, else the current camera.
  SorbelCamera* getpCurrentCamera() const;
  StoryCamera* getStoryCamera() const { return m_pStoryCamera; }
  TransitionCamera* getTransitionCamera() const { return m_pTransitionCamera; }
  ParallelCamera* getParallelCamera() const { return m_pParallelCamera; }
  // The current camera role itself, whatever renders.
  SorbelCamera* getCurrentCameraRole() const { return m_pCurrentCamera; }
  bool isInTransition() const { return m_inTransition; }
  // The current camera is the story camera.
  bool isInStoryMode() const;
  void setpActiveZone(CameraZone* zone) { m_pActiveZone = zone; }
  CameraZone* getpActiveZone() const { return m_pActiveZone; }

  // Null clears the default role only. Another camera replacing the default
  // one removes the old default from the game (and clears the current role
  // when it held it); the new default becomes current as well when there is
  // no current camera. True.
  bool setDefaultCamera(SorbelCamera* camera);
  // The new camera takes the old current camera's position, matrix and
  // subject (when both exist), becomes current and is activated. True.
  bool setCurrentCamera(SorbelCamera* camera);
  // Back to the default camera, with a transition of `seconds` when asked
  // (and there is a current camera). Nothing when it is current already or
  // there is none. True.
  bool useDefaultCamera(bool withTransition, float seconds);
  // The story camera takes over from the current camera. True.
  bool useStoryCamera();
  // Starts a transition from `from` toward `to` (without `from` only the
  // current role changes); `to` becomes current at once.
  void doTransition(SorbelCamera* from, SorbelCamera* to, float seconds);
  // The default camera takes the current camera's place and is reset by the
  // mode.
  void ResetDefaultCamera(int mode);
  // The per-frame step; the timer is not used. True.
  bool update(const GameTimer& timer);

  // Deletes the manager and its three cameras and clears every role and
  // class-wide camera value (SorbelCamera::resetClassStateForTest, the
  // follow camera's mode, altitudes and tuning values). Other cameras must
  // be gone already. Tests only.
  static void destroyInstanceForTest();

 private:
  SorbelCameraManager();
  ~SorbelCameraManager();
  SorbelCameraManager(const SorbelCameraManager&) = delete;
  SorbelCameraManager& operator=(const SorbelCameraManager&) = delete;

  // Sets the first pad's status code (transitions: 2, then 0).
  static void setPadStatus(int status);
  // Removes a replaced default camera from the game (see above).
  static void retireCamera(SorbelCamera* camera);

  CameraZone* m_pActiveZone;

  static SorbelCameraManager* m_pInstance;
  static SorbelCamera* m_pDefaultCamera;
  static SorbelCamera* m_pCurrentCamera;
  static StoryCamera* m_pStoryCamera;
  static TransitionCamera* m_pTransitionCamera;
  static ParallelCamera* m_pParallelCamera;
  static bool m_inTransition;
};
