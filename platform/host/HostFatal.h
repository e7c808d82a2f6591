// Fatal states of the console program on the host.
//
// On the console a fatal state (an allocation that cannot be met, another
// unrecoverable state, a failed assertion) ends in a screen of one colour
// shown for ever or a breakpoint trap. On the host:
//   - a headless run prints what the console would show and exits with a
//     distinct status, so scripts and tests see the failure and nothing hangs;
//   - a windowed run (when a drawer is installed) draws the colour through
//     the installed drawer until the window closes, then exits the same way.
// The line the system itself prints before a fatal screen ("REDSCREEN ...")
// is printed by its own code; these functions only end the run.
#pragma once
#include <cstdint>

namespace host {

enum class FatalScreen { Red, Blue, Hang };

// Exit statuses of a headless run that reaches a fatal state.
constexpr int kExitRedScreen = 3;
constexpr int kExitBlueScreen = 4;
constexpr int kExitHang = 5;        // the console would idle in an endless loop
constexpr int kExitAssertion = 6;   // only when the trap signal is ignored

// Draws a fatal screen in a windowed run; returns when the window closed.
using FatalDrawer = void (*)(FatalScreen which, uint8_t r, uint8_t g, uint8_t b);
void setFatalDrawer(FatalDrawer drawer);

// Shows the fatal screen (windowed) or reports it (headless), then exits.
[[noreturn]] void fatalScreen(FatalScreen which, uint8_t r, uint8_t g, uint8_t b);

// The console's endless idle loop after an unrecoverable start-up error.
[[noreturn]] void fatalHang(const char* why);

// The breakpoint trap after a failed assertion: prints the report on
// standard error and raises SIGTRAP (a debugger stops here; without one the
// process ends with that signal).
[[noreturn]] void assertTrap(const char* report);

}  // namespace host
