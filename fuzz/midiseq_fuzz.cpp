// The module's sequencer: the input is a sequence file, placed in IOP memory
// and started on the demo's ambience bank (looping), then a second mixed, a
// pause, a resume and a stop (under a second and a half in all, so that
// inputs stay cheap).
#include <cstddef>
#include <cstdint>

#include "AudioFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const audiofuzz::BankImage bank = audiofuzz::bankImage(soundtools::ambienceBank());
  audiofuzz::startModule();
  FUZZ_CHECK(audiofuzz::loadBank(2, bank.bytes, bank.block));
  const uint32_t at = audiofuzz::place(data, size);
  // handle 5, the address, options: bank 2, patch 0, key 64, velocity 127,
  // pan 0, looping 1, volume 127.
  audiofuzz::sendWords({24, 5, at, 2, 0, 0x017F7F40, 0x7F, 0});
  audiofuzz::mix(1000);
  audiofuzz::sendWords({32, 5});
  audiofuzz::mix(100);
  audiofuzz::sendWords({33, 5, 26, 5, 64});
  audiofuzz::mix(250);
  audiofuzz::sendWords({25, 0xFFFFFFFFu});
  audiofuzz::mix(100);
  audiofuzz::stopModule();
  return 0;
}
