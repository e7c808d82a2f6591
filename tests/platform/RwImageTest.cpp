// The graphics kit's images: the BMP and PNG readers against files written
// from the formats' own descriptions (tests/support/KitBytes), the search
// path and masked reading, raster-format choice, resampling, the palette
// quantiser, and images into texture rasters with automatic mip levels.
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "HostFiles.h"
#include "KitBytes.h"
#include "RwKitFixture.h"

namespace {

using kitbytes::Bytes;
using kitbytes::Rgba;

struct ImageDeleter {
  void operator()(RwImage* image) const {
    if (image) RwImageDestroy(image);
  }
};
using ImagePtr = std::unique_ptr<RwImage, ImageDeleter>;

ImagePtr decodePng(const Bytes& b) { return ImagePtr(rwhost::imageDecodePNG(b.data(), b.size())); }
ImagePtr decodeBmp(const Bytes& b) { return ImagePtr(rwhost::imageDecodeBMP(b.data(), b.size())); }

Rgba colourAt(const RwImage* image, int x, int y) {
  const RwUInt8* row = RwImageGetPixels(image) + y * RwImageGetStride(image);
  if (RwImageGetDepth(image) == 32) return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
  const RwRGBA c = RwImageGetPalette(image)[row[x]];
  return {c.red, c.green, c.blue, c.alpha};
}

std::vector<Rgba> colours(const RwImage* image) {
  std::vector<Rgba> out;
  for (int y = 0; y < RwImageGetHeight(image); ++y)
    for (int x = 0; x < RwImageGetWidth(image); ++x) out.push_back(colourAt(image, x, y));
  return out;
}

std::vector<int> indices(const RwImage* image) {
  std::vector<int> out;
  for (int y = 0; y < RwImageGetHeight(image); ++y)
    for (int x = 0; x < RwImageGetWidth(image); ++x) out.push_back(RwImageGetPixels(image)[y * RwImageGetStride(image) + x]);
  return out;
}

ImagePtr image32(int w, int h, const std::vector<Rgba>& pixels) {
  ImagePtr image(RwImageCreate(w, h, 32));
  RwImageAllocatePixels(image.get());
  std::memcpy(RwImageGetPixels(image.get()), pixels.data(), pixels.size() * 4);
  return image;
}

ImagePtr imagePal(int w, int h, int depth, const std::vector<Rgba>& palette, const std::vector<uint8_t>& idx) {
  ImagePtr image(RwImageCreate(w, h, depth));
  RwImageAllocatePixels(image.get());
  std::memcpy(RwImageGetPixels(image.get()), idx.data(), idx.size());
  std::memcpy(RwImageGetPalette(image.get()), palette.data(), palette.size() * 4);
  return image;
}

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

// ---- PNG ----------------------------------------------------------------------------------------------------

struct PngCase {
  const char* what;
  kitbytes::PngSpec spec;
  int depth;                  // expected image depth
  std::vector<Rgba> expected; // every pixel's colour
};

kitbytes::PngSpec spec(uint32_t w, uint32_t h, uint8_t bits, uint8_t type, std::vector<uint32_t> samples) {
  kitbytes::PngSpec s;
  s.width = w;
  s.height = h;
  s.bitDepth = bits;
  s.colourType = type;
  s.samples = std::move(samples);
  return s;
}

TEST_F(RwKit, PngReaderDecodesEveryColourTypeAndDepth) {
  std::vector<PngCase> cases = {
      {"rgba 8", spec(2, 1, 8, 6, {255, 0, 0, 128, 0, 0, 255, 0}), 32, {{255, 0, 0, 128}, {0, 0, 255, 0}}},
      {"rgb 8", spec(2, 1, 8, 2, {1, 2, 3, 4, 5, 6}), 32, {{1, 2, 3, 255}, {4, 5, 6, 255}}},
      {"rgb 16 keeps the high bytes", spec(1, 1, 16, 2, {0x1234, 0xABCD, 0xFF00}), 32, {{0x12, 0xAB, 0xFF, 255}}},
      {"grey 1", spec(2, 1, 1, 0, {0, 1}), 32, {{0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"grey 2", spec(4, 1, 2, 0, {0, 1, 2, 3}), 32,
       {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}},
      {"grey 4", spec(2, 1, 4, 0, {1, 15}), 32, {{17, 17, 17, 255}, {255, 255, 255, 255}}},
      {"grey 16", spec(1, 1, 16, 0, {0x8001}), 32, {{0x80, 0x80, 0x80, 255}}},
      {"grey alpha 8", spec(1, 1, 8, 4, {7, 9}), 32, {{7, 7, 7, 9}}},
      {"rgba 16", spec(1, 1, 16, 6, {0x1100, 0x2200, 0x3300, 0x4400}), 32, {{0x11, 0x22, 0x33, 0x44}}},
  };
  // A grey key in tRNS makes that grey transparent.
  PngCase keyed{"grey key", spec(2, 1, 8, 0, {9, 10}), 32, {{9, 9, 9, 0}, {10, 10, 10, 255}}};
  keyed.spec.trns = {0, 9};
  cases.push_back(keyed);
  // Adam7 interlacing gives the same pixels.
  std::vector<uint32_t> samples;
  std::vector<Rgba> expected;
  for (uint32_t i = 0; i < 9 * 7; ++i) {
    samples.insert(samples.end(), {i, 255 - i, i * 3 % 256, 200});
    expected.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3 % 256), 200});
  }
  PngCase interlaced{"interlaced", spec(9, 7, 8, 6, samples), 32, expected};
  interlaced.spec.interlaced = true;
  cases.push_back(interlaced);

  for (const PngCase& c : cases) {
    SCOPED_TRACE(c.what);
    ImagePtr image = decodePng(kitbytes::png(c.spec));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(RwImageGetDepth(image.get()), c.depth);
    EXPECT_EQ(RwImageGetWidth(image.get()), static_cast<int>(c.spec.width));
    EXPECT_EQ(colours(image.get()), c.expected);
  }
}

TEST_F(RwKit, PngReaderKeepsPalettesWithTheirAlpha) {
  const std::vector<Rgba> palette = {{10, 20, 30, 0}, {40, 50, 60, 128}, {70, 80, 90, 255}};
  struct Case {
    uint8_t bits;
    int depth;
  } cases[] = {{1, 4}, {2, 4}, {4, 4}, {8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.bits));
    // A 1-bit file holds at most two entries.
    const std::vector<uint8_t> idx = c.bits == 1 ? std::vector<uint8_t>{1, 0, 1} : std::vector<uint8_t>{2, 0, 1};
    const std::vector<Rgba> entries(palette.begin(), palette.begin() + (c.bits == 1 ? 2 : 3));
    ImagePtr image = decodePng(kitbytes::pngPalette(3, 1, c.bits, entries, idx, true));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(RwImageGetDepth(image.get()), c.depth);
    EXPECT_EQ(indices(image.get()), std::vector<int>(idx.begin(), idx.end()));
    const RwRGBA* p = RwImageGetPalette(image.get());
    EXPECT_EQ((Rgba{p[1].red, p[1].green, p[1].blue, p[1].alpha}), palette[1]);
    EXPECT_EQ(p[0].alpha, 0);
    // Entries the file does not give are opaque black.
    EXPECT_EQ((Rgba{p[3].red, p[3].green, p[3].blue, p[3].alpha}), kBlack);
  }
  // Without tRNS every entry is opaque.
  ImagePtr opaque = decodePng(kitbytes::pngPalette(1, 1, 8, palette, {0}, false));
  ASSERT_NE(opaque, nullptr);
  EXPECT_EQ(RwImageGetPalette(opaque.get())[0].alpha, 255);
}

TEST_F(RwKit, PngReaderRefusesBadFiles) {
  const Bytes good = kitbytes::pngRgba(2, 2, {kRed, kGreen, kBlue, kWhite});
  ASSERT_NE(decodePng(good), nullptr);
  Bytes truncated(good.begin(), good.end() - 30);
  Bytes badCrc = good;
  badCrc[29] ^= 1;  // in IHDR's CRC
  Bytes notPng = good;
  notPng[1] = 'Q';
  // Sizes over the limits: the header's size changed (and its CRC mended).
  auto sized = [&](uint32_t w, uint32_t h) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) {
      b[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
      b[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
    const uint32_t crc = kitbytes::crc32(b.data() + 12, 17);
    for (int i = 0; i < 4; ++i) b[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return b;
  };
  ASSERT_NE(decodePng(sized(2, 2)), nullptr);
  const Bytes cases[] = {truncated, badCrc, notPng, sized(rwhost::kImageMaxSide + 1, 1), sized(4097, 4097),
                         Bytes(good.begin(), good.begin() + 8)};
  for (const Bytes& b : cases) EXPECT_EQ(decodePng(b), nullptr);
}

// ---- BMP ----------------------------------------------------------------------------------------------------

TEST_F(RwKit, BmpReaderDecodesEveryDepthAndRowOrder) {
  const std::vector<Rgba> pixels = {kRed, kGreen, kBlue, kWhite, kBlack, {1, 2, 3, 255}};  // 3 x 2, top row first
  struct Case {
    const char* what;
    kitbytes::BmpSpec spec;
    std::vector<Rgba> expected;
    int depth;
  };
  auto make = [&](int32_t h, uint16_t bits, uint32_t infoSize = 40) {
    kitbytes::BmpSpec s;
    s.width = 3;
    s.height = h;
    s.bits = bits;
    s.infoSize = infoSize;
    s.colours = pixels;
    return s;
  };
  std::vector<Case> cases;
  cases.push_back({"24 bottom-up", make(2, 24), pixels, 32});
  cases.push_back({"24 top-down", make(-2, 24), pixels, 32});
  kitbytes::BmpSpec b32 = make(2, 32);
  b32.colours[0].a = 7;  // plain 32-bit files carry no alpha
  cases.push_back({"32 plain", b32, pixels, 32});
  kitbytes::BmpSpec fields = make(2, 32, 56);
  fields.compression = 3;
  fields.masks[0] = 0x0000ff00;
  fields.masks[1] = 0x00ff0000;
  fields.masks[2] = 0xff000000;
  fields.masks[3] = 0x000000ff;
  for (const Rgba& c : pixels)
    fields.indices.push_back((uint32_t{c.r} << 8) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 24) | 0x40);
  std::vector<Rgba> withAlpha = pixels;
  for (Rgba& c : withAlpha) c.a = 0x40;
  cases.push_back({"32 bit fields with alpha", fields, withAlpha, 32});
  kitbytes::BmpSpec b16 = make(2, 16);
  b16.indices = {0x7c00, 0x03e0, 0x001f, 0x7fff, 0x0000, 0x0421};  // 5-5-5
  cases.push_back({"16 555", b16, {kRed, kGreen, kBlue, kWhite, kBlack, {8, 8, 8, 255}}, 32});
  kitbytes::BmpSpec b565 = make(2, 16);
  b565.compression = 3;
  b565.masks[0] = 0xf800;
  b565.masks[1] = 0x07e0;
  b565.masks[2] = 0x001f;
  b565.indices = {0xf800, 0x07e0, 0x001f, 0xffff, 0x0000, 0x0020};
  cases.push_back({"16 565 fields", b565, {kRed, kGreen, kBlue, kWhite, kBlack, {0, 4, 0, 255}}, 32});
  const std::vector<Rgba> palette = {kRed, kGreen, kBlue};
  for (uint16_t bits : {1, 4, 8}) {
    kitbytes::BmpSpec p = make(2, bits);
    p.palette = bits == 1 ? std::vector<Rgba>{kRed, kGreen} : palette;
    p.indices = bits == 1 ? std::vector<uint32_t>{1, 0, 1, 0, 0, 1} : std::vector<uint32_t>{2, 0, 1, 1, 0, 2};
    std::vector<Rgba> want;
    for (uint32_t i : p.indices) want.push_back(p.palette[i]);
    cases.push_back({bits == 1 ? "1 bit" : bits == 4 ? "4 bits" : "8 bits", p, want, bits == 8 ? 8 : 4});
  }
  kitbytes::BmpSpec core = make(2, 8, 12);
  core.palette = palette;
  core.indices = {0, 1, 2, 2, 1, 0};
  cases.push_back({"core header", core, {kRed, kGreen, kBlue, kBlue, kGreen, kRed}, 8});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImagePtr image = decodeBmp(kitbytes::bmp(c.spec));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(RwImageGetDepth(image.get()), c.depth);
    EXPECT_EQ(colours(image.get()), c.expected);
  }
}

TEST_F(RwKit, BmpReaderDecodesRunLengths) {
  const std::vector<Rgba> palette = {kBlack, kRed, kGreen, kBlue};
  // 5 x 3, rows bottom-up: row 0 (bottom) a run of two 1s and an absolute
  // run 1, 2, 3 (padded to an even count of bytes), the end of the line; a
  // delta of (2, 1) skips to row 2 column 2; a run of two 2s, then the end
  // of the bitmap. Row 1 stays 0.
  kitbytes::BmpSpec rle8;
  rle8.width = 5;
  rle8.height = 3;
  rle8.bits = 8;
  rle8.compression = 1;
  rle8.palette = palette;
  rle8.rle = {2, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 2, 2, 0, 1};
  ImagePtr image = decodeBmp(kitbytes::bmp(rle8));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(indices(image.get()), (std::vector<int>{0, 0, 2, 2, 0,  //
                                                     0, 0, 0, 0, 0,  //
                                                     1, 1, 1, 2, 3}));
  // RLE4: a run alternates its two nibbles; an absolute run of 3 nibbles is
  // padded to a 16-bit boundary.
  kitbytes::BmpSpec rle4 = rle8;
  rle4.bits = 4;
  rle4.compression = 2;
  rle4.height = 1;
  rle4.rle = {3, 0x12, 0, 3, 0x31, 0x20, 0, 1};
  ImagePtr four = decodeBmp(kitbytes::bmp(rle4));
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(RwImageGetDepth(four.get()), 4);
  EXPECT_EQ(indices(four.get()), (std::vector<int>{1, 2, 1, 3, 1}));  // the 6th nibble falls off the row

  // A stream that stops inside a command, or runs past the last row.
  kitbytes::BmpSpec cut = rle8;
  cut.rle = {3, 1, 0, 2, 2};
  EXPECT_EQ(decodeBmp(kitbytes::bmp(cut)), nullptr);
  kitbytes::BmpSpec over = rle8;
  over.rle = {0, 2, 0, 9, 1, 1};
  EXPECT_EQ(decodeBmp(kitbytes::bmp(over)), nullptr);
}

TEST_F(RwKit, BmpReaderRefusesBadFiles) {
  kitbytes::BmpSpec s;
  s.width = 3;
  s.height = 2;
  s.bits = 24;
  s.colours.assign(6, kRed);
  const Bytes good = kitbytes::bmp(s);
  ASSERT_NE(decodeBmp(good), nullptr);
  auto patched = [&](size_t at, uint32_t value) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  const Bytes cases[] = {
      Bytes(good.begin(), good.end() - 1),  // pixels cut short
      patched(18, 0),                       // width 0
      patched(22, 20000),                   // height over the limit
      patched(18, 0x80000000u),             // negative width
      patched(10, 0xfffffff0u),             // pixels past the end
      patched(14, 0x7fffffffu),             // header past the end
      patched(30, 3),                       // bit fields on 24 bits
      patched(30, 9),                       // unknown compression
      Bytes(good.begin(), good.begin() + 20),
  };
  for (const Bytes& b : cases) EXPECT_EQ(decodeBmp(b), nullptr);
}

// ---- image work -----------------------------------------------------------------------------------------

TEST_F(RwKit, RasterFormatsFollowTheKitsRules) {
  struct Case {
    int w, h, depth;
    bool alpha;
    RwInt32 type;
    RwInt32 wantW, wantH, wantDepth, wantFormat;
  } cases[] = {
      {24, 24, 8, false, 0x04, 32, 32, 8, 0x2504},
      {64, 64, 32, false, 0x04, 64, 64, 24, 0x0604},
      {64, 64, 32, true, 0x04, 64, 64, 32, 0x0504},
      {1500, 3, 4, false, 0x04, 1024, 4, 4, 0x4504},
      {5, 1, 32, true, 0x9004, 8, 1, 32, 0x9504},
  };
  for (const Case& c : cases) {
    ImagePtr image(RwImageCreate(c.w, c.h, c.depth));
    RwImageAllocatePixels(image.get());
    std::memset(RwImageGetPixels(image.get()), 255, static_cast<size_t>(RwImageGetStride(image.get())) * c.h);
    if (c.alpha) RwImageGetPixels(image.get())[3] = 254;
    RwInt32 w, h, d, f;
    ASSERT_NE(RwImageFindRasterFormat(image.get(), c.type, &w, &h, &d, &f), nullptr);
    EXPECT_EQ(w, c.wantW);
    EXPECT_EQ(h, c.wantH);
    EXPECT_EQ(d, c.wantDepth);
    EXPECT_EQ(f, c.wantFormat);
  }
}

TEST_F(RwKit, ResamplingIsBilinearOverPixelCentres) {
  // A ramp, red = x mod 256 over 300 columns (the other channels fixed), to
  // 600: destination column d falls at source position (d + 0.5) / 2 - 0.5,
  // so d = 2k blends columns k - 1 and k at 1/4 and 3/4 and d = 2k + 1
  // columns k and k + 1 at 3/4 and 1/4; both round down to k. Where the
  // ramp wraps (255 then 0), 511 is 3/4 of 255 (191) and 512 a quarter (64).
  std::vector<Rgba> ramp;
  for (int x = 0; x < 300; ++x) ramp.push_back({static_cast<uint8_t>(x), 7, 0, 255});
  std::vector<Rgba> doubled;
  for (int d = 0; d < 600; ++d)
    doubled.push_back({static_cast<uint8_t>(d == 511 ? 191 : d == 512 ? 64 : (d / 2) % 256), 7, 0, 255});
  struct Case {
    const char* what;
    int sw, sh;
    std::vector<Rgba> source;
    int dw, dh;
    std::vector<Rgba> want;
  };
  // 0 and 255 to four samples: the destination centres fall at source
  // positions -0.25, 0.25, 0.75, 1.25, clamped: 0, 64 (63.75), 191 (191.25),
  // 255.
  const Rgba k0{0, 0, 0, 0}, k64{64, 64, 64, 64}, k191{191, 191, 191, 191}, k255{255, 255, 255, 255};
  const Case cases[] = {
      {"across", 2, 1, {k0, k255}, 4, 1, {k0, k64, k191, k255}},
      {"down (columns as they are)", 1, 2, {k0, k255}, 1, 4, {k0, k64, k191, k255}},
      {"down, two columns", 2, 2, {k0, k255, k255, k0}, 2, 4, {k0, k255, k64, k191, k191, k64, k255, k0}},
      {"across more columns than one run", 300, 1, ramp, 600, 1, doubled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImagePtr source = image32(c.sw, c.sh, c.source);
    ImagePtr dest(RwImageCreate(c.dw, c.dh, 32));
    RwImageAllocatePixels(dest.get());
    ASSERT_NE(RwImageResample(dest.get(), source.get()), nullptr);
    EXPECT_EQ(colours(dest.get()), c.want);
  }
  // Not 32-bit: refused.
  ImagePtr dest(RwImageCreate(4, 1, 32));
  RwImageAllocatePixels(dest.get());
  ImagePtr pal = imagePal(2, 1, 8, {kRed}, {0, 0});
  EXPECT_EQ(RwImageResample(dest.get(), pal.get()), nullptr);
}

TEST_F(RwKit, CopyingIntoThirtyTwoBitsGivesEachIndexItsColour) {
  const Rgba seeThrough{10, 20, 30, 40};
  for (int depth : {4, 8}) {
    SCOPED_TRACE(depth);
    ImagePtr pal = imagePal(3, 2, depth, {kRed, seeThrough, kBlue}, {2, 0, 1, 1, 1, 2});
    ImagePtr copy(RwImageCreate(3, 2, 32));
    RwImageAllocatePixels(copy.get());
    ASSERT_NE(RwImageCopy(copy.get(), pal.get()), nullptr);
    EXPECT_EQ(colours(copy.get()), (std::vector<Rgba>{kBlue, kRed, seeThrough, seeThrough, seeThrough, kBlue}));
  }
}

TEST_F(RwKit, QuantiserKeepsFewColoursExactlyAndCutsManyAtTheMedian) {
  RwRGBA palette[256];
  ImagePtr three = image32(4, 1, {kBlue, kRed, kBlue, kGreen});
  RwPaletteQuantizer* q = RwPaletteQuantizerCreate();
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(RwPaletteQuantizerAddImage(q, three.get(), 1.0f));
  ASSERT_TRUE(RwPaletteQuantizerResolvePalette(q, palette, 16));
  // The distinct colours by value (red in the top byte), then zeros.
  EXPECT_EQ(palette[0].blue, 255);
  EXPECT_EQ(palette[1].green, 255);
  EXPECT_EQ(palette[2].red, 255);
  EXPECT_EQ(palette[3].alpha, 0);
  ImagePtr matched(RwImageCreate(4, 1, 4));
  RwImageAllocatePixels(matched.get());
  ASSERT_TRUE(RwPaletteQuantizerMatchImage(q, matched.get(), three.get()));
  EXPECT_EQ(indices(matched.get()), (std::vector<int>{0, 2, 0, 1}));
  RwPaletteQuantizerDestroy(q);

  // Four reds into two entries: split at the weighted median of red, each
  // entry the mean of its half.
  ImagePtr four = image32(4, 1, {{0, 0, 0, 255}, {10, 0, 0, 255}, {200, 0, 0, 255}, {210, 0, 0, 255}});
  q = RwPaletteQuantizerCreate();
  RwPaletteQuantizerAddImage(q, four.get(), 1.0f);
  ASSERT_TRUE(RwPaletteQuantizerResolvePalette(q, palette, 2));
  EXPECT_EQ(palette[0].red, 5);
  EXPECT_EQ(palette[1].red, 205);
  ImagePtr two(RwImageCreate(4, 1, 8));
  RwImageAllocatePixels(two.get());
  ASSERT_TRUE(RwPaletteQuantizerMatchImage(q, two.get(), four.get()));
  EXPECT_EQ(indices(two.get()), (std::vector<int>{0, 0, 1, 1}));
  RwPaletteQuantizerDestroy(q);

  host::faultArm("RwPaletteQuantizerCreate", 1);
  EXPECT_EQ(RwPaletteQuantizerCreate(), nullptr);
}

// Each colour weighs its count of pixels times the image's weight, however
// the pixels come: three of red 0 against one each of 200 and 210 cut into
// two entries after the first (the weighted median), 0 and 205; counted
// once each they would cut after the second (100 and 210).
TEST_F(RwKit, QuantiserWeighsEachColourByItsPixels) {
  const Rgba r0{0, 0, 0, 255}, r200{200, 0, 0, 255}, r210{210, 0, 0, 255};
  struct Case {
    const char* what;
    std::vector<std::vector<Rgba>> images;
    float weight;
  };
  const Case cases[] = {
      {"one image", {{r0, r200, r0, r210, r0}}, 1.0f},
      {"a whole-number weight", {{r0, r200, r0, r210, r0}}, 2.0f},
      {"a fractional weight", {{r0, r200, r0, r210, r0}}, 0.5f},
      {"two images", {{r0, r0, r0}, {r210, r200}}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RwPaletteQuantizer* q = RwPaletteQuantizerCreate();
    for (const std::vector<Rgba>& pixels : c.images) {
      ImagePtr image = image32(static_cast<int>(pixels.size()), 1, pixels);
      ASSERT_TRUE(RwPaletteQuantizerAddImage(q, image.get(), c.weight));
    }
    RwRGBA palette[2];
    ASSERT_TRUE(RwPaletteQuantizerResolvePalette(q, palette, 2));
    EXPECT_EQ((std::vector<int>{palette[0].red, palette[1].red}), (std::vector<int>{0, 205}));
    ImagePtr runs = image32(6, 1, {r0, r0, r200, r200, r210, r0});
    ImagePtr matched(RwImageCreate(6, 1, 4));
    RwImageAllocatePixels(matched.get());
    ASSERT_TRUE(RwPaletteQuantizerMatchImage(q, matched.get(), runs.get()));
    EXPECT_EQ(indices(matched.get()), (std::vector<int>{0, 0, 1, 1, 1, 0}));
    RwPaletteQuantizerDestroy(q);
  }
}

// Many distinct colours (4096, one pixel each, in rows that repeat none):
// weights 1 and 1/2 cut them alike, and an image given in two halves is the
// whole image.
TEST_F(RwKit, QuantiserCutsManyColoursAlikeWhateverTheWeight) {
  std::vector<Rgba> pixels;
  for (int i = 0; i < 4096; ++i)
    pixels.push_back({static_cast<uint8_t>((i * 37) & 255), static_cast<uint8_t>((i >> 4) * 5),
                      static_cast<uint8_t>(i & 15), static_cast<uint8_t>(255 - (i >> 8))});
  ImagePtr whole = image32(64, 64, pixels);
  ImagePtr top = image32(64, 32, std::vector<Rgba>(pixels.begin(), pixels.begin() + 2048));
  ImagePtr bottom = image32(64, 32, std::vector<Rgba>(pixels.begin() + 2048, pixels.end()));
  auto cut = [&](std::vector<const RwImage*> parts, float weight, std::vector<int>* matchedOut) {
    RwPaletteQuantizer* q = RwPaletteQuantizerCreate();
    for (const RwImage* part : parts) EXPECT_TRUE(RwPaletteQuantizerAddImage(q, part, weight));
    RwRGBA palette[256];
    EXPECT_TRUE(RwPaletteQuantizerResolvePalette(q, palette, 256));
    ImagePtr matched(RwImageCreate(64, 64, 8));
    RwImageAllocatePixels(matched.get());
    EXPECT_TRUE(RwPaletteQuantizerMatchImage(q, matched.get(), whole.get()));
    *matchedOut = indices(matched.get());
    RwPaletteQuantizerDestroy(q);
    std::vector<Rgba> out;
    for (const RwRGBA& e : palette) out.push_back({e.red, e.green, e.blue, e.alpha});
    return out;
  };
  std::vector<int> byOne, byHalf, byParts;
  const std::vector<Rgba> one = cut({whole.get()}, 1.0f, &byOne);
  EXPECT_EQ(cut({whole.get()}, 0.5f, &byHalf), one);
  EXPECT_EQ(cut({top.get(), bottom.get()}, 1.0f, &byParts), one);
  EXPECT_EQ(byHalf, byOne);
  EXPECT_EQ(byParts, byOne);
  // 256 entries for 4096 colours: each entry stands for some of them.
  EXPECT_EQ(std::set<int>(byOne.begin(), byOne.end()).size(), 256u);
}

// ---- files along the search path --------------------------------------------------------------------------

class RwImageFiles : public RwKit {
 protected:
  void SetUp() override {
    RwKit::SetUp();
    char pattern[] = "/tmp/rwimageXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    std::filesystem::create_directories(m_root + "/data/tex");
    host::filesSetDataRoot((m_root + "/data").c_str());
    host::filesSetWriteRoot((m_root + "/write").c_str());
    ASSERT_TRUE(RwImageRegisterImageFormat("bmp", RwImageReadBMP, nullptr));
    ASSERT_TRUE(RwImageRegisterImageFormat("png", RwImageReadPNG, nullptr));
  }
  void TearDown() override {
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    std::filesystem::remove_all(m_root);
    RwImageSetPath("");
    RwKit::TearDown();
  }
  void write(const std::string& relative, const Bytes& bytes) {
    std::ofstream(m_root + "/data/" + relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string m_root;
};

TEST_F(RwImageFiles, FileTypesAreFoundAlongThePathInRegistrationOrder) {
  write("tex/skin.png", kitbytes::pngRgba(1, 1, {kRed}));
  write("tex/both.png", kitbytes::pngRgba(1, 1, {kRed}));
  kitbytes::BmpSpec s;
  s.width = 1;
  s.height = 1;
  s.colours = {kGreen};
  write("tex/both.bmp", kitbytes::bmp(s));
  ASSERT_NE(RwImageSetPath("host0:nothing/;host0:tex/"), nullptr);
  EXPECT_STREQ(RwImageFindFileType("skin"), ".png");
  EXPECT_STREQ(RwImageFindFileType("both"), ".bmp");  // bmp was registered first
  EXPECT_EQ(RwImageFindFileType("none"), nullptr);
  ImagePtr image(RwImageRead("both.bmp"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(colourAt(image.get(), 0, 0), kGreen);
  EXPECT_EQ(RwImageRead("both.tga"), nullptr);  // no reader
  EXPECT_EQ(RwImageSetPath(std::string(256, 'a').c_str()), nullptr);
  EXPECT_STREQ(RwImageGetPath(), "host0:nothing/;host0:tex/");
}

TEST_F(RwImageFiles, AMaskGivesItsBrightnessAsAlpha) {
  write("tex/wood.png", kitbytes::pngPalette(2, 1, 8, {kRed, kBlue}, {0, 1}, false));
  write("tex/woodm.png", kitbytes::pngRgba(2, 1, {{30, 60, 90, 255}, {255, 255, 255, 255}}));
  write("tex/small.png", kitbytes::pngRgba(1, 1, {kBlack}));
  RwImageSetPath("host0:tex/");
  ImagePtr masked(RwImageReadMaskedImage("wood.png", "woodm.png"));
  ASSERT_NE(masked, nullptr);
  EXPECT_EQ(RwImageGetDepth(masked.get()), 32);  // palettised + mask: 32 bits
  EXPECT_EQ(colours(masked.get()), (std::vector<Rgba>{{255, 0, 0, 60}, {0, 0, 255, 255}}));
  // A mask of another size, or missing, leaves the image as read.
  for (const char* mask : {"small.png", "gone.png", ""}) {
    ImagePtr plain(RwImageReadMaskedImage("wood.png", mask));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(RwImageGetDepth(plain.get()), 8);
  }
  EXPECT_EQ(RwImageReadMaskedImage("gone.png", "woodm.png"), nullptr);
}

// ---- rasters from images ----------------------------------------------------------------------------------

std::vector<uint8_t> levelBytes(RwRaster* raster, int level, size_t count) {
  RwUInt8* p = RwRasterLock(raster, static_cast<RwUInt8>(level), rwRASTERLOCKREAD);
  std::vector<uint8_t> out(p, p + count);
  RwRasterUnlock(raster);
  return out;
}

TEST_F(RwKit, ImagesGoIntoRastersInEachTexelLayout) {
  // PAL4: two texels a byte, the left one in the low nibble; the palette
  // comes with the image.
  ImagePtr pal4 = imagePal(4, 1, 4, {kRed, kGreen, kBlue}, {1, 2, 0, 2});
  RwRaster* p4 = RwRasterCreate(4, 1, 4, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL4 | rwRASTERFORMAT8888);
  ASSERT_NE(RwRasterSetFromImage(p4, pal4.get()), nullptr);
  EXPECT_EQ(levelBytes(p4, 0, 2), (std::vector<uint8_t>{0x21, 0x20}));
  RwRGBA* palette = reinterpret_cast<RwRGBA*>(RwRasterLockPalette(p4, rwRASTERLOCKREAD));
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette[1].green, 255);
  EXPECT_EQ(RwRasterLockPalette(p4, rwRASTERLOCKREAD), nullptr);  // locked once at a time
  RwRasterUnlockPalette(p4);
  // An 8-bit image does not fit a 16-entry palette.
  ImagePtr pal8 = imagePal(4, 1, 8, {kRed}, {0, 0, 0, 0});
  EXPECT_EQ(RwRasterSetFromImage(p4, pal8.get()), nullptr);
  RwRasterDestroy(p4);
  // An odd width: the last texel takes its byte's low nibble alone (the
  // high one stays as the raster had it). PAL8: a byte a texel.
  ImagePtr odd = imagePal(3, 2, 4, {kRed, kGreen, kBlue, kWhite}, {1, 2, 3, 3, 0, 1});
  RwRaster* o4 = RwRasterCreate(3, 2, 4, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL4 | rwRASTERFORMAT8888);
  RwUInt8* texels = RwRasterLock(o4, 0, rwRASTERLOCKWRITE);
  ASSERT_NE(texels, nullptr);
  std::memset(texels, 0xf0, 4);
  RwRasterUnlock(o4);
  ASSERT_NE(RwRasterSetFromImage(o4, odd.get()), nullptr);
  EXPECT_EQ(levelBytes(o4, 0, 4), (std::vector<uint8_t>{0x21, 0xf3, 0x03, 0xf1}));
  RwRasterDestroy(o4);
  ImagePtr odd8 = imagePal(3, 2, 8, {kRed, kGreen, kBlue, kWhite}, {1, 2, 3, 3, 0, 1});
  RwRaster* o8 = RwRasterCreate(3, 2, 8, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL8 | rwRASTERFORMAT8888);
  ASSERT_NE(RwRasterSetFromImage(o8, odd8.get()), nullptr);
  EXPECT_EQ(levelBytes(o8, 0, 6), (std::vector<uint8_t>{1, 2, 3, 3, 0, 1}));
  RwRasterDestroy(o8);

  // 1555: red bits 0-4, green 5-9, blue 10-14, alpha bit 15 (set from 128).
  ImagePtr colours = image32(2, 1, {{255, 0, 0, 255}, {0, 255, 0, 127}});
  RwRaster* r16 = RwRasterCreate(2, 1, 16, rwRASTERTYPETEXTURE | rwRASTERFORMAT1555);
  ASSERT_NE(RwRasterSetFromImage(r16, colours.get()), nullptr);
  EXPECT_EQ(levelBytes(r16, 0, 4), (std::vector<uint8_t>{0x1f, 0x80, 0xe0, 0x03}));
  RwRasterDestroy(r16);
  // 888: red, green, blue.
  RwRaster* r24 = RwRasterCreate(2, 1, 24, rwRASTERTYPETEXTURE | rwRASTERFORMAT888);
  ASSERT_NE(RwRasterSetFromImage(r24, colours.get()), nullptr);
  EXPECT_EQ(levelBytes(r24, 0, 6), (std::vector<uint8_t>{255, 0, 0, 0, 255, 0}));
  // An image of another size than the level is refused.
  ImagePtr big = image32(4, 1, std::vector<Rgba>(4, kRed));
  EXPECT_EQ(RwRasterSetFromImage(r24, big.get()), nullptr);
  RwRasterDestroy(r24);
  // A 32-bit image into a palettised raster is quantised into its palette.
  RwRaster* q8 = RwRasterCreate(2, 1, 8, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL8 | rwRASTERFORMAT8888);
  ASSERT_NE(RwRasterSetFromImage(q8, colours.get()), nullptr);
  const std::vector<uint8_t> q = levelBytes(q8, 0, 2);
  palette = reinterpret_cast<RwRGBA*>(RwRasterLockPalette(q8, rwRASTERLOCKREAD));
  EXPECT_EQ(palette[q[0]].red, 255);
  EXPECT_EQ(palette[q[1]].alpha, 127);
  RwRasterUnlockPalette(q8);
  RwRasterDestroy(q8);
}

TEST_F(RwKit, AutomaticLevelsAreTwoByTwoMeansUpToTheDriversMaximum) {
  // 4 x 2, 8888: level 1 is 2 x 1, level 2 is 1 x 1.
  std::vector<Rgba> px = {{0, 0, 0, 0}, {4, 8, 12, 16}, {100, 0, 0, 255}, {200, 0, 0, 255},
                          {2, 2, 2, 2}, {1, 1, 1, 1},   {0, 0, 0, 255},   {101, 0, 0, 255}};
  ImagePtr image = image32(4, 2, px);
  RwRaster* r = RwRasterCreate(4, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP |
                                             rwRASTERFORMATAUTOMIPMAP);
  ASSERT_EQ(RwRasterGetNumLevels(r), 3);
  ASSERT_NE(RwRasterSetFromImage(r, image.get()), nullptr);
  // (0+4+2+1+2)/4 = 2, (8+2+1+2)/4 = 3, (12+2+1+2)/4 = 4, (16+2+1+2)/4 = 5;
  // (100+200+0+101+2)/4 = 100, alpha (255*4+2)/4 = 255.
  EXPECT_EQ(levelBytes(r, 1, 8), (std::vector<uint8_t>{2, 3, 4, 5, 100, 0, 0, 255}));
  // (2+100)/2 ... level 2 is the mean of level 1's two texels as a 2 x 2 box
  // with the single row used twice: (2+100+2+100+2)/4 = 51.
  EXPECT_EQ(levelBytes(r, 2, 4), (std::vector<uint8_t>{51, 2, 2, 130}));
  RwRasterDestroy(r);

  // The driver's maximum bounds the chain.
  RpSkyRenderStateSet(rpSKYRENDERSTATEMAXMIPLEVELS, reinterpret_cast<void*>(uintptr_t{2}));
  RwRaster* capped = RwRasterCreate(64, 64, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP);
  EXPECT_EQ(RwRasterGetNumLevels(capped), 2);
  RwRasterDestroy(capped);
  RpSkyRenderStateSet(rpSKYRENDERSTATEMAXMIPLEVELS, reinterpret_cast<void*>(uintptr_t{7}));
  RwRaster* seven = RwRasterCreate(256, 256, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP);
  EXPECT_EQ(RwRasterGetNumLevels(seven), 7);
  RwRasterDestroy(seven);

  // Palettised levels take the palette entry nearest to each mean.
  ImagePtr pal = imagePal(2, 2, 8, {{0, 0, 0, 255}, {250, 0, 0, 255}, {120, 0, 0, 255}}, {0, 1, 0, 1});
  RwRaster* p = RwRasterCreate(2, 2, 8, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL8 | rwRASTERFORMAT8888 |
                                            rwRASTERFORMATMIPMAP | rwRASTERFORMATAUTOMIPMAP);
  ASSERT_NE(RwRasterSetFromImage(p, pal.get()), nullptr);
  EXPECT_EQ(levelBytes(p, 1, 1), (std::vector<uint8_t>{2}));  // mean red 125 -> entry 2 (120)
  RwRasterDestroy(p);

  // A locked level takes the image and nothing else is made.
  RwRaster* manual = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP |
                                                  rwRASTERFORMATAUTOMIPMAP);
  ImagePtr one = image32(1, 1, {{9, 9, 9, 9}});
  ASSERT_NE(RwRasterLock(manual, 1, rwRASTERLOCKWRITE), nullptr);
  ASSERT_NE(RwRasterSetFromImage(manual, one.get()), nullptr);
  RwRasterUnlock(manual);
  EXPECT_EQ(levelBytes(manual, 1, 4), (std::vector<uint8_t>{9, 9, 9, 9}));
  EXPECT_EQ(levelBytes(manual, 0, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
  RwRasterDestroy(manual);
}

TEST_F(RwKit, MipmapNamesGainTheLevel) {
  char name[256] = "floor", mask[256] = "floorm", empty[256] = "";
  EXPECT_TRUE(RwTextureGenerateMipmapName(name, mask, 0, 0x9004));
  EXPECT_STREQ(name, "floor");
  EXPECT_TRUE(RwTextureGenerateMipmapName(name, mask, 2, 0x8004));
  EXPECT_STREQ(name, "floorm2");
  EXPECT_STREQ(mask, "floormm2");
  char other[256] = "x";
  RwTextureGenerateMipmapName(other, empty, 1, 0x8004);
  EXPECT_STREQ(empty, "");
  char full[256];
  std::memset(full, 'a', 255);
  full[255] = '\0';
  RwTextureGenerateMipmapName(full, empty, 3, 0x8004);
  EXPECT_EQ(std::strlen(full), 255u);
}

}  // namespace
