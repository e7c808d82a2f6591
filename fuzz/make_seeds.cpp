// Writes the seed corpora of the fuzz targets from the test fixtures:
//   make_seeds <corpus folder>   (fills <corpus>/base_fuzz and
//                                 <corpus>/memory_archive_fuzz)
// The committed seeds under fuzz/corpus were made with it; run it again
// after the fixture writer changes.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "BaseFixture.h"

using fixture::Bytes;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  const std::string baseDir = root + "/base_fuzz";
  const std::string memoryDir = root + "/memory_archive_fuzz";
  mkdir(root.c_str(), 0755);
  mkdir(baseDir.c_str(), 0755);
  mkdir(memoryDir.c_str(), 0755);

  const Bytes sample = fixture::sampleBase().build();
  Bytes version4 = sample;
  fixture::put32(version4, 0, 4);
  fixture::BaseWriter subVersion = fixture::sampleBase();
  subVersion.setSubBaseVersion(3, 6);
  fixture::BaseWriter small;
  const std::string credits = "CREDITS\n";
  small.addItem(2, 4, Bytes(credits.begin(), credits.end()));
  small.addItem(3, 0, fixture::patternBytes(40, 3));
  const Bytes smallBytes = small.build();

  bool ok = fixture::writeFile(baseDir + "/sample.bse", sample) &&
            fixture::writeFile(baseDir + "/version4.bse", version4) &&
            fixture::writeFile(baseDir + "/subversion6.bse", subVersion.build()) &&
            fixture::writeFile(baseDir + "/small.bse", smallBytes) &&
            fixture::writeFile(baseDir + "/short.bse", Bytes(sample.begin(), sample.begin() + 300));

  // The memory reader's input: a buffer, then the operations (read from
  // the end of the input). A data base file and a pattern followed by
  // operation bytes.
  Bytes withOps = smallBytes;
  const Bytes ops = fixture::patternBytes(96, 7);
  withOps.insert(withOps.end(), ops.begin(), ops.end());
  ok = ok && fixture::writeFile(memoryDir + "/small-base.bin", smallBytes) &&
       fixture::writeFile(memoryDir + "/small-base-ops.bin", withOps) &&
       fixture::writeFile(memoryDir + "/pattern.bin", fixture::patternBytes(300, 11));
  if (!ok) {
    std::fprintf(stderr, "make_seeds: cannot write under %s\n", root.c_str());
    return 1;
  }
  return 0;
}
