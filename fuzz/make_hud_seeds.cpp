// Writes the seed corpus of hud_fuzz (fuzz/HudFuzzOps.h) into a folder:
//   make_hud_seeds <corpus folder>
// The seeds follow the tests' fixtures: the speech box's seven-line text
// typed, scrolled and closed; a level's loading reports with its picture,
// progress and finish; play, pause and fades with the counters, timer,
// alarm and awards; the pause menu over the level's statistics, QUIT and
// its question answered YES.
#include <cstdio>
#include <string>
#include <vector>

#include "HudFuzzOps.h"

using namespace hudfuzz;

namespace {

// Builds four byte programs for hud_fuzz and writes each to a file of its own. Every scenario
// function starts an empty vector and appends operation codes, each followed by its operands, in
// the order they are to happen. Nothing separates the entries, so a missing operand shifts the
// meaning of the bytes after it. Between operations, frames() and pausedFrames() append clock
// steps and drawing, which give the screen time to react. The scenarios share no state, and main()
// only collects whether the files were written.
void frames(std::vector<uint8_t>& s, int n, bool paused = false) {
  for (int i = 0; i < n; ++i) {
    s.push_back(kTick);
    put16(s, 17);  // milliseconds: a sixtieth of a second
    s.push_back(kFrame);
    s.push_back(paused ? 1 : 0);
  }
}

std::vector<uint8_t> speech() {
  std::vector<uint8_t> s;
  s.push_back(kGameMode);
  s.push_back(0);
  s.push_back(kSpeechText);
  putText(s,
          "Welcome to the desk floor, little Quimble. Tonight you scare the staff. "
          "Everybody on this floor works late, so stay out of the watcher's sight. "
          "Canisters lie about the hall; five of them open the office at the end. "
          "Sometimes the alarm goes off; then hide behind the crates until quiet. "
          "Frightening five people before the timer runs out earns a scarer award. "
          "Meanwhile the lamps light you up, so keep to the shadows near the walls. "
          "Afterwards press the button when you are ready to begin the long night.");
  frames(s, 20);
  s.push_back(kSpeechButtons);
  s.push_back(0);
  // A pad entry is the button mask's low byte, its high byte, then a stick value, so 0x00, 0x10 is
  // mask 0x1000.
  s.push_back(kPad);
  s.push_back(0x00);
  s.push_back(0x10);  // up
  s.push_back(128);
  frames(s, 4);
  s.push_back(kPad);
  s.push_back(0x40);  // cross
  s.push_back(0);
  s.push_back(30);  // stick up
  frames(s, 2);
  s.push_back(kSpeechButtons);
  s.push_back(3);
  s.push_back(kSpeechClose);
  frames(s, 10);
  return s;
}

std::vector<uint8_t> loading() {
  std::vector<uint8_t> s;
  s.push_back(kLoadStart);
  s.push_back(0);
  s.push_back(kLoadPicture);
  s.push_back(1);
  const char* steps[] = {"Pause stuff init", "HUD stuff init", "SWAD read", "WAD read", "Level loading"};
  // Progress is sent in eighths because the operand is a whole number: 83 stands for 10.375, the
  // nearest step below 10.42. Entries pair with steps[] by index, so both arrays and the loop
  // bound change together.
  const int progress[] = {21, 22, 83, 163, 349};  // x 8: 2.66, 2.8, 10.42, 20.42, 43.68
  for (int i = 0; i < 5; ++i) {
    s.push_back(kLoadReport);
    putText(s, steps[i]);
    s.push_back(kLoadProgress);
    put16(s, progress[i]);
  }
  s.push_back(kLoadProgress);
  put16(s, 786);  // 98.25
  s.push_back(kLoadProgress);
  put16(s, 800);
  s.push_back(kLoadFinish);
  s.push_back(kLoadPicture);
  // The operand is one byte, so -1 goes out as 255.
  s.push_back(static_cast<uint8_t>(-1));
  s.push_back(kLoadStart);
  s.push_back(1);
  s.push_back(kLoadText);
  putText(s, std::string(80, 'L'));
  s.push_back(kLoadReport);
  putText(s, std::string(150, 'r'));
  return s;
}

std::vector<uint8_t> play() {
  std::vector<uint8_t> s;
  s.push_back(kLevel);
  s.push_back(22);
  s.push_back(kFade);
  put16(s, -24);
  for (int i = 0; i < 5; ++i) s.push_back(kFaderFrame);
  s.push_back(kGameMode);
  s.push_back(0);
  s.push_back(kCounter);
  s.push_back(0);
  put16(s, 12);
  s.push_back(kTimerShow);
  s.push_back(1);
  s.push_back(kTimerSeconds);
  put16(s, 240);
  s.push_back(kCounter);
  s.push_back(3);
  put16(s, 5);
  s.push_back(kAlarm);
  s.push_back(1);
  s.push_back(kAward);
  s.push_back(1);
  s.push_back(kPlateSign);
  s.push_back(3);
  s.push_back(0);
  s.push_back(kOverlay);
  s.push_back(1);
  s.push_back(kHeld);
  s.push_back(1);
  frames(s, 6);
  // kHeld goes back to 0 before the mode changes, so the paused frames run without it.
  s.push_back(kHeld);
  s.push_back(0);
  s.push_back(kGameMode);
  s.push_back(2);
  frames(s, 3, true);
  s.push_back(kFaderStyle);
  s.push_back(1);
  s.push_back(1);
  s.push_back(kFade);
  put16(s, 24);
  for (int i = 0; i < 5; ++i) s.push_back(kFaderFrame);
  s.push_back(kShow);
  s.push_back(0);
  s.push_back(kReset);
  s.push_back(kGameMode);
  s.push_back(3);
  frames(s, 4);
  return s;
}

// The pad's buttons as the pad library takes them (platform/ee/eepad.h).
constexpr int kPadX = 0x0040, kPadDown = 0x4000, kPadLeft = 0x8000;

// Paused frames with `buttons` held: the menu's step, the HUD's paused
// step, both drawn.
void pausedFrames(std::vector<uint8_t>& s, int n, int buttons) {
  // The pad is set once, ahead of the loop, so the buttons stay down for all n steps. A press
  // therefore takes two calls, one with the button and one with 0.
  s.push_back(kPad);
  s.push_back(static_cast<uint8_t>(buttons & 0xff));
  s.push_back(static_cast<uint8_t>(buttons >> 8));
  s.push_back(128);
  for (int i = 0; i < n; ++i) {
    s.push_back(kTick);
    put16(s, 17);
    s.push_back(kPauseMenu);
    s.push_back(1);
  }
}

std::vector<uint8_t> pause() {
  std::vector<uint8_t> s;
  s.push_back(kGameMode);
  s.push_back(0);
  s.push_back(kCounter);
  s.push_back(1);
  put16(s, 3);
  s.push_back(kBestMice);
  put16(s, 5);
  // Time is in eighths of a second: 96 / 8 = 12.
  put16(s, 96);  // 12 s left: "TIME: 18.0"
  s.push_back(kPauseValues);
  put16(s, 42);  // Screams
  put16(s, 2);   // Scares
  put16(s, 4);   // Canisters
  frames(s, 4);
  s.push_back(kGameMode);
  s.push_back(2);
  s.push_back(kPauseMenu);
  s.push_back(0);
  pausedFrames(s, 26, 0);
  // Each step down is followed by a step with no buttons; without that release the second one
  // would be a continued hold, not a new press.
  for (int i = 0; i < 2; ++i) {
    pausedFrames(s, 1, kPadDown);
    pausedFrames(s, 1, 0);
  }
  pausedFrames(s, 1, kPadX);
  // 80 steps, or 1.36 s, pass before LEFT and X answer the question.
  pausedFrames(s, 80, 0);
  pausedFrames(s, 1, kPadLeft);
  pausedFrames(s, 1, 0);
  pausedFrames(s, 1, kPadX);
  pausedFrames(s, 30, 0);
  return s;
}

bool write(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return false;
  // A short write is remembered but the file is still closed, and a failing fclose() also counts,
  // as buffered bytes may reach the disk only then.
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = write(folder, "speech", speech());
  // &= does not short-circuit, so a failed seed does not keep the later ones from being written.
  ok &= write(folder, "loading", loading());
  ok &= write(folder, "play", play());
  ok &= write(folder, "pause", pause());
  return ok ? 0 : 1;
}
