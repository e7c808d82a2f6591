/*
 * Runs and draws a ten-place score table in two modes that share one frame path. DoRepeate turns
 * the pad into a word, Step acts on it, and leave starts the fade-out and keeps a result that Step
 * returns once nothing is on screen. While inactive the menu draws and steps its items' children
 * instead, until one of them answers 1 and brings it back. printStats reads the scores afresh on
 * each draw, so level, mode, place and score must be set beforehand.
 */
#include "FEBonusResultsMenu.h"

#include <cstdio>

#include "FEBackground.h"
#include "FEDraw.h"
#include "FEMenuItem.h"
#include "Game_SndInterface.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "SRBMemcard.h"
#include "ZController.h"
#include "ZInputManager.h"

namespace {

constexpr int kPlaces = 10;
constexpr int kTop = 315;
constexpr float kTextDepth = 0.00001f;
// The pulsing colour's bounds.
constexpr int kPulseHigh = 150;
constexpr int kPulseLow = 50;

}  // namespace

// The channels start 30 apart inside the pulse bounds, so equal steps make them turn round at
// different times.
FEBonusResultsMenu::FEBonusResultsMenu()
    : m_iCurResult(0),
      m_iCurPlace(0),
      m_iMode(0),
      m_iLevelID(0),
      m_cCurColor(70, 100, 130, 255),
      m_iColorStep(3.0f, 3.0f, 3.0f),
      m_initialSoundPlayed(false) {}

FEBonusResultsMenu::~FEBonusResultsMenu() = default;

void FEBonusResultsMenu::Reset() { FEMenuMenu::Reset(); }

void FEBonusResultsMenu::RenderChildren() {
  if (m_IsActive)
    Render();
  else
    RenderChildrenItems();
}

int FEBonusResultsMenu::DoRepeate() {
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (!pad) return 0;
  const e_type kind = pad->getType();
  if (kind != TYPE_PS2_DIGITAL && kind != TYPE_PS2_DUALSHOCK) return 0;
  if (m_iMode == 0) return FEMenu::DoRepeate();
  // Any button is reported as the triangle bit, so the back test in Step serves both modes.
  const int raw = pad->isAnyButtonPressed() ? FE_PAD_TRIANGLE : 0;
  return filterRepeats(raw, FE_PAD_X | FE_PAD_TRIANGLE);
}

void FEBonusResultsMenu::colorStep() {
  float* steps[3] = {&m_iColorStep.x, &m_iColorStep.y, &m_iColorStep.z};
  const ZColor::Component_e components[3] = {ZColor::eRED, ZColor::eGREEN, ZColor::eBLUE};
  for (int i = 0; i < 3; ++i) {
    unsigned char& c = m_cCurColor[components[i]];
    // The step is cut to a whole number and the sum to a byte; from 50 to 150 by 3 nothing wraps.
    // Red climbs from 70 to 148, would reach 151, is held at 150 and turns back; going down, 48
    // becomes 50.
    int value = static_cast<unsigned char>(c + static_cast<int>(*steps[i]));
    if (value >= kPulseHigh + 1) {
      value = kPulseHigh;
      *steps[i] = -*steps[i];
    } else if (value < kPulseLow) {
      value = kPulseLow;
      *steps[i] = -*steps[i];
    }
    c = static_cast<unsigned char>(value);
  }
}

void FEBonusResultsMenu::leave(int result) {
  playSound(3);
  m_initialSoundPlayed = false;
  if (m_Bgr) m_Bgr->Show(false);
  set_Fade(-1);
  m_preserved_ret = result;
}

int FEBonusResultsMenu::Step(int& word) {
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (m_IsActive) {
    colorStep();
    if (m_Bgr) m_Bgr->Step(word);
    if (m_fadeDir < 0) {
      if (m_iMode == 0 && Game_SndInterface::instance())
        setMusicVolume(static_cast<int>(127.0f * m_fadeValue / 100.0f));
      // Keys and items are not read during the fade-out, so the kept result cannot change before
      // it is returned.
      if (onScreen()) return 0;
      set_Fade(0);
      m_IsActive = false;
      return m_preserved_ret;
    }
    if (m_fadeDir > 0) {
      m_initialSoundPlayed = true;
      if (m_fadeValue >= 100.0f) {
        set_Fade(0);
        set_fadeValue(100.0f);
      }
    }
    if (word & FE_PAD_DOWN) {
      playSound(0);
      if (FEMenuItem* selected = get_SelectedItem()) {
        selected->add_vertVel(-5.0f);
        // Deselecting before selecting the neighbour keeps a lone item selected when its link
        // leads back to itself.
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
    if (m_fadeValue > 90.0f && (word & FE_PAD_TRIANGLE)) {
      leave(kBackResult);
      return 0;
    }
  }
  FEMenuItem* item = m_firstItem;
  // The count ends the walk, since items linked in a ring never reach null.
  for (int n = 0; item && n < m_numItems; ++n) {
    FEMenuItem* next = item->get_next();
    if (m_IsActive) {
      const int r = item->Step(word);
      // Answer 1 hides this menu with result 0 and leaves the item's children to run; 4 and above
      // become the menu's own result after the fade. Other non-zero answers go back at once,
      // without a fade.
      if (r == 1 || r >= 4) {
        leave(r == 1 ? 0 : r);
      } else if (r != 0) {
        return r;
      }
    } else {
      const int r = item->StepChildren(word);
      if (r == 1) {
        if (m_Bgr) m_Bgr->Show(true);
        set_Fade(1);
        m_IsActive = true;
        m_lastActionTime = 0.0f;
        return 0;
      }
      if (r != 0) return r;
    }
    item = next;
  }
  return 0;
}

void FEBonusResultsMenu::Render() {
  FEMenuMenu::Render();
  printStats();
}

void FEBonusResultsMenu::printStats() {
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font) return;
  SRBMemcard* card = SRBMemcard::instance();
  const bool scoreLine = m_iCurPlace == 0 && m_iMode == 0;
  const int step = scoreLine ? 24 : 28;
  const ZColor grey(150, 150, 150, fedraw::alphaOf(m_fadeValue));
  char text[48];
  font->set_scale_X(0.25f);
  font->set_scale_Y(0.31f);
  for (int i = 1; i <= kPlaces; ++i) {
    std::snprintf(text, sizeof text, "%2d. %4d", i, static_cast<int>(card->getHighScore(m_iLevelID, i)));
    const int x = i <= 5 ? 167 : 347;
    // Place 7 is the second row of the right column: y = 315 - 28 = 287, or 291 with the tighter
    // step that makes room for the score line.
    const int y = kTop - ((i - 1) % 5) * step;
    font->PrintText(text, x, y, 1.0f, i == m_iCurPlace ? m_cCurColor : grey, kTextDepth);
  }
  if (scoreLine) {
    std::snprintf(text, sizeof text, "YOUR SCORE: %4d", m_iCurResult);
    font->PrintText(text, 200, kTop - 5 * step, 1.0f, m_cCurColor, kTextDepth);
  }
  // The font object is shared, so its scale is put back for the next text drawn.
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}
