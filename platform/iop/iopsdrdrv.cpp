// The movie sound driver (see iopsdrdrv.h): its server, and the sound
// processor's input side that the audio module's mixer plays.
#include "iopsdrdrv.h"

#include <cstring>
#include <mutex>

#include "HostTrace.h"
#include "iopaudio.h"
#include "iopmemory.h"
#include "iopserver.h"

namespace {

constexpr int32_t kRefused = -1;

// All the driver's state, guarded by g_lock. The playing position (half, frame) moves on while the
// driver is loaded, whether or not a transfer runs; ring, ringSize and offset keep their last
// values after a stop.
struct Sdr {
  bool loaded = false;
  int volL = 0, volR = 0;
  bool transferring = false;
  uint32_t ring = 0, ringSize = 0;
  uint32_t offset = 0;  // the ring block being played
  uint8_t area[kSdrInputAreaBytes] = {};
  int half = 0;   // the input area's block being played
  int frame = 0;  // frames of it played
  bool areaSilent = true;
  uint64_t blocksPlayed = 0;
  int masterL[2] = {kSdrMaxVolume, kSdrMaxVolume};
  int masterR[2] = {kSdrMaxVolume, kSdrMaxVolume};
};

std::mutex g_lock;
Sdr g_sdr;

uint32_t rd32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void wr32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
int16_t rd16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

bool silent(const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (bytes[i]) return false;
  return true;
}

// Copies ring block `offset` into input-area half `half` (under g_lock).
void loadBlock(Sdr& s, int half) {
  uint8_t* dst = s.area + half * kSdrBlockBytes;
  const uint8_t* src = iopMemoryPointer(s.ring + s.offset, kSdrBlockBytes);
  if (src)
    std::memcpy(dst, src, kSdrBlockBytes);
  else
    std::memset(dst, 0, kSdrBlockBytes);  // checked at the start; IOP memory does not shrink
  // Set without scanning the block: a ring block of zeros still counts as sound, so iopSdrQuiet
  // stays false during a transfer.
  s.areaSilent = false;
  ++s.blocksPlayed;
}

// With ring 0x50000, offset 0x400 and half 1 this gives 0x01050400. Bit 24 is the highest that can
// be set, so the signed reply is not negative and cannot be taken for kRefused.
uint32_t reached(const Sdr& s) { return static_cast<uint32_t>(s.half) << 24 | ((s.ring + s.offset) & 0xFFFFFF); }

int32_t blockTrans(Sdr& s, uint32_t channel, uint32_t mode, uint32_t ring, uint32_t size, uint32_t start) {
  if (channel != 0) return kRefused;
  if (mode == kSdrModeStop) {
    s.transferring = false;
    return static_cast<int32_t>(reached(s));
  }
  if (mode != kSdrModeWriteFromLoop) return kRefused;
  // A size of 5,000 becomes 4,096. Whole blocks let the offset wrap to exactly 0 at the ring's
  // end.
  size -= size % kSdrBlockBytes;
  // start < ring is tested before the subtraction, which would otherwise wrap. All checks come
  // before the first assignment, so a refused start leaves a running transfer as it was.
  if (size < kSdrBlockBytes || !iopMemoryPointer(ring, size) || start < ring || start - ring >= size) return kRefused;
  s.ring = ring;
  s.ringSize = size;
  // Rounds down to the block holding start: 0x500 bytes into the ring gives offset 0x400.
  s.offset = (start - ring) - (start - ring) % kSdrBlockBytes;
  s.transferring = true;
  s.half = 0;
  s.frame = 0;
  // Only the first half is filled here; the second keeps its old bytes until iopSdrMix reaches it
  // and loads the next ring block.
  loadBlock(s, 0);
  return 0;
}

int32_t voiceTrans(Sdr& s, uint32_t channel, uint32_t mode, uint32_t iopAddr, uint32_t spuAddr, uint32_t size) {
  if (channel != 0 || mode != kSdrModeWrite || size == 0) return kRefused;
  // The size is compared with the room left after spuAddr, so a huge size cannot wrap: at 0x4400
  // at most 1,024 bytes are accepted.
  if (spuAddr < kSdrInputArea || spuAddr - kSdrInputArea > kSdrInputAreaBytes ||
      size > kSdrInputAreaBytes - (spuAddr - kSdrInputArea))
    return kRefused;
  const uint8_t* src = iopMemoryPointer(iopAddr, size);
  if (!src) return kRefused;
  std::memcpy(s.area + (spuAddr - kSdrInputArea), src, size);
  // Scans the whole area, not just the bytes written, since zeros in one half leave the other
  // half's sound playing.
  s.areaSilent = silent(s.area, sizeof s.area);
  return static_cast<int32_t>(size);
}

int32_t serve(unsigned int command, const uint32_t* a) {
  Sdr& s = g_sdr;
  switch (command) {
    case kSdrSetParam:
      // The unsigned comparison also refuses values that would be negative as signed numbers.
      if (a[1] > static_cast<uint32_t>(kSdrMaxVolume)) return kRefused;
      if (a[0] == kSdrInputVolumeLeft) {
        s.volL = static_cast<int>(a[1]);
        return 0;
      }
      if (a[0] == kSdrInputVolumeRight) {
        s.volR = static_cast<int>(a[1]);
        return 0;
      }
      // Masking bit 0 lets one test match both cores: 0x0981 selects the left master volume of
      // core 1.
      if ((a[0] & ~1u) == kSdrMasterVolumeLeft) {
        s.masterL[a[0] & 1u] = static_cast<int>(a[1]);
        return 0;
      }
      if ((a[0] & ~1u) == kSdrMasterVolumeRight) {
        s.masterR[a[0] & 1u] = static_cast<int>(a[1]);
        return 0;
      }
      return kRefused;
    case kSdrBlockTrans: return blockTrans(s, a[0], a[1], a[2], a[3], a[4]);
    case kSdrVoiceTrans: return voiceTrans(s, a[0], a[1], a[2], a[3], a[4]);
    case kSdrBlockTransStatus: return a[0] == 0 ? static_cast<int32_t>(reached(s)) : kRefused;
    default: return kRefused;
  }
}

int handler(unsigned int fno, const uint8_t* request, int requestSize, uint8_t* reply, int replySize) {
  // A malformed call returns -1 from the handler itself, with no reply written. A refused command
  // is still an answered call: it returns kSdrReplyBytes with -1 in the first reply word.
  if (!request || requestSize != kSdrRequestBytes || !reply || replySize < kSdrReplyBytes) return -1;
  uint32_t args[5];
  for (int i = 0; i < 5; ++i) args[i] = rd32(request + 4 * i);
  host::traceCall("SDRDRV", "0x%x, 0x%x, 0x%x", fno, args[0], args[1]);
  // The mixer catches up with the present first: the change takes effect now.
  iopAudioMixToNow();
  int32_t result;
  {
    // Taken only after the catch-up has returned, because the mixer locks g_lock itself in
    // iopSdrMix.
    std::lock_guard<std::mutex> guard(g_lock);
    result = serve(fno, args);
  }
  std::memset(reply, 0, kSdrReplyBytes);
  wr32(reply, static_cast<uint32_t>(result));
  return kSdrReplyBytes;
}

}  // namespace

void iopStartSdrDriver() {
  {
    // Released before the output starts, to keep the lock order: the audio module's lock is taken
    // first.
    std::lock_guard<std::mutex> guard(g_lock);
    g_sdr.loaded = true;
  }
  iopAudioStartOutput();
  if (!iopFindServer(kSdrDrvServerId)) iopRegisterServer(kSdrDrvServerId, "SDRDRV.IRX", handler);
}

bool iopSdrQuiet() {
  std::lock_guard<std::mutex> guard(g_lock);
  return !g_sdr.transferring && g_sdr.areaSilent;
}

// Works in runs that end at a block boundary. With frame at 200 and 100 frames wanted, it mixes 56
// from this half, flips, then mixes 44 from the other.
void iopSdrMix(int32_t* dry, int frames) {
  std::lock_guard<std::mutex> guard(g_lock);
  Sdr& s = g_sdr;
  if (!s.loaded) return;
  for (int i = 0; i < frames;) {
    const int n = frames - i < kSdrBlockFrames - s.frame ? frames - i : kSdrBlockFrames - s.frame;
    // Skips only the adding; the position below still advances, so unmuting resumes at the right
    // place.
    if (!s.areaSilent && ((s.volL && s.masterL[0]) || (s.volR && s.masterR[0]))) {
      const uint8_t* left = s.area + s.half * kSdrBlockBytes + 2 * s.frame;
      const uint8_t* right = left + kSdrBlockBytes / 2;
      for (int k = 0; k < n; ++k) {
        // Dividing between the two multiplications keeps each product within 32 bits (32,768 x
        // 0x3FFF is about 537 million). Sample 1,000 at volume 0x1FFF and full master adds 499.
        dry[2 * (i + k)] += rd16(left + 2 * k) * s.volL / kSdrMaxVolume * s.masterL[0] / kSdrMaxVolume;
        dry[2 * (i + k) + 1] += rd16(right + 2 * k) * s.volR / kSdrMaxVolume * s.masterR[0] / kSdrMaxVolume;
      }
    }
    i += n;
    s.frame += n;
    if (s.frame == kSdrBlockFrames) {
      s.frame = 0;
      s.half ^= 1;
      if (s.transferring) {
        // ringSize is not 0 here, since only an accepted start sets transferring. In a 4,096-byte
        // ring, offset 3,072 goes on to 0.
        s.offset = (s.offset + kSdrBlockBytes) % s.ringSize;
        loadBlock(s, s.half);
      }
    }
  }
}

IopSdrState iopSdrState() {
  std::lock_guard<std::mutex> guard(g_lock);
  const Sdr& s = g_sdr;
  return IopSdrState{s.loaded,       s.volL,         s.volR,       s.transferring,
                     s.ring,         s.ringSize,     s.ring + s.offset,
                     s.blocksPlayed, s.areaSilent,   {s.masterL[0], s.masterL[1]},
                     {s.masterR[0], s.masterR[1]}};
}

void iopStopSdrDriver() {
  std::lock_guard<std::mutex> guard(g_lock);
  // The defaults also clear loaded, so iopSdrMix adds nothing and stands still until the next
  // load.
  g_sdr = Sdr{};
}

void iopSdrResetForTest() { iopStopSdrDriver(); }
