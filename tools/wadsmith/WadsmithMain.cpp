/*
 * Passes the level names in turn through one RWWrapper, whose work buffer is kept between builds;
 * a failed build is only counted, while a failed kit start ends the run.
 */
#include "WadsmithMain.h"

#include <cstdio>

#include "RWWrapper.h"
#include "ZString.h"

namespace {
// Read by the usage text alone: a level not listed here, such as "crigwick", still builds.
const char* const kLevelNames[] = {
    "basement", "boxpush", "zibsroom", "corridor", "dmplst",   "dmwater",  "doormaze",
    "garbage",  "himilaya", "maindest", "mainst",   "qmblrpst", "pgarage",  "rooftop",
    "vekpaper", "dreskflr", "sewers",   "slide",    "torvoapt", "trainsim",
};

void printUsage() {
  std::printf("USAGE\n\n");
  std::printf("wadsmith LEVELNAME\n\n");
  std::printf("LEVELNAME = \n");
  for (const char* name : kLevelNames) std::printf("\t%s\n", name);
}
}  // namespace

int wadsmithMain(int argc, char** argv) {
  RWWrapper wrapper;
  if (argc < 2) {
    printUsage();
    return 0;
  }
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    std::printf("\nCreating Wad file for %s\n", argv[i]);
    if (!wrapper.startRenderWare()) {
      std::printf("RenderWare not initialized\n");
      // No stopRenderWare here: a failed start has already put the engine back to off.
      return 1;
    }
    ZGString level(argv[i]);
    if (!wrapper.buildWad(level)) {
      std::printf("ERROR - Wad file for %s not built\n", argv[i]);
      ++failed;
    }
    wrapper.stopRenderWare();
    std::printf("Done\n");
  }
  // Not the count itself: 256 failures would reach a POSIX parent as status 0.
  return failed ? 1 : 0;
}
