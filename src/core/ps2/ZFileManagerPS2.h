// ZFileManagerPS2: the console's synchronous file manager, and
// ZArchiveFileReaderPS2, the file reader it hands out.
//
// The manager's only working operations are createFileReader and
// getFileSize; the others answer failure and do nothing (the console build
// writes no files this way). Callers make a manager on the stack, take a
// reader, read through the ZArchive interface, close it and delete it.
//
// Names. createFileReader puts "host0:" in front of a path that begins with
// neither "host0:" nor "cdrom0:" (either compared without regard to case);
// getFileSize uses the path exactly as given.
//
// Console calls. Every sceOpen, sceLseek, sceRead and sceClose made here
// that fails is reported with "ZArchiveFileReader:Retrying %s %s\n" (the
// call: OPEN, SEEK, READ, PRECACHE READ or CLOSE; the file name for OPEN and
// for getFileSize's CLOSE, else "") and made again, at most kAttempts times
// in all; then it is given up and the operation fails as stated below, so a
// file that vanishes never hangs the game. A failure that cannot go away by
// trying again (no such file, a name refused or without a device, a folder,
// a bad descriptor or argument) is given up at once. A read that returns
// fewer bytes than asked is progress: the rest is asked for after the same
// report, and the attempts start again.
//
// The reader keeps a 1024-byte read cache. The cached bytes are the file's
// bytes m_bufferBase .. m_bufferBase + m_bufferCount, and a cache fill never
// crosses a multiple of 1024 in the file. The file's own position is always
// m_bufferBase + m_bufferCount; the reader's position m_pos never passes
// the file's size m_size.
//
// Main thread; the console calls block until done.
#pragma once
#include "ZArchive.h"
#include "ZFileManager.h"

class ZArchiveFileReaderPS2 : public ZArchive {
 public:
  static constexpr int kCacheSize = 1024;

  // Closes the file when it is still open (descriptor 0 is a valid one).
  ~ZArchiveFileReaderPS2() override;

  // Reads length bytes at the position into data: cached bytes first; a
  // request of 1024 bytes or more with nothing cached goes straight to the
  // file, a smaller one through a cache fill. Reading past the end of the
  // file, or a call that is given up, sets the error flag; the bytes up to
  // that point are delivered and the position moves past them. Once the
  // error flag is set nothing more is read from the file (only bytes already
  // cached are delivered).
  void serialize(void* data, int length) override;
  // Fills the cache at the position with at most length bytes, up to the
  // next multiple of 1024 and the end of the file. Any length, 0 or negative
  // included, leaves the cache starting at the position and the file
  // standing just after it, so that the next read continues from the
  // position. A fill that is given up sets the error flag and prints "File
  // read failed\n".
  void preCache(int length) override;
  // Moves to position, clamped to 0..size (a negative position also sets
  // the error flag); a seek that is given up sets the error flag and prints
  // "Seek failed!\n". Either way the cache is emptied.
  void seek(int position) override;
  int getPos() const override { return m_pos; }
  // Closes the file once; true when no error occurred.
  bool close() override;
  int getTotalSize() override { return m_size; }

#if defined(QUIMBLES_OLDER)
  // The older builds' reader over a file the caller has opened: a reading,
  // persistent archive over handle fh of size bytes, positioned at 0, the
  // file sought to its start (once, not retried). The reader closes fh.
  ZArchiveFileReaderPS2(int fh, int size);

 private:
  friend class ZFileManagerPS2;
#else
 private:
  friend class ZFileManagerPS2;
  ZArchiveFileReaderPS2(int fh, int size);
#endif

  // Bytes cached from the position on (0 when none).
  int cachedAtPos() const { return m_bufferBase + m_bufferCount - m_pos; }

  int m_fh;            // the console file handle; -1 once closed
  int m_size;          // the file's size in bytes
  int m_pos;           // the reader's position in the file
  int m_bufferBase;    // file position of the first cached byte
  int m_bufferCount;   // valid bytes in the cache
  char m_buffer[kCacheSize];
};

class ZFileManagerPS2 : public ZFileManager {
 public:
  // How many times a failing console call is made before it is given up.
  static constexpr int kAttempts = 8;
  // Bit 0 of createFileReader's flags: report a file that cannot be opened.
  static constexpr long kReportFailure = 1;

  ZFileManagerPS2() {}
  ~ZFileManagerPS2() override;

  // A new reader positioned at 0, or null when the file cannot be opened or
  // measured (then, with kReportFailure, prints "Failed to read file:
  // \"<path>\"\n" with the path as passed). A file that does not exist gives
  // null at once. The older builds (QUIMBLES_OLDER) open once without
  // retrying, measure the open handle (getFileSize(int)) and report the
  // failure through ZCore::appError.
  ZArchive* createFileReader(const char* path, long flags) override;
  // Null: the console build writes no files this way.
  ZArchive* createFileWriter(const char* path, long flags) override;
  // The file's size in bytes; 0 when it cannot be opened or measured.
  int getFileSize(const char* path) override;
#if defined(QUIMBLES_OLDER)
  // The older builds' size of an open file: its size in bytes, or -1 for a
  // negative handle or a seek that fails. The file's position is left where
  // it was (a seek back that fails leaves it at the end). Not retried.
  int getFileSize(int fh);
#endif
  // These answer false and do nothing.
  bool deleteFile(const char* path, bool, bool) override;
  bool copyFile(const char* from, const char* to, bool, bool, long, void (*progress)(float)) override;
  bool moveFile(const char* from, const char* to, bool, bool, long) override;
  bool makeDirectory(const char* path) override;
  bool deleteDirectory(const char* path, bool) override;
  bool setDefaultDirectory(char* path) override;
  // Nothing sets the default directory: an empty string.
  ZGString getDefaultDirectory() override;
};
