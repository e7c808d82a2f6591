// The rasterising device's test program: its own options, then GoogleTest.
#include <gtest/gtest.h>

#include <cstring>

#include "RasterTestOptions.h"

namespace rastertest {
// Keeps one function-local Options that main fills before any test runs, compacting argv so
// GoogleTest sees only what is left.
Options& options() {
  static Options o;
  return o;
}
}  // namespace rastertest

int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    // A trailing --frames with no folder after it falls through and is kept for GoogleTest.
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      rastertest::options().framesDir = argv[++i];
    } else if (std::strcmp(argv[i], "--update-goldens") == 0) {
      rastertest::options().updateGoldens = true;
    } else {
      // kept never passes i, so this overwrites only entries already read.
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
