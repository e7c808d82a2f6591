/*
 * Gives way points named as zip-line or traverse ends their sphere, kind and properties; drawing
 * and the per-frame step do nothing.
 */
#include "WayPointEntity.h"

#include "CollisionSphere.h"
#include "SRBMemory.h"
#include "ZStdLib.h"

namespace {

// Radius of the sphere of zip-line and traverse points.
constexpr float kMarkerRadius = 150.0f;

}  // namespace

WayPointEntity::WayPointEntity() {}

WayPointEntity::~WayPointEntity() {}

bool WayPointEntity::render() { return true; }

bool WayPointEntity::evolve(const GameTimer&) { return true; }

bool WayPointEntity::initialize() {
  // A way point that already has a volume keeps it, and its name is not looked at.
  if (m_pBoundingVolume) return true;
  const char* name = m_Name.getAsChar();
  const bool zip = zstrncmp(name, "zip", 3) == 0;
  const bool horiz = zstrncmp(name, "horiz", 5) == 0;
  if (!zip && !horiz) return true;

  CollisionSphere* sphere = SRB_NEW CollisionSphere();
  sphere->setRadius(kMarkerRadius);
  sphere->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  m_bCollidable = 0;
  setBoundingVolume(sphere, false);
  if (zip) {
    setProperties(m_PropertiesBitField | PROPERTY_ACTIVE);
#if !defined(QUIMBLES_OLDER)
    // The "s" may stand anywhere: "zip_start" becomes ENTITY_ZIP_TOP, "zip_end" becomes
    // ENTITY_ZIP_BOT.
    m_Type = m_Name.hasSubString("s") >= 0 ? ENTITY_ZIP_TOP : ENTITY_ZIP_BOT;
#endif
  } else {
    setProperties(m_PropertiesBitField | PROPERTY_ACTIVE | PROPERTY_TRAVERSE);
  }
  return true;
}
