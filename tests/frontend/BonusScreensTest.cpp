// The bonus games' screens: the rules before a game (the door, name, rules
// and hint per level, where the lines stand, the pad reading that ignores a
// button held from the loading screen, the music queued again whenever the
// stream is free, a second run of one screen) and the score table after it
// (where a score enters and how the table is laid out for it, the choice and
// its answer, the doors' information panel without items), with two golden
// images: the rules of level 22 and a table with a pulsing new row.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../ai/RecordingAudio.h"
#include "CAIManager.h"
#include "FEBackground.h"
#include "FEBonusPreGameMenu.h"
#include "FEBonusResultsMenu.h"
#include "FEButton.h"
#include "FEMenuItem.h"
#include "FESoundBank.h"
#include "FESprite.h"
#include "FrontEndFixture.h"
#include "GameSound.h"
#include "GameTimer.h"
#include "Golden.h"
#include "HostClock.h"
#include "HostFatal.h"
#include "PauseMenuBackground.h"
#include "Quimbles2dFont.h"
#include "QuimblesBonusPreGameScreen.h"
#include "QuimblesBonusResultsScreen.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "eemc.h"
#include "eepad.h"
#include "rwdevice.h"

namespace {

// The assertion reports of a test, collected; the caller goes on.
std::vector<std::string> g_asserts;
bool collectAssert(char* report, int size, const char*, const char* message, const char* file, int) {
  std::snprintf(report, static_cast<size_t>(size), "%s", message ? message : "");
  g_asserts.push_back(std::string(file ? file : "") + ": " + (message ? message : ""));
  return false;
}
const ZCore::Platform kCollectAsserts = {collectAssert, nullptr};

// Runs a function at every vertical blank, that is at the end of each frame
// a modal screen's loop shows (the pads it sets are read by the next frame).
class EveryFrame : public host::ClockListener {
 public:
  explicit EveryFrame(std::function<void(int)> f) : m_f(std::move(f)) { host::clockAddListener(this); }
  ~EveryFrame() { host::clockRemoveListener(this); }
  void clockVBlank(uint64_t, uint64_t) override { m_f(++frames); }
  int frames = 0;

 private:
  std::function<void(int)> m_f;
};

// Where a text centred on `column` at the x scale starts.
int centred(const std::string& text, float column, float scale) {
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
  return static_cast<int>(column - static_cast<float>(font->get_TextLen(text.c_str(), scale)) / 2.0f);
}

class BonusScreens : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    m_level = FE_GameInterface.getLevelToLoad();
    testing::internal::CaptureStdout();
    SRBMemcard::instance()->reset();
    SRBMemcard::instance()->setSelection(0, -1);
    testing::internal::GetCapturedStdout();
    CAIManager::instance()->m_HUD = HUD_DATA{};
    g_asserts.clear();
  }
  void TearDown() override {
    ZCore::setPlatform(nullptr);
    holdButtons(0);
    FE_GameInterface.setLevelToLoad(m_level);
    CAIManager::instance()->m_HUD = HUD_DATA{};
    testing::internal::CaptureStdout();
    SRBMemcard::instance()->reset();
    SRBMemcard::instance()->setSelection(0, -1);
    testing::internal::GetCapturedStdout();
    FrontEndTest::TearDown();
  }

  // One frame of a menu as its root step takes it: `held` read from pad 0.
  static int frame(FEMenuMenu& menu, uint16_t held) {
    holdButtons(held);
    ZInputManager::instance()->update();
    return menu.Step();
  }
  // The music stream of the recording sound interface.
  aitest::RecordingStream& stream() { return *static_cast<aitest::RecordingStream*>(m_audio->m_AudioStream); }
  static std::string volume(int level) {
    return "stream 5 volume " + std::to_string(GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, level) & 0xFF);
  }
  // The stream commands among `commands`.
  static std::vector<std::string> streamCommands(const std::vector<std::string>& commands) {
    std::vector<std::string> out;
    for (const std::string& c : commands)
      if (c.rfind("stream 5 ", 0) == 0) out.push_back(c);
    return out;
  }

  int m_level = 0;
};

// ---- the rules before a bonus game ---------------------------------------------------------------------

struct RulesCase {
  int level;
  bool door;
  int button;  // -1 none
  const char* caption;
  const char* name;
  const char* rules;
};

const RulesCase kRulesCases[] = {
    {20, true, 3, "SCARE", "CRIG WICK%SCARE FAIR",
     "SCARE THE KIDS%WHEN THEY GO TO%SLEEP. IF THEY%WAKE UP WITHOUT A%SCARE YOU LOSE A TRY!"},
    {21, true, -1, nullptr, "CANISTER%CATASTROPHE",
     "HOW MANY%CANISTERS DO YOU%THINK YOU CAN%GRAB BEFORE THEY%FALL AND BREAK?"},
    {22, true, 1, "ATTACK", "CLOSET CHAOS",
     "GET AS MANY SCREAMS%AS YOU CAN - BUT%DON'T LET ANY%DEADLY BEACH BALLS%TOUCH THE CENTER%OF THE ARENA!"},
    {23, true, -1, nullptr, "WUMPEL SCURRY",
     "GET AS MANY SCREAMS%AS YOU CAN. IF%YOU GET A SCREAM%CANISTER, TAG THE%VXD BEFORE THE LIGHT%STOPS FLASHING!"},
    {24, true, -1, nullptr, "VUSK SAYS",
     "HOW LONG CAN%YOU FOLLOW VUSK'S%GROOVY SCARING%ACTION BEFORE YOU%MISS A BEAT?"},
    {19, false, -1, nullptr, "", ""},
    {25, false, -1, nullptr, "", ""},
};

TEST_F(BonusScreens, RulesEachLevelHasItsDoorNameRulesAndHint) {
  for (const RulesCase& c : kRulesCases) {
    SCOPED_TRACE(c.level);
    FE_GameInterface.setLevelToLoad(c.level);
    testing::internal::CaptureStdout();
    QuimblesBonusPreGameScreen screen;
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(screen.get_bInitialized());
    auto* menu = static_cast<FEBonusPreGameMenu*>(screen.get_Menu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->get_iLevelID(), c.level);
    EXPECT_EQ(menu->get_DisplayMode(), 1);
    EXPECT_TRUE(menu->get_IsRoot());
    EXPECT_EQ(menu->get_numItems(), 0);
    EXPECT_EQ(menu->get_Scale().x, 0.18f);
    EXPECT_EQ(menu->get_Scale().y, 0.29f);
    EXPECT_STREQ(menu->get_LevelName(), c.name);
    EXPECT_STREQ(menu->get_ExplanationText(), c.rules);
    // The door, read from "xtext/" and owned by its sprite.
    FESprite* door = menu->get_ImageDoor();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->get_Texture() != nullptr, c.door);
    EXPECT_EQ(door->get_Position().x, 177.0f);
    EXPECT_EQ(door->get_Position().y, 160.0f);
    EXPECT_EQ(door->get_Position().z, 0.001f);
    EXPECT_EQ(door->get_Size().x, 65.0f);
    EXPECT_EQ(door->get_Size().y, 160.0f);
    EXPECT_EQ(door->get_iTextureMode(), 1);
    EXPECT_STREQ(door->get_TexturePath(), "xtext/");
    // The hint.
    FEButton* hint = menu->get_Button(0);
    EXPECT_EQ(menu->get_Button(1), nullptr);
    if (c.button < 0) {
      EXPECT_EQ(hint, nullptr);
      continue;
    }
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->get_iButonID(), c.button);
    EXPECT_STREQ(hint->get_Description(), c.caption);
    EXPECT_EQ(hint->get_Position().x, 302.0f);
    EXPECT_EQ(hint->get_Position().y, 140.0f);
    EXPECT_EQ(hint->get_Position().z, 0.0005f);
    EXPECT_STREQ(hint->get_TexturePath(), "xtext/");
    ASSERT_NE(hint->get_ButtonImage(), nullptr);
    EXPECT_NE(hint->get_ButtonImage()->get_Texture(), nullptr);
  }
}

// The rules' lines from y = 275 down by 19 (scale 0.16, 0.21, blue), the
// name's from 320 down by 24 (scale 0.26, 0.32, orange), each centred on
// x = 381; alpha 2.55 x fade.
TEST_F(BonusScreens, RulesLinesStandCentredAtTheirRows) {
  struct Case {
    int level;
    int frames;  // of fade-in (4 a frame)
    std::vector<std::string> rules;
    std::vector<int> rulesY;
    std::vector<std::string> name;
    std::vector<int> nameY;
    int alpha;
  };
  const Case cases[] = {
      {22, 25,
       {"GET AS MANY SCREAMS", "AS YOU CAN - BUT", "DON'T LET ANY", "DEADLY BEACH BALLS", "TOUCH THE CENTER",
        "OF THE ARENA!"},
       {275, 256, 237, 218, 199, 180}, {"CLOSET CHAOS"}, {320}, 255},
      {20, 12,
       {"SCARE THE KIDS", "WHEN THEY GO TO", "SLEEP. IF THEY", "WAKE UP WITHOUT A", "SCARE YOU LOSE A TRY!"},
       {275, 256, 237, 218, 199}, {"CRIG WICK", "SCARE FAIR"}, {320, 296}, 122},  // fade 48: 122.4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    FE_GameInterface.setLevelToLoad(c.level);
    QuimblesBonusPreGameScreen screen;
    FEMenuMenu& menu = *screen.get_Menu();
    menu.Reset();
    for (int n = 0; n < c.frames; ++n) frame(menu, 0);
    const Pass pass = draw2d([&] { menu.RenderChildren(); });
    std::vector<fetest::Printed> rules, name;
    for (const fetest::Printed& p : pass.texts) {
      if (p.colour.red == 23) rules.push_back(p);
      if (p.colour.red == 254) name.push_back(p);
    }
    ASSERT_EQ(rules.size(), c.rules.size());
    ASSERT_EQ(name.size(), c.name.size());
    for (size_t i = 0; i < rules.size(); ++i) {
      SCOPED_TRACE(c.rules[i]);
      EXPECT_EQ(rules[i].text, c.rules[i]);
      EXPECT_NEAR(rules[i].x, centred(c.rules[i], 381.0f, 0.16f), 1);
      EXPECT_NEAR(rules[i].y, c.rulesY[i], 1);
      EXPECT_EQ(rules[i].colour.green, 143);
      EXPECT_EQ(rules[i].colour.blue, 255);
      EXPECT_EQ(rules[i].colour.alpha, c.alpha);
      EXPECT_NEAR(rules[i].depth, 0.001f, 1e-5f);
    }
    for (size_t i = 0; i < name.size(); ++i) {
      SCOPED_TRACE(c.name[i]);
      EXPECT_EQ(name[i].text, c.name[i]);
      EXPECT_NEAR(name[i].x, centred(c.name[i], 381.0f, 0.26f), 1);
      EXPECT_NEAR(name[i].y, c.nameY[i], 1);
      EXPECT_EQ(name[i].colour.green, 167);
      EXPECT_EQ(name[i].colour.blue, 0);
      EXPECT_EQ(name[i].colour.alpha, c.alpha);
    }
    // The name is larger than the rules.
    EXPECT_GT(name[0].drawnHeight, rules[0].drawnHeight);
    // The panel's title and the door (its picture over 174.5 .. 239.5 x
    // 160 .. 320, in the fade's alpha).
    bool title = false;
    for (const fetest::Printed& p : pass.texts) title = title || p.text == "RULES";
    EXPECT_TRUE(title);
    int doors = 0;
    for (const fetest::Drawn& d : pass.paths) {
      if (!d.fill || std::abs(d.minX - 174.5f) > 0.5f || std::abs(d.maxX - 239.5f) > 0.5f ||
          std::abs(d.minY - 160.0f) > 0.5f || std::abs(d.maxY - 320.0f) > 0.5f)
        continue;
      ++doors;
      EXPECT_NE(d.texture, nullptr);
      EXPECT_EQ(d.colours[0].alpha, c.alpha);
    }
    EXPECT_EQ(doors, 1);
    // The font's scale is put back.
    Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
    EXPECT_EQ(font->get_scale_X(), 1.0f);
    EXPECT_EQ(font->get_scale_Y(), 1.0f);
  }
}

// Any button gives the back bit, only on a frame after one with nothing
// held; it is taken once the fade has passed 90 (frame 23 of the fade-in),
// and the menu then leaves with 5 when its fade-out (4 a frame) is over.
TEST_F(BonusScreens, RulesAButtonHeldFromLoadingDoesNotDismissANewPressAfterNinetyDoes) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> held;  // frames [from, to] a button is held
    uint16_t button;
    int leftAt;  // frame of result 5, 0 never (within 80 frames)
  };
  const Case cases[] = {
      {"held from loading", {{0, 80}}, EE_PAD_X, 0},
      {"held, released, pressed at fade 88", {{0, 10}, {22, 24}}, EE_PAD_X, 0},
      {"held, released, pressed at fade 92", {{0, 10}, {23, 24}}, EE_PAD_X, 23 + 23},
      {"pressed once in, START", {{40, 40}}, EE_PAD_START, 40 + 25},
      {"pressed once in, DOWN", {{40, 41}}, EE_PAD_DOWN, 40 + 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useRecordingAudio();
    FE_GameInterface.setLevelToLoad(20);
    QuimblesBonusPreGameScreen screen;
    FEMenuMenu& menu = *screen.get_Menu();
    auto heldAt = [&](int n) {
      for (const auto& h : c.held)
        if (n >= h.first && n <= h.second) return c.button;
      return uint16_t(0);
    };
    // The button is down before the screen's first frame.
    if (heldAt(0)) padWord(menu, heldAt(0));
    menu.Reset();
    patches();
    int leftAt = 0;
    for (int n = 1; n <= 80 && !leftAt; ++n) {
      const int r = frame(menu, heldAt(n));
      if (r != 0) {
        EXPECT_EQ(r, 5);
        leftAt = n;
      }
    }
    EXPECT_EQ(leftAt, c.leftAt);
    EXPECT_EQ(menu.get_IsActive(), c.leftAt == 0);
    const std::vector<int> sounds = patches();
    // Sound 3 when taken; the panel's own sounds (2) as it shows and hides.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 3), c.leftAt ? 1 : 0);
    aitest::RecordingAudio::uninstall(m_audio);
    m_audio = nullptr;
    CAIManager::instance()->m_MusicHandle = 0;
    FE_SoundBankHandle = -1;
  }
}

// The screen's own loop: full volume, nothing queued before the first
// frame, "ZMusic/PreBonus.zs" queued whenever the stream's queue is empty,
// the volume following the fade-out, the stream purged at the end and the
// volume not put back. Twice on one screen: the same rules each time.
TEST_F(BonusScreens, RulesMusicIsQueuedAgainWheneverTheStreamIsFreeAndTheScreenRunsTwice) {
  useRecordingAudio();
  FE_GameInterface.setLevelToLoad(22);
  QuimblesBonusPreGameScreen screen;
  auto* menu = static_cast<FEBonusPreGameMenu*>(screen.get_Menu());
  GameTimer timer(0);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    soundCommands();
    std::vector<std::string> firstTexts;
    int shownAt = 0;
    EveryFrame script([&](int n) {
      // The music ends on frames 5 and 9: queued again on frames 6 and 10.
      if (n == 5 || n == 9) stream().queued = 0;
      // X pressed for frame 30, at fade 100.
      holdButtons(n == 29 ? EE_PAD_X : 0);
      if (!shownAt && menu->get_fadeValue() >= 100.0f) {
        shownAt = n;
        for (const auto& t : rwhost::recorder().current().texts)
          firstTexts.push_back(std::string(rwhost::recorder().current().text(t)));
      }
    });
    EXPECT_FALSE(screen.makeChoice(timer));
    // 30 frames, then 25 of fade-out.
    EXPECT_EQ(script.frames, 55);
    EXPECT_EQ(shownAt, 25);
    EXPECT_FALSE(menu->get_IsActive());
    const std::vector<std::string> commands = streamCommands(soundCommands());
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), volume(127));
    std::vector<int> queuedAt;
    int files = 0;
    for (const std::string& c : commands)
      if (c == "stream 5 file ZMusic/PreBonus.zs") ++files;
    EXPECT_EQ(files, run == 1 ? 3 : 2);  // the second run finds the stream busy at first
    // The fade-out's volumes, 96 down to 0, then the purge; nothing after.
    std::vector<std::string> tail(commands.end() - 26, commands.end());
    for (int k = 0; k < 25; ++k) EXPECT_EQ(tail[static_cast<size_t>(k)], volume(127 * (96 - 4 * k) / 100)) << k;
    EXPECT_EQ(tail.back(), "stream 5 purge");
    // The rules of level 22 on the screen once faded in.
    for (const char* line : {"CLOSET CHAOS", "GET AS MANY SCREAMS", "OF THE ARENA!", "RULES", "ATTACK"})
      EXPECT_NE(std::find(firstTexts.begin(), firstTexts.end(), line), firstTexts.end()) << line;
    if (run == 1) stream().queued = 1;  // the stream still holds an item when the replay starts
  }
}

TEST_F(BonusScreens, ASecondInitializeIsRefusedNamingTheScreen) {
  ZCore::setPlatform(&kCollectAsserts);
  FE_GameInterface.setLevelToLoad(20);
  QuimblesBonusPreGameScreen rules;
  FEMenuMenu* rulesMenu = rules.get_Menu();
  EXPECT_FALSE(rules.initialize());
  EXPECT_EQ(rules.get_Menu(), rulesMenu);
  testing::internal::CaptureStdout();
  QuimblesBonusResultsScreen results;
  testing::internal::GetCapturedStdout();
  FEMenuMenu* resultsMenu = results.get_Menu();
  EXPECT_FALSE(results.initialize());
  EXPECT_EQ(results.get_Menu(), resultsMenu);
#if defined(ZRELEASE)
  EXPECT_TRUE(g_asserts.empty());
#else
  EXPECT_EQ(g_asserts, (std::vector<std::string>{
                           "QuimblesBonusPreGameScreen: QuimblesBonusPreGameScreen class is already initialized\n",
                           "QuimblesBonusResultsScreen: QuimblesBonusResultsScreen class is already initialized\n"}));
#endif
  // Destroyed, a screen stays initialised and ends at once.
  EXPECT_TRUE(results.destroy());
  EXPECT_EQ(results.get_Menu(), nullptr);
  GameTimer timer(0);
  EXPECT_EQ(results.makeChoice(timer), 1);
}

// ---- the score table after a bonus game ----------------------------------------------------------------

// The stored table of a bonus level: `scores` from place 1.
void setTable(int level, const std::vector<uint32_t>& scores) {
  bonuslevelscore* entry = SRBMemcard::instance()->getSavedGameData()->bonusscores[level - 20].entry;
  for (size_t i = 0; i < scores.size() && i < 10; ++i) entry[i].score = scores[i];
}

TEST_F(BonusScreens, ResultsEnterTheScoreAndLayTheTableOutForIt) {
  struct Case {
    const char* name;
    int screams;
    int place;
    int step;  // rows apart
    std::vector<const char*> rows;
    const char* score;  // null: no score line
  };
  const Case cases[] = {
      {"equal to the tenth", 10, 0, 24,
       {" 1.  100", " 2.   90", " 3.   80", " 4.   70", " 5.   60", " 6.   50", " 7.   40", " 8.   30", " 9.   20",
        "10.   10"},
       "YOUR SCORE:   10"},
      {"beats the first", 150, 1, 28,
       {" 1.  150", " 2.  100", " 3.   90", " 4.   80", " 5.   70", " 6.   60", " 7.   50", " 8.   40", " 9.   30",
        "10.   20"},
       nullptr},
      {"between", 95, 2, 28,
       {" 1.  100", " 2.   95", " 3.   90", " 4.   80", " 5.   70", " 6.   60", " 7.   50", " 8.   40", " 9.   30",
        "10.   20"},
       nullptr},
      {"zero", 0, 0, 24,
       {" 1.  100", " 2.   90", " 3.   80", " 4.   70", " 5.   60", " 6.   50", " 7.   40", " 8.   30", " 9.   20",
        "10.   10"},
       "YOUR SCORE:    0"},
      {"one", 1, 0, 24,
       {" 1.  100", " 2.   90", " 3.   80", " 4.   70", " 5.   60", " 6.   50", " 7.   40", " 8.   30", " 9.   20",
        "10.   10"},
       "YOUR SCORE:    1"},
      // Counted as 0: entered unsigned it would have taken the top.
      {"negative", -5, 0, 24,
       {" 1.  100", " 2.   90", " 3.   80", " 4.   70", " 5.   60", " 6.   50", " 7.   40", " 8.   30", " 9.   20",
        "10.   10"},
       "YOUR SCORE:    0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    SRBMemcard::instance()->reset();
    testing::internal::GetCapturedStdout();
    FE_GameInterface.setLevelToLoad(21);
    CAIManager::instance()->m_HUD.Screams = static_cast<int16_t>(c.screams);
    testing::internal::CaptureStdout();
    QuimblesBonusResultsScreen screen;
    testing::internal::GetCapturedStdout();
    auto* menu = static_cast<FEBonusResultsMenu*>(screen.get_Menu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->get_iMode(), 0);
    EXPECT_EQ(menu->get_iLevelID(), 21);
    EXPECT_EQ(menu->get_iCurPlace(), c.place);
    // Shown: 25 frames of fade-in, each a step of the pulse.
    menu->Reset();
    for (int n = 0; n < 25; ++n) frame(*menu, 0);
    const ZColor pulse(145, 126, 96, 255);  // worked from (70, 100, 130) by 25 steps of 3, see the pulse test
    const Pass pass = draw2d([&] { menu->RenderChildren(); });
    std::vector<fetest::Printed> rows, score, items;
    for (const fetest::Printed& p : pass.texts) {
      if (p.text.size() == 8 && p.text[2] == '.') rows.push_back(p);
      if (p.text.rfind("YOUR SCORE:", 0) == 0) score.push_back(p);
      if (p.text == "PLAY AGAIN" || p.text == "QUIT") items.push_back(p);
    }
    ASSERT_EQ(rows.size(), 10u);
    for (int i = 1; i <= 10; ++i) {
      const fetest::Printed& row = rows[static_cast<size_t>(i - 1)];
      SCOPED_TRACE(row.text);
      EXPECT_EQ(row.text, c.rows[static_cast<size_t>(i - 1)]);
      EXPECT_NEAR(row.x, i <= 5 ? 167 : 347, 1);
      EXPECT_NEAR(row.y, 315 - ((i - 1) % 5) * c.step, 1);
      EXPECT_NEAR(row.depth, 0.00001f, 1e-6f);
      const bool pulsing = i == c.place;
      EXPECT_EQ(row.colour.red, pulsing ? pulse.m_rgba.asAU8[0] : 150);
      EXPECT_EQ(row.colour.green, pulsing ? pulse.m_rgba.asAU8[1] : 150);
      EXPECT_EQ(row.colour.blue, pulsing ? pulse.m_rgba.asAU8[2] : 150);
      EXPECT_EQ(row.colour.alpha, 255);
    }
    if (c.score) {
      ASSERT_EQ(score.size(), 1u);
      EXPECT_EQ(score[0].text, c.score);
      EXPECT_NEAR(score[0].x, 200, 1);
      EXPECT_NEAR(score[0].y, 195, 1);
      EXPECT_EQ(score[0].colour.red, 145);
      EXPECT_EQ(score[0].colour.green, 126);
      EXPECT_EQ(score[0].colour.blue, 96);
    } else {
      EXPECT_TRUE(score.empty());
    }
    // The table in memory holds what was drawn.
    for (int i = 1; i <= 10; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "%2d. %4d", i, static_cast<int>(SRBMemcard::instance()->getHighScore(21, i)));
      EXPECT_EQ(text, std::string(c.rows[static_cast<size_t>(i - 1)]));
    }
    // The items, centred on 320 from y = 170, 24 apart.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "PLAY AGAIN");
    EXPECT_EQ(items[1].text, "QUIT");
    EXPECT_NEAR(items[0].y, 170, 1);
    EXPECT_NEAR(items[1].y, 146, 1);
  }
}

// The name entered with the score: the selected saved game's player, ""
// without one.
TEST_F(BonusScreens, ResultsEnterTheSelectedPlayersName) {
  SRBMemcard* card = SRBMemcard::instance();
  testing::internal::CaptureStdout();
  ASSERT_EQ(sceMcInit(), 0);
  ASSERT_TRUE(eeMcInsertNewCard(0));
  card->setGameTitleInformation("BASCUS-95286", "QUIMBLES");
  const int player = card->createSavedGame(0, "ABCDEFGH");
  testing::internal::GetCapturedStdout();
  ASSERT_GE(player, 0);
  struct Case {
    int selection;
    int screams;
    const char* name;
  };
  const Case cases[] = {{player, 200, "ABCDEFGH"}, {-1, 300, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    card->setSelection(0, c.selection);
    FE_GameInterface.setLevelToLoad(24);
    CAIManager::instance()->m_HUD.Screams = static_cast<int16_t>(c.screams);
    QuimblesBonusResultsScreen screen;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(static_cast<FEBonusResultsMenu*>(screen.get_Menu())->get_iCurPlace(), 1);
    const bonuslevelscore& top = card->getSavedGameData()->bonusscores[4].entry[0];
    EXPECT_EQ(top.score, static_cast<uint32_t>(c.screams));
    EXPECT_STREQ(top.name, c.name);
  }
  eeMcResetForTest();
}

// From (70, 100, 130) by 3 a step, each of red, green and blue turning at
// 150 (a step reaching 151 or more) and at 50 (a step going below 50).
TEST_F(BonusScreens, ResultsThePulseSweepsFiftyToHundredFifty) {
  struct Case {
    int steps;
    int r, g, b;
  };
  const Case cases[] = {
      {0, 70, 100, 130},   {7, 91, 121, 150},  // blue reaches 151: held at 150, turning
      {17, 121, 150, 120}, {25, 145, 126, 96}, {27, 150, 120, 90},
      {60, 51, 77, 107},  // green turned at 50 on step 51, blue on step 41
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    FEBonusResultsMenu menu;
    for (int n = 0; n < c.steps; ++n) menu.colorStep();
    const ZColor colour = menu.get_cCurColor();
    EXPECT_EQ(colour.m_rgba.asAU8[0], c.r);
    EXPECT_EQ(colour.m_rgba.asAU8[1], c.g);
    EXPECT_EQ(colour.m_rgba.asAU8[2], c.b);
    EXPECT_EQ(colour.m_rgba.asAU8[3], 255);
  }
}

// The screen's loop: "ZMusic/Score.zs" started at once; UP and DOWN move
// round the two items; X chooses, TRIANGLE goes back; the answer.
TEST_F(BonusScreens, ResultsChoiceAndItsAnswer) {
  struct Case {
    const char* name;
    std::vector<uint16_t> presses;  // one every 4 frames from frame 30
    int answer;                     // 1 for QUIT; -1: 5 - restart_game_id
  };
  const Case cases[] = {
      {"PLAY AGAIN", {EE_PAD_X}, 0},
      {"QUIT", {EE_PAD_DOWN, EE_PAD_X}, 1},
      {"DOWN on QUIT: PLAY AGAIN", {EE_PAD_DOWN, EE_PAD_DOWN, EE_PAD_X}, 0},
      {"UP on PLAY AGAIN: QUIT", {EE_PAD_UP, EE_PAD_X}, 1},
      {"TRIANGLE", {EE_PAD_TRIANGLE}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useRecordingAudio();
    FE_GameInterface.setLevelToLoad(23);
    CAIManager::instance()->m_HUD.Screams = 42;
    testing::internal::CaptureStdout();
    QuimblesBonusResultsScreen screen;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(screen.get_Menu()->get_firstItem()->get_ReturnID(), restart_game_id);
    EXPECT_EQ(screen.get_Menu()->get_lastItem()->get_ReturnID(), restart_game_id + 1);
    EXPECT_GT(restart_game_id, 5);
    soundCommands();
    GameTimer timer(0);
    EveryFrame script([&](int n) {
      uint16_t held = 0;
      for (size_t k = 0; k < c.presses.size(); ++k)
        if (n == 29 + 4 * static_cast<int>(k)) held = c.presses[k];
      holdButtons(held);
    });
    const int answer = screen.makeChoice(timer);
    EXPECT_EQ(answer, c.answer < 0 ? 5 - restart_game_id : c.answer);
    // Chosen on frame 30 + 4 (presses - 1), then 25 frames of fade-out.
    EXPECT_EQ(script.frames, 30 + 4 * static_cast<int>(c.presses.size() - 1) + 25);
    const std::vector<std::string> all = soundCommands();
    std::vector<int> sounds;
    for (const std::string& s : all) {
      int bank = 0, patch = 0;
      if (std::sscanf(s.c_str(), "play bank %d patch %d", &bank, &patch) == 2) sounds.push_back(patch);
    }
    // Moves play 0; X plays 3 twice (the item and the menu), TRIANGLE once.
    const size_t moves = c.presses.size() - 1;
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0), static_cast<long>(moves));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 3), c.answer < 0 ? 1 : 2);
    const std::vector<std::string> commands = streamCommands(all);
    ASSERT_GE(commands.size(), 5u);
    EXPECT_EQ(commands[0], volume(127));
    EXPECT_EQ(commands[1], "stream 5 purge");
    EXPECT_EQ(commands[2], "stream 5 file ZMusic/Score.zs");
    int files = 0;
    for (const std::string& s : commands) files += s == "stream 5 file ZMusic/Score.zs";
    EXPECT_EQ(files, 1);  // not queued again
    EXPECT_EQ(commands[commands.size() - 3], volume(0));
    EXPECT_EQ(commands[commands.size() - 2], "stream 5 purge");
    EXPECT_EQ(commands.back(), volume(127));
    aitest::RecordingAudio::uninstall(m_audio);
    m_audio = nullptr;
    CAIManager::instance()->m_MusicHandle = 0;
    FE_SoundBankHandle = -1;
  }
}

// In a program that has made fewer than three items, "PLAY AGAIN" would
// take id 4, 5 or 6 and the back result 5 would read as a choice (5 or 6:
// "PLAY AGAIN" again, or a loop that never ends); the ids start above it.
TEST_F(BonusScreens, ResultsBackNeverReadsAsAChoiceWhateverTheIdsBefore) {
  const int saved = FEMenu::m_CurUniqueID;
  // Should the loop not end, the program ends (naming the screen).
  host::setFrameLimit(host::clockVBlankCount() + 1000);
  for (const int next : {4, 5, 6, 7}) {
    SCOPED_TRACE(next);
    FEMenu::m_CurUniqueID = next;
    FE_GameInterface.setLevelToLoad(20);
    testing::internal::CaptureStdout();
    QuimblesBonusResultsScreen screen;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(restart_game_id, 7);
    GameTimer timer(0);
    EveryFrame script([&](int n) { holdButtons(n == 29 ? EE_PAD_TRIANGLE : 0); });
    EXPECT_EQ(screen.makeChoice(timer), 5 - 7);
    EXPECT_EQ(script.frames, 30 + 25);
  }
  host::setFrameLimit(0);
  FEMenu::m_CurUniqueID = std::max(saved, FEMenu::m_CurUniqueID);
}

// Back is taken only above a fade of 90, as on the rules screen.
TEST_F(BonusScreens, ResultsBackIsRefusedUpToFadeNinety) {
  for (const int at : {22, 23}) {
    SCOPED_TRACE(at);
    FE_GameInterface.setLevelToLoad(20);
    testing::internal::CaptureStdout();
    QuimblesBonusResultsScreen screen;
    testing::internal::GetCapturedStdout();
    FEMenuMenu& menu = *screen.get_Menu();
    menu.Reset();
    int leftAt = 0;
    for (int n = 1; n <= 80 && !leftAt; ++n)
      if (frame(menu, n == at ? EE_PAD_TRIANGLE : 0) != 0) leftAt = n;
    EXPECT_EQ(leftAt, at == 23 ? 23 + 23 : 0);
  }
}

// The doors' information panel: built as the door menu builds it, no items,
// no score line, rows 28 apart, any button leaves (5), the music untouched.
TEST_F(BonusScreens, ResultsModeOneIsThePanelWithoutItems) {
  useRecordingAudio();
  setTable(22, {500, 400, 300, 200, 100, 50, 40, 30, 20, 10});
  for (const uint16_t button : {uint16_t(EE_PAD_SQUARE), uint16_t(EE_PAD_X), uint16_t(EE_PAD_DOWN)}) {
    SCOPED_TRACE(button);
    FEBonusResultsMenu panel;
    panel.set_DisplayMode(1);
    panel.initialize();
    panel.set_Scale(ZVec2(0.18f, 0.29f));
    panel.set_iMode(1);
    PauseMenuBackground* background = SRB_NEW PauseMenuBackground();
    background->setTitle("SCORES");
    panel.set_Bgr(background);
    panel.set_IsRoot(true);
    panel.set_iLevelID(22);
    panel.set_IsActive(true);
    EXPECT_EQ(panel.get_numItems(), 0);
    for (int n = 0; n < 25; ++n) EXPECT_EQ(frame(panel, 0), 0);
    const Pass pass = draw2d([&] { panel.RenderChildren(); });
    std::vector<fetest::Printed> rows;
    bool title = false, score = false;
    for (const fetest::Printed& p : pass.texts) {
      if (p.text.size() == 8 && p.text[2] == '.') rows.push_back(p);
      title = title || p.text == "SCORES";
      score = score || p.text.rfind("YOUR SCORE", 0) == 0;
    }
    EXPECT_TRUE(title);
    EXPECT_FALSE(score);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].text, " 1.  500");
    EXPECT_EQ(rows[9].text, "10.   10");
    for (int i = 1; i <= 10; ++i) {
      EXPECT_NEAR(rows[static_cast<size_t>(i - 1)].y, 315 - ((i - 1) % 5) * 28, 1);
      EXPECT_EQ(rows[static_cast<size_t>(i - 1)].colour.red, 150);  // no new row
    }
    soundCommands();
    // The pad: any button is the back bit, once per press.
    EXPECT_EQ(padWord(panel, button), 0x200);
    EXPECT_EQ(padWord(panel, button), 0);
    holdButtons(0);
    ZInputManager::instance()->update();
    panel.DoRepeate();
    int leftAt = 0;
    for (int n = 1; n <= 40 && !leftAt; ++n) {
      const int r = frame(panel, n == 1 ? button : 0);
      if (r != 0) {
        EXPECT_EQ(r, 5);
        leftAt = n;
      }
    }
    EXPECT_EQ(leftAt, 1 + 25);
    EXPECT_TRUE(streamCommands(soundCommands()).empty());
  }
}

// ---- golden images -------------------------------------------------------------------------------------

class BonusGoldens : public BonusScreens {
 protected:
  void SetUp() override {
    BonusScreens::SetUp();
    m_device = &useRasterDevice(1);
  }
  testing::AssertionResult lastFrameIs(const char* name) {
    const rwraster::Frame shown = m_device->lastFrame();
    if (!shown.rgba) return testing::AssertionFailure() << "no frame shown";
    return rastertest::matchesGolden(name, shown.rgba, shown.width, shown.height);
  }
  rwraster::RasterDevice* m_device = nullptr;
};

TEST_F(BonusGoldens, TheRulesOfLevel22) {
  FE_GameInterface.setLevelToLoad(22);
  QuimblesBonusPreGameScreen screen;
  GameTimer timer(0);
  testing::AssertionResult seen = testing::AssertionFailure() << "not reached";
  EveryFrame script([&](int n) {
    // At the end of frame 30 the device shows frame 29, fully in; then X.
    if (n == 30) seen = lastFrameIs("bonus_rules_22");
    holdButtons(n == 31 ? EE_PAD_X : 0);
  });
  screen.makeChoice(timer);
  EXPECT_TRUE(seen);
}

TEST_F(BonusGoldens, TheResultsWithAPulsingNewRow) {
  FE_GameInterface.setLevelToLoad(21);
  CAIManager::instance()->m_HUD.Screams = 95;
  testing::internal::CaptureStdout();
  QuimblesBonusResultsScreen screen;
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(static_cast<FEBonusResultsMenu*>(screen.get_Menu())->get_iCurPlace(), 2);
  GameTimer timer(0);
  testing::AssertionResult seen = testing::AssertionFailure() << "not reached";
  EveryFrame script([&](int n) {
    if (n == 30) seen = lastFrameIs("bonus_results_new_row");
    holdButtons(n == 31 ? EE_PAD_X : 0);
  });
  EXPECT_EQ(screen.makeChoice(timer), 0);
  EXPECT_TRUE(seen);
}

}  // namespace
