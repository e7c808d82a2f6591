// VSpline: the rail of a rail camera, a dense polyline through a handful of
// designer control points.
//
// cubic_initialize fits a natural cubic spline (one unit of parameter per
// segment, zero second derivative at both ends) to each coordinate and
// samples every segment at S steps, so that n points give (n - 1) x S + 1
// nodes: node k x S is control point k and the last node is the last point.
// Fewer than four points make a straight rail of two nodes, the first and
// the last point. No point at all makes no node.
//
// The rail camera asks three things of the rail: the node nearest a point,
// where a point falls on the straight chord from the first to the last node
// (clamped to the chord; setVelocity, despite its name), and the chord's
// direction turned toward one side of a view (getSideDir). The queries need
// a node: without one, setVelocity leaves its result untouched and
// getSideDir answers the zero vector.
//
// Counts are the console's 16-bit ones: a rail holds at most 32767 nodes;
// a fit that would make more (or a step count below 1) makes none.
//
// render draws the nodes as a red and white polyline while "Show Bounding
// Volumes" is on; it restores the z-write, z-test and shade-mode states it
// changes (the texture raster stays unset).
//
// The spline owns its node and vertex arrays (tracked new[]). Main thread
// only.
#pragma once

#include "ZVec3.h"
#include "rwimmediate.h"

class VSpline {
 public:
  // Most nodes a rail holds.
  static constexpr int kMaxNodes = 32767;
  // Squared distance beyond which no node counts as near.
  static constexpr float kFarDistanceSquared = 10000000.0f;

  VSpline();
  virtual ~VSpline();
  VSpline(const VSpline&) = delete;
  VSpline& operator=(const VSpline&) = delete;

  // Builds the nodes and their debug vertices from `count` points with
  // `subdivisions` nodes per segment (earlier ones are released first).
  void cubic_initialize(const ZVec3* points, int count, int subdivisions);
  // Index of the node nearest `point` (ties keep the earlier node); 0 when
  // none is within the square root of kFarDistanceSquared.
  int findClosestPoint(const ZVec3& point) const;
  // `result` = the point's projection onto the chord from the first to the
  // last node, clamped to the chord.
#if defined(QUIMBLES_OLDER)
  // The older builds pick a node instead: with direction 0 node `index`;
  // else, of the nodes beside it (the end nodes standing in past the
  // ends), the one nearer `point` for a negative direction and the farther
  // one for a positive direction; node `index` itself when the two squared
  // distances differ by less than 2.0. `index` outside the nodes leaves
  // `result` untouched.
  void setVelocity(int index, const ZVec3& point, int direction, ZVec3& result) const;
#else
  void setVelocity(const ZVec3& point, ZVec3& result) const;
#endif
  // The chord's unit direction, negated when (chord x reference) points
  // down.
  ZVec3 getSideDir(const ZVec3& reference) const;
  // The debug polyline.
  void render();

  int getNodsNum() const { return m_NodsNum; }
  const ZVec3& getNode(int index) const { return m_pNods[index]; }
  const RxObjSpace3DVertex* getWayPoints() const { return WayPoints; }

 private:
  void release();

  ZVec3 m_Position;
  ZVec3* m_pNods;
  int m_NodsNum;
  RxObjSpace3DVertex* WayPoints;
};
