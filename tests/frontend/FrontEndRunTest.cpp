// The start-up screens, the front end and the profiles on the memory card
// end to end in the front-end harness: a fresh write root (an empty card of
// 8,000 units in slot 1), seed 1, the game's sound and the rasterising
// device, driven by a pad script keyed to the screens.
//
// First run of the program: the legal picture, the title (START), the
// profiles screen going straight to the name entry, "ANA" typed and
// accepted (the saved game created), the main menu with NEW GAME, PLAY
// GAME and NEW GAME. Then, as after a game ended back in the front end: the
// title going on by itself, LOAD GAME listing "ANA" and "NEW", "ANA" loaded
// with its settings.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "FEMenuItem.h"
#include "FEMenuMenu.h"
#include "FENameEntryMenu.h"
#include "FESelectPlayerMenu.h"
#include "FrontEndRunFixture.h"
#include "Game_SndInterface.h"
#include "LoadingBar.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFrontEnd.h"
#include "QuimblesIntroScreen.h"
#include "QuimblesLoadingFE.h"
#include "QuimblesTitleScreen.h"
#include "RWWrapper.h"
#include "SRBMemcard.h"
#include "SavedGameFixture.h"
#include "SndInterface_Base.h"
#include "eemc.h"
#include "iopaudio.h"
#include "../gamesound/SoundLevelFixture.h"
#include "eepad.h"
#include "rwtexture.h"

namespace {

using runtest::FrontEndRun;
using runtest::Press;

// Mean brightness (R + G + B over every pixel) of the last shown frame.
double brightness(const harness::FrontEndHarness& run) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!run.lastFrame(&rgba, &w, &h)) return -1.0;
  double sum = 0.0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
  return sum / (static_cast<double>(w) * h);
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The card path of a player's saved game's data file.
std::string dataFileOf(const char* name) {
  char jis[64];
  SRBMemcard::toJIS(name, jis);
  const std::string dir = std::string(harness::FrontEndHarness::kCardPrefix) + jis;
  return "/" + dir + "/" + dir;
}


// The name entry's keys: A is 10, N 23; the cursor starts on 0 once the
// keys have lit up (about 88 frames). Every press is one frame, four apart.
std::vector<Press> typeAnaAndAccept() {
  const uint16_t kKeys[] = {EE_PAD_DOWN, EE_PAD_X,                                  // A
                            EE_PAD_DOWN, EE_PAD_RIGHT, EE_PAD_RIGHT, EE_PAD_RIGHT, EE_PAD_X,  // N
                            EE_PAD_UP,   EE_PAD_LEFT,  EE_PAD_LEFT,  EE_PAD_LEFT,  EE_PAD_X,  // A
                            EE_PAD_UP,   EE_PAD_LEFT,  EE_PAD_X};                   // 0, ACCEPT
  std::vector<Press> out;
  int at = 100;
  for (uint16_t key : kKeys) {
    out.push_back({"QuimblesLoadingFE", 1, at, key, 1});
    at += 4;
  }
  return out;
}

TEST_F(FrontEndRun, AFreshRunCreatesAProfileAndASecondVisitLoadsIt) {
  start();
  std::vector<Press> presses = {{"QuimblesTitleScreen", 1, 190, EE_PAD_START, 3}};
  for (const Press& p : typeAnaAndAccept()) presses.push_back(p);
  // Main menu: PLAY GAME, then NEW GAME.
  presses.push_back({"QuimblesFrontEnd", 1, 60, EE_PAD_X, 1});
  presses.push_back({"QuimblesFrontEnd", 1, 120, EE_PAD_X, 1});
  script(presses);
  pictureAt("intro", "QuimblesIntroScreen", 1, 120);
  pictureAt("title", "QuimblesTitleScreen", 1, 185);
  pictureAt("entry", "QuimblesLoadingFE", 1, 148);
  pictureAt("menu", "QuimblesFrontEnd", 1, 50);

  // What each frame shows of the screens.
  std::vector<double> introLight;
  std::vector<float> promptActivity;
  std::vector<int> titleStatus;
  int entryFrames = 0, listFrames = 0, musicQueued = -1;
  onFrame([&](const runtest::Frame& f) {
    if (f.screen == "QuimblesIntroScreen") introLight.push_back(brightness(*m_run));
    if (QuimblesTitleScreen* title = QuimblesTitleScreen::existingInstance()) {
      promptActivity.push_back(title->get_pBar()->get_TextActivity());
      titleStatus.push_back(title->get_Status());
    }
    if (f.screen == "QuimblesLoadingFE" && f.showing == 1) {
      QuimblesLoadingFE* profiles = m_run->frontEndScreen()->get_SelectPlayerFE();
      entryFrames += profiles->get_NameMenu() != nullptr;
      listFrames += profiles->get_PlayersMenu() != nullptr;
    }
    if (f.screen == "QuimblesFrontEnd")
      musicQueued = Game_SndInterface::instance()->m_AudioStream->getNumItemsQueued(
          CAIManager::instance()->GetMusicStreamHandle());
  });

  testing::internal::CaptureStdout();
  m_run->intro();
  m_run->title();
  RWWrapper* rw = m_run->renderer();
  RwTexDictionary* frontEndDictionary = rw->getTextureDictionary(1);
  const bool hasMenuPicture = frontEndDictionary && RwTexDictionaryFindNamedTexture(frontEndDictionary, "main_menu_bg");
  const int level = m_run->frontEnd(0);
  const std::string log = testing::internal::GetCapturedStdout();

  // The legal picture: 50 frames brightening, 3 s (180 frames) at full
  // brightness, 49 frames darkening drawn (the 50th returns undrawn). The
  // picture taken at a frame's blank is the frame before: introLight[i]
  // shows the intro's frame i.
  ASSERT_EQ(introLight.size(), 278u);
  for (int i = 1; i < 50; ++i) EXPECT_LT(introLight[i], introLight[i + 1]) << i;
  for (int i = 51; i <= 229; ++i) EXPECT_EQ(introLight[i], introLight[50]) << i;
  for (int i = 230; i < 278; ++i) EXPECT_LT(introLight[i], introLight[i - 1]) << i;
  // Half-way in, about half as bright (the console's colour arithmetic and
  // the 16-bit target round it down a little).
  EXPECT_NEAR(introLight[25] / introLight[50], 0.5, 0.08);

  // The title: its elements in one after the other, the prompt fully in
  // about three seconds after doJob started (status 1), then START (held
  // from frame 191) goes on: patch 2 when doJob starts, patch 3 on the way
  // on, then 34 frames fading to black. (The frame factor k is a shade
  // below 1 at 60 frames a second on the timer, and the first frame after
  // the clock's restart has a time step of 0: each element takes a frame
  // more than at k = 1 exactly.)
  const std::vector<const runtest::Frame*> title = framesOf("QuimblesTitleScreen", 1);
  ASSERT_EQ(title.size(), 191u + 34u);
  ASSERT_GE(titleStatus.size(), 191u);
  int ready = 0, promptFrom = 0;
  for (size_t i = 0; i < 191; ++i) {
    if (!ready && titleStatus[i] == 1) ready = static_cast<int>(i) + 1;
    if (!promptFrom && promptActivity[i] > 0.0f) promptFrom = static_cast<int>(i) + 1;
  }
  EXPECT_GE(ready, 177);
  EXPECT_LE(ready, 182) << "about 180 frames";
  EXPECT_EQ(promptActivity[static_cast<size_t>(ready) - 1], 100.0f);
  EXPECT_EQ(ready - promptFrom, 26) << "the bar fades in by 4 x k a frame, k a shade under 1";
  EXPECT_EQ(title[0]->patches, std::vector<int>{2});
  EXPECT_EQ(title[191]->patches, std::vector<int>{3});
  EXPECT_EQ(patchesOf("QuimblesTitleScreen", 1), (std::vector<int>{2, 3}));
  EXPECT_TRUE(hasMenuPicture) << "slot 1 holds the data base's item (3, 0)";

  // The profiles screen: the name entry at once (an empty card with room),
  // no list; "ANA" typed, ACCEPT (patch 3 twice), the saved game created.
  EXPECT_EQ(listFrames, 0);
  EXPECT_GT(entryFrames, 150);
  const std::vector<int> profilePatches = patchesOf("QuimblesLoadingFE", 1);
  // The panel's show (2), then the keys.
  const std::vector<int> typing = {2, 7, 3, 7, 7, 7, 7, 3, 7, 7, 7, 7, 3, 7, 7, 3, 3, 3};
  ASSERT_GE(profilePatches.size(), typing.size());
  EXPECT_EQ(std::vector<int>(profilePatches.begin(), profilePatches.begin() + static_cast<long>(typing.size())), typing);
  EXPECT_NE(log.find("Created the game directory"), std::string::npos);
  SRBMemcard* card = SRBMemcard::instance();
  EXPECT_EQ(card->getNumSavedGames(0), 1);
  EXPECT_STREQ(card->getSavedGameName(0, 0), "ANA");
  EXPECT_EQ(card->getSelection(), 0);

  // The main menu read NEW GAME (level 3 not unlocked); NEW GAME chose level
  // 1 with "torvo" and camera collision.
  EXPECT_EQ(level, 1);
  EXPECT_STREQ(FE_GameInterface.getCharacterToFollow().getAsChar(), "torvo");
  EXPECT_TRUE(FE_GameInterface.getCameraCollisionFlag());
  // The front end's music played to the last frame; after the loop its
  // stream was purged and drained.
  EXPECT_GE(musicQueued, 1);
  const int music = CAIManager::instance()->GetMusicStreamHandle();
  EXPECT_EQ(Game_SndInterface::instance()->m_AudioStream->getNumItemsQueued(music), 0);
  // The front end's dictionary written back under the write root; the
  // release form's files are on the disc, a read-only device, so it writes
  // nothing there.
#if defined(ZRELEASE)
  EXPECT_TRUE(readFile(m_demo.writeRoot() + "/textures/FEtexts.dic").empty());
#else
  EXPECT_FALSE(readFile(m_demo.writeRoot() + "/textures/FEtexts.dic").empty());
#endif

  // The card's data file, read from the card's host folder: the default
  // saved game with the default settings, sealed with the checksum worked
  // out on its own.
  char host[4096];
  ASSERT_TRUE(eeMcHostPath(0, dataFileOf("ANA").c_str(), host, sizeof host));
  const std::vector<uint8_t> file = readFile(host);
  ASSERT_EQ(file.size(), 1340u);
  EXPECT_EQ(mcfixture::get32(file, 1304), 8u);
  for (size_t at : {1308u, 1312u, 1316u}) EXPECT_EQ(mcfixture::get32(file, at), 0x42c80000u) << at;  // 100.0
  for (size_t at : {1320u, 1324u, 1328u}) EXPECT_EQ(mcfixture::get32(file, at), 0u) << at;
  EXPECT_EQ(file[1332], 1);
  EXPECT_EQ(file[1333], 1);
  EXPECT_EQ(static_cast<uint16_t>(file[1336] | file[1337] << 8), mcfixture::checksumOf(file));

  EXPECT_TRUE(pictureMatches("intro", "run_intro"));
  EXPECT_TRUE(pictureMatches("title", "run_title_prompt"));
  EXPECT_TRUE(pictureMatches("entry", "run_name_entry_ana"));
  EXPECT_TRUE(pictureMatches("menu", "run_main_menu"));

  // ---- a later visit: the game played changed the settings in memory ----
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  settings->setVolumeMusic(40);
  settings->setControllerSetup(2);
  script({
      {"QuimblesFrontEnd", 2, 60, EE_PAD_X, 1},     // PLAY GAME
      {"QuimblesFrontEnd", 2, 100, EE_PAD_DOWN, 1},  // to LOAD GAME
      {"QuimblesFrontEnd", 2, 110, EE_PAD_X, 1},
      {"QuimblesLoadingFE", 2, 40, EE_PAD_X, 1},     // "ANA"
      {"QuimblesFrontEnd", 3, 40, EE_PAD_UP, 1},    // back on the start item
      {"QuimblesFrontEnd", 3, 60, EE_PAD_X, 1},     // NEW GAME
  });
  std::vector<std::string> listed;
  std::vector<int> titleStatus2, titleLoadingMode2;
  onFrame([&](const runtest::Frame& f) {
    if (QuimblesTitleScreen* shown = QuimblesTitleScreen::existingInstance()) {
      titleStatus2.push_back(shown->get_Status());
      titleLoadingMode2.push_back(shown->get_pBar()->get_iLoadingMode());
    }
    if (f.screen == "QuimblesLoadingFE" && f.showing == 2 && listed.empty()) {
      QuimblesLoadingFE* profiles = m_run->frontEndScreen()->get_SelectPlayerFE();
      for (int i = 0; i < profiles->get_ListCount(); ++i) listed.push_back(profiles->get_ListName(i));
    }
  });
  testing::internal::CaptureStdout();
  m_run->title();
  const int second = m_run->frontEnd(0);
  testing::internal::GetCapturedStdout();
  // The title went on by itself on the first frame with status 1 (its
  // patch 3 in the record after it, as START's in the first showing), the
  // prompt never drawn. (The frame it gets ready on may differ by one from
  // the first showing's: k's shade under 1 adds up from another phase of
  // the clock.)
  int ready2 = 0;
  for (size_t i = 0; i < titleStatus2.size() && !ready2; ++i)
    if (titleStatus2[i] == 1) ready2 = static_cast<int>(i) + 1;
  EXPECT_GE(ready2, 177);
  EXPECT_LE(ready2, 182);
  for (int mode : titleLoadingMode2) EXPECT_EQ(mode, 1);
  const std::vector<const runtest::Frame*> title2 = framesOf("QuimblesTitleScreen", 2);
  ASSERT_EQ(title2.size(), static_cast<size_t>(ready2) + 34u);
  EXPECT_EQ(title2[static_cast<size_t>(ready2)]->patches, std::vector<int>{3});
  EXPECT_EQ(patchesOf("QuimblesTitleScreen", 2), (std::vector<int>{2, 3}));
  EXPECT_EQ(listed, (std::vector<std::string>{"ANA", "NEW"}));
  EXPECT_EQ(card->getSelection(), 0);
  EXPECT_EQ(settings->getVolumeMusic(), 100);
  EXPECT_EQ(settings->getControllerSetup(), 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
