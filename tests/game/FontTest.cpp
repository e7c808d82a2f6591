// The game's fonts over the graphics kit stand-in: the font set, text
// heights and widths, placement in the 640 x 480 screen, scales, depth and
// colours of every kind of print, formatted text and its 79-character
// lines, and the debug system font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "HostFiles.h"
#include "HostTrace.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "QuimblesSystemFont.h"
#include "RWLayerFixture.h"
#include "RwFontFixture.h"
#include "rw2d.h"
#include "rwcamera.h"
#include "rwdevice.h"
#include "rwsky.h"

namespace fs = std::filesystem;

namespace {

using Recorder = rwhost::RecorderDevice;

std::string show(const RwRGBA& c) {
  return "(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
         std::to_string(c.alpha) + ")";
}
std::string corners(const Recorder::TextRecord& t) {
  return show(t.colors[0]) + show(t.colors[1]) + show(t.colors[2]) + show(t.colors[3]);
}
std::string corners(const RwRGBA& a, const RwRGBA& b, const RwRGBA& c, const RwRGBA& d) {
  return show(a) + show(b) + show(c) + show(d);
}

RwUInt32 dither() {
  RwUInt32 value = 0;
  RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &value);
  return value;
}

// A fresh RenderWare layer over a data root holding the demo fonts (written
// by the kit's font fixture), and the font set it builds.
class Fonts : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    char dir[] = "/tmp/fonts-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_root = dir;
    writeFont("t12", rwfixture::t12Spec());
    writeFont("fbigtxt3", rwfixture::fbigtxt3Spec());
    host::filesSetDataRoot(m_root.c_str());
    rw = start();
    fonts = QuimblesFontBase::instance();
    small = fonts->get_N2dSSFont();
    big = fonts->get_N2dFBFont();
    ASSERT_TRUE(small->isLoaded());
    ASSERT_TRUE(big->isLoaded());
    m_savedBox = g_winBBox;
  }
  void TearDown() override {
    g_winBBox = m_savedBox;
    RWLayer::TearDown();
    host::filesSetDataRoot(nullptr);
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }

  void writeFont(const char* name, const rwfixture::FontSpec& spec) {
    ASSERT_TRUE(rwfixture::writeFile((m_root / "fonts" / "2D" / (std::string(name) + ".met")).string(),
                                     rwfixture::fontFile(spec)));
  }

  // Runs the prints inside the frame's 2D phase and answers that frame's
  // draw list.
  template <class Prints>
  const Recorder::Frame& draw(Prints prints) {
    rwhost::recorder().reset();
    rw->begin2dRenderUpdate(false);
    prints();
    rw->end2dRenderUpdate();
    return rwhost::recorder().current();
  }
  static std::vector<std::string> texts(const Recorder::Frame& f) {
    std::vector<std::string> out;
    for (const Recorder::TextRecord& t : f.texts) out.emplace_back(f.text(t));
    return out;
  }

  // Where a 640 x 480 position lands in 2D units.
  static float mapX(int x) { return g_winBBox.x + g_winBBox.w * x / 640.0f; }
  static float mapY(int y) { return g_winBBox.y + g_winBBox.h * y / 480.0f; }

  fs::path m_root;
  Rt2dBBox m_savedBox{};
  RWWrapper* rw = nullptr;
  QuimblesFontBase* fonts = nullptr;
  Quimbles2dFont* small = nullptr;
  Quimbles2dFont* big = nullptr;
};

TEST_F(Fonts, FontSetIsBuiltAndTakenDownInOrder) {
  EXPECT_EQ(QuimblesFontBase::instance(), fonts);
  EXPECT_STREQ(rwhost::rt2dFontName(small->get_Font()), "t12");
  EXPECT_STREQ(rwhost::rt2dFontName(big->get_Font()), "fbigtxt3");
  EXPECT_EQ(fonts->get_systemFont()->getFontWidth(), 8);

  host::traceEnable(true);
  QuimblesFontBase::destroyInstanceForTest();
  QuimblesFontBase* again = QuimblesFontBase::instance();
  host::traceEnable(false);
  ASSERT_NE(again, nullptr);
  std::vector<std::string> calls;
  for (const std::string& line : host::traceLines()) {
    if (line.rfind("RtCharset", 0) == 0 || line.rfind("Rt2dFont", 0) == 0)
      calls.push_back(line.substr(0, line.find("Destroy(") == std::string::npos ? line.size() : line.find('(')));
  }
  // Down: the small font, the big font, then the system font's sets. Up: the
  // system font's four sets in their colours, then "t12", then "fbigtxt3",
  // each read from the folder "fonts/2D/".
  const std::vector<std::string> expected = {
      "Rt2dFontDestroy",
      "Rt2dFontDestroy",
      "RtCharsetDestroy",
      "RtCharsetDestroy",
      "RtCharsetDestroy",
      "RtCharsetDestroy",
      "RtCharsetCreate((100, 255, 255, 255), (0, 0, 0, 200))",
      "RtCharsetCreate((100, 255, 0, 255), (50, 50, 50, 200))",
      "RtCharsetCreate((255, 50, 50, 255), (0, 0, 0, 200))",
      "RtCharsetCreate((255, 255, 255, 255), (0, 0, 0, 200))",
      "Rt2dFontSetPath(\"fonts/2D/\")",
      "Rt2dFontRead(\"t12\")",
      "Rt2dFontSetPath(\"fonts/2D/\")",
      "Rt2dFontRead(\"fbigtxt3\")",
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(again->get_systemFont()->getFontWidth(), 8);
}

TEST_F(Fonts, MissingFontPrintsAnErrorAndDrawsNothing) {
  fs::remove(m_root / "fonts" / "2D" / "fbigtxt3.met");
  Quimbles2dFont font;
  testing::internal::CaptureStdout();
  font.loadFont("fbigtxt3");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: font reading error!!!");
  EXPECT_FALSE(font.isLoaded());
  EXPECT_EQ(font.get_fontHeight(1.0f), 0.0f);
  EXPECT_EQ(font.get_TextLen("abc", 1.0f), 0);
  char text[] = "abc def";
  const Recorder::Frame& f = draw([&] {
    const ZColor white(255, 255, 255, 255);
    font.PrintText("abc", 10, 10, 1.0f, white, 0.5f);
    font.PrintText1(text, 10, 10, 1.0f, white, 0.5f);
    font.PrintText("abc", 10, 10, 100, 1.0f, white, 0.5f, 100.0f);
    font.PrintRotateText("abc", 10, 10, 1.0f, white, 0.5f, 45.0f);
  });
  EXPECT_TRUE(f.texts.empty());

  // A font read again replaces the one held (which is destroyed).
  font.loadFont("t12");
  EXPECT_TRUE(font.isLoaded());
  host::traceEnable(true);
  font.loadFont("fbigtxt3");
  host::traceEnable(false);
  EXPECT_FALSE(font.isLoaded());
  const std::vector<std::string> lines = host::traceLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("Rt2dFontDestroy(", 0), 0u) << lines[0];
}

// Heights: the font height * (s * 2), "t12" 0.02 and "fbigtxt3" 0.07.
// Widths: 640 * the toolkit width at that height, truncated; "t12" advances
// 6 of 12 pixels per character, "fbigtxt3" 18 of 24. The font's scales
// never change a width.
TEST_F(Fonts, HeightsAndWidths) {
  EXPECT_FLOAT_EQ(small->get_fontHeight(0.5f), 0.02f);
  EXPECT_FLOAT_EQ(small->get_fontHeight(0.7f), 0.028f);
  EXPECT_FLOAT_EQ(big->get_fontHeight(1.0f), 0.14f);
  struct Case {
    Quimbles2dFont* font;
    const char* text;
    float size;
    int width;
  };
  const Case cases[] = {
      {small, "abc", 0.5f, 19},               // 19.2
      {small, "Use system font", 0.7f, 134},  // 134.4
      {big, "abc", 1.0f, 201},                // 640 x 0.14 x 54 / 24 = 201.6
      {small, "", 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    c.font->set_scale_X(1.0f);
    c.font->set_scale_Y(1.0f);
    EXPECT_EQ(c.font->get_TextLen(c.text, c.size), c.width);
    c.font->set_scale_X(2.5f);
    c.font->set_scale_Y(3.0f);
    EXPECT_EQ(c.font->get_TextLen(c.text, c.size), c.width);
  }
  EXPECT_EQ(small->get_TextLen(nullptr, 1.0f), 0);
}

// One line: the mapped position, the scales, the height for s (the vertical
// scale acts once, through the transformation), the colour on every corner,
// the layer depth between the 2D camera's clip planes; dithering is off for
// the draw and put back.
TEST_F(Fonts, PrintTextPlacesScalesAndLayers) {
  RwCamera* camera = scene(1)->getCamera();
  const float nearPlane = RwCameraGetNearClipPlane(camera);
  const float farPlane = RwCameraGetFarClipPlane(camera);
  ASSERT_EQ(nearPlane, 1.0f);
  ASSERT_EQ(farPlane, 30.0f);
  EXPECT_EQ(g_winBBox.x, 0.0f);
  EXPECT_EQ(g_winBBox.w, 1.0f);
  EXPECT_FLOAT_EQ(g_winBBox.h, 0.875f);

  const Rt2dBBox boxes[] = {g_winBBox, {0.1f, 0.2f, 0.5f, 0.4f}};
  struct Case {
    int x, y;
    float scaleX, scaleY, size, depth;
  };
  const Case cases[] = {
      {0, 0, 1.0f, 1.0f, 0.5f, 0.0f},
      {320, 240, 1.5f, 2.0f, 0.5f, 0.25f},
      {640, 480, 1.0f, 0.5f, 1.0f, 1.0f},
      {25, 30, 1.0f, 1.0f, 0.7f, 0.00001f},
  };
  const ZColor colour(10, 20, 30, 40);
  for (const Rt2dBBox& box : boxes) {
    g_winBBox = box;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " box x " + std::to_string(box.x));
      small->set_scale_X(c.scaleX);
      small->set_scale_Y(c.scaleY);
      ASSERT_EQ(dither(), 1u);
      const Recorder::Frame& f = draw([&] { small->PrintText("Hi there", c.x, c.y, c.size, colour, c.depth); });
      ASSERT_EQ(f.texts.size(), 1u);
      const Recorder::TextRecord& t = f.texts[0];
      EXPECT_EQ(f.text(t), "Hi there");
      EXPECT_FLOAT_EQ(t.position().x, mapX(c.x));
      EXPECT_FLOAT_EQ(t.position().y, mapY(c.y));
      EXPECT_FLOAT_EQ(t.ctm.a, c.scaleX);
      EXPECT_FLOAT_EQ(t.ctm.d, c.scaleY);
      EXPECT_EQ(t.ctm.b, 0.0f);
      EXPECT_EQ(t.ctm.c, 0.0f);
      EXPECT_FLOAT_EQ(t.height, 0.02f * (c.size * 2.0f));
      EXPECT_FLOAT_EQ(t.layerDepth, nearPlane + c.depth * (farPlane - nearPlane));
      const RwRGBA want = {10, 20, 30, 40};
      EXPECT_EQ(corners(t), corners(want, want, want, want));
      // Dithering off for the draw, restored after; the transformation popped.
      const Recorder::Record* record = nullptr;
      for (const Recorder::Record& r : f.records)
        if (r.op == Recorder::Op::Text2D) record = &r;
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(f.states[record->states].sky[rpSKYRENDERSTATEDITHER], 0u);
      EXPECT_EQ(dither(), 1u);
      EXPECT_EQ(rwhost::rt2dCTMDepth(), 1);
    }
  }
  // A dithering state of 0 before the print is 0 after it too.
  RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, nullptr);
  draw([&] { small->PrintText("x", 1, 1, 1.0f, colour, 0.5f); });
  EXPECT_EQ(dither(), 0u);
}

// A line printed at size s with the scales (x, y) stands get_fontHeight(s
// x y) tall and is as wide as get_TextLen measures it at s x x: the
// callers centre texts and stack lines by these two measures. Worked from
// the demo fonts ("fbigtxt3" 0.07 high, 18 of 24 pixels a character;
// "t12" 0.02 high, 6 of 12) at the callers' own sizes and scales: height
// = font height x 2 x s x y in 2D units, width = 640 x font height x 2 x s
// x characters x advance / cell x x in 640-wide units.
TEST_F(Fonts, ALineIsDrawnAsTheCallersMeasureIt) {
  struct Case {
    Quimbles2dFont* font;
    const char* text;
    float size, scaleX, scaleY;
    float height;  // 2D units
    float width;   // 640-wide units
    int measured;  // get_TextLen at size x scale x
  };
  const Case cases[] = {
      {big, "SPEECH", 1.0f, 0.19f, 0.19f, 0.0266f, 76.608f, 76},             // a menu line
      {big, "QUIT THE GAME?", 1.0f, 0.23f, 0.34f, 0.0476f, 216.384f, 216},   // a dialog line
      {big, "STANDBY", 1.0f, 0.24f, 0.32f, 0.0448f, 112.896f, 112},          // the loading lamp
      {big, "LOADING...", 0.3f, 1.0f, 1.4f, 0.0588f, 201.6f, 201},           // the loading text
      {small, "Memory card checked", 0.7f, 1.0f, 1.4f, 0.0392f, 170.24f, 170},  // a loading step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    c.font->set_scale_X(c.scaleX);
    c.font->set_scale_Y(c.scaleY);
    const Recorder::Frame& f =
        draw([&] { c.font->PrintText(c.text, 100, 200, c.size, ZColor(255, 255, 255, 255), 0.5f); });
    ASSERT_EQ(f.texts.size(), 1u);
    const Recorder::TextRecord& t = f.texts[0];
    EXPECT_NEAR(t.ctm.d * t.height, c.height, 1e-6f);
    EXPECT_NEAR(t.ctm.d * t.height, c.font->get_fontHeight(c.size * c.scaleY), 1e-6f);
    EXPECT_NEAR(t.ctm.a * t.width * 640.0f / g_winBBox.w, c.width, 1e-3f);
    EXPECT_EQ(c.font->get_TextLen(c.text, c.size * c.scaleX), c.measured);
    c.font->set_scale_X(1.0f);
    c.font->set_scale_Y(1.0f);
  }
}

TEST_F(Fonts, NothingIsDrawnWithoutTheTwoDimensionalBrush) {
  Rt2dBrush* brush = scene(1)->get2dBrush();
  scene(1)->set2dBrush(nullptr);
  char text[] = "abcdefgh";
  const ZColor white(255, 255, 255, 255);
  const Recorder::Frame& f = draw([&] {
    small->PrintText("abc", 10, 10, 1.0f, white, 0.5f);
    small->PrintText1(text, 10, 10, 1.0f, white, 0.5f);
    small->PrintText("abc", 10, 10, 100, 1.0f, white, 0.5f, 100.0f);
    small->PrintRotateText("abc", 10, 10, 1.0f, white, 0.5f, 45.0f);
    EXPECT_EQ(small->PrintTextFormattedIn(text, 10, 10, 600, 1.0f, white, 0.5f, 100.0f, 0), 0);
  });
  scene(1)->set2dBrush(brush);
  EXPECT_TRUE(f.texts.empty());
  EXPECT_EQ(rwhost::rt2dCTMDepth(), 1);
  EXPECT_EQ(dither(), 1u);
}

// A line whose end fades: all but the last six characters in A, then up to
// three from A to yellow, then the rest from yellow to transparent; each
// piece starts where the last ended, and the text comes back unchanged.
TEST_F(Fonts, PrintText1FadesTheLastSixCharacters) {
  const RwRGBA a = {10, 20, 30, 255};
  const RwRGBA b = {255, 255, 0, 255};
  const RwRGBA c = {10, 20, 30, 0};
  const std::string solid = corners(a, a, a, a);
  const std::string toYellow = corners(a, b, b, a);
  const std::string toClear = corners(b, c, c, b);
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
    std::vector<std::string> colours;
  };
  const Case cases[] = {
      {"Hello World", {"Hello", " Wo", "rld"}, {solid, toYellow, toClear}},
      {"abcdefg", {"a", "bcd", "efg"}, {solid, toYellow, toClear}},
      {"abcdef", {"abc", "def"}, {toYellow, toClear}},
      {"abcde", {"ab", "cde"}, {toYellow, toClear}},
      {"abcd", {"a", "bcd"}, {toYellow, toClear}},
      {"abc", {"abc"}, {toClear}},
      {"ab", {"ab"}, {toClear}},
      {"", {}, {}},
  };
  small->set_scale_X(1.0f);
  small->set_scale_Y(1.0f);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    char text[32];
    std::strcpy(text, k.text);
    const Recorder::Frame& f = draw([&] { small->PrintText1(text, 64, 96, 0.5f, ZColor(10, 20, 30, 77), 0.1f); });
    EXPECT_STREQ(text, k.text);
    ASSERT_EQ(texts(f), k.pieces);
    float x = mapX(64);
    for (size_t i = 0; i < f.texts.size(); ++i) {
      EXPECT_EQ(corners(f.texts[i]), k.colours[i]) << i;
      EXPECT_FLOAT_EQ(f.texts[i].position().x, x) << i;
      EXPECT_FLOAT_EQ(f.texts[i].position().y, mapY(96)) << i;
      x += f.texts[i].width;
    }
  }
}

// Flowed text fades in over two sweeps of the fade value; the box runs from
// height y down to the bottom of the screen.
TEST_F(Fonts, FlowedTextFadesInOverTwoSweeps) {
  small->set_scale_X(1.0f);
  small->set_scale_Y(1.0f);
  const ZColor colour(200, 100, 50, 9);
  auto rgba = [](RwUInt8 alpha) { return RwRGBA{200, 100, 50, alpha}; };
  struct Case {
    float fade;
    std::string colours;
  };
  const Case cases[] = {
      {0.0f, corners(rgba(0), rgba(0), rgba(0), rgba(0))},
      {30.0f, corners(rgba(150), rgba(0), rgba(0), rgba(150))},
      {50.0f, corners(rgba(250), rgba(0), rgba(0), rgba(250))},
      {80.0f, corners(rgba(250), rgba(150), rgba(150), rgba(250))},
      {100.0f, corners(rgba(250), rgba(250), rgba(250), rgba(250))},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fade);
    const Recorder::Frame& f =
        draw([&] { small->PrintText("one two three four", 64, 240, 640, 0.5f, colour, 0.5f, k.fade); });
    ASSERT_FALSE(f.texts.empty());
    EXPECT_EQ(f.text(f.texts[0]), "one two three four");
    EXPECT_EQ(corners(f.texts[0]), k.colours);
    // The first line's top at height y: the box is h * y / 480 + one line
    // height tall from the bottom, lines of that height from its top.
    EXPECT_FLOAT_EQ(f.texts[0].position().x, mapX(64));
    EXPECT_FLOAT_EQ(f.texts[0].position().y, g_winBBox.h * 240 / 480.0f);
  }
  // A narrow box breaks the text into lines, each one line height lower.
  const Recorder::Frame& f = draw([&] { small->PrintText("one two three four", 0, 240, 40, 0.5f, colour, 0.5f, 100); });
  ASSERT_GE(f.texts.size(), 2u);
  EXPECT_NEAR(f.texts[0].position().y - f.texts[1].position().y, small->get_fontHeight(0.5f), 1e-6f);
}

// Turned about its centre: the anchor goes back by half the text's
// measured width at s and by half its drawn height, get_fontHeight(s x the
// vertical scale) = 0.02 x 2 x 0.5 x 1.5 = 0.03; the text is shown at the
// height for s (0.02) and scaled by (2, 1.5).
TEST_F(Fonts, RotatedTextTurnsAboutItsCentreAndLeavesDitheringAlone) {
  small->set_scale_X(2.0f);
  small->set_scale_Y(1.5f);
  host::traceEnable(true);
  const Recorder::Frame& f = draw([&] { small->PrintRotateText("spin", 320, 240, 0.5f, ZColor(1, 2, 3, 4), 0.5f, 180.0f); });
  host::traceEnable(false);
  ASSERT_EQ(f.texts.size(), 1u);
  const Recorder::TextRecord& t = f.texts[0];
  const float halfWidth = (g_winBBox.x + g_winBBox.w * small->get_TextLen("spin", 0.5f) / 640.0f) / 2.0f;
  const float halfHeight = 0.015f;
  // Turned half round: the anchor lies half the text's size beyond the point.
  EXPECT_NEAR(t.position().x, mapX(320) + halfWidth, 1e-6f);
  EXPECT_NEAR(t.position().y, mapY(240) + halfHeight, 1e-6f);
  EXPECT_NEAR(t.ctm.a, -2.0f, 1e-6f);
  EXPECT_NEAR(t.ctm.d, -1.5f, 1e-6f);
  EXPECT_FLOAT_EQ(t.height, 0.02f);
  EXPECT_NEAR(-t.ctm.d * t.height, 2.0f * halfHeight, 1e-6f) << "the text is as tall as the anchor went back";
  const RwRGBA want = {1, 2, 3, 4};
  EXPECT_EQ(corners(t), corners(want, want, want, want));
  for (const std::string& line : host::traceLines()) EXPECT_EQ(line.rfind("RpSkyRenderState", 0), std::string::npos) << line;
  EXPECT_EQ(rwhost::rt2dCTMDepth(), 1);
}

// Formatted text through its five-line window.
TEST_F(Fonts, FormattedTextShowsAPercentageThroughAFiveLineWindow) {
  small->set_scale_X(1.0f);
  small->set_scale_Y(1.0f);
  const ZColor colour(255, 255, 255, 255);
  const float size = 0.5f;  // 6.4 units per character
  const int lineStep = static_cast<int>(1.5f * static_cast<int>(480 * small->get_fontHeight(size)));
  ASSERT_EQ(lineStep, 13);

  {  // All of three short words: one line, drawn whole at (x, y).
    char text[] = "one two six";
    int result = -2;
    const Recorder::Frame& f =
        draw([&] { result = small->PrintTextFormattedIn(text, 40, 300, 600, size, colour, 0.1f, 100.0f, 0); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(texts(f), std::vector<std::string>{"one two six"});
    EXPECT_FLOAT_EQ(f.texts[0].position().x, mapX(40));
    EXPECT_FLOAT_EQ(f.texts[0].position().y, mapY(300));
    EXPECT_STREQ(text, "one two six");
  }
  {  // Half of it: the visible five characters with a fading end.
    char text[] = "one two six";
    int result = -2;
    const Recorder::Frame& f =
        draw([&] { result = small->PrintTextFormattedIn(text, 40, 300, 600, size, colour, 0.1f, 50.0f, 0); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(texts(f), (std::vector<std::string>{"on", "e t"}));
    EXPECT_STREQ(text, "one two six");
  }
  {  // Eight one-word lines from line 2: lines 2 to 6, each 1.5 lines lower.
    char text[] = "aaa0 aaa1 aaa2 aaa3 aaa4 aaa5 aaa6 aaa7";
    int result = -2;
    const Recorder::Frame& f =
        draw([&] { result = small->PrintTextFormattedIn(text, 40, 300, 40, size, colour, 0.1f, 100.0f, 2); });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(texts(f), (std::vector<std::string>{"aaa2", "aaa3", "aaa4", "aaa5", "aaa6"}));
    for (size_t i = 0; i < f.texts.size(); ++i)
      EXPECT_FLOAT_EQ(f.texts[i].position().y, mapY(300 - 13 * static_cast<int>(i))) << i;
    EXPECT_STREQ(text, "aaa0 aaa1 aaa2 aaa3 aaa4 aaa5 aaa6 aaa7");
  }
  {  // Cut inside the window's last line: that line fades; the answer is its number.
    char text[] = "aaa0 aaa1 aaa2 aaa3";
    int result = -2;
    const Recorder::Frame& f =
        draw([&] { result = small->PrintTextFormattedIn(text, 40, 300, 40, size, colour, 0.1f, 60.0f, 0); });
    // 60% of 19 characters: 11, so "aaa0", "aaa1" and three of "aaa2".
    EXPECT_EQ(result, 2);
    EXPECT_EQ(texts(f), (std::vector<std::string>{"aaa0", "aaa1", "aaa"}));
  }
  {  // Empty text: -1; a word wider than the width stops at once.
    char empty[] = "";
    char wide[] = "abcdefghijklmnop next";
    int r1 = 0, r2 = 0, r3 = 0;
    const Recorder::Frame& f = draw([&] {
      r1 = small->PrintTextFormattedIn(empty, 40, 300, 600, size, colour, 0.1f, 100.0f, 0);
      r2 = small->PrintTextFormattedIn(wide, 40, 300, 40, size, colour, 0.1f, 100.0f, 0);
      r3 = small->PrintTextFormattedIn(wide, 40, 300, 600, size, colour, 0.1f, -50.0f, 0);
    });
    EXPECT_EQ(r1, -1);
    EXPECT_EQ(r2, -1);
    EXPECT_EQ(r3, 0);  // a negative percentage shows nothing of line 0
    EXPECT_TRUE(f.texts.empty());
  }
}

// The next line: the whole text when strictly narrower than w, else the
// text cut at its last space that gives a part no wider than w.
TEST_F(Fonts, NextFormattedLineCutsAtTheLastSpaceThatFits) {
  const float size = 0.5f;
  char text[] = "ab cd ef";
  const int whole = small->get_TextLen(text, size);
  const int abcd = small->get_TextLen("ab cd", size);
  const int ab = small->get_TextLen("ab", size);
  struct Case {
    float width;
    const char* line;
  };
  const Case cases[] = {
      {static_cast<float>(whole + 1), "ab cd ef"}, {static_cast<float>(whole), "ab cd"},
      {static_cast<float>(abcd), "ab cd"},         {static_cast<float>(abcd - 1), "ab"},
      {static_cast<float>(ab), "ab"},              {static_cast<float>(ab - 1), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    char line[Quimbles2dFont::kLineBufferSize];
    std::memset(line, 'x', sizeof line);
    small->GetNextFormattedLine(text, line, c.width, size);
    EXPECT_STREQ(line, c.line);
    EXPECT_STREQ(text, "ab cd ef");
  }
}

// Lines of formatted text never pass 79 characters, however wide the box:
// a long text breaks at the last space within 79 characters, and a word
// longer than that stands on no line.
TEST_F(Fonts, FormattedLinesHoldAtMost79Characters) {
  std::string source;
  for (int i = 0; source.size() < 300; ++i) source += "word" + std::to_string(i % 10) + " ";
  source.pop_back();
  std::vector<char> text(source.begin(), source.end());
  text.push_back('\0');
  const float size = 0.01f;  // narrow glyphs: width is never the limit
  const int width = 100000;

  char line[Quimbles2dFont::kLineBufferSize + 16];
  std::memset(line, '#', sizeof line);
  small->GetNextFormattedLine(text.data(), line, width, size);
  EXPECT_EQ(std::strlen(line), 77u);  // "word0 ... word2" up to the last space before 80
  EXPECT_EQ(source.compare(0, 77, line), 0);
  EXPECT_EQ(line[Quimbles2dFont::kLineBufferSize], '#');  // nothing written past the buffer

  int result = -2;
  const Recorder::Frame& f = draw([&] {
    result = small->PrintTextFormattedIn(text.data(), 0, 400, width, size, ZColor(1, 1, 1, 255), 0.1f, 100.0f, 0);
  });
  const std::vector<std::string> lines = texts(f);
  ASSERT_EQ(result, static_cast<int>(lines.size()) - 1);
  std::string joined;
  for (const std::string& l : lines) {
    EXPECT_LE(l.size(), 79u);
    joined += (joined.empty() ? "" : " ") + l;
  }
  EXPECT_EQ(joined, source);
  EXPECT_EQ(std::string(text.data()), source);

  // One word of 100 characters: no line fits the buffer.
  std::string longWord(100, 'w');
  std::vector<char> lw(longWord.begin(), longWord.end());
  lw.push_back('\0');
  small->GetNextFormattedLine(lw.data(), line, width, size);
  EXPECT_STREQ(line, "");
  // Exactly 79 characters: taken whole.
  std::vector<char> exact(79, 'e');
  exact.push_back('\0');
  small->GetNextFormattedLine(exact.data(), line, width, size);
  EXPECT_EQ(std::strlen(line), 79u);
}

// The system font prints at (int(x * 640 / 512), int(y * 480 / 448)) with
// the character set of the colour asked for.
TEST_F(Fonts, SystemFontScalesPositionsToTheRaster) {
  QuimblesSystemFont* font = fonts->get_systemFont();
  EXPECT_EQ(font->getFontWidth(), 8);
  struct Case {
    int x, y, set, rasterX, rasterY;
  };
  const Case cases[] = {
      {25, 30, 0, 31, 32}, {40, 15, 3, 50, 16}, {20, 43, 1, 25, 46}, {140, 56, 2, 175, 60}, {511, 447, 0, 638, 478},
  };
  const Recorder::Frame& f = draw([&] {
    for (const Case& c : cases) font->PrintText("text", c.x, c.y, c.set);
    font->PrintText(nullptr, 1, 1, 0);
    font->PrintText("bad set", 1, 1, 4);
    font->PrintText("bad set", 1, 1, -1);
  });
  ASSERT_EQ(f.charsets.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(f.charsets[i].x, cases[i].rasterX) << i;
    EXPECT_EQ(f.charsets[i].y, cases[i].rasterY) << i;
    EXPECT_EQ(f.charsets[i].charset, font->get_Charset(cases[i].set)) << i;
    EXPECT_EQ(f.text(f.charsets[i]), "text");
  }
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(font->get_Charset(i), font->get_Charset(j));
}

// The committed demo fonts are the writer's own, byte for byte (the writer,
// make_rw_fonts, writes them into data/demo from these same specs).
TEST(DemoFonts, TheCommittedFilesAreWhatTheWriterWrites) {
  struct Font {
    const char* name;
    rwfixture::FontSpec spec;
  };
  const Font demo[] = {{"t12", rwfixture::t12Spec()}, {"fbigtxt3", rwfixture::fbigtxt3Spec()}};
  for (const Font& font : demo) {
    SCOPED_TRACE(font.name);
    const fs::path path = fs::path(QUIMBLES_DEMO_DATA) / "fonts" / "2D" / (std::string(font.name) + ".met");
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    std::vector<uint8_t> committed;
    uint8_t chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) committed.insert(committed.end(), chunk, chunk + n);
    std::fclose(file);
    EXPECT_TRUE(committed == rwfixture::fontFile(font.spec)) << "differs from the writer's; run make_rw_fonts data/demo";
  }
}

}  // namespace
