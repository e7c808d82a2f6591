/*
 * Prints one menu line and animates its colour and its vertical offset. Both animations advance
 * inside PrintItem, not in Step, so their speed follows the number of prints, and an item that is
 * not printed stands still. Step only answers whether X chose this item. Text size, layout and
 * colours are read from globals or through pointers at each print, so a change to them shows on
 * the next one.
 */
#include "FEMenuItem.h"

#include "FEDraw.h"
#include "FEMenu.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "ZColor.h"

float menu_item_scale = 0.19f;
int menu_item_x_pos = 95;
int menu_item_y_pos = 385;
int menu_item_interval = 19;
int font_type = 1;
ZVec3 menu_item_selected_color(255.0f, 133.0f, 2.0f);
ZVec3 menu_item_regular_color(40.0f, 109.0f, 191.0f);

namespace {

// Depths of the printed texts.
constexpr float kDepthBehind = 0.1f;
constexpr float kDepthFront = 0.00001f;

// One colour component's move toward the regular colour (see the header).
void stepComponent(float* current, float regular, float selected) {
  if (*current == regular) return;
  // The step depends on the two menu colours, not on where the component starts. Red goes from 255
  // to 40 by about -3.58 a print, 60 prints in all. A fresh white item differs: its green falls
  // from 255 to 109 by 0.4, about 365 prints, while its blue, already above 191 with a positive
  // step, snaps on the first.
  const float step = (regular - selected) / 60.0f;
  *current += step;
  if ((step > 0.0f && *current >= regular) || (step < 0.0f && *current <= regular)) *current = regular;
}

}  // namespace

FEMenuItem::FEMenuItem()
    : m_prev(nullptr),
      m_next(nullptr),
      m_ItemID(0),
      m_Selected(false),
      m_printParameter(0.5f),
      m_ReturnID(FEMenu::m_CurUniqueID++),
      m_curColor(255.0f, 255.0f, 255.0f),
      m_vertPos(0.0f),
      m_PrintMode(0),
      m_ScaleValue(&fe_font_scale_factor),
      m_PositionInfo(nullptr),
      m_Scale(nullptr),
      m_bTreatLeftUpEqualy(false),
      m_vertVel(0.0f) {}

// Each neighbour is joined to the other side before the self-link test. With two items A and B,
// deleting A makes B's next point at B, which becomes null, and then the same happens to B's prev.
FEMenuItem::~FEMenuItem() {
  if (m_prev && m_prev != this) {
    m_prev->m_next = m_next;
    if (m_prev->m_next == m_prev) m_prev->m_next = nullptr;
  }
  if (m_next && m_next != this) {
    m_next->m_prev = m_prev;
    if (m_next->m_prev == m_next) m_next->m_prev = nullptr;
  }
  m_prev = nullptr;
  m_next = nullptr;
}

void FEMenuItem::Render() { PrintItem(m_Description, nullptr); }

Quimbles2dFont* FEMenuItem::itemFont() {
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  if (!fonts) return nullptr;
  return font_type == 0 ? fonts->get_N2dSSFont() : fonts->get_N2dFBFont();
}

void FEMenuItem::PrintItem(char* text, char* extra) {
  Quimbles2dFont* font = itemFont();
  // Motion and colour step before the font test, so they keep running while no font exists.
  calculate_vertPosition();
  colorStep();
  const uint8_t alpha = fedraw::alphaOf(m_fadeValue);
  const ZColor colour(fedraw::byteOf(m_curColor.x), fedraw::byteOf(m_curColor.y), fedraw::byteOf(m_curColor.z), alpha);
  const ZColor red(255, 0, 0, alpha);
  if (!font) return;
  const ZVec3 p = m_PositionInfo ? *m_PositionInfo
                                 : ZVec3(static_cast<float>(menu_item_x_pos), static_cast<float>(menu_item_y_pos),
                                         static_cast<float>(menu_item_interval));
  const ZVec2 s = m_Scale ? *m_Scale : ZVec2(menu_item_scale, menu_item_scale);
  font->set_scale_X(s.x);
  font->set_scale_Y(s.y);
  const float size = *m_ScaleValue;
  // Lines go down as the index grows because y points up: with the defaults, index 2 prints at 385
  // - 19 x 2 = 347.
  const int y = static_cast<int>(p.y - p.z * static_cast<float>(m_ItemID));
  switch (m_PrintMode) {
    case 0:
      font->PrintText(text, static_cast<int>(p.x), y, size, colour, kDepthBehind);
      if (extra) font->PrintText(extra, static_cast<int>(10.0f + p.x + m_printParameter), y, size, red, kDepthFront);
      break;
    case 1:
      font->PrintText(text, static_cast<int>(320.0f - 0.5f * get_printParameter()), y, size, colour, kDepthFront);
      break;
    case 2: {
      const int y2 = menu_item_y_pos - menu_item_interval * m_ItemID;
      font->PrintText(text, menu_item_x_pos, y2, size, colour, kDepthFront);
      if (extra)
        font->PrintText(extra, static_cast<int>(10.0f + static_cast<float>(menu_item_x_pos) + m_printParameter), y2,
                        size, red, kDepthFront);
      break;
    }
    default:
      break;
  }
  // The font object is shared with other text, so scales left set here would carry over into
  // whatever prints next.
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}

int FEMenuItem::Step(int& word) {
  if (!m_Selected || m_fadeValue < 50.0f || !(word & FE_PAD_X)) return 0;
  playSound(3);
  return m_ReturnID;
}

int FEMenuItem::StepChildren(int&) { return 0; }

int FEMenuItem::get_ItemID() { return m_ItemID; }

void FEMenuItem::set_ItemID(int id) { m_ItemID = id; }

// Only the pointer is kept, so the position must outlive its use by the item, and later changes to
// it move the line.
void FEMenuItem::set_PositionInfo(ZVec3* position) { m_PositionInfo = position; }

void FEMenuItem::RenderChildren() {}

// Measures the description afresh; it neither reads nor sets m_printParameter, which
// printParameter() returns.
float FEMenuItem::get_printParameter() {
  Quimbles2dFont* font = itemFont();
  if (!font || !m_Description) return 0.0f;
  return static_cast<float>(font->get_TextLen(m_Description, *m_ScaleValue * menu_item_scale));
}

void FEMenuItem::colorStep() {
  if (m_Selected) {
    m_curColor = menu_item_selected_color;
    return;
  }
  stepComponent(&m_curColor.x, menu_item_regular_color.x, menu_item_selected_color.x);
  stepComponent(&m_curColor.y, menu_item_regular_color.y, menu_item_selected_color.y);
  stepComponent(&m_curColor.z, menu_item_regular_color.z, menu_item_selected_color.z);
}

void FEMenuItem::set_PrintMode(int mode) {
  m_PrintMode = mode;
  // Points at the global factor instead of copying it, so later changes to the factor reach items
  // already set up.
  if (mode == 0 || mode == 2)
    m_ScaleValue = &fe_font_scale_factor;
  else if (mode == 1)
    m_ScaleValue = &pause_font_scale_factor;
}

// A damped spring toward offset 0. After a kick of -5 the velocity becomes -4.6 and the offset
// -4.6, then about -3.81 and -8.41; the fourth print reaches about -12.6, and if the next item
// rests at 0 that gap adds 2 to the velocity. The push acts from the following print on.
void FEMenuItem::calculate_vertPosition() {
  m_vertVel -= 0.1f * m_vertPos;
  m_vertVel *= 0.92f;
  m_vertPos += m_vertVel;
  if (m_next && m_next != this && m_vertPos - m_next->m_vertPos < -12.0f) add_vertVel(2.0f);
  if (m_prev && m_prev != this && m_vertPos - m_prev->m_vertPos > 12.0f) add_vertVel(-2.0f);
}

void FEMenuItem::playSound(int n) { fedraw::playSound(n); }
