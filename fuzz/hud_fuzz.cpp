// The HUD, the loading screen, the fader, the pause menu, the tally and the
// bonus results under arbitrary sequences of the calls the AI, the loaders,
// the game's pause, the application and the level-select doors make
// (fuzz/HudFuzzOps.h): texts of any
// bytes and length into the speech box and the loading screen, counts,
// kinds, modes, indices (also out of range), seconds, picture indices and
// progress values, interleaved with frames (update or the paused update,
// the 2-D pass, the show) and pad input. The HUD is built once over the
// bundled demo data. Nothing may touch memory out of bounds, hang, or leave
// an activity outside 0 to 100.
//
// Every input starts from the same state, as the first input after start-up
// does, so that a crash comes back with its input alone. The start state is
// what the game's resets leave (the HUD's Reset and ResetValues, the
// screens' resets, the loading text cleared, the holder emptied, the pads
// let go, the HUD's clock as started, the random sequence from its start),
// taken once. After each input it is put back whole, so that an input also
// gives back what it took and libFuzzer's count of allocations never sends
// it through a second, leak-checking run: every widget's members and the
// kit state they own (tests/support/HudState: springs, turns, faces, the
// speech box's and the fader's motion, the loading screen's ring, the HUD
// world's clumps and light, render and 2-D states), the AI's HUD values and
// the level to load, the recorder's frames, the pads, the random sequence,
// and the time: the virtual clock moves on to the next moment at the
// start's phase of the vertical blanks and of the hardware timers'
// prescalers, and the HUD's clock starts there. What the HUD makes on first
// use and keeps (the hint's extra pad button, the AI manager its guy asks,
// the sound front end the loading screen's fade steps) is made at start-up.
// A self-check at start-up runs two probes twice each, one after the other,
// and needs the same ending both times.
//
// The pause menu (QuimblesPauseMenu) is made by an input's first pause and
// deleted at its end; while paused it steps and draws as the game runs it,
// over the AI's HUD values of any s16 (screams, scares, canisters), the
// HUD's best scares and time and its timer, any level (the bonus layout),
// and the pad (its entries, its question before RESTART and QUIT); a result
// of 1 or more ends the pause, as in the game. The language text base its
// question reads is made at start-up.
//
// The tally and the bonus results are made as the application makes them
// after a level or a bonus game (the screens, over the level to load, the
// AI's HUD values and the HUD's best scares and time, the score entered
// into the card) or as a door makes its INFO and SCORES panels (any level
// number); they step and draw as their loops run them (the pads read, the
// clock ticked, the menu stepped, the 2-D pass), and one that has left is
// deleted, as its owner does; what is left goes at the input's end. Between
// them the card's record takes any level results and any score and name
// (updateLevelStatistics, enterScore), so that the panels read arbitrary
// tables. The checks: fades within 0 to 100, the tally counting one coin a
// frame at most and never past the level's coins, the results' choices only
// "PLAY AGAIN", "QUIT" or back, the panels' own results only 0 or the
// leaving result, places within 0 to 10 with the entered score standing
// there, every table in order, the pulse within its bounds. The card's
// record and the menus' return ids are part of the start state; the
// panels' logo halves are new models in the HUD's world, so an input's
// ending notes what the panels show and is taken once they are gone. The
// sound interface the menus' music volume asks for, the cameras the screens
// update and the debug menu they step are made at start-up.
//
// The loading screen reads its picture file anew at every picture index and
// frees it after drawing; the pictures are read once at start-up and each
// read answers the picture as it was read (name, mask, filter and
// addressing as read), so an input spends no time decoding PNG files. The
// HUD's own work on the input (its frames, texts, faces, fades) is all
// still done. Likewise the files the kit's streams read (the panels' logo
// halves and the plates' faces, at every panel and reset) are read from the
// host's folders once and then answered from the bytes kept; the kit's
// reader of each stream still reads every byte.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Base.h"
#include "CAIManager.h"
#include "DebugMenu.h"
#include "FuzzCheck.h"
#include "FuzzOutput.h"
#include "FEBonusResultsMenu.h"
#include "FEMenuMenu.h"
#include "FETallyMenu.h"
#include "GameSound.h"
#include "GameTextBase.h"
#include "GameTimer.h"
#include "Game_SndInterface.h"
#include "HUDCoinsContainer.h"
#include "HUDDisabledInputScreen.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "HUDSpeechSystem.h"
#include "HUDVXDTextEffect.h"
#include "HostClock.h"
#include "HostFiles.h"
#include "HudFuzzOps.h"
#include "HudState.h"
#include "PauseMenuBackground.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesBonusResultsScreen.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHUDButton.h"
#include "QuimblesLoadingScreen.h"
#include "QuimblesPauseMenu.h"
#include "QuimblesTallyScreen.h"
#include "RWWrapper.h"
#include "SRBMemcard.h"
#include "SavedGameData.h"
#include "SkyFileSystem.h"
#include "SorbelCameraManager.h"
#include "ZController.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "ZMath.h"
#include "ZString.h"
#include "eepad.h"
#include "rwdevice.h"
#include "rwimage.h"
#include "rwstream.h"
#include "rwtexture.h"

namespace {

GameTimer* g_timer = nullptr;

// Assertions trap as on the console; debug text prints while the output
// goes somewhere (FuzzOutput.h).
const ZCore::Platform kPlatform = {nullptr, &fuzzoutput::debugWrite};

// ---- pictures, read once ----------------------------------------------------------------------

// A texture as the kit's read answered it: kept with one reference of its
// own, and the attributes a reader may change afterwards. The table is a
// plain global array, so that the leak checker sees the textures it keeps.
struct Picture {
  std::string key;  // image path, name, mask
  RwTexture* texture;
  std::string name;
  std::string mask;
  RwTextureFilterMode filter;
  RwTextureAddressMode addressing;
};
constexpr int kMaxPictures = 64;
Picture g_pictures[kMaxPictures];
int g_numPictures = 0;
RwTextureCallBackRead g_kitRead = nullptr;

void keep(const Picture& picture) {
  FUZZ_CHECK(g_numPictures < kMaxPictures);
  g_pictures[g_numPictures++] = picture;
}

std::string pictureKey(const RwChar* name, const RwChar* mask) {
  std::string key = RwImageGetPath() ? RwImageGetPath() : "";
  key += '\n';
  key += name ? name : "";
  key += '\n';
  key += mask ? mask : "";
  return key;
}

// The kit's read callback while fuzzing: a texture read before is answered
// as it was read (a texture not found, as not found); another is read and
// kept.
RwTexture* readOnce(const RwChar* name, const RwChar* mask) {
  const std::string key = pictureKey(name, mask);
  for (int i = 0; i < g_numPictures; ++i) {
    const Picture& p = g_pictures[i];
    if (p.key != key) continue;
    if (!p.texture) return nullptr;
    RwTextureSetName(p.texture, p.name.c_str());
    RwTextureSetMaskName(p.texture, p.mask.c_str());
    RwTextureSetFilterMode(p.texture, p.filter);
    RwTextureSetAddressing(p.texture, p.addressing);
    return RwTextureAddRef(p.texture);
  }
  RwTexture* texture = g_kitRead ? g_kitRead(name, mask) : nullptr;
  if (!texture) {
    keep({key, nullptr, "", "", rwFILTERNAFILTERMODE, rwTEXTUREADDRESSNATEXTUREADDRESS});
    return nullptr;
  }
  keep({key, RwTextureAddRef(texture), RwTextureGetName(texture), RwTextureGetMaskName(texture),
        RwTextureGetFilterMode(texture), RwTextureGetAddressing(texture)});
  return texture;
}

// Reads the loading screen's pictures (and learns which are missing).
void readPictures() {
  g_kitRead = RwTextureGetReadCallBack();
  RwTextureSetReadCallBack(readOnce);
  const std::string path = RwImageGetPath() ? RwImageGetPath() : "";
  RwImageSetPath("fescreen/");
  for (const char* name : QuimblesLoadingScreen::level_load_names) {
    if (RwTexture* texture = readOnce(name, nullptr)) RwTextureDestroy(texture);
  }
  RwImageSetPath(path.c_str());
}

// Between inputs only the keeper holds a picture.
void checkPicturesLetGo() {
  for (int i = 0; i < g_numPictures; ++i)
    if (RwTexture* t = g_pictures[i].texture) FUZZ_CHECK(RwTextureGetRefCount(t) == 1 && !RwTextureGetDictionary(t));
}

// ---- files, read once ----------------------------------------------------------------------------------

// The kit's streams over named files (the models the tally and the bonus
// results read for their logo halves at every panel) read a file through
// the kit's file table, which the disc's file system fills: a path built,
// the host's folders looked up and listed, the file opened and read in
// blocks. While fuzzing, a file opened for reading is read that way once,
// kept whole (or kept as not found), and every later open of the same name,
// mode and sub-folder reads the kept bytes; the kit's reader of the stream
// still reads every byte. A file opened to be written forgets every kept
// file, so a read never answers what an earlier write replaced. Other
// opens pass to the table as it was.
struct KeptFile {
  std::string key;  // sub-folder, name, mode
  bool found;
  std::vector<uint8_t> bytes;
};
// A plain global, so that the leak checker sees the bytes it keeps; an open
// kept file holds its own reference, so forgetting one leaves it readable.
std::vector<std::shared_ptr<const KeptFile>> g_files;
RwFileFunctions g_diskFiles{};  // the table before the kept files' functions

// An open kept file, told from the table's own handles by this list.
struct KeptFileHandle {
  std::shared_ptr<const KeptFile> file;
  size_t at;
};
std::vector<KeptFileHandle*> g_openKeptFiles;

KeptFileHandle* keptHandle(void* handle) {
  for (KeptFileHandle* h : g_openKeptFiles)
    if (h == handle) return h;
  return nullptr;
}

std::shared_ptr<const KeptFile> readFileOnce(const RwChar* name, const RwChar* mode) {
  std::string key = SubDir;
  key += '\n';
  key += name;
  key += '\n';
  key += mode;
  for (const std::shared_ptr<const KeptFile>& f : g_files)
    if (f->key == key) return f;
  auto kept = std::make_shared<KeptFile>(KeptFile{key, false, {}});
  if (void* file = g_diskFiles.rwfopen(name, mode)) {
    kept->found = true;
    uint8_t block[4096];
    for (size_t n; (n = g_diskFiles.rwfread(block, 1, sizeof block, file)) > 0;)
      kept->bytes.insert(kept->bytes.end(), block, block + n);
    g_diskFiles.rwfclose(file);
  }
  g_files.push_back(kept);
  return kept;
}

void* keptOpen(const RwChar* name, const RwChar* mode) {
  if (!name || !mode) return g_diskFiles.rwfopen(name, mode);
  if (mode[0] != 'r' || std::strchr(mode, '+')) {
    g_files.clear();
    return g_diskFiles.rwfopen(name, mode);
  }
  std::shared_ptr<const KeptFile> file = readFileOnce(name, mode);
  if (!file->found) return nullptr;
  KeptFileHandle* handle = new KeptFileHandle{std::move(file), 0};
  g_openKeptFiles.push_back(handle);
  return handle;
}

int keptClose(void* handle) {
  KeptFileHandle* kept = keptHandle(handle);
  if (!kept) return g_diskFiles.rwfclose(handle);
  g_openKeptFiles.erase(std::find(g_openKeptFiles.begin(), g_openKeptFiles.end(), kept));
  delete kept;
  return 0;
}

size_t keptRead(void* buffer, size_t size, size_t count, void* handle) {
  KeptFileHandle* kept = keptHandle(handle);
  if (!kept) return g_diskFiles.rwfread(buffer, size, count, handle);
  if (!buffer || size == 0 || count == 0) return 0;
  const size_t left = kept->file->bytes.size() - kept->at;
  const size_t items = std::min(count, left / size);
  if (items) std::memcpy(buffer, kept->file->bytes.data() + kept->at, items * size);
  kept->at += items * size;
  return items;
}

// The kit's streams only open, read and close a file they read; any other
// use of a kept file would need its own answer here.
size_t keptWrite(const void* buffer, size_t size, size_t count, void* handle) {
  FUZZ_CHECK(!keptHandle(handle));
  return g_diskFiles.rwfwrite(buffer, size, count, handle);
}
RwChar* keptGets(RwChar* buffer, int maxLength, void* handle) {
  FUZZ_CHECK(!keptHandle(handle));
  return g_diskFiles.rwfgets(buffer, maxLength, handle);
}
int keptPuts(const RwChar* text, void* handle) {
  FUZZ_CHECK(!keptHandle(handle));
  return g_diskFiles.rwfputs(text, handle);
}
int keptEof(void* handle) {
  FUZZ_CHECK(!keptHandle(handle));
  return g_diskFiles.rwfeof(handle);
}
int keptSeek(void* handle, long offset, int origin) {
  FUZZ_CHECK(!keptHandle(handle));
  return g_diskFiles.rwfseek(handle, offset, origin);
}
int keptFlush(void* handle) {
  FUZZ_CHECK(!keptHandle(handle));
  return g_diskFiles.rwfflush(handle);
}
int keptTell(void* handle) {
  FUZZ_CHECK(!keptHandle(handle));
  return g_diskFiles.rwftell(handle);
}

// Puts the kept files' functions in the kit's file table (after the disc's
// file system filled it). The existence test opens through the table, so it
// keeps its own.
void keepFiles() {
  RwFileFunctions* table = RwOsGetFileInterface();
  g_diskFiles = *table;
  FUZZ_CHECK(g_diskFiles.rwfopen && g_diskFiles.rwfread && g_diskFiles.rwfclose);
  table->rwfopen = keptOpen;
  table->rwfclose = keptClose;
  table->rwfread = keptRead;
  if (table->rwfwrite) table->rwfwrite = keptWrite;
  if (table->rwfgets) table->rwfgets = keptGets;
  if (table->rwfputs) table->rwfputs = keptPuts;
  if (table->rwfeof) table->rwfeof = keptEof;
  if (table->rwfseek) table->rwfseek = keptSeek;
  if (table->rwfflush) table->rwfflush = keptFlush;
  if (table->rwftell) table->rwftell = keptTell;
}

// ---- the start state ----------------------------------------------------------------------------------

// The vertical blanks (blank n at n x 10^9 / 60 ns) and every hardware
// timer's prescaler (tick k at k x 20/3, 320/3, 5120/3 or 62500 ns) fall at
// the same phases every 0.4 s of virtual time.
constexpr uint64_t kPhasePeriodNs = 400000000ull;

struct Start {
  HudState hud;
  uint64_t clock = 0;
  uint64_t vsyncs = 0;
  HUD_DATA ai{};
  int level = 0;
  savedgamedata card{};
  int uniqueID = 0;  // FEMenu::m_CurUniqueID
  int restartID = 0;
  int resumeID = 0;
};
Start g_start;

// The game's resets, as between levels, and what the start state adds.
void gameResets(HUDManager* hud) {
  QuimblesLoadingScreen* loading = QuimblesLoadingScreen::instance();
  loading->setTexture(-1);
  loading->Finish();
  loading->set_LoadingText(nullptr);
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  fader->reset();
  fader->set_FadingStyle(0);
  fader->set_iZMode(0);
  hud->get_HUDDisabledEffect()->set_Active(false);
  hud->showVXDAlarm(false);
  hud->Show(false);
  hud->Reset();
  hud->ResetValues();
  hud->setHintMode(false);
  hud->updateHeldObject(nullptr);
  FE_GameInterface.setLevelToLoad(1);
}

void releasePads() {
  eePadSetButtons(0, 0);
  eePadSetSticks(0, 128, 128, 128, 128);
  ZInputManager::instance()->update();
}

// Puts everything an input may change back as it was at the start.
void toStart() {
  checkPicturesLetGo();
  g_start.hud.restore();
  CAIManager::instance()->m_HUD = g_start.ai;
  FE_GameInterface.setLevelToLoad(g_start.level);
  *SRBMemcard::instance()->getSavedGameData() = g_start.card;
  FEMenu::m_CurUniqueID = g_start.uniqueID;
  restart_game_id = g_start.restartID;
  resume_game_id = g_start.resumeID;
  releasePads();
  ZRandResetForTest();
  rwhost::recorder().reset();
  const uint64_t now = host::clockNow();
  const uint64_t periods = (now - g_start.clock + kPhasePeriodNs - 1) / kPhasePeriodNs;
  host::clockAdvanceTo(g_start.clock + periods * kPhasePeriodNs);
  QuimblesVSyncCount.store(g_start.vsyncs);
  g_timer->reset();
}

// ---- the input language --------------------------------------------------------------------------------

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool done() const { return m_at >= m_size; }
  uint8_t u8() { return m_at < m_size ? m_data[m_at++] : 0; }
  int8_t s8() { return static_cast<int8_t>(u8()); }
  int16_t s16() {
    const int lo = u8();
    const int hi = u8();
    return static_cast<int16_t>(lo | hi << 8);
  }
  float real() { return static_cast<float>(s16()) / 8.0f; }
  std::string text() {
    size_t length = static_cast<uint16_t>(s16());
    if (length > m_size - m_at) length = m_size - m_at;
    std::string t(reinterpret_cast<const char*>(m_data + m_at), length);
    m_at += length;
    return t;  // c_str() ends it at its first zero byte, or its length
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

void frame2d(void (*draw)()) {
  RWWrapper* rw = RWWrapper::instance();
  rw->begin2dRenderUpdate(false);
  draw();
  rw->end2dRenderUpdate();
  rw->doRender();
  g_timer->tick();
}

void checkRanges(HUDManager* hud) {
  HUDSpeechSystem* box = hud->get_HUDSpeech();
  const float plate = box->get_Bgr().get_Activity();
  FUZZ_CHECK(plate >= 0.0f && plate <= 100.0f);
  const float text = box->get_Text().get_Activity();
  FUZZ_CHECK(text >= 0.0f && text <= 100.0f + 1e9f);
  const float overlay = hud->get_HUDDisabledEffect()->get_CurActivity();
  FUZZ_CHECK(overlay >= 0.0f && overlay <= 100.0f);
  const float alarm = hud->get_HADVXDAlarm()->get_Activity();
  FUZZ_CHECK(alarm >= 0.0f && alarm <= 100.0f);
  const float fader = QuimblesFadingScreen::instance()->get_Activity();
  FUZZ_CHECK(fader >= 0.0f && fader <= 100.0f);
  const float ghost = hud->get_HUDTimer()->get_GhostActivity();
  FUZZ_CHECK(ghost >= 0.0f && ghost <= 100.0f);
}

// ---- the pause menu ------------------------------------------------------------------------------------

// The input's pause menu (made by its first pause) and whether the game is
// paused.
QuimblesPauseMenu* g_pause = nullptr;
bool g_paused = false;

// kPauseMenu; `frames` bounds the frames drawn.
void pauseMenu(Reader& in, int& frames) {
  const uint8_t what = in.u8() % 3;
  if (what == 0) {
    // The game pauses only while it runs.
    if (g_paused) return;
    if (!g_pause) g_pause = new QuimblesPauseMenu();
    g_pause->Reset();
    g_paused = true;
    return;
  }
  // Neither step nor drawing while the game runs.
  if (!g_paused || ++frames > 200) return;
  if (what == 1) {
    const int result = g_pause->evolve();
    FUZZ_CHECK(result >= -1 && result <= 6);
    HUDManager::instance()->updatePause();
    if (result >= 1) g_paused = false;
    frame2d([] {
      HUDManager::instance()->Render();
      if (g_paused) g_pause->Render();
    });
  } else {
    frame2d([] { g_pause->Render(); });
  }
  const float fade = g_pause->get_Menu()->get_fadeValue();
  FUZZ_CHECK(fade >= 0.0f && fade <= 100.0f);
}

// kPauseValues.
void pauseValues(Reader& in) {
  HUD_DATA& values = CAIManager::instance()->m_HUD;
  values.Screams = in.s16();
  values.Scares = in.s16();
  values.Canisters = in.s16();
}

void endPauseMenu() {
  delete g_pause;
  g_pause = nullptr;
  g_paused = false;
}

// ---- the tally, the bonus results and the card's tables ----------------------------------------------

// Tallies an input may make (each builds pictures and reads the two logo
// halves' models from their files: most of a tally's cost), results panels,
// card calls (each prints its trace), and frames of the panels (beside the
// other frames' bound).
constexpr int kMaxTallies = 2;
constexpr int kMaxResults = 4;
constexpr int kMaxCardCalls = 32;
constexpr int kMaxPanelFrames = 160;

// The input's tally: the screen after play (mode 0) or a door's INFO panel
// (mode 1, g_tallyScreen null); deleted once it has left, when another is
// made, and at the input's end.
QuimblesTallyScreen* g_tallyScreen = nullptr;
FETallyMenu* g_tally = nullptr;
int g_tallyCount = 0;  // the count after the last frame

// The input's bonus results: the screen after a bonus game (mode 0) or a
// door's SCORES panel (mode 1, g_resultsScreen null).
QuimblesBonusResultsScreen* g_resultsScreen = nullptr;
FEBonusResultsMenu* g_results = nullptr;

int g_tallies = 0;
int g_resultsMade = 0;
int g_cardCalls = 0;

void endTally() {
  if (g_tallyScreen) {
    delete g_tallyScreen;  // deletes its menu
  } else {
    delete g_tally;
  }
  g_tallyScreen = nullptr;
  g_tally = nullptr;
  g_tallyCount = 0;
}

void endResults() {
  if (g_resultsScreen) {
    delete g_resultsScreen;
  } else {
    delete g_results;
  }
  g_resultsScreen = nullptr;
  g_results = nullptr;
}

// Every bonus table stays in order, best first, whatever was entered.
void checkTables() {
  SRBMemcard* card = SRBMemcard::instance();
  for (int level = 20; level < 25; ++level)
    for (int place = 2; place <= 10; ++place)
      FUZZ_CHECK(card->getHighScore(level, place) <= card->getHighScore(level, place - 1));
}

// A door's information panel's framed background, titled as given.
PauseMenuBackground* doorBackground(const char* title) {
  PauseMenuBackground* background = new PauseMenuBackground();
  background->setTitle(title);
  return background;
}

// kTally.
void tally(Reader& in) {
  const bool info = in.u8() & 1;
  const int level = in.s8();
  if (++g_tallies > kMaxTallies) return;
  endTally();
  if (!info) {
    // As the application runs it after a level: the screen for the level
    // to load, its menu reset and the full-screen fade stopped.
    FE_GameInterface.setLevelToLoad(level);
    g_tallyScreen = new QuimblesTallyScreen();
    g_tally = static_cast<FETallyMenu*>(g_tallyScreen->get_Menu());
    g_tally->Reset();
    QuimblesFadingScreen::instance()->reset();
  } else {
    // As the door menu makes its INFO panel.
    g_tally = new FETallyMenu();
    g_tally->set_DisplayMode(1);
    g_tally->set_iLevelID(level);
    g_tally->set_Scale(ZVec2(0.18f, 0.29f));
    g_tally->set_iMode(1);
    g_tally->set_Bgr(doorBackground("INFO"));
    g_tally->initialize();
    g_tally->set_IsRoot(true);
    g_tally->set_IsActive(true);
  }
  FUZZ_CHECK(g_tally->get_iCurProgress() == 0);
}

// kTallyFrames; `frames` bounds the panels' frames.
void tallyFrames(Reader& in, int& frames) {
  const int n = 1 + in.u8() % 8;
  for (int i = 0; i < n && g_tally; ++i) {
    if (++frames > kMaxPanelFrames) return;
    ZInputManager::instance()->update();
    bool going;
    if (g_tallyScreen) {
      going = g_tallyScreen->evolve(*g_timer);
    } else {
      const int result = g_tally->Step();
      FUZZ_CHECK(result == 0 || result == FETallyMenu::kLeftResult);
      going = result == 0;
    }
    // One coin a frame at most, never past the level's coins.
    const int count = g_tally->get_iCurProgress();
    FUZZ_CHECK(count >= 0);
    if (count != g_tallyCount) FUZZ_CHECK(count == g_tallyCount + 1 && count <= g_tally->coins());
    g_tallyCount = count;
    const float fade = g_tally->get_fadeValue();
    FUZZ_CHECK(fade >= 0.0f && fade <= 100.0f);
    frame2d([] { g_tally->RenderChildren(); });
    if (!going) {
      // Left and faded out: the owner deletes it.
      FUZZ_CHECK(!g_tally->get_IsActive());
      endTally();
    }
  }
}

// kResults.
void results(Reader& in) {
  const bool info = in.u8() & 1;
  const int level = in.s8();
  const int score = in.s16();
  if (++g_resultsMade > kMaxResults) return;
  endResults();
  if (!info) {
    // As the application runs it after a bonus game: the score is Screams.
    FE_GameInterface.setLevelToLoad(level);
    CAIManager::instance()->m_HUD.Screams = static_cast<int16_t>(score);
    g_resultsScreen = new QuimblesBonusResultsScreen();
    g_results = static_cast<FEBonusResultsMenu*>(g_resultsScreen->get_Menu());
    g_results->Reset();
    QuimblesFadingScreen::instance()->reset();
    // The back result never reads as "PLAY AGAIN" or "QUIT".
    FUZZ_CHECK(restart_game_id > FEBonusResultsMenu::kBackResult);
    const int place = g_results->get_iCurPlace();
    FUZZ_CHECK(place >= 0 && place <= 10);
    // A score below zero enters nowhere; one that entered stands at its place.
    FUZZ_CHECK(g_results->get_iCurResult() == (score > 0 ? score : 0));
    if (score <= 0) FUZZ_CHECK(place == 0);
    if (place > 0) FUZZ_CHECK(SRBMemcard::instance()->getHighScore(level, place) == static_cast<uint32_t>(score));
    checkTables();
  } else {
    // As the door menu makes its SCORES panel.
    g_results = new FEBonusResultsMenu();
    g_results->set_DisplayMode(1);
    g_results->initialize();
    g_results->set_Scale(ZVec2(0.18f, 0.29f));
    g_results->set_iMode(1);
    g_results->set_Bgr(doorBackground("SCORES"));
    g_results->set_IsRoot(true);
    g_results->set_iLevelID(level);
    g_results->set_IsActive(true);
  }
}

// kResultsFrames; `frames` bounds the panels' frames.
void resultsFrames(Reader& in, int& frames) {
  const int n = 1 + in.u8() % 8;
  for (int i = 0; i < n && g_results; ++i) {
    if (++frames > kMaxPanelFrames) return;
    ZInputManager::instance()->update();
    bool going;
    if (g_resultsScreen) {
      // 1 "PLAY AGAIN", 2 "QUIT", the back result below 1, 0 going on.
      const int choice = g_resultsScreen->evolve(*g_timer);
      FUZZ_CHECK(choice == 0 || choice == 1 || choice == 2 ||
                 choice == FEBonusResultsMenu::kBackResult - restart_game_id + 1);
      going = choice == 0;
    } else {
      const int result = g_results->Step();
      FUZZ_CHECK(result == 0 || result == FEBonusResultsMenu::kBackResult);
      going = result == 0;
    }
    const float fade = g_results->get_fadeValue();
    FUZZ_CHECK(fade >= 0.0f && fade <= 100.0f);
    // The pulse stays within its bounds.
    const ZColor& pulse = g_results->get_cCurColor();
    for (int c = 0; c < 3; ++c) FUZZ_CHECK(pulse.m_rgba.asAU8[c] >= 50 && pulse.m_rgba.asAU8[c] <= 150);
    frame2d([] { g_results->RenderChildren(); });
    if (!going) {
      FUZZ_CHECK(!g_results->get_IsActive());
      endResults();
    }
  }
}

// kCardLevel.
void cardLevel(Reader& in) {
  const int level = in.s8();
  const bool completed = in.u8() & 1;
  uint32_t v[5];
  for (uint32_t& value : v) value = static_cast<uint32_t>(static_cast<int32_t>(in.s16()));
  if (++g_cardCalls > kMaxCardCalls) return;
  SRBMemcard* card = SRBMemcard::instance();
  const bool valid = level >= 0 && level < kSavedLevelCount;
  FUZZ_CHECK(card->updateLevelStatistics(level, completed, v[0], v[1], v[2], v[3], v[4]) == valid);
  if (!valid) return;
  // The record keeps the best coins, canisters and mice, the lives as given.
  FUZZ_CHECK(card->getLevelCoins(level) >= v[0] && card->getLevelCanisters(level) >= v[1] &&
             card->getLevelMice(level) >= v[2] && card->getNumLives() == v[4]);
  if (completed) FUZZ_CHECK(card->isLevelComplete(level) == 1);
}

// kCardScore.
void cardScore(Reader& in) {
  const int level = in.s8();
  const uint32_t score = static_cast<uint32_t>(static_cast<int32_t>(in.s16()));
  const std::string name = in.text();
  if (++g_cardCalls > kMaxCardCalls) return;
  SRBMemcard* card = SRBMemcard::instance();
  const int place = card->enterScore(level, name.c_str(), score);
  FUZZ_CHECK(place >= 0 && place <= 10);
  if (level < 20 || level >= 25) FUZZ_CHECK(place == 0);
  if (place > 0) FUZZ_CHECK(card->getHighScore(level, place) == score);
  checkTables();
}

template <class T>
void append(std::string& out, const T& value);

// What the input's tally and results show: count, fade, activity, place,
// pulse.
std::string panelEnding() {
  std::string out;
  append(out, g_tally != nullptr);
  if (g_tally) {
    append(out, g_tally->get_iCurProgress());
    append(out, g_tally->get_fadeValue());
    append(out, g_tally->get_IsActive());
    append(out, g_tally->get_bMovieUnlocked());
  }
  append(out, g_results != nullptr);
  if (g_results) {
    append(out, g_results->get_iCurPlace());
    append(out, g_results->get_iCurResult());
    append(out, g_results->get_fadeValue());
    append(out, g_results->get_IsActive());
    append(out, g_results->get_cCurColor().m_rgba.asAU8);
  }
  return out;
}

void endPanels() {
  endTally();
  endResults();
  g_tallies = 0;
  g_resultsMade = 0;
  g_cardCalls = 0;
}

std::string ending();

// One input, from the start state and back to it; where it ended goes to
// `end` when asked.
void run(const uint8_t* data, size_t size, std::string* end = nullptr) {
  HUDManager* hud = HUDManager::instance();
  QuimblesLoadingScreen* loading = QuimblesLoadingScreen::instance();
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  Reader in(data, size);
  int frames = 0;
  int panelFrames = 0;
  while (!in.done()) {
    const uint8_t op = in.u8() % hudfuzz::kNumOps;
    switch (op) {
      case hudfuzz::kSpeechText: {
        const std::string text = in.text();
        hud->get_HUDSpeech()->addText(text.c_str());
        hud->get_HUDSpeech()->Show(true);
        break;
      }
      case hudfuzz::kSpeechClose:
        hud->get_HUDSpeech()->Show(false);
        break;
      case hudfuzz::kSpeechClear:
        hud->get_HUDSpeech()->Clear();
        break;
      case hudfuzz::kSpeechButtons:
        switch (in.u8() % 4) {
          case 0: hud->get_HUDSpeech()->ShowScrollButton(); break;
          case 1: hud->get_HUDSpeech()->ShowStopButton(); break;
          case 2: hud->get_HUDSpeech()->HideButton(); break;
          default: hud->get_HUDSpeech()->is_ButtonPushed(); break;
        }
        break;
      case hudfuzz::kCounter: {
        const uint8_t which = in.u8();
        const int n = in.s16();
        switch (which % 4) {
          case 0: hud->updateCoins(n); break;
          case 1: hud->updateLives(n); break;
          case 2: hud->updateCanisters(n); break;
          default: hud->updateMice(n); break;
        }
        break;
      }
      case hudfuzz::kBestMice: {
        const int scares = in.s16();
        hud->updateBestMice(scares, in.real());
        break;
      }
      case hudfuzz::kGameMode:
        hud->setGameMode(in.s8());
        break;
      case hudfuzz::kAward:
        hud->startAwardEffect(in.s8());
        break;
      case hudfuzz::kAlarm:
        hud->showVXDAlarm(in.u8() & 1);
        break;
      case hudfuzz::kPlateSign: {
        const int index = in.s8();
        const int side = in.s8();
        if (QuimblesHUDActionPlate* plate = hud->getPlate(index)) plate->ShowSign(side);
        break;
      }
      case hudfuzz::kButtonShow: {
        const int index = in.s8();
        const bool on = in.u8() & 1;
        if (QuimblesHUDButton* button = hud->getButton(index)) button->ShowButton(on);
        break;
      }
      case hudfuzz::kTimerShow:
        hud->get_HUDTimer()->Show(in.u8() & 1);
        break;
      case hudfuzz::kTimerSeconds:
        hud->get_HUDTimer()->setSeconds(in.real());
        break;
      case hudfuzz::kHint:
        hud->setHintMode(in.u8() & 1);
        break;
      case hudfuzz::kShow:
        hud->Show(in.u8() & 1);
        break;
      case hudfuzz::kFrame:
        // Frames are bounded per input (each shows a picture).
        if (++frames > 200) break;
        if (in.u8() & 1)
          hud->updatePause();
        else
          hud->update();
        frame2d([] { HUDManager::instance()->Render(); });
        break;
      case hudfuzz::kReset:
        // A reset renders the plates' 22 faces.
        if ((frames += 22) > 400) break;
        hud->Reset();
        hud->ResetValues();
        break;
      case hudfuzz::kHeld: {
        // The AI names models of the level's package only.
        static const char* const kModels[] = {"crate", "lamp", "cl_ball", "quimble"};
        const uint8_t which = in.u8();
        hud->updateHeldObject(which == 0 ? nullptr : kModels[(which - 1) % 4]);
        break;
      }
      case hudfuzz::kLevel:
        FE_GameInterface.setLevelToLoad(in.s8());
        break;
      case hudfuzz::kTick: {
        const int milliseconds = in.s16();
        if (milliseconds > 0) host::clockAdvance(static_cast<uint64_t>(milliseconds) * 1000000ull);
        g_timer->tick();
        ZInputManager::instance()->update();
        break;
      }
      case hudfuzz::kLoadStart:
        loading->Start(in.u8() & 1);
        break;
      case hudfuzz::kLoadReport: {
        const std::string text = in.text();
        if (++frames > 200) break;
        loading->set_DebugingText(text.c_str());
        break;
      }
      case hudfuzz::kLoadProgress:
        loading->set_ProgressValue(in.real());
        break;
      case hudfuzz::kLoadPicture: {
        const int id = in.s8();
        if (++frames > 200) break;
        loading->setTexture(id);
        break;
      }
      case hudfuzz::kLoadFinish:
        if ((frames += 52) > 400) break;
        loading->Finish();
        break;
      case hudfuzz::kLoadText: {
        const std::string text = in.text();
        loading->set_LoadingText(text.c_str());
        break;
      }
      case hudfuzz::kFade:
        fader->Fade(in.real());
        break;
      case hudfuzz::kFaderFrame:
        if (++frames > 200) break;
        fader->update();
        frame2d([] { QuimblesFadingScreen::instance()->Render(); });
        break;
      case hudfuzz::kFaderStyle: {
        const int style = in.s8();
        fader->set_FadingStyle(style);
        fader->set_iZMode(in.s8());
        break;
      }
      case hudfuzz::kFaderReset:
        fader->reset();
        break;
      case hudfuzz::kPad: {
        const int low = in.u8();
        const int high = in.u8();
        const uint8_t stick = in.u8();
        eePadSetButtons(0, static_cast<uint16_t>(low | high << 8));
        eePadSetSticks(0, 128, stick, 128, 128);
        ZInputManager::instance()->update();
        break;
      }
      case hudfuzz::kOverlay:
        hud->get_HUDDisabledEffect()->set_Active(in.u8() & 1);
        break;
      case hudfuzz::kPauseMenu:
        pauseMenu(in, frames);
        break;
      case hudfuzz::kPauseValues:
        pauseValues(in);
        break;
      case hudfuzz::kTally:
        tally(in);
        break;
      case hudfuzz::kTallyFrames:
        tallyFrames(in, panelFrames);
        break;
      case hudfuzz::kResults:
        results(in);
        break;
      case hudfuzz::kResultsFrames:
        resultsFrames(in, panelFrames);
        break;
      case hudfuzz::kCardLevel:
        cardLevel(in);
        break;
      case hudfuzz::kCardScore:
        cardScore(in);
        break;
      default:
        break;
    }
    checkRanges(hud);
  }
  // The panels' awards are new models in the HUD's world, which the HUD's
  // state would note by address: what the panels show is noted, then they
  // go before the rest is.
  std::string panels;
  if (end) panels = panelEnding();
  endPanels();
  if (end) *end = ending() + panels;
  endPauseMenu();
  toStart();
}

// ---- the self-check ------------------------------------------------------------------------------------

template <class T>
void append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void appendStates(std::string& out, const rwhost::RenderStates& s) {
  append(out, s.textureRaster);
  append(out, s.values);
  append(out, s.sky);
  append(out, s.dimx);
}

// What a frame of the recorder drew, without the kit's object addresses
// that differ between runs (atomics: the holder's model is a new clone each
// time) and the states' serial numbers.
void appendFrame(std::string& out, const rwhost::RecorderDevice::Frame& f) {
  for (const rwhost::RecorderDevice::Record& r : f.records) {
    append(out, r.op);
    append(out, r.primType);
    for (uint32_t v : {r.states, r.first, r.count, r.firstIndex, r.numIndices, r.matrix}) append(out, v);
    append(out, r.colour);
    append(out, r.clearMode);
  }
  for (const RwIm3DVertex& v : f.im3d) append(out, v);
  for (const RwIm2DVertex& v : f.im2d) append(out, v);
  for (RwImVertexIndex i : f.indices) append(out, i);
  for (const RwMatrix& m : f.matrices)
    for (const RwV3d& row : {m.right, m.up, m.at, m.pos}) append(out, row);
  for (const rwhost::RenderStates& s : f.states) appendStates(out, s);
  for (const rwhost::RecorderDevice::TextRecord& t : f.texts) {
    append(out, t.font);
    out.append(f.text(t));
    append(out, t.height);
    append(out, t.anchor);
    append(out, t.width);
    append(out, t.ctm);
    append(out, t.colors);
    append(out, t.textureRaster);
    append(out, t.layerDepth);
  }
  for (const rwhost::RecorderDevice::PathRecord& p : f.paths) {
    append(out, p.fill);
    append(out, p.firstPoint);
    append(out, p.numPoints);
    append(out, p.ctm);
    append(out, p.colors);
    append(out, p.width);
    append(out, p.layerDepth);
    append(out, p.textureRaster);
  }
  for (const Rt2dPoint& p : f.points) append(out, p);
  for (const rwhost::RecorderDevice::CharsetRecord& c : f.charsets) {
    out.append(f.text(c));
    append(out, c.x);
    append(out, c.y);
  }
  for (const rwhost::RecorderDevice::MeshRecord& m : f.meshes) {
    for (const RwV3d& row : {m.ltm.right, m.ltm.up, m.ltm.at, m.ltm.pos}) append(out, row);
    for (uint32_t v : {m.firstMaterial, m.numMaterials, m.firstPosition, m.firstColor, m.firstTexCoord,
                       m.firstDMorphValue, m.numDMorphValues})
      append(out, v);
    append(out, m.numVertices);
    append(out, m.numTriangles);
  }
  for (const rwhost::MeshMaterial& m : f.materials) {
    append(out, m.color);
    append(out, m.textureRaster);
    append(out, m.filter);
    append(out, m.addressing);
  }
  for (RwReal v : f.dmorphValues) append(out, v);
  for (const RwV3d& v : f.positions) append(out, v);
  for (const RwRGBA& v : f.colors) append(out, v);
  for (const RwTexCoords& v : f.texCoords) append(out, v);
}

// Where an input ended: the HUD's whole state, the recorder's last shown
// frame and the frame drawn since, the time (the clock's phase, the HUD's
// clock), the pad as the game reads it, the next random number, the AI's HUD
// values and the level to load.
std::string ending() {
  std::string out = HudState::take().bytes();
  const rwhost::RecorderDevice& recorder = rwhost::recorder();
  appendFrame(out, recorder.last());
  appendFrame(out, recorder.current());
  append(out, (host::clockNow() - g_start.clock) % kPhasePeriodNs);
  append(out, QuimblesVSyncCount.load());
  append(out, g_timer->getDeltaSeconds());
  append(out, g_timer->getCurrentSeconds());
  if (ZController* pad = ZInputManager::instance()->getController(0)) {
    for (int b = 0; b < ZController::MAX_BUTTONS; ++b) append(out, pad->getButton(static_cast<e_button>(b)));
    for (e_axis a : {AXIS_X1, AXIS_Y1, AXIS_X2, AXIS_Y2}) append(out, pad->getAxisValue(a));
  }
  append(out, ZRandInt());
  const HUD_DATA& ai = CAIManager::instance()->m_HUD;
  for (int16_t v : {ai.Screams, ai.Health, ai.Lives, ai.Inventory, ai.Canisters, ai.Scares, ai.Timer,
                    ai.FastestTime, ai.Siren})
    append(out, v);
  append(out, ai.HUDStatus);
  append(out, ai.HUDStatusOld);
  append(out, FE_GameInterface.getLevelToLoad());
  // The card's record as it would be stored, and the menus' ids.
  uint8_t card[kSavedGameDataSize];
  encodeSavedGameData(*SRBMemcard::instance()->getSavedGameData(), card);
  out.append(reinterpret_cast<const char*>(card), sizeof card);
  append(out, FEMenu::m_CurUniqueID);
  append(out, restart_game_id);
  append(out, resume_game_id);
  return out;
}

// The probes: every operation, with the values the game gives and some it
// never does, over enough frames and time for the springs, fades, timers,
// awards, logo halves and the loading screen's picture and fade to move.
std::vector<uint8_t> probe(bool second) {
  using namespace hudfuzz;
  std::vector<uint8_t> p;
  auto op = [&p](Op o, std::initializer_list<int> bytes = {}) {
    p.push_back(o);
    for (int b : bytes) p.push_back(static_cast<uint8_t>(b));
  };
  auto frames = [&](int n, int ms, bool paused) {
    for (int i = 0; i < n; ++i) {
      op(kTick);
      put16(p, ms);
      op(kFrame, {paused ? 1 : 0});
    }
  };
  // A count changed a few milliseconds in notes the HUD's clock to the
  // prescaler's tick, before any frame waits for a blank.
  op(kTick);
  put16(p, second ? 3 : 5);
  op(kCounter, {1});
  put16(p, 2);
  op(kShow, {1});
  op(kGameMode, {0});
  op(kHint, {second ? 1 : 0});
  op(kHeld, {second ? 2 : 1});
  op(kCounter, {0});
  put16(p, second ? 7 : 3);
  op(kCounter, {2});
  put16(p, 4);
  op(kCounter, {3});
  put16(p, second ? 5 : -20000);
  op(kBestMice);
  put16(p, 6);
  put16(p, 80);
  op(kTimerShow, {1});
  op(kTimerSeconds);
  put16(p, 200);
  for (int i = 0; i < 11; ++i) op(kPlateSign, {i, (i + second) % 3 - 1});
  for (int i = 0; i < 4; ++i) op(kButtonShow, {i, 1});
  op(kAward, {second ? 1 : 0});
  op(kAward, {4});
  op(kAlarm, {1});
  op(kOverlay, {1});
  op(kPad, {second ? 0x40 : 0x10, 0x01, 20});
  frames(12, 17, false);
  op(kSpeechText);
  putText(p, second ? "NEXT PLEASE" : "Scare the staff, stay out of sight, and find the five canisters before the night ends.");
  op(kSpeechButtons, {0});
  frames(30, 33, false);
  op(kPad, {0x00, 0x10, 200});
  frames(8, 17, true);
  op(kSpeechButtons, {3});
  op(kSpeechClose);
  op(kFaderStyle, {second ? 1 : 0, 1});
  op(kFade);
  put16(p, 24);
  for (int i = 0; i < 6; ++i) op(kFaderFrame);
  op(kTick);
  put16(p, second ? 12345 : 1500);
  op(kLoadStart, {second ? 1 : 0});
  op(kLoadPicture, {1});
  op(kLoadReport);
  putText(p, "WAD read");
  op(kLoadProgress);
  put16(p, 800);
  op(kLoadText);
  putText(p, "LOADING LEVEL");
  op(kLoadFinish);
  op(kLevel, {second ? 24 : 3});
  op(kGameMode, {second ? 2 : 3});
  frames(6, 17, false);
  if (second) op(kReset);
  op(kCounter, {1});
  put16(p, 9);
  op(kAlarm, {0});
  frames(4, 17, false);
  // The pause menu over values the game never gives, in and out of its
  // question (QUIT, then NO in the first probe; RESTART, YES in the second).
  op(kLevel, {second ? 22 : 1});
  op(kPauseValues);
  put16(p, second ? -32768 : 42);
  put16(p, second ? 32767 : 5);
  put16(p, second ? -1 : 3);
  op(kPauseMenu, {0});
  auto paused = [&](int n, int buttons) {
    op(kPad, {buttons & 0xff, buttons >> 8, 128});
    for (int i = 0; i < n; ++i) {
      op(kTick);
      put16(p, 17);
      op(kPauseMenu, {1});
    }
  };
  paused(26, 0);
  for (int i = 0; i < (second ? 1 : 2); ++i) {
    paused(1, EE_PAD_DOWN);
    paused(1, 0);
  }
  paused(1, EE_PAD_X);
  paused(80, 0);
  if (second) {
    paused(1, EE_PAD_LEFT);
    paused(1, 0);
  }
  paused(1, EE_PAD_X);
  paused(30, 0);
  op(kPauseMenu, {2});
  // The card's tables with values the game gives and some it never does,
  // then the tally and the results over them: after play in the first
  // probe's tally and the second's results, as a door's panel otherwise;
  // each counted, left with a button (the results with QUIT) or cut off by
  // the input's end.
  op(kCardLevel, {second ? 5 : 3, 1});
  for (int v : {second ? -1 : 30, 5, second ? 7 : 2, second ? 0 : 12, second ? -2 : 4}) put16(p, v);
  op(kCardLevel, {second ? -3 : 25, 0});
  for (int i = 0; i < 5; ++i) put16(p, 1);
  op(kCardScore, {second ? 22 : 21});
  put16(p, second ? -1 : 95);
  putText(p, second ? std::string(20, 'N') : std::string("ROSA"));
  op(kCardScore, {second ? 3 : 24});
  put16(p, 500);
  putText(p, "X");
  op(kPauseValues);
  put16(p, second ? -7 : 12);
  put16(p, 5);
  put16(p, 5);
  op(kTally, {second ? 1 : 0, second ? 5 : 3});
  auto panelFrames = [&](Op o, int n, int buttons) {
    op(kPad, {buttons & 0xff, buttons >> 8, 128});
    for (; n > 0; n -= 8) op(o, {std::min(n, 8) - 1});
  };
  panelFrames(kTallyFrames, second ? 40 : 36, 0);
  if (!second) {
    panelFrames(kTallyFrames, 1, EE_PAD_X);
    panelFrames(kTallyFrames, 30, 0);
  }
  op(kResults, {second ? 0 : 1, second ? 22 : 21});
  put16(p, second ? -5 : 300);
  panelFrames(kResultsFrames, 27, 0);
  panelFrames(kResultsFrames, 1, second ? EE_PAD_DOWN : EE_PAD_SQUARE);
  panelFrames(kResultsFrames, 1, 0);
  if (second) {
    panelFrames(kResultsFrames, 1, EE_PAD_X);
    panelFrames(kResultsFrames, 30, 0);
  }
  return p;
}

// Each probe run twice, the other between, must end the same way; and the
// start state, put back, must be the state taken.
void selfCheck() {
  const std::vector<uint8_t> probes[] = {probe(false), probe(true)};
  std::string first[2], again[2];
  for (int i = 0; i < 2; ++i) run(probes[i].data(), probes[i].size(), &first[i]);
  for (int i = 0; i < 2; ++i) run(probes[i].data(), probes[i].size(), &again[i]);
  for (int i = 0; i < 2; ++i) FUZZ_CHECK(again[i] == first[i]);
  FUZZ_CHECK(first[0] != first[1]);
  FUZZ_CHECK(HudState::take() == g_start.hud);
}

void start() {
  ZCore::setPlatform(&kPlatform);
  char pattern[] = "/tmp/hudfuzzXXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  host::filesSetWriteRoot(pattern);  // the HUD's dictionary is saved here
  eePadPlug(0, EePadKind::DualShock);
  ZInputManager::instance();
  g_timer = new GameTimer(2);
  g_timer->reset();
  g_timer->start();
  BASE_InitBase();
  RWWrapper* rw = RWWrapper::instance();
  rw->set_ToKeep30fps(true);
  // The demo level's package: the held object's models come from it.
  rw->setTextureDictionary(0, "dreskflr");
  if (!rw->initializeWad(ZSizedString<16>("dreskflr"))) std::abort();
  keepFiles();
  HUDManager* hud = HUDManager::instance();
  hud->setHintMode(true);
  QuimblesFadingScreen::instance();
  QuimblesLoadingScreen::instance();
  CAIManager::instance();
  GameSound::instance();
  GameTextBase::instance();
  // The card's record (the panels' tables), the sound interface the menus'
  // music volume asks for (made by its first use), the cameras the screens
  // update and the debug menu they step.
  SRBMemcard::instance();
  Game_SndInterface::instance();
  SorbelCameraManager::instance();
#if !defined(ZRELEASE)
  DebugMenu::instance();
#endif
  readPictures();
  gameResets(hud);
  releasePads();
  g_timer->reset();
  ZRandResetForTest();
  g_start.hud = HudState::take();
  g_start.clock = host::clockNow();
  g_start.vsyncs = QuimblesVSyncCount.load();
  g_start.ai = CAIManager::instance()->m_HUD;
  g_start.level = FE_GameInterface.getLevelToLoad();
  g_start.card = *SRBMemcard::instance()->getSavedGameData();
  g_start.uniqueID = FEMenu::m_CurUniqueID;
  g_start.restartID = restart_game_id;
  g_start.resumeID = resume_game_id;
  selfCheck();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzoutput::firstInput();
  run(data, size);
  return 0;
}
