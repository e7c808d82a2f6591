/*
 * Drives the alarm tint and its flashing text from one mode number. setMode picks the two end
 * colours and computeSteps turns them into a change per step; Step then moves the colour, the text
 * scale and the activity, and passes the colour to the light through setLight. Render reads that
 * state without changing it. Step must run regularly, since it also ends the alarm after mode 0 is
 * set.
 */
#include "HUDVXDTextEffect.h"

#include <cstdint>

#include "HUDScreenDefinition.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "rwsky.h"
#include "rwworld.h"

namespace {

const ZColor kGrey(165, 165, 165, 255);
const ZColor kYellowDim(65, 65, 15, 255);
const ZColor kYellowBright(250, 250, 75, 255);
const ZColor kRedDim(75, 25, 25, 255);
const ZColor kRedBright(250, 75, 75, 255);

const char kAlarmText[] = "SUSPECT CAPTURED";

int component(const ZColor& c, int i) { return c.m_rgba.asAU8[i]; }

// A component's new value as a byte (the ramps stay inside 0..255; the
// bounds only keep a stray value from wrapping).
unsigned char clampByte(int value) {
  return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

bool sameColour(const ZColor& a, const ZColor& b) { return a.m_rgba.asU32 == b.m_rgba.asU32; }

}  // namespace

HUDVXDTextEffect::HUDVXDTextEffect()
    : m_fActivity(0.0f),
      m_fCurScale(1.0f),
      m_fScaleDir(0.05f),
      m_iMode(0),
      m_cCurColor(150, 150, 150, 255),
      m_cTargetColor(150, 150, 150, 255),
      m_vColorDir(0.0f, 0.0f, 0.0f) {}

HUDVXDTextEffect::~HUDVXDTextEffect() {}

// Spreads the way from current to target colour over kRampSteps. Yellow from dim to bright gives
// (250 - 65) / 20 = 9.25 for red and green and (75 - 15) / 20 = 3 for blue; on the way back the
// steps are negative.
void HUDVXDTextEffect::computeSteps() {
  const float n = static_cast<float>(kRampSteps);
  m_vColorDir.x = static_cast<float>(component(m_cTargetColor, 0) - component(m_cCurColor, 0)) / n;
  m_vColorDir.y = static_cast<float>(component(m_cTargetColor, 1) - component(m_cCurColor, 1)) / n;
  m_vColorDir.z = static_cast<float>(component(m_cTargetColor, 2) - component(m_cCurColor, 2)) / n;
}

void HUDVXDTextEffect::setMode(int mode) {
  // Without this, a caller repeating the mode every frame would hold the ramp at its dim end.
  if (mode == m_iMode) return;
  m_iMode = mode;
  switch (mode) {
    case 0:
      m_cCurColor = kGrey;
      m_cTargetColor = kGrey;
      // The light turns grey at once; only the activity takes further steps to run out, 34 of them
      // from 100.
      setLight();
      return;
    case 1:
      m_cCurColor = kYellowDim;
      m_cTargetColor = kYellowBright;
      break;
    case 2:
    case 3:
      m_cCurColor = kRedDim;
      m_cTargetColor = kRedBright;
      break;
    default:
      break;
  }
  // Step does nothing at activity 0, so an alarm that starts from rest needs this first push. From
  // 1, 33 steps of 3 reach exactly 100. A mode set while the activity is still falling keeps the
  // value it has.
  if (mode >= 1 && mode <= 3 && m_fActivity == 0.0f) m_fActivity = 1.0f;
  computeSteps();
}

void HUDVXDTextEffect::Step() {
  if (!(m_fActivity > 0.0f)) return;
  if (m_iMode == 0) {
    m_fActivity -= kActivityStep;
    if (m_fActivity <= 0.0f) {
      m_fActivity = 0.0f;
      m_cCurColor = kGrey;
      m_cTargetColor = kGrey;
      setLight();
    }
    return;
  }
  if (m_iMode == 3) {
    m_fCurScale += m_fScaleDir;
    if (m_fCurScale > 1.5f) {
      m_fCurScale = 1.5f;
      // The scale is put back on its bound before the direction turns, so the next step starts
      // inside 1.0 to 1.5 and cannot turn again at once.
      m_fScaleDir = -m_fScaleDir;
    }
    if (m_fCurScale < 1.0f) {
      m_fCurScale = 1.0f;
      m_fScaleDir = -m_fScaleDir;
    }
    for (int i = 0; i < 3; ++i) {
      const float step = i == 0 ? m_vColorDir.x : i == 1 ? m_vColorDir.y : m_vColorDir.z;
      // The fraction is dropped at every step, so red gains 8 rather than 8.75: from 75 it passes
      // 250 on the 22nd step (75 + 176 = 251).
      const int value = static_cast<int>(static_cast<float>(component(m_cCurColor, i)) + step);
      m_cCurColor.m_rgba.asAU8[i] = clampByte(value);
      // Passing the target jumps back to dim without a new computeSteps, so the ramp only ever
      // rises. The unclamped value is compared, and components later in this loop already step
      // from the dim colour.
      if (value > component(m_cTargetColor, i)) m_cCurColor = kRedDim;
    }
    setLight();
  } else if (m_iMode == 1 || m_iMode == 2) {
    for (int i = 0; i < 3; ++i) {
      const float step = i == 0 ? m_vColorDir.x : i == 1 ? m_vColorDir.y : m_vColorDir.z;
      const int value = static_cast<int>(static_cast<float>(component(m_cCurColor, i)) + step);
      m_cCurColor.m_rgba.asAU8[i] = clampByte(value);
      // Red alone decides the direction for all three components, which works because in both
      // colour pairs they rise together and fall together.
      const bool up = m_vColorDir.x > 0.0f;
      const bool down = m_vColorDir.x < 0.0f;
      const int target = component(m_cTargetColor, i);
      if ((up && value > target) || (down && value < target)) {
        // The first component to pass its target ends the ramp for all of them. The first yellow
        // rise turns on step 21, when red reaches 65 + 21 * 9 = 254; the colour is set to 250,
        // 250, 75 and the target becomes dim.
        m_cCurColor = m_cTargetColor;
        const ZColor& dim = m_iMode == 1 ? kYellowDim : kRedDim;
        const ZColor& bright = m_iMode == 1 ? kYellowBright : kRedBright;
        m_cTargetColor = sameColour(m_cTargetColor, bright) ? dim : bright;
        computeSteps();
      }
    }
    setLight();
  }
  m_fActivity += kActivityStep;
  if (m_fActivity > 100.0f) m_fActivity = 100.0f;
}

void HUDVXDTextEffect::Render() {
  if (m_iMode == 3) printAlarm();
}

void HUDVXDTextEffect::setLight() {
  RWWrapper* rw = RWWrapper::existingInstance();
  RWScene* scene = rw ? rw->getRWScene(2) : nullptr;
  RpLight* light = scene ? scene->getAmbientLight() : nullptr;
  // A missing wrapper, scene or light only skips the tint; the colour ramp itself goes on.
  if (!light) return;
  const RwRGBAReal colour{static_cast<float>(component(m_cCurColor, 0)) / 255.0f,
                          static_cast<float>(component(m_cCurColor, 1)) / 255.0f,
                          static_cast<float>(component(m_cCurColor, 2)) / 255.0f, 1.0f};
  RpLightSetColor(light, &colour);
}

void HUDVXDTextEffect::printAlarm() {
  // The exact comparison works because Step caps the activity to 100.
  if (m_fActivity != 100.0f) return;
  RwUInt32 dither = 0;
  RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
  RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(0)));
  if (Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont()) {
    const float size = 0.3f * m_fCurScale;
    // The alpha follows the size: 127 at scale 1.0 and 255 at 1.5, the largest value that hudByte
    // passes without wrapping.
    const ZColor colour(255, 55, 55, hudByte(255.0f * (m_fCurScale - 0.5f)));
    const int x = static_cast<int>(320.0f - static_cast<float>(font->get_TextLen(kAlarmText, size)) / 2.0f);
    const int y = static_cast<int>(400.0f - font->get_fontHeight(size) / 2.0f);
    font->PrintText(kAlarmText, x, y, size, colour, 0.015f);
  }
  RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(dither)));
}
