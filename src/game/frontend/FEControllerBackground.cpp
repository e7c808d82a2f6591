#include "FEControllerBackground.h"

#include "FESprite.h"
#include "SRBMemory.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "ZStdLib.h"

namespace {

// A new speed for a turn: 0.20 to 0.69 units per step.
float newSpeed() { return static_cast<float>(zrand() % 50 + 20) * 0.01f; }

// One axis of the growth: the running reach (already moved), its speed,
// the screen's extent; answers the reach drawn, `size` the picture's extent.
float stepAxis(float reach, float* speed, float base, float* size) {
  float e = reach;
  *size = base + 2.0f * e;
  if (e > FEControllerBackground::kMaxReach && *speed > 0.0f) {
    e = FEControllerBackground::kMaxReach;
    *size = base + 2.0f * FEControllerBackground::kMaxReach;
    *speed = -newSpeed();
  }
  if ((e < 0.0f && *speed < 0.0f) || (e <= 0.0f && *speed == 0.0f)) {
    e = 0.0f;
    *size = base;
    *speed = newSpeed();
  }
  // Just after a turn at 0 the running reach may still be below 0: the
  // picture is drawn at the screen's size until it has grown past it.
  if (e < 0.0f) {
    e = 0.0f;
    *size = base;
  }
  return e;
}

}  // namespace

FEControllerBackground::FEControllerBackground()
    : m_MainBGR(nullptr), m_pControllerPiece(nullptr), m_vBgrVel(0.0f, 0.0f), m_vCurrentBgrPosition(0.0f, 0.0f) {
  m_MainBGR = SRB_NEW FESprite();
  m_MainBGR->set_Position(ZVec3(0.0f, 0.0f, 0.9f));
  m_MainBGR->set_Size(ZVec2(640.0f, 480.0f));
  m_MainBGR->initialize("cont_background", nullptr);
  VelStep();
  m_pControllerPiece = SRB_NEW FESprite();
  m_pControllerPiece->set_Position(ZVec3(kControllerX, kControllerY, 0.88f));
  m_pControllerPiece->set_Size(ZVec2(344.0f, 232.0f));
  m_pControllerPiece->initialize("controller_art", "controller_art_alpha");
}

FEControllerBackground::~FEControllerBackground() {
  delete m_MainBGR;
  m_MainBGR = nullptr;
  delete m_pControllerPiece;
  m_pControllerPiece = nullptr;
}

int FEControllerBackground::Step(int&) {
  if (m_MainBGR) m_MainBGR->Step();
  if (m_pControllerPiece) m_pControllerPiece->Step();
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (m_pControllerPiece && pad && (pad->getType() == TYPE_PS2_DIGITAL || pad->getType() == TYPE_PS2_DUALSHOCK)) {
    const int delay = pad->getVibrationDelay();
    const float shake = delay == 0 ? 0.0f : (delay % 2 != 0 ? 2.0f : -2.0f);
    m_pControllerPiece->set_Position(ZVec3(kControllerX + shake, kControllerY, 0.88f));
  }
  VelStep();
  return 0;
}

void FEControllerBackground::VelStep() {
  if (!m_MainBGR) return;
  m_vCurrentBgrPosition.x += m_vBgrVel.x;
  m_vCurrentBgrPosition.y += m_vBgrVel.y;
  float width = 0.0f, height = 0.0f;
  const float ex = stepAxis(m_vCurrentBgrPosition.x, &m_vBgrVel.x, 640.0f, &width);
  const float ey = stepAxis(m_vCurrentBgrPosition.y, &m_vBgrVel.y, 480.0f, &height);
  m_MainBGR->set_Position(ZVec3(-ex, -ey, 0.9f));
  m_MainBGR->set_Size(ZVec2(width, height));
  m_MainBGR->ShapeReset();
}

void FEControllerBackground::Render() {
  if (m_MainBGR) m_MainBGR->Render();
  if (m_pControllerPiece) m_pControllerPiece->Render();
}
