/*
 * Keeps one process-wide list of call lines behind an atomic switch. traceCall tests the switch
 * before formatting anything, builds its line in local storage and takes g_lock only to append it;
 * traceLines and traceClear take the same lock to copy or empty the list.
 */
#include "HostTrace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace host {
namespace detail {
std::atomic<bool> g_traceEnabled{false};
}  // namespace detail
namespace {
std::mutex g_lock;
std::vector<std::string>& lines() {
  static std::vector<std::string>* s = new std::vector<std::string>();  // never destroyed: stand-ins may trace during exit
  return *s;
}
}  // namespace

void traceEnable(bool on) { detail::g_traceEnabled.store(on); }

void traceCall(const char* name, const char* format, ...) {
  if (!traceEnabled()) return;
  char args[512] = "";
  if (format) {
    va_list ap;
    va_start(ap, format);
    // Arguments past 511 characters are cut off.
    std::vsnprintf(args, sizeof args, format, ap);
    va_end(ap);
  }
  std::string line = name;
  line += '(';
  line += args;
  line += ')';
  std::lock_guard<std::mutex> guard(g_lock);
  lines().push_back(std::move(line));
}

std::vector<std::string> traceLines() {
  std::lock_guard<std::mutex> guard(g_lock);
  return lines();
}

void traceClear() {
  std::lock_guard<std::mutex> guard(g_lock);
  lines().clear();
}

}  // namespace host
