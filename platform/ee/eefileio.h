// The console's synchronous file calls over the host's file devices.
//
// Names are device paths ("host0:", "host:", "cdrom0:"), resolved by
// HostFiles onto the data root (reads) and the write root (anything opened
// for writing); see docs/host-files.md. Descriptors are small integers handed
// out from 0 upwards, lowest free first, as the console does: 0 is a valid
// descriptor. Every call answers a negative console error number on failure:
//   -2 no such file, -5 input/output error (also every injected fault),
//   -9 bad descriptor (or one not open for that direction), -13 a name that
//   would leave the root, -19 no such device, -21 a folder, -22 invalid argument,
//   -24 too many open files.
// Each call asks host::faultShouldFail with its own name ("sceOpen",
// "sceRead", ...) first, so a test can fail any one of them (a file that
// "vanishes" mid-read is a fault armed on "sceRead"), and records itself in
// the host call trace.
//
// Calls on a descriptor opened without SCE_NOWAIT block until done and may
// be made from any thread.
//
// No-wait descriptors. An open with SCE_NOWAIT gives a descriptor whose every
// request (the open itself, reads, writes, seeks, the close) only starts:
// the request then stays executing, and sceIoctl(fd, SCE_FS_EXECUTING, ...)
// answers 1, until it has been polled that way eeFileIoNoWaitPolls() times
// (2 by default); the last of those polls finishes it and answers 0.
//   - open: done before sceOpen returns (a missing file fails at once); the
//     descriptor is returned and its open request executes.
//   - read: sceRead answers 0 once the request is accepted; the bytes are
//     read into the buffer by the poll that finishes the request, so the
//     buffer must stay valid until then.
//   - write, seek: done at once (sceLseek answers the new position); the
//     request executes.
//   - close: sceClose answers 0; the descriptor stays taken until the poll
//     that finishes the close, after which sceIoctl on it answers -9.
// One no-wait request executes at a time on the whole console: a no-wait
// request made while another is executing is refused with -16 (busy), and
// nothing happens. Blocking calls on other descriptors still complete at
// once. Faults are asked for when a request is made, as for blocking calls;
// "sceIoctl" can be failed too (-5).
#pragma once

enum {
  SCE_RDONLY = 0x0001,
  SCE_WRONLY = 0x0002,
  SCE_RDWR = 0x0003,
  SCE_APPEND = 0x0100,
  SCE_CREAT = 0x0200,
  SCE_TRUNC = 0x0400,
  SCE_NOWAIT = 0x8000,  // the descriptor's requests only start (see above)
};

enum {
  SCE_FS_EXECUTING = 1,  // sceIoctl: is the descriptor's request executing?
};

enum {
  SCE_SEEK_SET = 0,
  SCE_SEEK_CUR = 1,
  SCE_SEEK_END = 2,
};

// Opens `name`; the mode argument that may follow is accepted and ignored.
// Read-only opens find the file in the write root first, then the data root;
// writable opens create or change it under the write root only (an existing
// data-root file is copied there first unless SCE_TRUNC empties it anyway).
int sceOpen(const char* name, int flags, ...);
int sceClose(int fd);
int sceRead(int fd, void* buffer, int size);          // bytes read (0 at the end)
int sceWrite(int fd, const void* buffer, int size);   // bytes written
int sceLseek(int fd, int offset, int whence);         // the new position
// request SCE_FS_EXECUTING: 1 while fd's no-wait request executes, else 0
// (always 0 for a blocking descriptor); arg is not used. -9 for a descriptor
// that is not open, -22 for any other request.
int sceIoctl(int fd, int request, void* arg);

// How many SCE_FS_EXECUTING polls a no-wait request takes (negative counts
// as 0: it finishes before its call returns).
constexpr int kEeFileIoDefaultNoWaitPolls = 2;
void eeFileIoSetNoWaitPolls(int polls);
int eeFileIoNoWaitPolls();
// True while a no-wait request executes.
bool eeFileIoRequestExecuting();

// Resets the console file system. The calls here reach the host's files
// directly, with no binding to the IOP that could go stale, and the
// descriptors a reboot drops are closed by the reboot itself
// (eeFileIoCloseAll), so there is no state to reset: traced as
// "sceFsReset()", answers 0, and every open descriptor stays open.
int sceFsReset();

// Closes every descriptor: the IOP rebooted (sceSifRebootIop), and the
// console's file descriptors are the IOP's handles. Not traced.
void eeFileIoCloseAll();
// Closes every descriptor, drops the executing request and sets the no-wait
// poll count back to its default (tests).
void eeFileIoResetForTest();
