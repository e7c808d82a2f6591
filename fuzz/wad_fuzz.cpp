// The level package reader over outside bytes: the input is the package
// levels/fz/fz.wad of a data root of its own (a tree in memory), loaded
// through the RenderWare layer as a game session does (the level's dictionary slot first, so that
// the models' textures have a dictionary to go to). Then the names the
// input holds are looked up: models, saved copies, entity and zone
// collision, and, when the whole package loaded, its animations and facial
// animations (which must then be found); the text tables in mixed case,
// and the mipmap table through findKValue and setKValue. Nothing may touch
// memory outside the input, leak, hang or fail an assertion.
//
// The memory manager runs as on a consumer console: the reader's work
// buffer is the large-block store's temporary buffer, as the reader asks,
// instead of a 6 MB system-heap block that costs the sanitizer a fresh
// mapping and its shadow for every input. The store keeps what it has not
// lent poisoned, and the buffer stays poisoned after the load under the
// resource arena the graphics kit takes again (the store lends the kit's
// arena poisoned: the kit never touches its arena's bytes), so a use of the
// buffer past its end or after the load is caught as it would be for a
// system-heap block.
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "RWTextureRead.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "WadFormat.h"
#include "ZString.h"
#include "rwtexture.h"

namespace {

// The package lives in memory (the host's memory file tree): nothing
// reaches the disk, so an input costs what the reader costs.
constexpr const char* kRoot = "/wad-fuzz/data";

bool start() {
  RWWrapper::instance();  // with the bundled data's fonts, read from the disk
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot(kRoot);
  host::filesSetWriteRoot("/wad-fuzz/write");
  FUZZ_CHECK(host::fsMkdirs(kRoot, "levels/fz") == 0);
  SRBMemory::consumer = true;
  return true;
}

// Replaces the package with the input.
void writePackage(const uint8_t* data, size_t size) {
  const int fd = host::fsOpen(kRoot, "levels/fz/fz.wad", O_WRONLY | O_CREAT | O_TRUNC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(host::fsWrite(fd, data, size) == static_cast<long long>(size));
  FUZZ_CHECK(host::fsClose(fd) == 0);
}

// The names of the records the input holds, read as the reader reads them
// (at most 23 characters), with their types. Only the header fields the walk
// needs are read: the record count and the length of each record passed.
void forEachRecord(const uint8_t* data, size_t size, void (*fn)(uint32_t type, const char* name)) {
  if (size < kWadHeaderSize) return;
  const uint32_t count = wadformat::get32(data);
  size_t at = kWadHeaderSize;
  for (uint32_t i = 0; i < count && i < kWadMaxResources; ++i) {
    if (at + kWadBodyHeaderSize > size) return;
    tagWAD_BODY_HEADER body;
    wadformat::readBodyHeader(data + at, body);
    char name[kWadNameSize];
    size_t n = 0;
    while (n < kWadMaxNameLength && body.resourceName[n]) {
      name[n] = body.resourceName[n];
      ++n;
    }
    name[n] = '\0';
    fn(body.type & 0xff, name);
    const uint32_t length = wadformat::get32(data + 24 + 4 * i);  // resourceLengthArray[i]
    if (length < kWadBodyHeaderSize) return;
    at += length;
  }
}

bool g_loaded = false;

void lookUp(uint32_t type, const char* name) {
  RWWrapper* w = RWWrapper::instance();
  ZGString lower(name);
  lower.makeLowercase();
  unsigned int length = 0;
  w->getModelResource(lower);
  w->getDffResource(ZGString(name), &length);
  w->getEntityCollision(lower);
  w->getEntityTriggerCollision(lower);
  if (w->getLevelCollision(lower, &length)) FUZZ_CHECK(w->nukeLevelCollision(lower));
  if (g_loaded && type == ANIMATION) FUZZ_CHECK(w->getAnimation(lower) != nullptr);
  if (g_loaded && type == FACIALANIM) FUZZ_CHECK(w->getFacialAnim(lower) != nullptr);
  float k;
  findKValue(name, &k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = start();
  (void)started;
  if (size > 1 << 20) return 0;
  writePackage(data, size);
  RWWrapper* w = RWWrapper::instance();
  w->setTextureDictionary(0, "fz");
  g_loaded = w->initializeWad(ZGString("fz"));
  forEachRecord(data, size, lookUp);
  for (const char* table : {"MipMapTable.txt", "uvtable.TXT", "textureanimtable.txt"}) {
    ZGString name(table);
    w->getTable(name);
  }
  setKValue();
  w->destroyWad();
  w->destroyTextureDictionary(0);
  return 0;
}
