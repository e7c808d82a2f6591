// The HUD manager: construction order, frame orders, game modes, the best
// result and awards.
#include "HUDManager.h"

#include "CAIManager.h"
#include "HUDAwardEffect.h"
#include "HUDCoinsContainer.h"
#include "HUDDisabledInputScreen.h"
#include "HUDGuy.h"
#include "HUDHeldObject.h"
#include "HUDLogoAwardObject.h"
#include "HUDMouseTimer.h"
#include "HUDSpeechSystem.h"
#include "HUDVXDTextEffect.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHUDButton.h"
#include "RWWrapper.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "ZVec3.h"

// Set only after the constructor has returned, so nothing built by that constructor may call
// instance(): it would still find null and start a second manager.
HUDManager* HUDManager::m_pInstance = nullptr;
const char HUDManager::kDictionaryName[] = "HUDtexts";

namespace {

// Action plates: pad-button id and type (the sign texts follow the type).
#if defined(QUIMBLES_OLDER)
// The older builds' speech plate is plate 2, on the cross button.
const int kPlateButtons[HUDManager::kNumPlates] = {2, 2, 0, 0, 2, 2, 3, 1, 0, 3, 2};
#else
// Reset replaces the ids of plates 0 to 7 with those from the application settings; plates 8 to 10
// keep the 0, 3 and 2 given here.
const int kPlateButtons[HUDManager::kNumPlates] = {2, 2, 3, 0, 2, 2, 3, 1, 0, 3, 2};
#endif
// Pad buttons: pad-button id (type = index).
const int kButtonIds[HUDManager::kNumButtons] = {0, 3, 1, 2};
// Counters: hide delay at construction; counters 2 and 3 count to 5.
const float kCounterDelays[HUDManager::kNumCounters] = {20.0f, 30.0f, 20.0f, 30.0f};
// Hide delays when play starts (the lives counter 10 here).
const float kPlayDelays[HUDManager::kNumCounters] = {20.0f, 10.0f, 20.0f, 30.0f};
// Also the value that startAwardEffect stores for a completed set and compares the other set with.
constexpr int kCountedTotal = 5;
// Lies inside the bonus range below, so level 24 gets both the hint buttons in play and the coin
// counter in a pause.
constexpr int kHintLevel = 24;
constexpr int kFirstBonusLevel = 20;
constexpr int kLastBonusLevel = 24;
constexpr int kBestResultScares = 5;

// The half is parked hidden at z -100. This position is only a resting place, since ShowAward sets
// a new one for each of its types 0 to 3.
HUDLogoAwardObject* makeLogo(const char* model) {
  HUDLogoAwardObject* logo = SRB_NEW HUDLogoAwardObject();
  SRBFilename file(model);
  logo->LoadModel(&file);
  logo->set_Position(ZVec3(20.0f, 50.5f, -100.0f));
  logo->setWorldID(2);
  logo->Show(false);
  return logo;
}

// Showing, hiding and the waiting time of a counter; the older build's one
// coin counter is always drawn and has neither.
void showCounter(HUDCoinsContainer* counter, bool on) {
#if defined(QUIMBLES_VARIANT_OLD)
  (void)counter;
  (void)on;
#else
  counter->Show(on);
#endif
}

void setCounterDelay(HUDCoinsContainer* counter, float seconds) {
#if defined(QUIMBLES_VARIANT_OLD)
  (void)counter;
  (void)seconds;
#else
  counter->setDelayValue(seconds);
#endif
}

// The reference lets the member be cleared along with the object. Deleting null is harmless, so
// widgets that were not created need no test.
template <class T>
void destroy(T*& widget) {
  delete widget;
  widget = nullptr;
}

}  // namespace

HUDManager* HUDManager::instance() {
  if (!m_pInstance) m_pInstance = SRB_NEW HUDManager();
  return m_pInstance;
}

// The pointer must be cleared here because the destructor leaves it alone; the next instance()
// then builds a fresh manager.
void HUDManager::destroyInstanceForTest() {
  delete m_pInstance;
  m_pInstance = nullptr;
}

// Every widget is created here and owned by the manager until its destructor. The texture
// dictionary is set before the first widget and saved after the last, so a widget that loads
// models has to be created between those two calls. The mode starts at -1, which stands for no
// mode until setGameMode is called.
HUDManager::HUDManager()
    : m_HUDHeld(nullptr),
      m_HUDGuy(nullptr),
      m_HUDTimer(nullptr),
      m_iBestScares(0),
      m_fBestScareTime(0),
      m_iCurScares(0),
      m_HUDSpeech(nullptr),
      m_HUDDisabledEffect(nullptr),
      m_HUDPlates{},
      m_HUDButtons{},
      m_HUDCoins{},
      m_HUDAward(nullptr),
      m_HUDLogoLeft(nullptr),
      m_HUDLogoRight(nullptr),
      m_HADVXDAlarm(nullptr),
      m_iGameMode(-1) {
  // Models loaded below find their textures in the HUD's dictionary.
  RWWrapper::instance()->setTextureDictionary(kDictionarySlot, kDictionaryName);
  if (!m_HUDSpeech) m_HUDSpeech = SRB_NEW HUDSpeechSystem();
  if (!m_HUDDisabledEffect) m_HUDDisabledEffect = SRB_NEW HUDDisabledInputScreen();
  for (int i = 0; i < kNumPlates; ++i) {
    m_HUDPlates[i] = SRB_NEW QuimblesHUDActionPlate();
    m_HUDPlates[i]->set_ButtonID(kPlateButtons[i]);
    m_HUDPlates[i]->set_Type(i);
  }
  for (int i = 0; i < kNumButtons; ++i) {
    m_HUDButtons[i] = SRB_NEW QuimblesHUDButton();
    m_HUDButtons[i]->set_ButtonID(kButtonIds[i]);
    m_HUDButtons[i]->set_Type(i);
  }
#if defined(QUIMBLES_VARIANT_OLD)
  // The older build's HUD counts coins only.
  if (!m_HUDCoins[0]) m_HUDCoins[0] = SRB_NEW HUDCoinsContainer();
#else
  for (int i = 0; i < kNumCounters; ++i) {
    if (m_HUDCoins[i]) continue;
    m_HUDCoins[i] = SRB_NEW HUDCoinsContainer();
    m_HUDCoins[i]->set_Type(i);
    // These delays last only until the first switch to play, which sets kPlayDelays; counter 1
    // then goes from 30 to 10.
    setCounterDelay(m_HUDCoins[i], kCounterDelays[i]);
    if (i >= 2) m_HUDCoins[i]->setNumTotalCoins(kCountedTotal);
  }
#endif
  m_HUDGuy = SRB_NEW HUDGuy();
  m_HUDHeld = SRB_NEW HUDHeldObject();
  m_HUDTimer = SRB_NEW HUDMouseTimer();
  m_HUDAward = SRB_NEW HUDAwardEffect();
  m_HUDLogoLeft = makeLogo("FONTS/Xtra/logo_lt.dff");
  m_HUDLogoRight = makeLogo("FONTS/Xtra/logo_rt.dff");
  m_HADVXDAlarm = SRB_NEW HUDVXDTextEffect();
  RWWrapper::instance()->saveTextureDictionary(kDictionarySlot, kDictionaryName);
}

HUDManager::~HUDManager() {
  destroy(m_HUDSpeech);
  destroy(m_HUDDisabledEffect);
  for (QuimblesHUDActionPlate*& plate : m_HUDPlates) destroy(plate);
  for (QuimblesHUDButton*& button : m_HUDButtons) destroy(button);
  for (HUDCoinsContainer*& counter : m_HUDCoins) destroy(counter);
  destroy(m_HUDGuy);
  destroy(m_HUDHeld);
  destroy(m_HUDTimer);
  destroy(m_HUDAward);
  destroy(m_HUDLogoLeft);
  destroy(m_HUDLogoRight);
  destroy(m_HADVXDAlarm);
}

// ---- frames ----------------------------------------------------------------------------------------

bool HUDManager::update() {
  // The speech, mouse timer, award and logos are advanced only here. updatePause leaves them out,
  // so a new widget that must keep moving in a pause has to be added to both methods.
  if (m_HUDSpeech) m_HUDSpeech->Step();
  if (m_HUDDisabledEffect) m_HUDDisabledEffect->update();
  for (QuimblesHUDButton* button : m_HUDButtons)
    if (button) button->Step();
  for (QuimblesHUDActionPlate* plate : m_HUDPlates)
    if (plate) plate->Step();
  for (HUDCoinsContainer* counter : m_HUDCoins)
    if (counter) counter->update();
  if (m_HUDGuy) m_HUDGuy->update();
  if (m_HUDHeld) m_HUDHeld->Step();
  if (m_HUDTimer) m_HUDTimer->update();
  if (m_HADVXDAlarm) m_HADVXDAlarm->Step();
  if (m_HUDAward) m_HUDAward->Step();
  if (m_HUDLogoLeft) m_HUDLogoLeft->Step();
  if (m_HUDLogoRight) m_HUDLogoRight->Step();
  return true;
}

bool HUDManager::updatePause() {
  if (m_HUDDisabledEffect) m_HUDDisabledEffect->update();
  for (QuimblesHUDButton* button : m_HUDButtons)
    if (button) button->Step();
  for (QuimblesHUDActionPlate* plate : m_HUDPlates)
    if (plate) plate->Step();
  for (HUDCoinsContainer* counter : m_HUDCoins)
    if (counter) counter->update();
  if (m_HUDGuy) m_HUDGuy->update();
  if (m_HUDHeld) m_HUDHeld->Step();
  if (m_HADVXDAlarm) {
    // Repeated on each paused frame, so the alarm text stays off throughout. Leaving the pause
    // does not turn it on again; that takes a new showVXDAlarm(true). The figure's siren is not
    // touched.
    m_HADVXDAlarm->setMode(0);
    m_HADVXDAlarm->Step();
  }
  return true;
}

void HUDManager::Render() {
  // Only the speech depends on the mode. Buttons, plates, the held object and the logos are
  // stepped by the manager but get no Render call from it.
  if (m_HUDSpeech && m_iGameMode != HUD_GAME_MODE_PAUSED) m_HUDSpeech->Render();
  if (m_HUDDisabledEffect) m_HUDDisabledEffect->Render();
  for (HUDCoinsContainer* counter : m_HUDCoins)
    if (counter) counter->Render();
  if (m_HUDGuy) m_HUDGuy->Render();
  if (m_HUDTimer) m_HUDTimer->Render();
  if (m_HUDAward) m_HUDAward->Render();
  if (m_HADVXDAlarm) m_HADVXDAlarm->Render();
}

// ---- modes --------------------------------------------------------------------------------------------

void HUDManager::setGameMode(int mode) {
  // Stored before the switch, so an unlisted mode is still remembered although it changes no
  // widget.
  m_iGameMode = mode;
  auto showCounters = [this](bool on) {
    for (HUDCoinsContainer* counter : m_HUDCoins)
      if (counter) showCounter(counter, on);
  };
  // Hides the holder and drops its model, so the object is gone when play resumes. The speech mode
  // only hides the holder, and play can show the same object again.
  auto emptyHolder = [this]() {
    if (m_HUDHeld) {
      m_HUDHeld->Show(false);
      m_HUDHeld->SetHeldObject(nullptr);
    }
  };
  auto hideSigns = [this]() {
    for (QuimblesHUDActionPlate* plate : m_HUDPlates)
      if (plate) plate->ShowSign(-1);
  };
  auto showButtons = [this](bool on) {
    for (QuimblesHUDButton* button : m_HUDButtons)
      if (button) button->ShowButton(on);
  };
  auto hideLogos = [this]() {
    if (m_HUDLogoLeft) m_HUDLogoLeft->Show(false);
    if (m_HUDLogoRight) m_HUDLogoRight->Show(false);
  };
  const int level = FE_GameInterface.getLevelToLoad();
  switch (mode) {
    case HUD_GAME_MODE_PLAY:
      // A request for play while a speech is on screen becomes the speech mode. The nested call
      // stores that mode and goes no deeper, because the speech case never asks for play; the
      // return keeps the play widgets from being shown.
      if (m_HUDSpeech && m_HUDSpeech->is_OnScreen()) {
        setGameMode(HUD_GAME_MODE_SPEECH);
        return;
      }
      if (m_HUDGuy) m_HUDGuy->Show(true);
      if (m_HUDHeld) m_HUDHeld->Show(true);
      for (int i = 0; i < kNumCounters; ++i) {
        if (!m_HUDCoins[i]) continue;
        // The delays are set on every entry to play because a pause leaves -1 in counter 0 or
        // counter 1.
        setCounterDelay(m_HUDCoins[i], kPlayDelays[i]);
        showCounter(m_HUDCoins[i], true);
      }
      // Called for every level, so leaving level 24 switches the hint state off again.
      setHintMode(level == kHintLevel);
      showButtons(true);
      hideSigns();
      break;
    case HUD_GAME_MODE_CLEARED:
      // The figure is left as it is here, whereas fading hides it too.
      emptyHolder();
      showCounters(false);
      hideSigns();
      showButtons(false);
      if (m_HUDTimer) m_HUDTimer->Show(false);
      hideLogos();
      break;
    case HUD_GAME_MODE_PAUSED:
      // A pause shows a single counter: level 22 shows counter 0 (coins), level 19 shows counter 1
      // (lives). Figure, holder, signs and buttons keep the state they had.
      if (level >= kFirstBonusLevel && level <= kLastBonusLevel) {
        if (m_HUDCoins[0]) {
          setCounterDelay(m_HUDCoins[0], -1.0f);
          showCounter(m_HUDCoins[0], true);
        }
        for (int i = 1; i < kNumCounters; ++i)
          if (m_HUDCoins[i]) showCounter(m_HUDCoins[i], false);
      } else {
        if (m_HUDCoins[0]) showCounter(m_HUDCoins[0], false);
        if (m_HUDCoins[1]) {
          setCounterDelay(m_HUDCoins[1], -1.0f);
          showCounter(m_HUDCoins[1], true);
        }
        for (int i = 2; i < kNumCounters; ++i)
          if (m_HUDCoins[i]) showCounter(m_HUDCoins[i], false);
      }
      break;
    case HUD_GAME_MODE_FADING:
      if (m_HUDTimer) m_HUDTimer->Show(false);
      if (m_HUDGuy) m_HUDGuy->Show(false);
      emptyHolder();
      showCounters(false);
      hideSigns();
      showButtons(false);
      hideLogos();
      break;
    case HUD_GAME_MODE_SPEECH:
      if (m_HUDGuy) m_HUDGuy->Show(false);
      if (m_HUDHeld) m_HUDHeld->Show(false);
      showCounters(false);
      break;
    default:
      break;
  }
}

void HUDManager::showSpeech(bool on) {
  setGameMode(on ? HUD_GAME_MODE_SPEECH : HUD_GAME_MODE_PLAY);
  // These calls come after setGameMode and have the last word, so the figure, holder and counters
  // follow the argument even if the request for play was turned into speech.
  if (m_HUDGuy) m_HUDGuy->Show(!on);
  if (m_HUDHeld) m_HUDHeld->Show(!on);
  for (HUDCoinsContainer* counter : m_HUDCoins)
    if (counter) showCounter(counter, !on);
}

// Leaves the game mode, figure, plates and buttons unchanged. Hiding also ends the alarm text and
// the mouse timer, and showing does not bring those two back.
void HUDManager::Show(bool on) {
  for (HUDCoinsContainer* counter : m_HUDCoins)
    if (counter) showCounter(counter, on);
  if (m_HUDHeld) m_HUDHeld->Show(on);
  if (!on) {
    if (m_HADVXDAlarm) m_HADVXDAlarm->setMode(0);
    if (m_HUDTimer) m_HUDTimer->Show(false);
  }
}

void HUDManager::setHintMode(bool on) {
  // Id 1 and type 2 repeat what the constructor gives button 2, so keep them in step with
  // kButtonIds.
  if (on && !m_HUDButtons[2]) {
    m_HUDButtons[2] = SRB_NEW QuimblesHUDButton();
    m_HUDButtons[2]->set_ButtonID(1);
    m_HUDButtons[2]->set_Type(2);
  }
  for (QuimblesHUDButton* button : m_HUDButtons)
    if (button) button->set_bControllerState(on);
}

// Counts only plates and buttons with activity above 0; a visible counter, figure or speech does
// not make it true.
bool HUDManager::onScreen() {
  int visible = 0;
  for (QuimblesHUDActionPlate* plate : m_HUDPlates)
    if (plate && plate->get_Activity() > 0.0f) ++visible;
  for (QuimblesHUDButton* button : m_HUDButtons)
    if (button && button->get_Activity() > 0.0f) ++visible;
  return visible != 0;
}

void HUDManager::Reset() {
  if (m_HUDSpeech) m_HUDSpeech->Reset();
  if (m_HUDDisabledEffect) m_HUDDisabledEffect->Reset();
  for (HUDCoinsContainer* counter : m_HUDCoins)
    if (counter) counter->Reset();
  if (m_HUDGuy) m_HUDGuy->Reset();
  const QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  // The player's settings decide these ids by plate: use for 0, 1, 4 and 5, attack for 2 and 6,
  // jump for 3, scare for 7. The order must match the plate types, which equal the plate indices.
  const int ids[8] = {
      settings->get_iButtonIDforUse(),    settings->get_iButtonIDforUse(),    settings->get_iButtonIDforAttack(),
      settings->get_iButtonIDforJump(),   settings->get_iButtonIDforUse(),    settings->get_iButtonIDforUse(),
      settings->get_iButtonIDforAttack(), settings->get_iButtonIDforScare(),
  };
  for (int i = 0; i < 8; ++i)
    if (m_HUDPlates[i]) m_HUDPlates[i]->set_ButtonID(ids[i]);
  for (QuimblesHUDActionPlate* plate : m_HUDPlates)
    if (plate) plate->ResetPosition();
  if (m_HUDTimer) m_HUDTimer->Show(false);
}

// Kept apart from Reset, which leaves the best result standing.
void HUDManager::ResetValues() {
  m_iBestScares = 0;
  m_fBestScareTime = 0;
  m_iCurScares = 0;
}

// ---- widgets and counters ---------------------------------------------------------------------------

QuimblesHUDButton* HUDManager::getButton(int index) {
  // Null comes back both for an index out of range and for an empty slot, so callers must test the
  // result. The two getters below behave the same way.
  return index >= 0 && index < kNumButtons ? m_HUDButtons[index] : nullptr;
}

QuimblesHUDActionPlate* HUDManager::getPlate(int index) {
  return index >= 0 && index < kNumPlates ? m_HUDPlates[index] : nullptr;
}

HUDCoinsContainer* HUDManager::get_HUDCoins(int index) const {
  return index >= 0 && index < kNumCounters ? m_HUDCoins[index] : nullptr;
}

void HUDManager::updateCoins(int n) {
  if (m_HUDCoins[0]) m_HUDCoins[0]->setNumCoins(n);
}

void HUDManager::updateLives(int n) {
  if (m_HUDCoins[1]) m_HUDCoins[1]->setNumCoins(n);
}

void HUDManager::updateCanisters(int n) {
  if (m_HUDCoins[2]) m_HUDCoins[2]->setNumCoins(n);
}

void HUDManager::updateMice(int n) {
  if (m_HUDCoins[3]) m_HUDCoins[3]->setNumCoins(n);
  // Every count is stored, but only one of 5 or more is offered as a best result, with the timer
  // read at that moment. A count of 4 never reaches updateBestMice from here.
  m_iCurScares = n;
  if (n >= kBestResultScares && m_HUDTimer) updateBestMice(n, m_HUDTimer->getSeconds());
}

void HUDManager::updateBestMice(int scares, float seconds) {
  // More scares win whatever the time; with equal scares the larger time wins. The stored time has
  // lost its fraction, so after 5 scares at 12.7 (kept as 12) a result of 5 at 12.5 still passes
  // and stores 12 again.
  const bool better = scares > m_iBestScares ||
                      (scares == m_iBestScares && seconds > static_cast<float>(m_fBestScareTime));
  if (!better) return;
  // The bounds are tested before the cast because converting a float outside the int range is
  // undefined in C++. The negated tests also catch NaN, which ends up at the upper bound.
  m_iBestScares = scares;
  // Truncated toward zero; seconds past the int range keep its bound.
  if (!(seconds < 2147483648.0f))
    m_fBestScareTime = 2147483647;
  else if (!(seconds > -2147483648.0f))
    m_fBestScareTime = -2147483647 - 1;
  else
    m_fBestScareTime = static_cast<int>(seconds);
  m_iCurScares = m_iBestScares;
}

void HUDManager::updateHeldObject(const char* modelName) {
  if (m_HUDHeld) m_HUDHeld->SetHeldObject(modelName);
}

void HUDManager::showVXDAlarm(bool on) {
  // A hidden figure takes the alarm as off, while the text below follows the argument regardless.
  if (m_HUDGuy) m_HUDGuy->ShowAlarm(on);
  if (m_HADVXDAlarm) m_HADVXDAlarm->setMode(on ? 1 : 0);
}

void HUDManager::startAwardEffect(int kind) {
  // A reference, so the assignments below change the game's own values and not a copy.
  HUD_DATA& values = CAIManager::instance()->m_HUD;
  if (kind == 0) {
    values.Scares = kCountedTotal;
    if (m_HUDLogoLeft) m_HUDLogoLeft->ShowAward(true, 0);
    // With Canisters already 5, kind 0 drops the left half and fades in the right one at the same
    // target; with 3, only the left half appears. Kind 1 mirrors this, and other kinds go straight
    // to the award effect.
    if (values.Canisters == kCountedTotal && m_HUDLogoRight) m_HUDLogoRight->ShowAward(true, 1);
  } else if (kind == 1) {
    values.Canisters = kCountedTotal;
    if (m_HUDLogoRight) m_HUDLogoRight->ShowAward(true, 0);
    if (values.Scares == kCountedTotal && m_HUDLogoLeft) m_HUDLogoLeft->ShowAward(true, 1);
  }
  if (m_HUDAward) m_HUDAward->startAward(kind);
}
