// The DMA controller and the IPU's input and output sides.
//
// One lock guards both: channel 4 and the IPU's FIFO move together (the
// channel fills the FIFO, the decoder's reads make room), and channel 3
// stores what the IPU outputs. Channel 2 hands its quadwords to the GS model
// (which has its own lock, taken inside this one; the GS never calls back).
//
// A channel runs when its start bit is set, DMA is enabled (D_CTRL bit 0) and
// the enable register's hold bit is clear. Channel 2 runs its list to the
// end at once; channel 4 runs until the FIFO is full or its list ends, and
// runs again whenever the IPU takes from the FIFO; channel 3 waits for the
// IPU. Every address a channel meets is resolved through the console address
// map (eeHostPointer) in whole elements, so a transfer reads and writes the
// buffers themselves and an unmapped address stops it with a bus error.
//
// Interrupts: a channel that ends is noted, and its DMA-end interrupt is
// raised once the lock is given back (eeKernelRaiseDmac defers it further
// when the caller is itself an interrupt handler).
#include <cstdio>
#include <cstring>
#include <mutex>

#include "HostTrace.h"
#include "eedma.h"
#include "eehwPrivate.h"
#include "eeipu.h"
#include "eekernel.h"
#include "eememory.h"

namespace {

constexpr int kChannels = 10;
constexpr uint32_t kStatBusError = 1u << 15;
constexpr uint32_t kCtrlEnable = 1u << 0;
constexpr uint32_t kSegmentMask = 0xF0000000u;

struct Channel {
  uint32_t chcr = 0;
  uint32_t madr = 0;
  uint32_t qwc = 0;
  uint32_t tadr = 0;
  bool fresh = false;  // started and nothing read yet
  uint64_t moved = 0;
};

struct Ipu {
  uint8_t fifo[kIpuFifoQuadwords][16];
  int fifoHead = 0;
  int ifc = 0;
  uint8_t bits[kIpuBitBufferQuadwords][16];
  int fp = 0;
  int bp = 0;
  uint32_t settings = 0;
};

std::mutex g_lock;
Channel g_ch[kChannels];
uint32_t g_ctrl = kCtrlEnable;
uint32_t g_stat = 0;
uint32_t g_enable = 0;
uint32_t g_ended = 0;  // channels whose end interrupt is still to be raised
Ipu g_ipu;

using Lock = std::unique_lock<std::mutex>;

// Raises the end interrupts noted while the lock was held.
void raiseEnded(Lock& lock) {
  uint32_t ended = g_ended;
  g_ended = 0;
  lock.unlock();
  for (int c = 0; c < kChannels; ++c)
    if (ended & (1u << c)) eeKernelRaiseDmac(c);
}

bool running(const Channel& c) {
  return (c.chcr & D_CHCR_STR) && (g_ctrl & kCtrlEnable) && !(g_enable & D_ENABLE_HOLD);
}

// Host bytes of a physical range, or null (not physical or not mapped).
uint8_t* physical(uint32_t address, size_t bytes) {
  if (address & kSegmentMask) return nullptr;
  return static_cast<uint8_t*>(eeHostPointer(address, bytes));
}

// The windows of the address map a channel's run has met (a list and the
// buffers it refers to), so that element after element resolves without a
// search: each range is still checked whole against its window, and the
// windows are forgotten as soon as the map's layout changes.
class RunWindows {
 public:
  // Host bytes of a physical range, or null (as physical()).
  uint8_t* bytes(uint32_t address, size_t n) {
    if (address & kSegmentMask) return nullptr;
    const uint64_t layout = eeAddressLayout();
    const uint64_t end = uint64_t{address} + (n ? n : 1);
    for (int k = 0; k < m_count; ++k) {
      const EeWindow& w = m_window[k];
      if (w.layout == layout && address >= w.ee && end <= uint64_t{w.ee} + w.length) return w.host + (address - w.ee);
    }
    EeWindow found;
    if (!eeHostWindow(address, n, &found)) return nullptr;
    // The newest first; the one met longest ago goes.
    if (m_count < kWindows) ++m_count;
    for (int k = m_count - 1; k > 0; --k) m_window[k] = m_window[k - 1];
    m_window[0] = found;
    return found.host + (address - found.ee);
  }

 private:
  static constexpr int kWindows = 2;
  EeWindow m_window[kWindows];
  int m_count = 0;
};

void endChannel(int n) {
  g_ch[n].chcr &= ~D_CHCR_STR;
  g_stat |= 1u << n;
  g_ended |= 1u << n;
}

void busError(int n, uint32_t address) {
  std::fprintf(stderr, "eedma: channel %d stopped: address 0x%08x is not a mapped physical address\n", n, address);
  g_ch[n].chcr &= ~D_CHCR_STR;
  g_stat |= kStatBusError;
}

bool tagEnds(uint32_t chcr) {
  const uint32_t id = (chcr >> 28) & 7;
  return id == DMA_TAG_REFE || id == DMA_TAG_END;
}

// Reads the tag at TADR into the channel; false when the channel stopped.
bool readTag(int n, RunWindows* windows = nullptr) {
  Channel& c = g_ch[n];
  const uint8_t* p = windows ? windows->bytes(c.tadr, 16) : physical(c.tadr, 16);
  if (!p) {
    busError(n, c.tadr);
    return false;
  }
  uint64_t tag;
  std::memcpy(&tag, p, 8);
  const uint32_t qwc = static_cast<uint32_t>(tag & 0xFFFF);
  const uint32_t id = static_cast<uint32_t>(tag >> 28) & 7;
  const uint32_t addr = static_cast<uint32_t>(tag >> 32) & 0x7FFFFFFF;
  c.chcr = (c.chcr & ~D_CHCR_TAG_MASK) | (static_cast<uint32_t>(tag) & D_CHCR_TAG_MASK);
  c.fresh = false;
  c.qwc = qwc;
  switch (id) {
    case DMA_TAG_REFE:
    case DMA_TAG_REF:
    case DMA_TAG_REFS:
      c.madr = addr;
      c.tadr += 16;
      return true;
    case DMA_TAG_CNT:
      c.madr = c.tadr + 16;
      c.tadr = c.madr + qwc * 16;
      return true;
    case DMA_TAG_NEXT:
      c.madr = c.tadr + 16;
      c.tadr = addr;
      return true;
    case DMA_TAG_END:
      c.madr = c.tadr + 16;
      return true;
    default:
      busError(n, c.tadr);
      return false;
  }
}

// ---- the IPU's input side ----------------------------------------------------------------------

bool fifoFull() { return g_ipu.ifc == kIpuFifoQuadwords; }

void fifoPush(const uint8_t* qw) {
  std::memcpy(g_ipu.fifo[(g_ipu.fifoHead + g_ipu.ifc) % kIpuFifoQuadwords], qw, 16);
  ++g_ipu.ifc;
}

// Channel 4: moves quadwords into the FIFO while it has room.
void pump4() {
  Channel& c = g_ch[4];
  while (running(c)) {
    if (c.qwc == 0) {
      if (!c.fresh && tagEnds(c.chcr)) {
        endChannel(4);
        return;
      }
      if (fifoFull()) return;  // the next tag is read when data can move
      if (!readTag(4)) return;
      continue;
    }
    if (fifoFull()) return;
    const uint32_t room = static_cast<uint32_t>(kIpuFifoQuadwords - g_ipu.ifc);
    const uint32_t n = c.qwc < room ? c.qwc : room;
    const uint8_t* src = physical(c.madr, n * 16);
    if (!src) {
      busError(4, c.madr);
      return;
    }
    for (uint32_t i = 0; i < n; ++i) fifoPush(src + i * 16);
    c.madr += n * 16;
    c.qwc -= n;
    c.moved += n;
    c.fresh = false;
  }
}

// The bit buffer takes quadwords from the FIFO; the FIFO refills.
void fillBits() {
  pump4();
  while (g_ipu.fp < kIpuBitBufferQuadwords && g_ipu.ifc > 0) {
    std::memcpy(g_ipu.bits[g_ipu.fp++], g_ipu.fifo[g_ipu.fifoHead], 16);
    g_ipu.fifoHead = (g_ipu.fifoHead + 1) % kIpuFifoQuadwords;
    --g_ipu.ifc;
    pump4();
  }
}

void clearInput(int bitPointer) {
  g_ipu.ifc = 0;
  g_ipu.fifoHead = 0;
  g_ipu.fp = 0;
  g_ipu.bp = bitPointer & 0x7F;
}

// ---- channel 2 ----------------------------------------------------------------------------------

void run2() {
  Channel& c = g_ch[2];
  if (!running(c)) return;
  const bool chain = ((c.chcr >> 2) & 3) == 1;
  eegs::GifRun gif;  // the whole list at once: the GS locked once
  RunWindows windows;
  while (running(c)) {
    if (c.qwc == 0) {
      if (!chain || (!c.fresh && tagEnds(c.chcr))) {
        endChannel(2);
        return;
      }
      if (!readTag(2, &windows)) return;
      continue;
    }
    const uint8_t* src = windows.bytes(c.madr, static_cast<size_t>(c.qwc) * 16);
    if (!src) {
      busError(2, c.madr);
      return;
    }
    gif.quadwords(src, c.qwc);
    c.moved += c.qwc;
    c.madr += c.qwc * 16;
    c.qwc = 0;
    c.fresh = false;
  }
}

void runChannel(int n) {
  if (n == 2) run2();
  if (n == 4) pump4();
}

int channelOf(uint32_t address, int* reg) {
  int n = -1;
  if (address >= 0x1000A000 && address < 0x1000A040) n = 2;
  if (address >= 0x1000B000 && address < 0x1000B040) n = 3;
  if (address >= 0x1000B400 && address < 0x1000B440) n = 4;
  if (n < 0 || (address & 0xF) != 0) return -1;
  *reg = static_cast<int>((address & 0x3F) >> 4);  // 0 CHCR, 1 MADR, 2 QWC, 3 TADR
  return n;
}

}  // namespace

// ---- registers ----------------------------------------------------------------------------------

namespace eehw {

bool readRegister(uint32_t address, uint32_t* value) {
  if (eegs::ownsRegister(address)) {
    *value = eegs::readRegister(address);
    return true;
  }
  Lock lock(g_lock);
  int reg;
  const int n = channelOf(address, &reg);
  if (n >= 0) {
    const Channel& c = g_ch[n];
    *value = reg == 0 ? c.chcr : reg == 1 ? c.madr : reg == 2 ? c.qwc : c.tadr;
    return true;
  }
  switch (address) {
    case D_CTRL: *value = g_ctrl; return true;
    case D_STAT: *value = g_stat; return true;
    case D_ENABLER: *value = g_enable; return true;
    case D_ENABLEW: *value = g_enable; return true;
    case IPU_CMD: *value = 0; return true;
    case IPU_CTRL: *value = static_cast<uint32_t>(g_ipu.ifc) | g_ipu.settings; return true;
    case IPU_BP:
      *value = static_cast<uint32_t>(g_ipu.bp) | static_cast<uint32_t>(g_ipu.ifc) << 8 |
               static_cast<uint32_t>(g_ipu.fp) << 16;
      return true;
    case IPU_TOP: *value = 0; return true;
    default: return false;
  }
}

bool writeRegister(uint32_t address, uint32_t value) {
  if (eegs::ownsRegister(address)) {
    eegs::writeRegister(address, value);
    return true;
  }
  Lock lock(g_lock);
  int reg;
  const int n = channelOf(address, &reg);
  if (n >= 0) {
    Channel& c = g_ch[n];
    switch (reg) {
      case 0: {
        const bool starting = !(c.chcr & D_CHCR_STR) && (value & D_CHCR_STR);
        c.chcr = value;
        if (starting) c.fresh = true;
        runChannel(n);
        break;
      }
      case 1: c.madr = value; break;
      case 2: c.qwc = value & 0xFFFF; break;
      default: c.tadr = value; break;
    }
    raiseEnded(lock);
    return true;
  }
  switch (address) {
    case D_CTRL:
      g_ctrl = value;
      runChannel(2);
      runChannel(4);
      break;
    case D_STAT:
      g_stat &= ~(value & (0x3FFu | kStatBusError));
      g_stat ^= value & 0x03FF0000u;
      break;
    case D_ENABLEW:
      g_enable = value;
      runChannel(2);
      runChannel(4);
      break;
    case D_ENABLER:
      break;  // the read view
    case IPU_CMD:
      if ((value >> 28) == 0) {
        clearInput(static_cast<int>(value & 0x7F));
        pump4();
      }
      break;
    case IPU_CTRL:
      if (value & (1u << 30)) clearInput(0);
      g_ipu.settings = value & 0x00FF0000u;
      break;
    case IPU_BP:
    case IPU_TOP:
      break;  // read only
    default:
      return false;
  }
  raiseEnded(lock);
  return true;
}

void resetForTest() {
  {
    Lock lock(g_lock);
    for (Channel& c : g_ch) c = Channel{};
    g_ctrl = kCtrlEnable;
    g_stat = 0;
    g_enable = 0;
    g_ended = 0;
    g_ipu = Ipu{};
  }
  eegs::resetForTest();
}

}  // namespace eehw

void eeDmaResetForTest() { eehw::resetForTest(); }

uint64_t eeDmaQuadwordsMoved(int channel) {
  Lock lock(g_lock);
  return channel >= 0 && channel < kChannels ? g_ch[channel].moved : 0;
}

// ---- the IPU's decoder side -------------------------------------------------------------------------

int eeIpuPeek(uint8_t* out) {
  Lock lock(g_lock);
  fillBits();
  int n = 0;
  if (g_ipu.fp > 0) {
    const int skip = g_ipu.bp / 8;
    std::memcpy(out, g_ipu.bits[0] + skip, static_cast<size_t>(16 - skip));
    n = 16 - skip;
    for (int q = 1; q < g_ipu.fp; ++q, n += 16) std::memcpy(out + n, g_ipu.bits[q], 16);
    for (int q = 0; q < g_ipu.ifc; ++q, n += 16)
      std::memcpy(out + n, g_ipu.fifo[(g_ipu.fifoHead + q) % kIpuFifoQuadwords], 16);
  }
  raiseEnded(lock);
  return n;
}

void eeIpuConsume(int bytes) {
  Lock lock(g_lock);
  fillBits();  // after a bit-stream clear the bit buffer loads first
  int bits = g_ipu.bp + 8 * (bytes > 0 ? bytes : 0);
  while (bits >= 128 && g_ipu.fp > 0) {
    for (int q = 1; q < g_ipu.fp; ++q) std::memcpy(g_ipu.bits[q - 1], g_ipu.bits[q], 16);
    --g_ipu.fp;
    bits -= 128;
    if (g_ipu.ifc > 0) {
      std::memcpy(g_ipu.bits[g_ipu.fp++], g_ipu.fifo[g_ipu.fifoHead], 16);
      g_ipu.fifoHead = (g_ipu.fifoHead + 1) % kIpuFifoQuadwords;
      --g_ipu.ifc;
    }
    pump4();
  }
  g_ipu.bp = g_ipu.fp > 0 ? bits : 0;
  fillBits();
  raiseEnded(lock);
}

void eeIpuTakeInput() {
  Lock lock(g_lock);
  clearInput(0);
}

namespace {

// Channel 3 stored n quadwords at MADR: it moves on, and ends with its count.
void stored3(uint32_t n) {
  Channel& c = g_ch[3];
  c.madr += n * 16;
  c.qwc -= n;
  c.moved += n;
  if (c.qwc == 0) endChannel(3);
}

}  // namespace

bool eeIpuOutput(const uint8_t* bytes, size_t size) {
  Lock lock(g_lock);
  Channel& c = g_ch[3];
  bool ok = true;
  size_t quadwords = size / 16;
  while (quadwords > 0) {
    if (!running(c) || c.qwc == 0) {
      ok = false;
      break;
    }
    const uint32_t n = static_cast<uint32_t>(quadwords < c.qwc ? quadwords : c.qwc);
    uint8_t* dst = physical(c.madr, static_cast<size_t>(n) * 16);
    if (!dst) {
      busError(3, c.madr);
      ok = false;
      break;
    }
    std::memcpy(dst, bytes, static_cast<size_t>(n) * 16);
    bytes += static_cast<size_t>(n) * 16;
    quadwords -= n;
    stored3(n);
  }
  raiseEnded(lock);
  return ok;
}

bool eeIpuOutputInPlace(size_t size, void (*produce)(uint8_t* destination, void* context), void* context) {
  Lock lock(g_lock);
  Channel& c = g_ch[3];
  const size_t quadwords = size / 16;
  if (quadwords == 0 || size % 16 != 0 || !running(c) || quadwords > c.qwc) return false;
  uint8_t* dst = physical(c.madr, size);
  if (!dst) return false;
  produce(dst, context);
  stored3(static_cast<uint32_t>(quadwords));
  raiseEnded(lock);
  return true;
}

void eeIpuResetForTest() {
  Lock lock(g_lock);
  g_ipu = Ipu{};
}
