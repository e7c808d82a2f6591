/*
 * Lets the player shift the whole picture, then keep or undo the shift. Step reads the pad word
 * only once the fade-in is over; moves take effect at once through the application settings, so X
 * has nothing left to store and TRIANGLE writes back the offsets remembered during the fade-in.
 * Either key starts a fade-out, and Step returns the kept result when it ends. Render reads the
 * pad directly to light the arrows.
 */
#include "FECenterScreenMenu.h"

#include <initializer_list>

#include "FEBackground.h"
#include "FEButton.h"
#include "FEMenuItem.h"
#include "FESprite.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFadingScreen.h"
#include "SRBMemory.h"
#include "ZController.h"
#include "ZInputManager.h"

namespace {

FESprite* arrow(float x, float y, float w, float h, const char* name, const char* mask) {
  FESprite* sprite = SRB_NEW FESprite();
  // Depth 0.7 puts the arrows in front of the background's sprites at 0.85 and 0.9.
  sprite->set_Position(ZVec3(x, y, 0.7f));
  sprite->set_Size(ZVec2(w, h));
  sprite->initialize(name, mask);
  return sprite;
}

// Pad 0 when it is a digital pad or a DualShock, else null.
ZController* playPad() {
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (!pad || (pad->getType() != TYPE_PS2_DIGITAL && pad->getType() != TYPE_PS2_DUALSHOCK)) return nullptr;
  return pad;
}

}  // namespace

FECenterScreenMenu::FECenterScreenMenu()
    : m_pButtonReset(nullptr),
      m_pArrowUp(nullptr),
      m_pArrowDown(nullptr),
      m_pArrowLeft(nullptr),
      m_pArrowRight(nullptr),
      m_iStoredOffset_X(0),
      m_iStoredOffset_Y(0) {
  m_pButtonReset = FEButton::makeHint(3, "DEFAULT", ZVec3(258.0f, 79.0f, 0.3f));
  m_pArrowUp = arrow(297.0f, 398.0f, 30.0f, 27.0f, "up_arrow_off", "up_arrow_alpha");
  m_pArrowDown = arrow(297.0f, 50.0f, 30.0f, 27.0f, "down_arrow_off", "down_arrow_alpha");
  m_pArrowLeft = arrow(72.0f, 223.0f, 27.0f, 30.0f, "left_arrow_off", "left_arrow_alpha");
  m_pArrowRight = arrow(525.0f, 223.0f, 27.0f, 30.0f, "right_arrow_off", "right_arrow_alpha");
}

FECenterScreenMenu::~FECenterScreenMenu() {
  delete m_pButtonReset;
  m_pButtonReset = nullptr;
  delete m_pArrowUp;
  m_pArrowUp = nullptr;
  delete m_pArrowDown;
  m_pArrowDown = nullptr;
  delete m_pArrowLeft;
  m_pArrowLeft = nullptr;
  delete m_pArrowRight;
  m_pArrowRight = nullptr;
}

// This only starts the fade-out; the menu stays active until Step finds nothing left on screen.
void FECenterScreenMenu::close() {
  if (m_Bgr) m_Bgr->Show(false);
  set_Fade(-1);
}

void FECenterScreenMenu::move(int dx, int dy) {
  playSound(0);
  // The result tells whether the move was free; false picks the second sound.
  const bool free = QuimblesApplicationSettings::instance()->MoveScreen(dx, dy);
  playSound(free ? 0 : 1);
}

int FECenterScreenMenu::Step(int& word) {
  // At 4 a frame a full fade takes 25 frames.
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (!m_IsActive) return 0;
  QuimblesFadingScreen::instance()->update();
  if (m_pButtonReset) m_pButtonReset->Step();
  for (FESprite* arrow : {m_pArrowUp, m_pArrowDown, m_pArrowLeft, m_pArrowRight})
    if (arrow) arrow->Step();
  if (m_Bgr) m_Bgr->Step(word);

  if (m_fadeDir < 0) {
    if (onScreen()) return 0;
    set_Fade(0);
    m_IsActive = false;
    QuimblesFadingScreen::instance()->Fade(-5.0f);
    return m_preserved_ret;
  }
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  if (m_fadeDir > 0) {
    // The offsets of the opening: no key moves the picture before the
    // screen is fully in.
    m_iStoredOffset_X = settings->get_iX_offset();
    m_iStoredOffset_Y = settings->get_iY_offset();
    if (m_fadeValue >= 100.0f) {
      set_Fade(0);
      set_fadeValue(100.0f);
    }
    return 0;
  }

  // Separate tests let two held directions combine into a diagonal move. They come before X, so a
  // move made in the same frame is kept too.
  if (word & FE_PAD_UP) move(0, -2);
  if (word & FE_PAD_DOWN) move(0, 2);
  if (word & FE_PAD_LEFT) move(-4, 0);
  if (word & FE_PAD_RIGHT) move(4, 0);

  // A root menu ignores X and TRIANGLE. X is tested first and returns, so pressing both keeps the
  // position.
  if ((word & FE_PAD_X) && !m_IsRoot) {
    playSound(3);
    close();
    m_preserved_ret = 1;
    return 0;
  }
  if ((word & FE_PAD_TRIANGLE) && !m_IsRoot) {
    playSound(1);
    // From an opening x of 0, three moves right give 12, and this sets 0 again.
    settings->setScreenOffset(m_iStoredOffset_X, m_iStoredOffset_Y);
    close();
    m_preserved_ret = 1;
    return 0;
  }
  if (word & FE_PAD_SQUARE) {
    playSound(3);
    // The stored offsets stay as they were, so TRIANGLE can still undo a centring.
    settings->resetScreenPosition();
    return 0;
  }
  return 0;
}

void FECenterScreenMenu::Render() {
  ZController* pad = playPad();
  if (!pad) return;
  if (m_pButtonReset) m_pButtonReset->Render();
  const struct {
    FESprite* sprite;
    e_button button;
  } arrows[] = {
      {m_pArrowUp, BUTTON_UP}, {m_pArrowDown, BUTTON_DOWN}, {m_pArrowLeft, BUTTON_LEFT}, {m_pArrowRight, BUTTON_RIGHT}};
  for (const auto& a : arrows) {
    if (!a.sprite) continue;
    // The held state is read from the pad rather than the repeat-filtered word, so an arrow stays
    // lit between repeats.
    a.sprite->set_Color(pad->getButton(a.button) != 0 ? ZColor(255, 255, 255, 255) : ZColor(100, 100, 100, 255));
    a.sprite->Render();
  }
  FEMenu::Render();
}

void FECenterScreenMenu::Reset() {}
