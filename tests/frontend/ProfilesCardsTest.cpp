// The profiles screen against prepared cards in slot 1, run in the
// front-end harness as the first visit of the front end. A small bot
// answers the dialogs once they are fully shown (a dialog's second answer
// holds the selection at first: the first is LEFT, then X), so each case
// states only what to answer; the screen's shown states are recorded frame
// by frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FEDialog.h"
#include "FENameEntryMenu.h"
#include "FESelectPlayerMenu.h"
#include "FrontEndRunFixture.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFrontEnd.h"
#include "QuimblesLoadingFE.h"
#include "SRBMemcard.h"
#include "eemc.h"
#include "eepad.h"

namespace {

using runtest::FrontEndRun;
using S = QuimblesLoadingFE::eState;

// An answer to give when the dialog of `state` is fully shown: 0 the first
// answer, 1 the selected one (the second of two, the only one of one).
struct Answer {
  int state;
  int which;
};

// Follows the name entries the profiles screen opens: counts them and the
// frames since the current one finished coming in.
struct EntryWatch {
  // The entry open and done coming in (its frame counted), or null.
  FENameEntryMenu* step(QuimblesLoadingFE& p) {
    FENameEntryMenu* entry = p.get_NameMenu();
    if (!entry) last = nullptr;  // the next entry is another (even at the same address)
    if (!entry || entry->get_bInIntroduction()) return nullptr;
    if (entry != last) {
      last = entry;
      ++entries;
      since = 0;
    }
    ++since;
    return entry;
  }

  const FENameEntryMenu* last = nullptr;
  int entries = 0, since = 0;
};

class ProfilesCards : public FrontEndRun {
 protected:
  // Runs the first visit taking the list's first entry (a save named "BOB"):
  // the save is selected and level 1 starts. Returns what the list showed.
  std::vector<std::string> takeTheFirstListed();

  // Runs the first visit of the front end: the profiles screen with the
  // answers given in order, `atList` called on the list's frames, then the
  // main menu's PLAY GAME and NEW GAME.
  int run(std::vector<Answer> answers, std::function<uint16_t(QuimblesLoadingFE&, int)> atList = nullptr) {
    script({{"QuimblesFrontEnd", 1, 60, EE_PAD_X, 1}, {"QuimblesFrontEnd", 1, 120, EE_PAD_X, 1}});
    size_t next = 0;
    int wait = 0, listFrames = 0;
    onFrame([&, this](const runtest::Frame& f) {
      if (f.screen != "QuimblesLoadingFE") return;
      QuimblesLoadingFE& p = *m_run->frontEndScreen()->get_SelectPlayerFE();
      const int mode = p.get_iCurrentMode();
      if (m_modes.empty() || m_modes.back() != mode) m_modes.push_back(mode);
      if (onProfiles) onProfiles(p, f.at);
      if (wait > 0) {
        if (--wait == 0) eePadSetButtons(0, EE_PAD_X);
        return;
      }
      if (p.get_PlayersMenu()) {
        ++listFrames;
        if (!f.patches.empty()) m_listPatches.push_back({listFrames, f.patches});
        if (atList) eePadSetButtons(0, atList(p, listFrames));
        return;
      }
      listFrames = 0;
      FEDialog* d = p.get_Dialog();
      if (next >= answers.size() || !d || mode != answers[next].state || d->get_fadeValue() < 100.0f ||
          d->get_fadeDir() != 0)
        return;
      const Answer a = answers[next++];
      if (a.which == 0) {
        eePadSetButtons(0, EE_PAD_LEFT);
        wait = 4;
      } else {
        eePadSetButtons(0, EE_PAD_X);
      }
    });
    testing::internal::CaptureStdout();
    const int level = m_run->frontEnd(0);
    m_log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(next, answers.size()) << "answers given";
    return level;
  }

  void pulledWhile(bool list);
  void pulledWhileCreating(bool beforeTheCreate);
  void nameOnAnEmptyCard(const char* name, bool refused);

  // Gives each name entry, once its keys are in, the next of `names` as
  // typed and START (the name as typed); an entry past the names is left
  // with TRIANGLE.
  void typeNames(std::vector<std::string> names) {
    m_names = std::move(names);
    onProfiles = [this](QuimblesLoadingFE& p, int) { typeInto(p); };
  }
  void typeInto(QuimblesLoadingFE& p) {
    FENameEntryMenu* entry = m_watch.step(p);
    if (!entry || m_watch.since != 10) return;
    m_entryTexts.push_back(entry->get_Text());
    const size_t i = static_cast<size_t>(m_watch.entries - 1);
    if (i < m_names.size()) {
      entry->set_Text(m_names[i].c_str());
      eePadSetButtons(0, EE_PAD_START);
    } else {
      eePadSetButtons(0, EE_PAD_TRIANGLE);
    }
  }

  // The shown states in the order they came (each once per stretch).
  std::vector<int> m_modes;
  // The patches played, by the frame of the list's showing they came in.
  std::vector<std::pair<int, std::vector<int>>> m_listPatches;
  std::string m_log;
  std::function<void(QuimblesLoadingFE&, int)> onProfiles;
  std::vector<std::string> m_names;
  // What each name entry held when it was given its name.
  std::vector<std::string> m_entryTexts;
  EntryWatch m_watch;
};

void createSaves(const std::vector<const char*>& names) {
  SRBMemcard* card = SRBMemcard::instance();
  testing::internal::CaptureStdout();
  for (const char* name : names) EXPECT_GE(card->createSavedGame(0, name), 0) << name;
  testing::internal::GetCapturedStdout();
  card->setSelection(0, -1);
  card->reset();
}

std::vector<std::string> listOf(const QuimblesLoadingFE& p) {
  std::vector<std::string> out;
  for (int i = 0; i < p.get_ListCount(); ++i) out.push_back(p.get_ListName(i));
  return out;
}

std::vector<std::string> ProfilesCards::takeTheFirstListed() {
  std::vector<std::string> listed;
  const int level = run({}, [&](QuimblesLoadingFE& p, int frame) -> uint16_t {
    if (listed.empty()) listed = listOf(p);
    return frame == 60 ? EE_PAD_X : 0;
  });
  SRBMemcard* card = SRBMemcard::instance();
  EXPECT_GE(card->getSelection(), 0);
  if (card->getSelection() >= 0) {
    EXPECT_STREQ(card->getSavedGameName(0, card->getSelection()), "BOB");
  }
  EXPECT_EQ(level, 1);
  return listed;
}

bool contains(const std::vector<int>& modes, int state) {
  for (int m : modes)
    if (m == state) return true;
  return false;
}

TEST_F(ProfilesCards, AnEmptyFullCardOffersRetryThenGoingOnWithoutSaving) {
  start();
  ASSERT_TRUE(eeMcSetCapacity(0, 200));  // below the 299 units a saved game needs
  const int level = run({{S::kNoSpace, 1}, {S::kNoSpace, 0}});
  // RETRY polled the card again (the dialog torn down and built anew).
  EXPECT_EQ(m_modes, (std::vector<int>{S::kNoSpace, -1, S::kNoSpace}));
  EXPECT_LT(SRBMemcard::instance()->getSelection(), 0);
  EXPECT_EQ(level, 1);
}

TEST_F(ProfilesCards, SavesOnAFullCardAreListedWithoutNew) {
  start();
  createSaves({"BOB", "CID"});
  ASSERT_TRUE(eeMcSetCapacity(0, 200));
  EXPECT_EQ(takeTheFirstListed(), (std::vector<std::string>{"BOB", "CID"}));
}

TEST_F(ProfilesCards, AnUnformattedCardIsFormattedOnlyAfterTheQuestionThenTheNameEntryComes) {
  start();
  ASSERT_TRUE(eeMcInsertNewCard(0, kEeMcTypeConsoleCard, false));
  bool entryWhileBusy = false;
  // FORMAT; then in the name entry TRIANGLE backs out (cannot save), whose
  // first answer goes on without saving.
  int entryFrames = 0;
  onProfiles = [&](QuimblesLoadingFE& p, int) {
    if (p.get_NameMenu() && SRBMemcard::instance()->isBusy()) entryWhileBusy = true;
    if (p.get_NameMenu() && ++entryFrames == 100) eePadSetButtons(0, EE_PAD_TRIANGLE);
  };
  const int level = run({{S::kNotFormatted, 0}, {S::kCannotSave, 0}});
  EXPECT_EQ(m_modes, (std::vector<int>{S::kNotFormatted, S::kFormatting, -1, S::kNameEntry, S::kCannotSave}));
  EXPECT_FALSE(entryWhileBusy);
  EXPECT_EQ(eeMcCardState(0).formatted, true);
  EXPECT_LT(SRBMemcard::instance()->getSelection(), 0);
  EXPECT_EQ(level, 1);
}

TEST_F(ProfilesCards, ACardOfAnotherKindIsTheWrongType) {
  start();
  ASSERT_TRUE(eeMcInsertNewCard(0, kEeMcTypeOlderCard));
  const int level = run({{S::kWrongType, 0}});
  EXPECT_EQ(m_modes, (std::vector<int>{S::kWrongType}));
  EXPECT_LT(SRBMemcard::instance()->getSelection(), 0);
  EXPECT_EQ(level, 1);
}

TEST_F(ProfilesCards, ASaveFailingItsChecksumLeavesDefaultsAndNoSelection) {
  start();
  createSaves({"BOB"});
  // One byte of the progress changed behind the checksum's back.
  char jis[64];
  SRBMemcard::toJIS("BOB", jis);
  const std::string dir = std::string(harness::FrontEndHarness::kCardPrefix) + jis;
  char host[4096];
  ASSERT_TRUE(eeMcHostPath(0, ("/" + dir + "/" + dir).c_str(), host, sizeof host));
  std::FILE* f = std::fopen(host, "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 100, SEEK_SET);
  std::fputc(0x5a, f);
  std::fclose(f);
  QuimblesApplicationSettings::instance()->setVolumeMusic(30);
  bool choseBob = false;
  // BOB from the list; OK on the failure; then the list again (chosen no
  // more: going on without saving is BACK, then the first answer).
  const int level = run({{S::kFailed, 1}, {S::kCannotSave, 0}}, [&](QuimblesLoadingFE&, int frame) -> uint16_t {
    if (!choseBob && frame == 60) {
      choseBob = true;
      return EE_PAD_X;
    }
    return choseBob && frame == 60 ? EE_PAD_TRIANGLE : 0;
  });
  EXPECT_EQ(m_modes, (std::vector<int>{S::kList, -1, S::kFailed, S::kList, S::kCannotSave}));
  EXPECT_EQ(QuimblesApplicationSettings::instance()->getVolumeMusic(), 100) << "the defaults";
  EXPECT_LT(SRBMemcard::instance()->getSelection(), 0);
  EXPECT_EQ(level, 1);
}

TEST_F(ProfilesCards, DeletingASaveRebuildsTheListWithoutIt) {
  start();
  createSaves({"BOB", "CID"});
  int shown = 0;
  std::vector<std::vector<std::string>> lists;
  const int level = run({{S::kDeleteQuestion, 0}}, [&](QuimblesLoadingFE& p, int frame) -> uint16_t {
    if (frame == 1) {
      lists.push_back(listOf(p));
      ++shown;
    }
    if (shown == 1 && frame == 60) return EE_PAD_SQUARE;  // delete BOB
    if (shown == 2 && frame == 60) return EE_PAD_X;       // CID
    return 0;
  });
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0], (std::vector<std::string>{"BOB", "CID", "NEW"}));
  EXPECT_EQ(lists[1], (std::vector<std::string>{"CID", "NEW"}));
  SRBMemcard* card = SRBMemcard::instance();
  EXPECT_EQ(card->getNumSavedGames(0), 1);
  ASSERT_GE(card->getSelection(), 0);
  EXPECT_STREQ(card->getSavedGameName(0, card->getSelection()), "CID");
  EXPECT_EQ(level, 1);
}

// The list's moves: no wrap at either end (sound 1), the window of four
// rows following the selection, SQUARE refused on "NEW" (sound 1) and
// asking to delete a save (sound 3, the list faded out with 3); the
// question cancelled brings the list back unchanged.
TEST_F(ProfilesCards, TheListNeverWrapsScrollsItsWindowAndAsksToDeleteOnlyASave) {
  start();
  createSaves({"BOB", "CID", "DOT", "EVE", "FAY"});
  struct Seen {
    int frame, selected, first;
  };
  std::vector<Seen> seen;
  int shown = 0;
  std::vector<std::vector<std::string>> lists;
  const std::vector<std::pair<int, uint16_t>> kPresses = {
      {60, EE_PAD_UP},   {64, EE_PAD_DOWN}, {68, EE_PAD_DOWN},   {72, EE_PAD_DOWN},   {76, EE_PAD_DOWN},
      {80, EE_PAD_DOWN}, {84, EE_PAD_DOWN}, {88, EE_PAD_SQUARE}, {92, EE_PAD_UP}, {96, EE_PAD_SQUARE}};
  const int level = run({{S::kDeleteQuestion, 1}}, [&](QuimblesLoadingFE& p, int frame) -> uint16_t {
    if (frame == 1) {
      lists.push_back(listOf(p));
      ++shown;
    }
    FESelectPlayerMenu* menu = p.get_PlayersMenu();
    if (shown == 1 && frame >= 61 && frame <= 97 && frame % 4 == 1)
      seen.push_back({frame - 1, menu->get_iCurSelectedItem(), menu->get_iCurFirstDisplayedItem()});
    if (shown == 1)
      for (const auto& [at, button] : kPresses)
        if (frame == at) return button;
    if (shown == 2 && frame == 60) return EE_PAD_X;  // BOB
    return 0;
  });
  // After each press: the selection and the window's first row.
  const std::vector<std::pair<int, int>> kSeen = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1},
                                                  {5, 2}, {5, 2}, {5, 2}, {4, 2}, {4, 2}};
  ASSERT_EQ(seen.size(), kSeen.size());
  for (size_t i = 0; i < kSeen.size(); ++i) {
    EXPECT_EQ(seen[i].selected, kSeen[i].first) << "after the press at " << seen[i].frame;
    EXPECT_EQ(seen[i].first, kSeen[i].second) << "after the press at " << seen[i].frame;
  }
  // The sounds by the frame after each press: UP on the first entry 1,
  // DOWN 0 five times, DOWN on the last 1, SQUARE on "NEW" 1, UP 0, SQUARE
  // on FAY 3.
  const std::vector<std::pair<int, std::vector<int>>> kSounds = {
      {61, {1}}, {65, {0}}, {69, {0}}, {73, {0}}, {77, {0}}, {81, {0}}, {85, {1}}, {89, {1}}, {93, {0}}, {97, {3}}};
  ASSERT_GE(m_listPatches.size(), kSounds.size());
  const std::vector<std::pair<int, std::vector<int>>> firstShowing(
      m_listPatches.begin(), m_listPatches.begin() + static_cast<long>(kSounds.size()));
  EXPECT_EQ(firstShowing, kSounds);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[1], lists[0]);
  EXPECT_TRUE(contains(m_modes, S::kDeleteQuestion));
  EXPECT_EQ(SRBMemcard::instance()->getNumSavedGames(0), 5);
  EXPECT_EQ(level, 1);
}

// A name already on the card: "NAME ANA ALREADY EXISTS" (any button), then
// the name entry again holding the name typed.
TEST_F(ProfilesCards, ANameAlreadyOnTheCardIsRefusedAndTheEntryComesBackWithIt) {
  start();
  createSaves({"ANA"});
  // A, N, A and ACCEPT from key 0.
  const std::vector<uint16_t> kTyping = {EE_PAD_DOWN, EE_PAD_X,    EE_PAD_DOWN, EE_PAD_RIGHT, EE_PAD_RIGHT,
                                         EE_PAD_RIGHT, EE_PAD_X,   EE_PAD_UP,   EE_PAD_LEFT,  EE_PAD_LEFT,
                                         EE_PAD_LEFT, EE_PAD_X,    EE_PAD_UP,   EE_PAD_LEFT,  EE_PAD_X};
  EntryWatch watch;
  std::string again;
  onProfiles = [&](QuimblesLoadingFE& p, int) {
    FENameEntryMenu* entry = watch.step(p);
    if (!entry) return;
    const int entries = watch.entries, since = watch.since;
    if (entries == 1 && since % 4 == 0 && since / 4 <= static_cast<int>(kTyping.size()))
      eePadSetButtons(0, kTyping[static_cast<size_t>(since / 4 - 1)]);
    if (entries == 2 && since == 10) {
      again = entry->get_Text();
      eePadSetButtons(0, EE_PAD_TRIANGLE);
    }
  };
  const int level = run({{S::kNameExists, 1}, {S::kCannotSave, 0}}, [](QuimblesLoadingFE&, int frame) -> uint16_t {
    return frame == 60 ? EE_PAD_DOWN : frame == 64 ? EE_PAD_X : 0;  // NEW
  });
  EXPECT_EQ(m_modes, (std::vector<int>{S::kList, S::kNameEntry, S::kNameExists, S::kNameEntry, S::kCannotSave}));
  EXPECT_EQ(again, "ANA");
  EXPECT_EQ(SRBMemcard::instance()->getNumSavedGames(0), 1);
  EXPECT_LT(SRBMemcard::instance()->getSelection(), 0);
  EXPECT_EQ(level, 1);
}

// A create the card refuses: "OPERATION FAILED" (OK); nothing selected,
// nothing written; then backing out goes on without saving.
TEST_F(ProfilesCards, ACreateTheCardRefusesSelectsAndWritesNothing) {
  start();
  ASSERT_TRUE(eeMcScriptResult("sceMcMkdir", -4, 1000));
  // "A" and ACCEPT from key 0; the next entry or list is left with TRIANGLE.
  const std::vector<uint16_t> kTyping = {EE_PAD_DOWN, EE_PAD_X, EE_PAD_UP, EE_PAD_LEFT, EE_PAD_X};
  EntryWatch watch;
  onProfiles = [&](QuimblesLoadingFE& p, int) {
    if (!watch.step(p)) return;
    const int entries = watch.entries, since = watch.since;
    if (entries == 1 && since % 4 == 0 && since / 4 <= static_cast<int>(kTyping.size()))
      eePadSetButtons(0, kTyping[static_cast<size_t>(since / 4 - 1)]);
    if (entries >= 2 && since == 10) eePadSetButtons(0, EE_PAD_TRIANGLE);
  };
  const int level = run({{S::kFailed, 1}, {S::kCannotSave, 0}},
                        [](QuimblesLoadingFE&, int frame) -> uint16_t { return frame == 60 ? EE_PAD_TRIANGLE : 0; });
  eeMcScriptResult("sceMcMkdir", 0, 0);
  EXPECT_TRUE(contains(m_modes, S::kCreating));
  EXPECT_TRUE(contains(m_modes, S::kFailed));
  EXPECT_EQ(m_log.find("SRBMemcard::write"), std::string::npos);
  EXPECT_EQ(SRBMemcard::instance()->getNumSavedGames(0), 0);
  EXPECT_LT(SRBMemcard::instance()->getSelection(), 0);
  EXPECT_EQ(level, 1);
}

// The card pulled while the list shows, while the name entry shows: the
// watch notices within 15 frames and the no-card question follows, whose
// first answer goes on without saving.
void ProfilesCards::pulledWhile(bool list) {
  start();
  if (list) createSaves({"BOB"});
  int pulledAt = -1, noticedAt = -1, frames = 0;
  onProfiles = [&](QuimblesLoadingFE& p, int) {
    ++frames;
    const bool shown = list ? p.get_PlayersMenu() != nullptr : p.get_NameMenu() != nullptr;
    if (pulledAt < 0 && shown && frames >= 80) {
      EXPECT_TRUE(eeMcSetPresent(0, false));
      pulledAt = frames;
    }
    if (pulledAt >= 0 && noticedAt < 0 && p.get_iCurrentStatus() != (list ? S::kList : S::kNameEntry))
      noticedAt = frames;
  };
  const int level = run({{S::kNoCard, 0}});
  ASSERT_GE(pulledAt, 0);
  ASSERT_GE(noticedAt, 0);
  EXPECT_LE(noticedAt - pulledAt, 15);
  EXPECT_TRUE(contains(m_modes, S::kNoCard));
  EXPECT_LT(SRBMemcard::instance()->getSelection(), 0);
  EXPECT_EQ(level, 1);
}

TEST_F(ProfilesCards, ACardPulledFromUnderTheListIsNoticedWithinAPoll) { pulledWhile(true); }

TEST_F(ProfilesCards, ACardPulledFromUnderTheNameEntryIsNoticedWithinAPoll) { pulledWhile(false); }

// The card pulled while the creating message shows: noticed within a poll,
// the message torn down and the no-card question shown; no saved game is
// made, selected or written, and the run goes on without saving. Pulled on
// the message's first frame, the watch tears it down before the create;
// pulled on the frame before it is fully shown, the create itself finds no
// card.
void ProfilesCards::pulledWhileCreating(bool beforeTheCreate) {
  start();
  typeNames({"ANA"});
  int pulledAt = -1, noticedAt = -1, frames = 0;
  onProfiles = [&](QuimblesLoadingFE& p, int) {
    typeInto(p);
    ++frames;
    FEDialog* d = p.get_Dialog();
    const bool creating = p.get_iCurrentMode() == S::kCreating && d;
    if (pulledAt < 0 && creating &&
        (beforeTheCreate || (d->get_fadeValue() >= 96.0f && d->get_fadeValue() < 100.0f && d->get_fadeDir() > 0))) {
      EXPECT_TRUE(eeMcSetPresent(0, false));
      pulledAt = frames;
    }
    if (pulledAt >= 0 && noticedAt < 0 && p.get_iCurrentStatus() == S::kNoCard) noticedAt = frames;
  };
  const int level = run({{S::kNoCard, 0}});
  ASSERT_GE(pulledAt, 0);
  ASSERT_GE(noticedAt, 0);
  EXPECT_LE(noticedAt - pulledAt, 15);
  EXPECT_EQ(std::vector<int>(m_modes.begin(), m_modes.begin() + 2), (std::vector<int>{S::kNameEntry, S::kCreating}));
  EXPECT_EQ(m_modes.back(), S::kNoCard);
  EXPECT_FALSE(contains(m_modes, S::kDone));
  // The create was tried only in the second case (it failed on the card).
  EXPECT_EQ(m_log.find("Failed to change to the root directory") != std::string::npos, !beforeTheCreate);
  EXPECT_EQ(m_log.find("SRBMemcard::write"), std::string::npos);
  EXPECT_LT(SRBMemcard::instance()->getSelection(), 0);
  EXPECT_TRUE(eeMcSetPresent(0, true));
  EXPECT_EQ(SRBMemcard::instance()->getNumSavedGames(0), 0);
  EXPECT_EQ(level, 1);
}

TEST_F(ProfilesCards, ACardPulledWhileTheCreatingMessageFadesInIsNoticedBeforeTheCreate) { pulledWhileCreating(true); }

TEST_F(ProfilesCards, ACardPulledJustBeforeTheCreateMakesNothingAndAsksForTheCard) { pulledWhileCreating(false); }

// A saved game whose name is longer than a name can be (nine characters)
// is not listed; the list keeps the card index of what it shows, so the
// save chosen is the one named.
TEST_F(ProfilesCards, ANameLongerThanANameCanBeIsNotListed) {
  start();
  char jis[64];
  SRBMemcard::toJIS("LONGNAMES", jis);
  const std::string dir = std::string(harness::FrontEndHarness::kCardPrefix) + jis;
  ASSERT_EQ(sceMcMkdir(0, 0, ("/" + dir).c_str()), kEeMcCallStarted);
  int command = 0, result = -1;
  ASSERT_EQ(sceMcSync(kEeMcSyncWait, &command, &result), kEeMcSyncFinished);
  ASSERT_EQ(result, 0);
  createSaves({"BOB"});
  ASSERT_EQ(SRBMemcard::instance()->getNumSavedGames(0), 2);
  EXPECT_EQ(takeTheFirstListed(), (std::vector<std::string>{"BOB", "NEW"}));
}

// On a card without saved games the name entry comes at once and only the
// name "NEW" itself is refused ("NAME NEW ALREADY EXISTS", any button, the
// entry again holding it; then backing out goes on without saving); a
// name holding "NEW" is made.
void ProfilesCards::nameOnAnEmptyCard(const char* name, bool refused) {
  start();
  typeNames({name});
  const int level = refused ? run({{S::kNameExists, 1}, {S::kCannotSave, 0}}) : run({});
  SRBMemcard* card = SRBMemcard::instance();
  if (refused) {
    EXPECT_EQ(m_modes, (std::vector<int>{S::kNameEntry, S::kNameExists, S::kNameEntry, S::kCannotSave}));
    EXPECT_EQ(m_entryTexts, (std::vector<std::string>{"", name}));
    EXPECT_EQ(card->getNumSavedGames(0), 0);
    EXPECT_LT(card->getSelection(), 0);
  } else {
    EXPECT_EQ(std::vector<int>(m_modes.begin(), m_modes.begin() + 2), (std::vector<int>{S::kNameEntry, S::kCreating}));
    EXPECT_FALSE(contains(m_modes, S::kNameExists));
    ASSERT_EQ(card->getNumSavedGames(0), 1);
    ASSERT_GE(card->getSelection(), 0);
    EXPECT_STREQ(card->getSavedGameName(0, card->getSelection()), name);
  }
  EXPECT_EQ(level, 1);
}

TEST_F(ProfilesCards, OnAnEmptyCardTheNameNewIsRefused) { nameOnAnEmptyCard("NEW", true); }

TEST_F(ProfilesCards, OnAnEmptyCardANameEndingInNewIsMade) { nameOnAnEmptyCard("ANEW", false); }

TEST_F(ProfilesCards, OnAnEmptyCardANameStartingWithNewIsMade) { nameOnAnEmptyCard("NEWT", false); }

}  // namespace
