// The level sound package: the input attached as a package image (every
// accessor and look-up over what attaches), then loaded as the level's
// package by the sound front end (banks through the library, IOP files into
// IOP memory), and unloaded. Reports go on instead of stopping.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "GameSound.h"
#include "HostFiles.h"
#include "SndWad.h"
#include "ZCore.h"
#include "eesif.h"
#include "iopmemory.h"

namespace {

bool goOn(char*, int, const char*, const char*, const char*, int) { return false; }
void quiet(const char*) {}
const ZCore::Platform kQuiet = {goOn, quiet};

std::string& root() {
  static std::string r;
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZCore::setPlatform(&kQuiet);
  static bool started = false;
  if (!started) {
    started = true;
    root() = "/tmp/sndwad_fuzz." + std::to_string(::getpid());
    mkdir(root().c_str(), 0755);
    mkdir((root() + "/levels").c_str(), 0755);
    mkdir((root() + "/levels/fz").c_str(), 0755);
    host::filesSetDataRoot(root().c_str());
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
  std::FILE* f = std::fopen((root() + "/levels/fz/fz.sad").c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  const uint32_t freeBefore = iopHeapLargestFree();
  GameSound* gs = GameSound::instance();
  if (gs->loadLevelWad("fz")) {
    int s = 0;
    const unsigned ref = gs->searchWadsForFile("a.zm", &s);
    if (ref) sceSifFreeIopHeap(ref);
    gs->unloadLevelWad();
  }
  // Whatever the package held, its IOP memory is given back.
  FUZZ_CHECK(iopHeapLargestFree() == freeBefore);
  return 0;
}
