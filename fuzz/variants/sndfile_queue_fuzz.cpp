// libFuzzer target: the older builds' sound-library files over the console's
// no-wait file I/O and their shared ticket queue.
//
// Input layout:
//   byte 0        the console's no-wait polls (low 2 bits) and the DMA's
//                 running polls (bits 2-3)
//   then pairs    action byte, parameter byte:
//                   bits 0-1 of the action: which of four file objects
//                   bits 2-4: 0 open (parameter: which file, or a missing
//                   one), 1 read into main memory, 2 read into IOP memory
//                   (parameter: size), 3 absolute seek, 4 relative seek
//                   (parameter: signed offset), 5 close, 6 destroy the
//                   object and make a new one, 7 poll it
// An operation is issued only to an object whose last operation completed
// (else the action polls it), as the sound library does. After each action
// every object with an operation under way is polled once.
// Checked: every operation completes within a bounded number of polls;
// a completed read into main memory delivers the file's bytes at the
// object's position; when everything has been polled out and destroyed, the
// queue is empty and no console request executes.
#include <fcntl.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzCheck.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "SndLibFileSonyPS2.h"
#include "ZCore.h"
#include "eefileio.h"
#include "eesif.h"
#include "iopmemory.h"
#include "iopserver.h"

namespace {

using ZAudio::SndLibFile;

constexpr int kFiles = 4;
constexpr int kRounds = 64;  // polls an operation may take, queue included
const char* const kNames[] = {"a.bnk", "b.bnk", "missing.bnk"};
std::vector<uint8_t> g_contents[2];

uint8_t byteOf(int file, int i) { return static_cast<uint8_t>(file * 101 + i * 7 + (i >> 5)); }

void silent(const char*) {}
const ZCore::Platform kSilent = {nullptr, silent};

struct Slot {
  std::unique_ptr<SndLibFileSonyPS2> file;
  bool busy = false;
  bool normalRead = false;
  int opened = -1;   // which content the open file has
  long position = 0;  // the position before the read
  int rounds = 0;
  uint8_t buffer[256];
  uint32_t iop = 0;
};

void poll(Slot& s) {
  if (!s.busy) return;
  long ret = 0;
  const SndLibFile::e_SndLibFileStatus status = s.file->getStatus(&ret);
  if (status == SndLibFile::SNDLIB_FILE_STATUS_PENDING) {
    FUZZ_CHECK(++s.rounds <= kRounds);
    return;
  }
  if (s.normalRead && status == SndLibFile::SNDLIB_FILE_STATUS_COMPLETE && s.opened >= 0) {
    const std::vector<uint8_t>& c = g_contents[s.opened];
    FUZZ_CHECK(ret >= 0 && ret <= 255);
    if (ret > 0) FUZZ_CHECK(s.position >= 0 && static_cast<size_t>(s.position) + static_cast<size_t>(ret) <= c.size());
    FUZZ_CHECK(std::memcmp(s.buffer, c.data() + s.position, static_cast<size_t>(ret)) == 0);
  }
  s.busy = false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/sndfile-queue-fuzz/data");
  host::filesSetWriteRoot("/sndfile-queue-fuzz/write");
  host::fsMkdirs(host::filesDataRoot(), "SOUND");
  const int sizes[2] = {300, 40};
  for (int f = 0; f < 2; ++f) {
    for (int i = 0; i < sizes[f]; ++i) g_contents[f].push_back(byteOf(f, i));
    const std::string rel = std::string("SOUND/") + kNames[f];
    const int fd = host::fsOpen(host::filesDataRoot(), rel.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(host::fsWrite(fd, g_contents[f].data(), g_contents[f].size()) == sizes[f]);
    host::fsClose(fd);
  }
  ZCore::setPlatform(&kSilent);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  eeFileIoResetForTest();
  iopResetForTest();
  SndLibFileSonyPS2::resetQueueForTest();
  eeFileIoSetNoWaitPolls(data[0] & 3);
  eeSifScriptDmaPolls((data[0] >> 2) & 3);

  Slot slots[kFiles];
  for (Slot& s : slots) {
    s.file.reset(new SndLibFileSonyPS2);
    s.iop = iopHeapAlloc(512);
    FUZZ_CHECK(s.iop != 0);
  }
  for (size_t i = 1; i + 1 < size; i += 2) {
    Slot& s = slots[data[i] & 3];
    const int action = (data[i] >> 2) & 7;
    const uint8_t param = data[i + 1];
    if (action == 6) {
      s.file.reset(new SndLibFileSonyPS2);
      s.busy = false;
      s.opened = -1;
    } else if (s.busy || action == 7) {
      poll(s);
    } else {
      s.busy = true;
      s.rounds = 0;
      s.normalRead = false;
      switch (action) {
        case 0: {
          const int which = param % 3;
          s.file->open(kNames[which], SndLibFile::SNDLIB_FILE_MODE_READ);
          s.opened = which < 2 ? which : -1;
          break;
        }
        case 1:
          s.normalRead = true;
          s.position = s.file->getPosition();
          std::memset(s.buffer, 0, sizeof s.buffer);
          s.file->read(s.buffer, param, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
          break;
        case 2:
          s.file->read(reinterpret_cast<void*>(static_cast<uintptr_t>(s.iop)), param,
                       SndLibFile::SNDLIB_FILE_BUFFER_TYPE_IOP);
          break;
        case 3: s.file->seekAbsolute(param); break;
        case 4: s.file->seekRelative(static_cast<int8_t>(param)); break;
        case 5:
          s.file->close();
          s.opened = -1;
          break;
      }
    }
    for (Slot& other : slots) poll(other);
  }
  // Every owner polls on: everything completes.
  for (int round = 0; round <= kRounds; ++round)
    for (Slot& s : slots) poll(s);
  for (Slot& s : slots) FUZZ_CHECK(!s.busy);
  FUZZ_CHECK(_fsLast == _fsProcessing);
  for (Slot& s : slots) s.file.reset();
  FUZZ_CHECK(_fsLast == _fsProcessing);
  FUZZ_CHECK(!eeFileIoRequestExecuting());
  eeSifResetHeldForTest();
  return 0;
}
