// FEMenuItem: one entry of a menu of items (FEMenuMenu), and the layout
// values every menu shares.
//
// An item is linked into its menu's circular ring of items, knows its index
// in the menu (the line it prints on), whether it holds the selection, the
// return id it reports when chosen, its animated colour, how it is printed
// and where. The menu that holds an item owns it and drives it once a frame:
// Step with the pad word while the menu is active, StepChildren while one of
// its sub-menus is open, Render from the menu's Render. Every item kind of
// the front end derives from this class and keeps its virtual operations.
//
// Return ids. Each item takes the value of the counter FEMenu::m_CurUniqueID
// (4 at start) when it is built and increments it; the counter is never
// reset, so ids are unique over the run and never below 4 (0 to 3 belong to
// the menu protocol: 0 nothing, 1 back).
//
// Printing (PrintItem): the item's motion step, then colorStep, then the
// text in the item's colour with alpha 255 x fade / 100, with the font chosen
// by font_type, its scales set from the menu's font scale (or menu_item_scale)
// and put back to 1 afterwards, at a place set by the print mode:
//   0  x = p.x, y = p.y - p.z x index, depth 0.1; an extra text in red at
//      x = 10 + p.x + printParameter, depth 0.00001
//   1  centred on x = 320 (width from get_printParameter), y as mode 0,
//      depth 0.00001; no extra text
//   2  the global layout (menu_item_x_pos, menu_item_y_pos -
//      menu_item_interval x index), depth 0.00001; an extra text in red at
//      x = 10 + menu_item_x_pos + printParameter
//   other  nothing
// where p is the menu's position info (x, y of the first line, line
// spacing) or the global defaults without one; x and y are truncated.
//
// Colour. A selected item takes menu_item_selected_color at once; otherwise
// each component moves toward menu_item_regular_color by one sixtieth of the
// distance between the two colours per printed frame, and snaps to it once
// it reaches or passes it (a fresh item starts white).
//
// Motion. Each item carries a vertical offset and velocity, stepped on every
// print (velocity -= 0.1 x offset, velocity x= 0.92, offset += velocity, and
// a push of 2 away from a neighbour more than 12 units off); menus kick the
// item that loses the selection by -5 (selection moves down) or +5 (up). The
// offset is kept and stepped but not drawn: printed positions come from the
// position info and the index alone.
//
// Ownership: the description is the item's own copy; the destructor unlinks
// the item from its ring (a neighbour left pointing at itself gets null).
//
// Main thread only.
#pragma once
#include "FEText.h"
#include "ZVec2.h"
#include "ZVec3.h"

class Quimbles2dFont;

// The layout values of every menu.
extern float menu_item_scale;            // 0.19: default font scale, and the width measure
extern int menu_item_x_pos;              // 95: default x of the first line
extern int menu_item_y_pos;              // 385: default y of the first line
extern int menu_item_interval;           // 19: default line spacing
extern int font_type;                    // 1: 0 the small font, else the big one
extern ZVec3 menu_item_selected_color;   // (255, 133, 2)
extern ZVec3 menu_item_regular_color;    // (40, 109, 191)
// fe_font_scale_factor (1.0, print modes 0 and 2) and pause_font_scale_factor
// (0.8, mode 1) are the RenderWare layer's (RWWrapper.h), on the debug menu.

// The pad word's bits (read by a root menu, passed down the tree).
enum FEPadBits {
  FE_PAD_DOWN = 0x1,
  FE_PAD_UP = 0x2,
  FE_PAD_RIGHT = 0x4,
  FE_PAD_LEFT = 0x8,
  FE_PAD_SELECT = 0x10,
  FE_PAD_SQUARE = 0x20,
  FE_PAD_CIRCLE = 0x40,
  FE_PAD_OTHER = 0x80,
  FE_PAD_X = 0x100,
  FE_PAD_TRIANGLE = 0x200,
};

class FEMenuItem : public FEText {
 public:
  // Takes the next return id.
  FEMenuItem();
  // Unlinks the item from its ring.
  ~FEMenuItem() override;

  void Render() override;
  void PrintItem(char* text, char* extra) override;
  // Selected, fade value at least 50 and X (0x100): sound 3 and the return
  // id; else 0. The word is not changed.
  virtual int Step(int& word);
  // Plain items have no children: 0.
  virtual int StepChildren(int& word);
  virtual int get_ItemID();
  virtual void set_ItemID(int id);
  virtual void set_PositionInfo(ZVec3* position);
  // Plain items have no children: nothing.
  virtual void RenderChildren();
  // The description's width at (text size x menu_item_scale) in the font
  // font_type chooses; 0 without a font or a description.
  virtual float get_printParameter();
  virtual void colorStep();

  int get_ReturnID() const { return m_ReturnID; }
  void set_ReturnID(int id) { m_ReturnID = id; }
  bool get_Selected() const { return m_Selected; }
  void set_Selected(bool selected) { m_Selected = selected; }
  void set_printParameter(float value) { m_printParameter = value; }
  float printParameter() const { return m_printParameter; }
  void set_Scale(ZVec2* scale) { m_Scale = scale; }
  // Stores the mode; modes 0 and 2 print at fe_font_scale_factor, mode 1 at
  // pause_font_scale_factor; other modes keep the size.
  void set_PrintMode(int mode);
  int get_PrintMode() const { return m_PrintMode; }
  bool get_bTreatLeftUpEqualy() const { return m_bTreatLeftUpEqualy; }
  void set_bTreatLeftUpEqualy(bool on) { m_bTreatLeftUpEqualy = on; }
  float get_vertPos() const { return m_vertPos; }
  float get_vertVel() const { return m_vertVel; }
  void add_vertVel(float v) { m_vertVel += v; }
  void calculate_vertPosition();
  // Patch n of the front end's sound bank (nothing while it is not loaded).
  void playSound(int n);
  const ZVec3& get_curColor() const { return m_curColor; }
  ZVec3* get_PositionInfo() const { return m_PositionInfo; }

  // The ring (FEMenuMenu links and walks it).
  FEMenuItem* get_prev() const { return m_prev; }
  FEMenuItem* get_next() const { return m_next; }
  void set_prev(FEMenuItem* item) { m_prev = item; }
  void set_next(FEMenuItem* item) { m_next = item; }

 protected:
  // The font font_type chooses; null before the fonts exist.
  static Quimbles2dFont* itemFont();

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
  ZVec3* m_PositionInfo;
  ZVec2* m_Scale;
  bool m_bTreatLeftUpEqualy;
  float m_vertVel;
};
