// QuimblesFrontEnd: the front end the application runs between levels: the
// whole menu tree (play, level doors, bonus games, options, extras) as a
// modal screen with its own frame loop, until the player chooses something
// to play. The choice goes to the game through the hand-over record
// FE_GameInterface: the level to load, the character to follow and the
// camera-collision flag.
//
// Life: the application makes one with new (the constructor loads the
// front end's dictionary into slot 1), calls initialize with a start mode,
// makeChoice with its timer, destroy, and deletes it; a new one for every
// visit.
//
// The tree (initialize). The main menu (root) holds PLAY GAME, GAME OPTIONS
// and EXTRAS; PLAY GAME the start item (CONTINUE / NEW GAME), LOAD GAME and
// LEVEL SELECT; LEVEL SELECT the story doors (eight, levels 1, 3, 5, 8, 11,
// 12, 13, 19) and the bonus doors (five, levels 20 to 24); GAME OPTIONS the
// audio, controller, centre-screen and credits menus (its save callback
// saves the options when it is left); EXTRAS the movie gallery, the
// trailer, the concept art and the extra films. Positions, scales, hints,
// pictures and labels are the front end's layout. The start mode picks the
// open menu: 0 the main menu, 1 the story doors, 2 the bonus doors, 3 the
// credits (leaving them returns to the main menu). The story and bonus
// doors are door machines (FEDoorMenu) of door items (FELevelSelectItem,
// the first story door open, the others as the card says) over the doors'
// background. PLAY GAME, GAME OPTIONS and EXTRAS share the options
// background; the audio, controller and centre-screen menus are their own
// menu kinds over their own backgrounds; the credits scroll the credits text
// (FECreditsMenu); the two film galleries are menus of movie items
// (FEMovieSelectItem) over the gallery background, the trailer a trailer
// item, the concept art its own gallery (FEConceptArtMenu). Each list's
// items are created one after the other, so their return ids are
// consecutive.
//
// Return ids. The ids the choices are told by are kept as ints when the tree
// is built (the item counter runs on over the whole run, past 16 bits in a
// long one).
//
// The first visit of a run opens the profiles screen (QuimblesLoadingFE)
// before the main menu; later visits open it through LOAD GAME. Back from
// it, the start item reads CONTINUE when level 3 is unlocked, else NEW
// GAME. Without a profiles screen (its initialize failed) the step counts
// as going on without saving, and LOAD GAME does nothing.
//
// The frame loop (makeChoice), per frame: pads, timer tick, evolve, the
// front end's music queued again when its stream is empty, the sound frame,
// the 3-D pass (cleared), the tree in the 2-D pass, the parallel pass, the
// swap. After the loop the music stream is purged and the sound frame run
// until it is silent.
//
// Main thread only.
#pragma once

class FEMenuMenu;
class FEMenuItem;
class GameTimer;
class QuimblesLoadingFE;

class QuimblesFrontEnd {
 public:
  // The doors and films of the tree: label (a '%' breaks the line), picture
  // and level or movie number.
  struct Door {
    const char* label;
    const char* picture;
    int level;
  };
  struct Film {
    const char* description;
    const char* picture;
    int movie;
  };
  static constexpr int kNumStoryDoors = 8;
  static constexpr int kNumBonusDoors = 5;
  static constexpr int kNumMovies = 23;
  static constexpr int kNumExtraFilms = 11;
  static const Door kStoryDoors[kNumStoryDoors];
  static const Door kBonusDoors[kNumBonusDoors];
  static const Film kMovies[kNumMovies];
  static const Film kExtraFilms[kNumExtraFilms];
  // The main menu's idle time before the attract demo, in seconds.
  static constexpr int kIdleSeconds = 15;

  // The profiles screen opens by itself on the first visit of a run.
  static bool m_bFirstLoad;

  // Nothing built; the front end's dictionary loaded into slot 1.
  QuimblesFrontEnd();
  // destroy when initialised.
  virtual ~QuimblesFrontEnd();
  QuimblesFrontEnd(const QuimblesFrontEnd&) = delete;
  QuimblesFrontEnd& operator=(const QuimblesFrontEnd&) = delete;

  // Builds the tree for the start mode (see above), writes the front end's
  // dictionary back and makes the profiles screen. A second call without
  // destroy fails the assertion "QuimblesFrontEnd class is already
  // initialized\n" and answers false.
  bool initialize(int startMode);
  // The frame loop until evolve answers false; answers that (false).
  bool makeChoice(GameTimer& timer);
  // One frame of menu logic; false once something to play is chosen (and
  // when not initialised).
  bool evolve(const GameTimer& timer);
  // Deletes the tree and the profiles screen; true.
  bool destroy();

  // The audio menu's callbacks: the value as a signed int, negative meaning
  // "without a sample"; the volume stored is its absolute value. A volume's
  // callback sets it in the settings (whose setter has the sound re-apply
  // it) and then calls GameSound::updateSlider for the same types itself:
  // each change re-applies its volume twice, in that order.
  static void soundSetMusicVolumeCallback(int value);
  static void soundSetSFXVolumeCallback(int value);
  static void soundSetSpeechVolumeCallback(int value);
  static void soundSetStereoFlagCallback(bool on);
  static void controllerSetupCallback(int preset);
  static void controllerVibrationCallback(bool on);
  // The game options' save callback: the save screen, when a saved game is
  // selected, its data changed and no save is put off.
  static void saveOptionsCallback();

  bool get_bInitialized() const { return m_bInitialized; }
  FEMenuMenu* get_MMenu() const { return m_MMenu; }
  QuimblesLoadingFE* get_SelectPlayerFE() const { return m_SelectPlayerFE; }
  int get_iCurMode() const { return m_iCurMode; }
  FEMenuItem* get_StartNewGameItem() const { return m_maStartNewGameItem; }

  // The return ids the choices are told by (refreshed by initialize).
  static int get_StartNewGameID();
  static int get_SelectPlayerID();
  static int get_FirstSavedGameID();
  static int get_LastSavedGameID();
  static int get_FirstSavedBonusGameID();
  static int get_LastSavedBonusGameID();

 private:
  // Step 1 of a frame while m_iCurMode is 1: the profiles screen's loop.
  void runProfiles(GameTimer& timer);

  bool m_bInitialized;
  FEMenuMenu* m_MMenu;
  QuimblesLoadingFE* m_SelectPlayerFE;
  int m_iCurMode;
  FEMenuItem* m_maStartNewGameItem;
};
