// Fault injection for the host stand-ins.
//
// A test arms a failure for a named call ("sceOpen", "sysMalloc", ...): the
// stand-in asks faultShouldFail(name) each time it serves that call and
// fails the call when the answer is true. An armed entry lets `skip` calls
// pass, then fails the next `count` calls (count < 0: every call from then
// on), then disarms itself.
//
// The check costs one relaxed atomic load while nothing is armed, so hot
// stand-ins (the system heap) may ask on every call. No allocation happens
// here: the table is fixed, so arming a fault never disturbs the memory
// manager's statistics.
#pragma once

namespace host {

constexpr int kFaultSlots = 32;
constexpr int kFaultNameLength = 48;

// Arms (or re-arms) the entry for `call`. Returns false when the table is
// full or the name is too long.
bool faultArm(const char* call, int count = 1, int skip = 0);
void faultDisarm(const char* call);
void faultClear();

// Asked by a stand-in before it serves `call`; true means "fail this one".
bool faultShouldFail(const char* call);

// How many calls of `call` have been failed since it was armed.
int faultFailedCount(const char* call);

}  // namespace host
