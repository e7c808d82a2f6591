// The generated floor the camera and movement benchmarks stand on: 64 x 64
// cells of 50 units at height 0 (4,096 quads of material 1, friction 0.5),
// written by the collision writer and loaded into the octree of the one
// zone of a new level.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CollisionOctree.h"
#include "CollisionWriter.h"
#include "Level.h"
#include "Silenced.h"
#include "Zone.h"

namespace bench {

constexpr int kCells = 64;
constexpr float kCell = 50.0f;

// Adds the floor's vertices and quads to `zone`.
inline void addFloor(collwriter::Zone& zone) {
  for (int i = 0; i <= kCells; ++i)
    for (int j = 0; j <= kCells; ++j) zone.vertices.push_back({i * kCell, 0.0f, j * kCell});
  auto grid = [](int i, int j) { return i * (kCells + 1) + j; };
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j)
      zone.polygons.push_back({{grid(i, j), grid(i, j + 1), grid(i + 1, j + 1), grid(i + 1, j)}, 1, 0.5f});
}

// A new level, made the instance, with one zone whose octree is loaded from
// the file of `layout()`; every polygon of the octree goes into `polygons`.
// Aborts when the file does not load.
inline Zone* loadFloorZone(collwriter::Zone (*layout)(), std::vector<PlanarCollisionPrimitive*>& polygons) {
  Level* level = new Level();
  Level::setInstance(level);
  Zone* zone = new Zone();
  level->addZone(zone);
  CollisionOctree* octree = new CollisionOctree();
  const collwriter::Bytes file = collwriter::binary(layout());
  silenced([&] {
    if (!octree->loadFromMemory(const_cast<std::uint8_t*>(file.data()), static_cast<int>(file.size())))
      std::abort();
  });
  zone->setCollisionOctree(octree);
  for (int i = 0; i < octree->getPlanarArray()->size(); ++i) polygons.push_back((*octree->getPlanarArray())[i]);
  return zone;
}

}  // namespace bench
