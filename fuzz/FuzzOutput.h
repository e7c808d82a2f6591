// The standard output of a fuzz run. libFuzzer's -close_fd_mask=1 points it
// at /dev/null before the first input; a replay of one input leaves it as it
// is. A target whose readers report through the core's debug text prints
// the reports only while they go somewhere: composing each report a second
// time for /dev/null was a good part of what a report cost.
#pragma once
#include <sys/stat.h>

#include <cstdio>

namespace fuzzoutput {

// True when the standard output is /dev/null.
inline bool discarded() {
  struct stat out, null;
  return fstat(1, &out) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(out.st_mode) && out.st_rdev == null.st_rdev;
}

// Whether the reports print, decided at the first input (after libFuzzer set
// the output up); they print during the start-up's own runs.
inline bool& printing() {
  static bool on = true;
  return on;
}
inline void firstInput() {
  static const bool decided = (printing() = !discarded(), true);
  (void)decided;
}

// The core's debug text, as the console form prints it, while it goes
// somewhere.
inline void debugWrite(const char* text) {
  if (printing()) std::fputs(text, stdout);
}

}  // namespace fuzzoutput
