// Any bytes as a movie file played through PlayMovie with its sound, the
// console reset to a program's start for each input: the player reads,
// demultiplexes, decodes, shows and sounds only inside its buffers, and the
// movie always ends within a bounded number of fields (the file's own
// length at 30 pictures a second, with the player's ten-second limits).
// Nothing looks at the pictures: the GS reads every list the player sends
// but draws no pixel (its memory and fields stay as reset left them). The
// console is a consumer one, as shipped: the player's block comes from the
// large-block store (poisoned for the sanitizer outside what is lent), not
// a fresh host allocation for every input.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ConsoleReset.h"
#include "FuzzCheck.h"
#include "HostClock.h"
#include "MoviePlayer.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "eegs.h"

namespace {

// The movie's folder under a data root of this process's own.
std::string& root() {
  static std::string r = [] {
    char folder[] = "/tmp/movie_fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    const std::string movies = std::string(folder) + "/movies";
    FUZZ_CHECK(mkdir(movies.c_str(), 0777) == 0);
    return std::string(folder);
  }();
  return r;
}

void quiet(const char*) {}
const ZCore::Platform kQuiet = {nullptr, quiet};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kMost = 128 * 1024;
  if (size > kMost) size = kMost;
  const std::string path = root() + "/movies/fuzz.pss";
  FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
  std::fclose(f);

  static const bool started = [] {
    eeGsSetPixelsDiscarded(true);
    SRBMemory::consumer = true;
    return true;
  }();
  (void)started;
  drivertest::resetConsole(root().c_str());
  // The player's release of its block arms the store's next hint: every
  // input starts with none armed, as the first.
  SRBMemory::hintXLMA(0);
  ZCore::setPlatform(&kQuiet);
  const uint64_t start = host::clockNow();
  PlayMovie("movies/fuzz.pss", false);
  const uint64_t took = host::clockNow() - start;
  ZCore::setPlatform(nullptr);
  FUZZ_CHECK(!moviePlayerOpen());
  FUZZ_CHECK(isWithAudio == 1);
  // Each picture needs at least its 4-byte start code and is shown for two
  // fields at 30 a second; the waits after the file is read, before the
  // display starts and for the last pictures each end within ten seconds.
  const uint64_t bound = (size / 4 + 2) * host::kClockNsPerSecond / 30 + 40 * host::kClockNsPerSecond;
  FUZZ_CHECK(took <= bound);
  return 0;
}
