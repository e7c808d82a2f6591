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
  // On the spline when there is one (position, and the tangent into the
  // last direction; the straight look-up fields follow t too), else on the
  // straight segments.
  ZVec3& getPos(float t) override;
  // Resamples along the spline (on the straight segments below four
  // points).
  void smooth(int factor) override;

  // moveAlongPath, then, with four points or more, the position and
  // direction at the new T taken on the curve (the direction negated when
  // walking backwards).
  virtual float moveAlongPath2(float distance, float currentT, ZVec3& position, ZVec3& direction, int backwards,
                               bool& reachedEnd);

  RpSpline* getSpline() const { return m_RWSpline; }

  // Samples of the debug curve.
  static constexpr int kCurveVertices = 1001;

 protected:
  void destroySpline();

  RpSpline* m_RWSpline;  // owned
  ZVec3 m_CurPos;
};
