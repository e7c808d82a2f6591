// The movie file: read from the disc by streaming ("cdrom0:") or from the
// host's file system (any other device; a path without one is "host0:", or
// the disc in the release build), and the loading of IOP modules.
#pragma once
#include <cstdint>

#include "eecd.h"

struct StrFile {
  int isOnCD;      // 1: disc streaming; 0: host file
  int size;        // bytes
  sceCdlFILE fp;   // the file on the disc
  uint32_t iopBuf; // the disc streaming buffer on the IOP
  int fd;          // the host descriptor
};

// The IOP's disc streaming buffer, allocated by the first disc movie and
// kept for every later one.
extern uint32_t g_iopBuff;

bool strFileOpen(StrFile* file, const char* filename);
// Whether the last strFileOpen failed because the device reports the file
// absent (not found on the disc; on the host no such file or device, a name
// the device refuses, a folder): an error that no retry can pass.
bool strFileWasAbsent();
// Bytes read, or -1 (a disc error, reported).
int strFileRead(StrFile* file, void* buffer, int size);
int strFileClose(StrFile* file);

// Loads an IOP module ("load '<path>'\n"); each failure prints
// "Cannot load '<path>'\n" and tries again, up to 600 tries; false after
// the last.
bool loadModule(const char* moduleName);
