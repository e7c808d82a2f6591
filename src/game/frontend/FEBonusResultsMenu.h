// FEBonusResultsMenu: a bonus level's ten-place high-score table on the
// framed panel titled "SCORES".
//
// Mode 0, after a bonus game (QuimblesBonusResultsScreen): the items "PLAY
// AGAIN" and "QUIT"; the score just played (set_iCurResult) and the place it
// took (set_iCurPlace, 0 when it did not enter). The new row pulses; a score
// that did not enter is shown below the table as "YOUR SCORE: %4d". The
// music's volume follows the fade-out.
//
// Mode 1, the level-select doors' information panel: the stored table of
// the door's bonus level, no items, no score line, no music; any button
// leaves it. Its interface for the door menu:
//     FEBonusResultsMenu* panel = new FEBonusResultsMenu;
//     panel->set_DisplayMode(1);
//     panel->initialize();
//     panel->set_Scale(ZVec2(0.18f, 0.29f));
//     panel->set_iMode(1);
//     PauseMenuBackground* bgr = new PauseMenuBackground;
//     bgr->setTitle("SCORES");
//     panel->set_Bgr(bgr);                   // owned by the panel
//     panel->set_IsRoot(true);
//     panel->set_iLevelID(level);            // 20..24
//     panel->set_IsActive(true);             // fades in
//   then once a frame: r = panel->Step() (the root step reads pad 0 itself),
//   panel->RenderChildren(); r is 5 once the panel has left (any button
//   pressed after a fade of 90, then 25 frames of fade-out), 0 before.
//
// The table (printStats, big font at scale (0.25, 0.31)): place i as
// "%2d. %4d" with i and SRBMemcard::getHighScore(level, i), places 1..5 at
// x = 167 and 6..10 at x = 347, y = 315 - ((i - 1) mod 5) x s, where the row
// step s is 24 when the score line follows (mode 0, place 0), else 28; the
// line "YOUR SCORE: %4d" at (200, 315 - 5 s). The new row and the score line
// are drawn in the pulsing colour (each of red, green and blue sweeping
// 50..150 by 3 a step, alpha 255), the other rows grey (150, 150, 150) with
// the fade's alpha.
//
// The frame (Step): the fade moves by 4 x direction; an active menu pulses
// and steps its panel; fading out it turns inactive once off screen and
// answers its kept result; fading in it stops at 100; DOWN and UP move the
// selection round the ring (sound 0); from a fade above 90 the back bit
// (TRIANGLE in mode 0, any button in mode 1) plays sound 3 and leaves with
// 5; a chosen item (X, see FEMenuItem) plays sound 3 again and leaves with
// its return id.
//
// Pad (DoRepeate): pad 0, a PlayStation digital pad or DualShock only. Mode
// 0 the menu base's word, mode 1 the back bit while any button is held; the
// base's repeat filter and gate (FEMenu.h) in both.
//
// Owns its items and panel. Main thread only.
#pragma once
#include "FEMenuMenu.h"
#include "ZColor.h"
#include "ZVec3.h"

class FEBonusResultsMenu : public FEMenuMenu {
 public:
  // The result of leaving with the back bit.
  static constexpr int kBackResult = 5;

  FEBonusResultsMenu();
  ~FEBonusResultsMenu() override;

  using FEMenuMenu::Step;
  int Step(int& word) override;
  void RenderChildren() override;
  void Reset() override;
  int DoRepeate() override;
  void Render() override;

  // Nothing to build: the table is read while drawing.
  void initialize() {}
  void printStats();
  // One step of the pulsing colour.
  void colorStep();

  void set_iLevelID(int level) { m_iLevelID = level; }
  int get_iLevelID() const { return m_iLevelID; }
  void set_iMode(int mode) { m_iMode = mode; }
  int get_iMode() const { return m_iMode; }
  void set_iCurResult(int score) { m_iCurResult = score; }
  int get_iCurResult() const { return m_iCurResult; }
  void set_iCurPlace(int place) { m_iCurPlace = place; }
  int get_iCurPlace() const { return m_iCurPlace; }
  const ZColor& get_cCurColor() const { return m_cCurColor; }
  bool get_initialSoundPlayed() const { return m_initialSoundPlayed; }

 private:
  // Leaving: sound 3, the panel hidden, the fade-out, the kept result.
  void leave(int result);

  int m_iCurResult;
  int m_iCurPlace;
  int m_iMode;
  int m_iLevelID;
  ZColor m_cCurColor;
  ZVec3 m_iColorStep;
  bool m_initialSoundPlayed;
};
