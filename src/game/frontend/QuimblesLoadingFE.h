// QuimblesLoadingFE: the profiles screen, which binds the player to a saved
// game on the memory card in slot 1 (port 0) before the main menu is used:
// it lists this game's saved games, loads the chosen one (progress and
// settings), creates a new one through the name entry, deletes one after a
// question, offers to format an unformatted card, and lets the player go on
// without saving.
//
// A small state machine. The card watch (CheckStatus, first thing in every
// frame) polls the card every 15th frame, or on the frame after anything
// asked for a poll (card state -1), and maps the card's state onto the
// wanted state; when the wanted state differs from the shown one, the state
// switch (changeMode) sends the shown widget back (a dialog, the list or the
// name entry), deletes it once it has gone, and builds the widget of the
// wanted state. The player's answers move the machine on; the run ends when
// a saved game is loaded or created, or the player goes on without saving.
//
// States (wanted and shown):
//    0 the list "LOAD GAME MENU" (FESelectPlayerMenu): the saved games in
//      card order, then "NEW" when a new saved game fits
//    1 no card                 2 not formatted ("FORMAT" / "CANCEL")
//    3 no space                4 wrong type
//    5 name exists (no answers; any button goes back to the name entry)
//    6 delete question ("DELETE" / cancel)
//    7 name entry (FENameEntryMenu)
//    8 creating (no answers)   9 formatting (no answers)
//   10 cannot save            11 failed ("OK")          12 done
// The dialogs' texts and answers are the screen's; answers 0, 1 and 4 of
// the language text base are the cancelling, negative and affirmative ones.
//
// How this screen treats the card and its names:
//   - The list keeps each entry's card index; loading and deleting address
//     the saved game by it, never by the list position (a saved game whose
//     name cannot be read is left out of the list).
//   - Names from the card and from the name entry are copied bounded; a
//     name of more than 8 characters is not listed.
//   - Formatting: the formatting message stays up until the card is no
//     longer busy; meanwhile the card is not polled and neither the name
//     entry nor a create can start.
//   - A create the card refuses (-1) selects and writes nothing: state 11.
//   - A creating or formatting message torn down by the card watch before
//     its card work ran (the card pulled while it faded in) ends without
//     it: the watch's state follows, nothing is chosen.
//   - Going on without saving clears the selection, so a later save
//     question cannot write an earlier player's game.
//   - On a card without saved games only the name "NEW" itself is refused.
//
// Life: the main front end makes it and calls initialize when it builds its
// tree, runs makeChoice on its first visit and on LOAD GAME, and destroys it
// with the front end.
//
// Memory-card calls block the frame until the card answers, except the
// format. Main thread only; makeChoice runs its own frame loop.
#pragma once

class FEDialog;
class FESelectPlayerMenu;
class FENameEntryMenu;
class GameTimer;

class QuimblesLoadingFE {
 public:
  enum eState {
    kList = 0,
    kNoCard = 1,
    kNotFormatted = 2,
    kNoSpace = 3,
    kWrongType = 4,
    kNameExists = 5,
    kDeleteQuestion = 6,
    kNameEntry = 7,
    kCreating = 8,
    kFormatting = 9,
    kCannotSave = 10,
    kFailed = 11,
    kDone = 12,
  };
  // Frames between two polls of the card.
  static constexpr int kPollFrames = 15;
  static constexpr int kNameSize = 16;
  static constexpr int kListNameSize = 32;
  // The name of going on without saving.
  static constexpr const char* kNoSave = "NOSAVE";

  // States unknown (-1), no widget, no list; the front end's dictionary
  // made current.
  QuimblesLoadingFE();
  // destroy when initialised.
  virtual ~QuimblesLoadingFE();
  QuimblesLoadingFE(const QuimblesLoadingFE&) = delete;
  QuimblesLoadingFE& operator=(const QuimblesLoadingFE&) = delete;

  // The first card watch; false (with the assertion "QuimblesLoadingFE class
  // is already initialized\n") when called twice.
  bool initialize();
  // The frame loop until the run ends; then the states are unknown again.
  // False.
  bool makeChoice(GameTimer& timer);
  // One frame of logic; false once a saved game is chosen or the player
  // goes on without saving (and when not initialised).
  bool evolve(const GameTimer& timer);
  // The shown widget.
  void Render();
  // Deletes the widgets and the list; true.
  bool destroy();

  int get_iCurrentStatus() const { return m_iCurrentStatus; }
  int get_iMemCardStatus() const { return m_iMemCardStatus; }
  int get_iCurrentMode() const { return m_iCurrentMode; }
  FEDialog* get_Dialog() const { return m_pDialog; }
  FESelectPlayerMenu* get_PlayersMenu() const { return m_pPlayersMenu; }
  FENameEntryMenu* get_NameMenu() const { return m_pNameMenu; }
  const char* get_ChosenPlayerName() const { return m_ChosenPlayerName; }
  // The list's entries (none while no list exists): name and card index (-1
  // for "NEW").
  int get_ListCount() const { return m_pList ? m_iListCount : 0; }
  bool hasList() const { return m_pList != nullptr; }
  const char* get_ListName(int i) const;
  int get_ListCardIndex(int i) const;
  int get_Button(int i) const { return i == 0 || i == 1 ? m_iButtons[i] : 0; }
  const char* get_DeletePlayerName() const { return m_deletePlayerName; }
  int get_DeletePlayerID() const { return m_deletePlayerID; }

 private:
  struct ListEntry {
    char name[kListNameSize];
    int cardIndex;
  };

  void CheckStatus();
  void changeMode();
  void CreateList();
  void EraseList();
  void addItemAsLast(const char* name, int cardIndex);
  // The dialog of a dialog state with its message and answers.
  void buildDialog(const char* text, const char* first, const char* second);
  void deleteDialog();
  void deletePlayersMenu();
  void deleteNameMenu();
  // The run ends with this name.
  void choose(const char* name);
  // The name entry's result (state 7).
  void checkName();
  void creating(int r);
  void formatting(int r);

  bool m_bInitialized;
  char* m_ChosenPlayerName;
  int m_iCurrentStatus;
  int m_iMemCardStatus;
  int m_iCurrentMode;
  int m_requestDelayCounter;
  FEDialog* m_pDialog;
  FESelectPlayerMenu* m_pPlayersMenu;
  FENameEntryMenu* m_pNameMenu;
  ListEntry* m_pList;
  int m_iListCount;
  int m_iListCapacity;
  int m_iButtons[5];
  int m_firstPlayerSelect;
  int m_lastPlayerSelect;
  int m_deletePlayerID;
  char m_deletePlayerName[kNameSize];
  char m_tempStoredName[kListNameSize];
  // A format was started and the card is still busy with it.
  bool m_bFormatting;
  // The creating or formatting message has done its card work (a message
  // torn down before, when the card was pulled, ends without it).
  bool m_bCardWorkDone;
};
