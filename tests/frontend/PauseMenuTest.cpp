// The pause menu over a level: back refused during the first half of the
// fade-in, the ring of entries both ways, RESTART and QUIT through their
// question, the pad reading's repeat and button mapping, the statistics
// under the icons, the bonus layout and the release build's three entries.
#include <cstdio>
#include <string>
#include <vector>

#include "CAIManager.h"
#include "FEDialog.h"
#include "FEDialogText.h"
#include "FEMenuItem.h"
#include "FEPauseMenu.h"
#include "FESprite.h"
#include "FrontEndFixture.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "Quimbles2dFont.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFontBase.h"
#include "QuimblesPauseMenu.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

#if defined(ZRELEASE)
constexpr int kEntries = 3;
#else
constexpr int kEntries = 6;
#endif

class PauseMenu : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    m_level = FE_GameInterface.getLevelToLoad();
    FE_GameInterface.setLevelToLoad(1);
  }
  void TearDown() override {
    FE_GameInterface.setLevelToLoad(m_level);
    FrontEndTest::TearDown();
  }
  // A paused frame: the pads read with `held` down, then the menu's evolve.
  static int frame(QuimblesPauseMenu& pause, uint16_t held) {
    holdButtons(held);
    ZInputManager::instance()->update();
    return pause.evolve();
  }
  // Frames with nothing held until the result is not 0 (or `limit`
  // frames); answers the result, `frames` the frames taken.
  static int runUntil(QuimblesPauseMenu& pause, int limit, int* frames = nullptr) {
    int n = 0, r = 0;
    while (r == 0 && n < limit) {
      r = frame(pause, 0);
      ++n;
    }
    if (frames) *frames = n;
    return r;
  }
  // The pause as the game starts it, run until the menu is fully in.
  static void pauseAndShow(QuimblesPauseMenu& pause) {
    pause.Reset();
    for (int n = 0; n < 25; ++n) EXPECT_EQ(frame(pause, 0), 0);
    EXPECT_EQ(pause.get_Menu()->get_fadeValue(), 100.0f);
  }
  // The entry number (1 RESUME ...) of the selected item.
  static int selected(QuimblesPauseMenu& pause) {
    FEMenuItem* item = pause.get_Menu()->get_SelectedItem();
    return item ? item->get_ReturnID() - resume_game_id + 1 : 0;
  }
  // One press of `button` (a frame held, a frame released).
  static int press(QuimblesPauseMenu& pause, uint16_t button) {
    const int r = frame(pause, button);
    EXPECT_EQ(frame(pause, 0), 0);
    return r;
  }

  int m_level = 0;
};

TEST_F(PauseMenu, BackIsRefusedUpToFadeFiftyAndResumesAfter) {
  for (const uint16_t back : {uint16_t(EE_PAD_TRIANGLE), uint16_t(EE_PAD_START)}) {
    for (int at = 1; at <= 14; ++at) {
      SCOPED_TRACE("back " + std::to_string(back) + " on frame " + std::to_string(at));
      QuimblesPauseMenu pause;
      pause.Reset();
      for (int n = 1; n < at; ++n) ASSERT_EQ(frame(pause, 0), 0);
      EXPECT_EQ(frame(pause, back), 0);
      const bool taken = at > 12;  // fade 4 x frame: 48 on frame 12, 52 on 13
      EXPECT_EQ(pause.get_Menu()->get_fadeDir(), taken ? -1 : 1);
      const int r = runUntil(pause, 200);
      EXPECT_EQ(r, taken ? 1 : 0);
      EXPECT_EQ(pause.get_Menu()->get_IsActive(), !taken);
    }
  }
}

TEST_F(PauseMenu, TheEntriesFormARingBothWays) {
  struct Case {
    uint16_t button;
    int presses;
    int entry;
  };
  const Case cases[] = {
      {EE_PAD_DOWN, 1, 2},        {EE_PAD_RIGHT, 2, 3},       {EE_PAD_DOWN, kEntries, 1},
      {EE_PAD_UP, 1, kEntries},   {EE_PAD_LEFT, 1, kEntries}, {EE_PAD_UP, kEntries + 1, kEntries},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + " x" + std::to_string(c.presses));
    QuimblesPauseMenu pause;
    pauseAndShow(pause);
    EXPECT_EQ(selected(pause), 1);
    for (int n = 0; n < c.presses; ++n) EXPECT_EQ(press(pause, c.button), 0);
    EXPECT_EQ(selected(pause), c.entry);
    // A pause again selects RESUME.
    pause.Reset();
    EXPECT_EQ(selected(pause), 1);
  }
}

TEST_F(PauseMenu, RestartAndQuitAskFirstAndTheAnswerDecides) {
  struct Case {
    int entry;
    bool yes;
    const char* question;
  };
  const Case cases[] = {
      {2, true, " %  %DO YOU REALLY%WANT TO%RESTART THE LEVEL?"},
      {3, true, " %  %DO YOU REALLY%WANT TO%QUIT THE GAME?"},
      {3, false, " %  %DO YOU REALLY%WANT TO%QUIT THE GAME?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entry) + (c.yes ? " yes" : " no"));
    QuimblesPauseMenu pause;
    pauseAndShow(pause);
    for (int n = 1; n < c.entry; ++n) press(pause, EE_PAD_DOWN);
    EXPECT_EQ(frame(pause, EE_PAD_X), 0);
    // The menu fades out in 25 frames, then the question opens.
    int frames = 0;
    EXPECT_EQ(runUntil(pause, 100, &frames), -1);
    EXPECT_EQ(frames, 25);
    FEDialog* dialog = pause.get_Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(pause.get_Menu()->get_IsActive());
    ASSERT_NE(dialog->get_Text(), nullptr);
    EXPECT_STREQ(dialog->get_Text()->getDescription(), c.question);
    ASSERT_EQ(dialog->get_numItems(), 2);
    // The question fades in (2 a frame) before it takes an answer.
    for (int n = 0; n < 50; ++n) EXPECT_EQ(frame(pause, 0), 0);
    if (c.yes) press(pause, EE_PAD_LEFT);
    EXPECT_EQ(frame(pause, EE_PAD_X), 0);
    const int r = runUntil(pause, 200);
    EXPECT_EQ(pause.get_Dialog(), nullptr);
    if (c.yes) {
      EXPECT_EQ(r, c.entry);
      EXPECT_FALSE(pause.get_Menu()->get_IsActive());
    } else {
      EXPECT_EQ(r, -1);
      EXPECT_TRUE(pause.get_Menu()->get_IsActive());
      EXPECT_EQ(selected(pause), c.entry);
      // The menu comes back and takes the pad again.
      for (int n = 0; n < 25; ++n) frame(pause, 0);
      EXPECT_EQ(pause.get_Menu()->get_fadeValue(), 100.0f);
      press(pause, EE_PAD_UP);
      EXPECT_EQ(selected(pause), c.entry - 1);
    }
  }
}

TEST_F(PauseMenu, ResumeAndTheDebugEntriesAnswerTheirNumbers) {
  for (int entry : {1, 4, 5, 6}) {
    if (entry > kEntries) continue;
    SCOPED_TRACE(entry);
    QuimblesPauseMenu pause;
    pauseAndShow(pause);
    for (int n = 1; n < entry; ++n) press(pause, EE_PAD_DOWN);
    EXPECT_EQ(press(pause, EE_PAD_X), 0);
    EXPECT_EQ(runUntil(pause, 100), entry);
    EXPECT_EQ(pause.get_Dialog(), nullptr);
  }
}

TEST_F(PauseMenu, HeldButtonsRepeatOnFrames1And32And36AndMapToTheirBits) {
  struct Case {
    uint16_t held;
    int word;
  };
  const Case cases[] = {
      {EE_PAD_DOWN, 0x1},      {EE_PAD_RIGHT, 0x1},   {EE_PAD_UP, 0x2},
      {EE_PAD_LEFT, 0x2},      {EE_PAD_X, 0x100},     {EE_PAD_TRIANGLE, 0x200},
      {EE_PAD_START, 0x200},   {EE_PAD_SQUARE, 0},    {EE_PAD_CIRCLE, 0},
      {EE_PAD_SELECT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    FEPauseMenu menu;
    std::vector<int> reported;
    for (int n = 1; n <= 41; ++n) {
      const int word = padWord(menu, c.held);
      if (word != 0) {
        EXPECT_EQ(word, c.word);
        reported.push_back(n);
      }
    }
    EXPECT_EQ(reported, c.word ? std::vector<int>({1, 32, 36, 40}) : std::vector<int>());
    // A release starts the count again.
    EXPECT_EQ(padWord(menu, 0), 0);
    EXPECT_EQ(padWord(menu, c.held), c.word);
  }
}

// (A pad of another kind keeps the kind the controller last decoded; the
// framework's menu tests cover that case in a fresh process.)
TEST_F(PauseMenu, OnlyAPlayStationPadInPortZeroIsRead) {
  struct Case {
    EePadKind kind;
    int word;
  };
  const Case cases[] = {{EePadKind::Digital, 0x1},
                        {EePadKind::DualShock, 0x1},
                        {EePadKind::None, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    plugPad(c.kind);
    FEPauseMenu menu;
    EXPECT_EQ(padWord(menu, EE_PAD_DOWN), c.word);
  }
  plugPad(EePadKind::DualShock);
}

TEST_F(PauseMenu, MovingBackingOutAndChoosingPlayTheirSounds) {
  useRecordingAudio();
  QuimblesPauseMenu pause;
  pause.Reset();
  // The panel sounds as it shows (2); nothing else until a button.
  for (int n = 0; n < 25; ++n) frame(pause, 0);
  EXPECT_EQ(patches(), std::vector<int>({2}));
  press(pause, EE_PAD_DOWN);
  press(pause, EE_PAD_UP);
  EXPECT_EQ(patches(), std::vector<int>({0, 0}));
  press(pause, EE_PAD_X);
  EXPECT_EQ(runUntil(pause, 100), 1);
  EXPECT_EQ(patches(), std::vector<int>({3, 2}));
  pause.Reset();
  for (int n = 0; n < 25; ++n) frame(pause, 0);
  patches();
  press(pause, EE_PAD_START);
  EXPECT_EQ(runUntil(pause, 100), 1);
  EXPECT_EQ(patches(), std::vector<int>({1, 2}));
}

TEST_F(PauseMenu, HoldingDownScrollsOnceThenEveryFourFramesFrom32) {
  QuimblesPauseMenu pause;
  pauseAndShow(pause);
  std::vector<int> moved;
  int last = selected(pause);
  for (int n = 1; n <= 40; ++n) {
    EXPECT_EQ(frame(pause, EE_PAD_DOWN), 0);
    if (selected(pause) != last) moved.push_back(n);
    last = selected(pause);
  }
  EXPECT_EQ(moved, std::vector<int>({1, 32, 36, 40}));
}

// Where a statistic must stand: centred on its column at the font's scale.
int centredX(const char* text, float column, float scale) {
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
  return static_cast<int>(column - static_cast<float>(font->get_TextLen(text, scale)) / 2.0f);
}

// A count ("5/5", "007") or the best time.
bool isStatistic(const std::string& text) {
  return text.rfind("TIME: ", 0) == 0 || (!text.empty() && text.find_first_not_of("0123456789/") == std::string::npos);
}

TEST_F(PauseMenu, TheStatisticsStandUnderTheirIcons) {
  struct Case {
    const char* name;
    bool timing;
    int scares;        // the AI's running count
    int bestScares;    // the HUD's best
    float bestSeconds; // seconds left when the best was made
    int screams, canisters;
    std::vector<std::string> texts;  // "/5" counts, screams, then the time
  };
  const Case cases[] = {
      {"five done", false, 1, 5, 12.0f, 7, 3, {"5/5", "007", "3/5", "TIME: 18.0"}},
      {"timer running", true, 2, 5, 12.0f, 123, 5, {"2/5", "123", "5/5"}},
      {"four best", false, 3, 4, 20.0f, 0, 0, {"4/5", "000", "0/5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HUDManager* hud = HUDManager::instance();
    hud->ResetValues();
    hud->updateBestMice(c.bestScares, c.bestSeconds);
    hud->get_HUDTimer()->Show(c.timing);
    hud->get_HUDTimer()->setSeconds(c.timing ? 10.0f : 0.0f);
    HUD_DATA& values = CAIManager::instance()->m_HUD;
    values.Scares = static_cast<int16_t>(c.scares);
    values.Screams = static_cast<int16_t>(c.screams);
    values.Canisters = static_cast<int16_t>(c.canisters);
    QuimblesPauseMenu pause;
    pauseAndShow(pause);
    const Pass pass = draw2d([&] { pause.Render(); });
    std::vector<fetest::Printed> stats;
    for (const fetest::Printed& p : pass.texts)
      if (isStatistic(p.text)) stats.push_back(p);
    ASSERT_EQ(stats.size(), c.texts.size());
    const float columns[] = {222.0f, 323.0f, 422.0f, 222.0f};
    for (size_t i = 0; i < stats.size(); ++i) {
      SCOPED_TRACE(c.texts[i]);
      EXPECT_EQ(stats[i].text, c.texts[i]);
      const float scale = i < 3 ? 0.25f : 0.17f;
      EXPECT_NEAR(stats[i].x, centredX(c.texts[i].c_str(), columns[i], scale), 1);
      EXPECT_NEAR(stats[i].y, i < 3 ? 254 : 228, 1);
      EXPECT_EQ(stats[i].colour.alpha, 255);
    }
    hud->get_HUDTimer()->Show(false);
    hud->ResetValues();
    values = HUD_DATA{};
  }
}

TEST_F(PauseMenu, ABonusLevelDrawsLargerHigherEntriesWithoutIconsOrStatistics) {
  struct Seen {
    int statistics = 0;
    int resumeY = 0;
    float resumeHeight = 0.0f;
    size_t paths = 0;
  };
  auto look = [this](int level) {
    FE_GameInterface.setLevelToLoad(level);
    QuimblesPauseMenu pause;
    pauseAndShow(pause);
    const Pass pass = draw2d([&] { pause.Render(); });
    Seen seen;
    seen.paths = pass.paths.size();
    for (const fetest::Printed& p : pass.texts) {
      if (isStatistic(p.text)) ++seen.statistics;
      if (p.text == "RESUME") {
        seen.resumeY = p.y;
        seen.resumeHeight = p.drawnHeight;
      }
    }
    return seen;
  };
  const Seen story = look(19);
  EXPECT_EQ(story.statistics, 3);
  for (int level : {20, 24}) {
    SCOPED_TRACE(level);
    const Seen bonus = look(level);
    EXPECT_EQ(bonus.statistics, 0);
    EXPECT_GT(bonus.resumeY, story.resumeY);
    EXPECT_GT(bonus.resumeHeight, story.resumeHeight);
    EXPECT_EQ(story.paths - bonus.paths, 3u);  // the three icons are not drawn
  }
}

TEST_F(PauseMenu, TheMenuIsBuiltOnceWithItsEntriesAndIcons) {
  QuimblesPauseMenu pause;
  EXPECT_TRUE(pause.get_bInitialized());
  auto* menu = static_cast<FEPauseMenu*>(pause.get_Menu());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->get_numItems(), kEntries);
  EXPECT_EQ(menu->get_iDefaultReturnValue(), resume_game_id);
  EXPECT_EQ(menu->get_firstItem()->get_ReturnID(), resume_game_id);
  EXPECT_EQ(menu->get_lastItem()->get_ReturnID(), resume_game_id + kEntries - 1);
  EXPECT_TRUE(menu->get_IsRoot());
  EXPECT_EQ(menu->get_DisplayMode(), 1);
  const char* names[] = {"RESUME", "RESTART", "QUIT", "DEBUG CAMERA", "BOUNDING VOLUMES", "UNFORMAT MC"};
  FEMenuItem* item = menu->get_firstItem();
  for (int n = 0; n < kEntries; ++n, item = item->get_next()) EXPECT_STREQ(item->getDescription(), names[n]);
  EXPECT_EQ(menu->get_ImageMouse()->get_Position().x, 193.0f);
  EXPECT_EQ(menu->get_ImageCoin()->get_Position().x, 284.0f);
  EXPECT_EQ(menu->get_ImageCanister()->get_Position().x, 387.0f);
  // A second pause menu takes the next ids and RESUME's global follows it.
  const int first = resume_game_id;
  QuimblesPauseMenu second;
  EXPECT_EQ(resume_game_id, first + kEntries);
}

}  // namespace
