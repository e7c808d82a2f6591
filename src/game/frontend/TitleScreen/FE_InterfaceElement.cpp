/*
 * Keeps the activity and fade direction that title elements share, with do-nothing defaults for
 * subclasses to override and one clamped fade step for them to call.
 */
#include "FE_InterfaceElement.h"

#include "TitleElementSupport.h"

FE_InterfaceElement::FE_InterfaceElement() : m_Activity(0.0f), m_FadeDirection(0.0f) {}

FE_InterfaceElement::~FE_InterfaceElement() {}

void FE_InterfaceElement::update() {}

void FE_InterfaceElement::Render() {}

bool FE_InterfaceElement::onScreen() { return m_Activity >= 100.0f; }

void FE_InterfaceElement::reset() {}

float FE_InterfaceElement::get_Activity() { return m_Activity; }

float FE_InterfaceElement::get_FadeDirection() { return m_FadeDirection; }

void FE_InterfaceElement::set_FadeDirection(float direction) { m_FadeDirection = direction; }

void FE_InterfaceElement::fadeStep() {
  m_Activity += m_FadeDirection * titlescreen::frameFactor();
  // The test is strict: an activity landing exactly on 100 keeps its direction until the next step
  // overshoots and is clamped.
  if (m_FadeDirection > 0.0f && m_Activity > 100.0f) {
    m_Activity = 100.0f;
    m_FadeDirection = 0.0f;
  } else if (m_FadeDirection < 0.0f && m_Activity < 0.0f) {
    m_Activity = 0.0f;
    m_FadeDirection = 0.0f;
  }
}
