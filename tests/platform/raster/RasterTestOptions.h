// Options of the rasterising device's test program, read from its command
// line before GoogleTest's:
//   --frames DIR       every frame a test shows is also written to
//                      DIR/<suite>.<test>/frame-NNNNNN.png
//   --update-goldens   golden images that differ (or are missing) are
//                      rewritten instead of failing: review each by eye
//                      before committing it
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace rastertest {
struct Options {
  const char* framesDir = nullptr;
  bool updateGoldens = false;
};
Options& options();

// The running test's frames folder, DIR/<suite>.<test>, with --frames;
// empty without it.
inline std::string testFramesFolder() {
  if (!options().framesDir) return std::string();
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  return std::string(options().framesDir) + "/" + info->test_suite_name() + "." + info->name();
}
}  // namespace rastertest
