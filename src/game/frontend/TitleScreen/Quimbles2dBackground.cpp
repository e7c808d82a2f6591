/*
 * Draws a full-window picture, a fixed legal notice and a set of drifting text lines. update runs
 * the shared fade step, reshapes the picture's rectangle when the tuning margin has changed, then
 * steps the lines. Render fills the rectangle, prints the notice and lets each line draw itself.
 * The lines keep their own position and opacity; the build variant decides whether this element's
 * activity also dims them.
 */
#include "Quimbles2dBackground.h"

#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "TitleElementSupport.h"
#include "ZColor.h"
#include "rw2d.h"
#include "rwimmediate.h"
#include "rwtexture.h"

float logo_bgr_shrink = 0.015f;

const char* const Quimbles2dBackground::kLegalNotice = "QUIMBLETON (C) ZYVRAK GAMES. ALL RIGHTS RESERVED.";

namespace {

constexpr float kDepth = 0.99f;
constexpr float kShrinkAtStart = 0.015f;
constexpr float kNoticeScale = 0.46f;
constexpr int kNoticeY = 30;
constexpr float kNoticeDepth = 0.001f;

// The lines' texts by index.
const char* const kStartUpLine = "<initializing QUIMBLATRON 6";
// The index is also the row on screen: entry 4 is drawn at y = 200 + 14 x 4 = 256. setText cuts an
// entry longer than 63 characters.
const char* const kLines[Quimbles2dBackground::kNumLines] = {
    kStartUpLine,
    "...SCARE DATA UPLOADING<<<COMPLETE.",
    "...SCARE TOTAL<<<10200",
    "...SCARESTATIONS FOR SCARERS<<<READY...",
    "QUIMBLETON",
    kStartUpLine,
    kStartUpLine,
    "QUIMBLETON",
    "...SCARE TOTAL<<<-108",
    "...SCARE DATA UPLOADING<<<COMPLETE.",
};

}  // namespace

Quimbles2dBackground::Quimbles2dBackground()
    : m_pScreenPath(nullptr), m_pTexture(nullptr), m_AppliedShrink(kShrinkAtStart), m_bOwnsTexture(false) {
  m_pScreenPath = Rt2dPathCreate();
  if (m_pScreenPath) Rt2dPathRect(m_pScreenPath, g_winBBox.x, g_winBBox.y, g_winBBox.w, g_winBBox.h);
  m_pTexture = titlescreen::lookUpPicture("full_bg", &m_bOwnsTexture);
  // The lines' constructors have already chosen a start position and speed, so the width of the
  // real text first counts at their next Reset.
  for (int i = 0; i < kNumLines; ++i) m_FlyingText[i].setText(kLines[i]);
  titlescreen::addTuning("logo_bgr_shrink", &logo_bgr_shrink, 0.0f, 0.5f, 0.002f);
}

Quimbles2dBackground::~Quimbles2dBackground() {
  if (m_pScreenPath) Rt2dPathDestroy(m_pScreenPath);
  m_pScreenPath = nullptr;
  if (m_bOwnsTexture && m_pTexture) RwTextureDestroy(m_pTexture);
  m_pTexture = nullptr;
}

void Quimbles2dBackground::update() {
  fadeStep();
  if (logo_bgr_shrink != m_AppliedShrink) {
    m_AppliedShrink = logo_bgr_shrink;
    if (m_pScreenPath) {
      // Without emptying the path first, the old rectangle would remain in it beside the new one.
      Rt2dPathEmpty(m_pScreenPath);
      // The height loses the margin twice because y has already moved up by it: a margin of 0.1 on
      // a height of 1 leaves 0.8.
      Rt2dPathRect(m_pScreenPath, g_winBBox.x, g_winBBox.y + m_AppliedShrink, g_winBBox.w,
                   g_winBBox.h - 2.0f * m_AppliedShrink);
    }
  }
  for (QuimblesFlyingText& line : m_FlyingText) line.Step();
}

void Quimbles2dBackground::Render() {
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  float nearPlane = 0.0f, farPlane = 0.0f;
  if (!titlescreen::scene2d(&camera, &brush, &nearPlane, &farPlane)) return;
  const RwRGBA colour{255, 255, 255, titlescreen::alphaByte(m_Activity, 2.55)};
  Rt2dCTMPush();
  // Measured back from the far plane: with planes at 1 and 101 the depth is 101 - 0.01 x 100 =
  // 100.
  Rt2dDeviceSetLayerDepth(farPlane - (1.0f - kDepth) * (farPlane - nearPlane));
  Rt2dCTMSetIdentity();
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(1));
  Rt2dBrushSetTexture(brush, m_pTexture);
  const RwV2d uv0{0.0f, 1.0f}, uv1{1.0f, 1.0f}, uv2{1.0f, 0.0f}, uv3{0.0f, 0.0f};
  Rt2dBrushSetUV(brush, &uv0, &uv1, &uv2, &uv3);
  Rt2dBrushSetRGBA(brush, &colour, &colour, &colour, &colour);
  if (m_pScreenPath) Rt2dPathFill(m_pScreenPath, brush);
  Rt2dBrushSetTexture(brush, nullptr);
  Rt2dCTMPop();
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  // Without fonts only the notice is skipped here; the lines make the same check themselves.
  if (Quimbles2dFont* small = fonts ? fonts->get_N2dSSFont() : nullptr) {
    const int width = small->get_TextLen(kLegalNotice, kNoticeScale);
    small->PrintText(kLegalNotice, static_cast<int>(320.0f - static_cast<float>(width) / 2.0f), kNoticeY, kNoticeScale,
                     ZColor(101, 113, 151, 255), kNoticeDepth);
  }
#if defined(QUIMBLES_VARIANT_LATE2)
  // In this variant a line's alpha comes from its own opacity alone, so the lines do not fade with
  // the picture.
  for (int i = 0; i < kNumLines; ++i) m_FlyingText[i].Render(i);
#else
  // Opacity 40 at activity 50 gives 0.01 x 40 x 50 = 20 as the line's alpha value.
  for (int i = 0; i < kNumLines; ++i) m_FlyingText[i].Render(i, m_Activity);
#endif
}

void Quimbles2dBackground::reset() {
  m_Activity = 0.0f;
  m_FadeDirection = 0.0f;
}
