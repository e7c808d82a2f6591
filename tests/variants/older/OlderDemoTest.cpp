// The older builds' program, with their three-float vectors, through its
// demo: the start-up, the title, the first run's profile, NEW GAME, and
// level 1, "dreskflr", loaded and played until the script ends the run in
// the level.
#include <gtest/gtest.h>

#include <string>

#include "Golden.h"
#include "VariantDemo.h"
#include "ZBuildVariant.h"
#include "ZVec3.h"

namespace {

static_assert(sizeof(ZVec3) == 12, "the older builds' program runs with three-float vectors");

TEST(OlderDemo, PlaysDreskflrFromTheTitle) {
  const auto folder = varianttest::freshFolder();
  const varianttest::DemoRun run = varianttest::runProgram(folder / "demo", varianttest::demoScript());
  const std::string tail = run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  ASSERT_EQ(run.status, 0) << tail;
  // The profile made on the card, the level's package read, its level file
  // read to its end, the run ended by the script.
  EXPECT_NE(run.log.find("Loading screen echo = host0:levels/dreskflr/dreskflr.dic"), std::string::npos) << tail;
  EXPECT_NE(run.log.find("Level File Reading Complete"), std::string::npos) << tail;
  EXPECT_NE(run.log.find("host: quit at vertical blank 1960"), std::string::npos) << tail;

  // The last frame written: torvo in the hall, walking east, moved by the
  // build's own resolver (only he moves by collision: the two physical
  // crates stay where the level puts them); in the old build the HUD's coin
  // count is at 1 after the hall's coin, the oldest build's torvo, standing
  // on his body spheres, has not reached it by then.
  rastertest::Image frame;
  ASSERT_TRUE(rastertest::readPng((run.root / "frames" / "frame-001500.png").string(), &frame));
  EXPECT_TRUE(rastertest::matchesGolden("dreskflr_in_play", frame.rgba.data(), frame.width, frame.height));
  varianttest::removeFolder(folder);
}

}  // namespace
