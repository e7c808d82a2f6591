// The console file-system hook of the graphics kit.
//
// The kit opens, reads and writes every file it handles itself (texture
// dictionaries, images, models, worlds) through its table of file functions
// (RwOsGetFileInterface). SkyInstallFileSystem registers an engine plug-in
// whose open callback, run when the engine opens, saves the kit's table and
// replaces its first ten entries by the functions below, which work over
// the console kernel's file calls (sceOpen, sceRead, sceWrite, sceLseek,
// sceClose) with a 10240-byte read buffer per open file. The close callback
// puts the saved table back. The RenderWare layer installs the hook once,
// before the engine opens, and it stays for the run.
//
// Names. A name with a device ("host0:x/y.bin", "cdrom0:\X.BIN;1") is a path
// the game built itself and keeps its device. A name without one is a path
// relative to the data root that the kit formed (an image path and a
// texture name, say) and gets the default device: "host:" in development
// builds, "cdrom0:" + the sub-directory + "\" in the release build, in upper
// case with ";1" appended. Such a name may come from data (texture and model
// names inside level packages), so it must stay inside the data root: one
// that is absolute or holds a ".." component is refused. Callers that put a
// name from data into a path of their own check it first with
// SkyCheckDataName.
//
// Buffering. Small reads (the kit reads chunk headers a few bytes at a
// time) are served from the record's read buffer, one kernel read per 10240
// bytes; reads of 10240 bytes or more go straight to the caller's memory.
// While the buffer holds data, its byte 0 is the file's byte POS - bufferPos
// and bufferValid bytes of it are valid; the kernel's own position is just
// after the last byte read into it. While it holds nothing (bufferPos ==
// kSkyReadBufferSize), the kernel's position is POS. Writes, puts and seeks
// keep that invariant: a write lands at POS.
//
// Main thread only (the kit's thread).
#pragma once
#include <cstddef>

#include "rwcore.h"
#include "rwstream.h"

constexpr int kSkyReadBufferSize = 10240;
constexpr int kSkyPathSize = 256;

// One open file.
struct skyFile {
  int gdfs;                                   // the kernel file descriptor
  int POS;                                    // logical position of the next byte
  int SOF;                                    // size of the file, grown by writes past the end
  unsigned char readBuffer[kSkyReadBufferSize];
  unsigned int bufferPos;                     // next unread byte; kSkyReadBufferSize: empty
  int bufferValid;                            // bytes of readBuffer that hold file data
};

// Plug-in bookkeeping: the offset of the plug-in data in the engine
// instance and the number of open plug-in instances.
struct SkyFSModuleInfo {
  RwInt32 globalsOffset;
  RwInt32 numInstances;
};

extern int gdfsOpenFiles;
extern SkyFSModuleInfo gdfsModuleInfo;
extern char SubDir[kSkyPathSize];

// Console open flags made from a mode string.
enum : int {
  kSkyOpenRead = 0x0001,
  kSkyOpenWrite = 0x0002,
  kSkyOpenReadWrite = 0x0003,
  kSkyOpenCreate = 0x0200,
  kSkyOpenTruncate = 0x0400,
  kSkyOpenNoWait = 0x8000,
  kSkyOpenD = 0x20000000,
};

// Registers the plug-in; false when the kit refuses it. Stores the
// sub-directory (null: none) used by the release build's disc paths.
bool SkyInstallFileSystem(const char* subDirectory);

// The plug-in's open and close callbacks.
void* _rwSkyFSOpen(void* instance, RwInt32 offset, RwInt32 size);
void* _rwSkyFSClose(void* instance, RwInt32 offset, RwInt32 size);

// The installed file functions, in table order.
RwBool skyFexist(const RwChar* name);
void* skyFopen(const RwChar* name, const RwChar* mode);
int skyFclose(void* fptr);
size_t skyFread(void* addr, size_t size, size_t count, void* fptr);
size_t skyFwrite(const void* addr, size_t size, size_t count, void* fptr);
RwChar* skyFgets(RwChar* buffer, int maxLen, void* fptr);
int skyFputs(const RwChar* buffer, void* fptr);
int skyFeof(void* fptr);
// 0, or -1 for an unknown origin, a target outside 0..0x7fffffff or a
// failed kernel seek; after -1 the record is as it was.
int skyFseek(void* fptr, long offset, int origin);
int skyFflush(void* fptr);

// The work of skyFopen: a record, or null when the name, the mode, the
// kernel or the free list fails the open.
skyFile* trySkyFopen(const char* name, const char* mode);
// The console open flags of a mode string; 0 for a mode with none of '+',
// 'r', 'w', 'a'.
int skyTransMode(const char* mode);

// The device path of `name` in `out` (kSkyPathSize bytes, always
// terminated): the disc form when `discForm` is set, else the development
// form (the build's form is the release build's disc form, otherwise the
// development form). False, with `out` empty, when a name without a device
// is absolute or climbs with "..".
bool skyBuildDevicePath(const char* name, bool discForm, char* out);

// True when a name taken from data may be used as a path below the data
// root: not empty, no device, not absolute, no ".." component.
bool SkyCheckDataName(const char* name);
