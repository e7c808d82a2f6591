// The module's cross-fader: the input is a cross-fade description (and any
// curve tables after it), placed in IOP memory and created on the demo's
// ambience bank; it is started, its control point swept (a tenth of a
// second at each of five points), its events begun.
#include <cstddef>
#include <cstdint>

#include "AudioFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const audiofuzz::BankImage bank = audiofuzz::bankImage(soundtools::ambienceBank());
  audiofuzz::startModule();
  FUZZ_CHECK(audiofuzz::loadBank(2, bank.bytes, bank.block));
  const uint32_t at = audiofuzz::place(data, size);
  audiofuzz::sendWords({14, 3, 2, at});
  audiofuzz::sendWords({16, 3, 2, 0, 0x017F7F40, 0x7F, 0});
  for (uint32_t point : {0u, 150u, 300u, 450u, 600u}) {
    audiofuzz::sendWords({18, 3, point, 23, 3, point % 16, 23, 3, 1});
    audiofuzz::mix(100);
  }
  audiofuzz::sendWords({19, 3, 60, 21, 3, 0xFFFFFFC0u, 22, 3, 90, 17, 0xFFFFFFFFu, 15, 3, 0});
  audiofuzz::mix(100);
  audiofuzz::stopModule();
  return 0;
}
