// libFuzzer target: the level-package builder's summary and list reading.
//
// The input is up to four texts separated by the byte 0x01: the first
// summary, the second summary, the animation list and the facial-animation
// list of the character "hero" (a text that is absent leaves its file out).
// They are written into a source tree of small asset files made once in a
// temporary folder, and the level "fz" is built from it. A package the
// builder writes must keep every invariant of the format; a build that fails
// must leave no package and no temporary file behind.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RWWrapper.h"
#include "WadFixture.h"
#include "ZString.h"

namespace {

const char* const kPartFiles[] = {"levels/fz/fz.sum", "levels/fz/fz.su2", "char/hero/anims/hero.anm",
                                  "char/hero/faceanim/hero.fan"};

// The source tree, made on first use and removed when the fuzzer exits.
const wadfix::TempTree& tree() {
  static wadfix::TempTree t;
  static const bool made = [] {
    t.write("tables/mipmaptable.txt", "hero_body -3\n");
    t.write("char/hero/hero.dff", wadfix::clumpBytes(40, 1));
    t.write("char/hero/hero.ceb", wadfix::entityCollisionBytes(1.0f));
    t.write("char/hero/anims/walk.ska", wadfix::skaBytes(2));
    t.write("char/hero/anims/run.ska", wadfix::skaBytes(3));
    t.write("char/hero/faceanim/smile.dma", wadfix::facialBytes(8, 2));
    t.write("object/box/box.dff", wadfix::clumpBytes(10, 3));
    t.write("object/box/box.ceb", wadfix::entityCollisionBytes(0.5f));
    t.write("levels/fz/coll/zone.crb", wadfix::zoneCollisionBytes(4.0f));
    return chdir(t.root().c_str()) == 0;
  }();
  if (!made) std::abort();
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const wadfix::TempTree& t = tree();
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0x01 && parts.size() < 4) {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  for (size_t p = 0; p < 4; ++p) {
    if (p < parts.size()) {
      t.write(kPartFiles[p], parts[p]);
    } else {
      unlink(t.path(kPartFiles[p]).c_str());
    }
  }
  unlink(t.path("levels/fz/fz.wad").c_str());

  RWWrapper wrapper;
  if (!wrapper.startRenderWare()) std::abort();
  ZGString level("fz");
  const bool built = wrapper.buildWad(level);
  wrapper.stopRenderWare();

  if (t.exists("levels/fz/fz.wad.tmp")) {
    std::fprintf(stderr, "temporary package left behind\n");
    std::abort();
  }
  if (!built) {
    if (t.exists("levels/fz/fz.wad")) {
      std::fprintf(stderr, "a failed build left a package\n");
      std::abort();
    }
    return 0;
  }
  const std::vector<std::string> problems = wadfix::wadProblems(t.read("levels/fz/fz.wad"));
  for (const std::string& problem : problems) std::fprintf(stderr, "package: %s\n", problem.c_str());
  if (!problems.empty()) std::abort();
  return 0;
}
