/*
 * Drives a level-select screen built as a machine: the selected item's door picture comes down on
 * an arm, side panels close on it, and only then do the items receive input. Step handles fades,
 * an open information panel, cursor moves and the info button, then lets DoorStep advance the
 * machine by one frame. A cursor move only changes the selection and sets m_iCurDirection to -1;
 * DoorStep then opens the panels, lifts the old door away and fetches the new one. m_pDoorImage is
 * borrowed from the item, while the other sprites and the information panel belong to the menu.
 */
#include "FEDoorMenu.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "FEAnimatedSprite.h"
#include "FEBackground.h"
#include "FEBonusResultsMenu.h"
#include "FEButton.h"
#include "FELevelSelectItem.h"
#include "FESprite.h"
#include "FETallyMenu.h"
#include "Game_SndInterface.h"
#include "PauseMenuBackground.h"
#include "Quimbles2dFont.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZColor.h"
#include "rwsky.h"

namespace {

// The machine's steps per frame.
constexpr float kPanelStep = 3.0f;
// Both steps are added per call of DoorStep, so the machine's speed depends on the frame rate.
constexpr float kDoorStep = 12.0f;
// The panels count as (nearly) closed below this x of the right side.
constexpr float kPanelsClosedBelow = 410.0f;
// The door's column and depth; the arm's column and its height above the
// door.
constexpr float kDoorX = 242.0f;
// Slightly behind the frame's 0.75, so the door shows only through the frame's opening.
constexpr float kDoorDepth = 0.76f;
constexpr float kArmX = 286.0f;
constexpr float kArmAbove = 355.0f;

// The alpha test that drops pixels whose alpha is 0: on, "greater than"
// reference 0, failing pixels written nowhere.
constexpr uint32_t kDropClearPixels = 0x1 | (6u << 1);

// Levels from here on are bonus levels (their panel is the score table).
constexpr int kFirstBonusLevel = 20;

// The framed panel an information panel is drawn on, with its title.
PauseMenuBackground* panelBackground(const char* title) {
  PauseMenuBackground* background = SRB_NEW PauseMenuBackground();
#if !defined(QUIMBLES_OLDER)  // the older builds' pause panel carries no text title
  background->setTitle(title);
#endif
  return background;
}

// Interface sounds of the door menu.
constexpr int kSoundMove = 0;
constexpr int kSoundRefused = 1;
constexpr int kSoundConfirm = 3;
constexpr int kSoundPanels = 5;
constexpr int kSoundLanded = 6;

FESprite* makeSprite(float x, float y, float z, float w, float h, const char* texture, const char* alpha) {
  FESprite* sprite = SRB_NEW FESprite();
  sprite->set_Position(ZVec3(x, y, z));
  sprite->set_Size(ZVec2(w, h));
  sprite->initialize(texture, alpha);
  return sprite;
}

// The mode, frame count and rate are set before initialize, and a random factor of 0 leaves the
// sprite's own default in place.
FESprite* makeAnimated(float x, float y, float z, float w, float h, const char* prefix, int mode, int frames,
                       int randomFactor) {
  FEAnimatedSprite* sprite = SRB_NEW FEAnimatedSprite();
  sprite->set_Position(ZVec3(x, y, z));
  sprite->set_Size(ZVec2(w, h));
  sprite->set_iAnimarionMode(mode);
  sprite->set_iCurDir(1);
  sprite->set_iNumFrames(frames);
  sprite->set_iFPS(15);
  if (randomFactor > 0) sprite->set_iRandFactor(randomFactor);
  sprite->initialize(prefix, nullptr);
  return sprite;
}

void stepSprite(FESprite* sprite) {
  if (sprite) sprite->Step();
}

void renderSprite(FESprite* sprite) {
  if (sprite) sprite->Render();
}

void moveSprite(FESprite* sprite, float x, float y, float z) {
  if (sprite) sprite->set_Position(ZVec3(x, y, z));
}

}  // namespace

FEDoorMenu::FEDoorMenu()
    : m_pButtonInfo(nullptr),
      m_pDoorFrameImage(nullptr),
      m_pDoorArm(nullptr),
      m_pLeftSide(nullptr),
      m_pRightSide(nullptr),
      m_pTitlePanel(nullptr),
      m_pRoundJoint(nullptr),
      m_pBottomMetal(nullptr),
      m_pDoorImage(nullptr),
      m_pControlPanel(nullptr),
      m_pTopDoors(nullptr),
      m_pLeftStar(nullptr),
      m_pRightStar(nullptr),
      m_pArrowLeft(nullptr),
      m_pArrowRight(nullptr),
      m_iCurDirection(-1),
      m_pInfoMenu(nullptr) {
  // The side panels start apart and no door is held yet, so the first DoorStep with a selected
  // door hangs its picture at the top and starts the arrival.
  m_pDoorFrameImage = makeSprite(220, 26, 0.75f, 197, 415, "door_frame", "door_frame_alpha");
  m_pDoorArm = makeSprite(286, 924, 0.76f, 68, 110, "door_arm", "door_arm_alpha");
  m_pLeftSide = makeSprite(-6, 26, 0.7f, 208, 324, "left_side", "left_side_alpha");
  m_pRightSide = makeSprite(436, 24, 0.7f, 205, 326, "right_side", "right_side_alpha");
  m_pTitlePanel = makeSprite(417, 329, 0.75f, 193, 83, "right_panel", nullptr);
  m_pRoundJoint = makeSprite(405, 387, 0.6f, 32, 32, "round_joint", "round_joint_alpha");
  m_pBottomMetal = makeSprite(0, 0, 0.75f, 640, 36, "bottom_metal", "bottom_metal_alpha");
  m_pControlPanel = makeAnimated(63, 185, 0.6f, 103, 51, "control_panel_", 1, 12, 0);
  m_pTopDoors = makeAnimated(0, 441, 0.77f, 640, 39, "top_doors_", 1, 10, 0);
  m_pLeftStar = makeAnimated(209, 98, 0.6f, 15, 121, "left_star_", 2, 10, 25);
  m_pRightStar = makeAnimated(464, 45, 0.6f, 42, 22, "right_star_", 2, 10, 20);
  m_pArrowLeft = makeSprite(257, 397, 0.7f, 27, 30, "left_arrow_off", "left_arrow_alpha");
  m_pArrowRight = makeSprite(356, 397, 0.7f, 27, 30, "right_arrow_off", "right_arrow_alpha");
  m_pButtonInfo = FEButton::makeHint(1, "INFO", ZVec3(40.0f, 298.0f, 0.3f));
}

FEDoorMenu::~FEDoorMenu() {
  for (FESprite** sprite : {&m_pDoorFrameImage, &m_pDoorArm, &m_pLeftSide, &m_pRightSide, &m_pTitlePanel,
                            &m_pRoundJoint, &m_pBottomMetal, &m_pControlPanel, &m_pTopDoors, &m_pLeftStar,
                            &m_pRightStar, &m_pArrowLeft, &m_pArrowRight}) {
    delete *sprite;
    *sprite = nullptr;
  }
  // The shown door is the selected item's; the items go with the base.
  m_pDoorImage = nullptr;
  delete m_pButtonInfo;
  m_pButtonInfo = nullptr;
  // An information panel may still be open when the menu is destroyed.
  delete m_pInfoMenu;
  m_pInfoMenu = nullptr;
}

FELevelSelectItem* FEDoorMenu::selectedDoor() const {
  // An item that is not a door (a plain addItem) counts as no door.
  return dynamic_cast<FELevelSelectItem*>(get_SelectedItem());
}

int FEDoorMenu::Step(int& word) {
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (!m_IsActive) return 0;
  QuimblesFadingScreen::instance()->update();
  if (m_Bgr) m_Bgr->Step(word);
  // These keep animating while an information panel is open or the menu fades out; the frame, arm,
  // sides, title panel and joint are stepped in DoorStep, which those states do not reach.
  for (FESprite* sprite : {m_pControlPanel, m_pTopDoors, m_pLeftStar, m_pRightStar, m_pBottomMetal, m_pArrowLeft,
                           m_pArrowRight})
    stepSprite(sprite);
  if (m_pButtonInfo) m_pButtonInfo->Step();

  if (m_pInfoMenu) {
    // The panel is a root and reads the pad itself.
    if (m_pInfoMenu->Step() != 0) {
      delete m_pInfoMenu;
      m_pInfoMenu = nullptr;
    }
    // Also returns in the frame the panel closes, so the button that closed it is not handled by
    // the door menu as well.
    return 0;
  }

  if (m_fadeDir < 0) {
    // The music fades along only for results of 5 or more, for example to 63 at fade 50 before
    // scaling; a smaller result leaves the volume alone.
    if (m_preserved_ret >= 5 && Game_SndInterface::instance())
      setMusicVolume(static_cast<int>(127.0 * static_cast<double>(m_fadeValue) / 100.0));
    if (onScreen()) return 0;
    set_Fade(0);
    m_IsActive = false;
    QuimblesFadingScreen::instance()->Fade(-5.0f);
    return m_preserved_ret;
  }
  if (m_fadeDir > 0 && m_fadeValue >= 100.0f) {
    set_Fade(0);
    set_fadeValue(100.0f);
  }

  // Moves, at any time (also while a door moves).
  if (word & (FE_PAD_DOWN | FE_PAD_RIGHT)) {
    FEMenuItem* selected = get_SelectedItem();
    if (selected) moveTo(selected, selected->get_next(), selected == m_lastItem);
  }
  if (word & (FE_PAD_UP | FE_PAD_LEFT)) {
    // The selection is read again, so a word that also held DOWN moves back from the item just
    // reached.
    FEMenuItem* selected = get_SelectedItem();
    if (selected) moveTo(selected, selected->get_prev(), selected == m_firstItem);
  }
  if ((word & FE_PAD_TRIANGLE) && !m_IsRoot) {
    playSound(kSoundRefused);
    if (m_Bgr) m_Bgr->Show(false);
    set_Fade(-1);
    m_preserved_ret = 1;
    return 0;
  }
  if (word & FE_PAD_CIRCLE) {
    // Works even while a door is moving, since it asks the selected item and not the picture on
    // show. The return skips the door machine and the items for this frame.
    if (FELevelSelectItem* door = selectedDoor()) {
      if (door->get_bUnlocked()) {
        playSound(kSoundConfirm);
        openInfoPanel(door->get_iLevelID());
      } else {
        playSound(kSoundRefused);
      }
    }
    return 0;
  }

  // The items see the word only when the machine has settled, so X cannot choose a level whose
  // door is still on its way.
  if (!DoorStep()) return 0;
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n) {
    FEMenuItem* next = item->get_next();
    const int r = item->Step(word);
    // An item's 1 closes the menu with result 0, while 4 or more is passed on unchanged; 2 and 3
    // have no effect here.
    if (r == 1) {
      playSound(kSoundConfirm);
      if (m_Bgr) m_Bgr->Show(false);
      set_Fade(-1);
      m_preserved_ret = 0;
    } else if (r >= 4) {
      if (m_Bgr) m_Bgr->Show(false);
      set_Fade(-1);
      m_preserved_ret = r;
    }
    item = next;
  }
  return 0;
}

void FEDoorMenu::moveTo(FEMenuItem* from, FEMenuItem* to, bool atEnd) {
  // The end is tested apart from the neighbour, so the cursor stops there even if the list's ends
  // are linked to each other.
  if (atEnd) {
    playSound(kSoundRefused);
    return;
  }
  if (!to) return;
  playSound(kSoundMove);
  from->set_Selected(false);
  to->set_Selected(true);
  // Plays only when the panels are closed or nearly so and are about to open; further moves while
  // they stand apart stay quiet.
  if (m_pRightSide && m_pRightSide->get_Position().x < kPanelsClosedBelow) playSound(kSoundPanels);
  // Set even while a door is still arriving, so that door turns back from wherever it is.
  m_iCurDirection = -1;
}

// d is how far the panels stand open, 0 being closed. The two sides move apart by the same amount:
// at d = 30 the left one is at x -6, where the constructor put it. The arm travels three units for
// each one of the panels, so closing them draws it upwards.
void FEDoorMenu::placePanels(float d) {
  moveSprite(m_pRightSide, kRightClosedX + d, 24.0f, 0.7f);
  moveSprite(m_pRightStar, 464.0f + d, 45.0f, 0.6f);
  moveSprite(m_pLeftSide, 24.0f - d, 26.0f, 0.7f);
  moveSprite(m_pControlPanel, 63.0f - d, 185.0f, 0.6f);
  moveSprite(m_pLeftStar, 209.0f - d, 98.0f, 0.6f);
  moveSprite(m_pDoorArm, kArmX, kDoorGoneY - 3.0f * d, kDoorDepth);
}

// d is the height above the resting place; door and arm share it, so the arm stays 355 units above
// the door's own position.
void FEDoorMenu::placeDoor(float d) {
  moveSprite(m_pDoorImage, kDoorX, kDoorRestY + d, kDoorDepth);
  moveSprite(m_pDoorArm, kArmX, kDoorRestY + kArmAbove + d, kDoorDepth);
}

// Advances the machine by one movement per call and answers true only at rest. Direction 1 lowers
// the door and then closes the panels; -1 opens the panels and then lifts the door. Each stage is
// picked from the sprites' present positions, so a change of direction midway carries on from
// there without a jump.
bool FEDoorMenu::DoorStep() {
  if (!m_IsActive) return false;
  for (FESprite* sprite : {m_pDoorFrameImage, m_pDoorArm, m_pLeftSide, m_pRightSide, m_pTitlePanel, m_pRoundJoint})
    stepSprite(sprite);
  FELevelSelectItem* door = selectedDoor();
  if (!door) return false;
  // No picture is held at the start and after the old door has gone; this is the only place where
  // a new one is taken.
  if (!m_pDoorImage) {
    // A door item without pictures shows nothing and never settles.
    m_pDoorImage = door->getDoorImage();
    if (!m_pDoorImage) return false;
    m_pDoorImage->set_Position(ZVec3(kDoorX, kDoorGoneY, kDoorDepth));
    m_iCurDirection = 1;
  }
  const float rightX = m_pRightSide ? m_pRightSide->get_Position().x : kRightClosedX;
  const float doorY = m_pDoorImage->get_Position().y;
  if (m_iCurDirection == 1) {
    if (doorY > kDoorRestY) {
      float d = doorY - kDoorStep - kDoorRestY;
      // With 5 units left, 5 - 12 = -7 is held at 0, so the door stops exactly at rest, and the
      // landing sound plays in that frame.
      if (d < 0.0f) {
        d = 0.0f;
        playSound(kSoundLanded);
      }
      placeDoor(d);
    } else if (rightX > kRightClosedX) {
      float d = rightX - kPanelStep - kRightClosedX;
      if (d < 0.0f) d = 0.0f;
      placePanels(d);
    } else {
      // Reached one call after the panels have closed; this call still answers false, so the items
      // get input from the next one.
      m_iCurDirection = 0;
    }
    return false;
  }
  if (m_iCurDirection == -1) {
    if (door->getDoorImage() == m_pDoorImage) {
      // Back to the door being shown: it arrives again from where it is.
      m_iCurDirection = 1;
    } else if (rightX < kRightOpenX) {
      float d = rightX + kPanelStep - kRightClosedX;
      // Held at the fully open distance so that the next call moves on to lifting the door.
      if (d > kRightOpenX - kRightClosedX) d = kRightOpenX - kRightClosedX;
      placePanels(d);
    } else if (doorY < kDoorGoneY) {
      float d = doorY + kDoorStep - kDoorRestY;
      if (d > kDoorGoneY - kDoorRestY) d = kDoorGoneY - kDoorRestY;
      placeDoor(d);
    } else {
      // Only the pointer is dropped, as the item owns the picture; the next call takes the door of
      // whichever item is selected by then.
      m_pDoorImage = nullptr;
    }
    return false;
  }
  return true;
}

void FEDoorMenu::openInfoPanel(int level) {
  // The panels draw from the HUD's pictures.
  RWWrapper::instance()->setTextureDictionary(2, "HUDtexts");
  // Level 19 still gets the tally, level 20 the score table. Both are made roots and active here,
  // and Step runs whichever is stored in m_pInfoMenu.
  if (level < kFirstBonusLevel) {
    FETallyMenu* tally = SRB_NEW FETallyMenu();
    tally->set_DisplayMode(1);
    tally->set_iLevelID(level);
    tally->set_Scale(ZVec2(0.18f, 0.29f));
    tally->set_iMode(1);
    tally->set_Bgr(panelBackground("INFO"));
    tally->initialize();
    tally->set_IsRoot(true);
    tally->set_IsActive(true);
    m_pInfoMenu = tally;
  } else {
    FEBonusResultsMenu* scores = SRB_NEW FEBonusResultsMenu();
    scores->set_DisplayMode(1);
    scores->initialize();
    scores->set_Scale(ZVec2(0.18f, 0.29f));
    scores->set_iMode(1);
    scores->set_Bgr(panelBackground("SCORES"));
    scores->set_IsRoot(true);
    scores->set_iLevelID(level);
    scores->set_IsActive(true);
    m_pInfoMenu = scores;
  }
  // The front end's dictionary is selected again after either branch, once the panel has been
  // built.
  RWWrapper::instance()->setTextureDictionary(1, "FEtexts");
}

void FEDoorMenu::PrintLevelNumber() {
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font) return;
  char text[16] = "";
  // The number counts from 1 and has at least two digits: item id 0 prints 01 and id 11 prints 12.
  // Without a selection the text stays empty.
  if (FEMenuItem* selected = get_SelectedItem()) std::snprintf(text, sizeof text, "%02d", selected->get_ItemID() + 1);
  font->set_scale_X(0.18f);
  font->set_scale_Y(0.2f);
  font->PrintText(text, 305, 405, 1.0f, ZColor(255, 33, 90, 255), 0.7f);
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}

void FEDoorMenu::Render() {
  // The frame's opening and the ornaments' clear parts must not hide what
  // lies behind them (the door hangs behind the frame): pixels without
  // alpha are dropped, frame buffer and depth alike, while the machine
  // draws.
  RwUInt32 alphaTest = 0;
  // The state in force is saved here and put back after the sprites, so the text, hints and items
  // are drawn with the caller's alpha test.
  RpSkyRenderStateGet(rpSKYRENDERSTATEATEST_1, &alphaTest);
  RpSkyRenderStateSet(rpSKYRENDERSTATEATEST_1, reinterpret_cast<void*>(static_cast<uintptr_t>(kDropClearPixels)));
  // The frame is drawn before the door behind it, which works because its dropped pixels leave no
  // depth that would reject the door.
  for (FESprite* sprite : {m_pDoorFrameImage, m_pBottomMetal, m_pDoorArm, m_pLeftSide, m_pRightSide, m_pTitlePanel,
                           m_pRoundJoint, m_pDoorImage, m_pControlPanel, m_pTopDoors, m_pLeftStar, m_pRightStar,
                           m_pArrowLeft, m_pArrowRight})
    renderSprite(sprite);
  RpSkyRenderStateSet(rpSKYRENDERSTATEATEST_1, reinterpret_cast<void*>(static_cast<uintptr_t>(alphaTest)));
  PrintLevelNumber();
  if (m_Bgr) m_Bgr->Render();
  // The hints appear only at rest, the state in which the items accept input.
  if (m_iCurDirection == 0) {
    if (m_pButtonEnter) m_pButtonEnter->Render();
    if (m_pButtonBack && !m_IsRoot) m_pButtonBack->Render();
    if (m_pButtonInfo) m_pButtonInfo->Render();
  }
  CalculatePrintParameter();
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->Render();
  QuimblesFadingScreen::instance()->Render();
  // Drawn after the fader, so the information panel lies on top of everything else.
  if (m_pInfoMenu) m_pInfoMenu->RenderChildren();
}
