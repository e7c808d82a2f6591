/*
 * Builds a portal's polygon corner by corner, then tests entities against it and routes those that
 * pass. The corner count drives the set-up: derived values are filled in as it reaches three and
 * four, and the passage test refuses until then. A successful test leads into the hand-over, which
 * compares the two zones' groups to choose between a plain zone move and a passage stored with the
 * level.
 */
#include "ZoneConnection.h"

#include "HierarchicalCollisionPrimitive.h"
#include "Level.h"
#include "SceneEntity.h"
#include "ZCore.h"
#include "Zone.h"

ZoneConnection::ZoneConnection() : m_pFromZone(nullptr), m_pToZone(nullptr), m_LoadVertexCount(0) {
  m_RWSphere.center = RwV3d{0.0f, 0.0f, 0.0f};
  m_RWSphere.radius = 0.0f;
  // Corners not yet loaded read as the origin; the normal is zero until
  // the third corner is set.
  for (unsigned i = 0; i < 4; ++i) m_Quad.setVertex(i, ZVec3(0.0f, 0.0f, 0.0f));
  m_Quad.setNormal(ZVec3(0.0f, 0.0f, 0.0f));
}

ZoneConnection::~ZoneConnection() {}

bool ZoneConnection::setVertex(const ZVec3& vertex) {
  if (m_LoadVertexCount >= 4) {
    ZCore::dprintf("%s\n", "Error : Zone connection: too many verts loaded for current method");
    return false;
  }
  m_Quad.setVertex(static_cast<unsigned>(m_LoadVertexCount), vertex);
  ++m_LoadVertexCount;
  if (m_LoadVertexCount == 3) m_Quad.calculateNormal();
  if (m_LoadVertexCount == 4) {
    // The centre always divides by four, so it is right only now. Corners (0,0,0), (6,0,0),
    // (6,8,0), (0,8,0) give centre (3,4,0) and radius 5.
    const ZVec3 centre = getPosition();
    float radius = 0.0f;
    for (unsigned i = 0; i < 4; ++i) {
      const float distance = (m_Quad.getVertex(i) - centre).length();
      if (distance > radius) radius = distance;
    }
    m_RWSphere.center = RwV3d{centre.x, centre.y, centre.z};
    m_RWSphere.radius = radius;
  }
  return true;
}

ZVec3 ZoneConnection::getPosition() const {
  ZVec3 sum = m_Quad.getVertex(0) + m_Quad.getVertex(1);
  sum += m_Quad.getVertex(2);
  sum += m_Quad.getVertex(3);
  return sum / 4.0f;
}

const ZVec3& ZoneConnection::getNormal() { return m_Quad.getNormal(); }

bool ZoneConnection::checkForPassage(SceneEntity& entity) {
  // goThrough dereferences the target without a check of its own, so this test must come first.
  if (!m_pToZone || m_LoadVertexCount < 4) return false;
  HierarchicalCollisionPrimitive* volume = entity.getBoundingVolume();
  if (!volume) return false;
  if (!volume->IsIntersecting(m_Quad, false)) return false;
  // Touching is not enough: an entity whose position is still in front stays in its zone.
  if (!m_Quad.isBehind(entity.getPosition())) return false;
  goThrough(entity);
  return true;
}

bool ZoneConnection::goThrough(SceneEntity& entity) {
  Zone* fromGroup = m_pFromZone ? m_pFromZone->getGroupParentZone() : nullptr;
  // The null test keeps two zones without a group from counting as the same group.
  if (fromGroup && fromGroup == m_pToZone->getGroupParentZone()) {
    ZCore::dprintf("Going to Zone %s\n", m_pToZone->getName().getAsChar());
    entity.moveZone(m_pToZone);
    return true;
  }
  // Between groups: the level closes the entity's group, moves it and opens
  // the target's group once the frame's zone changes are done.
  ZCore::dprintf("%s\n", "Error : ZoneConnection - we have not coded the unload old/load new zone group yet!");
  Level::instance()->storeGroupPassage(&entity, m_pToZone);
  return true;
}
