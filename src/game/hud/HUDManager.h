// HUDManager: the in-game heads-up display, one object that owns every HUD
// widget for the whole run.
//
// It builds the widgets once (the constructor, in a fixed order, with the
// HUD's texture dictionary "HUDtexts" current, and saves that dictionary
// afterwards), steps them each frame (update, or updatePause under the
// pause menu), draws the 2-D ones in the game's 2-D pass (Render; the 3-D
// ones live in the HUD worlds and are drawn with them) and shows or hides
// whole groups as the game mode changes (setGameMode: 0 play, 1 cleared, 2
// paused, 3 fading, 4 speech box up; other values are stored and change
// nothing). It keeps the best result of the timed scare game. The AI
// reaches the widgets through the accessors and feeds counters, the held
// object, the timer and awards.
//
// Every operation that touches a widget first checks that it exists;
// getButton and getPlate answer null for an index out of range, and every
// caller skips a null widget.
//
// A singleton made by the first instance() with the tracked new; the game
// never destroys it. Main thread only.
#pragma once

class HUDHeldObject;
class HUDGuy;
class HUDMouseTimer;
class HUDSpeechSystem;
class HUDDisabledInputScreen;
class QuimblesHUDActionPlate;
class QuimblesHUDButton;
class HUDCoinsContainer;
class HUDAwardEffect;
class HUDLogoAwardObject;
class HUDVXDTextEffect;

enum HUDGameMode {
  HUD_GAME_MODE_PLAY = 0,
  HUD_GAME_MODE_CLEARED = 1,
  HUD_GAME_MODE_PAUSED = 2,
  HUD_GAME_MODE_FADING = 3,
  HUD_GAME_MODE_SPEECH = 4,
};

class HUDManager {
 public:
  static constexpr int kNumPlates = 11;
  static constexpr int kNumButtons = 4;
  static constexpr int kNumCounters = 4;
  static constexpr int kDictionarySlot = 2;
  static const char kDictionaryName[];  // "HUDtexts"

  static HUDManager* instance();
  // Builds every widget (see the file's comment).
  HUDManager();
  // Destroys every widget it owns.
  virtual ~HUDManager();
  HUDManager(const HUDManager&) = delete;
  HUDManager& operator=(const HUDManager&) = delete;

  // One frame of every widget while the game runs; true.
  bool update();
  // One frame of the widgets that stay alive under the pause menu; true.
  bool updatePause();
  // The 2-D widgets, inside the 2-D pass.
  void Render();
  void setGameMode(int mode);
  // The speech box opens (true) or starts to close (false).
  void showSpeech(bool on);
  // Counters and held object as a group (hiding also stops the alarm text
  // and the timer).
  void Show(bool on);
  void setHintMode(bool on);
  // Any action plate or pad button still visible.
  bool onScreen();
  // For a new or restarted level.
  void Reset();
  // Clears the best result and the current scare count.
  void ResetValues();

  // Pad button 0 to 3, action plate 0 to 10; null out of range.
  QuimblesHUDButton* getButton(int index);
  QuimblesHUDActionPlate* getPlate(int index);

  void updateCoins(int n);
  void updateLives(int n);
  void updateCanisters(int n);
  // Counter 3 shows n; from 5 scares on, the timer's seconds join the best
  // result.
  void updateMice(int n);
  // More scares win; among equal scares more remaining seconds win.
  void updateBestMice(int scares, float seconds);
  // Null empties the holder.
  void updateHeldObject(const char* modelName);
  void showVXDAlarm(bool on);
  // Kinds 0 (scares) and 1 (canisters) also show the logo awards.
  void startAwardEffect(int kind);

  HUDHeldObject* get_HUDHeld() const { return m_HUDHeld; }
  HUDMouseTimer* get_HUDTimer() const { return m_HUDTimer; }
  HUDSpeechSystem* get_HUDSpeech() const { return m_HUDSpeech; }
  int get_iBestScares() const { return m_iBestScares; }
  int get_fBestScareTime() const { return m_fBestScareTime; }
  int get_iCurScares() const { return m_iCurScares; }

  // The other widgets and the mode, for the game's owners and tests.
  HUDGuy* get_HUDGuy() const { return m_HUDGuy; }
  HUDDisabledInputScreen* get_HUDDisabledEffect() const { return m_HUDDisabledEffect; }
  HUDCoinsContainer* get_HUDCoins(int index) const;
  HUDAwardEffect* get_HUDAward() const { return m_HUDAward; }
  HUDLogoAwardObject* get_HUDLogoLeft() const { return m_HUDLogoLeft; }
  HUDLogoAwardObject* get_HUDLogoRight() const { return m_HUDLogoRight; }
  HUDVXDTextEffect* get_HADVXDAlarm() const { return m_HADVXDAlarm; }
  int get_iGameMode() const { return m_iGameMode; }

  // Tests: the manager when it exists (never builds it); deletes it (while
  // the graphics kit is up) so that the next instance() builds it anew.
  static HUDManager* existingInstance() { return m_pInstance; }
  static void destroyInstanceForTest();

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  static HUDManager* m_pInstance;

  HUDHeldObject* m_HUDHeld;
  HUDGuy* m_HUDGuy;
  HUDMouseTimer* m_HUDTimer;
  int m_iBestScares;
  int m_fBestScareTime;
  int m_iCurScares;
  HUDSpeechSystem* m_HUDSpeech;
  HUDDisabledInputScreen* m_HUDDisabledEffect;
  QuimblesHUDActionPlate* m_HUDPlates[kNumPlates];
  QuimblesHUDButton* m_HUDButtons[kNumButtons];
  HUDCoinsContainer* m_HUDCoins[kNumCounters];
  HUDAwardEffect* m_HUDAward;
  HUDLogoAwardObject* m_HUDLogoLeft;
  HUDLogoAwardObject* m_HUDLogoRight;
  HUDVXDTextEffect* m_HADVXDAlarm;
  int m_iGameMode;
};
