// The credits screen: the text of item (2, 4) split into lines (CR and LF,
// the 128-character cut, the '~' line, the end of the data and a NUL), the
// reader's failures, the scroll's timing worked from the line rules (fed at
// 144, the next at 167, fading out above 394 over 10 steps), the speeds,
// the pad reading without repeat, X and TRIANGLE with the same sound, the
// music, the legal picture before the result, start mode 3's way back to
// the main menu, and the screen mid-scroll against its golden image.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Base.h"
#include "BaseFixture.h"
#include "FEButton.h"
#include "FECreditsBackground.h"
#include "FECreditsMenu.h"
#include "FEMenuItem.h"
#include "FEMenuMenu.h"
#include "FESprite.h"
#include "FrontEndFixture.h"
#include "GameSound.h"
#include "Golden.h"
#include "HostClock.h"
#include "HostFiles.h"
#include "QuimblesFadingScreen.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "eepad.h"
#include "rwdevice.h"

namespace {

// The debug text of a step (the console's lines go through the platform's
// debug output; the fixture's tear-down puts the console's back).
std::string g_debugText;
void collectDebugText(const char* text) { g_debugText += text ? text : ""; }
const ZCore::Platform kCollectDebugText = {nullptr, collectDebugText};

// Frames of a fade from 0 to 100 at 4 a frame.
constexpr int kFadeFrames = 25;

class Credits : public FrontEndTest {
 protected:
  void TearDown() override {
    ZCore::setPlatform(nullptr);
    if (!m_baseRoot.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(m_baseRoot, ec);
    }
    FrontEndTest::TearDown();
  }

  // A data root of its own with a data base holding `credits` as item
  // (2, 4) (or nothing there) and the demo's legal picture, opened in place
  // of the demo's; the dictionaries stay loaded.
  void useCredits(const std::string* credits) {
    fixture::BaseWriter writer;
    if (credits) writer.addItem(2, 4, fixture::Bytes(credits->begin(), credits->end()));
    writer.addItem(3, 1, fixture::patternBytes(16, 1));
    writeBase(writer.build());
  }
  void writeBase(const fixture::Bytes& bytes) {
    if (m_baseRoot.empty()) {
      char dir[] = "/tmp/creditstest-XXXXXX";
      ASSERT_NE(mkdtemp(dir), nullptr);
      m_baseRoot = dir;
      std::filesystem::create_directories(m_baseRoot + "/xtext");
      std::filesystem::copy_file(std::string(QUIMBLES_DEMO_DATA) + "/xtext/vleg.png", m_baseRoot + "/xtext/vleg.png");
    }
    BASE_CloseForTest();
    ASSERT_TRUE(fixture::writeFile(m_baseRoot + "/QUIMBLES.BSE", bytes));
    host::filesSetDataRoot(m_baseRoot.c_str());
    printed([] { BASE_InitBase(); });
  }

  // A menu made while the console's lines are collected.
  static std::unique_ptr<FECreditsMenu> makeMenu(std::string* lines) {
    g_debugText.clear();
    ZCore::setPlatform(&kCollectDebugText);
    std::unique_ptr<FECreditsMenu> menu;
    const std::string out = printed([&] { menu = std::make_unique<FECreditsMenu>(); });
    ZCore::setPlatform(nullptr);
    if (lines) *lines = out + g_debugText;
    return menu;
  }

  // The lines the text gives, in order, as the scroll feeds them.
  static std::vector<std::string> linesOf(FECreditsMenu& menu) {
    std::vector<std::string> lines;
    menu.startCredits();
    if (!menu.get_CurTextPosition()) return lines;
    lines.push_back(menu.get_LastLine()->get_Text());
    const char* position = menu.get_CurTextPosition();
    for (int frame = 0; frame < 20000 && menu.stepText(); ++frame) {
      if (menu.get_CurTextPosition() != position && menu.get_CurTextPosition())
        lines.push_back(menu.get_LastLine()->get_Text());
      position = menu.get_CurTextPosition();
    }
    return lines;
  }

  // One frame of the menu as a sub-menu: the pads read with `held` down,
  // the timer ticked, the menu stepped with its own word (the parent's
  // word in a tree comes with key repeat; here every held bit counts).
  int frame(FECreditsMenu& menu, uint16_t held = 0) {
    holdButtons(held);
    tick();
    int word = menu.DoRepeate();
    return menu.Step(word);
  }
  // Opens the menu as the options' sub-menu item does and runs the fade-in:
  // on its last frame the first line is fed.
  void open(FECreditsMenu& menu) {
    menu.set_IsActive(true);
    menu.set_fadeDir(1);
    for (int n = 0; n < kFadeFrames; ++n) ASSERT_EQ(frame(menu), 0);
    ASSERT_EQ(menu.get_fadeDir(), 0);
    ASSERT_EQ(menu.get_fadeValue(), 100.0f);
  }
  // Frames until the result is not 0; `frames` the frames taken.
  int runUntilResult(FECreditsMenu& menu, int limit, int* frames = nullptr) {
    int r = 0, n = 0;
    while (r == 0 && n < limit) {
      r = frame(menu);
      ++n;
    }
    if (frames) *frames = n;
    return r;
  }

  std::string m_baseRoot;
};

TEST_F(Credits, TheTextSplitsIntoLinesAtCrAndLfAt128AndEndsAtTheTildeLine) {
  const std::string a128(128, 'a');
  std::string twoHundred;
  for (int i = 0; i < 200; ++i) twoHundred += static_cast<char>('A' + i % 26);
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"two CR LF lines and the tilde", "ADA\r\nBRAM\r\n~\r\n", {"ADA", "BRAM"}},
      {"a leading tilde", "~ADA\r\nBRAM\r\n", {}},
      {"200 characters", twoHundred + "\r\nEND\r\n~", {twoHundred.substr(0, 128), twoHundred.substr(128), "END"}},
      {"128 characters and CR LF", a128 + "\r\nB\r\n~", {a128, "B"}},
      {"CR LF CR LF", "ADA\r\n\r\nBRAM\r\n~", {"ADA", "", "BRAM"}},
      {"LF LF", "ADA\n\nBRAM\n~", {"ADA", "BRAM"}},
      {"CR CR and LF", "ADA\r\r\nBRAM\n~", {"ADA", "", "BRAM"}},
      {"three LF", "ADA\n\n\nBRAM~\n~", {"ADA", "", "BRAM~"}},
      {"a tilde inside a line", "A~B\r\n~C\r\n", {"A~B"}},
      {"no tilde: the data's end", "ADA\r\nBRAM", {"ADA", "BRAM"}},
      {"a NUL ends the credits", std::string("ADA\r\nBR\0AM\r\nCLEO\r\n~", 20), {"ADA", "BR"}},
      {"a NUL line", std::string("ADA\r\n\0CLEO\r\n~", 13), {"ADA"}},
      {"only separators", "\r\n\r\n", {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useCredits(&c.text);
    std::unique_ptr<FECreditsMenu> menu = makeMenu(nullptr);
    ASSERT_NE(menu->get_CreditsText(), nullptr);
    EXPECT_EQ(menu->get_CreditsSize(), c.text.size());
    // The four spare bytes are zero.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(menu->get_CreditsText()[c.text.size() + i], '\0');
    EXPECT_EQ(linesOf(*menu), c.lines);
  }
}

TEST_F(Credits, AMissingOrShortItemSaysSoAndLeavesNoText) {
  std::string lines;
  // No item (2, 4): size 0.
  useCredits(nullptr);
  ASSERT_EQ(BASE_GetDataSize(2, 4), 0u);
  std::unique_ptr<FECreditsMenu> missing = makeMenu(&lines);
  EXPECT_EQ(missing->get_CreditsText(), nullptr);
  EXPECT_NE(lines.find("ERROR: can't read credits file from database!\n"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("error reading"), std::string::npos);
  // An empty item.
  const std::string empty;
  useCredits(&empty);
  std::unique_ptr<FECreditsMenu> none = makeMenu(&lines);
  EXPECT_EQ(none->get_CreditsText(), nullptr);
  EXPECT_NE(lines.find("ERROR: can't read credits file from database!\n"), std::string::npos) << lines;
  // The file cut short in the item after the data base was opened: the size
  // still answers, the read cannot give it whole.
  const std::string text = "ADA\r\nBRAM\r\nCLEO\r\n~";
  useCredits(&text);
  const unsigned size = BASE_GetDataSize(2, 4);
  ASSERT_EQ(size, text.size());
  fixture::BaseWriter writer;
  writer.addItem(2, 4, fixture::Bytes(text.begin(), text.end()));
  writer.addItem(3, 1, fixture::patternBytes(16, 1));
  const fixture::Bytes whole = writer.build();
  // Sub-base 2 comes first: its header, then the item.
  const size_t itemAt = fixture::get32(whole, fixture::offsetField(2)) + fixture::get32(whole, fixture::get32(whole, fixture::offsetField(2)) + fixture::offsetField(4));
  ASSERT_EQ(std::string(whole.begin() + static_cast<long>(itemAt), whole.begin() + static_cast<long>(itemAt + 4)), "ADA\r");
  ASSERT_EQ(truncate((m_baseRoot + "/QUIMBLES.BSE").c_str(), static_cast<off_t>(itemAt + 6)), 0);
  ASSERT_EQ(BASE_GetDataSize(2, 4), size);
  std::unique_ptr<FECreditsMenu> shortRead = makeMenu(&lines);
  EXPECT_EQ(shortRead->get_CreditsText(), nullptr);
  EXPECT_NE(lines.find("ERROR: error reading credits file from database!\n"), std::string::npos) << lines;
  // Without a text the scroll has nothing to run.
  EXPECT_FALSE(shortRead->stepText());
  shortRead->startCredits();
  EXPECT_EQ(shortRead->get_LastLine(), nullptr);
}

// Two lines: the first is fed at 144 when the fade-in ends (frame F), rises
// a unit a frame and reaches 167 after 23 frames, when the second is fed at
// 144; the '~' line is reached 23 frames later. The second passes 394 on
// its 251st step (y 395), fades out over the next 10 and is free on its
// 261st (frame F + 23 + 261), the frame in which the screen closes.
TEST_F(Credits, TwoLinesScrollTwentyThreeApartAndTheScreenClosesOnceTheSecondHasGone) {
  const std::string text = "ADA FENWRIGHT\r\nBRAM OLDCASTLE\r\n~";
  useCredits(&text);
  std::unique_ptr<FECreditsMenu> menu = makeMenu(nullptr);
  open(*menu);
  const FECreditsTextLine& first = menu->get_TextLine(0);
  const FECreditsTextLine& second = menu->get_TextLine(1);
  EXPECT_STREQ(first.get_Text(), "ADA FENWRIGHT");
  EXPECT_EQ(first.get_Position().x, 350.0f);
  EXPECT_EQ(first.get_Position().y, 144.0f);
  EXPECT_EQ(first.get_Activity(), 0.0f);
  EXPECT_EQ(first.get_ActivityDir(), 10.0f);
  for (int n = 1; n <= 22; ++n) {
    frame(*menu);
    EXPECT_EQ(first.getState(), 1) << n;
    EXPECT_EQ(second.getState(), 0) << n;
  }
  EXPECT_EQ(first.get_Activity(), 100.0f);  // faded in over 10 frames
  EXPECT_EQ(first.get_ActivityDir(), 0.0f);
  frame(*menu);  // F + 23
  EXPECT_EQ(first.get_Position().y, 167.0f);
  EXPECT_EQ(first.getState(), 2);
  EXPECT_STREQ(second.get_Text(), "BRAM OLDCASTLE");
  EXPECT_EQ(second.get_Position().y, 144.0f);
  EXPECT_EQ(menu->get_LastLine(), &second);
  ASSERT_NE(menu->get_CurTextPosition(), nullptr);
  for (int n = 1; n <= 23; ++n) frame(*menu);  // F + 46: the '~' line
  EXPECT_EQ(menu->get_CurTextPosition(), nullptr);
  EXPECT_EQ(menu->get_LastLine(), &second);
  // The second's steps 24 .. 250: below 394 and shown, the first 23 above.
  for (int step = 24; step <= 250; ++step) {
    frame(*menu);
    ASSERT_EQ(second.get_Position().y - first.get_Position().y, -23.0f) << step;
  }
  EXPECT_EQ(second.get_Position().y, 394.0f);
  EXPECT_EQ(second.get_ActivityDir(), 0.0f);
  EXPECT_EQ(first.getState(), 0);  // gone 23 frames ago
  frame(*menu);  // step 251: y 395
  EXPECT_EQ(second.get_ActivityDir(), -10.0f);
  EXPECT_EQ(second.get_Activity(), 100.0f);
  EXPECT_EQ(second.getState(), 2);
  for (int step = 252; step <= 260; ++step) {
    frame(*menu);
    EXPECT_EQ(menu->get_fadeDir(), 0) << step;
  }
  EXPECT_EQ(second.get_Activity(), 10.0f);
  frame(*menu);  // step 261: free, and the screen closes
  EXPECT_EQ(second.get_Activity(), 0.0f);
  EXPECT_EQ(second.get_Position().y, 405.0f);
  EXPECT_EQ(menu->get_fadeDir(), -1);
  EXPECT_EQ(menu->get_preservedResult(), 1);
  // It fades out, shows the legal picture and answers 1.
  int frames = 0;
  EXPECT_EQ(runUntilResult(*menu, 100, &frames), 1);
  EXPECT_EQ(frames, kFadeFrames);
  EXPECT_FALSE(menu->get_IsActive());
  for (int n = 0; n < FECreditsMenu::kNumLines; ++n) {
    EXPECT_EQ(menu->get_TextLine(n).get_Activity(), 0.0f);
    EXPECT_STREQ(menu->get_TextLine(n).get_Text(), "");
  }
}

TEST_F(Credits, ALeadingTildeOrNoTextClosesInTheFirstFrameAfterTheFadeIn) {
  const std::string tilde = "~ADA\r\n";
  for (const std::string* text : {&tilde, static_cast<const std::string*>(nullptr)}) {
    SCOPED_TRACE(text ? "leading tilde" : "no item");
    useCredits(text);
    std::unique_ptr<FECreditsMenu> menu = makeMenu(nullptr);
    open(*menu);
    for (int n = 0; n < FECreditsMenu::kNumLines; ++n) EXPECT_EQ(menu->get_TextLine(n).getState(), 0);
    frame(*menu);
    EXPECT_EQ(menu->get_fadeDir(), -1);
    EXPECT_EQ(menu->get_preservedResult(), 1);
  }
}

// UP in a frame's word makes the next frame's step 2 units, DOWN 0.1, both
// DOWN; a frame without either goes back to 1.
TEST_F(Credits, UpAndDownSetTheNextFramesSpeed) {
  const std::string text = "ADA\r\nBRAM\r\n~";
  useCredits(&text);
  std::unique_ptr<FECreditsMenu> menu = makeMenu(nullptr);
  open(*menu);
  const FECreditsTextLine& first = menu->get_TextLine(0);
  struct Case {
    uint16_t held;
    float speed;
  };
  const Case cases[] = {{EE_PAD_UP, 2.0f},
                        {0, 1.0f},
                        {EE_PAD_DOWN, 0.1f},
                        {uint16_t(EE_PAD_UP | EE_PAD_DOWN), 0.1f},
                        {EE_PAD_LEFT, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    frame(*menu, c.held);
    EXPECT_EQ(menu->get_CurStepValue(), c.speed);
    const float before = first.get_Position().y;
    frame(*menu);
    EXPECT_NEAR(first.get_Position().y - before, c.speed, 1e-4);
  }
}

// The menu's own pad reading: every held button's bit on every frame, no
// repeat delay; "other" only alone; another kind of pad gives nothing.
TEST_F(Credits, ThePadIsReadWithoutKeyRepeat) {
  std::unique_ptr<FECreditsMenu> menu = makeMenu(nullptr);
  struct Case {
    uint16_t held;
    int word;
  };
  const Case cases[] = {
      {EE_PAD_UP, 0x2},          {EE_PAD_DOWN, 0x1},     {EE_PAD_LEFT, 0x8},      {EE_PAD_RIGHT, 0x4},
      {EE_PAD_SQUARE, 0x20},     {EE_PAD_TRIANGLE, 0x200}, {EE_PAD_CIRCLE, 0x40}, {EE_PAD_X, 0x100},
      {EE_PAD_SELECT, 0x10},     {EE_PAD_START, 0x80},   {EE_PAD_L1, 0x80},
      {uint16_t(EE_PAD_UP | EE_PAD_X | EE_PAD_START), 0x102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    for (int n = 1; n <= 40; ++n) ASSERT_EQ(padWord(*menu, c.held), c.word) << "frame " << n;
  }
  EXPECT_EQ(padWord(*menu, 0), 0);
  plugPad(EePadKind::None);
  EXPECT_EQ(padWord(*menu, EE_PAD_UP), 0);
  plugPad(EePadKind::DualShock);
}

// X and TRIANGLE close the screen alike: sound 3 (not 1), the music
// fading with the menu, the legal picture, then the stream purged and put
// back at full volume, and the result 1. As the root neither acts.
TEST_F(Credits, XAndTriangleCloseWithTheSameSoundAndTheMusicFollows) {
  useRecordingAudio();
  const int full = GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, 127) & 0xFF;
  for (const uint16_t button : {uint16_t(EE_PAD_X), uint16_t(EE_PAD_TRIANGLE)}) {
    SCOPED_TRACE(button);
    std::unique_ptr<FECreditsMenu> menu = makeMenu(nullptr);
    soundCommands();
    open(*menu);
    // The fade-in's end starts the credits music once at full volume.
    EXPECT_EQ(soundCommands(), (std::vector<std::string>{"stream 5 volume " + std::to_string(full), "stream 5 purge",
                                                         "stream 5 file ZMusic/Credits.zs"}));
    for (int n = 0; n < 30; ++n) frame(*menu);
    frame(*menu, button);
    EXPECT_EQ(patches(), std::vector<int>({3}));
    EXPECT_EQ(menu->get_fadeDir(), -1);
    const uint64_t before = host::clockVBlankCount();
    int frames = 0;
    EXPECT_EQ(runUntilResult(*menu, 100, &frames), 1);
    EXPECT_EQ(frames, kFadeFrames);
    // The fade-out's 25 frames, then the legal picture: 50 frames in at 2,
    // 4 s (240 frames) held, 49 frames out (the one reaching 0 not drawn).
    const uint64_t blanks = host::clockVBlankCount() - before;
    EXPECT_GE(blanks, 25u + 50u + 240u + 49u - 2u);
    EXPECT_LE(blanks, 25u + 50u + 240u + 49u + 2u);
    std::vector<std::string> expected;
    for (int n = 1; n <= kFadeFrames; ++n) {
      const float fade = 100.0f - 4.0f * static_cast<float>(n);
      expected.push_back("stream 5 volume " +
                         std::to_string(GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, static_cast<int>(127.0f * fade / 100.0f)) & 0xFF));
    }
    expected.push_back("stream 5 purge");
    expected.push_back("stream 5 volume " + std::to_string(full));
    EXPECT_EQ(soundCommands(), expected);
    EXPECT_TRUE(patches().empty());
    EXPECT_FALSE(menu->get_IsActive());
  }
  // The root ignores both.
  std::unique_ptr<FECreditsMenu> root = makeMenu(nullptr);
  root->set_IsRoot(true);
  open(*root);
  patches();
  frame(*root, EE_PAD_X);
  frame(*root, EE_PAD_TRIANGLE);
  EXPECT_EQ(root->get_fadeDir(), 0);
  EXPECT_TRUE(patches().empty());
}

// Start mode 3: the credits open by themselves under the game options,
// which go straight on to the main menu when the credits give their
// result (the tree as the front end builds it in that mode).
TEST_F(Credits, InStartMode3LeavingTheCreditsLandsOnTheMainMenu) {
  FEMenuMenu main;
  FEMenuMenu* options = SRB_NEW FEMenuMenu();
  FECreditsMenu* credits = SRB_NEW FECreditsMenu();
  ASSERT_NE(credits->get_CreditsText(), nullptr);  // the demo's credits
  credits->set_ButtonEnter("CONTINUE", ZVec3(434.0f, 65.0f, 0.3f));
  credits->set_Bgr(SRB_NEW FECreditsBackground());
  credits->set_IsActive(true);
  options->set_bGoToRoot(true);
  options->addItem("AUDIO OPTIONS");
  options->addItem("CREDITS", credits, "creditsbutton", 284, 49);
  main.addItem("PLAY GAME");
  main.addItem("GAME OPTIONS", options, "option_button", 284, 48);
  main.set_IsRoot(true);
  // The root's frames: its own pad word goes down the tree.
  auto step = [&](uint16_t held) {
    holdButtons(held);
    tick();
    return main.Step();
  };
  for (int n = 0; n < 60; ++n) EXPECT_EQ(step(0), 0);
  EXPECT_TRUE(credits->get_IsActive());
  EXPECT_FALSE(main.get_IsActive());
  EXPECT_NE(credits->get_LastLine(), nullptr);
  EXPECT_EQ(step(EE_PAD_TRIANGLE), 0);
  EXPECT_EQ(credits->get_fadeDir(), -1);
  int r = 0;
  for (int n = 0; n < 30 && r == 0; ++n) r = step(0);
  EXPECT_EQ(r, 0);  // the main menu reopened: nothing goes to the owner
  EXPECT_FALSE(credits->get_IsActive());
  EXPECT_FALSE(options->get_IsActive());
  EXPECT_FALSE(options->get_bGoToRoot());
  EXPECT_TRUE(main.get_IsActive());
  EXPECT_EQ(main.get_fadeDir(), 1);
}

class CreditsGolden : public Credits {
 protected:
  void SetUp() override {
    Credits::SetUp();
    m_device = &useRasterDevice(1);
  }
  rwraster::RasterDevice* m_device = nullptr;
};

// The demo's credits 360 frames after the fade-in, as the front end sets
// the screen up: the stage with its film strips, eleven lines from "Ada
// Fenwright" near the top down to the rest of the long line fading in at
// the bottom, and the CONTINUE hint.
TEST_F(CreditsGolden, MidScroll) {
  std::unique_ptr<FECreditsMenu> menu = makeMenu(nullptr);
  menu->set_ButtonEnter("CONTINUE", ZVec3(434.0f, 65.0f, 0.3f));
  menu->set_Bgr(SRB_NEW FECreditsBackground());
  ASSERT_NE(static_cast<FECreditsBackground*>(menu->get_Bgr())->get_MainBGR()->get_Texture(), nullptr);
  open(*menu);
  for (int n = 0; n < 360; ++n) frame(*menu);
  int shown = 0;
  for (int n = 0; n < FECreditsMenu::kNumLines; ++n) shown += menu->get_TextLine(n).getState() != 0;
  EXPECT_GE(shown, 10);
  RWWrapper* rw = RWWrapper::instance();
  rw->beginRenderUpdate(true);
  rw->renderEntireWorld();
  rw->endRenderUpdate();
  rw->begin2dRenderUpdate(false);
  menu->RenderChildren();
  rw->render2d();
  rw->end2dRenderUpdate();
  rw->beginParallelRenderUpdate(false);
  rw->renderParallel();
  rw->endParallelRenderUpdate();
  rw->doRender();
  const rwraster::Frame shownFrame = m_device->lastFrame();
  ASSERT_NE(shownFrame.rgba, nullptr);
  EXPECT_TRUE(rastertest::matchesGolden("credits_mid_scroll", shownFrame.rgba, shownFrame.width, shownFrame.height));
}

}  // namespace
