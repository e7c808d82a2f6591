// Helpers of the collision tests: vector checks, hand-made polygons over a
// vertex array of the test's own, loading a description through the game's
// reader, and a dump of what a load built (to compare text and binary).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CollisionContainer.h"
#include "CollisionLoader.h"
#include "CollisionOctree.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "CollisionWriter.h"
#include "IndexedCollisionQuad.h"
#include "IndexedCollisionTriangle.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "SRBMemory.h"
#include "ZMatrix4.h"
#include "ZMemoryArchive.h"
#include "ZVec3.h"

namespace colltest {

inline void expectVec(const ZVec3& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

// A sphere and a ray made in place (the shapes are not copied).
struct Sphere : CollisionSphere {
  Sphere(ZVec3 centre, float radius) {
    setPosition(centre);
    setRadius(radius);
  }
  Sphere(float x, float y, float z, float radius) : Sphere(ZVec3(x, y, z), radius) {}
};

struct Ray : CollisionRay {
  Ray(ZVec3 origin, ZVec3 direction) {
    setOrigin(origin);
    setDirection(direction);
  }
};

// A rotation about y: side (c, 0, -s), up (0, 1, 0), forward (s, 0, c).
inline ZMatrix4 turnAboutY(float degrees) {
  const float a = degrees * 3.14159265358979f / 180.0f;
  ZMatrix4 m;
  m.setToIdentity();
  m.setSideVec(std::cos(a), 0.0f, -std::sin(a));
  m.setForwardVec(std::sin(a), 0.0f, std::cos(a));
  return m;
}

// A vertex array owning its vertices, for indexed polygons made by hand.
class Vertices {
 public:
  Vertices() : m_array(0) {}
  ~Vertices() {
    for (int i = 0; i < m_array.size(); ++i) delete m_array[i];
  }
  int add(float x, float y, float z) {
    m_array.addItem(new ZVec3(x, y, z));
    return m_array.size() - 1;
  }
  ZArray<ZVec3*>* array() { return &m_array; }

 private:
  ZArray<ZVec3*> m_array;
};

// Indexed polygons over `vertices`; the normal computed as the loader does.
inline std::unique_ptr<IndexedCollisionTriangle> indexedTriangle(Vertices& vertices, int a, int b, int c) {
  auto t = std::make_unique<IndexedCollisionTriangle>();
  t->setVertices(a, b, c);
  t->setVertexArray(vertices.array());
  t->calculateNormal();
  return t;
}

inline std::unique_ptr<IndexedCollisionQuad> indexedQuad(Vertices& vertices, int a, int b, int c, int d) {
  auto q = std::make_unique<IndexedCollisionQuad>();
  q->setVertices(a, b, c, d);
  q->setVertexArray(vertices.array());
  q->calculateNormal();
  return q;
}

// Loads bytes (binary) or text into an octree or a container through the
// game's reader; the reader's printed lines are captured into `printed`.
inline bool loadZone(CollisionOctree& octree, const std::string& data, bool ascii, std::string* printed = nullptr) {
  std::vector<char> buffer(data.begin(), data.end());
  buffer.push_back(0);  // an address for empty data; not part of the archive
  ZMemoryArchiveReader archive(buffer.data(), static_cast<int>(data.size()));
  CollisionLoader loader;
  loader.setCollisionFileTypeAscii(ascii);
  QuimblesLevelLoaderComponentFactory factory;
  testing::internal::CaptureStdout();
  const bool loaded = loader.loadCollisionData(&archive, factory, octree);
  const std::string out = testing::internal::GetCapturedStdout();
  if (printed) *printed = out;
  return loaded;
}

inline bool loadEntity(CollisionContainer& container, const std::string& data, bool ascii,
                       std::string* printed = nullptr) {
  std::vector<char> buffer(data.begin(), data.end());
  buffer.push_back(0);
  ZMemoryArchiveReader archive(buffer.data(), static_cast<int>(data.size()));
  CollisionLoader loader;
  loader.setCollisionFileTypeAscii(ascii);
  testing::internal::CaptureStdout();
  const bool loaded = container.loadFromArchive(&archive, &loader);
  const std::string out = testing::internal::GetCapturedStdout();
  if (printed) *printed = out;
  return loaded;
}

inline std::string asString(const collwriter::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// What a load built, one line per object: vertices, polygons (kind,
// indices, properties, friction, normal), nodes (box and polygon numbers,
// depth first), volumes (kind, place, size, properties, leaves, children in
// list order).
std::string describe(const CollisionOctree& octree);
std::string describe(const CollisionContainer& container);

}  // namespace colltest
