// The decoder: the MPEG library's decoder record over the video input ring,
// the library's callbacks, and the decode thread that fills the
// output-picture ring.
//
// The state word is how the read loop and the decode thread speak: 0
// running, 1 aborted (a skip), 2 flushing (the end code appended), 3 ended
// (the decode thread has finished and every picture it decoded was shown).
#pragma once
#include <cstdint>

#include "eempeg.h"
#include "vibuf.h"

enum {
  VD_STATE_NORMAL = 0,
  VD_STATE_ABORT = 1,
  VD_STATE_FLUSH = 2,
  VD_STATE_END = 3,
};

struct VideoDec {
  sceMpeg mpeg;
  ViBuf vibuf;
  volatile uint32_t state;
  int sema;  // not used
  int hid_endimage;
  int hid_vblank;
};

extern VideoDec videoDec;

// 1; 0 when the MPEG library cannot make its decoder (nothing else is made).
int videoDecCreate(VideoDec* vd, uint8_t* mw, int mwSize, uint8_t* data, uint64_t* tag, int tagSize, TimeStamp* pts,
                   int n_pts);
int videoDecSetStream(VideoDec* vd, sceMpegStrType strType, int ch, sceMpegCallback cb, void* data);
int videoDecBeginPut(VideoDec* vd, uint8_t** ptr0, int* len0, uint8_t** ptr1, int* len1);
int videoDecEndPut(VideoDec* vd, int size);
int videoDecPutTs(VideoDec* vd, int64_t pts, int64_t dts, uint8_t* start, int len);
int videoDecInputCount(VideoDec* vd);
void videoDecReset(VideoDec* vd);
void videoDecAbort(VideoDec* vd);
uint32_t videoDecGetState(VideoDec* vd);
void videoDecSetState(VideoDec* vd, uint32_t state);
int videoDecDelete(VideoDec* vd);
// Appends the sequence end code (00 00 01 B7) and hands the last partial
// block over; 0 when the ring has fewer than 4 bytes free.
int videoDecFlush(VideoDec* vd);
bool videoDecIsFlushed(VideoDec* vd);
// The decode thread's entry: `arg` is the VideoDec.
void videoDecMain(void* arg);
// The same copy as copy2area, for the flush's end code.
int cpy2area(uint8_t* pd0, int d0, uint8_t* pd1, int d1, const uint8_t* ps0, int s0, const uint8_t* ps1, int s1);

// The MPEG library's callbacks (on the global videoDec).
int mpegError(sceMpeg* mp, sceMpegCbData* cbdata, void* anyData);
int mpegNodata(sceMpeg* mp, sceMpegCbData* cbdata, void* anyData);
int mpegStopDMA(sceMpeg* mp, sceMpegCbData* cbdata, void* anyData);
int mpegRestartDMA(sceMpeg* mp, sceMpegCbData* cbdata, void* anyData);
int mpegTS(sceMpeg* mp, sceMpegCbData* cbdata, void* anyData);

// The decode thread's last wait: at most this many vertical blanks (10 s of
// virtual time) for the display to show what was decoded.
constexpr int kVideoDecLastWaitBlanks = 600;
