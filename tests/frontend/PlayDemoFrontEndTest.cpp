// play_demo_frontend's entry run in this process with the demo's walk
// (data/demo/scripts/frontend_walk.txt): what the walk does on its way (the
// sounds, the music, the fader, the settings, the save screens, the
// hand-over to the level, the tally), where it ends (the card, the blanks,
// the pictures, the sound), and the lines the entry gives for a bad command
// line, a bad script and a run that does not get to its end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../gamesound/SoundLevelFixture.h"
#include "Base.h"
#include "CAIManager.h"
#include "FEDialog.h"
#include "FEDialogText.h"
#include "FESoundBank.h"
#include "FETallyMenu.h"
#include "FrontEndHarness.h"
#include "HostClock.h"
#include "HostFatal.h"
#include "HostTrace.h"
#include "PlayDemoFrontEnd.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesSaveGameScreen.h"
#include "QuimblesTallyScreen.h"
#include "SRBMemcard.h"
#include "SavedGameFixture.h"
#include "eemc.h"
#include "iopaudio.h"
#include "rwsky.h"

namespace {

namespace fs = std::filesystem;

class PlayDemoFrontEnd : public testing::Test {
 protected:
  void SetUp() override { soundtest::prepareLevelSound(); }
  void TearDown() override {
    BASE_CloseForTest();
    ZCore::setPlatform(nullptr);
    std::error_code ignored;
    if (!m_folder.empty()) fs::remove_all(m_folder, ignored);
  }

  // A temporary folder of the test's own, made at the first call.
  const std::string& folder() {
    if (m_folder.empty()) {
      char made[] = "/tmp/quimbles-playfe-XXXXXX";
      if (mkdtemp(made)) m_folder = made;
    }
    return m_folder;
  }

  // Runs the entry on `args` (the program's name first), keeping what it
  // printed.
  int run(std::vector<std::string> args, const playfe::AtEnd& atEnd = playfe::AtEnd(),
          const playfe::Observer& observer = playfe::Observer()) {
    args.insert(args.begin(), "play_demo_frontend");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = playfe::playDemoFrontEnd(static_cast<int>(args.size()), argv.data(), atEnd, observer);
    m_err = testing::internal::GetCapturedStderr();
    m_out = testing::internal::GetCapturedStdout();
    return status;
  }
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string m_folder, m_out, m_err;
};

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// What the walk did, one line per thing in the order it happened, with the
// blank it was seen at:
//   "screen NAME"         the screen whose loop runs changed ("-": none)
//   "patch P at V"        the front-end bank's patch P started at volume V
//   "music V"             the music stream's volume set to V
//   "music purge"         the music stream's data dropped
//   "music queued"        the music stream's first new item after a purge
//   "fader 100", "fader 0"  the full-screen fader's cover reached 100, 0
//   "read c_artNN"        a concept-art picture read from its file
//   "PlayMovie(...)"      the host's trace line of a movie played
//   "display X XA Y"      the display registers' position: the horizontal
//                         field of the two double-buffer images, that of the
//                         two anti-aliased ones, the vertical field of all
//                         four (all four written out when they differ so)
//   "preset N: jump B attack B use B scare B"  the controller preset
//   "vibration on", "vibration off"
//   "dialog TEXT"         a save screen's dialog, its lines ('%') joined by
//                         " / ", empty ones left out
//   "save result N"       a save screen done with that result
//   "hand-over level L CHARACTER collision on|off"  the record at the
//                         level's first frame
//   "tally N"             the coins the tally has counted
// Within one blank they come in that order: the screen, the sound records
// as the module was served them (the frame's sound frame, after the frame's
// work), the fader, the host's calls, the settings, the save screen, the
// hand-over, the tally. The sound is the front end's bank and, outside the
// level, the music stream; the level's own music and fades (the AI's and
// the session's) are left out.
class WalkWatcher {
 public:
  struct Event {
    uint64_t blank;
    std::string what;
  };

  void frame(harness::FrontEndHarness& h, uint64_t blank, const char* screen) {
    // The harness's start-up turns the host's trace off: it is turned on at
    // the first blank, and read and cleared at every one.
    if (!m_tracing) {
      host::traceClear();
      host::traceEnable(true);
      m_tracing = true;
    }
    auto add = [&](const std::string& what) { m_events.push_back({blank, what}); };
    const std::string name = screen ? screen : "-";
    if (name != m_screen) add("screen " + (m_screen = name));
    const bool inGame = name == "QuimblesGame";

    const int music = CAIManager::instance()->GetMusicStreamHandle();
    for (const std::vector<uint32_t>& r : soundtest::recordsOf(iopAudioLastBatches())) {
      // Play: bank, patch, then key, velocity, pan, looping (word 3) and the
      // volume's byte first in word 4.
      if (r[0] == 1 && static_cast<int>(r[1]) == FE_SoundBankHandle)
        add("patch " + std::to_string(r[2]) + " at " + std::to_string(static_cast<int8_t>(r[4] & 0xff)));
      if (inGame || r.size() < 2 || static_cast<int>(r[1]) != music) continue;
      if (r[0] == 42) add("music " + std::to_string(r[2]));
      if (r[0] == 47) {
        add("music purge");
        m_purged = true;
      }
      // A copy into the ring: its flags (word 4) bit 0 starts a new item.
      if (r[0] == 39 && (r[4] & 1) && m_purged) {
        add("music queued");
        m_purged = false;
      }
    }
    iopAudioClearBatches();

    const float cover = QuimblesFadingScreen::instance()->get_Activity();
    if (!inGame && cover >= 100.0f && m_cover < 100.0f) add("fader 100");
    if (!inGame && cover <= 0.0f && m_cover > 0.0f) add("fader 0");
    m_cover = cover;

    for (const std::string& line : host::traceLines()) {
      const std::string read = "RwTextureRead(\"c_art";
      if (line.rfind(read, 0) == 0) add("read c_art" + line.substr(read.size(), 2));
      if (line.rfind("PlayMovie(", 0) == 0) add(line);
    }
    host::traceClear();

    const uint64_t db0 = sweDb.disp[0].display, db1 = sweDb.disp[1].display;
    const uint64_t aa0 = tcaaDisp[0], aa1 = tcaaDisp[1];
    auto x = [](uint64_t image) { return std::to_string(image & 0xfff); };
    auto y = [](uint64_t image) { return std::to_string(image >> 12 & 0x7ff); };
    std::string display = "display";
    if (db0 == db1 && aa0 == aa1 && y(db0) == y(aa0))
      display += " " + x(db0) + " " + x(aa0) + " " + y(db0);
    else
      for (uint64_t image : {db0, db1, aa0, aa1}) display += " " + x(image) + "," + y(image);
    if (display != m_display) add(m_display = display);

    const QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
    // The settings' button ids (e_button): 0 cross, 1 square, 2 triangle,
    // 3 circle.
    auto button = [](int id) -> std::string {
      static const char* const kNames[] = {"X", "SQUARE", "TRIANGLE", "CIRCLE"};
      return id >= 0 && id < 4 ? kNames[id] : std::to_string(id);
    };
    const std::string preset = "preset " + std::to_string(settings->getControllerSetup()) + ": jump " +
                               button(settings->get_iButtonIDforJump()) + " attack " +
                               button(settings->get_iButtonIDforAttack()) + " use " +
                               button(settings->get_iButtonIDforUse()) + " scare " +
                               button(settings->get_iButtonIDforScare());
    if (preset != m_preset) add(m_preset = preset);
    const std::string vibration = settings->getControllerVibration() ? "vibration on" : "vibration off";
    if (vibration != m_vibration) add(m_vibration = vibration);

    QuimblesSaveGameScreen* save = QuimblesSaveGameScreen::running();
    FEDialog* dialog = save ? save->get_Dialog() : nullptr;
    const std::string text = dialog && dialog->get_Text() ? lines(dialog->get_Text()->getDescription()) : "";
    if (!text.empty() && text != m_dialog) add("dialog " + text);
    m_dialog = text;
    const bool done = save && save->get_iCurrentMode() == QuimblesSaveGameScreen::kDone;
    if (done && !m_saveDone) add("save result " + std::to_string(save->get_firstMenuChoice()));
    m_saveDone = done;

    if (inGame && !m_inGame)
      add("hand-over level " + std::to_string(FE_GameInterface.getLevelToLoad()) + " " +
          FE_GameInterface.getCharacterToFollow().getAsChar() + " collision " +
          (FE_GameInterface.getCameraCollisionFlag() ? "on" : "off"));
    m_inGame = inGame;

    const QuimblesTallyScreen* tally = h.tallyScreen();
    const FETallyMenu* counter = tally ? dynamic_cast<const FETallyMenu*>(tally->get_Menu()) : nullptr;
    if (counter && counter->get_iCurProgress() != m_tally)
      add("tally " + std::to_string(m_tally = counter->get_iCurProgress()));
  }

  // What was seen from blank `from` up to, not including, blank `to`.
  std::vector<std::string> between(uint64_t from, uint64_t to) const {
    std::vector<std::string> out;
    for (const Event& e : m_events)
      if (e.blank >= from && e.blank < to) out.push_back(e.what);
    return out;
  }

 private:
  // The text's lines joined by " / ", each without its outer spaces, the
  // empty ones left out.
  static std::string lines(const char* text) {
    std::string out, line;
    for (const char* c = text;; ++c) {
      if (*c != '%' && *c != '\0') {
        line += *c;
        continue;
      }
      const size_t first = line.find_first_not_of(' ');
      if (first != std::string::npos)
        out += (out.empty() ? "" : " / ") + line.substr(first, line.find_last_not_of(' ') + 1 - first);
      line.clear();
      if (*c == '\0') return out;
    }
  }

  std::vector<Event> m_events;
  std::string m_screen, m_display, m_preset, m_vibration, m_dialog;
  float m_cover = 0.0f;
  bool m_tracing = false, m_purged = false, m_saveDone = false, m_inGame = false;
  int m_tally = -1;
};

using Lines = std::vector<std::string>;
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The music stream's volume for a volume v of 0..127 once the music is at
// 80: scaleVol(FE music, v) = v x 80 / 100, truncated.
std::string music(int v) { return "music " + std::to_string(v * 80 / 100); }

// The music while a menu fades out after a choice (its fade f from 96 down
// by 4 a frame): music(127 f / 100), both divisions truncated; f = 96 gives
// 121 and then 96, f = 4 gives 5 and then 4. From `from` down to `to`.
Lines menuFade(int from, int to) {
  Lines out;
  for (int f = from; f >= to; f -= 4) out.push_back(music(127 * f / 100));
  return out;
}

// The whole walk: intro, title, profile "ANA"; game options: audio (music
// 100 -> 80, effects 100 -> 90), controller (preset 1, vibration off),
// centre screen (X 12), the credits to their end, TRIANGLE and the save
// question answered YES; extras: concept art 02, MOVIE2 played; door 1,
// "dreskflr" paused and resumed, coin and exit, tally, save YES, GO TO MAIN
// MENU. A watcher sees every blank of the run (WalkWatcher), compared stage
// by stage with the table worked out below. Every 100th frame is written;
// the card's data file is read as bytes and the card read back into fresh
// memory before the harness goes.
TEST_F(PlayDemoFrontEnd, TheWalkEndsAtTheMainMenuWithTheOptionsAndLevel1SavedOnTheCard) {
  const std::string frames = folder() + "/frames", wav = folder() + "/walk.wav";
  int complete = -1;
  uint32_t coins = 0;
  std::string name;
  std::vector<uint8_t> dataFile;
  harness::FrontEndHarness::Statistics stats;
  WalkWatcher watcher;
  const int status = run({"--script", QUIMBLES_FRONTEND_WALK, "--frames", frames, "--every", "100", "--audio-wav", wav,
                          "--until", "main-menu"},
                         [&](harness::FrontEndHarness& h) {
                           stats = h.lastStatistics();
                           char jis[64];
                           SRBMemcard::toJIS("ANA", jis);
                           const std::string dir = std::string(harness::FrontEndHarness::kCardPrefix) + jis;
                           char host[512];
                           if (eeMcHostPath(0, ("/" + dir + "/" + dir).c_str(), host, sizeof host)) {
                             std::ifstream in(host, std::ios::binary);
                             dataFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                           }
                           SRBMemcard* card = SRBMemcard::instance();
                           card->reset();
                           if (!card->setSelection(0, 0) || !card->read()) return;
                           complete = card->isLevelComplete(1);
                           coins = card->getLevelCoins(1);
                           if (const char* n = card->getSavedGameName(0, 0)) name = n;
                         },
                         [&](harness::FrontEndHarness& h, uint64_t blank, const char* screen) { watcher.frame(h, blank, screen); });
  host::traceEnable(false);
  host::traceClear();
  ASSERT_EQ(status, 0) << m_err;
  // What each stage of the walk did, from its first blank to the next
  // stage's: the blanks are the script's (its presses act on the frame
  // after; "in from" and "from" are its notes). The rules behind the lines:
  //  - Sounds play at scaleVol(SFX, 127) = 127 x effects / 100: 127 until
  //    the effects setting moves, then 120 at 95 (120.65) and 114 at 90
  //    (114.3). A menu's move is patch 0, X on an item or a sub-menu patch
  //    3, a back patch 1; a framed panel (dialogs, the name entry, the
  //    pause, tally and choice menus) plays patch 2 when it shows and when
  //    it hides.
  //  - The front end's music: scaleVol(FE music, 127) = 127 x music / 100,
  //    127 at 100 and, once the music is at 80, 101 (101.6); a back puts it
  //    there again; while a menu fades out after a choice it follows the
  //    fade (menuFade).
  //  - A menu fading out (a dialog sent back too) starts the fader from 0
  //    toward black (Fade(5), 5 an update: 100 after 20), the one fading
  //    in from 100 back to 0 (kMenuChange).
  //  - The music stream's commands reach the module with the frame's sound
  //    frame, after whatever the frame ran (the movie, the legal picture).
  struct Stage {
    const char* what;
    uint64_t from;
    Lines events;
  };
  const Lines kMenuChange = {"fader 100", "fader 0"};
  // The movie's cover rises 3 an update from 0 while the music follows it:
  // music(127 x (100 - cover) / 100), cover 0 giving 127 and 101, cover 3
  // 123 and 98, cover 99 1 and 0.
  Lines movieFade;
  for (int cover = 0; cover < 100; cover += 3) movieFade.push_back(music(127 * (100 - cover) / 100));
  const Stage kStages[] = {
      // The legal picture plays no sound; the title plays patch 2 when it
      // starts and 3 when START lets it go on, then fades to black. The
      // start-up settings: offsets 0 (fields 638, 636 and 50), preset 0
      // (the settings' first preset: jump X, attack CIRCLE, use TRIANGLE,
      // scare SQUARE), vibration on. The start-up's settings reset sets the
      // music volume (100), which re-applies it to the stream at once
      // (127), served with the first sound frame, the title's.
      {"intro and title, START", 1,
       {"screen QuimblesIntroScreen", "display 638 636 50", "preset 0: jump X attack CIRCLE use TRIANGLE scare SQUARE",
        "vibration on", "screen QuimblesTitleScreen", "music 127", "patch 2 at 127", "patch 3 at 127", "fader 100"}},
      // The front end's music at full volume, then the profiles screen's;
      // the name entry's panel (2). A move is patch 7, a move onto ACCEPT 7
      // and 3, CROSS 3. From key 0: DOWN to A, X; DOWN to K, RIGHT x3 to N,
      // X; UP to D, LEFT x3 to A, X; UP to 0, LEFT round to ACCEPT, X,
      // which counts as START (3) and closes the entry (its panel, 2). The
      // creating message shows (2) and, once in (50 frames), goes back (2,
      // the fader restarted from 0) while the music stops for the card's
      // work; the new profile's settings (their defaults: music 100)
      // re-apply the music volume (127) before the profiles screen queues
      // the music again.
      {"profiles: ANA typed and created", 504,
       {"screen QuimblesLoadingFE", "music 127", "music 127", "patch 2 at 127", "patch 7 at 127", "patch 3 at 127",
        "patch 7 at 127", "patch 7 at 127", "patch 7 at 127", "patch 7 at 127", "patch 3 at 127", "patch 7 at 127",
        "patch 7 at 127", "patch 7 at 127", "patch 7 at 127", "patch 3 at 127", "patch 7 at 127", "patch 7 at 127",
        "patch 3 at 127", "patch 3 at 127", "patch 3 at 127", "patch 2 at 127", "patch 2 at 127", "patch 2 at 127",
        "music purge", "music 127", "fader 0", "music queued", "screen QuimblesFrontEnd"}},
      {"main menu: DOWN to GAME OPTIONS, X", 819, Lines{"patch 0 at 127", "patch 3 at 127"} + kMenuChange},
      {"game options: X on AUDIO OPTIONS", 883, Lines{"patch 3 at 127"} + kMenuChange},
      // MUSIC 95, 90, 85, 80: the stream at 127 x music / 100, truncated
      // (120.65, 114.3, 107.95, 101.6), no sample; each step applied twice,
      // by the volume's setter and again by the slider's callback. DOWN at
      // effects 100, then SFX 95 and 90, each with patch 0 at its new
      // volume. X at 90.
      {"audio options: MUSIC LEFT x4, DOWN, SFX LEFT x2, X", 943,
       Lines{"music 120", "music 120", "music 114", "music 114", "music 107", "music 107", "music 101", "music 101",
             "patch 0 at 127", "patch 0 at 120", "patch 0 at 114",
             "patch 3 at 114"} +
           kMenuChange},
      {"game options: DOWN to CONTROLLER, X", 1031, Lines{"patch 0 at 114", "patch 3 at 114"} + kMenuChange},
      // RIGHT: SETUP 2, preset 1 (jump CIRCLE, attack X, use SQUARE, scare
      // TRIANGLE), patch 0; DOWN (0) to VIBRATION, LEFT turns it off (0).
      {"controller: RIGHT, DOWN, LEFT, X", 1095,
       Lines{"patch 0 at 114", "preset 1: jump CIRCLE attack X use SQUARE scare TRIANGLE", "patch 0 at 114",
             "patch 0 at 114", "vibration off", "patch 3 at 114"} +
           kMenuChange},
      {"game options: DOWN to CENTER SCREEN, X", 1167, Lines{"patch 0 at 114", "patch 3 at 114"} + kMenuChange},
      // Each RIGHT plays patch 0, moves the picture 4 right and, the move
      // within the limits, patch 0 again: X 4, 8, 12 in fields 638 + X and
      // 636 + X; the vertical one stays 50.
      {"centre screen: RIGHT x3, X", 1231,
       Lines{"patch 0 at 114", "patch 0 at 114", "display 642 640 50", "patch 0 at 114", "patch 0 at 114",
             "display 646 644 50", "patch 0 at 114", "patch 0 at 114", "display 650 648 50", "patch 3 at 114"} +
           kMenuChange},
      // Fully in, the credits replace the stream's music with their own at
      // 101. At their end they close, the music following their fade; fade
      // 0's volume goes out after the legal picture "vleg" (4 s), then the
      // purge and the volume back to 101; the front end queues its music
      // again, the fader clears.
      {"game options: DOWN to CREDITS, X; the credits to their end, vleg", 1303,
       Lines{"patch 0 at 114", "patch 3 at 114"} + kMenuChange + Lines{"music 101", "music purge", "music queued"} +
           menuFade(96, 20) + Lines{"fader 100"} + menuFade(16, 4) +
           Lines{"screen QuimblesIntroScreen", "screen QuimblesFrontEnd", music(0), "music purge", "music 101",
                 "music queued", "fader 0"}},
      // TRIANGLE: the options changed, so once game options have faded out
      // the save screen asks to save DATA (from the front end: no level to
      // load). LEFT (0) to YES, X (3; the panel hides): the card is written
      // under the saving message (2 in, 2 out, the fader restarted from 0);
      // without a choice menu the result is 1. The main menu fades in.
      {"game options: TRIANGLE, SAVE DATA: YES", 2407,
       {"patch 1 at 114", "music 101", "fader 100", "screen QuimblesSaveGameScreen", "patch 2 at 114",
        "dialog DO YOU WANT TO SAVE / DATA TO MEMORY CARD / (8MB) (FOR PLAYSTATION$2) / IN MEMORY CARD SLOT 1 ?",
        "patch 0 at 114", "patch 3 at 114", "patch 2 at 114", "patch 2 at 114",
        "dialog NOW SAVING / TO MEMORY CARD / (8MB) (FOR PLAYSTATION$2) / IN MEMORY CARD SLOT 1. / DON'T REMOVE / "
        "MEMORY CARD!",
        "patch 2 at 114", "fader 0", "save result 1", "screen QuimblesFrontEnd", "fader 100", "fader 0"}},
      {"main menu: DOWN to EXTRAS, X", 2720, Lines{"patch 0 at 114", "patch 3 at 114"} + kMenuChange},
      // The gallery reads its first picture as it fades in.
      {"extras: DOWN DOWN to CONCEPT ART, X", 2784,
       {"patch 0 at 114", "patch 0 at 114", "patch 3 at 114", "fader 100", "read c_art01", "fader 0"}},
      // RIGHT (0): the gallery fades out, reads picture 02 (once) and fades
      // in with it; X (3) leaves.
      {"concept art: RIGHT, X", 2852,
       Lines{"patch 0 at 114", "fader 100", "read c_art02", "fader 0", "patch 3 at 114"} + kMenuChange},
      {"extras: UP UP to MOVIES, X", 2980, Lines{"patch 0 at 114", "patch 0 at 114", "patch 3 at 114"} + kMenuChange},
      // RIGHT (0) to MOVIE2, X (3): the cover rises with the music
      // following it; at full cover the movie plays; that frame's commands
      // follow it: the last volume (cover 100: 0), the purge, the music
      // back at 101; the front end's music is queued again and the cover
      // clears.
      {"movies: RIGHT to MOVIE2, X", 3048,
       Lines{"patch 0 at 114", "patch 3 at 114"} + movieFade +
           Lines{"fader 100", "PlayMovie(\"movies/dreskflr.pss\", 0)", music(0), "music purge", "music 101",
                 "music queued", "fader 0"}},
      {"movies, extras: TRIANGLE x2", 3260,
       Lines{"patch 1 at 114", "music 101"} + kMenuChange + Lines{"patch 1 at 114", "music 101"} + kMenuChange},
      // UP UP (0, 0) to PLAY GAME, X (3); DOWN DOWN to LEVEL SELECT, X;
      // LEVELS (3); the first door comes down, stopped short at its place
      // (6).
      {"main menu: PLAY GAME, LEVEL SELECT, LEVELS", 3380,
       Lines{"patch 0 at 114", "patch 0 at 114", "patch 3 at 114"} + kMenuChange +
           Lines{"patch 0 at 114", "patch 0 at 114", "patch 3 at 114"} + kMenuChange + Lines{"patch 3 at 114"} +
           kMenuChange + Lines{"patch 6 at 114"}},
      // X on door 1 (3): the music follows the door menu's fade; the front
      // end ends; level 1's intro movie plays; the music purged (served
      // with the next sound frame); the loading screen's patch 10; the
      // hand-over record of door 1 at the level's first frame.
      {"door 1: X, the level", 3666,
       Lines{"patch 3 at 114"} + menuFade(96, 20) + Lines{"fader 100"} + menuFade(16, 0) +
           Lines{"screen -", "PlayMovie(\"movies/dreskflr.pss\", 0)", "music purge", "patch 10 at 114",
                 "screen QuimblesGame",
                 "hand-over level 1 torvo collision on"}},
      // START: the pause menu's panel (2); X on RESUME (3), the panel hides.
      {"pause: START, RESUME", 4255, {"patch 2 at 114", "patch 3 at 114", "patch 2 at 114"}},
      // The session's end stopped the level's music; the tally's music at
      // 101, its panel (2); the count reaches the level's one coin (9). X:
      // 3, the panel hides, the fader restarted from 0, the music follows
      // the fade.
      {"coin, exit, the tally", 4380,
       Lines{"screen QuimblesTallyScreen", "music purge", "music 101", "patch 2 at 114", "tally 0", "music queued",
             "patch 9 at 114", "tally 1", "patch 3 at 114", "patch 2 at 114", "fader 0"} +
           menuFade(96, 0)},
      // The tally's music purged and back at 101; the choice menu's panel
      // and the question's (2, 2): save the GAME (level 1 to load); YES as
      // before, no fader this time (it is at 0); the choice: DOWN (0) to GO
      // TO MAIN MENU, X (3, its panel hides), the music follows its fade,
      // the result 1.
      {"save screen: SAVE GAME: YES, GO TO MAIN MENU", 4730,
       Lines{"screen QuimblesSaveGameScreen", "music purge", "music 101", "patch 2 at 114", "patch 2 at 114",
             "dialog DO YOU WANT TO SAVE / GAME TO MEMORY CARD / (8MB) (FOR PLAYSTATION$2) / IN MEMORY CARD SLOT 1 ?",
             "patch 0 at 114", "patch 3 at 114", "patch 2 at 114", "patch 2 at 114",
             "dialog NOW SAVING / TO MEMORY CARD / (8MB) (FOR PLAYSTATION$2) / IN MEMORY CARD SLOT 1. / DON'T REMOVE "
             "/ MEMORY CARD!",
             "patch 2 at 114", "patch 0 at 114", "patch 3 at 114", "patch 2 at 114"} +
           menuFade(96, 0) + Lines{"save result 1", "screen -"}},
  };
  for (size_t i = 0; i < std::size(kStages); ++i) {
    const uint64_t to = i + 1 < std::size(kStages) ? kStages[i + 1].from : UINT64_MAX;
    EXPECT_EQ(watcher.between(kStages[i].from, to), kStages[i].events) << kStages[i].what;
  }

  // The card's saved game "ANA" holds level 1 complete on its one coin.
  EXPECT_EQ(name, "ANA");
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(coins, 1u);
  EXPECT_EQ(stats.level, 1);
  EXPECT_EQ(stats.coins, 1u);

  // The data file, field by field at its offsets (little-endian): the
  // settings the option screens left, level 1's record as the completion
  // stored it, and a checksum computed here on its own.
  ASSERT_EQ(dataFile.size(), 1340u);
  struct Field {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const Field kFields[] = {
      {"music volume 80.0 (four steps of 5 down)", 1308, 0x42a00000u},
      {"effects volume 90.0 (two steps of 5 down)", 1312, 0x42b40000u},
      {"speech volume 100.0 (untouched)", 1316, 0x42c80000u},
      {"screen offset X 12 (three steps of 4 right)", 1320, 12u},
      {"screen offset Y 0", 1324, 0u},
      {"controller preset 1 (SETUP 2)", 1328, 1u},
      {"level 1 coins", mcfixture::levelAt(1) + 0, 1u},
      {"level 1 canisters", mcfixture::levelAt(1) + 4, 0u},
      {"level 1 mice", mcfixture::levelAt(1) + 8, 0u},
      // No scare challenge: 30 seconds less a best scare time of 0.
      {"level 1 fastest time", mcfixture::levelAt(1) + 16, 30u},
      {"lives (a fresh game's 8)", mcfixture::kLivesAt, 8u},
  };
  for (const Field& f : kFields) EXPECT_EQ(mcfixture::get32(dataFile, f.at), f.value) << f.what;
  EXPECT_EQ(dataFile[1332], 1) << "stereo on (untouched)";
  EXPECT_EQ(dataFile[1333], 0) << "vibration off";
  EXPECT_EQ(dataFile[mcfixture::levelAt(1) + 12], 1) << "level 1 complete";
  EXPECT_EQ(dataFile[mcfixture::levelAt(1) + 13], 0) << "level 1 logo, first half";
  EXPECT_EQ(dataFile[mcfixture::levelAt(1) + 14], 0) << "level 1 logo, second half";
  EXPECT_EQ(static_cast<uint16_t>(dataFile[1336] | dataFile[1337] << 8), mcfixture::checksumOf(dataFile));
  // The card was written three times: the profile created, the options
  // saved (YES to "SAVE DATA" after TRIANGLE), the level saved (YES).
  size_t writes = 0;
  for (size_t at = m_out.find("SRBMemcard::write - saving data"); at != std::string::npos;
       at = m_out.find("SRBMemcard::write - saving data", at + 1))
    ++writes;
  EXPECT_EQ(writes, 3u);

  // The last line: the blanks and the frames.
  unsigned long long blanks = 0, shown = 0, written = 0;
  const size_t at = m_out.rfind("play_demo_frontend: at the main menu after ");
  ASSERT_NE(at, std::string::npos) << m_out.substr(m_out.size() > 2000 ? m_out.size() - 2000 : 0);
  ASSERT_EQ(std::sscanf(m_out.c_str() + at,
                        "play_demo_frontend: at the main menu after %llu vertical blanks; %llu frames shown, %llu written",
                        &blanks, &shown, &written),
            3);
  // The run ends once GO TO MAIN MENU (X at 5059) is taken, not later.
  EXPECT_GT(blanks, 5059u);
  EXPECT_LT(blanks, 5170u);
  // Screens show a frame a blank, the level one every two blanks.
  EXPECT_GT(shown, blanks / 2);
  EXPECT_LE(shown, blanks);
  // Frames 0, 100, 200, ... of those shown, and no other file.
  EXPECT_EQ(written, (shown + 99) / 100);
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(frames)) files.push_back(e.path().filename().string());
  EXPECT_EQ(files.size(), written);
  for (unsigned long long n = 0; n < shown; n += 100) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "frame-%06llu.png", n);
    EXPECT_TRUE(fs::is_regular_file(frames + "/" + expected)) << expected;
  }

  // The WAV: 48 kHz 16-bit stereo, the run's length (800 sample frames a
  // blank) and not silent.
  std::ifstream in(wav, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVE", 4), 0);
  EXPECT_EQ(le16(bytes, 20), 1);
  EXPECT_EQ(le16(bytes, 22), 2);
  EXPECT_EQ(le32(bytes, 24), 48000u);
  EXPECT_EQ(le16(bytes, 34), 16);
  const uint32_t sampleFrames = le32(bytes, 40) / 4;
  EXPECT_EQ(le32(bytes, 40), bytes.size() - 44);
  EXPECT_NEAR(static_cast<double>(sampleFrames), blanks * 800.0, 1600.0);
  size_t loud = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    if (static_cast<int16_t>(le16(bytes, i)) != 0) ++loud;
  EXPECT_GT(loud, bytes.size() / 20) << "the run's sound is mostly silence";
}

// Bad command lines and scripts: status 2 and a line that says what is
// wrong, before any stage runs.
TEST_F(PlayDemoFrontEnd, BadCommandLinesAndScriptsAreRefusedWithALine) {
  const std::string good = file("good.txt", "10 0 buttons X\n");
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case kCases[] = {
      {{}, "--script FILE is needed"},
      {{"--script"}, "--script needs a value"},
      {{"--script", good, "--every", "0"}, "--every takes a whole number from 1, not '0'"},
      {{"--script", good, "--max-frames", "-5"}, "--max-frames takes a whole number from 1, not '-5'"},
      {{"--script", good, "--until", "tally"}, "--until knows main-menu only, not 'tally'"},
      {{"--script", good, "--fast"}, "unknown option '--fast'"},
      {{"--script", folder() + "/missing.txt"}, "missing.txt: cannot be read"},
      {{"--script", folder()}, ": cannot be read"},
      {{"--script", file("button.txt", "10 0 buttons X\n12 0 buttons Z\n")}, "input script line 2: unknown button 'Z'"},
      // Frames that are not plain decimal numbers reach the script's reader
      // as they stand.
      {{"--script", file("word.txt", "x 0 buttons X\n")}, "input script line 1: bad frame number 'x'"},
      {{"--script", file("minus.txt", "# a comment\n-1 0 buttons X\n")}, "input script line 2: bad frame number '-1'"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(run(c.args), 2) << c.line;
    EXPECT_NE(m_err.find(c.line), std::string::npos) << m_err;
  }
}

// A run that does not get to its end within --max-frames stops there with a
// line naming the screen, status 5, and a WAV that holds what was played:
// the walk cut at 400 blanks, in the title. (The death test runs the body
// again in a child process, which names the WAV after its parent, this
// process.)
TEST_F(PlayDemoFrontEnd, ARunShortOfItsEndStopsAtTheFrameLimit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string wav = "/tmp/quimbles-playfe-short-" + std::to_string(getpid()) + ".wav";
  const auto cut = [] {
    std::string path = "/tmp/quimbles-playfe-short-" + std::to_string(getppid()) + ".wav";
    std::string script = QUIMBLES_FRONTEND_WALK;
    std::vector<char*> argv = {const_cast<char*>("play_demo_frontend"), const_cast<char*>("--script"), script.data(),
                               const_cast<char*>("--max-frames"), const_cast<char*>("400"),
                               const_cast<char*>("--audio-wav"), path.data(), nullptr};
    playfe::playDemoFrontEnd(7, argv.data());
  };
  EXPECT_EXIT(cut(),
      testing::ExitedWithCode(host::kExitHang),
      "the run did not reach the main menu within 400 frames \\(in QuimblesTitleScreen\\)");
  std::ifstream in(wav, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::remove(wav.c_str());
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_EQ(le32(bytes, 40), bytes.size() - 44);
  EXPECT_NEAR(static_cast<double>(le32(bytes, 40) / 4), 400 * 800.0, 1600.0);
}

}  // namespace
