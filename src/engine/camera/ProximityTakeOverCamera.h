// ProximityTakeOverCamera: the base of the cameras that take the view from
// the default follow camera while the player is inside their volume
// (PeggedCamera, RailCamera).
//
// The volume is the entity's bounding volume, placed by the level file in
// world space. The collision tests leave their penetration value in it
// when the player moves through it; each frame the camera's evolve reads
// and clears that value:
//   - above 50 (strong contact): the frame counter restarts and, unless it
//     is the manager's current camera already, the camera becomes current at
//     once (no transition);
//   - 0 or less with the counter at 3 or more: a current camera hands the
//     view back to the default camera at once (the counter stays);
//   - otherwise the counter counts.
// So a camera takes over on strong contact and hands back on the first
// frame without contact that comes at least three frames after the last
// strong one; weak contact neither takes over nor hands back.
//
// The subject is the player, found by the name "torvo"; without it the
// rule does nothing and looks again next frame. A camera without a volume
// does nothing in evolve.
//
// Main thread only: the entity lists call evolve, the camera manager
// update.
#pragma once
#include <cstdint>

#include "SorbelCamera.h"

class HierarchicalCollisionPrimitive;

class ProximityTakeOverCamera : public SorbelCamera {
 public:
  // Contact above this takes the view.
  static constexpr float kTakeOverValue = 50.0f;
  // Frames without strong contact before a frame without contact hands
  // back.
  static constexpr int kHandBackFrames = 3;

  ProximityTakeOverCamera();
  // Clears the manager's current camera when it is this camera.
  ~ProximityTakeOverCamera() override;

  // Nothing; the kinds override it. True.
  bool evolve(const GameTimer& timer) override;
  ProximityTakeOverCamera& operator=(const SorbelCamera& other) override;
  void ResetToDefaultValues() override;

  int getOutOfCollisionCounter() const { return m_iOutOfCollisionCounter; }

 protected:
  // Makes the level entity "torvo" the subject when there is one.
  void findSubject();
  // One frame of the take-over rule on `volume`. A pegged camera passes
  // its peg: it is placed there when it takes over, and the manager's
  // default camera is reset with mode 3 before the view goes back to it.
  void followTakeOverRule(HierarchicalCollisionPrimitive& volume, ZVec3* peg);

  int32_t m_iOutOfCollisionCounter;
};
