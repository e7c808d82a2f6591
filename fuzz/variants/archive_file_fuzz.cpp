// libFuzzer target: the older builds' file reader over an open handle.
//
// Input layout:
//   byte 0        k: how many read lengths follow (at most what the input
//                 holds)
//   bytes 1..2k   k lengths, little-endian signed 16-bit
//   the rest      the file's bytes
// The file is written to the host's memory store, opened with sceOpen and
// moved to a byte-chosen position; getFileSize must give its size and leave
// the position there. A ZArchiveFileReaderPS2 over the handle and that size
// then reads the lengths one after the other (a length of 0 or less reads
// nothing; one that is 1024 or more goes straight to the file). Checked
// after each read: the bytes delivered are the file's from the position on;
// nothing is read past the file (the position never passes the size, a read
// past the end delivers only the bytes left, sets the error flag and writes
// nothing behind them); the reader stays at its end once the error is set.
#include <fcntl.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzCheck.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "ZFileManagerPS2.h"
#include "eefileio.h"

namespace {

constexpr const char* kRel = "fuzz.bin";
constexpr const char* kName = "host0:fuzz.bin";
constexpr uint8_t kUntouched = 0xA5;

bool writeFile(const uint8_t* bytes, size_t size) {
  const int fd = host::fsOpen(host::filesDataRoot(), kRel, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  const bool ok = size == 0 || host::fsWrite(fd, bytes, size) == static_cast<long long>(size);
  host::fsClose(fd);
  return ok;
}

// A request's room and its guard byte hold at most this many bytes (the
// longest length is 32,767).
constexpr size_t kMostRoom = 32768;

// Whether the bytes from `from` to the end of `out` all still hold the
// guard value. A read past the end leaves up to 32 K bytes behind what it
// delivered, at every read of the input: they are compared at once with a
// block of guard bytes rather than one by one (traced and checked byte by
// byte, that loop cost most of an input's run).
bool untouchedFrom(const std::vector<uint8_t>& out, size_t from) {
  static const std::vector<uint8_t> guard(kMostRoom, kUntouched);
  FUZZ_CHECK(out.size() <= guard.size() && from <= out.size());
  return std::memcmp(out.data() + from, guard.data(), out.size() - from) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/archive-file-fuzz/data");
  host::filesSetWriteRoot("/archive-file-fuzz/write");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t k = data[0];
  if (k > (size - 1) / 2) k = (size - 1) / 2;
  std::vector<int> lengths;
  for (size_t i = 0; i < k; ++i) {
    const uint16_t bits = static_cast<uint16_t>(data[1 + 2 * i] | data[2 + 2 * i] << 8);
    lengths.push_back(static_cast<int16_t>(bits));
  }
  const uint8_t* file = data + 1 + 2 * k;
  const size_t fileSize = size - 1 - 2 * k;
  eeFileIoResetForTest();
  FUZZ_CHECK(writeFile(file, fileSize));

  const int fh = sceOpen(kName, SCE_RDONLY);
  FUZZ_CHECK(fh >= 0);
  // getFileSize from a position chosen by the first length.
  const int start = lengths.empty() ? 0 : static_cast<int>(static_cast<unsigned>(lengths[0] & 0x7fff) % (fileSize + 1));
  FUZZ_CHECK(sceLseek(fh, start, SCE_SEEK_SET) == start);
  ZFileManagerPS2 manager;
  const int measured = manager.getFileSize(fh);
  FUZZ_CHECK(measured == static_cast<int>(fileSize));
  FUZZ_CHECK(sceLseek(fh, 0, SCE_SEEK_CUR) == start);

  std::unique_ptr<ZArchiveFileReaderPS2> reader(new ZArchiveFileReaderPS2(fh, measured));
  FUZZ_CHECK(reader->isReading() && reader->isPersistent());
  FUZZ_CHECK(reader->getPos() == 0 && reader->getTotalSize() == measured);

  std::vector<uint8_t> out;
  for (const int length : lengths) {
    const int before = reader->getPos();
    const bool hadError = reader->hasError();
    const int wanted = length > 0 ? length : 0;
    // One guard byte behind the request shows a write past it.
    out.assign(static_cast<size_t>(wanted) + 1, kUntouched);
    reader->serialize(out.data(), length);
    const int after = reader->getPos();
    FUZZ_CHECK(after >= before && after <= measured);
    const int delivered = after - before;
    FUZZ_CHECK(delivered <= wanted);
    FUZZ_CHECK(std::memcmp(out.data(), file + before, static_cast<size_t>(delivered)) == 0);
    FUZZ_CHECK(untouchedFrom(out, static_cast<size_t>(delivered)));
    if (!hadError && before + wanted <= measured) {
      // Within the file and no error before: the whole request arrives.
      FUZZ_CHECK(delivered == wanted && !reader->hasError());
    }
    if (before + wanted > measured) {
      // Past the end: never more than the bytes left, and the error is set.
      FUZZ_CHECK(reader->hasError());
    }
    if (hadError) FUZZ_CHECK(reader->hasError());
  }
  FUZZ_CHECK(reader->close() == !reader->hasError());
  return 0;
}
