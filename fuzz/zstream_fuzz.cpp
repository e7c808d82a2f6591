// The audio module's streams: the input is a stream item's bytes (header,
// markers, blocks), handed to a stream ring through codes 37-40 in pieces
// at the module's write address as room appears, then played for a second.
// Nothing outside IOP memory or the ring may be touched; the status block
// must keep the play block inside the ring.
#include <cstddef>
#include <cstdint>

#include "AudioFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint32_t kChunk = 2048, kChunks = 8, kRing = kChunk * 3;
  constexpr int32_t kHandle = 8 + 5;
  audiofuzz::startModule();
  const uint32_t buffer = sceSifAllocIopHeap(kChunk * kChunks);
  const uint32_t source = sceSifAllocIopHeap(kChunk);
  FUZZ_CHECK(buffer && source);
  // Volume 127, centred; a bend from the input's first byte.
  const uint32_t bend = size ? static_cast<uint32_t>(static_cast<int8_t>(data[0])) * 16u : 0u;
  audiofuzz::sendWords({37, kHandle, buffer, kChunk, kChunks, 0, 0, 0x00007F40, 0x7F, bend & 0xFFFF});
  uint32_t status[88] = {};
  auto refresh = [&]() {
    const std::vector<uint8_t> s = iopAudioStatus();
    std::memcpy(status, s.data(), sizeof status);
    const int8_t play = static_cast<int8_t>(status[71 + 5] & 0xFF);
    FUZZ_CHECK(play == -1 || (play >= 0 && static_cast<uint32_t>(play) < kRing / kChunk));
    const uint32_t write = status[71 + 5] >> 8;
    FUZZ_CHECK(write >= buffer && write < buffer + kRing);
    return write;
  };
  size_t sent = 0;
  for (int step = 0; step < 40 && sent < size; ++step) {
    const uint32_t write = refresh();
    // Room: the module refuses a piece larger than what has played.
    const uint32_t n = static_cast<uint32_t>(size - sent < 1500 ? size - sent : 1500);
    iopMemoryWrite(source, data + sent, n);
    const uint32_t flags = audiofuzz::sendWords({39, kHandle, source, write, sent == 0 ? 1u : 0u, n});
    if ((flags & 4) == 0) sent += n;
    audiofuzz::mix(50);
  }
  audiofuzz::sendWords({40, kHandle});
  for (int i = 0; i < 10; ++i) {
    audiofuzz::mix(100);
    audiofuzz::sendWords({});
    refresh();
  }
  audiofuzz::sendWords({47, kHandle, 38, kHandle});
  sceSifFreeIopHeap(buffer);
  sceSifFreeIopHeap(source);
  audiofuzz::stopModule();
  return 0;
}
