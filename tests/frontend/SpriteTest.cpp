// Sprites: where a texture is looked for and who owns it, the rectangle and
// its drawing (2.5 units to the left, depth, dithering for faint ones), and
// the animated sprite's frame names and frame advance.
#include <string>
#include <vector>

#include "FEAnimatedSprite.h"
#include "FESprite.h"
#include "FrontEndFixture.h"
#include "HostTrace.h"
#include "RWWrapper.h"
#include "ZMath.h"
#include "rwimage.h"
#include "rwsky.h"
#include "rwtexture.h"

namespace {

// The fixture runs each test with the host's call trace on, so a test can judge a sprite by the
// library calls it makes as well as by its state. The trace is one shared log that traced() reads
// and empties: what a test sees depends on when it last asked or cleared.
class Sprite : public FrontEndTest {
 protected:
  static RwTexDictionary* slot(int n) { return RWWrapper::instance()->getTextureDictionary(n); }
  // The trace lines of these calls since the last clear.
  static std::vector<std::string> traced(const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    // The outer loop goes over the trace, so the result keeps the order of the calls whatever the
    // order of the names. The added "(" makes a name match whole: "RwTextureRead" does not pick up
    // a longer name that begins the same way.
    for (const std::string& line : host::traceLines())
      for (const std::string& p : prefixes)
        if (line.rfind(p + "(", 0) == 0) out.push_back(line);
    // Lines that matched nothing are dropped too, so names to be compared over the same stretch
    // have to be asked for in one call.
    host::traceClear();
    return out;
  }
  void SetUp() override {
    FrontEndTest::SetUp();
    // Cleared and enabled after the base set-up, so the textures and devices it prepares do not
    // count as a test's own calls.
    host::traceClear();
    host::traceEnable(true);
  }
  void TearDown() override {
    host::traceEnable(false);
    FrontEndTest::TearDown();
  }
};

// The folder and the file of a read from disk; an empty result for both means the texture came out
// of a dictionary.
const std::vector<std::string> kReads = {"RwImageSetPath", "RwTextureRead"};

TEST_F(Sprite, AShareableTextureFoundInItsSlotStaysInTheDictionary) {
  RwTexture* inDictionary = RwTexDictionaryFindNamedTexture(slot(1), "x_button");
  ASSERT_NE(inDictionary, nullptr);
  host::traceClear();
  {
    // The inner block ends the sprite's life before the last lookup, which shows that its
    // destructor leaves a shared texture alone.
    FESprite sprite;
    sprite.initialize("x_button", "psx_buttons_alpha");
    EXPECT_EQ(sprite.get_Texture(), inDictionary);
    EXPECT_TRUE(traced(kReads).empty());
    EXPECT_NE(sprite.get_Shape(), nullptr);
    // A second initialize only rebuilds the rectangle.
    sprite.initialize("circle_button", nullptr);
    // Still "x_button" although another name was passed: once a texture is held, the new name is
    // ignored.
    EXPECT_EQ(sprite.get_Texture(), inDictionary);
    const std::vector<std::string> calls = traced({"Rt2dPathCreate", "RwTextureRead", "RwTexDictionaryFindNamedTexture"});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("Rt2dPathCreate(", 0), 0u);
  }
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(slot(1), "x_button"), inDictionary);
}

// The mode has to be set before initialize, which is where the texture is detached. With no
// dictionary and a reference count of 1, the sprite is the sole holder, and later sprites cannot
// find the texture by name.
TEST_F(Sprite, TextureModeOneTakesTheTextureOutOfItsDictionary) {
  FESprite owner;
  owner.set_iTextureMode(1);
  owner.initialize("circle_button", nullptr);
  ASSERT_NE(owner.get_Texture(), nullptr);
  EXPECT_EQ(RwTextureGetDictionary(owner.get_Texture()), nullptr);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(slot(1), "circle_button"), nullptr);
  EXPECT_EQ(RwTextureGetRefCount(owner.get_Texture()), 1);
  // A second sprite asking for the name has to read it: from "fetexts/",
  // where the demo has no such file.
  host::traceClear();
  FESprite second;
  const std::string out = printed([&] { second.initialize("circle_button", nullptr); });
  // The order matters: RwTextureRead searches the image path in force at the time of the call.
  EXPECT_EQ(traced(kReads), (std::vector<std::string>{"RwImageSetPath(\"fetexts/\")",
                                                      "RwTextureRead(\"circle_button\", \"\")"}));
  EXPECT_EQ(second.get_Texture(), nullptr);
  EXPECT_NE(out.find("ERROR: \"circle_button\"texture init failed\n"), std::string::npos);
  // A failed read leaves the texture null but the rectangle is built all the same.
  EXPECT_NE(second.get_Shape(), nullptr);
}

TEST_F(Sprite, ANegativeSlotReadsFromItsFolderAndOwnsTheTexture) {
  const struct {
    const char* folder;
    const char* path;
  } cases[] = {{nullptr, "RwImageSetPath(\"textures/\")"}, {"xtext/", "RwImageSetPath(\"xtext/\")"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FESprite sprite;
    sprite.set_iDictionaryID(-1);
    sprite.setTexturePath(c.folder);
    printed([&] { sprite.initialize("bplate", nullptr); });
    // Nobody set mode 1 here: initialize switches to it for a negative slot, even in the case
    // where the read then fails.
    EXPECT_EQ(sprite.get_iTextureMode(), 1);
    EXPECT_EQ(traced(kReads), (std::vector<std::string>{c.path, "RwTextureRead(\"bplate\", \"\")"}));
    if (c.folder) {
      ASSERT_NE(sprite.get_Texture(), nullptr);
      EXPECT_EQ(RwTextureGetDictionary(sprite.get_Texture()), nullptr);
      EXPECT_EQ(RwTextureGetRefCount(sprite.get_Texture()), 1);
      EXPECT_EQ(RwTextureGetAddressing(sprite.get_Texture()), rwTEXTUREADDRESSWRAP);
      EXPECT_STREQ(RwTextureGetName(sprite.get_Texture()), "bplate");
    } else {
      EXPECT_EQ(sprite.get_Texture(), nullptr);
    }
  }
}

// The counterpart of the negative slot: the mode stays 0 and slot 2's dictionary holds the very
// texture the sprite uses.
TEST_F(Sprite, ATextureReadForASlotJoinsThatSlotsDictionary) {
  FESprite sprite;
  sprite.set_iDictionaryID(2);
  sprite.setTexturePath("xtext/");
  sprite.initialize("bx", "balpha");
  ASSERT_NE(sprite.get_Texture(), nullptr);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(slot(2), "bx"), sprite.get_Texture());
  EXPECT_EQ(sprite.get_iTextureMode(), 0);
}

TEST_F(Sprite, TheRectangleIsDrawnTwoAndAHalfUnitsLeftAtItsDepth) {
  FESprite sprite;
  sprite.set_Position(ZVec3(100.0f, 50.0f, 0.25f));
  sprite.set_Size(ZVec2(40.0f, 20.0f));
  sprite.set_Color(ZColor(10, 20, 30, 200));
  sprite.initialize("button_plate", nullptr);
  Pass pass = draw2d([&] { sprite.Render(); });
  ASSERT_EQ(pass.paths.size(), 1u);
  const fetest::Drawn& d = pass.paths[0];
  EXPECT_TRUE(d.fill);
  // Only x is shifted: 100 - 2.5 = 97.5 and 97.5 + 40 = 137.5, while y runs from 50 to 50 + 20 =
  // 70.
  EXPECT_NEAR(d.minX, 97.5f, 1e-3f);
  EXPECT_NEAR(d.maxX, 137.5f, 1e-3f);
  EXPECT_NEAR(d.minY, 50.0f, 1e-3f);
  EXPECT_NEAR(d.maxY, 70.0f, 1e-3f);
  EXPECT_NEAR(d.depth, 0.25f, 1e-5f);
  EXPECT_EQ(d.colours[3].red, 10);
  EXPECT_EQ(d.colours[3].alpha, 200);
  EXPECT_EQ(d.texture, RwTextureGetRaster(sprite.get_Texture()));
  // A new size shows only after ShapeReset; moving needs none.
  sprite.set_Size(ZVec2(80.0f, 20.0f));
  sprite.set_Position(ZVec3(200.0f, 50.0f, 0.25f));
  pass = draw2d([&] { sprite.Render(); });
  // The width is still the old 40, but the left edge has followed the move: 200 - 2.5 = 197.5.
  EXPECT_NEAR(pass.paths[0].maxX - pass.paths[0].minX, 40.0f, 1e-3f);
  EXPECT_NEAR(pass.paths[0].minX, 197.5f, 1e-3f);
  sprite.ShapeReset();
  pass = draw2d([&] { sprite.Render(); });
  EXPECT_NEAR(pass.paths[0].maxX - pass.paths[0].minX, 80.0f, 1e-3f);
  // The velocity moves it once a frame.
  sprite.set_Vel(ZVec3(1.5f, -2.0f, 0.0f));
  sprite.Step();
  sprite.Step();
  // Two steps from (200, 50): 200 + 2 * 1.5 = 203 and 50 - 2 * 2 = 46. These values are exact in a
  // float, so no tolerance is needed.
  EXPECT_EQ(sprite.get_Position().x, 203.0f);
  EXPECT_EQ(sprite.get_Position().y, 46.0f);
}

TEST_F(Sprite, AFaintSpriteDrawsWithDitheringOffAndPutsItBack) {
  // The two sides of the limit: 39 is drawn with dithering off, 40 keeps it on.
  for (const int alpha : {39, 40}) {
    SCOPED_TRACE(alpha);
    FESprite sprite;
    sprite.set_Color(ZColor(255, 255, 255, static_cast<unsigned char>(alpha)));
    sprite.initialize(nullptr, nullptr);
    RwUInt32 before = 0;
    RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &before);
    // Dithering must be on beforehand, or the check after the drawing could not tell a restored
    // state from one left off.
    ASSERT_EQ(before, 1u);
    const Pass pass = draw2d([&] { sprite.Render(); });
    ASSERT_EQ(pass.paths.size(), 1u);
    EXPECT_EQ(pass.paths[0].dither, alpha < 40 ? 0u : 1u);
    RwUInt32 after = 0;
    RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &after);
    EXPECT_EQ(after, 1u);
  }
}

TEST_F(Sprite, AnimationFramesAreNamedByNumberWithTheirMasks) {
  // The three ways to name a mask: none gives an empty name, a leading underscore gives one mask
  // shared by all frames ("_glow_alpha"), and any other text gets the frame number ("glow0_alpha",
  // "glow1_alpha").
  const struct {
    const char* alpha;
    std::vector<std::string> reads;
  } cases[] = {
      {nullptr, {"RwTextureRead(\"spark0\", \"\")", "RwTextureRead(\"spark1\", \"\")"}},
      {"_glow", {"RwTextureRead(\"spark0\", \"_glow_alpha\")", "RwTextureRead(\"spark1\", \"_glow_alpha\")"}},
      {"glow", {"RwTextureRead(\"spark0\", \"glow0_alpha\")", "RwTextureRead(\"spark1\", \"glow1_alpha\")"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alpha ? c.alpha : "none");
    FEAnimatedSprite sprite;
    sprite.set_iNumFrames(2);
    sprite.set_iDictionaryID(3);  // frames are looked up in slot 1 all the same
    printed([&] { sprite.initialize("spark", c.alpha); });
    EXPECT_EQ(traced({"RwTextureRead"}), c.reads);
  }
  // Found in slot 1: no read.
  FEAnimatedSprite speaker;
  speaker.set_iNumFrames(7);
  // Unlike a plain sprite, a negative slot does not force a read here. Seven frames are numbered 0
  // to 6, so the check below takes the last.
  speaker.set_iDictionaryID(-1);
  speaker.initialize("bigger_speaker_", "bigger_speaker_");
  EXPECT_TRUE(traced({"RwTextureRead"}).empty());
  EXPECT_EQ(speaker.get_FrameTexture(6), RwTexDictionaryFindNamedTexture(slot(1), "bigger_speaker_6"));
}

TEST_F(Sprite, FramesAdvanceEveryPeriodOfUpdatesByMode) {
  // The updates per frame are 60 / fps in whole numbers: 15 gives 4, 7 gives 8 (the rest of 8.57
  // is dropped), 60 gives 1. Ping-pong shows each end frame once before turning, and hold with
  // factor 1 restarts after a single period.
  const struct {
    const char* what;
    int fps;
    int mode;
    int frames;
    int updates;
    std::vector<int> shown;  // the frame after each period of updates
  } cases[] = {
      {"15 fps loop", 15, 1, 4, 4, {1, 2, 3, 0, 1}},
      {"15 fps ping-pong", 15, 0, 4, 4, {1, 2, 3, 2, 1, 0, 1, 2}},
      {"7 fps loop", 7, 1, 3, 8, {1, 2, 0}},
      {"hold, factor 1", 15, 2, 3, 4, {1, 2, 0, 1}},
      {"60 fps loop", 60, 1, 2, 1, {1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FEAnimatedSprite sprite;
    sprite.set_iFPS(c.fps);
    sprite.set_iAnimarionMode(c.mode);
    sprite.set_iNumFrames(c.frames);
    for (int shown : c.shown) {
      // All updates of a period but the last must leave the frame alone; the one after the loop
      // must change it. With a period of 1 the loop does not run.
      for (int u = 1; u < c.updates; ++u) {
        const int before = sprite.get_iCurFrame();
        sprite.Step();
        EXPECT_EQ(sprite.get_iCurFrame(), before);
      }
      sprite.Step();
      EXPECT_EQ(sprite.get_iCurFrame(), shown);
    }
  }
}

TEST_F(Sprite, HoldingTheLastFrameRestartsByTheSeededRandomSequence) {
  auto run = [](std::vector<int>* frames) {
    // Both runs start from the same random state; without the reset the second would carry on the
    // sequence and restart at other times.
    ZRandResetForTest();
    FEAnimatedSprite sprite;
    // At 60 fps each update is a full period, so each recorded entry is one decision to advance,
    // hold or restart.
    sprite.set_iFPS(60);
    sprite.set_iAnimarionMode(2);
    sprite.set_iNumFrames(3);
    sprite.set_iRandFactor(10);
    for (int i = 0; i < 400; ++i) {
      sprite.Step();
      frames->push_back(sprite.get_iCurFrame());
    }
  };
  std::vector<int> a, b;
  run(&a);
  run(&b);
  EXPECT_EQ(a, b);
  // Frames 1, 2, then the last one held, restarting at 0 now and then.
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[1], 2);
  int restarts = 0, held = 0;
  // Starts at 2 because the first two entries are the run-up checked above. A 0 may only follow
  // the last frame, 2.
  for (size_t i = 2; i < a.size(); ++i) {
    if (a[i] == 0) ++restarts;
    if (a[i] == 2 && a[i - 1] == 2) ++held;
    if (a[i] == 0) {
      EXPECT_EQ(a[i - 1], 2);
    }
  }
  // Wide bounds around the expected count: with one restart in about ten updates, a cycle takes
  // some 12 updates (9 held, then 0, 1, 2), so 400 updates give roughly 33 restarts and 300 held
  // frames.
  EXPECT_GT(restarts, 5);
  EXPECT_LT(restarts, 80);
  EXPECT_GT(held, 200);
}

TEST_F(Sprite, RatesAndFactorsAreKeptWithinTheirLimitsAndNoFramesDrawNothing) {
  FEAnimatedSprite sprite;
  // Rates are clamped to 1 to 60, which keeps the period 60 / fps between 60 updates and 1: a rate
  // of 0 would have no quotient, and 1000 would give a period of 0.
  sprite.set_iFPS(0);
  EXPECT_EQ(sprite.get_iFPS(), 1);
  sprite.set_iFPS(1000);
  EXPECT_EQ(sprite.get_iFPS(), 60);
  sprite.set_iRandFactor(0);
  sprite.set_iAnimarionMode(2);
  sprite.set_iNumFrames(1);
  sprite.Step();  // factor 1: the modulo is safe
  EXPECT_EQ(sprite.get_iCurFrame(), 0);
  // No frame count is set, so initialize builds no rectangle and looks up no texture. Render is
  // tried both before and after a Step, as advancing must not make an empty sprite drawable.
  FEAnimatedSprite empty;
  host::traceClear();
  empty.initialize("bigger_speaker_", nullptr);
  EXPECT_EQ(empty.get_Shape(), nullptr);
  EXPECT_TRUE(traced({"RwTextureRead", "RwTexDictionaryFindNamedTexture"}).empty());
  const Pass pass = draw2d([&] {
    empty.Render();
    empty.Step();
    empty.Render();
  });
  EXPECT_TRUE(pass.paths.empty());
  // The update counter starts again after 100000.
  FEAnimatedSprite counter;
  counter.set_iFPS(60);
  counter.set_iNumFrames(2);
  counter.set_iAnimarionMode(1);
  // One update more than the limit: the last of the 100001 is the one that brings the counter back
  // to 0.
  for (int i = 0; i < 100001; ++i) counter.Step();
  EXPECT_EQ(counter.get_iFramesCounter(), 0);
}

}  // namespace
