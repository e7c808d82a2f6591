// The spline plug-in: a smooth curve through a list of control points.
//
// RpSplineCreate copies the points; the curve passes through every one of
// them in order, with the parameter t running from 0 at the first point to 1
// at the last (each segment between two neighbouring points takes an equal
// share of t). An open spline (rpSPLINEOPEN) starts and ends at its end
// points; a closed one (rpSPLINECLOSED) is shaped as a loop, so that a list
// whose last point repeats the first joins smoothly there. The curve is a
// Catmull-Rom spline; its maths, with worked values, are in
// docs/rw-formats.md ("Spline").
//
// RpSplineFindPosition with rpSPLINEPATHSMOOTH gives the position at t
// (clamped to 0..1) and the tangent there, the derivative of the position
// with respect to t (not normalised). Other path modes are refused (null).
//
// The calls work with or without the plug-in attached. Main thread only;
// create and destroy are traced and RpSplineCreate can be failed by fault
// injection under its name.
#pragma once
#include "rwtypes.h"

struct RpSpline;

enum RpSplineType : RwInt32 {
  rpSPLINEOPEN = 1,
  rpSPLINECLOSED = 2,
};

enum RpSplinePath : RwInt32 {
  rpSPLINEPATHSMOOTH = 10,
};

// A spline through `numCtrlPoints` points (at least 1) of type 1 or 2; null
// for a bad count or type, null points, or a refused allocation.
RpSpline* RpSplineCreate(RwInt32 numCtrlPoints, RwInt32 type, const RwV3d* ctrlPoints);
RwBool RpSplineDestroy(RpSpline* spline);
// Position and tangent at `where`; either output may be null. Answers the
// spline, or null (outputs untouched) for a null spline or another mode.
RpSpline* RpSplineFindPosition(RpSpline* spline, RwInt32 path, RwReal where, RwV3d* pos, RwV3d* tangent);
RwInt32 RpSplineGetNumControlPoints(const RpSpline* spline);
