// StreamReader: the abstract token reader of the level loader.
//
// Every level-loading component reads values, keywords and braced sections
// through this interface, so the same item readers work over the text form
// (StreamReaderAscii, StreamReaderAscii.h) and the binary form of the data.
// A reader reads from a ZArchive that it does not own.
//
// Every read operation returns true when it read what it was asked for;
// those with an argument store the value through the reference, and leave
// it untouched when they answer false. None of them reports or stops: the
// caller decides what a false result means.
//
// Archive ownership:
//   - setStream(archive) closes an archive already held (its close(), the
//     object is never deleted), then holds the new one. Answers true.
//   - closeStream() calls close() on the archive held and forgets it; false
//     when none is held. The caller deletes the archive object afterwards.
//   - releaseStream() forgets the archive held without closing it, for a
//     reader done with an archive that its owner goes on using.
//   - Destruction: the game's reader leaves its archive alone; the
//     level-package builder's reader (built with QUIMBLES_TOOL, library
//     srblevel_tool) closes it first, as closeStream does. Neither deletes
//     the archive object.
//
// Threads: the main thread only; one reader per archive at a time (a
// second reader may take the archive over between two reads of the first).
#pragma once
#include <cstdint>

class ZArchive;

class StreamReader {
 public:
  StreamReader();
  virtual ~StreamReader();

  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // The next token's first character (0 for an empty token).
  virtual bool getChar(char& c) = 0;
  // A signed integer: decimal, 0x hexadecimal or 0 octal, optional sign.
  virtual bool getInt(int& value) = 0;
  // An unsigned decimal integer.
  virtual bool getu32(std::uint32_t& value) = 0;
  virtual bool getFloat(float& value) = 0;
  // A quoted string. Who owns the text depends on the reader kind: see
  // StreamReaderAscii::getString.
  virtual bool getString(char*& text) = 0;
  // A keyword or name (quoted or not); text points into the reader.
  virtual bool getIdentifier(char*& text) = 0;
  // True when the next token opens a section ("{").
  virtual bool getBeginSection() = 0;
  // Skips the rest of a section whose opening brace was already read,
  // nested sections included.
  virtual bool dumpSection() = 0;
  // True when the next token closes a section ("}").
  virtual bool getEndSection() = 0;

  bool setStream(ZArchive* archive);
  bool closeStream();
  // Forgets the archive without closing it; answers it (null when none).
  ZArchive* releaseStream() {
    ZArchive* archive = m_inFile;
    m_inFile = nullptr;
    return archive;
  }
  // The archive held, or null; for handing it over to another reader.
  ZArchive* getStream() const { return m_inFile; }

 protected:
  ZArchive* m_inFile;  // the archive read (not owned)
};
