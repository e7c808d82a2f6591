// The launcher of the console programs (quimblegame and its variants): the
// Linux main() hands its command line and the console program's entry to
// programMain, which makes the host the console would have been, runs the
// entry and answers the process's exit status.
//
//   int main(int argc, char** argv) { return host::programMain(argc, argv, consoleMain); }
//
// What programMain does, in order (docs/host-options.md):
//   1. reads the host options (HostOptions.h); a bad one: a line naming it
//      and the usage on standard error, status 2;
//   2. --window: opens the SDL window (platform/window) on this thread, the
//      process's main thread; a build without it, or SDL failing to start:
//      a line saying why, status 7;
//   3. loads --input-script into the pad library and arms its quit frame;
//      makes the --frames folder; opens the --audio-wav file (any of them
//      failing: a line, status 2); pad 0 holds a DualShock from the start
//      (the script may unplug it);
//   4. installs the rasterising device (one drawing thread per processor)
//      for the graphics kit, and the presenters: the PNG writer of every
//      Nth presented frame (--frames, --frames-every), the window's; the
//      WAV writer among the audio module's sinks;
//   5. runs the entry: headless on this thread with the virtual clock
//      unpaced (every wait for a vertical blank advances it at once), or
//      with --window on a thread of its own, the clock paced at 60 Hz,
//      while this thread runs the window;
//   6. once the entry returns: the drawing finished, the PNG and WAV files
//      complete and closed, everything installed taken back; the status is
//      the one the entry set (setExitStatus), 0 by default.
// A run that ends from inside (the script's quit or the window closed:
// status 0; the frame limit: 5; a fatal screen: 3 to 6, HostFatal.h)
// completes and closes the same files first, through the end hook.
//
// The entry is the console program's main: no arguments, and its return
// value is ignored (the console's main returns 0 always); the launcher
// decides the status. Called once per process.
#pragma once
#include <cstdint>

namespace host {

// Exit statuses the launcher answers besides the quit (kExitQuit, 0) and
// the fatal ones (HostFatal.h).
constexpr int kExitFailedRun = 1;   // the entry reported a failed run
constexpr int kExitBadOption = 2;   // a host option, or a file it names
constexpr int kExitNoWindow = 7;    // --window could not be had

using ProgramEntry = int (*)();

// The process's main(): see above. argv[0] names the program in messages.
int programMain(int argc, char** argv, ProgramEntry entry);

// The seed of the program's one random sequence (--seed; 1 when not
// given): the program hands it to the core library's seed setter before
// anything draws a random number. Valid from the entry's start.
uint32_t programSeed();
bool programSeedGiven();

// The status the launcher answers when the entry returns: 0 (a run that
// ended as it should) or 1 (a failed run); any other value counts as 1.
// The entry's thread; the last call wins.
void setExitStatus(int status);
int exitStatus();

}  // namespace host
