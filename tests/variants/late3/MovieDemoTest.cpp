// The movie-item build's demo, headless: from the title through the first
// profile to the extras' movie gallery, where MOVIE1 plays
// "movies/teaser.pss" with the front end's music stopped first. The sound
// of the gallery's movie is set against the same movie's at start-up,
// where no music plays: with the music still mixed in, the gallery's would
// be louder. After the movie the music stays stopped: the front end queues
// it no more. Golden images of the gallery and of a frame of its movie.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Golden.h"
#include "VariantDemo.h"

namespace {

// 48 kHz stereo: 800 sample frames a vertical blank.
constexpr int kFramesPerBlank = 800;

// The samples of a 16-bit stereo WAV file, interleaved.
std::vector<int16_t> samplesOf(const std::string& wav) {
  std::vector<int16_t> out;
  size_t at = 12;
  while (at + 8 <= wav.size()) {
    uint32_t size = 0;
    std::memcpy(&size, wav.data() + at + 4, 4);
    if (wav.compare(at, 4, "data") == 0) {
      const size_t n = std::min<size_t>(size, wav.size() - at - 8) / 2;
      out.resize(n);
      std::memcpy(out.data(), wav.data() + at + 8, n * 2);
      return out;
    }
    at += 8 + size;
  }
  return out;
}

// The sample frame of the loudest sample between two blanks.
size_t loudestFrame(const std::vector<int16_t>& s, int fromBlank, int toBlank) {
  size_t best = 0;
  int peak = -1;
  const size_t end = std::min(s.size(), static_cast<size_t>(toBlank) * kFramesPerBlank * 2);
  for (size_t i = static_cast<size_t>(fromBlank) * kFramesPerBlank * 2; i < end; ++i)
    if (std::abs(s[i]) > peak) {
      peak = std::abs(s[i]);
      best = i / 2;
    }
  return best;
}

double rms(const std::vector<int16_t>& s, size_t firstFrame, size_t frames) {
  double sum = 0.0;
  size_t n = 0;
  for (size_t i = firstFrame * 2; i < (firstFrame + frames) * 2 && i < s.size(); ++i, ++n)
    sum += static_cast<double>(s[i]) * s[i];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool frameMatches(const std::filesystem::path& frames, int number, const std::string& golden) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06d.png", number);
  rastertest::Image image;
  if (!rastertest::readPng((frames / name).string(), &image)) {
    ADD_FAILURE() << "no frame " << name;
    return false;
  }
  const testing::AssertionResult same = rastertest::matchesGolden(golden, image.rgba.data(), image.width, image.height);
  EXPECT_TRUE(same) << name;
  return same;
}

TEST(Late3Demo, MovieOneOfTheGalleryPlaysTheTeaserWithTheMusicStoppedFirst) {
  const auto folder = varianttest::freshFolder();
  const varianttest::DemoRun run = varianttest::runProgram(folder / "demo", varianttest::demoScript(), 30, true);
  ASSERT_EQ(run.status, 0) << run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);

  // The teaser plays twice: the last logo movie of the start-up, then the
  // gallery's MOVIE1, after the front end has built its menus.
  const std::string teaser = "file: host0:movies/teaser.pss\n";
  EXPECT_EQ(count(run.log, teaser), 2);
  const size_t frontEnd = run.log.find("INFO: before FE allocced");
  ASSERT_NE(frontEnd, std::string::npos);
  EXPECT_NE(run.log.find(teaser, frontEnd), std::string::npos);
  EXPECT_EQ(run.log.find("ERROR: no movie"), std::string::npos);

  // The sound: the start-up's teaser from blank 484, the gallery's after X
  // (blank 1337) and the 34 updates of the cover. Each movie's loudest
  // sample, early in its sound, lines the two up.
  const std::vector<int16_t> s = samplesOf(varianttest::readFile(run.root / "sound.wav"));
  ASSERT_GT(s.size(), static_cast<size_t>(1650) * kFramesPerBlank * 2);
  const size_t startUp = loudestFrame(s, 470, 520);
  const size_t gallery = loudestFrame(s, 1340, 1460);
  const size_t half = 30 * kFramesPerBlank;
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const double alone = rms(s, startUp + k * half, half);
    const double inGallery = rms(s, gallery + k * half, half);
    ASSERT_GT(alone, 0.0);
    EXPECT_NEAR(inGallery / alone, 1.0, 0.1) << inGallery << " against " << alone;
  }
  // There was music to stop: the gallery before X is not silent.
  const double music = rms(s, 1290 * kFramesPerBlank, half);
  EXPECT_GT(music, 0.5 * rms(s, startUp, half));
  // The movie's sound ends by blank 1560; from then to the quit (the cover
  // cleared, the front end running again) nothing plays: the music is not
  // queued again.
  ASSERT_GT(s.size(), static_cast<size_t>(1690) * kFramesPerBlank * 2);
  EXPECT_LT(rms(s, 1570 * kFramesPerBlank, 120 * kFramesPerBlank), 0.01 * music);

  // The gallery on MOVIE1, and its movie playing.
  frameMatches(run.root / "frames", 1170, "late3_gallery_movie1");
  frameMatches(run.root / "frames", 1230, "late3_gallery_teaser");
  varianttest::removeFolder(folder);
}

}  // namespace
