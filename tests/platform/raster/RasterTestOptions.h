// Options of the rasterising device's test program, read from its command
// line before GoogleTest's:
//   --frames DIR       every frame a test shows is also written to
//                      DIR/<suite>.<test>/frame-NNNNNN.png
//   --update-goldens   golden images that differ (or are missing) are
//                      rewritten instead of failing: review each by eye
//                      before committing it
#pragma once

namespace rastertest {
struct Options {
  const char* framesDir = nullptr;
  bool updateGoldens = false;
};
Options& options();
}  // namespace rastertest
