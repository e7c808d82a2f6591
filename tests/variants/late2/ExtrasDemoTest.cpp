// The concept-art build's demo run (demo.input), every frame written: the
// extras menu with its four entries (golden), CONCEPT ART's fade to black
// and back read off the frames, and the movie gallery on a locked movie
// showing "movie_locked" (golden).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Golden.h"
#include "VariantDemo.h"

namespace {

namespace fs = std::filesystem;

class ExtrasDemo : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_folder = new fs::path(varianttest::freshFolder());
    s_run = new varianttest::DemoRun(varianttest::runProgram(*s_folder / "demo", varianttest::demoScript(), 1));
  }
  static void TearDownTestSuite() {
    varianttest::removeFolder(*s_folder);
    delete s_run;
    delete s_folder;
  }

  static fs::path framePath(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", n);
    return s_run->root / "frames" / name;
  }
  static bool frame(int n, rastertest::Image* image) { return rastertest::readPng(framePath(n).string(), image); }
  static int lastFrame() {
    int last = -1;
    while (fs::exists(framePath(last + 1))) ++last;
    return last;
  }
  // The brightest colour channel right of the extras menu's entries and of
  // the wall screen that stands in front of the fader (x from 260 on): 255
  // on the shown menu, 0 under the full cover.
  static int rightBrightest(const rastertest::Image& image) {
    int brightest = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 260; x < image.width; ++x)
        for (int c = 0; c < 3; ++c)
          brightest = std::max<int>(brightest, image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + c]);
    return brightest;
  }

  static fs::path* s_folder;
  static varianttest::DemoRun* s_run;
};

fs::path* ExtrasDemo::s_folder = nullptr;
varianttest::DemoRun* ExtrasDemo::s_run = nullptr;

// CONCEPT ART's X (blank 1285, a frame about 1090): the cover comes at 3 an
// update, full on the 34th frame of the fade (the rasteriser shows covers
// from about 93 on as black), and uncovers from the very next frame at -3,
// clear again on the 34th frame of that. Frame F is the first one dimmed.
// Just before F the extras menu stands with CONCEPT ART chosen (golden).
TEST_F(ExtrasDemo, ConceptArtFadesThirtyFourFramesToBlackAndThirtyFourBack) {
  ASSERT_EQ(s_run->status, 0) << s_run->log.substr(s_run->log.size() > 3000 ? s_run->log.size() - 3000 : 0);
  const int last = lastFrame();
  ASSERT_GT(last, 1200);
  // The extras menu is in from about frame 1070 (the frames run some 190
  // behind the blanks: the logo movies); it stands steady (the right part at
  // full brightness) until the press; the first dimmed frame after that is F.
  std::vector<int> bright(static_cast<size_t>(last) + 1, -1);
  rastertest::Image image;
  int steady = 0, first = -1;
  for (int n = 1075; n <= last && first < 0; ++n) {
    ASSERT_TRUE(frame(n, &image)) << n;
    bright[static_cast<size_t>(n)] = rightBrightest(image);
    if (bright[static_cast<size_t>(n)] == 255)
      ++steady;
    else if (steady >= 15)
      first = n;
    else
      steady = 0;
  }
  ASSERT_GT(first, 0) << "no fade found after a steady extras menu";
  ASSERT_LE(first + 70, last);
  for (int n = first; n <= first + 70; ++n) {
    ASSERT_TRUE(frame(n, &image)) << n;
    bright[static_cast<size_t>(n)] = rightBrightest(image);
  }
  auto at = [&](int n) { return bright[static_cast<size_t>(n)]; };
  // Down: 34 frames, never brighter than the one before, black on the 34th.
  for (int n = first + 1; n <= first + 33; ++n) EXPECT_LE(at(n), at(n - 1)) << n;
  EXPECT_LT(at(first), 255);
  EXPECT_EQ(at(first + 33), 0) << "black on the fade's 34th frame";
  // Back from the 35th: 34 frames, never darker, the light visible again at
  // once and the menu clear on the last.
  EXPECT_GT(at(first + 34), 0) << "the cover lifts on the frame after it was full";
  for (int n = first + 35; n <= first + 67; ++n) EXPECT_GE(at(n), at(n - 1)) << n;
  EXPECT_LT(at(first + 65), 255) << "still covering four frames before the end";
  for (int n = first + 67; n <= first + 70; ++n) EXPECT_EQ(at(n), 255) << n;

  ASSERT_TRUE(frame(first - 1, &image));
  EXPECT_TRUE(rastertest::matchesGolden("late2_extras_concept_art", image.rgba.data(), image.width, image.height));
}

// The run's last frame: the movie gallery on MOVIE3 ("03"), locked on a
// fresh game, shows the locked picture in the still's frame.
TEST_F(ExtrasDemo, TheGalleryShowsTheLockedPictureOnALockedMovie) {
  ASSERT_EQ(s_run->status, 0);
  rastertest::Image image;
  ASSERT_TRUE(frame(lastFrame(), &image));
  EXPECT_TRUE(rastertest::matchesGolden("late2_movie_gallery_locked", image.rgba.data(), image.width, image.height));
}

}  // namespace
