// The graphics kit's 2D toolkit, bitmap fonts and character sets.
#include <cmath>
#include <string>
#include <vector>

#include "HostFiles.h"
#include "RwFontFixture.h"
#include "RwKitFixture.h"

namespace {

class Rw2d : public RwKit {
 protected:
  void SetUp() override {
    RwKit::SetUp();
    camera = makeCamera();
    const RwV2d window{1.0f, 0.875f};
    RwCameraSetViewWindow(camera, &window);
    RwCameraSetNearClipPlane(camera, 1.0f);
    RwCameraSetFarClipPlane(camera, 30.0f);
    ASSERT_TRUE(Rt2dOpen(camera));
    brush = Rt2dBrushCreate();
    // The demo data's fonts, found through the host's data root.
    ASSERT_TRUE(Rt2dFontSetPath("host0:fonts/2D/"));
  }
  void TearDown() override {
    Rt2dBrushDestroy(brush);
    Rt2dClose();
    destroyCamera(camera);
    RwKit::TearDown();
  }
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
};

TEST_F(Rw2d, TheClipPathIsTheVisibleAreaInSquareUnits) {
  ASSERT_TRUE(Rt2dDeviceSetFlat(0.5f));
  EXPECT_EQ(rwhost::rt2dFlatness(), 0.5f);
  EXPECT_FALSE(Rt2dDeviceSetFlat(0.0f));
  Rt2dPath* path = Rt2dPathCreate();
  ASSERT_TRUE(Rt2dDeviceGetClippath(path));
  Rt2dBBox box;
  Rt2dPathGetBBox(path, &box);
  EXPECT_EQ(box.x, 0.0f);
  EXPECT_EQ(box.y, 0.0f);
  EXPECT_EQ(box.w, 1.0f);
  EXPECT_EQ(box.h, 0.875f);

  // A curve stays within the box of its control points and is flattened
  // into pieces.
  Rt2dPathEmpty(path);
  Rt2dPathMoveto(path, 0.0f, 0.0f);
  Rt2dDeviceSetFlat(0.001f);
  Rt2dPathCurveto(path, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f);
  Rt2dPathGetBBox(path, &box);
  EXPECT_NEAR(box.h, 0.75f, 0.01f);  // the curve's top, not its control points
  EXPECT_EQ(box.w, 1.0f);
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  Rt2dPathStroke(path, brush);
  RwCameraEndUpdate(camera);
  ASSERT_EQ(rwhost::recorder().current().paths.size(), 1u);
  EXPECT_GT(rwhost::recorder().current().paths[0].numPoints, 8u);
  Rt2dPathDestroy(path);
}

TEST_F(Rw2d, AnOvalIsOneClosedSubPathOnTheEllipseInItsBox) {
  // Box from (-0.5, -0.5) 1 wide and 1 high: the unit circle of radius 0.5.
  Rt2dDeviceSetFlat(0.0005f);
  Rt2dPath* path = Rt2dPathCreate();
  ASSERT_TRUE(Rt2dPathOval(path, -0.5f, -0.5f, 1.0f, 1.0f));
  EXPECT_EQ(rwhost::rt2dPathSubPaths(path), 1);
  EXPECT_TRUE(rwhost::rt2dPathSubPathClosed(path, 0));
  int n = 0;
  const Rt2dPoint* p = rwhost::rt2dPathPoints(path, &n);
  ASSERT_GT(n, 16);
  // Starts at the right middle and ends there; the quarter ends are exact.
  EXPECT_EQ(p[0].x, 0.5f);
  EXPECT_EQ(p[0].y, 0.0f);
  EXPECT_EQ(p[n - 1].x, 0.5f);
  EXPECT_EQ(p[n - 1].y, 0.0f);
  bool top = false, left = false, bottom = false;
  for (int i = 0; i < n; ++i) {
    // The cubic quarter strays from the circle by at most 0.03 % of r.
    EXPECT_NEAR(std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y), 0.5f, 0.5f * 0.0003f) << i;
    top |= p[i].x == 0.0f && p[i].y == 0.5f;
    left |= p[i].x == -0.5f && p[i].y == 0.0f;
    bottom |= p[i].x == 0.0f && p[i].y == -0.5f;
  }
  EXPECT_TRUE(top && left && bottom);
  // Counter-clockwise: the second point lies above the first.
  EXPECT_GT(p[1].y, 0.0f);
  Rt2dBBox box;
  Rt2dPathGetBBox(path, &box);
  EXPECT_FLOAT_EQ(box.w, 1.0f);
  EXPECT_FLOAT_EQ(box.h, 1.0f);

  // An ellipse in a box away from the origin; a box without area adds nothing.
  Rt2dPathEmpty(path);
  ASSERT_TRUE(Rt2dPathOval(path, 2.0f, 1.0f, 4.0f, 2.0f));
  Rt2dPathGetBBox(path, &box);
  EXPECT_FLOAT_EQ(box.x, 2.0f);
  EXPECT_FLOAT_EQ(box.y, 1.0f);
  EXPECT_FLOAT_EQ(box.w, 4.0f);
  EXPECT_FLOAT_EQ(box.h, 2.0f);
  EXPECT_FALSE(Rt2dPathOval(path, 0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_FALSE(Rt2dPathOval(nullptr, 0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_EQ(rwhost::rt2dPathSubPaths(path), 1);
  Rt2dPathDestroy(path);
}

TEST_F(Rw2d, FontsMeasureAndShowTextThroughTheTransformation) {
  Rt2dFont* font = Rt2dFontRead("t12");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(Rt2dFontGetHeight(font), 0.02f);
  // Six pixels of advance per glyph in 12-pixel cells.
  EXPECT_FLOAT_EQ(Rt2dFontGetStringWidth(font, "Hello", 0.04f), 30 * (0.04f / 12));
  EXPECT_FLOAT_EQ(Rt2dFontGetStringWidth(font, "H\xffi", 0.12f), 12 * 0.01f);  // unknown characters take no space
  // The glyphs are the built-in font's: 'T' has its top row lit across.
  rwhost::FontGlyph glyph;
  ASSERT_TRUE(rwhost::rt2dFontGlyph(font, 'T', &glyph));
  EXPECT_EQ(glyph.advance, 6u);
  EXPECT_EQ(glyph.bitmap[2], 0xf8);  // row 2 (below two empty rows), five pixels
  EXPECT_EQ(glyph.bitmap[3], 0x20);
  EXPECT_FALSE(rwhost::rt2dFontGlyph(font, 200, &glyph));

  const RwRGBA a{10, 20, 30, 255}, b{255, 255, 0, 255};
  Rt2dBrushSetRGBA(brush, &a, &b, &b, &a);
  Rt2dDeviceSetLayerDepth(1.5f);
  Rt2dPoint anchor{0.0f, 0.0f};
  EXPECT_EQ(Rt2dFontShow(font, "Hi", 0.12f, &anchor, brush), nullptr);  // no camera in update
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  Rt2dCTMPush();
  Rt2dCTMSetIdentity();
  Rt2dCTMTranslate(0.25f, 0.5f);
  Rt2dCTMScale(2.0f, 1.0f);
  ASSERT_EQ(Rt2dFontShow(font, "Hi", 0.12f, &anchor, brush), font);
  EXPECT_FLOAT_EQ(anchor.x, 0.12f);  // moved to the end of the text
  Rt2dFontShow(font, "!", 0.12f, &anchor, brush);
  Rt2dCTMPop();
  EXPECT_EQ(rwhost::rt2dCTMDepth(), 1);
  RwCameraEndUpdate(camera);

  const auto& f = rwhost::recorder().current();
  ASSERT_EQ(f.texts.size(), 2u);
  EXPECT_EQ(f.text(f.texts[0]), "Hi");
  EXPECT_EQ(f.text(f.texts[1]), "!");
  EXPECT_FLOAT_EQ(f.texts[0].position().x, 0.25f);
  EXPECT_FLOAT_EQ(f.texts[1].position().x, 0.25f + 2.0f * 0.12f);  // the scale applies first
  EXPECT_FLOAT_EQ(f.texts[1].position().y, 0.5f);
  EXPECT_EQ(f.texts[0].layerDepth, 1.5f);
  EXPECT_EQ(f.texts[0].colors[1].red, 255);
  EXPECT_EQ(f.texts[0].colors[3].red, 10);
  Rt2dFontDestroy(font);
}

// Widths are kept per font between calls; a string rewritten in place, one
// pushed out by later strings, and one too long to keep are measured again.
TEST_F(Rw2d, AStringsWidthFollowsItsCharactersNotItsAddress) {
  Rt2dFont* font = Rt2dFontRead("t12");
  ASSERT_NE(font, nullptr);
  const float unit = 0.12f / 12;  // one pixel at height 0.12
  char label[] = "Hi!";
  EXPECT_FLOAT_EQ(Rt2dFontGetStringWidth(font, label, 0.12f), 18 * unit);
  label[1] = '\xff';  // no glyph: takes no space
  EXPECT_FLOAT_EQ(Rt2dFontGetStringWidth(font, label, 0.12f), 12 * unit);
  label[1] = 'i';
  label[2] = '\0';  // shorter in place
  EXPECT_FLOAT_EQ(Rt2dFontGetStringWidth(font, label, 0.12f), 12 * unit);
  EXPECT_FLOAT_EQ(Rt2dFontGetStringWidth(font, label, 0.24f), 24 * unit);  // the height still scales

  // More strings than the font keeps, then the first again.
  std::string many;
  for (int n = 1; n <= 12; ++n) {
    many += 'a';
    EXPECT_FLOAT_EQ(Rt2dFontGetStringWidth(font, many.c_str(), 0.12f), 6.0f * n * unit) << n;
  }
  EXPECT_FLOAT_EQ(Rt2dFontGetStringWidth(font, "a", 0.12f), 6 * unit);

  // Longer than a kept entry: 60 glyphs, one of them rewritten.
  std::string longText(60, 'x');
  EXPECT_FLOAT_EQ(Rt2dFontGetStringWidth(font, longText.c_str(), 0.12f), 360 * unit);
  longText[59] = '\xff';
  EXPECT_FLOAT_EQ(Rt2dFontGetStringWidth(font, longText.c_str(), 0.12f), 354 * unit);

  // Showing moves the anchor by the same kept width, rewritten or not.
  char shown[] = "ab";
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  Rt2dPoint anchor{0.0f, 0.0f};
  Rt2dFontShow(font, shown, 0.12f, &anchor, brush);
  EXPECT_FLOAT_EQ(anchor.x, 12 * unit);
  shown[0] = '\xff';
  Rt2dFontShow(font, shown, 0.12f, &anchor, brush);
  EXPECT_FLOAT_EQ(anchor.x, 18 * unit);
  RwCameraEndUpdate(camera);
  Rt2dFontDestroy(font);
}

// Strings of one length and one first character, kept side by side and
// asked in turns and out of turn, each keep their own width.
TEST_F(Rw2d, KeptWidthsAreFoundInAnyOrder) {
  Rt2dFont* font = Rt2dFontRead("t12");
  ASSERT_NE(font, nullptr);
  const float unit = 0.12f / 12;  // one pixel at height 0.12
  struct Case {
    const char* text;
    float pixels;  // 6 a glyph; \xff has none
  };
  const Case cases[] = {
      {"ab", 12},  {"a\xff", 6}, {"ab", 12}, {"ab", 12},   {"a\xff", 6}, {"a\xff", 6},  {"ab", 12},
      {"aab", 18}, {"ab", 12},   {"aab", 18}, {"a\xff", 6}, {"ab", 12},  {"a\xff", 6}, {"aab", 18},
  };
  int step = 0;
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(Rt2dFontGetStringWidth(font, c.text, 0.12f), c.pixels * unit) << "step " << step++;
  Rt2dFontDestroy(font);
}

TEST_F(Rw2d, FlowedTextWrapsAtWordsFromTheTopOfTheBox) {
  Rt2dFont* font = Rt2dFontRead("fbigtxt3");
  ASSERT_NE(font, nullptr);
  // 18-pixel advances in 24-pixel cells at height 0.24: 0.18 per glyph.
  const Rt2dBBox box{0.1f, 0.0f, 0.95f, 0.75f};
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  ASSERT_TRUE(Rt2dFontFlow(font, "ab cd efgh ijklmn x", 0.24f, &box, rt2dJUSTIFYRIGHT, brush));
  RwCameraEndUpdate(camera);
  const auto& f = rwhost::recorder().current();
  std::vector<std::string> lines;
  for (const auto& t : f.texts) lines.emplace_back(f.text(t));
  // Three lines fit the box's height; the over-wide word stands alone.
  EXPECT_EQ(lines, (std::vector<std::string>{"ab cd", "efgh", "ijklmn"}));
  ASSERT_EQ(f.texts.size(), 3u);
  EXPECT_FLOAT_EQ(f.texts[0].anchor.y, 0.51f);
  EXPECT_FLOAT_EQ(f.texts[1].anchor.y, 0.27f);
  EXPECT_FLOAT_EQ(f.texts[0].anchor.x, 1.05f - 5 * 0.18f);
  Rt2dFontDestroy(font);
}

TEST_F(Rw2d, MissingOrDamagedFontsAreNotRead) {
  EXPECT_EQ(Rt2dFontRead("nosuchfont"), nullptr);
  std::vector<uint8_t> bytes = rwfixture::fontFile(rwfixture::t12Spec());
  const std::string root = testing::TempDir() + "rwfonts";
  host::filesSetWriteRoot(root.c_str());
  for (size_t at : {size_t{35}, size_t{44}, bytes.size() - 1}) {
    std::vector<uint8_t> bad = bytes;
    if (at == bytes.size() - 1)
      bad.pop_back();  // short
    else
      bad[at] = 0xff;  // pixel height or glyph count out of range
    ASSERT_TRUE(rwfixture::writeFile(root + "/fonts/2D/bad.met", bad));
    EXPECT_EQ(Rt2dFontRead("bad"), nullptr) << at;
  }
  host::filesSetWriteRoot(nullptr);
}

TEST_F(Rw2d, CharacterSetsDrawTheBuiltInFontInTwoColours) {
  const RwRGBA fg{100, 255, 255, 255}, bg{0, 0, 0, 200};
  RtCharset* charset = RtCharsetCreate(&fg, &bg);
  ASSERT_NE(charset, nullptr);
  RtCharsetDesc desc;
  RtCharsetGetDesc(charset, &desc);
  EXPECT_EQ(desc.width, 8);
  EXPECT_EQ(desc.height, 12);
  EXPECT_EQ(desc.count, 96);
  EXPECT_EQ(desc.tilewidth * desc.width, RwRasterGetWidth(charset));
  // 'A' (index 33: tile 1 of row 2) has its top row's middle pixels lit.
  const RwUInt8* pixels = RwRasterLock(charset, 0, rwRASTERLOCKREAD);
  const int stride = RwRasterGetStride(charset);
  auto pixel = [&](int x, int y) { return pixels + y * stride + x * 4; };
  const int cellX = 1 * 8 + 1, cellY = 2 * 12 + 2;
  EXPECT_EQ(pixel(cellX + 1, cellY)[1], 255);  // foreground green
  EXPECT_EQ(pixel(cellX, cellY)[3], 200);      // background alpha
  RwRasterUnlock(charset);

  EXPECT_EQ(RtCharsetPrint(charset, "x", 0, 0), nullptr);
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  RtCharsetPrint(charset, "MAIN MENU", 50, 16);
  RwCameraEndUpdate(camera);
  const auto& f = rwhost::recorder().current();
  ASSERT_EQ(f.charsets.size(), 1u);
  EXPECT_EQ(f.text(f.charsets[0]), "MAIN MENU");
  EXPECT_EQ(f.charsets[0].x, 50);
  EXPECT_EQ(f.charsets[0].charset, charset);
  RtCharsetDestroy(charset);
}

}  // namespace
