/*
 * Builds, steps and draws menus of plain text lines, with items, title and menu all in one place.
 * Step() makes one pad word at the root; Step(word) moves the fade and then either relays to an
 * open sub-menu through StepChildren or works the selection and the items. An item's answer goes
 * through close() and comes out only when the menu has left the screen. Items sit in a closed
 * ring, so loops count m_numItems instead of looking for null. Colours and springs advance while
 * printing, so drawing is part of the animation.
 */
#include "FEMenuMenuOlder.h"

#include <cstdio>
#include <initializer_list>

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "FE3dText.h"
#include "FEBackground.h"
#include "FEDraw.h"
#include "FEMenuItem.h"
#include "FESoundBank.h"
#include "GameTimer.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "SndInterface_Base.h"
#include "ZBuildVariant.h"
#include "ZColor.h"
#include "ZController.h"
#include "ZInputManager.h"

// Switched from the debug menu; it stops only the drawing of the title, whose spring goes on
// stepping.
bool fe_show_title = true;
// Print mode 1 places item n at 314 - 41 * n: 314, 273, 232 and so on. The title of that mode is
// placed from the same two values.
int pause_menu_item_y_pos = 314;
int pause_menu_item_interval = 41;

namespace older {

namespace {

constexpr float kDepthBehind = 0.1f;
constexpr float kDepthFront = 0.00001f;

// The title's spring.
constexpr float kTitlePull = 0.015f;
constexpr float kTitleDamping = 0.97f;
// Speeds smaller than this either way are set to zero, so the spring comes to a full stop.
constexpr float kTitleRest = 0.001f;
constexpr float kTitleMaxVel = 2.1f;

// One colour component's move toward the regular colour: a sixtieth of the
// distance between the two colours per printed frame, snapped once reached.
void stepComponent(float* current, float regular, float selected) {
  if (*current == regular) return;
  // A component that starts at the selected colour arrives after 60 prints: from 220 to 100 the
  // step is -2.
  const float step = (regular - selected) / 60.0f;
  *current += step;
  // The sign of the step tells which side counts as past the goal. Landing exactly on the goal is
  // what lets the equality test above end the movement.
  if ((step > 0.0f && *current >= regular) || (step < 0.0f && *current <= regular)) *current = regular;
}

// Uses the font base only if it already exists; callers must cope with null.
Quimbles2dFont* bigFont() {
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  return fonts ? fonts->get_N2dFBFont() : nullptr;
}

}  // namespace

// ---- items ---------------------------------------------------------------------------------------

int FEMenuMenu::m_CurUniqueID = 3;

// Ids come from one counter shared by all menus and starting at 3, so they stay clear of 0, 1 and
// 2, which the menus use as answers of their own. The scale is held as a pointer to the global, so
// a change to it shows at the next print.
FEMenuItem::FEMenuItem()
    : m_prev(nullptr),
      m_next(nullptr),
      m_ItemID(0),
      m_Selected(false),
      m_printParameter(0.0f),
      m_ReturnID(FEMenuMenu::m_CurUniqueID++),
      m_curColor(255.0f, 255.0f, 255.0f),
      m_vertPos(0.0f),
      m_PrintMode(0),
      m_ScaleValue(&fe_font_scale_factor),
      m_vertVel(0.0f) {}

// Joins the two neighbours round the leaving item; in a ring of two the survivor ends up linked to
// itself. The owning menu's first and last pointers and its count are not updated here.
FEMenuItem::~FEMenuItem() {
  if (m_prev && m_prev != this) m_prev->m_next = m_next == this ? nullptr : m_next;
  if (m_next && m_next != this) m_next->m_prev = m_prev == this ? nullptr : m_prev;
  m_prev = nullptr;
  m_next = nullptr;
}

void FEMenuItem::Render() { PrintItem(m_Description, nullptr); }

void FEMenuItem::RenderChildren() {}

int FEMenuItem::Step(int& word) {
  if (!m_Selected || !(word & FE_PAD_X)) return 0;
  // The menu plays no sound for an id, unlike for an opened sub-menu, so the item plays it.
  if (!ZBuildVariant::kEarly) fedraw::playSound(3);
  return m_ReturnID;
}

int FEMenuItem::StepChildren(int&) { return 0; }

// Measured afresh on each call with the same product of scales that PrintItem uses; 0 without a
// font or a description.
float FEMenuItem::get_printParameter() {
  Quimbles2dFont* font = bigFont();
  if (!font || !m_Description) return 0.0f;
  return static_cast<float>(font->get_TextLen(m_Description, *m_ScaleValue * menu_item_scale));
}

// The selected colour is taken at once; only the way back to the regular colour is gradual.
void FEMenuItem::colorStep() {
  if (m_Selected) {
    m_curColor = menu_item_selected_color;
    return;
  }
  stepComponent(&m_curColor.x, menu_item_regular_color.x, menu_item_selected_color.x);
  stepComponent(&m_curColor.y, menu_item_regular_color.y, menu_item_selected_color.y);
  stepComponent(&m_curColor.z, menu_item_regular_color.z, menu_item_selected_color.z);
}

// A damped spring around 0. A nudge of 5 at rest gives a speed and position of 4.6 on the first
// print, then a speed of (4.6 - 0.46) * 0.92, about 3.81, and a position of about 8.41; the swing
// then dies away.
void FEMenuItem::calculate_vertPosition() {
  m_vertVel -= 0.1f * m_vertPos;
  m_vertVel *= 0.92f;
  m_vertPos += m_vertVel;
}

// The animation advances before the font is tested, so it runs on even when nothing can be
// printed. Each call is one animation step, so an item should be printed once a frame.
void FEMenuItem::PrintItem(char* text, char* extra) {
  calculate_vertPosition();
  colorStep();
  Quimbles2dFont* font = bigFont();
  if (!font || !text) return;
  const uint8_t alpha = fedraw::alphaOf(m_fadeValue);
  const ZColor colour(fedraw::byteOf(m_curColor.x), fedraw::byteOf(m_curColor.y), fedraw::byteOf(m_curColor.z), alpha);
  const ZColor red(255, 0, 0, alpha);
  font->set_scale_X(menu_item_scale);
  font->set_scale_Y(menu_item_scale);
  const float size = *m_ScaleValue;
  const int y = menu_item_y_pos - menu_item_interval * m_ItemID;
  const float width = static_cast<float>(font->get_TextLen(text, size * menu_item_scale));
  switch (m_PrintMode) {
    case 0:
    case 2: {
      const float depth = m_PrintMode == 0 ? kDepthBehind : kDepthFront;
      font->PrintText(text, menu_item_x_pos, y, size, colour, depth);
      // The value starts 10 units after the text: with the text at 100 and 80 wide, it goes to
      // 190. Print mode 1 does not print it.
      if (extra)
        font->PrintText(extra, static_cast<int>(10.0f + static_cast<float>(menu_item_x_pos) + width), y, size, red,
                        kDepthFront);
      break;
    }
    case 1:
      // Centred on 320: a text 120 wide starts at 260.
      font->PrintText(text, static_cast<int>(320.0f - 0.5f * width),
                      pause_menu_item_y_pos - pause_menu_item_interval * m_ItemID, size, colour, kDepthFront);
      break;
    default:
      break;
  }
  // The font is shared, so its scales go back to 1 for whoever prints next.
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}

void FEMenuItemBool::Render() {
  char value[8];
  // A missing variable shows as Off.
  std::snprintf(value, sizeof value, "%s", m_refVar && *m_refVar ? "On" : "Off");
  PrintItem(m_Description, value);
}

int FEMenuItemBool::Step(int& word) {
  // LEFT and RIGHT do the same, and both in one word still flip the value only once.
  if (m_Selected && m_refVar && (word & (FE_PAD_LEFT | FE_PAD_RIGHT))) *m_refVar = !*m_refVar;
  return 0;
}

// The variable is used in place and must outlive the item; a null one makes Step do nothing and
// shows 0.
void FEMenuItemInt::set_refVar(int* variable, int minimum, int maximum, int step) {
  m_refVar = variable;
  m_Min = minimum;
  m_Max = maximum;
  m_Step = step;
}

void FEMenuItemInt::Render() {
  char value[16];
  std::snprintf(value, sizeof value, "%d", m_refVar ? *m_refVar : 0);
  PrintItem(m_Description, value);
}

// Each direction stops at its limit: 9 with step 3 and maximum 10 becomes 10. With both pressed
// LEFT goes first, so 1 in 0..10 with step 3 drops to 0 and then rises to 3.
int FEMenuItemInt::Step(int& word) {
  if (!m_Selected || !m_refVar) return 0;
  if (word & FE_PAD_LEFT) *m_refVar = *m_refVar - m_Step < m_Min ? m_Min : *m_refVar - m_Step;
  if (word & FE_PAD_RIGHT) *m_refVar = *m_refVar + m_Step > m_Max ? m_Max : *m_refVar + m_Step;
  return 0;
}

// The sub-menu deletes its own items in turn, so the whole branch goes with this item.
FEMenuItemMenu::~FEMenuItemMenu() { delete m_refVar; }

void FEMenuItemMenu::RenderChildren() {
  if (m_refVar) m_refVar->RenderChildren();
}

int FEMenuItemMenu::Step(int& word) {
  if (!m_Selected || !m_refVar || !(word & FE_PAD_X)) return 0;
  // This starts the sub-menu's fade-in direction, but its fade value moves only once the parent is
  // inactive and steps it through StepChildren.
  m_refVar->set_IsActive(true);
  return 1;
}

int FEMenuItemMenu::StepChildren(int& word) { return m_refVar ? m_refVar->Step(word) : 0; }

// Adds the debug switch once, however many titles are made. The entry points at a global, so it
// stays usable after this title is deleted.
FEMenuTitle::FEMenuTitle() : m_scaleVel(0.0f), m_curScale(0.0f) {
  DebugMenu* debug = DebugMenu::existingInstance();
  DebugMenuMenu* root = debug ? debug->get_pMenu() : nullptr;
  DebugMenuMenu* page = root ? root->findMenu("FE Menu") : nullptr;
  if (page && !root->findItem("Show title")) page->addItem("Show title", &fe_show_title);
}

// The scale chases the fade value on a spring. From 0 with the fade at 100, the first speed is 100
// * 0.015 * 0.97 = 1.455; the second would be about 2.85 and is held at 2.1. At rest within about
// 0.07 of the goal, the pull no longer gets past the rest limit.
int FEMenuTitle::Step(int&) {
  m_scaleVel += (m_fadeValue - m_curScale) * kTitlePull;
  m_scaleVel *= kTitleDamping;
  if (m_scaleVel < kTitleRest && m_scaleVel > -kTitleRest) m_scaleVel = 0.0f;
  if (m_scaleVel > kTitleMaxVel) m_scaleVel = kTitleMaxVel;
  if (m_scaleVel < -kTitleMaxVel) m_scaleVel = -kTitleMaxVel;
  m_curScale += m_scaleVel;
  return 0;
}

void FEMenuTitle::Render() {
  if (m_Description && fe_show_title) PrintItem(m_Description, nullptr);
}

// The title slides in from below its place as the menu fades in, brightens
// with the fade and stretches in height while its spring settles.
void FEMenuTitle::PrintItem(char* text, char*) {
  Quimbles2dFont* font = bigFont();
  if (!font || !text) return;
  // The menu keeps the fade within 0..100, so the grey runs from 0 to 200 and the title never
  // turns fully white.
  const uint8_t grey = fedraw::byteOf(2.0f * m_fadeValue);
  const ZColor colour(grey, grey, grey, 255);
  // With the fade at 100 and the scale at 80 the height doubles. The floor of 0.1 takes over once
  // the scale is more than 18 above the fade.
  float stretch = 1.0f + 0.05f * (m_fadeValue - m_curScale);
  if (stretch < 0.1f) stretch = 0.1f;
  font->set_scale_Y(stretch);
  const float h = 480.0f * font->get_fontHeight(*m_ScaleValue);
  const float size = 0.44f * *m_ScaleValue;
  const float hidden = 100.0f - m_fadeValue;
  switch (m_PrintMode) {
    case 0:
    case 2: {
      // The offset shrinks with the fade: about 1.19 times h at fade 0, nothing at 100.
      const float y = static_cast<float>(470 - static_cast<int>(h)) + 0.44f * 0.027f * hidden * h;
      font->PrintText(text, 50, static_cast<int>(y), size, colour, kDepthFront);
      break;
    }
    case 1: {
      // get_printParameter() includes menu_item_scale, which the title does not print with, so it
      // is divided out. A remaining width of 500 becomes 220 at 0.44, and the text starts at 345 -
      // 110 = 235.
      const int x = static_cast<int>(345.0f - 0.44f * 0.5f * get_printParameter() / menu_item_scale);
      const float y = static_cast<float>(pause_menu_item_y_pos + 70 + pause_menu_item_interval - static_cast<int>(h)) +
                      0.44f * 0.037f * hidden * h;
      font->PrintText(text, x, static_cast<int>(y), size, colour, kDepthFront);
      break;
    }
    default:
      break;
  }
  font->set_scale_Y(1.0f);
}

// ---- menus ---------------------------------------------------------------------------------------

FEMenuMenu::FEMenuMenu()
    : m_IsActive(false),
      m_IsRoot(false),
      m_fadeDir(0),
      m_autoStartTime(0),
      m_firstItem(nullptr),
      m_lastItem(nullptr),
      m_numItems(0),
      m_lastPad(0),
      m_RepeateCounter{},
      m_fadeValue(0.0f),
      m_DisplayMode(0),
      m_preserved_ret(0),
      m_MenuTitle(nullptr),
      m_lastActionTime(0.0f),
      m_Bgr(nullptr),
      testTitle(nullptr) {}

// The next item is read before the delete, because an item's destructor clears its links; the
// count ends the walk of the shrinking ring. The title, the background and the 3D text are owned
// too, and the 3D text is switched off before it goes.
FEMenuMenu::~FEMenuMenu() {
  FEMenuItem* item = m_firstItem;
  for (int n = m_numItems; item && n > 0; --n) {
    FEMenuItem* next = item->get_next();
    delete item;
    item = next;
  }
  m_firstItem = m_lastItem = nullptr;
  m_numItems = 0;
  delete m_MenuTitle;
  delete m_Bgr;
  if (testTitle) testTitle->Activate(false);
  delete testTitle;
}

FEMenuItem* FEMenuMenu::get_SelectedItem() const {
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next())
    if (item->get_Selected()) return item;
  return nullptr;
}

int FEMenuMenu::addItem(const char* text) {
  FEMenuItem* item = SRB_NEW FEMenuItem();
  item->setDescription(text);
  addItem(item);
  return item->get_ReturnID();
}

// The menu owns the item from here on. Its index is the count before the add, so the first gets 0
// and lines follow the order of adding. The print mode is copied now, so a later change of display
// mode does not reach it.
void FEMenuMenu::addItem(FEMenuItem* item) {
  if (!item) return;
  if (!m_firstItem) {
    m_firstItem = m_lastItem = item;
    item->set_prev(item);
    item->set_next(item);
    item->set_Selected(true);
  } else {
    item->set_prev(m_lastItem);
    item->set_next(m_firstItem);
    m_lastItem->set_next(item);
    m_firstItem->set_prev(item);
    m_lastItem = item;
  }
  item->set_ItemID(m_numItems);
  if (m_DisplayMode >= 0 && m_DisplayMode <= 2) item->set_PrintMode(m_DisplayMode);
  ++m_numItems;
}

void FEMenuMenu::addItem(const char* text, int* variable, int minimum, int maximum, int step) {
  FEMenuItemInt* item = SRB_NEW FEMenuItemInt();
  item->setDescription(text);
  item->set_refVar(variable, minimum, maximum, step);
  addItem(item);
}

// Ownership of the sub-menu passes to the item.
void FEMenuMenu::addItem(const char* text, FEMenuMenu* subMenu) {
  FEMenuItemMenu* item = SRB_NEW FEMenuItemMenu();
  item->setDescription(text);
  item->set_refVar(subMenu);
  addItem(item);
}

void FEMenuMenu::addItem(const char* text, bool* flag) {
  FEMenuItemBool* item = SRB_NEW FEMenuItemBool();
  item->setDescription(text);
  item->set_refVar(flag);
  addItem(item);
}

// The items are measured anew each time, so the shared width stored by an earlier call does not
// feed into the next result.
void FEMenuMenu::CalculatePrintParameter() {
  float widest = 0.0f;
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next())
    if (item->get_printParameter() > widest) widest = item->get_printParameter();
  item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->set_printParameter(widest);
}

// The title stands outside the ring and can never be selected, so the menu steps, fades and draws
// it separately. It takes the current fade value at once, which keeps it in line when set in the
// middle of a fade.
void FEMenuMenu::set_MenuTitle(const char* text) {
  delete m_MenuTitle;
  FEMenuTitle* title = SRB_NEW FEMenuTitle();
  title->setDescription(text);
  title->set_ItemID(-1);
  if (m_DisplayMode >= 0 && m_DisplayMode <= 2) title->set_PrintMode(m_DisplayMode);
  title->set_fadeValue(m_fadeValue);
  m_MenuTitle = title;
#if defined(QUIMBLES_VARIANT_EARLY)
  if (testTitle) testTitle->Activate(false);
  delete testTitle;
  testTitle = SRB_NEW FE3dText();
  testTitle->set_Scale(0.44f);
  testTitle->setDescription(text);
  testTitle->setTargetPosition(44, 424);
#endif
}

void FEMenuMenu::set_Bgr(FEBackground* background) {
  // Without this test, setting the same background again would delete it and keep a dangling
  // pointer.
  if (background == m_Bgr) return;
  delete m_Bgr;
  m_Bgr = background;
}

// The limited value goes to the title and the items, so they all see 0..100.
void FEMenuMenu::set_fadeValue(float value) {
  if (value < 0.0f) value = 0.0f;
  if (value > 100.0f) value = 100.0f;
  m_fadeValue = value;
  if (m_MenuTitle) m_MenuTitle->set_fadeValue(value);
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->set_fadeValue(value);
}

void FEMenuMenu::set_Fade(int dir) {
  m_fadeDir = dir;
  if (m_MenuTitle) m_MenuTitle->set_fadeDir(dir);
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->set_fadeDir(dir);
}

// Starts fading in from the current fade value; the selection is left as it was.
void FEMenuMenu::Reset() {
  set_Fade(1);
  if (m_Bgr) m_Bgr->Show(true);
  m_IsActive = true;
  if (testTitle) testTitle->Activate(true);
}

// Sets the fade direction to 1 whatever the argument, so Step clears m_IsActive directly when a
// fade-out ends.
void FEMenuMenu::set_IsActive(bool on) {
  m_IsActive = on;
  set_Fade(1);
  if (testTitle) testTitle->Activate(on);
  if (m_Bgr) m_Bgr->Show(on);
}

// The background counts as well, so a closing menu waits for whichever of the two leaves last.
bool FEMenuMenu::onScreen() { return m_fadeValue > 0.0f || (m_Bgr && m_Bgr->onScreen()); }

void FEMenuMenu::playSound(int n) {
  if constexpr (ZBuildVariant::kEarly) return;
  if (FE_SoundBankHandle < 0) return;
  ZAudio::SndInterface_Base* si = ZAudio::SndInterface_Base::instance();
  if (!si) return;
  ZAudio::_PlayOptions options;
  // Defaults go in first, so that the fields set below are not overwritten.
  si->fillDefaultPlayOptions(&options);
  options.m_bankHandle = FE_SoundBankHandle;
  options.m_patchNum = n;
  options.m_use3dpos = 1;
  options.m_azimuth = 180;
  si->play(&options);
}

int FEMenuMenu::DoRepeate() {
  int word = 0;
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (pad && (pad->getType() == TYPE_PS2_DIGITAL || pad->getType() == TYPE_PS2_DUALSHOCK)) {
    static const struct {
      e_button button;
      int bit;
    } kBits[] = {{BUTTON_UP, FE_PAD_UP},          {BUTTON_DOWN, FE_PAD_DOWN},
                 {BUTTON_LEFT, FE_PAD_LEFT},      {BUTTON_RIGHT, FE_PAD_RIGHT},
                 {BUTTON_PS2_TRIANGLE, FE_PAD_TRIANGLE}, {BUTTON_PS2_X, FE_PAD_X},
                 {BUTTON_SELECT, FE_PAD_SELECT}};
    for (const auto& b : kBits)
      if (pad->getButton(b.button) != 0) word |= b.bit;
    // A button outside the table still counts as input, which restarts the idle wait without
    // moving anything.
    if (word == 0 && pad->isAnyButtonPressed()) word = FE_PAD_OTHER;
  }
  // A press is reported only after a frame with nothing held. The frames none, DOWN, DOWN, DOWN
  // with X, none, X report 0, DOWN, 0, 0, 0, X.
  const int reported = m_lastPad == 0 ? word : 0;
  m_lastPad = word;
  return reported;
}

// When the idle limit passes, the answer is 2 and the menu itself is not stepped that frame. The
// time is left unchanged, so 2 keeps coming until a new press.
int FEMenuMenu::Step() {
  int word = 0;
  if (m_IsRoot) {
    word = DoRepeate();
    if (m_IsActive && m_autoStartTime != 0 && g_GameTimer) {
      const float now = g_GameTimer->getSeconds();
      if (word != 0 || m_lastActionTime == 0.0f)
        m_lastActionTime = now;
      else if (now - m_lastActionTime > static_cast<float>(m_autoStartTime))
        return 2;
    }
  }
  return Step(word);
}

// The result is only stored here; Step hands it out when onScreen() turns false.
void FEMenuMenu::close(int result) {
  if (m_Bgr) m_Bgr->Show(false);
  set_Fade(-1);
  m_preserved_ret = result;
}

int FEMenuMenu::Step(int& word) {
  // Four units a call: 25 calls from 0 to 100.
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (!m_IsActive) {
    // A sub-menu is open: its result comes through its item.
    FEMenuItem* item = m_firstItem;
    for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) {
      const int r = item->StepChildren(word);
      // The sub-menu has closed, so this menu comes back in; the zero restarts the idle wait. Any
      // other non-zero answer goes straight up to the caller.
      if (r == 1) {
        if (m_Bgr) m_Bgr->Show(true);
        set_IsActive(true);
        m_lastActionTime = 0.0f;
        return 0;
      }
      if (r != 0) return r;
    }
    return 0;
  }
  if (m_Bgr) m_Bgr->Step(word);
  if (testTitle) testTitle->Step(word);
  if (m_MenuTitle) m_MenuTitle->Step(word);
  if (m_fadeDir < 0) {
    if (onScreen()) return 0;
    // The menu stays inactive after giving its result, even for a chosen id; Reset() or
    // set_IsActive() brings it back.
    set_Fade(0);
    m_IsActive = false;
    if (testTitle) testTitle->Activate(false);
    return m_preserved_ret;
  }
  if (m_fadeDir > 0 && m_fadeValue >= 100.0f) set_Fade(0);
  for (const bool down : {true, false}) {
    if (!(word & (down ? FE_PAD_DOWN : FE_PAD_UP))) continue;
    playSound(0);
    if (FEMenuItem* selected = get_SelectedItem()) {
      // The neighbour is read first and selected last, so a lone item, its own neighbour, stays
      // selected.
      FEMenuItem* next = down ? selected->get_next() : selected->get_prev();
      selected->add_vertVel(down ? -5.0f : 5.0f);
      selected->set_Selected(false);
      if (next) next->set_Selected(true);
    }
  }
  // Leaves before the items are stepped, so X in the same word does nothing. A root ignores the
  // button.
  if ((word & FE_PAD_TRIANGLE) && !m_IsRoot) {
    playSound(1);
    close(1);
    return 0;
  }
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) {
    const int r = item->Step(word);
    // An opened sub-menu closes this menu with 0, which the caller sees as nothing to report; an
    // id of 3 or more is kept as the result.
    if (r == 1) {
      playSound(3);
      close(0);
      return 0;
    }
    if (r >= 3) {
      close(r);
      return 0;
    }
  }
  return 0;
}

// An inactive menu draws nothing of its own and only passes the call to its items, which leads to
// the open sub-menu, if there is one.
void FEMenuMenu::RenderChildren() {
  if (!m_IsActive) {
    FEMenuItem* item = m_firstItem;
    for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->RenderChildren();
    return;
  }
  if (m_Bgr) m_Bgr->Render();
  if (m_MenuTitle) m_MenuTitle->Render();
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->Render();
}

}  // namespace older
