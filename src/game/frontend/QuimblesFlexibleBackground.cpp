/*
 * Draws a panel whose outline is a 2-D path rebuilt from two values: an activity that moves in
 * fixed steps and a second one that chases it on a spring. Show only sets the direction; Step
 * moves both values and calls ResetPath when either changed; Render fills and strokes the path
 * last built, then calls RenderTitle when there is a title. A panel that has never moved has no
 * path, so Render skips the fill and the outline until a step has built one.
 */
#include "QuimblesFlexibleBackground.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "FEDraw.h"
#include "FESprite.h"
#include "Quimbles2dFont.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZColor.h"
#include "rw2d.h"
#include "rwimage.h"
#include "rwimmediate.h"
#include "rwtexture.h"

#if !defined(QUIMBLES_OLDER)
float pause_bgr_step = 5.0f;
float pause_bgr_accel = 0.04f;
float pause_bgr_resist = 0.94f;
int pause_bgr_color = 92;
float pause_bgr_alpha = 2.25f;
float pause_bgr_depth = 0.005f;
#endif

namespace {

// The HUD's dictionary, which holds the fill texture and the title plate.
constexpr int kHudSlot = 2;
// The spring's dead band: a difference this small pushes no more.
constexpr float kSpringRest = 0.01f;
// Above this activity the fader goes behind the panels.
constexpr float kFaderBehind = 5.0f;

// Screen units about the centre to the device box.
float sx(float x) { return fedraw::lengthX(x); }
float sy(float y) { return fedraw::lengthY(y); }

}  // namespace

QuimblesFlexibleBackground::QuimblesFlexibleBackground()
    : m_Activity(0.0f),
      m_ActivityDir(0.0f),
      m_Scale(1.0f, 1.0f),
      m_TitleText(nullptr),
      m_SecondaryActivity(0.0f),
      m_ActivityVelocity(0.0f),
      m_pTexture(nullptr),
      m_pBorder2dPath(nullptr),
      m_pTitleBgr(nullptr),
      m_bOwnsTexture(false) {
  // The wrapper or its dictionary may not exist yet. The texture is then read from disk and, with
  // no dictionary to hold it, stays owned by the panel.
  RWWrapper* rw = RWWrapper::existingInstance();
  RwTexDictionary* dictionary = rw ? rw->getTextureDictionary(kHudSlot) : nullptr;
  if (dictionary) m_pTexture = RwTexDictionaryFindNamedTexture(dictionary, "pausebg1");
  if (!m_pTexture) {
    char folder[16];
    std::snprintf(folder, sizeof folder, "textures%c", '/');
    RwImageSetPath(folder);
    m_pTexture = RwTextureRead("pausebg1", nullptr);
    if (m_pTexture) {
      RwTextureSetFilterMode(m_pTexture, rwFILTERLINEAR);
      RwTextureSetAddressing(m_pTexture, rwTEXTUREADDRESSWRAP);
      RwTextureSetName(m_pTexture, "pausebg1");
      if (dictionary) RwTexDictionaryAddTexture(dictionary, m_pTexture);
      // A dictionary keeps the texture alive; the read's reference goes
      // back unless no dictionary holds it.
      if (RwTextureGetDictionary(m_pTexture))
        RwTextureDestroy(m_pTexture);
      else
        m_bOwnsTexture = true;
    }
  }
  m_pTitleBgr = SRB_NEW FESprite();
  // The depth is 0.9 x 0.005 = 0.0045. The title text is drawn at 0.8 x 0.005 = 0.004 and the
  // panel at 0.005, so the three layers never share a depth.
  m_pTitleBgr->set_Position(ZVec3(235.0f, 340.0f, 0.9f * pause_bgr_depth));
  m_pTitleBgr->set_Size(ZVec2(170.0f, 30.0f));
  m_pTitleBgr->set_iDictionaryID(kHudSlot);
  m_pTitleBgr->initialize("pause", "pause_alpha");
}

QuimblesFlexibleBackground::~QuimblesFlexibleBackground() {
  if (m_pBorder2dPath) Rt2dPathDestroy(m_pBorder2dPath);
  m_pBorder2dPath = nullptr;
  delete[] m_TitleText;
  m_TitleText = nullptr;
  delete m_pTitleBgr;
  m_pTitleBgr = nullptr;
  // A texture held by a dictionary is left alone here; destroying it would take away a reference
  // the panel does not have.
  if (m_pTexture && m_bOwnsTexture) RwTextureDestroy(m_pTexture);
  m_pTexture = nullptr;
}

// The copy is made before the old title is freed, so passing the panel's own get_TitleText is
// allowed.
void QuimblesFlexibleBackground::setTitleText(const char* text) {
  char* copy = nullptr;
  if (text) {
    const size_t length = std::strlen(text);
    copy = SRB_NEW char[length + 1];
    std::memcpy(copy, text, length + 1);
  }
  delete[] m_TitleText;
  m_TitleText = copy;
}

void QuimblesFlexibleBackground::Show(bool on) {
  // Only a fade still under way is ignored. At rest the direction is 0, so showing a fully shown
  // panel sets it to 5 again: the next step reaches 105, is cut back to 100 and stops.
  if ((!on && m_ActivityDir < 0.0f) || (on && m_ActivityDir > 0.0f)) return;
  m_ActivityDir = on ? pause_bgr_step : -pause_bgr_step;
  fedraw::playSound(2);
}

int QuimblesFlexibleBackground::Step(int&) {
  if (stepPanelSpring(m_Activity, m_ActivityDir, m_SecondaryActivity, m_ActivityVelocity)) ResetPath();
  return 0;
}

// From rest at 0 with direction 5, the first step gives activity 5 and difference 5; the velocity
// becomes 5 x 0.04 x 0.94 = 0.188 and the second activity 0.188.
bool stepPanelSpring(float& activity, float& direction, float& secondary, float& velocity) {
  bool changed = false;
  if (direction != 0.0f) {
    activity += direction;
    // The test is strict, so landing exactly on the end does not stop the move. From 100 the 20th
    // step reaches 0 and the 21st, at -5, clamps it and clears the direction.
    if (activity < 0.0f) {
      activity = 0.0f;
      direction = 0.0f;
    }
    if (activity > 100.0f) {
      activity = 100.0f;
      direction = 0.0f;
    }
    changed = true;
  }
  const float d = activity - secondary;
  // Inside the dead band the spring adds nothing and the velocity just decays, which lets the
  // second activity settle near its target.
  if (std::fabs(d) > kSpringRest) velocity += d * pause_bgr_accel;
  velocity *= pause_bgr_resist;
  if (velocity != 0.0f) {
    secondary += velocity;
    changed = true;
  }
  return changed;
}

bool QuimblesFlexibleBackground::onScreen() { return m_Activity > 0.0f; }

void QuimblesFlexibleBackground::ResetPath() {
  // The path is made anew each time rather than edited. If creation fails the pointer stays null,
  // and Render tests for that.
  if (m_pBorder2dPath) Rt2dPathDestroy(m_pBorder2dPath);
  m_pBorder2dPath = Rt2dPathCreate();
  Rt2dPath* p = m_pBorder2dPath;
  if (!p) return;
  const float A = m_Activity, S = m_SecondaryActivity;
  // At scale (1.3, 1.25) and activity 100, W is 221 and H is 125; at activity 0 they are 321 and
  // 225.
  const float W = 170.0f * m_Scale.x + (100.0f - A), H = 100.0f * m_Scale.y + (100.0f - A);
  const float Ws = 170.0f * m_Scale.x + (100.0f - S), Hs = 100.0f * m_Scale.y + (100.0f - S);
  auto curve = [p](float x1, float y1, float x2, float y2, float x3, float y3) {
    Rt2dPathCurveto(p, sx(x1), sy(y1), sx(x2), sy(y2), sx(x3), sy(y3));
  };
  // The last curve ends on this same point, so closing the path adds no visible edge. The corner
  // offsets 17.32 and 14.14 are 20 times the cosines of 30 and 45 degrees.
  Rt2dPathMoveto(p, sx(-0.8f * W), sy(-0.8f * H - 20.0f));
  // Lower-left corner.
  curve(-0.8f * W - 10.0f, -0.8f * H - 17.32f, -0.8f * W - 14.14f, -0.8f * H - 14.14f, -0.8f * W - 20.0f, -0.8f * H);
  // Left edge.
  curve(-0.87f * Ws - 20.0f, -0.33f * Hs, -0.93f * Ws - 20.0f, 0.33f * Hs, -W - 20.0f, 0.9f * H);
  // Upper-left corner.
  curve(-W - 17.32f, 0.9f * H + 10.0f, -W - 10.0f, 0.9f * H + 17.32f, -W, 0.9f * H + 20.0f);
  // Top edge.
  curve(-0.33f * Ws, 0.933f * Hs + 20.0f, 0.33f * Ws, 0.966f * Hs + 20.0f, W, H + 20.0f);
  // Upper-right corner.
  curve(W + 10.0f, H + 17.32f, W + 17.32f, H + 10.0f, W + 20.0f, H);
  // Right edge.
  curve(0.933f * Ws + 20.0f, 0.33f * Hs, 0.866f * Ws + 20.0f, -0.33f * Hs, 0.8f * W + 20.0f, -H);
  // Lower-right corner.
  curve(0.8f * W + 17.32f, -H - 10.0f, 0.8f * W + 10.0f, -H - 17.32f, 0.8f * W, -H - 20.0f);
  // Bottom edge.
  curve(0.33f * Ws, -0.933f * Hs - 20.0f, -0.33f * Ws, -0.866f * Hs - 20.0f, -0.8f * W, -0.8f * H - 20.0f);
  Rt2dPathClose(p);
}

void QuimblesFlexibleBackground::Render() {
  // The second activity can still be swinging after the first has reached 0, so both are tested.
  // The alphas below come from the first alone.
  if (m_Activity <= 0.0f && m_SecondaryActivity <= 0.0f) return;
  QuimblesFadingScreen::instance()->set_iZMode(m_Activity > kFaderBehind ? 1 : 0);
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  // Leaves before the matrix push, so that push and pop stay paired.
  if (!fedraw::scene2d(&camera, &brush)) return;
  fedraw::setLayerDepth(camera, pause_bgr_depth);
  Rt2dCTMPush();
  Rt2dCTMTranslate(fedraw::lengthX(320.0f), fedraw::lengthY(240.0f));
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(TRUE)));
  const uint8_t grey = fedraw::byteOf(static_cast<float>(pause_bgr_color));
  const uint8_t fillAlpha = fedraw::byteOf(m_Activity * pause_bgr_alpha);
  if (fillAlpha > 0 && m_pBorder2dPath) {
    const RwRGBA fill{grey, grey, grey, fillAlpha};
    Rt2dBrushSetRGBA(brush, &fill, &fill, &fill, &fill);
    if (m_pTexture) {
      const RwV2d uv0{0.0f, 1.0f}, uv1{1.0f, 1.0f}, uv2{1.0f, 0.0f}, uv3{0.0f, 0.0f};
      Rt2dBrushSetTexture(brush, m_pTexture);
      Rt2dBrushSetUV(brush, &uv0, &uv1, &uv2, &uv3);
    }
    Rt2dPathFill(m_pBorder2dPath, brush);
    // Takes the texture off the brush so that the outline is stroked in plain colour.
    Rt2dBrushSetTexture(brush, nullptr);
  }
  // The outline's alpha: 7 per activity unit, at most 255.
  const uint8_t rimAlpha = fedraw::byteOf(7.0f * m_Activity);
  // With steps of 5 the outline has alpha 245 at activity 35 and the full 255 from 40 on, well
  // before the fill reaches its own top of 225.
  if (rimAlpha > 0 && m_pBorder2dPath) {
    const RwRGBA dark{0, 50, 78, rimAlpha}, bright{0, 130, 255, rimAlpha};
    Rt2dBrushSetRGBA(brush, &dark, &dark, &bright, &bright);
    Rt2dBrushSetWidth(brush, 0.012f);
    Rt2dPathStroke(m_pBorder2dPath, brush);
  }
  Rt2dCTMPop();
  // Drawn after the pop because the title uses absolute screen positions, not ones about the
  // centre.
  if (m_TitleText) RenderTitle();
}

void QuimblesFlexibleBackground::RenderTitle() {
  const uint8_t alpha = fedraw::byteOf(2.55f * m_Activity);
  if (m_pTitleBgr) {
    m_pTitleBgr->set_Color(ZColor(255, 255, 255, alpha));
    m_pTitleBgr->Render();
  }
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font || !m_TitleText) return;
  font->set_scale_X(0.16f);
  font->set_scale_Y(0.24f);
  // Measured at the same 0.16 scale that is printed. The half width is a whole-number division: a
  // text 101 wide gives 50 and starts at x 280.
  const int w = font->get_TextLen(m_TitleText, 0.16f);
  font->PrintText(m_TitleText, static_cast<int>(10.0f + 320.0f - static_cast<float>(w / 2)), 348, 1.0f,
                  ZColor(200, 200, 200, alpha), 0.8f * pause_bgr_depth);
  // The font is shared with other users, so its scale is put back to 1.
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}
