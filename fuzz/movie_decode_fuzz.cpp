// Any video elementary stream through the movie player's video ring, its DMA
// chain, the IPU and the decoder, to the end code the flush appends: the
// decoder writes only inside the picture buffer it is given, the stop and
// restart callbacks keep the IPU on the stream, and decoding always ends.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "FuzzCheck.h"
#include "eeipu.h"
#include "eekernel.h"
#include "eememory.h"
#include "vibuf.h"
#include "videodec.h"
#include "vobuf.h"

namespace {

struct Buffers {
  alignas(64) uint64_t viTag[2 * (N_VIBUF + 1)];
  alignas(64) uint8_t viData[N_VIBUF * VIBUF_BLOCK_SIZE];
  alignas(64) TimeStamp timeStamp[N_VIBUF_TS];
  alignas(64) VoData picture;
  alignas(64) uint8_t mpegWork[kMpegWorkAreaSize];
};

Buffers* buffers() {
  static Buffers* b = [] {
    void* p = std::aligned_alloc(64, (sizeof(Buffers) + 63) / 64 * 64);
    return new (p) Buffers;
  }();
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kMost = (N_VIBUF - 4) * VIBUF_BLOCK_SIZE;
  if (size > kMost) size = kMost;
  // Every input as the first: the IPU holds nothing of the last one (the
  // ring, its tags, its stamps and the decoder are made afresh below).
  eeIpuResetForTest();
  Buffers* b = buffers();
  FUZZ_CHECK(videoDecCreate(&videoDec, b->mpegWork, kMpegWorkAreaSize, b->viData, b->viTag, N_VIBUF, b->timeStamp,
                            N_VIBUF_TS) == 1);
  const uint32_t picture = eeAddress(&b->picture, sizeof b->picture);
  // The stream in the ring, with a stamp on its start, then the end code.
  uint8_t *p0, *p1;
  int l0, l1;
  videoDecBeginPut(&videoDec, &p0, &l0, &p1, &l1);
  std::memcpy(p0, data, size);
  videoDecPutTs(&videoDec, 6000, 3000, p0, static_cast<int>(size));
  videoDecEndPut(&videoDec, static_cast<int>(size));
  FUZZ_CHECK(videoDecFlush(&videoDec) == 1);
  viBufAddDMA(&videoDec.vibuf);
  int pictures = 0;
  while (!sceMpegIsEnd(&videoDec.mpeg)) {
    const int r = sceMpegGetPicture(&videoDec.mpeg, b->picture.v, MAX_MBX * MAX_MBY);
    FUZZ_CHECK(r == 0 || r < 0);
    FUZZ_CHECK(videoDec.mpeg.frameCount <= pictures + 1);
    ++pictures;
    FUZZ_CHECK(static_cast<size_t>(pictures) <= size + 8);  // every picture needs bytes of its own
  }
  eeAddressRelease(picture);
  videoDecDelete(&videoDec);
  return 0;
}
