/*
 * Shows the scare game's remaining time, which its caller supplies; nothing here lowers the
 * seconds by itself. setSeconds stores the time, restarts the ghost and reports zero to
 * HUDManager, update only ages the ghost, and Render draws from the stored values. While the timer
 * is hidden, update and Render do nothing.
 */
#include "HUDMouseTimer.h"

#include <cstdint>
#include <cstdio>

#include "HUDManager.h"
#include "HUDScreenDefinition.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "rwsky.h"

namespace {

// A float's integer part; values past the int range (and NaN) give the
// nearest bound (0), whose conversion would be undefined.
int wholeSeconds(float seconds) {
  if (!(seconds > -2147483648.0f)) return seconds != seconds ? 0 : -2147483647 - 1;
  if (seconds >= 2147483647.0f) return 2147483647;
  return static_cast<int>(seconds);
}

}  // namespace

HUDMouseTimer::HUDMouseTimer() : m_bActive(false), m_fCurSeconds(0.0f), m_fGhostActivity(100.0f) {}

HUDMouseTimer::~HUDMouseTimer() {}

void HUDMouseTimer::Show(bool on) {
  if (on == m_bActive) return;
  m_bActive = on;
  // The -1 stands for no time given yet: isTimerActive stays false, and the first setSeconds
  // starts no ghost, because a time clamped to 0 or more never has a whole part below -1.
  if (on) m_fCurSeconds = -1.0f;
}

void HUDMouseTimer::setSeconds(float seconds) {
  if (seconds < 0.0f) seconds = 0.0f;
  // Going from 10.01 to 9.98 lowers the whole part from 10 to 9 and restarts the ghost; 9.98 to
  // 9.50 does not.
  if (wholeSeconds(seconds) < wholeSeconds(m_fCurSeconds)) m_fGhostActivity = 0.0f;
  m_fCurSeconds = seconds;
  if (m_fCurSeconds <= 0.0f) {
    HUDManager* hud = HUDManager::instance();
    hud->updateBestMice(hud->get_iCurScares(), 0.0f);
  }
}

void HUDMouseTimer::update() {
  if (!m_bActive) return;
  // A restarted ghost is gone on the 17th update (17 * 6 = 102, capped to 100).
  m_fGhostActivity += 6.0f;
  if (m_fGhostActivity > 100.0f) m_fGhostActivity = 100.0f;
}

void HUDMouseTimer::Render() {
  if (!m_bActive) return;
  RwUInt32 dither = 0;
  RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
  RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(0)));
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
  if (font) {
    const ZColor main(155, 200, 241, 255);
    const ZColor shadow(30, 30, 30, 255);
    const ZColor ghost(155, 200, 241, hudByte(180.0f - 1.5f * m_fGhostActivity));
    char text[16];
    std::snprintf(text, sizeof text, "%02d", wholeSeconds(m_fCurSeconds));
    font->PrintText(text, 296, 396, 0.4f * 1.15f, shadow, 0.00003f);
    font->PrintText(text, 300, 400, 0.4f, main, 0.00002f);
    if (m_fGhostActivity < 100.0f && m_fCurSeconds < kGhostBelowSeconds) {
      const int whole = wholeSeconds(m_fCurSeconds);
      // The ghost shows the second just passed: at 9.98 the number reads 09 and the ghost 10.
      std::snprintf(text, sizeof text, "%02d", whole == 2147483647 ? whole : whole + 1);
      const float size = 0.4f + 0.4f * 0.5f * 0.02f * m_fGhostActivity;
      // d is the width gained by growing; moving left by half of it keeps the ghost centred on the
      // number.
      const int d = font->get_TextLen(text, size) - font->get_TextLen(text, 0.4f);
      font->PrintText(text, static_cast<int>(300.0f - 0.5f * static_cast<float>(d)),
                      static_cast<int>(400.0f - 0.05f * static_cast<float>(d)), size, ghost, 0.00001f);
    }
  }
  RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(dither)));
}
