// HUDManager: the in-game heads-up display, one object that owns the HUD
// widgets.
//
// What exists so far is the part the AI drives: the 11 action plates (the
// AI's sign bits turn their signs on and off each frame), the health figure
// (whose alarm the AI's siren switches) and the timer slot. Construction
// makes texture dictionary slot 2 ("HUDtexts") current, builds the plates
// in index order with their pad-button ids and types, then the health
// figure, and saves the dictionary back. The other widgets, the frame
// update, drawing, game modes, counters, awards and the best result come
// with the rest of the HUD manager and complete this class in place.
//
// The single manager is made by instance() (the application does it once
// at start-up, before any level); existingInstance() never makes it, so
// code that merely reports to the HUD (the AI) does nothing while there is
// no HUD. Every operation that touches a widget checks that the widget
// exists.
//
// Main thread only.
#pragma once

class HUDGuy;
class HUDMouseTimer;
class QuimblesHUDActionPlate;

class HUDManager {
 public:
  static constexpr int kNumPlates = 11;

  // The manager, made with the tracked new on the first call.
  static HUDManager* instance();
  // The manager or null; never makes it.
  static HUDManager* existingInstance() { return m_pInstance; }
  // Tests: deletes the manager (the graphics layer must still be up).
  static void destroyInstanceForTest();

  HUDManager();
  // Destroys every widget it owns, each only when present.
  virtual ~HUDManager();
  HUDManager(const HUDManager&) = delete;
  HUDManager& operator=(const HUDManager&) = delete;

  // Action plate 0 to 10; the caller keeps the index in range.
  QuimblesHUDActionPlate* getPlate(int index) const { return m_HUDPlates[index]; }
  // Switches the alarm warning: the health figure's alarm (1 on, 0 off).
  void showVXDAlarm(bool on);
  HUDMouseTimer* get_HUDTimer() const { return m_HUDTimer; }
  HUDGuy* get_HUDGuy() const { return m_HUDGuy; }

 private:
  static HUDManager* m_pInstance;

  HUDGuy* m_HUDGuy;
  HUDMouseTimer* m_HUDTimer;
  QuimblesHUDActionPlate* m_HUDPlates[kNumPlates];
};
