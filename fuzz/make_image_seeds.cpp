// Seeds of the image readers: make_image_seeds <corpus folder> writes BMP
// files of every depth and compression, PNG files of every colour type
// (palettised with tRNS, 16-bit, interlaced) and 24-bit TGA files, plain
// and run-length.
#include <cstdio>
#include <string>

#include "KitBytes.h"

namespace {

using kitbytes::Bytes;

// Makes small images in memory and writes each to a file of its own. bmp() fills a specification
// with generated pixels, which main() may still change before kitbytes encodes it, while tga()
// lays out its bytes itself; the PNG pictures are described in main(). A failed file does not stop
// the rest: the results gather in one flag, which decides the message and the exit code at the
// end.
bool writeFile(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

kitbytes::BmpSpec bmp(int width, int height, uint16_t bits) {
  kitbytes::BmpSpec s;
  s.width = width;
  s.height = height;
  s.bits = bits;
  // A negative height means rows stored top-down, so the pixel count uses its absolute value: 3 by
  // -2 gives 6.
  const int n = width * (height < 0 ? -height : height);
  for (int i = 0; i < n; ++i) {
    s.colours.push_back({static_cast<uint8_t>(i * 40), static_cast<uint8_t>(255 - i * 20), static_cast<uint8_t>(i * 7), 200});
    s.indices.push_back(static_cast<uint32_t>(i % (bits >= 16 ? 65536 : 1 << (bits < 8 ? bits : 8))));
  }
  if (bits <= 8)
    for (int i = 0; i < (bits == 1 ? 2 : bits == 4 ? 16 : 5); ++i)
      s.palette.push_back({static_cast<uint8_t>(i * 50), static_cast<uint8_t>(i * 20), 90, 255});
  // The 8-bit palette has just five colours while the indices above may run to 255, so they are
  // wrapped to stay inside it: 7 becomes 2.
  for (uint32_t& index : s.indices)
    if (bits <= 8) index %= static_cast<uint32_t>(s.palette.size());
  return s;
}

Bytes tga(bool runLength) {
  Bytes out = {0, 0, static_cast<uint8_t>(runLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0};
  if (runLength) {
    // 0x82 is a run of three pixels (low seven bits plus one) of one colour; 0x02 announces three
    // literal pixels, nine bytes. Together they fill the 3 by 2 picture.
    out.insert(out.end(), {0x82, 10, 20, 30, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  } else {
    for (int i = 0; i < 6; ++i) out.insert(out.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 9), 77});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_image_seeds <corpus folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;
  ok &= writeFile(folder + "/rgb24.bmp", kitbytes::bmp(bmp(5, 3, 24)));
  ok &= writeFile(folder + "/topdown32.bmp", kitbytes::bmp(bmp(3, -2, 32)));
  ok &= writeFile(folder + "/pal8.bmp", kitbytes::bmp(bmp(7, 2, 8)));
  ok &= writeFile(folder + "/pal4.bmp", kitbytes::bmp(bmp(5, 2, 4)));
  ok &= writeFile(folder + "/mono.bmp", kitbytes::bmp(bmp(9, 2, 1)));
  kitbytes::BmpSpec fields = bmp(2, 2, 16);
  fields.compression = 3;
  fields.masks[0] = 0xf800;
  fields.masks[1] = 0x07e0;
  fields.masks[2] = 0x001f;
  ok &= writeFile(folder + "/fields565.bmp", kitbytes::bmp(fields));
  kitbytes::BmpSpec rle8 = bmp(5, 3, 8);
  rle8.compression = 1;
  // Two pixels of index 1; a literal run 1, 2, 3 padded to an even length; end of line; a move two
  // right and one row on; two pixels of index 2; end of bitmap.
  rle8.rle = {2, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 2, 2, 0, 1};
  ok &= writeFile(folder + "/rle8.bmp", kitbytes::bmp(rle8));
  kitbytes::BmpSpec rle4 = bmp(5, 1, 4);
  rle4.compression = 2;
  rle4.rle = {3, 0x12, 0, 3, 0x31, 0x20, 0, 1};
  ok &= writeFile(folder + "/rle4.bmp", kitbytes::bmp(rle4));
  ok &= writeFile(folder + "/rgba.png", kitbytes::pngRgba(2, 2, {{255, 0, 0, 128}, {0, 255, 0, 255}, {0, 0, 255, 0}, {9, 9, 9, 9}}));
  ok &= writeFile(folder + "/pal4.png", kitbytes::pngPalette(5, 3, 4, {{255, 0, 0, 0}, {0, 0, 255, 200}}, {0, 1, 0, 1, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1}, true));
  kitbytes::PngSpec grey16;
  grey16.width = 3;
  grey16.height = 1;
  grey16.bitDepth = 16;
  grey16.colourType = 0;
  grey16.samples = {0, 0x8000, 0xffff};
  ok &= writeFile(folder + "/grey16.png", kitbytes::png(grey16));
  kitbytes::PngSpec interlaced;
  interlaced.width = 9;
  interlaced.height = 9;
  interlaced.colourType = 2;
  interlaced.interlaced = true;
  // Nine by nine is large enough for all seven interlace passes to hold pixels.
  for (int i = 0; i < 81 * 3; ++i) interlaced.samples.push_back(static_cast<uint32_t>(i % 256));
  ok &= writeFile(folder + "/interlaced.png", kitbytes::png(interlaced));
  ok &= writeFile(folder + "/plain.tga", tga(false));
  ok &= writeFile(folder + "/rle.tga", tga(true));
  if (!ok) std::fprintf(stderr, "make_image_seeds: cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
