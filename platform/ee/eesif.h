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
// Booting. Until its first reboot the IOP counts as booted by the console
// with every service up (remote calls, the module loader, the IOP heap), so
// code that starts them (sceSifInitRpc, sceSifInitIopHeap,
// sceSifLoadFileReset) finds them running, and starting one again changes
// nothing: bindings, calls in flight, loaded modules and heap blocks stay.
// sceSifRebootIop (the release start-up) boots the IOP again from a
// replacement image, which is only named: no file is read or executed. The
// IOP accepts or refuses the request (refusals scripted below); once it
// accepts, the IOP model boots afresh at once (iopReboot: every module
// stopped and forgotten, every server gone, the heap empty; calls in flight
// are dropped unserved, their end functions never called; the console file
// descriptors, which are IOP handles, are closed) and the reboot is in
// progress until sceSifSyncIop answers done. While it is in progress every
// call below that needs the IOP fails (binds, remote calls, module loads,
// the heap, DMA) and sceSifInitRpc and sceSifInitIopHeap start nothing.
// Afterwards each service the reboot took down stays down until started
// again, as on the console:
//   - remote calls and module loads until sceSifInitRpc; a client bound
//     before the reboot never calls again until it is bound again;
//   - module loads also until sceSifLoadFileReset;
//   - the IOP heap (allocate, free) until sceSifInitIopHeap, which needs
//     remote calls up.
//
// Every console call here but the status polls (sceSifCheckStatRpc,
// sceSifDmaStat) is recorded in the call trace as "name(arguments)":
// "sceSifInitRpc(0)",
// "sceSifLoadModule(host0:iop/modules/ZFileio.irx, 0)",
// "sceSifRebootIop(cdrom0:\IOP\MODULES\IOPRP23.IMG;1)", "sceSifSyncIop()"
// (each poll), "sceSifLoadFileReset()", "sceSifInitIopHeap()".
//
// Fault injection (host::faultArm): "sceSifLoadModule" (negative result),
// "sceSifBindRpc" (negative result), "sceSifCallRpc" (negative result, the
// server is not called), "sceSifInitIopHeap" (negative, nothing starts),
// "sceSifAllocIopHeap" (0), "sceSifSetDma" (0), "sceSifRebootIop" (refused,
// after the scripted refusals).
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
  unsigned int boot;           // the IOP boot the bind was made in (host)
};

using SifRpcEndFunc_t = void (*)(void* param);

enum {
  SIF_RPC_M_NOWAIT = 0x01,  // return before the reply (served at once here)
};

// Starts remote calls (mode 0): 0, or negative while a reboot is in
// progress (nothing starts). Harmless when they run already.
int sceSifInitRpc(unsigned int mode);

// Binds client to server rpcNumber: 0 with client->server set when the
// server runs, 0 with client->server null when it does not (yet); negative
// on a failed bind (also while remote calls are down, see Booting).
int sceSifBindRpc(SifRpcClientData_t* client, unsigned int rpcNumber, unsigned int mode);

// Sends ssize request bytes at send to function fno of the bound server and
// stores up to rsize reply bytes at receive. Both buffers must be 64-byte
// aligned (either may be null when its size is 0). 0 on success; negative
// when the client is not bound (or was bound before the last reboot), remote
// calls are down, a buffer breaks the rules or the server rejected the call
// as malformed (nothing is stored then).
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
// Tests: forgets every held call (unserved) and every hold setting, and the
// reboot script and state: no reboot in progress, none scripted, every
// service up (iopResetForTest calls it too).
void eeSifResetHeldForTest();

// Loads the module at path (a device path such as
// "host0:iop/modules/ZFileio.irx"; the name after the last separator picks
// the server, ignoring case and a ";1" version suffix) and records it on the
// IOP (iopModuleLoaded). Returns the module id (> 0) or negative (also while
// remote calls or the loader are down, see Booting).
int sceSifLoadModule(const char* path, int argLength, const char* args);
// Resets the module loader's binding to the IOP, so that the next load binds
// afresh: after a reboot, module loads work again only once this has been
// called. Always 0; harmless at any other time.
int sceSifLoadFileReset();

// ---- rebooting the IOP (see Booting) ------------------------------------------
// Asks the IOP to boot again from the image imageName (a device path such as
// cdrom0:\IOP\MODULES\IOPRP23.IMG;1, never opened). 1 when the IOP accepts:
// the IOP model has booted afresh and the reboot is in progress; 0 when it
// refuses: a scripted refusal, an injected fault, a null name, a reboot
// already in progress or remote calls down. Nothing changes on a refusal.
int sceSifRebootIop(const char* imageName);
// 1 once the IOP has finished booting (also when no reboot was asked for);
// 0 ("not yet") for the scripted number of polls after an accepted reboot.
int sceSifSyncIop();

// ---- reboot script (tests) ---------------------------------------------------
// The next `refusals` calls of sceSifRebootIop that could be accepted are
// refused first (0 by default; negative counts as 0). Each refusal uses one.
void eeSifScriptRebootRefusals(int refusals);
// After every accepted reboot from now on, sceSifSyncIop answers "not yet"
// `polls` times before it answers done (0 by default: done at the first
// poll; negative counts as 0).
void eeSifScriptSyncPolls(int polls);

// ---- IOP heap ------------------------------------------------------------
// Starts the IOP heap service: 0, or negative when remote calls are down, a
// reboot is in progress or a fault is injected (nothing starts then).
// Harmless when it runs already: the blocks handed out stay.
int sceSifInitIopHeap();
// An IOP address of size bytes (64-byte aligned), or 0 when no block fits
// or the heap service is down.
uint32_t sceSifAllocIopHeap(unsigned int size);
// 0, or negative when addr is not an allocated block or the service is down.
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
// transfer's size or IOP range is invalid or a reboot is in progress
// (nothing is copied then).
unsigned int sceSifSetDma(SifDmaTransfer_t* transfers, int count);
// Negative once the transfer has completed; 0 or more while it runs. The
// data is in IOP memory when sceSifSetDma returns; a transfer reports itself
// running for the scripted number of polls (eeSifScriptDmaPolls), by default
// none, so by default every transfer has completed at once.
int sceSifDmaStat(unsigned int id);

// ---- DMA script (tests) ------------------------------------------------------
// Each transfer started from now on answers "running" (0) to its first
// `polls` calls of sceSifDmaStat and "completed" from then on (0 by default;
// negative counts as 0). At most kSifMaxRunningDma transfers are tracked:
// starting one more completes the oldest. eeSifResetHeldForTest sets it
// back to 0 and completes every transfer.
constexpr int kSifMaxRunningDma = 16;
void eeSifScriptDmaPolls(int polls);
