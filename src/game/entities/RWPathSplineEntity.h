// RWPathSplineEntity: the game's path, a PathEntity with a RenderWare
// spline through its points for curved positions, curved resampling and a
// debug drawing of the curve. The game's factory makes one for every PATH
// record, and the AI makes them for the routes it builds.
//
// The spline exists while the path has at least four points (counted after
// initialize's extra points); with fewer, positions fall back to the
// straight segments and the debug curve is not drawn. Walking
// (moveAlongPath) is always done on the straight segments; moveAlongPath2
// then puts the result on the curve.
//
// T on the curve: a path's T is the fraction of its length walked, while
// the kit's curve gives each of the n - 1 segments an equal share of its own
// parameter. A position at T is therefore taken at the same place within
// the same segment: T between the T values of points i and i + 1, a
// fraction f of the way, is the curve's parameter (i + f) / (n - 1). The
// curve passes every point at that point's T, so a walker on the curve and
// one on the straight segments meet at every point.
//
// Debug drawing: with "Show Bounding Volumes" on, the volume (and, for a
// two-point path, the base's white-to-red line); with
// gDebugEntityRenderingType above 0, the curve sampled at 1001 parameters,
// vertices alternately red and white. Main thread only.
#pragma once
#include "PathEntity.h"
#include "ZVec3.h"

struct RpSpline;

class RWPathSplineEntity : public PathEntity {
 public:
  RWPathSplineEntity();
  // Destroys the spline; the base deletes the points.
  ~RWPathSplineEntity() override;
  // False when the curve should be drawn but there is no spline; else true.
  bool render() override;
  // The base's set-up, then a new spline when there are four points or
  // more. True.
  bool initialize() override;
  // The base's clearing, then the spline is destroyed.
  void clearPath() override;
  // On the spline when there is one, at the curve's parameter for t (see
  // above; the position, and the curve's tangent into the last direction;
  // the straight look-up fields follow t too), else on the straight
  // segments.
  ZVec3& getPos(float t) override;
  // Resamples along the spline (on the straight segments below four
  // points).
  void smooth(int factor) override;

#if defined(QUIMBLES_OLDER)
  // The base's walk on the straight segments, then, with four points or
  // more, the position and direction at the new T taken on the curve; the
  // direction is negated when walking backwards (with any point count).
#if defined(QUIMBLES_VARIANT_EARLY)
  float moveAlongPath(float distance, float currentT, ZVec3& position, ZVec3& direction, int backwards,
                      bool keepPosition = false) override;
#else
  float moveAlongPath(float distance, float currentT, ZVec3& position, ZVec3& direction, int backwards) override;
#endif
  // The last direction, brought to t first (getPos) when the last look-up
  // was at another t: the curve's tangent with a spline, else the unit
  // direction of the straight segment.
  ZVec3& getDirection(float t) override;
#else
  // moveAlongPath, then, with four points or more, the position and
  // direction at the new T taken on the curve (the direction negated when
  // walking backwards).
  virtual float moveAlongPath2(float distance, float currentT, ZVec3& position, ZVec3& direction, int backwards,
                               bool& reachedEnd);
#endif

  RpSpline* getSpline() const { return m_RWSpline; }

  // Samples of the debug curve.
  static constexpr int kCurveVertices = 1001;

 protected:
  void destroySpline();
  // A new spline through the current points when there are four or more.
  void buildSpline();
#if defined(QUIMBLES_OLDER)
  // The points were dropped onto the ground: the curve walked on goes
  // through them where they now lie, not where they were.
  void pointsMoved() override { buildSpline(); }
#endif
  // The kit curve's parameter at the path's t (needs the T values).
  float curveParameter(float t);

  RpSpline* m_RWSpline;  // owned
  ZVec3 m_CurPos;
};
