// The game-options screens as the front end sets them up (their layout,
// items, hints and backgrounds), with the player's settings put back after
// every test and the recording sound interface listening (the front end's
// bank is handle 7).
//
// A screen is opened the way its parent's sub-menu item opens it
// (set_IsActive, fade direction 1) and stepped like a non-root menu: the
// pads updated, then Step with the given pad word.
#pragma once
#include "FrontEndFixture.h"

class FEAudioOptionsMenu;
class FEControllerMenu;
class FECenterScreenMenu;
class FEMenu;

class OptionsScreens : public FrontEndTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The screens with their layout; owned by the caller.
  static FEAudioOptionsMenu* makeAudioMenu();
  static FEControllerMenu* makeControllerMenu();
  static FECenterScreenMenu* makeCenterScreenMenu();

  // One frame: the pads updated (pad 0 holding nothing), then Step(word).
  static int frame(FEMenu& menu, int word);
  // Opened by its parent and stepped until fully shown (25 frames).
  static void open(FEMenu& menu);
  // Frames with no word until the result is not 0 (at most `limit`).
  static int runUntilResult(FEMenu& menu, int limit = 100);

 private:
  int m_music = 0, m_sfx = 0, m_speech = 0, m_setup = 0, m_x = 0, m_y = 0;
  bool m_stereo = true, m_vibration = true;
};
