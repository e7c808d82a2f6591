// The display and the decoder's state: the transfer lists' rectangles per
// mode, a picture's record 2 -> 1 -> 0 across an even and an odd field, a
// picture ready on an odd field waiting for the even one, frd, the clear's
// area; the decoder's states, its flush, and an abort while it waits.
#include <gtest/gtest.h>

#include <cstring>

#include "HostTrace.h"
#include "MovieHarness.h"
#include "disp.h"
#include "eedma.h"
#include "eegs.h"
#include "eekernel.h"
#include "util.h"
#include "videodec.h"
#include "vobuf.h"

namespace {

// The sprite's corners in a list: the two XYZ2 values and the second UV.
struct Corners {
  int x0, y0, x1, y1, u1, v1;
  int uploads;
};

Corners cornersOf(const uint64_t* list) {
  Corners c{};
  int xyz = 0;
  for (int q = 0; q < VOTAG_ODD_QWORD; ++q) {
    const uint64_t lo = list[2 * q], hi = list[2 * q + 1];
    if (hi == GS_TRXDIR) ++c.uploads;
    if (hi == GS_XYZ2) {
      const int x = static_cast<int>(lo & 0xFFFF) / 16, y = static_cast<int>((lo >> 16) & 0xFFFF) / 16;
      if (xyz++ == 0) {
        c.x0 = x, c.y0 = y;
      } else {
        c.x1 = x, c.y1 = y;
        break;
      }
    }
    if (hi == GS_UV && xyz == 1) c.u1 = static_cast<int>(lo & 0x3FFF) / 16, c.v1 = static_cast<int>((lo >> 16) & 0x3FFF) / 16;
  }
  return c;
}

class Display : public testing::Test {
 protected:
  void SetUp() override {
    movietest::resetAll();
    m_b = movietest::newBuffers();
    voBufCreate(&voBuf, m_b->voData, m_b->voTag, 2);
  }
  void TearDown() override {
    voBufDelete(&voBuf);
    movietest::deleteBuffers(m_b);
    movietest::resetAll();
  }
  movietest::Buffers* m_b = nullptr;
};

TEST_F(Display, TheRectangleFollowsTheModeAndTheBottomRowIsNeverUploaded) {
  struct Case {
    PLAYBACKMODE mode;
    int w, h;
    Corners expected;  // first corner (left - 2, top), second (left + width, top + height)
  };
  const Case cases[] = {
      {FULLSCREEN, 640, 480, {1726, 1928, 2368, 2168, 640, 480, 40 * 29}},
      {WIDESCREEN, 640, 480, {1726, 1928, 2368, 2168, 640, 480, 40 * 29}},
      {WIDESCREEN, 640, 448, {1726, 1928, 2368, 2152, 640, 448, 40 * 27}},  // from the top: 224 lines, 16 free
      {ACTUALSIZE, 320, 240, {1886, 1988, 2208, 2108, 320, 240, 20 * 14}},  // centred, 320 x 120 a field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.w << "x" << c.h);
    g_movieMode = c.mode;
    uint64_t* even = m_b->voTag[0].v;
    uint64_t* odd = m_b->voTag[0].v + 2 * VOTAG_ODD_QWORD;
    setImageTag(even, m_b->voData, 0, c.w, c.h);
    setImageTag(odd, m_b->voData, 1, c.w, c.h);
    const Corners e = cornersOf(even), o = cornersOf(odd);
    EXPECT_EQ(e.x0, c.expected.x0);
    EXPECT_EQ(e.y0, c.expected.y0);
    EXPECT_EQ(e.x1, c.expected.x1);
    EXPECT_EQ(e.y1, c.expected.y1);
    EXPECT_EQ(e.u1, c.expected.u1);
    EXPECT_EQ(e.v1, c.expected.v1);
    EXPECT_EQ(e.uploads, c.expected.uploads) << "every macroblock but the bottom row";
    EXPECT_EQ(o.uploads, 0) << "the odd field only draws";
    EXPECT_EQ(o.x1, e.x1);
    EXPECT_EQ(o.y1, e.y1);
  }
}

TEST_F(Display, APictureGoesTwoOneZeroAcrossAnEvenAndAnOddFieldAndWaitsForAnEvenOne) {
  g_movieMode = FULLSCREEN;
  sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FRAME);
  sceGsSetDefDBuff(&mpegdb, SCE_GS_PSMCT32, 640, 240, SCE_GS_ZNOUSE, 0, SCE_GS_NOCLEAR);
  for (int i = 0; i < 2; ++i) {
    setImageTag(m_b->voTag[i].v, m_b->voData + i, 0, 640, 480);
    setImageTag(m_b->voTag[i].v + 2 * VOTAG_ODD_QWORD, m_b->voData + i, 1, 640, 480);
  }
  const int vblank = AddIntcHandler(INTC_VBLANK_S, vblankHandler, 0);
  EnableIntc(INTC_VBLANK_S);
  const int end = AddDmacHandler(2, handler_endimage, 0);
  EnableDmac(2);

  startDisplay(1);  // returns after an even blank
  EXPECT_EQ(oddeven, 0);
  EXPECT_EQ(sceGsSyncV(0), 1);
  EXPECT_EQ(frd, 1) << "an odd field without a picture";
  // Ready on an odd field's period: the next field is even, and it is shown.
  voBufIncCount(&voBuf);
  EXPECT_EQ(m_b->voTag[0].status, VOBUF_STATUS_FULL);
  EXPECT_EQ(sceGsSyncV(0), 0);
  EXPECT_EQ(m_b->voTag[0].status, VOBUF_STATUS_TOPDONE);
  EXPECT_EQ(voBuf.count, 1);
  EXPECT_EQ(sceGsSyncV(0), 1);
  EXPECT_EQ(m_b->voTag[0].status, VOBUF_STATUS_);
  EXPECT_EQ(voBuf.count, 0) << "freed by the odd field's DMA end";
  EXPECT_EQ(isFrameEnd, 0);

  // A picture that becomes ready while an odd field comes waits it out.
  EXPECT_EQ(sceGsSyncV(0), 0);  // even, nothing ready
  voBufIncCount(&voBuf);
  EXPECT_EQ(sceGsSyncV(0), 1);
  EXPECT_EQ(m_b->voTag[1].status, VOBUF_STATUS_FULL) << "not on an odd field";
  EXPECT_EQ(sceGsSyncV(0), 0);
  EXPECT_EQ(m_b->voTag[1].status, VOBUF_STATUS_TOPDONE);
  EXPECT_EQ(sceGsSyncV(0), 1);
  EXPECT_EQ(voBuf.count, 0);
  EXPECT_EQ(frd, 2);
  EXPECT_EQ(vblankCount, 7);
  endDisplay();
  EXPECT_EQ(frd, 0);
  sceGsSyncV(0);
  EXPECT_EQ(vblankCount, 7) << "the handler counts only while the display runs";
  DisableDmac(2);
  RemoveDmacHandler(2, end);
  DisableIntc(INTC_VBLANK_S);
  RemoveIntcHandler(INTC_VBLANK_S, vblank);
}

TEST_F(Display, TheClearCoversFifteenHundredAndThirtySixLinesOf640) {
  sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FRAME);
  clearGsMem(10, 20, 30, 640, 480);
  const uint8_t* m = eeGsMemory();
  const uint8_t colour[4] = {10, 20, 30, 0x80};
  EXPECT_EQ(std::memcmp(m, colour, 4), 0);
  EXPECT_EQ(std::memcmp(m + (1535 * 640 + 639) * 4, colour, 4), 0) << "the last pixel of line 1,535";
  const uint8_t zero[4] = {0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(m + 1536 * 640 * 4, zero, 4), 0) << "nothing past it";
}

// ---- the decoder's states ----------------------------------------------------------------

class DecoderStates : public testing::Test {
 protected:
  void SetUp() override {
    movietest::resetAll();
    m_b = movietest::newBuffers();
    ASSERT_EQ(videoDecCreate(&videoDec, m_b->mpegWork, kMpegWorkAreaSize, m_b->viData, m_b->viTag, N_VIBUF,
                             m_b->timeStamp, N_VIBUF_TS),
              1);
  }
  void TearDown() override {
    videoDecDelete(&videoDec);
    movietest::deleteBuffers(m_b);
    movietest::resetAll();
  }
  movietest::Buffers* m_b = nullptr;
};

TEST_F(DecoderStates, TheFlushAppendsTheEndCodeWhenFourBytesAreFreeAndMarksFlushingFromRunning) {
  EXPECT_EQ(videoDecGetState(&videoDec), static_cast<uint32_t>(VD_STATE_NORMAL));
  ViBuf* f = &videoDec.vibuf;
  // Fill the ring to 3 bytes of room: no flush.
  uint8_t *p0, *p1;
  int l0, l1;
  const int room = viBufBeginPut(f, &p0, &l0, &p1, &l1);
  viBufEndPut(f, room - 3);
  EXPECT_EQ(videoDecFlush(&videoDec), 0);
  EXPECT_EQ(videoDecGetState(&videoDec), static_cast<uint32_t>(VD_STATE_NORMAL));
  // Room again: the four bytes, the block rounded up, state 2.
  viBufReset(f);
  viBufEndPut(f, 100);
  EXPECT_EQ(videoDecFlush(&videoDec), 1);
  EXPECT_EQ(std::vector<uint8_t>(f->data + 100, f->data + 104), (std::vector<uint8_t>{0, 0, 1, 0xB7}));
  EXPECT_EQ(f->readBytes, VIBUF_BLOCK_SIZE);
  EXPECT_EQ(videoDecGetState(&videoDec), static_cast<uint32_t>(VD_STATE_FLUSH));
  // An abort stays an abort through a flush.
  videoDecAbort(&videoDec);
  viBufReset(f);
  EXPECT_EQ(videoDecFlush(&videoDec), 1);
  EXPECT_EQ(videoDecGetState(&videoDec), static_cast<uint32_t>(VD_STATE_ABORT));
  videoDecReset(&videoDec);
  EXPECT_EQ(videoDecGetState(&videoDec), static_cast<uint32_t>(VD_STATE_NORMAL));
}

TEST_F(DecoderStates, AnAbortWhileWaitingForAPictureDecodesOneMoreThenEnds) {
  // The decode thread with both pictures decoded and none shown: it waits;
  // the abort comes; the display frees one picture; it decodes one more,
  // then sees the abort, waits for the display and ends.
  movietest::Buffers* b = m_b;
  const std::vector<uint8_t> pss = movies::writeProgramStream(movietest::elementaryStream("fixture_640x480"));
  ReadBuf* rb = &b->readBuf;
  readBufCreate(rb);
  ASSERT_GT(pss.size(), 60000u);
  std::memcpy(rb->data, pss.data(), pss.size());
  readBufEndPut(rb, static_cast<int>(pss.size()));
  videoDecSetStream(&videoDec, sceMpegStrM2V, 0, videoCallback, rb);
  voBufCreate(&voBuf, b->voData, b->voTag, 2);
  g_movieMode = FULLSCREEN;
  sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FRAME);
  sceGsSetDefDBuff(&mpegdb, SCE_GS_PSMCT32, 640, 240, SCE_GS_ZNOUSE, 0, SCE_GS_NOCLEAR);
  const int vblank = AddIntcHandler(INTC_VBLANK_S, vblankHandler, 0);
  EnableIntc(INTC_VBLANK_S);
  const int end = AddDmacHandler(2, handler_endimage, 0);
  EnableDmac(2);
  ThreadParam param = {};
  param.entry = videoDecMain;
  param.initPriority = 1;
  const int th = CreateThread(&param);
  StartThread(th, &videoDec);
  host::traceClear();
  host::traceEnable(true);
  uint8_t* get;
  for (int turn = 0; turn < 200 && !voBufIsFull(&voBuf); ++turn) {
    switchThread();
    const int held = readBufBeginGet(rb, &get);
    if (held > 0) readBufEndGet(rb, sceMpegDemuxPssRing(&videoDec.mpeg, get, held, rb->data, rb->size));
  }
  ASSERT_TRUE(voBufIsFull(&voBuf));
  for (int turn = 0; turn < 10; ++turn) switchThread();
  auto pictures = [] {
    int n = 0;
    for (const std::string& l : host::traceLines()) n += l.rfind("sceMpegGetPicture(", 0) == 0;
    return n;
  };
  EXPECT_EQ(pictures(), 2) << "waiting for a free picture";
  videoDecAbort(&videoDec);
  startDisplay(1);
  for (int turn = 0; turn < 2000 && videoDecGetState(&videoDec) != VD_STATE_END; ++turn) switchThread();
  EXPECT_EQ(videoDecGetState(&videoDec), static_cast<uint32_t>(VD_STATE_END));
  EXPECT_EQ(pictures(), 3) << "one more picture decoded after the abort";
  EXPECT_EQ(voBuf.count, 0) << "every decoded picture was shown before the end";
  endDisplay();
  host::traceEnable(false);
  DeleteThread(th);
  DisableDmac(2);
  RemoveDmacHandler(2, end);
  DisableIntc(INTC_VBLANK_S);
  RemoveIntcHandler(INTC_VBLANK_S, vblank);
  voBufDelete(&voBuf);
}

}  // namespace
