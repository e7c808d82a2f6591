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

// Starts the servers of the module with this file name (for example
// "ZFileio.irx"; case is ignored). True when the module is known.
bool iopLoadModule(const char* moduleName);

// Tests: unregisters every server and empties the IOP heap. No client may be
// using a server.
void iopResetForTest();
