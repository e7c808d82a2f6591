// FEControllerMenu: the controller-options screen: the pad picture with the
// eight labels of its controls (FEControllerButtonDscr), the preset item
// (SETUP 1..3) and the VIBRATION switch, over the controller background,
// with the hints CONTINUE (X) and CANCEL (TRIANGLE).
//
// The labels always show the actions of the preset in force, so a change of
// preset relabels the picture at once; switching vibration on buzzes pad 0
// (through the front end's callback) and the background shakes the pad
// picture while the buzz lasts.
//
// The screen remembers the preset and the vibration setting in force when it
// opens (on its first active frame) and, on leaving:
//   X         keeps them (sound 3);
//   TRIANGLE  puts the remembered ones back straight through the settings,
//             so no buzz (sound 1).
// Both fade the screen out (background hidden); when the fade-out ends the
// menu turns inactive, forgets what it remembered and answers 1, so that
// its parent opens again. SQUARE means nothing here. The cursor moves as on
// the audio screen: DOWN and UP round the ring, sound 0, the item losing the
// selection kicked by -5 or +5.
//
// With display mode 1 the menu leaves the full-screen fader alone (no
// update, no drawing).
//
// Owns its labels (and, through FEMenuMenu, the items and the background).
// Main thread only.
#pragma once
#include "FEMenuMenu.h"
#include "ZVec2.h"

class FEControllerButtonDscr;

class FEControllerMenu : public FEMenuMenu {
 public:
  static constexpr int kNumKeys = 8;
  // Where each label stands (lower-left corner, depth 0.3) and where its
  // line ends on the pad picture, by key slot.
  static const ZVec2 kKeyPositions[kNumKeys];
  static const ZVec2 kKeyLineEnds[kNumKeys];

  // Nothing remembered (preset -1, vibration true); the eight labels made
  // with their places and lines.
  FEControllerMenu();
  // Deletes the labels, then the menu's parts.
  ~FEControllerMenu() override;

  using FEMenuMenu::Step;
  // One frame of the screen (see above): 0 while it stays, 1 in the frame
  // its fade-out ends.
  int Step(int& word) override;
  // The labels, the background, the enter hint, the back hint (unless the
  // root), the items, the fader (unless display mode 1).
  void Render() override;

  FEControllerButtonDscr* get_Key(int slot) const { return slot >= 0 && slot < kNumKeys ? m_pKeys[slot] : nullptr; }
  int get_iStoredSetup() const { return m_iStoredSetup; }
  bool get_bStoredVibration() const { return m_bStoredVibration; }

 private:

  FEControllerButtonDscr* m_pKeys[kNumKeys];
  int m_iStoredSetup;
  bool m_bStoredVibration;
};
