// ZDebugMenuManager: the Windows build's text-mode debug menus.
//
// How it works. A menu is a callback that prints its own lines. The manager
// keeps the registered menus in a list sorted by name (byte order; a name
// equal to an existing one goes before it) and has at most one of them open.
// Once per frame the host calls update() with the key flags of that frame:
// update turns the navigation keys into a request (open a menu or close),
// applies it, and runs the open menu's callback. The callback runs one print
// pass: beginMenu(), then print() for each line, with a line query or value
// editor right after each line that can be selected, then endMenu(). Each
// printed line goes to the print callback with two flags: PRINT_FIRST_LINE
// for the first line of the pass and PRINT_SELECTED_LINE for the menu's
// selected line.
//
// Selectable lines. A line becomes selectable when a query or editor is
// called after it is printed. The first selectable line of a menu becomes
// its selected line; during each pass the manager notes the last selectable
// line above the selected one and the first one below it, and after the
// callback the up and down keys move the selection there (and nowhere when
// there is none). Queries and editors act only on the selected line.
//
// Menus can be switched off (skipped by the previous/next keys) and up to
// three kept as favourites (one key each). These choices are stored in the
// settings group "DebugMenuSettings" of ".\debug.ini" under the menu's name:
// 0 off, 1 on, 2 to 4 favourite 1 to 3; they are read when a menu is added
// and written at every change. The manager's own menu ".MENU MANAGER!"
// (first in the list) shows every menu and changes these choices.
//
// Misuse (calls outside an update or a print pass, nested passes, bad
// indices, duplicate or unknown callbacks, no print callback) fails the core
// assertion with the texts of the operations below; answered Ignore, the
// call does nothing (or answers none / false / 0).
//
// The state is static: one manager, made by instance() (or by the ZCore
// object, or by the first ZDebugPrintf of the Windows build) and kept until
// it is deleted. The manager does not own the menus' callees. Main thread
// only; callbacks must not add or remove menus while they run.
#pragma once
#include <cstdint>

#include "ZFunctor.h"

// A menu: prints its lines when called.
typedef ZFunctor0 ZDebugMenuFunc;
// The print callback: one line of text and its flags.
typedef ZFunctor2<const char*, unsigned int> ZDebugMenuPrintFunc;

class ZDebugMenuManager {
 public:
  enum { NUM_FAVORITES = 3 };

  // Key flags of update().
  enum : unsigned int {
    KEY_LINE_UP = 0x1,
    KEY_LINE_DOWN = 0x2,
    KEY_LEFT = 0x4,
    KEY_RIGHT = 0x8,
    KEY_SELECT = 0x10,
    KEY_PREVIOUS_MENU = 0x40,
    KEY_NEXT_MENU = 0x80,
    KEY_OPEN_CLOSE = 0x100,
    KEY_FAVORITE_1 = 0x200,
    KEY_FAVORITE_2 = 0x400,
    KEY_FAVORITE_3 = 0x800,
  };

  // Flags given to the print callback with each line.
  enum : unsigned int { PRINT_FIRST_LINE = 0x1, PRINT_SELECTED_LINE = 0x2 };

  // One registered menu.
  struct MenuInfo {
    MenuInfo* pNext;          // next menu in name order
    ZDebugMenuFunc ftor;      // the menu's callback
    int nSelectedLine;        // -1 until the first selectable line is seen
    char* pName;              // heap copy, owned
    bool bEnabled;            // false: switched off
  };

  // The manager, made on first use.
  static ZDebugMenuManager* instance();
  // Asserts "!m_pInstance"; empties the list, the favourites and the
  // requests, and registers ".MENU MANAGER!".
  ZDebugMenuManager();
  // Forgets the instance and frees every menu record and its name.
  ~ZDebugMenuManager();
  ZDebugMenuManager(const ZDebugMenuManager&) = delete;
  ZDebugMenuManager& operator=(const ZDebugMenuManager&) = delete;

  // Registers a menu under a name (copied). Asserts "pMenuFunc" (a set
  // callback) and "!findMenuInfo(pMenuFunc)" (not registered yet). The
  // stored setting (default 1) decides whether it starts switched on and
  // whether it is a favourite; the setting is written back at once.
  static void addMenu(const ZDebugMenuFunc& pMenuFunc, const char* pName);
  // Unregisters it (asserts "pMenu": it must be registered); if it is open,
  // the menu closes at the next update.
  static void removeMenu(const ZDebugMenuFunc& pMenuFunc);

  static int getMenuCount();
  // The n-th menu in list order; asserts "n >= 0 && n < m_nMenuCount".
  static MenuInfo* getMenu(int n);
  static MenuInfo* findMenu(const char* pName);
  static MenuInfo* findMenuInfo(const ZDebugMenuFunc& pMenuFunc);
  // The favourite slot (0..2) holding the menu, or -1.
  static int getFavoriteSlot(const MenuInfo* pMenu);

  // The open menu's name and list index; "none" and -1 when none is open.
  static const char* getOpenMenuName(int& index);

  // Where printed lines go. Must be set before update().
  static void setPrintCallback(const ZDebugMenuPrintFunc& ftorPrintFunc);

  // Requests the n-th menu (asserts as getMenu) / the menu of that callback
  // (asserts "pMenu" when it is not registered); an unset callback requests
  // close. The request takes effect at the next update.
  static void openMenu(int n);
  static void openMenu(const ZDebugMenuFunc& pMenuFunc);

  // One frame: navigation by the key flags, then the open menu's print pass.
  // Asserts "ftorPrintFunc" ("ZDebugMenuManager::update() - No print callback
  // registered.") and "!bInMenuManagerUpdate".
  static void update(unsigned int flags);

  // The print pass (only from the open menu's callback during update).
  static void beginMenu();
  static void endMenu();
  static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // Line queries: each first makes the line printed last selectable.
  static bool isLineSelected();
  static bool isSelectPressed();   // the line is selected and select is pressed
  static bool isLeftPressed();
  static bool isRightPressed();
  // -1 for left, +1 for right, 0 otherwise (0 also off the selected line).
  static int getLeftRight();

  // Value editors: make the line selectable; on the selected line, left
  // subtracts step when value > min, right adds step when value < max (no
  // clamping: the value may pass a bound by less than one step).
  static void editValue(float& value, float min, float max, float step);
  static void editValue(int& value, int min, int max, int step = 1);
  static void editValue(unsigned int& value, unsigned int min, unsigned int max, unsigned int step = 1);
  static void editValue(int16_t& value, int16_t min, int16_t max, int16_t step = 1);
  static void editValue(uint16_t& value, uint16_t min, uint16_t max, uint16_t step = 1);
  static void editValue(int8_t& value, int8_t min, int8_t max, int8_t step = 1);
  static void editValue(uint8_t& value, uint8_t min, uint8_t max, uint8_t step = 1);

  // Switch editors: make the line selectable; on the selected line left sets
  // 0 (false), right sets 1 (true).
  static void editSwitch(bool& value);
  static void editSwitch(int& value);
  static void editSwitch(unsigned int& value);
  static void editSwitch(int16_t& value);
  static void editSwitch(uint16_t& value);
  static void editSwitch(int8_t& value);
  static void editSwitch(uint8_t& value);

  static ZDebugMenuManager* m_pInstance;
};
