/*
 * Models the SIF in-process: a client is bound to a server record, and a call goes straight to
 * iopCallServer or is parked in a table until the client's status poll serves it. Four atomic
 * flags decide which services answer; a reboot drops them all and raises the boot count, which
 * makes older bindings useless. Start-up after a reboot runs in order: sceSifSyncIop until it
 * answers 1, sceSifInitRpc, then the loader reset, the heap and fresh binds. Separate mutexes
 * guard the boot state, the held calls and the DMA table.
 */
#include "eesif.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "HostFault.h"
#include "HostTrace.h"
#include "eefileio.h"
#include "iopmemory.h"
#include "iopserver.h"

namespace {

// Both counters are incremented before use, so the first id is 1 and 0 stays free to mean failure.
std::atomic<int> g_nextModuleId{0};
std::atomic<unsigned int> g_nextDmaId{0};

// Transfers that still answer "running": their id and the polls left.
struct RunningDma {
  unsigned int id;  // 0: the entry is free
  int pollsLeft;
};
// Guards the table, the next slot and the scripted poll count below.
std::mutex g_dmaLock;
RunningDma g_runningDma[kSifMaxRunningDma];
// The table is used as a ring: the slot wraps to 0 after the last entry, so a new transfer
// overwrites the oldest one, which then reports itself completed.
int g_nextDmaSlot = 0;
int g_scriptDmaPolls = 0;

// The low six bits must be clear: 0x1040 passes, 0x1044 leaves 4 and fails.
bool aligned64(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 63u) == 0; }

// The module's file name: what follows the last separator of the device
// path, without a ";1" version suffix. False when it does not fit.
bool moduleFileName(const char* path, char* name, size_t room) {
  // For "cdrom0:\IOP\MODULES\IOPRP23.IMG;1" base ends up at "IOPRP23.IMG;1", and the ';' cuts the
  // length to 11.
  const char* base = path;
  for (const char* c = path; *c; ++c)
    if (*c == '/' || *c == '\\' || *c == ':') base = c + 1;
  size_t n = std::strlen(base);
  const char* version = std::strchr(base, ';');
  if (version) n = static_cast<size_t>(version - base);
  // Equality fails too, since the terminator needs a byte: 63 characters are the longest name for
  // a 64-byte buffer.
  if (n >= room) return false;
  std::memcpy(name, base, n);
  name[n] = 0;
  return true;
}

// A no-wait call that its server holds: everything needed to serve it later.
struct HeldCall {
  // Only pointers are kept, here and for the buffers, so the caller must keep the client record
  // and both buffers alive and in place until the call is served or dropped.
  SifRpcClientData_t* client;  // null: the entry is free
  SifRpcServerData_t* server;
  unsigned int fno;
  void* send;
  int ssize;
  void* receive;
  int rsize;
  SifRpcEndFunc_t endFunc;
  void* endParam;
  int pollsLeft;  // kSifHoldUntilReleased: until released; 0: served at the next poll
};

struct HoldSetting {
  unsigned int serverId;
  int polls;  // 0: the entry is free
};

// Guards both tables below; heldOf and holdFor expect the caller to hold it.
std::mutex g_heldLock;
HeldCall g_held[kSifMaxHeldCalls];
HoldSetting g_holds[kSifMaxHeldCalls];

HeldCall* heldOf(const SifRpcClientData_t* client) {
  for (HeldCall& h : g_held)
    if (h.client && h.client == client) return &h;
  return nullptr;
}

int holdFor(unsigned int serverId) {
  for (const HoldSetting& s : g_holds)
    if (s.polls != 0 && s.serverId == serverId) return s.polls;
  return 0;
}

// The IOP's boot as the EE sees it (see Booting in eesif.h). The flags are
// read on every call, so they are atomics; changes happen under g_bootLock.
std::mutex g_bootLock;
std::atomic<unsigned int> g_boot{0};        // accepted reboots; a binding carries the boot it was made in
std::atomic<bool> g_rebooting{false};       // accepted, sceSifSyncIop has not answered done yet
std::atomic<bool> g_rpcUp{true};
std::atomic<bool> g_loaderUp{true};
std::atomic<bool> g_heapUp{true};
int g_syncPollsLeft = 0;      // "not yet" answers left in the reboot in progress
int g_scriptRefusals = 0;     // reboot requests still to refuse
int g_scriptSyncPolls = 0;    // "not yet" answers after each accepted reboot

// Two conditions, because they end separately: sceSifSyncIop clears g_rebooting, while g_rpcUp
// stays false until sceSifInitRpc.
bool rpcUsable() { return !g_rebooting.load() && g_rpcUp.load(); }
bool heapUsable() { return !g_rebooting.load() && g_heapUp.load(); }

// Call this without g_heldLock: the end function may start or poll another call, which takes that
// lock, and std::mutex is not recursive. A negative answer from the server skips the end function.
void serve(const HeldCall& call) {
  const int replied = iopCallServer(call.server, call.fno, static_cast<const uint8_t*>(call.send), call.ssize,
                                    static_cast<uint8_t*>(call.receive), call.rsize);
  if (replied >= 0 && call.endFunc) call.endFunc(call.endParam);
}

}  // namespace

int sceSifInitRpc(unsigned int mode) {
  host::traceCall("sceSifInitRpc", "%u", mode);
  std::lock_guard<std::mutex> guard(g_bootLock);
  if (g_rebooting) return -1;
  g_rpcUp = true;
  return 0;
}

int sceSifBindRpc(SifRpcClientData_t* client, unsigned int rpcNumber, unsigned int mode) {
  host::traceCall("sceSifBindRpc", "0x%x, %u", rpcNumber, mode);
  if (!client || host::faultShouldFail("sceSifBindRpc")) return -1;
  if (!rpcUsable()) return -1;
  client->rpcNumber = rpcNumber;
  client->mode = mode;
  // Stamps the binding so that sceSifCallRpc can tell it from one made before a reboot.
  client->boot = g_boot.load();
  client->server = iopFindServer(rpcNumber);
  return 0;
}

int sceSifCallRpc(SifRpcClientData_t* client, unsigned int fno, unsigned int mode, void* send, int ssize,
                  void* receive, int rsize, SifRpcEndFunc_t endFunc, void* endParam) {
  host::traceCall("sceSifCallRpc", "0x%x, %u, %d, %d", client ? client->rpcNumber : 0u, fno, ssize, rsize);
  if (!client || !client->server) return -1;
  // The boot test keeps a stale server pointer from being used: a client bound in boot 0 is
  // refused in boot 1 even after sceSifInitRpc has brought calls back.
  if (!rpcUsable() || client->boot != g_boot.load()) return -1;
  if (ssize < 0 || rsize < 0) return -1;
  if (ssize > 0 && (!send || !aligned64(send))) return -1;
  if (rsize > 0 && (!receive || !aligned64(receive))) return -1;
  if (host::faultShouldFail("sceSifCallRpc")) return -1;
  {
    std::lock_guard<std::mutex> guard(g_heldLock);
    if (heldOf(client)) return -1;  // one call in flight per client
    const int polls = (mode & SIF_RPC_M_NOWAIT) ? holdFor(client->rpcNumber) : 0;
    if (polls != 0) {
      for (HeldCall& h : g_held) {
        if (h.client) continue;
        // The poll that serves the call counts as one of the polls, hence the minus one: a hold of
        // 3 stores 2, so two polls answer 1 and the third serves the call and answers 0.
        h = HeldCall{client, client->server, fno, send, ssize, receive, rsize, endFunc, endParam,
                     polls == kSifHoldUntilReleased ? kSifHoldUntilReleased : polls - 1};
        return 0;
      }
      return -1;  // no room to hold it
    }
  }
  const int replied = iopCallServer(client->server, fno, static_cast<const uint8_t*>(send), ssize,
                                    static_cast<uint8_t*>(receive), rsize);
  if (replied < 0) return -1;
  if (endFunc) endFunc(endParam);
  return 0;
}

int sceSifCheckStatRpc(SifRpcClientData_t* client) {
  HeldCall call;
  {
    std::lock_guard<std::mutex> guard(g_heldLock);
    HeldCall* h = heldOf(client);
    // Nothing held means nothing in progress; a null client also ends here, as heldOf never
    // matches a free entry.
    if (!h) return 0;
    if (h->pollsLeft == kSifHoldUntilReleased) return 1;
    if (h->pollsLeft > 0) {
      --h->pollsLeft;
      return 1;
    }
    // The entry is copied and freed before the call is served, so the end function can start a new
    // call on the same client without being refused as already in flight.
    call = *h;
    h->client = nullptr;
  }
  serve(call);
  return 0;
}

void eeSifHoldCalls(unsigned int serverId, int polls) {
  std::lock_guard<std::mutex> guard(g_heldLock);
  HoldSetting* free = nullptr;
  for (HoldSetting& s : g_holds) {
    if (s.polls != 0 && s.serverId == serverId) {
      s.polls = polls;
      return;
    }
    // Remembers the first free entry but keeps scanning, because a setting for this server may
    // stand further on and a second one must not be added.
    if (s.polls == 0 && !free) free = &s;
  }
  if (free && polls != 0) *free = HoldSetting{serverId, polls};
}

int eeSifReleaseHeld(unsigned int serverId) {
  std::lock_guard<std::mutex> guard(g_heldLock);
  int n = 0;
  for (HeldCall& h : g_held) {
    if (!h.client || h.client->rpcNumber != serverId) continue;
    // Serves nothing here: the entry is only made due, and the server runs on the thread that next
    // polls the client.
    h.pollsLeft = 0;
    ++n;
  }
  return n;
}

int eeSifHeldCount() {
  std::lock_guard<std::mutex> guard(g_heldLock);
  int n = 0;
  for (const HeldCall& h : g_held)
    if (h.client) ++n;
  return n;
}

void eeSifResetHeldForTest() {
  {
    std::lock_guard<std::mutex> guard(g_heldLock);
    for (HeldCall& h : g_held) h.client = nullptr;
    for (HoldSetting& s : g_holds) s.polls = 0;
  }
  std::lock_guard<std::mutex> guard(g_bootLock);
  // g_boot and the id counters are left as they are, so a client bound in the current boot stays
  // usable and ids go on rising.
  g_rebooting = false;
  g_rpcUp = g_loaderUp = g_heapUp = true;
  g_syncPollsLeft = g_scriptRefusals = g_scriptSyncPolls = 0;
  std::lock_guard<std::mutex> dmaGuard(g_dmaLock);
  for (RunningDma& d : g_runningDma) d = RunningDma{0, 0};
  g_nextDmaSlot = 0;
  g_scriptDmaPolls = 0;
}

void eeSifScriptDmaPolls(int polls) {
  std::lock_guard<std::mutex> guard(g_dmaLock);
  g_scriptDmaPolls = polls > 0 ? polls : 0;
}

int sceSifLoadModule(const char* path, int argLength, const char* args) {
  (void)args;
  host::traceCall("sceSifLoadModule", "%s, %d", path ? path : "(null)", argLength);
  if (!path || argLength < 0) return -1;
  if (!rpcUsable() || !g_loaderUp.load()) return -1;
  if (host::faultShouldFail("sceSifLoadModule")) return -1;
  char name[64];
  if (moduleFileName(path, name, sizeof name)) iopLoadModule(name);
  // The id does not show that a server started: the result of iopLoadModule is not looked at, and
  // a name too long for the buffer skips it.
  return ++g_nextModuleId;
}

int sceSifLoadFileReset() {
  host::traceCall("sceSifLoadFileReset");
  // Raising this flag is not enough by itself, as sceSifLoadModule also asks rpcUsable.
  g_loaderUp = true;
  return 0;
}

int sceSifRebootIop(const char* imageName) {
  host::traceCall("sceSifRebootIop", "%s", imageName ? imageName : "(null)");
  if (!imageName) return 0;
  {
    std::lock_guard<std::mutex> guard(g_bootLock);
    // Tested under the lock that also covers the change below, so two simultaneous requests cannot
    // both be accepted.
    if (!rpcUsable()) return 0;
    if (g_scriptRefusals > 0) {
      --g_scriptRefusals;
      return 0;
    }
    if (host::faultShouldFail("sceSifRebootIop")) return 0;
    ++g_boot;
    g_rebooting = true;
    // The services go down before the held calls are dropped and iopReboot runs, so calls begun
    // from here on are refused while the servers disappear.
    g_rpcUp = g_loaderUp = g_heapUp = false;
    g_syncPollsLeft = g_scriptSyncPolls;
  }
  {
    std::lock_guard<std::mutex> guard(g_heldLock);
    for (HeldCall& h : g_held) h.client = nullptr;  // never served
  }
  eeFileIoCloseAll();
  iopReboot();
  return 1;
}

int sceSifSyncIop() {
  host::traceCall("sceSifSyncIop");
  std::lock_guard<std::mutex> guard(g_bootLock);
  if (!g_rebooting) return 1;
  // With 2 scripted polls the answers are 0, 0, then 1.
  if (g_syncPollsLeft > 0) {
    --g_syncPollsLeft;
    return 0;
  }
  // Ends only the reboot; the service flags stay down until their own start calls raise them.
  g_rebooting = false;
  return 1;
}

void eeSifScriptRebootRefusals(int refusals) {
  std::lock_guard<std::mutex> guard(g_bootLock);
  g_scriptRefusals = refusals > 0 ? refusals : 0;
}

void eeSifScriptSyncPolls(int polls) {
  std::lock_guard<std::mutex> guard(g_bootLock);
  g_scriptSyncPolls = polls > 0 ? polls : 0;
}

int sceSifInitIopHeap() {
  host::traceCall("sceSifInitIopHeap");
  if (host::faultShouldFail("sceSifInitIopHeap")) return -1;
  std::lock_guard<std::mutex> guard(g_bootLock);
  if (!rpcUsable()) return -1;
  g_heapUp = true;
  return 0;
}

uint32_t sceSifAllocIopHeap(unsigned int size) {
  host::traceCall("sceSifAllocIopHeap", "%u", size);
  if (!heapUsable()) return 0;
  if (host::faultShouldFail("sceSifAllocIopHeap")) return 0;
  return iopHeapAlloc(size);
}

int sceSifFreeIopHeap(uint32_t addr) {
  host::traceCall("sceSifFreeIopHeap", "0x%x", addr);
  if (!heapUsable()) return -1;
  return iopHeapFree(addr) ? 0 : -1;
}

unsigned int sceSifSetDma(SifDmaTransfer_t* transfers, int count) {
  host::traceCall("sceSifSetDma", "%d", count);
  if (!transfers || count <= 0 || g_rebooting.load()) return 0;
  // Checks the whole list before copying anything, so a bad third transfer leaves the first two
  // uncopied as well.
  for (int i = 0; i < count; ++i) {
    const SifDmaTransfer_t& t = transfers[i];
    if (!t.src || t.size <= 0 || !iopMemoryPointer(t.dest, static_cast<uint32_t>(t.size))) return 0;
  }
  if (host::faultShouldFail("sceSifSetDma")) return 0;
  for (int i = 0; i < count; ++i)
    iopMemoryWrite(transfers[i].dest, transfers[i].src, static_cast<uint32_t>(transfers[i].size));
  unsigned int id;
  // Skips 0 when the counter wraps, since 0 reports failure and also marks a free table entry.
  do {
    id = ++g_nextDmaId;
  } while (id == 0);
  std::lock_guard<std::mutex> guard(g_dmaLock);
  // Without a script nothing is entered, and sceSifDmaStat takes an id it cannot find as
  // completed.
  if (g_scriptDmaPolls > 0) {
    g_runningDma[g_nextDmaSlot] = RunningDma{id, g_scriptDmaPolls};
    g_nextDmaSlot = (g_nextDmaSlot + 1) % kSifMaxRunningDma;
  }
  return id;
}

int sceSifDmaStat(unsigned int id) {
  // Must come before the search, because free entries carry id 0 and would match.
  if (id == 0) return -1;
  std::lock_guard<std::mutex> guard(g_dmaLock);
  for (RunningDma& d : g_runningDma) {
    if (d.id != id) continue;
    if (d.pollsLeft > 0) {
      --d.pollsLeft;
      return 0;
    }
    // Polls used up: the entry is freed and the answer falls through to -1. With one poll
    // scripted, the first query answers 0 and the second -1.
    d = RunningDma{0, 0};
  }
  return -1;
}
