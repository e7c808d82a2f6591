// The oldest build's loading screen: a centred loading line and a pale red
// log of the reports on black, newest at y 40, lines 27 apart, alpha down by
// 15 a line; six frames a report, nothing while inactive; and this build's
// pass openers, which take no clear flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontEndFixture.h"
#include "Golden.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "QuimblesLoadingScreen.h"
#include "RWUtils.h"
#include "RWWrapper.h"
#include "rwdevice.h"

namespace {

using Recorder = rwhost::RecorderDevice;

class EarlyLoadingScreen : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    // A fresh screen: the fixture's own start-up has reported its steps.
    QuimblesLoadingScreen::destroyInstanceForTest();
    m_screen = QuimblesLoadingScreen::instance();
    m_font = QuimblesFontBase::instance()->get_N2dSSFont();
    ASSERT_NE(m_font, nullptr);
  }
  // Reports without drawing (the screen inactive), so that a test fills the
  // ring quickly; console echoes are swallowed.
  void reportQuietly(const std::vector<std::string>& lines) {
    const bool active = m_screen->get_isActive();
    m_screen->Finish();
    testing::internal::CaptureStdout();
    for (const std::string& line : lines) m_screen->set_DebugingText(line.c_str());
    testing::internal::GetCapturedStdout();
    if (active) m_screen->Start();
  }
  // The x at which a text of this size starts when centred on 320.
  int centredX(const char* text, float size) const {
    return static_cast<int>(320.0f - 0.5f * static_cast<float>(m_font->get_TextLen(text, size)));
  }
  QuimblesLoadingScreen* m_screen = nullptr;
  Quimbles2dFont* m_font = nullptr;
};

TEST_F(EarlyLoadingScreen, StartsInactiveWithItsLoadingLineAndAnEmptyRing) {
  EXPECT_FALSE(m_screen->get_isActive());
  EXPECT_STREQ(m_screen->get_LoadingText(), "NOW LOADING");
  EXPECT_EQ(m_screen->get_DebugTextCurrent(), 0);
  EXPECT_EQ(m_screen->get_ProgressValue(), 0.0f);
  for (int i = 0; i < QuimblesLoadingScreen::kDebugLines; ++i) EXPECT_STREQ(m_screen->get_DebugLine(i), "");
  // Start and Finish only switch it; the text stays.
  m_screen->Start();
  EXPECT_TRUE(m_screen->get_isActive());
  EXPECT_STREQ(m_screen->get_LoadingText(), "NOW LOADING");
  m_screen->Finish();
  EXPECT_FALSE(m_screen->get_isActive());
}

// Three reports, the second empty: the loading line, then the log newest
// first; empty slots (the empty report and the eleven unused) draw nothing
// but keep their places, so "FIRST" stands two lines below "THIRD".
TEST_F(EarlyLoadingScreen, FewReportsKeepTheLogSpacing) {
  reportQuietly({"FIRST", "", "THIRD"});
  m_screen->Start();
  const Pass pass = draw2d([&] { m_screen->Render(); });
  ASSERT_EQ(pass.texts.size(), 3u);
  const fetest::Printed& title = pass.texts[0];
  EXPECT_EQ(title.text, "NOW LOADING");
  EXPECT_NEAR(title.x, centredX("NOW LOADING", 1.0f), 1);
  EXPECT_EQ(title.y, 220);
  EXPECT_NEAR(title.depth, 0.1f, 1e-4f);
  EXPECT_EQ(title.colour.red, 255);
  EXPECT_EQ(title.colour.green, 255);
  EXPECT_EQ(title.colour.blue, 255);
  EXPECT_EQ(title.colour.alpha, 255);
  const struct {
    const char* text;
    int k;
  } lines[] = {{"THIRD", 0}, {"FIRST", 2}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(lines[i].text);
    const fetest::Printed& line = pass.texts[1 + i];
    const int k = lines[i].k;
    EXPECT_EQ(line.text, lines[i].text);
    EXPECT_EQ(line.y, 40 + 27 * k);
    EXPECT_NEAR(line.x, centredX(lines[i].text, 0.7f), 1);
    EXPECT_EQ(line.colour.red, 255);
    EXPECT_EQ(line.colour.green, 155);
    EXPECT_EQ(line.colour.blue, 155);
    EXPECT_EQ(line.colour.alpha, 255 - 15 * k);
    EXPECT_NEAR(line.depth, 0.1f, 1e-4f);
  }
  // The vertical scale is back at 1.0 after the draw.
  EXPECT_EQ(m_font->get_scale_Y(), 1.0f);
}

// Sixteen reports: the ring has wrapped, reports 1 (overwritten) and 2 (the
// slot about to be written) are gone, the newest stands at y 40 and the
// oldest shown (report 3) at 40 + 13 x 27 with alpha 60.
TEST_F(EarlyLoadingScreen, TheRingWrapsAndTheNewestStaysOnTop) {
  std::vector<std::string> reports;
  for (int i = 1; i <= 16; ++i) reports.push_back("REPORT " + std::to_string(i));
  reportQuietly(reports);
  EXPECT_EQ(m_screen->get_DebugTextCurrent(), 1);
  EXPECT_STREQ(m_screen->get_DebugLine(0), "REPORT 16");
  EXPECT_STREQ(m_screen->get_DebugingText(), "REPORT 16");
  m_screen->Start();
  const Pass pass = draw2d([&] { m_screen->Render(); });
  ASSERT_EQ(pass.texts.size(), 15u);
  for (int k = 0; k < 14; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(pass.texts[1 + k].text, "REPORT " + std::to_string(16 - k));
    EXPECT_EQ(pass.texts[1 + k].y, 40 + 27 * k);
  }
  EXPECT_EQ(pass.texts[14].colour.alpha, 60);
}

// A report draws six frames, each cleared to opaque black in the main pass
// with the log in the 2-D pass; the long report is kept to 127 characters.
// Inactive, a report draws nothing and Step draws nothing.
TEST_F(EarlyLoadingScreen, AReportDrawsSixFramesOnlyWhileActive) {
  Recorder& recorder = rwhost::recorder();
  const std::string longLine(200, 'X');
  recorder.reset();
  testing::internal::CaptureStdout();
  m_screen->set_DebugingText(longLine.c_str());
  m_screen->Step();
  const std::string echo = testing::internal::GetCapturedStdout();
  EXPECT_EQ(recorder.framesShown(), 0u);
  EXPECT_EQ(std::string(m_screen->get_DebugLine(0)), std::string(127, 'X'));
  EXPECT_NE(echo.find("INFO: Loading screen echo = " + std::string(127, 'X') + "\n"), std::string::npos);

  m_screen->Start();
  recorder.reset();
  testing::internal::CaptureStdout();
  m_screen->set_DebugingText("Dictionary loaded");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(recorder.framesShown(), 6u);
  const Recorder::Frame& last = recorder.last();
  ASSERT_GE(last.count(Recorder::Op::Clear), 1);
  for (const auto& r : last.records) {
    if (r.op != Recorder::Op::Clear) continue;
    EXPECT_EQ(r.colour.red, 0);
    EXPECT_EQ(r.colour.green, 0);
    EXPECT_EQ(r.colour.blue, 0);
    EXPECT_EQ(r.colour.alpha, 255);
    EXPECT_EQ(r.clearMode, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  }
  bool newest = false;
  for (const auto& t : last.texts) newest = newest || last.text(t) == "Dictionary loaded";
  EXPECT_TRUE(newest);
}

// Without a camera in scene 1 the 2-D pass does not begin and the flag
// keeps what the main pass left; the parallel pass begins without a clear.
TEST_F(EarlyLoadingScreen, PassOpenersWithoutAFlag) {
  RWWrapper* rw = RWWrapper::instance();
  Recorder& recorder = rwhost::recorder();
  recorder.reset();
  rw->beginParallelRenderUpdate();
  EXPECT_TRUE(rw->getCameraUpdateFlag());
  EXPECT_EQ(recorder.current().count(Recorder::Op::Clear), 0);
  rw->endParallelRenderUpdate();
  EXPECT_FALSE(rw->getCameraUpdateFlag());

  // The camera goes as the layer takes it down: attachments, then itself.
  RwCamera* camera2d = rw->getRWScene(1)->getCamera();
  ASSERT_NE(camera2d, nullptr);
  CameraDestroyAttachments(camera2d);
  rw->getRWScene(1)->setCamera(nullptr);
  rw->beginRenderUpdate();
  EXPECT_TRUE(rw->getCameraUpdateFlag());
  EXPECT_EQ(recorder.current().count(Recorder::Op::Clear), 1);
  rw->begin2dRenderUpdate();
  EXPECT_TRUE(rw->getCameraUpdateFlag());
  rw->endRenderUpdate();
  EXPECT_FALSE(rw->getCameraUpdateFlag());
  rw->begin2dRenderUpdate();
  EXPECT_FALSE(rw->getCameraUpdateFlag());
}

// The log as the rasterising device draws it: four reports over black.
class EarlyLoadingScreenGolden : public EarlyLoadingScreen {
 protected:
  void SetUp() override {
    EarlyLoadingScreen::SetUp();
    m_device = &useRasterDevice(1);
  }
  rwraster::RasterDevice* m_device = nullptr;
};

TEST_F(EarlyLoadingScreenGolden, LoadingLog) {
  reportQuietly({"Game data loading", "Dictionary loading finished", "Level package read"});
  m_screen->Start();
  testing::internal::CaptureStdout();
  m_screen->set_DebugingText("First game frame rendering... Now loading... ");
  testing::internal::GetCapturedStdout();
  const rwraster::Frame shown = m_device->lastFrame();
  ASSERT_NE(shown.rgba, nullptr);
  EXPECT_TRUE(rastertest::matchesGolden("early_loading_log", shown.rgba, shown.width, shown.height));
}

}  // namespace
