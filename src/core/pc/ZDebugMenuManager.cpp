// The debug menu manager. The whole state is static (one manager); the
// object made by instance() marks its lifetime: it registers the manager's
// own menu and, when deleted, frees every menu.
//
// Requests. Navigation keys and openMenu() never change the open menu
// directly: they leave a request (a menu to open, or close) that the next
// update applies, a menu request winning over close and a later menu
// request over an earlier one. So a menu's callback may ask for another menu
// while it runs.
#include "ZDebugMenuManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "SRBMemory.h"
#include "ZCore.h"
#include "ZRegistry.h"

// Runs a set of text menus one frame at a time. update() saves the frame's key flags, turns
// navigation keys into a pending request, applies it and calls the open menu's callback. The
// callback brackets its output with beginMenu() and endMenu(). Each print() call advances a line
// counter that the queries and editors compare with the menu's stored selection, noting the
// neighbouring selectable lines as they go. update() reads those neighbours once the callback
// returns, so the selection moves after the pass that saw the key. Changes to a menu's state pass
// through the settings registry.
ZDebugMenuManager* ZDebugMenuManager::m_pInstance = nullptr;

namespace {

typedef ZDebugMenuManager::MenuInfo MenuInfo;

const char* const kSettingsGroup = "DebugMenuSettings";
// The leading dot sorts this name before letters and digits in byte order, which normally makes it
// the list head that update() falls back to.
const char* const kManagerMenuName = ".MENU MANAGER!";

MenuInfo* s_pHead = nullptr;          // the menus, in name order
int m_nMenuCount = 0;
// Borrowed pointers into the list, as are the open, requested and last-open pointers below;
// removeMenu() has to clear each of them before it frees a record.
MenuInfo* s_favorites[ZDebugMenuManager::NUM_FAVORITES] = {};
MenuInfo* s_pOpen = nullptr;          // the open menu, or none
MenuInfo* s_pRequested = nullptr;     // a menu to open at the next update
bool s_bCloseRequested = false;       // close at the next update
MenuInfo* s_pLastOpen = nullptr;      // the last menu that was open
// Restarts at 0 with each new manager and is not stored, so the first right press can replace a
// favourite that was loaded into slot 0.
int s_nextFavorite = 0;               // the favourite slot right fills next
unsigned int s_flags = 0;             // the key flags of this update
// Neither the constructor nor the destructor touches this, so a print callback set earlier
// survives the manager being deleted and made again.
ZDebugMenuPrintFunc ftorPrintFunc;
bool bInMenuManagerUpdate = false;
// True between beginMenu() and endMenu(), not for the whole callback; outside that span print()
// and the line queries are refused.
bool bInMenuCallback = false;
// The print pass of the open menu.
int s_line = -1;                      // the line printed last
bool s_bFirstLine = false;
int s_lineUp = -1;
int s_lineDown = -1;

void requestMenu(MenuInfo* menu) {
  s_pRequested = menu;
}

void requestClose() { s_bCloseRequested = true; }

int favoriteSlot(const MenuInfo* menu) {
  for (int i = 0; i < ZDebugMenuManager::NUM_FAVORITES; ++i) {
    // The null test matters because empty slots are null too: without it a null menu would be
    // reported as the favourite in the first empty slot.
    if (menu && s_favorites[i] == menu) return i;
  }
  return -1;
}

void unfavorite(const MenuInfo* menu) {
  for (MenuInfo*& slot : s_favorites) {
    if (slot == menu) slot = nullptr;
  }
}

// The stored setting: 2 + slot for a favourite, else 1 on / 0 off.
int settingOf(const MenuInfo* menu) {
  // The slot outranks the on/off state: a menu in slot 1 is stored as 3 whatever bEnabled says.
  const int slot = favoriteSlot(menu);
  if (slot >= 0) return slot + 2;
  return menu->bEnabled ? 1 : 0;
}

// Writes the state as it is at the moment of the call, so slots and bEnabled must be updated
// first.
void storeSetting(const MenuInfo* menu) { ZRegistry(kSettingsGroup).setInt(menu->pName, settingOf(menu)); }

int indexOf(const MenuInfo* menu) {
  int index = 0;
  for (const MenuInfo* m = s_pHead; m; m = m->pNext, ++index) {
    if (m == menu) return index;
  }
  return -1;
}

// Does not unlink the record; the caller must already have taken it out of the list or saved its
// pNext.
void freeMenu(MenuInfo* menu) {
  delete[] menu->pName;
  delete menu;
}

// Makes the line printed last selectable (see the header).
void registerLine() {
  ZASSERT(bInMenuCallback);
  if (!bInMenuCallback || !s_pOpen || s_line < 0) return;
  // The first line queried in a menu without a selection is selected on the spot, so it can react
  // to keys in that same pass.
  if (s_pOpen->nSelectedLine == -1) s_pOpen->nSelectedLine = s_line;
  if (s_line < s_pOpen->nSelectedLine) {
    s_lineUp = s_line;
  } else if (s_line > s_pOpen->nSelectedLine && s_lineDown == -1) {
    s_lineDown = s_line;
  }
}

// Registers the line; true when it is the selected one.
bool onSelectedLine() {
  // Must come before the comparison, since registering may be what makes this line the selected
  // one.
  registerLine();
  return bInMenuCallback && s_pOpen && s_line >= 0 && s_line == s_pOpen->nSelectedLine;
}

template <class T>
void editNumber(T& value, T min, T max, T step) {
  // The bound is tested before the step, not after: with max 10 and step 3, right takes 9 to 12,
  // and a further right changes nothing.
  if (!onSelectedLine()) return;
  if constexpr (std::is_integral_v<T>) {
    // Unsigned arithmetic: a step past the type's range wraps, never overflows.
    typedef std::make_unsigned_t<T> U;
    // With both keys set, left is applied first and right then tests the changed value: 5 goes to
    // 4 and back to 5 with step 1. For types narrower than int the arithmetic is done in int, so
    // the outer cast to U brings the result back to the type's own width.
    if ((s_flags & ZDebugMenuManager::KEY_LEFT) && value > min)
      value = static_cast<T>(static_cast<U>(static_cast<U>(value) - static_cast<U>(step)));
    if ((s_flags & ZDebugMenuManager::KEY_RIGHT) && value < max)
      value = static_cast<T>(static_cast<U>(static_cast<U>(value) + static_cast<U>(step)));
  } else {
    // A NaN fails both comparisons and is left unchanged.
    if ((s_flags & ZDebugMenuManager::KEY_LEFT) && value > min) value -= step;
    if ((s_flags & ZDebugMenuManager::KEY_RIGHT) && value < max) value += step;
  }
}

template <class T>
void editOnOff(T& value) {
  if (!onSelectedLine()) return;
  // Right is tested last, so with both keys set the value ends as 1.
  if (s_flags & ZDebugMenuManager::KEY_LEFT) value = static_cast<T>(0);
  if (s_flags & ZDebugMenuManager::KEY_RIGHT) value = static_cast<T>(1);
}

// The manager's own menu: every menu with its state; select opens it, left
// and right switch it off and on and make it a favourite.
void managerMenu() {
  ZDebugMenuManager::beginMenu();
  ZDebugMenuManager::print("Debug Menu Manager (contains %d registered menus)\n", m_nMenuCount);
  ZDebugMenuManager::print("Press 'left' and 'right' to disable, enable, and set favorite #%d\n\n", s_nextFavorite + 1);
  int index = 0;
  for (MenuInfo* menu = s_pHead; menu; menu = menu->pNext, ++index) {
    char state[16];
    // Read before the keys are handled, so the text shows the state from before this frame's
    // change, and left acts on that same state.
    const int slot = favoriteSlot(menu);
    if (slot >= 0)
      std::snprintf(state, sizeof state, "FAV%d", slot + 1);
    else
      std::snprintf(state, sizeof state, "%s", menu->bEnabled ? " ON " : "OFF ");
    ZDebugMenuManager::print("Menu %2d (%s) : %s\n", index, state, menu->pName);

    // The query also makes the line selectable. openMenu() merely leaves a request, so this loop
    // carries on and the chosen menu appears at the next update.
    if (ZDebugMenuManager::isSelectPressed()) ZDebugMenuManager::openMenu(index);
    if (ZDebugMenuManager::isLeftPressed()) {
      // Left steps down one level per press, from favourite to on to off; right climbs the same
      // ladder.
      if (slot >= 0) {
        menu->bEnabled = true;
        unfavorite(menu);
      } else {
        menu->bEnabled = false;
      }
      storeSetting(menu);
    }
    if (ZDebugMenuManager::isRightPressed()) {
      if (menu->bEnabled) {
        // Empties the menu's old slot first so that it cannot hold two. Right on a menu already in
        // slot 0, with slot 2 next, moves it to slot 2 and wraps s_nextFavorite to 0.
        unfavorite(menu);
        MenuInfo* replaced = s_favorites[s_nextFavorite];
        s_favorites[s_nextFavorite] = menu;
        s_nextFavorite = (s_nextFavorite + 1) % ZDebugMenuManager::NUM_FAVORITES;
        // The displaced menu is stored after its slot has been overwritten, so settingOf() now
        // gives its plain on/off value instead of the old slot number.
        if (replaced && replaced != menu) storeSetting(replaced);
      } else {
        menu->bEnabled = true;
      }
      storeSetting(menu);
    }
  }
  // The manager's own menu can never be switched off.
  if (MenuInfo* self = ZDebugMenuManager::findMenu(kManagerMenuName)) self->bEnabled = true;
  ZDebugMenuManager::print("\n\n");
  ZDebugMenuManager::endMenu();
}

}  // namespace

ZDebugMenuManager* ZDebugMenuManager::instance() {
  // The result of new is not needed here: the constructor itself sets m_pInstance.
  if (!m_pInstance) SRB_NEW ZDebugMenuManager;
  return m_pInstance;
}

ZDebugMenuManager::ZDebugMenuManager() {
  ZASSERT(!m_pInstance);
  // A second object leaves the shared state alone, and its destructor does nothing because
  // m_pInstance is not that object.
  if (m_pInstance) return;
  // Must be set before addMenu() below, which calls instance(); with a null pointer there,
  // instance() would construct another manager without end.
  m_pInstance = this;
  s_pHead = nullptr;
  m_nMenuCount = 0;
  for (MenuInfo*& slot : s_favorites) slot = nullptr;
  s_pOpen = s_pRequested = s_pLastOpen = nullptr;
  s_bCloseRequested = false;
  s_nextFavorite = 0;
  addMenu(ZDebugMenuFunc(managerMenu), kManagerMenuName);
}

ZDebugMenuManager::~ZDebugMenuManager() {
  if (m_pInstance != this) return;
  m_pInstance = nullptr;
  while (s_pHead) {
    // Saved before the record that holds it is freed.
    MenuInfo* next = s_pHead->pNext;
    freeMenu(s_pHead);
    s_pHead = next;
  }
  m_nMenuCount = 0;
  for (MenuInfo*& slot : s_favorites) slot = nullptr;
  s_pOpen = s_pRequested = s_pLastOpen = nullptr;
  s_bCloseRequested = false;
  s_nextFavorite = 0;
}

void ZDebugMenuManager::addMenu(const ZDebugMenuFunc& pMenuFunc, const char* pName) {
  // Makes the manager before anything is linked; its constructor empties the list, so a menu added
  // ahead of it would be lost.
  instance();
  ZASSERT(pMenuFunc);
  ZASSERT(!findMenuInfo(pMenuFunc));
  ZASSERT(pName);
  if (!pMenuFunc || findMenuInfo(pMenuFunc) || !pName) return;

  const int setting = ZRegistry(kSettingsGroup).getInt(pName, 1);
  MenuInfo* menu = SRB_NEW MenuInfo;
  menu->pNext = nullptr;
  menu->ftor = pMenuFunc;
  menu->nSelectedLine = -1;
  const int length = zstrlen(pName);
  // The extra byte holds the terminating zero. Since the record has its own copy, the caller's
  // name need not outlive this call.
  menu->pName = SRB_NEW char[length + 1];
  zmemcpy(menu->pName, pName, length + 1);
  // Any nonzero setting means on, which covers the favourites as well.
  menu->bEnabled = setting != 0;
  // Settings 2 to 4 map to slots 0 to 2, so a stored 3 fills slot 1.
  if (setting >= 2 && setting <= 4) s_favorites[setting - 2] = menu;
  // Comes after the slot is filled so that a favourite keeps its number. It also normalises odd
  // values: a stored 7 switches the menu on without a slot and is written back as 1.
  storeSetting(menu);

  // Before the first menu whose name is not below the new one.
  MenuInfo** link = &s_pHead;
  while (*link && std::strcmp((*link)->pName, pName) < 0) link = &(*link)->pNext;
  menu->pNext = *link;
  *link = menu;
  ++m_nMenuCount;
}

void ZDebugMenuManager::removeMenu(const ZDebugMenuFunc& pMenuFunc) {
  MenuInfo* pMenu = findMenuInfo(pMenuFunc);
  ZASSERT(pMenu);
  if (!pMenu) return;
  // Walking the links rather than the records lets the head be removed like any other entry. The
  // loop needs no end test because findMenuInfo() has just found the record in this list.
  MenuInfo** link = &s_pHead;
  while (*link != pMenu) link = &(*link)->pNext;
  *link = pMenu->pNext;
  --m_nMenuCount;
  // Nothing may keep pointing at the freed record.
  if (s_pLastOpen == pMenu) s_pLastOpen = nullptr;
  if (s_pRequested == pMenu) s_pRequested = nullptr;
  // The stored setting is not rewritten, so a favourite that is removed and later added under the
  // same name can get its slot back.
  unfavorite(pMenu);
  if (s_pOpen == pMenu) {
    // update() compares s_pOpen with the menu it called, so clearing it here keeps update() from
    // writing a selection into the freed record.
    s_pOpen = nullptr;
    requestClose();
  }
  freeMenu(pMenu);
}

int ZDebugMenuManager::getMenuCount() { return m_nMenuCount; }

ZDebugMenuManager::MenuInfo* ZDebugMenuManager::getMenu(int n) {
  ZASSERT(n >= 0 && n < m_nMenuCount);
  if (n < 0 || n >= m_nMenuCount) return nullptr;
  MenuInfo* menu = s_pHead;
  while (n-- > 0) menu = menu->pNext;
  return menu;
}

ZDebugMenuManager::MenuInfo* ZDebugMenuManager::findMenu(const char* pName) {
  if (!pName) return nullptr;
  for (MenuInfo* menu = s_pHead; menu; menu = menu->pNext) {
    // Among equal names this finds the one added last, as addMenu() links a new menu ahead of its
    // equals.
    if (std::strcmp(menu->pName, pName) == 0) return menu;
  }
  return nullptr;
}

ZDebugMenuManager::MenuInfo* ZDebugMenuManager::findMenuInfo(const ZDebugMenuFunc& pMenuFunc) {
  for (MenuInfo* menu = s_pHead; menu; menu = menu->pNext) {
    if (menu->ftor == pMenuFunc) return menu;
  }
  return nullptr;
}

int ZDebugMenuManager::getFavoriteSlot(const MenuInfo* pMenu) { return favoriteSlot(pMenu); }

// Reports the applied state, not a pending request. The name belongs to the menu's record and is
// valid until that menu is removed.
const char* ZDebugMenuManager::getOpenMenuName(int& index) {
  if (!s_pOpen) {
    index = -1;
    return "none";
  }
  index = indexOf(s_pOpen);
  return s_pOpen->pName;
}

void ZDebugMenuManager::setPrintCallback(const ZDebugMenuPrintFunc& ftor) { ftorPrintFunc = ftor; }

void ZDebugMenuManager::openMenu(int n) {
  ZASSERT(n >= 0 && n < m_nMenuCount);
  if (n < 0 || n >= m_nMenuCount) return;
  // The index is resolved to a record now, so menus added before the next update cannot shift the
  // request to a different one.
  requestMenu(getMenu(n));
}

void ZDebugMenuManager::openMenu(const ZDebugMenuFunc& pMenuFunc) {
  if (!pMenuFunc) {
    requestClose();
    return;
  }
  MenuInfo* pMenu = findMenuInfo(pMenuFunc);
  ZASSERT(pMenu);
  if (pMenu) requestMenu(pMenu);
}

void ZDebugMenuManager::update(unsigned int flags) {
  ZASSERT(ftorPrintFunc, "ZDebugMenuManager::update() - No print callback registered.");
  ZASSERT(!bInMenuManagerUpdate);
  if (!ftorPrintFunc || bInMenuManagerUpdate) return;
  bInMenuManagerUpdate = true;
  // Kept for the queries and editors that the callback will call.
  s_flags = flags;

  // Navigation: each key leaves a request.
  if (flags & KEY_PREVIOUS_MENU) {
    // Null makes the loop below run through the whole list, so from the head, or with no menu
    // open, it finds the last enabled menu. Otherwise it stops at the open menu: with A on, B off
    // and C open, it finds A.
    MenuInfo* current = s_pOpen == s_pHead ? nullptr : s_pOpen;
    MenuInfo* found = nullptr;
    for (MenuInfo* menu = s_pHead; menu && menu != current; menu = menu->pNext) {
      if (menu->bEnabled) found = menu;
    }
    if (found)
      requestMenu(found);
    else
      requestClose();
  }
  if (flags & KEY_NEXT_MENU) {
    MenuInfo* found = nullptr;
    for (MenuInfo* menu = s_pOpen ? s_pOpen->pNext : s_pHead; menu; menu = menu->pNext) {
      if (menu->bEnabled) {
        found = menu;
        break;
      }
    }
    // Past the last enabled menu this wraps to the list head, whether or not that one is switched
    // on.
    requestMenu(found ? found : s_pHead);
  }
  if (flags & KEY_OPEN_CLOSE) {
    // s_pOpen has not changed yet, so all navigation keys of one frame are judged against the same
    // open menu.
    if (s_pOpen)
      requestClose();
    else
      requestMenu(s_pLastOpen ? s_pLastOpen : s_pHead);
  }
  const unsigned int favoriteKeys[NUM_FAVORITES] = {KEY_FAVORITE_1, KEY_FAVORITE_2, KEY_FAVORITE_3};
  for (int n = 0; n < NUM_FAVORITES; ++n) {
    if (!(flags & favoriteKeys[n])) continue;
    ZASSERT(n >= 0 && n < NUM_FAVORITES);
    // A favourite's key toggles its menu, and the key of an empty slot asks for close. Slots are
    // handled in rising order, so of several filled ones pressed together the highest is requested
    // last and wins.
    if (s_favorites[n] && s_favorites[n] == s_pOpen)
      requestClose();
    else if (s_favorites[n])
      requestMenu(s_favorites[n]);
    else
      requestClose();
  }

  // Apply: a menu request wins over close.
  if (s_pRequested) {
    s_pOpen = s_pRequested;
  } else if (s_bCloseRequested) {
    s_pOpen = nullptr;
  }
  // Cleared before the callback runs, so that a request made inside it survives until the next
  // update.
  s_pRequested = nullptr;
  s_bCloseRequested = false;

  if (s_pOpen) {
    MenuInfo* menu = s_pOpen;
    // Set before the call, so that removeMenu() can still clear it if the record goes away.
    s_pLastOpen = menu;
    // beginMenu() resets these as well, but a callback that never calls it would otherwise leave
    // the previous menu's line numbers for the selection step below.
    s_line = -1;
    s_lineUp = -1;
    s_lineDown = -1;
    menu->ftor();
    // The callback may have removed its own menu (s_pOpen is then cleared).
    if (s_pOpen == menu) {
      // Down is applied second and wins when both keys are set and both neighbours exist.
      if ((flags & KEY_LINE_UP) && s_lineUp >= 0) menu->nSelectedLine = s_lineUp;
      if ((flags & KEY_LINE_DOWN) && s_lineDown >= 0) menu->nSelectedLine = s_lineDown;
    }
  }

  ZASSERT(!bInMenuCallback);
  // If a callback left out endMenu() and the assertion was ignored, this keeps the next
  // beginMenu() from being refused as nested.
  bInMenuCallback = false;
  bInMenuManagerUpdate = false;
}

void ZDebugMenuManager::beginMenu() {
  ZASSERT(bInMenuManagerUpdate);
  ZASSERT(!bInMenuCallback);
  if (!bInMenuManagerUpdate || bInMenuCallback) return;
  bInMenuCallback = true;
  s_bFirstLine = true;
  s_lineUp = -1;
  s_lineDown = -1;
  s_line = -1;
}

void ZDebugMenuManager::endMenu() {
  ZASSERT(bInMenuCallback);
  bInMenuCallback = false;
}

void ZDebugMenuManager::print(const char* format, ...) {
  ZASSERT(bInMenuCallback);
  if (!bInMenuCallback || !format) return;
  char text[4096];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  // Counts one line per call, even when the text holds several newlines or was cut to the buffer's
  // 4095 characters.
  ++s_line;
  unsigned int lineFlags = 0;
  if (s_bFirstLine) lineFlags |= PRINT_FIRST_LINE;
  // The selection is made by a query that follows the print, so in a menu's very first pass
  // nSelectedLine is still -1 and no line gets this flag.
  if (s_pOpen && s_line == s_pOpen->nSelectedLine) lineFlags |= PRINT_SELECTED_LINE;
  s_bFirstLine = false;
  ftorPrintFunc(text, lineFlags);
}

bool ZDebugMenuManager::isLineSelected() { return onSelectedLine(); }

// The line test stands first so that the line is registered even while the key is up. Several
// queries after one print are fine, since registering the same line again changes nothing.
bool ZDebugMenuManager::isSelectPressed() { return onSelectedLine() && (s_flags & KEY_SELECT) != 0; }

bool ZDebugMenuManager::isLeftPressed() { return onSelectedLine() && (s_flags & KEY_LEFT) != 0; }

bool ZDebugMenuManager::isRightPressed() { return onSelectedLine() && (s_flags & KEY_RIGHT) != 0; }

int ZDebugMenuManager::getLeftRight() {
  if (!onSelectedLine()) return 0;
  // Left wins when both keys are set, unlike in the switch editors, where right has the last word.
  if (s_flags & KEY_LEFT) return -1;
  if (s_flags & KEY_RIGHT) return 1;
  return 0;
}

void ZDebugMenuManager::editValue(float& value, float min, float max, float step) { editNumber(value, min, max, step); }
void ZDebugMenuManager::editValue(int& value, int min, int max, int step) { editNumber(value, min, max, step); }
void ZDebugMenuManager::editValue(unsigned int& value, unsigned int min, unsigned int max, unsigned int step) {
  editNumber(value, min, max, step);
}
void ZDebugMenuManager::editValue(int16_t& value, int16_t min, int16_t max, int16_t step) {
  editNumber(value, min, max, step);
}
void ZDebugMenuManager::editValue(uint16_t& value, uint16_t min, uint16_t max, uint16_t step) {
  editNumber(value, min, max, step);
}
void ZDebugMenuManager::editValue(int8_t& value, int8_t min, int8_t max, int8_t step) {
  editNumber(value, min, max, step);
}
void ZDebugMenuManager::editValue(uint8_t& value, uint8_t min, uint8_t max, uint8_t step) {
  editNumber(value, min, max, step);
}

void ZDebugMenuManager::editSwitch(bool& value) {
  if (!onSelectedLine()) return;
  if (s_flags & KEY_LEFT) value = false;
  if (s_flags & KEY_RIGHT) value = true;
}
// A value other than 0 or 1 stays as it is until left or right is pressed on its line.
void ZDebugMenuManager::editSwitch(int& value) { editOnOff(value); }
void ZDebugMenuManager::editSwitch(unsigned int& value) { editOnOff(value); }
void ZDebugMenuManager::editSwitch(int16_t& value) { editOnOff(value); }
void ZDebugMenuManager::editSwitch(uint16_t& value) { editOnOff(value); }
void ZDebugMenuManager::editSwitch(int8_t& value) { editOnOff(value); }
void ZDebugMenuManager::editSwitch(uint8_t& value) { editOnOff(value); }
