/*
 * Turns collision shapes into line lists and sends them through RenderWare's immediate mode. The
 * polygon helper fills a list its caller supplies and leaves the render states alone; the box
 * helper has a static list of its own and sets the states around its drawing. Both give vertices
 * in world space, so neither passes a matrix to the transform.
 */
#include "CollisionDrawing.h"

#include <cstdint>

#include "ZMatrix4.h"

namespace collisiondrawing {

bool drawPolygonRim(const PlanarCollisionPrimitive& polygon, RwIm3DVertex* list, bool& coloured, RwUInt8 red,
                    RwUInt8 green, RwUInt8 blue) {
  const unsigned int corners = polygon.getNumVertices();
  // The caller's list needs at least this many entries: a triangle takes 6.
  const unsigned int entries = corners * 2;
  // Colour, normals and texture coordinates stay in the list between calls, so the colour
  // arguments have no effect once the flag is set.
  if (!coloured) {
    for (unsigned int i = 0; i < entries; ++i) {
      RwIm3DVertexSetNormal(&list[i], 0.0f, 0.0f, 0.0f);
      RwIm3DVertexSetRGBA(&list[i], red, green, blue, 255);
      RwIm3DVertexSetU(&list[i], 0.0f);
      RwIm3DVertexSetV(&list[i], 0.0f);
    }
    coloured = true;
  }
  for (unsigned int k = 0; k < corners; ++k) {
    const ZVec3& from = polygon.getVertex(k);
    // The remainder closes the rim: in a triangle, k = 2 joins corner 2 to corner 0. With no
    // corners the loop never runs, so there is no division by zero.
    const ZVec3& to = polygon.getVertex((k + 1) % corners);
    RwIm3DVertexSetPos(&list[2 * k], from.x, from.y, from.z);
    RwIm3DVertexSetPos(&list[2 * k + 1], to.x, to.y, to.z);
  }
  // RwIm3DEnd pairs only with a transform that succeeded, hence the early return.
  if (!RwIm3DTransform(list, entries, nullptr, 0)) return false;
  RwIm3DRenderPrimitive(rwPRIMTYPELINELIST);
  RwIm3DEnd();
  return true;
}

void drawTurnedBox(const ZVec3& centre, const ZVec3& half, const ZMatrix4& axes) {
  // Shared by all calls and rewritten in full each time.
  static RwIm3DVertex s_boxLines[24];

  // Corner c has the signs of its bits: bit 0 x, bit 1 y, bit 2 z.
  ZVec3 corners[8];
  for (int c = 0; c < 8; ++c) {
    // Corner 5 has bits 0 and 2 set, giving (+x, -y, +z).
    const ZVec3 local((c & 1) ? half.x : -half.x, (c & 2) ? half.y : -half.y, (c & 4) ? half.z : -half.z);
    ZVec3 turned;
    axes.rotatePoint(local, turned);
    // The corner is turned about the origin before the centre is added; the other order would
    // swing the box around the world origin.
    corners[c] = centre + turned;
  }
  // The four edges along x, then along y, then along z.
  static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                    {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  // Each edge joins two corners that differ in one bit. Edge 4, from corner 0 to corner 2, runs
  // along y and fills entries 8 and 9.
  for (int e = 0; e < 12; ++e) {
    for (int end = 0; end < 2; ++end) {
      RwIm3DVertex& v = s_boxLines[2 * e + end];
      const ZVec3& p = corners[kEdges[e][end]];
      RwIm3DVertexSetPos(&v, p.x, p.y, p.z);
      RwIm3DVertexSetNormal(&v, 0.0f, 0.0f, 0.0f);
      RwIm3DVertexSetRGBA(&v, 0, 255, 0, 255);
      RwIm3DVertexSetU(&v, 0.0f);
      RwIm3DVertexSetV(&v, 0.0f);
    }
  }

  std::uint32_t zWrite = 0, zTest = 0, shadeMode = 0;
  // Reading takes the address of a variable, while setting takes the value itself in the pointer
  // argument, hence the casts below.
  RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zWrite);
  RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &zTest);
  RwRenderStateGet(rwRENDERSTATESHADEMODE, &shadeMode);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
  RwRenderStateSet(rwRENDERSTATESHADEMODE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(rwSHADEMODEFLAT)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(1)));
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(1)));
  if (RwIm3DTransform(s_boxLines, 24, nullptr, 0)) {
    RwIm3DRenderPrimitive(rwPRIMTYPELINELIST);
    RwIm3DEnd();
  }
  // Outside the branch above, so the saved states come back even when the transform fails.
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(zWrite)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(zTest)));
  RwRenderStateSet(rwRENDERSTATESHADEMODE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(shadeMode)));
}

}  // namespace collisiondrawing
