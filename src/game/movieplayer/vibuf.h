// The video input ring: the video packets' bytes, in blocks of 2,048 fed to
// the IPU by DMA channel 4 as a source chain (a REF tag per block, a closing
// NEXT back to the first), their time stamps, the saving and restoring of
// the DMA and IPU state around the MPEG library's own use of the IPU, and
// the demultiplexer's video callback.
//
// Shared by the reading thread (the callback puts bytes and stamps) and the
// decode thread (the MPEG library's callbacks hand blocks to the DMA, stop,
// restart and look stamps up): every operation on the counters, the tags
// and the stamps holds the ring's semaphore.
#pragma once
#include <cstdint>

#include "defs.h"
#include "eempeg.h"

// The DMA and IPU registers a stop saves, in this order.
struct sceIpuDmaEnv {
  uint32_t d4madr;
  uint32_t d4tadr;
  uint32_t d4qwc;
  uint32_t d4chcr;
  uint32_t d3madr;
  uint32_t d3qwc;
  uint32_t d3chcr;
  uint32_t ipubp;
  uint32_t ipuctrl;
};

struct TimeStamp {
  int64_t pts;  // -1: none
  int64_t dts;  // -1: none
  int pos;      // the packet's first byte in the ring
  int len;      // its bytes in the ring; 0: a free record
};

struct ViBuf {
  uint8_t* data;     // n blocks of 2,048 bytes
  uint64_t* tag;     // n + 1 DMA tags of 16 bytes
  int n;
  int dmaStart;      // first block handed to the DMA and not consumed
  int dmaN;          // blocks handed to the DMA and not consumed
  int readBytes;     // bytes written after them, not yet handed over
  int buffSize;      // n x 2,048
  sceIpuDmaEnv env;  // saved by a stop
  int sema;
  int isActive;      // 0 between a stop and its restart
  int64_t totalBytes;
  TimeStamp* ts;
  int n_ts;
  int count_ts;      // records in use: the count_ts records before wt_ts
  int wt_ts;
  // The console addresses of `data` and `tag` (mapped by viBufCreate).
  uint32_t dataAddr;
  uint32_t tagAddr;
};

// The largest video packet (a PES packet's length field) always fits the
// ring's free space once the IPU has consumed what it holds, so a refused
// packet is only ever refused for a while.
static_assert(65535 < (N_VIBUF - 2) * VIBUF_BLOCK_SIZE, "a video packet fits the emptied ring");

int viBufCreate(ViBuf* f, uint8_t* data, uint64_t* tag, int size, TimeStamp* ts, int n_ts);
int viBufReset(ViBuf* f);
// The free space (two blocks always kept free) as one piece from the write
// position, or two when it wraps; returns it.
int viBufBeginPut(ViBuf* f, uint8_t** ptr0, int* len0, uint8_t** ptr1, int* len1);
int viBufEndPut(ViBuf* f, int size);
int viBufAddDMA(ViBuf* f);
int viBufStopDMA(ViBuf* f);
int viBufRestartDMA(ViBuf* f);
int viBufCount(ViBuf* f);
void viBufFlush(ViBuf* f);
int viBufDelete(ViBuf* f);
int viBufPutTs(ViBuf* f, TimeStamp* ts);
int viBufGetTs(ViBuf* f, TimeStamp* ts);

bool IsPtsInRegion(int target, int pos, int len, int size);
// Copies the two source pieces into the two destination pieces, in order;
// 0 (nothing copied) when the destination is smaller than the source.
int copy2area(uint8_t* pd0, int d0, uint8_t* pd1, int d1, const uint8_t* ps0, int s0, const uint8_t* ps1, int s1);
void setD3_CHCR(uint32_t val);
void setD4_CHCR(uint32_t val);

// The demultiplexer's callback for video packets; `data` is the ReadBuf.
int videoCallback(sceMpeg* mp, sceMpegCbData* cbdata, void* data);
// Its callback for PCM packets: the bytes after the 4-byte sub-header into
// the audio decoder's ring (audiodec.h), whole or not at all; `data` is the
// ReadBuf. A packet with nothing after the sub-header is taken; one larger
// than the audio ring is taken and dropped with a line through ErrMessage.
constexpr int kPcmSubHeader = 4;
int pcmCallback(sceMpeg* mp, sceMpegCbData* cbdata, void* data);
