#include "CollisionOctree.h"

#include <algorithm>
#include <cstdio>

#include "CollisionLoader.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "Level.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "RWWrapper.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "ZFileManagerPS2.h"
#include "ZMemoryArchive.h"
#include "ZStdLib.h"

namespace {

// The state of the first-hit queries: the best polygon, parameter and hit
// point so far.
PlanarCollisionPrimitive* pCollided = nullptr;
float firsttime = 9999999.0f;
ZVec3 resultvec(0.0f, 0.0f, 0.0f);

// Visits the nodes that the query shape (a ray or a segment) meets; Hit
// tests a box or a polygon.
template <class Hit>
void visitFirstHit(const CollisionOctNode& node, Hit hit) {
  const unsigned int children = node.getNumChildOctNodes();
  if (children > 0) {
    for (unsigned int i = 0; i < children; ++i) {
      const CollisionOctNode& child = *node.getChildOctNode(i);
      ZVec3 point;
      float t;
      if (hit(child.getBoundingBox(), point, t)) visitFirstHit(child, hit);
    }
    return;
  }
  const unsigned int polygons = node.getNumPlanarCollisionPrimitives();
  for (unsigned int i = 0; i < polygons; ++i) {
    PlanarCollisionPrimitive* polygon = node.getPlanarCollisionPrimitive(i);
    ZVec3 point;
    float t;
    if (hit(*polygon, point, t) && t < firsttime) {
      pCollided = polygon;
      firsttime = t;
      resultvec = point;
    }
  }
}

// One sphere gathering: the caller's list (or, in the older builds, its
// kept array) and sphere, with the sphere's world centre and radius taken
// once (the node box test reads no other state of the sphere), and whether
// it is a single sphere (no children), which the polygons then test
// themselves, as the sphere's own test would hand them.
template <class Found>
struct SphereQuery {
  Found& list;
  CollisionSphere& sphere;
  ZVec3 centre;
  float radius;
  bool single;
};

bool holds(ZSList<PlanarCollisionPrimitive*>& list, PlanarCollisionPrimitive* polygon) {
  ZSListIterator<PlanarCollisionPrimitive*> it(list);
  return it.findItem(polygon, true);
}
// The list form puts each polygon at the head.
void add(ZSList<PlanarCollisionPrimitive*>& list, PlanarCollisionPrimitive* polygon) { list.insertItem(polygon); }
#if defined(QUIMBLES_OLDER)
bool holds(std::vector<PlanarCollisionPrimitive*>& found, PlanarCollisionPrimitive* polygon) {
  return std::find(found.begin(), found.end(), polygon) != found.end();
}
// The array form appends: read from its end it is the list form's order.
void add(std::vector<PlanarCollisionPrimitive*>& found, PlanarCollisionPrimitive* polygon) {
  found.push_back(polygon);
}
#endif

// Tests a leaf's polygons in order; the first visit of a touched polygon
// adds it.
template <class Found>
inline void gatherPolygons(PlanarCollisionPrimitive* const* polygon, unsigned int polygons,
                           SphereQuery<Found>& query) {
  for (unsigned int i = 0; i < polygons; ++i) {
    const bool touches = query.single ? polygon[i]->IsIntersecting(query.sphere, false)
                                      : query.sphere.IsIntersecting(*polygon[i], false);
    if (!touches) continue;
    if (holds(query.list, polygon[i])) continue;
    polygon[i]->setCollisionPriority(CollisionPrimitive::kUntestedPriority);
    add(query.list, polygon[i]);
  }
}
template <class Found>
inline void gatherLeaf(const CollisionOctNode& leaf, SphereQuery<Found>& query) {
  gatherPolygons(leaf.getPlanarCollisionPrimitives(), leaf.getNumPlanarCollisionPrimitives(), query);
}

// Visits the child nodes in array order, entering each whose box the sphere
// meets (a leaf's polygons are gathered in place), depth first.
template <class Found>
void visitSphere(const CollisionOctNode& node, SphereQuery<Found>& query) {
  const unsigned int children = node.getNumChildOctNodes();
  if (children == 0) {
    gatherLeaf(node, query);
    return;
  }
  CollisionOctNode* const* child = node.getChildOctNodes();
  for (unsigned int i = 0; i < children; ++i) {
    const CollisionOctNode& next = *child[i];
    if (!next.getBoundingBox().isIntersecting(query.centre, query.radius)) continue;
    if (next.getNumChildOctNodes() > 0)
      visitSphere(next, query);
    else
      gatherLeaf(next, query);
  }
}

#if defined(QUIMBLES_OLDER)
// The same walk over the laid-out tree: node `index`'s children are
// entered in order where their boxes meet the sphere (the node's own box
// is not tested), a leaf's polygons gathered in place.
template <class Found>
void visitSphere(const CollisionOctree::FlatNode* nodes, PlanarCollisionPrimitive* const* polygons, uint32_t index,
                 SphereQuery<Found>& query) {
  const CollisionOctree::FlatNode& node = nodes[index];
  if (node.leaf) {
    gatherPolygons(polygons + node.first, node.count, query);
    return;
  }
  const uint32_t end = node.first + node.count;
  for (uint32_t i = node.first; i < end; ++i) {
    const CollisionOctree::FlatNode& next = nodes[i];
    if (!CollisionBoxAxisAligned::isIntersecting(next.centre, next.half, next.empty, query.centre, query.radius))
      continue;
    if (next.leaf)
      gatherPolygons(polygons + next.first, next.count, query);
    else
      visitSphere(nodes, polygons, i, query);
  }
}
#endif

// A resource name that is a plain file name: no separator, device or "..".
bool plainName(const ZString& name) {
  const char* text = name.getAsChar();
  if (name.getLength() == 0) return false;
  return !zstrchr(text, '/') && !zstrchr(text, '\\') && !zstrchr(text, ':') && !zstrstr(text, "..");
}

}  // namespace

// ---- CollisionOctNode ----------------------------------------------------------------------------

CollisionOctNode::CollisionOctNode() : m_pChildOctNodeArray(nullptr), m_pPrimitiveArray(nullptr) {}

CollisionOctNode::~CollisionOctNode() {
  if (m_pChildOctNodeArray) {
    for (int i = 0; i < m_pChildOctNodeArray->size(); ++i) delete (*m_pChildOctNodeArray)[i];
    delete m_pChildOctNodeArray;
    m_pChildOctNodeArray = nullptr;
  }
  delete m_pPrimitiveArray;
  m_pPrimitiveArray = nullptr;
}

void CollisionOctNode::addChildOctNode(CollisionOctNode* node) {
  if (!m_pChildOctNodeArray) m_pChildOctNodeArray = SRB_NEW ZArray<CollisionOctNode*>(8);
  m_pChildOctNodeArray->addItem(node);
}

void CollisionOctNode::addPlanarCollisionPrimitive(PlanarCollisionPrimitive* primitive) {
  if (!m_pPrimitiveArray) m_pPrimitiveArray = SRB_NEW ZArray<PlanarCollisionPrimitive*>(8);
  // Room doubles from 8 on, so a leaf of n polygons is built with about
  // log2(n) blocks instead of the array's own steps of a tenth.
  const int count = m_pPrimitiveArray->size();
  if (count >= 8 && (count & (count - 1)) == 0) m_pPrimitiveArray->resize(count * 2);
  m_pPrimitiveArray->addItem(primitive);
}

void CollisionOctNode::addPlanarCollisionPrimitives(PlanarCollisionPrimitive* const* primitives, int count) {
  if (count <= 0) return;
  if (!m_pPrimitiveArray) m_pPrimitiveArray = SRB_NEW ZArray<PlanarCollisionPrimitive*>(count > 8 ? count : 8);
  // One growth at most, then the new elements in place.
  const int first = m_pPrimitiveArray->add(count);
  PlanarCollisionPrimitive** slots = &(*m_pPrimitiveArray)[first];
  for (int i = 0; i < count; ++i) slots[i] = primitives[i];
}

#if defined(QUIMBLES_VARIANT_LATE2)
void CollisionOctNode::render() {
  // The arrays' own access asserts each index within them.
  if (m_pChildOctNodeArray)
    for (int i = 0; i < m_pChildOctNodeArray->size(); ++i) (*m_pChildOctNodeArray)[i]->render();
  if (m_pPrimitiveArray)
    for (int i = 0; i < m_pPrimitiveArray->size(); ++i) (*m_pPrimitiveArray)[i]->render();
}

void CollisionOctree::render() {
  if (m_pRootNode) m_pRootNode->render();
}
#endif

// ---- CollisionOctree -----------------------------------------------------------------------------

CollisionOctree::CollisionOctree() : m_pRootNode(nullptr), m_pPrimitiveArray(nullptr), m_VertexArray(nullptr) {}

CollisionOctree::~CollisionOctree() { unload(); }

void CollisionOctree::unload() {
  if (m_VertexArray) {
    for (int i = 0; i < m_VertexArray->size(); ++i) delete (*m_VertexArray)[i];
    delete m_VertexArray;
    m_VertexArray = nullptr;
  }
  if (m_pPrimitiveArray) {
    for (int i = 0; i < m_pPrimitiveArray->size(); ++i) delete (*m_pPrimitiveArray)[i];
    delete m_pPrimitiveArray;
    m_pPrimitiveArray = nullptr;
  }
  delete m_pRootNode;
  m_pRootNode = nullptr;
#if defined(QUIMBLES_OLDER)
  layOut();
#endif
}

PlanarCollisionPrimitive* CollisionOctree::getFirstRayIntersection(ZVec3& result, float& t, const CollisionRay& ray) {
  if (!m_pRootNode) return nullptr;
  pCollided = nullptr;
  firsttime = 9999999.0f;
  resultvec.set(0.0f, 0.0f, 0.0f);
  visitFirstHit(*m_pRootNode, [&ray](const CollisionPrimitive& shape, ZVec3& point, float& at) {
    return shape.isIntersectingWithRay(point, at, ray);
  });
  result = resultvec;
  t = firsttime;
  return pCollided;
}

PlanarCollisionPrimitive* CollisionOctree::getFirstLineSegmentIntersection(ZVec3& result, float& t,
                                                                          const LineSegment3D& lineseg) {
  if (!m_pRootNode) return nullptr;
  pCollided = nullptr;
  firsttime = 9999999.0f;
  resultvec.set(0.0f, 0.0f, 0.0f);
  visitFirstHit(*m_pRootNode, [&lineseg](const CollisionPrimitive& shape, ZVec3& point, float& at) {
    return shape.isIntersectingWithLineSegment(point, at, lineseg);
  });
  result = resultvec;
  t = firsttime;
  return pCollided;
}

bool CollisionOctree::getAllSphereColliders(ZSList<PlanarCollisionPrimitive*>& list, CollisionSphere& sphere) const {
  if (!m_pRootNode) return false;
  SphereQuery<ZSList<PlanarCollisionPrimitive*>> query{list, sphere, sphere.getGlobalPosition(), sphere.getRadius(),
                                                        !sphere.hasChildren()};
#if defined(QUIMBLES_OLDER)
  visitSphere(m_FlatNodes.data(), m_FlatPolygons.data(), 0, query);
#else
  visitSphere(*m_pRootNode, query);
#endif
  return true;
}

#if defined(QUIMBLES_OLDER)
bool CollisionOctree::getAllSphereColliders(std::vector<PlanarCollisionPrimitive*>& found,
                                            CollisionSphere& sphere) const {
  found.clear();
  if (!m_pRootNode) return false;
  SphereQuery<std::vector<PlanarCollisionPrimitive*>> query{found, sphere, sphere.getGlobalPosition(),
                                                            sphere.getRadius(), !sphere.hasChildren()};
  visitSphere(m_FlatNodes.data(), m_FlatPolygons.data(), 0, query);
  return true;
}

void CollisionOctree::layOut() {
  m_FlatNodes.clear();
  m_FlatPolygons.clear();
  if (!m_pRootNode) return;
  // Breadth first, so that each node's children lie side by side; `source`
  // holds the node each record was made from.
  std::vector<const CollisionOctNode*> source;
  auto record = [this, &source](const CollisionOctNode& node) {
    const CollisionBoxAxisAligned& box = node.getBoundingBox();
    m_FlatNodes.push_back(CollisionOctree::FlatNode{box.getGlobalPosition(), box.getBoundingVector(), 0, 0,
                                                    node.getNumChildOctNodes() == 0, box.isEmpty()});
    source.push_back(&node);
  };
  record(*m_pRootNode);
  for (size_t i = 0; i < source.size(); ++i) {
    const CollisionOctNode& node = *source[i];
    if (m_FlatNodes[i].leaf) {
      const unsigned int count = node.getNumPlanarCollisionPrimitives();
      PlanarCollisionPrimitive* const* polygon = node.getPlanarCollisionPrimitives();
      m_FlatNodes[i].first = static_cast<uint32_t>(m_FlatPolygons.size());
      m_FlatNodes[i].count = count;
      m_FlatPolygons.insert(m_FlatPolygons.end(), polygon, polygon + count);
      continue;
    }
    const unsigned int count = node.getNumChildOctNodes();
    CollisionOctNode* const* child = node.getChildOctNodes();
    m_FlatNodes[i].first = static_cast<uint32_t>(m_FlatNodes.size());
    m_FlatNodes[i].count = count;
    for (unsigned int c = 0; c < count; ++c) record(*child[c]);
  }
}
#endif

void CollisionOctree::setResourceReference(const ZString& name) {
  if (name.getLength() >= static_cast<int>(decltype(m_ResourceReference)::ARRAY_SIZE)) {
    std::printf("Error : collision file name \"%s\" is longer than 31 characters\n", name.getAsChar());
    m_ResourceReference = "";
    return;
  }
  m_ResourceReference = name;
  m_ResourceReference.makeLowercase();
}

void CollisionOctree::setVertexCount(int count) {
  ZASSERT(!m_VertexArray);
  if (m_VertexArray) return;
  m_VertexArray = SRB_NEW VertexArray(count > 0 ? count : 0);
}

void CollisionOctree::addVertex(ZVec3* vertex) {
  ZASSERT(m_VertexArray != NULL, "Error : VertexArray not created yet.  Must call setVertexCount first.");
  if (!m_VertexArray) {
    delete vertex;
    return;
  }
  m_VertexArray->addItem(vertex);
}

bool CollisionOctree::allocatePlanarArray(int count) {
  if (m_pPrimitiveArray) return false;
  m_pPrimitiveArray = SRB_NEW PlanarArray(count > 0 ? count : 0);
  return true;
}

void CollisionOctree::addPlanarCollisionPrimitive(PlanarCollisionPrimitive* primitive) {
  ZASSERT(m_pPrimitiveArray != NULL, "Error : m_pPrimitiveArray not created yet.  Must call allocateArray first");
  if (!m_pPrimitiveArray) {
    delete primitive;
    return;
  }
  m_pPrimitiveArray->addItem(primitive);
}

void CollisionOctree::setOctNode(CollisionOctNode* node) {
  if (m_pRootNode && m_pRootNode != node) delete m_pRootNode;
  m_pRootNode = node;
#if defined(QUIMBLES_OLDER)
  layOut();
#endif
}

bool CollisionOctree::loadFromMemory(void* data, int length) {
  ZMemoryArchiveReader* archive = SRB_NEW ZMemoryArchiveReader(data, length);
  bool parsed;
  {
    CollisionLoader loader;
    QuimblesLevelLoaderComponentFactory factory;
    parsed = loader.loadCollisionData(archive, factory, *this);
  }
  archive->close();
  delete archive;
  return parsed;
}

bool CollisionOctree::load() {
  if (!plainName(m_ResourceReference)) {
    std::printf("Error : collision octree refuses the resource name \"%s\"\n", m_ResourceReference.getAsChar());
    return false;
  }

  // The level package's copy first. Without the RenderWare layer there is
  // no package.
  if (RWWrapper* layer = RWWrapper::existingInstance()) {
    unsigned int length = 0;
    if (unsigned char* data = layer->getLevelCollision(m_ResourceReference, &length)) {
      const bool parsed = loadFromMemory(data, static_cast<int>(length));
      const bool result = layer->nukeLevelCollision(m_ResourceReference);
      ZASSERT(result, "Error : can't nuke level collision file");
      (void)result;
      return parsed;
    }
  }

  SRBFilename name("LEVELS/");
  name += Level::instance()->getName();
  name += "/Coll/";
  name += m_ResourceReference;
  name += ".crb";
  ZFileManagerPS2 files;
  ZArchive* file = files.createFileReader(name.getAsChar(), 0);
  if (!file) return false;

  const int size = file->getTotalSize();
  if (size < 0) {
    file->close();
    delete file;
    return false;
  }
  if (SRBMemory::isXLMA(static_cast<unsigned>(size))) SRBMemory::hintXLMA(5);
  char* buffer = SRB_NEW char[size > 0 ? size : 1];
  file->serialize(buffer, size);
  const bool read = file->close();
  delete file;
  bool parsed = false;
  if (read) {
    parsed = loadFromMemory(buffer, size);
  } else {
    std::printf("Error : collision file \"%s\" could not be read\n", name.getAsChar());
  }
  delete[] buffer;
  return parsed;
}
