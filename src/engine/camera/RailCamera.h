// RailCamera: a take-over camera that slides along a straight rail between
// the first and the last point of a designer path.
//
// The level loader gives it room for the file's control points
// (setControlPointsArray), the points (addPoint), its radius, name and zone,
// then initialize and initRail, which fits the rail (a VSpline, 8 nodes per
// segment) through the points.
//
// While it is current (ProximityTakeOverCamera has the take-over rule),
// each frame (KeepInBounds) it is pulled toward the point of the rail's
// chord nearest the player (a share test_multiplier of the gap is added to
// its velocity), nudged by the camera stick of the first pad (vertical:
// up and down; horizontal: along the chord, toward the side the view
// turns to), damped to 0.65 and limited to MaxVelocityValue (35) per axis,
// swept out of the walls of its zone, and turned toward the player. A rail
// without nodes leaves the camera where it is (it still turns toward the
// player).
//
// The control points fill the room setControlPointsArray made; addPoint
// stores nothing past it. The camera owns its points and its rail.
//
// Debug page "Test Camera" under "MAIN MENU" (development builds only),
// added by the first rail camera: "koeff" (test_multiplier), "distance"
// (test_dist, the camera's distance to the player, written each frame) and
// "rail speed mult" (rail_camera_user_move_mult).
//
// Main thread only.
#pragma once

#include "ProximityTakeOverCamera.h"

class VSpline;

// Share of the gap to the rail added to the velocity per frame (0.05).
extern float test_multiplier;
// The camera's distance to the player, for the debug page.
extern float test_dist;
// Stick push per stick unit, times 0.1 (2).
extern float rail_camera_user_move_mult;

class RailCamera : public ProximityTakeOverCamera {
 public:
  // Nodes per segment of the rail.
  static constexpr int kRailSubdivisions = 8;
  // Velocity kept per frame.
  static constexpr float kDamping = 0.65f;

  RailCamera();
  // Releases the control points and the rail.
  ~RailCamera() override;

  // The rail, then the volumes while "Show Bounding Volumes" is on. True.
  bool render() override;
  // The take-over rule (without a volume: nothing). True.
  bool evolve(const GameTimer& timer) override;
  // Subject "torvo"; world-space volumes (bit 0x200), kind ENTITY_RAILCAM
  // (no kind in the older builds), neither solid nor collidable. True.
  bool initialize() override;
  RailCamera& operator=(const SorbelCamera& other) override;
  // KeepInBounds. True.
  bool update() override;
  void ResetToDefaultValues() override;
  // The per-frame move (see above); without a subject it prints its error
  // line and does nothing else.
  virtual void KeepInBounds();

  void setRadius(float radius) { m_Radius = radius; }
  float getRadius() const { return m_Radius; }
  // Releases the points and makes room for `count` (none for a count below
  // 1); the point count becomes 0.
  void setControlPointsArray(int count);
  // Stores the point in the next free slot and answers the point count;
  // past the room nothing is stored.
  int addPoint(ZVec3& point);
  int getControlPointsNum() const { return m_ControlPointsNum; }
  const ZVec3* getControlPoints() const { return m_pControlPoints; }
  // A new rail through the control points (the old one is deleted).
  void initRail();
  VSpline* getRail() const { return m_pRail; }
  const ZVec3& getCameraOldPosition() const { return m_CameraOldPosition; }

  // The camera stick's push (pad 0, the settings' stick).
  void userMove();
  // Sweeps the camera from its old position to the new one through its
  // zone's polygons; eight rounds all with contacts keep the old position.
  void ProcceedCollision();

 private:
  VSpline* m_pRail;
  float m_Radius;
  int m_ControlPointsNum;
  ZVec3* m_pControlPoints;
  ZVec3 m_CameraOldPosition;
  int m_ControlPointsRoom;
};
