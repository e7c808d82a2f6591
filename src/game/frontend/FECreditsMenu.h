// FECreditsMenu: the credits screen, a plain menu without items that
// scrolls the credits text upwards over its background, line by line,
// centred, each line fading in at the bottom of the window and out at its
// top, with the credits music.
//
// The text is item (2, 4) of the packed data base, read whole when the menu
// is made (openCreditsText) into a buffer four bytes longer than the item,
// those four bytes zero, so every reading of it stops at a NUL. Lines are
// split by FECreditsTextLine::feedLine; a '~' at the start of a line, a NUL
// (the end of the data) there likewise, ends the credits.
//
// The frame (Step with the pad word):
//   - fading in, nothing scrolls; once fully in, the lines start from the
//     text's start and the credits music plays once ("ZMusic/Credits.zs"
//     at the front end's music volume, replacing what the stream played);
//   - fully shown, the lines move up by the speed (1 unit a frame; 2 for
//     the next frame when UP is in the word, 0.1 when DOWN is, DOWN
//     winning); when the last line fed has risen far enough (state 2) the
//     first free line takes the next line of the text; after the '~' line
//     the credits run until every line is free, then close by themselves;
//   - X or TRIANGLE (not as the root) plays sound 3, both, and closes;
//   - closing (background hidden, fade out with the fader going to black)
//     the music's volume follows the fade; once nothing of the menu is on
//     screen the legal picture "vleg" runs (4 s, fade speed 2, its own
//     loop, not cut short by the pads), then the menu is off, the fader
//     clears, the lines are emptied, the music stream is purged and put
//     back at full volume, and the result 1 goes up once.
// Without a text the screen fades in and closes at once.
//
// Music calls are skipped while there is no sound interface. Owns its text
// and lines (and, as every menu, its background and hints). Main thread
// only.
#pragma once
#include "FECreditsTextLine.h"
#include "FEMenu.h"

class FECreditsMenu : public FEMenu {
 public:
  static constexpr int kNumLines = 20;
  // Where the credits text is in the packed data base.
  static constexpr int kTextBase = 2;
  static constexpr int kTextItem = 4;
  // Spare zero bytes after the text.
  static constexpr int kTextPadding = 4;

  // No text position, no last line, speed 1; then openCreditsText.
  FECreditsMenu();
  // Frees the text; the lines and the FEMenu parts go after.
  ~FECreditsMenu() override;

  // The pad word from DoRepeate, then Step with it.
  int Step() override;
  int Step(int& word) override;
  // Pad 0, a PlayStation pad, read without key repeat: each held button's
  // bit on every frame; 0x80 when none of the nine is held but another is.
  int DoRepeate() override;
  // FEMenu::Render, then the lines.
  void Render() override;

  // Reads item (2, 4): a size of 0 (missing, empty, not inside the file)
  // prints "ERROR: can't read credits file from database!\n", a read that
  // does not give the whole item "ERROR: error reading credits file from
  // database!\n"; either way the menu keeps no text.
  void openCreditsText();
  // With a text: every line emptied, the first fed from the text's start.
  void startCredits();
  // One scrolling step; false once the credits are over (or without text).
  bool stepText();
  // The 20 lines drawn in order.
  void printCredits();

  const char* get_CreditsText() const { return m_pCreditsText; }
  unsigned get_CreditsSize() const { return m_uCreditsSize; }
  const char* get_CurTextPosition() const { return m_pCurTextPosition; }
  const FECreditsTextLine& get_TextLine(int n) const { return m_textLines[n]; }
  const FECreditsTextLine* get_LastLine() const { return m_pLastLine; }
  float get_CurStepValue() const { return m_fCurStepValue; }

 private:
  // Background hidden, fade out (the fader to black).
  void close();

  char* m_pCreditsText;
  unsigned m_uCreditsSize;
  FECreditsTextLine m_textLines[kNumLines];
  const char* m_pCurTextPosition;
  FECreditsTextLine* m_pLastLine;
  float m_fCurStepValue;
};
