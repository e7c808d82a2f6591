// Writes the seed corpora of the collision fuzz targets from the collision
// writer's descriptions (the demo's hall, character and objects, and small
// files of each item kind):
//   make_collision_seeds <corpus folder>   (fills <corpus>/collision_binary_fuzz
//                                           and <corpus>/collision_text_fuzz)
// The committed seeds under fuzz/corpus were made with it.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "CollisionWriter.h"
#include "DemoOlderCollisionFiles.h"

namespace {

bool write(const std::string& path, const std::string& data) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
  return std::fclose(file) == 0 && ok;
}

std::string bytes(const collwriter::Bytes& b) { return std::string(b.begin(), b.end()); }

collwriter::Zone smallZone() {
  collwriter::Zone zone;
  zone.vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}, {0, 5, 0}};
  zone.polygons = {{{0, 1, 2, 3}, 1, 0.5f}, {{0, 4, 1}, 2, 0.25f}};
  collwriter::buildOctree(zone, {0, 0, 0}, {10, 5, 10}, 1, 3);
  return zone;
}

collwriter::Entity everyVolume() {
  collwriter::Entity entity;
  entity.counts = collwriter::Counts{0, 1, 0, 0};
  entity.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  collwriter::Volume box = collwriter::box({-1, 0, -1}, {1, 2, 1});
  box.properties = 3;
  box.triangles.push_back({{0, 1, 2}, 4, 0.5f});
  box.children.push_back(collwriter::sphere({0, 1, 0}, 0.5f));
  box.children.push_back(collwriter::orientedBox({0, 1, 0}, {1, 1, 1}, 0.6f, 0.8f));
  entity.root = box;
  entity.trigger = collwriter::sphere({0, 1, 0}, 3.0f);
  return entity;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  const std::string binary = root + "/collision_binary_fuzz";
  const std::string text = root + "/collision_text_fuzz";
  mkdir(root.c_str(), 0755);
  mkdir(binary.c_str(), 0755);
  mkdir(text.c_str(), 0755);
  bool ok = true;
  ok &= write(binary + "/dreskflr_z1.crb", bytes(collwriter::binary(collwriter::demoHall())));
  ok &= write(binary + "/small.crb", bytes(collwriter::binary(smallZone())));
  ok &= write(binary + "/quimble.ceb", bytes(collwriter::binary(collwriter::demoQuimble())));
  ok &= write(binary + "/crate.ceb", bytes(collwriter::binary(collwriter::demoCrate())));
  ok &= write(binary + "/lamp.ceb", bytes(collwriter::binary(collwriter::demoLamp())));
  ok &= write(binary + "/volumes.ceb", bytes(collwriter::binary(everyVolume())));
  // The oldest build's forms of the demo's entity files (its overlay's).
  for (const auto& file : demoolder::earlyCollisionFiles()) {
    const std::string name = file.first.substr(file.first.rfind('/') + 1);
    ok &= write(binary + "/early_" + name, bytes(file.second));
  }
  ok &= write(text + "/small.txt", collwriter::text(smallZone()));
  ok &= write(text + "/quimble.txt", collwriter::text(collwriter::demoQuimble()));
  ok &= write(text + "/lamp.txt", collwriter::text(collwriter::demoLamp()));
  ok &= write(text + "/volumes.txt", collwriter::text(everyVolume()));
  // An entity's block as a level file holds it: the body, then its brace.
  ok &= write(text + "/level-block.txt",
              "VERTEXLIST 3 { CVTX 0 0 0 CVTX 0 0 10 CVTX 10 0 0 }\n"
              "CSPHERE { POS 0 0 0 RADIUS 50 CTRI 0 1 2 0 0.5 }\n"
              "}\nOBJECT");
  if (!ok) {
    std::fprintf(stderr, "make_collision_seeds: cannot write under %s\n", root.c_str());
    return 1;
  }
  return 0;
}
