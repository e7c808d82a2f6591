#include "HostFatal.h"

#include <atomic>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace host {
namespace {
FatalDrawer g_drawer = nullptr;
std::atomic<uint64_t> g_frameLimit{0};
std::atomic<const char*> g_runningScreen{nullptr};

[[noreturn]] void leave(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}
}  // namespace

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
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", report ? report : "");
  std::fflush(stderr);
  std::raise(SIGTRAP);
  leave(kExitAssertion);
}

}  // namespace host
