// FEModalLoop: what the modal screens run around a level (the bonus rules
// before a bonus game, its score table after) share in their frame loops.
//
// Music. The screens play their music on the AI manager's music stream
// through the game's sound interface; without that interface (or its stream
// player) every music call here does nothing. Volumes are given on the
// 0..127 scale and scaled by the player's music setting.
//
// The frame. A modal screen draws one frame as: the 3-D pass begun and ended
// at once (the screen is cleared, no world is drawn, even while a level is
// loaded), the 2-D pass with the screen's own drawing and then the debug
// menu, the parallel pass (the HUD's 3-D objects), and the frame shown.
//
// Main thread only.
#pragma once

namespace femodal {

// True when the game's sound interface and its stream player exist.
bool hasMusic();
// The music stream's volume: scaleVol(FE music, volume).
void setMusicVolume(int volume);
// Queues `file` on the music stream when nothing is queued there.
void queueMusicWhenIdle(const char* file);
// Starts `file` on the music stream at once (whatever was queued goes).
void playMusic(const char* file);
// Purges the music stream and runs sound frames until it has let go of
// every item (bounded: an item whose file is still being read is given the
// disc's time between the frames, FEMenuMenu::kMusicDrainFrames at most).
void drainMusic();

// One frame as described above, `draw2d` inside the 2-D pass.
void beginFrame();
void endFrame();
template <class F>
void renderFrame(F&& draw2d) {
  beginFrame();
  draw2d();
  endFrame();
}

}  // namespace femodal
