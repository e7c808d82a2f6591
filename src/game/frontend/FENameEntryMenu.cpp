/*
 * Runs an on-screen keyboard that edits a short name with the pad. Each Step reads getKey once,
 * plays an opening in which the keys light up in random order, and afterwards applies moves,
 * editing and closing to that one key word in a fixed order. Step answers 1 while the menu is open
 * and 0 once it has closed; m_Text then holds the name, emptied if the entry was cancelled.
 * m_curSelected and the letters' own selected flags have to agree, so a move calls deselect before
 * it changes the index through select.
 */
#include "FENameEntryMenu.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "FEButton.h"
#include "FEDraw.h"
#include "PauseMenuBackground.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "SRBMemory.h"
#include "ZColor.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "ZMath.h"

namespace {

// The keys' characters in key order.
const char kKeys[FENameEntryMenu::kNumKeys + 1] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!.()+-<>";
// The pad buttons of getKey's bits, bit i being 1 << i.
const e_button kKeyButtons[9] = {BUTTON_DOWN,          BUTTON_UP,         BUTTON_RIGHT,
                                 BUTTON_LEFT,          BUTTON_PS2_X,      BUTTON_PS2_TRIANGLE,
                                 BUTTON_PS2_SQUARE,    BUTTON_PS2_CIRCLE, BUTTON_START};
constexpr int kRepeatDelay = 30;

constexpr float kNameScale = 0.35f;
constexpr float kCursorScale = 0.3f;
constexpr float kTextDepth = 0.00001f;

}  // namespace

FENameEntryMenu::FENameEntryMenu()
    : m_Text(nullptr),
      m_pButtonBack(nullptr),
      m_pButtonEnter(nullptr),
      m_pButtonErase(nullptr),
      m_RepeateCounter{},
      m_lastPad(0),
      m_curSelected(0),
      m_bInIntroduction(true),
      m_introDelayCounter(0),
      m_curScale(1.0f),
      m_scaleDir(0.02f),
      m_curRot(0.0f),
      m_velRot(2.0f),
      m_bGoBackFlag(false),
      m_IsActive(true),
      m_pBgr(nullptr) {
  m_Text = SRB_NEW char[kTextSize];
  std::snprintf(m_Text, kTextSize, "%s", "ZYVRAK");
  for (int i = 0; i < kNumKeys; ++i) {
    m_Letters2d[i].set_ReferChar(kKeys[i]);
    // Ten keys to a row, with later rows lower: key 23 stands at x = 185 + 30 x 3 = 275 and y =
    // 290 - 32.5 x 2 = 225.
    m_Letters2d[i].set_Position(
        ZVec3(185.0f + 30.0f * static_cast<float>(i % 10), 290.0f - 32.5f * static_cast<float>(i / 10), 0.01f));
  }
  // Agrees with m_curSelected = 0, and marks key 0 as activated before the opening looks for unlit
  // keys.
  m_Letters2d[0].set_bSelected(true);
  m_pBgr = SRB_NEW PauseMenuBackground();
#if !defined(QUIMBLES_OLDER)  // the older builds' pause panel carries no text title
  m_pBgr->setTitle("NAME");
#endif
  m_pBgr->Show(true);
  m_pButtonEnter = FEButton::makeHint(0, "SELECT", ZVec3(462.0f, 40.0f, 0.0005f));
  m_pButtonBack = FEButton::makeHint(2, "CANCEL", ZVec3(482.0f, 100.0f, 0.0005f));
  m_pButtonErase = FEButton::makeHint(3, "ERASE", ZVec3(472.0f, 70.0f, 0.0005f));
}

FENameEntryMenu::~FENameEntryMenu() {
  delete[] m_Text;
  m_Text = nullptr;
  delete m_pBgr;
  delete m_pButtonBack;
  delete m_pButtonEnter;
  delete m_pButtonErase;
  m_pBgr = nullptr;
  m_pButtonBack = nullptr;
  m_pButtonEnter = nullptr;
  m_pButtonErase = nullptr;
}

// Null gives an empty name; longer text is cut to fit kTextSize with its terminator.
void FENameEntryMenu::set_Text(const char* text) { std::snprintf(m_Text, kTextSize, "%s", text ? text : ""); }

void FENameEntryMenu::playSound(int patch) { fedraw::playSound(patch); }

int FENameEntryMenu::getKey() {
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (!pad) return 0;
  const e_type kind = pad->getType();
  if (kind != TYPE_PS2_DIGITAL && kind != TYPE_PS2_DUALSHOCK) return 0;
  int filtered = 0;
  for (int i = 0; i < 9; ++i) {
    if (pad->getButton(kKeyButtons[i]) == 0) {
      m_RepeateCounter[i] = 0;
      continue;
    }
    const int count = ++m_RepeateCounter[i];
    // Holds at count 1 and then, from the delay on, in pairs: 30 and 31 have the 2 bit set, so the
    // first pair is 32 and 33, the next 36 and 37.
    if (count == 1 || (count >= kRepeatDelay && (count & 2) == 0)) filtered |= 1 << i;
  }
  // Passes a word only if the frame before had none, which leaves the first frame of each pair: a
  // button held alone reports at 1, 32, 36, 40 and so on.
  const int key = m_lastPad != 0 ? 0 : filtered;
  m_lastPad = filtered;
  return key;
}

void FENameEntryMenu::select(int key) {
  m_curSelected = key;
  m_Letters2d[key].set_bSelected(true);
}

void FENameEntryMenu::deselect() { m_Letters2d[m_curSelected].set_bSelected(false); }

int FENameEntryMenu::Step() {
  if (!m_IsActive) return 0;
  for (FENameEntry2dLetter& letter : m_Letters2d) letter.Step();
  int key = getKey();
  m_pBgr->Step(key);
  m_pButtonBack->Step();
  m_pButtonEnter->Step();
  m_pButtonErase->Step();
  if (m_bInIntroduction) {
    // The pad is ignored during the opening, though getKey has already run and kept its hold
    // counters up to date. m_bGoBackFlag can still close the menu.
    key = 0;
    if (++m_introDelayCounter == 2) m_introDelayCounter = 0;
    if (m_introDelayCounter == 0) {
      deselect();
      const int r = ZRandInt() % kNumKeys;
      m_curSelected = r;
      // Looks from the random key down to 0, then from the last key down to just above it, so an
      // unlit key is found wherever the search starts. Selecting it lights it; when none is left,
      // key 0 is selected and the opening ends.
      int found = -1;
      for (int i = r; i >= 0 && found < 0; --i)
        if (!m_Letters2d[i].get_Activated()) found = i;
      for (int i = kNumKeys - 1; i > r && found < 0; --i)
        if (!m_Letters2d[i].get_Activated()) found = i;
      if (found >= 0) {
        select(found);
      } else {
        select(0);
        m_bInIntroduction = false;
      }
    }
  }
  if (key & KEY_UP) {
    playSound(7);
    deselect();
    int k = m_curSelected - 10;
    // Wraps to the lowest row that has this column: with 44 keys, key 3 goes to 43, but key 5 goes
    // to 35 because 45 is past the end.
    if (k < 0) {
      while (k < kNumKeys) k += 10;
      k -= 10;
    }
    select(k);
    if (k == kAcceptKey) playSound(3);
  }
  if (key & KEY_DOWN) {
    playSound(7);
    deselect();
    int k = m_curSelected + 10;
    // Moving down off the keyboard lands on kAcceptKey whatever the column.
    if (k >= kNumKeys) {
      k = kAcceptKey;
      playSound(3);
    }
    select(k);
  }
  if (key & KEY_LEFT) {
    playSound(7);
    deselect();
    int k = m_curSelected - 1;
    if (k < 0) k = kAcceptKey;
    select(k);
    if (k == kAcceptKey) playSound(3);
  }
  if (key & KEY_RIGHT) {
    playSound(7);
    deselect();
    int k = m_curSelected + 1;
    if (k == kNumKeys) k = 0;
    select(k);
    if (k == kAcceptKey) playSound(3);
  }
  // Tested before the editing buttons, so a cancel wins over anything else pressed in the same
  // frame.
  if ((key & KEY_TRIANGLE) || m_bGoBackFlag) {
    playSound(1);
    m_Text[0] = 0;
    m_IsActive = false;
    m_pBgr->Show(false);
    return 0;
  }
  if (key & KEY_CROSS) {
    playSound(3);
    char c = m_Letters2d[m_curSelected].get_ReferChar();
    if (c == '>') {
      // Leaves the closing to the KEY_START test further down, which keeps the name; that test
      // therefore has to come after this one.
      key |= KEY_START;
    } else {
      // The '<' key types a space; erasing is done with SQUARE.
      if (c == '<') c = ' ';
      const size_t length = std::strlen(m_Text);
      if (length < static_cast<size_t>(kMaxNameLength)) {
        // The terminator can land at index kMaxNameLength, so kTextSize has to be larger than
        // that.
        m_Text[length] = c;
        m_Text[length + 1] = 0;
      } else {
        // A full name keeps its length, and the new character replaces the last one.
        m_Text[length - 1] = c;
      }
    }
  }
  if (key & KEY_SQUARE) {
    playSound(1);
    const size_t length = std::strlen(m_Text);
    if (length > 0) m_Text[length - 1] = 0;
  }
  if (key & KEY_CIRCLE) playSound(1);
  if (key & KEY_START) {
    playSound(3);
    m_IsActive = false;
    m_pBgr->Show(false);
    return 0;
  }
  m_curScale += m_scaleDir;
  // Turning round also takes back the step that went too far, so the cursor's scale swings between
  // about 0.7 and 1.3.
  if (std::fabs(1.0f - m_curScale) > 0.3f) {
    m_scaleDir = -m_scaleDir;
    m_curScale += m_scaleDir;
  }
  return 1;
}

void FENameEntryMenu::Render() {
  if (!m_IsActive) return;
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (font) {
    if (!m_bInIntroduction) {
      const char glyph[2] = {m_Letters2d[m_curSelected].get_ReferChar(), 0};
      ZColor colour;
      colour.set(0.0f, 0.392f, 0.392f, 0.588f);
      // Places the selected character after the typed name: from the name's left edge at 170, nine
      // tenths of its width and half the character's own.
      const float x = 170.0f + 0.9f * static_cast<float>(font->get_TextLen(m_Text, kNameScale)) +
                      0.5f * static_cast<float>(font->get_TextLen(glyph, kNameScale));
      const float y = 310.0f + 240.0f * font->get_fontHeight(kNameScale);
      font->PrintRotateText(glyph, static_cast<int>(x), static_cast<int>(y), kCursorScale * m_curScale, colour,
                            kTextDepth, m_curRot);
    }
    if (m_Text[0]) font->PrintText(m_Text, 170, 310, kNameScale, ZColor(160, 160, 160, 255), kTextDepth);
  }
  for (FENameEntry2dLetter& letter : m_Letters2d) letter.Render();
  m_pBgr->Render();
  m_pButtonBack->Render();
  m_pButtonEnter->Render();
  m_pButtonErase->Render();
}
