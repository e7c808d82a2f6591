// ParticleSystemAtmospheric: weather around the camera. A fixed set of
// particles, all alive from initialize on and never dying, moves in the
// system's own axes and wraps inside one box (the box emitter's: its
// position plus and minus its dimensions); the set is drawn once for every
// cell of a 1000-unit grid that the current camera's view reaches (a box
// 1500 units deep and to each side), each particle fading out with its
// distance from the camera (alpha x (1 - d^2 / 1000^2), nothing from 1000
// units on; the particle's stored alpha is not changed).
//
// The weather tiles without seams when the box measures 1000 units along
// each axis (dimensions 500). A system whose emitter is not a box emitter
// is refused at initialize (with a message) and draws nothing; without a
// current camera nothing is drawn that frame. Cloning an atmospheric system
// gives a plain sprite system (no clone of its own).
//
// Drawing needs the cameras' manager (srbcamera); main thread only.
#pragma once

#include "CollisionBoxAxisAligned.h"
#include "ParticleSystemSpriteEntity.h"

class ParticleAtmospheric : public ParticleSprite {
 public:
  ParticleAtmospheric();
  ~ParticleAtmospheric() override;
  // The sprite step (its result ignored), then the wrap. Always true.
  bool evolve(const GameTimer& timer) override;
  // The quad with the faded alpha; nothing at or beyond the fade distance.
  bool render() override;
};

class ParticleSystemAtmospheric : public ParticleSystemSpriteEntity {
 public:
  // Cell size of the drawing grid and the fade distance.
  static constexpr float kCellSize = 1000.0f;
  static constexpr float kReach = 1500.0f;

  // The sprite system with a zero box that does not grow, local axes, kind
  // ePSAtmospheric.
  ParticleSystemAtmospheric();
  ~ParticleSystemAtmospheric() override;
  // Queued in the ordinary pass; from the alpha list every reached cell.
  bool render() override;
  bool evolve(const GameTimer& timer) override;
  // The whole pool emitted at once, alpha on, the wrap box, the texture and
  // buffers. False (with a message) without a box emitter.
  bool initialize() override;

  ZVec3& getCameraPosition() { return m_CameraPosition; }
  float getMaxDistSquared() const { return m_MaxDistSquared; }
  const CollisionBoxAxisAligned& getCameraBox() const { return m_CameraBox; }
  // Cells the last draw visited.
  int getCellsDrawn() const { return m_CellsDrawn; }
  bool isUsable() const { return m_bUsable != 0; }

 private:
  void deleteAtmosphericPool();

  CollisionBoxAxisAligned m_CameraBox;
  ZVec3 m_CameraPosition;
  float m_MaxDistSquared;
  ParticleAtmospheric* m_pAtmosphericPool;
  uint8_t m_bUsable;  // initialize found a box emitter
  int32_t m_CellsDrawn;
};
