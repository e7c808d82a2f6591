// FEAudioOptionsMenu: the audio-options screen: the volume sliders MUSIC,
// SFX and SPEECH and the STEREO switch, bound to the player's settings, over
// the audio background, with the hints CONTINUE (X), CANCEL (TRIANGLE) and
// DEFAULT (SQUARE).
//
// Every change is heard at once: the items write the settings and call the
// front end's sound callbacks, which re-level the running sounds and play a
// sample. The screen remembers the values in force when it opens (on its
// first active frame) and, on leaving:
//   X         keeps the current values (sound 3);
//   TRIANGLE  puts the remembered values back through the callbacks with
//             the volumes negated, i.e. without samples (sound 1); a
//             remembered volume of 0 negates to 0, which counts as a change
//             with a sample, so the effects and speech samples start, at
//             volume 0;
//   SQUARE    (also on a root, without leaving) sets every volume that is
//             not 100 to 100 without a sample and switches stereo on, with
//             sound 3 once when anything changed.
// X and TRIANGLE fade the screen out (background hidden); when the fade-out
// ends the menu turns inactive, lets the full-screen fader clear, forgets
// the remembered values and answers 1, so that its parent opens again.
//
// The cursor: DOWN and UP move the selection round the ring of items
// (sound 0 each, DOWN first when both are held), the item that loses it
// kicked by -5 (DOWN) or +5 (UP).
//
// Owns the DEFAULT hint (and, through FEMenuMenu, the items and the
// background). Main thread only.
#pragma once
#include "FEMenuMenu.h"

class FEButton;

class FEAudioOptionsMenu : public FEMenuMenu {
 public:
  // The DEFAULT hint: the SQUARE glyph at (359, 74, 0.3).
  static constexpr float kResetX = 359.0f;
  static constexpr float kResetY = 74.0f;

  // Nothing remembered (volumes -1, stereo true); the DEFAULT hint made.
  FEAudioOptionsMenu();
  // Deletes the DEFAULT hint, then the menu's parts.
  ~FEAudioOptionsMenu() override;

  using FEMenuMenu::Step;
  // One frame of the screen (see above): 0 while it stays, 1 in the frame
  // its fade-out ends.
  int Step(int& word) override;
  // The menu's own drawing, then the DEFAULT hint.
  void Render() override;

  FEButton* get_ButtonReset() const { return m_pButtonReset; }
  float get_StoredVolumeMusic() const { return m_fStoredVolumeMusic; }
  float get_StoredVolumeSfx() const { return m_fStoredVolumeSfx; }
  float get_StoredVolumeSpeech() const { return m_fStoredVolumeSpeech; }
  bool get_StoredStereoFlag() const { return m_bStoredStereoFlag; }

 private:
  // Volumes -1, stereo true.
  void forget();
  // SQUARE: the defaults, sound 3 when anything changed.
  void setDefaults();

  FEButton* m_pButtonReset;
  float m_fStoredVolumeMusic;
  float m_fStoredVolumeSfx;
  float m_fStoredVolumeSpeech;
  bool m_bStoredStereoFlag;
};
