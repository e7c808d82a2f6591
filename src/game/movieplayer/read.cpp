// The read-and-demultiplex loop (readMpeg, see MoviePlayer.h), on the
// calling thread.
//
// A turn: the first pad read (a new press from the decoder's eleventh
// picture on aborts the movie), 64 KB read from the file when the read ring
// has room, the processor handed on, everything the read ring holds offered
// to the demultiplexer (whose callbacks fill the video ring and the sound's
// ring, refusing a packet there is no room for, which comes again next
// turn), the sound moved towards the IOP, and the display and the sound
// started together once two pictures are decoded and the sound's IOP ring
// is full.
//
// A display that would never start (a stream of fewer than two pictures, or
// no sound while sound is on, or a stream the rings cannot take) starts when
// the file is exhausted, or when nothing was demultiplexed for kIdleTurns
// turns, with what is decoded; its sound starts with it only when the
// header has come and at least a kilobyte is on the IOP, else the movie is
// silent (its sound packets skipped from then on). Once the file is read,
// kIdleTurns turns without anything demultiplexed end the loop (the rest
// cannot be). No wait here lasts more than kMaxWait of virtual time.
#include <cstdint>

#include "HostClock.h"
#include "MoviePlayer.h"
#include "audiodec.h"
#include "disp.h"
#include "eedma.h"
#include "eepad.h"
#include "util.h"
#include "vibuf.h"
#include "videodec.h"
#include "vobuf.h"

namespace {

constexpr int kIdleTurns = 60;
constexpr uint64_t kMaxWait = 10 * host::kClockNsPerSecond;
constexpr int kSkipFrom = 11;  // the decoder's picture counter from which a press skips
constexpr int kLeftOver = 5;   // fewer bytes left to demultiplex end the movie

int readPad() {
  unsigned char pad[kEePadReportSize];
  if (scePadRead(0, 0, pad) == 0) return 0;
  return ~(pad[2] << 8 | pad[3]) & 0xFFFF;
}

// The display, with the sound when it is ready, started before two
// pictures were decoded (see above).
void forceStart(VideoDec* vd) {
  startDisplay(1);
  if (!isWithAudio) return;
  if (audioDec.state == AU_STATE_PRESET && audioDec.totalBytesSent >= AU_UNIT) {
    audioDecStart(&audioDec);
  } else {
    videoDecSetStream(vd, sceMpegStrPCM, 0, nullptr, nullptr);  // silent from here on
  }
}

// A read error: the decoder told to stop, the display, the sound and both
// of the IPU's DMA channels stopped, before tear-down takes the decode
// thread away.
void stopAfterError(VideoDec* vd) {
  videoDecAbort(vd);
  endDisplay();
  if (isWithAudio) audioDecReset(&audioDec);
  setD4_CHCR(D_CHCR_MOD_CHAIN | D_CHCR_DIR);
  setD3_CHCR(0);
}

}  // namespace

int readMpeg(VideoDec* vd, ReadBuf* rb, StrFile* file) {
  int toRead = file->size;
  int toDemux = file->size;
  bool started = false;
  int previous = 0;
  int idle = 0;
  uint64_t progressAt = host::clockNow();
  for (;;) {
    controller_val = readPad();
    const int pressed = controller_val & (previous ^ controller_val);
    previous = controller_val;
    if (pressed && vd->mpeg.frameCount >= kSkipFrom) videoDecAbort(vd);

    uint8_t* put;
    if (toRead > 0 && readBufBeginPut(rb, &put) >= READ_UNIT_SIZE) {
      const int n = strFileRead(file, put, READ_UNIT_SIZE);
      if (n < 0) {
        stopAfterError(vd);
        return -1;
      }
      readBufEndPut(rb, n);
      toRead -= n;
    }

    switchThread();

    uint8_t* get;
    const int held = readBufBeginGet(rb, &get);
    int consumed = 0;
    if (held > 0) {
      consumed = sceMpegDemuxPssRing(&vd->mpeg, get, held, rb->data, rb->size);
      readBufEndGet(rb, consumed);
      toDemux -= consumed;
    }
    if (consumed > 0) {
      idle = 0;
      progressAt = host::clockNow();
    } else {
      ++idle;
    }

    proceedAudio();

    if (!started) {
      if (voBufIsFull(&voBuf) && isAudioOK()) {
        startDisplay(1);
        if (isWithAudio) audioDecStart(&audioDec);
        started = true;
      } else if (toDemux < kLeftOver || idle >= kIdleTurns) {
        forceStart(vd);
        started = true;
      }
    }

    if (toDemux < kLeftOver || videoDecGetState(vd) == VD_STATE_END) break;
    if (toRead <= 0 && idle >= kIdleTurns) break;
    if (host::clockNow() - progressAt > kMaxWait) break;
  }

  const uint64_t deadline = host::clockNow() + kMaxWait;
  while (!videoDecFlush(vd) && host::clockNow() < deadline) switchThread();
  while (!videoDecIsFlushed(vd) && videoDecGetState(vd) != VD_STATE_END && host::clockNow() < deadline) switchThread();
  endDisplay();
  if (isWithAudio) audioDecReset(&audioDec);
  return 1;
}
