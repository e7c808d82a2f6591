/*
 * Ends the process with a status that tells why. The fatal, frame-limit and quit functions print a
 * line on standard error and go through endRun, which runs the end hook, flushes and exits;
 * assertTrap runs the hook itself and raises its signal first. Taking the hook empties its slot,
 * so an installed hook runs at most once, whichever path takes it.
 */
#include "HostFatal.h"

#include <atomic>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace host {
namespace {
FatalDrawer g_drawer = nullptr;
std::atomic<uint64_t> g_frameLimit{0};
std::atomic<const char*> g_runningScreen{nullptr};
std::atomic<uint64_t> g_quitFrame{kNoQuitFrame};
std::atomic<bool> g_quitRequested{false};
std::atomic<RunEndHook> g_endHook{nullptr};
// Held by the thread that ends the run, never released: the process ends.
std::mutex g_ending;

[[noreturn]] void leave(int status) { endRun(status); }
}  // namespace

void setRunEndHook(RunEndHook hook) { g_endHook.store(hook); }

void endRun(int status) {
  g_ending.lock();
  // This thread still holds g_ending while the hook runs, so a hook that ended the run would lock
  // the mutex a second time.
  if (RunEndHook hook = g_endHook.exchange(nullptr)) hook(status);
  std::fflush(nullptr);
  // Skips atexit handlers and static destructors, which other threads still running could trip
  // over; hence the explicit flush before it.
  std::_Exit(status);
}

void setQuitFrame(uint64_t frame) { g_quitFrame.store(frame); }

uint64_t quitFrame() { return g_quitFrame.load(); }

void requestQuit() { g_quitRequested.store(true); }

bool quitRequested() { return g_quitRequested.load(); }

void clearQuit() {
  g_quitRequested.store(false);
  g_quitFrame.store(kNoQuitFrame);
}

bool quitDue(uint64_t blank) {
  const uint64_t frame = g_quitFrame.load();
  // With quit frame 120, blank 119 answers false, and 120 and every later blank true.
  return g_quitRequested.load() || (frame != kNoQuitFrame && blank >= frame);
}

void quitAt(uint64_t blank) {
  // What the program printed before the quit comes before this line in a
  // log that takes both streams.
  std::fflush(stdout);
  std::fprintf(stderr, "host: quit at vertical blank %" PRIu64 "\n", blank);
  leave(kExitQuit);
}

void setFatalDrawer(FatalDrawer drawer) { g_drawer = drawer; }

void fatalScreen(FatalScreen which, uint8_t r, uint8_t g, uint8_t b) {
  if (g_drawer) g_drawer(which, r, g, b);
  const char* name = which == FatalScreen::Red ? "red" : which == FatalScreen::Blue ? "blue" : "hang";
  std::fprintf(stderr, "host: fatal %s screen (%u, %u, %u)\n", name, r, g, b);
  leave(which == FatalScreen::Red ? kExitRedScreen : which == FatalScreen::Blue ? kExitBlueScreen : kExitHang);
}

void fatalHang(const char* why) {
  std::fprintf(stderr, "host: stopped for ever: %s\n", why ? why : "");
  leave(kExitHang);
}

void setFrameLimit(uint64_t frames) { g_frameLimit.store(frames); }

uint64_t frameLimit() { return g_frameLimit.load(); }

void frameLimitPassed(uint64_t blank) {
  (void)blank;
  const char* screen = g_runningScreen.load();
  std::fprintf(stderr, "host: frame limit of %" PRIu64 " vertical blanks passed in %s\n", g_frameLimit.load(),
               screen ? screen : "no screen");
  leave(kExitHang);
}

void setRunningScreen(const char* name) { g_runningScreen.store(name); }

const char* runningScreen() { return g_runningScreen.load(); }

void assertTrap(const char* report) {
  // The run's files are completed before the trap: without a debugger the
  // signal ends the process where it stands.
  if (RunEndHook hook = g_endHook.exchange(nullptr)) hook(kExitAssertion);
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", report ? report : "");
  // A process killed by the signal flushes no stdio buffers, so both streams are written out
  // first.
  std::fflush(stderr);
  std::raise(SIGTRAP);
  // Reached when the signal does not end the process; the hook's slot is already empty, so endRun
  // does not repeat it.
  leave(kExitAssertion);
}

}  // namespace host
