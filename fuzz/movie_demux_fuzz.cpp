// The movie program-stream demultiplexer over a ring, as the read loop runs
// it: the input's first two bytes place the data in the ring (where it
// wraps), the third says which callback calls refuse (bit i: the i-th call,
// cycling); the rest is the stream. Everything handed to a callback lies in
// the ring and is whole; the loop always ends.
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "eempeg.h"

namespace {

constexpr int kRingSize = 1 << 16;

struct Sink {
  const uint8_t* ring;
  uint32_t refuse;
  int calls;
  uint64_t sum;
};

int take(sceMpeg*, sceMpegCbData* d, void* data) {
  Sink* s = static_cast<Sink*>(data);
  FUZZ_CHECK(d->str.data >= s->ring && d->str.data < s->ring + kRingSize);
  FUZZ_CHECK(d->str.header >= s->ring && d->str.header < s->ring + kRingSize);
  FUZZ_CHECK(d->str.len <= 65535);
  FUZZ_CHECK(d->str.pts >= -1 && d->str.pts < (int64_t{1} << 33));
  FUZZ_CHECK(d->str.dts >= -1 && d->str.dts < (int64_t{1} << 33));
  const int at = static_cast<int>(d->str.data - s->ring);
  for (uint32_t i = 0; i < d->str.len; ++i) s->sum += s->ring[(at + i) % kRingSize];
  const bool refuse = (s->refuse >> (s->calls++ % 8)) & 1;
  return refuse ? 0 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static std::vector<uint8_t> work(kMpegWorkAreaSize);
  static sceMpeg mp;
  static bool made = false;
  if (!made) {
    sceMpegInit();
    made = sceMpegCreate(&mp, work.data(), kMpegWorkAreaSize) == 0;
  }
  FUZZ_CHECK(made);
  const int start = (data[0] | data[1] << 8) % kRingSize;
  const uint32_t refuse = data[2];
  data += 3;
  size -= 3;
  if (size > kRingSize) size = kRingSize;
  std::vector<uint8_t> ring(kRingSize);
  for (size_t i = 0; i < size; ++i) ring[(start + i) % kRingSize] = data[i];
  Sink sink{ring.data(), refuse, 0, 0};
  for (int ch = 0; ch < 2; ++ch) {
    sceMpegAddStrCallback(&mp, sceMpegStrM2V, ch, take, &sink);
    sceMpegAddStrCallback(&mp, sceMpegStrPCM, ch, take, &sink);
  }
  int left = static_cast<int>(size), at = start, idle = 0;
  while (left >= 5 && idle < 9) {
    const int used = sceMpegDemuxPssRing(&mp, ring.data() + at, left, ring.data(), kRingSize);
    FUZZ_CHECK(used >= 0 && used <= left);
    idle = used == 0 ? idle + 1 : 0;
    left -= used;
    at = (at + used) % kRingSize;
  }
  return 0;
}
