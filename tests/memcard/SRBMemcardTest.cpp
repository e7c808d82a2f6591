// The memory-card service on a card of the stand-in: saved games made,
// listed, selected, read, written and deleted, and what it answers when a
// name, a file or the card is not as it should be.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HostFatal.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "MemcardFixture.h"
#include "eemc.h"

namespace {

using namespace mcfixture;

// Two Shift-JIS bytes for each of the letters A, B and C follow the prefix. They are written out
// here, not taken from dirOf, so the conversion is checked against fixed bytes.
const std::string kABCDir = std::string(kPrefix) + "\x82\x60\x82\x61\x82\x62";

TEST_F(MemcardTest, CreateOnACardHoldingOtherGames) {
  populateBusyCard();
  const Snapshot before = cardSnapshot(0);
  host::traceClear();
  host::traceEnable(true);
  int index = -2;
  const std::string out = quietly([&] { index = mc->createSavedGame(0, "ABC"); });
  host::traceEnable(false);
  EXPECT_EQ(index, 1);  // after "ZED", in listing order
  EXPECT_EQ(mc->getLastResult(), SRBMemcard::eOk);
  EXPECT_NE(out.find("Created the game directory " + kABCDir + "\n"), std::string::npos);
  EXPECT_EQ(dirOf("ABC"), kABCDir);

  // The five files, in the order they were made.
  std::vector<std::string> opened;
  for (const std::string& line : host::traceLines())
    if (line.rfind("sceMcOpen(", 0) == 0) opened.push_back(line);
  const std::vector<std::string> expected = {
      "sceMcOpen(0, 0, \"icon.sys\", 512)", "sceMcOpen(0, 0, \"main.ico\", 512)",
      "sceMcOpen(0, 0, \"copy.ico\", 512)", "sceMcOpen(0, 0, \"delete.ico\", 512)",
      "sceMcOpen(0, 0, \"BASCUS-95286\\x82\\x60\\x82\\x61\\x82\\x62\", 512)"};
  EXPECT_EQ(opened, expected);

  const Snapshot after = cardSnapshot(0);
  EXPECT_EQ(without(after, kABCDir), before);  // nothing else changed
  const std::string dir = "/" + kABCDir + "/";
  EXPECT_EQ(after.count(dir), 1u);
  EXPECT_EQ(after.at(dir + "icon.sys"), iconSysTable(kJISTitle, "\x82\x60\x82\x61\x82\x62"));
  EXPECT_EQ(after.at(dir + "icon.sys").size(), 964u);
  EXPECT_EQ(after.at(dir + "icon.sys")[6], 20);  // the second title line starts after the product title
  for (const char* icon : {"main.ico", "copy.ico", "delete.ico"}) EXPECT_EQ(after.at(dir + icon), m_icons[icon]) << icon;
  const Bytes& data = after.at(dir + kABCDir);
  EXPECT_EQ(data.size(), 1340u);
  EXPECT_EQ(data, defaultSavedGame());  // a new game's record, whole from the start
  EXPECT_EQ(without(without(after, kABCDir), "x").size(), before.size());

  // The listing and the names; only this game's directories count.
  EXPECT_EQ(rootListing(0).back(), kABCDir);
  // An index counts this game's saved games, not the root entries: ABC comes after six other
  // entries in the listing and still has index 1.
  quietly([&] {
    EXPECT_EQ(mc->getNumSavedGames(0), 2);
    EXPECT_STREQ(mc->getSavedGameName(0, 0), "ZED");
    EXPECT_STREQ(mc->getSavedGameName(0, 1), "ABC");
    EXPECT_EQ(mc->getSavedGameName(0, 2), nullptr);
    EXPECT_EQ(mc->getSavedGameSelection(0, "ABC"), 1);
    EXPECT_EQ(mc->getSavedGameSelection(0, "FAKE"), -1);  // a file, not a saved game
    EXPECT_EQ(mc->getSavedGameSelection(0, "abc"), -1);
    // The new game's progress is in memory, not yet written.
    EXPECT_TRUE(mc->isDataDirty());
  });
  const Bytes fresh = defaultSavedGame();
  EXPECT_EQ(recordBytes(*mc), Bytes(fresh.begin(), fresh.begin() + 1336));
}

TEST_F(MemcardTest, WriteThenReadGivesTheSameRecord) {
  const int index = makeSavedGame("ABC");
  quietly([&] {
    EXPECT_FALSE(mc->isDataDirty());
    mc->getSavedGameData()->level[5].coins = 77;
    // 57.9 has no exact float form and -12 needs its sign, so both show whether the bytes are
    // carried over unchanged.
    mc->getSavedGameData()->SoundVolumeMusic = 57.9f;
    mc->getSavedGameData()->iScreenOffsetX = -12;
    EXPECT_TRUE(mc->isDataDirty());
    EXPECT_TRUE(mc->write());
    EXPECT_FALSE(mc->isDataDirty());
  });
  const Bytes written = recordBytes(*mc);
  Bytes file;
  ASSERT_TRUE(cardReadFile(0, dataFileOf("ABC"), file));
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 1336), written);
  EXPECT_EQ(get32(file, levelAt(5)), 77u);
  // The checksum follows the 1336 record bytes, low byte first: 0x34 and then 0x12 would read as
  // 0x1234.
  const uint16_t stored = static_cast<uint16_t>(file[1336] | file[1337] << 8);
  EXPECT_EQ(stored, checksumOf(file));

  quietly([&] {
    // Without the reset the record in memory would already equal the written one, and the
    // comparison after the read would prove nothing.
    mc->reset();
    EXPECT_TRUE(mc->setSelection(0, index));
    EXPECT_TRUE(mc->read());
    EXPECT_FALSE(mc->isDataDirty());
  });
  EXPECT_EQ(recordBytes(*mc), written);
  EXPECT_EQ(mc->getLevelCoins(5), 77u);
}

TEST_F(MemcardTest, NamesTheCardCannotHoldAreRefused) {
  populateBusyCard();
  // 9 coins make the record differ from a new game's, so a refused create that had already reset
  // the progress would be seen.
  quietly([&] { mc->getSavedGameData()->level[0].coins = 9; });
  const Bytes record = recordBytes(*mc);
  const Snapshot before = cardSnapshot(0);
  struct Case {
    const char* name;
    SRBMemcard::eResult result;
    const char* printed;
  };
  // A name can have eight characters at most, so ABCDEFGHI is one too long, while the next test
  // accepts ABCDEFGH. The texts in the last column are searched for in the printed output, not
  // compared with the whole of it. ZED passes the name checks and is refused because
  // populateBusyCard has already made it.
  const Case cases[] = {
      {"ABCDEFGHI", SRBMemcard::eNameTooLong, "The name is too big\n"},
      {"", SRBMemcard::eNameInvalid, "The name is empty\n"},
      {nullptr, SRBMemcard::eNameInvalid, "The name is empty\n"},
      {"A#", SRBMemcard::eNameInvalid, "The name holds a character"},
      {"A/B", SRBMemcard::eNameInvalid, "The name holds a character"},
      {"A*", SRBMemcard::eNameInvalid, "The name holds a character"},
      {"caf\xE9", SRBMemcard::eNameInvalid, "The name holds a character"},
      {"A\tB", SRBMemcard::eNameInvalid, "The name holds a character"},
      {"ZED", SRBMemcard::eNameTaken, "Failed to create the saved game directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    int index = 0;
    const std::string out = quietly([&] { index = mc->createSavedGame(0, c.name); });
    EXPECT_EQ(index, -1);
    EXPECT_EQ(mc->getLastResult(), c.result) << SRBMemcard::resultText(mc->getLastResult());
    EXPECT_NE(out.find(c.printed), std::string::npos) << out;
    EXPECT_EQ(recordBytes(*mc), record);
    EXPECT_EQ(cardSnapshot(0), before);
  }
}

TEST_F(MemcardTest, EveryNameCharacterComesBackAsItself) {
  struct Case {
    const char* name;
    const char* jis;
  };
  // Each character becomes two bytes, so a name made of dots is an ordinary directory name on the
  // card and not one of the entries "." and "..". The saves pile up on one card, which is why the
  // newest is looked for at the end of the listing.
  const Case cases[] = {
      {"ABCDEFGH", "\x82\x60\x82\x61\x82\x62\x82\x63\x82\x64\x82\x65\x82\x66\x82\x67"},
      {".", "\x81\x44"},
      {"..", "\x81\x44\x81\x44"},
      {"a z0 9", "\x82\x81\x81\x40\x82\x9a\x82\x4f\x81\x40\x82\x58"},
      {"'\"+-!,()", "\x81\x8c\x81\x4e\x81\x7b\x81\x7c\x81\x49\x81\x43\x81\x69\x81\x6a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int index = -1;
    quietly([&] { index = mc->createSavedGame(0, c.name); });
    ASSERT_GE(index, 0);
    EXPECT_EQ(dirOf(c.name), std::string(kPrefix) + c.jis);
    EXPECT_EQ(rootListing(0).back(), std::string(kPrefix) + c.jis);
    quietly([&] {
      EXPECT_STREQ(mc->getSavedGameName(0, index), c.name);
      EXPECT_EQ(mc->getSavedGameSelection(0, c.name), index);
    });
  }
  // The conversion itself: unknown characters become the full-width
  // question mark, which comes back as a space, like the full-width space.
  char jis[8];
  // toJIS converts what it is given and does not refuse it: createSavedGame is what turns "#"
  // away, as the test of refused names shows.
  const std::string out = quietly([&] { SRBMemcard::toJIS("#", jis); });
  EXPECT_EQ(std::string(jis), "\x81\x48");
  EXPECT_EQ(out, "Unknown (or unprogrammed) JIS equivalent character\n");
  char ascii[8];
  // Seven bytes make three pairs and one byte left over. The first two pairs give spaces; the
  // third gives A from its second byte 0x60, although its lead byte is 0x83 and not the 0x82 that
  // toJIS writes.
  SRBMemcard::fromJIS("\x81\x48\x81\x40\x83\x60\x82", 7, ascii, sizeof(ascii));
  EXPECT_STREQ(ascii, "  A");  // the odd last byte is not a character
}

TEST_F(MemcardTest, TheHiddenNameUnlocksEverything) {
  int index = -1;
  // createSavedGame both fills the record in memory and writes it to the card, so the unlocked
  // progress is expected in both places without a selection or a call of write().
  quietly([&] { index = mc->createSavedGame(0, SRBMemcard::kHiddenName); });
  ASSERT_EQ(index, 0);
  EXPECT_EQ(mc->getTotalCoins(), 2500u);
  EXPECT_EQ(mc->getNumLives(), 8u);
  Bytes file;
  ASSERT_TRUE(cardReadFile(0, dataFileOf("BRAMTOWL"), file));
  EXPECT_EQ(get32(file, levelAt(24)), 100u);
  EXPECT_EQ(file[levelAt(24) + 14], 1);
}

TEST_F(MemcardTest, ReadAndWriteNeedASelection) {
  makeSavedGame("ABC");
  // makeSavedGame has selected ABC; -1 takes that selection back while the saved game stays on the
  // card.
  quietly([&] { mc->setSelection(0, -1); });
  for (int op = 0; op < 2; ++op) {
    bool answer = true;
    const std::string out = quietly([&] { answer = op == 0 ? mc->read() : mc->write(); });
    EXPECT_FALSE(answer);
    EXPECT_EQ(out, "ERROR: memory card port or file is not selected! (-1, 0)\n");
    EXPECT_EQ(mc->getLastResult(), SRBMemcard::eNotSelected);
  }
  quietly([&] {
    // The failed selection is still stored, so the read below passes the check for a selection and
    // fails in the lookup. That is why it answers eNotFound and not eNotSelected.
    EXPECT_FALSE(mc->setSelection(0, 5));  // no such saved game: recorded, not usable
    EXPECT_EQ(mc->getSelection(), 5);
    EXPECT_FALSE(mc->read());
    EXPECT_EQ(mc->getLastResult(), SRBMemcard::eNotFound);
  });
}

// The selected player's name, as the selection found it; "" without one.
TEST_F(MemcardTest, TheSelectedPlayersName) {
  const int zed = makeSavedGame("ZED 1.");
  const int abc = makeSavedGame("ABC");
  quietly([&] {
    EXPECT_TRUE(mc->setSelection(0, zed));
    EXPECT_STREQ(mc->getSelectionName(), "ZED 1.");
    EXPECT_TRUE(mc->setSelection(0, abc));
    EXPECT_STREQ(mc->getSelectionName(), "ABC");
    // A selection that finds nothing clears the name, so ABC does not linger from the one before.
    EXPECT_FALSE(mc->setSelection(0, 7));
    EXPECT_STREQ(mc->getSelectionName(), "");
    mc->setSelection(0, -1);
    EXPECT_STREQ(mc->getSelectionName(), "");
  });
}

// A damaged or foreign data file never replaces the progress in memory.
TEST_F(MemcardTest, DamagedDataFilesAreRefused) {
  struct Case {
    const char* what;
    void (*damage)(Bytes&);
    SRBMemcard::eResult result;
  };
  // The two version cases seal the checksum again after the change, so only the version check can
  // refuse them. In the next three the record and its checksum no longer agree. The last three are
  // shorter than the 1340 bytes of a full file, one of them by a single byte.
  const Case cases[] = {
      {"version 2.0", [](Bytes& b) { putFloat(b, 0, 2.0f); sealChecksum(b); }, SRBMemcard::eWrongVersion},
      {"first bytes damaged", [](Bytes& b) { b[1] ^= 0x10; sealChecksum(b); }, SRBMemcard::eWrongVersion},
      {"a flipped byte", [](Bytes& b) { b[levelAt(7)] ^= 0xFF; }, SRBMemcard::eBadChecksum},
      {"a flipped name byte", [](Bytes& b) { b[504 + 3] ^= 0xFF; }, SRBMemcard::eBadChecksum},
      {"checksum damaged", [](Bytes& b) { b[1337] ^= 0x01; }, SRBMemcard::eBadChecksum},
      {"truncated", [](Bytes& b) { b.resize(1000); }, SRBMemcard::eFileShort},
      {"one byte short", [](Bytes& b) { b.resize(1339); }, SRBMemcard::eFileShort},
      {"empty", [](Bytes& b) { b.clear(); }, SRBMemcard::eFileShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mc->reset();
    const int index = makeSavedGame("ABC");
    Bytes file;
    ASSERT_TRUE(cardReadFile(0, dataFileOf("ABC"), file));
    c.damage(file);
    ASSERT_TRUE(cardWriteFile(0, dataFileOf("ABC"), file));
    quietly([&] {
      // 33 is set after the save and is not on the card, so a read that copied into the record
      // before finishing its checks would lose it.
      mc->getSavedGameData()->level[3].coins = 33;
      EXPECT_TRUE(mc->setSelection(0, index));
    });
    const Bytes record = recordBytes(*mc);
    const Snapshot card = cardSnapshot(0);
    bool answer = true;
    quietly([&] { answer = mc->read(); });
    EXPECT_FALSE(answer);
    EXPECT_EQ(mc->getLastResult(), c.result) << SRBMemcard::resultText(mc->getLastResult());
    EXPECT_EQ(recordBytes(*mc), record);
    EXPECT_EQ(cardSnapshot(0), card);
    // The next round makes ABC again, which would be refused with eNameTaken if this one were
    // left.
    quietly([&] { EXPECT_TRUE(mc->deleteSavedGame(0, index)); });
  }
}

TEST_F(MemcardTest, CardPulledBetweenTheListingAndTheRead) {
  const int index = makeSavedGame("ABC");
  // The card holds the 8 lives of a new game and memory holds 3, so the lives tell which of the
  // two the record came from.
  quietly([&] { mc->getSavedGameData()->lives = 3; });
  const Bytes record = recordBytes(*mc);
  // The scan (root, listing) has run; then each later call finds no card.
  struct Case {
    const char* call;
    int skip;
  };
  // The first sceMcChdir belongs to the scan, so one call is skipped and the second one fails. The
  // -1 keeps the fault going until faultClear.
  const Case cases[] = {{"sceMcChdir:nocard", 1}, {"sceMcOpen:nocard", 0}, {"sceMcRead:nocard", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    host::faultArm(c.call, -1, c.skip);
    bool answer = true;
    quietly([&] { answer = mc->read(); });
    host::faultClear();
    EXPECT_FALSE(answer);
    EXPECT_EQ(mc->getLastResult(), SRBMemcard::eNoCard);
    EXPECT_EQ(recordBytes(*mc), record);
  }
  // Really pulled out: nothing is found, nothing changes; back in, it reads.
  ASSERT_TRUE(eeMcSetPresent(0, false));
  quietly([&] {
    EXPECT_FALSE(mc->read());
    EXPECT_EQ(mc->getLastResult(), SRBMemcard::eNoCard);
    EXPECT_FALSE(mc->write());
    EXPECT_EQ(mc->getNumSavedGames(0), 0);
    EXPECT_EQ(mc->createSavedGame(0, "NEW"), -1);
    EXPECT_EQ(mc->getLastResult(), SRBMemcard::eNoCard);
  });
  EXPECT_EQ(recordBytes(*mc), record);
  ASSERT_TRUE(eeMcSetPresent(0, true));
  quietly([&] {
    EXPECT_EQ(mc->getSavedGameSelection(0, "ABC"), index);
    EXPECT_TRUE(mc->read());
  });
  EXPECT_EQ(mc->getNumLives(), 8u);  // the saved progress
}

// After a saved game was deleted elsewhere another one can stand at the
// selected index: it is never read into this player's progress or
// overwritten by it.
TEST_F(MemcardTest, TheSelectionIsHeldToItsName) {
  makeSavedGame("ZED");
  const int abc = makeSavedGame("ABC");  // selected
  quietly([&] {
    // Deleting through the same service object leaves the selection on ABC. BOB is then created at
    // the same index, and creating does not select, so going by the index alone would lead read
    // and write to BOB's file.
    EXPECT_TRUE(mc->deleteSavedGame(0, abc));  // elsewhere
    EXPECT_EQ(mc->createSavedGame(0, "BOB"), abc);  // takes the freed place
    mc->getSavedGameData()->level[1].coins = 99;
  });
  Bytes bob;
  ASSERT_TRUE(cardReadFile(0, dataFileOf("BOB"), bob));
  const Bytes record = recordBytes(*mc);
  unsigned reason = 0;
  quietly([&] {
    EXPECT_FALSE(mc->write());
    EXPECT_EQ(mc->getLastResult(), SRBMemcard::eNotFound);
    EXPECT_FALSE(mc->read());
    EXPECT_EQ(mc->getLastResult(), SRBMemcard::eNotFound);
    EXPECT_FALSE(mc->isSelectionStillValid(reason));
  });
  EXPECT_EQ(reason, static_cast<unsigned>(SRBMemcard::eReasonGone));
  EXPECT_EQ(recordBytes(*mc), record);
  Bytes after;
  ASSERT_TRUE(cardReadFile(0, dataFileOf("BOB"), after));
  EXPECT_EQ(after, bob);
}

// Saves are told apart by their exact directory bytes. Names read back
// from the card lose information (the full-width question mark, a pair
// with an unknown second byte and the full-width space all read back as a
// space; any lead byte gives a letter), so another save whose name merely
// reads back like the player's is never taken for the player's own.
TEST_F(MemcardTest, SavesWhoseNamesReadBackAlikeAreKeptApart) {
  struct Case {
    const char* what;
    std::string otherJis;  // the Shift-JIS part of the other save's directory name
  };
  // Each of these reads back as "A B" but differs in its bytes from what toJIS gives for that
  // name. In the first two the middle pair differs; in the last one the second bytes are all the
  // same and the lead bytes alone tell the saves apart.
  const Case cases[] = {
      {"full-width question mark", "\x82\x60\x81\x48\x82\x61"},
      {"unknown symbol", "\x82\x60\x81\x99\x82\x61"},
      {"other lead bytes", "\x83\x60\x83\x40\x83\x61"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(eeMcInsertNewCard(0));
    // The other player's save, made elsewhere: listed first, reads back as "A B".
    const std::string otherDir = std::string(kPrefix) + c.otherJis;
    Bytes otherData = defaultSavedGame();
    put32(otherData, levelAt(3), 3333);
    // The changed coins need a new checksum, or the later read of this save would answer
    // eBadChecksum.
    sealChecksum(otherData);
    ASSERT_TRUE(cardMkdir(0, "/" + otherDir));
    ASSERT_TRUE(cardWriteFile(0, "/" + otherDir + "/icon.sys", Bytes(964, 1)));
    ASSERT_TRUE(cardWriteFile(0, "/" + otherDir + "/" + otherDir, otherData));
    quietly([&] { EXPECT_STREQ(mc->getSavedGameName(0, 0), "A B"); });
    const Snapshot before = cardSnapshot(0);

    // The new player "A B" gets a save of its own, at its own index.
    int index = -1;
    quietly([&] {
      // The lookup goes by directory bytes: getSavedGameName gives "A B" at index 0, and still no
      // saved game of that name is found.
      EXPECT_EQ(mc->getSavedGameSelection(0, "A B"), -1);
      index = mc->createSavedGame(0, "A B");
    });
    ASSERT_EQ(index, 1);
    quietly([&] {
      EXPECT_EQ(mc->getSavedGameSelection(0, "A B"), 1);
      ASSERT_TRUE(mc->setSelection(0, index));
      mc->getSavedGameData()->level[7].coins = 77;
      EXPECT_TRUE(mc->write());
    });
    Snapshot after = cardSnapshot(0);
    EXPECT_EQ(without(after, dirOf("A B")), before);  // the other save is untouched
    ASSERT_EQ(after.count(dataFileOf("A B")), 1u);
    EXPECT_EQ(get32(after.at(dataFileOf("A B")), levelAt(7)), 77u);
    unsigned reason = 0;
    quietly([&] {
      EXPECT_TRUE(mc->isSelectionStillValid(reason));
      mc->reset();
      EXPECT_TRUE(mc->read());
    });
    EXPECT_EQ(mc->getLevelCoins(7), 77u);

    // The other save, selected by its index, is the one read and written.
    const Snapshot mine = cardSnapshot(0);
    quietly([&] {
      ASSERT_TRUE(mc->setSelection(0, 0));
      EXPECT_TRUE(mc->read());
      EXPECT_EQ(mc->getLevelCoins(3), 3333u);
      mc->getSavedGameData()->level[3].coins = 3334;
      EXPECT_TRUE(mc->write());
    });
    after = cardSnapshot(0);
    // The other save is taken out of both snapshots, so the rest, including the player's own save,
    // must be the same byte for byte.
    EXPECT_EQ(without(after, otherDir), without(mine, otherDir));
    EXPECT_EQ(get32(after.at("/" + otherDir + "/" + otherDir), levelAt(3)), 3334u);

    // Its selection no longer holds once another save stands at its index.
    quietly([&] {
      // With the other save gone from index 0, the player's own save moves there. The selection
      // was held to the deleted save's directory, so it fails although index 0 is in use, and a
      // new setSelection is needed before the last delete can be made on a known save.
      EXPECT_TRUE(mc->deleteSavedGame(0, 0));
      ASSERT_EQ(mc->getNumSavedGames(0), 1);
      EXPECT_FALSE(mc->isSelectionStillValid(reason));
      ASSERT_TRUE(mc->setSelection(0, 0));
      EXPECT_TRUE(mc->deleteSavedGame(0, 0));
    });
    EXPECT_EQ(cardSnapshot(0), Snapshot());
  }
}

TEST_F(MemcardTest, SelectionStillValid) {
  const int index = makeSavedGame("ABC");
  // 77 is none of the reasons expected here, so it shows whether the call wrote one. A valid
  // selection leaves it alone, a pulled card gives 1 and a saved game that is gone gives 2.
  unsigned reason = 77;
  std::string out = quietly([&] { EXPECT_TRUE(mc->isSelectionStillValid(reason)); });
  EXPECT_NE(out.find("Saved game slot ABC is still present\n"), std::string::npos);
  EXPECT_EQ(reason, 77u);

  ASSERT_TRUE(eeMcSetPresent(0, false));
  quietly([&] { EXPECT_FALSE(mc->isSelectionStillValid(reason)); });
  EXPECT_EQ(reason, 1u);
  ASSERT_TRUE(eeMcSetPresent(0, true));

  reason = 77;
  quietly([&] { EXPECT_TRUE(mc->deleteSavedGame(0, index)); });
  quietly([&] { EXPECT_FALSE(mc->isSelectionStillValid(reason)); });
  EXPECT_EQ(reason, 2u);

  // A freshly inserted unformatted card: false, the reason left alone.
  reason = 77;
  ASSERT_TRUE(eeMcInsertNewCard(0, kEeMcTypeConsoleCard, false));
  quietly([&] { EXPECT_FALSE(mc->isSelectionStillValid(reason)); });
  EXPECT_EQ(reason, 77u);
}

TEST_F(MemcardTest, CardChecks) {
  struct Case {
    const char* what;
    bool present;
    EeMcCardKind kind;
    bool formatted;
    bool isPresent, isFormatted, isCorrectType;
  };
  // The pocket device is present and formatted but of the wrong type, and the unformatted card is
  // of the right type, so one failed check does not bring down the others. Without a card all
  // three answer false.
  const Case cases[] = {
      {"console card", true, kEeMcTypeConsoleCard, true, true, true, true},
      {"unformatted", true, kEeMcTypeConsoleCard, false, true, false, true},
      {"pocket device", true, kEeMcTypePocket, true, true, true, false},
      {"no card", false, kEeMcTypeConsoleCard, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(eeMcInsertNewCard(0, c.kind, c.formatted));
    if (!c.present) {
      ASSERT_TRUE(eeMcSetPresent(0, false));
    }
    const std::string out = quietly([&] {
      EXPECT_EQ(mc->isCardPresent(0), c.isPresent);
      EXPECT_EQ(mc->isCardFormatted(0), c.isFormatted);
      EXPECT_EQ(mc->isCardCorrectType(0), c.isCorrectType);
    });
    // The message has to appear exactly when the card is out; an unformatted card or one of the
    // wrong type does not bring it.
    EXPECT_EQ(out.find("Memory Card could not be detected\n") != std::string::npos, !c.present);
  }
}

TEST_F(MemcardTest, SpaceForANewSavedGame) {
  unsigned needed = 0, free = 0;
  // A new saved game needs 299 free units: a capacity of 299 is just enough, and 298 is one short.
  ASSERT_TRUE(eeMcSetCapacity(0, 299));
  EXPECT_TRUE(mc->hasSpaceForNewSavedGame(0, needed, free));
  EXPECT_EQ(needed, 299u);
  EXPECT_EQ(free, 299u);
  ASSERT_TRUE(eeMcSetCapacity(0, 298));
  EXPECT_FALSE(mc->hasSpaceForNewSavedGame(0, needed, free));
  EXPECT_EQ(free, 298u);
  ASSERT_TRUE(eeMcSetPresent(0, false));
  // Without a card the amount is set to 0, so the old 12345 does not remain for the caller to
  // read.
  free = 12345;
  EXPECT_FALSE(mc->hasSpaceForNewSavedGame(0, needed, free));
  EXPECT_EQ(needed, 299u);
  EXPECT_EQ(free, 0u);
}

// The create runs out of room and takes back what it had made: no directory is left and the used
// units are 0 again.
TEST_F(MemcardTest, AFullCardFailsTheCreateCleanly) {
  ASSERT_TRUE(eeMcSetCapacity(0, 8));  // the icons and icon.sys need more
  int index = 0;
  quietly([&] { index = mc->createSavedGame(0, "ABC"); });
  EXPECT_EQ(index, -1);
  EXPECT_EQ(mc->getLastResult(), SRBMemcard::eCardFull);
  EXPECT_TRUE(cardSnapshot(0).empty());
  EXPECT_EQ(eeMcCardState(0).usedUnits, 0);
}

TEST_F(MemcardTest, FormatAndUnformatRunInTheBackground) {
  makeSavedGame("ABC");
  for (int formatted = 0; formatted < 2; ++formatted) {
    int polls = 0;
    quietly([&] {
      if (formatted)
        mc->formatCard(0);
      else
        mc->unformatCard(0);
      while (mc->isBusy() && polls < 100) ++polls;
    });
    // At least one poll has to find the service busy, which shows that the call returned before
    // the work was done. The limit of 100 in the loop above turns an operation that does not
    // finish into a failed test instead of a hang.
    EXPECT_GE(polls, 1);
    EXPECT_LE(polls, kEeMcFormatPolls);
    quietly([&] { EXPECT_EQ(mc->isCardFormatted(0), formatted == 1); });
  }
  quietly([&] { EXPECT_EQ(mc->getNumSavedGames(0), 0); });

  // An unformatted card holds no saved games and takes none.
  quietly([&] {
    mc->unformatCard(0);
    for (int polls = 0; polls < 100 && mc->isBusy(); ++polls) {
    }
    EXPECT_EQ(mc->getNumSavedGames(0), 0);
    EXPECT_EQ(mc->getLastResult(), SRBMemcard::eUnformatted);
    EXPECT_EQ(mc->createSavedGame(0, "ABC"), -1);
    EXPECT_EQ(mc->getLastResult(), SRBMemcard::eUnformatted);
  });
}

// "unknown" is not accepted as a text, so an answer added before eResultCount needs wording of its
// own.
TEST(SRBMemcardAnswers, EveryAnswerHasAText) {
  for (int r = 0; r < SRBMemcard::eResultCount; ++r) {
    const char* text = SRBMemcard::resultText(static_cast<SRBMemcard::eResult>(r));
    ASSERT_NE(text, nullptr) << r;
    EXPECT_STRNE(text, "unknown") << r;
  }
  EXPECT_STREQ(SRBMemcard::resultText(SRBMemcard::eBadChecksum), "the saved game is damaged");
}

TEST_F(MemcardTest, IconFilesMustFitTheirBuffer) {
  populateBusyCard();
  const Snapshot before = cardSnapshot(0);
  // One byte over the limit of 100000 is refused, and so is a missing file below; a file of
  // exactly the limit is accepted. copy.ico is the third of the five files in the order of
  // creation, so the unchanged snapshot shows that a create failing part of the way leaves nothing
  // of its directory behind.
  writeIcon("copy.ico", SRBMemcard::kIconBufferSize + 1);
  int index = 0;
  std::string out = quietly([&] { index = mc->createSavedGame(0, "ABC"); });
  EXPECT_EQ(index, -1);
  EXPECT_EQ(mc->getLastResult(), SRBMemcard::eIconTooBig);
  EXPECT_NE(out.find("is bigger than 100000 bytes"), std::string::npos);
  EXPECT_EQ(cardSnapshot(0), before);

  std::remove((m_dataRoot + "/memcard/copy.ico").c_str());
  quietly([&] { index = mc->createSavedGame(0, "ABC"); });
  EXPECT_EQ(index, -1);
  EXPECT_EQ(mc->getLastResult(), SRBMemcard::eIconMissing);
  EXPECT_EQ(cardSnapshot(0), before);

  writeIcon("copy.ico", SRBMemcard::kIconBufferSize);  // exactly the buffer
  quietly([&] { index = mc->createSavedGame(0, "ABC"); });
  EXPECT_EQ(index, 1);
  Bytes icon;
  ASSERT_TRUE(cardReadFile(0, "/" + kABCDir + "/copy.ico", icon));
  EXPECT_EQ(icon, m_icons["copy.ico"]);
}

TEST_F(MemcardTest, DeleteRemovesOnlyItsSavedGame) {
  populateBusyCard();
  makeSavedGame("ABC");
  const Snapshot before = cardSnapshot(0);
  quietly([&] {
    EXPECT_FALSE(mc->deleteSavedGame(0, 2));
    EXPECT_EQ(mc->getLastResult(), SRBMemcard::eNotFound);
    EXPECT_FALSE(mc->deleteSavedGame(0, -1));
  });
  EXPECT_EQ(cardSnapshot(0), before);
  quietly([&] { EXPECT_TRUE(mc->deleteSavedGame(0, 0)); });  // ZED
  EXPECT_EQ(cardSnapshot(0), without(before, dirOf("ZED")));
  quietly([&] {
    EXPECT_EQ(mc->getNumSavedGames(0), 1);
    // ABC moves from index 1 to 0 once ZED is gone. Indexes are positions, so one kept from before
    // a delete can mean another saved game.
    EXPECT_STREQ(mc->getSavedGameName(0, 0), "ABC");
  });
}

TEST_F(MemcardTest, WithoutTitleInformationNothingCounts) {
  populateBusyCard();
  const Snapshot before = cardSnapshot(0);
  // ZED is on the card at this point, so the count of 0 and the refused delete come from the
  // cleared title information and not from an empty card.
  mc->setGameTitleInformation("", kJISTitle);
  quietly([&] {
    EXPECT_EQ(mc->getNumSavedGames(0), 0);
    EXPECT_EQ(mc->getLastResult(), SRBMemcard::eNoTitle);
    EXPECT_FALSE(mc->deleteSavedGame(0, 0));
    EXPECT_EQ(mc->createSavedGame(0, "ABC"), -1);
    EXPECT_EQ(mc->getLastResult(), SRBMemcard::eNoTitle);
  });
  EXPECT_EQ(cardSnapshot(0), before);
}

#if defined(ZRELEASE)  // the modules come from the disc
// These are regular expressions for the death test's output, hence the escaped parentheses and
// backslashes. mcman stands three times because its first two loads are made to fail; mcserv loads
// at the first attempt.
#define CARD_MODULE_LOADS \
  "sceSifLoadModule\\(cdrom0:\\\\IOP\\\\MODULES\\\\MCMAN.IRX;1, 0\\)\n" \
  "sceSifLoadModule\\(cdrom0:\\\\IOP\\\\MODULES\\\\MCMAN.IRX;1, 0\\)\n" \
  "sceSifLoadModule\\(cdrom0:\\\\IOP\\\\MODULES\\\\MCMAN.IRX;1, 0\\)\n" \
  "sceSifLoadModule\\(cdrom0:\\\\IOP\\\\MODULES\\\\MCSERV.IRX;1, 0\\)\n"
#else
#define CARD_MODULE_LOADS \
  "sceSifLoadModule\\(host0:iop/modules/mcman.irx, 0\\)\n" \
  "sceSifLoadModule\\(host0:iop/modules/mcman.irx, 0\\)\n" \
  "sceSifLoadModule\\(host0:iop/modules/mcman.irx, 0\\)\n" \
  "sceSifLoadModule\\(host0:iop/modules/mcserv.irx, 0\\)\n"
#endif

// A death test sees just the child's exit code and its stderr, so the child captures its own
// standard output and prints it there. The traced calls go out first and the messages after them,
// so the expected text shows the order within each group and not between the two. The last line
// gives the state of a new service: 8 lives and no selection.
TEST(SRBMemcardStart, LoadsTheCardModulesThenStartsTheLibrary) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the service starts there
  EXPECT_EXIT(
      {
        eeMcResetForTest();
        host::faultArm("sceSifLoadModule", 2);  // mcman loads at the third attempt
        host::traceEnable(true);
        testing::internal::CaptureStdout();
        SRBMemcard* started = SRBMemcard::instance();
        const std::string out = testing::internal::GetCapturedStdout();
        for (const std::string& line : host::traceLines())
          if (line.rfind("sceSifLoadModule", 0) == 0 || line.rfind("sceMcInit", 0) == 0)
            std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "%s", out.c_str());
        std::fprintf(stderr, "lives %u, selection %d\n", started->getNumLives(), started->getSelection());
        std::exit(0);
      },
      testing::ExitedWithCode(0),
      CARD_MODULE_LOADS
      "sceMcInit\\(\\)\n"
      "Can't load module mcman\nCan't load module mcman\n"
      "SRBMemcard : Initialized Memory Card environment OKAY\n"
      "lives 8, selection -1\n");
}

// The result scripted for sceMcInit makes the start fail. The caller gets no service object then:
// the process ends with the exit code kExitHang and names the cause on stderr.
TEST(SRBMemcardStart, AFailedCardLibraryStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the service starts there
  EXPECT_EXIT(
      {
        eeMcResetForTest();
        eeMcScriptResult("sceMcInit", kEeMcInitOldMcman);
        SRBMemcard::instance();
      },
      testing::ExitedWithCode(host::kExitHang), "mcman.irx is too old");
}

}  // namespace
