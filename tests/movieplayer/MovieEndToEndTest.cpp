// A silent movie end to end, the way the player's driver plays it: the file
// from the host or the disc, the read ring, the demultiplexer, the video
// ring and its DMA chain, the IPU, the decoder, the output pictures and the
// display's handlers, to woven frames. Each picture is shown once, even
// field then odd, in display order (the numbers are read out of the frames);
// its stamp is first + 3,000 x its display index; two runs give the same
// frames. A woven frame of each playback mode is a golden image.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "Golden.h"
#include "HostFiles.h"
#include "MovieHarness.h"
#include "disp.h"
#include "eehwPrivate.h"
#include "videodec.h"

namespace {

using movietest::PlayResult;

std::vector<int> upTo(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

class MovieEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    movietest::resetAll();
    m_buffers = movietest::newBuffers();
  }
  void TearDown() override {
    movietest::deleteBuffers(m_buffers);
    host::filesSetDataRoot(nullptr);
    if (!m_root.empty()) std::filesystem::remove_all(m_root);
    movietest::resetAll();
  }
  // A data root with the fixture written from elementary stream `name` at
  // movies/<file>.
  void fixtureRoot(const char* name, const movies::PssOptions& options = movies::PssOptions(), size_t cut = 0) {
    std::vector<uint8_t> pss = movies::writeProgramStream(movietest::elementaryStream(name), options);
    ASSERT_FALSE(pss.empty()) << name;
    if (cut) pss.resize(cut);
    m_root = movietest::makeDataRoot({{"movies/fixture.pss", pss}});
    host::filesSetDataRoot(m_root.c_str());
  }
  PlayResult playOnce(const char* path, PLAYBACKMODE mode, int w, int h, int keep = -1,
                      std::vector<uint8_t>* kept = nullptr) {
    movietest::resetAll();
    if (!m_root.empty()) host::filesSetDataRoot(m_root.c_str());
    movietest::FrameReader reader(mode, w, h, keep);
    PlayResult r = movietest::play(m_buffers, path, mode, &reader);
    if (kept) *kept = reader.kept();
    return r;
  }

  movietest::Buffers* m_buffers = nullptr;
  std::string m_root;
};

void expectStamps(const PlayResult& r, int pictures) {
  ASSERT_EQ(r.pts.size(), static_cast<size_t>(pictures));
  for (int k = 0; k < pictures; ++k) {
    EXPECT_EQ(r.frameCounts[k], k);
    EXPECT_EQ(r.pts[k], movies::kFirstPts + movies::kPictureTicks * k) << "picture " << k;
  }
}

TEST_F(MovieEndToEnd, TheLogoMovieFromTheHostAndFromTheDiscShowsEachPictureOnceInOrder) {
  // movies/vulogo.pss of the bundled demo data: 640 x 448, 30 pictures (its
  // sound skipped, as in a silent movie).
  for (const char* path : {"host0:movies/vulogo.pss", "cdrom0:movies/vulogo.pss"}) {
    SCOPED_TRACE(path);
    std::vector<uint8_t> kept;
    const PlayResult r = playOnce(path, WIDESCREEN, 640, 448, 7, &kept);
    ASSERT_TRUE(r.opened) << r.log;
    EXPECT_EQ(r.readResult, 1);
    EXPECT_EQ(r.endState, static_cast<uint32_t>(VD_STATE_END));
    EXPECT_EQ(r.shown, upTo(30)) << r.log;
    expectStamps(r, 30);
    EXPECT_EQ(r.log.find("[ Error ]"), std::string::npos) << r.log;
    if (std::string(path).rfind("host0:", 0) == 0) {
      EXPECT_TRUE(rastertest::matchesGolden("widescreen_640x448", kept.data(), 640, 480));
    }
  }
}

TEST_F(MovieEndToEnd, TwoRunsPresentTheSameFrames) {
  const PlayResult first = playOnce("host0:movies/vulogo.pss", WIDESCREEN, 640, 448);
  const PlayResult second = playOnce("host0:movies/vulogo.pss", WIDESCREEN, 640, 448);
  ASSERT_FALSE(first.hashes.empty());
  EXPECT_EQ(first.hashes, second.hashes);
}

// The colour conversion's macroblocks and the display's sprite in the
// host's 256-bit lanes and in the 128-bit form: the same integers, so the
// same frames (a fault in either form's rows, chroma or blends shows).
TEST_F(MovieEndToEnd, TheWideAndTheNarrowLanesPresentTheSameFrames) {
  const bool wasWide = eehw::setWideLanes(true);
  const PlayResult wide = playOnce("host0:movies/vulogo.pss", WIDESCREEN, 640, 448);
  eehw::setWideLanes(false);
  const PlayResult narrow = playOnce("host0:movies/vulogo.pss", WIDESCREEN, 640, 448);
  eehw::setWideLanes(wasWide);
  ASSERT_EQ(wide.shown, upTo(30)) << wide.log;
  ASSERT_EQ(narrow.shown, upTo(30)) << narrow.log;
  EXPECT_EQ(wide.hashes, narrow.hashes);
}

TEST_F(MovieEndToEnd, FullScreenWithBPicturesAndActualSizeSmallPictures) {
  fixtureRoot("fixture_640x480");
  std::vector<uint8_t> kept;
  PlayResult r = playOnce("host0:movies/fixture.pss", FULLSCREEN, 640, 480, 5, &kept);
  EXPECT_EQ(r.shown, upTo(26)) << r.log;
  expectStamps(r, 26);
  EXPECT_TRUE(rastertest::matchesGolden("fullscreen_640x480", kept.data(), 640, 480));
  std::filesystem::remove_all(m_root);

  fixtureRoot("fixture_320x240");
  r = playOnce("host0:movies/fixture.pss", ACTUALSIZE, 320, 240, 5, &kept);
  EXPECT_EQ(r.shown, upTo(12)) << r.log;
  expectStamps(r, 12);
  EXPECT_TRUE(rastertest::matchesGolden("actualsize_320x240", kept.data(), 640, 480));
}

TEST_F(MovieEndToEnd, OnePictureIsShownWhenTheStreamEnds) {
  fixtureRoot("fixture_one");
  const PlayResult r = playOnce("host0:movies/fixture.pss", ACTUALSIZE, 320, 240);
  EXPECT_EQ(r.shown, std::vector<int>{0}) << r.log;
  expectStamps(r, 1);
  EXPECT_EQ(r.endState, static_cast<uint32_t>(VD_STATE_END));
}

TEST_F(MovieEndToEnd, APictureOver640By480IsReportedAndLeavesItsBufferAlone) {
  fixtureRoot("fixture_big");  // 720 x 576
  const PlayResult r = playOnce("host0:movies/fixture.pss", FULLSCREEN, 640, 480);
  EXPECT_EQ(r.pts.size(), 1u);
  EXPECT_NE(r.log.find("picture larger than 640 x 480\n"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[ Error ] sceMpegGetPicture() decode error\n"), std::string::npos);
  EXPECT_EQ(r.endState, static_cast<uint32_t>(VD_STATE_END));
  for (const uint32_t pixel : m_buffers->voData[0].v) ASSERT_EQ(pixel, 0u) << "the picture's buffer is untouched";
}

TEST_F(MovieEndToEnd, ADamagedSliceIsStillShownAndTheMovieGoesOn) {
  movies::PssOptions options;
  options.damagePicture = 4;
  fixtureRoot("fixture_640x480", options);
  const PlayResult r = playOnce("host0:movies/fixture.pss", FULLSCREEN, 640, 480);
  // Every picture is output and shown; the damaged one may not read.
  EXPECT_EQ(r.pts.size(), 26u);
  EXPECT_EQ(r.endState, static_cast<uint32_t>(VD_STATE_END));
  ASSERT_FALSE(r.shown.empty());
  EXPECT_EQ(r.shown.back(), 25) << r.log;
  EXPECT_GE(r.shown.size(), 24u);
}

TEST_F(MovieEndToEnd, ATruncatedFileShowsWhatItHoldsAndEnds) {
  const std::vector<uint8_t> whole = movies::writeProgramStream(movietest::elementaryStream("fixture_640x480"));
  fixtureRoot("fixture_640x480", movies::PssOptions(), whole.size() / 2 + 777);
  const PlayResult r = playOnce("host0:movies/fixture.pss", FULLSCREEN, 640, 480);
  EXPECT_EQ(r.endState, static_cast<uint32_t>(VD_STATE_END));
  // What the file holds is shown in order; the pictures after the cut
  // (B-pictures waiting for a reference that never came) are not.
  ASSERT_GE(r.shown.size(), 8u) << r.log;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.shown[i], i);
  for (size_t i = 1; i < r.shown.size(); ++i) EXPECT_GT(r.shown[i], r.shown[i - 1]);
  EXPECT_LT(r.shown.back(), 25);
}

}  // namespace
