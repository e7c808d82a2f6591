// The oldest build's package reader: the level's records are assembled in
// memory from its summary and the loose model and animation files (see
// RWWad.h), one summary entry at a time:
//
//   fillWorkBuffer       reads one entry of the summary and places its
//                        files in the work buffer as records, each a
//                        32-byte record header (type, name, length) and the
//                        file's bytes, exactly as the level-package builder
//                        writes them into a package;
//   createObjectStores   walks those records and makes the models and the
//                        skeletal and facial animations, which stay with
//                        the reader until destroy.
//
// Everything the summary and the lists name is outside data. A name that is
// not a plain path component of at most 23 characters, an entry that would
// pass the capacities or the work buffer, and a file that cannot be opened
// or read whole each refuse the entry with a line: the fill then drops what
// it placed of that entry and goes on with the next one, so nothing is
// created from a half-placed entry and the arrays are never written past.
#include <cstdio>
#include <cstring>

#include "Animation.h"
#include "RWFacialAnimation.h"
#include "RWSkeletonAnimation.h"
#include "RWUtils.h"
#include "RWWad.h"
#include "RWWrapper.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "StreamReaderAscii.h"
#include "ZArchive.h"
#include "ZCore.h"
#include "ZFileManagerPS2.h"
#include "ZMemoryArchive.h"
#include "rwimage.h"

namespace {

// A name that goes into a path: one component of 1 to 23 characters, not
// "." or "..", with no separator, device mark or control character.
bool usableName(const char* name) {
  const size_t length = std::strlen(name);
  if (length == 0 || length > kWadMaxNameLength) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* c = name; *c; ++c)
    if (*c == '/' || *c == '\\' || *c == ':' || static_cast<unsigned char>(*c) < 0x20) return false;
  return true;
}

// The whole file of that path in a new buffer (one byte more, a zero), its
// size through size; null when it cannot be opened or read whole.
unsigned char* readWhole(const char* path, int& size) {
  SRBFilename name(path);
  ZFileManagerPS2 files;
  ZArchive* file = files.createFileReader(name.getAsChar(), 0);
  if (!file) return nullptr;
  size = file->getTotalSize();
  unsigned char* bytes = nullptr;
  if (size >= 0) {
    bytes = SRB_NEW unsigned char[static_cast<size_t>(size) + 1];
    file->serialize(bytes, size);
    if (file->hasError() || file->getPos() != size) {
      delete[] bytes;
      bytes = nullptr;
    } else {
      bytes[size] = 0;
    }
  }
  file->close();
  delete file;
  return bytes;
}

}  // namespace

bool RWWad::initialize(const ZString& levelName) { return initializeDebug(levelName); }

bool RWWad::initializeDebug(const ZString& levelName) {
  m_levelName = levelName.getAsChar();
  m_workBufferSize = kEarlyWorkBufferSize;
  m_pRWStreamData = SRB_NEW unsigned char[m_workBufferSize];
  ZASSERT(m_pRWStreamData, "Error : m_pRWStreamData memory allocation!!!\n");

  m_numberOfResources = m_wadHeader.numberOfResources = kEarlyMaxResources;
  m_numberOfAnimations = m_wadHeader.numberOfAnimations = kEarlyMaxAnimations;
  m_numberOfFacialAnims = m_wadHeader.numberOfFacialAnims = kEarlyMaxFacialAnims;
  m_currentResource = m_currentAnimation = m_currentFacialAnim = 0;
  m_pResourceName = SRB_NEW ZSizedString<24>[kEarlyMaxResources];
  m_pResourceType = SRB_NEW unsigned char[kEarlyMaxResources];
  m_pRWObject = SRB_NEW RpClump*[kEarlyMaxResources];
  m_pAnimations = SRB_NEW Animation*[kEarlyMaxAnimations];
  m_pFacialAnims = SRB_NEW Animation*[kEarlyMaxFacialAnims];

  RWWrapper::reportStep("load summary file");
  loadSummaryFile(levelName);
  const bool summary = m_pStreamReaderAscii != nullptr;
  if (summary) {
    while (fillWorkBuffer() != 0) createObjectStores();
  }

  m_numberOfResources = m_currentResource;
  m_numberOfAnimations = m_currentAnimation;
  m_numberOfFacialAnims = m_currentFacialAnim;
  delete[] m_pRWStreamData;
  m_pRWStreamData = nullptr;
  closeSummary();
  m_levelName = "";
  return summary;
}

void RWWad::loadSummaryFile(const ZString& levelName) {
  char path[128];
  std::snprintf(path, sizeof path, "LEVELS\\%s\\%s.SUM", levelName.getAsChar(), levelName.getAsChar());
  int size = 0;
  ZArchive* archive = nullptr;
  {
    SRBFilename name(path);
    ZFileManagerPS2 files;
    archive = files.createFileReader(name.getAsChar(), 0);
  }
  ZASSERT(archive, "Error : Can't find SUM file!!!\n");
  if (!archive) {
    ZCore::dprintf("Error : level summary %s cannot be opened\n", path);
    return;
  }
  size = archive->getTotalSize();
  if (size < 0) size = 0;
  m_pSummaryFile = SRB_NEW char[static_cast<size_t>(size) + 1];
  archive->serialize(m_pSummaryFile, size);
  if (archive->hasError() || archive->getPos() != size) {
    ZCore::dprintf("Error : level summary %s cannot be read whole\n", path);
    size = 0;
  }
  m_pSummaryFile[size] = 0;
  archive->close();
  delete archive;
  m_pMemoryArchiveReader = SRB_NEW ZMemoryArchiveReader(m_pSummaryFile, size);
  m_pStreamReaderAscii = SRB_NEW StreamReaderAscii();
  m_pStreamReaderAscii->setStream(m_pMemoryArchiveReader);
}

void RWWad::closeSummary() {
  if (m_pMemoryArchiveReader) m_pMemoryArchiveReader->close();
  delete m_pStreamReaderAscii;  // detaches the stream
  m_pStreamReaderAscii = nullptr;
  delete m_pMemoryArchiveReader;
  m_pMemoryArchiveReader = nullptr;
  delete[] m_pSummaryFile;
  m_pSummaryFile = nullptr;
}

int RWWad::getType(char*& word) {
  if (std::strcmp(word, "OBJECT") == 0) return OBJECT;
  if (std::strcmp(word, "CHARACTER") == 0) return CHARACTER;
  if (std::strcmp(word, "ANIMATION") == 0) return ANIMATION;
  if (std::strcmp(word, "FACIALANIM") == 0) return FACIALANIM;
  if (std::strcmp(word, "RWBSP") == 0) return RWBSP;
  if (std::strcmp(word, "COLLISION") == 0) return COLLISION;
  return UNKNOWN;
}

uint32_t RWWad::fillWorkBuffer() {
  if (!m_pStreamReaderAscii) return 0;
  for (;;) {
    m_workBufferCurrentPos = 0;
    m_numberOfResourcesInBuffer = 0;
    // The reader's strings live in its token buffer until its next read:
    // both words are copied out.
    char* token = nullptr;
    if (!m_pStreamReaderAscii->getString(token)) return m_numberOfResourcesInBuffer;
    char* word = SRB_NEW char[std::strlen(token) + 1];
    std::strcpy(word, token);
    const int type = getType(word);
    delete[] word;
    if (!m_pStreamReaderAscii->getString(token)) {
      ZCore::dprintf("Error : level summary of %s: a category without a name\n", m_levelName);
      return 0;
    }
    char name[kWadNameSize * 2];
    std::snprintf(name, sizeof name, "%s", token);
    if (type != OBJECT && type != CHARACTER) continue;  // adds nothing
    if (!usableName(token)) {
      ZCore::dprintf("Error : level summary of %s: \"%s\" is not a plain name of at most 23 characters, skipped\n",
                     m_levelName, name);
      continue;
    }
    if (m_currentResource >= kEarlyMaxResources) {
      ZCore::dprintf("Error : level summary of %s: \"%s\" passes the 100 models, skipped\n", m_levelName, name);
      continue;
    }
    bool placed;
    if (type == OBJECT) {
      char path[160];
      std::snprintf(path, sizeof path, "OBJECT\\%s\\%s.DFF", name, name);
      placed = placeRecord(OBJECT, name, path, "DFF");
    } else {
      placed = placeCharacter(name);
    }
    if (placed) return m_numberOfResourcesInBuffer;
    // The entry is dropped whole; the next one is taken.
  }
}

bool RWWad::placeCharacter(const char* name) {
  char path[160];
  std::snprintf(path, sizeof path, "char/%s\\%s.DFF", name, name);
  if (!placeRecord(CHARACTER, name, path, "DFF")) return false;
  uint32_t animations = 0, facials = 0;
  return placeList(name, false, animations) && placeList(name, true, facials);
}

bool RWWad::placeList(const char* character, bool facial, uint32_t& placed) {
  const char* folder = facial ? "FACEANIM" : "ANIMS";
  const char* listSuffix = facial ? "FAN" : "ANM";
  const char* fileSuffix = facial ? "DMA" : "SKA";
  char path[160];
  std::snprintf(path, sizeof path, "CHAR\\%s\\%s\\%s.%s", character, folder, character, listSuffix);
  int size = 0;
  unsigned char* list = readWhole(path, size);
  if (!list) {
    ZCore::dprintf("Error : %s cannot be read, taken as an empty list\n", path);
    return true;
  }
  bool ok = true;
  {
    ZMemoryArchiveReader archive(list, size);
    StreamReaderAscii reader;
    reader.setStream(&archive);
    char* token = nullptr;
    while (ok && reader.getString(token)) {
      char name[kWadNameSize * 2];
      std::snprintf(name, sizeof name, "%s", token);
      if (!usableName(token)) {
        ZCore::dprintf("Error : %s: \"%s\" is not a plain name of at most 23 characters, \"%s\" skipped\n", path,
                       name, character);
        ok = false;
        break;
      }
      const uint32_t made = facial ? m_currentFacialAnim : m_currentAnimation;
      const uint32_t capacity = facial ? kEarlyMaxFacialAnims : kEarlyMaxAnimations;
      if (made + placed >= capacity) {
        ZCore::dprintf("Error : level summary of %s: \"%s\" passes the %u %s, skipped\n", m_levelName, character,
                       static_cast<unsigned>(capacity), facial ? "facial animations" : "animations");
        ok = false;
        break;
      }
      char file[200];
      std::snprintf(file, sizeof file, "CHAR\\%s\\%s\\%s.%s", character, folder, name, fileSuffix);
      ok = placeRecord(facial ? FACIALANIM : ANIMATION, name, file, fileSuffix);
      if (ok) ++placed;
    }
    archive.close();
  }
  delete[] list;
  return ok;
}

bool RWWad::placeRecord(uint32_t type, const char* name, const char* path, const char* kind) {
  SRBFilename fileName(path);
  ZFileManagerPS2 files;
  ZArchive* archive = files.createFileReader(fileName.getAsChar(), 0);
  if (!archive) {
    if (std::strcmp(kind, "SKA") == 0)
      ZASSERT(archive, "Error : Can't find SKA file!!!\n");
    else if (std::strcmp(kind, "DMA") == 0)
      ZASSERT(archive, "Error : Can't find DMA file!!!\n");
    else
      ZASSERT(archive, "Error : Can't find DFF file!!!\n");
    ZCore::dprintf("Error : %s cannot be opened, \"%s\" skipped\n", path, name);
    return false;
  }
  const int size = archive->getTotalSize();
  m_wadBodyHeader = tagWAD_BODY_HEADER{};
  m_wadBodyHeader.type = type;
  std::strncpy(m_wadBodyHeader.resourceName, name, kWadMaxNameLength);
  m_wadBodyHeader.lengthOfData = size > 0 ? static_cast<uint32_t>(size) : 0;

  bool ok = true;
  if (uint64_t{m_workBufferCurrentPos} + kWadBodyHeaderSize >= m_workBufferSize) {
    ZASSERT((m_workBufferCurrentPos + kWadBodyHeaderSize) < m_workBufferSize, "Error : Wad Buffer Overflow\n");
    ZCore::dprintf("Error : %s does not fit the work buffer, \"%s\" skipped\n", path, name);
    ok = false;
  } else {
    // The character's debug line names the work buffer, the position and
    // the header's size; the buffer is shown as null, since a host address
    // would make two runs' logs differ.
    if (type == CHARACTER)
      ZCore::dprintf("%p, %d, %d\n", static_cast<void*>(nullptr), static_cast<int>(m_workBufferCurrentPos),
                     static_cast<int>(kWadBodyHeaderSize));
    wadformat::writeBodyHeader(m_wadBodyHeader, m_pRWStreamData + m_workBufferCurrentPos);
    m_workBufferCurrentPos += kWadBodyHeaderSize;
    if (uint64_t{m_workBufferCurrentPos} + m_wadBodyHeader.lengthOfData >= m_workBufferSize) {
      ZASSERT((m_workBufferCurrentPos + m_wadBodyHeader.lengthOfData) < m_workBufferSize,
              "Error : Wad Buffer Overflow\n");
      ZCore::dprintf("Error : %s does not fit the work buffer, \"%s\" skipped\n", path, name);
      ok = false;
    } else {
      const int before = archive->getPos();
      archive->serialize(m_pRWStreamData + m_workBufferCurrentPos, static_cast<int>(m_wadBodyHeader.lengthOfData));
      if (archive->hasError() || archive->getPos() - before != static_cast<int>(m_wadBodyHeader.lengthOfData)) {
        ZCore::dprintf("Error : %s cannot be read whole, \"%s\" skipped\n", path, name);
        ok = false;
      } else {
        m_workBufferCurrentPos += m_wadBodyHeader.lengthOfData;
      }
    }
  }
  archive->close();
  delete archive;
  if (ok) ++m_numberOfResourcesInBuffer;
  return ok;
}

void RWWad::createObjectStores() {
  m_workBufferCurrentPos = 0;
  for (uint32_t r = 0; r < m_numberOfResourcesInBuffer; ++r) {
    wadformat::readBodyHeader(m_pRWStreamData + m_workBufferCurrentPos, m_wadBodyHeader);
    m_workBufferCurrentPos += kWadBodyHeaderSize;
    const unsigned char* data = m_pRWStreamData + m_workBufferCurrentPos;
    const uint32_t length = m_wadBodyHeader.lengthOfData;
    char name[kWadNameSize];
    std::memcpy(name, m_wadBodyHeader.resourceName, kWadNameSize);
    name[kWadMaxNameLength] = '\0';
    switch (m_wadBodyHeader.type & 0xff) {
      case CHARACTER:
      case OBJECT: {
        // The fill refused what would pass the slots.
        const uint32_t type = m_wadBodyHeader.type & 0xff;
        m_pResourceName[m_currentResource] = name;
        m_pResourceType[m_currentResource] = static_cast<unsigned char>(type);
        char folder[64], imagePath[128];
        std::snprintf(folder, sizeof folder, type == CHARACTER ? "char/%s/textures/" : "object/%s/textures/", name);
        RwImageSetPath(ImagePathOfFolder(folder, imagePath, sizeof imagePath));
        m_pRWObject[m_currentResource] = createDff(data, length);
        ++m_currentResource;
        break;
      }
      case ANIMATION: {
        RWSkeletonAnimation* animation = SRB_NEW RWSkeletonAnimation();
        animation->setName(ZGString(name));
        m_pAnimations[m_currentAnimation++] = animation;
        animation->setpKeyFrames(createSka(data, length));
        break;
      }
      case FACIALANIM: {
        RWFacialAnimation* animation = SRB_NEW RWFacialAnimation();
        animation->setName(ZGString(name));
        m_pFacialAnims[m_currentFacialAnim++] = animation;
        animation->setpKeyFrames(createDma(data, length));
        break;
      }
      default:
        ZASSERT(false, "Error : resource type not found\n");
        break;
    }
    m_workBufferCurrentPos += length;
  }
}
