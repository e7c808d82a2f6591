/*
 * Shows queued award names one at a time as overlapping echoes. startAward copies a text into the
 * queue, Step advances the one activity that the echoes share and moves the queue up when it is
 * full, and Render derives each echo from that activity alone. An empty first entry means there is
 * nothing to step or draw, so the queue must stay free of gaps.
 */
#include "HUDAwardEffect.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "ZColor.h"
#include "ZCore.h"
#include "rwsky.h"

namespace {

const char* const kAwardTexts[HUDAwardEffect::kNumKinds] = {
    "TOP SCARER", "CANISTERS", "HI SCORE", "SCREAMS", "NEW RECORD", "CHECKPOINT",
};

constexpr int kEchoes = 3;
constexpr float kEchoSpacing = 12.0f;

}  // namespace

const char* HUDAwardEffect::awardText(int award_type) {
  return award_type >= 0 && award_type < kNumKinds ? kAwardTexts[award_type] : nullptr;
}

HUDAwardEffect::HUDAwardEffect() : m_fAwardActivity(0.0f) {
  for (char* text : m_tAwardTexts) text[0] = '\0';
}

HUDAwardEffect::~HUDAwardEffect() {}

void HUDAwardEffect::startAward(int award_type) {
  const char* text = awardText(award_type);
  if (!text) {
    ZCore::dprintf("ERROR: Unknown award id! %d\n", award_type);
    return;
  }
  for (char* entry : m_tAwardTexts) {
    if (entry[0] == '\0') {
      std::snprintf(entry, kTextSize, "%s", text);
      return;
    }
  }
  ZCore::dprintf("ERROR: Award buffer overflow! %d\n", award_type);
}

void HUDAwardEffect::Step() {
  if (m_tAwardTexts[0][0] == '\0') return;
  m_fAwardActivity += 2.0f;
  if (m_fAwardActivity >= 100.0f) {
    m_fAwardActivity = 0.0f;
    // Copying down leaves the last entry's text in place, so that entry is emptied afterwards to
    // make room for startAward.
    for (int i = 0; i + 1 < kQueueLength; ++i) std::memcpy(m_tAwardTexts[i], m_tAwardTexts[i + 1], kTextSize);
    m_tAwardTexts[kQueueLength - 1][0] = '\0';
  }
}

void HUDAwardEffect::Render() {
  if (m_tAwardTexts[0][0] == '\0') return;
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
  RwUInt32 dither = 0;
  RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
  RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(0)));
  // The font is tested here, not by an early return, so that the dither state is put back below
  // even without one.
  for (int k = 0; k < kEchoes && font; ++k) {
    const float v = 3.33f * (m_fAwardActivity - kEchoSpacing * static_cast<float>(k));
    // The limits also keep the alpha from going negative. At activity 30, echo 0 has v 99.9 and is
    // almost gone, echo 1 has 59.9 (alpha 102) and echo 2 has 20 (alpha 204). Past activity 54
    // nothing is drawn until the next award starts.
    if (v < 0.0f || v > 100.0f) continue;
    const float size = 0.3f + 0.002f * v;
    const ZColor colour(255, 255, 255, static_cast<unsigned char>(255.0f - 2.55f * v));
    const int x = static_cast<int>(320.0f - static_cast<float>(font->get_TextLen(m_tAwardTexts[0], size)) / 2.0f);
    const int y = static_cast<int>(400.0f - font->get_fontHeight(size) / 2.0f);
    font->PrintText(m_tAwardTexts[0], x, y, size, colour, 0.015f - 0.001f * static_cast<float>(k));
  }
  RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(dither)));
}
