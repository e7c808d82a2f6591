// The DMA channels as colour conversion and the movie's display drive them:
// channel 3 taking the IPU's output where it stores it, and channel 2
// running a list whose elements alternate between buffers. Expected bytes
// and registers follow from the channels' rules (eedma.h, eeipu.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "eedma.h"
#include "eegs.h"
#include "eehwPrivate.h"
#include "eeipu.h"
#include "eekernel.h"
#include "eememory.h"

namespace {

constexpr uint32_t kStatBusError = 1u << 15;
constexpr uint32_t kStatChannel3 = 1u << 3;

uint32_t reg(uint32_t address) { return *eeRegister(address); }
void set(uint32_t address, uint32_t value) { *eeRegister(address) = value; }

struct Fill {
  uint8_t value;
  int calls = 0;
};
void fill1024(uint8_t* destination, void* context) {
  Fill& f = *static_cast<Fill*>(context);
  ++f.calls;
  std::memset(destination, f.value, 1024);
}

// Bytes [from, to) of `buffer` hold `value`; the bytes on either side do not.
void expectBytes(const uint8_t* buffer, size_t from, size_t to, uint8_t value) {
  EXPECT_NE(buffer[from - 1], value);
  for (size_t i = from; i < to; ++i) ASSERT_EQ(buffer[i], value) << "byte " << i;
  EXPECT_NE(buffer[to], value);
}

void expectChannel3(uint32_t madr, uint32_t qwc, bool running, bool ended) {
  EXPECT_EQ(reg(D3_MADR), madr);
  EXPECT_EQ(reg(D3_QWC), qwc);
  EXPECT_EQ((reg(D3_CHCR) & D_CHCR_STR) != 0, running);
  EXPECT_EQ((reg(D_STAT) & kStatChannel3) != 0, ended);
}

class EeDmaRun : public testing::Test {
 protected:
  void SetUp() override { eeDmaResetForTest(); }
  void TearDown() override { eeDmaResetForTest(); }
};

// Channel 3 started on 2,048 bytes 1,024 into a 4,096-byte buffer: output
// made in place lands at MADR and moves the channel on; what does not fit
// the element, or meets a stopped channel or an unmapped address, is left
// to eeIpuOutput, which meets the error itself.
TEST_F(EeDmaRun, Channel3TakesOutputInPlaceOnlyWhenTheElementHoldsItWhole) {
  alignas(64) static uint8_t buffer[4096];
  std::memset(buffer, 0, sizeof buffer);
  const uint32_t a = eeAddress(buffer, sizeof buffer);
  ASSERT_NE(a, 0u);
  set(D3_MADR, a + 1024);
  set(D3_QWC, 128);
  set(D3_CHCR, D_CHCR_STR);

  Fill first{0x11};
  ASSERT_TRUE(eeIpuOutputInPlace(1024, fill1024, &first));
  EXPECT_EQ(first.calls, 1);
  expectBytes(buffer, 1024, 2048, 0x11);
  expectChannel3(a + 2048, 64, true, false);

  // 2,048 bytes with 1,024 left in the element: nothing made, nothing moved.
  Fill tooMuch{0x33};
  EXPECT_FALSE(eeIpuOutputInPlace(2048, fill1024, &tooMuch));
  EXPECT_EQ(tooMuch.calls, 0);
  EXPECT_EQ(buffer[2048], 0);
  expectChannel3(a + 2048, 64, true, false);

  // The last 1,024: the channel ends.
  Fill last{0x22};
  ASSERT_TRUE(eeIpuOutputInPlace(1024, fill1024, &last));
  expectBytes(buffer, 2048, 3072, 0x22);
  expectChannel3(a + 3072, 0, false, true);

  // Stopped: refused.
  Fill stopped{0x44};
  EXPECT_FALSE(eeIpuOutputInPlace(1024, fill1024, &stopped));
  EXPECT_EQ(stopped.calls, 0);

  // Running past the window's end (512 bytes of it left): refused with no
  // error of its own; eeIpuOutput then meets the bus error.
  set(D3_MADR, a + 4096 - 512);
  set(D3_QWC, 64);
  set(D3_CHCR, D_CHCR_STR);
  Fill outside{0x55};
  EXPECT_FALSE(eeIpuOutputInPlace(1024, fill1024, &outside));
  EXPECT_EQ(outside.calls, 0);
  EXPECT_EQ(buffer[4096 - 512], 0);
  EXPECT_FALSE(reg(D_STAT) & kStatBusError);
  EXPECT_EQ(reg(D3_MADR), a + 4096 - 512);
  uint8_t mb[1024];
  std::memset(mb, 0x66, sizeof mb);
  EXPECT_FALSE(eeIpuOutput(mb, sizeof mb));
  EXPECT_TRUE(reg(D_STAT) & kStatBusError);
  EXPECT_EQ(buffer[4096 - 512], 0);
  eeAddressRelease(a);
}

// A list in one buffer uploading two quadwords of another in swapped order
// (REF to the second quadword, then REFE to the first): a 32-bit transfer
// of 8 x 1 pixels at block 0, so GS bytes 0-15 are the picture's 16-31 and
// 16-31 its 0-15. The same list run again after the picture's window has
// been given back and another buffer mapped in its place reads the new one.
// A REFE past the picture's window stops the channel with the bus error
// after the first quadword arrived.
TEST_F(EeDmaRun, Channel2ResolvesEveryElementInTheWindowItLiesIn) {
  alignas(64) static uint64_t list[2 * 10];
  alignas(64) static uint8_t picture[64], other[64];
  for (int i = 0; i < 64; ++i) picture[i] = static_cast<uint8_t>(i + 1), other[i] = static_cast<uint8_t>(200 - i);
  const uint32_t l = eeAddress(list, sizeof list);
  uint32_t p = eeAddress(picture, sizeof picture);
  ASSERT_NE(l, 0u);
  ASSERT_NE(p, 0u);
  auto writeList = [&](uint32_t secondAt) {
    const uint64_t words[2 * 9] = {
        eeDmaTag(DMA_TAG_CNT, 6, 0), 0,
        gsGifTag(4, false, false, 0, GIF_PACKED, 1), GIF_REG_AD,
        gsBitbltbuf(0, 1, SCE_GS_PSMCT32), GS_BITBLTBUF,
        gsTrxpos(0, 0), GS_TRXPOS,
        gsTrxreg(8, 1), GS_TRXREG,
        0, GS_TRXDIR,
        gsGifTag(2, true, false, 0, GIF_IMAGE, 0), 0,
        eeDmaTag(DMA_TAG_REF, 1, p + 16), 0,
        eeDmaTag(DMA_TAG_REFE, 1, secondAt), 0,
    };
    std::memcpy(list, words, sizeof words);
  };
  auto run = [&] {
    set(D2_QWC, 0);
    set(D2_TADR, l);
    set(D2_CHCR, D_CHCR_DIR | D_CHCR_MOD_CHAIN | D_CHCR_STR);
  };

  writeList(p);
  run();
  EXPECT_FALSE(reg(D2_CHCR) & D_CHCR_STR);
  EXPECT_FALSE(reg(D_STAT) & kStatBusError);
  EXPECT_EQ(std::memcmp(eeGsMemory(), picture + 16, 16), 0);
  EXPECT_EQ(std::memcmp(eeGsMemory() + 16, picture, 16), 0);
  EXPECT_EQ(eeDmaQuadwordsMoved(2), 8u);  // data only: 6 + 1 + 1

  // The picture's window given back, another buffer of its size mapped: it
  // takes the same console address (the first gap that holds it).
  eeAddressRelease(p);
  const uint32_t o = eeAddress(other, sizeof other);
  ASSERT_EQ(o, p);
  run();
  EXPECT_EQ(std::memcmp(eeGsMemory(), other + 16, 16), 0);
  EXPECT_EQ(std::memcmp(eeGsMemory() + 16, other, 16), 0);

  // The second reference 64 bytes on, past the window.
  eeDmaResetForTest();
  writeList(o + 64);
  testing::internal::CaptureStderr();
  run();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("channel 2 stopped"), std::string::npos) << err;
  EXPECT_FALSE(reg(D2_CHCR) & D_CHCR_STR);
  EXPECT_TRUE(reg(D_STAT) & kStatBusError);
  EXPECT_EQ(std::memcmp(eeGsMemory(), other + 16, 16), 0);
  static const uint8_t zeros[16] = {};
  EXPECT_EQ(std::memcmp(eeGsMemory() + 16, zeros, 16), 0);
  eeAddressRelease(o);
  eeAddressRelease(l);
}

}  // namespace
