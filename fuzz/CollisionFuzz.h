// The body of the collision-file fuzz targets (collision_binary_fuzz and
// collision_text_fuzz): the input, held in a heap block of exactly its size
// behind a ZMemoryArchiveReader (a read past its end fails the archive's
// assertion, a stray byte access stops AddressSanitizer), is loaded once as
// a zone file into an octree and once as an entity file into a container.
// Whatever the loads answer, what they built must hold together: every
// polygon's vertex indices lie inside the vertex array it points to, every
// node's polygons belong to the octree, and a ray, a segment and a sphere
// query (and the entity volumes' sphere and box tests) run over it.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "CollisionBoxAxisAligned.h"
#include "CollisionContainer.h"
#include "CollisionLoader.h"
#include "CollisionOctree.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "FuzzCheck.h"
#include "IndexedCollisionQuad.h"
#include "IndexedCollisionTriangle.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "ZMemoryArchive.h"

namespace collisionfuzz {

constexpr size_t kMaxInput = 65536;

inline void checkPolygon(const CollisionPrimitive* primitive, const ZArray<ZVec3*>* expectedVertices) {
  if (auto* t = dynamic_cast<const IndexedCollisionTriangle*>(primitive)) {
    FUZZ_CHECK(t->getVertexArray() == expectedVertices);
    for (unsigned i = 0; i < 3; ++i) FUZZ_CHECK(static_cast<int>(t->getVertexIndex(i)) < expectedVertices->size());
  } else if (auto* q = dynamic_cast<const IndexedCollisionQuad*>(primitive)) {
    FUZZ_CHECK(q->getVertexArray() == expectedVertices);
    for (unsigned i = 0; i < 4; ++i) FUZZ_CHECK(static_cast<int>(q->getVertexIndex(i)) < expectedVertices->size());
  } else {
    FUZZ_CHECK(false);
  }
}

inline bool inPlanarArray(const CollisionOctree& octree, const PlanarCollisionPrimitive* polygon) {
  CollisionOctree::PlanarArray* all = octree.getPlanarArray();
  if (!all) return false;
  for (int i = 0; i < all->size(); ++i) {
    if ((*all)[i] == polygon) return true;
  }
  return false;
}

inline void checkNode(const CollisionOctree& octree, const CollisionOctNode& node, int depth) {
  FUZZ_CHECK(depth <= CollisionLoader::kMaxNesting);
  for (unsigned i = 0; i < node.getNumPlanarCollisionPrimitives(); ++i)
    FUZZ_CHECK(inPlanarArray(octree, node.getPlanarCollisionPrimitive(i)));
  for (unsigned i = 0; i < node.getNumChildOctNodes(); ++i) checkNode(octree, *node.getChildOctNode(i), depth + 1);
}

inline void loadZone(char* data, int size, bool ascii) {
  ZMemoryArchiveReader archive(data, size);
  CollisionOctree octree;
  {
    CollisionLoader loader;
    loader.setCollisionFileTypeAscii(ascii);
    QuimblesLevelLoaderComponentFactory factory;
    loader.loadCollisionData(&archive, factory, octree);
  }
  FUZZ_CHECK(archive.getPos() <= size);
  if (CollisionOctree::PlanarArray* polygons = octree.getPlanarArray()) {
    for (int i = 0; i < polygons->size(); ++i) checkPolygon((*polygons)[i], octree.getVertexArray());
  }
  if (octree.getOctNode()) checkNode(octree, *octree.getOctNode(), 1);

  CollisionRay ray;
  ray.setOrigin(ZVec3(-250, 300, -250));
  ray.setDirection(ZVec3(0, -1, 0));
  ZVec3 hit;
  float t;
  PlanarCollisionPrimitive* first = octree.getFirstRayIntersection(hit, t, ray);
  FUZZ_CHECK(!first || inPlanarArray(octree, first));
  octree.getFirstLineSegmentIntersection(hit, t, LineSegment3D(ZVec3(-900, 50, 0), ZVec3(-1100, 50, 0)));
  CollisionSphere sphere;
  sphere.setPosition(ZVec3(0, 0, 0));
  sphere.setRadius(500.0f);
  sphere.setTravel(ZVec3(0, -20, 0));
  ZSList<PlanarCollisionPrimitive*> candidates;
  octree.getAllSphereColliders(candidates, sphere);
  for (ZSListIterator<PlanarCollisionPrimitive*> it(candidates); !it.isDone(); it.next()) {
    FUZZ_CHECK(inPlanarArray(octree, it.currentItem()));
    sphere.IsIntersecting(*it.currentItem(), true);
  }
}

inline void checkVolume(HierarchicalCollisionPrimitive& volume, const ZArray<ZVec3*>* vertices, int depth) {
  FUZZ_CHECK(depth <= CollisionLoader::kMaxNesting);
  if (const auto* leaves = volume.getPrimitiveList()) {
    FUZZ_CHECK(vertices != nullptr);
    for (ZSListIterator<CollisionPrimitive*> it(*leaves); !it.isDone(); it.next()) checkPolygon(it.currentItem(), vertices);
  }
  for (int i = 0; volume.getChild(i); ++i) checkVolume(*volume.getChild(i), vertices, depth + 1);
}

inline void loadEntity(char* data, int size, bool ascii) {
  ZMemoryArchiveReader archive(data, size);
  CollisionContainer container;
  CollisionLoader loader;
  loader.setCollisionFileTypeAscii(ascii);
  container.loadFromArchive(&archive, &loader);
  FUZZ_CHECK(archive.getPos() <= size);
  CollisionSphere probe;
  probe.setPosition(ZVec3(0, 50, 0));
  probe.setRadius(30.0f);
  CollisionBoxAxisAligned box;
  box.setSides(60, 40, -10, 10, -10, 10);
  for (HierarchicalCollisionPrimitive* volume : {container.getCollisionPrimitive(), container.getTriggerVolume()}) {
    if (!volume) continue;
    checkVolume(*volume, container.getVertexArray(), 1);
    volume->IsIntersecting(probe, true);
    volume->IsIntersecting(static_cast<HierarchicalCollisionPrimitive&>(probe), true);
    volume->IsIntersecting(box, true);
  }
}

inline int run(const uint8_t* data, size_t size, bool ascii) {
  if (size > kMaxInput) return 0;
  // An exact block; an empty input still needs a buffer address.
  char* bytes = static_cast<char*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(bytes, data, size);
  loadZone(bytes, static_cast<int>(size), ascii);
  loadEntity(bytes, static_cast<int>(size), ascii);
  std::free(bytes);
  return 0;
}

}  // namespace collisionfuzz
