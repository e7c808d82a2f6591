// FETallyMenu: what a story level brought in, shown on the framed panel:
// mice (the level's timed challenge), canisters and coins under their icons,
// the coins counted up on a bar that marks how many coins open the level's
// bonus door, the two logo halves as 3-D awards (drawn by the parallel
// scene), the coin total, the challenge time and whether the bonus movie was
// earned. Any button leaves it.
//
// Modes (set before initialize):
//   0  after play: the level just played, from the AI manager's HUD values
//      (Screams coins, Canisters) and the HUD's best challenge (mice, and
//      30 - its best time); the card still holds the record from before the
//      play, so the total is the stored total with this level's stored coins
//      replaced by the better of stored and new, which is what the card holds
//      once the play is recorded;
//   1  stored record: the card's record of the level (coins, mice,
//      canisters, time) and its stored total. The level-select doors show
//      it as a door's INFO panel.
//
// Use as a door's INFO panel (mode 1), with "HUDtexts" in texture
// dictionary slot 2:
//     FETallyMenu* info = new FETallyMenu();
//     info->set_DisplayMode(1);            // the full-screen fader left alone
//     info->set_iLevelID(level);
//     info->set_Scale(ZVec2(0.18f, 0.29f));
//     info->set_iMode(1);
//     info->set_Bgr(background);           // a PauseMenuBackground titled "INFO"
//     info->initialize();
//     info->set_IsRoot(true);              // it reads the pad itself
//     info->set_IsActive(true);            // fades in
//   then once a frame info->Step() and, inside the 2-D pass,
//   info->RenderChildren(); the step answers 5 once a button has been
//   pressed (from fade value above 90) and the panel has faded out; the
//   owner deletes it then. There are no items and no other results.
//
// The step (Step(word)), one per frame: the fade moves 4 x direction; while
// active, from fade value above 80 one coin is counted per frame until the
// level's coins are reached (front-end sound 9 in the frame they are); the
// background, pictures and awards step; fading in it stops at 100; from fade
// value above 90 the back bit (any button, DoRepeate) plays sound 3, hides
// the background and the awards and fades out (in mode 0 the music volume
// follows the fade); once off screen the menu turns inactive and answers 5.
//
// The bonus door, its burst and the small coin that marks the threshold on
// the bar exist only for a story level with a threshold (levels 3, 5, 8, 11
// and 12); the door is dim (alpha 80) and the burst clear until the count
// reaches the threshold, then both are opaque.
//
// Owns its pictures, awards, bar paths and (through FEMenu) its background.
// Main thread only.
#pragma once
#include "FEMenuMenu.h"

class FESprite;
class HUDLogoAwardObject;
struct Rt2dPath;

class FETallyMenu : public FEMenuMenu {
 public:
  // The step's result once the menu has been left and has faded out.
  static constexpr int kLeftResult = 5;
  // The pad word's back bit, given for any button.
  static constexpr int kAnyButtonBit = 0x200;
  // Front-end sounds: count complete, and leaving.
  static constexpr int kCountCompleteSound = 9;
  static constexpr int kLeaveSound = 3;

  // Mode 0, level 0, nothing built, count 0.
  FETallyMenu();
  // Deletes the pictures, awards and bar paths (the background goes with
  // FEMenu).
  ~FETallyMenu() override;

  void set_iMode(int mode) { m_iMode = mode; }
  int get_iMode() const { return m_iMode; }
  void set_iLevelID(int level) { m_iLevelID = level; }
  int get_iLevelID() const { return m_iLevelID; }

  // Builds the pictures and the awards for the mode and level, and the bar.
  void initialize();

  using FEMenuMenu::Step;
  int Step(int& word) override;
  void RenderChildren() override;
  void Reset() override;
  int DoRepeate() override;
  void Render() override;
  // The bar frame and its fill (nothing without the 2-D scene).
  void RenderProgress();
  // The counts, total, bonus-movie line and time.
  void printStats();
  // Rebuilds the bar's fill for the current count.
  void resetProgress();

  // The values shown, by mode (see above).
  int coins() const;
  int mice() const;
  int canisters() const;
  float time() const;
  long long total() const;
  // The level's bonus-door threshold (-1: none).
  int threshold() const;

  int get_iCurProgress() const { return m_iCurProgress; }
  bool get_bMovieUnlocked() const { return m_bMovieUnlocked; }
  bool get_initialSoundPlayed() const { return m_initialSoundPlayed; }
  FESprite* get_ImageMouse() const { return m_pImageMouse; }
  FESprite* get_ImageCoin() const { return m_pImageCoin; }
  FESprite* get_ImageCoinSmall() const { return m_pImageCoinSmall; }
  FESprite* get_ImageCanister() const { return m_pImageCanister; }
  FESprite* get_ImageDoor() const { return m_pImageDoor; }
  FESprite* get_ImageDoorBurst() const { return m_pImageDoorBurst; }
  FESprite* get_ImageBlackBgr() const { return m_pImageBlackBgr; }
  HUDLogoAwardObject* get_AwardLeft() const { return m_pAwardLeft; }
  HUDLogoAwardObject* get_AwardRight() const { return m_pAwardRight; }

 private:
  void release();

  int m_iMode;
  int m_iLevelID;
  FESprite* m_pImageMouse;
  FESprite* m_pImageCoin;
  FESprite* m_pImageCoinSmall;
  FESprite* m_pImageCanister;
  FESprite* m_pImageDoor;
  FESprite* m_pImageDoorBurst;
  HUDLogoAwardObject* m_pAwardLeft;
  HUDLogoAwardObject* m_pAwardRight;
  Rt2dPath* m_pRect;
  Rt2dPath* m_pProgress;
  int m_iCurProgress;
  FESprite* m_pImageBlackBgr;
  bool m_bMovieUnlocked;
  bool m_initialSoundPlayed;
};
