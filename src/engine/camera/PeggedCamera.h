// PeggedCamera: a take-over camera that stands at a fixed point, its peg,
// and keeps the player in view.
//
// While it is current (ProximityTakeOverCamera has the take-over rule) it
// turns toward the point m_targetAltitude above the player with the
// camera base's pan bounds and, when the player goes farther than its
// radius from the peg, is dragged along the line from the peg to that aim
// point so as to stay exactly at the radius from it; back within the
// radius it returns to the peg (it stays put within 10 units of it).
// A radius of 0 never drags; a radius below 100 in size from the level
// file becomes 600 at initialize.
//
// The level loader gives the camera its place through setCameraPosition
// (which also makes that place the peg and looks the player up), its radius,
// name and zone, then initialize.
//
// Main thread only.
#pragma once

#include "ProximityTakeOverCamera.h"

class PeggedCamera : public ProximityTakeOverCamera {
 public:
  // Radius at construction, and the one a small radius becomes.
  static constexpr float kDefaultRadius = 300.0f;
  static constexpr float kSmallRadius = 100.0f;
  static constexpr float kSmallRadiusReplacement = 600.0f;

  PeggedCamera();
  ~PeggedCamera() override;

  // The take-over rule (without a volume: nothing). True.
  bool evolve(const GameTimer& timer) override;
  // Peg = the present position; subject "torvo"; world-space volumes (bit
  // 0x200), kind ENTITY_PEGGEDCAM (no kind in the older builds), neither
  // solid nor collidable; a radius below 100 in size becomes 600. True.
  bool initialize() override;
  PeggedCamera& operator=(const SorbelCamera& other) override;
  // KeepSubjectInBound. True.
  bool update() override;
  // On the peg, then the base activation.
  void ActivateCamera() override;
  void ResetToDefaultValues() override;
  // Places the camera, makes the point the peg and looks the player up
  // again.
  virtual void setCameraPosition(ZVec3& position);
  // The per-frame aim and leash (see above); without a subject it prints
  // its error line and does nothing else.
  virtual void KeepSubjectInBound();

  void setRadius(float radius) { m_Radius = radius; }
  float getRadius() const { return m_Radius; }
  const ZVec3& getOriginalPosition() const { return m_OriginalPosition; }

 private:
  float m_Radius;
  ZVec3 m_OriginalPosition;
};
