// The graphics kit's chunk readers over outside bytes: the input is a memory
// stream searched for a world, a clump and a 2D font chunk in turn, each
// read and destroyed. A bad chunk must read as nothing, without touching
// memory outside the input or leaking.
#include <cstddef>
#include <cstdint>

#include "rwkit.h"

namespace {
bool startKit() {
  RwEngineInit(nullptr, 0, 0);
  RpWorldPluginAttach();
  RwEngineOpen(nullptr);
  RwEngineStart();
  return true;
}

RwStream* open(const uint8_t* data, size_t size, RwMemory* memory) {
  *memory = RwMemory{const_cast<uint8_t*>(data), static_cast<RwUInt32>(size)};
  return RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, memory);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = startKit();
  (void)started;
  if (size > 1 << 20) return 0;
  RwMemory memory;
  if (RwStream* s = open(data, size, &memory)) {
    if (RwStreamFindChunk(s, rwID_WORLD, nullptr, nullptr))
      if (RpWorld* world = RpWorldStreamRead(s)) RpWorldDestroy(world);
    RwStreamClose(s, nullptr);
  }
  if (RwStream* s = open(data, size, &memory)) {
    if (RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr))
      if (RpClump* clump = RpClumpStreamRead(s)) RpClumpDestroy(clump);
    RwStreamClose(s, nullptr);
  }
  if (RwStream* s = open(data, size, &memory)) {
    if (Rt2dFont* font = rwhost::rt2dFontReadStream(s, "fuzz")) Rt2dFontDestroy(font);
    RwStreamClose(s, nullptr);
  }
  return 0;
}
