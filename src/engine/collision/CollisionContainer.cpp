/*
 * Holds the volumes and vertices of one entity collision until a caller takes them or the
 * destructor frees them. A loader fills it through the setters, with setVertexCount called before
 * the first addVertex. The remove methods clear their field as they hand a pointer over, which
 * keeps the destructor from deleting it a second time.
 */
#include "CollisionContainer.h"

#include <cstdio>

#include "CollisionLoader.h"
#include "HierarchicalCollisionPrimitive.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "SRBMemory.h"
#include "ZVec3.h"

void deleteCollisionVertexArray(ZArray<ZVec3*>* vertices) {
  if (!vertices) return;
  for (int i = 0; i < vertices->size(); ++i) delete (*vertices)[i];
  delete vertices;
}

CollisionContainer::CollisionContainer()
    : m_TriggerVolume(nullptr), m_pCollisionPrimitive(nullptr), m_VertexArray(nullptr) {}

CollisionContainer::~CollisionContainer() {
  // The volumes first: their triangles point into the vertices.
  delete m_pCollisionPrimitive;
  m_pCollisionPrimitive = nullptr;
  delete m_TriggerVolume;
  m_TriggerVolume = nullptr;
  deleteCollisionVertexArray(m_VertexArray);
  m_VertexArray = nullptr;
}

bool CollisionContainer::setCollisionPrimitive(HierarchicalCollisionPrimitive* primitive) {
  m_pCollisionPrimitive = primitive;
  return true;
}

HierarchicalCollisionPrimitive* CollisionContainer::removeHierarchicalCollisionPrimitive() {
  HierarchicalCollisionPrimitive* primitive = m_pCollisionPrimitive;
  m_pCollisionPrimitive = nullptr;
  return primitive;
}

void CollisionContainer::setResourceReference(const ZString& name) {
  // The array size of 32 includes the terminator: 31 characters pass, 32 are refused.
  if (name.getLength() >= static_cast<int>(ZSizedString<32>::ARRAY_SIZE)) {
    std::printf("Error : collision resource name \"%s\" is longer than 31 characters\n", name.getAsChar());
    // Clears an earlier name too, so a refused one cannot leave the old reference in place.
    m_ResourceReference = "";
    return;
  }
  m_ResourceReference = name;
  m_ResourceReference.makeLowercase();
}

void CollisionContainer::setVertexCount(int count) {
  ZASSERT(!m_VertexArray);
  if (m_VertexArray) return;
  // A negative count is treated as zero; the count only reserves room, and addVertex appends the
  // entries.
  m_VertexArray = SRB_NEW VertexArray(count > 0 ? count : 0);
}

void CollisionContainer::addVertex(ZVec3* vertex) {
  ZASSERT(m_VertexArray != NULL, "Error : VertexArray not created yet.  Must call setVertexCount first.");
  if (!m_VertexArray) {
    // Ownership passes to the container even on this path, so the caller must not use the vertex
    // afterwards.
    delete vertex;
    return;
  }
  m_VertexArray->addItem(vertex);
}

CollisionContainer::VertexArray* CollisionContainer::removeVertexArray() {
  VertexArray* vertices = m_VertexArray;
  m_VertexArray = nullptr;
  return vertices;
}

bool CollisionContainer::loadFromArchive(ZArchive* archive, CollisionLoader* loader) {
  QuimblesLevelLoaderComponentFactory factory;
  if (loader) return loader->loadCollisionData(archive, factory, *this);
  // This loader and the factory live only for the call.
  CollisionLoader own;
  return own.loadCollisionData(archive, factory, *this);
}
