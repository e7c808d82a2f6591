// The debug menu's lines: description, value text, stepping and drawing.
#include "DebugMenuItem.h"

#include <cstdio>

#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "QuimblesSystemFont.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZBuildVariant.h"
#include "ZColor.h"
#include "ZStdLib.h"

namespace {

// Room for any value text: "%d" of an int, "%.3f" of any float (the largest
// finite float prints 39 digits before the point).
constexpr int kValueBufferSize = 64;

// Drawing with the 2D font: depth and colours.
constexpr float kTextDepth = 0.00001f;
constexpr int kTextX = 30;
constexpr int kValueX = 40;
// Here y shrinks down the page, the reverse of the system font's layout below.
constexpr int kTitleY = 420;

// Drawing with the system font, in its 512 x 448 units.
constexpr int kSystemTitleX = 40;
constexpr int kSystemTitleY = 15;
constexpr int kSystemLineX = 25;
constexpr int kSystemSelectedX = 20;
constexpr int kSystemFirstLineY = 30;
constexpr int kSystemLineHeight = 13;
constexpr int kSystemValueX = 20;
// Character sets handed to the system font's PrintText, one for each role a text plays on the
// page.
enum { kSetLine = 0, kSetSelected = 1, kSetValue = 2, kSetTitle = 3 };

}  // namespace

// Start of the value column, shared by all lines so that values align. It counts characters under
// the system font and the 2D font's text units otherwise, the same units get_maxLen answers in.
int DebugMenuItem::m_maxLen = 150;

// ---- DebugMenuItem ------------------------------------------------------------------------------

DebugMenuItem::DebugMenuItem()
    : m_Selected(0), m_isPassive(0), m_pDescription(nullptr), m_pParent(nullptr), m_PageOrder(0) {}

// Derived parts are already gone here, so a virtual call that DeleteItem makes on this line
// reaches the DebugMenuItem versions.
DebugMenuItem::~DebugMenuItem() {
  // Off the page first: its index finds the line under its description.
  if (m_pParent) m_pParent->DeleteItem(this);
  delete[] m_pDescription;
  m_pDescription = nullptr;
}

DebugMenuMenu* DebugMenuItem::findMenu(const char* name) { return nullptr; }

// The whole description must match. A null name, or a line that has no description yet, matches
// nothing.
DebugMenuItem* DebugMenuItem::findItem(const char* name) {
  if (name && m_pDescription && zstrcmp(m_pDescription, name) == 0) return this;
  return nullptr;
}

void DebugMenuItem::Render(int line) {}

void DebugMenuItem::RenderChildren() {}

// A result of 0 means no page was opened; DebugMenuItemMenu answers 1 when it opens its page.
int DebugMenuItem::Step(int& pad) { return 0; }

int DebugMenuItem::StepChildren(int& pad) { return 0; }

void DebugMenuItem::setDescription(const char* text) {
  if (!text) text = "";
  // A copy with 8 bytes to spare after the terminator.
  char* copy = SRB_NEW char[zstrlen(text) + 1 + 8];
  zstrcpy(copy, text);
  // A line on a page is found by its description: the page's index takes
  // it out under the old text and back under the new.
  if (m_pParent) m_pParent->unindexLine(this);
  // The old text is freed only now, after the copy and the unindexing, so text may point into the
  // current description and the index can still read the old one.
  delete[] m_pDescription;
  m_pDescription = copy;
  if (m_pParent) {
    m_pParent->indexLine(this);
    DebugMenuMenu::noteChange();
  }
}

int DebugMenuItem::get_maxLen() const {
  const char* text = m_pDescription ? m_pDescription : "";
  if (DebugMenu_UseSystemFont) return zstrlen(text);
  return QuimblesFontBase::instance()->get_N2dSSFont()->get_TextLen(text, font_scale_factor);
}

// A negative line number marks the page title, which gets its own place and colour whether or not
// m_Selected is set; lines count from 0. Either string may be null and is then left out.
void DebugMenuItem::PrintItem(const char* text, const char* value, int line) {
  QuimblesFontBase* fonts = QuimblesFontBase::instance();
  if (DebugMenu_UseSystemFont) {
    QuimblesSystemFont* font = fonts->get_systemFont();
    if (!font) return;
    const int y = line < 0 ? kSystemTitleY
                           : static_cast<int>(kSystemFirstLineY + DebugMenu_LineSpacing * kSystemLineHeight * line);
    int x = kSystemLineX;
    int charset = kSetLine;
    if (line < 0) {
      x = kSystemTitleX;
      charset = kSetTitle;
    } else if (m_Selected) {
      x = kSystemSelectedX;
      charset = kSetSelected;
    }
    if (text) font->PrintText(text, x, y, charset);
    // The column is in characters, so it is scaled by the font width: width 8 and m_maxLen 15 put
    // the value at x = 140.
    if (value) font->PrintText(value, font->getFontWidth() * m_maxLen + kSystemValueX, y, kSetValue);
    return;
  }

  Quimbles2dFont* font = fonts->get_N2dSSFont();
  if (!font) return;
  const int rowHeight = static_cast<int>(0.8f * 480 * font->get_fontHeight(font_scale_factor));
  const int y = static_cast<int>(kTitleY - DebugMenu_LineSpacing * (line + 1) * rowHeight);
  const ZColor colour = line < 0      ? ZColor(255, 0, 255, 255)
                        : m_Selected ? ZColor(255, 255, 255, 255)
                                     : ZColor(155, 155, 155, 255);
  if (text) font->PrintText(text, kTextX, y, font_scale_factor, colour, kTextDepth);
  if (value) {
    const ZColor red(255, 0, 0, 255);
    font->PrintText(value, m_maxLen + kValueX, y, font_scale_factor, red, kTextDepth);
  }
}

// ---- DebugMenuItemBool ------------------------------------------------------------------------

DebugMenuItemBool::DebugMenuItemBool() : m_pRefVar(nullptr) {}

void DebugMenuItemBool::Render(int line) {
  char value[kValueBufferSize];
  const char* shown = nullptr;
  if (m_pRefVar) {
    std::snprintf(value, sizeof value, "%s", *m_pRefVar ? "On" : "Off");
    shown = value;
  }
  PrintItem(m_pDescription, shown, line);
}

int DebugMenuItemBool::Step(int& pad) {
  if (!m_Selected || !m_pRefVar) return 0;
  // Either bit flips the value, and both together flip it once.
  if (pad & 0x0C) *m_pRefVar = !*m_pRefVar;
  return 0;
}

// ---- DebugMenuItemInt ---------------------------------------------------------------------------

DebugMenuItemInt::DebugMenuItemInt() : m_pRefVar(nullptr), m_minVal(0), m_maxVal(10), m_step(1) {}

void DebugMenuItemInt::set_pRefVar(int* var) {
  m_pRefVar = var;
  // Both setters work this out afresh, so they may be called in either order. A line is passive
  // while it has no variable or its step is 0.
  m_isPassive = (m_pRefVar == nullptr || m_step == 0);
}

void DebugMenuItemInt::set_step(int step) {
  m_step = step;
  m_isPassive = (m_pRefVar == nullptr || m_step == 0);
}

void DebugMenuItemInt::Render(int line) {
  char value[kValueBufferSize];
  const char* shown = nullptr;
  if (m_pRefVar) {
    std::snprintf(value, sizeof value, "%d", *m_pRefVar);
    shown = value;
  }
  PrintItem(m_pDescription, shown, line);
}

// Bit 0x08 steps down and 0x04 up. With both set the steps run in that order: value 1, minimum 0
// and step 3 give 0, then 3.
int DebugMenuItemInt::Step(int& pad) {
  if (!m_Selected || !m_pRefVar) return 0;
  // Worked in 64 bits so that a step past the int range clamps instead of
  // wrapping.
  if (pad & 0x08) {
    long long value = static_cast<long long>(*m_pRefVar) - m_step;
    // Each direction checks only its own limit. A variable set elsewhere to 20 with maximum 10 and
    // step 1 goes down to 19, but a step up brings it to 10.
    if (value < m_minVal) value = m_minVal;
    *m_pRefVar = static_cast<int>(value);
  }
  if (pad & 0x04) {
    long long value = static_cast<long long>(*m_pRefVar) + m_step;
    if (value > m_maxVal) value = m_maxVal;
    *m_pRefVar = static_cast<int>(value);
  }
  return 0;
}

// ---- DebugMenuItemReal -------------------------------------------------------------------------

DebugMenuItemReal::DebugMenuItemReal() : m_pRefVar(nullptr), m_minVal(0.0f), m_maxVal(10.0f), m_step(0.1f) {}

void DebugMenuItemReal::set_pRefVar(float* var) {
  m_pRefVar = var;
  m_isPassive = (m_pRefVar == nullptr || m_step == 0.0f);
}

void DebugMenuItemReal::set_step(float step) {
  m_step = step;
  m_isPassive = (m_pRefVar == nullptr || m_step == 0.0f);
}

void DebugMenuItemReal::Render(int line) {
  char value[kValueBufferSize];
  const char* shown = nullptr;
  if (m_pRefVar) {
    std::snprintf(value, sizeof value, "%.3f", *m_pRefVar);
    shown = value;
  }
  PrintItem(m_pDescription, shown, line);
}

int DebugMenuItemReal::Step(int& pad) {
  if (!m_Selected || !m_pRefVar) return 0;
  if (pad & 0x08) {
    *m_pRefVar -= m_step;
    // The clamp also makes the ends exact despite float rounding: 3.98 plus 0.05 with maximum 4.0
    // gives 4.0.
    if (*m_pRefVar < m_minVal) *m_pRefVar = m_minVal;
  }
  if (pad & 0x04) {
    *m_pRefVar += m_step;
    if (*m_pRefVar > m_maxVal) *m_pRefVar = m_maxVal;
  }
  return 0;
}

// ---- DebugMenuItemMenu ------------------------------------------------------------------------

DebugMenuItemMenu::DebugMenuItemMenu() : m_pRefVar(nullptr) {}

DebugMenuItemMenu::~DebugMenuItemMenu() {
  // The line owns its page, so deleting the line takes the whole branch below it.
  delete m_pRefVar;
  m_pRefVar = nullptr;
}

void DebugMenuItemMenu::set_pRefVar(DebugMenuMenu* menu) {
  m_pRefVar = menu;
  // What a look-up below the line finds changes with it.
  if (m_pParent) DebugMenuMenu::noteChange();
}

// The line's own description is not compared; the search goes straight to the page below.
DebugMenuMenu* DebugMenuItemMenu::findMenu(const char* name) {
  return m_pRefVar ? m_pRefVar->findMenu(name) : nullptr;
}

DebugMenuItem* DebugMenuItemMenu::findItem(const char* name) {
  // The line itself wins over a line of the same description further down.
  if (DebugMenuItem* self = DebugMenuItem::findItem(name)) return self;
  return m_pRefVar ? m_pRefVar->findItem(name) : nullptr;
}

void DebugMenuItemMenu::Render(int line) { PrintItem(m_pDescription, nullptr, line); }

void DebugMenuItemMenu::RenderChildren() {
  if (m_pRefVar) m_pRefVar->RenderChildren();
}

int DebugMenuItemMenu::Step(int& pad) {
  if (!m_Selected || !m_pRefVar) return 0;
  if (pad & 0x10) {
    // Opening only marks the page active; input reaches it through StepChildren, which passes on
    // the same pad reference.
    m_pRefVar->set_IsActive(true);
    return 1;
  }
  return 0;
}

int DebugMenuItemMenu::StepChildren(int& pad) { return m_pRefVar ? m_pRefVar->Step(pad) : 0; }

// ---- DebugMenuItemStr -----------------------------------------------------------------------------

DebugMenuItemStr::DebugMenuItemStr() : m_pRefVar(nullptr) {
  // The older builds' string line without a string is passive from the start.
  if constexpr (ZBuildVariant::kOlder) m_isPassive = 1;
}

#if defined(QUIMBLES_OLDER)
void DebugMenuItemStr::set_pRefVar(char** var) {
  // The address of the pointer is kept, not the text, so pointing the variable at another string
  // changes what the next draw shows.
  m_pRefVar = var;
  m_isPassive = (var == nullptr);
}
#endif

// A missing variable and a variable holding null both draw the description alone.
void DebugMenuItemStr::Render(int line) { PrintItem(m_pDescription, m_pRefVar ? *m_pRefVar : nullptr, line); }
