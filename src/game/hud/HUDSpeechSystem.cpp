/*
 * Joins a plate, a text and a button sign into one dialogue box. Show only starts the opening or
 * closing and tells HUDManager; later Step calls carry it out, letting the plate move while the
 * text is hidden and the text run once the plate is fully open. The button is read from an action
 * plate that HUDManager owns, so each use fetches it again and allows for null.
 */
#include "HUDSpeechSystem.h"

#include "HUDManager.h"
#include "QuimblesHUDActionPlate.h"

HUDSpeechSystem::HUDSpeechSystem() : m_iSpeechType(0), m_ButtonPushed(false) {
  m_Bgr.setWidth(m_Width);
  m_Bgr.setHigh(m_High);
  set_Position((640.0f - m_Width) / 2.0f, kPositionY);
}

HUDSpeechSystem::~HUDSpeechSystem() {}

bool HUDSpeechSystem::is_OnScreen() { return m_Text.is_Active() || m_Bgr.is_Active(); }

bool HUDSpeechSystem::setWidth(float w) {
  if (!HUDScreenDefinition::setWidth(w)) return false;
  // The plate ignores the argument and rebuilds its outline from the shared width, so the base
  // must have stored the new value first.
  m_Bgr.setWidth(w);
  return true;
}

bool HUDSpeechSystem::setHigh(float h) {
  if (!HUDScreenDefinition::setHigh(h)) return false;
  m_Bgr.setHigh(h);
  return true;
}

void HUDSpeechSystem::addText(const char* text) {
#if defined(QUIMBLES_OLDER)
  m_SpeechButton.Show(false);
#endif
  m_Text.set_pText(text);
  // The arrows still describe the previous text; Step sets them again once the new one is fully
  // typed.
  m_Bgr.set_bShowScrollUpBar(false);
  m_Bgr.set_bShowScrollDownBar(false);
}

void HUDSpeechSystem::Clear() {
  m_Text.set_pText(nullptr);
  m_Bgr.set_bShowScrollUpBar(false);
  m_Bgr.set_bShowScrollDownBar(false);
}

void HUDSpeechSystem::Show(bool on) {
  if (on) {
    m_Bgr.Show(true);
    m_Text.Show(true);
    HUDManager::instance()->showSpeech(true);
    m_Bgr.setType(m_iSpeechType);
  } else {
    m_Bgr.Show(false);
    m_Text.Show(false);
    m_Bgr.set_bShowScrollUpBar(false);
    m_Bgr.set_bShowScrollDownBar(false);
    HUDManager::instance()->showSpeech(false);
#if defined(QUIMBLES_OLDER)
    m_SpeechButton.Show(false);
#endif
  }
}

void HUDSpeechSystem::Step() {
  // On closing, the text is not hidden at first, so the plate holds still until the fade is over.
  // On opening, the hidden text lets the plate unroll at once.
  if (m_Text.isHide()) m_Bgr.HideShowStep();
  m_Bgr.Step();
  if (m_Bgr.is_OnScreen()) m_Text.Step();
  if (m_Text.is_OnScreen()) {
    m_Bgr.set_bShowScrollDownBar(m_Text.get_LinesTotal() - m_Text.get_curStartLine() >= QuimblesHudSpeechText::kWindowLines);
    m_Bgr.set_bShowScrollUpBar(m_Text.get_curStartLine() > 0);
  }
#if defined(QUIMBLES_OLDER)
  m_SpeechButton.Step();
#endif
}

void HUDSpeechSystem::Render() {
  m_Bgr.Render();
  if (m_Bgr.is_OnScreen()) m_Text.Render1();
#if defined(QUIMBLES_OLDER)
  m_SpeechButton.Render();
#endif
}

void HUDSpeechSystem::Reset() {
#if defined(QUIMBLES_OLDER)
  m_SpeechButton.Reset();
#endif
  // The plate is cleared at once, without rolling up, and unlike Show this does not notify
  // HUDManager.
  m_Bgr.Reset();
  m_Text.Reset();
  m_Bgr.set_bShowScrollUpBar(false);
  m_Bgr.set_bShowScrollDownBar(false);
}

void HUDSpeechSystem::ShowScrollButton() {
#if defined(QUIMBLES_OLDER)
  m_SpeechButton.set_Type(QuimblesHUDSpeechButton::TYPE_PLAY);
  m_SpeechButton.Show(true);
#endif
  if (QuimblesHUDActionPlate* plate = HUDManager::instance()->getPlate(kButtonPlate)) plate->ShowSign(0);
}

void HUDSpeechSystem::ShowStopButton() {
#if defined(QUIMBLES_OLDER)
  m_SpeechButton.set_Type(QuimblesHUDSpeechButton::TYPE_STOP);
  m_SpeechButton.Show(true);
#endif
  if (QuimblesHUDActionPlate* plate = HUDManager::instance()->getPlate(kButtonPlate)) plate->ShowSign(1);
}

void HUDSpeechSystem::HideButton() {
#if defined(QUIMBLES_OLDER)
  m_SpeechButton.Show(false);
#endif
  if (QuimblesHUDActionPlate* plate = HUDManager::instance()->getPlate(kButtonPlate)) plate->ShowSign(-1);
}

// Reports a press when it ends: if the plate is pushed for two calls and then let go, the answers
// are false, false, true, false. m_ButtonPushed carries the press from call to call, so this must
// be polled while the plate is pushed or the press is missed. A null plate counts as not pushed.
bool HUDSpeechSystem::is_ButtonPushed() {
  QuimblesHUDActionPlate* plate = HUDManager::instance()->getPlate(kButtonPlate);
  if (plate && plate->get_bPushed()) {
    m_ButtonPushed = true;
    return false;
  }
  if (m_ButtonPushed) {
    m_ButtonPushed = false;
    return true;
  }
  return false;
}
