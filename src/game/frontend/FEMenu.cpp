/*
 * Runs the life of a menu as a small state machine around the fade direction: Reset starts the
 * fade in, startBack starts the fade out, and Step moves the value and ends each phase. Input
 * enters at the root through DoRepeate, which samples the pad, and filterRepeats, which thins held
 * buttons into single reports; the resulting word then travels on by reference. The full-screen
 * fader is a single shared instance that active menus update and draw, so starting a fade in one
 * menu affects what the others show.
 */
#include "FEMenu.h"

#include "FEBackground.h"
#include "FEButton.h"
#include "FEDraw.h"
#include "FEMenuItem.h"
#include "QuimblesFadingScreen.h"
#include "SRBMemory.h"
#include "ZController.h"
#include "ZInputManager.h"

int FEMenu::m_CurUniqueID = 4;

namespace {

// The pad word's bits in order (bit i is 1 << i); "other" (bit 7) has no
// button of its own.
const e_button kPadButtons[10] = {BUTTON_DOWN,       BUTTON_UP,         BUTTON_RIGHT,      BUTTON_LEFT,
                                  BUTTON_SELECT,     BUTTON_PS2_SQUARE, BUTTON_PS2_CIRCLE, BUTTON_PS2_X,
                                  BUTTON_PS2_X,      BUTTON_PS2_TRIANGLE};
constexpr int kOtherBit = 7;

// Frames a held button waits before it repeats, and the repeat's rhythm.
constexpr int kRepeatDelay = 30;

}  // namespace

FEMenu::FEMenu()
    : m_IsActive(false),
      m_IsRoot(false),
      m_fadeDir(0),
      m_Bgr(nullptr),
      m_RepeateCounter{},
      m_lastPad(0),
      m_fadeValue(0.0f),
      m_preserved_ret(0),
      m_pButtonBack(nullptr),
      m_pButtonEnter(nullptr),
      m_save_callback(nullptr) {}

FEMenu::~FEMenu() {
  delete m_Bgr;
  delete m_pButtonBack;
  delete m_pButtonEnter;
  m_Bgr = nullptr;
  m_pButtonBack = nullptr;
  m_pButtonEnter = nullptr;
}

int FEMenu::Step() {
  int word = m_IsRoot ? DoRepeate() : 0;
  return Step(word);
}

// The fade moves before the activity test, so it also runs on an inactive menu. A fade out returns
// from its own branch on every path, so TRIANGLE is not looked at again until that fade has ended.
int FEMenu::Step(int& word) {
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (!m_IsActive) return 0;
  QuimblesFadingScreen::instance()->update();
  if (m_Bgr) m_Bgr->Step(word);
  if (m_fadeDir < 0) {
    if (onScreen()) return 0;
    // Clearing the direction and the active flag together is what makes the result appear once:
    // the next Step stops at the activity test and returns 0.
    set_Fade(0);
    m_IsActive = false;
    QuimblesFadingScreen::instance()->Fade(-5.0f);
    return m_preserved_ret;
  }
  if (m_fadeDir > 0 && m_fadeValue >= 100.0f) {
    set_Fade(0);
    set_fadeValue(100.0f);
  }
  if ((word & FE_PAD_TRIANGLE) && !m_IsRoot) {
    playSound(1);
    startBack();
  }
  return 0;
}

void FEMenu::startBack() {
  if (m_Bgr) m_Bgr->Show(false);
  set_Fade(-1);
  m_preserved_ret = 1;
}

void FEMenu::RenderChildren() {
  if (m_IsActive) Render();
}

// The fade value is left as it is, so a menu reset halfway through a fade out rises from there and
// does not jump to 0.
void FEMenu::Reset() {
  set_Fade(1);
  if (m_Bgr) m_Bgr->Show(true);
  m_IsActive = true;
}

void FEMenu::set_IsActive(bool active) {
  m_IsActive = active;
  set_Fade(1);
  if (m_Bgr) m_Bgr->Show(active);
}

int FEMenu::DoRepeate() {
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (!pad) return 0;
  const e_type kind = pad->getType();
  if (kind != TYPE_PS2_DIGITAL && kind != TYPE_PS2_DUALSHOCK) return 0;
  int raw = 0;
  for (int i = 0; i < 10; ++i)
    if (i != kOtherBit && pad->getButton(kPadButtons[i]) != 0) raw |= 1 << i;
  // Tested only when no mapped button is down, so this bit never appears together with another
  // one.
  if (raw == 0 && pad->isAnyButtonPressed()) raw = FE_PAD_OTHER;
  return filterRepeats(raw, (1 << 8) | (1 << 9));
}

int FEMenu::filterRepeats(int raw, int onceBits) {
  int filtered = 0;
  for (int i = 0; i < 10; ++i) {
    const int bit = 1 << i;
    if (!(raw & bit)) {
      m_RepeateCounter[i] = 0;
      continue;
    }
    const int count = ++m_RepeateCounter[i];
    // The test count & 2 passes two counts in four: 30 and 31 fail, 32 and 33 pass, 34 and 35
    // fail, 36 passes. The gate below then drops the second of each pair, so 33 is silent and 32
    // and 36 are reported.
    const bool keep = (onceBits & bit) ? count == 1 : count == 1 || (count >= kRepeatDelay && (count & 2) == 0);
    if (keep) filtered |= bit;
  }
  const int word = m_lastPad != 0 ? 0 : filtered;
  // Keeps the filtered bits and not the gated word; storing the word would leave 0 here after a
  // dropped frame and open the gate one frame earlier.
  m_lastPad = filtered;
  return word;
}

bool FEMenu::onScreen() { return m_fadeValue > 0.0f || (m_Bgr && m_Bgr->onScreen()); }

void FEMenu::set_fadeValue(float value) {
  m_fadeValue = value < 0.0f ? 0.0f : value > 100.0f ? 100.0f : value;
}

void FEMenu::set_Fade(int dir) {
  m_fadeDir = dir;
  if (dir < 0) QuimblesFadingScreen::instance()->Fade(5.0f);
  if (dir > 0) QuimblesFadingScreen::instance()->Fade(-5.0f);
}

void FEMenu::playSound(int patch) { fedraw::playSound(patch); }

void FEMenu::Render() {
  if (m_Bgr) m_Bgr->Render();
  if (m_pButtonBack) m_pButtonBack->Render();
  if (m_pButtonEnter) m_pButtonEnter->Render();
  QuimblesFadingScreen::instance()->Render();
}

void FEMenu::set_Bgr(FEBackground* background) {
  // Setting the same background again must not delete it, since the pointer is stored right after.
  if (background != m_Bgr) delete m_Bgr;
  m_Bgr = background;
}

void FEMenu::set_ButtonCancel(const char* text, const ZVec3& position) {
  delete m_pButtonBack;
  m_pButtonBack = FEButton::makeHint(2, text, position);
}

void FEMenu::set_ButtonEnter(const char* text, const ZVec3& position) {
  delete m_pButtonEnter;
  m_pButtonEnter = FEButton::makeHint(0, text, position);
}
