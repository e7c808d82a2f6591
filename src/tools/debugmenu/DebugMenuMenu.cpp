// A debug-menu page: the pad's button word, stepping, the cursor, look-ups
// and drawing. Every walk of a page goes through the page's one iterator;
// walks never nest within one page (a sub-page has its own iterator).
// Appending goes through a second iterator that stays after the last line.
#include "DebugMenuMenu.h"

#include <map>
#include <set>

#include "DebugMenuItem.h"
#include "SRBAllocator.h"
#include "SRBMemory.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "ZStdLib.h"

namespace {

// Button word bits.
enum : int {
  kPadDown = 0x01,
  kPadUp = 0x02,
  kPadRight = 0x04,
  kPadLeft = 0x08,
  kPadOpen = 0x10,
  kPadClose = 0x20,
  kPadShowHide = 0x40,
};

// The button behind each bit of the word, bit 0 first.
constexpr e_button kWordButtons[] = {
    BUTTON_DOWN, BUTTON_UP, BUTTON_RIGHT, BUTTON_LEFT, BUTTON_PS2_X, BUTTON_PS2_TRIANGLE, BUTTON_SELECT,
};

// Repeat filter: a held bit acts on hold count 1, then from count
// kRepeatDelay on while the count's bit of value 2 is clear.
constexpr int kRepeatDelay = 30;

}  // namespace

// A page's lines by description and its sub-page lines, each in list
// order (a line's m_PageOrder grows along the list).
struct DebugMenuMenu::LineIndex {
  struct Entry {
    const char* name;  // the line's own description
    unsigned long long order;
    DebugMenuItem* item;
    bool operator<(const Entry& other) const {
      const int c = zstrcmp(name, other.name);
      return c != 0 ? c < 0 : order < other.order;
    }
  };
  using Order = unsigned long long;
  using SubPageLine = std::pair<const Order, DebugMenuItem*>;

  LineIndex()
      : byName(SRBAllocator<Entry>(__FILE__, __LINE__)), subPageLines(SRBAllocator<SubPageLine>(__FILE__, __LINE__)) {}

  std::set<Entry, std::less<Entry>, SRBAllocator<Entry>> byName;
  std::map<Order, DebugMenuItem*, std::less<Order>, SRBAllocator<SubPageLine>> subPageLines;
  Order nextOrder = 0;
};

bool DebugMenuMenu::m_hideMenu = true;
bool DebugMenuMenu::m_toReset = true;
unsigned long long DebugMenuMenu::m_ChangeCount = 0;

DebugMenuMenu::DebugMenuMenu()
    : m_IsActive(0),
      m_IsRoot(0),
      m_lastPad(0),
      m_RepeateCounter{},
      m_pMenuTitle(nullptr),
      m_pList(SRB_NEW ZSList<DebugMenuItem*>()),
      m_pIterator(nullptr),
      m_pAppend(nullptr),
      m_pIndex(SRB_NEW LineIndex()) {
  m_pIterator = SRB_NEW ZSListIterator<DebugMenuItem*>(*m_pList);
  m_pAppend = SRB_NEW ZSListIterator<DebugMenuItem*>(*m_pList);
}

DebugMenuMenu::~DebugMenuMenu() {
  DebugMenuItem* item = nullptr;
  while (!m_pList->isEmpty()) {
    m_pList->removeFromHead(&item);
    unindexLine(item);
    // Already off the list: the line's destructor has nothing to unhook.
    item->set_pParent(nullptr);
    delete item;
  }
  delete m_pIterator;
  m_pIterator = nullptr;
  delete m_pAppend;
  m_pAppend = nullptr;
  delete m_pIndex;
  m_pIndex = nullptr;
  delete m_pList;
  m_pList = nullptr;
  delete m_pMenuTitle;
  m_pMenuTitle = nullptr;
  if (m_IsActive) m_toReset = true;
  noteChange();
}

// ---- look-ups -------------------------------------------------------------------------------------

DebugMenuItem* DebugMenuMenu::findItem(const char* name) {
  if (!name) return nullptr;
  // Depth first, a sub-page's lines come right after its line: the answer
  // is the page's first line so named unless a sub-page line before it
  // holds one below.
  const auto& byName = m_pIndex->byName;
  const auto own = byName.lower_bound(LineIndex::Entry{name, 0, nullptr});
  DebugMenuItem* first = own != byName.end() && zstrcmp(own->name, name) == 0 ? own->item : nullptr;
  for (const auto& line : m_pIndex->subPageLines) {
    if (first && line.first >= first->m_PageOrder) break;
    if (DebugMenuItem* found = line.second->findItem(name)) return found;
  }
  return first;
}

DebugMenuMenu* DebugMenuMenu::findMenu(const char* name) {
  if (!name) return nullptr;
  const char* title = get_MenuTitle();
  if (title && zstrcmp(title, name) == 0) return this;
  // Only sub-page lines have a page below them.
  for (const auto& line : m_pIndex->subPageLines) {
    if (DebugMenuMenu* found = line.second->findMenu(name)) return found;
  }
  return nullptr;
}

DebugMenuItem* DebugMenuMenu::get_SelectedItem() {
  for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next()) {
    if (m_pIterator->currentItem()->get_Selected()) return m_pIterator->currentItem();
  }
  return nullptr;
}

DebugMenuItem* DebugMenuMenu::get_Item(int index) {
  int i = 0;
  for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next(), ++i) {
    if (i == index) return m_pIterator->currentItem();
  }
  return nullptr;
}

// ---- lines ----------------------------------------------------------------------------------------

DebugMenuItem* DebugMenuMenu::addItem(const char* text, bool* var) {
  DebugMenuItemBool* item = SRB_NEW DebugMenuItemBool();
  item->setDescription(text);
  item->set_pRefVar(var);
  return addItem(item);
}

#if defined(QUIMBLES_OLDER)
DebugMenuItem* DebugMenuMenu::addItem(const char* text, char** var) {
  DebugMenuItemStr* item = SRB_NEW DebugMenuItemStr();
  item->setDescription(text);
  item->set_pRefVar(var);
  return addItem(item);
}
#endif

DebugMenuItem* DebugMenuMenu::addItem(const char* text, int* var, int minVal, int maxVal, int step) {
  DebugMenuItemInt* item = SRB_NEW DebugMenuItemInt();
  item->setDescription(text);
  item->set_pRefVar(var);
  item->set_minVal(minVal);
  item->set_maxVal(maxVal);
  item->set_step(step);
  return addItem(item);
}

DebugMenuItem* DebugMenuMenu::addItem(const char* text, float* var, float minVal, float maxVal, float step) {
  DebugMenuItemReal* item = SRB_NEW DebugMenuItemReal();
  item->setDescription(text);
  item->set_pRefVar(var);
  item->set_minVal(minVal);
  item->set_maxVal(maxVal);
  item->set_step(step);
  return addItem(item);
}

DebugMenuItem* DebugMenuMenu::addItem(const char* text, DebugMenuMenu* menu) {
  DebugMenuItemMenu* item = SRB_NEW DebugMenuItemMenu();
  item->setDescription(text);
  item->set_pRefVar(menu);
  return addItem(item);
}

DebugMenuItem* DebugMenuMenu::addItem(DebugMenuItem* item) {
  if (!item) return nullptr;
  // A line is on one page at a time.
  if (DebugMenuMenu* previous = item->get_pParent()) previous->DeleteItem(item);
  if (m_pList->isEmpty()) item->set_Selected(true);
  // Append: link in before "done" after the last line, and stand after it.
  m_pAppend->insertItemBeforeCurrent(item);
  m_pAppend->next();
  item->set_pParent(this);
  item->m_PageOrder = m_pIndex->nextOrder++;
  indexLine(item);
  noteChange();
  return item;
}

void DebugMenuMenu::DeleteItem(DebugMenuItem* item) {
  if (!item || !m_pIterator->findItem(item, true)) return;
  unindexLine(item);
  m_pIterator->removeCurrent();
  // The last line went: the append point moves back behind the new last.
  if (m_pIterator->isDone()) {
    for (m_pAppend->first(); !m_pAppend->isDone(); m_pAppend->next()) {
    }
  }
  item->set_pParent(nullptr);
  noteChange();
  if (item->get_Selected()) {
    item->set_Selected(false);
    m_pIterator->first();
    if (!m_pIterator->isDone()) m_pIterator->currentItem()->set_Selected(true);
  }
}

void DebugMenuMenu::set_MenuTitle(const char* text) {
  DebugMenuItemStr* title = SRB_NEW DebugMenuItemStr();
  title->setDescription(text);
  delete m_pMenuTitle;
  m_pMenuTitle = title;
  noteChange();
}

const char* DebugMenuMenu::get_MenuTitle() const {
  return m_pMenuTitle ? m_pMenuTitle->get_pDescription() : nullptr;
}

// ---- the index ------------------------------------------------------------------------------------

void DebugMenuMenu::indexLine(DebugMenuItem* item) {
  // A line never given a description is found by no name.
  if (const char* text = item->get_pDescription()) m_pIndex->byName.insert({text, item->m_PageOrder, item});
  if (dynamic_cast<DebugMenuItemMenu*>(item)) m_pIndex->subPageLines.emplace(item->m_PageOrder, item);
}

void DebugMenuMenu::unindexLine(DebugMenuItem* item) {
  if (const char* text = item->get_pDescription()) m_pIndex->byName.erase({text, item->m_PageOrder, item});
  // Orders are unique on the page: only this line can be under its own.
  m_pIndex->subPageLines.erase(item->m_PageOrder);
}

// ---- cursor ---------------------------------------------------------------------------------------

void DebugMenuMenu::SelectNext() {
  DebugMenuItem* current = nullptr;
  DebugMenuItem* firstActive = nullptr;  // first non-passive line of the page
  DebugMenuItem* nextActive = nullptr;   // first non-passive line after the cursor
  for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next()) {
    DebugMenuItem* item = m_pIterator->currentItem();
    if (current && !nextActive && !item->get_isPassive()) nextActive = item;
    if (!firstActive && !item->get_isPassive()) firstActive = item;
    if (!current && item->get_Selected()) current = item;
  }
  if (!current) return;
  DebugMenuItem* target = nextActive ? nextActive : firstActive;
  if (!target) return;
  current->set_Selected(false);
  target->set_Selected(true);
}

void DebugMenuMenu::SelectPrev() {
  DebugMenuItem* current = nullptr;
  DebugMenuItem* prevActive = nullptr;  // nearest non-passive line before the cursor
  DebugMenuItem* lastActive = nullptr;  // last non-passive line after the cursor
  for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next()) {
    DebugMenuItem* item = m_pIterator->currentItem();
    if (!current && item->get_Selected()) {
      current = item;
      continue;
    }
    if (item->get_isPassive()) continue;
    if (current)
      lastActive = item;
    else
      prevActive = item;
  }
  if (!current) return;
  DebugMenuItem* target = prevActive ? prevActive : lastActive;
  if (!target) return;
  current->set_Selected(false);
  target->set_Selected(true);
}

// ---- input ----------------------------------------------------------------------------------------

int DebugMenuMenu::DoRepeate() {
  ZController* pad = ZInputManager::instance()->getController(0);
  if (!pad) return 0;
  if (pad->getType() != TYPE_PS2_DIGITAL && pad->getType() != TYPE_PS2_DUALSHOCK) return 0;

  int word = 0;
  if (pad->getButton(BUTTON_PS2_R1) && pad->getButton(BUTTON_PS2_R2)) {
    pad->resetButton(BUTTON_PS2_R1);
    pad->resetButton(BUTTON_PS2_R2);
    for (int i = 0; i < kRepeatBits; ++i) {
      if (pad->getButton(kWordButtons[i])) {
        word |= 1 << i;
        pad->resetButton(kWordButtons[i]);
      }
    }
  }

  for (int i = 0; i < kRepeatBits; ++i) {
    const int bit = 1 << i;
    if (!(word & bit)) {
      m_RepeateCounter[i] = 0;
      continue;
    }
    const int count = ++m_RepeateCounter[i];
    const bool keep = count == 1 || (count >= kRepeatDelay && !(count & 2));
    if (!keep) word &= ~bit;
  }

  if (m_lastPad) {
    m_lastPad = word;
    return 0;
  }
  m_lastPad = word;
  return word;
}

void DebugMenuMenu::Step() {
  if (m_toReset) {
    m_hideMenu = true;
    m_IsActive = 1;
    m_toReset = false;
  }
  int word = DoRepeate();
  if (word & kPadShowHide) m_hideMenu = !m_hideMenu;
  Step(word);
}

int DebugMenuMenu::Step(int& pad) {
  if (m_hideMenu) return 0;
  if (m_IsActive) {
    if (pad & kPadDown) SelectNext();
    if (pad & kPadUp) SelectPrev();
    if ((pad & kPadClose) && !m_IsRoot) {
      m_IsActive = 0;
      return 1;
    }
  }
  for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next()) {
    DebugMenuItem* item = m_pIterator->currentItem();
    if (m_IsActive) {
      const int result = item->Step(pad);
      if (result == 1) {
        // The line opened its sub-page: the input goes down to it.
        m_IsActive = 0;
        return 0;
      }
      if (result != 0) return result;
    } else {
      const int result = item->StepChildren(pad);
      if (result == 1) {
        // The sub-page below closed: the input comes back here.
        m_IsActive = 1;
        return 0;
      }
      if (result != 0) return result;
    }
  }
  return 0;
}

// ---- drawing --------------------------------------------------------------------------------------

void DebugMenuMenu::CalculateMaxLen() {
  if (m_pList->isEmpty()) return;
  int maxLen = 0;
  for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next()) {
    const int len = m_pIterator->currentItem()->get_maxLen();
    if (len > maxLen) maxLen = len;
  }
  DebugMenuItem::set_maxLen(maxLen);
}

void DebugMenuMenu::RenderChildren() {
  if (m_hideMenu) return;
  if (!m_IsActive) {
    for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next()) m_pIterator->currentItem()->RenderChildren();
    return;
  }
  if (m_pMenuTitle) m_pMenuTitle->Render(-1);
  CalculateMaxLen();
  int line = 0;
  for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next()) m_pIterator->currentItem()->Render(line++);
}
