// Every variant's build: the switches it was built with, and its program run
// headless through its demo script to the script's quit.
#include <gtest/gtest.h>

#include <string>

#include "VariantDemo.h"
#include "ZBuildVariant.h"

namespace {

TEST(VariantBuild, TheSwitchesAreThoseOfTheConfiguredVariant) {
  const std::string name = QUIMBLES_VARIANT_NAME;
  EXPECT_EQ(std::string(ZBuildVariant::kProgramName), "quimblegame-" + name);
  EXPECT_FALSE(ZBuildVariant::kReference);
  EXPECT_EQ(ZBuildVariant::kEarly, name == "early");
  EXPECT_EQ(ZBuildVariant::kOld, name == "old");
  EXPECT_EQ(ZBuildVariant::kLate, name == "late");
  EXPECT_EQ(ZBuildVariant::kLate2, name == "late2");
  EXPECT_EQ(ZBuildVariant::kLate3, name == "late3");
  EXPECT_EQ(ZBuildVariant::kOlder, name == "early" || name == "old");
}

// The program's demo, headless: it starts, plays its script and ends at the
// script's quit with status 0, its frames written.
TEST(VariantBuild, TheDemoRunsToItsQuit) {
  const auto folder = varianttest::freshFolder();
  const varianttest::DemoRun run = varianttest::runProgram(folder / "demo", varianttest::demoScript());
  EXPECT_EQ(run.status, 0) << run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  EXPECT_NE(run.log.find("Start of Quimbleton\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(run.root / "frames" / "frame-000000.png"));
  varianttest::removeFolder(folder);
}

}  // namespace
