// libFuzzer target: ZMemoryArchiveReader.
//
// The input gives a buffer (its size and bytes) and a sequence of reads,
// seeks and bit reads on it, each kept within the rules a caller follows
// (reads no longer than what remains, seeks within 0..size), so no
// assertion fires. The buffer and every destination sit in heap blocks of
// exactly their size, so AddressSanitizer stops the run on any byte the
// reader touches outside them; the target also checks the bytes delivered
// and the position against its own model.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ZMemoryArchive.h"
#include "FuzzCheck.h"

namespace {


constexpr size_t kMaxBuffer = 16384;
constexpr int kMaxSteps = 512;

unsigned char* exactBlock(size_t size) {
  // malloc(0) gives a block no byte of which may be touched.
  return static_cast<unsigned char*>(std::malloc(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const size_t wanted = in.ConsumeIntegralInRange<size_t>(0, std::min(kMaxBuffer, in.remaining_bytes()));
  const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(wanted);
  const int n = static_cast<int>(bytes.size());
  unsigned char* buffer = exactBlock(bytes.size());
  if (!buffer) return 0;
  if (n > 0) std::memcpy(buffer, bytes.data(), bytes.size());

  {
    ZMemoryArchiveReader reader(buffer, n);
    int pos = 0;  // the model's position
    for (int step = 0; step < kMaxSteps && in.remaining_bytes() > 0; ++step) {
      switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: {  // read up to the end
          const int length = in.ConsumeIntegralInRange<int>(0, n - pos);
          unsigned char* out = exactBlock(static_cast<size_t>(length));
          reader.serialize(out, length);
          FUZZ_CHECK(length == 0 || std::memcmp(out, buffer + pos, static_cast<size_t>(length)) == 0);
          std::free(out);
          pos += length;
          break;
        }
        case 1:  // seek anywhere in 0..size
          pos = in.ConsumeIntegralInRange<int>(0, n);
          reader.seek(pos);
          break;
        case 2: {  // read bits up to the end
          const int bits = in.ConsumeIntegralInRange<int>(0, (n - pos) * 8);
          const int count = (bits + 7) / 8;
          unsigned char* out = exactBlock(static_cast<size_t>(count));
          reader.serializeBits(out, bits);
          for (int k = 0; k + 1 < count; ++k) FUZZ_CHECK(out[k] == buffer[pos + k]);
          if (count > 0) {
            const unsigned mask = bits % 8 == 0 ? 0xFFu : (1u << (bits % 8)) - 1u;
            FUZZ_CHECK(out[count - 1] == (buffer[pos + count - 1] & mask));
          }
          std::free(out);
          pos += count;
          break;
        }
        case 3: {  // lengths that move nothing
          unsigned char none;
          reader.serialize(&none, -in.ConsumeIntegralInRange<int>(0, 1 << 20));
          break;
        }
        default:
          FUZZ_CHECK(reader.getTotalSize() == n);
          FUZZ_CHECK(reader.atEnd() == (pos >= n));
          break;
      }
      FUZZ_CHECK(reader.getPos() == pos);
      FUZZ_CHECK(!reader.hasError());
    }
    FUZZ_CHECK(reader.close());
  }
  FUZZ_CHECK(n == 0 || std::memcmp(buffer, bytes.data(), bytes.size()) == 0);
  std::free(buffer);
  return 0;
}
