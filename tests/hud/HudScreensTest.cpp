// The HUD's 2-D screens: the screen base and the speech box's plate, the
// disabled-input overlay, the timer and the alarm text effect. Values are
// the widgets' own rules worked by hand (screen units of 640 x 480, y
// upward; the 2-D device box is 1 x 0.875).
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "HUDDisabledInputScreen.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "HUDScreenDefinition.h"
#include "HUDVXDTextEffect.h"
#include "Hud2dRecords.h"
#include "HudFixture.h"
#include "Quimbles2dFont.h"
#include "Quimbles2dPlate.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "rwworld.h"

namespace {

using hud2d::sameColour;

class HudScreens : public HudTest {
 protected:
  // A 2-D pass of scene 1 around `draw`, then the show; answers the frame
  // the recorder kept.
  template <class Draw>
  const rwhost::RecorderDevice::Frame& draw2d(Draw draw) {
    RWWrapper* rw = RWWrapper::instance();
    rwhost::recorder().reset();
    rw->begin2dRenderUpdate(false);
    draw();
    const rwhost::RecorderDevice::Frame& frame = rwhost::recorder().current();
    rw->end2dRenderUpdate();
    return frame;
  }
  static Quimbles2dFont* big() { return QuimblesFontBase::instance()->get_N2dFBFont(); }
};

// ---- the screen base and the plate ------------------------------------------------------------

TEST_F(HudScreens, TheSharedSizeAndTheActivityLimits) {
  HUDScreenDefinition screen;
  EXPECT_FALSE(screen.setWidth(500.0f)) << "500 is the shared width already";
  EXPECT_EQ(HUDScreenDefinition::m_Width, 500.0f);
  EXPECT_TRUE(screen.setHigh(120.0f));
  EXPECT_EQ(HUDScreenDefinition::m_High, 120.0f);
  EXPECT_FALSE(screen.is_Active());
  EXPECT_FALSE(screen.is_OnScreen());
  screen.Show(true);
  EXPECT_EQ(screen.get_FadeDir(), 1.0f);
  screen.Show(false);
  EXPECT_EQ(screen.get_FadeDir(), -1.0f);

  // A plate's activity at exactly 100 is on screen; anything above 0 active.
  Quimbles2dPlate plate;
  const struct {
    float activity;
    bool onScreen, active;
  } rows[] = {{0.0f, false, false}, {0.001f, false, true}, {99.99f, false, true}, {100.0f, true, true}};
  for (const auto& row : rows) {
    plate.setActivityForTest(row.activity, 0.0f);
    EXPECT_EQ(plate.is_OnScreen(), row.onScreen) << row.activity;
    EXPECT_EQ(plate.is_Active(), row.active) << row.activity;
  }
}

TEST_F(HudScreens, PlateOutlinesOfSmallSizesAreTheFortyOutline) {
  Quimbles2dPlate plate;
  Quimbles2dPlate::m_Vel = 40.0f;
  auto outline = [&](float size) {
    plate.ResetModelToSize(size);
    return hud2d::pathPoints(Quimbles2dPlate::m_Border2dPath);
  };
  const std::vector<Rt2dPoint> forty = outline(40.0f);
  ASSERT_FALSE(forty.empty());
  for (float size : {0.0f, 10.0f, 39.9f}) {
    const std::vector<Rt2dPoint> other = outline(size);
    ASSERT_EQ(other.size(), forty.size()) << size;
    for (size_t i = 0; i < other.size(); ++i) {
      EXPECT_EQ(other[i].x, forty[i].x) << size;
      EXPECT_EQ(other[i].y, forty[i].y) << size;
    }
  }
  // One closed outline from (0, 88) to (500, 110): the bottom at 0.8 x 110
  // (110 - 110 x 15 / 75), the top at the shared height.
  EXPECT_EQ(rwhost::rt2dPathSubPaths(Quimbles2dPlate::m_Border2dPath), 1);
  EXPECT_TRUE(rwhost::rt2dPathSubPathClosed(Quimbles2dPlate::m_Border2dPath, 0));
  Rt2dBBox box;
  Rt2dPathGetBBox(Quimbles2dPlate::m_Border2dPath, &box);
  EXPECT_NEAR(box.x * 640.0f / g_winBBox.w, 0.0f, 1e-3f);
  EXPECT_NEAR(box.y * 480.0f / g_winBBox.h, 88.0f, 1e-3f);
  EXPECT_NEAR((box.x + box.w) * 640.0f / g_winBBox.w, 500.0f, 1e-3f);
  EXPECT_NEAR((box.y + box.h) * 480.0f / g_winBBox.h, 110.0f, 1e-3f);
  // It starts at (7.5, 88), the lower left corner's start.
  EXPECT_NEAR(forty[0].x, 7.5f, 1e-3f);
  EXPECT_NEAR(forty[0].y, 88.0f, 1e-3f);
  // Full size: bottom at 0 (110 - 110 x 75 / 75).
  plate.ResetModelToSize(100.0f);
  Rt2dPathGetBBox(Quimbles2dPlate::m_Border2dPath, &box);
  EXPECT_NEAR(box.y, 0.0f, 1e-5f);
}

// The curves handed to the toolkit, in screen units: the corner offsets
// 3.75 and 1.005, and the bottom edge's control points at the lagging
// size's bottom.
TEST_F(HudScreens, PlateCornersAndTheLaggingBottomEdge) {
  Quimbles2dPlate plate;
  auto curves = [&](float size, float vel) {
    Quimbles2dPlate::m_Vel = vel;
    host::traceClear();
    host::traceEnable(true);
    plate.ResetModelToSize(size);
    host::traceEnable(false);
    std::vector<std::vector<float>> out;
    for (const std::string& line : host::traceLines()) {
      if (line.rfind("Rt2dPathCurveto(", 0) != 0) continue;
      std::vector<float> values;
      std::stringstream in(line.substr(line.find(',') + 1));
      std::string item;
      while (std::getline(in, item, ',')) values.push_back(std::strtof(item.c_str(), nullptr));
      for (size_t i = 0; i < values.size(); ++i)
        values[i] = i % 2 == 0 ? values[i] * 640.0f / g_winBBox.w : values[i] * 480.0f / g_winBBox.h;
      out.push_back(values);
    }
    return out;
  };
  // Size 100, lagging size 100: bottom y0 = 0, straight bottom edge.
  std::vector<std::vector<float>> c = curves(100.0f, 100.0f);
  ASSERT_EQ(c.size(), 6u);
  const float expected[6][6] = {
      {3.75f, 1.005f, 1.005f, 3.75f, 0.0f, 7.5f},             // lower left
      {1.005f, 106.25f, 3.75f, 108.995f, 7.5f, 110.0f},       // upper left
      {500.0f / 3.0f, 110.0f, 1000.0f / 3.0f, 110.0f, 492.5f, 110.0f},  // top edge
      {496.25f, 108.995f, 498.995f, 106.25f, 500.0f, 102.5f}, // upper right
      {498.995f, 3.75f, 496.25f, 1.005f, 492.5f, 0.0f},       // lower right
      {1000.0f / 3.0f, 0.0f, 500.0f / 3.0f, 0.0f, 7.5f, 0.0f},  // bottom edge, straight
  };
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(c[k][i], expected[k][i], 2e-3f) << "curve " << k << " value " << i;
  // The lagging size 70 behind an activity of 100: the bottom edge bows up
  // to 110 - 110 x 45 / 75 = 44 while the corners stay at 0.
  c = curves(100.0f, 70.0f);
  ASSERT_EQ(c.size(), 6u);
  EXPECT_NEAR(c[5][1], 44.0f, 2e-3f);
  EXPECT_NEAR(c[5][3], 44.0f, 2e-3f);
  EXPECT_NEAR(c[5][5], 0.0f, 2e-3f);
}

TEST_F(HudScreens, PlateStepsFollowTheActivity) {
  Quimbles2dPlate plate;
  // Direction +1 from 98 reaches 100 and stops; -1 from 1 reaches 0 and
  // stops; a still plate stays.
  // A frame without time leaves an opening plate at 0 still opening.
  const struct {
    float from, dir, activity, dirAfter;
    double frame;
  } rows[] = {{98.0f, 1.0f, 100.0f, 0.0f, kFrame60}, {1.0f, -1.0f, 0.0f, 0.0f, kFrame60},
              {50.0f, 1.0f, 53.0f, 1.0f, kFrame60},  {50.0f, 0.0f, 50.0f, 0.0f, kFrame60},
              {50.0f, 1.0f, 56.0f, 1.0f, kFrame30},  {0.0f, 1.0f, 0.0f, 1.0f, 0.0}};
  for (const auto& row : rows) {
    tick(row.frame);
    plate.setActivityForTest(row.from, row.dir);
    plate.HideShowStep();
    EXPECT_NEAR(plate.get_Activity(), row.activity, 0.01f) << row.from;
    EXPECT_EQ(plate.get_FadeDir(), row.dirAfter) << row.from;
  }
  // The lagging size: a fifth of the gap per step from 40 (opening below 40
  // sets it to 40 and builds nothing).
  Quimbles2dPlate::m_Vel = 0.0f;
  plate.setActivityForTest(20.0f, 1.0f);
  plate.Step();
  EXPECT_EQ(Quimbles2dPlate::m_Vel, 40.0f);
  plate.setActivityForTest(90.0f, 1.0f);
  plate.Step();
  EXPECT_FLOAT_EQ(Quimbles2dPlate::m_Vel, 50.0f);
  plate.Step();
  EXPECT_FLOAT_EQ(Quimbles2dPlate::m_Vel, 58.0f);
  // Reset drops the outline and stills the plate.
  plate.set_bShowScrollUpBar(true);
  plate.Reset();
  EXPECT_EQ(Quimbles2dPlate::m_Border2dPath, nullptr);
  EXPECT_FALSE(plate.get_bShowScrollUpBar());
  EXPECT_EQ(plate.get_Activity(), 0.0f);
}

TEST_F(HudScreens, PlateColoursAndTheQuestionMarkOfTheGoldType) {
  Quimbles2dPlate plate;
  HUDScreenDefinition::set_Position(70.0f, 55.0f);
  plate.setActivityForTest(100.0f, 0.0f);
  plate.ResetModelToSize(100.0f);
  plate.set_bShowScrollUpBar(true);
  const auto& open = draw2d([&] { plate.Render(); });
  std::vector<hud2d::Path> paths = hud2d::paths(open);
  ASSERT_EQ(paths.size(), 3u) << "fill, rim, up arrow";
  EXPECT_TRUE(paths[0].fill);
  for (const RwRGBA& c : paths[0].colours) EXPECT_TRUE(sameColour(c, 15, 15, 15, 200));
  EXPECT_FALSE(paths[1].fill);
  EXPECT_TRUE(sameColour(paths[1].colours[0], 55, 55, 155, 0));
  EXPECT_TRUE(sameColour(paths[1].colours[2], 155, 155, 255, 255));
  EXPECT_FLOAT_EQ(paths[1].width, 0.02f);
  EXPECT_TRUE(sameColour(paths[2].colours[3], 125, 125, 255, 255));
  // Drawn at the shared position: the outline's lower left corner at (70, 55).
  EXPECT_NEAR(paths[0].points[0].x, 77.5f, 1e-3f);
  EXPECT_NEAR(paths[0].points[0].y, 55.0f, 1e-3f);
  // The up arrow left of the plate at its top: (-15, 95) from the plate.
  EXPECT_NEAR(paths[2].points[0].x, 55.0f, 1e-3f);
  EXPECT_NEAR(paths[2].points[0].y, 150.0f, 1e-3f);
  EXPECT_TRUE(hud2d::textsOf(open, "?").empty()) << "blue plates show no question mark";

  // Half open: fill alpha 100, the rim's end 127.
  plate.setActivityForTest(50.0f, 0.0f);
  paths = hud2d::paths(draw2d([&] { plate.Render(); }));
  ASSERT_GE(paths.size(), 2u);
  EXPECT_EQ(paths[0].colours[0].alpha, 100);
  EXPECT_EQ(paths[1].colours[2].alpha, 127);
  // Gone: nothing.
  plate.setActivityForTest(0.0f, 0.0f);
  EXPECT_TRUE(draw2d([&] { plate.Render(); }).paths.empty());

  // Gold: the rim's colours, and a black "?" above 90 at (280, 68) (250 +
  // 70 - 40, 13.75 + 55), size 1.5.
  plate.setType(1);
  EXPECT_TRUE(sameColour(hudRGBA(plate.get_Color(2)), 211, 199, 101, 255));
  plate.setActivityForTest(90.0f, 0.0f);
  EXPECT_TRUE(hud2d::textsOf(draw2d([&] { plate.Render(); }), "?").empty());
  plate.setActivityForTest(91.0f, 0.0f);
  const std::vector<hud2d::Text> mark = hud2d::textsOf(draw2d([&] { plate.Render(); }), "?");
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_NEAR(mark[0].u, 280.0f, 1e-3f);
  EXPECT_NEAR(mark[0].v, 68.0f, 1e-3f);
  EXPECT_FLOAT_EQ(mark[0].height, big()->get_fontHeight(1.5f));
  EXPECT_TRUE(sameColour(mark[0].colour, 0, 0, 0, 232));  // 2.55 x 91
  // Another type keeps the colours.
  plate.setType(7);
  EXPECT_EQ(plate.get_Type(), 7);
  EXPECT_TRUE(sameColour(hudRGBA(plate.get_Color(2)), 211, 199, 101, 255));
}

// ---- the disabled-input overlay ----------------------------------------------------------------

TEST_F(HudScreens, TheOverlayFadesInTwentyFiveUpdatesAndDrawsTwoFrames) {
  HUDDisabledInputScreen overlay;
  EXPECT_TRUE(draw2d([&] { overlay.Render(); }).paths.empty()) << "nothing at strength 0";
  overlay.set_Active(true);
  for (int i = 0; i < 24; ++i) overlay.update();
  EXPECT_FLOAT_EQ(overlay.get_CurActivity(), 96.0f);
  overlay.update();
  EXPECT_FLOAT_EQ(overlay.get_CurActivity(), 100.0f);
  overlay.update();
  EXPECT_FLOAT_EQ(overlay.get_CurActivity(), 100.0f);
  const std::vector<hud2d::Path> paths = hud2d::paths(draw2d([&] { overlay.Render(); }));
  ASSERT_EQ(paths.size(), 2u);
  // Colour 1 transparent, colour 2 opaque near-white; the outer frame fades
  // from 1 (bottom corners) to 2 (top), the inner one the other way.
  EXPECT_TRUE(sameColour(paths[0].colours[0], 250, 250, 250, 0));
  EXPECT_TRUE(sameColour(paths[0].colours[2], 250, 250, 250, 255));
  EXPECT_TRUE(sameColour(paths[1].colours[0], 250, 250, 250, 255));
  EXPECT_TRUE(sameColour(paths[1].colours[2], 250, 250, 250, 0));
  EXPECT_FLOAT_EQ(paths[0].width, 0.03f);
  // The frames 0.03 and 0.08 device units inside the box.
  Rt2dBBox outer, inner;
  Rt2dPathGetBBox(HUDDisabledInputScreen::s_Border, &outer);
  Rt2dPathGetBBox(HUDDisabledInputScreen::s_Border1, &inner);
  EXPECT_FLOAT_EQ(outer.x, 0.03f);
  EXPECT_FLOAT_EQ(outer.w, 0.94f);
  EXPECT_FLOAT_EQ(inner.y, 0.08f);
  EXPECT_FLOAT_EQ(inner.h, 0.875f - 0.16f);
  overlay.set_Active(false);
  for (int i = 0; i < 25; ++i) overlay.update();
  EXPECT_FLOAT_EQ(overlay.get_CurActivity(), 0.0f);
}

// ---- the timer -------------------------------------------------------------------------------------------------

TEST_F(HudScreens, TheTimersGhostRestartsWithEachWholeSecond) {
  printed([] { HUDManager::instance(); });
  HUDMouseTimer timer;
  timer.Show(true);
  EXPECT_EQ(timer.getSeconds(), -1.0f);
  EXPECT_FALSE(timer.isTimerActive());
  timer.Show(true);
  EXPECT_EQ(timer.getSeconds(), -1.0f);
  const struct {
    float before, after;
    bool restarts;
  } rows[] = {{26.1f, 25.7f, true}, {25.9f, 25.7f, false}, {30.0f, 29.99f, true}, {-1.0f, 30.0f, false},
              {1.0f, 0.5f, true}};
  for (const auto& row : rows) {
    timer.setSeconds(row.before);
    timer.set_GhostActivityForTest(100.0f);
    timer.setSeconds(row.after);
    EXPECT_EQ(timer.get_GhostActivity() == 0.0f, row.restarts) << row.before << " -> " << row.after;
  }
  // The ghost ages 6 a frame while shown: gone after 17 updates.
  timer.set_GhostActivityForTest(0.0f);
  for (int i = 0; i < 16; ++i) timer.update();
  EXPECT_FLOAT_EQ(timer.get_GhostActivity(), 96.0f);
  timer.update();
  EXPECT_FLOAT_EQ(timer.get_GhostActivity(), 100.0f);
  timer.Show(false);
  timer.set_GhostActivityForTest(0.0f);
  timer.update();
  EXPECT_EQ(timer.get_GhostActivity(), 0.0f) << "a hidden timer stands still";
}

TEST_F(HudScreens, TheTimerDrawsItsNumberShadowAndGhost) {
  printed([] { HUDManager::instance(); });
  HUDMouseTimer timer;
  timer.Show(true);
  timer.setSeconds(26.1f);
  timer.setSeconds(25.7f);
  timer.set_GhostActivityForTest(40.0f);
  const auto& frame = draw2d([&] { timer.Render(); });
  const std::vector<hud2d::Text> all = hud2d::texts(frame);
  ASSERT_EQ(all.size(), 3u);
  // Shadow, number, ghost, each nearer than the one before.
  EXPECT_EQ(all[0].text, "25");
  EXPECT_NEAR(all[0].u, 296.0f, 1e-3f);
  EXPECT_NEAR(all[0].v, 396.0f, 1e-3f);
  EXPECT_FLOAT_EQ(all[0].height, big()->get_fontHeight(0.4f * 1.15f));
  EXPECT_TRUE(sameColour(all[0].colour, 30, 30, 30, 255));
  EXPECT_EQ(all[1].text, "25");
  EXPECT_NEAR(all[1].u, 300.0f, 1e-3f);
  EXPECT_NEAR(all[1].v, 400.0f, 1e-3f);
  EXPECT_FLOAT_EQ(all[1].height, big()->get_fontHeight(0.4f));
  EXPECT_TRUE(sameColour(all[1].colour, 155, 200, 241, 255));
  EXPECT_EQ(all[2].text, "26");
  EXPECT_FLOAT_EQ(all[2].height, big()->get_fontHeight(0.56f));
  EXPECT_TRUE(sameColour(all[2].colour, 155, 200, 241, 120));
  const int d = big()->get_TextLen("26", 0.56f) - big()->get_TextLen("26", 0.4f);
  EXPECT_NEAR(all[2].u, static_cast<float>(static_cast<int>(300.0f - 0.5f * d)), 1e-3f);
  EXPECT_NEAR(all[2].v, static_cast<float>(static_cast<int>(400.0f - 0.05f * d)), 1e-3f);
  EXPECT_LT(all[1].layerDepth, all[0].layerDepth);
  EXPECT_LT(all[2].layerDepth, all[1].layerDepth);

  // At 30 seconds and at ghost 100 no ghost.
  timer.setSeconds(30.0f);
  timer.set_GhostActivityForTest(0.0f);
  EXPECT_EQ(draw2d([&] { timer.Render(); }).texts.size(), 2u);
  timer.setSeconds(12.0f);
  timer.set_GhostActivityForTest(100.0f);
  EXPECT_EQ(draw2d([&] { timer.Render(); }).texts.size(), 2u);
  timer.Show(false);
  EXPECT_TRUE(draw2d([&] { timer.Render(); }).texts.empty());
}

TEST_F(HudScreens, TheTimerRunningOutOffersTheScaresWithNoTime) {
  HUDManager* hud = nullptr;
  printed([&] { hud = HUDManager::instance(); });
  HUDMouseTimer timer;
  timer.Show(true);
  hud->updateMice(3);
  timer.setSeconds(-3.0f);
  EXPECT_EQ(timer.getSeconds(), 0.0f);
  EXPECT_EQ(hud->get_iBestScares(), 3);
  EXPECT_EQ(hud->get_fBestScareTime(), 0);
  // The same result again is not better.
  hud->updateBestMice(3, 4.0f);
  timer.setSeconds(0.0f);
  EXPECT_EQ(hud->get_fBestScareTime(), 4);
}

// ---- the alarm -------------------------------------------------------------------------------------------------

TEST_F(HudScreens, TheWarningTintRampsByWholeStepsAndTurnsAtItsShade) {
  HUDVXDTextEffect alarm;
  alarm.setMode(1);
  EXPECT_EQ(alarm.get_Activity(), 1.0f);
  auto rgb = [](const ZColor& c) {
    return std::vector<int>{c.m_rgba.asAU8[0], c.m_rgba.asAU8[1], c.m_rgba.asAU8[2]};
  };
  EXPECT_EQ(rgb(alarm.get_CurColor()), (std::vector<int>{65, 65, 15}));
  EXPECT_FLOAT_EQ(alarm.get_ColorDir().x, 9.25f);
  EXPECT_FLOAT_EQ(alarm.get_ColorDir().z, 3.0f);
  // Red and green 65 + 9 n (the quarters dropped), blue 15 + 3 n.
  for (int n = 1; n <= 20; ++n) {
    alarm.Step();
    EXPECT_EQ(rgb(alarm.get_CurColor()), (std::vector<int>{65 + 9 * n, 65 + 9 * n, 15 + 3 * n})) << n;
  }
  // The 21st: red 254 > 250 snaps to the bright shade; green and blue
  // already step down.
  alarm.Step();
  EXPECT_EQ(rgb(alarm.get_CurColor()), (std::vector<int>{250, 240, 72}));
  EXPECT_EQ(rgb(alarm.get_TargetColor()), (std::vector<int>{65, 65, 15}));
  EXPECT_FLOAT_EQ(alarm.get_ColorDir().x, -9.25f);
  // The light of scene 2 carries the tint.
  const RwRGBAReal* light = RpLightGetColor(RWWrapper::instance()->getRWScene(2)->getAmbientLight());
  ASSERT_NE(light, nullptr);
  EXPECT_FLOAT_EQ(light->red, 250.0f / 255.0f);
  EXPECT_FLOAT_EQ(light->green, 240.0f / 255.0f);
  EXPECT_FLOAT_EQ(light->blue, 72.0f / 255.0f);
  EXPECT_FLOAT_EQ(light->alpha, 1.0f);
  // The same mode again keeps the phase.
  const ZColor before = alarm.get_CurColor();
  alarm.setMode(1);
  EXPECT_EQ(rgb(alarm.get_CurColor()), rgb(before));
  // Red alert: the red shades' steps.
  alarm.setMode(2);
  EXPECT_EQ(rgb(alarm.get_CurColor()), (std::vector<int>{75, 25, 25}));
  EXPECT_FLOAT_EQ(alarm.get_ColorDir().x, 8.75f);
  EXPECT_FLOAT_EQ(alarm.get_ColorDir().y, 2.5f);
}

TEST_F(HudScreens, TheAlarmsActivityRisesAndFallsByThree) {
  HUDVXDTextEffect alarm;
  alarm.Step();
  EXPECT_EQ(alarm.get_Activity(), 0.0f) << "off: nothing moves";
  alarm.setMode(1);
  int steps = 0;
  while (alarm.get_Activity() < 100.0f && steps < 100) {
    alarm.Step();
    ++steps;
  }
  EXPECT_EQ(steps, 33);
  alarm.setMode(0);
  // The grey light at once.
  const RwRGBAReal* light = RpLightGetColor(RWWrapper::instance()->getRWScene(2)->getAmbientLight());
  EXPECT_FLOAT_EQ(light->red, 165.0f / 255.0f);
  steps = 0;
  while (alarm.get_Activity() > 0.0f && steps < 100) {
    alarm.Step();
    ++steps;
  }
  EXPECT_EQ(steps, 34);
  // An unknown mode keeps the colours and does not start the effect.
  alarm.setMode(7);
  EXPECT_EQ(alarm.get_Activity(), 0.0f);
  alarm.Step();
  EXPECT_EQ(alarm.get_Activity(), 0.0f);
}

TEST_F(HudScreens, TheCaptureTextPulsesInSizeAndAlpha) {
  HUDVXDTextEffect alarm;
  alarm.setMode(3);
  // Not before the activity is full.
  EXPECT_TRUE(draw2d([&] { alarm.Render(); }).texts.empty());
  std::vector<int> alphas;
  for (int i = 0; i < 33; ++i) alarm.Step();
  ASSERT_EQ(alarm.get_Activity(), 100.0f);
  // From here one step a frame: read the size factor's alpha over 20 steps.
  alarm = HUDVXDTextEffect();
  alarm.setMode(3);
  std::vector<int> tops;
  for (int i = 0; i < 80; ++i) {
    alarm.Step();
    if (alarm.get_Activity() < 100.0f) continue;
    const std::vector<hud2d::Text> t = hud2d::textsOf(draw2d([&] { alarm.Render(); }), "SUSPECT CAPTURED");
    ASSERT_EQ(t.size(), 1u);
    alphas.push_back(t[0].colour.alpha);
    if (t[0].colour.alpha == 255) tops.push_back(i);
    EXPECT_TRUE(t[0].colour.red == 255 && t[0].colour.green == 55 && t[0].colour.blue == 55);
    EXPECT_FLOAT_EQ(t[0].height, big()->get_fontHeight(0.3f * alarm.get_CurScale()));
    const int width = big()->get_TextLen("SUSPECT CAPTURED", 0.3f * alarm.get_CurScale());
    EXPECT_NEAR(t[0].u, static_cast<float>(static_cast<int>(320.0f - width / 2.0f)), 1e-3f);
  }
  ASSERT_FALSE(alphas.empty());
  // The size factor saws 1.0 -> 1.5 -> 1.0 in steps of 0.05: alpha 255 x
  // (f - 0.5) runs between 127 and 255.
  int top = 0, bottom = 0;
  for (int a : alphas) {
    EXPECT_GE(a, 127);
    EXPECT_LE(a, 255);
    top += a == 255;
    bottom += a == 127;
  }
  EXPECT_GT(top, 0);
  EXPECT_GT(bottom, 0);
  // One full swing is 20 steps of 0.05 (12 or 13 of alpha each), with at
  // most one step held at either end (the factor is clamped only once past
  // the bound).
  ASSERT_GE(tops.size(), 2u);
  const int period = tops[tops.size() - 1] - tops[tops.size() - 2];
  EXPECT_GE(period, 20);
  EXPECT_LE(period, 22);
  for (size_t i = 1; i < alphas.size(); ++i) EXPECT_LE(std::abs(alphas[i] - alphas[i - 1]), 13) << i;
  // Mode 2 pulses red and draws no text.
  alarm.setMode(2);
  EXPECT_TRUE(draw2d([&] { alarm.Render(); }).texts.empty());
}

}  // namespace
