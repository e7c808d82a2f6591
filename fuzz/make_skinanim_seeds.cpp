// Writes the seeds of skinanim_fuzz: the demo's skin animations (64 and 8
// bones) and small hand-made ones for the player's skeleton (two keys a
// bone; keys listed out of order).
//   make_skinanim_seeds <corpus folder>
#include <cstdio>
#include <string>
#include <vector>

#include "KitBytes.h"
#include "../tools/wadsmith/DemoCharacters.h"

namespace {

bool writeFile(const std::string& path, const kitbytes::Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Two keys for each of `bones` bones, the root turning half a turn.
kitbytes::Bytes twoKeys(int bones, bool outOfOrder) {
  std::vector<kitbytes::SkaFrame> frames;
  for (int k = 0; k < 2; ++k)
    for (int b = 0; b < bones; ++b) {
      kitbytes::SkaFrame f;
      f.time = static_cast<float>(k);
      f.previous = k == 0 ? 0u : static_cast<std::uint32_t>(b);
      if (b == 0 && k == 1) {
        f.qy = 1.0f;
        f.qw = 0.0f;
      }
      frames.push_back(f);
    }
  if (outOfOrder) std::swap(frames[0], frames[static_cast<size_t>(bones)]);
  return kitbytes::ska(frames, 1.0f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_skinanim_seeds <corpus folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;
  for (const auto& file : democharacters::files()) {
    const std::string& path = file.first;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ska") == 0)
      ok = ok && writeFile(folder + "/" + path.substr(path.rfind('/') + 1), file.second);
  }
  ok = ok && writeFile(folder + "/two_keys.ska", twoKeys(democharacters::kTorvoBones, false)) &&
       writeFile(folder + "/out_of_order.ska", twoKeys(democharacters::kTorvoBones, true));
  if (!ok) std::fprintf(stderr, "make_skinanim_seeds: cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
