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
// Calls block until done and may be made from any thread.
#pragma once

enum {
  SCE_RDONLY = 0x0001,
  SCE_WRONLY = 0x0002,
  SCE_RDWR = 0x0003,
  SCE_APPEND = 0x0100,
  SCE_CREAT = 0x0200,
  SCE_TRUNC = 0x0400,
  SCE_NOWAIT = 0x8000,  // accepted; every call completes before it returns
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

// Resets the console file system. The calls here reach the host's files
// directly, with no binding to the IOP that could go stale, and the
// descriptors a reboot drops are closed by the reboot itself
// (eeFileIoCloseAll), so there is no state to reset: traced as
// "sceFsReset()", answers 0, and every open descriptor stays open.
int sceFsReset();

// Closes every descriptor: the IOP rebooted (sceSifRebootIop), and the
// console's file descriptors are the IOP's handles. Not traced.
void eeFileIoCloseAll();
// Closes every descriptor (tests).
void eeFileIoResetForTest();
