#include "CollisionLoader.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "CollisionBoxAxisAligned.h"
#include "CollisionBoxOriented.h"
#include "CollisionContainer.h"
#include "CollisionOctree.h"
#include "CollisionSphere.h"
#include "IndexedCollisionQuad.h"
#include "IndexedCollisionTriangle.h"
#include "LevelLoaderComponentFactory.h"
#include "SRBMemory.h"
#include "StreamReaderAscii.h"
#include "StreamReaderBinary.h"
#include "ZArchive.h"
#include "ZMatrix4.h"

namespace {

// The smallest item of each list: binary bytes (tag and values) and text
// characters ("CVTX 0 0 0", "CTRI 0 0 0 0 0").
constexpr int kVertexBytes = 16;
constexpr int kVertexChars = 10;
constexpr int kPolygonBytes = 24;
constexpr int kPolygonChars = 14;

// Counts the nodes and volumes open; released on every way out.
class NestingGuard {
 public:
  explicit NestingGuard(int& nesting) : m_nesting(nesting) { ++m_nesting; }
  ~NestingGuard() { --m_nesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& m_nesting;
};

}  // namespace

CollisionLoader::CollisionLoader()
    : m_VertexArray(nullptr),
      m_IdReader(SRB_NEW CollisionBinaryIdReader()),
      m_pStreamReader(SRB_NEW StreamReaderBinary()),
      m_PlanarArray(nullptr),
      depth(0),
      m_bAscii(false),
      m_Nesting(0),
      m_bStopped(false),
      m_bEndedAtClosingBrace(false),
      m_pResourceName("") {}

CollisionLoader::~CollisionLoader() {
  delete m_IdReader;
  delete m_pStreamReader;
}

void CollisionLoader::setCollisionFileTypeAscii(bool ascii) {
  delete m_IdReader;
  delete m_pStreamReader;
  if (ascii) {
    m_IdReader = SRB_NEW CollisionAsciiIdReader();
    m_pStreamReader = SRB_NEW StreamReaderAscii();
  } else {
    m_IdReader = SRB_NEW CollisionBinaryIdReader();
    m_pStreamReader = SRB_NEW StreamReaderBinary();
  }
  m_bAscii = ascii;
}

void CollisionLoader::stop(const char* format, ...) {
  char cause[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(cause, sizeof cause, format, args);
  va_end(args);
  std::printf("Error : collision \"%s\": %s\n", m_pResourceName, cause);
  m_bStopped = true;
}

bool CollisionLoader::checkCount(const char* list, int count, int minItemBytes, int minItemChars) {
  if (count < 0) {
    stop("%s count %d is negative", list, count);
    return false;
  }
  // The binary reader runs ahead of its archive: its own position counts.
  ZArchive* archive = m_pStreamReader->getStream();
  const int position = m_bAscii ? (archive ? archive->getPos() : 0)
                                : static_cast<StreamReaderBinary*>(m_pStreamReader)->getPosition();
  const long long left = archive ? static_cast<long long>(archive->getTotalSize()) - position : 0;
  const long long needed = static_cast<long long>(count) * (m_bAscii ? minItemChars : minItemBytes);
  if (needed > left) {
    stop("%s count %d is more than the %lld bytes left can hold", list, count, left > 0 ? left : 0);
    return false;
  }
  return true;
}

bool CollisionLoader::readFloat(StreamReader& reader, float& value) {
  if (!reader.getFloat(value)) return false;
  if (!std::isfinite(value)) {
    stop("a value is not finite");
    return false;
  }
  return true;
}

bool CollisionLoader::readVector(StreamReader& reader, ZVec3& value) {
  float x, y, z;
  if (!readFloat(reader, x) || !readFloat(reader, y) || !readFloat(reader, z)) return false;
  value.set(x, y, z);
  return true;
}

void CollisionLoader::atTopLevel() {
  if (!m_bAscii) static_cast<StreamReaderBinary*>(m_pStreamReader)->forgetSections();
}

// ---- the two loads ---------------------------------------------------------------------------

void CollisionLoader::beginLoad(ZArchive* archive) {
  // Nothing of an earlier load carries over: its arrays belong to a
  // structure that may be gone, and its fault is not this load's.
  m_VertexArray = nullptr;
  m_PlanarArray = nullptr;
  m_Nesting = 0;
  m_bStopped = false;
  m_pStreamReader->setStream(archive);
  if (!m_bAscii) static_cast<StreamReaderBinary*>(m_pStreamReader)->restart();
  atTopLevel();
}

bool CollisionLoader::endLoad(bool loaded) {
  if (!m_bAscii) static_cast<StreamReaderBinary*>(m_pStreamReader)->syncArchive();
  m_pStreamReader->releaseStream();
  return loaded;
}

bool CollisionLoader::loadCollisionData(ZArchive* archive, const LevelLoaderComponentFactory& factory,
                                        CollisionOctree& octree) {
  m_pResourceName = octree.getResourceReference().getAsChar();
  beginLoad(archive);
  return endLoad(loadZone(factory, octree));
}

bool CollisionLoader::loadCollisionData(ZArchive* archive, const LevelLoaderComponentFactory& factory,
                                        CollisionContainer& container) {
  m_pResourceName = container.getResourceReference().getAsChar();
  beginLoad(archive);
  return endLoad(loadEntity(factory, container));
}

bool CollisionLoader::loadZone(const LevelLoaderComponentFactory& factory, CollisionOctree& octree) {
  for (;;) {
    const eCollisionIdType id = m_IdReader->readCollisionIdentifier(*m_pStreamReader);
    if (id == eCollFileEnd) break;
    int count = 0;
    switch (id) {
      case eCollVertexList:
        if (!m_pStreamReader->getInt(count)) {
          stop("vertex list without its count");
          return false;
        }
        if (octree.getVertexArray()) {
          stop("a second vertex list");
          return false;
        }
        if (!checkCount("vertex list", count, kVertexBytes, kVertexChars)) return false;
        octree.setVertexCount(count);
        m_VertexArray = octree.getVertexArray();
        readCollisionVertexList(*m_pStreamReader, factory, octree, count);
        break;
      case eCollPlanarPrimitiveList:
        if (!m_pStreamReader->getInt(count)) {
          stop("planar list without its count");
          return false;
        }
        if (octree.getPlanarArray()) {
          stop("a second planar list");
          return false;
        }
        if (!checkCount("planar list", count, kPolygonBytes, kPolygonChars)) return false;
        octree.allocatePlanarArray(count);
        m_PlanarArray = octree.getPlanarArray();
        readCollisionPlanarList(*m_pStreamReader, factory, octree, count);
        break;
      case eCollOctNode:
        readCollisionOctNode(*m_pStreamReader, factory, octree, nullptr);
        break;
      case eCollOctNodeCount:
      case eCollCTriCount:
      case eCollCQuadCount:
      case eCollLeafNodeCount:
        if (!m_pStreamReader->getInt(count)) {
          stop("a count item without its value");
          return false;
        }
        break;
      default:
        // Bogus, or an item a zone file does not take: passed over alone.
        break;
    }
    if (m_bStopped) return false;
    atTopLevel();
  }
  std::printf("End Depth: %i\n", depth);
  return true;
}

bool CollisionLoader::loadEntity(const LevelLoaderComponentFactory& factory, CollisionContainer& container) {
  m_bEndedAtClosingBrace = false;
  for (;;) {
    const eCollisionIdType id = m_IdReader->readCollisionIdentifier(*m_pStreamReader);
    if (id == eCollFileEnd) {
      m_bEndedAtClosingBrace = m_bAscii && static_cast<StreamReaderAscii*>(m_pStreamReader)->tokenIsEndSection();
      break;
    }
    int count = 0;
    switch (id) {
      case eCollVertexList:
        if (!m_pStreamReader->getInt(count)) {
          stop("vertex list without its count");
          return false;
        }
        if (container.getVertexArray()) {
          stop("a second vertex list");
          return false;
        }
        if (!checkCount("vertex list", count, kVertexBytes, kVertexChars)) return false;
        container.setVertexCount(count);
        m_VertexArray = container.getVertexArray();
        readCollisionVertexList(*m_pStreamReader, factory, container, count);
        break;
      case eCollSphere:
        if (!readCollisionSphere(*m_pStreamReader, factory, &container, nullptr)) return false;
        break;
      case eCollAABBox:
        if (!readCollisionAxisAlignedBoundingBox(*m_pStreamReader, factory, &container, nullptr)) return false;
        break;
      case eCollTSphere: {
        // Read under a stand-in parent so that it does not become the root.
        CollisionSphere holder;
        if (!readCollisionSphere(*m_pStreamReader, factory, nullptr, &holder)) return false;
        HierarchicalCollisionPrimitive* trigger = holder.getChild(0);
        holder.removeHierarchicalCollisionPrimitive(trigger);
        // A second trigger replaces the first.
        delete container.getTriggerVolume();
        container.setTriggerVolume(trigger);
        break;
      }
      case eCollOctNodeCount:
      case eCollCTriCount:
      case eCollCQuadCount:
      case eCollLeafNodeCount:
        if (!m_pStreamReader->getInt(count)) {
          stop("a count item without its value");
          return false;
        }
        break;
      default:
        break;
    }
    if (m_bStopped) return false;
    atTopLevel();
  }
  std::printf("End Depth: %i\n", depth);
  return true;
}

// ---- lists -------------------------------------------------------------------------------------

template <class Target>
bool CollisionLoader::readVertex(StreamReader& reader, const LevelLoaderComponentFactory& factory, Target& target) {
  ZVec3 value;
  if (!readVector(reader, value)) return false;
  ZVec3* vertex = factory.newVector3();
  if (!vertex) return false;
  *vertex = value;
  target.addVertex(vertex);
  return true;
}

template <class Target>
bool CollisionLoader::readVertexList(StreamReader& reader, const LevelLoaderComponentFactory& factory, Target& target,
                                     int count) {
  if (!reader.getBeginSection()) return false;
  int read = 0;
  for (;;) {
    const eCollisionIdType id = m_IdReader->readCollisionVertexListIdentifier(reader);
    if (id == eCollEndSection) break;
    if (id != eCollVertex || !readVertex(reader, factory, target)) return false;
    ++read;
  }
  if (read != count) std::printf("Error : Collision Vertex count does not match list count\n");
  return true;
}

bool CollisionLoader::readCollisionVertexList(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                              CollisionOctree& octree, int count) {
  return readVertexList(reader, factory, octree, count);
}

bool CollisionLoader::readCollisionVertexList(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                              CollisionContainer& container, int count) {
  return readVertexList(reader, factory, container, count);
}

bool CollisionLoader::readCollisionVertex(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                          CollisionOctree& octree) {
  return readVertex(reader, factory, octree);
}

bool CollisionLoader::readCollisionVertex(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                          CollisionContainer& container) {
  return readVertex(reader, factory, container);
}

bool CollisionLoader::readCollisionPlanarList(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                              CollisionOctree& octree, int count) {
  if (!reader.getBeginSection()) return false;
  int read = 0;
  for (;;) {
    const eCollisionIdType id = m_IdReader->readCollisionPlanarPrimitiveListIdentifier(reader);
    if (id == eCollEndSection) break;
    bool ok = false;
    if (id == eCollTri) {
      ok = readCollisionIndexedTriangle(reader, factory, octree);
    } else if (id == eCollQuad) {
      ok = readCollisionIndexedQuad(reader, factory, octree);
    }
    if (!ok) return false;
    ++read;
  }
  if (read != count) std::printf("Error : Collision Vertex count does not match list count\n");
  return true;
}

// ---- polygons ----------------------------------------------------------------------------------

bool CollisionLoader::readPolygonValues(StreamReader& reader, int count, int* indices, unsigned int& properties,
                                        float& friction) {
  for (int i = 0; i < count; ++i) {
    if (!reader.getInt(indices[i])) return false;
  }
  std::uint32_t bits;
  if (!reader.getu32(bits) || !readFloat(reader, friction)) return false;
  properties = bits;
  if (!m_VertexArray) {
    // The format's report; the polygon cannot be built without vertices.
    std::printf("No vertex array created\n");
    stop("a polygon before any vertex list");
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (indices[i] < 0 || indices[i] >= m_VertexArray->size()) {
      stop("vertex index %d outside the %d vertices read", indices[i], m_VertexArray->size());
      return false;
    }
  }
  return true;
}

bool CollisionLoader::readCollisionIndexedTriangle(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                                   CollisionOctree& octree) {
  IndexedCollisionTriangle* triangle = factory.newIndexedCollisionTriangle();
  if (!triangle) return false;
  int v[3];
  unsigned int properties;
  float friction;
  if (!readPolygonValues(reader, 3, v, properties, friction) || !m_PlanarArray) {
    delete triangle;
    return false;
  }
  triangle->setFriction(friction);
  triangle->setProperties(properties);
  triangle->setVertices(v[0], v[1], v[2]);
  triangle->setVertexArray(m_VertexArray);
  triangle->calculateNormal();
  octree.addPlanarCollisionPrimitive(triangle);
  return true;
}

bool CollisionLoader::readCollisionIndexedTriangle(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                                   HierarchicalCollisionPrimitive& volume) {
  IndexedCollisionTriangle* triangle = factory.newIndexedCollisionTriangle();
  if (!triangle) return false;
  int v[3];
  unsigned int properties;
  float friction;
  if (!readPolygonValues(reader, 3, v, properties, friction)) {
    delete triangle;
    return false;
  }
  triangle->setFriction(friction);
  triangle->setProperties(properties);
  triangle->setVertices(v[0], v[1], v[2]);
  triangle->setVertexArray(m_VertexArray);
  triangle->calculateNormal();
  volume.addCollisionPrimitive(triangle);
  return true;
}

bool CollisionLoader::readCollisionIndexedQuad(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                               CollisionOctree& octree) {
  IndexedCollisionQuad* quad = factory.newIndexedCollisionQuad();
  if (!quad) return false;
  int v[4];
  unsigned int properties;
  float friction;
  if (!readPolygonValues(reader, 4, v, properties, friction) || !m_PlanarArray) {
    delete quad;
    return false;
  }
  quad->setFriction(friction);
  quad->setProperties(properties);
  quad->setVertices(v[0], v[1], v[2], v[3]);
  quad->setVertexArray(m_VertexArray);
  quad->calculateNormal();
  octree.addPlanarCollisionPrimitive(quad);
  return true;
}

// ---- octree nodes ------------------------------------------------------------------------------

bool CollisionLoader::readCollisionOctNode(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                           CollisionOctree& octree, CollisionOctNode* parent) {
  ++depth;
  NestingGuard nesting(m_Nesting);
  if (m_Nesting > kMaxNesting) {
    stop("nodes and volumes nested deeper than %d", kMaxNesting);
    return false;
  }
  CollisionOctNode* node = factory.newCollisionOctNode();
  if (!node) return false;

  // The node type and the number after it are read and not used.
  m_IdReader->readCollisionOctNodeIdentifier(reader);
  int unused;
  if (!reader.getInt(unused) || !reader.getBeginSection()) {
    delete node;
    return false;
  }

  bool hasPolygons = false;
  bool haveMin = false, haveMax = false;
  ZVec3 minimum(0.0f, 0.0f, 0.0f), maximum(0.0f, 0.0f, 0.0f);
  for (;;) {
    const eCollisionIdType id = m_IdReader->readCollisionOctNodeIdentifier(reader);
    if (id == eCollEndSection) break;
    bool ok = false;
    switch (id) {
      case eCollPlanarIndex: {
        int number;
        if (!reader.getInt(number)) break;
        if (!m_PlanarArray) {
          stop("polygon number %d before any planar list", number);
          break;
        }
        if (number < 0 || number >= m_PlanarArray->size()) {
          stop("polygon number %d outside the %d polygons read", number, m_PlanarArray->size());
          break;
        }
        node->addPlanarCollisionPrimitive((*m_PlanarArray)[number]);
        hasPolygons = true;
        ok = true;
        break;
      }
      case eCollOctNode:
        if (hasPolygons) std::printf("can't have primitives in same node as children nodes\n");
        ok = readCollisionOctNode(reader, factory, octree, node);
        break;
      case eCollMin:
        ok = readVector(reader, minimum);
        haveMin = ok;
        break;
      case eCollMax:
        ok = readVector(reader, maximum);
        haveMax = ok;
        break;
      case eCollPosition: {
        ZVec3 centre;
        ok = readVector(reader, centre);
        break;
      }
      default:
        break;
    }
    if (!ok) {
      delete node;
      return false;
    }
  }

  if (!haveMin || !haveMax || minimum.x > maximum.x || minimum.y > maximum.y || minimum.z > maximum.z) {
    stop("an octree node's MIN is missing or above its MAX");
    delete node;
    return false;
  }
  node->getBoundingBox().setSides(maximum.y, minimum.y, minimum.x, maximum.x, minimum.z, maximum.z);
  if (parent) {
    parent->addChildOctNode(node);
  } else {
    octree.setOctNode(node);
  }
  --depth;
  return true;
}

// ---- volumes -----------------------------------------------------------------------------------

bool CollisionLoader::attachVolume(HierarchicalCollisionPrimitive* volume, CollisionContainer* container,
                                   HierarchicalCollisionPrimitive* parent) {
  if (parent) return parent->addHierarchicalCollisionPrimitive(volume);
  if (container) {
    // A later top-level volume replaces the earlier one.
    delete container->removeHierarchicalCollisionPrimitive();
    return container->setCollisionPrimitive(volume);
  }
  delete volume;
  return false;
}

bool CollisionLoader::readVolumeChild(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                      eCollisionIdType id, HierarchicalCollisionPrimitive& volume) {
  switch (id) {
    case eCollSphere:
      return readCollisionSphere(reader, factory, nullptr, &volume);
    case eCollAABBox:
      return readCollisionAxisAlignedBoundingBox(reader, factory, nullptr, &volume);
    case eCollOrientedBBox:
      return readCollisionOrientedBoundingBox(reader, factory, &volume);
    case eCollTri:
      return readCollisionIndexedTriangle(reader, factory, volume);
    case eCollProperties: {
      int bits;
      if (!reader.getInt(bits)) return false;
      volume.setProperties(static_cast<std::uint32_t>(bits));
      return true;
    }
    default:
      return false;
  }
}

bool CollisionLoader::readCollisionSphere(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                          CollisionContainer* container, HierarchicalCollisionPrimitive* parent) {
  std::printf("Read Collision Sphere\n");
  NestingGuard nesting(m_Nesting);
  if (m_Nesting > kMaxNesting) {
    stop("nodes and volumes nested deeper than %d", kMaxNesting);
    return false;
  }
  CollisionSphere* sphere = factory.newCollisionSphere();
  if (!sphere) return false;
  if (!reader.getBeginSection()) {
    delete sphere;
    return false;
  }
  sphere->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  bool haveRadius = false;
  for (;;) {
    const eCollisionIdType id = m_IdReader->readCollisionSphereIdentifier(reader);
    if (id == eCollEndSection) break;
    bool ok;
    if (id == eCollPosition) {
      ZVec3 position;
      ok = readVector(reader, position);
      if (ok) sphere->setPosition(position);
    } else if (id == eCollRadius) {
      float radius;
      ok = readFloat(reader, radius);
      if (ok) sphere->setRadius(radius);
      haveRadius = haveRadius || ok;
    } else {
      ok = readVolumeChild(reader, factory, id, *sphere);
    }
    if (!ok) {
      delete sphere;
      return false;
    }
  }
  if (!haveRadius) {
    stop("a sphere without RADIUS");
    delete sphere;
    return false;
  }
  return attachVolume(sphere, container, parent);
}

bool CollisionLoader::readCollisionAxisAlignedBoundingBox(StreamReader& reader,
                                                          const LevelLoaderComponentFactory& factory,
                                                          CollisionContainer* container,
                                                          HierarchicalCollisionPrimitive* parent) {
  NestingGuard nesting(m_Nesting);
  if (m_Nesting > kMaxNesting) {
    stop("nodes and volumes nested deeper than %d", kMaxNesting);
    return false;
  }
  CollisionBoxAxisAligned* box = factory.newCollisionBoxAxisAligned();
  if (!box) return false;
  if (!reader.getBeginSection()) {
    delete box;
    return false;
  }
  bool haveMin = false, haveMax = false;
  ZVec3 minimum(0.0f, 0.0f, 0.0f), maximum(0.0f, 0.0f, 0.0f);
  for (;;) {
    const eCollisionIdType id = m_IdReader->readCollisionAABBoxIdentifier(reader);
    if (id == eCollEndSection) break;
    bool ok;
    if (id == eCollMin) {
      ok = haveMin = readVector(reader, minimum);
    } else if (id == eCollMax) {
      ok = haveMax = readVector(reader, maximum);
    } else {
      ok = readVolumeChild(reader, factory, id, *box);
    }
    if (!ok) {
      delete box;
      return false;
    }
  }
  if (!haveMin || !haveMax || minimum.x > maximum.x || minimum.y > maximum.y || minimum.z > maximum.z) {
    stop("a box's MIN is missing or above its MAX");
    delete box;
    return false;
  }
  box->setSides(maximum.y, minimum.y, minimum.x, maximum.x, minimum.z, maximum.z);
  return attachVolume(box, container, parent);
}

bool CollisionLoader::readCollisionOrientedBoundingBox(StreamReader& reader,
                                                       const LevelLoaderComponentFactory& factory,
                                                       HierarchicalCollisionPrimitive* parent) {
  NestingGuard nesting(m_Nesting);
  if (m_Nesting > kMaxNesting) {
    stop("nodes and volumes nested deeper than %d", kMaxNesting);
    return false;
  }
  CollisionBoxOriented* box = factory.newCollisionBoxOriented();
  if (!box) return false;
  if (!reader.getBeginSection()) {
    delete box;
    return false;
  }
  bool haveMatrix = false;
  for (;;) {
    const eCollisionIdType id = m_IdReader->readCollisionOrientedBBoxIdentifier(reader);
    if (id == eCollEndSection) break;
    bool ok;
    if (id == eCollMatrix) {
      ZMatrix4 matrix;
      ok = reader.getBeginSection();
      for (int row = 0; ok && row < 4; ++row) {
        for (int column = 0; ok && column < 4; ++column) ok = readFloat(reader, matrix.m_m[row][column]);
      }
      ok = ok && reader.dumpSection();
      if (ok) box->setMatrix(matrix);
      haveMatrix = haveMatrix || ok;
    } else {
      ok = readVolumeChild(reader, factory, id, *box);
    }
    if (!ok) {
      delete box;
      return false;
    }
  }
  if (!haveMatrix) {
    stop("an oriented box without TRANSFORM");
    delete box;
    return false;
  }
  return attachVolume(box, nullptr, parent);
}
