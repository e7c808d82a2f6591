// The oldest build's program holding a whole talk: from the title through
// the front end into "dreskflr", torvo walks south to the row of talking
// characters, presses USE before "male01" and pushes the speech button
// (CIRCLE in the program's controller set-up) for each of the eight lines of
// its first act (tests/variants/early/talk.input). The talk's end moves the
// player's machine to "state2", once; the run ends back in play.
#include <gtest/gtest.h>

#include <string>

#include "Golden.h"
#include "VariantDemo.h"

namespace {

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(TalkProgram, TorvoHoldsMale01sFirstActInTheProgram) {
  const auto folder = varianttest::freshFolder();
  const varianttest::DemoRun run = varianttest::runProgram(
      folder / "talk", std::string(QUIMBLES_VARIANT_TESTS) + "/talk.input");
  const std::string tail = run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  ASSERT_EQ(run.status, 0) << tail;
  EXPECT_NE(run.log.find("Level File Reading Complete"), std::string::npos) << tail;
  // The player's machine, built in state1, hears the end of the talk once:
  // the act closed after its eighth push, and no second talk began.
  EXPECT_NE(run.log.find("Constructing FSM : torvo"), std::string::npos) << tail;
  EXPECT_EQ(count(run.log, "State Change to : state2"), 1u) << tail;
  const size_t changed = run.log.find("State Change to : state2");
  const size_t quit = run.log.find("host: quit at vertical blank 2800");
  ASSERT_NE(quit, std::string::npos) << tail;
  EXPECT_LT(changed, quit);

  // Each looked at: the fourth line ("THEN WHERE DO I GET A PASS?", torvo's)
  // typed out in the box, the story camera on torvo, the sign on plate 2;
  // then, after the hand-back, the default camera behind torvo, who faces
  // the row where male01 placed him, the box gone.
  const struct {
    const char* frame;
    const char* golden;
  } shots[] = {{"frame-001440.png", "talk_program_fourth_line"}, {"frame-001770.png", "talk_program_back_in_play"}};
  for (const auto& shot : shots) {
    rastertest::Image shown;
    ASSERT_TRUE(rastertest::readPng((run.root / "frames" / shot.frame).string(), &shown)) << shot.frame;
    EXPECT_TRUE(rastertest::matchesGolden(shot.golden, shown.rgba.data(), shown.width, shown.height)) << shot.golden;
  }
  varianttest::removeFolder(folder);
}

}  // namespace
