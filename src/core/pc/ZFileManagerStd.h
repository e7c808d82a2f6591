// ZFileManagerStd: the Windows build's file manager over the C library's
// files, and the two archives it hands out:
//   - ZArchiveFileReaderStd, a reader with a 1024-byte read-ahead buffer;
//   - ZArchiveFileWriterStd, a writer with a 4096-byte write-behind buffer.
//
// Paths are Windows paths relative to the working directory; the path
// conversion step (win::toHostPath) turns '\' into '/' and finds each
// component ignoring case, as the Windows file system does. Nothing else is
// added or checked: the caller decides which names are acceptable.
//
// Errors. Read and write failures never stop the program: they set the
// archive's error flag (sticky), print a line on the file-system debug
// channel (ZDebugChannels::ZFILE_SYSTEM) and make close() answer false.
// Opening failures return null, reported through ZCore::appError only when
// the caller's flags ask for it. Misuse (a seek outside the file) fails its
// assertion; when the assertion is answered Ignore the archive clamps the
// position into the file and sets the error flag, so no count it uses is
// ever negative and nothing is written outside a buffer.
//
// Each read or write request the archives make of the C library is recorded
// in the host call trace ("fread(<count>)", "fwrite(<count>)") while tracing
// is on, so a test can see how reads and writes are cut.
//
// The caller owns every archive: it reads or writes, closes and deletes it.
// Deleting an archive that is still open closes it (a writer flushes first).
// One thread at a time per archive; the manager itself has no state.
#pragma once
#include <cstdio>

#include "ZArchive.h"
#include "ZFileManager.h"

class ZArchiveFileReaderStd : public ZArchive {
 public:
  static constexpr int kBufferSize = 1024;

  ~ZArchiveFileReaderStd() override;

  // Copies length bytes from the position into data and moves on. Buffered
  // bytes first; then a request of 1024 bytes or more with nothing buffered is
  // read straight into data in one request, a smaller one through a refill.
  // Reading past the end of the file delivers the bytes up to the end, sets
  // the error flag and prints "readFile beyond EOF %d+%d/%d\n" (position,
  // remaining length, size); a failed straight read prints "fread failed:
  // Length = %d Error = %d\n". length <= 0 reads nothing.
  void serialize(void* data, int length) override;
  // Refills the buffer at the position with at most n bytes, never past the
  // next multiple of 1024 in the file nor the end of the file. The buffer
  // must be used up (asserts "m_pos == (m_bufferBase + m_bufferCount)"). A
  // failed read prints "ZCore::readFailed - bufferCount=%d error=%d\n".
  void preCache(int n) override;
  // Moves to inPos (asserts "inPos >= 0" and "inPos <= m_size") and empties
  // the buffer. A failed move sets the error flag and prints "ZCore::seek
  // Failed: %d/%d: %d %d\n" (target, size, old position, the stream's error
  // flag).
  void seek(int inPos) override;
  int getPos() const override { return m_pos; }
  // Closes the file (once); true unless the error flag is set.
  bool close() override;
  // The file's size when it was opened.
  int getTotalSize() override { return m_size; }
  // Nothing to flush.
  void flush() override {}

 private:
  friend class ZFileManagerStd;
  ZArchiveFileReaderStd(FILE* fh, int size);

  FILE* m_fh;          // the open file (owned); null once closed
  int m_size;          // file size in bytes, taken when the file was opened
  int m_pos;           // read position
  int m_bufferBase;    // file position of the first buffered byte
  int m_bufferCount;   // number of buffered bytes
  char m_buffer[kBufferSize];
};

class ZArchiveFileWriterStd : public ZArchive {
 public:
  static constexpr int kBufferSize = 4096;

  ~ZArchiveFileWriterStd() override;

  // Appends length bytes at the position: the buffer is written out each
  // time it is full, the rest stays buffered (a whole piece that finds the
  // buffer empty is written from data itself, the same request). Writing through a closed
  // writer, or past 2^31 - 1 bytes, sets the error flag and writes nothing.
  void serialize(void* data, int length) override;
  // Nothing to read ahead.
  void preCache(int) override {}
  // Flushes, then moves the file to pos (the position becomes pos). A failed
  // move sets the error flag.
  void seek(int pos) override;
  // Bytes written so far, or the position last sought and written on from.
  int getPos() const override { return m_pos; }
  // Flushes and closes the file (once); a failure sets the error flag and
  // prints "ZCore::writeFailed\n". True unless the error flag is set.
  bool close() override;
  // Unknown: -1.
  int getTotalSize() override { return -1; }
  // Writes the buffered bytes in one request; a failed write sets the error
  // flag and prints "ZCore::writeFailed\n". The buffer is empty afterwards.
  void flush() override;

 private:
  friend class ZFileManagerStd;
  explicit ZArchiveFileWriterStd(FILE* fh);
  // One write request of count bytes; a failure sets the error flag and
  // prints "ZCore::writeFailed\n".
  void writePiece(const char* bytes, int count);

  FILE* m_fh;          // the open file (owned); null once closed
  int m_pos;           // bytes written so far, or the position last sought
  int m_bufferCount;   // bytes waiting in the buffer
  char m_buffer[kBufferSize];
};

class ZFileManagerStd : public ZFileManager {
 public:
  // Flags of createFileReader.
  static constexpr long kReadReportFailure = 1;   // report a failure to open
  // Flags of createFileWriter.
  static constexpr long kWriteReportFailure = 2;  // report a failure to open
  static constexpr long kWriteReplace = 4;        // replace an existing file (required)
  static constexpr long kWriteMakeWritable = 8;   // give the file read and write permission first
  static constexpr long kWriteAppend = 16;        // append instead of truncating

  ZFileManagerStd() {}
  ~ZFileManagerStd() override;

  // A new reader over the file, positioned at 0, whose total size is the
  // file's length; null when the file cannot be opened (or is a folder, or is
  // 2 GiB or larger). With kReadReportFailure a failure is reported through
  // ZCore::appError("Failed to read file: \"%s\"\n", path).
  ZArchive* createFileReader(const char* path, long flags) override;
  // A new writer. With kWriteMakeWritable the file (if any) first gets read
  // and write permission. Without kWriteReplace no writer is made. The file
  // is created or truncated, or appended to with kWriteAppend. Null on
  // failure; with kWriteReportFailure a failure (the missing kWriteReplace
  // included) is reported through ZCore::appError("Failed to write file:
  // \"%s\"\n", path).
  ZArchive* createFileWriter(const char* path, long flags) override;
  // The file's length; 0 when it cannot be opened.
  int getFileSize(const char* path) override;
  // Removes the file (the second argument is ignored; with makeWritable the
  // file first gets read and write permission); true on success.
  bool deleteFile(const char* path, bool, bool makeWritable) override;
  // Not supported: false.
  bool copyFile(const char* from, const char* to, bool, bool, long, void (*progress)(float)) override;
  bool moveFile(const char* from, const char* to, bool, bool, long) override;
  // Creates one folder / removes an empty folder; true on success.
  bool makeDirectory(const char* path) override;
  bool deleteDirectory(const char* path, bool) override;
  // Changes the working directory; true on success.
  bool setDefaultDirectory(char* path) override;
  // The working directory (read into a zeroed 1024-byte buffer; "" when it
  // cannot be read).
  ZGString getDefaultDirectory() override;
};
