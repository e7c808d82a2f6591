/*
 * Turns remote file requests into console file calls and sends back one result word. The
 * registered handler() passes each request to serve(), which checks its size and function number,
 * unpacks the words and calls the matching serve function. Nothing is remembered between requests
 * here: the handle is the descriptor sceOpen returned, so a client has to open a file before using
 * the other file functions.
 */
#include "iopfileserver.h"

#include <cstring>

#include "HostTrace.h"
#include "eefileio.h"
#include "eememory.h"
#include "iopmemory.h"
#include "iopserver.h"

namespace {

int32_t word(const uint8_t* request, int index) {
  const uint8_t* at = request + 4 * index;
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

void putWord(uint8_t* reply, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  reply[0] = static_cast<uint8_t>(v);
  reply[1] = static_cast<uint8_t>(v >> 8);
  reply[2] = static_cast<uint8_t>(v >> 16);
  reply[3] = static_cast<uint8_t>(v >> 24);
}

int32_t serveOpen(const uint8_t* request, int size) {
  // The exact size is checked first so that the search below stays within the request.
  if (size != kZFileioOpenRequestSize) return kZFileioBadRequest;
  // Looks at 127 bytes, so a path may have up to 126 characters before its NUL; a NUL in the last
  // of the 128 bytes doesn't count.
  const void* end = std::memchr(request, 0, kZFileioMaxPathLength + 1);
  if (!end) {
    host::traceCall("ZFileio.open", "unterminated");
    return kZFileioBadRequest;
  }
  const char* path = reinterpret_cast<const char*>(request);
  host::traceCall("ZFileio.open", "\"%s\"", path);
  return sceOpen(path, SCE_RDONLY);
}

// Read into main memory: whole 64-byte units straight to an aligned
// destination, or 1 to 63 bytes into the client's bounce buffer.
int32_t serveReadEe(int32_t fd, uint32_t address, int32_t count) {
  host::traceCall("ZFileio.readEe", "%d, 0x%08x, %d", fd, address, count);
  if (address % kZFileioTransferUnit != 0) return kZFileioBadRequest;
  // 128 passes as whole units and 40 as a tail, while 100 is refused: a client would ask for 64
  // and then 36. Zero and negative counts fit neither case.
  const bool units = count >= kZFileioTransferUnit && count <= kZFileioMaxTransfer &&
                     count % kZFileioTransferUnit == 0;
  const bool tail = count >= 1 && count < kZFileioTransferUnit;
  if (!units && !tail) return kZFileioBadRequest;
  // Resolved for the whole count, so a range that runs out of main memory is refused before any
  // byte is read.
  void* to = eeHostPointer(address, static_cast<size_t>(count));
  if (!to) return kZFileioBadRequest;
  return sceRead(fd, to, count);
}

int32_t serveReadIop(int32_t fd, uint32_t address, int32_t count) {
  host::traceCall("ZFileio.readIop", "%d, 0x%08x, %d", fd, address, count);
  // Has to come before the cast below, which would turn a negative count into a huge size.
  if (count < 0) return kZFileioBadRequest;
  // An empty read succeeds without looking at the address or the handle.
  if (count == 0) return 0;
  uint8_t* to = iopMemoryPointer(address, static_cast<uint32_t>(count));
  if (!to) return kZFileioBadRequest;
  return sceRead(fd, to, count);
}

int32_t serveSeek(int32_t fd, int32_t offset, int32_t origin) {
  host::traceCall("ZFileio.seek", "%d, %d, %d", fd, offset, origin);
  switch (origin) {
    case 0: return sceLseek(fd, offset, SCE_SEEK_SET);
    case 1: return sceLseek(fd, offset, SCE_SEEK_CUR);
    case 2: return sceLseek(fd, offset, SCE_SEEK_END);
    default: return kZFileioBadRequest;
  }
}

// The size leaves the file position where it was.
int32_t serveSize(int32_t fd) {
  host::traceCall("ZFileio.size", "%d", fd);
  // Remembers the position for the restore below; a failure here, such as a bad handle, is
  // returned as it is.
  const int32_t position = sceLseek(fd, 0, SCE_SEEK_CUR);
  if (position < 0) return position;
  const int32_t size = sceLseek(fd, 0, SCE_SEEK_END);
  // Done even if seeking to the end failed, so the client's next read goes on from the same place.
  sceLseek(fd, position, SCE_SEEK_SET);
  return size;
}

int32_t serve(unsigned int fno, const uint8_t* request, int size) {
  if (fno == ZFILEIO_OPEN) return serveOpen(request, size);
  // Handled before the exact size check because a version request may be shorter or empty. Its
  // bytes are never read, so a null request works too.
  if (fno == ZFILEIO_VERSION) {
    host::traceCall("ZFileio.version");
    return size <= kZFileioRequestSize ? kZFileioVersion : kZFileioBadRequest;
  }
  // Past this point the request has exactly 16 bytes, so words 0 to 2 can be read.
  if (fno > ZFILEIO_VERSION || size != kZFileioRequestSize) {
    host::traceCall("ZFileio.bad", "%u, %d", fno, size);
    return kZFileioBadRequest;
  }
  const int32_t fd = word(request, 0);
  switch (fno) {
    case ZFILEIO_CLOSE:
      host::traceCall("ZFileio.close", "%d", fd);
      return sceClose(fd);
    case ZFILEIO_READ_IOP: return serveReadIop(fd, static_cast<uint32_t>(word(request, 1)), word(request, 2));
    case ZFILEIO_READ_EE: return serveReadEe(fd, static_cast<uint32_t>(word(request, 1)), word(request, 2));
    case ZFILEIO_SEEK: return serveSeek(fd, word(request, 1), word(request, 2));
    case ZFILEIO_SIZE: return serveSize(fd);
  }
  return kZFileioBadRequest;
}

// Without room for the reply word it returns -1 and does no file work. Otherwise it returns 4, the
// reply's length, even when the word itself is an error. A null request counts as size 0, which
// the size checks in serve() refuse for everything but the version.
int handler(unsigned int fno, const uint8_t* request, int requestSize, uint8_t* reply, int replySize) {
  if (!reply || replySize < 4) return -1;
  putWord(reply, serve(fno, request, request ? requestSize : 0));
  return 4;
}

}  // namespace

void iopStartFileServer() {
  if (!iopFindServer(kZFileioServerId)) iopRegisterServer(kZFileioServerId, "ZFileio.irx", handler);
}
