// ZMemoryArchiveReader: a read-only archive over a buffer in memory.
//
// The buffer belongs to the caller and must outlive the reader; the reader
// never frees it. The creator gives the buffer's size in bytes, or -1 when
// it does not know it.
//
// Bounds. A read or seek outside the buffer is a caller error and fails its
// assertion. Where assertions are compiled out (ZRELEASE) the reader still
// never touches a byte outside [buffer, buffer + size): a read that would
// pass the end copies the bytes that remain, sets the error flag and leaves
// the position at the end (the rest of the caller's memory is untouched);
// a seek outside 0..size is clamped into it and sets the error flag.
//
// A reader created without a size (-1) has no bound to check a read
// against, so it reads nothing: every read of one or more bytes fails its
// assertion "m_size >= 0", or, without assertions, sets the error flag and
// copies nothing. This is deliberate and stays so: a reader that trusted an
// unknown size could read past the caller's buffer, and every caller (the
// level package reader's collision records among them) knows and passes
// the buffer's real size. Such a reader still
// seeks and reports its position; asking it for its total size fails the
// assertion "0" and answers -1.
//
// close() releases nothing and always answers true, even after a refused
// read or seek: no caller of a memory reader acts on close()'s answer (the
// text stream reader and the collision loader ignore it). A refused
// operation stays visible through hasError().
#pragma once
#include "ZArchive.h"
#include "ZCore.h"
#include "ZStdLib.h"

class ZMemoryArchiveReader : public ZArchive {
 public:
  ZMemoryArchiveReader(void* pBuffer, int nSize) {
    ZASSERT(pBuffer);
    ZASSERT(nSize >= -1);
    m_isReading = true;
    m_isPersistent = true;
    m_bufferBase = static_cast<char*>(pBuffer);
    m_pos = 0;
    // Without assertions a missing buffer reads as an empty one.
    m_size = !pBuffer ? 0 : nSize >= -1 ? nSize : -1;
  }
  ~ZMemoryArchiveReader() override;

  void serialize(void* data, int inLength) override {
    if (inLength <= 0) return;
    ZASSERT(m_size >= 0);
    if (m_size < 0) {
      m_hasError = true;
      return;
    }
    // Compared in 64 bits: a huge length must fail the check, not overflow.
    const long long length = inLength;
    ZASSERT(m_pos + length <= m_size);
    int count = inLength;
    if (m_pos + length > m_size) {
      count = m_size - m_pos;
      m_hasError = true;
    }
    zmemcpy(data, m_bufferBase + m_pos, count);
    m_pos += count;
  }

  void seek(int inPos) override {
    ZASSERT(inPos >= 0);
    if (inPos < 0) {
      inPos = 0;
      m_hasError = true;
    }
    if (m_size >= 0) {
      ZASSERT(inPos <= m_size);
      if (inPos > m_size) {
        inPos = m_size;
        m_hasError = true;
      }
    }
    m_pos = inPos;
  }

  int getPos() const override { return m_pos; }

  int getTotalSize() override {
    if (m_size >= 0) return m_size;
    ZASSERT(0);
    return -1;
  }

  // Always true; a refused read or seek shows in hasError().
  bool close() override { return true; }
  void preCache(int) override {}

 private:
  int m_size;           // the buffer's size in bytes; -1 when not given
  int m_pos;            // offset of the next byte to read
  char* m_bufferBase;   // the caller's buffer (not owned)
};
