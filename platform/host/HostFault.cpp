/*
 * Keeps a fixed table of named faults and decides, call by call, which ones fail. The table is
 * read and changed under g_lock, while g_armed mirrors how many entries can still fail, letting
 * faultShouldFail skip the lock when there are none. An entry that has run out keeps its slot and
 * failure count until it is armed again or faultClear empties the table.
 */
#include "HostFault.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace host {
namespace {
struct Entry {
  char name[kFaultNameLength];
  int skip;
  int count;   // calls still to fail; < 0 fails for ever
  int failed;
  bool used;
};
Entry g_table[kFaultSlots];
std::atomic<int> g_armed{0};
std::mutex g_lock;

Entry* find(const char* call) {
  for (Entry& e : g_table)
    if (e.used && std::strcmp(e.name, call) == 0) return &e;
  return nullptr;
}
void recount() {
  int n = 0;
  for (const Entry& e : g_table) n += e.used && e.count != 0;
  g_armed.store(n);
}
}  // namespace

bool faultArm(const char* call, int count, int skip) {
  // The longest name is 47 characters, leaving room for the closing zero.
  if (std::strlen(call) >= static_cast<size_t>(kFaultNameLength)) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  Entry* e = find(call);
  if (!e) {
    for (Entry& slot : g_table)
      if (!slot.used) { e = &slot; break; }
    if (!e) return false;
  }
  std::strcpy(e->name, call);
  e->used = true;
  e->skip = skip < 0 ? 0 : skip;
  e->count = count;
  e->failed = 0;
  recount();
  return true;
}

void faultDisarm(const char* call) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (Entry* e = find(call)) e->count = 0;
  recount();
}

void faultClear() {
  std::lock_guard<std::mutex> guard(g_lock);
  for (Entry& e : g_table) e = Entry{};
  g_armed.store(0);
}

namespace {
// The locked part, kept out of line so the common "nothing armed" check in
// faultShouldFail stays a load and a branch.
__attribute__((noinline)) bool shouldFailArmed(const char* call) {
  std::lock_guard<std::mutex> guard(g_lock);
  Entry* e = find(call);
  if (!e || e->count == 0) return false;
  // With skip 1 and count 2, the first call passes, the next two fail and the fourth passes.
  if (e->skip > 0) { --e->skip; return false; }
  if (e->count > 0) --e->count;
  ++e->failed;
  if (e->count == 0) recount();
  return true;
}
}  // namespace

bool faultShouldFail(const char* call) {
  // Relaxed order is enough because this is only a hint: the entry itself is read under the lock.
  if (g_armed.load(std::memory_order_relaxed) == 0) return false;
  return shouldFailArmed(call);
}

int faultFailedCount(const char* call) {
  std::lock_guard<std::mutex> guard(g_lock);
  const Entry* e = find(call);
  return e ? e->failed : 0;
}

}  // namespace host
