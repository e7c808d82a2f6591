/*
 * Loads one language file into an offset table and a block of characters, and answers look-ups
 * with pointers into that block. All checking happens in loadCurLanguageBase, which either leaves
 * a complete base or clears it, so get_Text only has to test for an empty base and the range of
 * the number. The language is read at load time; changing it later has no effect until the file is
 * loaded again.
 */
#include "GameTextBase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SRBMemory.h"
#include "ZArchive.h"
#include "ZCore.h"
#include "ZFileManagerPS2.h"

GameTextBase* GameTextBase::m_pInstance = nullptr;
int GameTextBase::m_curLanguage = 0;

namespace {

const char* const kLanguages[GameTextBase::kNumLanguages] = {"Eng", "Ger", "Fre", "Ita", "Dut", "Spa", "Jap"};

// Not const because get_Text returns char*; all failed look-ups share this one array.
char kWrongAction[] = "wrong action!!!";

// Header bytes: the count and the body size.
constexpr int kHeaderSize = 8;

int32_t readInt32(const uint8_t* b) {
  // Built byte by byte, so the host's byte order does not matter: 2C 01 00 00 gives 300. The casts
  // keep the shift by 24 out of signed arithmetic.
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace

const char* GameTextBase::languageCode(int language) {
  return kLanguages[language >= 0 && language < kNumLanguages ? language : 0];
}

GameTextBase* GameTextBase::instance() {
  if (!m_pInstance) m_pInstance = SRB_NEW GameTextBase();
  return m_pInstance;
}

void GameTextBase::destroyInstanceForTest() {
  delete m_pInstance;
  m_pInstance = nullptr;
}

// The pointers must be null before the load, which begins by deleting them in clear.
GameTextBase::GameTextBase() : m_textOffset(nullptr), m_textBody(nullptr), m_maxTexts(0) { loadCurLanguageBase(); }

GameTextBase::~GameTextBase() { clear(); }

void GameTextBase::clear() {
  delete[] m_textOffset;
  delete[] m_textBody;
  m_textOffset = nullptr;
  m_textBody = nullptr;
  m_maxTexts = 0;
}

void GameTextBase::loadCurLanguageBase() {
  clear();
  char path[32];
  std::snprintf(path, sizeof path, "texts/l_%s.dat", languageCode(m_curLanguage));
  ZFileManagerPS2 files;
  ZArchive* reader = files.createFileReader(path, 0);
  if (!reader) {
    ZCore::dprintf("Error: Can't open texts file for reading\n");
    std::exit(-1);
  }
  const int fileSize = reader->getTotalSize();
  uint8_t header[kHeaderSize];
  // Zeroed so that a read that delivers nothing gives a count of 0.
  std::memset(header, 0, sizeof header);
  reader->serialize(header, 4);
  const int32_t count = readInt32(header);
  int32_t bodySize = 0;
  if (!reader->hasError() && count > 0) {
    reader->serialize(header + 4, 4);
    bodySize = readInt32(header + 4);
  }
  // A read error is tested first, since the numbers mean nothing after one. The size test uses 64
  // bits so that a huge count cannot overflow when doubled: 2 texts with a 10-byte body need 14
  // bytes after the header, so a file of at least 22.
  if (reader->hasError()) {
    ZCore::dprintf("Error: Texts file is shorter than its header says: %d bytes\n", fileSize);
  } else if (count <= 0) {
    ZCore::dprintf("Error: Wrong number of text units in texts base: %d\n", count);
  } else if (bodySize <= 0) {
    ZCore::dprintf("Error: Wrong texts size value in texts base: %d\n", bodySize);
  } else if (static_cast<int64_t>(count) * 2 + bodySize > static_cast<int64_t>(fileSize) - kHeaderSize) {
    // Checked before anything is allocated: a count or size beyond the
    // file never reaches the allocator.
    ZCore::dprintf("Error: Texts file is shorter than its header says: %d bytes\n", fileSize);
  } else {
    m_maxTexts = count;
    m_textOffset = SRB_NEW int16_t[count];
    // One byte more than the body: a terminator of the base's own.
    m_textBody = SRB_NEW char[bodySize + 1];
    uint8_t* table = SRB_NEW uint8_t[static_cast<size_t>(count) * 2];
    reader->serialize(table, count * 2);
    // The low byte comes first: 34 12 gives 4660. FF FF becomes -1 and is rejected by the offset
    // check below.
    for (int i = 0; i < count; ++i)
      m_textOffset[i] = static_cast<int16_t>(static_cast<uint16_t>(table[2 * i] | table[2 * i + 1] << 8));
    delete[] table;
    reader->serialize(m_textBody, bodySize);
    m_textBody[bodySize] = '\0';
    if (reader->hasError()) {
      ZCore::dprintf("Error: Texts file is shorter than its header says: %d bytes\n", fileSize);
      clear();
    } else {
      for (int i = 0; i < count; ++i) {
        const int offset = m_textOffset[i];
        if (offset >= 0 && offset < bodySize) continue;
        if (i == count - 1)
          ZCore::dprintf("Error: Last text offset is greater then size of texts: %d\n", offset);
        else
          ZCore::dprintf("Error: Text offset is outside the texts: %d\n", offset);
        // One bad offset discards the whole base. The loop must stop here, because clear has freed
        // the table it reads.
        clear();
        break;
      }
    }
  }
  reader->close();
  delete reader;
}

char* GameTextBase::get_Text(int id) {
  if (!m_textBody || !m_textOffset) {
    ZCore::dprintf("Error: Text base is empty!!!\n");
    return kWrongAction;
  }
  if (id < 0 || id >= m_maxTexts) {
    ZCore::dprintf("Error: Text ID is greater then number of texts in base!!! %d >= %d\n", id, m_maxTexts);
    return kWrongAction;
  }
  // Points into the base's own block, so it is valid only until the base is reloaded or deleted,
  // and the caller must not free it.
  return m_textBody + m_textOffset[id];
}
