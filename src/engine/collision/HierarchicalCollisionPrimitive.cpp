/*
 * Places a tree of collision volumes in an owner's frame and manages the memory of its children,
 * leaf primitives and adopted vertices. Frame pointers and moves are passed recursively down the
 * child lists, while getLinkedPosition combines local position and frame only when a world
 * position is asked for. Each list is created together with its member iterator on first
 * insertion, so testing one pointer of the pair is enough. Internal walks use local iterators and
 * leave the position of the member ones alone.
 */
#include "HierarchicalCollisionPrimitive.h"

#include "CollisionContainer.h"
#include "SRBMemory.h"
#include "ZMatrix4.h"

HierarchicalCollisionPrimitive::HierarchicalCollisionPrimitive()
    : m_pParentScale(nullptr),
      m_pHierarchicalIterator(nullptr),
      m_pHierarchicalList(nullptr),
      m_pPrimitiveList(nullptr),
      m_pPrimitiveIterator(nullptr),
      m_Position(0.0f, 0.0f, 0.0f),
      m_pParentPosition(nullptr),
      m_pParentRotation(nullptr),
      m_pAdoptedVertices(nullptr) {}

HierarchicalCollisionPrimitive::~HierarchicalCollisionPrimitive() {
  if (m_pHierarchicalList) {
    // Each child is unlinked before it is deleted, and its own destructor frees the levels below.
    // The iterator goes before the list it was built on.
    HierarchicalCollisionPrimitive* child = nullptr;
    while (!m_pHierarchicalList->isEmpty() && m_pHierarchicalList->removeFromHead(&child)) delete child;
    delete m_pHierarchicalIterator;
    delete m_pHierarchicalList;
    m_pHierarchicalIterator = nullptr;
    m_pHierarchicalList = nullptr;
  }
  if (m_pPrimitiveList) {
    CollisionPrimitive* primitive = nullptr;
    while (!m_pPrimitiveList->isEmpty() && m_pPrimitiveList->removeFromHead(&primitive)) delete primitive;
    delete m_pPrimitiveIterator;
    delete m_pPrimitiveList;
    m_pPrimitiveIterator = nullptr;
    m_pPrimitiveList = nullptr;
  }
  // Last, because leaf triangles may still refer to these vertices until they are deleted above.
  deleteCollisionVertexArray(m_pAdoptedVertices);
  m_pAdoptedVertices = nullptr;
}

void HierarchicalCollisionPrimitive::adoptVertexArray(ZArray<ZVec3*>* vertices) {
  // Without this test, adopting the held array again would free it and then keep the dangling
  // pointer.
  if (vertices == m_pAdoptedVertices) return;
  deleteCollisionVertexArray(m_pAdoptedVertices);
  m_pAdoptedVertices = vertices;
}

void HierarchicalCollisionPrimitive::render() {
  if (m_pHierarchicalList) {
    for (HierarchicalIterator it(*m_pHierarchicalList); !it.isDone(); it.next()) it.currentItem()->render();
  }
  if (m_pPrimitiveList) {
    for (PrimitiveIterator it(*m_pPrimitiveList); !it.isDone(); it.next()) it.currentItem()->render();
  }
}

float HierarchicalCollisionPrimitive::getMaxSize() const { return 0.0f; }

float HierarchicalCollisionPrimitive::getFirstChildMaxSize() const {
  const HierarchicalCollisionPrimitive* first = getChild(0);
  return first ? first->getMaxSize() : 0.0f;
}

// Every volume needs the delta itself, because local positions are relative to the owner and not
// to the parent volume; moving only the top would leave the children behind. Leaf primitives are
// not touched.
void HierarchicalCollisionPrimitive::movePrimitive(ZVec3& delta, ZMatrix4* rotation) {
  m_Position += delta;
  if (!m_pHierarchicalList) return;
  for (HierarchicalIterator it(*m_pHierarchicalList); !it.isDone(); it.next())
    it.currentItem()->movePrimitive(delta, rotation);
}

void HierarchicalCollisionPrimitive::setpParentPosition(ZVec3* position) {
  m_pParentPosition = position;
  if (!m_pHierarchicalList) return;
  for (HierarchicalIterator it(*m_pHierarchicalList); !it.isDone(); it.next())
    it.currentItem()->setpParentPosition(position);
}

void HierarchicalCollisionPrimitive::setpParentRotation(ZMatrix4* rotation) {
  m_pParentRotation = rotation;
  if (!m_pHierarchicalList) return;
  for (HierarchicalIterator it(*m_pHierarchicalList); !it.isDone(); it.next())
    it.currentItem()->setpParentRotation(rotation);
}

void HierarchicalCollisionPrimitive::setpParentScale(ZVec3* scale) {
  m_pParentScale = scale;
  if (!m_pHierarchicalList) return;
  for (HierarchicalIterator it(*m_pHierarchicalList); !it.isDone(); it.next())
    it.currentItem()->setpParentScale(scale);
}

// The two diagonal elements are cosines of how far the forward and up axes have turned. With the
// limit 0.99, a turn of up to about 8 degrees around a single axis counts as identity.
bool HierarchicalCollisionPrimitive::nearIdentity(const ZMatrix4& rotation, float limit) {
  return rotation.getForwardVec().z >= limit && rotation.getUpVec().y >= limit;
}

// Needs a parent position, which getGlobalPosition checks first; rotation and scale may each be
// null.
ZVec3 HierarchicalCollisionPrimitive::getLinkedPosition() const {
  ZVec3 result = m_Position;
  if (m_pParentRotation && !nearIdentity(*m_pParentRotation, 0.99f)) {
    ZVec3 turned;
    m_pParentRotation->rotatePoint(result, turned);
    result = turned;
  }
  // Scaling comes after the turn and so acts along world axes. A local (1, 0, 0) turned onto the z
  // axis with scale (2, 1, 3) ends 3 away from the parent position, not 2.
  if (m_pParentScale) {
    result.x *= m_pParentScale->x;
    result.y *= m_pParentScale->y;
    result.z *= m_pParentScale->z;
  }
  result += *m_pParentPosition;
  return result;
}

// The child does not receive this volume's frame pointers here. Call the setpParent setters after
// the tree is assembled, or set the child's frame separately.
bool HierarchicalCollisionPrimitive::addHierarchicalCollisionPrimitive(HierarchicalCollisionPrimitive* child) {
  if (!m_pHierarchicalList) {
    m_pHierarchicalList = SRB_NEW HierarchicalList();
    m_pHierarchicalIterator = SRB_NEW HierarchicalIterator(*m_pHierarchicalList);
  }
  m_pHierarchicalIterator->insertItem(child);
  return true;
}

bool HierarchicalCollisionPrimitive::removeHierarchicalCollisionPrimitive(HierarchicalCollisionPrimitive* child) {
  if (!m_pHierarchicalList) return false;
  // Only the link is removed, so ownership returns to the caller, who must delete the child or add
  // it elsewhere.
  if (m_pHierarchicalIterator->findItem(child, true)) m_pHierarchicalIterator->removeCurrent();
  return true;
}

bool HierarchicalCollisionPrimitive::addCollisionPrimitive(CollisionPrimitive* primitive) {
  if (!m_pPrimitiveList) {
    m_pPrimitiveList = SRB_NEW PrimitiveList();
    m_pPrimitiveIterator = SRB_NEW PrimitiveIterator(*m_pPrimitiveList);
  }
  m_pPrimitiveIterator->insertItem(primitive);
  return true;
}

CollisionPrimitive* HierarchicalCollisionPrimitive::getCurrentPrimitive() {
  if (!m_pPrimitiveIterator || m_pPrimitiveIterator->isDone()) return this;
  return m_pPrimitiveIterator->currentItem();
}

bool HierarchicalCollisionPrimitive::hasChildren() const {
  return m_pHierarchicalList && !m_pHierarchicalList->isEmpty();
}

void HierarchicalCollisionPrimitive::toHierarchicalHead() {
  if (m_pHierarchicalIterator) m_pHierarchicalIterator->first();
}

// False means the walk is over. Loops must use this result, since getCurrentHierarchicalPrimitive
// then returns this volume and never signals the end with null.
bool HierarchicalCollisionPrimitive::toHierarchicalNext() {
  if (!m_pHierarchicalIterator) return false;
  m_pHierarchicalIterator->next();
  return !m_pHierarchicalIterator->isDone();
}

HierarchicalCollisionPrimitive* HierarchicalCollisionPrimitive::getCurrentHierarchicalPrimitive() {
  if (!m_pHierarchicalIterator || m_pHierarchicalIterator->isDone()) return this;
  return m_pHierarchicalIterator->currentItem();
}

HierarchicalCollisionPrimitive* HierarchicalCollisionPrimitive::getChild(int index) const {
  if (!m_pHierarchicalList || index < 0) return nullptr;
  for (HierarchicalIterator it(*m_pHierarchicalList); !it.isDone(); it.next()) {
    // The index counts down along the list: for 2 it is compared as 2, 1, 0, so the third child
    // from the head is returned.
    if (index-- == 0) return it.currentItem();
  }
  return nullptr;
}
