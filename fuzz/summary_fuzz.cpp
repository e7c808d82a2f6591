// libFuzzer target: the level-package builder's summary and list reading.
//
// The input is up to four texts separated by the byte 0x01: the first
// summary, the second summary, the animation list and the facial-animation
// list of the character "hero" (a text that is absent leaves its file out).
// They are written into a source tree of small asset files, made once, and
// the level "fz" is built from it. The tree lives in memory (the host's file
// seam, HostFs, holds the tool's plain paths there): nothing reaches the
// disk. A package the builder writes must keep every invariant of the
// format; a build that fails must leave no package and no temporary file
// behind.
#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HostFs.h"
#include "RWWrapper.h"
#include "WadFixture.h"
#include "ZString.h"

namespace {

const char* const kPartFiles[] = {"levels/fz/fz.sum", "levels/fz/fz.su2", "char/hero/anims/hero.anm",
                                  "char/hero/faceanim/hero.fan"};

void put(const std::string& path, const void* data, size_t size) {
  const size_t cut = path.rfind('/');
  if (cut != std::string::npos && host::fsMkdirs(nullptr, path.substr(0, cut).c_str()) != 0) std::abort();
  const int fd = host::fsOpen(nullptr, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) std::abort();
  if (size && host::fsWrite(fd, data, size) != static_cast<long long>(size)) std::abort();
  if (host::fsClose(fd) != 0) std::abort();
}
void put(const std::string& path, const wadfix::Bytes& bytes) { put(path, bytes.data(), bytes.size()); }
void put(const std::string& path, const std::string& text) { put(path, text.data(), text.size()); }

bool exists(const char* path) {
  host::FsStat st;
  return host::fsStat(nullptr, path, &st) == 0;
}

wadfix::Bytes readAll(const char* path) {
  wadfix::Bytes bytes;
  const int fd = host::fsOpen(nullptr, path, O_RDONLY);
  if (fd < 0) std::abort();
  unsigned char chunk[4096];
  for (long long n; (n = host::fsRead(fd, chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  host::fsClose(fd);
  return bytes;
}

// The source tree, made in memory on first use.
void makeTree() {
  static const bool made = [] {
    host::fsSetBackend(host::FsBackend::kMemory);
    put("tables/mipmaptable.txt", std::string("hero_body -3\n"));
    put("char/hero/hero.dff", wadfix::clumpBytes(40, 1));
    put("char/hero/hero.ceb", wadfix::entityCollisionBytes(1.0f));
    put("char/hero/anims/walk.ska", wadfix::skaBytes(2));
    put("char/hero/anims/run.ska", wadfix::skaBytes(3));
    put("char/hero/faceanim/smile.dma", wadfix::facialBytes(8, 2));
    put("object/box/box.dff", wadfix::clumpBytes(10, 3));
    put("object/box/box.ceb", wadfix::entityCollisionBytes(0.5f));
    put("levels/fz/coll/zone.crb", wadfix::zoneCollisionBytes(4.0f));
    return true;
  }();
  (void)made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  makeTree();
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0x01 && parts.size() < 4) {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  for (size_t p = 0; p < parts.size(); ++p) put(kPartFiles[p], parts[p]);

  // One builder for the whole run, started and stopped around each level as
  // the tool does.
  static RWWrapper wrapper;
  if (!wrapper.startRenderWare()) std::abort();
  ZGString level("fz");
  const bool built = wrapper.buildWad(level);
  wrapper.stopRenderWare();

  if (exists("levels/fz/fz.wad.tmp")) {
    std::fprintf(stderr, "temporary package left behind\n");
    std::abort();
  }
  if (!built) {
    if (exists("levels/fz/fz.wad")) {
      std::fprintf(stderr, "a failed build left a package\n");
      std::abort();
    }
  } else {
    const std::vector<std::string> problems = wadfix::wadProblems(readAll("levels/fz/fz.wad"));
    for (const std::string& problem : problems) std::fprintf(stderr, "package: %s\n", problem.c_str());
    if (!problems.empty()) std::abort();
  }
  // The tree as the input found it: what the input made is released within
  // it, so the fuzzer's leak check has nothing to chase.
  host::fsUnlink(nullptr, "levels/fz/fz.wad");
  for (const char* part : kPartFiles) host::fsUnlink(nullptr, part);
  return 0;
}
