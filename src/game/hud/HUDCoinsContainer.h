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
