// Fixture writer of the demo data's memory-card icons (data/demo/memcard/).
//
// The game copies "main.ico", "copy.ico" and "delete.ico" from its "memcard/"
// folder onto the card byte for byte; the card never looks inside. The
// demo icons use a small format of our own (docs/host-memcard.md): the magic
// "QMIC", a u16 version (1), width and height bytes (16 x 16), then the
// pixels as RGBA bytes, row by row, top first.
//
// The test below checks that the committed icons are exactly what this
// writer makes; run it with QUIMBLES_WRITE_FIXTURES=1 in the environment to
// write them again (after changing a picture here).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "HostFiles.h"

namespace {

constexpr int kSide = 16;

enum class Picture { Coin, Copy, Cross };

// Bytes of one icon: a 16 x 16 picture on a transparent background.
std::string makeIcon(Picture picture) {
  std::string out = "QMIC";
  out += '\x01';
  out += '\x00';
  out += static_cast<char>(kSide);
  out += static_cast<char>(kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      unsigned char r = 0, g = 0, b = 0, a = 0;
      const int dx = 2 * x - (kSide - 1), dy = 2 * y - (kSide - 1);  // doubled distance from the centre
      switch (picture) {
        case Picture::Coin:  // a gold disc with a darker rim
          if (dx * dx + dy * dy <= 14 * 14) {
            const bool rim = dx * dx + dy * dy > 11 * 11;
            r = rim ? 176 : 240;
            g = rim ? 128 : 200;
            b = rim ? 16 : 48;
            a = 255;
          }
          break;
        case Picture::Copy:  // two overlapping blue sheets
          if ((x >= 2 && x <= 9 && y >= 2 && y <= 9) || (x >= 6 && x <= 13 && y >= 6 && y <= 13)) {
            const bool front = x >= 6 && x <= 13 && y >= 6 && y <= 13;
            r = front ? 64 : 32;
            g = front ? 128 : 64;
            b = front ? 255 : 160;
            a = 255;
          }
          break;
        case Picture::Cross:  // a red diagonal cross
          if (std::abs(x - y) <= 1 || std::abs(x + y - (kSide - 1)) <= 1) {
            r = 224;
            g = 32;
            b = 32;
            a = 255;
          }
          break;
      }
      out += static_cast<char>(r);
      out += static_cast<char>(g);
      out += static_cast<char>(b);
      out += static_cast<char>(a);
    }
  }
  return out;
}

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DemoMemcardIcons, MatchTheirWriter) {
  host::filesSetDataRoot(nullptr);
  const std::filesystem::path folder = std::filesystem::path(host::filesDataRoot()) / "memcard";
  const struct {
    const char* name;
    Picture picture;
  } kIcons[] = {{"main.ico", Picture::Coin}, {"copy.ico", Picture::Copy}, {"delete.ico", Picture::Cross}};
  const bool rewrite = std::getenv("QUIMBLES_WRITE_FIXTURES") != nullptr;
  if (rewrite) std::filesystem::create_directories(folder);
  for (const auto& icon : kIcons) {
    const std::string bytes = makeIcon(icon.picture);
    ASSERT_EQ(bytes.size(), 8u + kSide * kSide * 4) << icon.name;
    if (rewrite) std::ofstream(folder / icon.name, std::ios::binary) << bytes;
    EXPECT_TRUE(slurp(folder / icon.name) == bytes) << icon.name << " differs from its writer";
  }
}

}  // namespace
