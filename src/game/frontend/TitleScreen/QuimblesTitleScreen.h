// QuimblesTitleScreen: the title screen, shown after the legal picture and
// the logo movies at start-up, and again whenever a game ends back in the
// front end.
//
// Its elements fade in one after the other (the chain in evolve): the
// background with its drifting lines (Quimbles2dBackground, direction 2),
// the logo (2), the title line (2), the invisible button (4) and the
// loading bar with its prompt (4); at 60 frames a second the bar is in
// about three seconds after doJob starts, and the screen's status becomes 1.
// The first title screen of a run waits for START then; later ones go on by
// themselves (and draw no prompt). Going on, the screen loads the front
// end's texture dictionary from the packed data base into slot 1 and fades
// to black.
//
// Life: the application makes the screen with instance() (after loading the
// splash dictionary into slot 3, where the elements find their pictures),
// calls doJob once and removes it with kill_instance; destroying a screen
// counts it in m_iRunsCounter, which decides prompt and wait.
//
// Sounds: front-end patch 2 when doJob starts, 3 when it goes on (none while
// the front end's bank is not loaded).
//
// Main thread only; doJob runs its own frame loop.
#pragma once

class QuimblesLogo;
class TitleButton;
class LoadingBar;
class Quimbles2dBackground;
class TitleLogoText;
class FE_InterfaceElement;

class QuimblesTitleScreen {
 public:
  // The screen, made on the first call.
  static QuimblesTitleScreen* instance();
  // Deletes the screen, if any.
  static void kill_instance();
  static QuimblesTitleScreen* existingInstance() { return m_pInstance; }
  // Title screens destroyed so far in this run.
  static int get_iRunsCounter() { return m_iRunsCounter; }
  // Tests only: the count of a fresh run (0).
  static void resetRunsCounterForTest() { m_iRunsCounter = 0; }

  // Shows the screen until it is done (see above); on return the full-screen
  // fader covers the screen, stopped, and (unless the pad check failed) slot
  // 1 holds the front end's dictionary. Without a digital or DualShock pad in
  // port 0 it returns at once: nothing drawn, no sound, nothing loaded.
  void doJob();
  // One step of the fade-in chain and of every element (and the debug
  // menu's step in the development build).
  void evolve();
  // One frame: the 3-D pass (nothing drawn), the elements in the 2-D pass,
  // the raster swap.
  void Render();
  // The progress function of the dictionary's read: a sound frame, the
  // bar's progress, a timer tick, evolve and Render (on instance()).
  static void LoadingCallback(float progress);
  // Reads the front end's dictionary (data base item (3, 0)) and installs
  // it in slot 1; an empty one, with a warning, when the item cannot be read
  // whole.
  void LoadDictionary();

  LoadingBar* get_pBar() const { return m_pBar; }
  QuimblesLogo* get_pLogo() const { return m_pLogo; }
  TitleButton* get_pButton() const { return m_pButton; }
  Quimbles2dBackground* get_pBgr() const { return m_pBgr; }
  TitleLogoText* get_pText() const { return m_pText; }
  int get_Status() const { return m_Status; }

 private:
  // The elements in order: logo, button, bar (told whether to draw the
  // prompt), background, title line.
  QuimblesTitleScreen();
  // Deletes the elements and counts the screen.
  virtual ~QuimblesTitleScreen();
  QuimblesTitleScreen(const QuimblesTitleScreen&) = delete;
  QuimblesTitleScreen& operator=(const QuimblesTitleScreen&) = delete;

  // Every element present, in the drawing order (background, logo, button,
  // bar, title line).
  void renderElements();
  void resetElements();

  static QuimblesTitleScreen* m_pInstance;
  static int m_iRunsCounter;

  QuimblesLogo* m_pLogo;
  TitleButton* m_pButton;
  LoadingBar* m_pBar;
  Quimbles2dBackground* m_pBgr;
  TitleLogoText* m_pText;
  int m_Status;
};
