// FEDoorMenu: the level-select door machine, a menu of door items
// (FELevelSelectItem) showing one door at a time in a frame in the middle of
// the screen. Moving to another door opens the frame's side panels, raises
// the shown door out of the screen on its arm and lowers the next one into
// the frame, after which the panels close on it again.
//
// Pictures (sprites of the front end's dictionary; position, depth):
//   door_frame (220, 26, 0.75) 197 x 415      door_arm (286, 924, 0.76) 68 x 110
//   left_side (-6, 26, 0.7) 208 x 324         right_side (436, 24, 0.7) 205 x 326
//   right_panel (417, 329, 0.75) 193 x 83     round_joint (405, 387, 0.6) 32 x 32
//   bottom_metal (0, 0, 0.75) 640 x 36
//   left_arrow_off (257, 397, 0.7), right_arrow_off (356, 397, 0.7) 27 x 30
// (each but right_panel with its "<name>_alpha" mask) and the animated
// ornaments: control_panel_ (63, 185, 0.6) 103 x 51 looping 12 frames,
// top_doors_ (0, 441, 0.77) 640 x 39 looping 10 frames, left_star_ (209, 98,
// 0.6) 15 x 121 and right_star_ (464, 45, 0.6) 42 x 22, 10 frames held and
// restarted at random (1 in 25, 1 in 20); all at 15 frames a second. The
// INFO hint is a circle hint at (40, 298, 0.3).
//
// The door machine (DoorStep, once a frame while active), by m_iCurDirection:
//   1  arriving: the door comes down 12 a frame to y 35 (the arm 355 above
//      it), sound 6 when it has to be stopped short of where the step would
//      take it; then the side panels close 3 a frame from x 436 to 406 while
//      the arm withdraws upwards (the control panel and both stars move
//      with the panels); then settled;
//   0  settled: the only state in which items step (X chooses) and the
//      hints show;
//  -1  leaving: back to arriving when the selected door is the one shown;
//      else the panels open 3 a frame to 436, then the door rises 12 a frame
//      to 480, and once it is gone the selected item's door (or locked
//      door) is taken at y 480 and arrives.
// Moves are taken at any time, also while a door moves; there is no ring
// (a move past either end plays sound 1). Sound 5 when a move starts with
// the panels (nearly) closed.
//
// CIRCLE on an open door opens an information panel on its level: the
// stored tally (FETallyMenu, mode 1, titled "INFO") for a story level, the
// score table (FEBonusResultsMenu, mode 1, titled "SCORES") for a bonus
// level (20 and up), each a root reading pad 0 itself on the framed panel
// with the HUD's pictures; owned until its own step reports that it is
// done, and while it is open the door menu takes no pad input. On a locked
// door CIRCLE plays sound 1.
//
// While the menu fades out after a choice whose return id is 5 or more, the
// front end's music follows the fade. Unlike a plain menu of items, a door
// menu stays inactive after its choice has been reported.
//
// Owns its pictures, hint, items and an open panel; the shown door is the
// selected item's (borrowed). Main thread only.
#pragma once
#include "FEMenuMenu.h"

class FEButton;
class FESprite;
class FELevelSelectItem;

class FEDoorMenu : public FEMenuMenu {
 public:
  // The frame's side panels stand at d = 0 (closed, right side x 406) .. 30
  // (open, x 436); the door rests at y 35 and leaves at 480.
  static constexpr float kRightClosedX = 406.0f;
  static constexpr float kRightOpenX = 436.0f;
  static constexpr float kDoorRestY = 35.0f;
  static constexpr float kDoorGoneY = 480.0f;

  FEDoorMenu();
  ~FEDoorMenu() override;

  using FEMenuMenu::Step;
  int Step(int& word) override;
  // The machine, the door number, the background, the hints while
  // settled, the items (the selected door's name), the fader, an open panel.
  void Render() override;

  // One frame of the door machine; true only while a door is settled.
  bool DoorStep();
  // "%02d" of the selected item's index + 1 in the big font (nothing
  // printed but an empty text when no item is selected).
  void PrintLevelNumber();

  int get_iCurDirection() const { return m_iCurDirection; }
  FESprite* get_DoorImage() const { return m_pDoorImage; }
  FESprite* get_DoorArm() const { return m_pDoorArm; }
  FESprite* get_LeftSide() const { return m_pLeftSide; }
  FESprite* get_RightSide() const { return m_pRightSide; }
  FESprite* get_ControlPanel() const { return m_pControlPanel; }
  FESprite* get_LeftStar() const { return m_pLeftStar; }
  FESprite* get_RightStar() const { return m_pRightStar; }
  FEButton* get_ButtonInfo() const { return m_pButtonInfo; }
  FEMenuMenu* get_InfoMenu() const { return m_pInfoMenu; }

 private:
  // The selected item as a door; null when none is selected or it is not a
  // door item.
  FELevelSelectItem* selectedDoor() const;
  // A move of the selection to `to` (sound 0, leaving), or sound 1 at the
  // end of the row.
  void moveTo(FEMenuItem* from, FEMenuItem* to, bool atEnd);
  // The side panels and what moves with them at opening d (0 closed .. 30
  // open), the arm at 480 - 3 d.
  void placePanels(float d);
  // The door at 35 + d, its arm 355 above it.
  void placeDoor(float d);
  // CIRCLE on an open door: the information panel on its level.
  void openInfoPanel(int level);

  FEButton* m_pButtonInfo;
  FESprite* m_pDoorFrameImage;
  FESprite* m_pDoorArm;
  FESprite* m_pLeftSide;
  FESprite* m_pRightSide;
  FESprite* m_pTitlePanel;
  FESprite* m_pRoundJoint;
  FESprite* m_pBottomMetal;
  FESprite* m_pDoorImage;
  FESprite* m_pControlPanel;
  FESprite* m_pTopDoors;
  FESprite* m_pLeftStar;
  FESprite* m_pRightStar;
  FESprite* m_pArrowLeft;
  FESprite* m_pArrowRight;
  int m_iCurDirection;
  FEMenuMenu* m_pInfoMenu;
};
