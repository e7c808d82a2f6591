/*
 * Draws a logo from four vector paths, of which only the eye opening is rebuilt after
 * construction. Two activities run one after the other: update raises m_Activity and then
 * m_EyeActivity when fading in, and lowers them in the reverse order when fading out. Render
 * splits m_Activity into two halves, the first for the letter shape and the second for the ring.
 * An activity of 100 therefore means that the shapes are in, not that the eye is open.
 */
#include "QuimblesLogo.h"

#include <initializer_list>

#include "RWWrapper.h"
#include "TitleElementSupport.h"
#include "rw2d.h"
#include "rwimmediate.h"

float logo_test_trans = 0.62f;
float circle_scale = 0.75f;
float Q_scale = 3.4f;

namespace {

constexpr float kDepth = 0.01f;

// The letter shape, device units before scaling.
const float kShape[13][2] = {{-0.352f, -0.2f},    {-0.24f, 0.3f},     {-0.0384f, 0.3f}, {0.0f, 0.175f},
                             {0.0384f, 0.3f},     {0.24f, 0.3f},      {0.352f, -0.2f},  {0.1568f, -0.2f},
                             {0.12856f, -0.063f}, {0.0856f, -0.2f},   {-0.0856f, -0.2f}, {-0.12856f, -0.063f},
                             {-0.1568f, -0.2f}};

void setColour(Rt2dBrush* brush, const RwRGBA& c) { Rt2dBrushSetRGBA(brush, &c, &c, &c, &c); }

}  // namespace

QuimblesLogo::QuimblesLogo()
    : m_pQLogo(nullptr), m_pSmallCircle(nullptr), m_pEye(nullptr), m_EyeActivity(0.0f), m_pEyeBall(nullptr) {
  m_pQLogo = Rt2dPathCreate();
  if (m_pQLogo) {
    Rt2dPathMoveto(m_pQLogo, kShape[0][0], kShape[0][1]);
    for (int i = 1; i < 13; ++i) Rt2dPathLineto(m_pQLogo, kShape[i][0], kShape[i][1]);
    Rt2dPathClose(m_pQLogo);
  }
  m_pSmallCircle = Rt2dPathCreate();
  // Centred on the origin, so scaling in Render shrinks the ring around its middle.
  if (m_pSmallCircle) Rt2dPathOval(m_pSmallCircle, -0.25f, -0.25f, 0.5f, 0.5f);
  m_pEyeBall = Rt2dPathCreate();
  if (m_pEyeBall) Rt2dPathOval(m_pEyeBall, -0.06f, -0.01f, 0.12f, 0.12f);
  // m_pEye is still null and the eye activity 0, so this destroys nothing and builds the closed
  // eye.
  ResetEye();
  titlescreen::addTuning("logo_test_trans", &logo_test_trans, 0.1f, 2.0f, 0.01f);
  titlescreen::addTuning("circle scale", &circle_scale, 0.1f, 2.0f, 0.01f);
  titlescreen::addTuning("Q scale", &Q_scale, 1.0f, 5.0f, 0.1f);
}

QuimblesLogo::~QuimblesLogo() {
  for (Rt2dPath** path : {&m_pQLogo, &m_pSmallCircle, &m_pEye, &m_pEyeBall}) {
    if (*path) Rt2dPathDestroy(*path);
    *path = nullptr;
  }
}

void QuimblesLogo::ResetEye() {
  if (m_pEye) Rt2dPathDestroy(m_pEye);
  m_pEye = Rt2dPathCreate();
  if (!m_pEye) return;
  Rt2dPathMoveto(m_pEye, 0.18f, 0.05f);
  Rt2dPathCurveto(m_pEye, 0.1f, -0.04f, -0.1f, -0.04f, -0.18f, 0.05f);
  // At eye activity 0 the upper lid retraces the lower one and encloses no area; at 50 the value
  // is 0.05, level with the corners, so the lid is a straight line.
  const float v = static_cast<float>(0.05 - 0.09 + 0.0018 * static_cast<double>(m_EyeActivity));
  Rt2dPathCurveto(m_pEye, -0.1f, v, 0.1f, v, 0.18f, 0.05f);
  Rt2dPathClose(m_pEye);
}

void QuimblesLogo::update() {
  const float k = titlescreen::frameFactor();
  // The branches exclude each other, so one update moves one stage only, and the direction is
  // cleared an update after the eye reaches 100. With direction 2 and k = 1, the shapes take 50
  // updates and the eye, at 6 per update, another 17.
  if (m_FadeDirection > 0.0f) {
    if (m_Activity < 100.0f) {
      m_Activity += m_FadeDirection * k;
      if (m_Activity > 100.0f) m_Activity = 100.0f;
    } else if (m_EyeActivity < 100.0f) {
      m_EyeActivity += 3.0f * m_FadeDirection * k;
      if (m_EyeActivity > 100.0f) m_EyeActivity = 100.0f;
      ResetEye();
    } else {
      m_FadeDirection = 0.0f;
    }
    return;
  }
  // Closing the eye first holds m_Activity at its level meanwhile; Render draws the eyeball only
  // at 100 or more.
  if (m_EyeActivity > 0.0f) {
    m_EyeActivity += 3.0f * m_FadeDirection * k;
    if (m_EyeActivity < 0.0f) m_EyeActivity = 0.0f;
    ResetEye();
  } else if (m_Activity > 0.0f) {
    m_Activity += m_FadeDirection * k;
    if (m_Activity < 0.0f) m_Activity = 0.0f;
  } else {
    m_FadeDirection = 0.0f;
  }
}

void QuimblesLogo::Render() {
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  float nearPlane = 0.0f, farPlane = 0.0f;
  if (!titlescreen::scene2d(&camera, &brush, &nearPlane, &farPlane)) return;
  // Activity 30 gives a1 = 60 and a2 = 0; activity 75 gives a1 = 100 and a2 = 50.
  const float a1 = 2.0f * m_Activity > 100.0f ? 100.0f : 2.0f * m_Activity;
  const float a2 = 2.0f * m_Activity - 100.0f < 0.0f ? 0.0f : 2.0f * m_Activity - 100.0f;
  const RwRGBA c0{32, 124, 223, titlescreen::alphaByte(a1, 2.55)};
  const RwRGBA c1{0, 0, 0, titlescreen::alphaByte(a2, 2.55)};
  const RwRGBA c2{0, 0, 0, titlescreen::alphaByte(a2, 0.8)};
  const RwRGBA c4{255, 255, 255, 0};
  const float d0 = nearPlane + kDepth * (farPlane - nearPlane);
  const float s = 0.1f * Q_scale;
  Rt2dDeviceSetLayerDepth(d0);
  Rt2dCTMPush();
  Rt2dCTMSetIdentity();
  Rt2dCTMTranslate(g_winBBox.w / 2.0f, g_winBBox.h * logo_test_trans);
  // The eye: the eyeball deepest, the transparent opening nearest.
  Rt2dCTMPush();
  Rt2dCTMScale(s, s);
  Rt2dDeviceSetLayerDepth(d0 + 0.015f);
  if (m_Activity >= 100.0f && m_pEyeBall) {
    setColour(brush, c1);
    Rt2dPathFill(m_pEyeBall, brush);
  }
  Rt2dDeviceSetLayerDepth(d0);
  Rt2dBrushSetWidth(brush, 0.001f);
  // The opening has alpha 0 but lies nearest and is filled before the letter shape, so the depth
  // test keeps the shape from covering the eyeball there. Drawing the shape first would lose this.
  setColour(brush, c4);
  if (m_pEye) Rt2dPathFill(m_pEye, brush);
  // Drops the eye's scale; otherwise it would multiply with the letter shape's own scale below.
  Rt2dCTMPop();
  // The letter shape, shrinking as it fades in.
  Rt2dCTMPush();
  Rt2dDeviceSetLayerDepth(d0 + 0.01f);
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(1));
  setColour(brush, c0);
  // With s = 0.34, a1 = 50 gives 0.34 + 0.02 x 50 = 1.34.
  const float shapeScale = s + 0.02f * (100.0f - a1);
  Rt2dCTMScale(shapeScale, shapeScale);
  if (m_pQLogo) Rt2dPathFill(m_pQLogo, brush);
  Rt2dCTMPop();
  // The ring, shrinking and thinning in the second half.
  const float ringScale = circle_scale + 0.02f * (100.0f - a2);
  // The ring is the last shape, so it needs no push of its own: the final pop drops this scale
  // along with the translation.
  Rt2dCTMScale(ringScale, ringScale);
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(1));
  if (m_pSmallCircle) {
    // At a2 = 100 the widths end at 0.01 here and 0.02 below; the wider stroke has the lower alpha
    // and forms a faint edge around the first.
    Rt2dBrushSetWidth(brush, 0.05f - 0.0004f * a2);
    setColour(brush, c1);
    Rt2dPathStroke(m_pSmallCircle, brush);
    Rt2dBrushSetWidth(brush, 0.06f - 0.0004f * a2);
    setColour(brush, c2);
    Rt2dPathStroke(m_pSmallCircle, brush);
  }
  Rt2dCTMPop();
}

void QuimblesLogo::reset() {
  m_Activity = 0.0f;
  m_FadeDirection = 0.0f;
  m_EyeActivity = 0.0f;
  // Must follow the zeroing above, because ResetEye shapes the lid from m_EyeActivity.
  ResetEye();
}
