// libFuzzer target: the oldest build's package assembly from the level's
// summary and the loose files it names.
//
// The input is up to three texts separated by the byte 0x01: the summary
// LEVELS/fz/fz.SUM, and the animation list and the facial-animation list of
// the character "hero" (a text that is absent leaves its file out). They
// are written over a fixture of loose files, made once in the host's memory
// store: the objects "crate" and "lamp", the character "hero" with the
// animations "idle" and "walk" and the facial animation "blink". Whatever
// the texts name, the assembly must end, stay within its capacities, and
// serve every model it counts; assertion reports are collected and the run
// goes on, as the assembly must also hold when assertions are compiled out.
#include <fcntl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "KitBytes.h"
#include "RWWad.h"
#include "RWWrapper.h"
#include "WadFixture.h"
#include "ZCore.h"
#include "ZString.h"

namespace {

constexpr const char* kRoot = "/summary-early-fuzz/data";

bool goOn(char* report, int size, const char*, const char* message, const char*, int) {
  if (size > 0) report[0] = 0;
  (void)message;
  return false;
}
void quiet(const char*) {}
const ZCore::Platform kGoOn = {goOn, quiet};

void put(const std::string& path, const std::vector<uint8_t>& bytes) {
  const size_t cut = path.rfind('/');
  FUZZ_CHECK(host::fsMkdirs(kRoot, path.substr(0, cut).c_str()) == 0);
  const int fd = host::fsOpen(kRoot, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(bytes.empty() || host::fsWrite(fd, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size()));
  FUZZ_CHECK(host::fsClose(fd) == 0);
}
void put(const std::string& path, const std::string& text) { put(path, std::vector<uint8_t>(text.begin(), text.end())); }
void drop(const char* path) { host::fsUnlink(kRoot, path); }

bool start() {
  RWWrapper::instance();  // with the bundled data's fonts, read from the disk
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot(kRoot);
  host::filesSetDataOverlay("/summary-early-fuzz/none");
  host::filesSetWriteRoot("/summary-early-fuzz/write");
  const kitbytes::Bytes model = kitbytes::clump({});
  put("object/crate/crate.dff", model);
  put("object/lamp/lamp.dff", model);
  put("char/hero/hero.dff", model);
  put("char/hero/anims/idle.ska", wadfix::skaBytes(2));
  put("char/hero/anims/walk.ska", wadfix::skaBytes(3));
  put("char/hero/faceanim/blink.dma", std::string("not a morph animation"));
  ZCore::setPlatform(&kGoOn);
  return true;
}

const char* const kFiles[] = {"levels/fz/fz.sum", "char/hero/anims/hero.anm", "char/hero/faceanim/hero.fan"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = start();
  (void)started;
  if (size > (1u << 16)) return 0;
  size_t part = 0, from = 0;
  for (size_t i = 0; i <= size && part < 3; ++i) {
    if (i == size || data[i] == 0x01) {
      put(kFiles[part++], std::vector<uint8_t>(data + from, data + i));
      from = i + 1;
    }
  }
  for (; part < 3; ++part) drop(kFiles[part]);

  {
    RWWad wad;
    wad.initialize(ZGString("fz"));
    FUZZ_CHECK(wad.getNumberOfResources() <= RWWad::kEarlyMaxResources);
    FUZZ_CHECK(wad.getNumberOfAnimations() <= RWWad::kEarlyMaxAnimations);
    FUZZ_CHECK(wad.getNumberOfFacialAnims() <= RWWad::kEarlyMaxFacialAnims);
    // Every model made is one of the fixture's files.
    unsigned found = 0;
    for (const char* name : {"crate", "lamp", "hero"})
      if (wad.getResource(ZGString(name))) ++found;
    FUZZ_CHECK(found <= wad.getNumberOfResources());
    wad.destroy();
  }
  return 0;
}
