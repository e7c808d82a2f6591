// FEModalScreen: what the modal screens around a level share (the tally, and
// the bonus rules and score screens). Such a screen owns one root menu, is
// built and initialised by its constructor and torn down by its destructor,
// and runs its own frame loop in makeChoice until its menu is left:
//
//   before the loop  the music stream at full music volume and the screen's
//                    music started; the menu's Reset; the full-screen fader
//                    stopped (QuimblesFadingScreen::reset)
//   each frame       input update, timer tick, the screen's evolve (which
//                    steps the debug menu, the root menu and the cameras),
//                    the sound frame, then drawFrame
//   after the loop   the music stream purged and drained, and (where the
//                    screen says so) its volume set back to full
//
// Music calls do nothing while there is no sound interface or stream player.
//
// Main thread only.
#pragma once

namespace femodal {

// True when the game's sound interface exists.
bool hasAudio();
// The music stream's volume: GameSound::scaleVol(FE music, volume).
void setMusicVolume(int volume);
// Queues `file` on the music stream (after whatever is queued).
void queueMusic(const char* file);
// Plays `file` on the music stream at once.
void playMusic(const char* file);
// Queues `file` when nothing is queued on the music stream.
void queueMusicWhenEmpty(const char* file);
// Purges the music stream, then runs sound frames until it is empty (at most
// FEMenuMenu::kMusicDrainFrames, each with a bounded wait for the disc).
void purgeAndDrainMusic();
// The debug menu's root step (development build only).
void stepDebugMenu();

// One frame: a 3-D pass that only clears the screen, the 2-D pass with the
// screen's drawing (`draw2d`) and the debug menu, the parallel scene (the
// HUD's 3-D objects), then the frame shown.
void beginFrame();
void endFrame();
template <class F>
void drawFrame(F&& draw2d) {
  beginFrame();
  draw2d();
  endFrame();
}

}  // namespace femodal
