// libFuzzer target: the packed data base reader.
//
// Each input is written as "QUIMBLES.BSE" into a data root of its own, kept
// in memory (the host's in-memory file backend: nothing reaches the disk),
// opened with BASE_InitBase, and a few items are sized
// and read: the items the game reads, the corners of the tables and two
// picked by the input's last bytes. Each read goes into a heap block of
// exactly the length asked, so AddressSanitizer stops the run on a byte
// written past it. The target checks the results against its own reading
// of the input: a read that answers success delivered the item's bytes, a
// read longer than the item's size fails, and the progress function of the
// asynchronous read is never called. Then the data base is closed for the
// next input.
#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Base.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "FuzzCheck.h"

namespace {


constexpr unsigned kMaxItem = 1u << 20;

bool setUp() {
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/base-fuzz/data");
  host::filesSetWriteRoot("/base-fuzz/write");
  return true;
}

uint32_t le32(const uint8_t* data, size_t size, uint64_t at, bool* ok) {
  if (at + 4 > size) {
    *ok = false;
    return 0;
  }
  return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
         static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

// Where item (b, i) lies in the input by the format; false when the
// headers do not reach.
bool itemPosition(const uint8_t* data, size_t size, int b, int i, uint64_t* position) {
  bool ok = true;
  const uint64_t sub = le32(data, size, 12 + 4 * static_cast<uint64_t>(b), &ok);
  const uint64_t offset = le32(data, size, sub + 12 + 4 * static_cast<uint64_t>(i), &ok);
  *position = sub + offset;
  return ok;
}

void progress(float) {
  std::fprintf(stderr, "the progress function was called\n");
  std::abort();
}

void exercise(const uint8_t* data, size_t size, int b, int i) {
  const unsigned itemSize = BASE_GetDataSize(b, i);
  if (itemSize > kMaxItem) return;
  unsigned char* out = static_cast<unsigned char*>(std::malloc(itemSize));
  const int result = BASE_ReadData(b, i, out, itemSize);
  FUZZ_CHECK(result == static_cast<int>(itemSize) || result == -2);
  uint64_t position = 0;
  if (result == static_cast<int>(itemSize) && itemSize > 0) {
    FUZZ_CHECK(itemPosition(data, size, b, i, &position));
    FUZZ_CHECK(position + itemSize <= size);
    FUZZ_CHECK(std::memcmp(out, data + position, itemSize) == 0);
  }
  std::free(out);
  if (itemSize > 0) {
    // One byte more than the item holds is refused.
    unsigned char* longer = static_cast<unsigned char*>(std::malloc(itemSize + 1));
    FUZZ_CHECK(BASE_ReadDataAsync(b, i, longer, itemSize + 1, progress) == -2);
    std::free(longer);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUp();
  if (!ready) std::abort();
  const int fd = host::fsOpen(host::filesDataRoot(), "QUIMBLES.BSE", O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) std::abort();
  if (size > 0 && host::fsWrite(fd, data, size) != static_cast<long long>(size)) std::abort();
  if (host::fsClose(fd) != 0) std::abort();

  const int opened = BASE_InitBase();
  FUZZ_CHECK(opened == 0 || opened == -1 || opened == -2);
  if (opened == 0) {
    static const int pairs[][2] = {{2, 4}, {3, 0}, {3, 1}, {3, 2}, {0, 0}, {0, 63}, {63, 0}, {63, 63}, {64, 0}, {-1, 3}};
    for (const auto& p : pairs) exercise(data, size, p[0], p[1]);
    if (size >= 2) exercise(data, size, data[size - 2] % 66 - 1, data[size - 1] % 66 - 1);
  } else {
    FUZZ_CHECK(BASE_GetDataSize(3, 0) == 0);
    unsigned char byte;
    FUZZ_CHECK(BASE_ReadData(3, 0, &byte, 1) == 0);
  }
  BASE_CloseForTest();
  return 0;
}
