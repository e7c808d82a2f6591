// The game's sound-library files.
//
// SndLibFileAFS reads through the asynchronous file system (the IOP file
// server); names are taken relative to "SOUND/". Each operation starts one
// file-system operation and getStatus polls it; only the first getLength
// waits. SndLibFileAFS_TROV shares a handle of the speech file that the
// speech player opened (it opens and closes nothing itself; each object
// keeps its own position). SndLibFileMemory reads a block already in memory
// (a bank inside the level's sound package); every operation finishes at
// once.
//
// Main thread only; the file system's worker does the file work.
#pragma once
#include <cstdint>

#include "AsyncFileSystem.h"
#include "SndLibFile.h"

class SndLibFileAFS : public ZAudio::SndLibFile {
 public:
  // Files of the program's file system.
  SndLibFileAFS();
  // Files of the given file system (tests drive one with a single-stepped
  // worker).
  explicit SndLibFileAFS(AsyncFileSystem& fs);
  // Releases a pending operation (after a warning, once it has finished)
  // and closes an open handle in the background.
  ~SndLibFileAFS() override;

  long getPosition() override;
  long getLength() override;
  void seekAbsolute(long absolutePosition) override;
  void seekRelative(long relativePosition) override;
  void close() override;
  void read(void* buffer, int numBytes, e_SndLibFileBufferType bufferType) override;
  void open(const char* filename, e_SndLibFileMode mode) override;
  void setPriority(int priority) override;
  int isComplete(long& retVal, e_SndLibFileOp op) override;

  // Most polls the destructor and getLength spend on a busy operation; past
  // them the operation is left to the file system (a worker that is not
  // running, as in a single-stepped test, never ends it).
  static constexpr int kWaitPolls = 2000000;

 protected:
  AsyncFileSystem& m_fs;
  int m_fop;
  bool m_closeOnExit;
  int m_fd;
  uint32_t m_position;
  int m_size;

 private:
  // Polls (bounded) until op is no longer busy; true when it finished.
  bool waitFor(int op);
};

class SndLibFileAFS_TROV : public SndLibFileAFS {
 public:
  explicit SndLibFileAFS_TROV(int fd);
  SndLibFileAFS_TROV(AsyncFileSystem& fs, int fd);

  void close() override;
  void open(const char* filename, e_SndLibFileMode mode) override;
  int isComplete(long& retVal, e_SndLibFileOp op) override;
};

class SndLibFileMemory : public ZAudio::SndLibFile {
 public:
  // buffer (not owned) holds size bytes; a negative size counts as 0.
  SndLibFileMemory(const uint8_t* buffer, int size);
  ~SndLibFileMemory() override;

  long getPosition() override;
  long getLength() override;
  void seekAbsolute(long absolutePosition) override;
  void seekRelative(long relativePosition) override;
  void close() override;
  void read(void* buffer, int numBytes, e_SndLibFileBufferType bufferType) override;
  void open(const char* filename, e_SndLibFileMode mode) override;
  int isComplete(long& retVal, e_SndLibFileOp op) override;

 private:
  int m_size;
  const uint8_t* m_buffer;
  long m_position;
  long m_retVal;
};
