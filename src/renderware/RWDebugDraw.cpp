// RWWrapper: debug drawing of wire shapes.
//
// Each shape is a static immediate-mode 3D vertex list drawn as a line list
// in the camera now in update: a box (12 segments, grey, positions
// rewritten per call), a sphere (three circles of 20 segments on the unit
// sphere, built once and drawn through a matrix that scales and places it)
// and a line. The lists and matrices are static, so the functions allocate
// nothing and are not reentrant. They set no render state or texture.
#include "RWWrapper.h"
#include "ZColor.h"
#include "ZMatrix4.h"
#include "ZVec3.h"
#include "rwimmediate.h"

RwIm3DVertex BoxLineList[24];
RwIm3DVertex SphereLineList[120];
RwIm3DVertex LineList[2];

namespace {

constexpr int kCircleSegments = 20;
constexpr float kCircleStep = 0.314f;

RwMatrix s_sphereMatrix;
RwMatrix s_orientedSphereMatrix;

// Transforms the list (through the matrix, or in world coordinates for
// null) and draws it as a line list.
void drawLines(RwIm3DVertex* vertices, RwUInt32 count, const RwMatrix* matrix) {
  if (RwIm3DTransform(vertices, count, matrix, 0)) {
    RwIm3DRenderPrimitive(rwPRIMTYPELINELIST);
    RwIm3DEnd();
  }
}

void setMatrix(RwMatrix* m, const RwV3d& right, const RwV3d& up, const RwV3d& at, const RwV3d& pos) {
  m->right = right;
  m->up = up;
  m->at = at;
  m->pos = pos;
  m->flags = rwMATRIXTYPENORMAL;
  m->pad1 = 0;
  m->pad2 = 0;
  m->pad3 = 0;
}

RwV3d v3(float x, float y, float z) { return RwV3d{x, y, z}; }
RwV3d v3(const ZVec3& v) { return RwV3d{v.x, v.y, v.z}; }

// One circle of the sphere: 20 segments from `point`, each next point the
// previous one turned by `rotation`. Leaves `point` at the circle's end.
void buildCircle(RwIm3DVertex* out, ZVec3& point, const ZMatrix4& rotation, RwUInt8 r, RwUInt8 g, RwUInt8 b) {
  for (int i = 0; i < kCircleSegments; ++i) {
    ZVec3 next;
    rotation.transformPoint(point, next);
    RwIm3DVertexSetPos(&out[2 * i], point.x, point.y, point.z);
    RwIm3DVertexSetPos(&out[2 * i + 1], next.x, next.y, next.z);
    RwIm3DVertexSetRGBA(&out[2 * i], r, g, b, 255);
    RwIm3DVertexSetRGBA(&out[2 * i + 1], r, g, b, 255);
    point = next;
  }
}

void setBoxVertex(int index, float x, float y, float z) { RwIm3DVertexSetPos(&BoxLineList[index], x, y, z); }

}  // namespace

void RWWrapper::initDebugDrawing() {
  for (RwIm3DVertex& v : BoxLineList) {
    RwIm3DVertexSetNormal(&v, 0.0f, 0.0f, 0.0f);
    RwIm3DVertexSetRGBA(&v, 128, 128, 128, 255);
  }
  ZMatrix4 rotation;
  ZVec3 point(0.0f, 1.0f, 0.0f);
  rotation.buildRotZ(kCircleStep);
  buildCircle(&SphereLineList[0], point, rotation, 0, 128, 0);
  rotation.buildRotX(kCircleStep);
  buildCircle(&SphereLineList[2 * kCircleSegments], point, rotation, 0, 0, 128);
  point.set(1.0f, 0.0f, 0.0f);
  rotation.buildRotY(kCircleStep);
  buildCircle(&SphereLineList[4 * kCircleSegments], point, rotation, 128, 0, 0);
}

void RWWrapper::drawWireCube(float y1, float y2, float x1, float x2, float z1, float z2) {
  // The rectangle at y1, the four edges from y1 to y2, the rectangle at y2.
  const float ys[2] = {y1, y2};
  int v = 0;
  for (int level = 0; level < 2; ++level) {
    const float y = ys[level];
    setBoxVertex(v++, x2, y, z1);
    setBoxVertex(v++, x2, y, z2);
    setBoxVertex(v++, x2, y, z2);
    setBoxVertex(v++, x1, y, z2);
    setBoxVertex(v++, x1, y, z2);
    setBoxVertex(v++, x1, y, z1);
    setBoxVertex(v++, x1, y, z1);
    setBoxVertex(v++, x2, y, z1);
    if (level == 0) {
      setBoxVertex(v++, x2, y1, z1);
      setBoxVertex(v++, x2, y2, z1);
      setBoxVertex(v++, x2, y1, z2);
      setBoxVertex(v++, x2, y2, z2);
      setBoxVertex(v++, x1, y1, z2);
      setBoxVertex(v++, x1, y2, z2);
      setBoxVertex(v++, x1, y1, z1);
      setBoxVertex(v++, x1, y2, z1);
    }
  }
  drawLines(BoxLineList, 24, nullptr);
}

void RWWrapper::drawWireSphere(const ZVec3& centre, float radius) {
  setMatrix(&s_sphereMatrix, v3(radius, 0.0f, 0.0f), v3(0.0f, radius, 0.0f), v3(0.0f, 0.0f, radius), v3(centre));
  drawLines(SphereLineList, 120, &s_sphereMatrix);
}

void RWWrapper::drawWireSphere(const ZVec3& centre, float radius, ZMatrix4& orientation, ZVec3& scale) {
  ZMatrix4 m = orientation;
  m.scale(scale.x * radius, scale.y * radius, scale.z * radius);
  setMatrix(&s_orientedSphereMatrix, v3(m.getSideVec()), v3(m.getUpVec()), v3(m.getForwardVec()), v3(centre));
  drawLines(SphereLineList, 120, &s_orientedSphereMatrix);
}

void RWWrapper::drawLine(const ZVec3& from, const ZVec3& to, ZColor& colour) {
  RwIm3DVertexSetPos(&LineList[0], from.x, from.y, from.z);
  RwIm3DVertexSetPos(&LineList[1], to.x, to.y, to.z);
  const RwUInt8 r = colour[ZColor::eRED];
  const RwUInt8 g = colour[ZColor::eGREEN];
  const RwUInt8 b = colour[ZColor::eBLUE];
  const RwUInt8 a = colour[ZColor::eALPHA];
  RwIm3DVertexSetRGBA(&LineList[0], r, g, b, a);
  RwIm3DVertexSetRGBA(&LineList[1], r, g, b, a);
  drawLines(LineList, 2, nullptr);
}
