// Shared by the audio fuzz targets: the module started afresh, initialised,
// and batches sent to it by raw remote calls; IOP bytes placed in a heap
// block of their own. Nothing here checks output; the targets check that the
// module answers and that nothing outside its memory is touched (the
// sanitizers watch every access).
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "HostClock.h"
#include "SoundTools.h"
#include "eesif.h"
#include "iopaudio.h"
#include "iopmemory.h"

namespace audiofuzz {

// A bank's file image and the size of its data block (what code 8 takes),
// both from one build of the bank: building a demo bank encodes its
// samples, the costliest part of a target's start.
struct BankImage {
  soundtools::Bytes bytes;
  uint32_t block;
};
inline BankImage bankImage(const soundtools::Bank& bank) {
  return BankImage{soundtools::writeBank(bank), soundtools::bankDataBlockSize(bank)};
}

inline SifRpcClientData_t& client() {
  static SifRpcClientData_t c{};
  return c;
}

// The module, fresh and initialised (four banks, two cross-faders, eight
// effects).
inline void startModule() {
  host::clockResetForTest();
  iopAudioResetForTest();
  iopHeapReset();
  FUZZ_CHECK(sceSifLoadModule("host0:iop/modules/ZAudio.irx", 0, nullptr) > 0);
  FUZZ_CHECK(sceSifBindRpc(&client(), kZAudioServerId, 0) == 0);
  alignas(64) uint8_t req[16] = {12, 0, 0, 0, 4, 0, 2, 8, 0x01, 0x11, 0x01, 0x00};
  FUZZ_CHECK(sceSifCallRpc(&client(), 12, 0, req, 16, nullptr, 0, nullptr, nullptr) == 0);
}

// Ends an input: the module stopped and forgotten, the IOP heap emptied.
// Whatever the input made is freed within the input, so libFuzzer's count
// of allocations and frees balances and it does not run the input a second
// time under the leak checker (it does so whenever an input leaves more
// blocks allocated than it freed).
inline void stopModule() {
  iopAudioResetForTest();
  iopHeapReset();
}

// Sends bytes (cut to 2,044 and padded to 16, the marker appended when
// `marker`); returns the reply's flags.
inline uint32_t sendBatch(const uint8_t* bytes, size_t size, bool marker = true) {
  alignas(64) uint8_t req[2048] = {};
  if (size > 2044) size = 2044;
  if (size) std::memcpy(req, bytes, size);
  size_t n = size;
  if (marker) {
    const uint32_t end = 51;
    std::memcpy(req + n, &end, 4);
    n += 4;
  }
  int rounded = static_cast<int>((n + 15) & ~size_t{15});
  if (rounded < 16) rounded = 16;
  alignas(64) uint8_t reply[384] = {};
  const int r = sceSifCallRpc(&client(), 50, 0, req, rounded, reply, 352, nullptr, nullptr);
  FUZZ_CHECK(r == 0);
  uint32_t flags;
  std::memcpy(&flags, reply + 4 * 49, 4);
  FUZZ_CHECK(flags & 2);
  return flags;
}

inline uint32_t sendWords(const std::vector<uint32_t>& words) {
  return sendBatch(reinterpret_cast<const uint8_t*>(words.data()), 4 * words.size());
}

// Places bytes in a heap block of their own; its IOP address (0 when empty
// or no room).
inline uint32_t place(const uint8_t* bytes, size_t size) {
  if (size == 0 || size > 0x100000) return 0;
  const uint32_t at = sceSifAllocIopHeap(static_cast<unsigned>(size));
  if (at) iopMemoryWrite(at, bytes, static_cast<uint32_t>(size));
  return at;
}

// Loads bank image as bank handle through codes 8, 9 and 10; true when the
// module took it.
inline bool loadBank(int handle, const soundtools::Bytes& image, uint32_t blockSize) {
  if (blockSize > image.size()) return false;
  const uint32_t buffer = sceSifAllocIopHeap(32768);
  FUZZ_CHECK(buffer != 0);
  iopMemoryWrite(buffer, image.data(), blockSize);
  bool ok = (sendWords({8, static_cast<uint32_t>(handle), blockSize, buffer}) & 4) == 0;
  for (uint32_t sent = blockSize; ok && sent < image.size();) {
    const uint32_t n = static_cast<uint32_t>(image.size() - sent < 32768 ? image.size() - sent : 32768);
    iopMemoryWrite(buffer, image.data() + sent, n);
    ok = (sendWords({9, static_cast<uint32_t>(handle), n, buffer}) & 4) == 0;
    sent += n;
  }
  if (ok) ok = (sendWords({10, static_cast<uint32_t>(handle), 0, 0}) & 4) == 0;
  sceSifFreeIopHeap(buffer);
  return ok;
}

// Mixes `ms` milliseconds on the virtual clock.
inline void mix(uint64_t ms) {
  host::clockAdvance(ms * 1000000ull);
  iopAudioMixToNow();
}

}  // namespace audiofuzz
