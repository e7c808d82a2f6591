// QuimblesDebugFrontEnd: the debug front end.
//
// In the reference game nothing makes one; when one is held, the
// application destroys and deletes it right after the main front end's
// makeChoice.
//
// The old build opens every front-end pass with it: plain text menus on the
// older framework (FEMenuMenuOlder.h) from which a developer starts any
// level at once ("DEBUG FE (FAST)"), starts a new game, or asks for the
// normal front end ("NORMAL FE (SLOW)", level 100 to load). Its loop plays
// the front-end music; a choice goes to the game through FE_GameInterface.
// Its constructor puts "PAUSE Menu" with the pause layout items on the debug
// menu. A line of the font test page brings its menu back.
//
// Main thread only.
#pragma once

#if defined(QUIMBLES_OLDER)
class GameTimer;
namespace older {
class FEMenuMenu;
}
#else
class FEMenuMenu;
#endif

class QuimblesDebugFrontEnd {
 public:
#if defined(QUIMBLES_OLDER)
  using Menu = older::FEMenuMenu;
  // Not initialised, no menu; the debug page "PAUSE Menu" and its items.
  QuimblesDebugFrontEnd();
#else
  using Menu = FEMenuMenu;
  // Not initialised, no menu.
  QuimblesDebugFrontEnd();
#endif
  // destroy when initialised.
  virtual ~QuimblesDebugFrontEnd();
  QuimblesDebugFrontEnd(const QuimblesDebugFrontEnd&) = delete;
  QuimblesDebugFrontEnd& operator=(const QuimblesDebugFrontEnd&) = delete;

#if defined(QUIMBLES_OLDER)
  // Builds the tree once and marks its root; false (nothing built) when
  // already initialised.
  bool initialize();
  // One frame of menu logic; false when a choice ends the front end (and
  // at once when not initialised).
  bool evolve(const GameTimer& timer);
  // The front end's own loop until evolve answers false; false.
  bool makeChoice(GameTimer& timer);
#endif
  // Deletes the menu and clears the flag; true.
  bool destroy();
  bool get_binitialized() const { return m_binitialized; }
  Menu* get_MMenu() const { return m_MMenu; }

 private:
  bool m_binitialized;
  Menu* m_MMenu;
#if defined(QUIMBLES_OLDER)
  // The menu that opened the font test page, brought back after a choice
  // there.
  Menu* m_FontTestParent;
#endif
};
