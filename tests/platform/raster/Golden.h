// Golden images of the rasterising device's tests: PNG files under
// tests/platform/raster/goldens, compared byte for byte. A mismatch writes
// <name>-actual.png, <name>-expected.png and <name>-diff.png (differing
// pixels red, the rest dimmed) to the build's raster-golden-diffs folder;
// --update-goldens rewrites the golden instead, for review by eye.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rastertest {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Reads an 8-bit RGBA or RGB PNG; false when the file is missing or not one.
bool readPng(const std::string& path, Image* out);

testing::AssertionResult matchesGolden(const std::string& name, const uint8_t* rgba, int width, int height);

}  // namespace rastertest
