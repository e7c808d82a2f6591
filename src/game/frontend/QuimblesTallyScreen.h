// QuimblesTallyScreen: the modal screen the application runs after a story
// level ends with the next-level outcome (not after level 19), before it
// records the level's results on the card and runs the save screen. It owns
// one FETallyMenu (mode 0, the level to load, on a framed panel titled
// "INFO") and runs its frame loop until any button has been pressed and the
// tally has faded out.
//
// Use: construct (it initialises itself), makeChoice with the game timer
// (the result, always false, means nothing), delete. The music
// "ZMusic/Score.zs" is queued once before the loop at the player's music
// volume; after the loop the stream is purged and drained and its volume set
// back to full. The frame and the music calls are the modal screens' own
// (FEModalLoop.h).
//
// Main thread only.
#pragma once

class FEMenuMenu;
class GameTimer;

class QuimblesTallyScreen {
 public:
  static constexpr const char* kMusicFile = "ZMusic/Score.zs";

  // Clears both fields, then initialize.
  QuimblesTallyScreen();
  // destroy when initialised.
  virtual ~QuimblesTallyScreen();
  QuimblesTallyScreen(const QuimblesTallyScreen&) = delete;
  QuimblesTallyScreen& operator=(const QuimblesTallyScreen&) = delete;

  // Builds the menu; false, with the development build's assertion, when
  // already initialised (nothing is rebuilt).
  bool initialize();
  // Deletes the menu (and its background); true. Stays initialised.
  bool destroy();
  // One frame of logic: the debug menu, the menu's root step, the cameras;
  // false once the menu has been left (and when not initialised).
  bool evolve(const GameTimer& timer);
  // The frame loop until evolve answers false; false.
  bool makeChoice(GameTimer& timer);
  // The screen whose makeChoice runs now, or null.
  static QuimblesTallyScreen* running() { return s_running; }
  // The menu's drawing (inside the 2-D pass).
  void Render();

  bool get_bInitialized() const { return m_bInitialized; }
  FEMenuMenu* get_Menu() const { return m_MMenu; }

 private:
  static QuimblesTallyScreen* s_running;
  bool m_bInitialized;
  FEMenuMenu* m_MMenu;
};
