// FENameEntryMenu: the name entry of the profiles screen: an on-screen
// keyboard of 44 keys (digits, letters, "! . ( ) + -", a space key '<' and
// an ACCEPT key '>'), the name typed so far with a pulsing cursor glyph
// after it, three hints (X "SELECT", TRIANGLE "CANCEL", SQUARE "ERASE") and
// the framed panel titled "NAME" behind it. It reads pad 0 itself.
//
// Keys: key i stands at (185 + 30 x (i mod 10), 290 - 32.5 x (i div 10)),
// ten to a row, the last row holding only "+ - < >". When the menu opens
// its keys light up one by one in random order, one every second frame
// (about 88 frames); input is ignored meanwhile.
//
// The pad (getKey): UP 0x2, DOWN 0x1, LEFT 0x8, RIGHT 0x4, TRIANGLE 0x20,
// CROSS 0x10, SQUARE 0x40, CIRCLE 0x80, START 0x100. A key acts on the frame
// it is pressed, then while held on its 32nd frame and every 4th after; a
// frame that follows a frame with any key gives nothing. In a frame, in this
// order: the directions move the cursor (UP and DOWN by a row, never
// wrapping but to ACCEPT or the lowest key of the column; LEFT and RIGHT by
// one, wrapping), TRIANGLE (or goBack) closes with an empty name, CROSS
// types the key's character (a space for '<'; a ninth character replaces
// the eighth, so a name never grows past 8) or, on ACCEPT, counts as START,
// SQUARE erases the last character, START closes with the name as typed.
// Sounds (front-end patches): 7 a move, 3 landing on ACCEPT, CROSS and
// START, 1 TRIANGLE, SQUARE and CIRCLE.
//
// Use: make it, set_Text with the name to start from, Step and Render once
// a frame until Step answers 0, then get_Text (empty: backed out). To tear
// it down while open: goBack, and delete it once get_IsActive is false.
//
// Owns its name buffer, hints, panel and keys. Main thread only.
#pragma once
#include "FENameEntry2dLetter.h"

class FEButton;
class PauseMenuBackground;

class FENameEntryMenu {
 public:
  static constexpr int kNumKeys = 44;
  static constexpr int kAcceptKey = 43;
  static constexpr int kSpaceKey = 42;
  static constexpr int kTextSize = 32;
  static constexpr int kMaxNameLength = 8;
  // The pad bits of getKey.
  enum : int {
    KEY_DOWN = 0x1,
    KEY_UP = 0x2,
    KEY_RIGHT = 0x4,
    KEY_LEFT = 0x8,
    KEY_CROSS = 0x10,
    KEY_TRIANGLE = 0x20,
    KEY_SQUARE = 0x40,
    KEY_CIRCLE = 0x80,
    KEY_START = 0x100,
  };

  // The keys, key 0 selected, the introduction running, the panel shown,
  // the three hints; the name "ZYVRAK".
  FENameEntryMenu();
  virtual ~FENameEntryMenu();
  FENameEntryMenu(const FENameEntryMenu&) = delete;
  FENameEntryMenu& operator=(const FENameEntryMenu&) = delete;

  // Copies the text into the name (at most 31 characters).
  void set_Text(const char* text);
  const char* get_Text() const { return m_Text; }
  // The next Step closes the menu with an empty name.
  void goBack() { m_bGoBackFlag = true; }
  // One frame (see above): 1 while open, 0 on the frame it closes and ever
  // after.
  int Step();
  // Draws the menu while it is open.
  void Render();
  bool get_IsActive() const { return m_IsActive; }
  // This frame's key bits (see above); 0 without a digital or DualShock pad
  // in port 0.
  int getKey();
  // Patch n of the front end's bank.
  void playSound(int patch);

  int get_curSelected() const { return m_curSelected; }
  bool get_bInIntroduction() const { return m_bInIntroduction; }
  float get_curScale() const { return m_curScale; }
  const FENameEntry2dLetter& get_Letter(int i) const { return m_Letters2d[i < 0 ? 0 : i >= kNumKeys ? kNumKeys - 1 : i]; }
  PauseMenuBackground* get_Panel() const { return m_pBgr; }
  FEButton* get_ButtonBack() const { return m_pButtonBack; }
  FEButton* get_ButtonEnter() const { return m_pButtonEnter; }
  FEButton* get_ButtonErase() const { return m_pButtonErase; }

 private:
  void select(int key);
  void deselect();

  char* m_Text;
  FEButton* m_pButtonBack;
  FEButton* m_pButtonEnter;
  FEButton* m_pButtonErase;
  FENameEntry2dLetter m_Letters2d[kNumKeys];
  int m_RepeateCounter[9];
  int m_lastPad;
  int m_curSelected;
  bool m_bInIntroduction;
  int m_introDelayCounter;
  float m_curScale;
  float m_scaleDir;
  float m_curRot;
  float m_velRot;
  bool m_bGoBackFlag;
  bool m_IsActive;
  PauseMenuBackground* m_pBgr;
};
