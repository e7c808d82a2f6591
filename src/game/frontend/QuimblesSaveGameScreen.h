// QuimblesSaveGameScreen: the modal screen that writes the in-memory saved
// data to the selected saved game on the memory card in slot 1 (port 0),
// handling a missing, unformatted, wrong or replaced card, and after a
// level asks what comes next.
//
// Callers: the application after a finished level (result 0 the next level,
// 1 the main menu, 2 the level's bonus level), and the main front end's
// options when the selected saved game's data changed (result unused).
// Each constructs it, calls initialize, makeChoice, and deletes it.
//
// It uses the profiles screen's card watch and state switch (see
// QuimblesLoadingFE.h) with its own states, and asks at each poll whether
// the selected saved game is still on the card:
//    0 save question ("GAME" after a level, "DATA" from the options)
//    1 saving (no answers)     2 no card        3 not formatted
//    4 no space                5 wrong type     6 cannot save
//    7 saved                   8 done           9 failed ("OK")
//   10 card replaced          11 the choice
// The choice menu ("GO TO NEXT LEVEL", "GO TO MAIN MENU", and, where
// earned, "PLAY BONUS LEVEL" and "PLAY BONUS MOVIE") is built at
// construction for a story level below 19 and shown in state 11; without
// it state 11 ends the screen with the result 1. Without a selected saved
// game the screen goes straight to state 11 and never touches the card.
//
// How this screen treats the card:
//   - A write the card refuses shows state 9 ("OPERATION FAILED..."; "OK"
//     goes on to the choice), which the watch keeps while the card is
//     usable.
//   - After "FORMAT" the card is not polled until it is no longer busy.
//   - Kept as the game has it: a card taken out after the write (while the
//     saving message shows) leads to the no-card question although the data
//     was written.
//
// Memory-card calls block the frame, except the format. Main thread only;
// makeChoice runs its own frame loop.
#pragma once

class FEDialog;
class FEMenuMenu;
class GameTimer;

class QuimblesSaveGameScreen {
 public:
  enum eState {
    kQuestion = 0,
    kSaving = 1,
    kNoCard = 2,
    kNotFormatted = 3,
    kNoSpace = 4,
    kWrongType = 5,
    kCannotSave = 6,
    kSaved = 7,
    kDone = 8,
    kFailed = 9,
    kReplaced = 10,
    kChoice = 11,
  };
  // The results of makeChoice.
  enum eResult { kNextLevel = 0, kMainMenu = 1, kBonusLevel = 2 };
  static constexpr int kPollFrames = 15;

  // The choice menu for the level to load (see above); straight to the
  // choice without a selected saved game.
  QuimblesSaveGameScreen();
  // destroy; the choice menu and dialog go in any case.
  virtual ~QuimblesSaveGameScreen();
  QuimblesSaveGameScreen(const QuimblesSaveGameScreen&) = delete;
  QuimblesSaveGameScreen& operator=(const QuimblesSaveGameScreen&) = delete;

  // The first card watch (the argument has no effect); false, with the
  // assertion, when called twice.
  bool initialize(bool unused);
  // The frame loop until evolve answers false; the result (see above).
  int makeChoice(GameTimer& timer);
  // The screen whose makeChoice runs now, else null: the options' save
  // screen is its caller's own, and whatever runs at the vertical blanks
  // (a host frame hook) finds it here.
  static QuimblesSaveGameScreen* running();
  // One frame of logic; false once done (and when not initialised).
  bool evolve(const GameTimer& timer);
  // The dialog, or the choice menu in state 11.
  void Render();
  // Deletes the dialog and the choice menu; true.
  bool destroy();
  // The level's bonus movie, if it has one, in the widescreen mode.
  void PlayBonusMovie(int level);

  int get_iCurrentStatus() const { return m_iCurrentStatus; }
  int get_iMemCardStatus() const { return m_iMemCardStatus; }
  int get_iCurrentMode() const { return m_iCurrentMode; }
  FEDialog* get_Dialog() const { return m_pDialog; }
  FEMenuMenu* get_Menu() const { return m_pMenu; }
  int get_Button(int i) const { return i == 0 || i == 1 ? m_iButtons[i] : 0; }
  int get_firstMenuChoice() const { return m_firstMenuChoice; }
  int get_secondMenuChoice() const { return m_secondMenuChoice; }
  int get_thirdMenuChoice() const { return m_thirdMenuChoice; }
  int get_forthMenuChoice() const { return m_forthMenuChoice; }
  // The movie of a level's bonus movie choice, or null.
  static const char* bonusMovie(int level);

 private:
  void CheckStatus();
  void changeMode();
  void buildDialog(const char* text, const char* first, const char* second);
  void deleteDialog();
  // Straight to the choice (card state unknown).
  void toChoice();

  bool m_bInitialized;
  int m_iCurrentStatus;
  int m_iMemCardStatus;
  int m_iCurrentMode;
  int m_requestDelayCounter;
  FEDialog* m_pDialog;
  FEMenuMenu* m_pMenu;
  int m_iButtons[5];
  int m_firstMenuChoice;
  int m_secondMenuChoice;
  int m_thirdMenuChoice;
  int m_forthMenuChoice;
  // The level the screen was made for.
  int m_iLevel;
  // A format was started and the card may still be busy with it.
  bool m_bFormatting;
};
