// The console file-system hook: see SkyFileSystem.h for the contract.
//
// How a read works. skyFread first drains what the read buffer still holds,
// then either reads straight into the caller's memory (10240 bytes or more)
// or refills the buffer with one kernel read of 10240 bytes and copies the
// wanted bytes out of it. Only the bytes the kernel really delivered count:
// a short or failed kernel read delivers less, never stale buffer bytes.
//
// How a seek works. A relative seek whose target lies within the valid
// bytes of a buffer that holds data only moves bufferPos: the chunk reader
// steps back over a header it peeked at without a kernel call. Any other
// seek empties the buffer and moves the kernel to the logical target, so
// the kernel and POS agree again. The target is worked out first, without
// overflow for any offset: one outside the positions a console file can
// have (0 to 0x7fffffff) fails with -1 before the kernel is asked, and a
// failed kernel seek likewise leaves the record as it was. Seeking past the
// end of the file is allowed, as in C: reads there deliver nothing and a
// write there grows the file.
//
// Writes. A write after buffered reads first moves the kernel back to POS
// (the kernel stands after the last buffer fill) and empties the buffer, so
// the bytes land where the caller's stream logically is.
#include "SkyFileSystem.h"

#include <cstring>

#include "ZCore.h"
#include "eefileio.h"
#include "rwengine.h"
#include "rwfreelist.h"

int gdfsOpenFiles = 0;
SkyFSModuleInfo gdfsModuleInfo = {0, 0};
char SubDir[kSkyPathSize] = "";

namespace {

constexpr unsigned kBufferEmpty = kSkyReadBufferSize;
constexpr int kRecordsPerBlock = 10;

// The plug-in's data in the engine instance: the kit's own file functions,
// saved while the hook is installed, and the free list of records.
struct SkyFSPluginData {
  RwFileFunctions saved;
  RwFreeList* freeList;
};
// 48 bytes on the console: the table's 11 function pointers and the free
// list, nothing else (a host pointer takes 8 bytes, so 96 here).
static_assert(sizeof(SkyFSPluginData) == 12 * sizeof(void*), "the plug-in data is 12 pointers");

SkyFSPluginData* pluginData(void* instance) {
  return reinterpret_cast<SkyFSPluginData*>(static_cast<char*>(instance) + gdfsModuleInfo.globalsOffset);
}

// The record free list of the open engine, or null.
RwFreeList* recordFreeList() {
  void* instance = RwEngineInstance();
  if (!instance || gdfsModuleInfo.numInstances <= 0) return nullptr;
  return pluginData(instance)->freeList;
}

bool hasDevice(const char* name) { return std::strchr(name, ':') != nullptr; }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// True when the name holds a ".." path component.
bool climbs(const char* name) {
  const char* p = name;
  while (*p) {
    const char* end = p;
    while (*end && !isSeparator(*end)) ++end;
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return true;
    p = *end ? end + 1 : end;
  }
  return false;
}

// Appends at most `limit` - strlen(out) characters of text to out.
void appendCut(char* out, const char* text, size_t limit) {
  size_t length = std::strlen(out);
  while (*text && length < limit) out[length++] = *text++;
  out[length] = '\0';
}

void replaceAll(char* path, char from, char to) {
  for (char* p = path; *p; ++p)
    if (*p == from) *p = to;
}

void toUpper(char* p) {
  for (; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

bool bufferHoldsData(const skyFile* file) { return file->bufferPos < kBufferEmpty; }

void emptyBuffer(skyFile* file) {
  file->bufferPos = kBufferEmpty;
  file->bufferValid = 0;
}

// Before a write: when the buffer holds data, move the kernel back to POS
// and empty the buffer. False when the kernel cannot seek there.
bool alignKernelWithPos(skyFile* file) {
  if (!bufferHoldsData(file)) return true;
  if (sceLseek(file->gdfs, file->POS, SCE_SEEK_SET) < 0) return false;
  emptyBuffer(file);
  return true;
}

// Writes length bytes at POS; the bytes written, or -1.
int writeBytes(skyFile* file, const void* data, int length) {
  if (!alignKernelWithPos(file)) return -1;
  const int written = sceWrite(file->gdfs, data, length);
  if (written < 0) return -1;
  file->POS += written;
  if (file->POS > file->SOF) file->SOF = file->POS;
  return written;
}

}  // namespace

// ---- installation ------------------------------------------------------------------------------

bool SkyInstallFileSystem(const char* subDirectory) {
  const RwInt32 offset = RwEngineRegisterPlugin(static_cast<RwInt32>(sizeof(SkyFSPluginData)),
                                                rwID_SKYDEVICEMODULE, _rwSkyFSOpen, _rwSkyFSClose);
  if (offset < 0) return false;
  gdfsModuleInfo.globalsOffset = offset;
  SubDir[0] = '\0';
  if (subDirectory) appendCut(SubDir, subDirectory, kSkyPathSize - 1);
  return true;
}

void* _rwSkyFSOpen(void* instance, RwInt32 offset, RwInt32 size) {
  gdfsModuleInfo.globalsOffset = offset;
  SkyFSPluginData* data = pluginData(instance);
  data->freeList = RwFreeListCreate(static_cast<RwInt32>(sizeof(skyFile)), kRecordsPerBlock, 0);
  if (!data->freeList) return nullptr;
  RwFileFunctions* table = RwOsGetFileInterface();
  data->saved = *table;
  table->rwfexist = skyFexist;
  table->rwfopen = skyFopen;
  table->rwfclose = skyFclose;
  table->rwfread = skyFread;
  table->rwfwrite = skyFwrite;
  table->rwfgets = skyFgets;
  table->rwfputs = skyFputs;
  table->rwfeof = skyFeof;
  table->rwfseek = skyFseek;
  table->rwfflush = skyFflush;
  ++gdfsModuleInfo.numInstances;
  return instance;
}

void* _rwSkyFSClose(void* instance, RwInt32 offset, RwInt32 size) {
  SkyFSPluginData* data = pluginData(instance);
  *RwOsGetFileInterface() = data->saved;
  if (data->freeList) RwFreeListDestroy(data->freeList);
  data->freeList = nullptr;
  --gdfsModuleInfo.numInstances;
  return instance;
}

// ---- names -----------------------------------------------------------------------------------------

bool SkyCheckDataName(const char* name) {
  if (!name || !*name) return false;
  if (hasDevice(name)) return false;
  if (isSeparator(name[0])) return false;
  return !climbs(name);
}

bool skyBuildDevicePath(const char* name, bool discForm, char* out) {
  out[0] = '\0';
  if (hasDevice(name)) {
    appendCut(out, name, kSkyPathSize - 1);
  } else {
    if (isSeparator(name[0]) || climbs(name)) return false;
    if (discForm) {
      std::strcpy(out, "cdrom0:");
      appendCut(out, SubDir, kSkyPathSize - 3);
      appendCut(out, "\\", kSkyPathSize - 3);
      appendCut(out, name, kSkyPathSize - 3);
      if (!std::strchr(out, ';')) appendCut(out, ";1", kSkyPathSize - 1);
      toUpper(out + 7);
    } else {
      std::strcpy(out, "host:");
      appendCut(out, name, 5 + 250);
    }
  }
  if (discForm)
    replaceAll(out, '/', '\\');
  else
    replaceAll(out, '\\', '/');
  return true;
}

int skyTransMode(const char* mode) {
  int flags;
  if (std::strchr(mode, '+'))
    flags = kSkyOpenReadWrite;
  else if (std::strchr(mode, 'r'))
    flags = kSkyOpenRead;
  else if (std::strchr(mode, 'w') || std::strchr(mode, 'a'))
    flags = kSkyOpenWrite;
  else
    return 0;
  if (std::strchr(mode, 'w')) flags |= kSkyOpenCreate | kSkyOpenTruncate;
  if (std::strchr(mode, 'a')) flags |= kSkyOpenCreate;
  if (std::strchr(mode, 'n')) flags |= kSkyOpenNoWait;
  if (std::strchr(mode, 'd')) flags |= kSkyOpenD;
  return flags;
}

// ---- open and close --------------------------------------------------------------------------------

skyFile* trySkyFopen(const char* name, const char* mode) {
  if (!name || !mode) return nullptr;
  char path[kSkyPathSize];
#if defined(ZRELEASE)
  const bool discForm = true;
#else
  const bool discForm = false;
#endif
  if (!skyBuildDevicePath(name, discForm, path)) return nullptr;

  RwFreeList* freeList = recordFreeList();
  if (!freeList) return nullptr;
  skyFile* file = static_cast<skyFile*>(RwFreeListAlloc(freeList));
  if (!file) return nullptr;

  const int flags = skyTransMode(mode);
  int fd = -1;
  bool opened = false;
  if (flags != 0) {
    fd = sceOpen(path, flags);
    if (fd >= 0) {
      opened = true;
      const int size = sceLseek(fd, 0, SCE_SEEK_END);
      if (size >= 0) {
        file->gdfs = fd;
        file->POS = size;
        file->SOF = size;
        const bool append = (flags & (kSkyOpenCreate | kSkyOpenTruncate)) == kSkyOpenCreate;
        const int start = append ? size : sceLseek(fd, 0, SCE_SEEK_SET);
        if (start >= 0) {
          file->POS = start;
          emptyBuffer(file);
          ++gdfsOpenFiles;
          return file;
        }
      }
    }
  }
  if (opened) sceClose(fd);
  RwFreeListFree(freeList, file);
  return nullptr;
}

void* skyFopen(const RwChar* name, const RwChar* mode) { return trySkyFopen(name, mode); }

int skyFclose(void* fptr) {
  ZASSERT(fptr);
  if (fptr && gdfsOpenFiles != 0) {
    skyFile* file = static_cast<skyFile*>(fptr);
    sceClose(file->gdfs);
    if (RwFreeList* freeList = recordFreeList()) RwFreeListFree(freeList, file);
    --gdfsOpenFiles;
    return 0;
  }
  return -1;
}

RwBool skyFexist(const RwChar* name) {
  RwFileFunctions* table = RwOsGetFileInterface();
  void* file = table->rwfopen(name, "r");
  if (!file) return FALSE;
  table->rwfclose(file);
  return TRUE;
}

// ---- reading -----------------------------------------------------------------------------------------

size_t skyFread(void* addr, size_t size, size_t count, void* fptr) {
  ZASSERT(addr);
  ZASSERT(fptr);
  if (!addr || !fptr || size == 0 || count == 0) return 0;
  skyFile* file = static_cast<skyFile*>(fptr);

  const long long left = static_cast<long long>(file->SOF) - file->POS;
  if (left <= 0) return 0;
  unsigned long long wanted = static_cast<unsigned long long>(size) * count;
  if (wanted > static_cast<unsigned long long>(left)) wanted = static_cast<unsigned long long>(left);
  int toRead = static_cast<int>(wanted);

  unsigned char* dest = static_cast<unsigned char*>(addr);
  int delivered = 0;

  if (bufferHoldsData(file)) {
    const int inBuffer = file->bufferValid - static_cast<int>(file->bufferPos);
    const int n = toRead < inBuffer ? toRead : inBuffer;
    if (n > 0) {
      std::memcpy(dest, file->readBuffer + file->bufferPos, static_cast<size_t>(n));
      file->bufferPos += static_cast<unsigned>(n);
      file->POS += n;
      dest += n;
      delivered += n;
      toRead -= n;
    }
  }

  if (toRead > 0) {
    if (toRead >= kSkyReadBufferSize) {
      int got = sceRead(file->gdfs, dest, toRead);
      if (got < 0) got = 0;
      emptyBuffer(file);
      file->POS += got;
      delivered += got;
    } else {
      int got = sceRead(file->gdfs, file->readBuffer, kSkyReadBufferSize);
      if (got < 0) got = 0;
      const int n = toRead < got ? toRead : got;
      std::memcpy(dest, file->readBuffer, static_cast<size_t>(n));
      if (got > 0) {
        file->bufferValid = got;
        file->bufferPos = static_cast<unsigned>(n);
      } else {
        emptyBuffer(file);
      }
      file->POS += n;
      delivered += n;
    }
  }
  return static_cast<size_t>(delivered) / size;
}

RwChar* skyFgets(RwChar* buffer, int maxLen, void* fptr) {
  ZASSERT(buffer);
  ZASSERT(fptr);
  if (!buffer || !fptr || maxLen < 2) return nullptr;
  int read = static_cast<int>(skyFread(buffer, 1, static_cast<size_t>(maxLen - 1), fptr));
  if (read == 0) return nullptr;
  for (int i = 0; i < read; ++i) {
    if (buffer[i] == '\n') {
      buffer[i + 1] = '\0';
      const int beyond = read - (i + 1);
      if (beyond > 0) skyFseek(fptr, -static_cast<long>(beyond), SCE_SEEK_CUR);
      return buffer;
    }
    if (buffer[i] == '\r' && i + 1 < read && buffer[i + 1] == '\n') {
      std::memmove(buffer + i, buffer + i + 1, static_cast<size_t>(read - i - 1));
      --read;
      --i;  // meet the line feed next
    }
  }
  buffer[read] = '\0';
  return buffer;
}

int skyFeof(void* fptr) {
  ZASSERT(fptr);
  if (!fptr) return TRUE;
  const skyFile* file = static_cast<const skyFile*>(fptr);
  return file->POS >= file->SOF;
}

// ---- writing -----------------------------------------------------------------------------------------

size_t skyFwrite(const void* addr, size_t size, size_t count, void* fptr) {
  ZASSERT(addr);
  ZASSERT(fptr);
  if (!addr || !fptr) return 0;
  const unsigned long long total = static_cast<unsigned long long>(size) * count;
  if (total == 0) return 0;
  if (total > 0x7fffffffull) return 0;
  const int written = writeBytes(static_cast<skyFile*>(fptr), addr, static_cast<int>(total));
  if (written < 0) return 0;
  return static_cast<size_t>(written) / size;
}

int skyFputs(const RwChar* buffer, void* fptr) {
  ZASSERT(buffer);
  ZASSERT(fptr);
  if (!buffer || !fptr) return -1;
  const int length = static_cast<int>(std::strlen(buffer));
  const int written = writeBytes(static_cast<skyFile*>(fptr), buffer, length);
  return written == length ? written : -1;
}

int skyFflush(void* fptr) { return 0; }

// ---- seeking -----------------------------------------------------------------------------------------

namespace {

// The largest position a console file can have (positions are 32-bit).
constexpr long long kSkyLastPosition = 0x7fffffffll;

// base + offset when it lies in 0..kSkyLastPosition; false otherwise. base
// is a position (0..kSkyLastPosition), so the sum is formed only once the
// offset is known to keep it in range: no offset, however extreme, can
// overflow it.
bool seekTarget(long long base, long offset, long long* target) {
  if (offset < -base || offset > kSkyLastPosition - base) return false;
  *target = base + offset;
  return true;
}

}  // namespace

int skyFseek(void* fptr, long offset, int origin) {
  ZASSERT(fptr);
  if (!fptr) return -1;
  skyFile* file = static_cast<skyFile*>(fptr);

  // The target, worked out before anything moves: one outside the
  // positions a file can have fails here and leaves the record and the
  // kernel as they were. A target from the end is reckoned from SOF, which
  // writes keep up to date; the kernel, asked with the same origin, then
  // gives the position that counts.
  long long target;
  switch (origin) {
    case SCE_SEEK_CUR:
      if (!seekTarget(file->POS, offset, &target)) return -1;
      break;
    case SCE_SEEK_SET:
      if (!seekTarget(0, offset, &target)) return -1;
      break;
    case SCE_SEEK_END:
      if (!seekTarget(file->SOF, offset, &target)) return -1;
      break;
    default:
      return -1;
  }

  long long result;
  if (origin == SCE_SEEK_CUR) {
    // Within the valid bytes of a buffer that holds data: no kernel call.
    const long long bufferStart = static_cast<long long>(file->POS) - file->bufferPos;
    if (bufferHoldsData(file) && target >= bufferStart && target < bufferStart + file->bufferValid) {
      file->bufferPos = static_cast<unsigned>(target - bufferStart);
      file->POS = static_cast<int>(target);
      return 0;
    }
    result = sceLseek(file->gdfs, static_cast<int>(target), SCE_SEEK_SET);
  } else {
    result = sceLseek(file->gdfs, static_cast<int>(offset), origin);
  }
  // The kernel did not move: the record stays as it was.
  if (result < 0) return -1;
  emptyBuffer(file);
  file->POS = static_cast<int>(result);
  return 0;
}
