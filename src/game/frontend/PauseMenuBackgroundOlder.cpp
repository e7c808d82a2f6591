// The older builds' pause background: the breathing panel itself (see
// PauseMenuBackground.h).
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "FEDraw.h"
#include "PauseMenuBackground.h"
#include "PauseMenuTitle.h"
#include "QuimblesFlexibleBackground.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZBuildVariant.h"
#include "rw2d.h"
#include "rwcamera.h"
#include "rwimage.h"
#include "rwimmediate.h"
#include "rwtexture.h"

// Draws the pause panel as a filled and outlined 2D path whose size follows an animated activity
// value. Show sets the direction of travel, Step hands the activity state to stepPanelSpring and
// rebuilds the path when that returns true, and Render draws the stored path about the window's
// centre. Shape coordinates are in 640 by 480 units and are scaled to the window while the path is
// built. The fill picture is held once for all panels. The tuning floats are not const because the
// debug menu edits them in place.
float pause_bgr_accel = ZBuildVariant::kEarly ? 0.014f : 0.04f;
float pause_bgr_resist = ZBuildVariant::kEarly ? 0.97f : 0.94f;
float pause_bgr_step = ZBuildVariant::kEarly ? 4.0f : 5.0f;
float pause_bgr_color = 92.0f;
// Fill alpha per unit of activity: at an activity of 100 this gives 225, and the debug menu's
// upper limit of 2.55 gives 255, a full byte.
float pause_bgr_alpha = 2.25f;
float pause_bgr_depth = 0.025f;

const char* const PauseMenuBackground::kPictureName = "pausebg1";

namespace {

// The HUD's dictionary slot.
constexpr int kHudSlot = 2;
// The spring's dead band.
// The outline's alpha per activity unit is this less the step.
constexpr float kOutlineAlphaBase = ZBuildVariant::kEarly ? 10.0f : 12.0f;
constexpr float kCornerRadius = 20.0f;

// Shared by all panels and left loaded by the destructor, so a later panel's loadPicture returns
// at once.
RwTexture* pPauseTexture = nullptr;

void loadPicture() {
  if (pPauseTexture) return;
  RWWrapper* rw = RWWrapper::existingInstance();
  RwTexDictionary* dictionary = rw ? rw->getTextureDictionary(kHudSlot) : nullptr;
  // The picture outlives the dictionary it is shared with (the HUD's is
  // made again for every level), so the panel keeps a reference of its own.
  if (dictionary) pPauseTexture = RwTextureAddRef(RwTexDictionaryFindNamedTexture(dictionary, PauseMenuBackground::kPictureName));
  if (pPauseTexture) return;
  char folder[16];
  std::snprintf(folder, sizeof folder, "textures%c", '/');
  // Sets the library's global image path, which stays in force after this function; the read below
  // looks for the picture there.
  RwImageSetPath(folder);
  pPauseTexture = RwTextureRead(PauseMenuBackground::kPictureName, nullptr);
  if (!pPauseTexture) return;
  RwTextureSetFilterMode(pPauseTexture, rwFILTERLINEAR);
  RwTextureSetAddressing(pPauseTexture, rwTEXTUREADDRESSWRAP);
  RwTextureSetName(pPauseTexture, PauseMenuBackground::kPictureName);
  // The read puts the picture in the current dictionary, which then holds
  // a reference of its own: the picture only moves to the slot's. Read
  // outside any dictionary, it gets one more reference for the slot's.
  if (dictionary)
    RwTexDictionaryAddTexture(dictionary, RwTextureGetDictionary(pPauseTexture) ? pPauseTexture : RwTextureAddRef(pPauseTexture));
}

// The tuning lines on the page "PAUSE Menu", each once.
void addTuningLines() {
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  DebugMenuMenu* page = root ? root->findMenu("PAUSE Menu") : nullptr;
  if (!page) return;
  // The table is a local, but the texts and floats it points to have static lifetime, so the menu
  // items can go on using them.
  const struct {
    const char* text;
    float* value;
    float minimum, maximum, step;
  } lines[] = {
      {"Pause bgr accel", &pause_bgr_accel, 0.0f, 0.5f, 0.0005f},
      {"Pause bgr resist", &pause_bgr_resist, 0.0f, 1.0f, 0.01f},
      {"Pause bgr step", &pause_bgr_step, 0.0f, ZBuildVariant::kEarly ? 5.0f : 10.0f, 0.1f},
      {"Pause bgr color", &pause_bgr_color, 0.0f, 255.0f, 1.0f},
      {"Pause bgr alpha", &pause_bgr_alpha, 0.0f, 2.55f, 0.05f},
  };
  for (const auto& line : lines)
    if (!page->findItem(line.text)) page->addItem(line.text, line.value, line.minimum, line.maximum, line.step);
}

}  // namespace

PauseMenuBackground::PauseMenuBackground()
    : m_ActivityDir(0.0f),
      m_SecondaryActivity(0.0f),
      m_ActivityVelocity(0.0f),
      m_pMenuTitle(nullptr),
      m_Border2dPath(nullptr) {
  addTuningLines();
  loadPicture();
  if (!m_pMenuTitle) m_pMenuTitle = SRB_NEW PauseMenuTitle();
}

PauseMenuBackground::~PauseMenuBackground() {
  if (m_Border2dPath) Rt2dPathDestroy(m_Border2dPath);
  m_Border2dPath = nullptr;
  delete m_pMenuTitle;
  m_pMenuTitle = nullptr;
}

RwTexture* PauseMenuBackground::get_Texture() { return pPauseTexture; }

void PauseMenuBackground::forgetTextureForTest() {
  RwTextureDestroy(pPauseTexture);
  pPauseTexture = nullptr;
}

// The step is copied here with its sign, so a value tuned in the debug menu reaches m_ActivityDir
// at the next Show, while Render's outline alpha reads it on each draw.
void PauseMenuBackground::Show(bool on) {
  m_ActivityDir = on ? pause_bgr_step : -pause_bgr_step;
  if (m_pMenuTitle) m_pMenuTitle->Show(on);
}

// While stepPanelSpring returns false, Render goes on with the stored path. The argument is left
// untouched.
int PauseMenuBackground::Step(int&) {
  if (stepPanelSpring(m_Activity, m_ActivityDir, m_SecondaryActivity, m_ActivityVelocity)) ResetPath();
  return 0;
}

bool PauseMenuBackground::onScreen() { return m_Activity > 0.0f; }

void PauseMenuBackground::ResetPath() {
  if (m_Border2dPath) Rt2dPathDestroy(m_Border2dPath);
  m_Border2dPath = Rt2dPathCreate();
  Rt2dPath* p = m_Border2dPath;
  // A failed creation leaves m_Border2dPath null, which Render tests before it fills or strokes.
  if (!p) return;
  const float a = m_Activity, s = m_SecondaryActivity;
  // Half sizes, which shrink as the activity rises: 270 by 200 at 0 and 170 by 100 at 100, so the
  // panel closes in as it appears.
  const float WA = 170.0f + (100.0f - a), HA = 100.0f + (100.0f - a);
  // These place only the edges' inner control points, while the corners use WA and HA. With both
  // activities at 100 the top edge's heights run 110, 113.3, 116.6, 120, nearly a straight line;
  // with m_SecondaryActivity at 50 the inner two become about 160 and 165, so the edge bows
  // outwards.
  const float WS = 170.0f + (100.0f - s), HS = 100.0f + (100.0f - s);
  const float kx = g_winBBox.w / 640.0f, ky = g_winBBox.h / 480.0f;
  const float r = kCornerRadius;
  const float s30 = std::sin(30.0f * 3.14159265f / 180.0f), c30 = std::cos(30.0f * 3.14159265f / 180.0f);
  const float s45 = std::sin(45.0f * 3.14159265f / 180.0f), c45 = std::cos(45.0f * 3.14159265f / 180.0f);
  const float s60 = std::sin(60.0f * 3.14159265f / 180.0f), c60 = std::cos(60.0f * 3.14159265f / 180.0f);
  auto curve = [p, kx, ky](float x1, float y1, float x2, float y2, float x3, float y3) {
    Rt2dPathCurveto(p, x1 * kx, y1 * ky, x2 * kx, y2 * ky, x3 * kx, y3 * ky);
  };
  // Each curve starts where the one before ended, so their order matters; the last one ends back
  // on this point.
  Rt2dPathMoveto(p, -0.8f * WA * kx, (-0.8f * HA - r) * ky);
  // Lower-left corner (the only one through the 45 degree point).
  curve(-0.8f * WA - r * s30, -0.8f * HA - r * c30, -0.8f * WA - r * s45, -0.8f * HA - r * c45, -0.8f * WA - r,
        -0.8f * HA);
  // Left edge.
  curve(-0.87f * WS - r, -0.33f * HS, -0.93f * WS - r, 0.33f * HS, -WA - r, 0.9f * HA);
  // Upper-left corner.
  curve(-WA - r * c30, 0.9f * HA + r * s30, -WA - r * c60, 0.9f * HA + r * s60, -WA, 0.9f * HA + r);
  // Top edge.
  curve(-0.33f * WS, 0.933f * HS + r, 0.33f * WS, 0.966f * HS + r, WA, HA + r);
  // Upper-right corner.
  curve(WA + r * s30, HA + r * c30, WA + r * s60, HA + r * c60, WA + r, HA);
  // Right edge.
  curve(0.933f * WS + r, 0.33f * HS, 0.866f * WS + r, -0.33f * HS, 0.8f * WA + r, -HA);
  // Lower-right corner.
  curve(0.8f * WA + r * c30, -HA - r * s30, 0.8f * WA + r * c60, -HA - r * s60, 0.8f * WA, -HA - r);
  // Bottom edge.
  curve(0.33f * WS, -0.933f * HS - r, -0.33f * WS, -0.866f * HS - r, -0.8f * WA, -0.8f * HA - r);
  Rt2dPathClose(p);
}

void PauseMenuBackground::Render() {
  if (m_Activity <= 0.0f && m_SecondaryActivity <= 0.0f) return;
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  if (!fedraw::scene2d(&camera, &brush)) return;
  const float nearPlane = RwCameraGetNearClipPlane(camera);
  const float farPlane = RwCameraGetFarClipPlane(camera);
  Rt2dDeviceSetLayerDepth(nearPlane + pause_bgr_depth * (farPlane - nearPlane));
  Rt2dCTMPush();
  const uint8_t grey = fedraw::byteOf(pause_bgr_color);
  const uint8_t fillAlpha = fedraw::byteOf(m_Activity * pause_bgr_alpha);
  // Outside kEarly the default factor is 12 - 5 = 7, about three times the fill's 2.25, so the
  // outline's value climbs faster. Raising the step lowers it, but the menu's limit of 10 still
  // leaves 2.
  const uint8_t outlineAlpha = fedraw::byteOf(m_Activity * (kOutlineAlphaBase - pause_bgr_step));
  Rt2dCTMTranslate(320.0f * g_winBBox.w / 640.0f, 240.0f * g_winBBox.h / 480.0f);
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(TRUE)));
  if (fillAlpha > 0 && m_Border2dPath) {
    const RwRGBA fill{grey, grey, grey, fillAlpha};
    Rt2dBrushSetRGBA(brush, &fill, &fill, &fill, &fill);
    if (pPauseTexture) {
      const RwV2d uv0{0.0f, 0.0f}, uv1{1.0f, 0.0f}, uv2{1.0f, 1.0f}, uv3{0.0f, 1.0f};
      Rt2dBrushSetTexture(brush, pPauseTexture);
      Rt2dBrushSetUV(brush, &uv0, &uv1, &uv2, &uv3);
    }
    Rt2dPathFill(m_Border2dPath, brush);
    // Clears the picture so that the outline below is stroked in plain colours.
    Rt2dBrushSetTexture(brush, nullptr);
  }
  if (outlineAlpha > 0 && m_Border2dPath) {
    const RwRGBA dark{0, 50, 78, outlineAlpha}, bright{0, 130, 255, outlineAlpha};
    Rt2dBrushSetRGBA(brush, &dark, &dark, &bright, &bright);
    // A line half-width of 0.006.
    Rt2dBrushSetWidth(brush, 0.012f);
    Rt2dPathStroke(m_Border2dPath, brush);
  }
  Rt2dCTMPop();
}
