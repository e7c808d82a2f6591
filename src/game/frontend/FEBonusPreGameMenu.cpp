/*
 * Shows the rules card of a bonus level and waits for a press before it leaves. initialize finds
 * the level's row in a fixed table and builds the door picture, the two texts and, for some
 * levels, a button hint from it. DoRepeate reports a new press of any button as the TRIANGLE bit,
 * the one Step waits for once the card is nearly faded in. Step then fades the card and the music
 * out together and returns the stored result when the card is off the screen.
 */
#include "FEBonusPreGameMenu.h"

#include <cstdio>
#include <cstring>

#include "FEBackground.h"
#include "FEButton.h"
#include "FEDraw.h"
#include "FEMenuItem.h"
#include "FESprite.h"
#include "Game_SndInterface.h"
#include "HUDManager.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZColor.h"
#include "ZController.h"
#include "ZInputManager.h"

namespace {

// One level's card. The door is the name given to the door sprite to load, and each '%' in name
// and rules starts a new line. The caption is read only when button is 0 or more, so it may be
// null beside -1.
struct BonusRules {
  int level;
  const char* door;
  const char* name;
  const char* rules;
  int button;  // -1 none
  const char* caption;
};

const BonusRules kRules[] = {
    {20, "01", "CRIG WICK%SCARE FAIR",
     "SCARE THE KIDS%WHEN THEY GO TO%SLEEP. IF THEY%WAKE UP WITHOUT A%SCARE YOU LOSE A TRY!", 3, "SCARE"},
    {21, "02", "CANISTER%CATASTROPHE",
     "HOW MANY%CANISTERS DO YOU%THINK YOU CAN%GRAB BEFORE THEY%FALL AND BREAK?", -1, nullptr},
    {22, "03", "CLOSET CHAOS",
     "GET AS MANY SCREAMS%AS YOU CAN - BUT%DON'T LET ANY%DEADLY BEACH BALLS%TOUCH THE CENTER%OF THE ARENA!", 1,
     "ATTACK"},
    {23, "04", "WUMPEL SCURRY",
     "GET AS MANY SCREAMS%AS YOU CAN. IF%YOU GET A SCREAM%CANISTER, TAG THE%VXD BEFORE THE LIGHT%STOPS FLASHING!", -1,
     nullptr},
    {24, "05", "VUSK SAYS", "HOW LONG CAN%YOU FOLLOW VUSK'S%GROOVY SCARING%ACTION BEFORE YOU%MISS A BEAT?", -1,
     nullptr},
};

const BonusRules* rulesOf(int level) {
  for (const BonusRules& r : kRules)
    if (r.level == level) return &r;
  return nullptr;
}

// Every line is centred on this column.
constexpr float kTextColumn = 381.0f;
constexpr float kTextDepth = 0.001f;
constexpr float kDoorDepth = 0.001f;
constexpr float kButtonDepth = 0.0005f;

// Prints each '%'-separated line of `text` centred on the column, line i at
// y = top - step x i, at the font's present scale.
void printLines(Quimbles2dFont* font, const char* text, int top, int step, const ZColor& colour) {
  if (!text) return;
  char line[FEBonusPreGameMenu::kLineMax + 1];
  int index = 0;
  const char* start = text;
  for (;;) {
    const char* end = std::strchr(start, '%');
    const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
    // A line longer than kLineMax is cut, which leaves room for the closing zero.
    const size_t kept = length < sizeof line - 1 ? length : sizeof line - 1;
    std::memcpy(line, start, kept);
    line[kept] = 0;
    // An empty line prints nothing but still counts, so "A%%B" leaves one step of blank space
    // between the two.
    if (kept > 0) {
      // The width depends on the font's scale, so the caller has to set that first. A width of 100
      // starts the line at 381 - 50 = 331.
      const int width = font->get_TextLen(line, font->get_scale_X());
      const int x = static_cast<int>(kTextColumn - static_cast<float>(width) / 2.0f);
      font->PrintText(line, x, top - step * index, 1.0f, colour, kTextDepth);
    }
    if (!end) break;
    start = end + 1;
    ++index;
  }
}

}  // namespace

FEBonusPreGameMenu::FEBonusPreGameMenu()
    : m_iLevelID(0),
      m_pImageDoor(nullptr),
      m_pExplanationText(nullptr),
      m_pLevelName(nullptr),
      m_pButtons{nullptr, nullptr},
      m_initialSoundPlayed(false) {
  // Only the dictionary is set up here. The card's parts depend on m_iLevelID, so they wait for
  // initialize, which needs the level to be set before it.
  RWWrapper::instance()->setTextureDictionary(HUDManager::kDictionarySlot, HUDManager::kDictionaryName);
}

FEBonusPreGameMenu::~FEBonusPreGameMenu() { release(); }

void FEBonusPreGameMenu::release() {
  // Deleting null does nothing and each pointer is cleared after its delete, so this can run
  // before the first initialize and again after it.
  delete m_pImageDoor;
  m_pImageDoor = nullptr;
  delete[] m_pExplanationText;
  m_pExplanationText = nullptr;
  delete[] m_pLevelName;
  m_pLevelName = nullptr;
  for (FEButton*& button : m_pButtons) {
    delete button;
    button = nullptr;
  }
}

void FEBonusPreGameMenu::initialize() {
  release();
  m_pImageDoor = SRB_NEW FESprite();
  m_pImageDoor->set_Position(ZVec3(177.0f, 160.0f, kDoorDepth));
  m_pImageDoor->set_Size(ZVec2(65.0f, 160.0f));
  m_pImageDoor->set_iDictionaryID(1);
  m_pImageDoor->setTexturePath("xtext/");
  m_pImageDoor->set_iTextureMode(1);
  m_pExplanationText = SRB_NEW char[kExplanationSize];
  // Both texts are made empty before the lookup, so a level without a row returns below with
  // nothing to print and no door picture loaded.
  m_pExplanationText[0] = 0;
  m_pLevelName = SRB_NEW char[kNameSize];
  m_pLevelName[0] = 0;
  const BonusRules* rules = rulesOf(m_iLevelID);
  if (!rules) return;
  m_pImageDoor->initialize(rules->door, nullptr);
  // The text is passed as an argument because its '%' marks would be read as conversions if it
  // were the format itself. Text beyond the buffer is cut.
  std::snprintf(m_pExplanationText, kExplanationSize, "%s", rules->rules);
  std::snprintf(m_pLevelName, kNameSize, "%s", rules->name);
  if (rules->button >= 0) {
    FEButton* button = SRB_NEW FEButton();
    button->set_iButonID(rules->button);
    button->setDescription(rules->caption);
    button->set_Position(ZVec3(302.0f, 140.0f, kButtonDepth));
    button->setTexturePath("xtext/");
    button->set_iTextureMode(1);
    button->initialize();
    // The second entry stays null, so the loops over m_pButtons test each pointer.
    m_pButtons[0] = button;
  }
}

void FEBonusPreGameMenu::Reset() { FEMenuMenu::Reset(); }

void FEBonusPreGameMenu::RenderChildren() {
  // An active card draws itself in full; an inactive one hands the drawing on to its items'
  // children.
  if (m_IsActive)
    Render();
  else
    RenderChildrenItems();
}

int FEBonusPreGameMenu::DoRepeate() {
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (!pad) return 0;
  const e_type kind = pad->getType();
  // A missing pad or another kind of controller returns before m_lastPad is touched, so the press
  // state is kept.
  if (kind != TYPE_PS2_DIGITAL && kind != TYPE_PS2_DUALSHOCK) return 0;
  const int word = pad->isAnyButtonPressed() ? FE_PAD_TRIANGLE : 0;
  // A held button gives TRIANGLE on the first call and 0 after that, until a call with nothing
  // pressed sets m_lastPad back to 0.
  const bool fresh = m_lastPad == 0;
  m_lastPad = word;
  return fresh ? word : 0;
}

int FEBonusPreGameMenu::Step(int& word) {
  set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (!m_IsActive) return 0;
  if (m_Bgr) m_Bgr->Step(word);
  if (m_pImageDoor) m_pImageDoor->Step();
  for (FEButton* button : m_pButtons)
    if (button) button->Step();
  if (m_fadeDir < 0) {
    // The music follows the fade down from 127: at a fade of 50 the volume is 63.5, cut to 63.
    if (Game_SndInterface::instance()) setMusicVolume(static_cast<int>(127.0f * m_fadeValue / 100.0f));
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
  // In steps of 4 from 0 the first accepted value is 92, so a press can turn the fade round before
  // it is complete. The fade-out branch above returns earlier, so one exit takes one press.
  if (m_fadeValue > 90.0f && (word & FE_PAD_TRIANGLE)) {
    playSound(3);
    m_initialSoundPlayed = false;
    if (m_Bgr) m_Bgr->Show(false);
    set_Fade(-1);
    // Held until the fade-out ends, when the branch above returns it.
    m_preserved_ret = kLeaveResult;
  }
  return 0;
}

void FEBonusPreGameMenu::Render() {
  FEMenuMenu::Render();
  if (m_pImageDoor) {
    m_pImageDoor->set_Color(ZColor(255, 255, 255, fedraw::alphaOf(m_fadeValue)));
    m_pImageDoor->Render();
  }
  for (FEButton* button : m_pButtons)
    if (button) button->Render();
  printRules();
}

void FEBonusPreGameMenu::printRules() {
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font) return;
  const unsigned char alpha = fedraw::alphaOf(m_fadeValue);
  // Set before printLines, which measures and prints at the font's present scale. Five lines of
  // rules run from y = 275 down to 275 - 4 x 19 = 199.
  font->set_scale_X(0.16f);
  font->set_scale_Y(0.21f);
  printLines(font, m_pExplanationText, 275, 19, ZColor(23, 143, 255, alpha));
  font->set_scale_X(0.26f);
  font->set_scale_Y(0.32f);
  printLines(font, m_pLevelName, 320, 24, ZColor(254, 167, 0, alpha));
  // The font is shared, so its scale goes back to 1.0 for whoever prints next.
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}
