// libFuzzer target: the older builds' camera settings file "Camera.ini".
//
// The input is the whole file. First its lines are read straight with
// VTextFileReaderPS2::VReadLine over a memory reader into a buffer of
// exactly the size the reader asks for (so a write past it stops the run):
// each call must return 0 or -1, never move past the file's end, and the
// calls must end within one call per byte (plus the final -1). Then the
// same bytes are written as Camera.ini at the root of the host's memory
// store and read by SorbelCamera::readConfigFile, which must come back with
// the file marked as read.
#include <fcntl.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzCheck.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "SorbelCamera.h"
#include "VTextFileReaderPS2.h"
#include "ZMemoryArchive.h"
#include "eefileio.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/camera-ini-fuzz/data");
  host::filesSetDataOverlay("/camera-ini-fuzz/none");
  host::filesSetWriteRoot("/camera-ini-fuzz/write");
  host::fsMkdirs("/", "camera-ini-fuzz/data");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.empty()) bytes.push_back(0);
  {
    ZMemoryArchiveReader archive(bytes.data(), static_cast<int>(size));
    VTextFileReaderPS2 reader(&archive);
    std::unique_ptr<char[]> line(new char[VTextFileReaderPS2::kMaxLine + 2]);
    size_t calls = 0;
    for (;;) {
      const int result = reader.VReadLine(line.get());
      FUZZ_CHECK(result == 0 || result == -1);
      FUZZ_CHECK(archive.getPos() >= 0 && archive.getPos() <= static_cast<int>(size));
      FUZZ_CHECK(!archive.hasError());
      if (result < 0) break;
      FUZZ_CHECK(std::memchr(line.get(), '\0', VTextFileReaderPS2::kMaxLine + 1) != nullptr);
      FUZZ_CHECK(++calls <= size);
    }
  }

  const int fd = host::fsOpen(host::filesDataRoot(), "Camera.ini", O_WRONLY | O_CREAT | O_TRUNC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(size == 0 || host::fsWrite(fd, data, size) == static_cast<long long>(size));
  host::fsClose(fd);
  SorbelCamera::resetClassStateForTest();
  SorbelCamera::readConfigFile();
  FUZZ_CHECK(SorbelCamera::ConfigFileReadDone);
  eeFileIoResetForTest();
  return 0;
}
