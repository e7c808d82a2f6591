// DoorTriggerEntity: an invisible volume in front of a door. When the
// player ("torvo") walks into it the screen fades out, the player is
// carried through to the other side and the default camera is placed at
// the control point on the far side, then the screen fades back in.
//
// The level loader constructs it directly (no factory) and gives it its
// volume, in world space, and the two control points. Each evolve:
//   1. idle, with the volume touched in this frame (its collision value
//      above 0): when the player's movement resolver filed a contact with
//      this door in its last move, the game session fades out (mode 4) and
//      the passage is in progress; a touch by anything else starts nothing;
//   2. in progress, once the session reports the fade-out done (mode 5):
//      goThroughDoor;
//   3. the volume's collision value goes back to 0, so a door reacts only to
//      a touch of the current frame.
// goThroughDoor moves the player 2.8 times its offset from the volume's
// centre (flattened) further on, so that it stands 1.8 times as far beyond
// the centre as it stood before it, at its height; lets its zone check the
// portals, with the player's volume on the player for that test (a
// character's volume is on it only during its own move); puts the default
// camera, when there is one, at the control point of the side it is not
// on; and fades back in (mode 0). Without a player it only fades back in.
//
// A door without a volume, or without a running game session, does
// nothing. Main thread only.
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
  // The steps above (the scene entity's own step is not run); true.
  bool evolve(const GameTimer& timer) override;

  // Stores the camera position of side `index` (0 or 1; any other index is
  // ignored).
  void setControlPoint(const ZVec3& point, int index);
  const ZVec3& getControlPoint(int index) const { return m_vControlPoint[index & 1]; }
  bool isWorking() const { return m_bIsWorking != 0; }
  void goThroughDoor();

 protected:
  ZVec3 m_vControlPoint[2];
  uint8_t m_bIsWorking;
};
