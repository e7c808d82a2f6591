// FEBonusPreGameMenu: the rules of a bonus game (levels 20 to 24), shown on
// the framed panel titled "RULES" before the game starts: the bonus door's
// picture, the game's name, a few lines of rules and, for levels 20 and 22,
// the pad button the game is played with.
//
//   level  door  name                     rules (lines)  hint
//   20     "01"  CRIG WICK / SCARE FAIR   5              square "SCARE"
//   21     "02"  CANISTER / CATASTROPHE   5              -
//   22     "03"  CLOSET CHAOS             6              circle "ATTACK"
//   23     "04"  WUMPEL SCURRY            6              -
//   24     "05"  VUSK SAYS                5              -
// Any other level: no picture, no texts, no hint.
//
// Pictures. The door is read from "xtext/<door>" (slot 1 first) and owned
// by its sprite; the hints read their short-named pictures from "xtext/".
// The constructor makes the HUD's dictionary "HUDtexts" (slot 2, the
// panel's pictures) current, loading it when the slot is empty.
//
// Texts. Lines are separated by '%' (75 characters at most each); every
// line is centred on x = 381 in the big font: the rules in blue at scale
// (0.16, 0.21) from y = 275 down by 19, then the name in orange at scale
// (0.26, 0.32) from y = 320 down by 24; alpha follows the fade.
//
// The frame (Step): the fade moves by 4 x direction; an active menu steps
// its panel, door and hints; fading in it stops at 100; from a fade above
// 90 the back bit (any button, see DoRepeate) plays sound 3, hides the
// panel and fades out, the music's volume following the fade; once off
// screen the menu turns inactive and answers 5 (once).
//
// Pad (DoRepeate): pad 0, a PlayStation digital pad or DualShock only; any
// button held gives the back bit 0x200, reported only on a frame after one
// with nothing held (no repeat). A button held since before the menu is
// seen once at most, at a fade where it is ignored.
//
// Usage: set_iLevelID, initialize, then the root step and RenderChildren
// once a frame; Reset to show it again (the fade goes on from where it is).
// Owns its sprites, hints and texts. Main thread only.
#pragma once
#include "FEMenuMenu.h"

class FEButton;
class FESprite;

class FEBonusPreGameMenu : public FEMenuMenu {
 public:
  // The bytes of the two text buffers, and the longest line printed.
  static constexpr int kExplanationSize = 256;
  static constexpr int kNameSize = 64;
  static constexpr int kLineMax = 75;
  // The result the menu leaves with.
  static constexpr int kLeaveResult = 5;

  FEBonusPreGameMenu();
  ~FEBonusPreGameMenu() override;

  using FEMenuMenu::Step;
  int Step(int& word) override;
  void RenderChildren() override;
  void Reset() override;
  int DoRepeate() override;
  void Render() override;

  void set_iLevelID(int level) { m_iLevelID = level; }
  int get_iLevelID() const { return m_iLevelID; }
  // Builds the door, the texts and the hint of the level (see above); a
  // second call builds them anew.
  void initialize();
  // The rules, then the name (see above).
  void printRules();

  FESprite* get_ImageDoor() const { return m_pImageDoor; }
  const char* get_ExplanationText() const { return m_pExplanationText; }
  const char* get_LevelName() const { return m_pLevelName; }
  FEButton* get_Button(int i) const { return i == 0 || i == 1 ? m_pButtons[i] : nullptr; }
  bool get_initialSoundPlayed() const { return m_initialSoundPlayed; }

 private:
  void release();

  int m_iLevelID;
  FESprite* m_pImageDoor;
  char* m_pExplanationText;
  char* m_pLevelName;
  FEButton* m_pButtons[2];
  bool m_initialSoundPlayed;
};
