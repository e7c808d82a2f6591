// The front-end framework's tests: the HUD tests' fresh RenderWare layer
// over the demo data (fonts, the packed data base, "HUDtexts" in slot 2),
// with the front end's dictionary "FEtexts" in slot 1, pad 0 a DualShock, a
// game timer on the virtual clock, and no sound interface unless a test
// installs the recording one (then the front end's bank is handle 7 and the
// music stream handle 5).
//
// Helpers read what a 2-D pass drew back in the front end's screen units
// (640 x 480, y up) and depth fractions.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../ai/RecordingAudio.h"
#include "HudFixture.h"
#include "rw2d.h"

class FEMenu;
class FEMenuItem;
class FEMenuMenu;

namespace fetest {

constexpr int kBank = 7;
constexpr int kMusic = 5;

// A text the 2-D pass drew: where it starts (screen units, rounded), its
// depth fraction, its colour (first corner), the height it was shown at
// (2-D units) and the size it stands on the screen once the transformation
// has scaled it: its height in 2-D units and its width in screen units.
struct Printed {
  std::string text;
  int x = 0;
  int y = 0;
  float depth = 0.0f;
  RwRGBA colour{0, 0, 0, 0};
  float height = 0.0f;
  float drawnHeight = 0.0f;
  float drawnWidth = 0.0f;
};

// A path the 2-D pass filled or stroked: its points carried by the CTM, in
// screen units; its box; depth fraction, colour, texture, stroke width.
struct Drawn {
  bool fill = false;
  std::vector<RwV2d> points;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  float depth = 0.0f;
  RwRGBA colours[4];
  const RwRaster* texture = nullptr;
  float width = 0.0f;
  RwUInt32 dither = 1;
};

}  // namespace fetest

class FrontEndTest : public HudTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The recording sound interface (see above).
  void useRecordingAudio();
  // The patches of the front end's bank played since the last call.
  std::vector<int> patches();
  // Every command since the last call ("play bank 7 patch 3 vol 127 ...",
  // "stream 5 volume 64", ...).
  std::vector<std::string> soundCommands();

  // Holds the buttons (eepad bits), updates the pads once and answers the
  // menu's pad word.
  static int padWord(FEMenu& menu, uint16_t held);
  // The menu's item at `index` (counted from its first), and that item made
  // the only selected one.
  static FEMenuItem* itemAt(FEMenuMenu& menu, int index);
  static void select(FEMenuMenu& menu, int index);

  // Runs `draw` inside a 2-D pass and answers what it printed and drew.
  struct Pass {
    std::vector<fetest::Printed> texts;
    std::vector<fetest::Drawn> paths;
  };
  static Pass draw2d(const std::function<void()>& draw);

  aitest::RecordingAudio* m_audio = nullptr;
  std::vector<std::string> m_commands;
};
