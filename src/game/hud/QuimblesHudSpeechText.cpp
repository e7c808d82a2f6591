/*
 * Holds a copy of one text and reveals, scrolls and hides it through a single progress value,
 * m_Activity. set_pText resets everything and starts the typing, Step moves the progress by the
 * rate in m_FadeDir, and a rate of 0 means it has come to rest at either end. Render1 feeds back
 * into Step: the line count it stores while typing decides whether Step reads the pad for
 * scrolling.
 */
#include "QuimblesHudSpeechText.h"

#include <cstring>

#include "GameTimer.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "SRBMemory.h"
#include "ZController.h"
#include "ZInputManager.h"

namespace {

// One scroll input: held fires at once and then every kRepeatFrames-th
// frame of holding (the counter runs on while held).
void holdInput(bool held, int& counter, int fire, int& result) {
  if (held) {
    if (counter == 0 || counter >= QuimblesHudSpeechText::kRepeatFrames) result = fire;
    ++counter;
  } else {
    counter = 0;
  }
}

}  // namespace

QuimblesHudSpeechText::QuimblesHudSpeechText()
    : m_pText(nullptr), m_curStartLine(0), m_LinesTotal(0), m_ButtonRepeat{0, 0}, m_length(0) {}

QuimblesHudSpeechText::~QuimblesHudSpeechText() { delete[] m_pText; }

// The old copy is freed before text is read, so text must not point into get_pText(). A null text
// leaves the box empty with progress 0, which is what Reset relies on.
void QuimblesHudSpeechText::set_pText(const char* text) {
  delete[] m_pText;
  m_pText = nullptr;
  m_length = 0;
  m_Activity = 0.0f;
  m_FadeDir = 0.0f;
  m_curStartLine = 0;
  m_LinesTotal = 0;
  m_ButtonRepeat[0] = 0;
  m_ButtonRepeat[1] = 0;
  if (!text) return;
  const size_t length = std::strlen(text);
  m_pText = SRB_NEW char[length + 8];
  std::memcpy(m_pText, text, length + 1);
  m_length = static_cast<int>(length);
  // Comes after m_length is set, since Show divides by it.
  Show(true);
}

void QuimblesHudSpeechText::Show(bool on) {
  if (!m_pText) return;
  // An empty text has no rate to speak of: any rate above 0 marks it
  // typing, and Step shows it whole.
  if (on)
    m_FadeDir = m_length > 0 ? 100.0f / static_cast<float>(m_length) : 100.0f;
  else
    m_FadeDir = kHidingRate;
}

void QuimblesHudSpeechText::Reset() { set_pText(nullptr); }

void QuimblesHudSpeechText::Step() {
  if (!m_pText) return;
  if (m_length == 0 && m_FadeDir > 0.0f) {
    m_Activity = 100.0f;
    m_FadeDir = 0.0f;
    return;
  }
  const float delta = g_GameTimer ? g_GameTimer->getDeltaSeconds() : 0.0f;
  // With 84 characters the rate is about 1.19, so a 1/60 s step adds about 0.83 percent, or 0.7
  // characters, and the text is complete after about 120 steps.
  m_Activity += kTypingFactor * m_FadeDir * 60.0f * delta;
  if (m_LinesTotal >= kWindowLines) {
    switch (getButton()) {
      case 0:
        if (m_curStartLine > 0) --m_curStartLine;
        break;
      case 1:
        // With m_LinesTotal 7 the start can go from 2 to 3 (7 - 2 = 5) but no further (7 - 3 = 4).
        if (m_LinesTotal - m_curStartLine >= kWindowLines) ++m_curStartLine;
        break;
      default:
        break;
    }
  }
  if (m_Activity < 0.0f) {
    // Clamped to exactly 0, because isHide compares for equality.
    m_Activity = 0.0f;
    m_FadeDir = 0.0f;
  } else if (m_Activity > 100.0f) {
    m_Activity = 100.0f;
    m_FadeDir = 0.0f;
  }
}

int QuimblesHudSpeechText::getButton() {
  int result = 2;
  ZController* pad = ZInputManager::instance()->getController(0);
  if (!pad) return result;
  const e_type kind = pad->getType();
  if (kind != TYPE_PS2_DIGITAL && kind != TYPE_PS2_DUALSHOCK) return result;
  // A result is written only when an input fires, so if up and down fire together the later call,
  // down, wins.
  holdInput(pad->getButton(BUTTON_UP) > 0, m_ButtonRepeat[0], 0, result);
  holdInput(pad->getButton(BUTTON_DOWN) > 0, m_ButtonRepeat[1], 1, result);
  if (result == 0 || result == 1) return result;
  const float v = (pad->getAxisValue(AXIS_Y1) - 0.5f) * 255.0f;
  // Pad and stick share the counters. With the stick at rest these calls zero the count of a held
  // direction that did not fire, so it fires again on the next frame.
  holdInput(v < -kStickThreshold, m_ButtonRepeat[0], 0, result);
  holdInput(v > kStickThreshold, m_ButtonRepeat[1], 1, result);
  return result;
}

void QuimblesHudSpeechText::Render1() {
  if (!m_pText) return;
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
  if (!font) return;
  ZColor colour(100, 100, 100, 255);
  const int x = static_cast<int>(8.0f + m_Position.x);
  const int y = static_cast<int>(m_High + m_Position.y - 22.0f);
  const int width = static_cast<int>(m_Width + 44.0f);
  if (m_FadeDir < 0.0f) {
    // Hiding passes full progress and lowers the alpha instead, so the text fades as a whole;
    // progress 50 gives 2.55 x 50 = 127.5.
    colour.m_rgba.asAU8[ZColor::eALPHA] = hudByte(2.55f * m_Activity);
    font->PrintTextFormattedIn(m_pText, x, y, width, 0.2f, colour, 0.00001f, 100.0f, m_curStartLine);
  } else if (m_Activity < 100.0f) {
    m_LinesTotal = font->PrintTextFormattedIn(m_pText, x, y, width, 0.2f, colour, 0.00001f, m_Activity, m_curStartLine);
    // Moves at most one line per draw: with 5 lines and start 0 it goes to 1, and 5 - 1 = 4 then
    // holds it there.
    if (m_LinesTotal - m_curStartLine >= kWindowLines) ++m_curStartLine;
  } else {
    // The returned count is not used and the window not moved, so the player's scrolling stays as
    // Step left it.
    font->PrintTextFormattedIn(m_pText, x, y, width, 0.2f, colour, 0.00001f, m_Activity, m_curStartLine);
  }
}

// Ignores the fade direction: while hiding it passes the falling progress at a fixed alpha of 255.
void QuimblesHudSpeechText::Render() {
  if (!m_pText) return;
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dSSFont();
  if (!font) return;
  const ZColor colour(155, 155, 155, 255);
  font->PrintText(m_pText, static_cast<int>(8.0f + m_Position.x), static_cast<int>(m_High + m_Position.y - 22.0f),
                  static_cast<int>(m_Width - 14.0f), 0.7f, colour, 0.00001f, m_Activity);
}
