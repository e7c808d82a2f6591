// RWWrapper: the level-package builder (the tool's own class, unrelated to
// the game's graphics layer of the same name).
//
// For one level, buildWad reads the level's two summary files, follows every
// entry to the asset files that belong to it and writes the level package
// levels/<level>/<level>.wad (WadFormat.h). All paths are relative to the
// working directory and use "/" between components.
//
// How a build runs. The summaries are read whole into memory and tokenized
// with the tool's text reader. The first summary (<level>.sum) is read first;
// its entries that the second summary (<level>.su2) also holds are skipped,
// and it never contributes entity collision files. Then the second summary
// is read, with entity collision files. Each pass adds one summary entry (a
// character with its model, animations, facial animations and collision; an
// object with its model and collision; a zone collision file) into the
// 4,096,000-byte work buffer, the first pass the three text tables before
// it, and the buffer is appended to the package file. Every asset file is
// copied byte for byte; none is parsed. Missing asset files are reported
// and left out; the build goes on.
//
// What a build refuses (the level fails, no package is written for it, and
// an existing package stays as it was): a level name, or a name taken from a
// summary or an animation or facial-animation list, that is not a single
// path component (empty, ".", "..", or holding '/', '\' or ':'); a name of
// more than 23 characters; more than 1000 records; more than 24000
// characters of duplicate-list text; an asset or list file that opens but
// cannot be read whole; a package that cannot be written. Each refusal
// prints "ERROR - Level <level>: <cause>\n".
//
// The package is written to levels/<level>/<level>.wad.tmp: 8024 bytes of
// room for the header first, then the body pass by pass, then the header
// into its room, and the finished file is renamed over the package. A build
// that fails removes the temporary file, so no half-built package ever takes
// the place of a good one.
//
// A record that would not fit in the work buffer fails the assertion
// "Error : Wad Buffer Overflow\n"; answered Ignore, the record is left out
// and the build goes on. Nothing is ever copied past the buffer.
//
// Each build starts the graphics kit first (startRenderWare) and stops it
// afterwards (stopRenderWare): the kit is the tool's environment only. One
// object serves any number of builds in turn; every member a build uses is
// set again by that build, except the work buffer: the first build makes
// it, the next ones use it again (each pass writes before it reads), and
// the object frees it. Main thread only.
#pragma once
#include <cstdint>

#include "WadFormat.h"
#include "WinMfc.h"
#include "ZString.h"

class StreamReaderAscii;
class ZArchive;
class ZMemoryArchiveReader;
struct RwTexDictionary;

class RWWrapper : public CObject {
  DECLARE_DYNCREATE(RWWrapper)

 public:
  static constexpr std::uint32_t kWorkBufferSize = 4096000;
  static constexpr int kDuplicateListSize = 24000;

  RWWrapper();
  ~RWWrapper() override;

  // Zeroes the byte totals, then starts the kit: engine init (default memory
  // functions), the world, hierarchical-animation, skin, morph and spline
  // plug-ins, engine open without a window, subsystem 0, engine start, and
  // the image formats "bmp", "tga" (ImageReadTGA) and "png", without
  // writers. False at the first step that fails, with the engine put back
  // to off.
  bool startRenderWare();
  // Stops, closes and terminates the engine. True.
  bool stopRenderWare();

  // The whole build of one level (see above); true when the package was
  // written.
  bool buildWad(ZString& levelName);

  // Loads both summaries; false when the first cannot be opened or a
  // summary cannot be read whole.
  bool readSummaryFiles(ZString& levelName);
  // One pass; the number of records it added (0: the summaries are done or
  // the build failed).
  int addNextSummaryEntry(ZString& levelName);
  // The record type of a summary category word ("character", "object",
  // "rwbsp", "collision", "collision_l", "animation", "facialanim"); UNKNOWN
  // for any other word.
  static eWadType getResourceType(const char* category);
  // True when a quoted token of the second summary, up to its first unquoted
  // token, equals name exactly. Rewinds the second summary afterwards.
  bool isInSummary2(const char* name);
  // Creates levels/<level>/<level>.wad.tmp and reserves the header's room.
  bool openWadWriter(ZString& levelName);
  // Appends the work buffer's used bytes to the package file.
  bool flushWorkBuffer();
  // Writes the header into its room and closes the package file; false when
  // a write failed.
  bool closeWad();
  // Renames the finished temporary file over levels/<level>/<level>.wad.
  bool writeWadHeader(ZString& levelName);
  // Prints the five byte totals.
  void printTotals();

  // The state of the last build, for tests.
  const tagWAD_HEADER& wadHeader() const { return m_wadHeader; }
  std::uint32_t totalAnimBytes() const { return m_totalAnimBytes; }
  std::uint32_t totalFacialAnimBytes() const { return m_totalFacialAnimBytes; }
  std::uint32_t totalEntityCollBytes() const { return m_totalEntityCollBytes; }
  std::uint32_t totalDffBytes() const { return m_totalDffBytes; }
  std::uint32_t totalLevelCollBytes() const { return m_totalLevelCollBytes; }

 private:
  // How reading a whole file ended.
  enum class ReadResult { Read, Missing, Failed };

  // Adds the file at path as one record; false when it was not added (the
  // file is missing, the record was refused, or the build failed). A missing
  // file prints missingFormat with the path, unless missingFormat is null.
  bool addResource(eWadType type, const char* name, const ZString& path, std::uint32_t* total,
                   const char* missingFormat);
  // A character entry: model, animations, facial animations, collision.
  void addCharacter(const char* name);
  // The names of an animation (.anm, with level filters) or facial-animation
  // (.fan) list, each added once per build.
  void addAnimationList(const char* name, const char* listPath, const char* folder,
                        const char* extension, eWadType type, std::uint32_t* total, bool filtered);
  void addObject(const char* name);
  void addLevelCollision(const char* name);
  // Reads a whole file into a new buffer (delete[] by the caller).
  ReadResult readWholeFile(const char* path, char*& buffer, int& size);
  // Checks a name taken from a summary or list (single path component, at
  // most 23 characters); a bad one fails the build.
  bool acceptName(const char* name, const char* source);
  // Prints "ERROR - Level <level>: <cause>\n" and marks the build failed.
  void fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Frees the summaries and their readers (the work buffer stays for the
  // next build).
  void freeBuildMemory();

  char* m_pSummaryFile;                           // whole first summary (owned)
  char* m_pSummaryFile2;                          // whole second summary (owned)
  ZMemoryArchiveReader* m_pMemoryArchiveReader;   // over m_pSummaryFile (owned)
  ZMemoryArchiveReader* m_pMemoryArchiveReader2;  // over m_pSummaryFile2 (owned)
  StreamReaderAscii* m_pStreamReaderAscii;        // the summary being read
  StreamReaderAscii* m_pStreamReaderAscii2;       // the second summary (owned); null when none
  int mArchiveSize2;                              // bytes of the second summary
  std::uint32_t m_workBufferCurrentPos;           // bytes used in the work buffer by this pass
  int m_resourcesInPass;                          // records added by this pass
  tagWAD_HEADER m_wadHeader;                      // the package header being built
  tagWAD_BODY_HEADER m_wadBodyHeader;             // the record header being built
  std::uint32_t m_workBufferSize;                 // kWorkBufferSize
  unsigned char* m_pWorkBuffer;                   // the work buffer (owned; kept from build to build)
  std::uint32_t m_totalDffBytes;                  // data bytes per kind in this build
  std::uint32_t m_totalFacialAnimBytes;
  std::uint32_t m_totalAnimBytes;
  std::uint32_t m_totalEntityCollBytes;
  std::uint32_t m_totalLevelCollBytes;
  ZArchive* m_pWadFile;                           // the open package file (owned)
  RwTexDictionary* m_pTextureDictionary;          // unused by the build
  char m_duplicateList[kDuplicateListSize];       // " <name>.ska" / " <name>.dma" taken so far
  int m_duplicateListLength;                      // characters used in m_duplicateList

  bool m_tablesPending;        // the text tables are still to be added
  bool m_readingFirstSummary;  // the first summary is not exhausted yet
  bool m_buildFailed;          // the build was refused; the package is not written
  const char* m_pLevelName;    // the level being built (for messages)
};
