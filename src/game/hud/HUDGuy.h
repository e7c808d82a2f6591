// HUDGuy: the health figure, nine HUD models in world 2.
//
// One tooth per health point (up to five), a worried pose of the body and
// the teeth below 3 points, an idle animation of the body started at random
// (a chance of 2 in 60 per frame) and run back as soon as it completes, and
// a siren light spinning 10 degrees per frame while the alarm is on. The
// siren shows only while both the figure is shown and the alarm is on;
// asking for the alarm while the figure is hidden switches it off.
//
// Morph targets: the body's target 0 is the idle animation, target 1 the
// low-health pose; each tooth's target 0 is the low-health pose.
//
// Main thread only.
#pragma once

class QuimblesHUDStatic;

class HUDGuy {
 public:
  static constexpr int kNumTeeth = 5;
  static constexpr int kLowHealth = 3;
  static constexpr float kSirenTurn = 10.0f;

  // Creates the nine parts (body, five teeth, eye, barrel, siren), then
  // hides the figure.
  HUDGuy();
  // Reset, then hides and destroys every part.
  virtual ~HUDGuy();
  HUDGuy(const HUDGuy&) = delete;
  HUDGuy& operator=(const HUDGuy&) = delete;

  // One frame; nothing while the figure is hidden.
  void update();
  // Asks every part (the siren only while the alarm is on) to render.
  void Render();
  // Shows or hides the figure; showing refreshes the teeth and poses at once.
  void Show(bool to_show);
  // Switches the alarm (taken as 0 while the figure is hidden); an
  // unchanged mode does nothing.
  void ShowAlarm(int show_mode);
  void Reset();

  // Read-only views for tests.
  QuimblesHUDStatic* get_Body() const { return m_GuyBack; }
  QuimblesHUDStatic* get_Tooth(int i) const { return i >= 0 && i < kNumTeeth ? m_Tooth[i] : nullptr; }
  QuimblesHUDStatic* get_Eye() const { return m_Eye; }
  QuimblesHUDStatic* get_Barrel() const { return m_Barrel; }
  QuimblesHUDStatic* get_Siren() const { return m_Siren; }
  int get_PrevHealthState() const { return m_PrevHealthState; }
  int get_ShowAlarm() const { return m_iShowAlarm; }
  bool get_bActive() const { return m_bActive != 0; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  int m_PrevHealthState;
  QuimblesHUDStatic* m_GuyBack;
  QuimblesHUDStatic* m_Tooth[kNumTeeth];
  QuimblesHUDStatic* m_Eye;
  QuimblesHUDStatic* m_Barrel;
  QuimblesHUDStatic* m_Siren;
  int m_iShowAlarm;
  int m_bActive;
};
