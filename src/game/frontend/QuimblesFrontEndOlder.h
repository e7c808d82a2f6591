// The older builds' normal front end: one tree of plain text menus (start a
// new game, a level list, a movie list, a few options and a font test page)
// on the older menu framework (FEMenuMenuOlder.h), every menu over the
// monitor picture or the blue gradient (FEMainBackground). The old build
// reaches it from its debug front end (QuimblesDebugFrontEnd) when that
// leaves level 100 to load; the oldest build opens with it. A choice ends
// the front end and goes to the game through the hand-over record
// FE_GameInterface; a line of the font test page brings the main menu back.
//
// The oldest build's tree differs: twelve levels, each chosen as its own
// number with camera collision on; no "SHOW LOAD DEBUG" option; silent
// menus; every menu also carries its title in 3-D letters.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>

class GameTimer;

namespace older {

class FEMenuMenu;

// The front ends' own frame loop: music stream volume 80, the root reset,
// then per frame the pads, the timer, `evolve`, the music ("FrontEnd/
// FrontEnd.ks" queued again whenever the stream is empty), the sound frame
// and the frame drawn (world, the menus, the 2-D and parallel scenes);
// until `evolve` answers false. The music is then purged and the sound
// frames run until the stream is empty (bounded). Answers the last result.
bool runFrontEndLoop(GameTimer& timer, FEMenuMenu* root, const std::function<bool(const GameTimer&)>& evolve);

// A line of a front end's level list: its text, the level it loads and
// whether that level's camera collides.
struct LevelLine {
  const char* text;
  int level;
  bool collision;
};

// Adds the `count` lines to `menu` as plain items, one after the other, so
// their return ids run from `first` to `last`.
void addLevelLines(FEMenuMenu* menu, const LevelLine* lines, int count, int16_t& first, int16_t& last);

// A choice r that is one of the level lines' ids (first to last): the
// hand-over record takes that line's level to load, "Torvo" as the
// character to follow and the line's camera collision; true, the choice
// ends the front end. False for any other r, the record untouched.
bool chooseLevelLine(int r, int16_t first, int16_t last, const LevelLine* lines, int count);

// The debug page "PAUSE Menu" under the debug menu's root when missing, and
// on it "pause item Y" (100..480, step 2) and "pause item GAP" (10..80,
// step 1) when the debug menu has none.
void addPauseLayoutItems();

class QuimblesFrontEnd {
 public:
  // The music file both older front ends loop.
  static const char* const kMusicFile;

  // Not initialised; the debug items "menu item scale" (page "FE Menu")
  // and the pause layout items.
  QuimblesFrontEnd();
  // destroy when initialised.
  virtual ~QuimblesFrontEnd();
  QuimblesFrontEnd(const QuimblesFrontEnd&) = delete;
  QuimblesFrontEnd& operator=(const QuimblesFrontEnd&) = delete;

  // Builds the tree once and marks the main menu as the root; false (and
  // nothing built) when already initialised.
  bool initialize();
  // One frame of menu logic; false when a choice ends the front end.
  bool evolve(const GameTimer& timer);
  // The oldest build's front-end frame: the pads, evolve, the world and the
  // 2-D scene drawn, the frame shown; evolve's result.
  bool mainloop(const GameTimer& timer);
  // The front end's own loop until evolve answers false (always false).
  bool makeChoice(GameTimer& timer);
  // Deletes the tree; clears the mark.
  void destroy();

  bool get_bInitialized() const { return m_bInitialized; }
  FEMenuMenu* get_MMenu() const { return m_MMenu; }

 private:
  bool m_bInitialized;
  FEMenuMenu* m_MMenu;
  // The menu that opened the font test page, brought back after a choice
  // there.
  FEMenuMenu* m_FontTestParent;
};

}  // namespace older
