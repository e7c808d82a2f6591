// Texture dictionaries in their four slots and the texture read callback
// with the level package's mipmap table.
#include <cstring>
#include <string>
#include <vector>

#include "Base.h"
#include "BaseFixture.h"
#include "HostFiles.h"
#include "KitBytes.h"
#include "QuimblesLoadingScreen.h"
#include "RWLayerFixture.h"
#include "RWTextureRead.h"
#include "RWWad.h"
#include "SRBFilename.h"
#include "WadFixture.h"
#include "rwcamera.h"
#include "rwimage.h"
#include "rwsky.h"
#include "rwtexture.h"

namespace {

using kitbytes::Bytes;
using kitbytes::Rgba;

// Works in a temporary tree: the data root is the tree itself and the write root a folder inside
// it, so m_tree can read back what the code saves.
class RWTextures : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    start();
    host::filesSetDataRoot(m_tree.root().c_str());
    host::filesSetWriteRoot(m_tree.path("write").c_str());
  }
  void TearDown() override {
    // The data base is closed first, while the engine and the roots it was opened under are still
    // there. The loading screen is a singleton, destroyed so that its text does not reach the next
    // test. m_tree goes last, with the fixture object.
    BASE_CloseForTest();
    RWLayer::TearDown();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    QuimblesLoadingScreen::destroyInstanceForTest();
  }
  void write(const std::string& relative, const Bytes& bytes) { m_tree.write(relative, wadfix::Bytes(bytes)); }
  // A dictionary file holding one 1 x 1 texture of that name.
  static Bytes dictionary(const std::string& textureName) {
    kitbytes::NativeTexture t;
    t.name = textureName;
    t.format = 0x0504;
    t.texels = {1, 2, 3, 4};
    return kitbytes::texDictionary({t});
  }
  static RwTexDictionary* current() { return RwTexDictionaryGetCurrent(); }
  static bool holds(RwTexDictionary* d, const char* name) { return RwTexDictionaryFindNamedTexture(d, name) != nullptr; }
  // Runs f with stdout captured; answers the output.
  template <class F>
  static std::string output(F f) {
    testing::internal::CaptureStdout();
    // A failed ASSERT inside f returns from f alone, so the capture is still closed below. Google
    // Test allows one stdout capture at a time, so f must not start another.
    f();
    return testing::internal::GetCapturedStdout();
  }
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  wadfix::TempTree m_tree;
};

const char kCreatingNew[] = "Warning: where is no texture dictionary to load, creating new.\n";
const char kFromFile[] = "WARNING: Texture base is not loaded to memory. Reading from file.\n";

// ---- dictionaries --------------------------------------------------------------------------------------

TEST_F(RWTextures, SlotsComeFromTheDataBaseTheirFileOrNothing) {
  // The data base holds the HUD's dictionary (3/2) and a front-end item
  // (3/0) that will be read short; the splash screens' dictionary is a file.
  fixture::BaseWriter base;
  // Item numbers are not slot numbers: slot 2 reads item 3/2, but slot 1 reads item 3/0. Each
  // source holds a texture of a different name, so the name found tells which source was used.
  base.addItem(3, 2, dictionary("hud_icon"));
  base.addItem(3, 0, dictionary("fe_back"));
  write("QUIMBLES.BSE", base.build());
  write("textures/Spltexts.dic", dictionary("splash"));
  write("textures/FEtexts.dic", dictionary("fe_file"));
  output([] { ASSERT_EQ(BASE_InitBase(), 0); });
  RWWrapper* w = RWWrapper::instance();

  struct Case {
    const char* what;
    int slot;
    const char* name;
    int failReadsAfter;  // -1: none; else the data base's read that fails
    const char* texture;
    bool fromFile, creatingNew;
  } cases[] = {
      {"data base", 2, "HUDtexts", -1, "hud_icon", false, false},
      {"short data base read", 1, "FEtexts", 2, "fe_file", true, false},
      {"file", 3, "Spltexts", -1, "splash", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A single read fails, so the reads of the file that follow succeed. Slot 1 must then hold
    // fe_file from FEtexts.dic, not fe_back from the data base, and must say that it read from
    // file.
    if (c.failReadsAfter >= 0) host::faultArm("sceRead", 1, c.failReadsAfter);
    const std::string out = output([&] { w->setTextureDictionary(c.slot, c.name); });
    host::faultClear();
    ASSERT_NE(w->getTextureDictionary(c.slot), nullptr);
    EXPECT_EQ(current(), w->getTextureDictionary(c.slot));
    EXPECT_TRUE(holds(current(), c.texture));
    EXPECT_EQ(has(out, kFromFile), c.fromFile);
    EXPECT_EQ(has(out, kCreatingNew), c.creatingNew);
  }
  // Neither in the data base nor a file: an empty dictionary, made current.
  w->destroyTextureDictionary(3);
  // Slot 3 had to be emptied first: a filled slot ignores the new name, and "Gone" would not be
  // looked up.
  const std::string none = output([&] { w->setTextureDictionary(3, "Gone"); });
  EXPECT_TRUE(has(none, kFromFile));
  EXPECT_TRUE(has(none, kCreatingNew));
  ASSERT_NE(w->getTextureDictionary(3), nullptr);
  EXPECT_EQ(rwhost::texDictionaryCount(current()), 0);
  EXPECT_STREQ(QuimblesLoadingScreen::instance()->get_DebugingText(), "Splash textures");

  // A filled slot given another name, or another dictionary, only becomes
  // current.
  RwTexDictionary* hud = w->getTextureDictionary(2);
  output([&] { w->setTextureDictionary(2, "Other"); });
  EXPECT_EQ(current(), hud);
  RwTexDictionary* spare = RwTexDictionaryCreate();
  w->setTextureDictionary(1, spare);
  EXPECT_NE(w->getTextureDictionary(1), spare);
  EXPECT_EQ(current(), w->getTextureDictionary(1));
  RwTexDictionaryDestroy(spare);
  // Destroying the current dictionary leaves none; an empty slot stays empty.
  w->destroyTextureDictionary(1);
  EXPECT_EQ(current(), nullptr);
  EXPECT_EQ(w->getTextureDictionary(1), nullptr);
  w->destroyTextureDictionary(1);
  EXPECT_EQ(w->getTextureDictionary(1), nullptr);
}

TEST_F(RWTextures, TheLevelsSlotBuildsWhenItHasNoDictionary) {
  RWWrapper* w = RWWrapper::instance();
  struct Case {
    const char* what;
    const char* level;
    Bytes file;  // empty: no file
    bool fault;  // the file's read fails
    bool building;
  } cases[] = {
      {"with a file", "lvla", dictionary("wall"), false, false},
      {"without a file", "lvlb", {}, false, true},
      {"a file without a dictionary", "lvlc", kitbytes::clump({}), false, true},
      {"a short read", "lvld", dictionary("wall"), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.file.empty()) write(std::string("levels/") + c.level + "/" + c.level + ".dic", c.file);
    if (c.fault) host::faultArm("sceRead", 100);
    const std::string out = output([&] { w->setTextureDictionary(0, c.level); });
    host::faultClear();
    // A missing file, a file without a dictionary and a cut read all end the same way: buildingDic
    // is up and an empty dictionary is current. In the short read case the file does hold "wall",
    // so its absence shows that nothing half read is kept.
    EXPECT_EQ(buildingDic, c.building);
    EXPECT_EQ(has(out, kCreatingNew), c.building);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current(), w->getTextureDictionary(0));
    EXPECT_EQ(holds(current(), "wall"), !c.building);
    SRBFilename path((std::string("levels/") + c.level + "/" + c.level + ".dic").c_str());
    EXPECT_TRUE(has(out, std::string("Loading screen echo = ") + path.getAsChar()));
    EXPECT_STREQ(QuimblesLoadingScreen::instance()->get_DebugingText(), "Dictionary loading finished");
    w->destroyTextureDictionary(0);
  }
}

TEST_F(RWTextures, SavingWritesUnderTheWriteRootOnly) {
  RWWrapper* w = RWWrapper::instance();
  write("levels/lvl/lvl.dic", dictionary("wall"));
  output([&] { w->setTextureDictionary(0, "lvl"); });
  output([&] { w->saveTextureDictionary(0, "lvl"); });
  char written[host::kFilePathMax];
  SRBFilename saved("levels/lvl/lvl.dic");
  // Asks which file a read of this name would open now. Both the data root and the write root hold
  // one by that name, and the saved copy must win.
  ASSERT_EQ(host::filesResolveRead(saved.getAsChar(), written, sizeof written), 0);
  EXPECT_EQ(std::string(written).rfind(m_tree.path("write"), 0), 0u);  // under the write root
  // Cutting off the root and the slash after it gives the path relative to the tree that read()
  // takes. The bytes must equal the loaded file, so loading and saving lose nothing.
  EXPECT_EQ(m_tree.read(std::string(written).substr(m_tree.root().size() + 1)), wadfix::Bytes(dictionary("wall")));
  EXPECT_EQ(m_tree.read("levels/lvl/lvl.dic"), wadfix::Bytes(dictionary("wall")));

  // An empty slot leaves the file as it was.
  m_tree.write("write/textures/FEtexts.dic", std::string("keep me"));
  // Slot 1 has not been filled in this test. Opening the file for writing would already cut it to
  // nothing, so the empty slot must be noticed before the open.
  output([&] { w->saveTextureDictionary(1, "FEtexts"); });
  EXPECT_EQ(m_tree.read("write/textures/FEtexts.dic"), wadfix::textBytes("keep me"));

  // A file that cannot be opened for writing is reported.
  m_tree.write("blocked", std::string("a file where a folder should be"));
  host::filesSetWriteRoot(m_tree.path("blocked").c_str());
  const std::string out = output([&] { w->saveTextureDictionary(0, "lvl"); });
  EXPECT_TRUE(has(out, "Loading screen echo = Saving textures"));
  EXPECT_TRUE(has(out, "Loading screen echo = Failed: read only file status."));
}

TEST_F(RWTextures, MipmapCallbackMakesNearestLinear) {
  struct Case {
    RwTextureFilterMode before, after;
  } cases[] = {{rwFILTERNEAREST, rwFILTERLINEAR},
               {rwFILTERLINEAR, rwFILTERLINEAR},
               {rwFILTERMIPNEAREST, rwFILTERMIPNEAREST},
               {rwFILTERLINEARMIPLINEAR, rwFILTERLINEARMIPLINEAR}};
  for (const Case& c : cases) {
    RwTexture* t = RwTextureCreate(RwRasterCreate(1, 1, 32, rwRASTERTYPETEXTURE));
    RwTextureSetFilterMode(t, c.before);
    // Returning the texture keeps an RwTexDictionaryForAllTextures walk going, where null would
    // stop it. Only plain nearest is changed; the mipmapped nearest mode keeps its value.
    EXPECT_EQ(RWWrapper::mipmapDictionaryCallback(t, nullptr), t);
    EXPECT_EQ(RwTextureGetFilterMode(t), c.after);
    RwTextureDestroy(t);
  }
}

#ifndef ZRELEASE
TEST_F(RWTextures, SlotNumbersAreChecked) {
  // The slots are 0 to 3, so 4 and -1 are the nearest wrong numbers on either side. Builds with
  // ZRELEASE leave this test out. A death test runs its statement in a child process, so this
  // process lives on.
  EXPECT_DEATH(RWWrapper::instance()->setTextureDictionary(4, "x"), "texture dictionary slot out of range");
  EXPECT_DEATH(RWWrapper::instance()->getTextureDictionary(-1), "texture dictionary slot out of range");
}
#endif

// ---- the mipmap table ---------------------------------------------------------------------------------

class RWMipmapTable : public RWTextures {
 protected:
  // Loads a package holding only the mipmap table.
  void loadTable(const std::string& text) {
    write("levels/lvl/lvl.wad", wadfix::expectedWad({{wadfix::kTable, "mipmaptable.txt", wadfix::textBytes(text)}}));
    output([] { ASSERT_TRUE(RWWrapper::instance()->initializeWad(ZGString("lvl"))); });
  }
  static float k(const char* name) {
    // 99 stands for "not found". It cannot be mistaken for a listed value, because only negative
    // ones count.
    float value = 99.0f;
    return findKValue(name, &value) ? value : 99.0f;
  }
};

TEST_F(RWMipmapTable, FindTakesTheFirstNegativeLineAndSetTheLast) {
  const std::string long54(54, 'n');
  // The lines try one rule each: zero and positive values do not count, an empty line and a word
  // without a number are skipped, words after the number are ignored, blanks may stand before the
  // name and a tab after it, and the end line stops the reading before "after".
  loadTable("zero 0.0\n"
            "plus 2.5\n"
            "\n"
            "floor -1.0\n"
            "floor -3.0 trailing words\n"
            "  spaced\t-4.5\n"
            "nok\n" +
            long54 + "xyz -6.0\n"
            "EndOfFileDoNotDelete\n"
            "after -7.0\n");
  struct Case {
    const char* name;
    float k;
  } cases[] = {{"zero", 99.0f},  {"plus", 99.0f},  {"floor", -1.0f}, {"spaced", -4.5f},
               {"nok", 99.0f},   {"after", 99.0f}, {"Floor", 99.0f}, {"missing", 99.0f}};
  for (const Case& c : cases) EXPECT_EQ(k(c.name), c.k) << c.name;
  // 54 characters are significant: the table's 57-character word matches
  // any name with the same first 54.
  EXPECT_EQ(k((long54 + "abc").c_str()), -6.0f);
  EXPECT_EQ(k(long54.c_str()), -6.0f);
  EXPECT_EQ(k(long54.substr(0, 53).c_str()), 99.0f);

  // setKValue applies every counting line: "floor" ends with -3.0.
  RwTexDictionary* d = RwTexDictionaryCreate();
  RwTexDictionarySetCurrent(d);
  const char* names[] = {"floor", "zero", "spaced", "after"};
  for (const char* name : names) {
    RwTexture* t = RwTextureCreate(RwRasterCreate(1, 1, 32, rwRASTERTYPETEXTURE));
    RwTextureSetName(t, name);
    RwTexDictionaryAddTexture(d, t);
  }
  EXPECT_TRUE(setKValue());
  RwTexture* floor = RwTexDictionaryFindNamedTexture(d, "floor");
  EXPECT_EQ(RwTextureGetFilterMode(floor), rwFILTERLINEARMIPLINEAR);
  EXPECT_EQ(RpSkyTextureGetMipmapK(floor), -3.0f);
  EXPECT_EQ(RpSkyTextureGetMipmapK(RwTexDictionaryFindNamedTexture(d, "spaced")), -4.5f);
  // "zero" is listed with a value that does not count and "after" stands behind the end line, so
  // both keep the filter and K they were created with.
  for (const char* untouched : {"zero", "after"}) {
    RwTexture* t = RwTexDictionaryFindNamedTexture(d, untouched);
    EXPECT_EQ(RwTextureGetFilterMode(t), rwFILTERNEAREST);
    EXPECT_EQ(RpSkyTextureGetMipmapK(t), -10.0f);  // the default set at start-up
  }
  RwTexDictionaryDestroy(d);
}

TEST_F(RWMipmapTable, WithoutAPackageOrTableNothingIsListed) {
  EXPECT_EQ(k("floor"), 99.0f);
  EXPECT_FALSE(setKValue());
  // A table without the end line is read to the end of its text.
  loadTable("a -1\nb -2");
  EXPECT_EQ(k("b"), -2.0f);
  // No current dictionary: nothing to set.
  RwTexDictionarySetCurrent(nullptr);
  EXPECT_FALSE(setKValue());
}

// ---- the texture read callback ---------------------------------------------------------------------

class RWTextureReading : public RWMipmapTable {
 protected:
  void SetUp() override {
    RWMipmapTable::SetUp();
    // Textures that are read go into the current dictionary, so the test needs one of its own.
    // With the image path set below, the name "body" leads to tex/body.png in the tree.
    m_dictionary = RwTexDictionaryCreate();
    RwTexDictionarySetCurrent(m_dictionary);
    RwImageSetPath("host0:tex/");
  }
  void TearDown() override {
    RwTexDictionaryDestroy(m_dictionary);
    RWMipmapTable::TearDown();
  }
  static std::vector<Rgba> pattern(int n, uint8_t alpha) {
    std::vector<Rgba> out;
    for (int i = 0; i < n; ++i)
      out.push_back({static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3), alpha});
    return out;
  }
  RwTexDictionary* m_dictionary = nullptr;
};

TEST_F(RWTextureReading, ListedTexturesGetAutomaticLevelsAndOthersNone) {
  loadTable("body -2.0\n");
  write("tex/body.png", kitbytes::pngRgba(64, 64, pattern(64 * 64, 200)));
  write("tex/plain.png", kitbytes::pngRgba(64, 64, pattern(64 * 64, 255)));
  host::traceEnable(true);
  RwTexture* body = RwTextureRead("body", "");
  host::traceEnable(false);
  ASSERT_NE(body, nullptr);
  bool sawFlags = false;
  for (const std::string& line : takeTrace()) sawFlags = sawFlags || line == "RwTextureGenerateMipmapName(\"body\", \"\", 0, 0x9004)";
  EXPECT_TRUE(sawFlags);
  RwRaster* r = RwTextureGetRaster(body);
  EXPECT_EQ(RwRasterGetFormat(r), 0x9500);  // 8888, mipmapped, generated
  // 64, 32, 16, 8, 4, 2 and 1 make seven levels.
  EXPECT_EQ(RwRasterGetNumLevels(r), 7);
  // Level 1's first texel is the mean of level 0's top-left 2 x 2 box.
  const RwUInt8* level1 = RwRasterLock(r, 1, rwRASTERLOCKREAD);
  ASSERT_NE(level1, nullptr);
  // Texels 64 and 65 lie under 0 and 1, as a row has 64; their reds, 448 and 455, wrap to 192 and
  // 199. The sum is 398, and the 2 added before dividing rounds to the nearest: 400 / 4 = 100,
  // where 398 / 4 would be cut to 99.
  EXPECT_EQ(level1[0], (0 + 7 + (64 * 7) % 256 + (65 * 7) % 256 + 2) / 4);  // reds wrap at 256: 100
  RwRasterUnlock(r);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(m_dictionary, "body"), body);

  RwTexture* plain = RwTextureRead("plain", "");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(RwRasterGetFormat(RwTextureGetRaster(plain)), 0x0600);  // opaque: 888, no levels
  EXPECT_EQ(RwRasterGetNumLevels(RwTextureGetRaster(plain)), 1);
  RwTextureDestroy(body);
  RwTextureDestroy(plain);

  // The same listed texture read while no package is loaded gets no levels.
  RWWrapper::instance()->destroyWad();
  // m_dictionary still holds "body" and a read looks in the current dictionary first, so another
  // one must be current for the file to be read again.
  RwTexDictionary* other = RwTexDictionaryCreate();
  RwTexDictionarySetCurrent(other);
  RwTexture* again = RwTextureRead("body", "");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(RwRasterGetNumLevels(RwTextureGetRaster(again)), 1);
  RwTextureDestroy(again);
  RwTexDictionaryDestroy(other);
}

TEST_F(RWTextureReading, OddSizesAreResampledAndPalettisedBack) {
  // A 24 x 24 8-bit BMP: the raster is 32 x 32, resampled in 32 bits and
  // palettised back to 8 bits.
  kitbytes::BmpSpec eye;
  eye.width = 24;
  eye.height = 24;
  eye.bits = 8;
  eye.palette = {{0, 0, 0, 255}, {255, 255, 255, 255}, {40, 90, 200, 255}};
  for (int i = 0; i < 24 * 24; ++i) eye.indices.push_back((i / 24 + i % 24) % 3);
  write("tex/eye.bmp", kitbytes::bmp(eye));
  // A 4-bit PNG of 5 x 3 goes to 8 x 4 and back to 4 bits.
  write("tex/ball.png", kitbytes::pngPalette(5, 3, 4, {{255, 0, 0, 255}, {0, 0, 255, 255}},
                                             std::vector<uint8_t>(15, 1), false));
  struct Case {
    const char* name;
    RwInt32 width, height, depth, format;
  } cases[] = {{"eye", 32, 32, 8, 0x2500}, {"ball", 8, 4, 4, 0x4500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RwTexture* t = RwTextureRead(c.name, "");
    ASSERT_NE(t, nullptr);
    RwRaster* r = RwTextureGetRaster(t);
    EXPECT_EQ(RwRasterGetWidth(r), c.width);
    EXPECT_EQ(RwRasterGetHeight(r), c.height);
    EXPECT_EQ(RwRasterGetDepth(r), c.depth);
    EXPECT_EQ(RwRasterGetFormat(r), c.format);
    // Gives back the reference from the read. The dictionary keeps its own, which is why "ball"
    // can still be found after the loop.
    RwTextureDestroy(t);
  }
  // The one-colour ball stays that colour.
  RwTexture* ball = RwTexDictionaryFindNamedTexture(m_dictionary, "ball");
  RwRaster* r = RwTextureGetRaster(ball);
  // A 4-bit index is at most 15, so the mask drops what else the byte may hold. Palettising again
  // may number the colours anew, so the test looks the colour up and does not expect index 1.
  // Palette entries are four bytes: + 0 is red, + 2 is blue.
  const RwUInt8 index = RwRasterLock(r, 0, rwRASTERLOCKREAD)[0] & 15;
  RwRasterUnlock(r);
  const RwUInt8* palette = RwRasterLockPalette(r, rwRASTERLOCKREAD);
  EXPECT_EQ(palette[index * 4 + 2], 255);
  EXPECT_EQ(palette[index * 4 + 0], 0);
  RwRasterUnlockPalette(r);
}

TEST_F(RWTextureReading, MasksGiveAlphaAndNamesMustBePlain) {
  kitbytes::BmpSpec wood;
  wood.width = 2;
  wood.height = 2;
  wood.colours = {{100, 50, 0, 255}, {100, 50, 0, 255}, {100, 50, 0, 255}, {100, 50, 0, 255}};
  write("tex/wood.bmp", kitbytes::bmp(wood));
  // The mask's brightness becomes the alpha: black 0, white 255, grey 90. Its own alpha is 255
  // throughout and wood has just one colour, so the values can come from nowhere else.
  write("tex/woodm.png", kitbytes::pngRgba(2, 2, {{0, 0, 0, 255}, {255, 255, 255, 255}, {90, 90, 90, 255}, {0, 0, 0, 255}}));
  RwTexture* t = RwTextureRead("wood", "woodm");
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(RwTextureGetMaskName(t), "woodm");
  RwRaster* r = RwTextureGetRaster(t);
  EXPECT_EQ(RwRasterGetFormat(r), 0x0500);
  const RwUInt8* texels = RwRasterLock(r, 0, rwRASTERLOCKREAD);
  EXPECT_EQ(texels[3], 0);
  EXPECT_EQ(texels[7], 255);
  EXPECT_EQ(texels[11], 90);
  RwRasterUnlock(r);
  RwTextureDestroy(t);

  write("elsewhere.png", kitbytes::pngRgba(1, 1, {{1, 2, 3, 4}}));
  // elsewhere.png does exist one folder above tex, so it is the form of the name, with a path or a
  // device in it, that is refused. "missing" is a plain name without a file and also gives null.
  for (const char* name : {"../elsewhere", "tex/wood", "host0:elsewhere", "..", "missing"})
    EXPECT_EQ(RwTextureReadQuimbles(name, ""), nullptr) << name;
  // wood.bmp is there, so null comes from the mask name: the read gives nothing rather than a
  // texture without its mask.
  EXPECT_EQ(RwTextureReadQuimbles("wood", "../woodm"), nullptr);
}

}  // namespace
