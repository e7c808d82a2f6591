/*
 * Performs the library's file operations with C stdio, each finishing before its call returns.
 * open maps the name to a host path and keeps the stream in m_fp, which read, seek and close then
 * use. The outcome waits in m_retVal, -1 for failure, until isComplete passes it to the base's
 * getStatus.
 */
#include "SndLibFileStdio.h"

#include <cstring>

#include "HostFiles.h"

namespace ZAudio {

namespace {

constexpr const char* kFile = "SndLibFileStdio";

// The host path of name for mode, inside the roots; false when refused.
bool hostPath(const char* name, SndLibFile::e_SndLibFileMode mode, char* out, size_t outSize) {
  if (!name || !*name) return false;
  char device[host::kFilePathMax];
  const bool hasDevice = std::strchr(name, ':') != nullptr;
  // A name without a device gets one, so "a.bnk" becomes "host0:a.bnk". snprintf returns the
  // length it wanted, so a result at or above the buffer size means the name was cut.
  if (std::snprintf(device, sizeof device, "%s%s", hasDevice ? "" : "host0:", name) >= static_cast<int>(sizeof device))
    return false;
  switch (mode) {
    case SndLibFile::SNDLIB_FILE_MODE_READ: return host::filesResolveRead(device, out, outSize) == 0;
    case SndLibFile::SNDLIB_FILE_MODE_WRITE: return host::filesResolveWrite(device, false, out, outSize) == 0;
    case SndLibFile::SNDLIB_FILE_MODE_READ_WRITE: return host::filesResolveWrite(device, true, out, outSize) == 0;
  }
  return false;
}

}  // namespace

SndLibFileStdio::SndLibFileStdio() : m_retVal(-1), m_fp(nullptr) {}

SndLibFileStdio::~SndLibFileStdio() {
  if (m_fp) std::fclose(m_fp);
  m_fp = nullptr;
}

void SndLibFileStdio::open(const char* filename, e_SndLibFileMode mode) {
  SndLibFile::open(filename, mode);
  const char* cmode = "";
  switch (mode) {
    case SNDLIB_FILE_MODE_READ: cmode = "rb"; break;
    case SNDLIB_FILE_MODE_WRITE: cmode = "wb"; break;
    case SNDLIB_FILE_MODE_READ_WRITE: cmode = "r+b"; break;
    default: ZAUDIO_REPORT_IN(this, "0", nullptr, kFile); break;
  }
  if (m_fp) std::fclose(m_fp);
  m_fp = nullptr;
  char path[host::kFilePathMax];
  // An unknown mode leaves cmode empty, so nothing is opened and the result is -1.
  if (*cmode && hostPath(filename, mode, path, sizeof path)) m_fp = std::fopen(path, cmode);
  m_retVal = m_fp ? 0 : -1;
}

void SndLibFileStdio::read(void* buffer, int numBytes, e_SndLibFileBufferType) {
  if (!m_fp) {
    m_retVal = -1;
    return;
  }
  SndLibFile::read(buffer, numBytes, SNDLIB_FILE_BUFFER_TYPE_NORMAL);
  // A short read is no error: asking for 100 bytes with 40 left gives 40.
  m_retVal = (numBytes > 0 && buffer) ? static_cast<long>(std::fread(buffer, 1, static_cast<size_t>(numBytes), m_fp)) : 0;
}

void SndLibFileStdio::seekAbsolute(long position) {
  if (!m_fp) {
    m_retVal = -1;
    return;
  }
  SndLibFile::seekAbsolute(position);
  m_retVal = std::fseek(m_fp, position, SEEK_SET) == 0 ? 0 : -1;
}

void SndLibFileStdio::seekRelative(long position) {
  if (!m_fp) {
    m_retVal = -1;
    return;
  }
  SndLibFile::seekRelative(position);
  m_retVal = std::fseek(m_fp, position, SEEK_CUR) == 0 ? 0 : -1;
}

void SndLibFileStdio::close() {
  m_retVal = -1;
  if (!m_fp) return;
  SndLibFile::close();
  std::fclose(m_fp);
  m_fp = nullptr;
  m_retVal = 0;
}

long SndLibFileStdio::getPosition() { return m_fp ? std::ftell(m_fp) : -1; }

long SndLibFileStdio::getLength() {
  if (!m_fp) return -1;
  // The length is found by seeking to the end, so the position is saved and put back for the next
  // read.
  const long here = std::ftell(m_fp);
  std::fseek(m_fp, 0, SEEK_END);
  const long length = std::ftell(m_fp);
  std::fseek(m_fp, here, SEEK_SET);
  return length;
}

int SndLibFileStdio::isComplete(long& retVal, e_SndLibFileOp) {
  retVal = m_retVal;
  return 1;
}

}  // namespace ZAudio
