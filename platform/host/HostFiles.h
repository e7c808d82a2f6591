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
// A data overlay (a variant program's own files, none by default in the
// reference program) may stand over the data root: reads look in it before
// the data root, with the same case rules and the same checks of its root,
// so a file the overlay holds replaces the data root's.
//
// Writes never touch the data root: a file opened for writing lives under the
// write root, at the same relative path. Reads look in the write root first,
// then in the overlay, then in the data root, so a file the game wrote back
// is what it reads next.
//
// Nothing outside the two roots is ever opened, made or listed: every look-up
// and open goes through HostFs beneath its root, so a symbolic link inside a
// root is followed only while it stays inside (a link to "/etc" is refused
// with -13, like a name whose ".." would climb out). See HostFs.h for how.
//
// The roots are set at start-up (host command line, tests) before any file is
// opened; resolving is thread-safe and never allocates from the program's
// heap (operator new).
#pragma once
#include <cstddef>
#include <cstdio>

namespace host {

// Negative results (console error numbers).
constexpr int kFileNoEntry = -2;       // no such file
constexpr int kFileIo = -5;            // input/output error
constexpr int kFileRefused = -13;      // the name would leave the root (or may not be written)
constexpr int kFileNoDevice = -19;     // no known device prefix
constexpr int kFileIsFolder = -21;     // a folder where a file was wanted
constexpr int kFileInvalid = -22;      // empty or over-long name
constexpr int kFileTooMany = -24;      // too many open files
constexpr int kFileNoSpace = -28;      // no room left on the host
constexpr int kFilePathMax = 1024;     // longest host path, terminator included

// The data root (default: the repository's bundled demo data) and the write
// root (default: "write" under the directory the program runs in). Passing
// null or "" restores the default. Trailing separators are dropped.
void filesSetDataRoot(const char* path);
void filesSetWriteRoot(const char* path);
const char* filesDataRoot();
// The data overlay (default: none in the reference program, the variant's
// own folder, data/variants/<variant>, in a variant program); null or ""
// restores the default. Trailing separators are dropped.
void filesSetDataOverlay(const char* path);
const char* filesDataOverlay();
const char* filesWriteRoot();

// Splits a device path into its path relative to the roots (components
// joined by '/', no ".." left). Returns 0 or a negative error.
int filesRelativePath(const char* devicePath, char* out, size_t outSize);

// Opens a device path for reading: the write root's copy when there is one,
// else the data root's. A HostFs descriptor, or a negative console error (-2
// when the file exists in neither root, -13 when it resolves outside its
// root, -21 for a folder).
int filesOpenRead(const char* devicePath);

// Opens a device path for writing, under the write root only. `hostFlags`
// are open(2) flags (O_WRONLY or O_RDWR, O_CREAT, O_TRUNC, O_APPEND). Missing
// directories are created (named like the data root's when it has them).
// When the file exists only in the data root and O_TRUNC is not given, it is
// first copied under the write root, so that writing into it changes the
// copy. A HostFs descriptor, or a negative console error.
int filesOpenWrite(const char* devicePath, int hostFlags);

// A device path opened as a C stream; mode as for fopen ("rb" reads as
// filesOpenRead, "wb", "ab", "r+b", ... write as filesOpenWrite, "r+" and
// "a" copying the data root's file first). Null on failure.
std::FILE* filesOpenStream(const char* devicePath, const char* mode);

// The host path a read of `devicePath` would open (the write root's copy
// first), for messages and tests: open files with filesOpenRead. Returns 0
// or a negative error (-2 when the file exists in neither root).
int filesResolveRead(const char* devicePath, char* out, size_t outSize);

// The host path under the write root at which filesOpenWrite would write
// `devicePath`; creates missing directories and, with `copyExisting`, the
// write root's copy of a data-root file, as filesOpenWrite does. For
// messages and tests. Returns 0 or a negative error.
int filesResolveWrite(const char* devicePath, bool copyExisting, char* out, size_t outSize);

// The console error number of a HostFs failure (-errno).
int filesErrorOf(int negativeErrno);

}  // namespace host
