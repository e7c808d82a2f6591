// The console's file devices on the host: the data root and the write root.
//
// The game names files by device path: "host0:levels/a/a.wad" (the
// development host), "host:textures/hud.txd" (the graphics kit's default
// device in development builds) and "cdrom0:\LEVELS\A\A.WAD;1" (the disc, in
// upper case with backslashes and a version suffix). All three devices map
// onto one tree, the data root. How a name is taken apart:
//   1. the device prefix must be one of the three (else -19, no device);
//   2. for "cdrom0:" one leading separator (the disc's root) and a trailing
//      ";<digits>" version suffix are dropped;
//   3. both '/' and '\' separate components; empty and "." components are
//      skipped, ".." goes up one level;
//   4. refused (-13): a name that is absolute after the device, that carries
//      a second device ("host0:c:/x"), or whose ".." would climb out of the
//      root;
//   5. each component is looked up as written, and when no entry of that
//      exact name exists, by a case-insensitive scan of its directory (the
//      first match in byte order when several differ only by case).
//
// Writes never touch the data root: a file opened for writing lives under the
// write root, at the same relative path. Reads look in the write root first,
// then in the data root, so a file the game wrote back is what it reads next.
//
// The roots are set at start-up (host command line, tests) before any file is
// opened; resolving is thread-safe and never allocates from the program's
// heap (operator new).
#pragma once
#include <cstddef>

namespace host {

// Negative results (console error numbers).
constexpr int kFileNoEntry = -2;       // no such file
constexpr int kFileRefused = -13;      // the name would leave the root
constexpr int kFileNoDevice = -19;     // no known device prefix
constexpr int kFileInvalid = -22;      // empty or over-long name
constexpr int kFilePathMax = 1024;     // longest host path, terminator included

// The data root (default: the repository's bundled demo data) and the write
// root (default: "write" under the directory the program runs in). Passing
// null or "" restores the default. Trailing separators are dropped.
void filesSetDataRoot(const char* path);
void filesSetWriteRoot(const char* path);
const char* filesDataRoot();
const char* filesWriteRoot();

// Splits a device path into its path relative to the roots (components
// joined by '/', no ".." left). Returns 0 or a negative error.
int filesRelativePath(const char* devicePath, char* out, size_t outSize);

// The host path of an existing file to read: the write root's copy when there
// is one, else the data root's. Returns 0 or a negative error (-2 when the
// file exists in neither).
int filesResolveRead(const char* devicePath, char* out, size_t outSize);

// The host path under the write root at which to write `devicePath`. Missing
// directories are created (named like the data root's when it has them).
// When `copyExisting` is set and only the data root has the file, it is first
// copied under the write root, so that writing into it changes the copy.
// Returns 0 or a negative error.
int filesResolveWrite(const char* devicePath, bool copyExisting, char* out, size_t outSize);

// Copies the whole host file `fromPath` into the open descriptor `toFd` (at
// its position); false when the file cannot be read or a write fails.
bool filesCopyInto(int toFd, const char* fromPath);

}  // namespace host
