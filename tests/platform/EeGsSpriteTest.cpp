// The GS model's bilinear decal sprites against the sampling rule of
// docs/gs-model.md worked pixel by pixel here: random texels, sprites that
// magnify, shrink, keep the size, draw the movie's 640 texels over 642
// pixels, start between pixels and end in an odd column, repeat or clamp at
// the texture's edges. (The texels and the frame buffer's first bytes come
// by image transfers, whole and in pieces, checked too.) Every pixel of the
// frame buffer is compared: inside the sprite the rule's colour with the
// vertex's alpha, outside the bytes that were there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "eegs.h"
#include "eehwPrivate.h"

namespace {

// The texels: 256 x 64 uploaded at address 0 in rows of 256, zeros after
// them (after the reset). TEX0 may say the texture is wider than
// its rows, as the movie's does (1,024 wide over rows of 640): a texel past
// a row is read from the rows below, as the address says.
constexpr uint32_t kTexWidth = 256, kTexHeight = 64;
constexpr uint32_t kFramePage = 16;   // 8 KB pages: the frame buffer at 128 KB
constexpr uint32_t kFrameWidth = 704; // 11 x 64 pixels
constexpr uint32_t kFrameHeight = 96;
constexpr uint32_t kAlpha = 0x5A;

class Packet {
 public:
  void ad(uint32_t reg, uint64_t value) { m_ad.push_back({value, reg}); }
  // Sends the A+D writes gathered so far as one packed GIF packet.
  void send() {
    std::vector<uint64_t> words = {gsGifTag(static_cast<uint32_t>(m_ad.size()), true, false, 0, GIF_PACKED, 1),
                                   GIF_REG_AD};
    for (const auto& w : m_ad) {
      words.push_back(w.first);
      words.push_back(w.second);
    }
    eegs::gifQuadwords(reinterpret_cast<const uint8_t*>(words.data()), words.size() / 2);
    m_ad.clear();
  }

 private:
  std::vector<std::pair<uint64_t, uint64_t>> m_ad;
};

void uploadTexture(std::mt19937& random) {
  std::vector<uint32_t> texels(kTexWidth * kTexHeight);
  for (uint32_t& t : texels) t = static_cast<uint32_t>(random());
  Packet p;
  p.ad(GS_BITBLTBUF, gsBitbltbuf(0, kTexWidth / 64, SCE_GS_PSMCT32));
  p.ad(GS_TRXPOS, gsTrxpos(0, 0));
  p.ad(GS_TRXREG, gsTrxreg(kTexWidth, kTexHeight));
  p.ad(GS_TRXDIR, 0);
  p.send();
  std::vector<uint64_t> image = {gsGifTag(static_cast<uint32_t>(texels.size() / 4), true, false, 0, GIF_IMAGE, 0), 0};
  image.resize(2 + texels.size() / 2);
  std::memcpy(image.data() + 2, texels.data(), texels.size() * 4);
  eegs::gifQuadwords(reinterpret_cast<const uint8_t*>(image.data()), image.size() / 2);
  ASSERT_EQ(std::memcmp(eeGsMemory(), texels.data(), texels.size() * 4), 0) << "the texture's upload";
}

int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

struct SpriteCase {
  const char* name;
  int64_t x0, y0, x1, y1;  // window coordinates, 1/16 pixel
  int64_t u0, v0, u1, v1;  // texel coordinates, 1/16 texel
  uint32_t clamp;          // CLAMP_1: 0 repeat, 1 clamp (both ways)
  uint32_t widthLog = 10;  // TEX0's width, 2^widthLog texels (its height is 64)
};

// The rule: a pixel covers [x0, x1) x [y0, y1) by its centre; its texture
// coordinate is interpolated at the centre; s = u - 8 picks texels
// floor(s / 16) and the next with weight fx = s mod 16, likewise t; each
// channel is (t00 (16-fx)(16-fy) + t10 fx (16-fy) + t01 (16-fx) fy + t11 fx fy) >> 8.
uint32_t expectedPixel(const std::vector<uint32_t>& memory, const SpriteCase& c, int64_t px, int64_t py) {
  auto coordinate = [&](int64_t value, uint32_t size) -> uint32_t {
    if (c.clamp == 1) return static_cast<uint32_t>(value < 0 ? 0 : value >= size ? size - 1 : value);
    return static_cast<uint32_t>(value & (size - 1));
  };
  const uint32_t width = 1u << c.widthLog;
  const int64_t u = c.u0 + floorDiv((px * 16 + 8 - c.x0) * (c.u1 - c.u0), c.x1 - c.x0);
  const int64_t v = c.v0 + floorDiv((py * 16 + 8 - c.y0) * (c.v1 - c.v0), c.y1 - c.y0);
  const int64_t s = u - 8, t = v - 8;
  const int64_t is = floorDiv(s, 16), it = floorDiv(t, 16);
  const uint32_t fx = static_cast<uint32_t>(s - is * 16), fy = static_cast<uint32_t>(t - it * 16);
  const uint32_t c0 = coordinate(is, width), c1 = coordinate(is + 1, width);
  const uint32_t r0 = coordinate(it, kTexHeight), r1 = coordinate(it + 1, kTexHeight);
  const uint32_t t00 = memory[r0 * kTexWidth + c0], t10 = memory[r0 * kTexWidth + c1];
  const uint32_t t01 = memory[r1 * kTexWidth + c0], t11 = memory[r1 * kTexWidth + c1];
  uint32_t out = kAlpha << 24;
  for (int k = 0; k < 3; ++k) {
    auto ch = [k](uint32_t texel) { return (texel >> (8 * k)) & 0xFF; };
    const uint32_t sum = ch(t00) * (16 - fx) * (16 - fy) + ch(t10) * fx * (16 - fy) + ch(t01) * (16 - fx) * fy +
                         ch(t11) * fx * fy;
    out |= (sum >> 8) << (8 * k);
  }
  return out;
}

// A host-to-local transfer of whole rows, sent as one packet: rows inside
// memory land a buffer width apart; rows past the end of the 4 MB continue
// at its start (addresses are modulo the memory's size).
TEST(GsImageTransfer, WholeRowsLandABufferWidthApartAndWrapAtTheEnd) {
  struct Case {
    const char* name;
    uint32_t dbp;  // in blocks of 256 bytes
  };
  // Rows of 64 pixels (256 bytes) in a buffer 128 pixels wide (512 bytes a row).
  const Case cases[] = {{"inside memory", 64}, {"two rows before the end", (kGsMemoryBytes - 2 * 512) / 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eeGsResetForTest();
    std::vector<uint32_t> pixels(64 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x01000000u * static_cast<uint32_t>(i / 64 + 1) + static_cast<uint32_t>(i);
    Packet p;
    p.ad(GS_BITBLTBUF, gsBitbltbuf(c.dbp, 128 / 64, SCE_GS_PSMCT32));
    p.ad(GS_TRXPOS, gsTrxpos(0, 0));
    p.ad(GS_TRXREG, gsTrxreg(64, 4));
    p.ad(GS_TRXDIR, 0);
    p.send();
    std::vector<uint64_t> image = {gsGifTag(static_cast<uint32_t>(pixels.size() / 4), true, false, 0, GIF_IMAGE, 0), 0};
    image.resize(2 + pixels.size() / 2);
    std::memcpy(image.data() + 2, pixels.data(), pixels.size() * 4);
    eegs::gifQuadwords(reinterpret_cast<const uint8_t*>(image.data()), image.size() / 2);
    const uint8_t* memory = eeGsMemory();
    for (uint32_t row = 0; row < 4; ++row) {
      const uint32_t address = (c.dbp * 256 + row * 512) % kGsMemoryBytes;
      EXPECT_EQ(std::memcmp(memory + address, pixels.data() + row * 64, 256), 0) << "row " << row << " at " << address;
      const uint8_t zeros[256] = {};
      EXPECT_EQ(std::memcmp(memory + address + 256, zeros, 256), 0) << "the buffer's right half after row " << row;
    }
  }
  eeGsResetForTest();
}

TEST(GsBilinearDecalSprite, EveryPixelFollowsTheFourTexelRule) {
  const SpriteCase cases[] = {
      // The movie's FULLSCREEN draw, scaled down: 256 texels over 258 pixels
      // from two pixels left of the buffer (a few pixels reuse a column).
      {"texels over two more pixels", -32, 0, 256 * 16, 64 * 16, 0, 0, 256 * 16, 128 * 16, 0},
      {"one texel a pixel", 0, 0, 256 * 16, 64 * 16, 0, 0, 256 * 16, 64 * 16, 0},
      {"magnified three times", 5 * 16, 3 * 16, 5 * 16 + 3 * 200 * 16, 3 * 16 + 3 * 30 * 16, 8 * 16, 4 * 16,
       208 * 16, 34 * 16, 0},
      {"shrunk to half", 0, 0, 128 * 16, 32 * 16, 0, 0, 256 * 16, 64 * 16, 0},
      {"between pixels, odd width", 7 * 16 + 5, 2 * 16 + 11, 44 * 16 + 9, 40 * 16 + 3, 3 * 16 + 7, 5 * 16 + 1,
       61 * 16 + 13, 50 * 16 + 2, 0},
      {"clamped at both edges", 0, 0, 270 * 16, 70 * 16, 0, 0, 256 * 16, 64 * 16, 1, 8},
      {"repeated past the edge", 0, 0, 300 * 16, 80 * 16, 200 * 16, 40 * 16, 500 * 16, 120 * 16, 0, 8},
      {"mirrored right to left", 0, 0, 250 * 16, 60 * 16, 250 * 16, 0, 0, 60 * 16, 0},
  };
  std::mt19937 random(20261218);
  // And sprites drawn at random: any corner order, sizes from one pixel to
  // wider than the frame, texture coordinates anywhere, either wrap mode.
  std::vector<SpriteCase> all(std::begin(cases), std::end(cases));
  std::mt19937 place(7);
  auto within = [&place](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(place); };
  for (int i = 0; i < 24; ++i) {
    SpriteCase c{"random", within(-400, 600 * 16), within(-100, 90 * 16), 0, 0,
                 within(0, 300 * 16),  within(0, 70 * 16), 0, 0, static_cast<uint32_t>(within(0, 1)),
                 static_cast<uint32_t>(within(8, 10))};
    c.x1 = c.x0 + (within(0, 1) ? 1 : -1) * within(16, 800 * 16);
    c.y1 = c.y0 + (within(0, 1) ? 1 : -1) * within(16, 100 * 16);
    c.u1 = within(0, 300 * 16);
    c.v1 = within(0, 70 * 16);
    all.push_back(c);
  }
  // Both forms of the pixel loops (the wide one where the processor has it).
  for (const bool wide : {true, false})
  for (const SpriteCase& c0 : all) {
    SpriteCase c = c0;
    // The rule's form takes the corners in order; the sprite may get them either way round.
    const SpriteCase drawn = c;
    if (c.x1 < c.x0) std::swap(c.x0, c.x1), std::swap(c.u0, c.u1);
    if (c.y1 < c.y0) std::swap(c.y0, c.y1), std::swap(c.v0, c.v1);
    const bool wasWide = eehw::setWideLanes(wide);
    SCOPED_TRACE(testing::Message() << c.name << (eehw::wideLanes() ? ", wide lanes" : ", 128-bit lanes") << " ("
                                    << drawn.x0 << ", " << drawn.y0 << ") - (" << drawn.x1 << ", " << drawn.y1 << ")");
    eeGsResetForTest();
    uploadTexture(random);
    // Texels by address: the uploaded rows and the zeros below them.
    std::vector<uint32_t> texels(kTexWidth * kTexHeight + 1024);
    std::memcpy(texels.data(), eeGsMemory(), texels.size() * 4);
    // The frame buffer starts random, so that pixels left alone are seen.
    const uint32_t frameBase = kFramePage * 8192;
    std::vector<uint32_t> before(kFrameWidth * kFrameHeight);
    for (uint32_t& pixel : before) pixel = static_cast<uint32_t>(random());
    {
      Packet p;
      p.ad(GS_BITBLTBUF, gsBitbltbuf(frameBase / 256, kFrameWidth / 64, SCE_GS_PSMCT32));
      p.ad(GS_TRXPOS, gsTrxpos(0, 0));
      p.ad(GS_TRXREG, gsTrxreg(kFrameWidth, kFrameHeight));
      p.ad(GS_TRXDIR, 0);
      p.send();
      std::vector<uint64_t> image = {gsGifTag(static_cast<uint32_t>(before.size() / 4), true, false, 0, GIF_IMAGE, 0), 0};
      image.resize(2 + before.size() / 2);
      std::memcpy(image.data() + 2, before.data(), before.size() * 4);
      // In pieces of seven quadwords: rows are taken up and left mid-way.
      for (size_t q = 0; q < image.size() / 2; q += 7)
        eegs::gifQuadwords(reinterpret_cast<const uint8_t*>(image.data() + 2 * q), std::min<size_t>(7, image.size() / 2 - q));
      ASSERT_EQ(std::memcmp(eeGsMemory() + frameBase, before.data(), before.size() * 4), 0) << "the frame's upload";
    }
    // The window's origin at (1000, 1000).
    const uint32_t origin = 1000 * 16;
    Packet p;
    p.ad(GS_FRAME_1, gsFrame(kFramePage, kFrameWidth / 64, SCE_GS_PSMCT32));
    p.ad(GS_XYOFFSET_1, gsXyoffset(origin, origin));
    p.ad(GS_SCISSOR_1, gsScissor(0, kFrameWidth - 1, 0, kFrameHeight - 1));
    p.ad(GS_TEX0_1, gsTex0(0, kTexWidth / 64, SCE_GS_PSMCT32, c.widthLog, 6, 0, 1));
    p.ad(GS_TEX1_1, gsTex1(1, 1));
    p.ad(GS_CLAMP_1, c.clamp | c.clamp << 2);
    p.ad(GS_PRIM, gsPrim(GS_PRIM_SPRITE, false, true, false, false, false, true, false, false));
    p.ad(GS_RGBAQ, gsRgbaq(0x80, 0x80, 0x80, kAlpha));
    p.ad(GS_UV, gsUv(static_cast<uint32_t>(drawn.u0), static_cast<uint32_t>(drawn.v0)));
    p.ad(GS_XYZ2, gsXyz2(static_cast<uint32_t>(origin + drawn.x0), static_cast<uint32_t>(origin + drawn.y0), 0));
    p.ad(GS_UV, gsUv(static_cast<uint32_t>(drawn.u1), static_cast<uint32_t>(drawn.v1)));
    p.ad(GS_XYZ2, gsXyz2(static_cast<uint32_t>(origin + drawn.x1), static_cast<uint32_t>(origin + drawn.y1), 0));
    p.send();
    ASSERT_EQ(eeGsSpritesDrawn(), 1u);

    const uint8_t* memory = eeGsMemory();
    int wrong = 0;
    for (int64_t py = 0; py < kFrameHeight; ++py)
      for (int64_t px = 0; px < kFrameWidth; ++px) {
        uint32_t got;
        std::memcpy(&got, memory + frameBase + (py * kFrameWidth + px) * 4, 4);
        const bool inside = px * 16 + 8 >= c.x0 && px * 16 + 8 < c.x1 && py * 16 + 8 >= c.y0 && py * 16 + 8 < c.y1;
        const uint32_t expected = inside ? expectedPixel(texels, c, px, py) : before[py * kFrameWidth + px];
        if (got != expected && ++wrong <= 5)
          ADD_FAILURE() << "pixel (" << px << ", " << py << ") is " << std::hex << got << ", expected " << expected;
      }
    EXPECT_EQ(wrong, 0);
    eehw::setWideLanes(wasWide);
  }
  eeGsResetForTest();
}

}  // namespace
