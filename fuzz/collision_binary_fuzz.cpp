// libFuzzer target: the binary collision files (.crb zone files, .ceb entity
// records) through the binary stream reader; see CollisionFuzz.h.
#include "CollisionFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return collisionfuzz::run(data, size, false);
}
