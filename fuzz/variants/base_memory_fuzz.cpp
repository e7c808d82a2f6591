// libFuzzer target: the older builds' whole sub-bases in memory.
//
// The input's first byte n (0 to 15) is the number of operations; the
// following 2n bytes are operation pairs (kind, number), and the rest is
// written as "QUIMBLES.BSE" into an in-memory data root and opened with
// BASE_InitBase. Each pair loads a sub-base, unloads it, or asks for an
// item of it (sub-base and item numbers chosen by the bytes, a few outside
// the slots and the tables). A pointer handed out must lie in its sub-base's
// block, at the block's own offset for the item, and the item's bytes there
// (as the block's header gives its size) must be the file's; AddressSanitizer
// stops the run on any byte read outside the block. Last the 3-D font is
// loaded over sub-base 0 (FETextCharacterBase::LoadFont: a clump read from
// each item), which must leave the sub-base unloaded when it loads and hold
// no more characters than the set has. Then the data base is closed, which frees
// every block, for the next input.
#include <fcntl.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Base.h"
#include "FETextCharacterBase.h"
#include "FuzzCheck.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "rwkit.h"
#include "rwworld.h"

namespace {

bool setUp() {
  RwEngineInit(nullptr, 0, 0);
  RpWorldPluginAttach();
  RwEngineOpen(nullptr);
  RwEngineStart();
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/base-memory-fuzz/data");
  host::filesSetWriteRoot("/base-memory-fuzz/write");
  return true;
}

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The file's bytes (as the fuzzer gave them) for the checks.
const uint8_t* g_file = nullptr;
size_t g_fileSize = 0;
// What each slot holds by our own reading: the sub-base's file position and
// length, and whether its read was whole.
struct Loaded {
  bool whole = false;
  uint64_t position = 0;
  uint32_t size = 0;
};
Loaded g_loaded[kMainBaseCount];

void load(int subBase) {
  const int result = BASE_LoadBaseToMemory(subBase);
  FUZZ_CHECK(result >= -2);
  if (subBase < 0 || subBase >= kMainBaseCount) {
    FUZZ_CHECK(result == -2);
    return;
  }
  if (result >= 0) {
    const uint64_t position = le32(g_file + 12 + 4 * subBase);
    const uint32_t size = le32(g_file + 268 + 4 * subBase);
    FUZZ_CHECK(static_cast<uint32_t>(result) == size);
    FUZZ_CHECK(position + size <= g_fileSize);
    FUZZ_CHECK(MainBases[subBase] != nullptr);
    FUZZ_CHECK(size == 0 || std::memcmp(MainBases[subBase], g_file + position, size) == 0);
    g_loaded[subBase] = {true, position, size};
  } else {
    // A refusal keeps nothing (a short read, which keeps the block, cannot
    // happen on the in-memory file once the sub-base lies inside it).
    FUZZ_CHECK(MainBases[subBase] == nullptr);
    g_loaded[subBase] = Loaded();
  }
}

void get(int subBase, int item) {
  const unsigned char* p = static_cast<const unsigned char*>(BASE_GetDataPtr(subBase, item));
  if (!p) return;
  FUZZ_CHECK(subBase >= 0 && subBase < kMainBaseCount && item >= 0 && item < 64);
  const Loaded& slot = g_loaded[subBase];
  FUZZ_CHECK(slot.whole && slot.size >= 524);
  const unsigned char* block = MainBases[subBase];
  const uint32_t offset = le32(block + 12 + 4 * item);
  const uint32_t size = le32(block + 268 + 4 * item);
  FUZZ_CHECK(p == block + offset);
  FUZZ_CHECK(static_cast<uint64_t>(offset) + size <= slot.size);
  FUZZ_CHECK(size == 0 || std::memcmp(p, g_file + slot.position + offset, size) == 0);
}

void unload(int subBase) {
  FUZZ_CHECK(BASE_UnLoadBase(subBase) == 0);
  if (subBase >= 0 && subBase < kMainBaseCount) {
    FUZZ_CHECK(MainBases[subBase] == nullptr);
    g_loaded[subBase] = Loaded();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUp();
  if (!ready) std::abort();
  if (size < 1) return 0;
  const size_t operations = data[0] % 16;
  if (size < 1 + 2 * operations) return 0;
  const uint8_t* ops = data + 1;
  g_file = data + 1 + 2 * operations;
  g_fileSize = size - 1 - 2 * operations;

  const int fd = host::fsOpen(host::filesDataRoot(), "QUIMBLES.BSE", O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) std::abort();
  if (g_fileSize > 0 && host::fsWrite(fd, g_file, g_fileSize) != static_cast<long long>(g_fileSize)) std::abort();
  if (host::fsClose(fd) != 0) std::abort();

  for (Loaded& slot : g_loaded) slot = Loaded();
  const int opened = BASE_InitBase();
  for (size_t n = 0; n < operations; ++n) {
    const uint8_t kind = ops[2 * n];
    const uint8_t number = ops[2 * n + 1];
    // Sub-bases -1 to 6; items -1 to 64.
    const int subBase = static_cast<int>(kind >> 2) % 8 - 1;
    const int item = static_cast<int>(number) % 66 - 1;
    if (opened != 0) {
      FUZZ_CHECK(BASE_LoadBaseToMemory(subBase) == 0);
      FUZZ_CHECK(BASE_GetDataPtr(subBase, item) == nullptr);
      FUZZ_CHECK(BASE_UnLoadBase(subBase) == 0);
      continue;
    }
    switch (kind & 3) {
      case 0:
        load(subBase);
        break;
      case 1:
      case 2:
        get(subBase, item);
        break;
      default:
        unload(subBase);
        break;
    }
  }
  if (opened == 0) {
    FETextCharacterBase font;
    const bool loaded = font.LoadFont("ch");
    // A load that went through lets the sub-base go; one that did not (an
    // empty sub-base, a short read) leaves the slot as the load left it.
    FUZZ_CHECK(!loaded || MainBases[0] == nullptr);
    FUZZ_CHECK(font.get_List().getNumItems() <= 42);
    FUZZ_CHECK(loaded || font.get_List().getNumItems() == 0);
  }
  BASE_CloseForTest();
  for (unsigned char* slot : MainBases) FUZZ_CHECK(slot == nullptr);
  return 0;
}
