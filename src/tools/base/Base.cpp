// The packed data base reader.
//
// The top header is read once by BASE_InitBase, decoded whole, and held with
// the open file's descriptor and the file's size. Every size query and every
// read fetches the sub-base header again from the file (nothing else is
// cached, so a failing read is seen every time), checks what it is about to
// use against the file's size, then seeks and reads with the console's
// blocking file calls. A sub-base header serves one item, so only the fields
// that item needs (version, offset, size) are decoded from its
// little-endian bytes, not all 64 entries.
#include "Base.h"

#include <cstdio>

#include "GameTimer.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "eefileio.h"

namespace {

BaseHeader* base = nullptr;   // the top header while the data base is open
int Base_offset = -1;         // the open file's descriptor
uint32_t Base_fileSize = 0;   // the file's size, measured when it was opened

uint32_t readLittle32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void decodeHeader(const unsigned char* bytes, BaseHeader& header) {
  header.Version = readLittle32(bytes + 0);
  header.FileSize = readLittle32(bytes + 4);
  header.nfile = readLittle32(bytes + 8);
  for (int n = 0; n < kBaseEntries; ++n) {
    header.offset[n] = readLittle32(bytes + 12 + 4 * n);
    header.size[n] = readLittle32(bytes + 12 + 4 * kBaseEntries + 4 * n);
  }
}

// Reads kBaseHeaderSize bytes at the current file position; false when
// fewer arrive.
bool readHeader(BaseHeader& header) {
  unsigned char bytes[kBaseHeaderSize];
  if (sceRead(Base_offset, bytes, kBaseHeaderSize) != kBaseHeaderSize) return false;
  decodeHeader(bytes, header);
  return true;
}

// True when count bytes from position lie inside the file.
bool insideFile(uint64_t position, uint64_t count) { return position + count <= Base_fileSize; }

bool seekTo(uint64_t position) {
  return insideFile(position, 0) &&
         sceLseek(Base_offset, static_cast<int>(position), SCE_SEEK_SET) == static_cast<int>(position);
}

bool validNumbers(int subBase, int item) {
  return subBase >= 0 && subBase < kBaseEntries && item >= 0 && item < kBaseEntries;
}

// A sub-base header's bytes as read from the file; fields are decoded when
// asked for.
struct SubBaseHeader {
  unsigned char bytes[kBaseHeaderSize];
  uint32_t version() const { return readLittle32(bytes + 0); }
  uint32_t offset(int item) const { return readLittle32(bytes + 12 + 4 * item); }
  uint32_t size(int item) const { return readLittle32(bytes + 12 + 4 * kBaseEntries + 4 * item); }
};

// Reads the header of sub-base subBase; false when it does not lie inside
// the file or cannot be read whole.
bool readSubBaseHeader(int subBase, SubBaseHeader& header) {
  const uint64_t position = base->offset[subBase];
  return insideFile(position, kBaseHeaderSize) && seekTo(position) &&
         sceRead(Base_offset, header.bytes, kBaseHeaderSize) == kBaseHeaderSize;
}

void printExpired(uint32_t found) {
  std::printf("Error opening base: Version is expired: %d != %d\r\n", static_cast<int>(found),
              static_cast<int>(kBaseVersion));
}

float timerSeconds() { return g_GameTimer ? g_GameTimer->getCurrentSeconds() : 0.0f; }

// Gives up an opening that failed: the header and the descriptor go.
void abandonOpening() {
  delete base;
  base = nullptr;
  sceClose(Base_offset);
  Base_offset = -1;
}

}  // namespace

int BASE_InitBase() {
  if (base) return 0;
  base = SRB_NEW BaseHeader;
  SRBFilename name("QUIMBLES.BSE");
  const int fd = sceOpen(name.getAsChar(), SCE_RDONLY);
  if (fd < 0) {
    std::printf("Open base failed\r\n");
    delete base;
    base = nullptr;
    return -1;
  }
  Base_offset = fd;
  if (!readHeader(*base)) {
    abandonOpening();
    return -2;
  }
  if (base->Version != kBaseVersion) {
    printExpired(base->Version);
    abandonOpening();
    return -1;
  }
  const int size = sceLseek(fd, 0, SCE_SEEK_END);
  if (size < kBaseHeaderSize) {  // the file cannot be measured
    abandonOpening();
    return -2;
  }
  Base_fileSize = static_cast<uint32_t>(size);
  std::printf("Open base OK:%d\r\n", fd);
  return 0;
}

unsigned BASE_GetDataSize(int subBase, int item) {
  if (!base || !validNumbers(subBase, item)) return 0;
  SubBaseHeader header;
  if (!readSubBaseHeader(subBase, header)) return 0;
  const uint32_t version = header.version();
  if (version != kBaseVersion) {
    printExpired(version);
    return 0;
  }
  const uint32_t size = header.size(item);
  const uint64_t position = static_cast<uint64_t>(base->offset[subBase]) + header.offset(item);
  if (!insideFile(position, size)) return 0;
  return size;
}

int BASE_ReadData(int subBase, int item, void* dest, unsigned long length) {
  if (!base) return 0;
  const float start = timerSeconds();
  if (!validNumbers(subBase, item)) return -2;
  SubBaseHeader header;
  if (!readSubBaseHeader(subBase, header)) return -2;
  const uint32_t size = header.size(item);
  const uint64_t position = static_cast<uint64_t>(base->offset[subBase]) + header.offset(item);
  if (!insideFile(position, size) || length > size) return -2;
  // length <= the item's size <= the file's size, which fits an int.
  const int count = static_cast<int>(length);
  if (!seekTo(position) || sceRead(Base_offset, dest, count) != count) return -2;
  std::printf("INFO: read data from base OK in %f seconds (%d)\n", static_cast<double>(timerSeconds() - start), 0);
  return count;
}

int BASE_ReadDataAsync(int subBase, int item, void* dest, unsigned long length, void (*)(float)) {
  return BASE_ReadData(subBase, item, dest, length);
}

#if defined(QUIMBLES_OLDER)

// ---- whole sub-bases in memory (the older builds) ---------------------------------------------------

unsigned char* MainBases[kMainBaseCount] = {};

namespace {

// Each loaded block's length, for the item checks of BASE_GetDataPtr.
uint32_t MainBaseSizes[kMainBaseCount] = {};

void freeMainBase(int subBase) {
  delete[] MainBases[subBase];
  MainBases[subBase] = nullptr;
  MainBaseSizes[subBase] = 0;
}

bool validMainBase(int subBase) { return subBase >= 0 && subBase < kMainBaseCount; }

}  // namespace

int BASE_LoadBaseToMemory(int subBase) {
  if (!base) return 0;
  if (!validMainBase(subBase) || static_cast<uint32_t>(subBase) >= base->nfile) {
    std::printf("ERROR: LoadBaseToMemory: there is no sub-base %d in the base (%d entries)\n", subBase,
                static_cast<int>(base->nfile));
    return -2;
  }
  const uint32_t size = base->size[subBase];
  std::printf("LoadBaseToMemory: size==%d  ...  \n", static_cast<int>(size));
  const uint64_t position = base->offset[subBase];
  if (!insideFile(position, size)) {
    std::printf("ERROR: LoadBaseToMemory: sub-base %d (%u bytes at %u) lies outside the file\n", subBase,
                static_cast<unsigned>(size), static_cast<unsigned>(position));
    if (MainBases[subBase]) freeMainBase(subBase);
    return -2;
  }
  if (MainBases[subBase]) freeMainBase(subBase);
  unsigned char* block = SRB_NEW unsigned char[size];
  if (!block) return -2;
  MainBases[subBase] = block;
  MainBaseSizes[subBase] = size;
  // size <= the file's size, which fits an int.
  const int count = static_cast<int>(size);
  if (sceLseek(Base_offset, static_cast<int>(position), SCE_SEEK_SET) != static_cast<int>(position)) return -2;
  if (sceRead(Base_offset, block, count) != count) return -2;
  return count;
}

int BASE_UnLoadBase(int subBase) {
  if (!base) return 0;
  if (validMainBase(subBase) && MainBases[subBase]) freeMainBase(subBase);
  return 0;
}

void* BASE_GetDataPtr(int subBase, int item) {
  if (!base) return nullptr;
  if (!validMainBase(subBase) || !MainBases[subBase]) {
    std::printf("ERROR: load base into memory first!!!baseid = %d, dataid = %d\n", subBase, item);
    return nullptr;
  }
  const unsigned char* block = MainBases[subBase];
  const uint32_t blockSize = MainBaseSizes[subBase];
  if (blockSize < static_cast<uint32_t>(kBaseHeaderSize)) {
    std::printf("ERROR: GetDataPtr: sub-base %d holds no whole header (%u bytes)\n", subBase,
                static_cast<unsigned>(blockSize));
    return nullptr;
  }
  const uint32_t count = readLittle32(block + 8);
  if (item < 0 || item >= kBaseEntries || static_cast<uint32_t>(item) >= count) {
    std::printf("ERROR: GetDataPtr: there is no item %d in sub-base %d (%u entries)\n", item, subBase,
                static_cast<unsigned>(count));
    return nullptr;
  }
  const uint64_t offset = readLittle32(block + 12 + 4 * item);
  const uint64_t size = readLittle32(block + 12 + 4 * kBaseEntries + 4 * item);
  if (offset + size > blockSize) {
    std::printf("ERROR: GetDataPtr: item %d of sub-base %d lies outside its block\n", item, subBase);
    return nullptr;
  }
  return MainBases[subBase] + offset;
}

#endif

void BASE_CloseForTest() {
#if defined(QUIMBLES_OLDER)
  for (int n = 0; n < kMainBaseCount; ++n) freeMainBase(n);
#endif
  if (Base_offset >= 0) sceClose(Base_offset);
  delete base;
  base = nullptr;
  Base_offset = -1;
  Base_fileSize = 0;
}
