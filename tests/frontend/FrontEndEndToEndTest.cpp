// A menu tree end to end, seen and heard: the graphics kit on the rasterising
// device and the game's sound started as the level harness starts them (the
// front end's bank loaded, the AI's music stream playing the front end's
// music), the tree driven by a pad script frame by frame in the order of the
// front end's frame loop (pads, timer, the root's step, the sound frame, the
// 3-D, 2-D and parallel passes, the swap), and every sound read back from
// the batches the audio module was served.
//
// The tree: a root (AUDIO, QUIT, CREDITS, EXTRAS; idle demo after 15 s)
// whose AUDIO item opens a sub-menu of MUSIC, SFX and SPEECH sliders bound
// to the player's settings, a STEREO switch and DONE; QUIT leads to a yes/no
// dialog whose answers come from the English text file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../gamesound/SoundLevelFixture.h"
#include "Base.h"
#include "FEButton.h"
#include "FEDialog.h"
#include "FEMenuItem.h"
#include "FEMenuMenu.h"
#include "FreshPad.h"
#include "GameTextBase.h"
#include "GameTimer.h"
#include "HostClock.h"
#include "LevelHarness.h"
#include "QuimblesDialogBackground.h"
#include "RasterTestOptions.h"
#include "QuimblesFadingScreen.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

using soundtest::CoreCapture;

// The settings the sliders edit, applied at once as the options screens do.
int g_music = 100, g_sfx = 100, g_speech = 100;
bool g_stereo = true;
std::vector<int> g_musicCalls;
int g_saves = 0;

void applyMusic(int v) {
  g_musicCalls.push_back(v);
  QuimblesApplicationSettings::instance()->setVolumeMusic(v);
  GameSound::instance()->updateSlider(GameSound::SNDTYPE_FE_MUSIC);
}
void applySfx(int v) {
  QuimblesApplicationSettings::instance()->setVolumeSFX(v);
  GameSound::instance()->updateSlider(GameSound::SNDTYPE_SFX);
  GameSound::instance()->updateSlider(GameSound::SNDTYPE_AMBIENCE);
}
void applySpeech(int v) {
  QuimblesApplicationSettings::instance()->setVolumeSpeech(v);
  GameSound::instance()->updateSlider(GameSound::SNDTYPE_SPEECH);
}
void applyStereo(bool) {}
void save() { ++g_saves; }

// What one frame did.
struct Frame {
  int result = 0;                   // the root's (or the dialog's) step
  std::vector<int> patches;         // front-end bank patches played
  std::vector<int> musicVolumes;    // volumes set on the music stream
  int purges = 0;                   // purges of the music stream
  int newItems = 0;                 // stream pieces that start a new item
  float fader = 0.0f;               // the full-screen fader's cover after the frame
  int saves = 0;                    // save callbacks so far
};

class FrontEndEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    soundtest::prepareLevelSound();
    ASSERT_TRUE(m_demo.available()) << m_demo.why();
    harness::plugFreshPad0();
    harness::Options options = harness::demoOptions(m_demo);
    options.sound = true;
    options.rasterise = true;
    options.framesFolder = rastertest::testFramesFolder();
    if (!options.framesFolder.empty()) std::filesystem::create_directories(options.framesFolder);
    m_level = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    m_level->startUp();
    const int base = BASE_InitBase();
    RWWrapper* rw = m_level->renderer();
    rw->setTextureDictionary(2, "HUDtexts");
    rw->setTextureDictionary(1, "FEtexts");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(m_level->soundStarted());
    ASSERT_GE(FE_SoundBankHandle, 0);
    ASSERT_EQ(base, 0);
    // The front end runs at 60 frames a second.
    rw->set_ToKeep30fps(false);
    GameTextBase::set_curLanguage(0);
    GameTextBase::instance();
    g_music = g_sfx = g_speech = 100;
    g_stereo = true;
    g_musicCalls.clear();
    g_saves = 0;
    buildTree();
    // The front end's music on the AI's music stream, at full volume.
    ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
    m_stream = CAIManager::instance()->GetMusicStreamHandle();
    si->m_AudioStream->setVolume(m_stream, static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, 127)));
    si->m_AudioStream->queueFile("ZMusic/FrontEnd.zs", m_stream, 0, 0, 0, nullptr);
    iopAudioClearBatches();
  }

  void TearDown() override {
    delete m_dialog;
    delete m_root;
    GameTextBase::destroyInstanceForTest();
    m_level.reset();
    BASE_CloseForTest();
    eePadLoadScript("", nullptr);
    eePadSetButtons(0, 0);
    QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
    settings->setVolumeMusic(100);
    settings->setVolumeSFX(100);
    settings->setVolumeSpeech(100);
    ZCore::setPlatform(nullptr);
  }

  void buildTree() {
    m_sub = SRB_NEW FEMenuMenu;
    m_sub->set_PositionInfo(ZVec3(300.0f, 360.0f, 65.0f));
    m_sub->addItem("MUSIC", &g_music, 0, 100, 5, &applyMusic);
    m_sub->addItem("SFX", &g_sfx, 0, 100, 5, &applySfx);
    m_sub->addItem("SPEECH", &g_speech, 0, 100, 5, &applySpeech);
    m_sub->addItem("STEREO", &g_stereo, &applyStereo, 1);
    m_done = m_sub->addItem("DONE");
    m_sub->set_save_callback(&save);
    m_sub->set_ButtonCancel("BACK", ZVec3(40.0f, 40.0f, 0.3f));
    m_sub->set_ButtonEnter("SELECT", ZVec3(400.0f, 40.0f, 0.3f));
    m_root = SRB_NEW FEMenuMenu;
    m_root->set_PositionInfo(ZVec3(120.0f, 330.0f, 40.0f));
    m_root->addItem("AUDIO", m_sub, nullptr, 0, 0);
    m_quit = m_root->addItem("QUIT");
    m_root->addItem("CREDITS");
    m_root->addItem("EXTRAS");
    m_root->set_ButtonEnter("SELECT", ZVec3(400.0f, 40.0f, 0.3f));
    m_root->set_autoStartTime(15);
    m_root->set_IsRoot(true);
    m_root->set_IsActive(true);
  }

  // The dialog the owner opens when QUIT comes back.
  void openDialog() {
    m_dialog = SRB_NEW FEDialog;
    m_dialog->set_Text(" %  %DO YOU REALLY%WANT TO%QUIT THE GAME?");
    m_yes = m_dialog->addItem(GameTextBase::instance()->get_Text(4));
    m_no = m_dialog->addItem(GameTextBase::instance()->get_Text(1));
    m_dialog->set_Bgr(SRB_NEW QuimblesDialogBackground);
    m_dialog->set_IsRoot(true);
    m_dialog->set_IsActive(true);
  }

  // One frame of the front end's loop (see the file's comment); the dialog,
  // while one is open, takes the root's place.
  Frame frame() {
    Frame f;
    EXPECT_EQ(host::clockVBlankCount(), m_firstVBlank + static_cast<uint64_t>(m_frame)) << "one blank a frame";
    ++m_frame;
    ZInputManager::instance()->update();
    g_GameTimer->tick();
    const bool dialogFrame = m_dialog != nullptr;
    f.result = dialogFrame ? m_dialog->Step() : m_root->Step();
    if (!dialogFrame && f.result == m_quit) openDialog();
    GameSound::instance()->gameFrame();
    harness::settleFiles();
    for (const std::vector<uint32_t>& r : soundtest::recordsOf(iopAudioLastBatches())) {
      if (r[0] == 1 && static_cast<int>(r[1]) == FE_SoundBankHandle) f.patches.push_back(static_cast<int>(r[2]));
      if (r[0] == 42) {
        m_musicRecordHandles[r[1]]++;
        f.musicVolumes.push_back(static_cast<int>(r[2]));
      }
      if (r[0] == 47) ++f.purges;
      if (r[0] == 39 && (r[4] & 1)) ++f.newItems;
    }
    iopAudioClearBatches();
    RWWrapper* rw = m_level->renderer();
    rw->beginRenderUpdate(true);
    rw->renderEntireWorld();
    rw->endRenderUpdate();
    rw->begin2dRenderUpdate(false);
    if (m_dialog)
      m_dialog->RenderChildren();
    else
      m_root->RenderChildren();
    rw->render2d();
    rw->end2dRenderUpdate();
    rw->beginParallelRenderUpdate(false);
    rw->renderParallel();
    rw->endParallelRenderUpdate();
    rw->doRender();
    f.fader = QuimblesFadingScreen::instance()->get_Activity();
    f.saves = g_saves;
    if (dialogFrame && f.result != 0) {
      delete m_dialog;
      m_dialog = nullptr;
    }
    return f;
  }

  // The pad script: each (first frame, last frame, buttons) hold, as the
  // script's blank counts (frame n reads the pad at blank first + n - 1).
  struct Hold {
    int first, last;
    const char* buttons;
  };
  void loadScript(const std::vector<Hold>& holds) {
    m_firstVBlank = host::clockVBlankCount();
    m_frame = 0;
    std::string script = std::to_string(m_firstVBlank) + " 0 buttons\n";
    for (const Hold& h : holds) {
      script += std::to_string(m_firstVBlank + static_cast<uint64_t>(h.first) - 1) + " 0 buttons " + h.buttons + "\n";
      script += std::to_string(m_firstVBlank + static_cast<uint64_t>(h.last)) + " 0 buttons\n";
    }
    std::string error;
    ASSERT_TRUE(eePadLoadScript(script.c_str(), &error)) << error;
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
  FEMenuMenu* m_root = nullptr;
  FEMenuMenu* m_sub = nullptr;
  FEDialog* m_dialog = nullptr;
  int m_done = 0, m_quit = 0, m_yes = 0, m_no = 0;
  int m_stream = 0;
  uint64_t m_firstVBlank = 0;
  int m_frame = 0;
  std::map<uint32_t, int> m_musicRecordHandles;
};

// Music volume as the menus set it: scaleVol(FE music, v), its low byte.
int music(int v) { return GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, v) & 0xFF; }

TEST_F(FrontEndEndToEnd, AMenuTreeDrivenByThePadScriptIsSeenAndHeard) {
  loadScript({
      {41, 80, "DOWN"},       // held 40 frames: moves on its frames 1, 32, 36, 40
      {90, 91, "X"},          // AUDIO: the sub-menu opens
      {150, 150, "LEFT"},     // MUSIC 100 -> 95
      {160, 160, "DOWN"},     // to SFX, SPEECH, STEREO
      {163, 163, "DOWN"},
      {166, 166, "DOWN"},
      {172, 172, "RIGHT"},    // STEREO off
      {176, 176, "DOWN"},     // to DONE
      {180, 180, "X"},        // DONE chosen
      {240, 240, "TRIANGLE"}, // the sub-menu goes back
      {300, 300, "DOWN"},     // to QUIT
      {310, 310, "X"},        // QUIT: the dialog
      {395, 395, "LEFT"},     // NO -> YES
      {400, 401, "X"},        // YES
  });
  std::vector<Frame> frames(1);  // frames[n]: frame n (from 1)
  auto run = [&](int last) {
    while (static_cast<int>(frames.size()) <= last) frames.push_back(frame());
  };

  // The root fades in; DOWN held moves the selection on the hold's frames 1,
  // 32, 36 and 40 (frames 41, 72, 76, 80): AUDIO, QUIT, CREDITS, EXTRAS,
  // AUDIO again, each with patch 0.
  run(89);
  for (int n = 1; n <= 89; ++n) {
    const bool move = n == 41 || n == 72 || n == 76 || n == 80;
    EXPECT_EQ(frames[n].patches, move ? std::vector<int>{0} : std::vector<int>{}) << n;
    EXPECT_EQ(frames[n].result, 0) << n;
  }
  EXPECT_EQ(m_root->get_SelectedItem(), m_root->get_firstItem());

  // X opens the sub-menu: patch 3; the root fades out over 25 frames while
  // the fader covers the screen by 5 an update; then the fader clears by 5
  // while the sub-menu fades in.
  run(140);
  EXPECT_EQ(frames[90].patches, std::vector<int>{3});
  for (int n = 91; n <= 135; ++n) {
    const float cover = n <= 110 ? 5.0f * static_cast<float>(n - 90) : n <= 115 ? 100.0f : 100.0f - 5.0f * static_cast<float>(n - 115);
    EXPECT_EQ(frames[n].fader, cover) << n;
    EXPECT_TRUE(frames[n].patches.empty()) << n;
  }
  EXPECT_FALSE(m_root->get_IsActive());
  EXPECT_EQ(m_sub->get_fadeValue(), 100.0f);

  // LEFT on MUSIC at 100: 95 and its callback, no sound.
  run(159);
  EXPECT_EQ(g_music, 95);
  EXPECT_EQ(g_musicCalls, std::vector<int>{95});
  EXPECT_EQ(QuimblesApplicationSettings::instance()->getVolumeMusic(), 95);
  EXPECT_TRUE(frames[150].patches.empty());

  // Down to STEREO, which RIGHT switches off, on to DONE; X chooses it: the
  // sub-menu fades out with the music following its fade, and DONE's id
  // reaches the root on the frame the fade-out ends (frame 205), no earlier.
  run(205);
  for (int n : {160, 163, 166, 172, 176}) EXPECT_EQ(frames[n].patches, std::vector<int>{0}) << n;
  EXPECT_FALSE(g_stereo);
  EXPECT_EQ(frames[180].patches, std::vector<int>{3});
  for (int n = 181; n <= 205; ++n) {
    const float fade = 100.0f - 4.0f * static_cast<float>(n - 180);
    EXPECT_EQ(frames[n].musicVolumes, std::vector<int>{music(static_cast<int>(127.0f * fade / 100.0f))}) << n;
    EXPECT_EQ(frames[n].result, n == 205 ? m_done : 0) << n;
  }
  EXPECT_TRUE(m_sub->get_IsActive());  // it has turned itself back on
  EXPECT_EQ(m_sub->get_fadeDir(), 1);

  // TRIANGLE closes the sub-menu: patch 1, the music back to full, and the
  // save callback once when its fade-out ends; the root reopens.
  run(299);
  EXPECT_EQ(frames[240].patches, std::vector<int>{1});
  EXPECT_EQ(frames[240].musicVolumes, std::vector<int>{music(127)});
  for (int n = 241; n <= 299; ++n) EXPECT_EQ(frames[n].saves, n >= 265 ? 1 : 0) << n;
  EXPECT_EQ(g_saves, 1);
  EXPECT_TRUE(m_root->get_IsActive());
  EXPECT_EQ(m_root->get_fadeValue(), 100.0f);

  // QUIT: the root fades out with the music, reports QUIT's id, and the
  // dialog opens with its panel (patch 2); its answers are the English
  // file's YES and NO.
  run(335);
  EXPECT_EQ(frames[300].patches, std::vector<int>{0});
  EXPECT_EQ(frames[310].patches, std::vector<int>{3});
  for (int n = 311; n <= 335; ++n) {
    const float fade = 100.0f - 4.0f * static_cast<float>(n - 310);
    EXPECT_EQ(frames[n].musicVolumes, std::vector<int>{music(static_cast<int>(127.0f * fade / 100.0f))}) << n;
  }
  EXPECT_EQ(frames[335].result, m_quit);
  EXPECT_EQ(frames[335].patches, std::vector<int>{2});
  ASSERT_NE(m_dialog, nullptr);
  EXPECT_STREQ(m_dialog->getItem(m_yes)->getDescription(), "YES");
  EXPECT_STREQ(m_dialog->getItem(m_no)->getDescription(), "NO");

  // The dialog: 50 frames in, LEFT to YES, X: YES after 50 frames out.
  run(450);
  EXPECT_EQ(frames[395].patches, std::vector<int>{0});
  EXPECT_EQ(frames[400].patches, (std::vector<int>{3, 2}));
  for (int n = 336; n < 450; ++n) EXPECT_EQ(frames[n].result, 0) << n;
  EXPECT_EQ(frames[450].result, m_yes);
  EXPECT_EQ(m_dialog, nullptr);

  // Idle: more than 15 s after the last input the root starts its demo.
  int start = 0;
  float quietSince = 0.0f;
  while (start == 0 && frames.size() < 2000) {
    quietSince = m_root->get_lastActionTime();
    frames.push_back(frame());
    if (m_root->get_iDemoPlayFadeDir() == 1) start = static_cast<int>(frames.size()) - 1;
  }
  ASSERT_NE(start, 0);
  EXPECT_GT(g_GameTimer->getSeconds() - quietSince, 15.0f);
  EXPECT_LE(g_GameTimer->getSeconds() - 1.0f / 60.0f - quietSince, 15.001f);
  EXPECT_EQ(frames[start].fader, 0.0f);
  // The cover by 3 an update, the music fading with it.
  run(start + 33);
  for (int k = 1; k <= 33; ++k) {
    const int n = start + k;
    EXPECT_EQ(frames[n].fader, 3.0f * static_cast<float>(k)) << k;
    EXPECT_EQ(frames[n].musicVolumes, std::vector<int>{music(127 * (100 - 3 * k) / 100)}) << k;
    EXPECT_EQ(frames[n].purges, 0) << k;
  }
  // Full cover: the stream purged and drained, the demo movie, the music
  // back with the front end's file queued again, then the fader clears by 3.
  host::traceClear();
  host::traceEnable(true);
  CoreCapture::text().clear();
  run(start + 34);
  host::traceEnable(false);
  const Frame& demo = frames[static_cast<size_t>(start + 34)];
  EXPECT_EQ(demo.musicVolumes, (std::vector<int>{music(0), music(127)}));
  EXPECT_EQ(demo.purges, 1);
  int movies = 0;
  for (const std::string& line : host::traceLines()) movies += line.rfind("PlayMovie(\"", 0) == 0;
  EXPECT_EQ(movies, 1);
  // The attract movie played, the player opened and closed around it; its
  // blanks are its own, not the front end's frames.
  EXPECT_NE(CoreCapture::text().find("Resuming RenderWare.\n"), std::string::npos);
  m_firstVBlank = host::clockVBlankCount() - static_cast<uint64_t>(m_frame);
  EXPECT_EQ(demo.fader, 100.0f);
  // The old item drained, the front end's file the only one queued; its
  // first piece reaches the module within a few frames.
  EXPECT_EQ(Game_SndInterface::instance()->m_AudioStream->getNumItemsQueued(m_stream), 1);
  run(start + 34 + 40);
  int firstPiece = 0;
  for (int k = 40; k >= 1; --k)
    if (frames[static_cast<size_t>(start + 34 + k)].newItems) firstPiece = k;
  EXPECT_GT(firstPiece, 0);
  EXPECT_LE(firstPiece, 10);
  for (int k = 1; k <= 33; ++k) EXPECT_EQ(frames[static_cast<size_t>(start + 34 + k)].fader, 100.0f - 3.0f * static_cast<float>(k)) << k;
  EXPECT_EQ(frames[static_cast<size_t>(start + 34 + 34)].fader, 0.0f);
  EXPECT_EQ(m_root->get_iDemoPlayFadeDir(), 0);
  // One stream took every music volume: the AI's music stream.
  ASSERT_EQ(m_musicRecordHandles.size(), 1u);
  EXPECT_EQ(m_musicRecordHandles.begin()->first, static_cast<uint32_t>(m_stream));
}

}  // namespace
