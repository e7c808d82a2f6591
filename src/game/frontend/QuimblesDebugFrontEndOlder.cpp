/*
 * Builds a small tree of text menus and turns the return id that each step of the tree answers
 * into an action: load a level, end the front end, or go back to a menu. initialize stores the ids
 * in the file-level variables below and evolve compares against them, so evolve refuses to run
 * before initialize. makeChoice lends evolve to the shared front-end loop as its per-frame
 * callback.
 */
#include <cstdint>

#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "FEMainBackground.h"
#include "FEMenuMenuOlder.h"
#include "GameTimer.h"
#include "QuimblesDebugFrontEnd.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFrontEndOlder.h"
#include "SRBMemory.h"
#include "SorbelCameraManager.h"

namespace {

// Return ids written by initialize, read by evolve.
int16_t start_new_game_id = -1;
// Each first and last pair is a closed range, so the lines of a group must be added one after the
// other, with no other item between.
int16_t first_saved_game_id = -1;
int16_t last_saved_game_id = -1;
int16_t first_movie_id = -1;
int16_t last_movie_id = -1;
int start_normal_fe = -1;
int first_font_id = -1;
int last_font_id = -1;

// The level list: the level each line loads and its camera collision (on
// for 0 to 11 and 1000, off for 12 to 18).
constexpr older::LevelLine kLevels[] = {
    {"TRAINING SIMULATOR", 0, true},    {"DRESK FLOOR", 1, true},        {"FACTORY CORRIDORS", 2, true},
    {"THE PARKING GARAGE", 3, true},    {"MAIN STREET", 5, true},        {"DESTROYED BUILDING", 6, true},
    {"SEWERS", 7, true},                {"TORVO'S APARTMENT", 8, true},  {"THE GARBAGE DISPOSAL", 10, true},
    {"THE BASEMENT", 11, true},         {"THE HIMILAYAS", 12, false},    {"THE DOOR MAZE", 13, false},
    {"THE LAUGH CHALLENGE", 16, false}, {"WUMPEL SCURRY", 17, false},    {"DRESK FLOOR 2", 18, false},
    {"TEST  BROKEN", 1000, true},
};
constexpr int kLevelCount = static_cast<int>(sizeof(kLevels) / sizeof(kLevels[0]));

// The character to follow and the camera collision are set only for a level
// of this build's numbered names (0 to 18) or 1000; every line is one.
constexpr bool everyLevelNamed() {
  // Runs at compile time. The test is on the range, so a line for level 4, which the list lacks,
  // would still pass, while 19 would stop the build.
  for (const older::LevelLine& line : kLevels)
    if (!((line.level >= 0 && line.level <= 18) || line.level == 1000)) return false;
  return true;
}
static_assert(everyLevelNamed(), "a level line outside the named levels");

const char* const kFontLines[] = {"ABCDEFGH:", "IJKLMNOP/", "QRSTUVW", "XYZ12345", "67890.,?", "!+\"~-'", "()[]%*#@"};

older::FEMenuMenu* newMenu(const char* title) {
  older::FEMenuMenu* menu = SRB_NEW older::FEMenuMenu();
  menu->set_MenuTitle(title);
  return menu;
}

}  // namespace

QuimblesDebugFrontEnd::QuimblesDebugFrontEnd() : m_binitialized(false), m_MMenu(nullptr), m_FontTestParent(nullptr) {
  older::addPauseLayoutItems();
}

QuimblesDebugFrontEnd::~QuimblesDebugFrontEnd() {
  if (m_binitialized) destroy();
}

// Deletes only the root. The font test parent is a borrowed pointer into the tree, so it is
// cleared along with it.
bool QuimblesDebugFrontEnd::destroy() {
  delete m_MMenu;
  m_MMenu = nullptr;
  m_FontTestParent = nullptr;
  m_binitialized = false;
  return true;
}

bool QuimblesDebugFrontEnd::initialize() {
  if (m_binitialized) return false;
  older::FEMenuMenu* root = newMenu("DEBUG MENU");
  older::FEMenuMenu* main = newMenu("MAIN MENU");
  root->addItem("DEBUG FE (FAST)", main);
  start_new_game_id = static_cast<int16_t>(main->addItem("START NEW GAME"));

  older::FEMenuMenu* levels = newMenu("LEVEL SELECT");
  // Fills in the first and last id of the level lines; evolve passes the same pair back with the
  // same table, so that an id can be matched to its line.
  older::addLevelLines(levels, kLevels, kLevelCount, first_saved_game_id, last_saved_game_id);
  main->addItem("LEVEL SELECT", levels);

  older::FEMenuMenu* movies = newMenu("MOVIE SELECT");
  first_movie_id = static_cast<int16_t>(movies->addItem("MOVIE 1"));
  movies->addItem("MOVIE 2");
  last_movie_id = static_cast<int16_t>(movies->addItem("MOVIE 3"));
  main->addItem("WATCH A MOVIE", movies);

  older::FEMenuMenu* fonts = newMenu("FONT TEST");
  fonts->set_Bgr(SRB_NEW FEMainBackground());
  for (const char* line : kFontLines) {
    const int id = fonts->addItem(line);
    // Compares pointers, not text: it is true only for the first entry of the array. The last id
    // is overwritten on each turn and ends at the seventh line.
    if (line == kFontLines[0]) first_font_id = id;
    last_font_id = id;
  }
  main->addItem("FONT TEST", fonts);

  start_normal_fe = root->addItem("NORMAL FE (SLOW)");
  root->set_IsRoot(true);
  m_MMenu = root;
  // The font test page hangs under the main menu, so that is the menu evolve wakes again.
  m_FontTestParent = main;
  m_binitialized = true;
  return true;
}

// True keeps the loop running. The choices that end the front end are tested before the camera
// update, so the camera moves only in a frame without a choice.
bool QuimblesDebugFrontEnd::evolve(const GameTimer& timer) {
  if (!m_binitialized) return false;
#if !defined(ZRELEASE)
  if (DebugMenuMenu* root = DebugMenu::instance()->get_pMenu()) root->Step();
#endif
  const int r = m_MMenu ? m_MMenu->Step() : 0;
  if (r == start_new_game_id) return false;
  if (older::chooseLevelLine(r, first_saved_game_id, last_saved_game_id, kLevels, kLevelCount)) return false;
  if (r >= first_movie_id && r <= last_movie_id) return false;
  if (r == 2) return false;
  if (r == start_normal_fe) {
    FE_GameInterface.setLevelToLoad(100);
    return false;
  }
  if (r >= first_font_id && r <= last_font_id && m_FontTestParent) {
    // A line of the font test page: back to the menu that opened it, so
    // the front end always has an active menu.
    m_FontTestParent->set_IsActive(true);
    return true;
  }
  SorbelCameraManager::instance()->update(timer);
  return true;
}

bool QuimblesDebugFrontEnd::makeChoice(GameTimer& timer) {
  return older::runFrontEndLoop(timer, m_MMenu, [this](const GameTimer& t) { return evolve(t); });
}
