/*
 * Builds a level's wad: reads the level's one or two summary files, gathers the models, animations
 * and collision files they name, and packs them behind a header of offsets, lengths and counts.
 * buildWad drives the work in passes: addNextSummaryEntry fills the work buffer through
 * addResource, and flushWorkBuffer appends the buffer to a temporary file. When the summaries are
 * used up, closeWad goes back and writes the header, and the temporary file is then renamed to the
 * wad's own path. Errors that end a build go through fail(), which only prints and sets
 * m_buildFailed, so the steps in between must test that flag before they go on. startRenderWare
 * and stopRenderWare bring the engine up and down apart from the building.
 */
#include "RWWrapper.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "HostFs.h"
#include "ImageTGA.h"
#include "SRBMemory.h"
#include "StreamReaderAscii.h"
#include "WinHost.h"
#include "ZCore.h"
#include "ZFileManagerStd.h"
#include "ZMemoryArchive.h"
#include "rwcore.h"
#include "rwimage.h"

IMPLEMENT_DYNCREATE(RWWrapper, CObject)

namespace {

// The three text tables, in the order they go into a package.
const char* const kTableNames[] = {"mipmaptable.txt", "textureanimtable.txt", "uvtable.txt"};

// A summary of this many bytes or fewer counts as empty.
constexpr int kEmptySummarySize = 5;

// Longest host path the rename handles.
constexpr size_t kHostPathMax = 4096;

ZFileManagerStd g_fileManager;

// True when name can stand as one component of a path: not empty, not "."
// or "..", and without a separator or a device mark.
bool isSinglePathComponent(const char* name) {
  if (!name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "/\\:") == nullptr;
}

// "<a><b><c>..." as a growable string.
ZGString joinPath(std::initializer_list<const char*> parts) {
  ZGString path;
  for (const char* part : parts) path += part;
  return path;
}

// The wad's final and temporary paths.
ZGString wadPath(const char* level) { return joinPath({"levels/", level, "/", level, ".wad"}); }
// The temporary file lies in the same folder as the wad, so the last step is a rename within one
// folder and not a copy.
ZGString wadTempPath(const char* level) { return joinPath({"levels/", level, "/", level, ".wad.tmp"}); }

}  // namespace

RWWrapper::RWWrapper() : m_pWorkBuffer(nullptr) {}

// The work buffer outlives the single builds and is freed only here; it is still null when no
// build got as far as making it.
RWWrapper::~RWWrapper() { delete[] m_pWorkBuffer; }

// Each failing step undoes just the stages already reached, in reverse: Term after Init, Close and
// Term after Open, and all of stopRenderWare once the engine has started. The byte totals are
// cleared here and not in buildWad, so they run on over the builds made after one start.
bool RWWrapper::startRenderWare() {
  m_totalDffBytes = 0;
  m_totalFacialAnimBytes = 0;
  m_totalAnimBytes = 0;
  m_totalEntityCollBytes = 0;
  m_totalLevelCollBytes = 0;

  if (!RwEngineInit(nullptr, 0, 0)) return false;
  // RenderWare takes plugins only between RwEngineInit and RwEngineOpen, because they enlarge the
  // engine's objects; this step cannot move below the open.
  if (!RpWorldPluginAttach() || !RpHAnimPluginAttach() || !RpSkinPluginAttach() ||
      !RpMorphPluginAttach() || !RpSplinePluginAttach()) {
    RwEngineTerm();
    return false;
  }
  RwEngineOpenParams openParams = {nullptr};
  if (!RwEngineOpen(&openParams)) {
    RwEngineTerm();
    return false;
  }
  if (!RwEngineSetSubSystem(0) || !RwEngineStart()) {
    RwEngineClose();
    RwEngineTerm();
    return false;
  }
  if (!RwImageRegisterImageFormat("bmp", RwImageReadBMP, nullptr) ||
      !RwImageRegisterImageFormat("tga", ImageReadTGA, nullptr) ||
      !RwImageRegisterImageFormat("png", RwImageReadPNG, nullptr)) {
    // The engine is running by now, so the full stop, close and terminate sequence is needed.
    stopRenderWare();
    return false;
  }
  return true;
}

bool RWWrapper::stopRenderWare() {
  RwEngineStop();
  RwEngineClose();
  RwEngineTerm();
  return true;
}

// Prints the cause with the level's name and marks the build as failed; it neither throws nor
// cleans up. m_pLevelName must be set before the first call. A cause longer than 1023 characters
// is cut by vsnprintf.
void RWWrapper::fail(const char* format, ...) {
  char cause[1024];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(cause, sizeof cause, format, ap);
  va_end(ap);
  std::printf("ERROR - Level %s: %s\n", m_pLevelName, cause);
  m_buildFailed = true;
}

// Checks a name from a summary or an animation list before it becomes part of a path and of a
// record. A refusal fails the whole build and does not merely skip the entry.
bool RWWrapper::acceptName(const char* name, const char* source) {
  if (!isSinglePathComponent(name)) {
    fail("name \"%s\" in %s is not a single path component", name, source);
    return false;
  }
  if (std::strlen(name) > kWadMaxNameLength) {
    fail("name \"%s\" in %s is longer than %u characters", name, source, kWadMaxNameLength);
    return false;
  }
  return true;
}

// Missing leaves it to the caller whether that is an error, while Failed has already called
// fail(). Only on Read does the caller get a buffer, which it must free with delete[]. The text
// has no terminating zero, so the size has to travel with it.
RWWrapper::ReadResult RWWrapper::readWholeFile(const char* path, char*& buffer, int& size) {
  buffer = nullptr;
  size = 0;
  ZArchive* file = g_fileManager.createFileReader(path, 0);
  if (!file) return ReadResult::Missing;
  size = file->getTotalSize();
  bool ok = size >= 0;
  if (ok) {
    // An empty file still gets one byte, so that a successful read hands over a real buffer.
    buffer = SRB_NEW char[size > 0 ? size : 1];
    file->serialize(buffer, size);
  }
  // close() stands first so that it runs even when the size was already bad; its result also
  // decides whether the read counts as whole.
  ok = file->close() && ok;
  delete file;
  if (!ok) {
    delete[] buffer;
    buffer = nullptr;
    size = 0;
    fail("unable to read %s whole", path);
    return ReadResult::Failed;
  }
  return ReadResult::Read;
}

// Returns true only when the finished wad stands at its final path. Until the rename at the end,
// only the temporary file is written, so a build that fails earlier leaves an existing wad as it
// was.
bool RWWrapper::buildWad(ZString& levelName) {
  m_pLevelName = levelName.getAsChar();
  m_buildFailed = false;
  // All build members are cleared before anything can fail, because freeBuildMemory deletes
  // whatever they hold, also after an early failure.
  m_pSummaryFile = nullptr;
  m_pSummaryFile2 = nullptr;
  m_pMemoryArchiveReader = nullptr;
  m_pMemoryArchiveReader2 = nullptr;
  m_pStreamReaderAscii = nullptr;
  m_pStreamReaderAscii2 = nullptr;
  mArchiveSize2 = 0;
  m_pWadFile = nullptr;
  m_pTextureDictionary = nullptr;

  if (!isSinglePathComponent(m_pLevelName)) {
    fail("the level name is not a single path component");
    return false;
  }

  m_workBufferSize = kWorkBufferSize;
  // Made by the first build and kept for the next: a pass reads only what
  // it wrote, so nothing of an earlier build is ever seen.
  if (!m_pWorkBuffer) m_pWorkBuffer = SRB_NEW unsigned char[m_workBufferSize];
  std::memset(&m_wadHeader, 0, sizeof m_wadHeader);
  std::memset(&m_wadBodyHeader, 0, sizeof m_wadBodyHeader);
  m_tablesPending = true;
  m_readingFirstSummary = true;

  if (!readSummaryFiles(levelName)) {
    freeBuildMemory();
    return false;
  }
  if (!openWadWriter(levelName)) {
    freeBuildMemory();
    return false;
  }

  // The duplicate list covers the whole level: an animation named by two characters is packed
  // once, for the first of them.
  std::memset(m_duplicateList, 0, sizeof m_duplicateList);
  m_duplicateListLength = 0;

  // One pass is one summary entry with all its files, the first pass also holding the tables. A
  // failed flush only leaves the loop without setting m_buildFailed, so the result of closeWad
  // below is what turns it into a failed build.
  while (addNextSummaryEntry(levelName) > 0 && !m_buildFailed) {
    if (!flushWorkBuffer()) break;
  }

  const bool written = closeWad();
  if (written && !m_buildFailed) printTotals();
  freeBuildMemory();

  if (!m_buildFailed && !written) fail("unable to write %s", wadTempPath(m_pLevelName).getAsChar());
  if (!m_buildFailed && !writeWadHeader(levelName)) {
    fail("unable to replace %s", wadPath(m_pLevelName).getAsChar());
  }
  if (m_buildFailed) {
    // The file has to be closed before it is deleted; closeWad has seen to that on every way here.
    g_fileManager.deleteFile(wadTempPath(m_pLevelName).getAsChar(), false, true);
    return false;
  }
  return true;
}

// The first summary must exist, though it may be empty; the second may be missing. A summary that
// is empty leaves its reader null, which addNextSummaryEntry takes as having no entries. The text
// buffers stay allocated for the whole build, since isInSummary2 makes new archives over the
// second one.
bool RWWrapper::readSummaryFiles(ZString& levelName) {
  const char* level = levelName.getAsChar();
  const ZGString path = joinPath({"levels/", level, "/", level, ".sum"});
  int size = 0;
  switch (readWholeFile(path.getAsChar(), m_pSummaryFile, size)) {
    case ReadResult::Missing:
      std::printf("ERROR - Unable to open %s\n", path.getAsChar());
      return false;
    case ReadResult::Failed:
      return false;
    case ReadResult::Read:
      break;
  }
  if (size > kEmptySummarySize) {
    m_pMemoryArchiveReader = SRB_NEW ZMemoryArchiveReader(m_pSummaryFile, size);
    m_pStreamReaderAscii = SRB_NEW StreamReaderAscii();
    m_pStreamReaderAscii->setStream(m_pMemoryArchiveReader);
  } else {
    std::printf("Warning - Summary1 file is empty\n");
  }

  const ZGString path2 = joinPath({"levels/", level, "/", level, ".su2"});
  switch (readWholeFile(path2.getAsChar(), m_pSummaryFile2, size)) {
    case ReadResult::Missing:
      std::printf("Unable to find summary2 file.\n%s\n", path2.getAsChar());
      return true;
    case ReadResult::Failed:
      return false;
    case ReadResult::Read:
      break;
  }
  if (size <= kEmptySummarySize) {
    std::printf("Warning - Summary2 file is empty.\n%s\n", path2.getAsChar());
    return true;
  }
  mArchiveSize2 = size;
  m_pMemoryArchiveReader2 = SRB_NEW ZMemoryArchiveReader(m_pSummaryFile2, size);
  m_pStreamReaderAscii2 = SRB_NEW StreamReaderAscii();
  m_pStreamReaderAscii2->setStream(m_pMemoryArchiveReader2);
  return true;
}

// The match is exact, upper and lower case included, and any other word gives UNKNOWN. Of the
// types found here addNextSummaryEntry packs only CHARACTER, OBJECT and COLLISION_L; entries of
// the other types are passed over.
eWadType RWWrapper::getResourceType(const char* category) {
  struct Category {
    const char* word;
    eWadType type;
  };
  static const Category kCategories[] = {
      {"character", CHARACTER}, {"object", OBJECT},         {"rwbsp", RWBSP},
      {"collision", COLLISION}, {"collision_l", COLLISION_L}, {"animation", ANIMATION},
      {"facialanim", FACIALANIM},
  };
  for (const Category& c : kCategories) {
    if (std::strcmp(category, c.word) == 0) return c.type;
  }
  return UNKNOWN;
}

// Reads tokens from the start of the second summary until one equals the name, then rewinds. It
// may be called only while the first summary is being read: later the same reader delivers the
// entries, and the rewind would start them again.
bool RWWrapper::isInSummary2(const char* name) {
  bool found = false;
  char* token = nullptr;
  while (!found && m_pStreamReaderAscii2->getString(token)) {
    found = std::strcmp(token, name) == 0;
    delete[] token;
  }
  // Rewind: a fresh reader over the same text.
  ZMemoryArchiveReader* rewound = SRB_NEW ZMemoryArchiveReader(m_pSummaryFile2, mArchiveSize2);
  // The reader is moved to the new archive before the old one is deleted, so it never points at
  // freed memory.
  m_pStreamReaderAscii2->setStream(rewound);
  delete m_pMemoryArchiveReader2;
  m_pMemoryArchiveReader2 = rewound;
  return found;
}

// Reserves the header's space with zeros, so the records begin kWadHeaderSize bytes into the file.
// The offsets in the header do not include that space: the first record has offset 0.
bool RWWrapper::openWadWriter(ZString& levelName) {
  const ZGString path = wadTempPath(levelName.getAsChar());
  m_pWadFile = g_fileManager.createFileWriter(
      path.getAsChar(), ZFileManagerStd::kWriteReportFailure | ZFileManagerStd::kWriteReplace |
                            ZFileManagerStd::kWriteMakeWritable);
  if (!m_pWadFile) return false;
  // Room for the header, written last (closeWad).
  unsigned char room[kWadHeaderSize] = {};
  m_pWadFile->serialize(room, static_cast<int>(kWadHeaderSize));
  return true;
}

// Appends what the last pass packed. It does not reset the position, which addNextSummaryEntry
// does at the start of the next pass, so each pass must be flushed exactly once.
bool RWWrapper::flushWorkBuffer() {
  m_pWadFile->serialize(m_pWorkBuffer, static_cast<int>(m_workBufferCurrentPos));
  return !m_pWadFile->hasError();
}

// The header goes in last because its counts and offsets are known only after the last record. It
// must fill exactly the space openWadWriter reserved, or it would run into the first record. After
// a failure the zeros stay, as the file is going to be deleted.
bool RWWrapper::closeWad() {
  if (!m_pWadFile) return false;
  if (!m_buildFailed) {
    unsigned char header[kWadHeaderSize];
    wadformat::writeHeader(m_wadHeader, header);
    m_pWadFile->seek(0);
    m_pWadFile->serialize(header, static_cast<int>(kWadHeaderSize));
  }
  const bool closed = m_pWadFile->close();
  delete m_pWadFile;
  m_pWadFile = nullptr;
  return closed;
}

// Writes no header, which closeWad has already done, but moves the temporary file onto the wad's
// path. The file must be closed by then. A path that cannot be converted counts as a failure, like
// a failed rename.
bool RWWrapper::writeWadHeader(ZString& levelName) {
  const char* level = levelName.getAsChar();
  char from[kHostPathMax];
  char to[kHostPathMax];
  return win::toHostPath(wadTempPath(level).getAsChar(), from, sizeof from) &&
         win::toHostPath(wadPath(level).getAsChar(), to, sizeof to) && host::fsRename(nullptr, from, to) == 0;
}

void RWWrapper::printTotals() {
  std::printf("Total Animation bytes        = %d\n", static_cast<int>(m_totalAnimBytes));
  std::printf("Total Facial Animation bytes = %d\n", static_cast<int>(m_totalFacialAnimBytes));
  std::printf("Total Entity Collision bytes = %d\n", static_cast<int>(m_totalEntityCollBytes));
  std::printf("Total Dff bytes              = %d\n", static_cast<int>(m_totalDffBytes));
  std::printf("Total Level collision bytes  = %d\n", static_cast<int>(m_totalLevelCollBytes));
}

// Frees in the order of use: readers, then the archives they read, then the text under the
// archives. Every pointer is set to null, so a second call does nothing. The work buffer is kept.
void RWWrapper::freeBuildMemory() {
  // Once the second summary is being read, both members hold the same reader, which must be
  // deleted only once.
  if (m_pStreamReaderAscii != m_pStreamReaderAscii2) delete m_pStreamReaderAscii;
  delete m_pStreamReaderAscii2;
  m_pStreamReaderAscii = nullptr;
  m_pStreamReaderAscii2 = nullptr;
  delete m_pMemoryArchiveReader;
  delete m_pMemoryArchiveReader2;
  m_pMemoryArchiveReader = nullptr;
  m_pMemoryArchiveReader2 = nullptr;
  delete[] m_pSummaryFile;
  delete[] m_pSummaryFile2;
  m_pSummaryFile = nullptr;
  m_pSummaryFile2 = nullptr;
  if (m_pWadFile) {
    m_pWadFile->close();
    delete m_pWadFile;
    m_pWadFile = nullptr;
  }
}

// Fills the work buffer for one pass and returns the number of records in it. Entries that yield
// nothing are passed over within the same call, so 0 means either that both summaries are done or
// that the build has failed, and buildWad can end its loop on it.
int RWWrapper::addNextSummaryEntry(ZString& levelName) {
  m_workBufferCurrentPos = 0;
  m_resourcesInPass = 0;

  if (m_tablesPending) {
    for (const char* table : kTableNames) {
      // A missing table is reported but does not stop the build; only a failure noted by fail()
      // does.
      addResource(TABLE, table, joinPath({"tables/", table}), nullptr, "Unable to find/open %s\n");
      if (m_buildFailed) return 0;
    }
    m_tablesPending = false;
  }

  for (;;) {
    // The next entry: a category word and a name, both quoted.
    char* category = nullptr;
    char* name = nullptr;
    bool haveEntry = false;
    if (m_pStreamReaderAscii && m_pStreamReaderAscii->getString(category)) {
      haveEntry = m_pStreamReaderAscii->getString(name);
    }
    if (!haveEntry) {
      delete[] category;
      if (m_readingFirstSummary && m_pStreamReaderAscii2) {
        // The first summary is done: go on with the second.
        if (m_pStreamReaderAscii != m_pStreamReaderAscii2) delete m_pStreamReaderAscii;
        // From here both members name one reader. Clearing m_readingFirstSummary also ends the
        // isInSummary2 checks and lets characters and objects bring their entity collision.
        m_pStreamReaderAscii = m_pStreamReaderAscii2;
        m_readingFirstSummary = false;
        continue;
      }
      break;  // both summaries are done
    }

    eWadType type = getResourceType(category);
    delete[] category;
    if (m_readingFirstSummary && m_pStreamReaderAscii2 && isInSummary2(name)) {
      std::printf("Warning! Both summary files contain %s\n", name);
      // An entry in both summaries is dropped here and packed when the second summary reaches it,
      // so it goes in once, together with its collision file.
      type = UNKNOWN;
    }
    if ((type == CHARACTER || type == OBJECT || type == COLLISION_L) &&
        acceptName(name, m_readingFirstSummary ? "the first summary" : "the second summary")) {
      switch (type) {
        case CHARACTER: addCharacter(name); break;
        case OBJECT: addObject(name); break;
        default: addLevelCollision(name); break;
      }
    }
    delete[] name;
    if (m_buildFailed) return 0;
    // The tables count as well: in the first pass the loop ends after one entry even if that entry
    // gave no record.
    if (m_resourcesInPass > 0) break;
  }
  return m_resourcesInPass;
}

// Packs the model, the body animations, the facial animations and, for the second summary only,
// the entity collision. The collision file is optional, hence no message for it. Each step is
// followed by a test of m_buildFailed, because the helpers report failure only through that flag.
void RWWrapper::addCharacter(const char* name) {
  addResource(CHARACTER, name, joinPath({"char/", name, "/", name, ".dff"}), &m_totalDffBytes,
              "Unable to find/open %s\n");
  if (m_buildFailed) return;
  addAnimationList(name, joinPath({"char/", name, "/anims/", name, ".anm"}).getAsChar(),
                   joinPath({"char/", name, "/anims/"}).getAsChar(), ".ska", ANIMATION,
                   &m_totalAnimBytes, true);
  if (m_buildFailed) return;
  addAnimationList(name, joinPath({"char/", name, "/faceanim/", name, ".fan"}).getAsChar(),
                   joinPath({"char/", name, "/faceanim/"}).getAsChar(), ".dma", FACIALANIM,
                   &m_totalFacialAnimBytes, false);
  if (m_buildFailed || m_readingFirstSummary) return;
  addResource(COLLISION, name, joinPath({"char/", name, "/", name, ".ceb"}), &m_totalEntityCollBytes,
              nullptr);
}

// Packs the files a list names, one record each, skipping those already packed for this level.
// With `filtered`, the rest of each line says which levels the animation is for; without it, the
// list is taken as names alone.
void RWWrapper::addAnimationList(const char* /*name*/, const char* listPath, const char* folder,
                                 const char* extension, eWadType type, std::uint32_t* total,
                                 bool filtered) {
  char* list = nullptr;
  int size = 0;
  if (readWholeFile(listPath, list, size) != ReadResult::Read) return;  // missing: silently

  ZMemoryArchiveReader archive(list, size);
  StreamReaderAscii reader;
  reader.setStream(&archive);
  char* animation = nullptr;
  while (!m_buildFailed && reader.getString(animation)) {
    bool take = true;
    if (filtered) {
      char* rest = nullptr;
      reader.getRestOfLine(rest);
      // Three characters or fewer count as no level list, and the animation is taken. Otherwise a
      // '+' makes it a list of levels to include, and no '+' a list to exclude. For level "hall",
      // " +hall" takes the animation and " +yard" does not, while " hall" leaves it out and "
      // yard" takes it.
      if (std::strlen(rest) > 3) {
        const bool found = std::strstr(rest, m_pLevelName) != nullptr;
        take = std::strchr(rest, '+') ? found : !found;
      }
      if (!take) std::printf("Excluding %s anim\n", animation);
    }
    if (take && acceptName(animation, listPath)) {
      // " <name><extension>": at most 1 + 23 + 4 characters.
      char entry[2 + kWadMaxNameLength + 8];
      std::snprintf(entry, sizeof entry, " %s%s", animation, extension);
      const int length = static_cast<int>(std::strlen(entry));
      // The leading space and the extension make the search match whole names: " walk.ska" is
      // found neither in " sidewalk.ska" nor in " walk2.ska". The extension also keeps a body and
      // a facial animation of the same name apart.
      if (std::strstr(m_duplicateList, entry)) {
        std::printf("Not adding duplicate %s files.\n", entry);
      } else if (m_duplicateListLength + length >= kDuplicateListSize) {
        fail("more than %d characters of animation names (duplicate list full at %s)",
             kDuplicateListSize, animation);
      } else {
        std::memcpy(m_duplicateList + m_duplicateListLength, entry, static_cast<size_t>(length) + 1);
        m_duplicateListLength += length;
        addResource(type, animation, joinPath({folder, animation, extension}), total,
                    "Warning - Unable to open/find %s\n");
      }
    }
    delete[] animation;
    animation = nullptr;
  }
  // The reader lets go of the archive before the text under it is freed.
  reader.closeStream();
  delete[] list;
}

void RWWrapper::addObject(const char* name) {
  addResource(OBJECT, name, joinPath({"object/", name, "/", name, ".dff"}), &m_totalDffBytes,
              "Unable to find/open %s\n");
  if (m_buildFailed || m_readingFirstSummary) return;
  addResource(COLLISION, name, joinPath({"object/", name, "/", name, ".ceb"}), &m_totalEntityCollBytes,
              nullptr);
}

void RWWrapper::addLevelCollision(const char* name) {
  addResource(COLLISION_L, name, joinPath({"levels/", m_pLevelName, "/coll/", name, ".crb"}),
              &m_totalLevelCollBytes, "Unable to find/open %s\n");
}

// Appends one file to the work buffer as a body header followed by its data, and enters it in the
// wad header. False means that no record was added, but only m_buildFailed tells a failure from a
// file that is missing or did not fit. A missingFormat must hold exactly one %s, for the path;
// null keeps a missing file silent.
bool RWWrapper::addResource(eWadType type, const char* name, const ZString& path, std::uint32_t* total,
                            const char* missingFormat) {
  ZArchive* file = g_fileManager.createFileReader(path.getAsChar(), 0);
  if (!file) {
    if (missingFormat) std::printf(missingFormat, path.getAsChar());
    return false;
  }
  const int size = file->getTotalSize();
  bool refused = false;
  if (m_wadHeader.numberOfResources >= kWadMaxResources) {
    fail("more than %u records (at %s)", kWadMaxResources, path.getAsChar());
    // The record limit guards the offset and length arrays written below, and the name limit
    // guards the strcpy. The table names reach this point without passing acceptName.
    refused = true;
  } else if (std::strlen(name) > kWadMaxNameLength) {
    fail("name \"%s\" of %s is longer than %u characters", name, path.getAsChar(), kWadMaxNameLength);
    refused = true;
  } else if (size < 0) {
    fail("unable to read %s whole", path.getAsChar());
    refused = true;
  }
  if (refused) {
    file->close();
    delete file;
    return false;
  }

  std::memset(&m_wadBodyHeader, 0, sizeof m_wadBodyHeader);
  m_wadBodyHeader.type = type;
  std::strcpy(m_wadBodyHeader.resourceName, name);
  m_wadBodyHeader.lengthOfData = static_cast<std::uint32_t>(size);

  // Both checks come before anything is copied; a record that does not fit
  // is left out when its assertion is answered Ignore.
  const std::uint32_t sizeHeader = kWadBodyHeaderSize;
  ZASSERT((m_workBufferCurrentPos + sizeHeader) < m_workBufferSize, "Error : Wad Buffer Overflow\n");
  bool fits = (m_workBufferCurrentPos + sizeHeader) < m_workBufferSize;
  if (fits) {
    wadformat::writeBodyHeader(m_wadBodyHeader, m_pWorkBuffer + m_workBufferCurrentPos);
    m_workBufferCurrentPos += sizeHeader;
    ZASSERT((m_workBufferCurrentPos + m_wadBodyHeader.lengthOfData) < m_workBufferSize,
            "Error : Wad Buffer Overflow\n");
    fits = (m_workBufferCurrentPos + m_wadBodyHeader.lengthOfData) < m_workBufferSize;
    // Takes the body header back, so that the next record starts where this one would have. Left
    // in, its bytes would be flushed and every later offset would be too small.
    if (!fits) m_workBufferCurrentPos -= sizeHeader;
  }
  if (!fits) {
    file->close();
    delete file;
    return false;
  }

  // The data goes straight behind its body header. If the read fails, the position is set back as
  // above and the build fails.
  file->serialize(m_pWorkBuffer + m_workBufferCurrentPos, size);
  const bool read = file->close();
  delete file;
  if (!read) {
    m_workBufferCurrentPos -= sizeHeader;
    fail("unable to read %s whole", path.getAsChar());
    return false;
  }
  m_workBufferCurrentPos += m_wadBodyHeader.lengthOfData;

  // The entry is made only now that the record is complete, so the header and the flushed bytes
  // stay in step. With body headers of H bytes, files of 100 and 50 bytes get offsets 0 and H +
  // 100 and lengths H + 100 and H + 50, leaving currentWadPos at 2H + 150.
  const std::uint32_t index = m_wadHeader.numberOfResources;
  const std::uint32_t length = kWadBodyHeaderSize + m_wadBodyHeader.lengthOfData;
  m_wadHeader.resourceOffsetArray[index] = m_wadHeader.currentWadPos;
  m_wadHeader.resourceLengthArray[index] = length;
  m_wadHeader.currentWadPos += length;
  m_wadHeader.numberOfResources += 1;
  m_resourcesInPass += 1;
  switch (type) {
    case ANIMATION: m_wadHeader.numberOfAnimations += 1; break;
    case FACIALANIM: m_wadHeader.numberOfFacialAnims += 1; break;
    case COLLISION: m_wadHeader.numberOfCollisions += 1; break;
    case COLLISION_L: m_wadHeader.numberOfCollisions_l += 1; break;
    default: break;
  }
  // The totals count the data alone, without the body headers; the tables pass null and are in no
  // total.
  if (total) *total += m_wadBodyHeader.lengthOfData;
  return true;
}
