// The speech box: its plate and text in place, typing at 42 characters a
// second, the five-line window while typing and under the player's scroll
// inputs, closing text first, and action plate 3 as its button. The texts
// are fixtures whose lines cannot share a formatted line: the demo's big
// font at size 0.2 is 640 x 0.07 x 2 x 0.2 x 18 / 24 = 13.44 units a
// character, so a line of the box's 544 units holds 40 (537.6; 41 measure
// 551); each fixture line holds 33 to 37, and the next starts with a word
// that takes it to 44 or more.
#include <string>
#include <vector>

#include "HUDManager.h"
#include "HUDSpeechSystem.h"
#include "Hud2dRecords.h"
#include "HudFixture.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "QuimblesHUDActionPlate.h"
#include "RWWrapper.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

const char* const kLines[7] = {
    "Welcome to the desk floor, Quimble.",
    "Everybody on this floor works late.",
    "Canisters lie about the hall today.",
    "Sometimes the alarm goes off; hide.",
    "Frightening people earns an award.",
    "Meanwhile the lamps light you up.",
    "Afterwards press the button to go on.",
};

std::string firstLines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? " " : "") + std::string(kLines[i]);
  return text;
}

class SpeechBox : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    printed([&] { m_hud = HUDManager::instance(); });
    m_box = m_hud->get_HUDSpeech();
    ASSERT_NE(m_box, nullptr);
  }
  // The box opened on a text and stepped until its plate is open.
  void open(const std::string& text, double frame = kFrame60) {
    m_box->addText(text.c_str());
    m_box->Show(true);
    for (int i = 0; i < 200 && !m_box->get_Bgr().is_OnScreen(); ++i) step(frame);
    ASSERT_TRUE(m_box->get_Bgr().is_OnScreen());
  }
  // One frame: the box's step, then its drawing (the text keeps its line
  // count as it draws), then the clock and pads.
  void step(double frame = kFrame60) {
    m_box->Step();
    render();
    tick(frame);
  }
  const rwhost::RecorderDevice::Frame& render() {
    RWWrapper* rw = RWWrapper::instance();
    rwhost::recorder().reset();
    rw->begin2dRenderUpdate(false);
    m_box->Render();
    const rwhost::RecorderDevice::Frame& frame = rwhost::recorder().current();
    rw->end2dRenderUpdate();
    return frame;
  }
  int typeAll(double frame = kFrame60) {
    int frames = 0;
    while (!m_box->is_TextOnScreen() && frames < 2000) {
      step(frame);
      ++frames;
    }
    return frames;
  }
  // Pad 0's inputs, seen by the next step.
  static void press(uint16_t buttons, uint8_t stickY = 128) {
    holdButtons(buttons);
    eePadSetSticks(0, 128, stickY, 128, 128);
    ZInputManager::instance()->update();
  }
  QuimblesHudSpeechText& text() { return m_box->get_Text(); }
  Quimbles2dPlate& plate() { return m_box->get_Bgr(); }

  HUDManager* m_hud = nullptr;
  HUDSpeechSystem* m_box = nullptr;
};

TEST_F(SpeechBox, TheFixturesWrapIntoTheirLines) {
  // Precondition of the other tests: the font breaks the fixtures where
  // they say.
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
  EXPECT_EQ(font->get_TextLen(std::string(40, 'x').c_str(), 0.2f), 537);  // 537.6
  EXPECT_EQ(font->get_TextLen(std::string(41, 'x').c_str(), 0.2f), 551);  // 551.04
  std::string all = firstLines(7);
  std::vector<char> buffer(all.begin(), all.end());
  buffer.push_back('\0');
  char* at = buffer.data();
  char line[Quimbles2dFont::kLineBufferSize];
  for (int i = 0; i < 7; ++i) {
    font->GetNextFormattedLine(at, line, 544.0f, 0.2f);
    EXPECT_STREQ(line, kLines[i]);
    at += std::string(line).size();
    while (*at == ' ') ++at;
  }
}

TEST_F(SpeechBox, TheBoxAndItsTextStandWhereTheyShould) {
  EXPECT_EQ(HUDScreenDefinition::get_Position().x, 70.0f);
  EXPECT_EQ(HUDScreenDefinition::get_Position().y, 55.0f);
  EXPECT_FALSE(m_box->setWidth(500.0f));
  open(kLines[0]);
  typeAll();
  const rwhost::RecorderDevice::Frame& frame = render();
  const std::vector<hud2d::Text> texts = hud2d::texts(frame);
  ASSERT_FALSE(texts.empty());
  // The first line just under the plate's top edge: (8 + 70, 110 + 55 - 22).
  EXPECT_NEAR(texts[0].u, 78.0f, 1e-3f);
  EXPECT_NEAR(texts[0].v, 143.0f, 1e-3f);
  EXPECT_FLOAT_EQ(texts[0].height, 0.028f) << "size 0.2 of the demo's big font, 0.07 high";
  EXPECT_TRUE(hud2d::sameColour(texts[0].colour, 100, 100, 100, 255));
  // The plate: blue, open, from (70, 55) to (570, 165).
  const std::vector<hud2d::Path> paths = hud2d::paths(frame);
  ASSERT_FALSE(paths.empty());
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  for (const Rt2dPoint& p : paths[0].points) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  EXPECT_NEAR(left, 70.0f, 1e-3f);
  EXPECT_NEAR(right, 570.0f, 1e-3f);
  EXPECT_NEAR(bottom, 55.0f, 1e-3f);
  EXPECT_NEAR(top, 165.0f, 1e-3f);
}

TEST_F(SpeechBox, FortyTwoCharactersTypeInOneSecondAtAnyFrameRate) {
  const std::string sentence = "Quimbles scare people by night, not by day.";  // 43 characters
  const std::string fortyTwo = sentence.substr(0, 42);
  const struct {
    double frame;
    int frames;
  } rows[] = {{kFrame60, 60}, {kFrame30, 30}};
  for (const auto& row : rows) {
    tick(row.frame);
    m_box->addText(fortyTwo.c_str());
    m_box->Show(true);
    // Nothing types before the plate is open; it types from the step that
    // opens it.
    int frames = 0;
    while (!plate().is_OnScreen() && frames < 200) {
      EXPECT_EQ(text().get_Activity(), 0.0f);
      step(row.frame);
      ++frames;
    }
    frames = 1 + typeAll(row.frame);
    EXPECT_NEAR(frames, row.frames, 1) << row.frame;
    m_box->Reset();
  }
}

TEST_F(SpeechBox, AnEmptyTextIsWholeAtItsFirstStep) {
  // Even in a frame without time, where no rate would give progress.
  QuimblesHudSpeechText empty;
  empty.set_pText("");
  tick(0.0);
  empty.Step();
  EXPECT_TRUE(empty.is_OnScreen());
  EXPECT_EQ(empty.get_Activity(), 100.0f);
  EXPECT_EQ(empty.get_FadeDir(), 0.0f);
  // No text: nothing steps or shows.
  QuimblesHudSpeechText none;
  none.Show(true);
  none.Step();
  EXPECT_EQ(none.get_FadeDir(), 0.0f);
  EXPECT_EQ(none.get_Activity(), 0.0f);
}

TEST_F(SpeechBox, TheWindowFollowsTheTypingAndThePlayersScroll) {
  // Five lines: no scrolling, no arrows.
  open(firstLines(5));
  typeAll();
  step();
  EXPECT_EQ(text().get_curStartLine(), 0);
  EXPECT_EQ(text().get_LinesTotal(), 4);
  EXPECT_FALSE(plate().get_bShowScrollUpBar());
  EXPECT_FALSE(plate().get_bShowScrollDownBar());
  holdButtons(EE_PAD_DOWN);
  for (int i = 0; i < 4; ++i) step();
  holdButtons(0);
  EXPECT_EQ(text().get_curStartLine(), 0) << "five lines never scroll";
  m_box->Reset();

  // Six: typing ends on lines 1 to 5 with the up arrow; up shows 0 to 4
  // with the down arrow; down returns.
  open(firstLines(6));
  typeAll();
  step();
  EXPECT_EQ(text().get_curStartLine(), 1);
  EXPECT_TRUE(plate().get_bShowScrollUpBar());
  EXPECT_FALSE(plate().get_bShowScrollDownBar());
  holdButtons(EE_PAD_UP);
  step();
  holdButtons(0);
  step();
  EXPECT_EQ(text().get_curStartLine(), 0);
  EXPECT_FALSE(plate().get_bShowScrollUpBar());
  EXPECT_TRUE(plate().get_bShowScrollDownBar());
  holdButtons(EE_PAD_DOWN);
  step();
  holdButtons(0);
  step();
  EXPECT_EQ(text().get_curStartLine(), 1);
  // The window shows lines 1 to 5.
  const std::vector<hud2d::Text> shown = hud2d::texts(render());
  std::string joined;
  for (const hud2d::Text& t : shown) joined += t.text;
  EXPECT_EQ(joined.find("Welcome"), std::string::npos);
  EXPECT_NE(joined.find("Meanwhile"), std::string::npos);
  m_box->Reset();

  // Seven: while typing the line being typed is the fifth shown.
  open(firstLines(7));
  int frames = 0;
  while (!m_box->is_TextOnScreen() && frames < 2000) {
    step();
    ++frames;
    if (text().get_LinesTotal() >= 4) {
      EXPECT_EQ(text().get_curStartLine(), text().get_LinesTotal() - 4) << frames;
    }
  }
  EXPECT_EQ(text().get_curStartLine(), 2);
  EXPECT_EQ(text().get_LinesTotal(), 6);
}

TEST_F(SpeechBox, HeldPadScrollsEverySecondFrameTheStickEveryFrame) {
  open(firstLines(7));
  typeAll();
  ASSERT_EQ(text().get_curStartLine(), 2);
  auto frames = [&](uint16_t buttons, uint8_t stickY, int n) {
    std::vector<int> starts;
    for (int i = 0; i < n; ++i) {
      press(buttons, stickY);
      m_box->Step();
      starts.push_back(text().get_curStartLine());
    }
    return starts;
  };
  EXPECT_EQ(frames(EE_PAD_UP, 128, 4), (std::vector<int>{1, 1, 0, 0}));
  frames(0, 128, 1);
  // The stick pushed down (v = 200 - 127.5 > 60) every frame, to the end.
  EXPECT_EQ(frames(0, 200, 3), (std::vector<int>{1, 2, 2}));
  frames(0, 128, 1);
  // v = 67 - 127.5 = -60.5 counts as up; 68 (v = -59.5) as the rest.
  EXPECT_EQ(frames(0, 67, 1), (std::vector<int>{1}));
  EXPECT_EQ(frames(0, 68, 2), (std::vector<int>{1, 1}));
}

TEST_F(SpeechBox, ClosingFadesTheTextFirstThenRollsThePlateUp) {
  open(kLines[0]);
  typeAll();
  step();
  m_box->Show(false);
  int textFrames = 0;
  while (text().get_Activity() > 0.0f && textFrames < 200) {
    step();
    ++textFrames;
    if (text().get_Activity() > 0.0f) {
      EXPECT_EQ(plate().get_Activity(), 100.0f) << "the plate waits";
    }
  }
  // 2.8 percent a frame: 36 frames (100 / 2.8 = 35.7).
  EXPECT_EQ(textFrames, 36);
  EXPECT_TRUE(m_box->is_OnScreen());
  int plateFrames = 0;
  while (m_box->is_OnScreen() && plateFrames < 200) {
    step();
    ++plateFrames;
  }
  EXPECT_EQ(plateFrames, 34);  // 3 percent a frame
  EXPECT_EQ(plate().get_Activity(), 0.0f);
}

TEST_F(SpeechBox, TheTextFadesWithItsProgressWhileClosing) {
  open(kLines[0]);
  for (int i = 0; i < 10; ++i) step();
  const float progress = text().get_Activity();
  ASSERT_GT(progress, 0.0f);
  ASSERT_LT(progress, 100.0f);
  m_box->Show(false);
  const std::vector<hud2d::Text> faded = hud2d::texts(render());
  ASSERT_FALSE(faded.empty());
  EXPECT_EQ(faded[0].colour.alpha, hudByte(2.55f * progress));
  // The whole text shows while it fades.
  std::string joined;
  for (const hud2d::Text& t : faded) joined += t.text;
  EXPECT_EQ(joined, kLines[0]);
}

TEST_F(SpeechBox, PlateThreeIsTheButtonReportedOncePerPress) {
  QuimblesHUDActionPlate* button = m_hud->getPlate(3);
  ASSERT_NE(button, nullptr);
  m_box->ShowScrollButton();
  EXPECT_EQ(button->get_CurrentStatus(), 0);
  m_box->ShowStopButton();
  EXPECT_EQ(button->get_CurrentStatus(), 1);
  std::vector<bool> answers;
  auto frame = [&](uint16_t pad) {
    holdButtons(pad);
    tick(kFrame60);
    m_hud->update();
    answers.push_back(m_box->is_ButtonPushed());
  };
  for (int i = 0; i < 3; ++i) frame(EE_PAD_X);
  for (int i = 0; i < 3; ++i) frame(0);
  frame(EE_PAD_X);
  frame(0);
  frame(0);
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, false, false, false, true, false}));
  m_box->HideButton();
  EXPECT_EQ(button->get_CurrentStatus(), -1);
}

TEST_F(SpeechBox, OpeningAndClosingSwitchTheHudsMode) {
  m_hud->setGameMode(0);
  open(kLines[0]);
  EXPECT_EQ(m_hud->get_iGameMode(), 4);
  // Closing while the box is still visible: the mode stays 4, the play
  // widgets come back.
  m_box->Show(false);
  EXPECT_EQ(m_hud->get_iGameMode(), 4);
  // Once it has gone, play again.
  for (int i = 0; i < 200 && m_box->is_OnScreen(); ++i) step();
  m_hud->setGameMode(0);
  EXPECT_EQ(m_hud->get_iGameMode(), 0);
}

}  // namespace
