// The console put back to the start of a program run for the movie player's
// tests, benchmark and fuzz target: every module's state, the kernel, the
// disc, the host's display, faults and trace, the player, the random
// sequence; the first pad plugged in and its port opened.
#pragma once

namespace drivertest {

// Everything back to the start of a program run; the data root set to
// `dataRoot` (null: the bundled demo data); the first pad plugged in and its
// port opened.
void resetConsole(const char* dataRoot = nullptr);

}  // namespace drivertest
