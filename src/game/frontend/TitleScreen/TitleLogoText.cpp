/*
 * Prints one fixed line whose opacity follows the inherited activity: fadeStep moves it, Render
 * turns it into alpha, and reset makes the line transparent again.
 */
#include "TitleLogoText.h"

#include <cstdio>

#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "TitleElementSupport.h"
#include "ZColor.h"

float logo_text_y = 160.0f;

namespace {
constexpr float kScale = 0.36f;
constexpr float kTallness = 1.4f;
constexpr float kDepth = 0.001f;
}  // namespace

TitleLogoText::TitleLogoText() {
  std::snprintf(m_LogoText, sizeof m_LogoText, "%s", "QUIMBLETON.");
  titlescreen::addTuning("logo_text_y", &logo_text_y, 0.0f, 448.0f, 1.0f);
}

TitleLogoText::~TitleLogoText() {}

void TitleLogoText::update() { fadeStep(); }

void TitleLogoText::Render() {
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font) return;
  // Activity 50 gives about 127.5, truncated to alpha 127.
  const ZColor colour(0, 0, 0, titlescreen::alphaByte(m_Activity, 2.55));
  font->set_scale_Y(kTallness);
  const int width = font->get_TextLen(m_LogoText, kScale);
  font->PrintText(m_LogoText, static_cast<int>(340.0f - static_cast<float>(width) / 2.0f), static_cast<int>(logo_text_y),
                  kScale, colour, kDepth);
  // The stretch stays set in the font, so it is undone for later text.
  font->set_scale_Y(1.0f);
}

void TitleLogoText::reset() {
  m_Activity = 0.0f;
  m_FadeDirection = 0.0f;
}
