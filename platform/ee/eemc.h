// The console's memory-card library, over cards kept on the host's disk.
//
// Two ports (0 and 1), slot 0 only. Each port holds at most one card; a card
// has a kind (EeMcCardKind), a formatted flag, a capacity in units (1 KB
// clusters; a new card has kEeMcDefaultCapacity) and, when formatted, a tree
// of directories and files addressed by card paths ("/", "/DIR/FILE",
// relative names from the port's current directory). The cards live under the
// write root, one folder per port (see docs/host-memcard.md), so saves persist
// from one run to the next. With no folder yet, port 0 holds a formatted,
// empty console card and port 1 is empty.
//
// Asynchronous calls. Every call below except sceMcInit and sceMcSync starts
// one operation and returns at once:
//   0                      the operation started;
//   kEeMcCallBusy (-1)     the operation started before still runs (a format
//                          or unformat that has not run its time); nothing
//                          starts;
//   kEeMcCallNotReady (-2) sceMcInit has not run; nothing starts.
// Only one operation is in flight at a time. The work itself is done when the
// call starts (the card changes, a read buffer is filled, a write buffer has
// been taken), and the operation's result is held until sceMcSync reports it:
//   sceMcSync(0, ...)  waits: reports the operation and returns
//                      kEeMcSyncFinished (1);
//   sceMcSync(1, ...)  polls: kEeMcSyncRunning (0) while the operation runs,
//                      then kEeMcSyncFinished once, with the report.
// With nothing to report, both modes return kEeMcSyncIdle (-1) and leave the
// receivers alone. A report stores the operation's function number
// (kEeMcFunc...) in *cmd and its result in *result (either may be null).
// Every operation except format and unformat runs no time: the first poll
// finishes it. Format and unformat run until kEeMcFormatPolls polls have
// answered "running" or kEeMcFormatTime of virtual time (host::clockNow) has
// passed, whichever comes first; a wait ends them at once. So every wait is
// bounded. An operation that has run its time but was never reported is
// dropped (its result with it) when the next call starts; one that still runs
// makes that call answer kEeMcCallBusy.
//
// Results (what sceMcSync reports). Non-negative results are the call's
// answer: a file handle for sceMcOpen, bytes for sceMcRead and sceMcWrite, the
// entry count for sceMcGetDir, 0 for the others. Negative results:
//   kEeMcResultNewCard      -1  sceMcGetInfo only: a formatted card that this
//                               run has not queried since it went in (the
//                               first query of a run included); the receivers
//                               are filled as for 0
//   kEeMcResultUnformatted  -2  sceMcGetInfo: the same for an unformatted card;
//                               any other call: the card is not formatted
//   kEeMcResultFull         -3  not enough free units for the write, file or
//                               directory (nothing is changed)
//   kEeMcResultNoEntry      -4  no such file or directory (also a path whose
//                               directory part does not exist)
//   kEeMcResultDenied       -5  the name is not one the card can hold; a
//                               directory opened as a file or a file used as a
//                               directory; a handle used against its mode; a
//                               file open for writing opened again for writing;
//                               deleting an open file or a directory holding
//                               one, or the root
//   kEeMcResultNotEmpty     -6  sceMcDelete of a directory that holds entries
//   kEeMcResultTooManyOpen  -7  every handle is in use
//   kEeMcResultExists       -8  sceMcMkdir of a name already on the card
//   kEeMcResultFailed       -9  an injected fault, an unknown handle, a null
//                               buffer, a card of another kind than the console
//                               card (every call but sceMcGetInfo), or a host
//                               input/output error
//   kEeMcResultNoCard      -11  no card in the port (also a port other than 0
//                               and 1, or a slot other than 0)
// sceMcInit answers directly: 0, or what a test scripted for it
// (eeMcScriptResult), e.g. kEeMcInitFailed (-101), kEeMcInitOldMcserv (-120),
// kEeMcInitOldMcman (-121). -10 is never answered unless scripted.
//
// Names. An entry name is 1 to kEeMcNameMax bytes of any value but 0 and '/',
// without '*' or '?', and not "." or ".." (Shift-JIS names are fine: their
// bytes never hit those characters). Paths are at most kEeMcPathMax - 1
// bytes; "/" separates components, a leading "/" starts at the root, "." and
// ".." move as usual (".." of the root is the root). Names are compared
// byte for byte (case counts).
//
// Atomic files. A file opened for writing is written aside; sceMcClose makes
// the whole new contents visible at once (flushed to the host's disk, then
// renamed over the old file). A file created by sceMcOpen appears on the card
// when its handle is closed. Until then, listings and readers see the old
// file (or none), so a run killed in the middle of a write leaves the old
// file whole. A handle whose write failed discards its contents at close
// (kEeMcResultFailed). Pulling the card, formatting or unformatting it, and
// eeMcResetForTest drop the open handles of that port without committing them.
// Directories are made and removed whole (a directory is deleted only when
// empty, so a run killed while deleting a saved game leaves its directory
// holding the files not yet deleted).
//
// Free space, in units: a file takes max(1, ceil(bytes / 1024)), a
// directory other than the root takes 1; free = capacity - the sum. Open write
// handles reserve what their pending contents will take.
//
// Directory listings (sceMcGetDir) come in the card's entry order: an entry
// takes the lowest free position of its directory when it is created and
// keeps it until deleted (so a new entry may fill the place of a deleted
// one); a subdirectory's listing starts with "." and "..", the root's does
// not.
//
// Faults and scripted answers. Each call asks host::faultShouldFail with its
// own name ("sceMcOpen", "sceMcGetDir", ...): a failing call starts, changes
// nothing and reports kEeMcResultFailed; the name followed by ":nocard"
// ("sceMcGetInfo:nocard") reports kEeMcResultNoCard the same way. A result
// scripted with eeMcScriptResult comes before both. A failed or scripted
// sceMcClose still releases its handle (a write handle's contents are
// discarded). An injected sceMcInit fault answers kEeMcInitFailed and leaves
// the library unstarted. sceMcSync takes no faults.
//
// Every call records itself in the host call trace, arguments as given, with
// name bytes outside 0x20..0x7E, the backslash, the double quote and both bytes
// of a Shift-JIS pair written as \xNN: "sceMcOpen(0, 0, \"icon.sys\", 512)", "sceMcSync(0)".
//
// Main thread only, like the game code that uses the card (the calls are
// serialised by a lock all the same). One process at a time may use a write
// root's cards.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- the library's calls -------------------------------------------------

constexpr int kEeMcPorts = 2;
constexpr int kEeMcNameMax = 31;             // bytes of an entry name
constexpr int kEeMcPathMax = 1024;           // bytes of a path, terminator included
constexpr int kEeMcMaxFiles = 16;            // open handles, all ports together
constexpr int kEeMcDefaultCapacity = 8000;   // units of a new card (an 8 MB card)
constexpr int kEeMcUnitBytes = 1024;
constexpr int kEeMcFormatPolls = 3;
constexpr uint64_t kEeMcFormatTime = 250000000;  // virtual nanoseconds (0.25 s)
constexpr int kEeMcDirEntriesMax = 1024;     // entries a directory can hold

// Immediate answers of the starting calls.
constexpr int kEeMcCallStarted = 0;
constexpr int kEeMcCallBusy = -1;
constexpr int kEeMcCallNotReady = -2;

// sceMcSync answers and modes.
constexpr int kEeMcSyncWait = 0;
constexpr int kEeMcSyncPoll = 1;
constexpr int kEeMcSyncIdle = -1;
constexpr int kEeMcSyncRunning = 0;
constexpr int kEeMcSyncFinished = 1;

// Operation results (see above).
constexpr int kEeMcResultOk = 0;
constexpr int kEeMcResultNewCard = -1;
constexpr int kEeMcResultUnformatted = -2;
constexpr int kEeMcResultFull = -3;
constexpr int kEeMcResultNoEntry = -4;
constexpr int kEeMcResultDenied = -5;
constexpr int kEeMcResultNotEmpty = -6;
constexpr int kEeMcResultTooManyOpen = -7;
constexpr int kEeMcResultExists = -8;
constexpr int kEeMcResultFailed = -9;
constexpr int kEeMcResultNoCard = -11;

// sceMcInit answers (only the first is ever given without a script).
constexpr int kEeMcInitOk = 0;
constexpr int kEeMcInitFailed = -101;
constexpr int kEeMcInitOldMcserv = -120;
constexpr int kEeMcInitOldMcman = -121;

// Function numbers reported in *cmd by sceMcSync.
constexpr int kEeMcFuncGetInfo = 1;
constexpr int kEeMcFuncOpen = 2;
constexpr int kEeMcFuncClose = 3;
constexpr int kEeMcFuncRead = 5;
constexpr int kEeMcFuncWrite = 6;
constexpr int kEeMcFuncMkdir = 11;
constexpr int kEeMcFuncChdir = 12;
constexpr int kEeMcFuncGetDir = 13;
constexpr int kEeMcFuncDelete = 15;
constexpr int kEeMcFuncFormat = 16;
constexpr int kEeMcFuncUnformat = 17;

// Card types reported by sceMcGetInfo (and the kinds a test can insert).
enum EeMcCardKind : int {
  kEeMcTypeNone = 0,        // no card
  kEeMcTypeOlderCard = 1,   // a card of the previous console: type only
  kEeMcTypeConsoleCard = 2, // this console's memory card: the only kind served
  kEeMcTypePocket = 3,      // a pocket device: type only
};

// sceMcOpen modes. The create flag alone opens for writing. Creating a file
// that exists opens it with its bytes (writes replace from the start, the
// size grows only past the old end).
constexpr int kEeMcOpenRead = 0x0001;
constexpr int kEeMcOpenWrite = 0x0002;
constexpr int kEeMcOpenReadWrite = 0x0003;
constexpr int kEeMcOpenCreate = 0x0200;

// sceMcGetDir modes: 0 starts a listing, any other value goes on from the
// last listing of that port after the entries it returned.
constexpr unsigned kEeMcGetDirFirst = 0;
constexpr unsigned kEeMcGetDirNext = 1;

// Attribute bits of a directory entry.
constexpr uint16_t kEeMcAttrRead = 0x0001;
constexpr uint16_t kEeMcAttrWrite = 0x0002;
constexpr uint16_t kEeMcAttrExecute = 0x0004;
constexpr uint16_t kEeMcAttrFile = 0x0010;
constexpr uint16_t kEeMcAttrSubdir = 0x0020;
constexpr uint16_t kEeMcAttrExists = 0x8000;

// A date and time on the card. The card's clock is 2004-01-01 00:00:00 plus
// the virtual clock (host::clockNow) of the run that made the change; an
// entry keeps one time, given as both its creation and its modification.
struct sceMcStDateTime {
  uint8_t reserved;
  uint8_t second;
  uint8_t minute;
  uint8_t hour;
  uint8_t day;     // 1..31
  uint8_t month;   // 1..12
  uint16_t year;
};
static_assert(sizeof(sceMcStDateTime) == 8, "card date is 8 bytes");

// One entry of a directory listing, 64 bytes.
struct sceMcTblGetDir {
  sceMcStDateTime created;    // offset 0
  sceMcStDateTime modified;   // offset 8
  uint32_t fileSize;          // offset 16: bytes of a file; 0 for a directory
  uint16_t attributes;        // offset 20: kEeMcAttr... bits
  uint16_t reserved1;         // offset 22: 0
  uint32_t reserved2;         // offset 24: 0
  uint32_t reserved3;         // offset 28: 0
  unsigned char name[32];     // offset 32: the entry name, NUL-terminated, zero-filled
};
static_assert(sizeof(sceMcTblGetDir) == 64, "directory entry is 64 bytes");
static_assert(offsetof(sceMcTblGetDir, fileSize) == 16, "size at 16");
static_assert(offsetof(sceMcTblGetDir, name) == 32, "name at 32");

// Starts the library: 0 (or a scripted answer). Forgets the previous run's
// state of the library (handles, current directories, the operation in
// flight) and removes what a killed run left half-written on the cards.
// Calling it again is allowed and does the same.
int sceMcInit();

// Reports the card: result 0 (same card as the last query), -1/-2 (a card
// new to this run, formatted/unformatted), -11 (no card; the receivers get
// type 0, free 0, format 0). Receivers (each may be null): *type the
// EeMcCardKind; *free the free units (0 for an unformatted card or one of
// another kind); *format 1 formatted, 0 not.
int sceMcGetInfo(int port, int slot, int* type, int* free, int* format);

// Erase the card and make it formatted (empty) / unformatted. Background
// operations: see the polls and time above.
int sceMcFormat(int port, int slot);
int sceMcUnformat(int port, int slot);

// Makes a directory (its parent must exist).
int sceMcMkdir(int port, int slot, const char* name);

// Changes the port's current directory (a fresh run and a new card start at
// "/"). curDir, when not null, receives the current directory before the
// change as an absolute path (kEeMcPathMax bytes are enough).
int sceMcChdir(int port, int slot, const char* newDir, char* curDir);

// Lists the entries of a directory that match the last component of name
// ("*" any bytes, "?" one byte; "/DIR/*", "*", "SAVE?"): at most maxent
// entries into table. Result: the number of entries stored.
int sceMcGetDir(int port, int slot, const char* name, unsigned mode, int maxent, sceMcTblGetDir* table);

// Opens a file; the result is the handle (0 and up, lowest free first).
int sceMcOpen(int port, int slot, const char* name, int mode);
// Closes a handle; a write handle commits its contents (0) or, when its
// write failed or the commit fails, discards them (-9) and keeps the old file.
int sceMcClose(int fd);
// Reads up to size bytes at the handle's position (fewer at the end).
int sceMcRead(int fd, void* buffer, int size);
// Writes size bytes at the handle's position (all or, when the card has no
// room, none: -3).
int sceMcWrite(int fd, const void* buffer, int size);

// Deletes a file or an empty directory.
int sceMcDelete(int port, int slot, const char* name);

// Reports the operation in flight (see above).
int sceMcSync(int mode, int* cmd, int* result);

// ---- the cards (tests and the host) ---------------------------------------

struct EeMcCardState {
  bool present;
  EeMcCardKind kind;
  bool formatted;
  int capacity;     // units
  int usedUnits;    // by the entries on the card (0 when not formatted)
  int freeUnits;    // capacity - usedUnits (0 when not formatted)
};

// The port's card as stored (valid ports only; a port out of range reads as
// an empty port).
EeMcCardState eeMcCardState(int port);

// Puts a new, empty card of that kind into the port (replacing any card and
// erasing what it held). Capacity is in units. The next sceMcGetInfo reports
// it as new. False for a bad port, kind or capacity (< 1) or a host error.
bool eeMcInsertNewCard(int port, EeMcCardKind kind = kEeMcTypeConsoleCard, bool formatted = true,
                       int capacity = kEeMcDefaultCapacity);

// Pulls the port's card out (present false) or pushes the same card back in,
// contents kept. Pulling drops the port's open handles; pushing back makes
// the next sceMcGetInfo report a new card.
bool eeMcSetPresent(int port, bool present);

// Sets the capacity in units (>= 1). Entries already on the card stay even
// when they no longer fit; free space then reads 0 until enough is deleted.
bool eeMcSetCapacity(int port, int capacity);

// The host path of the entry at an absolute card path (a file or a
// directory), for tests that damage or inspect what is on the card. False
// when there is no such entry.
bool eeMcHostPath(int port, const char* cardPath, char* out, size_t outSize);

// The host name a card entry named `name` takes at listing position
// `position` of its directory ("<position>~<encoded name>", see eemc.cpp),
// for tools that write a card's store directly. False for a negative
// position, a name longer than a card name or an `out` too small.
bool eeMcEntryHostName(int position, const char* name, char* out, size_t outSize);

// The next `count` calls of `call` ("sceMcInit", "sceMcGetInfo", ...) answer
// `result` and do nothing else (sceMcGetInfo leaves its receivers alone;
// sceMcInit starts the library all the same, only its answer changes).
// count 0 removes the script of that call. False when the table is full.
bool eeMcScriptResult(const char* call, int result, int count = 1);

// Tests and fuzz targets: true when every folder view the library keeps for
// later looks (see eemc.cpp, "What it learnt of the store") and every card's
// kept count of units agree with the store as it is now.
bool eeMcKeptStateMatchesTheStoreForTest();

// Back to a fresh process: drops open handles without committing them, the
// operation in flight, the current directories, the cards known to the run
// (the next query reports them as new), the scripts and sceMcInit. What is on
// the disk stays.
void eeMcResetForTest();
