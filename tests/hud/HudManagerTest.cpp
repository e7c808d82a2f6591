// The HUD manager: start-up in the application's order (the loading
// screen's first report, its finish, then the HUD built in its order with
// the HUD's dictionary, which it saves), the game modes by level, the best
// result of the timed scare game, the hint buttons, awards, the pause frame
// and the resets. Expected values follow the manager's tables and rules.
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "CAIManager.h"
#include "HUDAwardEffect.h"
#include "HUDCoinsContainer.h"
#include "HUDGuy.h"
#include "HUDHeldObject.h"
#include "HUDLogoAwardObject.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "HUDSpeechSystem.h"
#include "HUDVXDTextEffect.h"
#include "Hud2dRecords.h"
#include "HudFixture.h"
#include "Quimbles2dFont.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesCounterPlate.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFontBase.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHUDButton.h"
#include "QuimblesLoadingScreen.h"
#include "RWWrapper.h"

namespace {

class HudManagerTest : public HudTest {
 protected:
  HUDManager* build() {
    HUDManager* hud = nullptr;
    printed([&] { hud = HUDManager::instance(); });
    return hud;
  }
  static bool counterShown(HUDManager* hud, int i) {
    return hud->get_HUDCoins(i)->get_Plate()->get_Activity() == 100.0f;
  }
};

// The file of a traced stream open, the same in every build form: the
// quoted name without its device ("host0:", or the disc's "cdrom0:" with its
// root and version suffix), '/' between components, lower case.
std::string filePath(const std::string& line) {
  const size_t open = line.find('"'), close = line.rfind('"');
  if (open == std::string::npos || close <= open) return "";
  std::string path = line.substr(open + 1, close - open - 1);
  const size_t device = path.find(':');
  if (device != std::string::npos) path.erase(0, device + 1);
  const size_t version = path.rfind(';');
  if (version != std::string::npos) path.erase(version);
  for (char& c : path) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!path.empty() && path[0] == '/') path.erase(0, 1);
  return path;
}

// Whether `relative` exists under `root`, its components matched ignoring
// case (the release build names its files in the disc's upper case).
bool existsIgnoringCase(const std::string& root, const std::string& relative) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string rel = std::filesystem::relative(it->path(), root, ec).generic_string();
    for (char& c : rel) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (rel == relative) return true;
  }
  return false;
}

// Each construction step leaves a mark in the kit's call trace: the
// dictionary made current, the speech box plate's two arrows, the overlay's
// two frames, the models the widgets read, the dictionary written.
std::vector<std::string> constructionMarks(const std::vector<std::string>& trace) {
  std::vector<std::string> marks;
  bool current = false;
  for (const std::string& line : trace) {
    if (!current && line.rfind("RwTexDictionarySetCurrent(", 0) == 0) {
      marks.push_back("dictionary current");
      current = true;
    } else if (line.rfind("Rt2dPathMoveto(", 0) == 0 && line.find(", -0.0234375, ") != std::string::npos) {
      marks.push_back("plate arrow");
    } else if (line.rfind("Rt2dPathRect(", 0) == 0 &&
               (line.find(", 0.03, 0.03, ") != std::string::npos || line.find(", 0.08, 0.08, ") != std::string::npos)) {
      marks.push_back("overlay frame");
    } else if (line.rfind("RwStreamOpen(2, 1, ", 0) == 0 || line.rfind("RwStreamOpen(2, 2, ", 0) == 0) {
      const std::string path = filePath(line);
      const bool write = line[16] == '2';
      if (write)
        marks.push_back("write " + path);
      else if (path.rfind("fonts/xtra/", 0) == 0)
        marks.push_back("read " + path.substr(std::string("fonts/xtra/").size()));
    }
  }
  return marks;
}

TEST_F(HudManagerTest, StartUpReportsThenBuildsTheHudInItsOrder) {
  RWWrapper* rw = RWWrapper::instance();
  printed([&] { rw->destroyTextureDictionary(2); });
  QuimblesLoadingScreen* loading = QuimblesLoadingScreen::instance();
  rwhost::recorder().reset();
  // The first report: four cleared frames, "LOADING..." centred on 328 at
  // v 220, white. The demo's big font (0.07 high, 18 of 24 pixels a
  // character) shows it at 0.07 x 2 x 0.3 = 0.042, stretched by the vertical
  // scale 1.4 to 0.0588; it measures int(640 x 0.042 x 10 x 18 / 24) = 201
  // units, as wide as it is drawn: u = int(328 - 201 / 2) = 227.
  const std::string echo =
      printed([&] {
        loading->Start(true);
        loading->set_DebugingText("First game frame rendering... Now loading... ");
      });
  EXPECT_EQ(rwhost::recorder().framesShown(), 4u);
  EXPECT_NE(echo.find("==============INFO: Loading screen echo = First game frame rendering... Now loading... "),
            std::string::npos);
  const auto& frame = rwhost::recorder().last();
  EXPECT_EQ(frame.count(rwhost::RecorderDevice::Op::Clear), 1);
  const std::vector<hud2d::Text> loadingText = hud2d::textsOf(frame, "LOADING...");
  ASSERT_EQ(loadingText.size(), 1u);
  EXPECT_NEAR(loadingText[0].u, 227.0f, 1e-3f);
  EXPECT_NEAR(loadingText[0].v, 220.0f, 1e-3f);
  EXPECT_TRUE(hud2d::sameColour(loadingText[0].colour, 255, 255, 255, 255));
  EXPECT_FLOAT_EQ(loadingText[0].height, 0.042f);
  EXPECT_FLOAT_EQ(loadingText[0].drawnHeight, 0.0588f);
  EXPECT_NEAR(loadingText[0].drawnWidth, 201.6f, 1e-3f);
  // Finishing without a picture draws no fade.
  printed([&] { loading->Finish(); });
  EXPECT_EQ(rwhost::recorder().framesShown(), 4u);
  EXPECT_FALSE(loading->get_isActive());

  // The HUD, in its construction order.
  host::traceClear();
  host::traceEnable(true);
  std::string built = printed([&] { HUDManager::instance(); });
  host::traceEnable(false);
  std::vector<std::string> expected = {
      "dictionary current",
      // the speech box's plate, then the overlay
      "plate arrow", "plate arrow", "overlay frame", "overlay frame",
      // the 11 action plates
      "read plateact.dff", "read plateact.dff", "read plateact.dff", "read plateact.dff", "read plateact.dff",
      "read plateact.dff", "read plateact.dff", "read plateact.dff", "read plateact.dff", "read plateact.dff",
      "read plateact.dff",
      // the 4 pad buttons: types 0 to 3
      "read X_Butt.dff", "read O_Butt.dff", "read Sqr_Butt.dff", "read Tri_Butt.dff",
      // the 4 counters: plate and sign of types 0 to 3
      "read CoinCnt1.dff", "read ScrButt.dff", "read CoinCnt1.dff", "read But_Life.dff", "read CoinCnt2.dff",
      "read CoinButt.dff", "read CoinCnt2.dff", "read But_Mice.dff",
      // the health figure (body and teeth with their animations, eye, barrel, siren)
      "read hudguy/hudguy2.dff", "read hudguy/hudguy2.dma", "read hudguy/hud_t1.dff", "read hudguy/hud_t1.dma",
      "read hudguy/hud_t2.dff", "read hudguy/hud_t2.dma", "read hudguy/hud_t3.dff", "read hudguy/hud_t3.dma",
      "read hudguy/hud_t4.dff", "read hudguy/hud_t4.dma", "read hudguy/hud_t5.dff", "read hudguy/hud_t5.dma",
      "read hudguy/hudguye.dff", "read hudguy/hud_barr.dff", "read hudguy/hudguyl.dff",
      // held object, timer and award effect read nothing; the logos
      "read logo_lt.dff", "read logo_rt.dff",
      // the dictionary saved
      "write textures/HUDtexts.dic",
  };
  for (std::string& mark : expected)
    for (char& c : mark) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::vector<std::string> marks = constructionMarks(host::traceLines());
  EXPECT_EQ(marks, expected);
  // Saved under the write root; the report only echoed (no frame drawn).
  EXPECT_TRUE(existsIgnoringCase(m_writeRoot, "textures/hudtexts.dic"));
  EXPECT_NE(built.find("==============INFO: Loading screen echo = Saving textures"), std::string::npos);
  EXPECT_EQ(rwhost::recorder().framesShown(), 4u);

  // What was built: the rows of plates, buttons and counters; logos hidden
  // in HUD world 2; mode -1.
  HUDManager* hud = HUDManager::existingInstance();
  const int plateButtons[11] = {2, 2, 3, 0, 2, 2, 3, 1, 0, 3, 2};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(hud->getPlate(i)->get_ButtonID(), plateButtons[i]) << i;
    EXPECT_EQ(hud->getPlate(i)->get_Type(), i);
  }
  const int buttonIds[4] = {0, 3, 1, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(hud->getButton(i)->get_ButtonID(), buttonIds[i]) << i;
    EXPECT_EQ(hud->getButton(i)->get_Type(), i);
  }
  const float delays[4] = {20.0f, 30.0f, 20.0f, 30.0f};
  const int totals[4] = {0, 0, 5, 5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(hud->get_HUDCoins(i)->get_DelayValue(), delays[i]) << i;
    EXPECT_EQ(hud->get_HUDCoins(i)->get_totalCoins(), totals[i]) << i;
  }
  EXPECT_EQ(hud->get_HUDLogoLeft()->get_WorldID(), 2);
  EXPECT_FALSE(inWorld(*hud->get_HUDLogoLeft(), 2));
  EXPECT_EQ(hud->get_HUDLogoRight()->get_Position().x, 20.0f);
  EXPECT_EQ(hud->get_HUDLogoRight()->get_Position().y, 50.5f);
  EXPECT_EQ(hud->get_iGameMode(), -1);
  EXPECT_EQ(hud->getPlate(11), nullptr);
  EXPECT_EQ(hud->getPlate(-1), nullptr);
  EXPECT_EQ(hud->getButton(4), nullptr);
}

TEST_F(HudManagerTest, GameModesByLevel) {
  HUDManager* hud = build();
  struct Row {
    int mode, level;
    bool counters[4];
    float delays[4];
    bool guy, buttons, hint;
  };
  // Each row starts from play (mode 0) on its level; delays -1 keep a
  // counter shown.
  const Row rows[] = {
      {0, 1, {true, true, true, true}, {20, 10, 20, 30}, true, true, false},
      {0, 24, {true, true, true, true}, {20, 10, 20, 30}, true, true, true},
      {2, 22, {true, false, false, false}, {-1, 10, 20, 30}, true, true, false},
      {2, 3, {false, true, false, false}, {20, -1, 20, 30}, true, true, false},
      {3, 1, {false, false, false, false}, {20, 10, 20, 30}, false, false, false},
      {4, 1, {false, false, false, false}, {20, 10, 20, 30}, false, true, false},
      {1, 1, {false, false, false, false}, {20, 10, 20, 30}, true, false, false},
      {9, 1, {true, true, true, true}, {20, 10, 20, 30}, true, true, false},
  };
  for (const Row& row : rows) {
    FE_GameInterface.setLevelToLoad(row.level);
    hud->setGameMode(0);
    hud->getPlate(5)->ShowSign(0);
    hud->get_HUDTimer()->Show(true);
    printed([&] { hud->setGameMode(row.mode); });
    const std::string where = "mode " + std::to_string(row.mode) + " level " + std::to_string(row.level);
    EXPECT_EQ(hud->get_iGameMode(), row.mode) << where;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(counterShown(hud, i), row.counters[i]) << where << " counter " << i;
      EXPECT_EQ(hud->get_HUDCoins(i)->get_DelayValue(), row.delays[i]) << where << " counter " << i;
    }
    EXPECT_EQ(hud->get_HUDGuy()->get_bActive(), row.guy) << where;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(hud->getButton(i)->get_CurrentStatus() == 0, row.buttons) << where << " button " << i;
      EXPECT_EQ(hud->getButton(i)->get_bControllerState(), row.hint) << where;
    }
    // Play, fading and cleared hide every sign; pause and the box keep them.
    const bool signsHidden = row.mode == 0 || row.mode == 1 || row.mode == 3;
    EXPECT_EQ(hud->getPlate(5)->get_CurrentStatus() == -1, signsHidden) << where;
    const bool timerHidden = row.mode == 1 || row.mode == 3;
    EXPECT_EQ(!hud->get_HUDTimer()->get_bActive(), timerHidden) << where;
  }
}

TEST_F(HudManagerTest, PlayUnderAVisibleSpeechBoxStaysInTheBoxsMode) {
  HUDManager* hud = build();
  hud->setGameMode(0);
  HUDSpeechSystem* box = hud->get_HUDSpeech();
  box->addText("A word.");
  box->Show(true);
  tick(kFrame60);
  box->Step();
  ASSERT_TRUE(box->is_OnScreen());
  hud->setGameMode(0);
  EXPECT_EQ(hud->get_iGameMode(), 4);
  EXPECT_FALSE(hud->get_HUDGuy()->get_bActive());
  EXPECT_FALSE(counterShown(hud, 1));
  // The box starting to close: still visible, so the mode stays 4 while
  // the figure and the counters come back.
  box->Show(false);
  EXPECT_EQ(hud->get_iGameMode(), 4);
  EXPECT_TRUE(hud->get_HUDGuy()->get_bActive());
  EXPECT_TRUE(counterShown(hud, 1));
}

TEST_F(HudManagerTest, TheBestResultKeepsMoreScaresThenMoreTime) {
  HUDManager* hud = build();
  hud->get_HUDTimer()->Show(true);
  hud->get_HUDTimer()->setSeconds(12.9f);
  hud->updateMice(4);
  EXPECT_EQ(hud->get_iCurScares(), 4);
  EXPECT_EQ(hud->get_iBestScares(), 0) << "fewer than 5 scares do not count";
  EXPECT_EQ(hud->get_HUDCoins(3)->get_numCoins(), 4);
  hud->updateMice(5);
  EXPECT_EQ(hud->get_iBestScares(), 5);
  EXPECT_EQ(hud->get_fBestScareTime(), 12);
  EXPECT_EQ(hud->get_iCurScares(), 5);
  const struct {
    int scares;
    float seconds;
    int best, time;
  } rows[] = {
      {5, 12.0f, 5, 12},   // equal scares, no more seconds
      {5, 12.5f, 5, 12},   // more seconds (compared as float), kept truncated
      {5, 13.2f, 5, 13},
      {4, 29.0f, 5, 13},   // fewer scares never win
      {6, 0.0f, 6, 0},     // more scares always do
  };
  for (const auto& row : rows) {
    hud->updateBestMice(row.scares, row.seconds);
    EXPECT_EQ(hud->get_iBestScares(), row.best) << row.scares << " " << row.seconds;
    EXPECT_EQ(hud->get_fBestScareTime(), row.time) << row.scares << " " << row.seconds;
  }
  EXPECT_EQ(hud->get_iCurScares(), 6);
  hud->ResetValues();
  EXPECT_EQ(hud->get_iBestScares(), 0);
  EXPECT_EQ(hud->get_fBestScareTime(), 0);
  EXPECT_EQ(hud->get_iCurScares(), 0);
  // Counters 0 to 2.
  hud->updateCoins(7);
  hud->updateLives(3);
  hud->updateCanisters(2);
  EXPECT_EQ(hud->get_HUDCoins(0)->get_numCoins(), 7);
  EXPECT_EQ(hud->get_HUDCoins(1)->get_numCoins(), 3);
  EXPECT_EQ(hud->get_HUDCoins(2)->get_numCoins(), 2);
}

TEST_F(HudManagerTest, HintModeMakesNoSecondButton) {
  HUDManager* hud = build();
  QuimblesHUDButton* square = hud->getButton(2);
  hud->setHintMode(true);
  hud->setHintMode(true);
  EXPECT_EQ(hud->getButton(2), square);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(hud->getButton(i)->get_bControllerState());
  hud->setHintMode(false);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(hud->getButton(i)->get_bControllerState());
}

TEST_F(HudManagerTest, AwardsShowTheLogosByTheAisValues) {
  HUDManager* hud = build();
  HUD_DATA& values = CAIManager::instance()->m_HUD;
  // Kind 3: only the award text.
  hud->startAwardEffect(3);
  EXPECT_STREQ(hud->get_HUDAward()->get_AwardText(0), HUDAwardEffect::awardText(3));
  EXPECT_EQ(hud->get_HUDLogoLeft()->get_Activity(), 0.0f);
  EXPECT_EQ(hud->get_HUDLogoRight()->get_Activity(), 0.0f);
  EXPECT_EQ(values.Scares, 0);
  EXPECT_EQ(values.Canisters, 0);
  // Kind 1 with the scares already 5: the right logo as the first award
  // (type 0: from (22, 42), opaque), the left one joining it (type 1: at
  // (22, 32), from transparent).
  values.Scares = 5;
  hud->startAwardEffect(1);
  EXPECT_EQ(values.Canisters, 5);
  HUDLogoAwardObject* right = hud->get_HUDLogoRight();
  HUDLogoAwardObject* left = hud->get_HUDLogoLeft();
  EXPECT_EQ(right->get_Activity(), 100.0f);
  EXPECT_EQ(right->get_Position().y, 42.0f);
  EXPECT_EQ(right->get_CurColor().m_rgba.asAU8[ZColor::eALPHA], 255);
  EXPECT_EQ(left->get_Activity(), 100.0f);
  EXPECT_EQ(left->get_Position().y, 32.0f);
  EXPECT_EQ(left->get_CurColor().m_rgba.asAU8[ZColor::eALPHA], 0);
  EXPECT_STREQ(hud->get_HUDAward()->get_AwardText(1), HUDAwardEffect::awardText(1));
}

TEST_F(HudManagerTest, KindZeroWithoutCanistersShowsTheLeftLogoAlone) {
  HUDManager* hud = build();
  hud->startAwardEffect(0);
  EXPECT_EQ(CAIManager::instance()->m_HUD.Scares, 5);
  EXPECT_EQ(hud->get_HUDLogoLeft()->get_Activity(), 100.0f);
  EXPECT_EQ(hud->get_HUDLogoLeft()->get_Position().y, 42.0f);
  EXPECT_EQ(hud->get_HUDLogoRight()->get_Activity(), 0.0f);
}

TEST_F(HudManagerTest, UnderThePauseTheBoxTimerAwardAndLogosStandStill) {
  HUDManager* hud = build();
  hud->setGameMode(0);
  hud->get_HUDTimer()->Show(true);
  hud->get_HUDTimer()->set_GhostActivityForTest(0.0f);
  hud->startAwardEffect(2);
  hud->showVXDAlarm(true);
  EXPECT_EQ(hud->get_HUDGuy()->get_ShowAlarm(), 1);
  EXPECT_EQ(hud->get_HADVXDAlarm()->get_Mode(), 1);
  HUDSpeechSystem* box = hud->get_HUDSpeech();
  box->addText("Paused words.");
  box->Show(true);
  tick(kFrame60);
  hud->setGameMode(2);
  hud->updatePause();
  EXPECT_EQ(box->get_Bgr().get_Activity(), 0.0f) << "the box stands still";
  EXPECT_EQ(hud->get_HUDTimer()->get_GhostActivity(), 0.0f);
  EXPECT_EQ(hud->get_HUDAward()->get_AwardActivity(), 0.0f);
  EXPECT_EQ(hud->get_HADVXDAlarm()->get_Mode(), 0) << "the alarm text is switched off";
  // In play everything moves.
  hud->update();
  EXPECT_GT(box->get_Bgr().get_Activity(), 0.0f);
  EXPECT_EQ(hud->get_HUDTimer()->get_GhostActivity(), 6.0f);
  EXPECT_EQ(hud->get_HUDAward()->get_AwardActivity(), 2.0f);
  // Paused, the speech box is not drawn; in play it is.
  for (int i = 0; i < 40; ++i) hud->update();
  auto drawn = [&] {
    rwhost::recorder().reset();
    RWWrapper::instance()->begin2dRenderUpdate(false);
    hud->Render();
    const size_t paths = rwhost::recorder().current().paths.size();
    RWWrapper::instance()->end2dRenderUpdate();
    return paths;
  };
  hud->setGameMode(2);
  const size_t paused = drawn();
  hud->setGameMode(4);
  EXPECT_GT(drawn(), paused);
  hud->showVXDAlarm(false);
  EXPECT_EQ(hud->get_HUDGuy()->get_ShowAlarm(), 0);
}

TEST_F(HudManagerTest, ResetTakesThePlayersButtonsAndHidesTheTimer) {
  HUDManager* hud = build();
  QuimblesApplicationSettings::instance()->setControllerSetup(1);
  hud->get_HUDTimer()->Show(true);
  hud->getPlate(2)->ShowSign(0);
  hud->Reset();
  QuimblesApplicationSettings::instance()->setControllerSetup(0);
  // Preset 1: use 1, attack 0, jump 3, scare 2; plates 8 to 10 keep theirs.
  const int ids[11] = {1, 1, 0, 3, 1, 1, 0, 2, 0, 3, 2};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(hud->getPlate(i)->get_ButtonID(), ids[i]) << i;
  EXPECT_FALSE(hud->get_HUDTimer()->get_bActive());
  // Hiding the group also stops the alarm text and the timer.
  hud->setGameMode(0);
  hud->showVXDAlarm(true);
  hud->get_HUDTimer()->Show(true);
  hud->Show(false);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(counterShown(hud, i));
  EXPECT_EQ(hud->get_HADVXDAlarm()->get_Mode(), 0);
  EXPECT_FALSE(hud->get_HUDTimer()->get_bActive());
  hud->updateHeldObject(nullptr);
  EXPECT_EQ(hud->get_HUDHeld()->get_Model(), nullptr);
}

TEST_F(HudManagerTest, OnScreenWhileAnyPlateOrButtonIsVisible) {
  HUDManager* hud = build();
  EXPECT_FALSE(hud->onScreen());
  hud->setGameMode(0);
  EXPECT_TRUE(hud->onScreen()) << "the buttons are shown";
  hud->setGameMode(3);
  int frames = 0;
  while (hud->onScreen() && frames < 2000) {
    tick(kFrame60);
    hud->update();
    ++frames;
  }
  EXPECT_FALSE(hud->onScreen());
  // The last button reached x 44 on its way out.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(hud->getButton(i)->get_Position().x, QuimblesHUDButton::kHiddenX, 1.0f);
}

}  // namespace
