// libFuzzer target: the older builds' particle editor's texture list
// "object/textures/partsyst.txt".
//
// The input is the whole list, written to the host's memory store; beside
// it lies one small TGA picture ("pfile"), and the kit's current dictionary
// holds "pspark" and "pring". ParticleSystemManager::initialize reads the
// list: it may keep no more textures than the list has quotes, never
// a null one, and destroying the editor must give back every reference it
// took (the dictionary's textures end with the count they started with).
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "ImageTGA.h"
#include "ParticleSystemManager.h"
#include "rwcore.h"
#include "rwkit.h"
#include "rwtexture.h"

namespace {

RwTexture* g_spark = nullptr;
RwTexture* g_ring = nullptr;

void writeFile(const char* folder, const char* name, const void* data, size_t size) {
  host::fsMkdirs(host::filesDataRoot(), folder);
  char path[128];
  std::snprintf(path, sizeof path, "%s/%s", folder, name);
  const int fd = host::fsOpen(host::filesDataRoot(), path, O_WRONLY | O_CREAT | O_TRUNC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(size == 0 || host::fsWrite(fd, data, size) == static_cast<long long>(size));
  host::fsClose(fd);
}

RwTexture* dictionaryTexture(RwTexDictionary* dictionary, const char* name) {
  RwTexture* texture = RwTextureCreate(RwRasterCreate(1, 1, 32, rwRASTERTYPETEXTURE));
  RwTextureSetName(texture, name);
  RwTexDictionaryAddTexture(dictionary, texture);
  return texture;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/particle-textures-fuzz/data");
  host::filesSetDataOverlay("/particle-textures-fuzz/none");
  host::filesSetWriteRoot("/particle-textures-fuzz/write");
  host::fsMkdirs("/", "particle-textures-fuzz/data");
  RwEngineInit(nullptr, 0, 0);
  RwEngineOpen(nullptr);
  RwEngineStart();
  FUZZ_CHECK(RwImageRegisterImageFormat("tga", ImageReadTGA, nullptr));
  // A 1 x 1 uncompressed 24-bit TGA.
  const uint8_t tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 10, 20, 30};
  writeFile("object/textures", "pfile.tga", tga, sizeof tga);
  RwTexDictionary* dictionary = RwTexDictionaryCreate();
  RwTexDictionarySetCurrent(dictionary);
  g_spark = dictionaryTexture(dictionary, "pspark");
  g_ring = dictionaryTexture(dictionary, "pring");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  writeFile("object/textures", "partsyst.txt", data, size);
  size_t quotes = 0;
  for (size_t i = 0; i < size; ++i) quotes += data[i] == '"';
  const RwInt32 spark = RwTextureGetRefCount(g_spark);
  const RwInt32 ring = RwTextureGetRefCount(g_ring);
  {
    ParticleSystemManager editor;
    editor.initialize();
    // Every name the list gives opens with a quote (the last may run to the
    // end of the file unclosed).
    FUZZ_CHECK(static_cast<size_t>(editor.getTextureCount()) <= quotes);
    for (int i = 0; i < editor.getTextureCount(); ++i) FUZZ_CHECK(editor.getTextureEntry(i) != nullptr);
  }
  FUZZ_CHECK(RwTextureGetRefCount(g_spark) == spark);
  FUZZ_CHECK(RwTextureGetRefCount(g_ring) == ring);
  return 0;
}
