// ZFileManager: the abstract synchronous file manager.
//
// A file manager opens archives over files and answers questions about
// files. Each platform provides one (ZFileManagerPS2 on the console). The
// caller owns every archive a manager hands out: it reads, closes and
// deletes it.
#pragma once
#include "ZString.h"

class ZArchive;

class ZFileManager {
 public:
  virtual ~ZFileManager() {}

  // A new reader positioned at 0, or null when the file cannot be opened.
  virtual ZArchive* createFileReader(const char* path, long flags) = 0;
  // A new writer, or null.
  virtual ZArchive* createFileWriter(const char* path, long flags) = 0;
  // The file's size in bytes.
  virtual int getFileSize(const char* path) = 0;
  virtual bool deleteFile(const char* path, bool, bool) = 0;
  virtual bool copyFile(const char* from, const char* to, bool, bool, long,
                        void (*progress)(float)) = 0;
  virtual bool moveFile(const char* from, const char* to, bool, bool, long) = 0;
  virtual bool makeDirectory(const char* path) = 0;
  virtual bool deleteDirectory(const char* path, bool) = 0;
  virtual bool setDefaultDirectory(char* path) = 0;
  virtual ZGString getDefaultDirectory() = 0;
};
