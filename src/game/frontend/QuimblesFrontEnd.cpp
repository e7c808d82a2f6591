/*
 * Builds the whole main menu tree and runs it until the player has chosen a level. initialize
 * creates the menus and records the return ids of the items that matter; makeChoice loops over
 * input, timer, evolve, music and drawing; evolve steps the tree and turns those ids into a level
 * for FE_GameInterface. The profiles screen is a second loop, entered from makeChoice when the
 * mode is 1. The ids are shared by all instances and belong to the tree built last, so initialize
 * must come before makeChoice. The static callbacks at the end write changed options to the
 * application settings.
 */
#include "QuimblesFrontEnd.h"

#include <cstdlib>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "FEAudioMenuBackground.h"
#include "FEAudioOptionsMenu.h"
#include "FECenterScreenBackground.h"
#include "FECenterScreenMenu.h"
#include "FEConceptArtMenu.h"
#include "FEControllerBackground.h"
#include "FEControllerMenu.h"
#include "FECreditsBackground.h"
#include "FECreditsMenu.h"
#include "FEDoorMenu.h"
#include "FEDraw.h"
#include "FELevelSelectBackground.h"
#include "FEMainMenuBackground.h"
#include "FEMainSelectBackground.h"
#include "FEMenuItem.h"
#include "FEMenuMenu.h"
#include "FEMenuPaddedItem.h"
#include "FEMovieSelectBackground.h"
#include "FEMovieSelectItem.h"
#include "FEOptionsMenuBackground.h"
#include "FESoundBank.h"
#include "GameSound.h"
#include "GameTimer.h"
#include "Game_SndInterface.h"
#include "HostFatal.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesGameSound.h"
#include "QuimblesLoadingFE.h"
#include "QuimblesSaveGameScreen.h"
#include "RWWrapper.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "SndInterface_Base.h"
#include "SorbelCameraManager.h"
#include "ZController.h"
#include "ZCore.h"
#include "ZInputManager.h"

// Shared by all instances: the profiles screen opens by itself only until runProfiles has run once
// in the life of the program.
bool QuimblesFrontEnd::m_bFirstLoad = true;

// The level in each row decides the lock and is handed to the door; the level that evolve loads
// comes from kDoorLevels at the same index. The two tables must therefore keep the same order and
// the same numbers.
const QuimblesFrontEnd::Door QuimblesFrontEnd::kStoryDoors[kNumStoryDoors] = {
    {"DRESKFLOOR", "dresk_floor", 1},          {"MAILROOM", "postal", 3},
    {"MAIN%STREET", "main_street", 5},         {"TORVEY'S%APARTMENT", "torvo_apt", 8},
    {"GARBAGE%DISPOSAL", "garbage_disposal", 11}, {"HIMALAYAS", "himilayas", 12},
    {"DOOR%VAULT", "door_maze", 13},           {"SHOWDOWN", "showdown", 19},
};

// The levels must run upwards from 20 without a gap, since evolve works out the level from the
// door's position and does not read this table.
const QuimblesFrontEnd::Door QuimblesFrontEnd::kBonusDoors[kNumBonusDoors] = {
    {"CRIG WICK%SCARE FAIR", "crig_wick_scare_fair", 20}, {"CANISTER%CATASTROPHE", "cannister_door", 21},
    {"CLOSET CHAOS", "chaos_door", 22},                   {"WUMPEL%SCURRY", "wumpel_scurry", 23},
    {"VUSK SAYS", "vusk_door", 24},
};

// The numbers run from 0 to 22 in row order. A new row belongs at the end, because some variants
// identify a film by its place alone.
const QuimblesFrontEnd::Film QuimblesFrontEnd::kMovies[kNumMovies] = {
    {"MOVIE1", "teaser", 0},      {"MOVIE2", "dreskflr", 1},   {"MOVIE3", "meetzib", 2},    {"MOVIE4", "wimb", 3},
    {"MOVIE5", "sushi", 4},       {"MOVIE6", "plestor", 5},    {"MOVIE7", "torvoapt", 6},   {"MOVIE8", "lobby", 7},
    {"MOVIE9", "plstlair", 8},    {"MOVIE10", "torvotra", 9},  {"MOVIE11", "banish", 10},   {"MOVIE12", "fight", 11},
    {"MOVIE13", "vault1", 12},    {"MOVIE14", "vusk", 13},     {"MOVIE15", "vault2", 14},   {"MOVIE16", "vault4", 15},
    {"MOVIE17", "ending", 16},    {"MOVIE18", "vault3", 17},   {"MOVIE19", "musical", 18},  {"MOVIE20", "slumber", 19},
    {"MOVIE21", "training1", 20}, {"MOVIE22", "training2", 21}, {"MOVIE23", "training3", 22},
};

// The film numbers have a gap, 31 being followed by 33, so the number is passed to each item and
// cannot be derived from the row.
const QuimblesFrontEnd::Film QuimblesFrontEnd::kExtraFilms[kNumExtraFilms] = {
    {"01", "extras_1", 25}, {"02", "extras_2", 26}, {"03", "extras_3", 27},  {"04", "extras_4", 28},
    {"05", "extras_5", 29}, {"06", "extras_6", 30}, {"07", "extras_7", 31},  {"09", "extras_9", 33},
    {"10", "extras_10", 34}, {"11", "extras_2", 35}, {"12", "extras_12", 36},
};

namespace {

// The return ids the choices are told by, refreshed by every initialize.
int start_new_game_id = 0;
int select_player_id = 0;
// Both door ranges are closed, from first to last, and are tested in evolve.
int first_saved_game_id = 0;
int last_saved_game_id = 0;
int first_saved_bonus_game_id = 0;
int last_saved_bonus_game_id = 0;

// The level behind each story door.
const int kDoorLevels[QuimblesFrontEnd::kNumStoryDoors] = {1, 3, 5, 8, 11, 12, 13, 19};
// CONTINUE: the furthest story level unlocked.
const int kContinueLevels[] = {19, 13, 12, 11, 8, 5, 3};

constexpr const char* kMusicFile = "ZMusic/FrontEnd.zs";

// Answers null when there is no sound interface. The callers ask again each time they need the
// stream and test the result, so the front end also runs without sound.
ZAudio::AudioStream_Base* musicStreams() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  return si ? si->m_AudioStream : nullptr;
}

// A menu as the tree sets them up: position info, scale, hints.
FEMenuMenu* makeMenu(float x, float y, float spacing, float scaleX, float scaleY) {
  FEMenuMenu* menu = SRB_NEW FEMenuMenu();
  menu->set_PositionInfo(ZVec3(x, y, spacing));
  menu->set_Scale(ZVec2(scaleX, scaleY));
  return menu;
}

// A door menu as the tree sets both up: text position, scale, hints and the
// doors' background.
FEDoorMenu* makeDoorMenu() {
  FEDoorMenu* menu = SRB_NEW FEDoorMenu();
  menu->set_PositionInfo(ZVec3(523.0f, 377.0f, 0.0f));
  menu->set_Scale(ZVec2(0.18f, 0.28f));
  menu->set_ButtonEnter("START", ZVec3(40.0f, 270.0f, 0.3f));
  menu->set_ButtonCancel("BACK", ZVec3(40.0f, 242.0f, 0.3f));
  menu->set_Bgr(SRB_NEW FELevelSelectBackground());
  return menu;
}

// The doors, made one after the other (consecutive return ids), open as the
// card says (the first one always when `firstOpen`); answers the first id.
int addDoors(FEDoorMenu* menu, const QuimblesFrontEnd::Door* doors, int count, SRBMemcard* card, bool firstOpen) {
  // The first id is enough for the caller, because evolve finds a door by its distance from it. A
  // count of 0 would answer 0.
  int first = 0;
  for (int i = 0; i < count; ++i) {
    // The story list passes firstOpen, so its first door opens even on an empty card; the bonus
    // list does not, so each of its doors depends on the card.
    const bool open = (firstOpen && i == 0) || card->isLevelUnlocked(doors[i].level);
    const int id = menu->addItem(doors[i].label, doors[i].picture, open, doors[i].level);
    if (i == 0) first = id;
  }
  return first;
}

// The defaults must be filled in before the bank, patch and volume, or they would overwrite them.
// The volume is narrowed to a signed byte, which holds at most 127. The handle is stored only for
// a caller that wants to follow the sound.
void playPatch(ZAudio::SndInterface_Base* si, int patch, int volume, int* handle) {
  ZAudio::_PlayOptions options;
  si->fillDefaultPlayOptions(&options);
  options.m_bankHandle = FE_SoundBankHandle;
  options.m_patchNum = patch;
  options.m_vol = static_cast<ZAudio::s8>(volume);
  const int h = si->play(&options);
  if (handle) *handle = h;
}

}  // namespace

int QuimblesFrontEnd::get_StartNewGameID() { return start_new_game_id; }
int QuimblesFrontEnd::get_SelectPlayerID() { return select_player_id; }
int QuimblesFrontEnd::get_FirstSavedGameID() { return first_saved_game_id; }
int QuimblesFrontEnd::get_LastSavedGameID() { return last_saved_game_id; }
int QuimblesFrontEnd::get_FirstSavedBonusGameID() { return first_saved_bonus_game_id; }
int QuimblesFrontEnd::get_LastSavedBonusGameID() { return last_saved_bonus_game_id; }

QuimblesFrontEnd::QuimblesFrontEnd()
    : m_bInitialized(false), m_MMenu(nullptr), m_SelectPlayerFE(nullptr), m_iCurMode(0), m_maStartNewGameItem(nullptr) {
  // Sets up slot 1, the dictionary that initialize saves under the same name once the tree has
  // been built.
  RWWrapper::instance()->setTextureDictionary(1, "FEtexts");
}

QuimblesFrontEnd::~QuimblesFrontEnd() {
  if (m_bInitialized) destroy();
}

// startMode picks the menu that is active first: 0 the main menu, 1 the story doors, 2 the bonus
// doors, 3 the credits. With another value no menu is made active here. A second call without
// destroy in between answers false and leaves the existing tree as it is.
bool QuimblesFrontEnd::initialize(int startMode) {
  if (m_bInitialized) {
#if !defined(ZRELEASE)
    if (ZCore::failAssert("0", "QuimblesFrontEnd class is already initialized\n", "QuimblesFrontEnd", __LINE__))
      ZCore::trap();
#endif
    return false;
  }
  // 1. The main menu (made the root once the tree stands).
  FEMenuMenu* main = makeMenu(109.0f, 339.0f, 60.0f, 0.23f, 0.34f);
  main->set_ButtonEnter("CONTINUE", ZVec3(360.0f, 45.0f, 0.3f));
  main->set_Bgr(SRB_NEW FEMainMenuBackground());

  // 2. Play game, hung before its items.
  FEMenuMenu* play = makeMenu(101.0f, 356.0f, 60.0f, 0.23f, 0.34f);
  play->set_ButtonEnter("CONTINUE", ZVec3(360.0f, 45.0f, 0.3f));
  play->set_ButtonCancel("BACK", ZVec3(374.0f, 20.0f, 0.3f));
  play->set_Bgr(SRB_NEW FEOptionsMenuBackground());
  main->addItem("PLAY GAME", play, "start_button", 284, 48);
  start_new_game_id = play->addPaddedItem("CONTINUE", "start_button", 284, 48);
  // Kept so that runProfiles can change the item's text later. The item belongs to the menu, and
  // destroy clears this pointer together with the tree.
  m_maStartNewGameItem = play->getItem(start_new_game_id);
  select_player_id = play->addPaddedItem("LOAD GAME", "start_button", 284, 48);

  // 3. Level select, hung before its items.
  FEMenuMenu* levels = makeMenu(185.0f, 382.0f, 53.0f, 0.23f, 0.34f);
  levels->set_ButtonEnter("CONTINUE", ZVec3(350.0f, 45.0f, 0.3f));
  levels->set_ButtonCancel("BACK", ZVec3(364.0f, 20.0f, 0.3f));
  levels->set_Bgr(SRB_NEW FEMainSelectBackground());
  play->addItem("LEVEL SELECT", levels, "quimbles_button", 284, 48);

  // 4. The story doors: the first always open, the others as the card says
  // (each door refreshes its flag itself while selected).
  SRBMemcard* card = SRBMemcard::instance();
  FEDoorMenu* stories = makeDoorMenu();
  if (startMode == 1) stories->set_IsActive(true);
  first_saved_game_id = addDoors(stories, kStoryDoors, kNumStoryDoors, card, true);
  // Read straight after the doors are added, while the last item is still the last door; an item
  // added in between would stretch the range.
  last_saved_game_id = stories->get_lastItem()->get_ReturnID();
  levels->addItem("LEVELS", stories, "mainbutton", 252, 47);

  // 5. The bonus doors.
  FEDoorMenu* bonuses = makeDoorMenu();
  if (startMode == 2) bonuses->set_IsActive(true);
  first_saved_bonus_game_id = addDoors(bonuses, kBonusDoors, kNumBonusDoors, card, false);
  last_saved_bonus_game_id = bonuses->get_lastItem()->get_ReturnID();
  levels->addItem("BONUSES", bonuses, "mainbutton", 252, 47);

  // 6. Game options, with its four menus; hung after its items.
  FEMenuMenu* options = makeMenu(101.0f, 356.0f, 60.0f, 0.23f, 0.34f);
  options->set_ButtonEnter("CONTINUE", ZVec3(360.0f, 45.0f, 0.3f));
  options->set_ButtonCancel("BACK", ZVec3(374.0f, 20.0f, 0.3f));
  options->set_Bgr(SRB_NEW FEOptionsMenuBackground());
  // Goes with the credits being made active further down for the same start mode.
  if (startMode == 3) options->set_bGoToRoot(true);
  // Hung on the options menu as a whole, so the audio, controller and centre screen pages share
  // one save.
  options->set_save_callback(&QuimblesFrontEnd::saveOptionsCallback);

  // 7. Audio.
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  FEAudioOptionsMenu* audio = SRB_NEW FEAudioOptionsMenu();
  audio->set_PositionInfo(ZVec3(469.0f, 375.0f, 87.0f));
  audio->set_Scale(ZVec2(0.23f, 0.34f));
  audio->set_ButtonCancel("CANCEL", ZVec3(268.0f, 37.0f, 0.3f));
  audio->set_ButtonEnter("CONTINUE", ZVec3(450.0f, 37.0f, 0.3f));
  audio->set_Bgr(SRB_NEW FEAudioMenuBackground());
  // The sliders work on the settings' own values through their addresses, from 0 to 100 in steps
  // of 5. The settings object must therefore outlive the menu. The callback applies the new value
  // to the sound.
  audio->addItem("MUSIC", &settings->getVolumeMusic(), 0, 100, 5, &QuimblesFrontEnd::soundSetMusicVolumeCallback);
  audio->addItem("SFX", &settings->getVolumeSFX(), 0, 100, 5, &QuimblesFrontEnd::soundSetSFXVolumeCallback);
  audio->addItem("SPEECH", &settings->getVolumeSpeech(), 0, 100, 5, &QuimblesFrontEnd::soundSetSpeechVolumeCallback);
  audio->addItem("STEREO", &settings->getAudioStereo(), &QuimblesFrontEnd::soundSetStereoFlagCallback, 1);
  options->addItem("AUDIO OPTIONS", audio, "audio", 284, 49);

  // 8. Controller.
  FEControllerMenu* controller = SRB_NEW FEControllerMenu();
  controller->set_PositionInfo(ZVec3(126.0f, 414.0f, 365.0f));
  controller->set_Scale(ZVec2(0.19f, 0.32f));
  controller->set_ButtonCancel("CANCEL", ZVec3(421.0f, 32.0f, 0.3f));
  controller->set_ButtonEnter("CONTINUE", ZVec3(421.0f, 62.0f, 0.3f));
  controller->set_Bgr(SRB_NEW FEControllerBackground());
  // Takes the address of the stored preset, as the audio sliders do, with 0 to 2 as its limits.
  controller->addControllerItem(&settings->getControllerSetup(), 0, 2, &QuimblesFrontEnd::controllerSetupCallback);
  controller->addItem("VIBRATION", &settings->getControllerVibration(), &QuimblesFrontEnd::controllerVibrationCallback, 0);
  options->addItem("CONTROLLER", controller, "controller", 284, 49);

  // 9. Centre screen.
  FECenterScreenMenu* centre = SRB_NEW FECenterScreenMenu();
  centre->set_ButtonEnter("CONTINUE", ZVec3(218.0f, 134.0f, 0.7f));
  centre->set_ButtonCancel("CANCEL", ZVec3(238.0f, 106.0f, 0.7f));
  centre->set_Bgr(SRB_NEW FECenterScreenBackground());
  options->addItem("CENTER SCREEN", centre, "center", 284, 49);

  // 10. Credits.
  FECreditsMenu* credits = SRB_NEW FECreditsMenu();
  credits->set_ButtonEnter("CONTINUE", ZVec3(434.0f, 65.0f, 0.3f));
  credits->set_Bgr(SRB_NEW FECreditsBackground());
  // Makes the credits the first active page when the front end is entered for them.
  if (startMode == 3) credits->set_IsActive(true);
  options->addItem("CREDITS", credits, "creditsbutton", 284, 49);
  main->addItem("GAME OPTIONS", options, "option_button", 284, 48);

  // 11. Extras, with the galleries; hung after its items.
  FEMenuMenu* extras = makeMenu(101.0f, 356.0f, 60.0f, 0.23f, 0.34f);
  extras->set_ButtonEnter("CONTINUE", ZVec3(360.0f, 45.0f, 0.3f));
  extras->set_ButtonCancel("BACK", ZVec3(374.0f, 20.0f, 0.3f));
  extras->set_Bgr(SRB_NEW FEOptionsMenuBackground());
  // 12. The movie gallery.
  FEMenuMenu* movies = makeMenu(274.0f, 230.0f, 0.0f, 0.17f, 0.19f);
  movies->set_ButtonEnter("PLAY", ZVec3(230.0f, 43.0f, 0.3f));
  movies->set_ButtonCancel("BACK", ZVec3(242.0f, 18.0f, 0.3f));
  movies->set_Bgr(SRB_NEW FEMovieSelectBackground());
#if defined(QUIMBLES_VARIANT_LATE2)
  // The locks as the saved game has them now; an item's place in the menu
  // is its movie.
  for (const Film& film : kMovies)
    movies->addMovieItem(film.description, film.picture, SRBMemcard::instance()->isMovieUnlocked(film.movie));
  extras->addItem("MOVIES", movies, "start_button", 284, 48);
  extras->addTrailerItem("VIEW TRAILER", "start_button", 284, 48, 0);
  // 13. The concept art: a fade to black and back, and the backstage film.
  extras->addArtItem("CONCEPT ART", "start_button", 284, 48);
  extras->addTrailerItem("BACKSTAGE", "start_button", 284, 48, 1);
#else
#if defined(QUIMBLES_VARIANT_LATE3)
  // This build's items play the movie of their place: the films stand in
  // the order of their movie numbers, from 0.
  for (const Film& film : kMovies)
    movies->addMovieItem(film.description, film.picture, card->isMovieUnlocked(film.movie));
#else
  for (const Film& film : kMovies) movies->addMovieItem(film.description, film.picture, "movie_locked", film.movie);
#endif
  extras->addItem("MOVIES", movies, "start_button", 284, 48);
  extras->addTrailerItem("VIEW TRAILER", "start_button", 284, 48, 0);
  // 13. The concept art.
  FEConceptArtMenu* art = SRB_NEW FEConceptArtMenu();
  art->set_ButtonEnter("EXIT", ZVec3(400.0f, 72.0f, 0.3f));
  extras->addItem("CONCEPT ART", art, "start_button", 284, 48);
  // (The movie-item build has no gallery of the extra films: its items play
  // only the gallery's movies under "movies/", by place.)
#if !defined(QUIMBLES_VARIANT_LATE3)
  // 14. The extra films.
  FEMenuMenu* films = makeMenu(274.0f, 230.0f, 0.0f, 0.17f, 0.19f);
  films->set_ButtonEnter("PLAY", ZVec3(230.0f, 43.0f, 0.3f));
  films->set_ButtonCancel("BACK", ZVec3(242.0f, 18.0f, 0.3f));
  films->set_Bgr(SRB_NEW FEMovieSelectBackground());
  for (const Film& film : kExtraFilms) films->addMovieItem(film.description, film.picture, "movie_locked", film.movie);
  extras->addItem("LUMOX TOUR", films, "start_button", 284, 48);
#endif
#endif
  main->addItem("EXTRAS", extras, "option_button", 284, 48);

  // The root.
  main->set_IsRoot(true);
  // The doors and the credits have made themselves active above for the other modes, so the main
  // menu wakes only for mode 0.
  if (startMode == 0) main->set_IsActive(true);
  main->set_autoStartTime(kIdleSeconds);
  // From here on the root stands for the whole tree: evolve steps it, makeChoice draws it and
  // destroy deletes it.
  m_MMenu = main;
  m_bInitialized = true;

  // The dictionary now holds every picture the tree loaded.
  RWWrapper::instance()->saveTextureDictionary(1, "FEtexts");
  m_SelectPlayerFE = SRB_NEW QuimblesLoadingFE();
  // A profiles screen that fails to start is dropped and the pointer left null. The front end
  // still counts as initialised; it merely runs without profiles, and runProfiles and evolve both
  // test for that.
  if (!m_SelectPlayerFE->initialize()) {
    m_SelectPlayerFE->destroy();
    delete m_SelectPlayerFE;
    m_SelectPlayerFE = nullptr;
  }
  return true;
}

// Runs the profiles screen to its end inside one turn of the main loop. The fader is reset before
// and after it, so neither screen inherits a fade from the other.
void QuimblesFrontEnd::runProfiles(GameTimer& timer) {
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  if (m_SelectPlayerFE) {
    fader->set_FadingStyle(0);
    fader->reset();
    m_SelectPlayerFE->makeChoice(timer);
    fader->set_FadingStyle(0);
    fader->reset();
  }
  // Cleared even when there is no profiles screen; otherwise makeChoice would come back here on
  // every turn.
  m_iCurMode = 0;
  m_bFirstLoad = false;
  // The card may have changed in the profiles screen, so the item's text is set again. Level 3 is
  // the lowest in CONTINUE's list: a card without it reads NEW GAME, in line with evolve falling
  // back to level 1.
  if (m_maStartNewGameItem)
    m_maStartNewGameItem->setDescription(SRBMemcard::instance()->isLevelUnlocked(3) ? "CONTINUE" : "NEW GAME");
}

bool QuimblesFrontEnd::makeChoice(GameTimer& timer) {
  host::RunningScreen running("QuimblesFrontEnd");
  // The handle is taken once and used for the volume, the queue and the final purge, while the
  // stream object is asked for afresh each time.
  const int music = CAIManager::instance()->GetMusicStreamHandle();
  if (ZAudio::AudioStream_Base* streams = musicStreams())
    streams->setVolume(music, static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, 127) & 0xFF));
  // Makes the first turn of the loop open the profiles before any menu frame is stepped or drawn.
  if (m_bFirstLoad) m_iCurMode = 1;
#if defined(QUIMBLES_VARIANT_LATE3)
  FEMovieSelectItem::setMusicLeftStopped(false);
#endif
  bool result = true;
  while (result) {
    // A LOAD GAME choice made in evolve is acted on here one turn later, after its own frame has
    // been sounded and drawn.
    if (m_iCurMode == 1) runProfiles(timer);
    // Input and timer come before evolve, so that the menus see this frame's buttons and time. The
    // turn in which evolve answers false still runs to the end, which draws one last frame before
    // the loop stops.
    ZInputManager::instance()->update();
    timer.tick();
    result = evolve(timer);
    if (ZAudio::AudioStream_Base* streams = musicStreams()) {
      // The file is queued again whenever nothing is left on the stream; this is what repeats the
      // music, and also what starts it on the first turn.
      const int queued = streams->getNumItemsQueued(music);
#if defined(QUIMBLES_VARIANT_LATE3)
      // The gallery's movie leaves the music stopped until music is queued
      // on the stream again by something else.
      if (queued > 0) FEMovieSelectItem::setMusicLeftStopped(false);
      if (queued == 0 && !FEMovieSelectItem::musicLeftStopped())
#if defined(QUIMBLES_VARIANT_EARLY)
        streams->queueFile(kMusicFile, music, 0, 0, nullptr);
#else
        streams->queueFile(kMusicFile, music, 0, 0, 0, nullptr);
#endif
#else
#if defined(QUIMBLES_VARIANT_EARLY)
      if (queued == 0) streams->queueFile(kMusicFile, music, 0, 0, nullptr);
#else
      if (queued == 0) streams->queueFile(kMusicFile, music, 0, 0, 0, nullptr);
#endif
#endif
    }
    GameSound::instance()->gameFrame();
    fedraw::renderFrame([&] {
      if (m_MMenu) m_MMenu->RenderChildren();
    });
  }
  if (ZAudio::AudioStream_Base* streams = musicStreams()) {
    // The purge must follow the loop, which would otherwise queue the music again. The wait ends
    // as soon as the queue is empty and gives up after kMusicDrainFrames turns, so a stream that
    // never empties cannot hold up the game.
    streams->purgeAll(music);
    // The stream lets go of an item whose file is being read only once the
    // disc has answered: the disc gets its time between the sound frames.
    for (int n = 0; n < FEMenuMenu::kMusicDrainFrames && streams->getNumItemsQueued(music) != 0; ++n) {
      GameSound::instance()->gameFrame();
      QuimblesGameSound::waitForFileOperations();
    }
  }
  // The loop ends only on false, so the answer is false however the player left.
  return result;
}

// One frame of logic; true keeps makeChoice going. Without initialize it answers false at once, so
// ids left from an earlier tree are never compared.
bool QuimblesFrontEnd::evolve(const GameTimer& timer) {
  if (!m_bInitialized) return false;
#if !defined(ZRELEASE)
  if (DebugMenuMenu* root = DebugMenu::instance()->get_pMenu()) root->Step();
#endif
  // The item ids are tested one group after another; an id that matches none of them falls through
  // to the camera update.
  const int id = m_MMenu ? m_MMenu->Step() : 0;
  if (id == start_new_game_id) {
    int level = 1;
    SRBMemcard* card = SRBMemcard::instance();
    // The list runs from the highest level down and the first unlocked one wins. With 3, 5 and 8
    // unlocked it loads 8; with none of the list unlocked, level 1 stays.
    for (int candidate : kContinueLevels)
      if (card->isLevelUnlocked(candidate)) {
        level = candidate;
        break;
      }
    FE_GameInterface.setLevelToLoad(level);
    return false;
  }
  if (id >= first_saved_game_id && id <= last_saved_game_id) {
    // The distance from the first id is the index: the third door has first + 2 and loads level 5.
    // This holds only while the doors have consecutive ids.
    const int level = kDoorLevels[id - first_saved_game_id];
    FE_GameInterface.setLevelToLoad(level);
    // Of the story doors only the last, level 19, falls outside this range; for it the character
    // and the collision flag are left as they were.
    if (level >= 1 && level <= 13) {
      FE_GameInterface.setCharacterToFollow("torvo");
      FE_GameInterface.setCameraCollisionFlag(true);
    }
    return false;
  }
  if (id >= first_saved_bonus_game_id && id <= last_saved_bonus_game_id) {
    // The third bonus door, first + 2, gives 22, the level of CLOSET CHAOS in kBonusDoors.
    FE_GameInterface.setLevelToLoad(id - first_saved_bonus_game_id + 20);
    FE_GameInterface.setCharacterToFollow("torvo");
    FE_GameInterface.setCameraCollisionFlag(true);
    return false;
  }
  // Only the mode is set here. Running the profiles from inside evolve would nest their loop in
  // the middle of a frame.
  if (id == select_player_id) {
    // Without a profiles screen LOAD GAME does nothing.
    if (m_SelectPlayerFE) m_iCurMode = 1;
    return true;
  }
  // Reached only in frames without one of the choices above.
  SorbelCameraManager::instance()->update(timer);
  return true;
}

// Deleting the root comes with clearing the item pointer, which points into the tree. The profiles
// screen needs its own destroy before it is deleted. Calling this twice does no harm, since each
// pointer is null after the first call, and initialize may then build a new tree.
bool QuimblesFrontEnd::destroy() {
  delete m_MMenu;
  m_MMenu = nullptr;
  m_maStartNewGameItem = nullptr;
  if (m_SelectPlayerFE) {
    m_SelectPlayerFE->destroy();
    delete m_SelectPlayerFE;
    m_SelectPlayerFE = nullptr;
  }
  m_bInitialized = false;
  return true;
}

// ---- callbacks ------------------------------------------------------------------------------------

void QuimblesFrontEnd::soundSetMusicVolumeCallback(int value) {
  // The sign is a flag and not part of the volume: the sound callbacks store the absolute value,
  // and the SFX and speech ones start no sample for a negative one. So -40 sets volume 40 quietly.
  QuimblesApplicationSettings::instance()->setVolumeMusic(std::abs(value));
  GameSound::instance()->updateSlider(GameSound::SNDTYPE_FE_MUSIC);
}

void QuimblesFrontEnd::soundSetSFXVolumeCallback(int value) {
  QuimblesApplicationSettings::instance()->setVolumeSFX(std::abs(value));
  GameSound::instance()->updateSlider(GameSound::SNDTYPE_SFX);
  // Ambience has no slider of its own in the audio menu, so it is refreshed together with the
  // effects.
  GameSound::instance()->updateSlider(GameSound::SNDTYPE_AMBIENCE);
  // The volume is already stored at this point; only the sample is skipped, for a negative value
  // or when the bank handle is negative.
  if (value < 0 || FE_SoundBankHandle < 0) return;
  if (ZAudio::SndInterface_Base* si = ZAudio::SndInterface_Base::instance())
    playPatch(si, 0, GameSound::scaleVol(GameSound::SNDTYPE_SFX, 127), nullptr);
}

void QuimblesFrontEnd::soundSetSpeechVolumeCallback(int value) {
  // Lives across calls, so that the next move of the slider can find the sample started by an
  // earlier one.
  static int s_speechHandle = 0;
  QuimblesApplicationSettings::instance()->setVolumeSpeech(std::abs(value));
  GameSound::instance()->updateSlider(GameSound::SNDTYPE_SPEECH);
  if (FE_SoundBankHandle < 0) return;
  ZAudio::SndInterface_Base* si = ZAudio::SndInterface_Base::instance();
  if (!si) return;
  const int volume = GameSound::scaleVol(GameSound::SNDTYPE_SPEECH, 127);
  // A sample still playing is just set to the new volume, so moving the slider quickly does not
  // pile up voices. A new one starts only when none is playing and the value is not negative.
  if (si->isPlaying(s_speechHandle))
    si->setVolume(s_speechHandle, static_cast<ZAudio::u8>(volume));
  else if (value >= 0)
    playPatch(si, 4, volume, &s_speechHandle);
}

void QuimblesFrontEnd::soundSetStereoFlagCallback(bool on) { QuimblesApplicationSettings::instance()->setAudioStereo(on); }

void QuimblesFrontEnd::controllerSetupCallback(int preset) {
  QuimblesApplicationSettings::instance()->setControllerSetup(preset);
}

void QuimblesFrontEnd::controllerVibrationCallback(bool on) {
  // Switching vibration on gives the first pad a rumble as an answer to the player, but only for
  // the two pad types named here. Switching it off touches no pad. The setting is stored in both
  // cases, even with no pad present.
  if (on) {
    ZController* pad = ZInputManager::instance()->getController(0);
    if (pad && (pad->getType() == TYPE_PS2_DIGITAL || pad->getType() == TYPE_PS2_DUALSHOCK)) {
      pad->setRumble(100.0f);
      pad->setVibrationDelay(10);
    }
  }
  QuimblesApplicationSettings::instance()->setControllerVibration(on);
}

void QuimblesFrontEnd::saveOptionsCallback() {
  SRBMemcard* card = SRBMemcard::instance();
  // Nothing is written without a selected save, without changed data or while the save is
  // deferred. The options menu can therefore call this freely, and the save screen appears only
  // when there is something to save.
  if (card->getSelection() < 0 || !card->isDataDirty() || card->isSaveDefered()) return;
  QuimblesSaveGameScreen* screen = SRB_NEW QuimblesSaveGameScreen();
  screen->initialize(false);
  // The callback takes no arguments, so the timer comes from the global. Without one the screen's
  // loop is skipped and the screen is simply deleted.
  if (g_GameTimer) screen->makeChoice(*g_GameTimer);
  delete screen;
}
