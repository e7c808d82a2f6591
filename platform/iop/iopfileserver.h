// The file server of the IOP module "ZFileio.irx", in-process.
//
// Remote-call server kZFileioServerId. Every request is 32-bit little-endian
// words (the open request: a 128-byte device path); every reply is one
// signed 32-bit little-endian word, negative on failure:
//
//   fn  request (size)                                  reply
//   0   open: device path, NUL within 127 bytes (128)   handle
//   1   close: handle (16)                              result
//   2   read into IOP memory: handle, IOP address,      bytes read
//       count (16)
//   3   read into main memory: handle, console address  bytes read
//       (64-byte aligned), count: a multiple of 64 from
//       64 to 8,192, or 1 to 63 (into a bounce buffer) (16)
//   4   seek: handle, offset, origin 0 set / 1 current  new position
//       / 2 end (16)
//   5   size: handle (16)                               size in bytes
//   6   version (0 to 16)                               kZFileioVersion
//
// A request that breaks these rules (wrong size, unterminated path, bad
// alignment or count, an address range outside main or IOP memory, an
// unknown origin or function) is answered kZFileioBadRequest and does no
// file work. Files are opened read-only through the console file calls
// (eefileio.h), which map the devices onto the data root; handles are their
// descriptors. Main-memory addresses resolve through eememory.h, so the
// client maps its buffers with eeAddress first.
//
// Each request is recorded in the call trace as "ZFileio.<function>(...)".
#pragma once
#include <cstdint>

constexpr uint32_t kZFileioServerId = 0x12347;
constexpr int32_t kZFileioVersion = 0x201;
constexpr int32_t kZFileioBadRequest = -22;

enum ZFileioFunction : unsigned int {
  ZFILEIO_OPEN = 0,
  ZFILEIO_CLOSE = 1,
  ZFILEIO_READ_IOP = 2,
  ZFILEIO_READ_EE = 3,
  ZFILEIO_SEEK = 4,
  ZFILEIO_SIZE = 5,
  ZFILEIO_VERSION = 6,
};

constexpr int kZFileioOpenRequestSize = 128;
constexpr int kZFileioRequestSize = 16;
constexpr int kZFileioMaxPathLength = 126;
constexpr int kZFileioMaxTransfer = 8192;
constexpr int kZFileioTransferUnit = 64;

// Registers the server (called when the module loads; loading again keeps
// the running server).
void iopStartFileServer();
