// SRBMemcard: the memory-card service and the player's saved progress.
//
// How it works
// ------------
// The service owns the one in-memory saved record (savedgamefile, see
// SavedGameData.h) for the whole run, and keeps the player's saved games on
// a console memory card: one directory per saved game in the card's root,
// named by the game's prefix ("BA" + product code) followed by the player's
// name in full-width Shift-JIS, holding
//     "icon.sys"   the 964-byte icon description (title: product + player),
//     "main.ico", "copy.ico", "delete.ico"   copied from the data's memcard/,
//     <directory name>   the 1340-byte data file (record + checksum).
// Saved games are never cached: every operation that takes an index or a
// name lists the card's root again and counts this game's directories (size
// 0, name starting with the exact prefix) in listing order. Only the card
// decides what exists.
//
// The answers, and what they promise:
//   - Indices are 0, 1, ...; "no saved game" and a failed create answer -1,
//     never 0, because 0 names the player's first saved game. Callers check.
//   - Every card call made while creating, deleting, reading and writing is
//     checked; a failure is passed on and never reported as success. After
//     any answer, getLastResult() says what happened (resultText gives it in
//     words).
//   - read() reads into a temporary record and replaces the in-memory
//     progress only when the file is whole, of version 1.0 and its checksum
//     holds; a short, damaged or foreign file leaves memory as it was.
//   - A failed create removes what it made, so the card is left as before;
//     it never touches an existing saved game (a name already on the card is
//     refused), and the in-memory progress is replaced by the new game's only
//     when the create succeeded.
//   - Player names are 1 to 8 characters, each one the card's directory
//     names can hold and give back (letters, digits, space and
//     ! " ' ( ) + , - .); others are refused.
//   - Saved games are told apart by their directory names, byte for byte,
//     never by the names read back from them (those lose information: the
//     full-width question mark and space both read back as a space).
//   - read() and write() address the selected saved game by its index and
//     its directory name: another player's saved game that has come to
//     stand at the selected index (after a deletion) is neither read nor
//     overwritten.
//   - Writing the data file goes through the card library's own atomic
//     replacement of a file: a write that is cut short leaves the old data.
//
// The progress rules (level statistics, unlocks, high scores, lives) work
// on the in-memory record only; a change becomes permanent with write().
// Until then isDataDirty() is true.
//
// Main thread only; nothing is locked. Every call blocks until the card
// library has finished, except formatCard and unformatCard, which start the
// operation and are polled with isBusy().
#pragma once
#include <cstdint>

#include "SavedGameData.h"

class SRBMemcard {
 public:
  // What the last card operation came to.
  enum eResult {
    eOk = 0,
    eNoCard,            // no card in the port, or it was pulled out
    eUnformatted,       // the card is not formatted
    eCardFailed,        // a card call failed (the card's own error)
    eCardFull,          // the card has no room for what was to be written
    eNotSelected,       // read/write/check without a selected saved game
    eNotFound,          // no saved game at that index or of that name
    eNameTooLong,       // more than 8 characters
    eNameInvalid,       // empty, or a character the card cannot hold
    eNameTaken,         // a saved game of that name is already on the card
    eNoTitle,           // the game's title information was never set
    eIconMissing,       // an icon file of memcard/ cannot be read
    eIconTooBig,        // an icon file is larger than the copy buffer
    eFileShort,         // the data file is shorter than a saved game
    eWrongVersion,      // the data file's version is not 1.0
    eBadChecksum,       // the data file is damaged
    eResultCount
  };

  // Reasons stored by isSelectionStillValid.
  enum { eReasonNoCard = 1, eReasonGone = 2 };

  static constexpr int kNameMax = 8;               // characters of a player name
  static constexpr unsigned kSpaceNeeded = 299;    // card units for one saved game
  static constexpr int kIconBufferSize = 100000;   // largest icon file
  static constexpr int kIconSysSize = 964;
  static constexpr int kIconTitleSize = 68;        // title field of icon.sys
  static constexpr int kMaxDirEntries = 99;        // entries of one listing
  static constexpr int kEntryNameSize = 32;        // bytes of a card entry name
  static constexpr const char* kHiddenName = "BRAMTOWL";

  // The singleton: on first use it loads the card modules (retrying each
  // until it loads), starts the card library and makes the default record.
  static SRBMemcard* instance();
  // The singleton when it exists; never makes it.
  static SRBMemcard* existingInstance();

  // The directory prefix ("BA" + product code) and the product title in
  // Shift-JIS (the first line of every saved game's title). Both are copied.
  void setGameTitleInformation(const char* prefix, const char* title);

  // Card checks: one information query each.
  bool isCardPresent(unsigned port);
  bool isCardFormatted(unsigned port);
  bool isCardCorrectType(unsigned port);

  // Start a format or unformat of the card and return at once; isBusy is
  // true while the operation started last still runs.
  void formatCard(unsigned port);
  void unformatCard(unsigned port);
  bool isBusy();

  // needed = units one saved game takes (299); free = units free on the card
  // (0 when the card cannot be asked). True when free >= needed.
  bool hasSpaceForNewSavedGame(unsigned port, unsigned& needed, unsigned& free);

  // This game's saved games on the card; 0 when it cannot be listed.
  int getNumSavedGames(unsigned port);
  // The ASCII name of saved game `index`, in a buffer that the next call
  // overwrites; null when there is no such saved game.
  const char* getSavedGameName(unsigned port, int index);
  // The index of the saved game stored for player `name`: the one whose
  // directory is named prefix + Shift-JIS form of `name`, byte for byte (a
  // saved game whose name only reads back alike is not it); -1 when there
  // is none, or the name is not one a saved game can have.
  int getSavedGameSelection(unsigned port, const char* name);
  // Creates a saved game for player `name` holding a new game's progress
  // (everything unlocked for the hidden name) and answers its index; -1
  // when the name is refused, the name is taken, or the card failed (see
  // getLastResult). On success the new progress is the in-memory record;
  // it is still dirty until write().
  int createSavedGame(unsigned port, const char* name);
  // Deletes saved game `index` and all its files; true when it is gone.
  bool deleteSavedGame(unsigned port, int index);

  // Records the selection and looks its name up: true when that saved game
  // exists. Index -1 clears the selection (answer false).
  bool setSelection(unsigned port, int index);
  int getSelection() const { return m_Selection; }
  // The selected saved game's player name as setSelection found it; "" when
  // none is selected or it was not found.
  const char* getSelectionName() const { return m_bSelectionKnown ? m_SelectionName : ""; }
  bool isSaveDefered() const { return m_bSaveDefered != 0; }
  // Whether the selected saved game is still on the card under its name.
  // False with reason eReasonNoCard when the card is gone, eReasonGone when
  // the saved game is; other failures leave the reason alone.
  bool isSelectionStillValid(unsigned& reason);

  // Loads the selected saved game's data file; true when it was whole and
  // sound and is now the in-memory record (unchanged otherwise).
  bool read();
  // Stores the in-memory record, with a fresh checksum, in the selected
  // saved game's data file; true when the card took it whole.
  bool write();
  // True when the record changed since it was last read or written.
  bool isDataDirty();

  eResult getLastResult() const { return m_LastResult; }
  static const char* resultText(eResult result);

  // ---- The saved record and the progress rules (memory only) ----
  savedgamedata* getSavedGameData() { return &m_File.data; }
  // The checksum of the in-memory record; prints it as a trace.
  uint16_t calculateChecksum();
  // The default record: version 1.0, 8 lives, default high scores.
  void reset();
  // Every level's results at their best (the flags are not used).
  void resetUber(bool, bool, bool);

  // Merges one play of `level` (0 to 24) into the record. False, with
  // nothing changed, for a level number out of range.
  bool updateLevelStatistics(int level, bool completed, uint32_t coins, uint32_t cans, uint32_t mice,
                             uint32_t time, uint32_t lives);
  uint32_t getTotalCoins() const;
  // Per-level questions; a level number out of 0..24 answers 0 / false.
  uint8_t isLevelComplete(int level) const;
  bool isLogoMovieUnlocked(int level) const;
  uint32_t getLevelCoins(int level) const;
  uint32_t getLevelCanisters(int level) const;
  uint32_t getLevelMice(int level) const;
  uint32_t getMiceTime(int level) const;
  uint32_t getNumLives() const { return m_File.data.lives; }
  // Coins a story level needs before its bonus level opens; -1 for none.
  int howManyToUnlockBonusLevel(int level) const;
  bool isLevelUnlocked(int level) const;
  bool isMovieUnlocked(int movie) const;
  // Enters a score into bonus level `bonusLevel`'s (20 to 24) table: the
  // 1-based position taken, 0 when it did not enter or the bonus level is
  // out of range.
  int enterScore(int bonusLevel, const char* name, uint32_t score);
  // The score at 1-based `position` of a bonus level's table; 0 when the
  // bonus level or the position is out of range.
  uint32_t getHighScore(int bonusLevel, int position) const;

  // Shift-JIS conversion of player names. toJIS writes two bytes per
  // character and two NUL bytes (out: 2 * length + 2 bytes); fromJIS reads
  // pairs up to a NUL or inBytes bytes and writes at most outSize - 1
  // characters and a NUL.
  static void toJIS(const char* ascii, char* out);
  static void fromJIS(const char* jis, int inBytes, char* out, int outSize);
  // True when c may be part of a player name: it has a Shift-JIS form that
  // comes back as c (letters, digits, space and ! " ' ( ) + , - .).
  static bool isCardNameCharacter(char c);

 private:
  SRBMemcard();
  ~SRBMemcard() = delete;
  SRBMemcard(const SRBMemcard&) = delete;
  SRBMemcard& operator=(const SRBMemcard&) = delete;

  struct Scan;  // one listing of the card's root (SRBMemcard.cpp)

  bool setResult(eResult result);
  bool cardCallFailed(int result);
  bool changeDirRoot(unsigned port);
  bool changeDir(unsigned port, const char* path);
  int getDir(unsigned port, Scan& scan);
  bool scanSavedGames(unsigned port, Scan& scan);
  bool findSavedGame(unsigned port, int index, char* dirName);
  int findSavedGameByDir(unsigned port, const char* dirName);
  bool dirNameOf(const char* name, char* dirName) const;
  static bool isStorableName(const char* name);
  static bool sameDirName(const char* a, const char* b);
  void nameOfDir(const char* dirName, char* ascii, int asciiSize) const;
  bool checkName(const char* name);
  bool makeDirName(const char* name, char* dirName);
  void buildIconSys(const char* name, uint8_t* out) const;
  bool copyIcon(unsigned port, const char* file);
  bool writeCardFile(unsigned port, const char* file, const void* data, int size);
  bool deleteCardFile(unsigned port, const char* file, bool missingIsFine);
  bool removeSavedGame(unsigned port, const char* dirName);
  bool enterSelection(char* dirName);
  const bonuslevelscore* bonusTable(int bonusLevel) const;

  char m_GameTitleInformation[32];
  char m_JISName[128];
  int m_LastFunction;
  savedgamefile m_File;
  int m_Selection;
  int m_SelectedPort;
  char m_SelectionName[16];
  uint8_t m_bSaveDefered;
  bool m_bSelectionKnown;  // setSelection found the saved game and its name
  char m_SelectionDir[kEntryNameSize];  // its directory name, byte for byte
  eResult m_LastResult;
};
