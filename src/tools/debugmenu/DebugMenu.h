// DebugMenu: the development build's in-game tuning menu.
//
// The singleton owns the root page "MAIN MENU" (DebugMenuMenu.h). Any
// subsystem registers lines bound to its own variables: it finds a page by
// its title (DebugMenu::instance()->get_pMenu()->findMenu("OPTIONS")) and
// appends lines with addItem when it starts, and reads the variables every
// frame. Lines that live for one level are found again with findItem and
// deleted when the level ends.
//
// Every frame loop calls get_pMenu()->Step() once per frame; the frame's 2D
// phase calls get_pMenu()->RenderChildren().
//
// Main thread only.
#pragma once

class DebugMenuMenu;
class DebugMenuItem;

// Lines are drawn with the debug system font (true at start) or with the
// small 2D font.
extern bool DebugMenu_UseSystemFont;
// Line spacing factor (1.0 at start).
extern float DebugMenu_LineSpacing;

class DebugMenu {
 public:
  // Created with the tracked new on first use; never destroyed in the game.
  static DebugMenu* instance();
  // The menu or null; never creates it.
  static DebugMenu* existingInstance();
  // Deletes the menu and every page and line in it, so that the next
  // instance() starts from the start-up tree. Tests only.
  static void destroyInstanceForTest();

  // The start-up tree: the root page "MAIN MENU" (active, root) with the
  // sub-pages "CAMERA SETTINGS" (empty) and "OPTIONS" ("Use system font",
  // "DM Line Spacing").
  DebugMenu();
  // Deletes the root page and everything below it.
  virtual ~DebugMenu();
  DebugMenu(const DebugMenu&) = delete;
  DebugMenu& operator=(const DebugMenu&) = delete;

  // The root page's findItem.
  virtual DebugMenuItem* findItem(const char* name);
  DebugMenuMenu* get_pMenu() const { return m_pMenu; }

 private:
  DebugMenuMenu* m_pMenu;
};
