// The host options of the console programs: what the host layer lets the
// person running the game choose, never options of the console program
// itself (docs/host-options.md).
//
//   --data-root <dir>    the data root (host-files.md)
//   --data-overlay <dir> the data overlay, read before the data root
//   --write-root <dir>   the write root
//   --seed <n>           the seed of the program's one random sequence,
//                        0 to 4294967295 (decimal, or hexadecimal with 0x)
//   --frame-limit <n>    past n vertical blanks the run stops with a line
//                        naming the running screen and status 5 (HostFatal.h);
//                        1 to 4294967295
//   --input-script <file> the pads' script (docs/input-script.md)
//   --frames <dir>       presented frames written as PNG into dir
//   --frames-every <n>   every nth presented frame only (1 to 4294967295;
//                        only with --frames)
//   --audio-wav <file>   the mixed sound as a WAV file
//   --window             the SDL window instead of a headless run (no value)
//
// Each option with a value may also be written "--name=value". The program
// applies what it needs: the roots and the frame limit are set here when
// the parse succeeds; the rest is the launcher's (HostMain.h) to apply, and
// the seed the program's to hand to the core library's seed setter before
// anything draws a random number. Main thread, at start-up.
#pragma once
#include <cstdint>
#include <string>

namespace host {

struct HostOptions {
  bool hasSeed = false;
  uint32_t seed = 1;
  uint64_t frameLimit = 0;  // 0: not given
  std::string dataRoot;   // empty: not given
  std::string dataOverlay;
  std::string writeRoot;
  std::string inputScript;  // empty: not given
  std::string framesDir;
  uint64_t framesEvery = 1;
  std::string audioWav;
  bool window = false;
};

// The usage lines of the host options, for a program's message after a
// refused option.
const char* hostOptionsUsage();

// Parses argv[1 .. argc - 1]. False, with `error` naming the argument, on an
// unknown option, a missing or malformed value, an option given twice or
// --frames-every without --frames; nothing is applied then. On success the roots and the frame limit given
// are set.
bool parseHostOptions(int argc, const char* const* argv, HostOptions* out, std::string* error);

}  // namespace host
