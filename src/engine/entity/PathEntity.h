// PathEntity: an ordered list of points that characters and objects walk
// along, each point with its T value, the fraction (0 to 1) of the path's
// length walked when that point is reached.
//
// Building: setUpPoints(count) on an empty path, addPoint for each point
// (the path takes the point objects over), then initialize, which adds the
// extra points (a one-point path gets a copy of its point, a closed path a
// copy of its first point at the end), computes the T values and turns a
// path named "ledge..." into a ledge (kind ENTITY_LEDGE, none in the older
// builds; an oriented box
// along its first segment as bounding volume). The extra points are added
// once per set of points: a second initialize (before clearPath) adds
// none, and appends a second set of T values that no look-up uses.
//
// Walking: getLinearPos / getLinearDirection interpolate on the straight
// segments at a T value; getDirection turns smoothly at the points;
// moveAlongPath walks a distance from a T value, forwards or backwards,
// wrapping round a closed path. Look-ups need at least two points
// (asserted); an empty path has no T values.
//
// Reshaping: smooth(factor) resamples the path at factor times its point
// count (0 means 5); moveToGround drops the points onto the level polygons
// below them. removePoint thins it.
//
// The kind RWPathSplineEntity (game) adds a curve through the points.
// Main thread only.
#pragma once
#include <cstdint>

#include "SceneEntity.h"
#include "ZArray.h"
#include "ZVec3.h"

class CollisionOctree;
struct RwIm3DVertex;

class PathEntity : public SceneEntity {
 public:
  enum ePathType : uint8_t { ePathClosed = 0, ePathOpen = 1 };

  PathEntity();
  // Deletes the points.
  ~PathEntity() override;
  // Debug drawing while "Show Bounding Volumes" is on: the volume, then a
  // line from point 0 (white) to point 1 (red). True.
  bool render() override;
  // True; paths do not run the common step.
  bool evolve(const GameTimer& timer) override;
  // Extra points, T values and the ledge set-up (see above). True.
  bool initialize() override;

  // Walks `distance` along the straight segments from T `currentT` (0..1,
  // asserted): the new position and unit direction go to the outputs, the
  // new T is returned. `backwards` non-zero walks towards T 0; a negative
  // distance walks the other way, the direction still following
  // `backwards`. reachedEnd tells that an end (or, on a closed path, the
  // closing point) was passed.
#if defined(QUIMBLES_VARIANT_EARLY)
  // The older builds' walk (PathEntityOlder.cpp): `distance` along the
  // straight segments from T `currentT`, the new position and the unit
  // direction of the last segment walked to the outputs, the new T
  // returned. An open path stops on its end point (T 1 forwards, 0
  // backwards); a closed one wraps round. With `keepPosition` the walk
  // starts from `position` as passed and from the points ahead and behind
  // that the previous walk left, instead of the path position at T.
  virtual float moveAlongPath(float distance, float currentT, ZVec3& position, ZVec3& direction, int backwards,
                              bool keepPosition = false);
#elif defined(QUIMBLES_OLDER)
  // The older builds' walk (PathEntityOlder.cpp): `distance` along the
  // straight segments from T `currentT`, the new position and the unit
  // direction of the last segment walked to the outputs, the new T
  // returned. An open path stops on its end point (T 1 forwards, 0
  // backwards); a closed one wraps round.
  virtual float moveAlongPath(float distance, float currentT, ZVec3& position, ZVec3& direction, int backwards);
#else
  virtual float moveAlongPath(float distance, float currentT, ZVec3& position, ZVec3& direction, int backwards,
                              bool& reachedEnd);
#endif
  // Deletes every point and forgets the T values (storage kept).
  virtual void clearPath();
  // The position at t (straight segments here).
  virtual ZVec3& getPos(float t);
  // The direction at t, blended towards the next segment's as t nears the
  // next point (not normalised).
#if defined(QUIMBLES_OLDER)
  // The older builds keep it in the last direction and answer that.
  virtual ZVec3& getDirection(float t);
#else
  virtual ZVec3 getDirection(float t);
#endif
  // Resamples the path at factor x point count points (0 means 5) evenly
  // spaced in T, then initialises it again.
  virtual void smooth(int factor);

  void setPathType(ePathType type) { m_PathType = type; }
  ePathType getPathType() const { return m_PathType; }
  // Makes room for count points plus the one initialize may add; the path
  // must be empty (asserted).
  void setUpPoints(int count);
  // Appends the point (fromBack false) or puts it before the others
  // (fromBack true: the room is filled from its end); the path owns it.
  void addPoint(ZVec3* point, bool fromBack);
  int getPointCount() const { return m_ArraySize; }
  // Point i, or null outside 0 .. count - 1.
  ZVec3* getPoint(int i);
  // T value of point i (0 outside the values computed).
  float getT(int i);
  int getTCount() const { return m_Ts.size(); }
  // Deletes point i and its T value; nothing for an index out of range.
  void removePoint(int i);

  // Straight-segment look-ups; both update the last look-up fields.
  ZVec3& getLinearPos(float t);
  ZVec3& getLinearDirection(float t);

  // Drops every point onto the octree's polygons straight below it (see
  // PathEntity.cpp); only y changes. `entity` is not used. True.
  bool moveToGround(CollisionOctree* octree, SceneEntity* entity, bool fromLast);

 protected:
#if defined(QUIMBLES_OLDER)
  // Called when moveToGround has moved the points, so that a path that
  // keeps something made from them (the spline path's curve, which these
  // builds walk on) makes it again. Nothing here.
  virtual void pointsMoved() {}
#endif
  // The T values from the current points (initialize's step 4).
  void computeTs();
  // getDirection's blend of this segment's and the next segment's
  // directions at t.
  ZVec3 blendedDirection(float t);
  // The segment of the first T values that holds t, by bisection: points
  // lo and hi = lo + 1, with T[lo] < t <= T[hi] inside 0..1 (lo 0 at t 0;
  // the first or last segment for a t beyond the ends). Needs at least two
  // points and their T values.
  void findSegment(float t, int& lo, int& hi);
  // The bounding volume placed at the entity and drawn, when there is one.
  void renderVolume();
  // One polyline in immediate mode with the debug line's states: no
  // texture, flat shading, z test and z write on; the three states are
  // restored afterwards.
  static void drawDebugPolyline(RwIm3DVertex* vertices, int count);

  ZArray<ZVec3*> m_Points;
  ePathType m_PathType;
  ZArray<float> m_Ts;
  float m_lastT;
  int32_t m_lastFollowingPoint;
  ZVec3 m_lastPoint;
  int32_t m_ArraySize;
  int32_t m_lastPreviousPoint;
  ZVec3 m_lastDirection;
  // The extra points of initialize were added to the current points.
  uint8_t m_bExtraPointsAdded;

#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's search stores its points in the path's slots.
  friend class PathControl;
#endif
};
