/*
 * Supplies the do-nothing defaults of the archive base, plus serializeBits and atEnd, which work
 * through the virtual serialize, getPos and getTotalSize that readers override.
 */
#include "ZArchive.h"

ZArchive::ZArchive()
    : m_isReading(false),
      m_isWriting(false),
      m_isTransient(false),
      m_isPersistent(false),
      m_hasError(false),
      m_classVersion(),
      m_pClassInstance(nullptr) {}

ZArchive::~ZArchive() {}

void ZArchive::serialize(void*, int) {}

void ZArchive::serializeBits(void* data, int bits) {
  if (bits <= 0) return;
  // For 11 bits this moves 2 bytes; spare is then 3, so a reading archive masks byte 1 with 7.
  serialize(data, bits / 8 + (bits % 8 != 0 ? 1 : 0));
  const int spare = bits % 8;
  if (m_isReading && spare != 0) {
    unsigned char& last = static_cast<unsigned char*>(data)[bits / 8];
    last = static_cast<unsigned char>(last & ((1u << spare) - 1u));
  }
}

void ZArchive::preCache(int) {}

void ZArchive::seek(int) {}

int ZArchive::getPos() const { return -1; }

bool ZArchive::close() { return !m_hasError; }

int ZArchive::getTotalSize() { return -1; }

bool ZArchive::atEnd() {
  const int pos = getPos();
  if (pos == -1) return true;
  return pos >= getTotalSize();
}

void ZArchive::flush() {}
