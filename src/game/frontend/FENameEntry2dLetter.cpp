/*
 * Animates and draws one key through three separate motions: a colour that fades, a size that
 * chases a target, and a rotation on a damped spring. set_bSelected sets the starting values and
 * targets, Step advances all three, and Render only reads them. The speeds are per call, so the
 * pace depends on Step running once a frame.
 */
#include "FENameEntry2dLetter.h"

#include <cmath>

#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "ZColor.h"
#include "ZMath.h"

const ZVec4 FENameEntry2dLetter::kNormalColour(0.0f, 0.0f, 255.0f, 255.0f);
const ZVec4 FENameEntry2dLetter::kSelectedColour(255.0f, 200.0f, 255.0f, 255.0f);

namespace {

// Just in front of the name entry's panel.
constexpr float kDepth = 0.9f * 0.005f;
constexpr float kKeyScale = 0.3f;

// One component's way back to the normal colour.
void toward(float* value, float normal, float selected) {
  // Blue is 255 in both colours and leaves here. Red goes from 255 to 0 in 60 steps of 4.25.
  if (*value == normal) return;
  const float step = (selected - normal) / 60.0f;
  if (*value > normal) {
    *value -= std::fabs(step);
    if (*value < normal) *value = normal;
  } else {
    *value += std::fabs(step);
    if (*value > normal) *value = normal;
  }
}

}  // namespace

FENameEntry2dLetter::FENameEntry2dLetter()
    : m_bSelected(false),
      m_ReferChar(0),
      m_Position(0.0f, 0.0f, 0.0f),
      m_Activated(false),
      m_Rotation(0.0f),
      m_VelRot(0.0f),
      m_curColor(kNormalColour.x, kNormalColour.y, kNormalColour.z, 0.0f),
      m_curScale(1.0f),
      m_ScaleTarget(1.0f) {}

FENameEntry2dLetter::~FENameEntry2dLetter() {}

void FENameEntry2dLetter::set_bSelected(bool selected) {
  m_bSelected = selected;
  if (selected) {
    m_Activated = true;
    m_curScale = 1.4f;
    m_ScaleTarget = 1.2f;
  } else {
    m_ScaleTarget = 1.0f;
    m_VelRot = 0.04f * static_cast<float>(ZRandInt() % 200 - 100);
  }
}

void FENameEntry2dLetter::Step() {
  m_Rotation += m_VelRot;
  colorStep();
  if (m_curScale != m_ScaleTarget) {
    const bool up = m_curScale < m_ScaleTarget;
    m_curScale += up ? 0.02f : -0.02f;
    if ((up && m_curScale >= m_ScaleTarget) || (!up && m_curScale <= m_ScaleTarget)) {
      m_curScale = m_ScaleTarget;
      // 2.8 is 1.2 + 1.6, so this swaps one target for the other. An unselected key keeps its
      // target of 1.0 and stays there.
      if (m_bSelected) m_ScaleTarget = 2.8f - m_ScaleTarget;
    }
  }
  // The spring pulls against the angle and the speed is then damped: a kick of 4.0 turns the key
  // to 4.0 and leaves (4.0 - 0.4) x 0.96 = 3.456. Once angle and speed are both small they are
  // zeroed, so the key rests exactly upright.
  if (std::fabs(m_Rotation) > 0.05f) {
    m_VelRot -= 0.1f * m_Rotation;
  } else if (std::fabs(m_VelRot) < 0.05f) {
    m_Rotation = 0.0f;
    m_VelRot = 0.0f;
  }
  m_VelRot *= 0.96f;
}

void FENameEntry2dLetter::colorStep() {
  if (m_bSelected) {
    m_curColor = kSelectedColour;
    m_Activated = true;
    return;
  }
  // Alpha is not moved here: it stays 0 until the selected colour sets it to 255, and is kept from
  // then on.
  toward(&m_curColor.x, kNormalColour.x, kSelectedColour.x);
  toward(&m_curColor.y, kNormalColour.y, kSelectedColour.y);
  toward(&m_curColor.z, kNormalColour.z, kSelectedColour.z);
}

void FENameEntry2dLetter::Render() {
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font) return;
  ZColor colour;
  // 0.00392 is about 1/255, bringing the colour to the 0..1 scale.
  colour.set(m_curColor.x * 0.00392f, m_curColor.y * 0.00392f, m_curColor.z * 0.00392f, m_curColor.w * 0.00392f);
  if (m_ReferChar == '>') {
    font->PrintRotateText("ACCEPT", static_cast<int>(m_Position.x + 30.0f), static_cast<int>(m_Position.y),
                          0.5f * kKeyScale * m_curScale, colour, kDepth, m_Rotation);
    return;
  }
  const char text[2] = {m_ReferChar, 0};
  font->PrintRotateText(text, static_cast<int>(m_Position.x), static_cast<int>(m_Position.y), kKeyScale * m_curScale,
                        colour, kDepth, m_Rotation);
}
