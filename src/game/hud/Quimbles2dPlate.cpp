/*
 * Builds and draws the backdrop of the speech box as RenderWare 2-D paths. HideShowStep moves the
 * activity with game time, Step lets the bottom edge trail behind it, both rebuild the outline
 * through ResetModelToSize, and Render fills and strokes the result. The paths and m_Vel belong to
 * the class, not to one plate: a new plate replaces the paths and the end of any plate frees them,
 * after which Render's null checks skip them.
 */
#include "Quimbles2dPlate.h"

#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "GameTimer.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "rw2d.h"
#include "rwcamera.h"
#include "rwimmediate.h"

float Quimbles2dPlate::hud_bgr_alpha = 2.0f;
int Quimbles2dPlate::hud_bgr_color = 15;
float Quimbles2dPlate::hud_bgr_depth = 0.025f;
Rt2dPath* Quimbles2dPlate::m_Border2dPath = nullptr;
Rt2dPath* Quimbles2dPlate::m_ScrollUp2dPath = nullptr;
Rt2dPath* Quimbles2dPlate::m_ScrollDown2dPath = nullptr;
float Quimbles2dPlate::m_Vel = 0.0f;

namespace {

// A quarter corner is one cubic whose control points and end lie on the
// corner circle at 30, 60 and 90 degrees: offsets 7.5 * (1 - cos 30) = 1.005
// and 7.5 * (1 - sin 30) = 3.75 from the corner's straight edges.
constexpr float kNear = 1.005f;
constexpr float kFar = 3.75f;

// Points are turned into device units when a path is built, so a path keeps the window size of
// that moment until it is built again.
void moveTo(Rt2dPath* p, float x, float y) { Rt2dPathMoveto(p, hudDeviceX(x), hudDeviceY(y)); }
void lineTo(Rt2dPath* p, float x, float y) { Rt2dPathLineto(p, hudDeviceX(x), hudDeviceY(y)); }
void curveTo(Rt2dPath* p, float x1, float y1, float x2, float y2, float x3, float y3) {
  Rt2dPathCurveto(p, hudDeviceX(x1), hudDeviceY(y1), hudDeviceX(x2), hudDeviceY(y2), hudDeviceX(x3),
                  hudDeviceY(y3));
}

#if !defined(ZRELEASE)
void addMenuItems() {
  DebugMenu* menu = DebugMenu::instance();
  DebugMenuMenu* root = menu ? menu->get_pMenu() : nullptr;
  if (!root) return;
  DebugMenuMenu* fe = root->findMenu("FE Menu");
  // Every plate built runs this, so each entry is added only if the menu does not have it yet.
  if (fe && !root->findItem("HUD system")) {
    DebugMenuMenu* hud = SRB_NEW DebugMenuMenu();
    hud->set_MenuTitle("HUD system");
    fe->addItem("HUD system", hud);
  }
  if (DebugMenuMenu* hud = root->findMenu("HUD system")) {
    // The menu edits the static values directly. A new alpha or colour shows after the next
    // setType, while the depth is read at every Render.
    if (!root->findItem("HUD bgr alpha")) hud->addItem("HUD bgr alpha", &Quimbles2dPlate::hud_bgr_alpha, 0.0f, 2.5f, 0.01f);
    if (!root->findItem("HUD bgr color")) hud->addItem("HUD bgr color", &Quimbles2dPlate::hud_bgr_color, 0, 255, 5);
  }
  DebugMenuMenu* main = root->findMenu("MAIN MENU");
  if (main && !root->findItem("HUD depth")) main->addItem("HUD depth", &Quimbles2dPlate::hud_bgr_depth, 0.0f, 1.0f, 0.001f);
}
#endif

}  // namespace

// Takes the pointer by reference and clears it, so a second call, or a Render after it, finds null
// instead of a freed path.
void Quimbles2dPlate::destroyPath(Rt2dPath*& path) {
  if (path) Rt2dPathDestroy(path);
  path = nullptr;
}

Quimbles2dPlate::Quimbles2dPlate() : m_bShowScrollUpBar(false), m_bShowScrollDownBar(false), m_iType(0) {
  for (ZColor& c : m_cColor) c = ZColor(0, 0, 0, 0);
  setType(0);
  ResetModelToSize(0.0f);
#if !defined(ZRELEASE)
  addMenuItems();
#endif
  // The arrows, left of the plate: one at its top pointing up, one at its
  // bottom pointing down (a plate made later replaces them).
  const float h = m_High;
  destroyPath(m_ScrollUp2dPath);
  if ((m_ScrollUp2dPath = Rt2dPathCreate())) {
    moveTo(m_ScrollUp2dPath, -15.0f, h - 15.0f);
    lineTo(m_ScrollUp2dPath, -30.0f, h - 15.0f);
    lineTo(m_ScrollUp2dPath, -22.5f, h - 4.95f);
    Rt2dPathClose(m_ScrollUp2dPath);
  }
  destroyPath(m_ScrollDown2dPath);
  if ((m_ScrollDown2dPath = Rt2dPathCreate())) {
    moveTo(m_ScrollDown2dPath, -15.0f, 15.0f);
    lineTo(m_ScrollDown2dPath, -22.5f, 4.95f);
    lineTo(m_ScrollDown2dPath, -30.0f, 15.0f);
    Rt2dPathClose(m_ScrollDown2dPath);
  }
}

Quimbles2dPlate::~Quimbles2dPlate() {
  destroyPath(m_Border2dPath);
  destroyPath(m_ScrollUp2dPath);
  destroyPath(m_ScrollDown2dPath);
}

// The argument is not used: the outline comes from the shared m_Width and m_High, which the caller
// must already have set. Size 0 is raised to kMinSize, and the next Step of an open plate restores
// the true size.
bool Quimbles2dPlate::setWidth(float) {
  ResetModelToSize(0.0f);
  return true;
}

bool Quimbles2dPlate::setHigh(float) {
  ResetModelToSize(0.0f);
  return true;
}

void Quimbles2dPlate::setType(int type) {
  m_iType = type;
  const unsigned char g = static_cast<unsigned char>(static_cast<unsigned>(hud_bgr_color) & 0xFFu);
  // The default 2.0 gives alpha 200 and the menu's upper limit 2.5 gives 250, so the byte does not
  // wrap.
  const unsigned char a = hudByte(100.0f * hud_bgr_alpha);
  switch (type) {
    case 0:
      // Colour 0 fills the plate, 1 and 2 are the two sides of its outline, and 3 is the solid
      // side of the arrows. A type other than 0 and 1 is stored but keeps the colours already set.
      m_cColor[0] = ZColor(g, g, g, a);
      m_cColor[1] = ZColor(55, 55, 155, 0);
      m_cColor[2] = ZColor(155, 155, 255, 255);
      m_cColor[3] = ZColor(125, 125, 255, 255);
      break;
    case 1:
      m_cColor[0] = ZColor(g, g, g, a);
      m_cColor[1] = ZColor(70, 65, 33, 0);
      m_cColor[2] = ZColor(211, 199, 101, 255);
      m_cColor[3] = ZColor(175, 165, 80, 255);
      break;
    default:
      break;
  }
}

// Replaces the outline with one for the given size in percent. The top edge stays at the full
// height and only the bottom moves, so the plate unrolls downwards. If no path can be created the
// border stays null and Render leaves it out.
void Quimbles2dPlate::ResetModelToSize(float size) {
  destroyPath(m_Border2dPath);
  Rt2dPath* p = m_Border2dPath = Rt2dPathCreate();
  if (!p) return;
  const float s = size < kMinSize ? kMinSize : size;
  const float w = m_Width;
  const float h = m_High;
  const float r = kCornerRadius;
  // With the height 110, size 40 puts the bottom at 110 - 110 * 15 / 75 = 88 and size 100 puts it
  // at 0.
  const float y0 = h - h * (s - 25.0f) / 75.0f;     // the bottom: 0 at 100, 0.8 h at 40
  const float yv = h - h * (m_Vel - 25.0f) / 75.0f;  // the lagging bottom
  moveTo(p, r, y0);
  curveTo(p, kFar, y0 + kNear, kNear, y0 + kFar, 0.0f, y0 + r);                  // lower left
  lineTo(p, 0.0f, h - r);
  curveTo(p, kNear, h - kFar, kFar, h - kNear, r, h);                            // upper left
  curveTo(p, w / 3.0f, h, 2.0f * w / 3.0f, h, w - r, h);                         // top edge
  curveTo(p, w - kFar, h - kNear, w - kNear, h - kFar, w, h - r);                // upper right
  lineTo(p, w, y0 + r);
  curveTo(p, w - kNear, y0 + kFar, w - kFar, y0 + kNear, w - r, y0);             // lower right
  // The ends lie at y0 but the inner control points at yv. While opening, m_Vel is behind the
  // size, so yv is higher and the edge bows up; while closing it bows down, and it is flat once
  // m_Vel has caught up.
  curveTo(p, 2.0f * w / 3.0f, yv, w / 3.0f, yv, r, y0);                          // bottom edge
  Rt2dPathClose(p);
}

void Quimbles2dPlate::Step() {
  if (m_Activity < kMinSize) {
    // Starts the trailing value at the smallest size, so an opening plate does not begin with the
    // lag left over from its last use.
    if (m_FadeDir > 0.0f) m_Vel = kMinSize;
    return;
  }
  // Closes a fifth of the gap per step: with the activity at 100, 60 becomes 68 and then 74.4.
  m_Vel += 0.2f * (m_Activity - m_Vel);
  ResetModelToSize(m_Activity);
}

void Quimbles2dPlate::HideShowStep() {
  // Time is counted in sixtieths of a second, so the speed does not depend on the frame rate: at 3
  // percent each, opening takes 34 of them, a little over half a second. Without a timer nothing
  // moves.
  const float frames = g_GameTimer ? 60.0f * g_GameTimer->getDeltaSeconds() : 0.0f;
  if (m_FadeDir == 0.0f) return;
  m_Activity += 3.0f * m_FadeDir * frames;
  // Stopping exactly at 100 matters, because the speech box lets its text run only when the plate
  // counts as fully open.
  if (m_Activity >= 100.0f) {
    m_Activity = 100.0f;
    m_FadeDir = 0.0f;
  }
  // Gone stops a closing plate only: a frame without time leaves an opening
  // plate at 0 and opening.
  if (m_Activity <= 0.0f && m_FadeDir < 0.0f) {
    m_Activity = 0.0f;
    m_FadeDir = 0.0f;
  }
  ResetModelToSize(m_Activity);
}

void Quimbles2dPlate::Render() {
  if (!(m_Activity > 0.0f)) return;
  RWScene* scene = RWWrapper::instance()->getRWScene(1);
  Rt2dBrush* brush = scene->get2dBrush();
  // These returns must stay ahead of Rt2dCTMPush, or the matrix stack would be left one level too
  // deep.
  if (!brush || !scene->getCamera()) return;
  hudSet2dLayerDepth(hud_bgr_depth);
  Rt2dCTMPush();
  // hudByte wraps above 255, so the percentage is capped before it scales the alphas.
  const float a = m_Activity > 100.0f ? 100.0f : m_Activity;
  RwRGBA c0 = hudRGBA(m_cColor[0]);
  // The fill keeps its own alpha as the maximum: 200 at activity 50 gives 100.
  c0.alpha = hudByte(0.01f * static_cast<float>(m_cColor[0].m_rgba.asAU8[ZColor::eALPHA]) * a);
  RwRGBA c1 = hudRGBA(m_cColor[1]);
  c1.alpha = 0;
  RwRGBA c2 = hudRGBA(m_cColor[2]);
  c2.alpha = hudByte(2.55f * a);
  RwRGBA c3 = hudRGBA(m_cColor[3]);
  c3.alpha = 255;
  // The paths are built around the plate's lower-left corner, so this shift alone places the
  // border and both arrows.
  Rt2dCTMTranslate(g_winBBox.x + hudDeviceX(m_Position.x), g_winBBox.y + hudDeviceY(m_Position.y));
  if (m_Border2dPath) {
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(TRUE)));
    Rt2dBrushSetRGBA(brush, &c0, &c0, &c0, &c0);
    Rt2dPathFill(m_Border2dPath, brush);
    // The outline blends from fully transparent colour 1 to colour 2, which fades in with the
    // activity; the arrows below end in an opaque colour instead.
    Rt2dBrushSetRGBA(brush, &c1, &c1, &c2, &c2);
    Rt2dBrushSetWidth(brush, 0.02f);
    Rt2dPathStroke(m_Border2dPath, brush);
  }
  if (m_bShowScrollUpBar && m_ScrollUp2dPath) {
    Rt2dBrushSetWidth(brush, 0.02f);
    Rt2dBrushSetRGBA(brush, &c1, &c1, &c3, &c3);
    Rt2dPathStroke(m_ScrollUp2dPath, brush);
  }
  if (m_bShowScrollDownBar && m_ScrollDown2dPath) {
    Rt2dBrushSetWidth(brush, 0.02f);
    Rt2dBrushSetRGBA(brush, &c1, &c1, &c3, &c3);
    Rt2dPathStroke(m_ScrollDown2dPath, brush);
  }
  if (m_iType == 1 && m_Activity > 90.0f) {
    if (Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont()) {
      const ZColor black(0, 0, 0, hudByte(2.55f * m_Activity));
      font->PrintText("?", static_cast<int>(m_Width / 2.0f + m_Position.x - 40.0f),
                      static_cast<int>(m_High / 8.0f + m_Position.y), 1.5f, black, 0.001f);
    }
  }
  Rt2dCTMPop();
}

void Quimbles2dPlate::Reset() {
  m_bShowScrollUpBar = false;
  m_bShowScrollDownBar = false;
  // Only the border goes, since ResetModelToSize builds it again when the plate next opens. The
  // arrows are made in the constructor alone and have to stay.
  destroyPath(m_Border2dPath);
  m_Activity = 0.0f;
  m_FadeDir = 0.0f;
}

void Quimbles2dPlate::resetClassStateForTest() {
  hud_bgr_alpha = 2.0f;
  hud_bgr_color = 15;
  hud_bgr_depth = 0.025f;
  m_Vel = 0.0f;
}
