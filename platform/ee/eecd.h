// The disc library, as the movie player and the release start-up use it:
// the drive's state, file search and streaming, over the data root seen as
// a DVD ("cdrom0:", platform/host/HostFiles.h).
//
// A file found by sceCdSearchFile gets a first sector number of its own
// (files are laid one after another, each from a multiple of 0x10000
// sectors, in the order they were first found) and its size; streaming
// reads whole 2,048-byte sectors of it from the position sceCdStStart set,
// with zeros past the file's end (a disc sector holds whatever follows).
// Every call is traced as "name(arguments)" ("sceCdInit(0)",
// "sceCdDiskReady(0)", "sceCdGetDiskType()", "sceCdMmode(2)", ...); a test
// can script the drive's answers below, and fail "sceCdInit" and
// "sceCdMmode" by fault injection (host::faultArm: they answer 0).
//
// Any thread; the model is locked.
#pragma once
#include <cstdint>

struct sceCdlLOCCD {
  uint8_t minute, second, sector, track;
};
struct sceCdlFILE {
  uint32_t lsn;   // the file's first sector
  uint32_t size;  // bytes
  char name[16];
  uint8_t date[8];
};
struct sceCdRMode {
  uint8_t trycount;
  uint8_t spindlctrl;
  uint8_t datapattern;
  uint8_t pad;
};

enum {
  SCECdINIT = 0x00,
  SCECdCD = 1,
  SCECdDVD = 2,
  SCECdComplete = 0x02,   // sceCdDiskReady: the drive is ready
  SCECdNotReady = 0x06,
  SCECdPS2CD = 0x12,
  SCECdPS2DVD = 0x14,     // sceCdGetDiskType's answer by default
};

// Error codes sceCdStRead may report.
enum {
  SCECdErFAIL = -1,
  SCECdErNO = 0x00,
  SCECdErABRT = 0x01,
  SCECdErNORDY = 0x13,
  SCECdErCUD = 0x14,
  SCECdErREAD = 0x30,
  SCECdErTRMOPN = 0x31,
  SCECdErEOM = 0x32,
};

int sceCdInit(int mode);                 // 1 (again and again: repeating it is harmless); 0 on a fault
int sceCdDiskReady(int mode);            // SCECdComplete, or what a test scripted
int sceCdGetDiskType();                  // SCECdPS2DVD, or what a test scripted
int sceCdMmode(int media);               // 1 for SCECdCD or SCECdDVD; 0 for another value or on a fault
int sceCdSync(int mode);                 // 0: no command in progress
// Looks `name` up on the disc ("\MOVIES\TEASER.PSS;1"): 1 found (fp filled),
// 0 not found.
int sceCdSearchFile(sceCdlFILE* fp, const char* name);
// Streaming: a buffer of bufmax sectors in bankmax partitions on the IOP.
int sceCdStInit(uint32_t bufmax, uint32_t bankmax, uint32_t iopBuffer);  // 1
int sceCdStStart(uint32_t lsn, sceCdRMode* mode);                        // 1, 0 for an unknown sector
// Reads `sectors` whole sectors to buf; returns the sectors read and sets
// *err (0 none). mode 0 waits until all are read.
int sceCdStRead(uint32_t sectors, uint32_t* buf, uint32_t mode, uint32_t* err);
int sceCdStStop();                       // 1

// ---- test side ------------------------------------------------------------------
// The answer of sceCdDiskReady from now on (once any not-ready polls below
// are used up).
void eeCdSetReady(int status);
// The next `polls` calls of sceCdDiskReady answer SCECdNotReady before the
// drive answers as set above (negative counts as 0): a disc that spins up.
void eeCdScriptNotReadyPolls(int polls);
// The disc sceCdGetDiskType reports (a CD: SCECdPS2CD).
void eeCdSetDiskType(int type);
// The next `count` calls of sceCdStRead (after `skip` that pass) read
// nothing and report `code`.
void eeCdFailStRead(int code, int count, int skip = 0);
// Sectors sceCdStRead has delivered since the last reset.
uint64_t eeCdSectorsRead();
// Forgets the files found and the stream, and the scripts: ready at once
// with SCECdComplete, a PlayStation 2 DVD, no failing reads.
void eeCdResetForTest();
