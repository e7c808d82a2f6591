/*
 * Runs and draws the pause menu, with collectable counts under three icons. DoRepeate turns the
 * pad into menu bits, and Step uses them to move the selection, back out or step the items. A
 * decision is not answered at once: it is kept in m_preserved_ret while the menu fades out, and
 * Step returns it on the frame the fade ends. The fade value also sets the alpha of the icons and
 * the statistics.
 */
#include "FEPauseMenu.h"

#include <cstdio>

#include "CAIManager.h"
#include "FEBackground.h"
#include "FEDraw.h"
#include "FEMenuItem.h"
#include "FESprite.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "Quimbles2dFont.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFontBase.h"
#include "SRBMemory.h"
#include "ZColor.h"
#include "ZController.h"
#include "ZInputManager.h"

namespace {

// Levels from this number on are bonus games.
constexpr int kFirstBonusLevel = 20;

// The dictionary slot must be set before initialize, which looks the texture up there; a sprite
// left alone would search slot 1.
FESprite* makeIcon(const char* name, const char* mask, float x, float y, float w, float h) {
  FESprite* sprite = SRB_NEW FESprite();
  sprite->set_Position(ZVec3(x, y, 0.001f));
  sprite->set_Size(ZVec2(w, h));
  sprite->set_iDictionaryID(2);
  sprite->initialize(name, mask);
  return sprite;
}

// Prints `text` centred on `column` at the font's horizontal scale.
void printCentred(Quimbles2dFont* font, const char* text, float column, int y, const ZColor& colour) {
  // The width is measured at the font's current scale, so the caller sets the scale first. A text
  // 40 wide on column 222 starts at 202.
  const int width = font->get_TextLen(text, font->get_scale_X());
  font->PrintText(text, static_cast<int>(column - static_cast<float>(width) / 2.0f), y, 1.0f, colour, 0.00001f);
}

}  // namespace

FEPauseMenu::FEPauseMenu()
    : m_iDefaultReturnValue(-1),
      m_pImageMouse(makeIcon("mouse_icon", "mouse_icon_alpha", 193.0f, 284.0f, 54.0f, 51.0f)),
      m_pImageCoin(makeIcon("scream_icon", "scream_icon_alpha", 284.0f, 284.0f, 65.0f, 50.0f)),
      m_pImageCanister(makeIcon("cannister_icon", "cannister_icon_alpha", 387.0f, 284.0f, 62.0f, 61.0f)) {}

FEPauseMenu::~FEPauseMenu() {
  delete m_pImageMouse;
  delete m_pImageCoin;
  delete m_pImageCanister;
  m_pImageMouse = nullptr;
  m_pImageCoin = nullptr;
  m_pImageCanister = nullptr;
}

void FEPauseMenu::Reset() { FEMenuMenu::Reset(); }

// An inactive menu draws nothing of its own but still passes the call down, so a menu opened from
// one of its items can appear.
void FEPauseMenu::RenderChildren() {
  if (m_IsActive)
    Render();
  else
    RenderChildrenItems();
}

int FEPauseMenu::DoRepeate() {
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (!pad) return 0;
  const e_type kind = pad->getType();
  if (kind != TYPE_PS2_DIGITAL && kind != TYPE_PS2_DUALSHOCK) return 0;
  auto held = [pad](e_button button) { return pad->getButton(button) != 0; };
  int raw = 0;
  if (held(BUTTON_UP) || held(BUTTON_LEFT)) raw |= FE_PAD_UP;
  if (held(BUTTON_DOWN) || held(BUTTON_RIGHT)) raw |= FE_PAD_DOWN;
  if (held(BUTTON_PS2_X)) raw |= FE_PAD_X;
  if (held(BUTTON_PS2_TRIANGLE) || held(BUTTON_START)) raw |= FE_PAD_TRIANGLE;
  return filterRepeats(raw, 0);
}

int FEPauseMenu::Step(int& word) {
  // Four units a frame: a full fade from 0 to 100 takes 25 steps. This runs before the activity
  // test, so an inactive menu's fade moves too.
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (m_IsActive) {
    if (m_Bgr) m_Bgr->Step(word);
    m_pImageMouse->Step();
    m_pImageCoin->Step();
    m_pImageCanister->Step();
    // While fading out, the pad and the items are ignored and the answer stays 0. Once off screen,
    // the menu turns inactive and hands over the kept decision.
    if (m_fadeDir < 0) {
      if (onScreen()) return 0;
      set_Fade(0);
      m_IsActive = false;
      return m_preserved_ret;
    }
    if (m_fadeDir > 0 && m_fadeValue >= 100.0f) {
      set_Fade(0);
      set_fadeValue(100.0f);
    }
    if (word & FE_PAD_DOWN) {
      playSound(0);
      if (FEMenuItem* selected = get_SelectedItem()) {
        selected->add_vertVel(-5.0f);
        selected->set_Selected(false);
        if (selected->get_next()) selected->get_next()->set_Selected(true);
      }
    }
    if (word & FE_PAD_UP) {
      playSound(0);
      if (FEMenuItem* selected = get_SelectedItem()) {
        selected->add_vertVel(5.0f);
        selected->set_Selected(false);
        if (selected->get_prev()) selected->get_prev()->set_Selected(true);
      }
    }
    // Backing out is refused until the menu is more than half faded in: from 0 that is the 13th
    // step, at 52. The early return keeps the items from seeing the same press.
    if ((word & FE_PAD_TRIANGLE) && m_fadeValue > 50.0f) {
      playSound(1);
      if (m_Bgr) m_Bgr->Show(false);
      set_Fade(-1);
      m_preserved_ret = m_iDefaultReturnValue;
      return 0;
    }
  }
  FEMenuItem* item = m_firstItem;
  // The next item is read before the current one steps, and the count ends the walk even if the
  // links never reach null.
  for (int n = 0; item && n < m_numItems; ++n) {
    FEMenuItem* next = item->get_next();
    if (m_IsActive) {
      const int r = item->Step(word);
      // Only answers from 4 up are decisions and start the fade; smaller ones are dropped.
      if (r >= 4) {
        if (m_Bgr) m_Bgr->Show(false);
        set_Fade(-1);
        m_preserved_ret = r;
      }
    } else {
      item->StepChildren(word);
    }
    item = next;
  }
  return 0;
}

void FEPauseMenu::Render() {
  // Level 19 still gets icons and statistics, level 20 does not. The bonus position and scale are
  // lent for one draw and then put back, so the menu's own layout survives.
  if (FE_GameInterface.getLevelToLoad() >= kFirstBonusLevel) {
    const ZVec3 position = m_PositionInfo;
    const ZVec2 scale = m_Scale;
    m_PositionInfo = ZVec3(282.0f, 275.0f, 39.0f);
    m_Scale = ZVec2(0.28f, 0.39f);
    FEMenuMenu::Render();
    m_PositionInfo = position;
    m_Scale = scale;
    return;
  }
  FEMenuMenu::Render();
  const ZColor colour(255, 255, 255, fedraw::alphaOf(m_fadeValue));
  m_pImageMouse->set_Color(colour);
  m_pImageCoin->set_Color(colour);
  m_pImageCanister->set_Color(colour);
  m_pImageMouse->Render();
  m_pImageCoin->Render();
  m_pImageCanister->Render();
  printStats();
}

// The font is shared, so its scales are set for each block of text and returned to 1 at the end; a
// new early exit after the first change would have to restore them too.
void FEPauseMenu::printStats() {
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font) return;
  const ZColor colour(255, 255, 255, fedraw::alphaOf(m_fadeValue));
  HUDManager* hud = HUDManager::existingInstance();
  const HUD_DATA& values = CAIManager::instance()->m_HUD;
  // While the timer runs, the current scare count shows; otherwise the HUD's best count, or 0
  // without a HUD.
  const bool timing = hud && hud->get_HUDTimer() && hud->get_HUDTimer()->isTimerActive();
  const int scares = timing ? values.Scares : hud ? hud->get_iBestScares() : 0;
  char text[32];
  font->set_scale_X(0.25f);
  font->set_scale_Y(0.35f);
  std::snprintf(text, sizeof text, "%d/5", scares);
  printCentred(font, text, 222.0f, 254, colour);
  // Padded to three digits: 7 prints as "007".
  std::snprintf(text, sizeof text, "%03d", static_cast<int>(values.Screams));
  printCentred(font, text, 323.0f, 254, colour);
  std::snprintf(text, sizeof text, "%d/5", static_cast<int>(values.Canisters));
  printCentred(font, text, 422.0f, 254, colour);
  font->set_scale_X(0.17f);
  font->set_scale_Y(0.24f);
  if (scares >= 5 && !timing) {
    const int best = hud ? hud->get_fBestScareTime() : 0;
    // The figure is 30 less the stored value: 12 prints as "TIME: 18.0".
    std::snprintf(text, sizeof text, "TIME: %2.1f", static_cast<double>(30 - best));
    printCentred(font, text, 222.0f, 228, colour);
  }
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}
