/*
 * Keeps a fixed table of remote-call servers and a record of loaded modules, both under
 * g_registryLock. iopLoadModule records a name and runs the start function that kModules gives for
 * it, which may register a server; iopCallServer then runs that server's handler. iopReboot undoes
 * all of it. Module code and handlers run without the registry lock, because they may call back
 * into these functions.
 */
#include "iopserver.h"

#include <strings.h>

#include <cstring>

#include "eesif.h"
#include "iopaudio.h"
#include "iopfileserver.h"
#include "iopmemory.h"
#include "iopsdrdrv.h"

namespace {

// A slot is free when its handler is null. Slots do not move, so the pointers handed out stay
// valid.
SifRpcServerData_t g_servers[kIopMaxServers];
std::mutex g_registryLock;

// Modules whose servers run in-process; every other module loads as a
// driver that starts nothing. `stop` forgets a module's own state (null:
// it keeps none beyond its server).
struct Module {
  const char* name;
  void (*start)();
  void (*stop)();
};
const Module kModules[] = {
    {"ZFileio.irx", iopStartFileServer, nullptr},
    {"ZAudio.irx", iopStartAudioModule, iopStopAudioModule},
    {"SDRDRV.IRX", iopStartSdrDriver, iopStopSdrDriver},
};

// The file names of the modules loaded since the IOP booted.
constexpr int kModuleNameLength = 64;
char g_loaded[kIopMaxModules][kModuleNameLength];
int g_loadedCount = 0;  // every load, also past the table's room

// How deep this thread is in the IOP's code (a handler may load a module).
thread_local int t_iopDepth = 0;

// Counts rather than flags: when a handler loads a module the depth goes to 2 and back to 1, and
// the thread still counts as running IOP code.
struct RunningIopCode {
  RunningIopCode() { ++t_iopDepth; }
  ~RunningIopCode() { --t_iopDepth; }
  RunningIopCode(const RunningIopCode&) = delete;
  RunningIopCode& operator=(const RunningIopCode&) = delete;
};

// The caller holds g_registryLock. The handler test keeps an id of 0 from matching a free slot.
SifRpcServerData_t* find(uint32_t id) {
  for (SifRpcServerData_t& s : g_servers)
    if (s.handler && s.id == id) return &s;
  return nullptr;
}

}  // namespace

SifRpcServerData_t* iopRegisterServer(uint32_t id, const char* module, IopRpcHandler handler) {
  if (!handler) return nullptr;
  std::lock_guard<std::mutex> guard(g_registryLock);
  // An id already registered keeps its slot, so pointers that clients hold reach the new handler.
  SifRpcServerData_t* s = find(id);
  if (!s) {
    for (SifRpcServerData_t& slot : g_servers)
      if (!slot.handler) { s = &slot; break; }
    if (!s) return nullptr;
  }
  s->id = id;
  s->module = module;
  s->handler = handler;
  return s;
}

SifRpcServerData_t* iopFindServer(uint32_t id) {
  std::lock_guard<std::mutex> guard(g_registryLock);
  return find(id);
}

int iopCallServer(SifRpcServerData_t* server, unsigned int fno, const uint8_t* request, int requestSize,
                  uint8_t* reply, int replySize) {
  if (!server) return -1;
  IopRpcHandler handler;
  {
    std::lock_guard<std::mutex> guard(g_registryLock);
    // Copied out so that the registry lock is free again while the handler runs.
    handler = server->handler;
  }
  if (!handler) return -1;
  // Held for the whole call and not recursive, so a handler must not call its own server.
  std::lock_guard<std::mutex> serving(server->serving);
  RunningIopCode iop;
  return handler(fno, request, requestSize, reply, replySize);
}

bool iopRunningOnThisThread() { return t_iopDepth > 0; }

bool iopLoadModule(const char* moduleName) {
  if (!moduleName) return false;
  {
    std::lock_guard<std::mutex> guard(g_registryLock);
    if (g_loadedCount < kIopMaxModules) {
      std::strncpy(g_loaded[g_loadedCount], moduleName, kModuleNameLength - 1);
      g_loaded[g_loadedCount][kModuleNameLength - 1] = 0;
    }
    ++g_loadedCount;
  }
  for (const Module& m : kModules) {
    if (strcasecmp(m.name, moduleName) == 0) {
      // The registry lock is released by now: start functions such as iopStartSdrDriver take it to
      // register their server.
      RunningIopCode iop;
      m.start();
      return true;
    }
  }
  return false;
}

bool iopModuleLoaded(const char* moduleName) {
  if (!moduleName) return false;
  std::lock_guard<std::mutex> guard(g_registryLock);
  // The count goes on past the table's room: after 40 loads only the 32 stored names are compared.
  const int kept = g_loadedCount < kIopMaxModules ? g_loadedCount : kIopMaxModules;
  for (int i = 0; i < kept; ++i)
    if (strcasecmp(g_loaded[i], moduleName) == 0) return true;
  return false;
}

int iopModulesLoaded() {
  std::lock_guard<std::mutex> guard(g_registryLock);
  return g_loadedCount;
}

void iopReboot() {
  {
    std::lock_guard<std::mutex> guard(g_registryLock);
    // Fields are cleared one by one because the slot's mutex cannot be assigned.
    for (SifRpcServerData_t& s : g_servers) {
      s.id = 0;
      s.module = nullptr;
      s.handler = nullptr;
    }
    g_loadedCount = 0;
  }
  {
    RunningIopCode iop;
    for (const Module& m : kModules)
      if (m.stop) m.stop();
  }
  // Comes after the stop functions, so the modules have dropped their state before their heap
  // blocks go.
  iopHeapReset();
}

void iopResetForTest() {
  iopReboot();
  eeSifResetHeldForTest();
}
