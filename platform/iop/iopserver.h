// The IOP's remote-call servers and its module table.
//
// A server is a handler registered under its server id; the SIF layer
// (eesif.h) finds it when a client binds and calls it for each request.
// Loading a module by name starts the servers that module provides; a module
// the table does not know loads and starts nothing (drivers whose work the
// host does elsewhere, or does not need).
//
// Handlers run on the calling EE thread, one call at a time per server (the
// IOP serves a server's requests in turn): each server carries its own lock.
// While they run, that thread runs IOP code (iopRunningOnThisThread): what
// it allocates there stands for the IOP's own memory, never the EE
// program's.
#pragma once
#include <cstdint>
#include <mutex>

// Serves one call: fno and request bytes in, reply bytes out. Returns the
// number of reply bytes written (0..replySize), or negative when the call
// cannot be answered at all (the client's call fails).
using IopRpcHandler = int (*)(unsigned int fno, const uint8_t* request, int requestSize, uint8_t* reply,
                              int replySize);

struct SifRpcServerData_t {
  uint32_t id;
  const char* module;     // the module that started it
  IopRpcHandler handler;  // null while unregistered
  std::mutex serving;
};

constexpr int kIopMaxServers = 16;

// Registers (or re-registers) server id; null when the table is full.
SifRpcServerData_t* iopRegisterServer(uint32_t id, const char* module, IopRpcHandler handler);
// The running server id, or null.
SifRpcServerData_t* iopFindServer(uint32_t id);
// Calls server's handler under its lock; negative when it is not running.
int iopCallServer(SifRpcServerData_t* server, unsigned int fno, const uint8_t* request, int requestSize,
                  uint8_t* reply, int replySize);

// Records the module with this file name (for example "ZFileio.irx"; case
// is ignored) as loaded and starts its servers. True when the module is one
// whose servers run here; any other name is recorded and starts nothing.
bool iopLoadModule(const char* moduleName);
// True when a module of this file name (case ignored) has loaded since the
// IOP last booted. The record keeps the first kIopMaxModules names.
constexpr int kIopMaxModules = 32;
bool iopModuleLoaded(const char* moduleName);
// Modules loaded since the IOP last booted (each load counts).
int iopModulesLoaded();

// The IOP boots again (sceSifRebootIop, eesif.h): every module stops (its
// state is forgotten, so the next load starts it afresh), every server is
// unregistered, the record of loaded modules and the IOP heap are emptied.
// IOP memory keeps its bytes, as memory does. No client may be inside a
// server call.
void iopReboot();

// True while this thread runs the IOP's code: a server's handler
// (iopCallServer), a module's start (iopLoadModule) or the modules' stop
// (iopReboot). On the console that code runs on the other processor, and
// what it allocates lives in the IOP's memory, so an account of the EE
// program's own allocations leaves it out.
bool iopRunningOnThisThread();

// Tests: the IOP as after iopReboot, and the SIF layer's test state reset
// too (eeSifResetHeldForTest: no held calls, no reboot in progress or
// scripted, every service up). No client may be using a server.
void iopResetForTest();
