// DebugMenuMenu: one page of the debug menu.
//
// The debug menu is a tree of pages. A page has a title line and a list of
// lines (DebugMenuItem.h); a sub-page line holds the page below it. Exactly
// one page of the tree is active: it takes the pad's input and is the one
// drawn. Opening a sub-page (X on its line) hands the input down, closing it
// (TRIANGLE) hands it back to the page above; input passes through the
// inactive pages above the active one.
//
// Input. Once per frame every frame loop calls Step() on the root page. It
// reads the first pad while R1 and R2 are held together and turns the
// buttons into a button word:
//   0x01 DOWN      cursor to the next line
//   0x02 UP        cursor to the previous line
//   0x04 RIGHT     raise the value, or toggle a flag
//   0x08 LEFT      lower the value, or toggle a flag
//   0x10 X         open the sub-page of the selected line
//   0x20 TRIANGLE  close the page and go back to its parent
//   0x40 SELECT    show or hide the whole menu
// Those buttons (and R1, R2) are consumed: the rest of the frame reads them
// as up. A held button acts on its first frame, then after a pause on
// every fourth frame (hold counts 32, 36, 40, ...).
//
// Drawing. RenderChildren() on the root page, in the frame's 2D phase,
// draws the active page: the title, then the lines, each with its value in
// a column after the widest description.
//
// Lifetime. Lines and sub-pages are owned by their page; deleting a line
// takes it out of its page, and deleting the active page makes the next
// root step hide the menu and make the root page active.
//
// Look-ups. Levels register a line per entity (a light's colour), each
// after asking the whole tree whether its text is there, so a page may hold
// thousands of lines. Beside its list, a page keeps an index of its lines
// by description (duplicates in list order) and the list of its sub-page
// lines, and remembers where the list ends. Appending is constant time; a
// look-up costs a logarithmic search per page it must visit, and visits only
// the sub-pages that come before the first match in depth-first order.
// The page keeps the index itself: lines reach the list only through
// addItem, leave it only through DeleteItem or the page's destructor, and
// a line on a page tells the page when it is renamed.
//
// Main thread only; the shared values are plain globals.
#pragma once

#include "ZSList.h"

class DebugMenuItem;

class DebugMenuMenu {
 public:
  // Inactive, not root, no title, no lines.
  DebugMenuMenu();
  // Deletes every line (and so every sub-page), the title and the iterator.
  // When the page was active, the next root step resets the menu.
  virtual ~DebugMenuMenu();
  DebugMenuMenu(const DebugMenuMenu&) = delete;
  DebugMenuMenu& operator=(const DebugMenuMenu&) = delete;

  // The first line below this page whose description is `name`, depth first
  // in list order; titles are not searched. Null when none.
  virtual DebugMenuItem* findItem(const char* name);
  // This page when its title is `name`, else the first page so titled below
  // its lines, depth first in list order; null when none.
  DebugMenuMenu* findMenu(const char* name);

  // The root's per-frame step: reads the pad and steps the tree.
  void Step();
  // One step of the page with the button word: 1 when this page has just
  // closed itself; another non-zero answer of a line is passed up; else 0.
  int Step(int& pad);
  // Draws the active page below (or at) this page; nothing while hidden.
  void RenderChildren();

  // Each creates the line with the tracked new, copies the text into its
  // description, binds the variable and appends the line; answers the line.
  DebugMenuItem* addItem(const char* text, bool* var);
  DebugMenuItem* addItem(const char* text, int* var, int minVal, int maxVal, int step);
  DebugMenuItem* addItem(const char* text, float* var, float minVal, float maxVal, float step);
#if defined(QUIMBLES_OLDER)
  // A line showing the string *var points to (DebugMenuItemStr); passive
  // while var is null.
  DebugMenuItem* addItem(const char* text, char** var);
#endif
  // A line that opens `menu`, which the line then owns.
  DebugMenuItem* addItem(const char* text, DebugMenuMenu* menu);
  // Appends an existing line (taking it out of the page that held it). A
  // line added to an empty page gets the cursor; its parent becomes this
  // page.
  DebugMenuItem* addItem(DebugMenuItem* item);

  // Takes the line out of the page without deleting it and clears its
  // parent; when it had the cursor, the first remaining line gets it. A line
  // that is not on the page is left alone.
  void DeleteItem(DebugMenuItem* item);

  // Gives the page a title line holding `text` (replacing any title).
  void set_MenuTitle(const char* text);
  const char* get_MenuTitle() const;
  void set_IsActive(bool active) { m_IsActive = active; }
  bool get_IsActive() const { return m_IsActive != 0; }
  void set_IsRoot(bool root) { m_IsRoot = root; }
  bool get_IsRoot() const { return m_IsRoot != 0; }

  // Sets the shared text-column width to the widest line of the page; an
  // empty page leaves it as it is.
  void CalculateMaxLen();
  // Cursor moves; nothing happens when no line has the cursor.
  void SelectNext();
  void SelectPrev();
  // The filtered button word of this frame (see above); 0 unless the first
  // pad is a digital or DualShock pad.
  int DoRepeate();

  // The line with the cursor, or null.
  DebugMenuItem* get_SelectedItem();
  int get_NumItems() const { return m_pList->getNumItems(); }
  // The index-th line in display order, or null.
  DebugMenuItem* get_Item(int index);

  // Shared by every page: the whole menu is hidden (true at start), and the
  // next root step must hide the menu and make the root active (true at
  // start).
  static bool m_hideMenu;
  static bool m_toReset;

  // A count of the changes to the shape of every page tree: it moves
  // whenever a line or page is appended to a page or taken out of one, a
  // page goes with its lines, a page is retitled, or a line on a page is
  // renamed or (a sub-page line) given another page. Never the same value
  // twice. A caller
  // that keeps lines it found or made may rely on them while the count
  // stays the same: they are alive, where they were, and a look-up would
  // find what it found then. Cursor moves and bound values do not count.
  static unsigned long long get_ChangeCount() { return m_ChangeCount; }
  static void noteChange() { ++m_ChangeCount; }

 private:
  friend class DebugMenuItem;
  struct LineIndex;

  // The index's side of a line of the page, under its place in the list
  // and its description: a line leaves the index while it still has the
  // description it was indexed under (a renamed line leaves, then comes
  // back under its new text; DebugMenuItem::setDescription).
  void indexLine(DebugMenuItem* item);
  void unindexLine(DebugMenuItem* item);

  static constexpr int kRepeatBits = 7;
  static unsigned long long m_ChangeCount;

  unsigned char m_IsActive;
  unsigned char m_IsRoot;
  int m_lastPad;
  int m_RepeateCounter[kRepeatBits];
  DebugMenuItem* m_pMenuTitle;
  ZSList<DebugMenuItem*>* m_pList;
  ZSListIterator<DebugMenuItem*>* m_pIterator;
  // Stands after the last line (done, with the last line behind it), so
  // that appending needs no walk.
  ZSListIterator<DebugMenuItem*>* m_pAppend;
  LineIndex* m_pIndex;
};
