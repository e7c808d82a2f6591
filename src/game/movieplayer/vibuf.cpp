// The video input ring (see vibuf.h).
//
// The chain. Tag i points at block i (REF, 128 quadwords); tag n goes back to
// tag 0 (NEXT). The blocks handed to the DMA and not yet consumed are dmaN
// blocks from dmaStart; the last of them carries REFE so that the channel
// stops after it. viBufAddDMA learns how far the channel got from its
// address, forgets the blocks it passed, turns the old REFE into REF and
// hands the newly written whole blocks over.
//
// Stop and restart. The MPEG library takes the IPU for colour conversion;
// what the IPU held of the stream (FIFO and bit buffer) is lost meanwhile.
// The stop saves the channel and IPU registers; the restart rewinds the
// channel by the quadwords the IPU held (FIFO count plus bit-buffer count),
// clears the bit stream with the saved bit pointer, and starts the channel
// again: the IPU then resumes at exactly the first byte it had not
// consumed, also when the rewind crosses back into the previous block or
// over the ring's start.
#include "vibuf.h"

#include <algorithm>
#include <cstring>

#include "ZCore.h"
#include "audiodec.h"
#include "eedma.h"
#include "eeipu.h"
#include "eekernel.h"
#include "readbuf.h"
#include "util.h"
#include "videodec.h"

namespace {

constexpr uint32_t kChainFromMemory = D_CHCR_MOD_CHAIN | D_CHCR_DIR;
constexpr uint32_t kTagIdBits = 0xF0000000u;
constexpr uint32_t kBlockQuadwords = VIBUF_BLOCK_SIZE / 16;
// Polls of a register wait before it gives up (the models answer at once).
constexpr int kWaitPolls = 1 << 20;

uint32_t reg(uint32_t address) { return *eeRegister(address); }
void setReg(uint32_t address, uint32_t value) { *eeRegister(address) = value; }

// Writes tag i through its uncached view.
void writeTag(ViBuf* f, int i, uint32_t id, uint32_t qwc, uint32_t address) {
  uint8_t* p = UncachedBytes(f->tagAddr + 16u * static_cast<uint32_t>(i), 16);
  if (!p) return;
  const uint64_t words[2] = {eeDmaTag(id, qwc, DmaAddr(address)), 0};
  std::memcpy(p, words, 16);
}

uint32_t blockAddr(const ViBuf* f, int i) { return f->dataAddr + static_cast<uint32_t>(i) * VIBUF_BLOCK_SIZE; }

// Whether block b is among the dmaN blocks from dmaStart.
bool handedOver(const ViBuf* f, int b) { return (b - f->dmaStart + f->n) % f->n < f->dmaN; }

void waitIpuIdle() {
  for (int i = 0; i < kWaitPolls && (reg(IPU_CTRL) & IPU_CTRL_BUSY); ++i) {
  }
}

}  // namespace

int viBufCreate(ViBuf* f, uint8_t* data, uint64_t* tag, int size, TimeStamp* ts, int n_ts) {
  f->data = data;
  f->tag = tag;
  f->n = size;
  f->buffSize = size * VIBUF_BLOCK_SIZE;
  f->ts = ts;
  f->n_ts = n_ts;
  f->dataAddr = eeAddress(data, static_cast<size_t>(f->buffSize));
  f->tagAddr = eeAddress(tag, static_cast<size_t>(size + 1) * 16);
  SemaParam param = {};
  param.initCount = 1;
  param.maxCount = 1;
  f->sema = CreateSema(&param);
  viBufReset(f);
  f->totalBytes = 0;
  return 1;
}

int viBufReset(ViBuf* f) {
  f->dmaStart = 0;
  f->dmaN = 0;
  f->readBytes = 0;
  f->isActive = 1;
  f->count_ts = 0;
  f->wt_ts = 0;
  for (int i = 0; i < f->n_ts; ++i) f->ts[i] = TimeStamp{-1, -1, 0, 0};
  for (int i = 0; i < f->n; ++i) writeTag(f, i, DMA_TAG_REF, kBlockQuadwords, blockAddr(f, i));
  writeTag(f, f->n, DMA_TAG_NEXT, 0, f->tagAddr);
  setReg(D4_QWC, 0);
  setReg(D4_MADR, DmaAddr(f->dataAddr));
  setReg(D4_TADR, DmaAddr(f->tagAddr));
  setD4_CHCR(kChainFromMemory);
  return 1;
}

int viBufBeginPut(ViBuf* f, uint8_t** ptr0, int* len0, uint8_t** ptr1, int* len1) {
  WaitSema(f->sema);
  const int size = (f->n - 2 - f->dmaN) * VIBUF_BLOCK_SIZE - f->readBytes;
  const int pos = ((f->dmaStart + f->dmaN) * VIBUF_BLOCK_SIZE + f->readBytes) % f->buffSize;
  SignalSema(f->sema);
  *ptr0 = f->data + pos;
  if (pos + size > f->buffSize) {
    *len0 = f->buffSize - pos;
    *ptr1 = f->data;
    *len1 = size - *len0;
  } else {
    *len0 = size;
    *ptr1 = nullptr;
    *len1 = 0;
  }
  return size;
}

int viBufEndPut(ViBuf* f, int size) {
  WaitSema(f->sema);
  f->readBytes += size;
  f->totalBytes += size;
  SignalSema(f->sema);
  return size;
}

int viBufAddDMA(ViBuf* f) {
  WaitSema(f->sema);
  if (!f->isActive) {
    ErrMessage("DMA ADD not active\n");
    SignalSema(f->sema);
    return 0;
  }
  setD4_CHCR(kChainFromMemory);  // stopped where it stands
  uint32_t chcr = reg(D4_CHCR);
  const uint32_t madr = reg(D4_MADR);
  int index;
  if (madr == DmaAddr(f->tagAddr) + 16u * static_cast<uint32_t>(f->n + 1)) {
    index = 0;  // the chain has looped
  } else {
    index = static_cast<int>((static_cast<int64_t>(madr) - DmaAddr(f->dataAddr)) / VIBUF_BLOCK_SIZE);
  }
  const int consumed = ((index + f->n - f->dmaStart) % f->n + f->n) % f->n;
  f->dmaStart = (f->dmaStart + consumed) % f->n;
  f->dmaN -= consumed;

  const int newBlocks = f->readBytes / VIBUF_BLOCK_SIZE;
  f->readBytes %= VIBUF_BLOCK_SIZE;
  bool isNewData = false;
  if (newBlocks > 0) {
    const int last = (f->dmaStart + f->dmaN - 1 + f->n) % f->n;
    writeTag(f, last, DMA_TAG_REF, kBlockQuadwords, blockAddr(f, last));
    isNewData = true;
    for (int j = 0; j < newBlocks; ++j) {
      const int b = (f->dmaStart + f->dmaN + j) % f->n;
      writeTag(f, b, j == newBlocks - 1 ? DMA_TAG_REFE : DMA_TAG_REF, kBlockQuadwords, blockAddr(f, b));
    }
    f->dmaN += newBlocks;
  }
  if (f->dmaN) {
    if (isNewData) chcr = (chcr & ~kTagIdBits) | (DMA_TAG_REF << 28);
    setD4_CHCR(chcr | D_CHCR_STR);
  }
  SignalSema(f->sema);
  return 1;
}

int viBufStopDMA(ViBuf* f) {
  WaitSema(f->sema);
  f->isActive = 0;
  setD4_CHCR(kChainFromMemory);
  f->env.d4madr = reg(D4_MADR);
  f->env.d4tadr = reg(D4_TADR);
  f->env.d4qwc = reg(D4_QWC);
  f->env.d4chcr = reg(D4_CHCR);
  for (int i = 0; i < kWaitPolls && (reg(IPU_CTRL) & 0xF0); ++i) {
  }
  setD3_CHCR(0);
  f->env.d3madr = reg(D3_MADR);
  f->env.d3qwc = reg(D3_QWC);
  f->env.d3chcr = reg(D3_CHCR);
  f->env.ipubp = reg(IPU_BP);
  f->env.ipuctrl = reg(IPU_CTRL);
  SignalSema(f->sema);
  return 1;
}

int viBufRestartDMA(ViBuf* f) {
  const uint32_t bp = f->env.ipubp & 0x7F;
  const uint32_t fp = (f->env.ipubp >> 16) & 3;
  const uint32_t ifc = (f->env.ipubp >> 8) & 0xF;
  int64_t d4madr = static_cast<int64_t>(f->env.d4madr) - 16 * static_cast<int64_t>(fp + ifc);
  uint32_t d4qwc = f->env.d4qwc + fp + ifc;
  uint32_t d4tadr = f->env.d4tadr;
  uint32_t d4chcr = f->env.d4chcr | D_CHCR_STR;

  WaitSema(f->sema);
  const int64_t start = DmaAddr(f->dataAddr);
  if (d4madr < start) {
    // The rewind crossed back over the ring's start: the tail of the last
    // block first, then on from the first tag.
    d4qwc = static_cast<uint32_t>((start - d4madr) / 16);
    d4madr += f->buffSize;
    d4tadr = DmaAddr(f->tagAddr);
    const bool atEdge = f->env.d4madr == start || f->env.d4madr == start + f->buffSize;
    d4chcr = (d4chcr & ~kTagIdBits) | ((atEdge ? DMA_TAG_REFE : DMA_TAG_REF) << 28);
    if (!handedOver(f, f->n - 1)) {
      f->dmaStart = f->n - 1;
      f->dmaN++;
    }
  } else {
    const int rewound = static_cast<int>((d4madr - start) / VIBUF_BLOCK_SIZE);
    const int saved = static_cast<int>((static_cast<int64_t>(f->env.d4madr) - start) / VIBUF_BLOCK_SIZE);
    if (rewound != saved) {
      // The rewind crossed back into the previous block: its tail, then on
      // from the saved block's tag.
      d4tadr = DmaAddr(f->tagAddr) + 16u * static_cast<uint32_t>(saved);
      d4qwc = static_cast<uint32_t>((start + static_cast<int64_t>(rewound + 1) * VIBUF_BLOCK_SIZE - d4madr) / 16);
      const int64_t savedInRing = start + (static_cast<int64_t>(f->env.d4madr) - start) % f->buffSize;
      const int64_t endOfHanded = start + static_cast<int64_t>((f->dmaStart + f->dmaN) % f->n) * VIBUF_BLOCK_SIZE;
      d4chcr = (d4chcr & ~kTagIdBits) | ((savedInRing == endOfHanded ? DMA_TAG_REFE : DMA_TAG_REF) << 28);
      if (!handedOver(f, rewound)) {
        f->dmaStart = rewound;
        f->dmaN++;
      }
    }
  }
  if (f->env.d3madr && f->env.d3qwc) {
    setReg(D3_MADR, f->env.d3madr);
    setReg(D3_QWC, f->env.d3qwc);
    setD3_CHCR(f->env.d3chcr | D_CHCR_STR);
  }
  if (f->dmaN) {
    waitIpuIdle();
    setReg(IPU_CMD, bp);  // command 0: bit-stream clear, from the saved bit pointer
    waitIpuIdle();
  }
  setReg(D4_MADR, static_cast<uint32_t>(d4madr));
  setReg(D4_TADR, d4tadr);
  setReg(D4_QWC, d4qwc);
  if (f->dmaN) setD4_CHCR(d4chcr);
  setReg(IPU_CTRL, f->env.ipuctrl);
  f->isActive = 1;
  SignalSema(f->sema);
  return 1;
}

int viBufCount(ViBuf* f) {
  WaitSema(f->sema);
  const int count = f->dmaN * VIBUF_BLOCK_SIZE + f->readBytes;
  SignalSema(f->sema);
  return count;
}

void viBufFlush(ViBuf* f) {
  WaitSema(f->sema);
  f->readBytes = (f->readBytes + VIBUF_BLOCK_SIZE - 1) / VIBUF_BLOCK_SIZE * VIBUF_BLOCK_SIZE;
  SignalSema(f->sema);
}

int viBufDelete(ViBuf* f) {
  setD4_CHCR(kChainFromMemory);
  setReg(D4_QWC, 0);
  setReg(D4_MADR, 0);
  setReg(D4_TADR, 0);
  DeleteSema(f->sema);
  if (f->dataAddr) eeAddressRelease(f->dataAddr);
  if (f->tagAddr) eeAddressRelease(f->tagAddr);
  f->dataAddr = f->tagAddr = 0;
  return 1;
}

bool IsPtsInRegion(int target, int pos, int len, int size) { return (target + size - pos) % size < len; }

int viBufPutTs(ViBuf* f, TimeStamp* ts) {
  WaitSema(f->sema);
  if (f->count_ts >= f->n_ts) {
    SignalSema(f->sema);
    return 0;
  }
  // Trim the records whose data the new packet overwrites, oldest first.
  int remaining = f->count_ts;
  int at = (f->wt_ts - f->count_ts + f->n_ts) % f->n_ts;
  while (remaining > 0 && ts->len > 0) {
    TimeStamp& r = f->ts[at];
    if (r.len == 0 || !IsPtsInRegion(r.pos, ts->pos, ts->len, f->buffSize)) break;
    const int toEnd = ((ts->pos + ts->len - r.pos) % f->buffSize + f->buffSize) % f->buffSize;
    const int cut = r.len < toEnd ? r.len : toEnd;
    r.len -= cut;
    r.pos = (r.pos + cut) % f->buffSize;
    if (r.len == 0 && (r.pts >= 0 || r.dts >= 0)) {
      r = TimeStamp{-1, -1, 0, 0};
      if (f->count_ts > 0) f->count_ts--;
    }
    at = (at + 1) % f->n_ts;
    --remaining;
  }
  if (ts->pts >= 0 || ts->dts >= 0) {
    f->ts[f->wt_ts] = *ts;
    f->count_ts++;
    f->wt_ts = (f->wt_ts + 1) % f->n_ts;
  }
  SignalSema(f->sema);
  return 1;
}

int viBufGetTs(ViBuf* f, TimeStamp* ts) {
  WaitSema(f->sema);
  const uint32_t d4madr = reg(D4_MADR);
  const uint32_t ipubp = reg(IPU_BP);
  const uint32_t fp = (ipubp >> 16) & 3;
  const uint32_t ifc = (ipubp >> 8) & 0xF;
  const int64_t address = static_cast<int64_t>(d4madr) - 16 * static_cast<int64_t>(fp + ifc) +
                          static_cast<int64_t>((f->env.ipubp & 0x7F) / 8);
  const int pos = static_cast<int>(((address - DmaAddr(f->dataAddr)) % f->buffSize + f->buffSize) % f->buffSize);
  ts->pts = ts->dts = -1;
  for (int k = 0; k < f->count_ts; ++k) {
    TimeStamp& r = f->ts[(f->wt_ts - f->count_ts + k + f->n_ts) % f->n_ts];
    if (!IsPtsInRegion(pos, r.pos, r.len, f->buffSize)) continue;
    ts->pts = r.pts;
    ts->dts = r.dts;
    r.pts = r.dts = -1;
    if (f->count_ts > 0) f->count_ts--;
    break;
  }
  SignalSema(f->sema);
  return 1;
}

int copy2area(uint8_t* pd0, int d0, uint8_t* pd1, int d1, const uint8_t* ps0, int s0, const uint8_t* ps1, int s1) {
  if (d0 + d1 < s0 + s1) return 0;
  uint8_t* dst[2] = {pd0, pd1};
  const int dlen[2] = {d0, d1};
  const uint8_t* src[2] = {ps0, ps1};
  const int slen[2] = {s0, s1};
  int di = 0, doff = 0;
  for (int si = 0; si < 2; ++si) {
    int soff = 0;
    while (soff < slen[si]) {
      while (doff == dlen[di]) {
        ++di;
        doff = 0;
      }
      const int n = std::min(slen[si] - soff, dlen[di] - doff);
      std::memcpy(dst[di] + doff, src[si] + soff, static_cast<size_t>(n));
      soff += n;
      doff += n;
    }
  }
  return s0 + s1;
}

namespace {
void setChcr(uint32_t address, uint32_t val) {
  DI();
  setReg(D_ENABLEW, reg(D_ENABLER) | D_ENABLE_HOLD);
  setReg(address, val);
  setReg(D_ENABLEW, reg(D_ENABLER) & ~D_ENABLE_HOLD);
  EI();
}
}  // namespace

void setD3_CHCR(uint32_t val) { setChcr(D3_CHCR, val); }
void setD4_CHCR(uint32_t val) { setChcr(D4_CHCR, val); }

int videoCallback(sceMpeg*, sceMpegCbData* cbdata, void* data) {
  ReadBuf* rb = static_cast<ReadBuf*>(data);
  const sceMpegCbDataStr& str = cbdata->str;
  const int len = static_cast<int>(str.len);
  if (len == 0) return 1;  // nothing to store: taken, or the demultiplexer would stop here for ever
  uint8_t* const ringEnd = rb->data + rb->size;
  const uint8_t* ps0 = str.data;
  const uint8_t* ps1 = nullptr;
  int s0 = len, s1 = 0;
  if (ps0 + len > ringEnd) {
    s0 = static_cast<int>(ringEnd - ps0);
    ps1 = rb->data;
    s1 = len - s0;
  }
  uint8_t *pd0, *pd1;
  int d0, d1;
  videoDecBeginPut(&videoDec, &pd0, &d0, &pd1, &d1);
  ViBuf* f = &videoDec.vibuf;
  auto uncached = [f](uint8_t* p, int n) -> uint8_t* {
    return p && n > 0 ? UncachedBytes(f->dataAddr + static_cast<uint32_t>(p - f->data), static_cast<size_t>(n)) : nullptr;
  };
  const int copied = copy2area(uncached(pd0, d0), d0, uncached(pd1, d1), d1, ps0, s0, ps1, s1);
  if (copied) {
    if (!videoDecPutTs(&videoDec, str.pts, str.dts, pd0, copied)) ErrMessage("pts buffer overflow\n");
  }
  videoDecEndPut(&videoDec, copied);
  return copied > 0 ? 1 : 0;
}

int pcmCallback(sceMpeg*, sceMpegCbData* cbdata, void* data) {
  ReadBuf* rb = static_cast<ReadBuf*>(data);
  const sceMpegCbDataStr& str = cbdata->str;
  const int len = static_cast<int>(str.len);
  // The first 4 bytes are the stream's sub-header. A packet with no sound
  // behind them is taken (refused, it would stop the demultiplexer here for
  // ever).
  if (len <= kPcmSubHeader) return 1;
  const int bytes = len - kPcmSubHeader;
  if (bytes > audioDec.size) {
    // It could never fit: taken and dropped.
    ErrMessage("pcm packet larger than the audio ring");
    return 1;
  }
  const int at = static_cast<int>(str.data - rb->data);
  if (at < 0 || at >= rb->size) return 1;  // not in the read ring: nothing to take
  const int start = (at + kPcmSubHeader) % rb->size;
  const uint8_t* ps0 = rb->data + start;
  const int s0 = std::min(bytes, rb->size - start);
  const uint8_t* ps1 = s0 < bytes ? rb->data : nullptr;
  const int s1 = bytes - s0;
  uint8_t *pd0, *pd1;
  int d0, d1;
  audioDecBeginPut(&audioDec, &pd0, &d0, &pd1, &d1);
  const int copied = copy2area(pd0, d0, pd1, d1, ps0, s0, ps1, s1);
  audioDecEndPut(&audioDec, copied);
  return copied > 0 ? 1 : 0;
}
