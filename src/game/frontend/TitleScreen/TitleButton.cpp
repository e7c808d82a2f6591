/*
 * Runs a fade that shows nothing: from activity 0, direction 2 overshoots to 200 in one update, is
 * clipped to 100 and clears the direction.
 */
#include "TitleButton.h"

TitleButton::TitleButton() {}

TitleButton::~TitleButton() {}

void TitleButton::update() {
  m_Activity += 100.0f * m_FadeDirection;
  if (m_FadeDirection > 0.0f && m_Activity > 100.0f) {
    m_Activity = 100.0f;
    m_FadeDirection = 0.0f;
  } else if (m_FadeDirection < 0.0f && m_Activity < 0.0f) {
    m_Activity = 0.0f;
    m_FadeDirection = 0.0f;
  }
}

void TitleButton::Render() {}

void TitleButton::reset() {
  m_Activity = 0.0f;
  m_FadeDirection = 0.0f;
}
