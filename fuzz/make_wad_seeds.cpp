// Seeds of the level package reader: make_wad_seeds <corpus folder> writes
// small packages holding every kind of record the reader takes (tables,
// textured and untextured models, a saved model, skeletal and facial
// animations, entity and zone collision), a package with a record of an
// unknown kind, and an empty one.
#include <cstdio>
#include <string>

#include "KitBytes.h"
#include "WadFixture.h"

namespace {

bool writeFile(const std::string& path, const wadfix::Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

wadfix::Bytes bytes(const kitbytes::Bytes& b) { return wadfix::Bytes(b.begin(), b.end()); }

kitbytes::Bytes texturedModel() {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldTextured | kitbytes::kWorldPrelit;
  g.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}};
  g.triangles = {{0, 1, 2, 0}};
  g.materials = {{{255, 255, 255, 255}, "skin", "skinm"}};
  return kitbytes::clump({g});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_wad_seeds <corpus folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<wadfix::Record> all = {
      {wadfix::kTable, "mipmaptable.txt", wadfix::textBytes("skin -2.0\nfloor 0.0\nEndOfFileDoNotDelete\n")},
      {wadfix::kTable, "uvtable.txt", wadfix::textBytes("EndOfFileDoNotDelete\n")},
      {wadfix::kCharacter, "quimble", bytes(texturedModel())},
      {wadfix::kObject, "explode", wadfix::clumpBytes(0, 0)},
      {wadfix::kCollision, "quimble", wadfix::entityCollisionBytes(1.0f)},
      {wadfix::kAnimation, "walk", wadfix::skaBytes(3)},
      {wadfix::kFacialAnim, "blink", bytes(kitbytes::dmorphAnimation({{{0, 1, 0.1f, 1}, {1, 0, 0.1f, 0}}}))},
      {wadfix::kCollisionL, "dreskflr_z1", wadfix::zoneCollisionBytes(50.0f)},
  };
  wadfix::Bytes odd = wadfix::expectedWad({{wadfix::kObject, "odd", wadfix::textBytes("x")}});
  odd[8024] = 3;  // a world record, which the reader does not take
  bool ok = writeFile(folder + "/all-kinds.wad", wadfix::expectedWad(all)) &&
            writeFile(folder + "/unknown-kind.wad", odd) && writeFile(folder + "/empty.wad", wadfix::expectedWad({}));
  if (!ok) std::fprintf(stderr, "make_wad_seeds: cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
