#include "StreamReader.h"

#include "ZArchive.h"

StreamReader::StreamReader() : m_inFile(nullptr) {}

StreamReader::~StreamReader() {
#if defined(QUIMBLES_TOOL)
  // The builder's reader is the last user of its archive: close it here so
  // that deleting the reader finishes the archive's use.
  closeStream();
#endif
}

bool StreamReader::setStream(ZArchive* archive) {
  if (m_inFile) closeStream();
  m_inFile = archive;
  return true;
}

bool StreamReader::closeStream() {
  if (!m_inFile) return false;
  m_inFile->close();
  m_inFile = nullptr;
  return true;
}
