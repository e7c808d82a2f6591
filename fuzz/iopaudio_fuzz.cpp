// The audio module's batches: the input is IOP bytes (placed in a heap block
// of their own) and a series of batches. Layout: u16 n, n IOP bytes, then
// batches, each a u16 length and its bytes; a quarter of a second is mixed
// after each (at most four seconds an input, so that inputs stay cheap).
// The demo's front-end bank is loaded first as bank 1, so records can play.
#include <cstddef>
#include <cstdint>

#include "AudioFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const audiofuzz::BankImage bank = audiofuzz::bankImage(soundtools::frontEndBank());
  audiofuzz::startModule();
  FUZZ_CHECK(audiofuzz::loadBank(1, bank.bytes, bank.block));
  size_t at = 0;
  if (size >= 2) {
    size_t n = data[0] | data[1] << 8;
    at = 2;
    if (n > size - at) n = size - at;
    audiofuzz::place(data + at, n);
    at += n;
  }
  int batches = 0;
  while (at + 2 <= size && batches < 16) {
    size_t n = data[at] | data[at + 1] << 8;
    at += 2;
    if (n > size - at) n = size - at;
    audiofuzz::sendBatch(data + at, n, false);
    at += n;
    audiofuzz::mix(250);
    ++batches;
  }
  audiofuzz::stopModule();
  return 0;
}
