// The old build's end-of-game fade-out over the demo level "dreskflr",
// played by the level harness with the HUD: the frames it draws, the cover
// complete on the 34th, the fader stopped covered, and the frame halfway
// against a golden image.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Golden.h"
#include "HUDManager.h"
#include "LevelHarness.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesGame.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHUDButton.h"

namespace fs = std::filesystem;

namespace {

int framesIn(const fs::path& folder) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png") ++n;
  return n;
}

bool anyPieceShowing() {
  HUDManager* hud = HUDManager::instance();
  for (int i = 0; i < 3; ++i) {
    if (hud->getButton(i) && hud->getButton(i)->get_Activity() > 0.0f) return true;
    if (hud->getPlate(i) && hud->getPlate(i)->get_Activity() > 0.0f) return true;
  }
  return false;
}

TEST(OldFadeOut, CoversTheFrozenLevelInThirtyFourFrames) {
  harness::DemoData demo;
  ASSERT_TRUE(demo.available()) << demo.why();
  harness::Options options = harness::demoOptions(demo);
  options.hud = true;
  options.rasterise = true;
  const fs::path frames = fs::path(demo.writeRoot()).parent_path() / "fade-frames";
  fs::create_directories(frames);
  options.framesFolder = frames.string();
  harness::LevelHarness level(options);
  ASSERT_TRUE(level.load());
  level.runFrames(90);  // faded in, in play
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  ASSERT_EQ(fader->get_Activity(), 0.0f);

  // Every piece already gone: exactly 34 frames, the cover at 100 on the last.
  HUDManager* hud = HUDManager::instance();
  for (int i = 0; i < 3; ++i) {
    if (hud->getButton(i)) hud->getButton(i)->ShowButton(false);
    if (hud->getPlate(i)) hud->getPlate(i)->ShowSign(-1);
  }
  for (int i = 0; i < 200 && anyPieceShowing(); ++i) hud->update();
  if (anyPieceShowing()) GTEST_SKIP() << "the demo's HUD keeps a piece showing";
  const int before = framesIn(frames);
  level.game()->FadeOut();
  EXPECT_EQ(framesIn(frames) - before, 34);
  EXPECT_EQ(fader->get_Activity(), 100.0f);
  // The fader no longer runs: its activity stays.
  fader->update();
  EXPECT_EQ(fader->get_Activity(), 100.0f);

  // The frame halfway (the 17th of the fade): the level frozen under a
  // cover of 51 %.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(frames))
    if (entry.path().extension() == ".png") names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  ASSERT_GT(names.size(), static_cast<size_t>(before + 16));
  rastertest::Image half;
  ASSERT_TRUE(rastertest::readPng(names[static_cast<size_t>(before + 16)], &half));
  EXPECT_TRUE(rastertest::matchesGolden("fadeout_frame17", half.rgba.data(), half.width, half.height));
}

}  // namespace
