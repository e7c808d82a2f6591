#include "VTextFileReaderPS2.h"

#include "ZArchive.h"

bool VTextFileReaderPS2::readByte(char* at) {
  if (!m_pReader) return false;
  const int size = m_pReader->getTotalSize();
  const int pos = m_pReader->getPos();
  if (size < 0 || pos < 0 || pos >= size || m_pReader->hasError()) return false;
  m_pReader->serialize(at, 1);
  return !m_pReader->hasError();
}

int VTextFileReaderPS2::VReadLine(char* buffer) {
  for (int i = 0; i < kMaxLine; ++i) {
    if (!readByte(&buffer[i])) {
      buffer[i] = '\0';
      return -1;
    }
    const char c = buffer[i];
    if (c == '\0') return 0;
    if (c == '\r' || c == '\n') {
      buffer[i] = '\0';
      // The second half of the pair; a lone line end at the very end of the
      // file has none.
      if (!readByte(&buffer[i + 1])) buffer[i + 1] = '\0';
      return 0;
    }
    if (!(m_pReader->getPos() < m_pReader->getTotalSize() - 1)) {
      buffer[i + 1] = '\0';
      return -1;
    }
  }
  buffer[kMaxLine] = '\0';
  return 0;
}
