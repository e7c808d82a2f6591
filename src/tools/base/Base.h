// The packed data base: one read-only file, "QUIMBLES.BSE", bundling the
// data items the game needs outside any level (the front end's, the splash
// screens' and the HUD's texture dictionaries, the credits text).
//
// Format (little-endian, no padding). The file and each of its sub-bases
// begin with a BaseHeader of 524 bytes:
//     0  Version   must be 5
//     4  FileSize  not read
//     8  nfile     number of entries; not read
//    12  offset[64]
//   268  size[64]
// In the top header (file position 0), offset[b] is the file position of
// sub-base b. In sub-base b's header, offset[i] is item i's position
// relative to the start of the sub-base and size[i] its size in bytes, so
// item (b, i) occupies size[i] bytes from top offset[b] + sub offset[i].
// Sub-base and item numbers run from 0 to 63.
//
// Checks. The file's contents are not trusted: before anything is read,
// the numbers must lie in 0..63, a sub-base header must lie wholly inside the
// file, and so must the item (its position plus its size); a read may ask for
// at most the item's size. A read never writes more than `length` bytes into
// dest. Every check that fails is a result (below), never a stop.
//
// Life: closed until BASE_InitBase succeeds (once, at start-up), then open
// for the rest of the run with the file's descriptor held. Main thread only;
// the reads block.
#pragma once
#include <cstdint>

constexpr uint32_t kBaseVersion = 5;
constexpr int kBaseEntries = 64;
constexpr int kBaseHeaderSize = 524;

struct BaseHeader {
  uint32_t Version;
  uint32_t FileSize;
  uint32_t nfile;
  uint32_t offset[kBaseEntries];
  uint32_t size[kBaseEntries];
};

// Opens the data base: 0 when it is open (also when it already was); -1
// when the file cannot be opened ("Open base failed\r\n") or its version is
// not 5 ("Error opening base: Version is expired: %d != %d\r\n" with the
// version found and 5); -2 when its top header cannot be read whole. On
// success prints "Open base OK:%d\r\n" with the descriptor.
int BASE_InitBase();

// Item (base, item)'s size in bytes; 0 when the data base is not open, a
// number is out of range, the sub-base header cannot be read or has another
// version than 5 (after the "Version is expired" line), or the item does
// not lie inside the file.
unsigned BASE_GetDataSize(int base, int item);

// Reads the first `length` bytes of item (base, item) into dest. Returns
// length when they were read (and prints "INFO: read data from base OK in %f
// seconds (%d)\n" with the seconds the read took and 0); 0 when the data
// base is not open; -2 when a number is out of range, the sub-base header
// cannot be read, the item does not lie inside the file, length exceeds the
// item's size or the data cannot be read whole. The sub-base header's
// version is not checked here.
int BASE_ReadData(int base, int item, void* dest, unsigned long length);

// The same as BASE_ReadData: the read happens in one piece and progress is
// never called.
int BASE_ReadDataAsync(int base, int item, void* dest, unsigned long length, void (*progress)(float));

#if defined(QUIMBLES_OLDER)
// The older builds' whole sub-bases in memory. A loaded sub-base is its
// bytes as they lie in the file (its own header first), in a block taken
// with the tracked operator new[]; items are handed out as pointers into
// that block. Slots 0 to 5 only.
//
// Checks beyond the plain reading: a sub-base number outside 0..5 or not
// below the top header's entry count, or a sub-base that does not lie
// wholly inside the file, is refused with an "ERROR: " line, -2 and nothing
// kept; a sub-base already loaded is freed before it is loaded again.
constexpr int kMainBaseCount = 6;
extern unsigned char* MainBases[kMainBaseCount];

// Loads sub-base `subBase` into its slot: prints "LoadBaseToMemory:
// size==%d  ...  \n" with its size, then reads it whole. Returns its size;
// -2 when it is refused (above) or fewer bytes could be read (the block then
// stays loaded); 0 when the data base is not open.
int BASE_LoadBaseToMemory(int subBase);
// Frees the slot's block when there is one; always 0.
int BASE_UnLoadBase(int subBase);
// Item `item` of a loaded sub-base: the block plus the item's offset from
// the block's own header. Null when the data base is not open (silently),
// when the sub-base is not loaded ("ERROR: load base into memory
// first!!!baseid = %d, dataid = %d\n"), or when the item is not below the
// block's entry count or does not lie inside the block (an "ERROR: " line).
void* BASE_GetDataPtr(int subBase, int item);
#endif

// TEST ONLY: closes the data base and forgets its state (in the older
// builds the loaded sub-bases too), so that a test can open another file
// with BASE_InitBase. The game never closes it.
void BASE_CloseForTest();
