// StreamReaderBinary: the binary kind of StreamReader, the stream reader of
// the binary collision files.
//
// Values are 4 bytes little-endian (integers, u32, IEEE floats), a character
// is 1 byte, a string is a length byte followed by that many bytes. A
// section is a signed 32-bit byte count followed by a body of exactly that
// many bytes; the count does not include its own 4 bytes, and nested
// sections are counted from their own starts (an inner section's bytes are
// part of its outer section's count).
//
// Bounds. A value is read only when all its bytes lie before the end of the
// data; otherwise the read answers false and reads nothing. getBeginSection
// refuses (false) a negative byte count, one that reaches past the end of
// the data or of the enclosing section, and a 65th open section; so the
// sections on the stack always lie inside the data and inside each other,
// and dumpSection moves forward only (when the reader already stands past
// the section's end it stays where it is).
//
// A count that does not match the items written in its section is not
// detected: getEndSection is true only when the reader stands exactly at
// the section's end, so items that overrun it are read by the outer context
// (whose reader then rejects what it does not know).
//
// Reading window. The reader takes the archive's bytes in blocks of up to
// 4 KiB into a window of its own and serves values from it, so a value
// costs no call on the archive. The reader keeps its own position
// (getPosition); the archive runs ahead of it while the reader works. The
// reader starts at the archive's position when it is given an archive (or
// on restart); syncArchive moves the archive back to the reader's
// position, which the user calls before the archive is used by anything
// else (the collision loader does so at the end of every load). Nothing
// else may move the archive between those two points.
//
// Main thread only; one reader per load.
#pragma once
#include <cstring>

#include "StreamReader.h"
#include "ZStack.h"

class StreamReaderBinary final : public StreamReader {
 public:
  static constexpr int kMaxSections = 64;
  static constexpr int kWindowSize = 4096;

  struct SectionData {
    int size;  // the body's length in bytes
    int pos;   // archive position where the body starts
  };

  StreamReaderBinary();
  ~StreamReaderBinary() override;

  // False at the end of the data; else one byte.
  bool getChar(char& c) override;
  // The value reads below are inline: a caller that holds the reader as
  // what it is (the collision loader) reads a value in a few instructions.
  bool getInt(int& value) override {
    std::uint32_t bits;
    if (!getu32(bits)) return false;
    value = static_cast<int>(bits);
    return true;
  }
  bool getu32(std::uint32_t& value) override {
    // The common case: the value lies in the window of this archive.
    if (m_inFile == m_pWindowArchive && m_Pos >= m_WindowStart && m_Pos + 4 <= m_WindowStart + m_WindowLength) {
      value = wordAt(m_Window + (m_Pos - m_WindowStart));
      m_Pos += 4;
      return true;
    }
    return getu32Slowly(value);
  }
  bool getFloat(float& value) override {
    std::uint32_t bits;
    if (!getu32(bits)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
  // A length byte, then that many bytes into the reader's buffer (valid
  // until the next getString), zero-terminated.
  bool getString(char*& text) override;
  // Binary streams have no keywords: text becomes null, false.
  bool getIdentifier(char*& text) override;
  // Reads the byte count and opens the section (see Bounds).
  bool getBeginSection() override;
  // Moves to the end of the innermost section and closes it; false when
  // none is open.
  bool dumpSection() override;
  // True, closing the innermost section, when the reader stands exactly at
  // its end; false otherwise and when none is open.
  bool getEndSection() override {
    if (!m_inFile) return false;
    follow();
    if (m_Pos != m_SectionEnd) return false;  // also with no section open (-1)
    closeSection();
    return true;
  }

  // Items read straight from the window, for a reader of many small items
  // (the collision loader). peekItem gives the next `bytes` bytes of the
  // data when the reader does not stand at the end of the innermost section
  // and they all lie in the window (null otherwise: read them with the
  // calls above, which fill the window); skipPeeked(bytes) then consumes
  // them. The values in those bytes (wordAt: 4 bytes little-endian) are the
  // ones getEndSection and the value reads would give, so an item read
  // either way is read alike.
  const unsigned char* peekItem(int bytes) const {
    if (!m_inFile || m_inFile != m_pWindowArchive || m_Pos == m_SectionEnd) return nullptr;
    if (m_Pos < m_WindowStart || m_Pos + bytes > m_WindowStart + m_WindowLength) return nullptr;
    return m_Window + (m_Pos - m_WindowStart);
  }
  void skipPeeked(int bytes) { m_Pos += bytes; }
  static std::uint32_t wordAt(const unsigned char* b) {
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
  }

  // The reader's position in the archive.
  int getPosition();
  // Starts again at the archive's own position: the window is dropped, the
  // open sections are kept.
  void restart();
  // Moves the archive to the reader's position.
  void syncArchive();

  int getNumOpenSections() const { return m_SectionStack.getNumItemsOnStack(); }
  // Forgets every open section without moving (a reader back at the top
  // level of its data, after an item that failed inside its sections).
  void forgetSections();

 private:
  // Follows a change of archive (setStream) before any use.
  void follow() {
    if (m_inFile != m_pWindowArchive) restart();
  }
  // Bytes left between the reader's position and the end of the data.
  int remaining();
  bool readBytes(void* to, int count);
  // getu32 when the value is not in the window (it is filled first).
  bool getu32Slowly(std::uint32_t& value);
  // Pops the innermost section; m_SectionEnd follows.
  void closeSection();
  // Fills the window from the reader's position; false when no byte could
  // be taken.
  bool fill();

  ZStack<SectionData> m_SectionStack;
  int m_SectionEnd;            // where the innermost section ends; -1 when none is open
  char m_StringBuffer[256];
  ZArchive* m_pWindowArchive;  // the archive the window and position are of
  int m_TotalSize;             // its size (it does not change while read)
  int m_Pos;                   // the reader's position
  int m_WindowStart;           // archive position of m_Window[0]
  int m_WindowLength;          // bytes held; the archive stands at their end
  unsigned char m_Window[kWindowSize];
};
