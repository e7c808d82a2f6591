// QuimblesHudSpeechText: the text part of the speech box.
//
// The box keeps its own copy of the text. The inherited activity is the
// typing progress (percent of the characters shown) and the fade direction
// the typing rate: Show(true) sets 100 / length, so that Step (0.7 x rate
// per 1/60 s of the game timer) types 42 characters a second whatever the
// length; Show(false) sets -4, emptying the progress in about 36 frames.
// An empty text is typed in full on its first step (its rate would be
// unbounded).
//
// Lines: the text is word-wrapped by the font and shown through a window
// of five lines starting at m_curStartLine. While it types, the window
// moves down so that the line being typed stays in view; once a text has
// more than five lines (m_LinesTotal 5 or more) the player scrolls it with
// the pad's direction up and down (every second frame while held) or the
// left stick (every frame while pushed past 60 of 127 from its rest).
//
// Main thread only.
#pragma once
#include "HUDScreenDefinition.h"

class QuimblesHudSpeechText : public HUDScreenDefinition {
 public:
  // Lines of the text's window.
  static constexpr int kWindowLines = 5;
  // Progress per 1/60 s is kTypingFactor x rate.
  static constexpr float kTypingFactor = 0.7f;
  static constexpr float kHidingRate = -4.0f;
  // Hold frames after which a held scroll input fires again (with 0).
  static constexpr int kRepeatFrames = 7;
  // The stick counts as pushed beyond this many units of 127.
  static constexpr float kStickThreshold = 60.0f;

  QuimblesHudSpeechText();
  ~QuimblesHudSpeechText() override;

  void Step() override;
  // A plain flowed variant (small font); the box draws with Render1.
  void Render() override;
  // Only when a text is held: the typing rate (on) or the hiding rate.
  void Show(bool on) override;
  void Reset() override;
  // The box's drawing: the big font through the five-line window.
  virtual void Render1();

  // Drops the held text; copies `text` (when not null) and shows it.
  void set_pText(const char* text);
  // Progress exactly 0.
  bool isHide() const { return m_Activity == 0.0f; }
  // 0 up, 1 down, 2 none, from controller 0 (see the file's comment).
  int getButton();

  const char* get_pText() const { return m_pText; }
  int get_curStartLine() const { return m_curStartLine; }
  int get_LinesTotal() const { return m_LinesTotal; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  char* m_pText;
  int m_curStartLine;
  int m_LinesTotal;
  int m_ButtonRepeat[2];
  // The length of m_pText, kept with it.
  int m_length;
};
