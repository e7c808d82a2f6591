#include "QuimblesFlyingText.h"

#include <cstdio>

#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "TitleElementSupport.h"
#include "ZColor.h"
#include "ZMath.h"

namespace {

constexpr float kDepth = 0.98f;
constexpr int kWidestStart = 600;

Quimbles2dFont* bigFont() {
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  return fonts ? fonts->get_N2dFBFont() : nullptr;
}

}  // namespace

QuimblesFlyingText::QuimblesFlyingText()
    : m_Position(0.0f, 0.0f, 0.0f), m_Opacity(0.0f), m_Vel(0.0f, 0.0f, 0.0f), m_OpacityDir(1.0f) {
  m_pText[0] = 0;
  Reset();
  m_Opacity = static_cast<float>(ZRandInt() % 100);
}

QuimblesFlyingText::~QuimblesFlyingText() {}

void QuimblesFlyingText::setText(const char* text) { std::snprintf(m_pText, sizeof m_pText, "%s", text ? text : ""); }

int QuimblesFlyingText::textWidth() const {
  Quimbles2dFont* font = bigFont();
  return font ? font->get_TextLen(m_pText, kScale) : 0;
}

void QuimblesFlyingText::Reset() {
  m_Opacity = 0.0f;
  m_OpacityDir = 1.0f;
  int width = textWidth();
  if (width > kWidestStart) width = kWidestStart;
  if (width < 0) width = 0;
  m_Position.x = static_cast<float>(ZRandInt() % (640 - width));
  float speed = 3.0f + 0.1f * static_cast<float>(ZRandInt() % 60);
  if (m_Position.x + static_cast<float>(width) / 2.0f > 320.0f) speed = -speed;
  m_Vel.set(speed, 0.0f, 0.0f);
}

bool QuimblesFlyingText::Step() {
  const float k = titlescreen::frameFactor();
  m_Opacity += m_OpacityDir * k;
  if (m_OpacityDir > 0.0f && m_Opacity > 100.0f) {
    m_Opacity = 100.0f;
    m_OpacityDir = -m_OpacityDir;
  } else if (m_OpacityDir < 0.0f && m_Opacity < 40.0f) {
    m_Opacity = 40.0f;
    m_OpacityDir = -m_OpacityDir;
  }
  m_Position.x += m_Vel.x * k;
  if (m_Position.x < -static_cast<float>(textWidth()) || m_Position.x > 640.0f) Reset();
  return true;
}

#if defined(QUIMBLES_VARIANT_LATE2)
void QuimblesFlyingText::Render(int index) {
  Quimbles2dFont* font = bigFont();
  if (!font) return;
  const ZColor colour(255, 255, 255, titlescreen::alphaByte(static_cast<float>(static_cast<int>(m_Opacity)), 1.0));
#else
void QuimblesFlyingText::Render(int index, float activity) {
  Quimbles2dFont* font = bigFont();
  if (!font) return;
  const ZColor colour(255, 255, 255, titlescreen::alphaByte(0.01f * m_Opacity * activity, 1.0));
#endif
  font->PrintText(m_pText, static_cast<int>(m_Position.x), 200 + 14 * index, kScale, colour, kDepth);
}
