// The older builds' rendering and particle variants: the TGA reader
// registered before BMP and PNG, point-sampled textures turned bilinear
// when a dictionary is loaded and after the level's dictionary is written,
// the particle life clock counted from its start time, and the geometry
// name that the geometry systems' reader hands on and nobody attaches.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "GameTimer.h"
#include "HostClock.h"
#include "HostFiles.h"
#include "KitBytes.h"
#include "Particle.h"
#include "RWWrapper.h"
#include "ZBuildVariant.h"
#include "eekernel.h"
#include "game/RWLayerFixture.h"
#include "rwimage.h"
#include "rwstream.h"
#include "rwtexture.h"

namespace {

static_assert(ZBuildVariant::kOlder, "these are the older builds' variants");

namespace fs = std::filesystem;

void writeBytes(const fs::path& path, const kitbytes::Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
}

// A 2 x 1 uncompressed 24-bit TGA: pixel 0 red, pixel 1 blue (stored as
// blue, green, red triples).
kitbytes::Bytes twoPixelTga() {
  kitbytes::Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0};
  const kitbytes::Bytes pixels = {0, 0, 255, 255, 0, 0};
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// The RenderWare layer over a data root of the test's own, with no overlay,
// and a write root beside it.
class OlderRender : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    m_root = fs::temp_directory_path() / ("older-render-" + std::to_string(::getpid()));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "data");
    fs::create_directories(m_root / "write");
    host::filesSetDataRoot((m_root / "data").c_str());
    host::filesSetDataOverlay((m_root / "no-overlay").c_str());
    host::filesSetWriteRoot((m_root / "write").c_str());
    testing::internal::CaptureStdout();
    start();
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    RWLayer::TearDown();
    host::filesSetDataRoot(nullptr);
    host::filesSetDataOverlay(nullptr);
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_root);
  }
  static RwTexture* texture(const char* name, RwTextureFilterMode filter) {
    RwTexture* t = RwTextureCreate(RwRasterCreate(1, 1, 32, rwRASTERTYPETEXTURE));
    RwTextureSetName(t, name);
    RwTextureSetFilterMode(t, filter);
    return t;
  }
  // A dictionary of one texture a filter mode, written where slot 1 (the
  // front end's) reads it: textures/FEtexts.dic (under the write root, which
  // reads look in first).
  void writeFrontEndDictionary() {
    RwTexDictionary* d = RwTexDictionaryCreate();
    for (const auto& entry : kModes) RwTexDictionaryAddTexture(d, texture(entry.name, entry.loaded));
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, "host0:textures/FEtexts.dic");
    ASSERT_NE(stream, nullptr);
    RwTexDictionaryStreamWrite(d, stream);
    RwStreamClose(stream, nullptr);
    RwTexDictionaryDestroy(d);
  }

  struct Mode {
    const char* name;
    RwTextureFilterMode loaded;
    RwTextureFilterMode after;
  };
  static constexpr Mode kModes[] = {
      {"nearest", rwFILTERNEAREST, rwFILTERLINEAR},
      {"linear", rwFILTERLINEAR, rwFILTERLINEAR},
      {"mipnearest", rwFILTERMIPNEAREST, rwFILTERMIPNEAREST},
      {"linearmiplinear", rwFILTERLINEARMIPLINEAR, rwFILTERLINEARMIPLINEAR},
  };
  static void expectModesAfter(RwTexDictionary* d) {
    ASSERT_NE(d, nullptr);
    for (const auto& entry : kModes) {
      SCOPED_TRACE(entry.name);
      RwTexture* t = RwTexDictionaryFindNamedTexture(d, entry.name);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(RwTextureGetFilterMode(t), entry.after);
    }
  }

  fs::path m_root;
};

TEST_F(OlderRender, TheTgaReaderIsTriedBeforeBmpAndPng) {
  writeBytes(m_root / "data" / "tex" / "pic.tga", twoPixelTga());
  writeBytes(m_root / "data" / "tex" / "pic.png", kitbytes::pngRgba(1, 1, {{1, 2, 3, 255}}));
  writeBytes(m_root / "data" / "tex" / "only.png", kitbytes::pngRgba(1, 1, {{1, 2, 3, 255}}));
  ASSERT_NE(RwImageSetPath("host0:tex/"), nullptr);
  const RwChar* type = RwImageFindFileType("pic");
  ASSERT_NE(type, nullptr);
  EXPECT_STREQ(type, ".tga");
  type = RwImageFindFileType("only");
  ASSERT_NE(type, nullptr);
  EXPECT_STREQ(type, ".png");

  RwImage* image = RwImageRead("pic.tga");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(RwImageGetWidth(image), 2);
  EXPECT_EQ(RwImageGetHeight(image), 1);
  ASSERT_EQ(RwImageGetDepth(image), 32);
  const RwUInt8* p = RwImageGetPixels(image);
  const RwUInt8 expected[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p[i], expected[i]) << i;
  RwImageDestroy(image);
  RwImageSetPath("");
}

TEST_F(OlderRender, APointSampledTextureBecomesBilinearAndNoOtherModeChanges) {
  for (const auto& entry : kModes) {
    SCOPED_TRACE(entry.name);
    RwTexture* t = texture(entry.name, entry.loaded);
    EXPECT_EQ(bilineartexturecallback(t, nullptr), t);
    EXPECT_EQ(RwTextureGetFilterMode(t), entry.after);
    RwTextureDestroy(t);
  }
}

TEST_F(OlderRender, AFrontEndDictionaryComesOutWithLinearFiltering) {
  writeFrontEndDictionary();
  testing::internal::CaptureStdout();
  RWWrapper::instance()->setTextureDictionary(1, "FEtexts");
  testing::internal::GetCapturedStdout();
  expectModesAfter(RWWrapper::instance()->getTextureDictionary(1));
}

TEST_F(OlderRender, WritingOnAReadOnlyDeviceStillSwitchesTheCurrentDictionary) {
  RwTexDictionary* d = RwTexDictionaryCreate();
  for (const auto& entry : kModes) RwTexDictionaryAddTexture(d, texture(entry.name, entry.loaded));
  RWWrapper::instance()->setTextureDictionary(0, d);
  // A write root that is a plain file: nothing can be opened for writing.
  std::FILE* blocker = std::fopen((m_root / "readonly").c_str(), "wb");
  ASSERT_NE(blocker, nullptr);
  std::fclose(blocker);
  host::filesSetWriteRoot((m_root / "readonly").c_str());
  testing::internal::CaptureStdout();
  RWWrapper::instance()->saveTextureDictionary(0, "dreskflr");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists(m_root / "write" / "levels" / "dreskflr" / "dreskflr.dic"));
  expectModesAfter(RwTexDictionaryGetCurrent());
}

TEST_F(OlderRender, AWrittenDictionaryKeepsTheModesItWasLoadedWith) {
  RwTexDictionary* d = RwTexDictionaryCreate();
  for (const auto& entry : kModes) RwTexDictionaryAddTexture(d, texture(entry.name, entry.loaded));
  RWWrapper::instance()->setTextureDictionary(0, d);
  testing::internal::CaptureStdout();
  RWWrapper::instance()->saveTextureDictionary(0, "dreskflr");
  testing::internal::GetCapturedStdout();
  expectModesAfter(RwTexDictionaryGetCurrent());

  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "host0:levels/dreskflr/dreskflr.dic");
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(RwStreamFindChunk(stream, rwID_TEXDICTIONARY, nullptr, nullptr));
  RwTexDictionary* read = RwTexDictionaryStreamRead(stream);
  RwStreamClose(stream, nullptr);
  ASSERT_NE(read, nullptr);
  for (const auto& entry : kModes) {
    SCOPED_TRACE(entry.name);
    RwTexture* t = RwTexDictionaryFindNamedTexture(read, entry.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(RwTextureGetFilterMode(t), entry.loaded);
  }
  RwTexDictionaryDestroy(read);
}

// The overlay's particle textures: the two TGA pictures and the PNG one
// read through the kit's texture reader, the missing name not.
TEST_F(OlderRender, TheOverlaysParticleTexturesRead) {
  host::filesSetDataOverlay(nullptr);
  host::filesSetDataRoot(nullptr);
  ASSERT_NE(RwImageSetPath("host0:object/textures/"), nullptr);
  for (const char* name : {"pspark", "pring", "pglow"}) {
    SCOPED_TRACE(name);
    RwTexture* t = RwTextureRead(name, nullptr);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(RwTextureGetRaster(t), nullptr);
    EXPECT_EQ(RwRasterGetWidth(RwTextureGetRaster(t)), 16);
    RwTextureDestroy(t);
  }
  EXPECT_EQ(RwTextureRead("pnone", nullptr), nullptr);
  RwImageSetPath("");
}

TEST(OlderParticleClock, ALifeOfTwoSecondsBegunAtTenIsHalfUsedAtEleven) {
  eeKernelResetForTest();
  testing::internal::CaptureStdout();
  {
    GameTimer timer(0);
    testing::internal::GetCapturedStdout();
    host::clockAdvance(10000000000ull);
    timer.tick();
    ASSERT_FLOAT_EQ(timer.getSeconds(), 10.0f);
    Particle p;
    p.setLifeSpan(2.0f);
    p.setLifeStartTime(timer.getSeconds());
    EXPECT_FLOAT_EQ(p.getLifeStartTime(), 10.0f);
    EXPECT_FLOAT_EQ(p.getLastTime(), 10.0f);
    host::clockAdvance(1000000000ull);
    timer.tick();
    p.evolve(timer);  // false: the particle has no system
    EXPECT_FLOAT_EQ(p.getCurrentT(), 0.5f);
    EXPECT_FLOAT_EQ(p.getLastTime(), 11.0f);

    Particle endless;  // a life span of 0 never ends
    endless.setLifeStartTime(timer.getSeconds());
    endless.evolve(timer);
    EXPECT_FLOAT_EQ(endless.getCurrentT(), 0.5f);
  }
  eeKernelResetForTest();
}

}  // namespace
