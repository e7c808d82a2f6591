// The GS model's discarded pixels and its reset: discarded, the packets are
// still read (registers kept, sprites counted) but no byte of memory
// changes; drawn again, the same packets write; and a reset after anything
// that wrote pixels (a flat sprite, an image transfer) clears memory again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "eegs.h"
#include "eehwPrivate.h"

namespace {

// A 64 x 8 frame buffer at page 4 (32 KB), filled by a flat sprite of
// colour 0x11223344 over its whole 64 x 8; and a 16 x 2 image transfer of
// words 0x01010101, 0x02020202, ... (no zero byte) to block 8 (2 KB), rows
// of 64 pixels.
constexpr uint32_t kFramePage = 4, kFrameWidth = 64, kFrameHeight = 8;
constexpr uint32_t kColour = 0x11223344u;
constexpr uint32_t kImageBlock = 8;

void send(const std::vector<std::pair<uint32_t, uint64_t>>& ad) {
  std::vector<uint64_t> words = {gsGifTag(static_cast<uint32_t>(ad.size()), true, false, 0, GIF_PACKED, 1), GIF_REG_AD};
  for (const auto& w : ad) {
    words.push_back(w.second);
    words.push_back(w.first);
  }
  eegs::gifQuadwords(reinterpret_cast<const uint8_t*>(words.data()), words.size() / 2);
}

void drawFlatSprite() {
  const uint32_t origin = 2048 * 16;
  send({{GS_FRAME_1, gsFrame(kFramePage, kFrameWidth / 64, SCE_GS_PSMCT32)},
        {GS_XYOFFSET_1, gsXyoffset(origin, origin)},
        {GS_SCISSOR_1, gsScissor(0, kFrameWidth - 1, 0, kFrameHeight - 1)},
        {GS_PRIM, gsPrim(GS_PRIM_SPRITE, false, false, false, false, false, false, false, false)},
        {GS_RGBAQ, gsRgbaq(0x44, 0x33, 0x22, 0x11)},
        {GS_XYZ2, gsXyz2(origin, origin, 0)},
        {GS_XYZ2, gsXyz2(origin + kFrameWidth * 16, origin + kFrameHeight * 16, 0)}});
}

void transferImage() {
  send({{GS_BITBLTBUF, gsBitbltbuf(kImageBlock, 1, SCE_GS_PSMCT32)},
        {GS_TRXPOS, gsTrxpos(0, 0)},
        {GS_TRXREG, gsTrxreg(16, 2)},
        {GS_TRXDIR, 0}});
  std::vector<uint32_t> pixels(32);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x01010101u * static_cast<uint32_t>(i + 1);
  std::vector<uint64_t> image = {gsGifTag(8, true, false, 0, GIF_IMAGE, 0), 0};
  image.resize(2 + pixels.size() / 2);
  std::memcpy(image.data() + 2, pixels.data(), pixels.size() * 4);
  eegs::gifQuadwords(reinterpret_cast<const uint8_t*>(image.data()), image.size() / 2);
}

size_t nonZeroBytes() {
  const uint8_t* memory = eeGsMemory();
  size_t n = 0;
  for (uint32_t i = 0; i < kGsMemoryBytes; ++i) n += memory[i] != 0;
  return n;
}

uint32_t word(uint32_t address) {
  uint32_t w;
  std::memcpy(&w, eeGsMemory() + address, 4);
  return w;
}

}  // namespace

TEST(GsDiscardedPixels, PacketsAreReadButNothingIsWrittenUntilDrawingComesBack) {
  eeGsResetForTest();
  const bool was = eeGsSetPixelsDiscarded(true);
  drawFlatSprite();
  transferImage();
  EXPECT_EQ(eeGsSpritesDrawn(), 1u) << "the sprite is still counted";
  EXPECT_EQ(eeGsRegister(GS_TRXREG), gsTrxreg(16, 2)) << "the registers are still written";
  EXPECT_EQ(nonZeroBytes(), 0u) << "no pixel written";
  eeGsResetForTest();
  EXPECT_EQ(eeGsSpritesDrawn(), 0u);

  EXPECT_TRUE(eeGsSetPixelsDiscarded(false)) << "the previous setting";
  drawFlatSprite();
  transferImage();
  // The whole 64 x 8 sprite (2 KB at 32 KB) and the 32 words at 2 KB.
  EXPECT_EQ(word(kFramePage * 8192), kColour);
  EXPECT_EQ(word(kFramePage * 8192 + (kFrameHeight * kFrameWidth - 1) * 4), kColour);
  EXPECT_EQ(word(kImageBlock * 256), 0x01010101u);
  EXPECT_EQ(word(kImageBlock * 256 + 64 * 4 + 15 * 4), 0x20202020u) << "the second row's last pixel";
  EXPECT_EQ(nonZeroBytes(), kFrameWidth * kFrameHeight * 4 + 32 * 4);
  eeGsSetPixelsDiscarded(was);
  eeGsResetForTest();
}

TEST(GsReset, ClearsMemoryAfterEachKindOfWrite) {
  const bool was = eeGsSetPixelsDiscarded(false);
  struct Case {
    const char* name;
    void (*write)();
    size_t bytes;  // written, all of them non-zero
  };
  const Case cases[] = {{"a flat sprite", drawFlatSprite, kFrameWidth * kFrameHeight * 4},
                        {"an image transfer", transferImage, 32 * 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eeGsResetForTest();
    eeGsResetForTest();  // a reset with nothing written since the last
    ASSERT_EQ(nonZeroBytes(), 0u);
    c.write();
    ASSERT_EQ(nonZeroBytes(), c.bytes);
    eeGsResetForTest();
    EXPECT_EQ(nonZeroBytes(), 0u) << "memory cleared";
    EXPECT_EQ(eeGsRegister(GS_XYZ2), 0u) << "registers cleared";
    c.write();
    EXPECT_EQ(nonZeroBytes(), c.bytes) << "the same again after the reset";
  }
  eeGsSetPixelsDiscarded(was);
  eeGsResetForTest();
}
