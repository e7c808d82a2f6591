// Writes the demo's sound data under a data folder:
//
//   make_demo_sound <data folder>      (the committed one: data/demo)
//
// Run it again after changing what the demo's sounds hold; a test checks that
// it reproduces the committed files byte for byte.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "SoundTools.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  bool ok = true;
  for (const auto& file : soundtools::demoSoundFiles()) {
    const std::string& relative = file.first;
    for (size_t at = 0; at < relative.size(); ++at)
      if (relative[at] == '/') mkdir((root + "/" + relative.substr(0, at)).c_str(), 0755);
    std::FILE* f = std::fopen((root + "/" + relative).c_str(), "wb");
    if (!f) {
      std::fprintf(stderr, "can't write %s\n", relative.c_str());
      ok = false;
      continue;
    }
    ok &= std::fwrite(file.second.data(), 1, file.second.size(), f) == file.second.size();
    ok &= std::fclose(f) == 0;
    std::printf("%s: %zu bytes\n", relative.c_str(), file.second.size());
  }
  return ok ? 0 : 1;
}
