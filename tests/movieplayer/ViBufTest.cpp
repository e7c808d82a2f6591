// The video input ring over the DMA and IPU models: the tags viBufAddDMA
// leaves, the stop and restart around colour conversion (the IPU resumes at
// exactly the first byte it had not consumed, wherever the rewind lands),
// the time-stamp table, copy2area and the refusal of a packet too large.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MovieHarness.h"
#include "ZCore.h"
#include "eedma.h"
#include "eeipu.h"
#include "eekernel.h"
#include "vibuf.h"
#include "videodec.h"

namespace {

constexpr int kBlock = VIBUF_BLOCK_SIZE;

// Byte i of the stream written into the ring: a pattern that never repeats
// within 2^24 bytes.
uint8_t patternByte(int64_t i) { return static_cast<uint8_t>((i * 2654435761u) >> 13); }

class ViBufRing : public testing::Test {
 protected:
  void SetUp() override {
    movietest::resetAll();
    m_b = movietest::newBuffers();
    ASSERT_EQ(videoDecCreate(&videoDec, m_b->mpegWork, kMpegWorkAreaSize, m_b->viData, m_b->viTag, N_VIBUF,
                             m_b->timeStamp, N_VIBUF_TS),
              1);
    m_f = &videoDec.vibuf;
  }
  void TearDown() override {
    videoDecDelete(&videoDec);
    movietest::deleteBuffers(m_b);
    movietest::resetAll();
  }
  // Writes the next `n` stream bytes into the ring (as the video callback).
  void put(int n) {
    uint8_t *p0, *p1;
    int l0, l1;
    ASSERT_GE(viBufBeginPut(m_f, &p0, &l0, &p1, &l1), n);
    for (int i = 0; i < n; ++i) {
      uint8_t* p = i < l0 ? p0 + i : p1 + (i - l0);
      *p = patternByte(m_written + i);
    }
    viBufEndPut(m_f, n);
    m_written += n;
  }
  // Reads `n` bytes through the IPU as the decoder does (a dry IPU makes it
  // hand blocks to the DMA, as the library's no-data callback does); checks
  // them against the stream. False when the IPU stays dry.
  bool consume(int n) {
    uint8_t held[kIpuHeldBytes];
    while (n > 0) {
      int got = eeIpuPeek(held);
      if (got == 0) {
        viBufAddDMA(m_f);
        got = eeIpuPeek(held);
      }
      if (got == 0) return false;
      const int take = got < n ? got : n;
      for (int i = 0; i < take; ++i) {
        if (held[i] != patternByte(m_consumed + i)) {
          ADD_FAILURE() << "byte " << m_consumed + i << " came wrong";
          return false;
        }
      }
      eeIpuConsume(take);
      m_consumed += take;
      n -= take;
    }
    return true;
  }
  uint64_t tag(int i) const { return m_b->viTag[2 * i]; }
  static uint32_t tagId(uint64_t t) { return static_cast<uint32_t>(t >> 28) & 7; }
  static uint32_t tagQwc(uint64_t t) { return static_cast<uint32_t>(t & 0xFFFF); }
  uint32_t block(int i) const { return DmaAddr(m_f->dataAddr) + static_cast<uint32_t>(i * kBlock); }
  static uint32_t tagAddress(uint64_t t) { return static_cast<uint32_t>(t >> 32); }

  movietest::Buffers* m_b = nullptr;
  ViBuf* m_f = nullptr;
  int64_t m_written = 0;
  int64_t m_consumed = 0;
};

TEST_F(ViBufRing, AddDmaChainsWholeBlocksEndingInRefeAndHandsAPartialBlockOnlyAfterAFlush) {
  // A fresh ring: REF per block, NEXT back to the first.
  EXPECT_EQ(tagId(tag(0)), DMA_TAG_REF);
  EXPECT_EQ(tagQwc(tag(0)), 128u);
  EXPECT_EQ(tagAddress(tag(5)), block(5));
  EXPECT_EQ(tagId(tag(N_VIBUF)), DMA_TAG_NEXT);
  EXPECT_EQ(tagAddress(tag(N_VIBUF)), DmaAddr(m_f->tagAddr));

  // Under 2,048 bytes written: nothing is handed over, the channel stays stopped.
  put(2047);
  viBufAddDMA(m_f);
  EXPECT_EQ(m_f->dmaN, 0);
  EXPECT_EQ(*eeRegister(D4_CHCR) & D_CHCR_STR, 0u);
  uint8_t held[kIpuHeldBytes];
  EXPECT_EQ(eeIpuPeek(held), 0);

  // Three blocks: REF, REF, REFE.
  put(3 * kBlock - 2047);
  viBufAddDMA(m_f);
  EXPECT_EQ(m_f->dmaStart, 0);
  EXPECT_EQ(m_f->dmaN, 3);
  EXPECT_EQ(tagId(tag(0)), DMA_TAG_REF);
  EXPECT_EQ(tagId(tag(1)), DMA_TAG_REF);
  EXPECT_EQ(tagId(tag(2)), DMA_TAG_REFE);
  EXPECT_EQ(viBufCount(m_f), 3 * kBlock);

  // The IPU drains them; the channel stops after the REFE, just past block 2.
  ASSERT_TRUE(consume(3 * kBlock - 160));
  EXPECT_EQ(*eeRegister(D4_CHCR) & D_CHCR_STR, 0u);
  EXPECT_EQ(*eeRegister(D4_MADR), block(3));
  // Two more blocks: the old REFE becomes REF, the new last is REFE, and the
  // passed blocks are forgotten.
  put(2 * kBlock + 100);
  viBufAddDMA(m_f);
  EXPECT_EQ(m_f->dmaStart, 3);
  EXPECT_EQ(m_f->dmaN, 2);
  EXPECT_EQ(tagId(tag(2)), DMA_TAG_REF);
  EXPECT_EQ(tagId(tag(3)), DMA_TAG_REF);
  EXPECT_EQ(tagId(tag(4)), DMA_TAG_REFE);
  EXPECT_EQ(m_f->readBytes, 100);
  ASSERT_TRUE(consume(2 * kBlock + 160));

  // The flush rounds the partial block up; the next hand-over takes it.
  viBufFlush(m_f);
  EXPECT_EQ(m_f->readBytes, kBlock);
  viBufAddDMA(m_f);
  EXPECT_EQ(m_f->dmaN, 1);
  EXPECT_EQ(tagId(tag(5)), DMA_TAG_REFE);
  EXPECT_TRUE(consume(100));
}

TEST_F(ViBufRing, AChainThatLoopsThroughTheClosingTagCountsFromBlockZero) {
  // Fill and drain the ring to its end, so that the channel passes the
  // closing NEXT and stops in block 0.
  for (int lap = 0; lap < 3; ++lap) {
    put(100 * kBlock);
    viBufAddDMA(m_f);
    ASSERT_TRUE(consume(100 * kBlock - (lap == 2 ? 160 : 0)));
  }
  EXPECT_EQ(m_f->dmaStart, (200) % N_VIBUF);
  put(2 * kBlock);
  viBufAddDMA(m_f);
  EXPECT_EQ(m_f->dmaStart, 44);
  EXPECT_EQ(m_f->dmaN, 2);
  EXPECT_TRUE(consume(2 * kBlock + 160));
}

TEST_F(ViBufRing, AChannelStoppedJustPastTheClosingTagHasConsumedEveryBlockToTheRingsEnd) {
  // Blocks 250 to 255 handed over; the channel stands just past the closing
  // NEXT (it read it and went no further): all six are consumed.
  m_f->dmaStart = 250;
  m_f->dmaN = 6;
  *eeRegister(D4_MADR) = DmaAddr(m_f->tagAddr) + 16u * (N_VIBUF + 1);
  viBufAddDMA(m_f);
  EXPECT_EQ(m_f->dmaStart, 0);
  EXPECT_EQ(m_f->dmaN, 0);
  // Standing at the end of block 255 (the last block's data moved) says the same.
  m_f->dmaStart = 250;
  m_f->dmaN = 6;
  *eeRegister(D4_MADR) = block(0) + N_VIBUF * kBlock;
  viBufAddDMA(m_f);
  EXPECT_EQ(m_f->dmaStart, 0);
  EXPECT_EQ(m_f->dmaN, 0);
}

// Stop and restart with the IPU holding bytes: the rewind lands inside the
// block, in the previous block, across the ring's start, and at its end.
struct RestartCase {
  const char* what;
  int64_t before;  // stream bytes consumed before the stop (the IPU then holds up to 160 more)
};

TEST_F(ViBufRing, StopAndRestartResumeAtTheFirstUnconsumedByte) {
  const RestartCase cases[] = {
      {"inside a block", 1000},
      {"back over a block boundary", 5 * kBlock - 40},
      {"back over the ring's start", int64_t{N_VIBUF} * kBlock - 40},
      {"at the ring's end", int64_t{2} * N_VIBUF * kBlock - 160},
      {"an odd byte at a block's end", int64_t{3} * N_VIBUF * kBlock + kBlock - 7},
  };
  for (const RestartCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Bring the stream to c.before consumed, with data beyond it in the ring.
    while (m_consumed < c.before) {
      const int64_t want = c.before - m_consumed;
      uint8_t *p0, *p1;
      int l0, l1;
      const int room = viBufBeginPut(m_f, &p0, &l0, &p1, &l1);
      if (room >= 8 * kBlock && m_written - m_consumed < 64 * kBlock) put(8 * kBlock);
      viBufAddDMA(m_f);
      ASSERT_TRUE(consume(static_cast<int>(std::min<int64_t>(want, 4 * kBlock))));
    }
    ASSERT_EQ(m_consumed, c.before);
    // The library takes the IPU: stop, colour conversion empties it, restart.
    viBufStopDMA(m_f);
    EXPECT_EQ(m_f->isActive, 0);
    eeIpuTakeInput();
    viBufRestartDMA(m_f);
    EXPECT_EQ(m_f->isActive, 1);
    ASSERT_TRUE(consume(3 * kBlock)) << "resumed at the first unconsumed byte and went on";
  }
}

TEST_F(ViBufRing, TimeStampsAreKeptTrimmedAndLookedUpByTheDecodePosition) {
  TimeStamp ts{9000, 6000, 100, 500};
  EXPECT_EQ(viBufPutTs(m_f, &ts), 1);
  EXPECT_EQ(m_f->count_ts, 1);
  // Both -1: the data's region trims but no record is kept.
  TimeStamp none{-1, -1, 700, 100};
  EXPECT_EQ(viBufPutTs(m_f, &none), 1);
  EXPECT_EQ(m_f->count_ts, 1);
  // A packet over the first record's front cuts it.
  TimeStamp over{12000, -1, 0, 300};
  EXPECT_EQ(viBufPutTs(m_f, &over), 1);
  EXPECT_EQ(m_f->ts[0].pos, 300);
  EXPECT_EQ(m_f->ts[0].len, 300);
  EXPECT_EQ(m_f->count_ts, 2);
  // A packet over the whole of it clears it.
  TimeStamp whole{15000, -1, 250, 400};
  EXPECT_EQ(viBufPutTs(m_f, &whole), 1);
  EXPECT_EQ(m_f->ts[0].pts, -1);
  EXPECT_EQ(m_f->count_ts, 2);

  // Trimming across the ring's end: a packet from 150 before the end over
  // 200 bytes cuts the record starting 100 before the end by 150.
  viBufReset(m_f);
  const int size = m_f->buffSize;
  TimeStamp tail{100, 100, size - 100, 300};
  viBufPutTs(m_f, &tail);
  TimeStamp wrapped{200, -1, size - 150, 200};
  viBufPutTs(m_f, &wrapped);
  EXPECT_EQ(m_f->ts[0].len, 150);
  EXPECT_EQ(m_f->ts[0].pos, 50);
  EXPECT_EQ(m_f->count_ts, 2);
}

TEST_F(ViBufRing, TheLookUpFindsTheRecordOfTheIpusPositionAndClearsIt) {
  put(4 * kBlock);
  TimeStamp a{3000, -1, 0, 2000};
  TimeStamp b{6000, 3000, 2000, 4000};
  viBufPutTs(m_f, &a);
  viBufPutTs(m_f, &b);
  viBufAddDMA(m_f);
  ASSERT_TRUE(consume(2500));
  TimeStamp got{};
  viBufGetTs(m_f, &got);
  EXPECT_EQ(got.pts, 6000);
  EXPECT_EQ(got.dts, 3000);
  EXPECT_EQ(m_f->count_ts, 1);
  viBufGetTs(m_f, &got);
  EXPECT_EQ(got.pts, -1) << "looked up once";
  EXPECT_EQ(got.dts, -1);
}

TEST_F(ViBufRing, TheLookUpAddsTheBitPointerSavedByTheLastStop) {
  // Records [0, 1990) and [1990, 6000). After 1,990 bytes the IPU's bit
  // buffer starts at byte 1,984: with no saved bit pointer the position is
  // 1,984 (the first record); with a saved 127 bits, 15 bytes more: 1,999
  // (the second).
  put(4 * kBlock);
  TimeStamp a{3000, -1, 0, 1990};
  TimeStamp b{6000, -1, 1990, 4010};
  viBufPutTs(m_f, &a);
  viBufPutTs(m_f, &b);
  viBufAddDMA(m_f);
  ASSERT_TRUE(consume(1990));
  m_f->env.ipubp = 0;
  TimeStamp got{};
  viBufGetTs(m_f, &got);
  EXPECT_EQ(got.pts, 3000);
  viBufPutTs(m_f, &a);  // the first record again (its stamps were taken)
  m_f->env.ipubp = 127;
  viBufGetTs(m_f, &got);
  EXPECT_EQ(got.pts, 6000) << "the saved bit pointer, not the live one, is added";
}

TEST_F(ViBufRing, TheTableOf512StampsFullStillStoresTheDataAndSaysSo) {
  for (int i = 0; i < N_VIBUF_TS; ++i) {
    TimeStamp t{i * 3000, -1, i * 10, 10};
    ASSERT_EQ(viBufPutTs(m_f, &t), 1);
  }
  TimeStamp t{999, -1, 6000, 10};
  EXPECT_EQ(viBufPutTs(m_f, &t), 0);
  EXPECT_EQ(m_f->count_ts, N_VIBUF_TS);
}

TEST_F(ViBufRing, Copy2areaSplitsWhereEitherSideChangesPiece) {
  uint8_t d0[5], d1[10];
  const uint8_t s0[3] = {1, 2, 3}, s1[6] = {4, 5, 6, 7, 8, 9};
  std::memset(d0, 0, sizeof d0);
  std::memset(d1, 0, sizeof d1);
  EXPECT_EQ(copy2area(d0, 5, d1, 10, s0, 3, s1, 6), 9);
  EXPECT_EQ(std::vector<uint8_t>(d0, d0 + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(std::vector<uint8_t>(d1, d1 + 5), (std::vector<uint8_t>{6, 7, 8, 9, 0}));
  EXPECT_EQ(copy2area(d0, 5, d1, 3, s0, 3, s1, 6), 0) << "eight bytes of room for nine: nothing";
  EXPECT_TRUE(IsPtsInRegion(5, 3, 4, 100));
  EXPECT_FALSE(IsPtsInRegion(7, 3, 4, 100));
  EXPECT_TRUE(IsPtsInRegion(1, 98, 4, 100)) << "a region over the ring's end";
}

std::string g_text;
void collect(const char* text) { g_text += text ? text : ""; }

TEST_F(ViBufRing, APacketOverTheFreeSpaceIsRefusedWholeAndAnEmptyOneIsTaken) {
  const ZCore::Platform platform = {nullptr, collect};
  ZCore::setPlatform(&platform);
  ReadBuf* rb = &m_b->readBuf;
  readBufCreate(rb);
  // Leave 1,000 bytes of room in the video ring.
  const int room = (N_VIBUF - 2) * kBlock;
  put(room - 1000);
  sceMpegCbData d;
  d.str = sceMpegCbDataStr{sceMpegCbStr, rb->data, rb->data + 10, 1001, 3000, -1};
  EXPECT_EQ(videoCallback(&videoDec.mpeg, &d, rb), 0);
  EXPECT_EQ(m_f->readBytes, room - 1000) << "nothing stored";
  // A packet that wraps in the read ring is copied in two pieces.
  for (int i = 0; i < 4; ++i) {
    rb->data[rb->size - 4 + i] = static_cast<uint8_t>(i);
    rb->data[i] = static_cast<uint8_t>(4 + i);
  }
  d.str = sceMpegCbDataStr{sceMpegCbStr, rb->data, rb->data + rb->size - 4, 8, -1, -1};
  EXPECT_EQ(videoCallback(&videoDec.mpeg, &d, rb), 1);
  EXPECT_EQ(m_f->readBytes, room - 992);
  const uint8_t* stored = m_f->data + (room - 1000);
  EXPECT_EQ(std::vector<uint8_t>(stored, stored + 8), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  d.str.len = 0;
  EXPECT_EQ(videoCallback(&videoDec.mpeg, &d, rb), 1) << "an empty packet never stops the demultiplexer";
  ZCore::setPlatform(nullptr);
}

}  // namespace
