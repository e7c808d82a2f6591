/*
 * Fades a full-screen cover in or out and animates the logo units that go with style 1. Fade sets
 * the starting opacity and the step, update advances them and clears pad buttons, and Render draws
 * the result; both do nothing unless m_isProcessing is set. The units keep their own position and
 * alpha, and the cover's activity scales that alpha when they are drawn. The 2-D brush and camera
 * come from the scene at each draw, so nothing is cached here.
 */
#include "QuimblesFadingScreen.h"

#include <cstdint>

#include "HUDScreenDefinition.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "ZMath.h"
#include "rw2d.h"
#include "rwimmediate.h"

QuimblesFadingScreen* QuimblesFadingScreen::m_pInstance = nullptr;

namespace {

// The logo outline in the device's own units (before the unit's scale).
constexpr float kLogoOutline[][2] = {
    {-0.44f, -0.25f},   {-0.3f, 0.25f},      {-0.048f, 0.25f}, {0.0f, 0.125f},   {0.048f, 0.25f},
    {0.3f, 0.25f},      {0.44f, -0.25f},     {0.196f, -0.25f}, {0.1607f, -0.113f}, {0.107f, -0.25f},
    {-0.107f, -0.25f},  {-0.1607f, -0.113f}, {-0.196f, -0.25f},
};

// Cover colours by style (red, green, blue).
const unsigned char kCoverColours[2][3] = {{0, 0, 0}, {46, 50, 66}};

// The buttons a running fade clears on controller 0.
const e_button kSwallowed[] = {
    BUTTON_UP,         BUTTON_DOWN,      BUTTON_LEFT,        BUTTON_RIGHT,      BUTTON_START,
    BUTTON_SELECT,     BUTTON_PS2_X,     BUTTON_PS2_SQUARE,  BUTTON_PS2_TRIANGLE, BUTTON_PS2_CIRCLE,
    BUTTON_PS2_L1,     BUTTON_PS2_L2,    BUTTON_PS2_R1,      BUTTON_PS2_R2,     BUTTON_PS2_STICK1,
    BUTTON_PS2_STICK2,
};

// The brush is written even when the answer is false, so callers must test the result before
// drawing.
bool scene2d(Rt2dBrush** brush) {
  RWScene* scene = RWWrapper::instance()->getRWScene(1);
  *brush = scene->get2dBrush();
  return *brush && scene->getCamera();
}

// Without this state the alpha in the brush colours would not blend and the shapes would come out
// opaque.
void setVertexAlpha() {
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(TRUE)));
}

}  // namespace

// ---- logo units ----------------------------------------------------------------------------------

QuimblesLogoUnit::QuimblesLogoUnit()
    : m_vPosition(0.0f, 0.0f, 0.0f),
      m_fRotation(0.0f),
      m_vScale(0.3f, 0.3f),
      m_vVel(0.0f, 0.0f),
      m_fVelRot(0.0f),
      m_pSmallCircle(nullptr),
      m_pQLogo(nullptr),
      m_cColor(0, 0, 0, 255),
      m_iDirection(0) {
  // A circle of diameter 1 centred on the origin, so the unit's scale sets its size and rotation
  // leaves it in place.
  if ((m_pSmallCircle = Rt2dPathCreate())) Rt2dPathOval(m_pSmallCircle, -0.5f, -0.5f, 1.0f, 1.0f);
  if ((m_pQLogo = Rt2dPathCreate())) {
    Rt2dPathMoveto(m_pQLogo, kLogoOutline[0][0], kLogoOutline[0][1]);
    // Starts at 1 because point 0 was used by the move; closing the path joins the last point back
    // to it.
    for (size_t i = 1; i < sizeof kLogoOutline / sizeof kLogoOutline[0]; ++i)
      Rt2dPathLineto(m_pQLogo, kLogoOutline[i][0], kLogoOutline[i][1]);
    Rt2dPathClose(m_pQLogo);
  }
}

QuimblesLogoUnit::~QuimblesLogoUnit() {
  if (m_pSmallCircle) Rt2dPathDestroy(m_pSmallCircle);
  if (m_pQLogo) Rt2dPathDestroy(m_pQLogo);
  m_pSmallCircle = nullptr;
  m_pQLogo = nullptr;
}

// At 3 per step a complete change between alpha 0 and 255 takes 85 steps.
void QuimblesLogoUnit::Show(bool to_show) { m_iDirection = to_show ? 3 : -3; }

bool QuimblesLogoUnit::Step() {
  // A velocity of 10 moves the unit 2 screen units per step.
  m_vPosition.x += 0.2f * m_vVel.x;
  m_vPosition.y += 0.2f * m_vVel.y;
  // Putting the unit back on the wall before reversing keeps the next step from finding it still
  // outside and reversing it again. The other three walls work the same way.
  if (m_vPosition.x > 600.0f) {
    m_vPosition.x = 600.0f;
    m_vVel.x = -m_vVel.x;
  }
  if (m_vPosition.x < 40.0f) {
    m_vPosition.x = 40.0f;
    m_vVel.x = -m_vVel.x;
  }
  if (m_vPosition.y > 440.0f) {
    m_vPosition.y = 440.0f;
    m_vVel.y = -m_vVel.y;
  }
  if (m_vPosition.y < 40.0f) {
    m_vPosition.y = 40.0f;
    m_vVel.y = -m_vVel.y;
  }
  m_fRotation += m_fVelRot;
  // Worked out as an int, because an unsigned char would wrap at 0 and 255 and the range tests
  // below could not catch it.
  int a = static_cast<int>(m_cColor.m_rgba.asAU8[ZColor::eALPHA]) + m_iDirection;
  if (a < 0) {
    a = 0;
    m_iDirection = 0;
  }
  if (a > 255) {
    a = 255;
    m_iDirection = 0;
  }
  m_cColor.m_rgba.asAU8[ZColor::eALPHA] = static_cast<unsigned char>(a);
  // Going down from 3, the first step reaches 0 with the direction still -3 and answers true; the
  // next clamps, stops the direction and answers false.
  return !(a == 0 && m_iDirection == 0);
}

void QuimblesLogoUnit::Render(float activity) {
  Rt2dBrush* brush = nullptr;
  if (!scene2d(&brush)) return;
  RwRGBA colour = hudRGBA(m_cColor);
  // The unit's own alpha times the activity as a percentage: 255 at activity 50 gives about 127.
  colour.alpha = hudByte(static_cast<float>(m_cColor.m_rgba.asAU8[ZColor::eALPHA]) * activity * 0.01f);
  hudSet2dLayerDepth(m_vPosition.z);
  Rt2dCTMPush();
  Rt2dCTMSetIdentity();
  // The shape is scaled first, then turned about its own centre and finally moved into place, the
  // reverse of the order of the calls.
  Rt2dCTMTranslate(hudDeviceX(m_vPosition.x), hudDeviceY(m_vPosition.y));
  Rt2dCTMRotate(m_fRotation);
  setVertexAlpha();
  Rt2dBrushSetRGBA(brush, &colour, &colour, &colour, &colour);
  Rt2dCTMScale(m_vScale.x, m_vScale.y);
  if (m_pQLogo) Rt2dPathFill(m_pQLogo, brush);
  Rt2dBrushSetWidth(brush, 0.05f);
  if (m_pSmallCircle) Rt2dPathStroke(m_pSmallCircle, brush);
  Rt2dCTMPop();
}

// ---- the fader ------------------------------------------------------------------------------------------------

QuimblesFadingScreen* QuimblesFadingScreen::instance() {
  if (!m_pInstance) m_pInstance = SRB_NEW QuimblesFadingScreen();
  return m_pInstance;
}

void QuimblesFadingScreen::destroyInstanceForTest() {
  delete m_pInstance;
  m_pInstance = nullptr;
}

QuimblesFadingScreen::QuimblesFadingScreen()
    : m_FadingStyle(0), m_Activity(0.0f), m_iZMode(0), m_ActivityDirection(0.0f), m_pPoly(nullptr), m_isProcessing(false) {
  // The box is read once, here, so it must hold its final values before the first instance() call.
  if ((m_pPoly = Rt2dPathCreate())) Rt2dPathRect(m_pPoly, g_winBBox.x, g_winBBox.y, g_winBBox.w, g_winBBox.h);
  for (QuimblesLogoUnit& logo : m_pLogos) {
    ZVec3 position;
    // For non-negative random numbers x falls in 50 to 589 and y in 50 to 429, inside the walls
    // the units bounce from. Velocities come out between -9 and 10, spins between -2 and 3.
    position.x = static_cast<float>(50 + ZRandInt() % 540);
    position.y = static_cast<float>(50 + ZRandInt() % 380);
    position.z = 0.0001f;
    ZVec2 vel;
    vel.x = static_cast<float>(10 - ZRandInt() % 20);
    vel.y = static_cast<float>(10 - ZRandInt() % 20);
    const float rot = static_cast<float>(3 - ZRandInt() % 6);
    logo.set_vPosition(position);
    logo.set_vVel(vel);
    logo.set_fVelRot(rot);
    logo.set_vScale(ZVec2(0.25f, 0.25f));
    logo.Show(true);
  }
}

QuimblesFadingScreen::~QuimblesFadingScreen() {
  if (m_pPoly) Rt2dPathDestroy(m_pPoly);
  m_pPoly = nullptr;
}

void QuimblesFadingScreen::Fade(float direction) {
  m_isProcessing = true;
  m_ActivityDirection = direction;
  // Fade(-5) starts at 100 and reaches 0 after 20 updates; the 21st goes below 0 and ends the
  // fade. A step of 0 holds the full cover.
  m_Activity = direction <= 0.0f ? 100.0f : 0.0f;
}

void QuimblesFadingScreen::update() {
  if (!m_isProcessing) return;
  m_Activity += m_ActivityDirection;
  if (m_Activity < 0.0f) {
    m_Activity = 0.0f;
    m_ActivityDirection = 0.0f;
    m_isProcessing = false;
  }
  // The step is cleared but m_isProcessing stays set, so the cover goes on being drawn and buttons
  // go on being cleared.
  if (m_Activity > 100.0f) {
    m_Activity = 100.0f;
    m_ActivityDirection = 0.0f;
  }
  if (m_FadingStyle == 1)
    for (QuimblesLogoUnit& logo : m_pLogos)
      if (!logo.Step()) logo.Show(true);
  // The program made the input manager at start-up; a program without one
  // (a tool, a test of the session alone) has no press to swallow, and the
  // fader must not start the pad library itself.
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (!pad) return;
  const e_type kind = pad->getType();
  if (kind != TYPE_PS2_DIGITAL && kind != TYPE_PS2_DUALSHOCK) return;
  // Also reached on the update that ends a fade, since m_isProcessing is tested only at the top.
  for (e_button button : kSwallowed) pad->resetButton(button);
}

bool QuimblesFadingScreen::s_drawn = true;

void QuimblesFadingScreen::Render() {
  if (!m_isProcessing || !s_drawn) return;
  // Drawn before the cover, which is then blended over them.
  if (m_FadingStyle == 1)
    for (QuimblesLogoUnit& logo : m_pLogos) logo.Render(m_Activity);
  Rt2dBrush* brush = nullptr;
  if (!scene2d(&brush)) return;
  // Styles other than 0 and 1 take style 0's colour.
  const unsigned char* rgb = kCoverColours[m_FadingStyle == 1 ? 1 : 0];
  // Maps 0 to 100 percent onto alpha 0 to 255.
  const RwRGBA colour{rgb[0], rgb[1], rgb[2], hudByte(m_Activity * 2.55f)};
  Rt2dCTMPush();
  hudSet2dLayerDepth(m_iZMode == 0 ? 0.0001f : 0.03f);
  Rt2dCTMSetIdentity();
  setVertexAlpha();
  Rt2dBrushSetWidth(brush, 0.001f);
  Rt2dBrushSetRGBA(brush, &colour, &colour, &colour, &colour);
  if (m_pPoly) Rt2dPathFill(m_pPoly, brush);
  // Pairs with the push above, so the identity set here does not leak into later 2-D drawing.
  Rt2dCTMPop();
}
