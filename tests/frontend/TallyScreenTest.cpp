// The tally after a story level and the same menu as a door's INFO panel:
// the count-up on the bar (one coin a frame from fade value above 80, sound
// 9 on the last), the bonus door lighting at its threshold, leaving on any
// button from fade value above 90 (the count going on while the fade-out is
// above 80), the logo halves and the bonus-movie line, which levels show a
// door, the total (the card's total with this level's stored coins replaced
// by the better of stored and new), the stored record of mode 1, the pad
// reading, and the screen's music around its loop.
#include <algorithm>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

#include "CAIManager.h"
#include "FESprite.h"
#include "GameSound.h"
#include "HostClock.h"
#include "HostFatal.h"
#include "FETallyMenu.h"
#include "FrontEndFixture.h"
#include "HUDLogoAwardObject.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "PauseMenuBackground.h"
#include "Quimbles2dFont.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFontBase.h"
#include "QuimblesTallyScreen.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

// What one frame of the tally showed.
struct Seen {
  bool going = true;
  int count = 0;
  float fade = 0.0f;
  std::vector<int> patches;
  std::vector<fetest::Printed> texts;
  int doorAlpha = -1;   // -1: no door
  int burstAlpha = -1;  // -1: no burst
  bool barFilled = false;

  const fetest::Printed* text(const std::string& prefix) const {
    for (const fetest::Printed& p : texts)
      if (p.text.rfind(prefix, 0) == 0) return &p;
    return nullptr;
  }
};

class Tally : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    m_level = FE_GameInterface.getLevelToLoad();
    SRBMemcard::instance()->reset();
    HUDManager::instance()->ResetValues();
    useRecordingAudio();
  }
  void TearDown() override {
    FE_GameInterface.setLevelToLoad(m_level);
    SRBMemcard::instance()->reset();
    HUDManager::instance()->ResetValues();
    CAIManager::instance()->m_HUD = HUD_DATA{};
    FrontEndTest::TearDown();
  }
  // The level just played and what it brought in.
  static void played(int level, int coins, int bestMice = 0, float bestSeconds = 0.0f, int canisters = 0) {
    FE_GameInterface.setLevelToLoad(level);
    HUD_DATA& values = CAIManager::instance()->m_HUD;
    values.Screams = static_cast<int16_t>(coins);
    values.Canisters = static_cast<int16_t>(canisters);
    HUDManager::instance()->ResetValues();
    if (bestMice > 0) HUDManager::instance()->updateBestMice(bestMice, bestSeconds);
  }
  static FETallyMenu* menu(QuimblesTallyScreen& screen) { return static_cast<FETallyMenu*>(screen.get_Menu()); }

  // One frame as the screen's loop runs it, `held` down on the pad, drawn.
  Seen frame(QuimblesTallyScreen& screen, uint16_t held = 0) {
    holdButtons(held);
    ZInputManager::instance()->update();
    Seen seen;
    seen.going = screen.evolve(*g_GameTimer);
    const Pass pass = draw2d([&] { screen.Render(); });
    FETallyMenu* tally = menu(screen);
    seen.count = tally->get_iCurProgress();
    seen.fade = tally->get_fadeValue();
    seen.patches = patches();
    seen.texts = pass.texts;
    if (tally->get_ImageDoor()) seen.doorAlpha = tally->get_ImageDoor()->get_Color().m_rgba.asAU8[3];
    if (tally->get_ImageDoorBurst()) seen.burstAlpha = tally->get_ImageDoorBurst()->get_Color().m_rgba.asAU8[3];
    for (const fetest::Drawn& d : pass.paths)
      if (d.fill && d.colours[0].red == 58 && d.colours[0].green == 138 && d.colours[0].blue == 201)
        seen.barFilled = true;
    return seen;
  }
  // The screen as makeChoice starts it: the menu reset, then `frames` frames
  // with nothing held.
  std::vector<Seen> run(QuimblesTallyScreen& screen, int frames) {
    screen.get_Menu()->Reset();
    patches();
    std::vector<Seen> out;
    for (int n = 0; n < frames; ++n) out.push_back(frame(screen));
    return out;
  }

  int m_level = 0;
};

// The stored record of the other story levels: 270 coins in all.
void storeOtherLevels() {
  SRBMemcard* card = SRBMemcard::instance();
  card->updateLevelStatistics(1, true, 100, 0, 0, 0, 3);
  card->updateLevelStatistics(2, true, 100, 0, 0, 0, 3);
  card->updateLevelStatistics(4, true, 70, 0, 0, 0, 3);
}

TEST_F(Tally, NoCoinsNoCountNoSoundAndTheTotalFromTheFirstFrame) {
  storeOtherLevels();
  played(3, 0);
  QuimblesTallyScreen screen;
  const std::vector<Seen> frames = run(screen, 40);
  for (size_t n = 0; n < frames.size(); ++n) {
    SCOPED_TRACE(n + 1);
    const Seen& f = frames[n];
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.patches, std::vector<int>());
    EXPECT_FALSE(f.barFilled);
    const fetest::Printed* total = f.text("TOTAL: ");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text, "TOTAL: 270");
    // The door of level 3 stays dim, its burst clear.
    EXPECT_EQ(f.doorAlpha, 80);
    EXPECT_EQ(f.burstAlpha, 0);
  }
}

TEST_F(Tally, TheDoorLightsAndTheBurstShowsInTheFrameTheCountReachesTheThreshold) {
  // Level 3's threshold is 50; the count starts at frame 21 (fade 84) and
  // reaches 50 at frame 21 + 49 = 70.
  played(3, 50);
  QuimblesTallyScreen screen;
  EXPECT_NEAR(menu(screen)->get_ImageCoinSmall()->get_Position().x, 210.0f + 2.22f * 50.0f, 1e-3f);
  const std::vector<Seen> frames = run(screen, 75);
  for (int n = 1; n <= 75; ++n) {
    SCOPED_TRACE(n);
    const Seen& f = frames[static_cast<size_t>(n - 1)];
    EXPECT_EQ(f.count, n < 21 ? 0 : n < 70 ? n - 20 : 50);
    EXPECT_EQ(f.fade, n < 25 ? 4.0f * n : 100.0f);
    EXPECT_EQ(f.doorAlpha, n < 70 ? 80 : 255);
    EXPECT_EQ(f.burstAlpha, n < 70 ? 0 : 255);
    EXPECT_EQ(f.patches, n == 70 ? std::vector<int>({9}) : std::vector<int>());
    EXPECT_EQ(f.barFilled, n >= 21);
    EXPECT_EQ(f.text("TOTAL: ") != nullptr, n >= 70);
    EXPECT_TRUE(f.going);
  }
  EXPECT_EQ(frames.back().text("TOTAL: ")->text, "TOTAL: 50");
}

TEST_F(Tally, AButtonFromFadeAboveNinetyLeavesAndTheCountStopsWhereTheFadeOutFallsTo80) {
  struct Case {
    int pressAt;    // frame the button is held (one frame)
    bool taken;
    int lastCount;  // the count once the screen has ended
  };
  // 40 coins: the count is 1 at frame 21 (fade 84); a press at frame 23
  // (fade 92, count 3) is taken and the fade-out (88, 84, 80 ...) counts two
  // more; a press at frame 22 (fade 88) is not.
  const Case cases[] = {{23, true, 5}, {22, false, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressAt);
    played(5, 40);
    QuimblesTallyScreen screen;
    screen.get_Menu()->Reset();
    patches();
    std::vector<Seen> frames;
    for (int n = 1; n <= 200 && (frames.empty() || frames.back().going); ++n)
      frames.push_back(frame(screen, n == c.pressAt ? EE_PAD_CIRCLE : 0));
    ASSERT_GE(frames.size(), 23u);
    EXPECT_EQ(frames[22].fade, 92.0f);
    EXPECT_EQ(frames[22].count, 3);
    std::vector<int> sounds;
    bool total = false;
    for (const Seen& f : frames) {
      sounds.insert(sounds.end(), f.patches.begin(), f.patches.end());
      total = total || f.text("TOTAL: ") != nullptr;
    }
    EXPECT_EQ(frames.back().count, c.lastCount);
    if (c.taken) {
      EXPECT_EQ(frames[23].count, 4);
      EXPECT_EQ(frames[24].count, 5);
      EXPECT_EQ(frames[24].fade, 84.0f);
      // Leaving (3), then the framed panel as it hides (2); never 9.
      EXPECT_EQ(sounds, std::vector<int>({3, 2}));
      EXPECT_FALSE(total);
      // The menu fades out from 92 to 0 in 23 frames, then is off screen.
      EXPECT_FALSE(frames.back().going);
      EXPECT_EQ(frames.size(), 23u + 23u);
      EXPECT_FALSE(screen.get_Menu()->get_IsActive());
      EXPECT_EQ(screen.get_Menu()->get_preservedResult(), FETallyMenu::kLeftResult);
    } else {
      EXPECT_EQ(sounds, std::vector<int>({9}));
      EXPECT_TRUE(total);
      EXPECT_TRUE(frames.back().going);
    }
  }
}

TEST_F(Tally, TheLogoHalvesTheBonusMovieLineAndTheTime) {
  struct Case {
    int mice, canisters;
    int left, right;  // the halves' target alpha: 255 shown (kind 2), 127 half (kind 3)
    bool movie, time;
    std::vector<std::string> counts;  // mice, canisters
  };
  const Case cases[] = {
      {5, 5, 255, 255, true, true, {"5/5", "5/5"}},
      {5, 4, 255, 127, false, true, {"5/5", "4/5"}},
      {4, 5, 127, 255, false, false, {"4/5", "5/5"}},
      // Canisters are compared with exactly five.
      {6, 6, 255, 127, false, true, {"6/5", "6/5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts[0] + " " + c.counts[1]);
    played(8, 0, c.mice, 12.0f, c.canisters);
    QuimblesTallyScreen screen;
    FETallyMenu* tally = menu(screen);
    EXPECT_EQ(tally->get_AwardLeft()->get_TargetColor().m_rgba.asAU8[3], c.left);
    EXPECT_EQ(tally->get_AwardRight()->get_TargetColor().m_rgba.asAU8[3], c.right);
    for (HUDLogoAwardObject* award : {tally->get_AwardLeft(), tally->get_AwardRight()}) {
      EXPECT_EQ(award->get_TargetPosition().y, 20.0f);
      EXPECT_EQ(award->get_WorldID(), 2);
    }
    EXPECT_EQ(tally->get_bMovieUnlocked(), c.movie);
    const Seen f = run(screen, 25).back();
    const fetest::Printed* movie = f.text("BONUS MOVIE UNLOCKED");
    EXPECT_EQ(movie != nullptr, c.movie);
    Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
    if (movie) {
      EXPECT_NEAR(movie->x, static_cast<int>(333.0f - font->get_TextLen("BONUS MOVIE UNLOCKED", 0.18f) / 2.0f), 1);
      EXPECT_NEAR(movie->y, 218, 1);
    }
    const fetest::Printed* time = f.text("TIME: ");
    EXPECT_EQ(time != nullptr, c.time);
    if (time) {
      EXPECT_EQ(time->text, "TIME: 18.0");
      EXPECT_NEAR(time->x, static_cast<int>(224.0f - font->get_TextLen("TIME: 18.0", 0.17f) / 2.0f), 1);
      EXPECT_NEAR(time->y, 234, 1);
    }
    const fetest::Printed* mice = f.text(c.counts[0]);
    ASSERT_NE(mice, nullptr);
    EXPECT_NEAR(mice->x, static_cast<int>(224.0f - font->get_TextLen(c.counts[0].c_str(), 0.25f) / 2.0f), 1);
    EXPECT_NEAR(mice->y, 260, 1);
    // Leaving hides both halves.
    frame(screen, EE_PAD_X);
    EXPECT_EQ(tally->get_AwardLeft()->get_TargetColor().m_rgba.asAU8[3], 0);
    EXPECT_EQ(tally->get_AwardRight()->get_TargetColor().m_rgba.asAU8[3], 0);
  }
}

TEST_F(Tally, OnlyLevelsWithABonusThresholdShowTheDoorBurstAndSmallCoin) {
  struct Case {
    int level;
    int threshold;  // -1: no door
  };
  const Case cases[] = {{1, -1},  {13, -1}, {2, -1},  {0, -1},  {19, -1}, {20, -1}, {24, -1},
                        {3, 50},  {5, 60},  {8, 70},  {11, 80}, {12, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    played(c.level, 10);
    QuimblesTallyScreen screen;
    FETallyMenu* tally = menu(screen);
    const bool door = c.threshold >= 0;
    EXPECT_EQ(tally->get_ImageDoor() != nullptr, door);
    EXPECT_EQ(tally->get_ImageDoorBurst() != nullptr, door);
    EXPECT_EQ(tally->get_ImageCoinSmall() != nullptr, door);
    if (door) {
      EXPECT_NEAR(tally->get_ImageCoinSmall()->get_Position().x, 210.0f + 2.22f * c.threshold, 1e-3f);
      EXPECT_EQ(tally->get_ImageDoor()->get_Position().x, 428.0f);
      EXPECT_EQ(tally->get_ImageDoorBurst()->get_Position().x, 407.0f);
    }
    ASSERT_NE(tally->get_ImageMouse(), nullptr);
    ASSERT_NE(tally->get_ImageCoin(), nullptr);
    ASSERT_NE(tally->get_ImageCanister(), nullptr);
    // Nothing of a missing door is drawn: three icons, or four with the
    // small coin, and the door and burst.
    const Seen f = run(screen, 1).back();
    EXPECT_EQ(f.doorAlpha, door ? 80 : -1);
  }
}

TEST_F(Tally, TheTotalKeepsTheBetterOfTheStoredAndNewCoinsOfTheLevel) {
  struct Case {
    int stored;  // level 3's stored best (-1: never played)
    int coins;   // this play
    int total;
  };
  // The other levels hold 270 coins; with level 3's 30 stored the card's
  // total is 300 before the play. A replay with 40 shows 300 - 30 + 40 =
  // 310, not 300 + 40: the level's 30 are not counted twice.
  const Case cases[] = {
      {30, 40, 310},
      {30, 20, 300},  // a worse replay keeps the stored 30
      {-1, 40, 310},  // first play: 270 + 40
      {30, 30, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " then " + std::to_string(c.coins));
    SRBMemcard* card = SRBMemcard::instance();
    card->reset();
    storeOtherLevels();
    if (c.stored >= 0) card->updateLevelStatistics(3, true, static_cast<uint32_t>(c.stored), 0, 0, 0, 3);
    played(3, c.coins);
    QuimblesTallyScreen screen;
    EXPECT_EQ(menu(screen)->total(), c.total);
    const std::vector<Seen> frames = run(screen, 20 + c.coins + 1);
    const fetest::Printed* total = frames.back().text("TOTAL: ");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text, "TOTAL: " + std::to_string(c.total));
    // What the card holds once the play is recorded is what the tally showed.
    card->updateLevelStatistics(3, true, static_cast<uint32_t>(c.coins), 0, 0, 0, 3);
    EXPECT_EQ(card->getTotalCoins(), static_cast<uint32_t>(c.total));
  }
}

TEST_F(Tally, TheInfoPanelShowsTheStoredRecordAndLeavesTheMusicAlone) {
  SRBMemcard* card = SRBMemcard::instance();
  storeOtherLevels();
  card->updateLevelStatistics(5, true, 65, 5, 5, 14, 3);
  // The HUD's values of some other play are not shown.
  played(1, 7, 2, 3.0f, 1);
  FETallyMenu info;
  info.set_DisplayMode(1);
  info.set_iLevelID(5);
  info.set_Scale(ZVec2(0.18f, 0.29f));
  info.set_iMode(1);
  PauseMenuBackground* background = SRB_NEW PauseMenuBackground();
  background->setTitle("INFO");
  info.set_Bgr(background);
  info.initialize();
  info.set_IsRoot(true);
  info.set_IsActive(true);
  EXPECT_EQ(info.coins(), 65);
  EXPECT_EQ(info.total(), 335);
  EXPECT_NEAR(info.get_ImageCoinSmall()->get_Position().x, 210.0f + 2.22f * 60.0f, 1e-3f);
  EXPECT_TRUE(info.get_bMovieUnlocked());
  soundCommands();
  int result = 0;
  int frames = 0;
  for (; frames < 300 && result == 0; ++frames) {
    holdButtons(frames == 90 ? EE_PAD_TRIANGLE : 0);
    ZInputManager::instance()->update();
    result = info.Step();
    if (frames == 85) {
      const Pass pass = draw2d([&] { info.RenderChildren(); });
      std::vector<std::string> texts;
      for (const fetest::Printed& p : pass.texts) texts.push_back(p.text);
      for (const char* expected : {"5/5", "65", "TOTAL: 335", "BONUS MOVIE UNLOCKED", "TIME: 14.0"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
      EXPECT_EQ(info.get_iCurProgress(), 65);
      EXPECT_EQ(info.get_ImageDoor()->get_Color().m_rgba.asAU8[3], 255);
    }
  }
  EXPECT_EQ(result, FETallyMenu::kLeftResult);
  EXPECT_FALSE(info.get_IsActive());
  // Mode 1 leaves the music stream's volume alone.
  for (const std::string& c : soundCommands()) EXPECT_EQ(c.find("volume"), std::string::npos) << c;
}

TEST_F(Tally, AnyButtonLeavesOncePerPressWithoutRepeat) {
  struct Case {
    uint16_t held;
    int word;
  };
  const Case cases[] = {{EE_PAD_X, 0x200},    {EE_PAD_TRIANGLE, 0x200}, {EE_PAD_START, 0x200},
                        {EE_PAD_SELECT, 0x200}, {EE_PAD_DOWN, 0x200},   {EE_PAD_R2, 0x200},
                        {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    FETallyMenu menu;
    EXPECT_EQ(padWord(menu, c.held), c.word);
    for (int n = 0; n < 40; ++n) EXPECT_EQ(padWord(menu, c.held), 0);
    EXPECT_EQ(padWord(menu, 0), 0);
    EXPECT_EQ(padWord(menu, c.held), c.word);
  }
  plugPad(EePadKind::None);
  FETallyMenu menu;
  EXPECT_EQ(padWord(menu, EE_PAD_X), 0);
  plugPad(EePadKind::DualShock);
}

TEST_F(Tally, ANegativeOrHugeCoinCountStaysOnTheBar) {
  struct Case {
    int coins;
    int count;       // after 200 frames
    bool total;
  };
  const Case cases[] = {{-5, 0, true}, {30000, 180, false}, {100, 100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    storeOtherLevels();
    played(3, c.coins);
    QuimblesTallyScreen screen;
    // A negative count never beats the stored coins.
    EXPECT_EQ(menu(screen)->total(), 270 + std::max(c.coins, 0));
    screen.get_Menu()->Reset();
    for (int n = 1; n < 200; ++n) frame(screen);
    holdButtons(0);
    ZInputManager::instance()->update();
    screen.evolve(*g_GameTimer);
    const Pass pass = draw2d([&] { screen.Render(); });
    EXPECT_EQ(menu(screen)->get_iCurProgress(), c.count);
    bool total = false;
    for (const fetest::Printed& p : pass.texts) total = total || p.text.rfind("TOTAL: ", 0) == 0;
    EXPECT_EQ(total, c.total);
    // The bar's frame spans 209..431; its fill never runs past the frame's
    // end and the 6-unit lead of its upper edge.
    int fills = 0;
    for (const fetest::Drawn& d : pass.paths) {
      if (!d.fill || d.colours[0].red != 58 || d.colours[0].blue != 201) continue;
      ++fills;
      EXPECT_NEAR(d.minX, 209.0f, 0.5f);
      EXPECT_LE(d.maxX, 431.0f + 6.0f + 0.5f);
    }
    EXPECT_EQ(fills, c.count > 0 ? 1 : 0);
  }
}

TEST_F(Tally, ASecondInitializeIsRefusedAndRebuildsNothing) {
  played(3, 10);
  QuimblesTallyScreen screen;
  EXPECT_TRUE(screen.get_bInitialized());
  FEMenuMenu* built = screen.get_Menu();
  ASSERT_NE(built, nullptr);
  EXPECT_TRUE(built->get_IsRoot());
  EXPECT_EQ(built->get_Scale().x, 0.18f);
  EXPECT_EQ(built->get_Scale().y, 0.29f);
  EXPECT_EQ(menu(screen)->get_iMode(), 0);
  EXPECT_EQ(menu(screen)->get_iLevelID(), 3);
#if defined(ZRELEASE)
  EXPECT_FALSE(screen.initialize());
#else
  EXPECT_DEATH(screen.initialize(), "QuimblesTallyScreen class is already initialized");
#endif
  EXPECT_EQ(screen.get_Menu(), built);
  // Torn down, it stays initialised and has nothing to run.
  EXPECT_TRUE(screen.destroy());
  EXPECT_EQ(screen.get_Menu(), nullptr);
  EXPECT_TRUE(screen.get_bInitialized());
  EXPECT_FALSE(screen.evolve(*g_GameTimer));
}

// Holds pad 0's buttons by vertical blank, counted from the first one seen,
// so that a screen's own frame loop can be driven.
class PadScript : public host::ClockListener {
 public:
  explicit PadScript(std::function<void(int)> atBlank) : m_atBlank(std::move(atBlank)) {
    host::clockAddListener(this);
  }
  ~PadScript() { host::clockRemoveListener(this); }
  void clockVBlank(uint64_t index, uint64_t) override {
    if (m_first == 0) m_first = index;
    m_atBlank(static_cast<int>(index - m_first) + 1);
  }

 private:
  std::function<void(int)> m_atBlank;
  uint64_t m_first = 0;
};

TEST_F(Tally, MakeChoiceQueuesTheScoreMusicFadesItWithTheScreenAndPutsItBack) {
  played(3, 2);
  int blanks = 0;
  PadScript pad([&blanks](int blank) {
    blanks = blank;
    holdButtons(blank == 30 ? EE_PAD_X : 0);
  });
  host::setFrameLimit(host::clockVBlankCount() + 400);
  soundCommands();
  QuimblesTallyScreen screen;
  EXPECT_FALSE(screen.makeChoice(*g_GameTimer));
  host::setFrameLimit(0);
  EXPECT_FALSE(screen.get_Menu()->get_IsActive());
  EXPECT_EQ(menu(screen)->get_iCurProgress(), 2);
  auto volume = [](int v) {
    return "stream 5 volume " + std::to_string(GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, v) & 0xFF);
  };
  std::vector<std::string> music;
  for (const std::string& c : soundCommands())
    if (c.rfind("stream 5 ", 0) == 0) music.push_back(c);
  ASSERT_GE(music.size(), 4u);
  EXPECT_EQ(music[0], volume(127));
  EXPECT_EQ(music[1].rfind("stream 5 file ZMusic/Score.zs", 0), 0u) << music[1];
  // While the screen fades out (from 100, 4 a frame) the music follows:
  // 96, 92, ... 0.
  std::vector<std::string> fading(music.begin() + 2, music.end() - 2);
  std::vector<std::string> expected;
  for (int fade = 96; fade >= 0; fade -= 4) expected.push_back(volume(127 * fade / 100));
  // The panel is still on screen for a few frames at fade 0.
  while (fading.size() > expected.size() && fading.back() == volume(0)) fading.pop_back();
  EXPECT_EQ(fading, expected);
  EXPECT_EQ(music[music.size() - 2], "stream 5 purge");
  EXPECT_EQ(music.back(), volume(127));
  EXPECT_GT(blanks, 50) << "frames shown";
}

}  // namespace
