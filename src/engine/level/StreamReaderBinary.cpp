/*
 * Serves bounded reads of binary data from a block window, so m_Pos, not the archive's position,
 * says where the reader stands. Characters, strings and values outside the window go through
 * readBytes, which calls fill, the step that takes bytes from the archive. Open sections are a
 * stack of start and size; m_SectionEnd repeats the end of the top one, so code that pushes or
 * pops must update it too.
 */
#include "StreamReaderBinary.h"

#include <cstring>

#include "ZArchive.h"

namespace {

// Each byte is widened to 32 bits before its shift, so a top byte of 0x80 or more cannot run into
// a sign bit. The bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t littleEndian(const unsigned char* b) {
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

}  // namespace

StreamReaderBinary::StreamReaderBinary()
    : m_SectionStack(kMaxSections),
      m_SectionEnd(-1),
      m_pWindowArchive(nullptr),
      m_TotalSize(0),
      m_Pos(0),
      m_WindowStart(0),
      m_WindowLength(0) {
  m_StringBuffer[0] = 0;
}

StreamReaderBinary::~StreamReaderBinary() {}

void StreamReaderBinary::restart() {
  m_pWindowArchive = m_inFile;
  m_TotalSize = 0;
  m_Pos = 0;
  if (m_inFile) {
    const int total = m_inFile->getTotalSize();
    const int pos = m_inFile->getPos();
    m_TotalSize = total > 0 ? total : 0;
    // Held within 0 and m_TotalSize, so the count of remaining bytes starts out right even if the
    // archive reports a position outside its data.
    m_Pos = pos > 0 ? (pos < m_TotalSize ? pos : m_TotalSize) : 0;
  }
  m_WindowStart = m_Pos;
  m_WindowLength = 0;
}

void StreamReaderBinary::syncArchive() {
  follow();
  if (!m_inFile) return;
  if (m_inFile->getPos() != m_Pos) m_inFile->seek(m_Pos);
  // The window is emptied because the archive no longer stands at its end; the next read fills it
  // again from m_Pos.
  m_WindowStart = m_Pos;
  m_WindowLength = 0;
}

int StreamReaderBinary::getPosition() {
  follow();
  return m_Pos;
}

int StreamReaderBinary::remaining() {
  follow();
  return m_TotalSize > m_Pos ? m_TotalSize - m_Pos : 0;
}

bool StreamReaderBinary::fill() {
  if (m_Pos < m_WindowStart || m_Pos > m_WindowStart + m_WindowLength) {
    // Moved away from the window (a section skipped): start it anew there.
    m_inFile->seek(m_Pos);
    m_WindowStart = m_Pos;
    m_WindowLength = 0;
  }
  // Keep the bytes from the position on, then read behind them.
  const int offset = m_Pos - m_WindowStart;
  // Unread bytes move to the front so that a value split between two blocks becomes contiguous.
  // With a full window starting at 100 and m_Pos at 4194, offset is 4094 and keep is 2; up to 4094
  // new bytes follow those 2.
  const int keep = m_WindowLength - offset;
  if (keep > 0 && offset > 0) std::memmove(m_Window, m_Window + offset, static_cast<size_t>(keep));
  m_WindowStart = m_Pos;
  m_WindowLength = keep;
  const int end = m_WindowStart + m_WindowLength;
  int want = kWindowSize - m_WindowLength;
  if (want > m_TotalSize - end) want = m_TotalSize - end;
  if (want <= 0) return false;
  m_inFile->serialize(m_Window + m_WindowLength, want);
  // An archive that fails part way delivers what it could: the data ends
  // there.
  int got = m_inFile->getPos() - end;
  if (got < 0 || got > want) got = 0;
  // Shrinking the size makes later bounds checks stop at the bytes really delivered.
  if (got < want) m_TotalSize = end + got;
  m_WindowLength += got;
  return got > 0;
}

bool StreamReaderBinary::readBytes(void* to, int count) {
  if (count < 0 || remaining() < count) return false;
  if (count == 0) return true;
  // The sum cannot overflow, as count is at most what remains. A count above kWindowSize could not
  // be served; getString asks for at most 255.
  if (m_Pos < m_WindowStart || m_Pos + count > m_WindowStart + m_WindowLength) {
    if (!fill() || m_Pos + count > m_WindowStart + m_WindowLength) return false;
  }
  std::memcpy(to, m_Window + (m_Pos - m_WindowStart), static_cast<size_t>(count));
  m_Pos += count;
  return true;
}

bool StreamReaderBinary::getChar(char& c) { return readBytes(&c, 1); }

bool StreamReaderBinary::getu32Slowly(std::uint32_t& value) {
  unsigned char bytes[4];
  if (!readBytes(bytes, 4)) return false;
  value = littleEndian(bytes);
  return true;
}

bool StreamReaderBinary::getString(char*& text) {
  char length;
  if (!getChar(length)) return false;
  if (remaining() == 0) return false;
  // Through unsigned char a length of 200 stays 200 where char is signed. The largest, 255, leaves
  // room for the zero in the 256-byte buffer.
  const int count = static_cast<unsigned char>(length);
  if (!readBytes(m_StringBuffer, count)) return false;
  m_StringBuffer[count] = 0;
  text = m_StringBuffer;
  return true;
}

bool StreamReaderBinary::getIdentifier(char*& text) {
  text = nullptr;
  return false;
}

bool StreamReaderBinary::getBeginSection() {
  int size;
  if (!getInt(size)) return false;
  if (size < 0 || size > remaining()) return false;
  const int open = m_SectionStack.getNumItemsOnStack();
  if (open >= kMaxSections) return false;
  if (open > 0) {
    const SectionData& outer = m_SectionStack.getItem();
    // Summed in 64 bits to rule out overflow. If the outer body starts at 4 with 20 bytes, it ends
    // at 24, so an inner body starting at 12 may have at most 12 bytes.
    if (static_cast<long long>(m_Pos) + size > static_cast<long long>(outer.pos) + outer.size) return false;
  }
  m_SectionStack.push();
  m_SectionStack.setItem(SectionData{size, m_Pos});
  m_SectionEnd = m_Pos + size;  // within the data: no overflow
  return true;
}

bool StreamReaderBinary::dumpSection() {
  if (m_SectionStack.getNumItemsOnStack() == 0 || !m_inFile) return false;
  follow();
  const SectionData& top = m_SectionStack.getItem();
  const int end = top.pos + top.size;
  if (end > m_Pos) m_Pos = end;
  closeSection();
  return true;
}

void StreamReaderBinary::closeSection() {
  m_SectionStack.pop();
  if (m_SectionStack.getNumItemsOnStack() == 0) {
    m_SectionEnd = -1;
  } else {
    const SectionData& top = m_SectionStack.getItem();
    m_SectionEnd = top.pos + top.size;
  }
}

void StreamReaderBinary::forgetSections() {
  while (m_SectionStack.getNumItemsOnStack() > 0) m_SectionStack.pop();
  // A stale end left here would make getEndSection and peekItem act on a section that is gone.
  m_SectionEnd = -1;
}
