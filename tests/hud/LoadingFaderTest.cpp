// The program's fader and logo units, and the loading screen: frames drawn
// inside the reports, the ring of lines, the picture of level 1 from the
// demo data, the bar and lamp words, the end sound and the end fade. The
// sound interface is a recording double (plays and sound frames are kept;
// nothing reaches the audio module).
#include <string>
#include <vector>

#include "AsyncFileSystem.h"
#include "FESoundBank.h"
#include "GameSound.h"
#include "Game_SndInterface.h"
#include "Hud2dRecords.h"
#include "HudFixture.h"
#include "RecordingSound.h"
#include "HostClock.h"
#include "HostTrace.h"
#include "Quimbles2dFont.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFontBase.h"
#include "QuimblesLoadingScreen.h"
#include "RWWrapper.h"
#include "SndInterface.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "rwcamera.h"
#include "rwtexture.h"

namespace {

using Op = rwhost::RecorderDevice::Op;

using hudtest::RecordingSound;

class LoadingAndFader : public HudTest {
 protected:
  void TearDown() override {
    hudtest::stopRecordingSound(m_sound);
    HudTest::TearDown();
  }
  // The game's sound started on the recording interface, the front end's
  // bank loaded (handle 3).
  void startSound() {
    bool ok = false;
    printed([&] { m_sound = hudtest::startRecordingSound(&ok); });
    ASSERT_TRUE(ok);
  }
  // Each frame shown since the last reset, as the recorder saw it.
  std::vector<std::vector<hud2d::Text>> m_shownTexts;
  RecordingSound* m_sound = nullptr;
};

// ---- the fader -----------------------------------------------------------------------------------

const e_button kSwallowed[16] = {BUTTON_UP,     BUTTON_DOWN,         BUTTON_LEFT,       BUTTON_RIGHT,
                                 BUTTON_START,  BUTTON_SELECT,       BUTTON_PS2_X,      BUTTON_PS2_SQUARE,
                                 BUTTON_PS2_TRIANGLE, BUTTON_PS2_CIRCLE, BUTTON_PS2_L1, BUTTON_PS2_L2,
                                 BUTTON_PS2_R1, BUTTON_PS2_R2,       BUTTON_PS2_STICK1, BUTTON_PS2_STICK2};
constexpr uint16_t kAllPadButtons = 0xFFFF;

// Pad 0 with every button held; answers how many of the 16 read as held.
int heldAfter(QuimblesFadingScreen& fader) {
  eePadSetButtons(0, kAllPadButtons);
  ZInputManager::instance()->update();
  fader.update();
  ZController* pad = ZInputManager::instance()->getController(0);
  int held = 0;
  for (e_button b : kSwallowed) held += pad->getButton(b) != 0;
  return held;
}

TEST_F(LoadingAndFader, AFadeAwayStopsAfterThirtyFourUpdatesSwallowingInputOnEach) {
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  EXPECT_EQ(heldAfter(*fader), 16) << "an idle fader leaves the pad alone";
  fader->Fade(-3.0f);
  EXPECT_EQ(fader->get_Activity(), 100.0f);
  int updates = 0;
  while (fader->get_isProcessing() && updates < 100) {
    EXPECT_EQ(heldAfter(*fader), 0) << updates;
    ++updates;
    if (fader->get_isProcessing()) {
      EXPECT_FLOAT_EQ(fader->get_Activity(), 100.0f - 3.0f * updates);
    }
  }
  EXPECT_EQ(updates, 34);
  EXPECT_EQ(fader->get_Activity(), 0.0f);
  EXPECT_EQ(fader->get_ActivityDirection(), 0.0f);
  EXPECT_EQ(heldAfter(*fader), 16);
}

TEST_F(LoadingAndFader, AFadeUpHoldsTheFullCoverUntilReset) {
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  fader->Fade(3.0f);
  EXPECT_EQ(fader->get_Activity(), 0.0f);
  for (int i = 0; i < 33; ++i) heldAfter(*fader);
  EXPECT_FLOAT_EQ(fader->get_Activity(), 99.0f);
  heldAfter(*fader);
  EXPECT_EQ(fader->get_Activity(), 100.0f);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(heldAfter(*fader), 0);
  EXPECT_TRUE(fader->get_isProcessing());
  fader->reset();
  EXPECT_EQ(fader->get_Activity(), 100.0f) << "reset keeps the activity";
  EXPECT_EQ(heldAfter(*fader), 16);
  // Fade(0): a full cover that holds.
  fader->Fade(0.0f);
  heldAfter(*fader);
  EXPECT_EQ(fader->get_Activity(), 100.0f);
  EXPECT_TRUE(fader->get_isProcessing());
  // A pad the game does not decode keeps its buttons.
  plugPad(EePadKind::Other);
  heldAfter(*fader);
  plugPad(EePadKind::DualShock);
}

TEST_F(LoadingAndFader, TheCoverByStyleAndDepthMode) {
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  RwCamera* camera = RWWrapper::instance()->getRWScene(1)->getCamera();
  const float nearPlane = RwCameraGetNearClipPlane(camera), farPlane = RwCameraGetFarClipPlane(camera);
  auto cover = [&] {
    rwhost::recorder().reset();
    RWWrapper::instance()->begin2dRenderUpdate(false);
    fader->Render();
    std::vector<hud2d::Path> paths = hud2d::paths(rwhost::recorder().current());
    RWWrapper::instance()->end2dRenderUpdate();
    return paths;
  };
  EXPECT_TRUE(cover().empty()) << "an idle fader draws nothing";
  fader->Fade(3.0f);
  for (int i = 0; i < 17; ++i) fader->update();  // 51
  const struct {
    int style, zmode;
    int r, g, b;
    size_t paths;
    float depth;
  } rows[] = {{0, 0, 0, 0, 0, 1, 0.0001f}, {1, 0, 46, 50, 66, 21, 0.0001f}, {5, 1, 0, 0, 0, 1, 0.03f}};
  for (const auto& row : rows) {
    fader->set_FadingStyle(row.style);
    fader->set_iZMode(row.zmode);
    const std::vector<hud2d::Path> paths = cover();
    ASSERT_EQ(paths.size(), row.paths) << row.style;
    const hud2d::Path& c = paths.back();
    EXPECT_TRUE(c.fill);
    for (const RwRGBA& corner : c.colours) EXPECT_TRUE(hud2d::sameColour(corner, row.r, row.g, row.b, 130)) << row.style;
    EXPECT_FLOAT_EQ(c.layerDepth, nearPlane + row.depth * (farPlane - nearPlane)) << row.style;
    // The whole screen.
    EXPECT_NEAR(c.points[2].x, 640.0f, 1e-3f);
    EXPECT_NEAR(c.points[2].y, 480.0f, 1e-3f);
  }
  // Style 1: each unit fills its logo and strokes its ring under the cover,
  // its alpha scaled by the activity (255 x 51 x 0.01).
  fader->set_FadingStyle(1);
  const std::vector<hud2d::Path> paths = cover();
  EXPECT_TRUE(paths[0].fill);
  EXPECT_FALSE(paths[1].fill);
  EXPECT_EQ(paths[0].colours[0].alpha, 130);
  EXPECT_FLOAT_EQ(paths[1].width, 0.05f);
}

TEST_F(LoadingAndFader, LogoUnitsBounceInsideTheScreen) {
  QuimblesLogoUnit unit;
  unit.set_vPosition(ZVec3(589.0f, 429.0f, 0.0001f));
  unit.set_vVel(ZVec2(10.0f, 10.0f));
  unit.set_fVelRot(3.0f);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(unit.Step());
  EXPECT_FLOAT_EQ(unit.get_vPosition().x, 599.0f);
  EXPECT_FLOAT_EQ(unit.get_vPosition().y, 439.0f);
  unit.Step();
  EXPECT_EQ(unit.get_vPosition().x, 600.0f);
  EXPECT_EQ(unit.get_vPosition().y, 440.0f);
  EXPECT_EQ(unit.get_vVel().x, -10.0f);
  EXPECT_EQ(unit.get_vVel().y, -10.0f);
  EXPECT_FLOAT_EQ(unit.get_fRotation(), 18.0f);
  // Fading out by 3 a step: alpha 0 after 85 steps, settled (false) at the
  // 86th, which would take it below 0.
  unit.Show(false);
  int steps = 1;
  while (unit.Step() && steps < 200) ++steps;
  EXPECT_EQ(steps, 86);
  EXPECT_EQ(unit.get_Color().m_rgba.asAU8[ZColor::eALPHA], 0);
  // The logo outline (13 points) and a ring of diameter 1.
  int n = 0;
  rwhost::rt2dPathPoints(unit.get_QLogo(), &n);
  EXPECT_EQ(n, 13);
  Rt2dBBox ring;
  Rt2dPathGetBBox(unit.get_SmallCircle(), &ring);
  EXPECT_FLOAT_EQ(ring.w, 1.0f);
  EXPECT_FLOAT_EQ(ring.x, -0.5f);
}

TEST_F(LoadingAndFader, TheFadersUnitsStartInsideTheScreenAndComeBack) {
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  for (int i = 0; i < QuimblesFadingScreen::kNumLogos; ++i) {
    const QuimblesLogoUnit& unit = fader->get_Logo(i);
    EXPECT_GE(unit.get_vPosition().x, 50.0f);
    EXPECT_LE(unit.get_vPosition().x, 589.0f);
    EXPECT_GE(unit.get_vPosition().y, 50.0f);
    EXPECT_LE(unit.get_vPosition().y, 429.0f);
    EXPECT_FLOAT_EQ(unit.get_vPosition().z, 0.0001f);
    EXPECT_GE(unit.get_vVel().x, -9.0f);
    EXPECT_LE(unit.get_vVel().x, 10.0f);
    EXPECT_GE(unit.get_fVelRot(), -2.0f);
    EXPECT_LE(unit.get_fVelRot(), 3.0f);
    EXPECT_EQ(unit.get_vScale().x, 0.25f);
    EXPECT_EQ(unit.get_Direction(), 3);
  }
  // A unit that vanishes in style 1 is shown again.
  fader->set_FadingStyle(1);
  fader->Fade(0.0f);
  fader->get_Logo(0).Show(false);
  for (int i = 0; i < 86; ++i) fader->update();
  EXPECT_EQ(fader->get_Logo(0).get_Direction(), 3);
}

// ---- the loading screen ------------------------------------------------------------------------------------------

TEST_F(LoadingAndFader, ReportsEchoTheirTimeAndFillTheRing) {
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  // Inactive: echoed and kept, nothing drawn.
  host::clockAdvance(1300000000ull);  // 1.3 s after the timer's last tick
  std::string out = printed([&] { screen->set_DebugingText("Pause stuff init"); });
  EXPECT_EQ(out, "==============INFO: Loading screen echo = Pause stuff init 1.3==============\n");
  out = printed([&] { screen->set_DebugingText("HUD stuff init"); });
  EXPECT_EQ(out, "==============INFO: Loading screen echo = HUD stuff init==============\n") << "no time under 0.01 s";
  host::clockAdvance(5000000ull);  // 0.005 s
  out = printed([&] { screen->set_DebugingText("SWAD read"); });
  EXPECT_EQ(out, "==============INFO: Loading screen echo = SWAD read==============\n");
  EXPECT_EQ(rwhost::recorder().framesShown(), 0u);
  EXPECT_STREQ(screen->get_DebugingText(), "SWAD read");
  // The ring: each line at the current slot, which moves on and wraps after
  // the 15th (slot 14); a line keeps 127 characters.
  const int first = (screen->get_DebugTextCurrent() + QuimblesLoadingScreen::kDebugLines - 3) % 15;
  EXPECT_STREQ(screen->get_DebugLine(first), "Pause stuff init 1.3");
  EXPECT_STREQ(screen->get_DebugLine((first + 2) % 15), "SWAD read");
  const std::string longText(200, 'x');
  while (screen->get_DebugTextCurrent() != 14) printed([&] { screen->set_DebugingText(longText.c_str()); });
  printed([&] { screen->set_DebugingText(longText.c_str()); });
  EXPECT_EQ(screen->get_DebugTextCurrent(), 0);
  EXPECT_EQ(std::string(screen->get_DebugLine(14)), std::string(127, 'x'));
  printed([&] { screen->set_DebugingText(nullptr); });
  EXPECT_EQ(screen->get_DebugTextCurrent(), 1);
  EXPECT_STREQ(screen->get_DebugLine(0), "");
  EXPECT_STREQ(screen->get_DebugLine(15), "");
  EXPECT_STREQ(screen->get_DebugLine(-1), "");
  // The loading text keeps 63 characters.
  screen->set_LoadingText(longText.c_str());
  EXPECT_EQ(std::string(screen->get_LoadingText()), std::string(63, 'x'));
  screen->set_LoadingText(nullptr);
  EXPECT_STREQ(screen->get_LoadingText(), "");
}

#if !defined(ZRELEASE)
// Where the debug menus are built, the plain screen shows the reports'
// ring under the loading text.
TEST_F(LoadingAndFader, ThePlainScreenShowsTheRingNewestFirst) {
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  for (int i = 0; i < 17; ++i) {
    const std::string line = "step " + std::to_string(i);
    printed([&] { screen->set_DebugingText(line.c_str()); });
  }
  screen->Start(true);
  rwhost::recorder().reset();
  printed([&] { screen->set_DebugingText("step 17"); });
  EXPECT_EQ(rwhost::recorder().framesShown(), 4u) << "no picture: four frames";
  const auto& frame = rwhost::recorder().last();
  EXPECT_EQ(frame.count(Op::Clear), 1) << "each frame clears";
  // 14 lines, newest first from v 40, 27 apart, alpha down 15 a line: steps
  // 17 down to 4 (the oldest slot, step 3, left out). The demo's small font
  // (0.02 high, 6 of 12 pixels a character) shows them at 0.02 x 2 x 0.7 =
  // 0.028, stretched by the vertical scale 1.4 to 0.0392, and measures
  // "step 17" int(640 x 0.028 x 7 x 6 / 12) = 62 units (drawn 62.72), "step
  // 9" 53 (53.76): centred at int(320 - 62 / 2) = 289 and int(320 - 53 / 2)
  // = 293.
  std::vector<hud2d::Text> lines;
  for (const hud2d::Text& t : hud2d::texts(frame))
    if (t.text.rfind("step", 0) == 0) lines.push_back(t);
  ASSERT_EQ(lines.size(), 14u);
  Quimbles2dFont* small = QuimblesFontBase::instance()->get_N2dSSFont();
  for (int n = 0; n < 14; ++n) {
    const bool twoDigits = 17 - n >= 10;
    EXPECT_EQ(lines[n].text, "step " + std::to_string(17 - n)) << n;
    EXPECT_NEAR(lines[n].v, 40.0f + 27.0f * n, 1e-3f);
    EXPECT_NEAR(lines[n].u, twoDigits ? 289.0f : 293.0f, 1e-3f) << n;
    EXPECT_TRUE(hud2d::sameColour(lines[n].colour, 255, 155, 155, 255 - 15 * n)) << n;
    EXPECT_FLOAT_EQ(lines[n].height, 0.028f);
    EXPECT_FLOAT_EQ(lines[n].drawnHeight, 0.0392f);
    EXPECT_NEAR(lines[n].drawnWidth, twoDigits ? 62.72f : 53.76f, 1e-3f) << n;
  }
  EXPECT_EQ(small->get_scale_Y(), 1.0f);
  EXPECT_EQ(hud2d::textsOf(frame, "LOADING...").size(), 1u);
  EXPECT_TRUE(hud2d::textsOf(frame, "STANDBY").empty()) << "no lamps without a picture";
  EXPECT_TRUE(frame.paths.empty()) << "no bar without a picture";
}
#else
// The release form leaves the ring out: its plain screen shows the loading
// text alone, however many steps were reported, while every report is still
// echoed and kept.
TEST_F(LoadingAndFader, TheReleasePlainScreenShowsTheLoadingTextAlone) {
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  for (int i = 0; i < 17; ++i) {
    const std::string line = "step " + std::to_string(i);
    printed([&] { screen->set_DebugingText(line.c_str()); });
  }
  screen->Start(true);
  rwhost::recorder().reset();
  const std::string out = printed([&] { screen->set_DebugingText("step 17"); });
  EXPECT_NE(out.find("echo = step 17"), std::string::npos);
  EXPECT_STREQ(screen->get_DebugingText(), "step 17");
  EXPECT_EQ(rwhost::recorder().framesShown(), 4u) << "no picture: four frames";
  const auto& frame = rwhost::recorder().last();
  EXPECT_EQ(frame.count(Op::Clear), 1);
  const std::vector<hud2d::Text> texts = hud2d::texts(frame);
  ASSERT_EQ(texts.size(), 1u) << "no report line";
  EXPECT_EQ(texts[0].text, "LOADING...");
  EXPECT_TRUE(frame.paths.empty()) << "no bar without a picture";
  // The debug switch has no menu here; set anyway, it shows no ring either.
  show_debug_info_over_loading_image = true;
  printed([&] { screen->set_DebugingText("step 18"); });
  EXPECT_EQ(hud2d::texts(rwhost::recorder().last()).size(), 1u);
}
#endif

TEST_F(LoadingAndFader, AMissingOrOutOfRangePictureLeavesThePlainScreen) {
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  screen->Start(false);
  for (int id : {0, 2, 25, -2, 1000}) {
    rwhost::recorder().reset();
    const std::string out = printed([&] { screen->setTexture(id); });
    EXPECT_EQ(screen->get_textureID(), -1) << id;
    EXPECT_NE(out.find("echo = Loading Screen init failed"), std::string::npos) << id;
    EXPECT_EQ(rwhost::recorder().framesShown(), 4u) << "the report's plain frames";
  }
  rwhost::recorder().reset();
  printed([&] { screen->setTexture(-1); });
  EXPECT_EQ(rwhost::recorder().framesShown(), 0u) << "-1 chooses no picture silently";
  // Finish without a picture: no fade.
  printed([&] { screen->Finish(); });
  EXPECT_EQ(rwhost::recorder().framesShown(), 0u);
}

TEST_F(LoadingAndFader, ThePictureIsDrawnForEightFramesThenFreed) {
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  RwTexDictionary* dictionary = RWWrapper::instance()->getTextureDictionary(2);
  ASSERT_EQ(RwTexDictionaryGetCurrent(), dictionary);
  screen->Start(false);
  rwhost::recorder().reset();
  const std::string out = printed([&] { screen->setTexture(1); });
  EXPECT_NE(out.find("echo = Loading Screen in"), std::string::npos);
  EXPECT_EQ(rwhost::recorder().framesShown(), 8u);
  EXPECT_EQ(screen->get_textureID(), 1);
  // Freed, and in no dictionary.
  EXPECT_EQ(QuimblesLoadingScreen::get_Texture(), nullptr);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(dictionary, "x_dreskf"), nullptr);
  // Its last frame (cleared, the picture filled over the whole screen from
  // the far plane, linear and wrapping) then the bar and lamps.
  const auto& last = rwhost::recorder().last();
  EXPECT_EQ(last.count(Op::Clear), 1);
  const std::vector<hud2d::Path> paths = hud2d::paths(last);
  ASSERT_GE(paths.size(), 2u);
  EXPECT_TRUE(paths[0].textured);
  EXPECT_NEAR(paths[0].points[2].x, 640.0f, 1e-3f);
  EXPECT_NEAR(paths[0].points[2].y, 480.0f, 1e-3f);
  for (const RwRGBA& c : paths[0].colours) EXPECT_TRUE(hud2d::sameColour(c, 255, 255, 255, 255));
  RwCamera* camera = RWWrapper::instance()->getRWScene(1)->getCamera();
  const float nearPlane = RwCameraGetNearClipPlane(camera), farPlane = RwCameraGetFarClipPlane(camera);
  EXPECT_FLOAT_EQ(paths[0].layerDepth, farPlane - 0.0001f * (farPlane - nearPlane));
  // Later reports draw over it without clearing: 4 + 4 frames, the newest
  // line only, black first then pink.
  rwhost::recorder().reset();
  printed([&] { screen->set_DebugingText("WAD read"); });
  EXPECT_EQ(rwhost::recorder().framesShown(), 8u);
  const auto& over = rwhost::recorder().last();
  EXPECT_EQ(over.count(Op::Clear), 0);
  for (const hud2d::Path& p : hud2d::paths(over)) EXPECT_FALSE(p.textured);
  const std::vector<hud2d::Text> line = hud2d::textsOf(over, "WAD read");
  ASSERT_EQ(line.size(), 1u);
  EXPECT_NEAR(line[0].v, 40.0f, 1e-3f);
  EXPECT_TRUE(hud2d::sameColour(line[0].colour, 255, 155, 155, 255));
  EXPECT_TRUE(hud2d::textsOf(over, "Loading Screen in").empty()) << "only the newest line over the picture";
  show_debug_info_over_loading_image = true;
  printed([&] { screen->set_DebugingText("Level loading"); });
  EXPECT_EQ(hud2d::textsOf(rwhost::recorder().last(), "Level loading").size(), 1u);
#if !defined(ZRELEASE)
  // With the debug switch the whole ring shows over it.
  EXPECT_EQ(hud2d::textsOf(rwhost::recorder().last(), "Loading Screen in").size(), 1u);
#else
  // The release form has no ring: the newest line only, switch or not.
  EXPECT_TRUE(hud2d::textsOf(rwhost::recorder().last(), "Loading Screen in").empty());
#endif
}

TEST_F(LoadingAndFader, TheBarAndTheLampWords) {
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  screen->Start(false);
  printed([&] { screen->setTexture(1); });
  auto drawn = [&](float progress) {
    screen->set_ProgressValue(progress);
    rwhost::recorder().reset();
    screen->Step(false);
    return &rwhost::recorder().last();
  };
  const auto* frame = drawn(50.0f);
  const std::vector<hud2d::Path> paths = hud2d::paths(*frame);
  ASSERT_EQ(paths.size(), 1u);
  // (-180, -12) 180 wide and 24 high about (230, 70): u 50 to 230, v 58 to 82.
  const hud2d::Path& bar = paths[0];
  EXPECT_NEAR(bar.points[0].x, 50.0f, 1e-3f);
  EXPECT_NEAR(bar.points[0].y, 58.0f, 1e-3f);
  EXPECT_NEAR(bar.points[2].x, 230.0f, 1e-3f);
  EXPECT_NEAR(bar.points[2].y, 82.0f, 1e-3f);
  for (const RwRGBA& c : bar.colours) EXPECT_TRUE(hud2d::sameColour(c, 58, 138, 201, 255));
  RwCamera* camera = RWWrapper::instance()->getRWScene(1)->getCamera();
  const float nearPlane = RwCameraGetNearClipPlane(camera), farPlane = RwCameraGetFarClipPlane(camera);
  EXPECT_FLOAT_EQ(bar.layerDepth, nearPlane + 0.7f * (farPlane - nearPlane));
  // Lamps: lit "STANDBY" below 99, lit "SCARE" from 99. The demo's big font
  // (0.07 high, 18 of 24 pixels a character) shows them at 0.07 x 2 = 0.14,
  // scaled by (0.24, 0.32): 0.0448 high, "STANDBY" 640 x 0.14 x 7 x 18 / 24
  // x 0.24 = 112.896 units wide and "SCARE" 80.64, inside their lamps.
  Quimbles2dFont* big = QuimblesFontBase::instance()->get_N2dFBFont();
  const struct {
    float progress;
    int standby[3], scare[3];
  } rows[] = {{98.9f, {200, 55, 55}, {8, 35, 8}}, {99.0f, {35, 8, 8}, {55, 200, 55}}, {100.0f, {35, 8, 8}, {55, 200, 55}}};
  for (const auto& row : rows) {
    frame = drawn(row.progress);
    const std::vector<hud2d::Text> standby = hud2d::textsOf(*frame, "STANDBY");
    const std::vector<hud2d::Text> scare = hud2d::textsOf(*frame, "SCARE");
    ASSERT_EQ(standby.size(), 1u);
    ASSERT_EQ(scare.size(), 1u);
    EXPECT_TRUE(hud2d::sameColour(standby[0].colour, row.standby[0], row.standby[1], row.standby[2], 255)) << row.progress;
    EXPECT_TRUE(hud2d::sameColour(scare[0].colour, row.scare[0], row.scare[1], row.scare[2], 255)) << row.progress;
    EXPECT_NEAR(standby[0].u, 453.0f, 1e-3f);
    EXPECT_NEAR(standby[0].v, 106.0f, 1e-3f);
    EXPECT_NEAR(scare[0].u, 475.0f, 1e-3f);
    EXPECT_NEAR(scare[0].v, 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(standby[0].height, 0.14f);
    EXPECT_FLOAT_EQ(standby[0].drawnHeight, 0.0448f);
    EXPECT_NEAR(standby[0].drawnWidth, 112.896f, 1e-3f);
    EXPECT_NEAR(scare[0].drawnWidth, 80.64f, 1e-3f);
  }
  EXPECT_EQ(big->get_scale_X(), 1.0f);
  EXPECT_EQ(big->get_scale_Y(), 1.0f);
}

TEST_F(LoadingAndFader, TheEndSoundPlaysOncePerLoad) {
  startSound();
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  QuimblesApplicationSettings::instance()->setVolumeSFX(50);
  screen->set_ProgressValue(98.22f);
  EXPECT_TRUE(m_sound->plays.empty());
  screen->set_ProgressValue(100.0f);
  ASSERT_EQ(m_sound->plays.size(), 1u);
  EXPECT_EQ(m_sound->plays[0].m_bankHandle, 3);
  EXPECT_EQ(m_sound->plays[0].m_patchNum, 10);
  EXPECT_EQ(m_sound->plays[0].m_vol, GameSound::scaleVol(GameSound::SNDTYPE_SFX, 127));
  screen->set_ProgressValue(100.0f);
  EXPECT_EQ(m_sound->plays.size(), 1u) << "a second 100 plays nothing";
  screen->set_ProgressValue(0.0f);
  screen->set_ProgressValue(99.5f);
  EXPECT_EQ(m_sound->plays.size(), 2u) << "a lower value re-arms it";
  // Without the front end's bank: no sound, the mark stays clear.
  FE_SoundBankHandle = -1;
  screen->set_ProgressValue(0.0f);
  screen->set_ProgressValue(100.0f);
  EXPECT_EQ(m_sound->plays.size(), 2u);
  EXPECT_FALSE(QuimblesLoadingScreen::get_Played());
  QuimblesApplicationSettings::instance()->setVolumeSFX(100);
}

TEST_F(LoadingAndFader, FinishFadesThePictureToBlackEachFrameAfterASoundFrame) {
  startSound();
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  screen->Start(false);
  printed([&] { screen->setTexture(1); });
  rwhost::recorder().reset();
  host::traceClear();
  host::traceEnable(true);
  printed([&] { screen->Finish(); });
  host::traceEnable(false);
  // The bar full (the sound), two frames, then 50 fades.
  EXPECT_EQ(m_sound->plays.size(), 1u);
  EXPECT_EQ(rwhost::recorder().framesShown(), 52u);
  EXPECT_FALSE(screen->get_isActive());
  EXPECT_EQ(screen->get_ProgressBar(), nullptr);
  // In the trace: each fade's fill after one sound frame, with alpha 6 to 55.
  std::vector<int> alphas;
  int frames = 0;
  bool soundBefore = false;
  for (const std::string& line : host::traceLines()) {
    if (line.rfind("GameSound::gameFrame", 0) == 0) {
      EXPECT_FALSE(soundBefore) << "one sound frame per fade frame";
      soundBefore = true;
      ++frames;
    } else if (line.rfind("Rt2dBrushSetRGBA(", 0) == 0 && soundBefore) {
      const size_t last = line.rfind(", ");
      alphas.push_back(std::stoi(line.substr(last + 2)));
    } else if (line.rfind("RwCameraShowRaster(", 0) == 0) {
      soundBefore = false;
    }
  }
  EXPECT_EQ(frames, 50);
  ASSERT_EQ(alphas.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(alphas[i], i + 6) << i;
  // The picture index outlasts the finish; a finish while inactive still
  // fades.
  EXPECT_EQ(screen->get_textureID(), 1);
  rwhost::recorder().reset();
  printed([&] { screen->Finish(); });
  EXPECT_EQ(rwhost::recorder().framesShown(), 50u) << "its two ordinary frames draw nothing";
}

}  // namespace
