// The oldest build's program with the particle editor on the fountains
// (tests/variants/early/fountain-editor.input): torvo walks north until the
// camera, backing away before him, looks down the hall at both fountains
// within the editor's reach and cone; from the pad the
// debug menu selects fountain02 (handed to the editor last), raises START
// COLOR RED one step and saves the system. The saved model, read back,
// holds the edited colours on both of its atomics: start (105, 100, 100,
// 100), int(255 x (100 / 255 + 0.02)) = 105 red, the other start bytes and
// the end colour 100 from the selection; the settings no line changed are
// the model's own (the jet's 60 particles with speeds 260 to 300, the
// spray's 45 with 120 to 160).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Golden.h"
#include "platform/RwKitFixture.h"
#include "VariantDemo.h"
#include "rwparticles.h"
#include "rwstream.h"

namespace {

class FountainEditorProgram : public RwKit {};

TEST_F(FountainEditorProgram, ThePadSelectsTunesAndSavesTheFountainHandedOverLast) {
  const auto folder = varianttest::freshFolder();
  const varianttest::DemoRun run = varianttest::runProgram(
      folder / "fountain-editor", std::string(QUIMBLES_VARIANT_TESTS) + "/fountain-editor.input");
  const std::string tail = run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  ASSERT_EQ(run.status, 0) << tail;
  EXPECT_NE(run.log.find("Read RenderWare Particle System: fountain02\n"), std::string::npos) << tail;
  EXPECT_NE(run.log.find("host: quit at vertical blank 2010"), std::string::npos) << tail;

  // Only the selected system was saved.
  EXPECT_FALSE(std::filesystem::exists(run.root / "write" / "fountain01new.dff"));
  std::ifstream in(run.root / "write" / "fountain02new.dff", std::ios::binary);
  ASSERT_TRUE(in.good()) << tail;
  std::vector<RwUInt8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RwMemory memory{bytes.data(), static_cast<RwUInt32>(bytes.size())};
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
  ASSERT_NE(stream, nullptr);
  RpClump* clump = nullptr;
  if (RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr)) clump = RpClumpStreamRead(stream);
  RwStreamClose(stream, nullptr);
  ASSERT_NE(clump, nullptr);
  std::vector<RpAtomic*> atomics;
  RpClumpForAllAtomics(
      clump,
      [](RpAtomic* atomic, void* data) {
        static_cast<std::vector<RpAtomic*>*>(data)->push_back(atomic);
        return atomic;
      },
      &atomics);
  ASSERT_EQ(atomics.size(), 2u);
  for (RpAtomic* a : atomics) {
    RwRGBA start{}, end{};
    RpParticlesAtomicGetColors(a, &start, &end);
    EXPECT_EQ(start.red, 105);
    EXPECT_EQ(start.green, 100);
    EXPECT_EQ(start.blue, 100);
    EXPECT_EQ(start.alpha, 100);
    EXPECT_EQ(end.red, 100);
    EXPECT_EQ(end.green, 100);
    EXPECT_EQ(end.blue, 100);
    EXPECT_EQ(end.alpha, 100);
    RwReal lo = 0, hi = 0, damping = 0;
    RpParticlesAtomicGetSpeed(a, &lo, &hi, &damping);
    const bool jet = RpParticlesAtomicGetNumParticles(a) == 60;
    EXPECT_TRUE(jet || RpParticlesAtomicGetNumParticles(a) == 45);
    EXPECT_EQ(lo, jet ? 260.0f : 120.0f);
    EXPECT_EQ(hi, jet ? 300.0f : 160.0f);
  }
  RpClumpDestroy(clump);

  // Each looked at: the page's 25 lines, START COLOR RED at 0.392 (the
  // cursor coming up on START COLOR GREEN), then at 0.412 (the cursor going
  // down again, on START COLOR BLUE).
  const struct {
    const char* frame;
    const char* golden;
  } shots[] = {{"frame-001290.png", "fountain_editor_program_before"},
               {"frame-001320.png", "fountain_editor_program_after"}};
  for (const auto& shot : shots) {
    rastertest::Image shown;
    ASSERT_TRUE(rastertest::readPng((run.root / "frames" / shot.frame).string(), &shown)) << shot.frame;
    EXPECT_TRUE(rastertest::matchesGolden(shot.golden, shown.rgba.data(), shown.width, shown.height)) << shot.golden;
  }
  varianttest::removeFolder(folder);
}

}  // namespace
