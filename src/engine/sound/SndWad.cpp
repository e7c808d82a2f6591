/*
 * Checks a package image once when it is attached, then answers queries by entry index straight
 * from its bytes. SetDataPtr establishes that the entry table and the names lie inside the image,
 * and the getters rely on that instead of checking again. They reach the table through entryField,
 * which tests the index and the attachment. A null m_pHeader is the detached state.
 */
#include "SndWad.h"

#include "ZCore.h"
#include "ZStdLib.h"

namespace {

uint32_t rd32(const uint8_t* p) {
  // Each byte is widened before shifting, since a promoted int could have its sign bit hit by the
  // shift of 24. Bytes 10 01 00 00 (hex) give 0x110.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void wr32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

SndWad::SndWad() : m_pHeader(nullptr), m_pFileSpec(nullptr), m_size(0) {}

SndWad::~SndWad() { ClearDataPtr(); }

void SndWad::ClearDataPtr() {
  m_pHeader = nullptr;
  m_pFileSpec = nullptr;
  m_size = 0;
}

bool SndWad::SetDataPtr(uint8_t* image, uint32_t size) {
  // The previous image is dropped first, so a refused one leaves the reader detached.
  ClearDataPtr();
  ZASSERT(image);
  if (!image || size < kHeaderBytes || image[0] != 'S' || image[1] != 'W' || image[2] != 'A' || image[3] != 'D') {
    ZASSERT(0, "<SNDWAD> Not a valid SWAD file!\n");
    return false;
  }
  // 64-bit arithmetic keeps a huge count from wrapping: 0x10000000 entries of 16 bytes would come
  // to 0 in 32 bits and pass the size test.
  const uint64_t numFiles = rd32(image + 4);
  const uint64_t tableEnd = kHeaderBytes + kFileSpecBytes * numFiles;
  if (tableEnd > size) {
    ZASSERT(0, "<SNDWAD> Directory leaves the package\n");
    return false;
  }
  // Entry 0's data offset marks the end of the names. With two files the table ends at 8 + 32 =
  // 40, so this must lie between 40 and size.
  const uint64_t directory = numFiles == 0 ? kHeaderBytes : rd32(image + kHeaderBytes + 4);
  if (directory < tableEnd || directory > size) {
    ZASSERT(0, "<SNDWAD> Directory leaves the package\n");
    return false;
  }
  for (uint64_t i = 0; i < numFiles; ++i) {
    const uint64_t name = rd32(image + kHeaderBytes + kFileSpecBytes * i);
    bool ended = false;
    // A name may not start inside the table, and its terminator must come before the data, so
    // GetFileName can hand out a plain C string.
    if (name >= tableEnd)
      for (uint64_t at = name; at < directory && !ended; ++at) ended = image[at] == 0;
    if (!ended) {
      ZASSERT(0, "<SNDWAD> File name outside the directory\n");
      return false;
    }
  }
  m_pHeader = image;
  m_pFileSpec = image + kHeaderBytes;
  m_size = size;
  return true;
}

uint32_t SndWad::GetDirectorySize() const {
  if (!m_pHeader) return 0;
  if (GetFileCount() == 0) return kHeaderBytes;
  return rd32(m_pFileSpec + 4);
}

uint32_t SndWad::GetFileCount() const { return m_pHeader ? rd32(m_pHeader + 4) : 0; }

uint8_t* SndWad::entry(int index) const { return m_pFileSpec + kFileSpecBytes * static_cast<uint32_t>(index); }

bool SndWad::entryField(int index, uint32_t field, uint32_t* out) const {
  if (!m_pHeader) return false;
  // The cast turns a negative index into a very large one (-1 becomes 0xFFFFFFFF), so one
  // comparison rejects both ends.
  if (!(static_cast<uint32_t>(index) < GetFileCount())) {
    ZASSERT(static_cast<uint32_t>(index) < GetFileCount(), "<SNDWAD> Invalid index\n");
    return false;
  }
  *out = rd32(entry(index) + field);
  return true;
}

const char* SndWad::GetFileName(int index) const {
  uint32_t offset = 0;
  if (!entryField(index, 0, &offset)) return nullptr;
  return reinterpret_cast<const char*>(m_pHeader + offset);
}

// Takes the text after the last dot: "a.b.wav" gives "wav", a trailing dot gives an empty string
// and no dot gives null.
const char* SndWad::GetFileExtension(int index) const {
  const char* name = GetFileName(index);
  if (!name || !name[0]) return nullptr;
  const char* dot = nullptr;
  for (const char* c = name; *c; ++c)
    if (*c == '.') dot = c;
  return dot ? dot + 1 : nullptr;
}

uint32_t SndWad::GetFileOffset(int index) const {
  uint32_t v = 0xFFFFFFFFu;
  return entryField(index, 4, &v) ? v : 0xFFFFFFFFu;
}

uint32_t SndWad::GetFileSize(int index) const {
  uint32_t v = 0;
  return entryField(index, 8, &v) ? v : 0;
}

uint32_t SndWad::GetFileRuntimeReference(int index) const {
  uint32_t v = 0;
  return entryField(index, 12, &v) ? v : 0;
}

void SndWad::SetFileRuntimeReference(int index, int reference) {
  ZASSERT(m_pHeader, "<SNDWAD> No valid wad data has been set\n");
  uint32_t old = 0;
  // The old value is not used; the call is made for its index and attachment check before the
  // write.
  if (!entryField(index, 12, &old)) return;
  wr32(entry(index) + 12, static_cast<uint32_t>(reference));
}

// Scans linearly from entry 0; the loop stays below the file count, so GetFileName does not return
// null here.
int SndWad::FindFileIndex(const char* name) const {
  if (!m_pHeader || !name) return -1;
  const uint32_t n = GetFileCount();
  for (uint32_t i = 0; i < n; ++i)
    if (zstricmp(GetFileName(static_cast<int>(i)), name) == 0) return static_cast<int>(i);
  return -1;
}
