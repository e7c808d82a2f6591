// The level sound package: the input attached as a package image (every
// accessor and look-up over what attaches), then loaded as the level's
// package by the sound front end (banks through the library, IOP files into
// IOP memory), and unloaded. Reports go on instead of stopping.
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "GameSound.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "SndInterface_Base.h"
#include "SndWad.h"
#include "ZCore.h"
#include "ZStdLib.h"
#include "eesif.h"
#include "iopaudio.h"
#include "iopmemory.h"

namespace {

bool goOn(char*, int, const char*, const char*, const char*, int) { return false; }
void quiet(const char*) {}
const ZCore::Platform kQuiet = {goOn, quiet};

// The package lives in memory (the host's memory file tree): nothing
// reaches the disk, so an input costs what the loader costs.
constexpr const char* kRoot = "/sndwad-fuzz/data";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZCore::setPlatform(&kQuiet);
  static bool started = false;
  if (!started) {
    started = true;
    host::fsSetBackend(host::FsBackend::kMemory);
    host::filesSetDataRoot(kRoot);
    host::filesSetWriteRoot("/sndwad-fuzz/write");
    FUZZ_CHECK(host::fsMkdirs(kRoot, "levels/fz") == 0);
    FUZZ_CHECK(GameSound::instance()->init());
  }
  std::vector<uint8_t> image(data, data + size);
  SndWad wad;
  if (wad.SetDataPtr(image.data(), static_cast<uint32_t>(image.size()))) {
    const int n = static_cast<int>(wad.GetFileCount());
    FUZZ_CHECK(wad.GetDirectorySize() <= size);
    for (int i = 0; i < n; ++i) {
      const char* name = wad.GetFileName(i);
      FUZZ_CHECK(name != nullptr);
      wad.GetFileExtension(i);
      wad.GetFileOffset(i);
      wad.GetFileSize(i);
      wad.SetFileRuntimeReference(i, static_cast<int>(wad.GetFileRuntimeReference(i) + 1));
      FUZZ_CHECK(wad.FindFileIndex(name) <= i);
    }
    wad.GetFileName(n);
    wad.FindFileIndex("x.zs");
  }
  const int fd = host::fsOpen(kRoot, "levels/fz/fz.sad", O_WRONLY | O_CREAT | O_TRUNC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(host::fsWrite(fd, data, size) == static_cast<long long>(size));
  FUZZ_CHECK(host::fsClose(fd) == 0);
  const uint32_t freeBefore = iopHeapLargestFree();
  GameSound* gs = GameSound::instance();
  const int banksBefore = iopAudioBanksHeld();
  const uint32_t soundMemoryBefore = iopAudioSoundMemoryUsed();
  if (gs->loadLevelWad("fz")) {
    // A bank's run-time reference is recorded exactly when the module
    // attached it; banks that did not load left nothing in the module.
    const SndWad& kept = gs->getLevelWad();
    int banks = 0;
    for (int i = 0; i < static_cast<int>(kept.GetFileCount()); ++i) {
      const char* ext = kept.GetFileExtension(i);
      if (!ext || zstricmp(ext, "bnk") != 0) continue;
      const int reference = static_cast<int>(kept.GetFileRuntimeReference(i));
      if (reference == 0) continue;
      FUZZ_CHECK(iopAudioBankAttached(reference));
      ++banks;
    }
    FUZZ_CHECK(iopAudioBanksHeld() == banksBefore + banks);
    int s = 0;
    const unsigned ref = gs->searchWadsForFile("a.zm", &s);
    if (ref) sceSifFreeIopHeap(ref);
    gs->unloadLevelWad();
  }
  // Whatever the package held, its IOP memory, bank slots and sound memory
  // are given back (the removals go to the module with the next update).
  FUZZ_CHECK(iopHeapLargestFree() == freeBefore);
  gs->getInterface()->update();
  FUZZ_CHECK(iopAudioBanksHeld() == banksBefore && iopAudioSoundMemoryUsed() == soundMemoryBefore);
  return 0;
}
