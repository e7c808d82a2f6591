// Text rendered into textures: the private camera and its rasters, the
// font's scales and the text's place, the background, the buffer, the
// shared backgrounds, the failures, and the two texts drawn by the
// rasterising device against golden images.
#include <cmath>
#include <cstring>
#include <string>

#include "Golden.h"
#include "HudFixture.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWTextureRender.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "rwdevice.h"
#include "rwsky.h"
#include "rwtexture.h"
#include "rwworld.h"

namespace {

using Op = rwhost::RecorderDevice::Op;

class TextTexture : public HudTest {
 protected:
  // A renderer as the plates make one: 128 x 32, the text, the background
  // from slot 2, initialised.
  static std::unique_ptr<RWTextureRender> make(const char* text, const char* background) {
    auto r = std::make_unique<RWTextureRender>();
    r->set_TextureSizeX(128);
    r->set_TextureSizeY(32);
    if (text) r->setText(text);
    if (background) r->set_BgrTexture(background, 2);
    EXPECT_TRUE(r->initialize());
    return r;
  }
  static const rwhost::RecorderDevice::Frame& drawn() { return rwhost::recorder().current(); }
  static std::vector<const rwhost::RecorderDevice::Record*> records(Op op) {
    std::vector<const rwhost::RecorderDevice::Record*> out;
    for (const auto& r : drawn().records)
      if (r.op == op) out.push_back(&r);
    return out;
  }
  static int cameraCount() { return rwhost::worldCameraCount(RWWrapper::instance()->getRWScene(1)->getWorld()); }
};

TEST_F(TextTexture, InitializeMakesTheCameraRastersAndTexture) {
  const int cameras = cameraCount();
  RWTextureRender r;
  EXPECT_EQ(r.get_TextureSizeX(), 64);
  EXPECT_EQ(r.getTexture(), nullptr);
  r.set_TextureSizeX(128);
  r.set_TextureSizeY(32);
  ASSERT_TRUE(r.initialize());
  RwCamera* camera = r.get_Camera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(cameraCount(), cameras + 1) << "in scene 1's world";
  EXPECT_EQ(RwCameraGetNearClipPlane(camera), 1.0f);
  EXPECT_EQ(RwCameraGetFarClipPlane(camera), 30.0f);
  EXPECT_EQ(RwCameraGetViewWindow(camera)->x, 1.0f);
  EXPECT_EQ(RwCameraGetViewWindow(camera)->y, 1.0f);
  EXPECT_NE(RwCameraGetFrame(camera), nullptr);
  RwRaster* raster = r.get_Raster();
  EXPECT_EQ(RwCameraGetRaster(camera), raster);
  EXPECT_EQ(RwRasterGetWidth(raster), 128);
  EXPECT_EQ(RwRasterGetHeight(raster), 32);
  EXPECT_EQ(RwRasterGetDepth(raster), 32);
  EXPECT_EQ(RwRasterGetType(raster), rwRASTERTYPECAMERATEXTURE);
  EXPECT_EQ(RwRasterGetType(r.get_ZRaster()), rwRASTERTYPEZBUFFER);
  EXPECT_EQ(RwCameraGetZRaster(camera), r.get_ZRaster());
  EXPECT_EQ(RwTextureGetRaster(r.getTexture()), raster);
  EXPECT_EQ(RwTextureGetFilterMode(r.getTexture()), rwFILTERLINEAR);
  EXPECT_TRUE(rwhost::skyTexCacheLocked(raster));
  r.lock(false);
  EXPECT_FALSE(rwhost::skyTexCacheLocked(raster));
}

// The text is printed at size 1.2 with the height scale 0.75 x 128 / 32 =
// 3 and the width scale, which starts at 0.7 and shrinks by 0.9 while the
// text measures 501 or more of the raster's 640 units at 1.2 x the width
// scale. The demo's big font is 0.07 high and 18 of 24 pixels a character:
// shown at 0.07 x 2 x 1.2 = 0.168, stretched 3 times upwards, and 640 x
// 0.14 x 18 / 24 x 1.2 = 80.64 units a character times the width scale,
// which is also what the font measures at 1.2 x the width scale (truncated).
// At 0.7 a character is 56.448 units: the demo's words stay at 0.7 (6
// characters 338.688, 5 282.24, 7 395.136, 8 451.584); 9 characters need
// one step (508.032, then 457.2288 at 0.63), 20 eight (1128.96 x 0.9^7 =
// 539.98, then 485.98 at 0.7 x 0.9^8 = 0.301327). The text's left end is
// int(320 - measure / 2), and the device draws it as wide as measured.
TEST_F(TextTexture, TheFontsScalesAndTheTextsPlace) {
  struct Case {
    const char* text;
    float widthScale;
    int x;
    float drawn;
  } cases[] = {
      {"PICKUP", 0.7f, 151, 338.688f},                   // int(320 - 338 / 2)
      {"03/05", 0.7f, 179, 282.24f},                     // int(320 - 282 / 2)
      {"GET ZIB", 0.7f, 122, 395.136f},                  // int(320 - 395 / 2)
      {"LEVEL 1", 0.7f, 122, 395.136f},
      {"DROP ZIB", 0.7f, 94, 451.584f},                  // int(320 - 451 / 2)
      {"ABCDEFGHI", 0.63f, 91, 457.2288f},               // int(320 - 457 / 2)
      {"ABCDEFGHIJKLMNOPQRST", 0.301327f, 77, 485.98f},  // int(320 - 485 / 2)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = make(c.text, nullptr);
    rwhost::recorder().reset();
    ASSERT_EQ(r->getNewTexture(), r->getTexture());
    const auto texts = records(Op::Text2D);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->camera, r->get_Camera());
    const auto& t = drawn().texts[texts[0]->first];
    EXPECT_EQ(drawn().text(t), c.text);
    EXPECT_NEAR(t.ctm.a, c.widthScale, 1e-6f);
    EXPECT_FLOAT_EQ(t.ctm.d, 3.0f);
    EXPECT_FLOAT_EQ(t.height, 0.168f) << "size 1.2; the height scale acts through the transformation";
    const Rt2dPoint at = t.position();
    EXPECT_FLOAT_EQ(at.x, g_winBBox.x + g_winBBox.w * c.x / 640.0f);
    // What the device draws fits the raster with room for the plate's
    // edges: at most 500 of its 640 units, between 70 and 570.
    const float drawn640 = t.ctm.a * t.width * 640.0f / g_winBBox.w;
    EXPECT_NEAR(drawn640, c.drawn, 0.01f);
    EXPECT_LE(drawn640, 500.0f);
    EXPECT_GE(c.x, 70);
    EXPECT_LE(c.x + drawn640, 570.0f);
    EXPECT_FLOAT_EQ(at.y, g_winBBox.y + g_winBBox.h * 120 / 480.0f);
    EXPECT_FLOAT_EQ(t.layerDepth, 1.0f + 0.01f * 29.0f) << "0.01 of scene 1's camera's range";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.colors[i].red + t.colors[i].alpha, 510) << "white";
    Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
    EXPECT_EQ(font->get_scale_X(), 1.0f) << "the scales return to 1";
    EXPECT_EQ(font->get_scale_Y(), 1.0f);
  }
}

TEST_F(TextTexture, ARenderingClearsThenDrawsTextThenTheBackgroundBehindIt) {
  auto r = make("PICKUP", "CoinText_FB");
  RwTexture* background = r->get_BgrTexture();
  ASSERT_NE(background, nullptr);
  RwCamera* main = RWWrapper::instance()->getRWScene(0)->getCamera();
  rwhost::recorder().reset();
  r->getNewTexture();
  const auto& f = drawn();
  // The main pass opened and closed, then the private camera's clear and
  // update.
  std::vector<std::pair<Op, const RwCamera*>> order;
  for (const auto& rec : f.records) order.push_back({rec.op, rec.camera});
  const std::vector<std::pair<Op, const RwCamera*>> expected = {
      {Op::BeginUpdate, main},           {Op::EndUpdate, main},          {Op::Clear, r->get_Camera()},
      {Op::BeginUpdate, r->get_Camera()}, {Op::Text2D, r->get_Camera()}, {Op::Path2D, r->get_Camera()},
      {Op::EndUpdate, r->get_Camera()}};
  EXPECT_EQ(order, expected);
  const auto clear = records(Op::Clear);
  ASSERT_EQ(clear.size(), 1u);
  EXPECT_EQ(clear[0]->colour.red, 0);
  EXPECT_EQ(clear[0]->colour.green, 0);
  EXPECT_EQ(clear[0]->colour.blue, 100);
  EXPECT_EQ(clear[0]->colour.alpha, 255);
  EXPECT_EQ(clear[0]->clearMode, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  const auto paths = records(Op::Path2D);
  const auto& p = f.paths[paths[0]->first];
  EXPECT_TRUE(p.fill);
  EXPECT_EQ(p.textureRaster, RwTextureGetRaster(background));
  EXPECT_FLOAT_EQ(p.layerDepth, 1.0f + 0.99f * 29.0f) << "0.99 of the private camera's range";
  EXPECT_EQ(p.ctm.a, 1.0f) << "identity";
  EXPECT_EQ(p.ctm.tx, 0.0f);
  ASSERT_EQ(p.numPoints, 4u);
  EXPECT_EQ(f.points[p.firstPoint].x, g_winBBox.x);
  EXPECT_EQ(f.points[p.firstPoint].y, g_winBBox.y);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.colors[i].green, 255);
  // The brush's texture is cleared again, the transformation popped.
  EXPECT_EQ(rwhost::rt2dCTMDepth(), 1);
  // The texture object is the same every time.
  EXPECT_EQ(r->getNewTexture(), r->getTexture());
}

TEST_F(TextTexture, WithoutATextOnlyTheBackgroundIsDrawn) {
  auto r = make(nullptr, "CoinText_BB");
  rwhost::recorder().reset();
  EXPECT_EQ(r->getNewTexture(), r->getTexture());
  EXPECT_EQ(records(Op::Text2D).size(), 0u);
  EXPECT_EQ(records(Op::Path2D).size(), 1u);
}

TEST_F(TextTexture, TheTextBufferIsReusedUnlessTheHeldTextIsShorter) {
  RWTextureRender r;
  // Whether a setText allocated: the tracked new records its owner.
  auto allocates = [&r](const char* text) {
    SRBMemory::m_pFilename = nullptr;
    r.setText(text);
    return SRBMemory::m_pFilename != nullptr && std::strstr(SRBMemory::m_pFilename, "RWTextureRender") != nullptr;
  };
  EXPECT_TRUE(allocates("ABCDEF")) << "the first text";
  const char* buffer = r.get_Text();
  EXPECT_FALSE(allocates("ABC")) << "a shorter one reuses the buffer";
  EXPECT_EQ(r.get_Text(), buffer);
  EXPECT_STREQ(r.get_Text(), "ABC");
  EXPECT_EQ(buffer[4], 'E') << "the old text's end is still there";
  EXPECT_FALSE(allocates("ABC"));
  EXPECT_TRUE(allocates("ABCD")) << "the held text's length decides, not the buffer's size";
  EXPECT_STREQ(r.get_Text(), "ABCD");
  EXPECT_FALSE(allocates(nullptr));
  EXPECT_STREQ(r.get_Text(), "ABCD");
}

// A background of the dictionary is found there; one that is not is read
// from "textures/" once, named, filtered, and left to the dictionary, where
// the second renderer finds it. The renderers own neither.
TEST_F(TextTexture, BackgroundsAreFoundOrReadOnceAndHeldByTheDictionary) {
  RwTexDictionary* dictionary = RWWrapper::instance()->getTextureDictionary(2);
  ASSERT_EQ(RwTexDictionaryFindNamedTexture(dictionary, "ScrText_FB"), nullptr);
  host::traceClear();
  host::traceEnable(true);
  {
    RWTextureRender first, second;
    first.set_BgrTexture("ScrText_FB", 2);
    second.set_BgrTexture("ScrText_FB", 2);
    RwTexture* read = first.get_BgrTexture();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(second.get_BgrTexture(), read);
    EXPECT_EQ(RwTexDictionaryFindNamedTexture(dictionary, "ScrText_FB"), read);
    EXPECT_STREQ(RwTextureGetName(read), "ScrText_FB");
    EXPECT_EQ(RwTextureGetFilterMode(read), rwFILTERLINEAR);
    EXPECT_EQ(RwTextureGetAddressing(read), rwTEXTUREADDRESSWRAP);
    EXPECT_EQ(RwTextureGetRefCount(read), 1) << "the dictionary's reference only";
    first.set_BgrTexture("CoinText_FB", 2);
    EXPECT_EQ(first.get_BgrTexture(), read) << "a second choice changes nothing";
  }
  host::traceEnable(false);
  const auto trace = takeTrace();
  EXPECT_EQ(countPrefix(trace, "RwTextureRead(\"ScrText_FB\""), 1);
  RwTexture* kept = RwTexDictionaryFindNamedTexture(dictionary, "ScrText_FB");
  ASSERT_NE(kept, nullptr) << "the renderers left it alone";
  EXPECT_EQ(RwTextureGetRefCount(kept), 1);

  // One of the dictionary's own is found without a read.
  host::traceEnable(true);
  RWTextureRender third;
  third.set_BgrTexture("CoinText_FB", 2);
  host::traceEnable(false);
  EXPECT_NE(third.get_BgrTexture(), nullptr);
  EXPECT_EQ(countPrefix(takeTrace(), "RwTextureRead("), 0);
  // Neither found nor readable: none, and the clear colour shows.
  RWTextureRender fourth;
  fourth.set_BgrTexture("no_such_background", 2);
  EXPECT_EQ(fourth.get_BgrTexture(), nullptr);
}

TEST_F(TextTexture, WithoutADictionaryTheRendererKeepsTheBackgroundItRead) {
  RWWrapper::instance()->destroyTextureDictionary(3);
  RwTexDictionarySetCurrent(nullptr);
  RWTextureRender r;
  r.set_BgrTexture("ScrText_BB", 3);
  ASSERT_NE(r.get_BgrTexture(), nullptr);
  EXPECT_EQ(RwTextureGetRefCount(r.get_BgrTexture()), 1);
  // Destroying the renderer gives it back (LeakSanitizer sees it otherwise).
}

TEST_F(TextTexture, WithoutTheBigFontNothingIsPrintedAndNullIsAnswered) {
  auto r = make("PICKUP", "CoinText_FB");
  QuimblesFontBase::instance()->get_N2dFBFont()->destroy();
  rwhost::recorder().reset();
  EXPECT_EQ(r->getNewTexture(), nullptr);
  EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr) << "the update was ended";
  EXPECT_EQ(records(Op::Clear).size(), 1u) << "the raster keeps the clear colour";
  EXPECT_EQ(records(Op::Text2D).size(), 0u);
  EXPECT_EQ(records(Op::Path2D).size(), 0u);
  EXPECT_EQ(r->getTexture() != nullptr, true);
}

// Each step of initialize failed in turn: what was made is released once,
// the renderer has no texture, getNewTexture answers null, and destroying
// it releases nothing twice.
TEST_F(TextTexture, EveryFailedInitializeStepReleasesWhatWasMade) {
  struct Case {
    const char* fault;
    int skip;
  } cases[] = {{"RwCameraCreate", 0}, {"RwFrameCreate", 0}, {"RwRasterCreate", 0}, {"RwRasterCreate", 1},
               {"RwTextureCreate", 0}};
  const int cameras = cameraCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fault) + " after " + std::to_string(c.skip));
    {
      RWTextureRender r;
      r.set_TextureSizeX(128);
      r.set_TextureSizeY(32);
      r.setText("NEXT");
      ASSERT_TRUE(host::faultArm(c.fault, 1, c.skip));
      host::traceClear();
      host::traceEnable(true);
      EXPECT_FALSE(r.initialize());
      host::traceEnable(false);
      EXPECT_EQ(host::faultFailedCount(c.fault), 1);
      host::faultClear();
      EXPECT_EQ(r.getTexture(), nullptr);
      EXPECT_EQ(r.get_Camera(), nullptr);
      EXPECT_EQ(r.get_Raster(), nullptr);
      EXPECT_EQ(r.get_ZRaster(), nullptr);
      EXPECT_EQ(r.getNewTexture(), nullptr);
      EXPECT_EQ(cameraCount(), cameras);
      const auto trace = takeTrace();
      // Made ("-> <tag>"; a failed create is traced without one or "-> null")
      // and destroyed alike.
      auto made = [&trace](const std::string& call) {
        int n = 0;
        for (const std::string& line : trace)
          n += line.rfind(call + "(", 0) == 0 && line.find("-> ") != std::string::npos &&
               line.find("-> null") == std::string::npos;
        return n;
      };
      EXPECT_EQ(made("RwCameraCreate"), countPrefix(trace, "RwCameraDestroy("));
      EXPECT_EQ(made("RwFrameCreate"), countPrefix(trace, "RwFrameDestroy("));
      EXPECT_EQ(made("RwRasterCreate"), countPrefix(trace, "RwRasterDestroy("));
      host::traceEnable(true);
    }
    host::traceEnable(false);
    const auto after = takeTrace();
    EXPECT_EQ(countPrefix(after, "RwCameraDestroy("), 0) << "nothing released twice";
    EXPECT_EQ(countPrefix(after, "RwRasterDestroy("), 0);
    EXPECT_EQ(countPrefix(after, "RwTextureDestroy("), 0);
  }
}

TEST_F(TextTexture, DestroyingTheRendererReleasesCameraFrameRastersAndTextureOnce) {
  const int cameras = cameraCount();
  auto r = make("TALK", "CoinText_FB");
  r->getNewTexture();
  host::traceClear();
  host::traceEnable(true);
  r.reset();
  host::traceEnable(false);
  const auto trace = takeTrace();
  EXPECT_EQ(countPrefix(trace, "RwCameraDestroy("), 1);
  EXPECT_EQ(countPrefix(trace, "RwFrameDestroy("), 1);
  EXPECT_EQ(countPrefix(trace, "RwRasterDestroy("), 2);
  EXPECT_EQ(countPrefix(trace, "RwTextureDestroy("), 1);
  EXPECT_EQ(cameraCount(), cameras);
  EXPECT_NE(RwTexDictionaryFindNamedTexture(RWWrapper::instance()->getTextureDictionary(2), "CoinText_FB"), nullptr)
      << "the background stays with its dictionary";
}

// The rasterising device draws the words onto the backgrounds.
TEST_F(TextTexture, TheDeviceDrawsTheWordsOnTheirBackgrounds) {
  struct Case {
    const char* text;
    const char* background;
    const char* golden;
  } cases[] = {{"PICKUP", "CoinText_FB", "text_pickup_coinfb"}, {"03/05", "ScrText_FB", "text_0305_scrfb"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (int threads : {1, 3}) {
      useRasterDevice(threads);
      auto r = make(c.text, c.background);
      ASSERT_EQ(r->getNewTexture(), r->getTexture());
      const std::vector<uint8_t> rgba = rasterRgba(r->get_Raster());
      ASSERT_EQ(rgba.size(), 128u * 32u * 4u);
      EXPECT_TRUE(rastertest::matchesGolden(c.golden, rgba.data(), 128, 32));
    }
  }
}

}  // namespace
