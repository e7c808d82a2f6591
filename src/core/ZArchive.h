// ZArchive: the core library's serialisation stream.
//
// An archive moves blocks of bytes into or out of the caller's memory, keeps
// a position and knows a total size. The base class does nothing by itself:
// it has no position (getPos -1) and no size (getTotalSize -1), and its
// serialize, preCache, seek and flush are empty. Readers derive from it and
// override what they support:
//   - ZMemoryArchiveReader (ZMemoryArchive.h) over a buffer in memory;
//   - ZArchiveFileReaderPS2 (ZFileManagerPS2.h) over a console file.
//
// Errors are sticky: once an operation fails, m_hasError stays set until the
// archive is destroyed, and close() answers false (the memory reader's
// close() answers true all the same; see ZMemoryArchive.h). Callers of a
// file reader learn of a failed read from close().
//
// One thread at a time per archive.
#pragma once
#include "ZVersion.h"

class ZClass;

class ZArchive {
 public:
  ZArchive();
  virtual ~ZArchive();

  // Moves length bytes between data and the archive; nothing here.
  virtual void serialize(void* data, int length);
  // serialize(data, (bits + 7) / 8): every byte that holds one of the bits.
  // When the archive reads and bits is not a multiple of 8, the last byte
  // keeps only its low (bits mod 8) bits; the others become zero. Nothing
  // else in the caller's memory is touched. bits <= 0 does nothing.
  virtual void serializeBits(void* data, int bits);
  virtual void preCache(int length);
  virtual void seek(int position);
  // The position; -1 when the archive has none.
  virtual int getPos() const;
  // Releases what the archive holds; true when no error occurred.
  virtual bool close();
  // The size in bytes; -1 when unknown.
  virtual int getTotalSize();
  // True when the archive has no position, or its position is at or past
  // the total size.
  virtual bool atEnd();
  virtual void flush();

  bool isReading() const { return m_isReading; }
  bool isWriting() const { return m_isWriting; }
  bool isPersistent() const { return m_isPersistent; }
  bool hasError() const { return m_hasError; }

 protected:
  bool m_isReading;           // reads into the caller's memory
  bool m_isWriting;           // writes from the caller's memory
  bool m_isTransient;
  bool m_isPersistent;        // backed by stored data
  bool m_hasError;            // an operation failed (sticky)
  ZVersion m_classVersion;    // version of the object being serialised
  ZClass* m_pClassInstance;   // the object being serialised
};
