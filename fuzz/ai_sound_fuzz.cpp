// libFuzzer target: the AI's reads of sound data into IOP memory. The input
// is a file of the disc's sound folder, read whole by CAIManager::LoadMIDIData
// (its length, the IOP memory for it, the read), and then the level's sound
// package, whose "fz.zm" LoadMIDIData takes over when the package holds it.
// Every outcome is either the file whole in IOP memory or null with size 0;
// the IOP memory taken is given back within the input. Reports go on
// instead of stopping.
#include <fcntl.h>
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "AsyncFileSystem.h"
#include "CAIManager.h"
#include "FuzzCheck.h"
#include "GameSound.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "ZCore.h"
#include "eesif.h"
#include "iopmemory.h"

namespace {

bool goOn(char*, int, const char*, const char*, const char*, int) { return false; }
void quiet(const char*) {}
const ZCore::Platform kQuiet = {goOn, quiet};

// The files live in memory (the host's memory file tree).
constexpr const char* kRoot = "/ai-sound-fuzz/data";

void writeFile(const char* path, const uint8_t* data, size_t size) {
  const int fd = host::fsOpen(kRoot, path, O_WRONLY | O_CREAT | O_TRUNC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(size == 0 || host::fsWrite(fd, data, size) == static_cast<long long>(size));
  FUZZ_CHECK(host::fsClose(fd) == 0);
}

void freeIop(uint8_t* p) { sceSifFreeIopHeap(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p))); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  ZCore::setPlatform(&kQuiet);
  static bool started = false;
  if (!started) {
    started = true;
    host::fsSetBackend(host::FsBackend::kMemory);
    host::filesSetDataRoot(kRoot);
    host::filesSetWriteRoot("/ai-sound-fuzz/write");
    FUZZ_CHECK(host::fsMkdirs(kRoot, "levels/fz") == 0);
    FUZZ_CHECK(host::fsMkdirs(kRoot, "sound") == 0);
    AsyncFileSystem::instance();
    FUZZ_CHECK(GameSound::instance()->init());
  }
  CAIManager* ai = CAIManager::instance();
  const uint32_t freeBefore = iopHeapLargestFree();

  writeFile("sound/fz.mid", data, size);
  int got = -1;
  uint8_t* p = ai->LoadMIDIData("fz.mid", &got);
  if (p) {
    FUZZ_CHECK(got == static_cast<int>(size));
    std::vector<uint8_t> back(size);
    FUZZ_CHECK(iopMemoryRead(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)), back.data(),
                             static_cast<uint32_t>(size)));
    FUZZ_CHECK(std::memcmp(back.data(), data, size) == 0);
    freeIop(p);
  } else {
    FUZZ_CHECK(got == 0);
  }

  writeFile("levels/fz/fz.sad", data, size);
  GameSound* gs = GameSound::instance();
  if (gs->loadLevelWad("fz")) {
    // Every sequence and stream piece of the package taken over (a bank
    // stays the package's).
    const SndWad& wad = gs->getLevelWad();
    for (int i = 0; i < static_cast<int>(wad.GetFileCount()) && i < 64; ++i) {
      const char* ext = wad.GetFileExtension(i);
      const char* name = wad.GetFileName(i);
      if (!ext || !name || (strcasecmp(ext, "zm") != 0 && strcasecmp(ext, "zs") != 0)) continue;
      got = -1;
      p = ai->LoadMIDIData(name, &got);
      if (p)
        freeIop(p);
      else
        FUZZ_CHECK(got == 0);
    }
    gs->unloadLevelWad();
  }
  FUZZ_CHECK(iopHeapLargestFree() == freeBefore);
  ZCore::setPlatform(nullptr);
  return 0;
}
