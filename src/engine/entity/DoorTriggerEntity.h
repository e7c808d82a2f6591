// DoorTriggerEntity: an invisible volume in front of a door. When the
// player walks into it the screen fades out, the player is carried through
// to the other side and the default camera is placed at the control point
// on the far side.
//
// The level loader constructs it directly (no factory) and gives it its
// volume and the two control points. initialize keeps the level file's
// volume where it was placed (world-space volumes) and makes the door
// touchable without pushing. The passage itself (evolve, goThroughDoor)
// belongs to the doors' own issue. Main thread only.
#pragma once
#include <cstdint>

#include "SceneEntity.h"
#include "ZVec3.h"

class DoorTriggerEntity : public SceneEntity {
 public:
  // Both control points at the origin; no passage in progress.
  DoorTriggerEntity();
  ~DoorTriggerEntity() override;
  // World-space volumes, not collidable, no passage in progress; true.
  bool initialize() override;

  // Stores the camera position of side `index` (0 or 1; any other index is
  // ignored).
  void setControlPoint(const ZVec3& point, int index);
  const ZVec3& getControlPoint(int index) const { return m_vControlPoint[index & 1]; }
  bool isWorking() const { return m_bIsWorking != 0; }

 protected:
  ZVec3 m_vControlPoint[2];
  uint8_t m_bIsWorking;
};
