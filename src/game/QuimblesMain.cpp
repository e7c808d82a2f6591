// The game program quimblegame: the console entry, run by the host's
// launcher (platform/host/HostMain.h), which parses the host options,
// installs the frame presenters, the sound sinks and the window, runs the
// entry and turns the run's end into the program's exit status.
//
// The console entry, in this order: the memory manager started and put on
// the system heap (the static initialisers, which the language ran before
// the entry from the system heap, made nothing of the game's own heaps),
// the static heaps made and the system heap left; "Start of Quimbleton";
// the application built on the entry's stack and run; a failed run is
// reported ("Quimbleton application has failed to run()") and the launcher
// told (status 1); the memory manager's statistics, "End of Quimbleton",
// and 0 in every case. The vector unit's micro-program is not uploaded:
// its routines (sine, cosine, square root) run on the main processor.
//
// A headless run is deterministic: the virtual clock moves only as the
// program waits for it, and at each vertical blank the disc's operations
// in flight are let finish (a disc that is never late), so two runs with
// the same data, input script and seed give the same frames and sound.
#include "GameSound.h"
#include "HostClock.h"
#include "HostMain.h"
#include "QuimblesApplication.h"
#include "QuimblesGameSound.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "ZMath.h"

namespace {

// Lets the file system's operations finish at each vertical blank of a
// headless run. A movie's blanks run on the movie's threads, which hold the
// processor the disc thread would need: an operation in flight when a movie
// starts is let finish at the first blank after it.
class SettleFiles : public host::ClockListener {
 public:
  void clockVBlank(uint64_t, uint64_t) override {
    if (!host::clockPaced()) QuimblesGameSound::waitForFileOperations();
  }
};

int quimblesMain() {
  SRBMemory::initialize();
  SRBMemory::useSysMalloc(true);
  SRBMemory::initializeStaticAllocators();
  SRBMemory::useSysMalloc(false);
  ZSetRandSeed(host::programSeed());
  SettleFiles settle;
  host::clockAddListener(&settle);
  ZCore::dprintf("Start of Quimbleton\n");
  {
    QuimblesApplication application;
    if (!application.run()) {
      ZCore::dprintf("Quimbleton application has failed to run()\n");
      host::setExitStatus(1);
    }
    SRBMemory::dumpStatistics();
    ZCore::dprintf("End of Quimbleton\n");
  }
  host::clockRemoveListener(&settle);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return host::programMain(argc, argv, quimblesMain); }
