// Streams, the chunk framing and the kit's file-function table (see
// rwstream.h).
//
// A file-name stream reads and writes through the file-function table as it
// stands when the stream opens, so a game that replaced the table (its
// console file-system hook) serves every file the kit opens. A memory
// stream works on the caller's bytes (reading) or on a buffer it grows in
// the kit's memory (writing). The position is kept here for both kinds.
//
// The kit's own readers (chunk headers, object payloads) read through the
// untraced helpers below, so the call trace shows only the calls the
// program made.
#include "rwstream.h"

#include <cstdio>
#include <cstring>

#include "HostFiles.h"
#include "HostFs.h"
#include "rwinternal.h"

// Moves bytes between a caller and either a file or a block of memory, and frames them as chunks:
// a twelve-byte header of type, length and version, then the payload. The public calls check their
// arguments and pass the work to readBytes, writeBytes and skipBytes, which branch on the stream
// type. The integer, header and chunk-search helpers are built on those. ChunkReader sits on top
// with a byte budget per chunk, so nested parsing stays inside the chunk it entered. Closing a
// stream frees it and settles who owns a written memory buffer.
struct RwStream {
  RwStreamType type;
  RwStreamAccessType access;
  void* file;           // file-name streams: the handle of the file functions
  RwFileFunctions fns;  // the table as it stood at the open
  RwUInt8* data;        // memory streams
  RwUInt32 length;      // bytes in `data` (reading: all; writing: written so far)
  RwUInt32 capacity;    // writing: size of `data`
  // Counts bytes moved through this stream. An appended file starts at 0, whatever its size; an
  // appended memory block starts at its length.
  RwUInt32 position;
};

// ---- the kit's own file functions ---------------------------------------------------------------------------
namespace {

// A name with a console device is opened through the host's roots (beneath
// them, see HostFiles.h); any other name is a plain host path (relative to
// the working directory).
std::FILE* openHostStream(const char* name, const char* mode) {
  if (std::strchr(name, ':')) return host::filesOpenStream(name, mode);
  return host::fsOpenStream(nullptr, name, mode);
}

// A file exists when it can be opened for reading (no stream is made for
// that).
RwBool kitFexist(const RwChar* name) {
  if (!name) return FALSE;
  if (std::strchr(name, ':')) {
    const int fd = host::filesOpenRead(name);
    if (fd < 0) return FALSE;
    host::fsClose(fd);
    return TRUE;
  }
  std::FILE* f = host::fsOpenStream(nullptr, name, "rb");
  if (!f) return FALSE;
  std::fclose(f);
  return TRUE;
}

void* kitFopen(const RwChar* name, const RwChar* mode) {
  if (!name || !mode) return nullptr;
  return openHostStream(name, mode);
}

// A null handle answers -1, which RwStreamClose reads as a failed close. The wrappers below pass
// the handle on unchecked, so they need an open file.
int kitFclose(void* f) { return f ? std::fclose(static_cast<std::FILE*>(f)) : -1; }
size_t kitFread(void* b, size_t s, size_t n, void* f) { return std::fread(b, s, n, static_cast<std::FILE*>(f)); }
size_t kitFwrite(const void* b, size_t s, size_t n, void* f) {
  return std::fwrite(b, s, n, static_cast<std::FILE*>(f));
}
RwChar* kitFgets(RwChar* b, int n, void* f) { return std::fgets(b, n, static_cast<std::FILE*>(f)); }
int kitFputs(const RwChar* t, void* f) { return std::fputs(t, static_cast<std::FILE*>(f)); }
int kitFeof(void* f) { return std::feof(static_cast<std::FILE*>(f)); }
int kitFseek(void* f, long o, int w) { return std::fseek(static_cast<std::FILE*>(f), o, w); }
int kitFflush(void* f) { return std::fflush(static_cast<std::FILE*>(f)); }
int kitFtell(void* f) { return static_cast<int>(std::ftell(static_cast<std::FILE*>(f))); }

// The initialiser is positional, so the order here must match the order of the members in
// RwFileFunctions.
const RwFileFunctions kKitFileFunctions = {kitFexist, kitFopen,  kitFclose, kitFread, kitFwrite, kitFgets,
                                           kitFputs,  kitFeof,   kitFseek,  kitFflush, kitFtell};
// The live table, which callers change through RwOsGetFileInterface. Streams already open keep
// their own copy.
RwFileFunctions g_fileFunctions = kKitFileFunctions;

// A null answer marks an unknown access type, and RwStreamOpen then refuses the open.
const char* modeOf(RwStreamAccessType access) {
  switch (access) {
    case rwSTREAMREAD: return "rb";
    case rwSTREAMWRITE: return "wb";
    case rwSTREAMAPPEND: return "ab";
    default: return nullptr;
  }
}

// ---- untraced work ------------------------------------------------------------------------------------------
RwUInt32 readBytes(RwStream* s, void* buffer, RwUInt32 length) {
  if (s->access != rwSTREAMREAD || length == 0) return 0;
  if (s->type == rwSTREAMMEMORY) {
    // The position never passes the length on a reading stream, so this cannot wrap. With length
    // 10 and position 8, a request for 5 bytes gets 2 and leaves the position at 10.
    const RwUInt32 left = s->length - s->position;
    const RwUInt32 n = length < left ? length : left;
    // An empty memory stream may have null data, so a zero-length copy is skipped.
    if (n) std::memcpy(buffer, s->data + s->position, n);
    s->position += n;
    return n;
  }
  // With an element size of 1 the function's result is a byte count, so a short read moves the
  // position by just what arrived.
  const size_t n = s->fns.rwfread(buffer, 1, length, s->file);
  s->position += static_cast<RwUInt32>(n);
  return static_cast<RwUInt32>(n);
}

// Doubles from 256 until the request fits: an empty stream that needs 700 bytes goes through 256
// and 512 to 1024.
bool grow(RwStream* s, RwUInt32 needed) {
  if (needed <= s->capacity) return true;
  RwUInt32 capacity = s->capacity ? s->capacity : 256;
  while (capacity < needed) {
    if (capacity > 0x80000000u) return false;
    capacity *= 2;
  }
  // The old buffer is released only after its bytes are copied, so a refused allocation leaves the
  // stream as it was.
  RwUInt8* data = static_cast<RwUInt8*>(rwi::alloc(capacity));
  if (!data) return false;
  if (s->length) std::memcpy(data, s->data, s->length);
  rwi::release(s->data);
  s->data = data;
  s->capacity = capacity;
  return true;
}

bool writeBytes(RwStream* s, const void* buffer, RwUInt32 length) {
  if (s->access == rwSTREAMREAD) return false;
  if (length == 0) return true;
  if (s->type == rwSTREAMMEMORY) {
    // The first test catches a 32-bit wrap: position 0xfffffff0 plus length 0x20 gives 0x10, which
    // is below the position.
    if (s->position + length < s->position || !grow(s, s->position + length)) return false;
    std::memcpy(s->data + s->position, buffer, length);
    s->position += length;
    if (s->position > s->length) s->length = s->position;
    return true;
  }
  // A short write fails without moving the position, though part of the data may already have
  // reached the file.
  if (s->fns.rwfwrite(buffer, 1, length, s->file) != length) return false;
  s->position += length;
  return true;
}

bool skipBytes(RwStream* s, RwUInt32 offset) {
  if (s->access != rwSTREAMREAD) return false;
  if (s->type == rwSTREAMMEMORY) {
    // Comparing with the bytes left avoids adding offset to the position, which could wrap. A skip
    // too far fails but still leaves the stream at its end.
    if (offset > s->length - s->position) {
      s->position = s->length;
      return false;
    }
    s->position += offset;
    return true;
  }
  // Skipping by reading keeps the end check exact: passing the end fails.
  unsigned char scratch[512];
  RwUInt32 left = offset;
  while (left > 0) {
    // An offset of 1300 is read as 512, 512 and 276 bytes.
    const RwUInt32 n = left < sizeof scratch ? left : static_cast<RwUInt32>(sizeof scratch);
    if (readBytes(s, scratch, n) != n) return false;
    left -= n;
  }
  return true;
}

}  // namespace

namespace rwi {

RwUInt32 streamRead(RwStream* s, void* buffer, RwUInt32 length) { return s ? readBytes(s, buffer, length) : 0; }
bool streamWrite(RwStream* s, const void* buffer, RwUInt32 length) { return s && writeBytes(s, buffer, length); }
bool streamSkip(RwStream* s, RwUInt32 offset) { return s && skipBytes(s, offset); }

// A file's remaining size is not known here, so anything but a memory stream being read answers
// the largest value, meaning no known bound. ChunkReader::fits then relies on the chunk's own
// budget.
RwUInt32 streamRemaining(const RwStream* s) {
  if (s && s->type == rwSTREAMMEMORY && s->access == rwSTREAMREAD) return s->length - s->position;
  return 0xffffffffu;
}

// On a short read *out keeps its old value, but the bytes that did arrive are consumed.
bool streamReadU32(RwStream* s, RwUInt32* out) {
  uint8_t b[4];
  if (streamRead(s, b, 4) != 4) return false;
  *out = getU32(b);
  return true;
}

bool streamWriteU32(RwStream* s, RwUInt32 v) {
  uint8_t b[4];
  putU32(b, v);
  return streamWrite(s, b, 4);
}

bool streamReadHeader(RwStream* s, RwChunkHeaderInfo* info) {
  // The words are collected first, so info changes only when all twelve bytes were read.
  RwUInt32 words[3];
  for (RwUInt32& w : words)
    if (!streamReadU32(s, &w)) return false;
  info->type = words[0];
  info->length = words[1];
  info->version = words[2];
  // Judged from the type alone; the payload is not looked at.
  info->isComplex = info->type != rwID_STRUCT && info->type != rwID_STRING;
  return true;
}

// The size counts the payload only, not these twelve bytes, because readers skip exactly that many
// after the header.
bool streamWriteHeader(RwStream* s, RwUInt32 type, RwUInt32 size) {
  return streamWriteU32(s, type) && streamWriteU32(s, size) && streamWriteU32(s, rwLIBRARYCURRENTVERSION);
}

bool versionSupported(RwUInt32 version) {
  return version >= rwLIBRARYBASEVERSION && version <= rwLIBRARYCURRENTVERSION;
}

// Searches sibling chunks, not their contents: another type with length 40 costs 12 header bytes
// and a 40-byte skip, so the next header is read 52 bytes on. On success the stream stands at the
// first payload byte.
bool streamFindChunk(RwStream* s, RwUInt32 type, RwUInt32* lengthOut, RwUInt32* versionOut) {
  RwChunkHeaderInfo info;
  while (streamReadHeader(s, &info)) {
    // Checked before the type, so an unsupported version ends the search even on a chunk that
    // would have been skipped.
    if (!versionSupported(info.version)) {
      debugMessage(rwDEBUGERROR, "RwStreamFindChunk", "chunk 0x%x of unsupported version 0x%x", info.type,
                   info.version);
      return false;
    }
    if (info.type == type) {
      if (lengthOut) *lengthOut = info.length;
      if (versionOut) *versionOut = info.version;
      return true;
    }
    if (!streamSkip(s, info.length)) return false;
  }
  return false;
}

void fileInterfaceReset() { g_fileFunctions = kKitFileFunctions; }

}  // namespace rwi

// ---- streams ------------------------------------------------------------------------------------------------
RwStream* RwStreamOpen(RwStreamType type, RwStreamAccessType accessType, const void* data) {
  // For a memory stream data points to an RwMemory, which must not be traced as text.
  const char* name = type == rwSTREAMFILENAME ? static_cast<const char*>(data) : nullptr;
  RWTRACE("RwStreamOpen", "%d, %d, \"%s\"", static_cast<int>(type), static_cast<int>(accessType),
          name ? name : "");
  if (rwi::fault("RwStreamOpen")) return nullptr;
  const char* mode = modeOf(accessType);
  if (!mode || !data) return nullptr;
  // Built on the stack first, so a refusal before the final allocation has no stream object to
  // free.
  RwStream stream{};
  stream.type = type;
  stream.access = accessType;
  if (type == rwSTREAMFILENAME) {
    // Copied whole, so a handle is closed by the same set of functions that opened it, even if the
    // table changes meanwhile.
    stream.fns = g_fileFunctions;
    if (!stream.fns.rwfopen) return nullptr;
    stream.file = stream.fns.rwfopen(name, mode);
    if (!stream.file) return nullptr;
  } else if (type == rwSTREAMMEMORY) {
    const RwMemory* memory = static_cast<const RwMemory*>(data);
    if (accessType == rwSTREAMREAD) {
      // A null start is accepted with length 0 and gives an empty stream.
      if (!memory->start && memory->length) return nullptr;
      // Borrowed, not copied: the caller's block must outlive the stream, and closing does not
      // release it.
      stream.data = memory->start;
      stream.length = memory->length;
    } else if (accessType == rwSTREAMAPPEND && memory->start && memory->length) {
      // Appending works on a copy, so the caller's block is left alone. A write stream, or an
      // append to an empty block, gets its buffer at the first write instead.
      if (!grow(&stream, memory->length)) return nullptr;
      std::memcpy(stream.data, memory->start, memory->length);
      stream.length = stream.position = memory->length;
    }
  } else {
    return nullptr;
  }
  RwStream* s = rwi::make<RwStream>(stream);
  if (!s) {
    if (stream.file) stream.fns.rwfclose(stream.file);
    // A reading stream's data belongs to the caller, so only a buffer made by grow is released.
    if (accessType != rwSTREAMREAD) rwi::release(stream.data);
  }
  return s;
}

RwBool RwStreamClose(RwStream* stream, void* data) {
  RWTRACE("RwStreamClose");
  if (!stream) return FALSE;
  // The injected failure changes only the answer; the file is still closed and the stream still
  // freed.
  const bool failed = rwi::fault("RwStreamClose");
  bool closed = true;
  if (stream->type == rwSTREAMFILENAME) {
    closed = stream->fns.rwfclose(stream->file) == 0;
  } else if (stream->access != rwSTREAMREAD) {
    RwMemory* memory = static_cast<RwMemory*>(data);
    // The written buffer passes to the caller, with a null start if nothing was written. Without
    // an RwMemory to receive it, it is released.
    if (memory) {
      memory->start = stream->data;
      memory->length = stream->length;
    } else {
      rwi::release(stream->data);
    }
  }
  rwi::unmake(stream);
  return closed && !failed;
}

RwUInt32 RwStreamRead(RwStream* stream, void* buffer, RwUInt32 length) {
  RWTRACE("RwStreamRead", "%u", length);
  if (!stream || !buffer || rwi::fault("RwStreamRead")) return 0;
  return readBytes(stream, buffer, length);
}

RwStream* RwStreamWrite(RwStream* stream, const void* buffer, RwUInt32 length) {
  RWTRACE("RwStreamWrite", "%u", length);
  // A null buffer is accepted only with length 0, where no byte of it is touched.
  if (!stream || (!buffer && length) || rwi::fault("RwStreamWrite")) return nullptr;
  return writeBytes(stream, buffer, length) ? stream : nullptr;
}

RwStream* RwStreamSkip(RwStream* stream, RwUInt32 offset) {
  RWTRACE("RwStreamSkip", "%u", offset);
  if (!stream || rwi::fault("RwStreamSkip")) return nullptr;
  return skipBytes(stream, offset) ? stream : nullptr;
}

RwStream* RwStreamReadInt32(RwStream* stream, RwInt32* ints, RwUInt32 numBytes) {
  RWTRACE("RwStreamReadInt32", "%u", numBytes);
  // The size is in bytes and must be a multiple of 4: 12 reads three values.
  if (!stream || !ints || numBytes % 4) return nullptr;
  for (RwUInt32 i = 0; i < numBytes / 4; ++i) {
    RwUInt32 w;
    // Values stored before a failed read stay in the array.
    if (!rwi::streamReadU32(stream, &w)) return nullptr;
    ints[i] = static_cast<RwInt32>(w);
  }
  return stream;
}

RwStream* RwStreamWriteInt32(RwStream* stream, const RwInt32* ints, RwUInt32 numBytes) {
  RWTRACE("RwStreamWriteInt32", "%u", numBytes);
  if (!stream || !ints || numBytes % 4) return nullptr;
  for (RwUInt32 i = 0; i < numBytes / 4; ++i)
    if (!rwi::streamWriteU32(stream, static_cast<RwUInt32>(ints[i]))) return nullptr;
  return stream;
}

RwStream* RwStreamReadReal(RwStream* stream, RwReal* reals, RwUInt32 numBytes) {
  RWTRACE("RwStreamReadReal", "%u", numBytes);
  if (!stream || !reals || numBytes % 4) return nullptr;
  for (RwUInt32 i = 0; i < numBytes / 4; ++i) {
    RwUInt32 w;
    if (!rwi::streamReadU32(stream, &w)) return nullptr;
    // Copies the bit pattern; a cast would convert the integer's value instead.
    std::memcpy(&reals[i], &w, 4);
  }
  return stream;
}

RwStream* RwStreamWriteReal(RwStream* stream, const RwReal* reals, RwUInt32 numBytes) {
  RWTRACE("RwStreamWriteReal", "%u", numBytes);
  if (!stream || !reals || numBytes % 4) return nullptr;
  for (RwUInt32 i = 0; i < numBytes / 4; ++i) {
    RwUInt32 w;
    std::memcpy(&w, &reals[i], 4);
    if (!rwi::streamWriteU32(stream, w)) return nullptr;
  }
  return stream;
}

RwBool RwStreamFindChunk(RwStream* stream, RwUInt32 type, RwUInt32* lengthOut, RwUInt32* versionOut) {
  RWTRACE("RwStreamFindChunk", "0x%x", type);
  if (!stream) return FALSE;
  return rwi::streamFindChunk(stream, type, lengthOut, versionOut) ? TRUE : FALSE;
}

RwStream* RwStreamReadChunkHeaderInfo(RwStream* stream, RwChunkHeaderInfo* info) {
  RWTRACE("RwStreamReadChunkHeaderInfo");
  if (!stream || !info) return nullptr;
  return rwi::streamReadHeader(stream, info) ? stream : nullptr;
}

RwStream* RwStreamWriteChunkHeader(RwStream* stream, RwUInt32 type, RwUInt32 size) {
  RWTRACE("RwStreamWriteChunkHeader", "0x%x, %u", type, size);
  if (!stream) return nullptr;
  return rwi::streamWriteHeader(stream, type, size) ? stream : nullptr;
}

RwFileFunctions* RwOsGetFileInterface() {
  RWTRACE("RwOsGetFileInterface");
  // Hands out the table itself, so a change takes effect at the next file open.
  return &g_fileFunctions;
}

namespace rwhost {
RwUInt32 streamPosition(const RwStream* stream) { return stream ? stream->position : 0; }
void resetFileInterface() { g_fileFunctions = kKitFileFunctions; }
}  // namespace rwhost

// ---- bounded chunk reading ------------------------------------------------------------------------------------
namespace rwi {

bool ChunkReader::bytes(void* out, RwUInt32 n) {
  // The budget is tested before the stream is touched. Failure is sticky: a short read has already
  // moved the stream, so later reads through this reader are refused.
  if (!m_ok || n > m_left || streamRead(m_stream, out, n) != n) {
    m_ok = false;
    return false;
  }
  m_left -= n;
  return true;
}

bool ChunkReader::words32(void* out, RwUInt32 count) {
  // The product is taken in 64 bits: a count of 0x40000001 times 4 would wrap to 4 in 32 bits and
  // pass the test.
  if (uint64_t{count} * 4 > m_left || !bytes(out, count * 4)) {
    m_ok = false;
    return false;
  }
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  // Stream values are little-endian, so a big-endian host converts them in place.
  uint8_t* p = static_cast<uint8_t*>(out);
  for (RwUInt32 i = 0; i < count; ++i, p += 4) {
    const RwUInt32 w = getU32(p);
    std::memcpy(p, &w, 4);
  }
#endif
  return true;
}

bool ChunkReader::words16(void* out, RwUInt32 count) {
  if (uint64_t{count} * 2 > m_left || !bytes(out, count * 2)) {
    m_ok = false;
    return false;
  }
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  uint8_t* p = static_cast<uint8_t*>(out);
  for (RwUInt32 i = 0; i < count; ++i, p += 2) {
    const RwUInt16 w = static_cast<RwUInt16>(p[0] | (p[1] << 8));
    std::memcpy(p, &w, 2);
  }
#endif
  return true;
}

// Answers 0 after any failure, so a caller can read several fields in a row and test the reader
// once.
RwUInt32 ChunkReader::u32() {
  uint8_t b[4] = {};
  bytes(b, 4);
  return m_ok ? getU32(b) : 0;
}

RwUInt16 ChunkReader::u16() {
  uint8_t b[2] = {};
  bytes(b, 2);
  return m_ok ? static_cast<RwUInt16>(b[0] | (b[1] << 8)) : 0;
}

RwReal ChunkReader::f32() {
  const RwUInt32 w = u32();
  RwReal f;
  std::memcpy(&f, &w, 4);
  return f;
}

RwV3d ChunkReader::v3d() {
  RwV3d v;
  // Separate statements fix the read order as x, y, z.
  v.x = f32();
  v.y = f32();
  v.z = f32();
  return v;
}

// The header and payload are both charged to this reader: with 100 bytes left, a child of length
// 40 leaves 88 after its header and then 48. Both readers share one stream, so the child must be
// used up, for instance with skipRest, before this one reads on.
ChunkReader ChunkReader::enter(RwUInt32 type) {
  const RwUInt32 t = u32();
  const RwUInt32 length = u32();
  const RwUInt32 version = u32();
  if (!m_ok || t != type || !versionSupported(version) || length > m_left) {
    m_ok = false;
    // The caller gets a reader that has already failed, whose reads give zeros without touching
    // the stream.
    ChunkReader bad(m_stream, 0);
    bad.m_ok = false;
    return bad;
  }
  m_left -= length;
  return ChunkReader(m_stream, length);
}

// Like enter, but reports the type instead of requiring one. The type is stored even on failure,
// and is 0 if it could not be read.
ChunkReader ChunkReader::enterAny(RwUInt32* type) {
  const RwUInt32 t = u32();
  const RwUInt32 length = u32();
  const RwUInt32 version = u32();
  *type = t;
  if (!m_ok || !versionSupported(version) || length > m_left) {
    m_ok = false;
    ChunkReader bad(m_stream, 0);
    bad.m_ok = false;
    return bad;
  }
  m_left -= length;
  return ChunkReader(m_stream, length);
}

// Lets a caller test a count taken from the stream before allocating for it. The stream's own
// remainder is checked too, since a chunk's length may claim more than a memory stream holds.
bool ChunkReader::fits(RwUInt32 count, RwUInt32 size) const {
  const uint64_t need = uint64_t{count} * size;
  return m_ok && need <= m_left && need <= streamRemaining(m_stream);
}

// Moves the stream to the end of this chunk, where the parent's next data begins. A failure is
// recorded in this reader only, so the caller must check the result.
bool ChunkReader::skipRest() {
  if (!m_ok) return false;
  if (m_left && !streamSkip(m_stream, m_left)) m_ok = false;
  m_left = 0;
  return m_ok;
}

}  // namespace rwi
