// The progress rules of the saved game: how the results of a play are merged
// into the record, and what the record unlocks. They change and read the
// in-memory record only; nothing here touches the card.
#include <cstdio>
#include <cstring>

#include "SRBMemcard.h"

namespace {

// Coins a story level must have recorded before the bonus level that hangs
// off it opens; -1 for levels without a bonus level.
const int coins_unlock_table[kSavedLevelCount] = {
    -1, -1, -1, 50, -1, 60, -1, -1, 70, -1, -1, 80, 90, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

// The bonus levels marked complete as more coin thresholds are reached: one
// threshold marks the first, two the first two, and so on.
const int bonus_marker_order[kBonusLevelCount] = {23, 21, 24, 20, 22};

bool validLevel(int level) { return level >= 0 && level < kSavedLevelCount; }

void reportLevel(const char* who, int level) {
  std::printf("ERROR: %s: level number %d is not 0 to %d\n", who, level, kSavedLevelCount - 1);
}

}  // namespace

uint16_t SRBMemcard::calculateChecksum() {
  uint8_t bytes[kSavedGameDataSize];
  encodeSavedGameData(m_File.data, bytes);
  uint16_t trace = 0;
  const uint16_t checksum = savedGameChecksum(bytes, &trace);
  std::printf("\nchecksum = %i\n", static_cast<int>(trace));
  return checksum;
}

void SRBMemcard::reset() {
  std::memset(&m_File, 0, sizeof(m_File));
  savedgamedata& d = m_File.data;
  d.version = 1.0f;
  d.lives = 8;
  for (bonusleveltable& table : d.bonusscores) {
    for (int e = 0; e < kBonusScoreCount; ++e) {
      std::strcpy(table.entry[e].name, "Quimbles");
      table.entry[e].score = static_cast<uint32_t>((10 - e) * 10);
    }
  }
}

void SRBMemcard::resetUber(bool, bool, bool) {
  for (savedleveldata& l : m_File.data.level) {
    l.coins = 100;
    l.cans = 5;
    l.mice = 5;
    l.complete = 1;
    l.logo[0] = 1;
    l.logo[1] = 1;
    l.fastesttime = 1;
  }
}

bool SRBMemcard::updateLevelStatistics(int level, bool completed, uint32_t coins, uint32_t cans, uint32_t mice,
                                       uint32_t time, uint32_t lives) {
  if (!validLevel(level)) {
    reportLevel("updateLevelStatistics", level);
    return false;
  }
  savedgamedata& d = m_File.data;
  savedleveldata& l = d.level[level];
  d.lives = lives;
  if (l.coins < coins) {
    l.coins = coins;
    std::printf("Beaten previous coins total\n");
  }
  if (completed) {
    l.complete = 1;
    std::printf("Level completed\n");
  }
  if (l.cans < cans) l.cans = cans;
  if (cans >= 5) {
    l.logo[0] = 1;
    std::printf("Got the first half of the logo\n");
  }
  if (l.mice < mice) l.mice = mice;
  if (mice >= 5) {
    l.logo[1] = 1;
    std::printf("Got the second half of the logo\n");
  }
  if (l.fastesttime == 0) {
    l.fastesttime = time;
    std::printf("Set new fastest time\n");
  } else if (time < l.fastesttime) {
    l.fastesttime = time;
    std::printf("Beaten the fastest time\n");
  }

  int reached = 0;
  for (int i = 0; i < kSavedLevelCount; ++i) {
    const int need = coins_unlock_table[i];
    if (need != -1 && d.level[i].coins >= static_cast<uint32_t>(need)) ++reached;
  }
  for (int m = 0; m < reached && m < kBonusLevelCount; ++m) d.level[bonus_marker_order[m]].complete = 1;
  return true;
}

uint32_t SRBMemcard::getTotalCoins() const {
  uint32_t total = 0;
  for (const savedleveldata& l : m_File.data.level) total += l.coins;
  return total;
}

uint8_t SRBMemcard::isLevelComplete(int level) const {
  if (!validLevel(level)) return 0;
  return m_File.data.level[level].complete;
}

bool SRBMemcard::isLogoMovieUnlocked(int level) const {
  if (!validLevel(level)) return false;
  const savedleveldata& l = m_File.data.level[level];
  return l.logo[0] == 1 && l.logo[1] == 1;
}

uint32_t SRBMemcard::getLevelCoins(int level) const { return validLevel(level) ? m_File.data.level[level].coins : 0; }

uint32_t SRBMemcard::getLevelCanisters(int level) const {
  return validLevel(level) ? m_File.data.level[level].cans : 0;
}

uint32_t SRBMemcard::getLevelMice(int level) const { return validLevel(level) ? m_File.data.level[level].mice : 0; }

uint32_t SRBMemcard::getMiceTime(int level) const {
  return validLevel(level) ? m_File.data.level[level].fastesttime : 0;
}

int SRBMemcard::howManyToUnlockBonusLevel(int level) const {
  return validLevel(level) ? coins_unlock_table[level] : -1;
}

bool SRBMemcard::isLevelUnlocked(int level) const {
  switch (level) {
    case 1:
      return true;
    case 3:
      return isLevelComplete(1) != 0;
    case 5:
      return isLevelComplete(3) != 0;
    case 8:
      return isLevelComplete(5) != 0;
    case 11:
      return isLevelComplete(8) != 0;
    case 12:
      return isLevelComplete(11) != 0;
    case 13:
      return isLevelComplete(12) != 0;
    case 19:
      return isLevelComplete(13) != 0;
    default:
      break;
  }
  // A bonus level opens off its story level's own record.
  static const int story_of_bonus[kBonusLevelCount] = {3, 5, 8, 11, 12};
  if (level >= kFirstBonusLevel && level < kFirstBonusLevel + kBonusLevelCount) {
    const int story = story_of_bonus[level - kFirstBonusLevel];
    return isLevelComplete(story) != 0 &&
           getLevelCoins(story) >= static_cast<uint32_t>(howManyToUnlockBonusLevel(story));
  }
  std::printf("ERROR: unknown level ID in QuimblesFrontEnd::levelUnlocked: %d\n", level);
  return false;
}

bool SRBMemcard::isMovieUnlocked(int movie) const {
  if (movie >= 2 && movie <= 15) {
    // Two movies per story level: its completion, then its whole logo.
    static const int level_of_pair[7] = {1, 3, 5, 8, 11, 12, 13};
    const int level = level_of_pair[(movie - 2) / 2];
    return (movie % 2 == 0) ? isLevelComplete(level) != 0 : isLogoMovieUnlocked(level);
  }
  if (movie == 16) return isLevelComplete(19) != 0;
  if (movie >= 17 && movie <= 22) return getTotalCoins() >= 700;
  return true;  // 0, 1, and numbers past the gallery
}

const bonuslevelscore* SRBMemcard::bonusTable(int bonusLevel) const {
  if (bonusLevel < kFirstBonusLevel || bonusLevel >= kFirstBonusLevel + kBonusLevelCount) return nullptr;
  return m_File.data.bonusscores[bonusLevel - kFirstBonusLevel].entry;
}

int SRBMemcard::enterScore(int bonusLevel, const char* name, uint32_t score) {
  if (!bonusTable(bonusLevel)) {
    std::printf("ERROR: enterScore: %d is not a bonus level\n", bonusLevel);
    return 0;
  }
  if (!name) name = "";
  bonuslevelscore* entry = m_File.data.bonusscores[bonusLevel - kFirstBonusLevel].entry;

  // Walk from position 10 up to 1; the best position beaten wins, so a new
  // score goes below every equal one. Entry names come from the card and
  // may lack their terminator: they are printed within their ten bytes.
  int chosen = -1;
  for (int i = kBonusScoreCount - 1; i >= 0; --i) {
    std::printf("Testing %s, %ld against position %ld, %.*s, %ld\n", name, static_cast<long>(score),
                static_cast<long>(i + 1), kBonusNameSize, entry[i].name, static_cast<long>(entry[i].score));
    if (entry[i].score < score) {
      std::printf("New score beats it\n");
      chosen = i;
    }
  }
  if (chosen < 0) return 0;

  std::printf("Entering new score into position %ld\n", static_cast<long>(chosen + 1));
  for (int i = kBonusScoreCount - 2; i >= chosen; --i) {
    std::printf("copy from %ld to %ld\n", static_cast<long>(i), static_cast<long>(i + 1));
    entry[i + 1] = entry[i];
  }
  // At most 9 characters and the terminator; later bytes keep what they held.
  size_t n = 0;
  while (n < kBonusNameSize - 1 && name[n] != 0) ++n;
  std::memcpy(entry[chosen].name, name, n);
  entry[chosen].name[n] = 0;
  entry[chosen].score = score;
  return chosen + 1;
}

uint32_t SRBMemcard::getHighScore(int bonusLevel, int position) const {
  const bonuslevelscore* entry = bonusTable(bonusLevel);
  if (!entry || position < 1 || position > kBonusScoreCount) {
    std::printf("ERROR: getHighScore: no position %d of bonus level %d\n", position, bonusLevel);
    return 0;
  }
  return entry[position - 1].score;
}
