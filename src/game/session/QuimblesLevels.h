// The fixed table of what follows each level, which the application cycle
// reads after a level has ended.
//
// One row per level number (0 to 24), five columns: column 0 is the level
// that follows the level completed; column 1 the level the save screen's
// second choice offers (for the story levels 3, 5, 8, 11 and 12 their bonus
// level, 20 to 24) and the target of eEndGameSub1; columns 2 to 4 the
// targets of eEndGameSub2 to eEndGameSub4, whose values from 101 up name no
// level of the game. Levels 20 and up are the bonus levels; 19 is the last.
#pragma once

constexpr int kLevelRows = 25;
constexpr int kLevelColumns = 5;
constexpr int kFinalLevel = 19;

extern const int Levels[kLevelRows][kLevelColumns];
