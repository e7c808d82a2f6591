// ZoneConnection: a portal, a four-cornered polygon inside a zone that
// leads from that zone into a named target zone.
//
// The portal's front is the side its normal points to (the normal follows
// from the first three corners, so their order decides). An entity passes
// when its bounding volume touches the polygon and its position has gone
// behind the plane: the hand-over is queued with the level and happens at
// the end of the frame's evolve. A portal without a target, or with fewer
// than four corners, never lets anything pass.
//
// Owned by its source zone. Main thread only.
#pragma once

#include "CollisionQuad.h"
#include "ZVec3.h"
#include "rwtypes.h"

class SceneEntity;
class Zone;

class ZoneConnection {
 public:
  ZoneConnection();
  ~ZoneConnection();
  ZoneConnection(const ZoneConnection&) = delete;
  ZoneConnection& operator=(const ZoneConnection&) = delete;

  void setFromZone(Zone* zone) { m_pFromZone = zone; }
  Zone* getFromZone() const { return m_pFromZone; }
  void setToZone(Zone* zone) { m_pToZone = zone; }
  Zone* getToZone() const { return m_pToZone; }

  // Appends the next corner: the third sets the normal, the fourth the
  // bounding sphere. A fifth is refused with the report "Error : Zone
  // connection: too many verts loaded for current method" and answers
  // false.
  bool setVertex(const ZVec3& vertex);
  int getVertexCount() const { return m_LoadVertexCount; }

  // The centre: the sum of the four corners divided by 4.
  ZVec3 getPosition() const;
  // The quad's unit normal; zero until three corners are set.
  const ZVec3& getNormal();
  const RwSphere& getBoundingSphere() const { return m_RWSphere; }

  // Hands the entity over when its bounding volume touches the polygon and
  // its position lies behind the plane; true when it passed.
  bool checkForPassage(SceneEntity& entity);
  // The hand-over: a zone change within the group, or a passage into the
  // target's group, queued with the level. True.
  bool goThrough(SceneEntity& entity);

 private:
  Zone* m_pFromZone;
  Zone* m_pToZone;
  int m_LoadVertexCount;
  CollisionQuad m_Quad;
  RwSphere m_RWSphere;
};
