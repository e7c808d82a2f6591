/*
 * Draws a picture bar, a progress fill and a text prompt that share one fade direction but keep
 * two separate activities. update advances both, Render turns them into alpha, and
 * setProgressValue rebuilds the path that Render fills. A progress above 0 drains the text
 * activity while the bar stays in. The constructor registers the tuning globals, and Render reads
 * them afresh each time, so an edit shows in the next frame.
 */
#include "LoadingBar.h"

#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "TitleElementSupport.h"
#include "ZColor.h"
#include "rw2d.h"
#include "rwtexture.h"

float bar_test_trans = 0.22f;
int bar_text_x = 155;
int bar_text_y = 102;
float bar_text_scale = 0.2f;
float bar_text_color = 255.0f;

namespace {
constexpr float kTextDepth = 0.001f;
constexpr float kBarDepth = 0.01f;
}  // namespace

LoadingBar::LoadingBar()
    : m_pTexture(nullptr),
      m_pBar(nullptr),
      m_pText("PRESS START BUTTON"),
      m_pProgress(nullptr),
      m_ProgressValue(0.0f),
      m_TextActivity(0.0f),
      m_iLoadingMode(0),
      m_bOwnsTexture(false) {
  m_pTexture = titlescreen::lookUpPicture("loadbar", &m_bOwnsTexture);
  m_pBar = Rt2dPathCreate();
  // Both offsets are half the size, so the origin is the bar's centre and Render's translation
  // places it by its middle.
  if (m_pBar) Rt2dPathRect(m_pBar, -0.35f, -0.04f, 0.7f, 0.08f);
  titlescreen::addTuning("bar_test_trans", &bar_test_trans, 0.1f, 2.0f, 0.01f);
  titlescreen::addTuning("bar text x", &bar_text_x, 0, 640, 2);
  titlescreen::addTuning("bar text y", &bar_text_y, 0, 480, 2);
  titlescreen::addTuning("bar text scale", &bar_text_scale, 0.0f, 10.0f, 0.01f);
  titlescreen::addTuning("bar text color", &bar_text_color, 0.0f, 255.0f, 1.0f);
}

LoadingBar::~LoadingBar() {
  if (m_pBar) Rt2dPathDestroy(m_pBar);
  if (m_pProgress) Rt2dPathDestroy(m_pProgress);
  m_pBar = nullptr;
  m_pProgress = nullptr;
  if (m_bOwnsTexture && m_pTexture) RwTextureDestroy(m_pTexture);
  m_pTexture = nullptr;
}

void LoadingBar::update() {
  const float k = titlescreen::frameFactor();
  m_Activity += m_FadeDirection * k;
  m_TextActivity += m_FadeDirection * k;
  if (m_FadeDirection > 0.0f && m_Activity > 100.0f) {
    m_Activity = 100.0f;
    m_TextActivity = 100.0f;
    m_FadeDirection = 0.0f;
  } else if (m_FadeDirection < 0.0f && m_Activity < 0.0f) {
    m_Activity = 0.0f;
    m_FadeDirection = 0.0f;
    m_TextActivity = 0.0f;
  }
  // This follows the clamp, so a text activity just set to 100 leaves the same update at 98. With
  // no fade running, it takes 50 updates from 100 to 0.
  if (m_ProgressValue > 0.0f) {
    m_TextActivity -= 2.0f;
    if (m_TextActivity < 0.0f) m_TextActivity = 0.0f;
  }
}

void LoadingBar::setProgressValue(float value) {
  // The negated test also catches NaN, for which every comparison is false; value <= 0 would let
  // it through into the path's width.
  m_ProgressValue = !(value > 0.0f) ? 0.0f : value > 100.0f ? 100.0f : value;
  // Each call replaces the path, so a pointer taken earlier from get_ProgressPath is no longer
  // valid.
  if (m_pProgress) Rt2dPathDestroy(m_pProgress);
  m_pProgress = Rt2dPathCreate();
  // At 50 percent the width is 0.01 x 0.63 x 50 = 0.315, growing rightwards from a fixed left
  // edge.
  if (m_pProgress) Rt2dPathRect(m_pProgress, -0.31f, -0.025f, 0.01f * 0.63f * m_ProgressValue, 0.05f);
}

void LoadingBar::setStartText(bool show) { m_iLoadingMode = show ? 0 : 1; }

void LoadingBar::Render() {
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  float nearPlane = 0.0f, farPlane = 0.0f;
  if (!titlescreen::scene2d(&camera, &brush, &nearPlane, &farPlane)) return;
  Rt2dDeviceSetLayerDepth(nearPlane + kBarDepth * (farPlane - nearPlane));
  Rt2dCTMPush();
  Rt2dCTMSetIdentity();
  Rt2dCTMTranslate(g_winBBox.w / 2.0f, g_winBBox.h * bar_test_trans);
  const unsigned char alpha = titlescreen::alphaByte(m_Activity, 2.55);
  const RwRGBA white{255, 255, 255, alpha};
  Rt2dBrushSetRGBA(brush, &white, &white, &white, &white);
  Rt2dBrushSetTexture(brush, m_pTexture);
  if (m_pBar) Rt2dPathFill(m_pBar, brush);
  // Takes the picture off the brush so that the progress fill below is painted in plain colour.
  Rt2dBrushSetTexture(brush, nullptr);
  if (m_TextActivity > 0.0f && m_iLoadingMode == 0) {
    QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
    if (Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr) {
      const unsigned char grey = titlescreen::alphaByte(bar_text_color, 1.0);
      const ZColor colour(grey, grey, grey, titlescreen::alphaByte(m_TextActivity, 2.55));
      const int width = font->get_TextLen(m_pText, bar_text_scale);
      // A text 100 wide starts at 335 - 50 = 285.
      font->PrintText(m_pText, static_cast<int>(335.0f - static_cast<float>(width) / 2.0f), bar_text_y, bar_text_scale,
                      colour, kTextDepth);
    }
  }
  if (m_ProgressValue > 0.0f && m_pProgress) {
    // The alpha is constant, so the fill does not fade with m_Activity; it stays until the
    // progress is back at 0.
    const RwRGBA fill{155, 155, 0, 128};
    Rt2dBrushSetRGBA(brush, &fill, &fill, &fill, &fill);
    Rt2dPathFill(m_pProgress, brush);
  }
  Rt2dCTMPop();
}

void LoadingBar::reset() {
  m_TextActivity = 0.0f;
  m_Activity = 0.0f;
  m_FadeDirection = 0.0f;
  setProgressValue(0.0f);
}
