// The older builds' program, with their three-float vectors, through its
// demo: the start-up, the title, the build's own front ends (the old
// build's debug front end, then the normal one; the oldest build's normal
// one with its 3-D titles), CONTINUE SAVED GAME, DRESK FLOOR, and level 1,
// "dreskflr", loaded and played until the script ends the run in the level.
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
  // The level's package read, its level file read to its end, the run
  // ended by the script.
  EXPECT_NE(run.log.find("Loading screen echo = host0:levels/dreskflr/dreskflr.dic"), std::string::npos) << tail;
  EXPECT_NE(run.log.find("Level File Reading Complete"), std::string::npos) << tail;
  EXPECT_NE(run.log.find(ZBuildVariant::kEarly ? "host: quit at vertical blank 1755" : "host: quit at vertical blank 1895"),
            std::string::npos)
      << tail;

  // The front ends, each looked at: the old build's "DEBUG MENU" on black,
  // then its normal "MAIN MENU" over the gradient; the oldest build's
  // "MAIN MENU" and its twelve-level "SAVED GAME SELECT", the titles also in
  // 3-D letters.
  const struct {
    const char* frame;
    const char* golden;
  } menus[] = {{"frame-000750.png", ZBuildVariant::kEarly ? "early_fe_main_menu" : "older_debug_menu"},
               {ZBuildVariant::kEarly ? "frame-000840.png" : "frame-000900.png",
                ZBuildVariant::kEarly ? "early_fe_level_list" : "older_normal_main_menu"}};
  for (const auto& menu : menus) {
    rastertest::Image shown;
    ASSERT_TRUE(rastertest::readPng((run.root / "frames" / menu.frame).string(), &shown)) << menu.frame;
    EXPECT_TRUE(rastertest::matchesGolden(menu.golden, shown.rgba.data(), shown.width, shown.height)) << menu.golden;
  }

  // The last frame written: torvo in the hall, walking east, moved by the
  // build's own resolver (only he moves by collision: the two physical
  // crates stay where the level puts them); in the old build the HUD's coin
  // count is at 1 after the hall's coin, the oldest build's torvo, standing
  // on his body spheres, has not reached it by then.
  rastertest::Image frame;
  const char* last = ZBuildVariant::kEarly ? "frame-001230.png" : "frame-001440.png";
  ASSERT_TRUE(rastertest::readPng((run.root / "frames" / last).string(), &frame));
  EXPECT_TRUE(rastertest::matchesGolden("dreskflr_in_play", frame.rgba.data(), frame.width, frame.height));
  varianttest::removeFolder(folder);
}

}  // namespace
