// The program play_demo_frontend (play_demo_frontend.cpp) as a function, so
// that a test can run it in its own process: see PlayDemoFrontEnd.cpp.
#pragma once
#include <functional>

namespace harness {
class FrontEndHarness;
}

namespace playfe {

// Called once the run has reached its end, the harness still standing (the
// card, the game's state as the walk left them).
using AtEnd = std::function<void(harness::FrontEndHarness&)>;

// Runs the walk as the command line says and returns the program's exit
// status (0 when the run reached its end).
int playDemoFrontEnd(int argc, char** argv, const AtEnd& atEnd = AtEnd());

}  // namespace playfe
