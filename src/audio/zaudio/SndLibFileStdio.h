// SndLibFileStdio: the library's default file, over C standard streams;
// every operation finishes at once.
//
// Names are taken inside the host's data root (platform/host HostFiles): a
// device path ("host0:sound/a.bnk") or a path relative to the root
// ("sound/a.bnk"); a name that would leave the root, or names another device,
// fails its open. Writing opens land under the write root.
#pragma once
#include <cstdio>

#include "SndLibFile.h"

namespace ZAudio {

class SndLibFileStdio : public SndLibFile {
 public:
  SndLibFileStdio();
  ~SndLibFileStdio() override;

  long getPosition() override;
  long getLength() override;
  void seekAbsolute(long absolutePosition) override;
  void seekRelative(long relativePosition) override;
  void close() override;
  void read(void* buffer, int numBytes, e_SndLibFileBufferType bufferType) override;
  void open(const char* filename, e_SndLibFileMode mode) override;
  int isComplete(long& retVal, e_SndLibFileOp op) override;

 private:
  long m_retVal;
  std::FILE* m_fp;
};

}  // namespace ZAudio
