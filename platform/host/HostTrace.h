// Call trace of the host stand-ins.
//
// Every stand-in records the calls it serves here as one text line
// ("name(arguments)") while tracing is on, so that a test can compare the
// order and arguments of the calls a subsystem made with a golden list.
// Tracing is off by default: a line costs an allocation, and the memory
// manager's statistics must not move in programs that do not ask for it.
//
// Main thread only, like the code that calls the stand-ins; a stand-in that
// serves another thread takes the trace lock itself (traceCall is locked).
#pragma once
#include <atomic>
#include <string>
#include <vector>

namespace host {

namespace detail {
extern std::atomic<bool> g_traceEnabled;  // traceEnable's switch
}  // namespace detail

void traceEnable(bool on);
// Looked at on every stand-in call, so read in place.
inline bool traceEnabled() { return detail::g_traceEnabled.load(std::memory_order_relaxed); }

// Records "name(formatted arguments)"; does nothing while tracing is off.
void traceCall(const char* name, const char* format = nullptr, ...)
    __attribute__((format(printf, 2, 3)));

// A copy of the lines recorded since the last clear.
std::vector<std::string> traceLines();
void traceClear();

}  // namespace host
