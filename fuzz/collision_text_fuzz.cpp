// libFuzzer target: the text form of the collision files (the inline
// collision blocks of level files) through the text stream reader; see
// CollisionFuzz.h.
#include "CollisionFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return collisionfuzz::run(data, size, true);
}
