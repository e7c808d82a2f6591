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
//
// Every end of a run from inside it (a fatal state, the frame limit, a quit)
// goes through endRun: the launcher's end hook completes what the run writes
// (the PNG frames, the WAV file), standard output and error are flushed, and
// the process exits with the status at once, without unwinding the console
// program's threads.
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

// The frame limit of a run (host option --frame-limit): once the vertical
// blank after blank `frames` starts, the run prints
//   host: frame limit of <frames> vertical blanks passed in <screen>
// naming the running screen (or "no screen"), and exits with kExitHang, so
// a screen that waits for ever (a modal loop no input ends) cannot hang a
// test or a script. 0 (the default) sets no limit. The clock checks it at
// every vertical blank.
void setFrameLimit(uint64_t frames);
uint64_t frameLimit();
[[noreturn]] void frameLimitPassed(uint64_t blank);

// The name of the screen whose frame loop runs, for the frame limit's line.
// The name is not copied: give a string that outlives its use (a literal).
// Null: no screen.
void setRunningScreen(const char* name);
const char* runningScreen();

// Names a screen for as long as the object lives, then puts back the name
// it replaced (screens run inside each other's loops).
class RunningScreen {
 public:
  explicit RunningScreen(const char* name) : m_previous(runningScreen()) { setRunningScreen(name); }
  ~RunningScreen() { setRunningScreen(m_previous); }
  RunningScreen(const RunningScreen&) = delete;
  RunningScreen& operator=(const RunningScreen&) = delete;

 private:
  const char* m_previous;
};

// Quitting. A run quits when the vertical blank of its quit frame starts
// (the input script's "<frame> quit", armed by the launcher; frame 0 quits
// at the first blank) or at the first blank after requestQuit (the window
// closed). The clock checks both at every vertical blank, before the frame
// limit, so a quit on the blank that passes the limit still answers 0. The
// run prints
//   host: quit at vertical blank <n>
// on standard error and ends with kExitQuit.
constexpr int kExitQuit = 0;
constexpr uint64_t kNoQuitFrame = ~uint64_t{0};
void setQuitFrame(uint64_t frame);  // kNoQuitFrame (the default): none
uint64_t quitFrame();
// Any thread; the run ends at the next vertical blank. clearQuit forgets a
// request and the quit frame (tests).
void requestQuit();
bool quitRequested();
void clearQuit();
// True when vertical blank `blank` ends the run (the quit frame has come or
// a quit was asked for).
bool quitDue(uint64_t blank);
[[noreturn]] void quitAt(uint64_t blank);

// The end hook: called once, on the ending thread, before the process exits
// from inside the run (endRun), with the status it will exit with. It must
// not end the run itself. Null: none.
using RunEndHook = void (*)(int status);
void setRunEndHook(RunEndHook hook);
// Ends the run with `status` (any thread): the hook, the flush, the exit. A
// second thread that ends the run meanwhile waits for the first one's exit.
[[noreturn]] void endRun(int status);

// The breakpoint trap after a failed assertion: runs the end hook, prints
// the report on standard error and raises SIGTRAP (a debugger stops here;
// without one the process ends with that signal).
[[noreturn]] void assertTrap(const char* report);

}  // namespace host
