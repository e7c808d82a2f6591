// The host's file system, behind one seam: every file and folder the host
// stand-ins touch (the data root, the write root and the memory cards under
// it, the tool's own paths) goes through these calls.
//
// Roots. A call names a path together with the root it belongs to:
//   - root a host folder (the data root, the write root): `path` is relative
//     to it, and nothing outside the root is ever opened, made, removed or
//     listed through it. Symbolic links inside the root are followed as long
//     as they resolve inside it; a path that would leave the root (a link to
//     "/etc", "..", an absolute path) fails with -EXDEV and touches nothing.
//   - root null: `path` is a plain host path (relative to the working
//     directory, or absolute), with no containment: the level-package tool
//     works on the folders its user names.
//
// Backends. kDisk is the host's real file system, the only backend of the
// programs. kMemory keeps every root as a tree in memory (a plain path with
// no root lives in one more tree of its own), empty when selected; nothing
// reaches the disk and flushing costs nothing. Tests and fuzz targets select
// it to run without the disk; the calls behave alike in both (the memory
// trees hold no symbolic links, list folders in byte order, and start every
// time at 0).
//
// Results are 0 (or a descriptor, or a count) on success and -errno on
// failure. Descriptors of the memory backend are numbered from
// kFsMemoryDescriptorBase, so one is never mistaken for a host descriptor.
//
// Containment on the disk: each path is opened beneath an open descriptor of
// its root with openat2(RESOLVE_BENEATH). Where the kernel lacks openat2 (or
// refuses it, as some sandboxes do), and for absolute links that may still
// point inside, the real path of what was opened is checked instead: the
// folder holding the last component is opened and its real path compared
// with the root's, and a last component that is itself a link is opened as
// a path only (O_PATH), checked the same way, and only then opened for real.
// So a write never creates, truncates or changes a file outside its root, a
// read never returns one, and nothing outside is ever opened for reading or
// writing.
//
// Threads: any thread may call these; the memory backend serialises its calls
// with one lock. Selecting a backend is for start-up and tests, with nothing
// open. No call allocates from the program's heap (operator new).
#pragma once
#include <cstddef>
#include <cstdio>

namespace host {

enum class FsBackend { kDisk, kMemory };

// Selects the backend. Selecting kMemory (again) starts with empty trees.
void fsSetBackend(FsBackend backend);
FsBackend fsBackend();

constexpr int kFsMemoryDescriptorBase = 1 << 20;

struct FsStat {
  bool isDir;
  bool isFile;
  bool isLink;       // only from fsStat with followLinks false
  bool writable;     // the owner may write it
  long long size;    // bytes of a file
  long long mtime;   // seconds since 1970
};

// Opens a file or folder (open(2) flags: O_RDONLY, O_WRONLY, O_RDWR, O_CREAT,
// O_EXCL, O_TRUNC, O_APPEND, O_DIRECTORY). A descriptor, or -errno.
int fsOpen(const char* root, const char* path, int flags, int mode = 0644);
// Facts about an entry; followLinks false describes a link itself.
int fsStat(const char* root, const char* path, FsStat* out, bool followLinks = true);
int fsMkdir(const char* root, const char* path, int mode = 0755);
int fsRmdir(const char* root, const char* path);
int fsUnlink(const char* root, const char* path);
// Renames within one root, replacing a file (or an empty folder) at `to`.
int fsRename(const char* root, const char* from, const char* to);
// Sets the modification (and access) time, in seconds since 1970.
int fsSetTime(const char* root, const char* path, long long seconds);
// Sets the owner's write permission.
int fsSetWritable(const char* root, const char* path, bool writable);
// Flushes a folder's entries (nothing to do in memory).
int fsSyncDir(const char* root, const char* path);
// Makes a folder and the folders above it that are missing.
int fsMkdirs(const char* root, const char* path, int mode = 0755);
// Removes an entry and, for a folder, everything beneath it; a link is
// removed, never followed. Goes on past what cannot be removed and answers
// the last failure (0 when all went). The memory backend removes the tree
// in one step.
int fsRemoveTree(const char* root, const char* path);

// The count of changes to the files: every entry made, removed or renamed,
// every write or truncation, every time or permission set adds to it (the
// memory backend; selecting it again counts as a change too). Two equal
// counts mean nothing changed in between, anywhere. 0 on the disk, where
// that cannot be told: a caller that keeps what it learnt of the files
// looks again there each time.
unsigned long long fsChangeCount();

// A folder's entries, "." and ".." left out (in byte order in memory, in the
// host's order on the disk). Null when the folder cannot be listed (errno
// set).
struct FsDir;
FsDir* fsOpenDir(const char* root, const char* path);
// The next name, null at the end. With `st`, also the entry's facts (a link
// described as itself, never followed); an entry that vanished meanwhile is
// skipped.
const char* fsReadDir(FsDir* dir, FsStat* st = nullptr);
void fsCloseDir(FsDir* dir);

// Every entry beneath a folder, depth first: the folder's entries in listing
// order (byte order in memory, the host's order on the disk), each folder's
// own entries right after it. `visit` gets the entry's path relative to the
// folder ("a", "a/b"), its facts (a link described as itself and never
// followed) and, for a file, its bytes (st.size of them; null for a folder
// or a link), valid during the call. 0 when every entry was visited, else
// -errno: the folder cannot be listed (nothing visited), or an entry below
// it could not be read (the walk stops there). The memory backend visits
// all in one pass under its lock, without a descriptor or a listing per
// entry: `visit` must not call these functions.
using FsTreeVisit = void (*)(void* context, const char* path, const FsStat& st, const unsigned char* bytes);
int fsWalkTree(const char* root, const char* path, FsTreeVisit visit, void* context);

// Descriptors. Sizes and positions are bytes; counts are -errno on failure.
long long fsRead(int fd, void* buffer, size_t size);
long long fsWrite(int fd, const void* buffer, size_t size);
long long fsPread(int fd, void* buffer, size_t size, long long offset);
long long fsPwrite(int fd, const void* buffer, size_t size, long long offset);
long long fsSeek(int fd, long long offset, int whence);
int fsTruncate(int fd, long long size);
int fsSync(int fd);
int fsFstat(int fd, FsStat* out);
int fsSetTimeFd(int fd, long long seconds);
int fsClose(int fd);
// Copies what `from` holds from its position to its end onto `to` at its
// position; false when a read or a write fails.
bool fsCopy(int from, int to);

// A C stream over a descriptor (mode as for fdopen: "rb", "wb", "ab", "r+b",
// ...); the stream owns the descriptor and closes it with fclose. Null (and
// the descriptor closed) on failure.
std::FILE* fsStream(int fd, const char* mode);
// Opens a path as a C stream, mode as for fopen. Null on failure.
std::FILE* fsOpenStream(const char* root, const char* path, const char* mode);

// Tests: take the disk's real-path check even where openat2 works, to cover
// the hosts that lack it.
void fsForceRealPathCheckForTest(bool force);

}  // namespace host
