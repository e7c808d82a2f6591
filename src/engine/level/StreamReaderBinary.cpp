#include "StreamReaderBinary.h"

#include <cstring>

#include "ZArchive.h"

namespace {

std::uint32_t littleEndian(const unsigned char (&b)[4]) {
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

}  // namespace

StreamReaderBinary::StreamReaderBinary() : m_SectionStack(kMaxSections) { m_StringBuffer[0] = 0; }

StreamReaderBinary::~StreamReaderBinary() {}

int StreamReaderBinary::remaining() const {
  if (!m_inFile) return 0;
  const int total = m_inFile->getTotalSize();
  const int pos = m_inFile->getPos();
  if (total < 0 || pos < 0 || pos >= total) return 0;
  return total - pos;
}

bool StreamReaderBinary::readBytes(void* to, int count) {
  if (count < 0 || remaining() < count) return false;
  if (count > 0) m_inFile->serialize(to, count);
  return true;
}

bool StreamReaderBinary::getChar(char& c) { return readBytes(&c, 1); }

bool StreamReaderBinary::getInt(int& value) {
  std::uint32_t bits;
  if (!getu32(bits)) return false;
  value = static_cast<int>(bits);
  return true;
}

bool StreamReaderBinary::getu32(std::uint32_t& value) {
  unsigned char bytes[4];
  if (!readBytes(bytes, 4)) return false;
  value = littleEndian(bytes);
  return true;
}

bool StreamReaderBinary::getFloat(float& value) {
  std::uint32_t bits;
  if (!getu32(bits)) return false;
  std::memcpy(&value, &bits, sizeof value);
  return true;
}

bool StreamReaderBinary::getString(char*& text) {
  char length;
  if (!getChar(length)) return false;
  if (remaining() == 0) return false;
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
  const int pos = m_inFile->getPos();
  const int open = m_SectionStack.getNumItemsOnStack();
  if (open >= kMaxSections) return false;
  if (open > 0) {
    const SectionData& outer = m_SectionStack.getItem();
    if (static_cast<long long>(pos) + size > static_cast<long long>(outer.pos) + outer.size) return false;
  }
  m_SectionStack.push();
  m_SectionStack.setItem(SectionData{size, pos});
  return true;
}

bool StreamReaderBinary::getEndSection() {
  if (m_SectionStack.getNumItemsOnStack() == 0 || !m_inFile) return false;
  const SectionData& top = m_SectionStack.getItem();
  if (m_inFile->getPos() - top.pos != top.size) return false;
  m_SectionStack.pop();
  return true;
}

bool StreamReaderBinary::dumpSection() {
  if (m_SectionStack.getNumItemsOnStack() == 0 || !m_inFile) return false;
  const SectionData& top = m_SectionStack.getItem();
  const int end = top.pos + top.size;
  if (end > m_inFile->getPos()) m_inFile->seek(end);
  m_SectionStack.pop();
  return true;
}

void StreamReaderBinary::forgetSections() {
  while (m_SectionStack.getNumItemsOnStack() > 0) m_SectionStack.pop();
}
