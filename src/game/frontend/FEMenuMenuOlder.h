// The older builds' menu framework: plain text menus whose items form a
// circular list, a springing 2-D title, an edge-triggered pad word and
// sub-menus that open and close by fading. The older front ends (the debug
// front end and the normal one) are built of these; the reference
// framework (FEMenuMenu.h) stays beside it for the screens the older
// programs share with the reference game, so the older forms live in the
// namespace `older`.
//
// Pad word (DoRepeate): DOWN 0x1, UP 0x2, RIGHT 0x4, LEFT 0x8, X 0x10,
// TRIANGLE 0x20, SELECT 0x40, and 0x80 for any other button; a word is
// reported only when the previous reading was 0, so a button reports once
// when pressed from the released state and never while held.
//
// Results of a menu's Step: 0 nothing, 1 back (a sub-menu closed), 2 the
// root's idle auto-start, 3 and more a chosen item's return id. Return ids
// come from FEMenuMenu::m_CurUniqueID (3 at start), taken by every item made
// (titles included), so items made one after the other have consecutive
// ids.
//
// Ownership: a menu owns its items, its title, its background and its 3-D
// title; a sub-menu item owns its sub-menu, so deleting the root frees the
// whole tree. Main thread only.
#pragma once
#include "FEText.h"
#include "ZVec3.h"

class FEBackground;
class FE3dText;

// Shown by the menu titles; the debug item "Show title".
extern bool fe_show_title;
// The first item's height and the spacing of print-mode-1 items (the
// debug items "pause item Y" and "pause item GAP").
extern int pause_menu_item_y_pos;
extern int pause_menu_item_interval;

namespace older {

class FEMenuMenu;

// The pad word's bits.
enum FEPadBits {
  FE_PAD_DOWN = 0x1,
  FE_PAD_UP = 0x2,
  FE_PAD_RIGHT = 0x4,
  FE_PAD_LEFT = 0x8,
  FE_PAD_X = 0x10,
  FE_PAD_TRIANGLE = 0x20,
  FE_PAD_SELECT = 0x40,
  FE_PAD_OTHER = 0x80,
};

// One line of a menu. Printing: the item's colour moves toward the regular
// colour (the selected colour at once while selected), drawn with alpha
// 255 x fade / 100 in the big 2-D font at menu_item_scale x the item's text
// scale:
//   0  x menu_item_x_pos, y menu_item_y_pos - menu_item_interval x index,
//      depth 0.1; an extra text in red 10 units after the text's width
//   1  centred on x 320, y pause_menu_item_y_pos - pause_menu_item_interval
//      x index, depth 0.00001; no extra text
//   2  as 0 at depth 0.00001
//   other  nothing
class FEMenuItem : public FEText {
 public:
  // Takes the next return id; white, not selected, text scale
  // fe_font_scale_factor.
  FEMenuItem();
  // Unlinks the item from its ring.
  ~FEMenuItem() override;

  void Render() override;
  void PrintItem(char* text, char* extra) override;
  // Plain items have no children: nothing.
  virtual void RenderChildren();
  // Selected and X: sound 3 and the return id; else 0.
  virtual int Step(int& word);
  // Plain items have no children: 0.
  virtual int StepChildren(int& word);
  // The description's width at menu_item_scale x the text scale; 0 without
  // a font or a description.
  virtual float get_printParameter();

  int get_ReturnID() const { return m_ReturnID; }
  int get_ItemID() const { return m_ItemID; }
  void set_ItemID(int id) { m_ItemID = id; }
  bool get_Selected() const { return m_Selected; }
  void set_Selected(bool on) { m_Selected = on; }
  int get_PrintMode() const { return m_PrintMode; }
  void set_PrintMode(int mode) { m_PrintMode = mode; }
  void set_printParameter(float value) { m_printParameter = value; }
  float get_vertVel() const { return m_vertVel; }
  void add_vertVel(float v) { m_vertVel += v; }
  const ZVec3& get_curColor() const { return m_curColor; }
  FEMenuItem* get_prev() const { return m_prev; }
  FEMenuItem* get_next() const { return m_next; }
  void set_prev(FEMenuItem* item) { m_prev = item; }
  void set_next(FEMenuItem* item) { m_next = item; }

 protected:
  void colorStep();
  void calculate_vertPosition();

  FEMenuItem* m_prev;
  FEMenuItem* m_next;
  int m_ItemID;
  bool m_Selected;
  float m_printParameter;
  int m_ReturnID;
  ZVec3 m_curColor;
  float m_vertPos;
  int m_PrintMode;
  float* m_ScaleValue;
  float m_vertVel;
};

// An on/off setting: LEFT or RIGHT flips it while selected; prints "On" or
// "Off" after its description; never a choice.
class FEMenuItemBool : public FEMenuItem {
 public:
  FEMenuItemBool() : m_refVar(nullptr) {}
  void Render() override;
  int Step(int& word) override;
  void set_refVar(bool* flag) { m_refVar = flag; }

 private:
  bool* m_refVar;
};

// An integer setting: LEFT subtracts the step (not below the minimum),
// RIGHT adds it (not above the maximum) while selected; prints the value
// after its description; never a choice.
class FEMenuItemInt : public FEMenuItem {
 public:
  FEMenuItemInt() : m_refVar(nullptr), m_Min(0), m_Max(0), m_Step(1) {}
  void Render() override;
  int Step(int& word) override;
  void set_refVar(int* variable, int minimum, int maximum, int step);

 private:
  int* m_refVar;
  int m_Min;
  int m_Max;
  int m_Step;
};

// An entry that opens a sub-menu (owned): X while selected activates it
// (fading in) and answers 1; while it is open the item steps and draws it.
class FEMenuItemMenu : public FEMenuItem {
 public:
  FEMenuItemMenu() : m_refVar(nullptr) {}
  ~FEMenuItemMenu() override;
  void RenderChildren() override;
  int Step(int& word) override;
  int StepChildren(int& word) override;
  void set_refVar(FEMenuMenu* menu) { m_refVar = menu; }
  FEMenuMenu* get_refVar() const { return m_refVar; }

 private:
  FEMenuMenu* m_refVar;
};

// A menu's title, in the big 2-D font, its height springing toward the
// menu's fade (see the .cpp); never a choice.
class FEMenuTitle : public FEMenuItem {
 public:
  // Adds "Show title" to the debug page "FE Menu" when that page exists and
  // the item does not.
  FEMenuTitle();
  void Render() override;
  void PrintItem(char* text, char* extra) override;
  int Step(int& word) override;
  float get_curScale() const { return m_curScale; }
  float get_scaleVel() const { return m_scaleVel; }

 private:
  float m_scaleVel;
  float m_curScale;
};

class FEMenuMenu {
 public:
  // The return id the next item takes (3 at start, never reset).
  static int m_CurUniqueID;

  // Everything cleared: inactive, not root, no items, fade 0, mode 0.
  FEMenuMenu();
  // Deletes the items, the title, the background and the 3-D title.
  virtual ~FEMenuMenu();
  FEMenuMenu(const FEMenuMenu&) = delete;
  FEMenuMenu& operator=(const FEMenuMenu&) = delete;

  // Active: the menu (background, title, items); else the items' children
  // (an open sub-menu).
  virtual void RenderChildren();
  // The root's step: the pad word (DoRepeate) and the idle auto-start
  // (answers 2), then Step(word). A menu that is not the root steps with
  // the word 0.
  virtual int Step();
  // A plain item; answers its return id.
  virtual int addItem(const char* text);
  // Appends the item (owned): the first becomes the only member and is
  // selected; its index is the count before it; the display mode (0, 1 or 2)
  // becomes its print mode.
  virtual void addItem(FEMenuItem* item);
  // The pad word of this frame (see the header's top).
  virtual int DoRepeate();
  // Gives every item the widest item's print parameter.
  virtual void CalculatePrintParameter();

  // One frame of the menu with a pad word (see the .cpp).
  int Step(int& word);
  void addItem(const char* text, int* variable, int minimum, int maximum, int step);
  void addItem(const char* text, FEMenuMenu* subMenu);
  void addItem(const char* text, bool* flag);

  // Fading in (menu, title, items), background shown, active, 3-D title on.
  void Reset();
  // The flag; fading in (menu, title, items); the 3-D title and the
  // background follow the flag.
  void set_IsActive(bool on);
  // Fade value above 0, or the background still on screen.
  bool onScreen();
  // Patch n of the front end's sound bank when it is loaded (nothing in the
  // oldest build, whose menus are silent).
  void playSound(int n);
  // A new title (FEMenuTitle, id -1, the display mode as print mode); in the
  // oldest build also the 3-D title of the text.
  void set_MenuTitle(const char* text);
  // The background (owned; the one before is deleted).
  void set_Bgr(FEBackground* background);
  // Clamped to 0..100, given to the title and every item.
  void set_fadeValue(float value);
  // The direction to the menu, its title and every item.
  void set_Fade(int dir);

  bool get_IsActive() const { return m_IsActive; }
  bool get_IsRoot() const { return m_IsRoot; }
  void set_IsRoot(bool on) { m_IsRoot = on; }
  int get_fadeDir() const { return m_fadeDir; }
  float get_fadeValue() const { return m_fadeValue; }
  void set_DisplayMode(int mode) { m_DisplayMode = mode; }
  int get_DisplayMode() const { return m_DisplayMode; }
  void set_autoStartTime(int seconds) { m_autoStartTime = seconds; }
  int get_numItems() const { return m_numItems; }
  FEMenuItem* get_firstItem() const { return m_firstItem; }
  FEMenuItem* get_MenuTitle() const { return m_MenuTitle; }
  FEBackground* get_Bgr() const { return m_Bgr; }
  FE3dText* get_testTitle() const { return testTitle; }
  // The selected item, or null.
  FEMenuItem* get_SelectedItem() const;

 protected:
  // Background hidden, fading out; `result` handed up once faded.
  void close(int result);

  bool m_IsActive;
  bool m_IsRoot;
  int m_fadeDir;
  int m_autoStartTime;
  FEMenuItem* m_firstItem;
  FEMenuItem* m_lastItem;
  int m_numItems;
  int m_lastPad;
  int m_RepeateCounter[8];
  float m_fadeValue;
  int m_DisplayMode;
  int m_preserved_ret;
  FEMenuItem* m_MenuTitle;
  float m_lastActionTime;
  FEBackground* m_Bgr;
  FE3dText* testTitle;
};

}  // namespace older
