// libFuzzer target: the profiles screen (QuimblesLoadingFE) over a memory
// card made from the input.
//
// Each input becomes the card in slot 1: its kind (this console's card, a
// card of another kind, or one not formatted), its capacity (so the free
// space, down to a full card), then root entries whose names are bytes of
// the input of any length the card takes (directories and files; many start
// with this game's prefix, some with a player name of the name alphabet in
// its Shift-JIS form after it). A saved game's directory may hold its data
// file: a saved game of the input's settings, whole, with a byte changed
// (its checksum failing) or cut short. The entries are made through the
// card library, as the game would find them.
//
// The screen is then run headless, frame by frame as its own loop runs it
// (the pads updated, then its evolve), with a small bot at the pads:
//   - the first card watch builds the list (or the card's dialog, or the
//     name entry on an empty card with room);
//   - in the list, SQUARE on a row the input picks asks for its deletion,
//     whose question is answered "DELETE"; the list comes back;
//   - then X on a row the input picks loads that saved game (or, on "NEW",
//     goes to the name entry).
// What it checks:
//   - the card's kind: another kind shows the wrong-type dialog, a card not
//     formatted the format question; neither loads, deletes nor lists;
//   - the list: never more rows than saved games with a name of at most 8
//     characters, plus "NEW"; each row's name is its saved game's name at
//     the row's card index, the card indices rising; "NEW" is the last row
//     exactly when a new saved game fits and the card holds saved games;
//     every saved game this target named with a valid name is listed; a
//     card with room but no saved game goes straight to the name entry, one
//     without room to the no-space dialog;
//   - the delete removes the saved game of the row's card index and nothing
//     else of this game's saved games; the rebuilt list lacks its row;
//   - the load of a saved game whose data file is whole selects it, applies
//     its settings and ends the screen with its name; of one whose file
//     is damaged, short or missing leaves the defaults (settings and the
//     in-memory saved game), no selection and the failure dialog;
//   - the run ends within a frame budget (no modal loop hangs).
//
// Every input starts like the first: a fresh card, the card service's
// selection and saved game reset, the settings reset to defaults then given
// a marked music volume, the pads let go, the random sequence from its
// start, the game timer restarted, a new screen. What the screens keep once
// made (the dialogs' background picture, read into the HUD's dictionary by
// the first dialog) is made by the self-check at start-up, which runs two
// probes twice each and needs the same outcome both times.
//
// Input: byte 0 the card (bits 0-1: 0 or 1 this console's card, 2 another
// kind, 3 not formatted; bits 2-7 the capacity: 0 the default card, else
// 100 units a step); byte 1 the row to delete (0xFF none), byte 2 the row
// to load; then entries, each a flags byte (bit 0 a file rather than a
// directory; bit 1 this game's prefix in front; bit 2 the rest as a player
// name: each byte mod 37 a letter, digit or space in Shift-JIS; bit 3 a
// data file in the directory; bit 4 a byte of it changed; bit 5 it cut
// short), a length byte (mod 32) and the name bytes (a NUL ends a name of
// raw bytes; a player name takes at most 9 of them);
// with a data file two more bytes: where to change or cut it, and the
// saved game's music volume.
//
// The demo data is read once from the disk into the memory store at
// start-up; the card lives there too, so nothing reaches the disk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base.h"
#include "CardNames.h"
#include "DataInMemory.h"
#include "FEDialog.h"
#include "FENameEntryMenu.h"
#include "FESelectPlayerMenu.h"
#include "FESoundBank.h"
#include "FuzzCheck.h"
#include "FuzzOutput.h"
#include "GameTextBase.h"
#include "GameTimer.h"
#include "Game_SndInterface.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesLoadingFE.h"
#include "RWWrapper.h"
#include "SRBMemcard.h"
#include "SavedGameData.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "ZMath.h"
#include "eemc.h"
#include "eepad.h"

namespace {

using S = QuimblesLoadingFE::eState;

constexpr const char* kPrefix = "BASCUS-95286";
constexpr size_t kPrefixSize = 12;
constexpr const char* kTitle = "\x82\x70\x82\x95\x82\x89\x82\x8D\x82\x82\x82\x8C\x82\x85\x82\x94\x82\x8F\x82\x8E";
constexpr int kMaxEntries = 40;
// Frames an input may take: the list fading in and out twice and a dialog
// in between take well under a thousand.
constexpr int kFrameBudget = 3000;
// The music volume the settings hold before a load (the default is 100).
constexpr int kMarkedVolume = 37;

const ZCore::Platform kPlatform = {nullptr, &fuzzoutput::debugWrite};

int mcWait(int started) {
  if (started != kEeMcCallStarted) return kEeMcResultFailed;
  int cmd = 0;
  int result = kEeMcResultFailed;
  sceMcSync(kEeMcSyncWait, &cmd, &result);
  return result;
}

// ---- the card ----------------------------------------------------------------------


// Whole saved-game files (of the defaults with the input's music volume).
void wholeFile(uint8_t volume, uint8_t* out /* kSavedGameFileSize */) {
  SRBMemcard* card = SRBMemcard::instance();
  savedgamefile file{};
  card->reset();
  file.data = *card->getSavedGameData();
  file.data.SoundVolumeMusic = static_cast<float>(volume % 101);
  encodeSavedGameData(file.data, out);
  const uint16_t sum = savedGameChecksum(out);
  out[kSavedGameDataSize] = static_cast<uint8_t>(sum);
  out[kSavedGameDataSize + 1] = static_cast<uint8_t>(sum >> 8);
  out[kSavedGameDataSize + 2] = 0;
  out[kSavedGameDataSize + 3] = 0;
}

// Whether the game's read takes these bytes (the file format's own rule).
bool soundFile(const uint8_t* data, size_t size) {
  if (size < static_cast<size_t>(kSavedGameFileSize)) return false;
  float version;
  uint32_t bits = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                  static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
  std::memcpy(&version, &bits, 4);
  const uint16_t stored = static_cast<uint16_t>(data[1336] | data[1337] << 8);
  return version == 1.0f && savedGameChecksum(data) == stored;
}

// What the target made: this game's saved games in card order.
struct Save {
  std::string dir;    // the directory's name
  std::string name;   // the player name it was made from ("" when not one)
  bool loads = false; // its data file is whole
  int volume = 0;     // its music volume
};

struct Card {
  int kind = 0;  // 0 ours, 1 another kind, 2 not formatted
  std::vector<Save> saves;
  int rowToDelete = -1, rowToLoad = 0;
};

bool writeFile(const std::string& path, const uint8_t* bytes, size_t n) {
  const int fd = mcWait(sceMcOpen(0, 0, path.c_str(), kEeMcOpenCreate | kEeMcOpenWrite));
  if (fd < 0) return false;
  const int wrote = n ? mcWait(sceMcWrite(fd, bytes, static_cast<int>(n))) : 0;
  const int closed = mcWait(sceMcClose(fd));
  return wrote == static_cast<int>(n) && closed == 0;
}

void makeCard(const uint8_t* data, size_t size, Card& card) {
  const uint8_t head = data[0];
  const int kind = head & 3;
  const int capacity = (head >> 2) == 0 ? kEeMcDefaultCapacity : (head >> 2) * 100;
  card.kind = kind == 2 ? 1 : kind == 3 ? 2 : 0;
  card.rowToDelete = data[1] == 0xFF ? -1 : data[1];
  card.rowToLoad = data[2];
  card.saves.clear();
  FUZZ_CHECK(eeMcInsertNewCard(0, card.kind == 1 ? kEeMcTypeOlderCard : kEeMcTypeConsoleCard, card.kind != 2,
                               capacity));
  if (card.kind != 0) return;
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
  size_t at = 3;
  int entries = 0;
  static uint8_t file[kSavedGameFileSize];
  while (at + 2 <= size && entries < kMaxEntries) {
    const uint8_t flags = data[at];
    const size_t n = std::min<size_t>(data[at + 1] % 32, size - at - 2);
    const uint8_t* bytes = data + at + 2;
    at += 2 + n;
    char text[kPrefixSize + 64];
    size_t length = 0;
    std::string player;
    if (flags & 2) {
      std::memcpy(text, kPrefix, kPrefixSize);
      length = kPrefixSize;
    }
    if (flags & 4) {
      for (size_t i = 0; i < n && i < 9; ++i) player += kAlphabet[bytes[i] % 37];
      char jis[64];
      SRBMemcard::toJIS(player.c_str(), jis);
      const size_t j = std::strlen(jis);
      std::memcpy(text + length, jis, j);
      length += j;
    } else {
      for (size_t i = 0; i < n && bytes[i] != 0; ++i) text[length++] = static_cast<char>(bytes[i]);
    }
    uint8_t where = 0, volume = 0;
    if (flags & 8) {
      if (at + 2 > size) break;
      where = data[at];
      volume = data[at + 1];
      at += 2;
    }
    if (length > static_cast<size_t>(kEeMcNameMax) || !fuzzcard::cardTakes(text, length)) continue;
    const std::string name(text, length);
    char path[kEeMcPathMax];
    std::snprintf(path, sizeof path, "/%s", name.c_str());
    if (flags & 1) {
      writeFile(path, nullptr, 0);
      ++entries;
      continue;
    }
    if (mcWait(sceMcMkdir(0, 0, path)) != 0) continue;  // taken, or no room
    ++entries;
    const bool ours = length >= kPrefixSize && std::memcmp(text, kPrefix, kPrefixSize) == 0;
    Save save;
    save.dir = name;
    // A name counts as a player's only when it reads back as itself.
    save.name = (flags & 4) && !player.empty() && player.size() <= 8 && player.find(' ') == std::string::npos
                    ? player
                    : "";
    if (flags & 8) {
      wholeFile(volume, file);
      size_t fileSize = kSavedGameFileSize;
      if (flags & 16) file[(where * 5u) % kSavedGameFileSize] ^= 0x5a;
      if (flags & 32) fileSize = (where * 5u) % kSavedGameFileSize;
      std::string inner = std::string(path) + "/" + name;
      if (writeFile(inner, file, fileSize)) {
        save.loads = soundFile(file, fileSize);
        save.volume = volume % 101;
      }
    }
    if (ours) card.saves.push_back(save);
  }
}

// ---- the run -------------------------------------------------------------------------

// What an input came to, for the self-check.
struct Outcome {
  std::string text;
  void add(const char* what, long value) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %ld\n", what, value);
    text += line;
  }
};

GameTimer* g_timer = nullptr;

void releasePads() {
  eePadSetButtons(0, 0);
  for (int i = 0; i < 2; ++i) ZInputManager::instance()->update();
}

// One frame of the screen's loop with `held` at the pad.
bool frame(QuimblesLoadingFE& screen, uint16_t held) {
  eePadSetButtons(0, held);
  ZInputManager::instance()->update();
  g_timer->tick();
  return screen.evolve(*g_timer);
}

// The list's rows, checked against the card.
struct Row {
  std::string name;
  int cardIndex;
};
std::vector<Row> checkList(const QuimblesLoadingFE& screen, const Card& card) {
  SRBMemcard* mc = SRBMemcard::instance();
  std::vector<Row> rows;
  const int n = mc->getNumSavedGames(0);
  FUZZ_CHECK(n == static_cast<int>(card.saves.size()));
  int readable = 0;
  for (int i = 0; i < n; ++i) {
    const char* name = mc->getSavedGameName(0, i);
    if (name && std::strlen(name) <= static_cast<size_t>(SRBMemcard::kNameMax)) ++readable;
  }
  unsigned needed = 0, free = 0;
  const bool room = mc->hasSpaceForNewSavedGame(0, needed, free);
  FUZZ_CHECK(room == (static_cast<unsigned>(eeMcCardState(0).freeUnits) >= needed));
  const int count = screen.get_ListCount();
  FUZZ_CHECK(count <= readable + 1 && count <= n + 1);
  int last = -1;
  for (int i = 0; i < count; ++i) {
    const char* name = screen.get_ListName(i);
    const int index = screen.get_ListCardIndex(i);
    FUZZ_CHECK(name != nullptr && std::strlen(name) <= static_cast<size_t>(SRBMemcard::kNameMax));
    if (index < 0) {
      FUZZ_CHECK(i == count - 1 && std::strcmp(name, "NEW") == 0 && room && n > 0);
    } else {
      FUZZ_CHECK(index > last && index < n);
      last = index;
      FUZZ_CHECK(std::strcmp(name, mc->getSavedGameName(0, index)) == 0);
    }
    rows.push_back({name, index});
  }
  FUZZ_CHECK(!(room && n > 0) || (count > 0 && rows.back().cardIndex == -1));
  for (int i = 0; i < n; ++i)
    if (!card.saves[i].name.empty()) {
      bool listed = false;
      for (const Row& r : rows) listed = listed || (r.cardIndex == i && r.name == card.saves[i].name);
      FUZZ_CHECK(listed);
    }
  return rows;
}

// Runs frames until the list's menu is fully shown; false when it never is.
bool untilListShown(QuimblesLoadingFE& screen, int& frames) {
  for (; frames < kFrameBudget; ++frames) {
    FESelectPlayerMenu* m = screen.get_PlayersMenu();
    if (m && m->get_fadeValue() >= 100.0f && m->get_fadeDir() == 0) return true;
    if (screen.get_iCurrentMode() != S::kList && screen.get_iCurrentStatus() != S::kList &&
        screen.get_iCurrentMode() != -1)
      return false;
    frame(screen, 0);
  }
  return false;
}

// Moves the list's selection to `row` (DOWN or UP a frame, let go a
// frame).
void selectRow(QuimblesLoadingFE& screen, int row, int& frames) {
  for (;;) {
    FESelectPlayerMenu* m = screen.get_PlayersMenu();
    if (!m || m->get_iCurSelectedItem() == row || frames >= kFrameBudget) return;
    frame(screen, m->get_iCurSelectedItem() < row ? EE_PAD_DOWN : EE_PAD_UP);
    frame(screen, 0);
    frames += 2;
  }
}

void run(const uint8_t* data, size_t size, Outcome* outcome) {
  // The start every input shares.
  SRBMemcard* mc = SRBMemcard::instance();
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  releasePads();
  ZRandResetForTest();
  mc->setSelection(0, -1);
  mc->reset();
  Card card;
  makeCard(data, size, card);
  mc->reset();
  settings->Reset();
  // The in-memory saved game as the defaults leave it (each setter writes
  // its saved-game field).
  static uint8_t blank[kSavedGameDataSize], now[kSavedGameDataSize];
  encodeSavedGameData(*mc->getSavedGameData(), blank);
  settings->setVolumeMusic(kMarkedVolume);
  g_timer->reset();
  g_timer->start();

  QuimblesLoadingFE* screen = new QuimblesLoadingFE();
  FUZZ_CHECK(screen->initialize());
  int frames = 0;
  if (card.kind != 0) {
    // The card's dialog, no list; a few frames change nothing of the card.
    for (; frames < 30; ++frames) frame(*screen, 0);
    FUZZ_CHECK(screen->get_iCurrentMode() == (card.kind == 1 ? S::kWrongType : S::kNotFormatted));
    FUZZ_CHECK(!screen->hasList() && screen->get_PlayersMenu() == nullptr);
    if (outcome) outcome->add("mode", screen->get_iCurrentMode());
  } else if (!screen->hasList()) {
    unsigned needed = 0, free = 0;
    const bool room = mc->hasSpaceForNewSavedGame(0, needed, free);
    FUZZ_CHECK(screen->get_iCurrentStatus() == (room ? S::kNameEntry : S::kNoSpace));
    FUZZ_CHECK(room ? card.saves.empty() : true);
    if (outcome) outcome->add("status", screen->get_iCurrentStatus());
  } else {
    std::vector<Row> rows = checkList(*screen, card);
    if (outcome) outcome->add("rows", static_cast<long>(rows.size()));
    // The delete.
    if (card.rowToDelete >= 0 && untilListShown(*screen, frames)) {
      const int row = card.rowToDelete % static_cast<int>(rows.size());
      selectRow(*screen, row, frames);
      const int index = rows[row].cardIndex;
      bool asked = false, answered = false;
      int hold = 0;
      uint16_t press = EE_PAD_SQUARE;
      for (; frames < kFrameBudget; ++frames) {
        if (screen->get_iCurrentMode() == S::kDeleteQuestion) asked = true;
        FEDialog* d = screen->get_Dialog();
        uint16_t held = 0;
        if (screen->get_PlayersMenu() && !asked && press) {
          held = press;
          press = 0;
        } else if (asked && !answered && d && screen->get_iCurrentMode() == S::kDeleteQuestion &&
                   d->get_fadeValue() >= 100.0f && d->get_fadeDir() == 0) {
          // "DELETE", the first answer: LEFT, then X.
          if (hold == 0) {
            held = EE_PAD_LEFT;
            hold = 1;
          } else if (++hold == 5) {
            held = EE_PAD_X;
            answered = true;
          }
        }
        // Done once the card watch has shown what the card holds now: the
        // list again, or (no saved game listed any more) the name entry or
        // the no-space dialog.
        const int mode = screen->get_iCurrentMode();
        if (answered && ((mode == S::kList && screen->hasList()) || mode == S::kNameEntry || mode == S::kNoSpace))
          break;
        // SQUARE on "NEW" asks nothing: the list stays as it was.
        if (!asked && index < 0 && press == 0 && screen->get_PlayersMenu() && frames > 0 &&
            screen->get_PlayersMenu()->get_fadeDir() == 0)
          break;
        frame(*screen, held);
      }
      FUZZ_CHECK(frames < kFrameBudget);
      if (index < 0) {
        // SQUARE on "NEW" is refused: the list stays.
        FUZZ_CHECK(!asked);
      } else {
        FUZZ_CHECK(asked && answered);
        card.saves.erase(card.saves.begin() + index);
        FUZZ_CHECK(SRBMemcard::instance()->getNumSavedGames(0) == static_cast<int>(card.saves.size()));
        if (screen->hasList()) rows = checkList(*screen, card);
        if (outcome) outcome->add("deleted", index);
      }
    }
    // The load.
    if (screen->hasList() && untilListShown(*screen, frames)) {
      rows = checkList(*screen, card);
      const int row = card.rowToLoad % static_cast<int>(rows.size());
      selectRow(*screen, row, frames);
      const int index = rows[row].cardIndex;
      bool pressed = false;
      for (; frames < kFrameBudget; ++frames) {
        const bool going = frame(*screen, pressed ? 0 : EE_PAD_X);
        pressed = true;
        if (!going || screen->get_iCurrentMode() == S::kFailed || screen->get_iCurrentStatus() == S::kNameEntry)
          break;
      }
      FUZZ_CHECK(frames < kFrameBudget);
      encodeSavedGameData(*mc->getSavedGameData(), now);
      if (index < 0) {
        FUZZ_CHECK(screen->get_iCurrentStatus() == S::kNameEntry);
        FUZZ_CHECK(mc->getSelection() < 0 && settings->getVolumeMusic() == kMarkedVolume);
      } else if (card.saves[index].loads) {
        FUZZ_CHECK(screen->get_ChosenPlayerName() != nullptr);
        FUZZ_CHECK(std::strcmp(screen->get_ChosenPlayerName(), rows[row].name.c_str()) == 0);
        FUZZ_CHECK(mc->getSelection() == index);
        FUZZ_CHECK(settings->getVolumeMusic() == card.saves[index].volume);
      } else {
        // A damaged, short or missing file: the defaults, no selection.
        FUZZ_CHECK(screen->get_iCurrentMode() == S::kFailed);
        FUZZ_CHECK(screen->get_ChosenPlayerName() == nullptr);
        FUZZ_CHECK(mc->getSelection() < 0);
        FUZZ_CHECK(settings->getVolumeMusic() == 100);
        FUZZ_CHECK(std::memcmp(now, blank, kSavedGameDataSize) == 0);
      }
      if (outcome) {
        outcome->add("loaded", index);
        outcome->add("volume", settings->getVolumeMusic());
      }
    }
  }
  if (outcome) outcome->add("frames", frames);
  delete screen;
  releasePads();
  // The input's card goes with it (an empty one takes its place), so that
  // an input frees what it made: memory left over from one input to the next
  // makes libFuzzer run the input a second time to look for a leak.
  FUZZ_CHECK(eeMcInsertNewCard(0, kEeMcTypeConsoleCard, false, kEeMcDefaultCapacity));
}

void selfCheck() {
  // A card of three saved games (one whole, one damaged, one not a
  // player's name) and a file: delete row 2, load row 0; and a card of
  // another kind.
  const std::vector<uint8_t> probes[] = {
      {0x00, 0x02, 0x00, 0x0E, 0x03, 1, 2, 3, 0x00, 60, 0x1E, 0x02, 4, 5, 0x07, 40, 0x02, 0x03, 'x', 'y', 'z',
       0x01, 0x04, 'f', 'i', 'l', 'e'},
      {0x02, 0x00, 0x00, 0x0E, 0x03, 1, 2, 3, 0x00, 60}};
  std::string first[2], again[2];
  for (int i = 0; i < 2; ++i) {
    Outcome o;
    run(probes[i].data(), probes[i].size(), &o);
    first[i] = o.text;
  }
  for (int i = 0; i < 2; ++i) {
    Outcome o;
    run(probes[i].data(), probes[i].size(), &o);
    again[i] = o.text;
  }
  for (int i = 0; i < 2; ++i) {
    if (again[i] != first[i]) {
      std::fprintf(stderr, "probe %d:\n%s\nagain:\n%s\n", i, first[i].c_str(), again[i].c_str());
      std::abort();
    }
  }
  FUZZ_CHECK(first[0] != first[1]);
  FUZZ_CHECK(first[0].find("deleted") != std::string::npos && first[0].find("loaded 0") != std::string::npos);
}

void start() {
  ZCore::setPlatform(&kPlatform);
  const std::string disk = host::filesDataRoot();
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/profiles-fuzz/data");
  host::filesSetWriteRoot("/profiles-fuzz/write");
  if (!fuzzdata::copyTree(disk, "")) std::abort();
  eePadPlug(0, EePadKind::DualShock);
  ZInputManager::instance();
  g_timer = new GameTimer(2);
  BASE_InitBase();
  RWWrapper::instance()->set_ToKeep30fps(false);
  Game_SndInterface::refuseInstance();
  FE_SoundBankHandle = -1;
  eeMcResetForTest();
  sceMcInit();
  SRBMemcard* mc = SRBMemcard::instance();
  mc->setGameTitleInformation(kPrefix, kTitle);
  GameTextBase::set_curLanguage(0);
  GameTextBase::instance();
  // The front end's pictures in slot 1, the HUD's (the dialogs' title
  // plate) in slot 2, as the game's start-up leaves them.
  RWWrapper::instance()->setTextureDictionary(1, "FEtexts");
  RWWrapper::instance()->setTextureDictionary(2, "HUDtexts");
  ZRandResetForTest();
  selfCheck();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzoutput::firstInput();
  if (size < 3) return 0;
  run(data, size, nullptr);
  return 0;
}
