// The TGA image reader and writer over the graphics kit's file streams.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ImageTGA.h"
#include "WadFixture.h"
#include "gtest/gtest.h"

using wadfix::Bytes;
using wadfix::TempTree;

namespace {

// An 18-byte header with the given fields, then `rest`.
Bytes tgaFile(std::uint8_t type, std::uint16_t width, std::uint16_t height, std::uint8_t depth,
              const Bytes& rest, std::uint8_t idLength = 0, std::uint8_t colorMapType = 0,
              std::uint16_t colorMapLength = 0, std::uint8_t colorMapEntrySize = 0) {
  // Sixteen-bit fields go low byte first, so a width of 300 becomes 44, 1. The colour map length
  // lands at bytes 5 and 6, width at 12, height at 14 and depth at 16. Arguments are not checked
  // against `rest`, which lets a case claim more data than it carries.
  Bytes out = {idLength, colorMapType, type, 0, 0,
               static_cast<std::uint8_t>(colorMapLength), static_cast<std::uint8_t>(colorMapLength >> 8),
               colorMapEntrySize, 0, 0, 0, 0,
               static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
               static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), depth, 0};
  out.resize(18 + rest.size());
  std::copy(rest.begin(), rest.end(), out.begin() + 18);
  return out;
}

// The kit's plain file names are relative to the working directory: work in
// a fresh tree.
class ImageTGA : public testing::Test {
 protected:

  // The image's pixels as bytes, or empty for null (the image is destroyed).
  Bytes read(const Bytes& file) {
    tree.write("image.tga", file);
    RwImage* image = ImageReadTGA("image.tga");
    if (!image) return Bytes();
    const RwUInt8* p = RwImageGetPixels(image);
    // The pixels are copied before the image is destroyed, because p points into the image's own
    // storage.
    Bytes pixels(p, p + static_cast<size_t>(RwImageGetStride(image)) * RwImageGetHeight(image));
    RwImageDestroy(image);
    return pixels;
  }

  TempTree tree;
  // Declared after tree, so it is destroyed first: the process leaves the folder before the tree
  // is deleted.
  wadfix::WorkingDirectory cwd{tree.root()};
};

}  // namespace

TEST_F(ImageTGA, ReadsUncompressedAndRunLengthPixels) {
  struct Case {
    const char* what;
    Bytes file;
    Bytes pixels;
  };
  // File pixels are blue, green, red; the expected ones are red, green, blue with alpha 255.
  // Packet byte 0x81 means a run of 1 + 1 = 2 pixels, while 0x01 means two literal pixels. In the
  // skipping case 3 ID bytes and 2 map entries of 3 bytes put the first pixel 9 bytes after the
  // header.
  const Case cases[] = {
      {"uncompressed red then blue", tgaFile(2, 2, 1, 24, {0, 0, 255, 255, 0, 0}),
       {255, 0, 0, 255, 0, 0, 255, 255}},
      {"run of two, then two literals", tgaFile(10, 4, 1, 24, {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}),
       {3, 2, 1, 255, 3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255}},
      {"a run never fills past the image", tgaFile(10, 2, 1, 24, {0x85, 10, 20, 30}),
       {30, 20, 10, 255, 30, 20, 10, 255}},
      {"literals never fill past the image", tgaFile(10, 1, 1, 24, {0x03, 10, 20, 30}), {30, 20, 10, 255}},
      {"image ID and colour map skipped", tgaFile(2, 1, 2, 24, {'i', 'd', '!', 0, 0, 0, 9, 9, 9, 1, 2, 3, 4, 5, 6}, 3, 1, 2, 24),
       {3, 2, 1, 255, 6, 5, 4, 255}},
      {"rows in file order", tgaFile(2, 1, 2, 24, {1, 1, 1, 2, 2, 2}), {1, 1, 1, 255, 2, 2, 2, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pixels, read(c.file)) << c.what;
}

TEST_F(ImageTGA, RefusesOtherFormatsAndShortFiles) {
  struct Case {
    const char* what;
    Bytes file;
  };
  // Each case has one reason for refusal. The colour map one announces 100 entries of 3 bytes, 300
  // in total, but only 3 bytes follow the header.
  const Case cases[] = {
      {"32-bit", tgaFile(2, 1, 1, 32, {1, 2, 3, 4})},
      {"16-bit", tgaFile(2, 1, 1, 16, {1, 2})},
      {"colour-mapped", tgaFile(1, 1, 1, 24, {1, 2, 3})},
      {"grey-scale", tgaFile(3, 1, 1, 24, {1, 2, 3})},
      {"short header", Bytes{0, 0, 2, 0, 0}},
      {"short uncompressed pixels", tgaFile(2, 2, 1, 24, {1, 2, 3})},
      {"run-length stream ending early", tgaFile(10, 3, 1, 24, {0x81, 1, 2, 3})},
      {"run-length packet without its pixel", tgaFile(10, 1, 1, 24, {0x80, 1})},
      {"colour map past the end", tgaFile(2, 1, 1, 24, {1, 2, 3}, 0, 1, 100, 24)},
      {"no pixels at all", tgaFile(2, 0, 5, 24, {})},
  };
  for (const Case& c : cases) EXPECT_TRUE(read(c.file).empty()) << c.what;
  EXPECT_EQ(nullptr, ImageReadTGA("missing.tga"));
}

TEST_F(ImageTGA, WritesWhatItReadsBack) {
  RwImage* image = RwImageCreate(3, 2, 32);
  ASSERT_NE(nullptr, image);
  ASSERT_NE(nullptr, RwImageAllocatePixels(image));
  // The alpha bytes differ from pixel to pixel, so losing them on the way through the file shows
  // up in the comparison.
  const Bytes pixels = {10, 20, 30, 0, 40, 50, 60, 7, 70, 80, 90, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::copy(pixels.begin(), pixels.end(), RwImageGetPixels(image));
  EXPECT_EQ(image, ImageWriteTGA(image, "out.tga"));
  RwImageDestroy(image);

  const Bytes file = tree.read("out.tga");
  // The output is 24-bit: alpha is dropped, and each row takes 3 * 3 = 9 bytes with no padding.
  EXPECT_EQ(tgaFile(2, 3, 2, 24, {30, 20, 10, 60, 50, 40, 90, 80, 70, 3, 2, 1, 7, 6, 5, 11, 10, 9}), file);

  Bytes back = read(file);
  Bytes opaque = pixels;
  // Alpha is the fourth byte of each pixel and comes back as 255.
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  EXPECT_EQ(opaque, back);
}
