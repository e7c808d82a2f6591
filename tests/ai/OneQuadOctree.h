// A collision octree of one quad, loaded through the game's reader, for the
// path tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CollisionLoader.h"
#include "CollisionOctree.h"
#include "CollisionWriter.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "ZMemoryArchive.h"

// One quad in a leaf of a root covering +-1000.
inline std::unique_ptr<CollisionOctree> octreeOf(const std::vector<collwriter::Vec3>& corners) {
  collwriter::Zone zone;
  zone.vertices = corners;
  zone.polygons.push_back({{0, 1, 2, 3}, 0, 0.0f});
  collwriter::Node leaf;
  leaf.type = "LUF";
  leaf.min = collwriter::Vec3{-1000, -1000, -1000};
  leaf.max = collwriter::Vec3{1000, 1000, 1000};
  leaf.polygons = {0};
  collwriter::Node root;
  root.min = leaf.min;
  root.max = leaf.max;
  root.children = {leaf};
  zone.root = root;
  const collwriter::Bytes bytes = collwriter::binary(zone);
  std::vector<char> buffer(bytes.begin(), bytes.end());
  ZMemoryArchiveReader archive(buffer.data(), static_cast<int>(buffer.size()));
  CollisionLoader loader;
  loader.setCollisionFileTypeAscii(false);
  QuimblesLevelLoaderComponentFactory factory;
  auto octree = std::make_unique<CollisionOctree>();
  EXPECT_TRUE(loader.loadCollisionData(&archive, factory, *octree));
  return octree;
}

