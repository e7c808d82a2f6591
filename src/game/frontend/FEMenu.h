// FEMenu: the base of every front-end menu.
//
// It holds what all menus share: whether the menu is active and whether it
// is the root of its tree, the fade value (0 hidden .. 100 shown) and fade
// direction, its background, the back and enter pad-button hints, the
// result kept while it fades out, and the save callback. It is where the
// pad is read: only a root reads controller 0, turning its buttons into the
// pad word (FEPadBits, FEMenuItem.h) with key repeat (DoRepeate); every
// other menu gets that word passed down the tree by reference.
//
// Key repeat. A direction, select, square, circle or "other" button held
// down reports on its first frame, then on frames 32, 36, 40, ...; X and
// triangle report once per press. A word is returned only when the previous
// read found nothing (the gate), so a press in the frame after a reported
// one is lost. "Other" (0x80) stands for any button without a bit of its
// own, and only when none of the nine others is held. A pad that is neither
// digital nor a DualShock gives 0 and leaves the counters alone.
//
// The frame (Step): the fade moves by 4 x direction (25 frames a full fade);
// an active menu updates the full-screen fader and steps its background;
// fading out, it ends once nothing of it is on screen (fade 0 and the
// background off screen): inactive, the fader clearing, and the kept result
// returned once; fading in, it stops at 100; TRIANGLE on a menu that is not
// the root goes back (sound 1, background hidden, fade out, kept result 1).
//
// Results of Step: 0 nothing, 1 back, 4 or more an item's return id; a
// result is reported once the menu has faded out.
//
// Owns its background and hints. Main thread only.
#pragma once
#include "ZVec3.h"

class FEBackground;
class FEButton;

class FEMenu {
 public:
  // The next return id an item takes (FEMenuItem); starts at 4, never reset.
  static int m_CurUniqueID;

  // Inactive, not the root, still, fade 0, nothing kept, no background,
  // hints or callback.
  FEMenu();
  // Deletes the background and both hints.
  virtual ~FEMenu();
  FEMenu(const FEMenu&) = delete;
  FEMenu& operator=(const FEMenu&) = delete;

  // A root's frame entry: the pad word (DoRepeate) when the menu is the
  // root, else 0, into Step(word).
  virtual int Step();
  virtual int Step(int& word);
  // Render while active; nothing otherwise.
  virtual void RenderChildren();
  // Fade in, background shown, active.
  virtual void Reset();
  // Stores the flag, fades in whatever it is (set_Fade(1)), and shows or
  // hides the background.
  virtual void set_IsActive(bool active);
  virtual int DoRepeate();
  // Fade value above 0, or the background on screen.
  virtual bool onScreen();
  // Clamped to 0..100.
  virtual void set_fadeValue(float value);
  // Stores the direction; d < 0 starts the full-screen fader toward black
  // (Fade(5)), d > 0 clearing (Fade(-5)), 0 leaves it.
  virtual void set_Fade(int dir);
  virtual void playSound(int patch);
  // Background, back hint, enter hint (each when present), then the
  // full-screen fader.
  virtual void Render();

  bool get_IsActive() const { return m_IsActive; }
  bool get_IsRoot() const { return m_IsRoot; }
  void set_IsRoot(bool root) { m_IsRoot = root; }
  // The menu owns the background (a background set before is deleted).
  void set_Bgr(FEBackground* background);
  FEBackground* get_Bgr() const { return m_Bgr; }
  void set_save_callback(void (*callback)()) { m_save_callback = callback; }
  float get_fadeValue() const { return m_fadeValue; }
  int get_fadeDir() const { return m_fadeDir; }
  // Plain store, no side effects.
  void set_fadeDir(int dir) { m_fadeDir = dir; }
  int get_preservedResult() const { return m_preserved_ret; }
  // The back hint (triangle glyph) and the enter hint (X glyph): a new hint
  // with the text at the position, initialised; the hint made before is
  // freed.
  void set_ButtonCancel(const char* text, const ZVec3& position);
  void set_ButtonEnter(const char* text, const ZVec3& position);
  FEButton* get_ButtonBack() const { return m_pButtonBack; }
  FEButton* get_ButtonEnter() const { return m_pButtonEnter; }
  int get_RepeatCounter(int bit) const { return bit >= 0 && bit < 10 ? m_RepeateCounter[bit] : 0; }

 protected:
  // Going back: hides the background, fades out (set_Fade(-1)) and keeps 1
  // as the result the fade-out ends with.
  void startBack();
  // The pad word a frame reports from the bits held (`raw`): each bit on its
  // first frame and, held, every other pair of frames from the 30th on
  // (bits in `onceBits` only on their first frame); a released bit starts
  // its count again, and nothing is reported while the last report's bits
  // are held.
  int filterRepeats(int raw, int onceBits);

  bool m_IsActive;
  bool m_IsRoot;
  int m_fadeDir;
  FEBackground* m_Bgr;
  int m_RepeateCounter[10];
  int m_lastPad;
  float m_fadeValue;
  int m_preserved_ret;
  FEButton* m_pButtonBack;
  FEButton* m_pButtonEnter;
  void (*m_save_callback)();
};
