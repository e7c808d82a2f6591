// The decoder and the decode thread (see videodec.h).
//
// The decode thread decodes picture after picture into the output ring,
// yielding while the ring is full, after each picture and whenever the
// library finds the IPU dry (the no-data callback yields before it hands
// new blocks to the DMA, so the reading thread can demultiplex meanwhile).
// Its last wait, for the display to show what it decoded, does not yield:
// like a busy poll on the console, it holds the processor and lets the
// vertical blanks pass one by one (each runs the display's handlers),
// giving up after 10 s of virtual time.
#include "videodec.h"

#include "HostClock.h"
#include "ZCore.h"
#include "disp.h"
#include "util.h"
#include "vobuf.h"

VideoDec videoDec;

int cpy2area(uint8_t* pd0, int d0, uint8_t* pd1, int d1, const uint8_t* ps0, int s0, const uint8_t* ps1, int s1) {
  return copy2area(pd0, d0, pd1, d1, ps0, s0, ps1, s1);
}

int videoDecCreate(VideoDec* vd, uint8_t* mw, int mwSize, uint8_t* data, uint64_t* tag, int tagSize, TimeStamp* pts,
                   int n_pts) {
  if (sceMpegCreate(&vd->mpeg, mw, mwSize) < 0) return 0;
  sceMpegAddCallback(&vd->mpeg, sceMpegCbError, mpegError, nullptr);
  sceMpegAddCallback(&vd->mpeg, sceMpegCbNodata, mpegNodata, nullptr);
  sceMpegAddCallback(&vd->mpeg, sceMpegCbStopDMA, mpegStopDMA, nullptr);
  sceMpegAddCallback(&vd->mpeg, sceMpegCbRestartDMA, mpegRestartDMA, nullptr);
  sceMpegAddCallback(&vd->mpeg, sceMpegCbTimeStamp, mpegTS, nullptr);
  vd->state = VD_STATE_NORMAL;
  viBufCreate(&vd->vibuf, data, tag, tagSize, pts, n_pts);
  return 1;
}

int videoDecSetStream(VideoDec* vd, sceMpegStrType strType, int ch, sceMpegCallback cb, void* data) {
  sceMpegAddStrCallback(&vd->mpeg, strType, ch, cb, data);
  return 1;
}

int videoDecBeginPut(VideoDec* vd, uint8_t** ptr0, int* len0, uint8_t** ptr1, int* len1) {
  return viBufBeginPut(&vd->vibuf, ptr0, len0, ptr1, len1);
}

int videoDecEndPut(VideoDec* vd, int size) { return viBufEndPut(&vd->vibuf, size); }

int videoDecPutTs(VideoDec* vd, int64_t pts, int64_t dts, uint8_t* start, int len) {
  TimeStamp ts{pts, dts, static_cast<int>(start - vd->vibuf.data), len};
  return viBufPutTs(&vd->vibuf, &ts);
}

int videoDecInputCount(VideoDec* vd) { return viBufCount(&vd->vibuf); }

void videoDecReset(VideoDec* vd) { vd->state = VD_STATE_NORMAL; }
void videoDecAbort(VideoDec* vd) { vd->state = VD_STATE_ABORT; }
uint32_t videoDecGetState(VideoDec* vd) { return vd->state; }
void videoDecSetState(VideoDec* vd, uint32_t state) { vd->state = state; }

int videoDecDelete(VideoDec* vd) {
  viBufDelete(&vd->vibuf);
  sceMpegDelete(&vd->mpeg);
  return 1;
}

int videoDecFlush(VideoDec* vd) {
  static const uint8_t kSequenceEnd[4] = {0x00, 0x00, 0x01, 0xB7};
  uint8_t *pd0, *pd1;
  int d0, d1;
  videoDecBeginPut(vd, &pd0, &d0, &pd1, &d1);
  if (d0 + d1 < 4) return 0;
  ViBuf* f = &vd->vibuf;
  auto uncached = [f](uint8_t* p, int n) -> uint8_t* {
    return p && n > 0 ? UncachedBytes(f->dataAddr + static_cast<uint32_t>(p - f->data), static_cast<size_t>(n)) : nullptr;
  };
  cpy2area(uncached(pd0, d0), d0, uncached(pd1, d1), d1, kSequenceEnd, 4, nullptr, 0);
  videoDecEndPut(vd, 4);
  viBufFlush(f);
  if (vd->state == VD_STATE_NORMAL) vd->state = VD_STATE_FLUSH;
  return 1;
}

bool videoDecIsFlushed(VideoDec* vd) {
  return videoDecInputCount(vd) == 0 && sceMpegIsRefBuffEmpty(&vd->mpeg);
}

int mpegError(sceMpeg*, sceMpegCbData* cbdata, void*) {
  ZCore::dprintf("%s\n", cbdata && cbdata->error.errMessage ? cbdata->error.errMessage : "");
  return 1;
}

int mpegNodata(sceMpeg*, sceMpegCbData*, void*) {
  switchThread();
  viBufAddDMA(&videoDec.vibuf);
  return 1;
}

int mpegStopDMA(sceMpeg*, sceMpegCbData*, void*) {
  viBufStopDMA(&videoDec.vibuf);
  return 1;
}

int mpegRestartDMA(sceMpeg*, sceMpegCbData*, void*) {
  viBufRestartDMA(&videoDec.vibuf);
  return 1;
}

int mpegTS(sceMpeg*, sceMpegCbData* cbdata, void*) {
  TimeStamp ts;
  viBufGetTs(&videoDec.vibuf, &ts);
  cbdata->ts.pts = ts.pts;
  cbdata->ts.dts = ts.dts;
  return 1;
}

namespace {

// Decodes the whole stream: 1 when it ended, -1 when it was aborted.
int decode(VideoDec* vd) {
  int status = 1;
  while (!sceMpegIsEnd(&vd->mpeg)) {
    if (videoDecGetState(vd) == VD_STATE_ABORT) {
      ZCore::dprintf("decode thread: aborted\n");
      status = -1;
      break;
    }
    while (voBufIsFull(&voBuf)) switchThread();
    VoData* picture = voBufGetData(&voBuf);
    if (sceMpegGetPicture(&vd->mpeg, picture->v, MAX_MBX * MAX_MBY) < 0)
      ErrMessage("sceMpegGetPicture() decode error");
    if (vd->mpeg.frameCount == 0) {
      for (int i = 0; i < voBuf.size; ++i) {
        setImageTag(voBuf.tag[i].v, voBuf.data + i, 0, vd->mpeg.width, vd->mpeg.height);
        setImageTag(voBuf.tag[i].v + 2 * VOTAG_ODD_QWORD, voBuf.data + i, 1, vd->mpeg.width, vd->mpeg.height);
      }
    }
    voBufIncCount(&voBuf);
    switchThread();
  }
  sceMpegReset(&vd->mpeg);
  return status;
}

}  // namespace

void videoDecMain(void* arg) {
  VideoDec* vd = static_cast<VideoDec*>(arg);
  viBufReset(&vd->vibuf);
  voBufReset(&voBuf);
  decode(vd);
  for (int blanks = 0; voBuf.count > 0 && blanks < kVideoDecLastWaitBlanks; ++blanks) host::clockAdvanceToNextVBlank();
  videoDecSetState(vd, VD_STATE_END);
}
