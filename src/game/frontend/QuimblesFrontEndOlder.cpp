/*
 * Builds a tree of text menus, steps it frame by frame until a choice ends it, and passes a chosen
 * level on through FE_GameInterface. initialize keeps the return ids of the menu lines in
 * file-scope variables, and evolve compares each menu step's result with them, so the tree has to
 * be built before a frame does anything. makeChoice wraps evolve in runFrontEndLoop, which adds
 * pads, timer, music and drawing, while mainloop runs a single frame and leaves the looping to its
 * caller.
 */
#include "QuimblesFrontEndOlder.h"

#include <cstdint>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "FEDraw.h"
#include "FEMainBackground.h"
#include "FEMenuItem.h"
#include "FEMenuMenuOlder.h"
#include "GameSound.h"
#include "GameTimer.h"
#include "Game_SndInterface.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesGameSound.h"
#include "QuimblesLoadingScreen.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "SndInterface_Base.h"
#include "SorbelCameraManager.h"
#include "ZBuildVariant.h"
#include "ZCore.h"
#include "ZInputManager.h"

namespace older {

const char* const QuimblesFrontEnd::kMusicFile = "FrontEnd/FrontEnd.ks";

namespace {

// The music stream's volume while a front end runs.
constexpr int kMusicVolume = 80;
// Sound frames a purged music stream gets at most to fall silent.
constexpr int kMusicDrainFrames = 600;

// Return ids written by initialize, read by evolve.
int16_t start_new_game_id = -1;
// Each first/last pair is an inclusive range, so two comparisons recognise a choice from that
// list. This relies on the ids rising one by one while a list is built.
int16_t first_saved_game_id = -1;
int16_t last_saved_game_id = -1;
int16_t first_movie_id = -1;
int16_t last_movie_id = -1;
int first_font_id = -1;
int last_font_id = -1;

// The level list: the level each line loads and its camera collision (on
// for every line in the oldest build; off for 12 to 17 in the old one).
#if defined(QUIMBLES_VARIANT_EARLY)
const LevelLine kLevels[] = {
    {"TRAINING SIMULATOR", 0, true}, {"DRESK FLOOR", 1, true},         {"OFFICE CORRIDORS", 2, true},
    {"PARKING GARAGE", 3, true},     {"MAIN STREET", 4, true},         {"DESTROYED BUILDING", 5, true},
    {"SEWERS", 6, true},             {"TORVOS APARTMENT", 7, true},    {"GARBAGE DISPOSAL", 8, true},
    {"BASEMENT", 9, true},           {"HIMILAYAS", 10, true},          {"EPILOGUE", 11, true},
};
#else
// The position in this table, not the level number, ties a menu line to its entry: index 8 is THE
// GARBAGE DISPOSAL and loads level 10. Reordering is harmless as long as the menu is built from
// the same table.
const LevelLine kLevels[] = {
    {"TRAINING SIMULATOR", 0, true},    {"DRESK FLOOR", 1, true},        {"FACTORY CORRIDORS", 2, true},
    {"THE PARKING GARAGE", 3, true},    {"MAIN STREET", 5, true},        {"DESTROYED BUILDING", 6, true},
    {"SEWERS", 7, true},                {"TORVO'S APARTMENT", 8, true},  {"THE GARBAGE DISPOSAL", 10, true},
    {"THE BASEMENT", 11, true},         {"THE HIMILAYAS", 12, false},    {"THE DOOR MAZE", 13, false},
    {"THE LAUGH CHALLENGE", 16, false}, {"DRESK FLOOR 2", 17, false},    {"WUMPEL SCURRY", 18, true},
    {"TEST  BROKEN", 1000, true},
};
#endif
constexpr int kLevelCount = static_cast<int>(sizeof(kLevels) / sizeof(kLevels[0]));

const char* const kFontLines[] = {"ABCDEFGH:", "IJKLMNOP/", "QRSTUVW", "XYZ12345", "67890.,?", "!+\"~-'", "()[]%*#@"};

// Kept at file scope because the option items are given their addresses; the values also outlast a
// destroyed tree.
int test_se_volume = 0;
int test_voice_volume = 0;

FEMenuMenu* newMenu(const char* title) {
  FEMenuMenu* menu = SRB_NEW FEMenuMenu();
  menu->set_MenuTitle(title);
  return menu;
}

// Null when there is no sound interface, so callers test the result before each use and the front
// end then runs without music.
ZAudio::AudioStream_Base* musicStreams() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  return si ? si->m_AudioStream : nullptr;
}

}  // namespace

// An empty list leaves first and last as they were. With 16 lines and a first id of 40, last ends
// as 55.
void addLevelLines(FEMenuMenu* menu, const LevelLine* lines, int count, int16_t& first, int16_t& last) {
  for (int i = 0; i < count; ++i) {
    const int id = menu->addItem(lines[i].text);
    if (i == 0) first = static_cast<int16_t>(id);
    last = static_cast<int16_t>(id);
  }
}

// The id's distance from first is the table index: with first 40, r 44 picks index 4, MAIN STREET,
// which loads level 5 with collision on. The test against count keeps the index inside the table
// even if the id range is wider.
bool chooseLevelLine(int r, int16_t first, int16_t last, const LevelLine* lines, int count) {
  if (r < first || r > last || r - first >= count) return false;
  const LevelLine& line = lines[r - first];
  FE_GameInterface.setLevelToLoad(line.level);
  FE_GameInterface.setCharacterToFollow("Torvo");
  FE_GameInterface.setCameraCollisionFlag(line.collision);
  return true;
}

// result starts true, so evolve runs at least once, and the frame in which it answers false is
// still sounded and drawn before the loop ends.
bool runFrontEndLoop(GameTimer& timer, FEMenuMenu* root, const std::function<bool(const GameTimer&)>& evolve) {
  const int music = CAIManager::instance()->GetMusicStreamHandle();
  if (ZAudio::AudioStream_Base* streams = musicStreams()) streams->setVolume(music, kMusicVolume);
  if (root) root->Reset();
  bool result = true;
  while (result) {
    // Pads and timer are brought up to date first, so evolve works on this frame's input and time.
    ZInputManager::instance()->update();
    timer.tick();
    result = evolve(timer);
    if (ZAudio::AudioStream_Base* streams = musicStreams())
      if (streams->getNumItemsQueued(music) == 0)
#if defined(QUIMBLES_VARIANT_EARLY)
        streams->queueFile(QuimblesFrontEnd::kMusicFile, music, 0, 0, nullptr);
#else
        streams->queueFile(QuimblesFrontEnd::kMusicFile, music, 0, 0, 0, nullptr);
#endif
    GameSound::instance()->gameFrame();
    fedraw::beginFrame();
    if (root) root->RenderChildren();
    fedraw::endFrame();
  }
  if (ZAudio::AudioStream_Base* streams = musicStreams()) {
    streams->purgeAll(music);
    // The stream lets go of an item being read only once the disc answers:
    // the disc gets its time between the sound frames.
    for (int n = 0; n < kMusicDrainFrames && streams->getNumItemsQueued(music) != 0; ++n) {
      // Both calls are needed in each pass: without the wait the sound frames could use up the
      // bound of 600 while a read is still pending.
      GameSound::instance()->gameFrame();
      QuimblesGameSound::waitForFileOperations();
    }
  }
  return result;
}

// Runs for every front end constructed, so each page and item is looked up before it is added;
// otherwise a second front end would add duplicates.
void addPauseLayoutItems() {
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  if (!root) return;
  if (!root->findItem("PAUSE Menu")) {
    DebugMenuMenu* page = SRB_NEW DebugMenuMenu();
    page->set_MenuTitle("PAUSE Menu");
    root->addItem("PAUSE Menu", page);
  }
  // Looked up again so that a page made just now and one left by an earlier call are handled
  // alike.
  DebugMenuMenu* page = root->findMenu("PAUSE Menu");
  if (!page) return;
  if (!root->findItem("pause item Y")) page->addItem("pause item Y", &pause_menu_item_y_pos, 100, 480, 2);
  if (!root->findItem("pause item GAP")) page->addItem("pause item GAP", &pause_menu_item_interval, 10, 80, 1);
}

QuimblesFrontEnd::QuimblesFrontEnd() : m_bInitialized(false), m_MMenu(nullptr), m_FontTestParent(nullptr) {
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  DebugMenuMenu* fe = root ? root->findMenu("FE Menu") : nullptr;
  if (fe && !root->findItem("menu item scale")) fe->addItem("menu item scale", &menu_item_scale, 0.0f, 2.0f, 0.01f);
  addPauseLayoutItems();
}

QuimblesFrontEnd::~QuimblesFrontEnd() {
  if (m_bInitialized) destroy();
}

// m_FontTestParent points at the same menu as m_MMenu, so it is only cleared, not deleted. Calling
// this on an empty front end is harmless, as deleting null does nothing.
void QuimblesFrontEnd::destroy() {
  delete m_MMenu;
  m_MMenu = nullptr;
  m_FontTestParent = nullptr;
  m_bInitialized = false;
}

// The range checks in evolve depend on the build order here: nothing else may be added between the
// first and last line of a list, or its id would fall inside that list's range.
bool QuimblesFrontEnd::initialize() {
  if (m_bInitialized) {
    if constexpr (ZBuildVariant::kEarly)
      ZCore::failAssert("0", "QuimblesGame class is already initialized\n", "QuimblesFrontEnd", __LINE__);
    return false;
  }
  FEMenuMenu* main = newMenu("MAIN MENU");
  main->set_Bgr(SRB_NEW FEMainBackground());
  start_new_game_id = static_cast<int16_t>(main->addItem("START NEW GAME"));

  FEMenuMenu* levels = newMenu("SAVED GAME SELECT");
  addLevelLines(levels, kLevels, kLevelCount, first_saved_game_id, last_saved_game_id);
  levels->set_Bgr(SRB_NEW FEMainBackground());
  main->addItem("CONTINUE SAVED GAME", levels);

  FEMenuMenu* movies = newMenu("MOVIE SELECT");
  first_movie_id = static_cast<int16_t>(movies->addItem("MOVIE 1"));
  movies->addItem("MOVIE 2");
  last_movie_id = static_cast<int16_t>(movies->addItem("MOVIE 3"));
  movies->set_Bgr(SRB_NEW FEMainBackground());
  main->addItem("WATCH A MOVIE", movies);

  FEMenuMenu* options = newMenu("OPTIONS");
  options->addItem("SE VOLUME", &test_se_volume, 0, 10, 1);
  options->addItem("VOICE VOLUME", &test_voice_volume, 0, 10, 1);
  if constexpr (!ZBuildVariant::kEarly) options->addItem("SHOW LOAD DEBUG", &show_debug_info_over_loading_image);
  options->set_Bgr(SRB_NEW FEMainBackground());
  main->addItem("CHANGE OPTIONS", options);

  FEMenuMenu* fonts = newMenu("FONT TEST");
  for (const char* line : kFontLines) {
    const int id = fonts->addItem(line);
    // Compares pointers, not text, to detect the first pass of the loop.
    if (line == kFontLines[0]) first_font_id = id;
    last_font_id = id;
  }
  fonts->set_Bgr(SRB_NEW FEMainBackground());
  main->addItem("FONT TEST", fonts);

  main->set_IsRoot(true);
  m_MMenu = main;
  m_FontTestParent = main;
  // Set last, so evolve and the destructor treat the tree as present only once it is complete.
  m_bInitialized = true;
  return true;
}

// Goes through the id ranges in turn. A level line fills the hand-over record before false is
// returned; START NEW GAME returns without touching it. The camera is updated only on frames where
// no choice ended the front end or came from the font page.
bool QuimblesFrontEnd::evolve(const GameTimer& timer) {
  if (!m_bInitialized) return false;
#if !defined(ZRELEASE)
  if (DebugMenuMenu* root = DebugMenu::instance()->get_pMenu()) root->Step();
#endif
  const int r = m_MMenu ? m_MMenu->Step() : 0;
  if (r == start_new_game_id) return false;
  if (chooseLevelLine(r, first_saved_game_id, last_saved_game_id, kLevels, kLevelCount)) return false;
  if (r >= first_movie_id && r <= last_movie_id) return false;
  if (r == 2) return false;
  if (r >= first_font_id && r <= last_font_id && m_FontTestParent) {
    // A line of the font test page: back to the menu that opened it, so
    // the front end always has an active menu.
    m_FontTestParent->set_IsActive(true);
    return true;
  }
  SorbelCameraManager::instance()->update(timer);
  return true;
}

// Does not tick the timer or feed the music, so the caller has to do both. The menus must be
// rendered between begin2dRenderUpdate and end2dRenderUpdate, after the world, and the frame is
// shown even when evolve has answered false.
bool QuimblesFrontEnd::mainloop(const GameTimer& timer) {
  ZInputManager::instance()->update();
  const bool result = evolve(timer);
  RWWrapper* rw = RWWrapper::instance();
  rw->beginRenderUpdate(true);
  rw->renderEntireWorld();
  rw->endRenderUpdate();
  rw->begin2dRenderUpdate(false);
  if (m_MMenu) m_MMenu->RenderChildren();
  rw->render2d();
  rw->end2dRenderUpdate();
  rw->doRender();
  return result;
}

// The lambda may capture this because the loop calls it only before returning. The root pointer is
// taken once at the start, so the tree must not be destroyed while the loop runs.
bool QuimblesFrontEnd::makeChoice(GameTimer& timer) {
  return runFrontEndLoop(timer, m_MMenu, [this](const GameTimer& t) { return evolve(t); });
}

}  // namespace older
