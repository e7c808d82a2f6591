// The program play_demo_frontend (play_demo_frontend.cpp) as a function, so
// that a test can run it in its own process: see PlayDemoFrontEnd.cpp.
#pragma once
#include <cstdint>
#include <functional>

namespace harness {
class FrontEndHarness;
}

namespace playfe {

// Called once the run has reached its end, the harness still standing (the
// card, the game's state as the walk left them).
using AtEnd = std::function<void(harness::FrontEndHarness&)>;

// Called at every vertical blank of the run, after the program's own work at
// that blank, with the harness, the blank's number from the start of the run
// and the name of the screen whose loop runs (null between screens): a
// watcher of the run (a test) that leaves the run as it is.
using Observer = std::function<void(harness::FrontEndHarness&, uint64_t blank, const char* screen)>;

// Runs the walk as the command line says and returns the program's exit
// status (0 when the run reached its end).
int playDemoFrontEnd(int argc, char** argv, const AtEnd& atEnd = AtEnd(), const Observer& observer = Observer());

}  // namespace playfe
