// HUDCoinsContainer: one HUD counter (coins, lives, canisters or mice): a
// number plate and a symbol beside it.
//
// A change of the count shows both models (they slide in from the screen's
// edge) and flips the plate to the new number; when the count has not
// changed for the waiting time (seconds of game time; 0 or less: never),
// both are told to hide, every frame until the next change.
//
// Main thread only; count changes render into textures (outside the render
// passes).
#pragma once

#if defined(QUIMBLES_VARIANT_OLD)
// The older build's form: the HUD's one coin counter, drawn in the 2D pass
// as a three-digit number ("%03d" at (490, 400), size 0.4, in the big 2D
// font), with a ghost of the number before it (the count minus one) that
// swells about its middle, drifts up and fades each time the count rises:
// its activity runs from 0 to 100 by coin_counter_step per update (17
// updates with the start values), its size is 0.4 + 0.4 x 0.5 x activity x
// coin_counter_scale, its alpha 180 - 1.5 x activity. Each rise also queues
// a HUDCoinObject (newest at the head); from the sixth on the oldest is
// dropped with "INFO: coin deleted fron the queue", so at most five stay.
//
// Main thread only.
#include "ZSList.h"

class HUDCoinObject;

// Tuning values, on the debug page "HUD MENU".
extern float coin_counter_scale;    // 0.02: the ghost's growth per activity unit
extern float coin_counter_step;     // 6: ghost activity per update
extern float coin_counter_scale_y;  // 0.1: the ghost's rise per unit of its growth

class HUDCoinsContainer {
 public:
  static constexpr int kX = 490;
  static constexpr int kY = 400;
  static constexpr float kSize = 0.4f;
  static constexpr int kMaxQueued = 5;

  // Count 0 (no coin object), ghost idle (100), its debug items.
  HUDCoinsContainer();
  // Reset, then the queue goes.
  virtual ~HUDCoinsContainer();
  HUDCoinsContainer(const HUDCoinsContainer&) = delete;
  HUDCoinsContainer& operator=(const HUDCoinsContainer&) = delete;

  void setNumCoins(int n);
  // Steps the coin objects; the ghost moves on.
  void update();
  void Render();
  // Deletes the coin objects; count 0, ghost idle.
  void Reset();

  int get_numCoins() const { return m_numCoins; }
  float get_GhostActivity() const { return m_GhostActivity; }
  int get_numQueued() const { return m_List.getNumItems(); }
  // The ghost's size and alpha at the current activity.
  float ghostSize() const;
  int ghostAlpha() const;

 private:
  int m_numCoins;
  ZSList<HUDCoinObject*> m_List;
  float m_GhostActivity;
};
#else

class QuimblesCounterPlate;
class QuimblesCounterSign;

class HUDCoinsContainer {
 public:
  // Count 0 (nothing shown), no total, waiting time -1; makes the plate and
  // the sign.
  HUDCoinsContainer();
  // Reset, then destroys the plate and the sign.
  virtual ~HUDCoinsContainer();
  HUDCoinsContainer(const HUDCoinsContainer&) = delete;
  HUDCoinsContainer& operator=(const HUDCoinsContainer&) = delete;

  // Types 0 to 3 type the plate and the sign; others change nothing.
  void set_Type(int type);
  // A new count: shows the counter, restarts the waiting time and puts the
  // number on the plate. The same count again does nothing.
  void setNumCoins(int numCoins);
  // Stores the total and updates the plate's text; does not show the
  // counter.
  void setNumTotalCoins(int numTotalCoins);
  void setDelayValue(float value) { m_fDelayValue = value; }
  // Shows or hides both models (the waiting time is not restarted).
  void Show(bool to_show);
  // Steps both models, then hides them once the waiting time has passed.
  void update();
  // The count becomes 0 (the plate keeps its text); for a new level.
  void Reset();
  void Render();

  int get_numCoins() const { return m_numCoins; }
  int get_totalCoins() const { return m_totalCoins; }
  float get_DelayValue() const { return m_fDelayValue; }
  float get_TimeLastUpdated() const { return m_fTimeLastUpdated; }
  QuimblesCounterPlate* get_Plate() const { return m_pPlate; }
  QuimblesCounterSign* get_Sign() const { return m_pButton; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  int m_numCoins;
  int m_totalCoins;
  float m_fDelayValue;
  QuimblesCounterPlate* m_pPlate;
  QuimblesCounterSign* m_pButton;
  float m_fTimeLastUpdated;
};
#endif
