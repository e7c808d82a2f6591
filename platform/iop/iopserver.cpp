#include "iopserver.h"

#include <strings.h>

#include "iopaudio.h"
#include "iopfileserver.h"
#include "iopmemory.h"
#include "iopsdrdrv.h"

namespace {

SifRpcServerData_t g_servers[kIopMaxServers];
std::mutex g_registryLock;

// Modules whose servers run in-process; every other module loads as a
// driver that starts nothing.
struct Module {
  const char* name;
  void (*start)();
};
const Module kModules[] = {
    {"ZFileio.irx", iopStartFileServer},
    {"ZAudio.irx", iopStartAudioModule},
    {"SDRDRV.IRX", iopStartSdrDriver},
};

SifRpcServerData_t* find(uint32_t id) {
  for (SifRpcServerData_t& s : g_servers)
    if (s.handler && s.id == id) return &s;
  return nullptr;
}

}  // namespace

SifRpcServerData_t* iopRegisterServer(uint32_t id, const char* module, IopRpcHandler handler) {
  if (!handler) return nullptr;
  std::lock_guard<std::mutex> guard(g_registryLock);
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
    handler = server->handler;
  }
  if (!handler) return -1;
  std::lock_guard<std::mutex> serving(server->serving);
  return handler(fno, request, requestSize, reply, replySize);
}

bool iopLoadModule(const char* moduleName) {
  if (!moduleName) return false;
  for (const Module& m : kModules) {
    if (strcasecmp(m.name, moduleName) == 0) {
      m.start();
      return true;
    }
  }
  return false;
}

void iopResetForTest() {
  {
    std::lock_guard<std::mutex> guard(g_registryLock);
    for (SifRpcServerData_t& s : g_servers) {
      s.id = 0;
      s.module = nullptr;
      s.handler = nullptr;
    }
  }
  iopHeapReset();
}
