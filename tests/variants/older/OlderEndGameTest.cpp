// The older builds' end-game types: their own numbering (no failed ends, no
// level reset) and what the application's dispatch makes of each after a
// game: back to the front end, or the next level by the level table.
#include <gtest/gtest.h>

#include "GameTimer.h"
#include "QuimblesApplication.h"
#include "QuimblesFE_GameInterface.h"

namespace {

TEST(OlderEndGame, TypesAreNumberedWithoutFailuresOrReset) {
  const struct {
    eEndGameType type;
    int value;
  } rows[] = {{eEndGameNone, 0},         {eEndGameFrontEnd, 1}, {eEndGameNextLevel, 2},
              {eEndGameSub1, 3},         {eEndGameSub2, 4},     {eEndGameSub3, 5},
              {eEndGameSub4, 6},         {eEndGamePreviouslyPlayedLevel, 7}};
  for (const auto& row : rows) EXPECT_EQ(static_cast<int>(row.type), row.value);
  // Kept in one signed byte, the hand-over record's field.
  EXPECT_EQ(sizeof(eEndGameType), 1u);
}

// Every type that needs no screen (the next level's completion runs the
// tally and the save screen, shown by the program's runs).
TEST(OlderEndGame, TheDispatchFollowsTheOlderType) {
  struct Case {
    const char* what;
    int current, previous;
    eEndGameType type;
    QuimblesApplication::eNext next;
    int currentAfter, previousAfter, toLoad;  // toLoad -2: not looked at
    eEndGameType typeAfter;
  };
  const Case kCases[] = {
      {"front end", 5, 5, eEndGameFrontEnd, QuimblesApplication::kNextTitle, -1, 5, -2, eEndGameFrontEnd},
      // Column 0 of the previous level's row; the two globals swapped.
      {"previously played", 11, 3, eEndGamePreviouslyPlayedLevel, QuimblesApplication::kNextLevel, 3, 11, 5,
       eEndGamePreviouslyPlayedLevel},
      {"none", 12, 8, eEndGameNone, QuimblesApplication::kNextLevel, 8, 12, 11, eEndGameNone},
      // Their columns name no level: refused, to the front end.
      {"sub 1", 1, 1, eEndGameSub1, QuimblesApplication::kNextTitle, -1, 1, -2, eEndGameFrontEnd},
      {"sub 4", 3, 3, eEndGameSub4, QuimblesApplication::kNextTitle, -1, 3, -2, eEndGameFrontEnd},
  };
  QuimblesApplication app;
  GameTimer clock(2);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    gCurrentMacroLevel = c.current;
    gPreviousLevel = c.previous;
    FE_GameInterface.setLevelToLoad(c.current);
    FE_GameInterface.setEndGameType(c.type);
    testing::internal::CaptureStdout();
    const QuimblesApplication::eNext next = app.dispatch(clock);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(gCurrentMacroLevel, c.currentAfter);
    EXPECT_EQ(gPreviousLevel, c.previousAfter);
    if (c.toLoad != -2) {
      EXPECT_EQ(FE_GameInterface.getLevelToLoad(), c.toLoad);
    }
    EXPECT_EQ(FE_GameInterface.getEndGameType(), c.typeAfter);
  }
  QuimblesApplication::resetCycleForTest();
  FE_GameInterface.setEndGameType(eEndGameNone);
  FE_GameInterface.setLevelToLoad(1);
}

}  // namespace
