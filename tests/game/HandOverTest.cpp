// The hand-over record between the front end, the game and the application
// cycle, and the global pause mode.
#include <gtest/gtest.h>

#include "QuimblesFE_GameInterface.h"
#include "SRBGameMode.h"

namespace {

TEST(FE_GameInterface, StartsAtLevelOneFollowingTorvo) {
  // The global record, as its static initialiser built it.
  EXPECT_EQ(FE_GameInterface.getLevelToLoad(), 1);
  EXPECT_STREQ(FE_GameInterface.getCharacterToFollow().getAsChar(), "torvo");
  EXPECT_TRUE(FE_GameInterface.getCameraCollisionFlag());
  EXPECT_EQ(FE_GameInterface.getEndGameType(), eEndGameNone);
  static_assert(sizeof(eEndGameType) == 1, "the end-game type is one signed byte");
  static_assert(static_cast<signed char>(eEndGamePreviouslyPlayedLevel) == 10, "last end-game type");
}

TEST(FE_GameInterface, KeepsWhatItIsGiven) {
  QuimblesFE_GameInterface record;
  char name[] = "bruno";
  record.setLevelToLoad(-1);
  record.setCharacterToFollow(name);
  name[0] = 'X';  // the record holds its own copy
  record.setCameraCollisionFlag(false);
  record.setEndGameType(eEndGameNextLevel);
  EXPECT_EQ(record.getLevelToLoad(), -1);
  EXPECT_STREQ(record.getCharacterToFollow().getAsChar(), "bruno");
  EXPECT_FALSE(record.getCameraCollisionFlag());
  EXPECT_EQ(record.getEndGameType(), eEndGameNextLevel);
}

TEST(SRBGameMode, TogglePauseRestoresThePriorMode) {
  for (int before : {0, 2}) {
    SRBGameMode::m_Mode = before;
    EXPECT_TRUE(SRBGameMode::togglePause());
    EXPECT_EQ(SRBGameMode::m_Mode, 1);
    EXPECT_EQ(SRBGameMode::m_PriorPauseMode, before);
    EXPECT_FALSE(SRBGameMode::togglePause());
    EXPECT_EQ(SRBGameMode::m_Mode, before);
  }
  SRBGameMode::m_Mode = 1;
  SRBGameMode::reset();
  EXPECT_EQ(SRBGameMode::m_Mode, 0);
  SRBGameMode::m_Mode = 1;
  SRBGameMode::setToNormal();
  EXPECT_EQ(SRBGameMode::m_Mode, 0);
}

}  // namespace
