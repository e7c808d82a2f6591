// The SIF link to the IOP, as the game uses it: remote procedure calls to
// IOP servers, module loading, the IOP heap and DMA into IOP memory.
//
// The IOP side runs in-process (platform/iop): a server is a handler that
// speaks its module's protocol over request and reply bytes, and a call runs
// it synchronously on the calling thread, so a call has completed when
// sceSifCallRpc returns (its end function called before the return) unless
// the server holds its no-wait calls (eeSifHoldCalls below). A held call
// stays in progress until the client's sceSifCheckStatRpc completes it: only
// then is the request read and the reply written, as the IOP would read and
// write them at some later moment, so a client that reuses a buffer while its
// call is in flight sends or receives the wrong bytes, visibly. Loading a module records its path in the call
// trace and starts the module's server when platform/iop knows the module;
// no file is read or executed, so a module loads by name whether or not the
// data carries it. IOP memory is a simulated 2 MB with 32-bit addresses.
//
// Fault injection (host::faultArm): "sceSifLoadModule" (negative result),
// "sceSifBindRpc" (negative result), "sceSifCallRpc" (negative result, the
// server is not called), "sceSifAllocIopHeap" (0), "sceSifSetDma" (0).
//
// Any thread may call these.
#pragma once
#include <cstdint>

// An IOP server record (platform/iop); the client only tests it for null.
struct SifRpcServerData_t;

// The client side of a bound server.
struct SifRpcClientData_t {
  SifRpcServerData_t* server;  // null until a bind found the server
  unsigned int rpcNumber;      // the server id asked for
  unsigned int mode;
};

using SifRpcEndFunc_t = void (*)(void* param);

enum {
  SIF_RPC_M_NOWAIT = 0x01,  // return before the reply (served at once here)
};

int sceSifInitRpc(unsigned int mode);

// Binds client to server rpcNumber: 0 with client->server set when the
// server runs, 0 with client->server null when it does not (yet); negative
// on a failed bind.
int sceSifBindRpc(SifRpcClientData_t* client, unsigned int rpcNumber, unsigned int mode);

// Sends ssize request bytes at send to function fno of the bound server and
// stores up to rsize reply bytes at receive. Both buffers must be 64-byte
// aligned (either may be null when its size is 0). 0 on success; negative
// when the client is not bound, a buffer breaks the rules or the server
// rejected the call as malformed (nothing is stored then).
int sceSifCallRpc(SifRpcClientData_t* client, unsigned int fno, unsigned int mode, void* send, int ssize,
                  void* receive, int rsize, SifRpcEndFunc_t endFunc, void* endParam);

// 1 while a call of client is in progress, else 0. A held call counts this
// poll; the poll that ends its hold serves it (request read, reply written,
// end function called) and answers 0.
int sceSifCheckStatRpc(SifRpcClientData_t* client);

// ---- held no-wait calls (tests and servers that answer later) -------------
// From now on, each no-wait call to server `serverId` stays in progress for
// `polls` calls of sceSifCheckStatRpc by its client (it is served by the last
// of them); kSifHoldUntilReleased holds it until eeSifReleaseHeld. 0 (the
// default) serves every call at once. One call per client may be in flight:
// another call (either mode) on that client fails with a negative result.
constexpr int kSifHoldUntilReleased = -1;
constexpr int kSifMaxHeldCalls = 16;
void eeSifHoldCalls(unsigned int serverId, int polls);
// Lets the held calls of serverId finish: each is served at its client's next
// sceSifCheckStatRpc. Returns how many were held.
int eeSifReleaseHeld(unsigned int serverId);
// Number of calls in progress (all servers).
int eeSifHeldCount();
// Tests: forgets every held call (unserved) and every hold setting.
void eeSifResetHeldForTest();

// Loads the module at path (a device path such as
// "host0:iop/modules/ZFileio.irx"; the name after the last separator picks
// the server, ignoring case and a ";1" version suffix). Returns the module
// id (> 0) or negative.
int sceSifLoadModule(const char* path, int argLength, const char* args);

// ---- IOP heap ------------------------------------------------------------
int sceSifInitIopHeap();
// An IOP address of size bytes (64-byte aligned), or 0 when no block fits.
uint32_t sceSifAllocIopHeap(unsigned int size);
// 0, or negative when addr is not an allocated block.
int sceSifFreeIopHeap(uint32_t addr);

// ---- DMA to IOP memory ---------------------------------------------------
// One transfer: size bytes from main memory at src to IOP address dest.
struct SifDmaTransfer_t {
  const void* src;
  uint32_t dest;
  int size;
  int attr;
};
// Copies every transfer at once; returns a transfer id (> 0), or 0 when a
// transfer's size or IOP range is invalid (nothing is copied then).
unsigned int sceSifSetDma(SifDmaTransfer_t* transfers, int count);
// Negative once the transfer has completed (always, here); 0 or more while
// it runs.
int sceSifDmaStat(unsigned int id);
