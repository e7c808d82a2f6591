// Debug drawing helpers of the collision shapes (private to the collision
// library). Each shape class keeps its own static vertex list; these fill
// and send one.
#pragma once
#include "CollisionPrimitive.h"
#include "rwimmediate.h"

class ZMatrix4;

namespace collisiondrawing {

// The line list of a polygon's rim: vertex k and k + 1 (wrapping) per edge,
// two list entries per edge, in the polygon's vertex order. On the list's
// first use every entry gets the colour (`coloured` is set then). Sent as a
// line list in world space; the primitive is drawn only when the kit
// accepts the transform. Answers whether it was drawn.
bool drawPolygonRim(const PlanarCollisionPrimitive& polygon, RwIm3DVertex* list, bool& coloured, RwUInt8 red,
                    RwUInt8 green, RwUInt8 blue);

// The twelve edges of a box with half extents `half` turned by `axes`
// (rows: side, up, forward) around `centre`, as 24 green line-list
// vertices. The z-write, z-test and shade-mode states are read first and
// restored afterwards; for the drawing the texture raster is set to none
// (and left so), shading flat, z-test and z-write on.
void drawTurnedBox(const ZVec3& centre, const ZVec3& half, const ZMatrix4& axes);

}  // namespace collisiondrawing
