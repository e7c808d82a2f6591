// Matrix and vector operations of the kit (row-vector convention, see
// rwtypes.h).
#include <cmath>

#include "rwinternal.h"

namespace {

constexpr RwReal kPi = 3.14159265358979323846f;

// Also the starting point of the translate, rotate and scale matrices below, which then overwrite
// only the parts they need.
void setIdentity(RwMatrix* m) {
  m->right = {1.0f, 0.0f, 0.0f};
  m->up = {0.0f, 1.0f, 0.0f};
  m->at = {0.0f, 0.0f, 1.0f};
  m->pos = {0.0f, 0.0f, 0.0f};
  m->flags = rwMATRIXTYPEORTHONORMAL;
  m->pad1 = m->pad2 = m->pad3 = 0;
}

// v * m without the translation.
RwV3d rotateVector(const RwV3d& v, const RwMatrix& m) {
  RwV3d r;
  r.x = v.x * m.right.x + v.y * m.up.x + v.z * m.at.x;
  r.y = v.x * m.right.y + v.y * m.up.y + v.z * m.at.y;
  r.z = v.x * m.right.z + v.y * m.up.z + v.z * m.at.z;
  return r;
}

// The row-vector product plus the translation row. Directions go through rotateVector alone, since
// moving the origin must not change them.
RwV3d transformPoint(const RwV3d& v, const RwMatrix& m) {
  RwV3d r = rotateVector(v, m);
  r.x = r.x + m.pos.x;
  r.y = r.y + m.pos.y;
  r.z = r.z + m.pos.z;
  return r;
}

// Applying the result equals applying a first and then b. It is built in a local, so out may be a
// or b, as combine relies on.
void multiply(RwMatrix* out, const RwMatrix& a, const RwMatrix& b) {
  RwMatrix r;
  r.right = rotateVector(a.right, b);
  r.up = rotateVector(a.up, b);
  r.at = rotateVector(a.at, b);
  r.pos = transformPoint(a.pos, b);
  // Keeps only the type bits that both factors carry.
  r.flags = a.flags & b.flags & rwMATRIXTYPEMASK;
  r.pad1 = r.pad2 = r.pad3 = 0;
  *out = r;
}

// PRECONCAT applies t before m, POSTCONCAT after it. With m scaling by 2 and t moving x by 1, the
// first gives a position of x = 2 and the second x = 1.
void combine(RwMatrix* m, const RwMatrix& t, RwOpCombineType how) {
  switch (how) {
    case rwCOMBINEREPLACE: *m = t; break;
    case rwCOMBINEPRECONCAT: multiply(m, t, *m); break;
    case rwCOMBINEPOSTCONCAT: multiply(m, *m, t); break;
  }
}

bool nearly(RwReal a, RwReal b) { return std::fabs(a - b) < 0.001f; }

}  // namespace

RwMatrix* RwMatrixCreate() {
  RWTRACE("RwMatrixCreate");
  RwMatrix* m = rwi::make<RwMatrix>();
  if (m) setIdentity(m);
  return m;
}

RwBool RwMatrixDestroy(RwMatrix* matrix) {
  RWTRACE("RwMatrixDestroy");
  if (!matrix) return FALSE;
  rwi::unmake(matrix);
  return TRUE;
}

RwMatrix* RwMatrixSetIdentity(RwMatrix* matrix) {
  setIdentity(matrix);
  return matrix;
}

RwMatrix* RwMatrixCopy(RwMatrix* out, const RwMatrix* in) {
  *out = *in;
  return out;
}

RwMatrix* RwMatrixMultiply(RwMatrix* out, const RwMatrix* a, const RwMatrix* b) {
  multiply(out, *a, *b);
  return out;
}

RwMatrix* RwMatrixTranslate(RwMatrix* matrix, const RwV3d* translation, RwOpCombineType combineOp) {
  RwMatrix t;
  setIdentity(&t);
  t.pos = *translation;
  combine(matrix, t, combineOp);
  return matrix;
}

RwMatrix* RwMatrixRotate(RwMatrix* matrix, const RwV3d* axis, RwReal angle, RwOpCombineType combineOp) {
  RwV3d a;
  RwMatrix t;
  setIdentity(&t);
  // A zero axis has no direction; t then stays the identity, which is still combined, so
  // rwCOMBINEREPLACE resets the matrix.
  if (RwV3dNormalize(&a, axis) > 0.0f) {
    const RwReal radians = angle * (kPi / 180.0f);
    const RwReal c = std::cos(radians);
    const RwReal s = std::sin(radians);
    const RwReal k = 1.0f - c;
    // Rotation about a unit axis, angle in degrees. For 90 about z, c is about 0 and s is 1, so
    // right becomes (0, 1, 0) and up (-1, 0, 0): x turns towards y.
    t.right = {c + a.x * a.x * k, a.y * a.x * k + a.z * s, a.z * a.x * k - a.y * s};
    t.up = {a.x * a.y * k - a.z * s, c + a.y * a.y * k, a.z * a.y * k + a.x * s};
    t.at = {a.x * a.z * k + a.y * s, a.y * a.z * k - a.x * s, c + a.z * a.z * k};
  }
  combine(matrix, t, combineOp);
  return matrix;
}

RwMatrix* RwMatrixScale(RwMatrix* matrix, const RwV3d* scale, RwOpCombineType combineOp) {
  RwMatrix t;
  setIdentity(&t);
  t.right.x = scale->x;
  t.up.y = scale->y;
  t.at.z = scale->z;
  // Set whatever the factors are, even 1, 1, 1; RwMatrixUpdate can work out the narrower type from
  // the values.
  t.flags = rwMATRIXTYPENORMAL;
  combine(matrix, t, combineOp);
  return matrix;
}

RwMatrix* RwMatrixTransform(RwMatrix* matrix, const RwMatrix* transform, RwOpCombineType combineOp) {
  combine(matrix, *transform, combineOp);
  return matrix;
}

RwMatrix* RwMatrixInvert(RwMatrix* out, const RwMatrix* in) {
  const RwMatrix& m = *in;
  // Cofactors of the 3x3 part (rows right, up, at).
  const RwReal c00 = m.up.y * m.at.z - m.up.z * m.at.y;
  const RwReal c01 = m.up.z * m.at.x - m.up.x * m.at.z;
  const RwReal c02 = m.up.x * m.at.y - m.up.y * m.at.x;
  const RwReal det = m.right.x * c00 + m.right.y * c01 + m.right.z * c02;
  // A matrix without an inverse answers null and leaves out untouched.
  if (det == 0.0f || !std::isfinite(det)) return nullptr;
  const RwReal inv = 1.0f / det;
  RwMatrix r;
  // The transposed cofactors over the determinant. For a scale of 2, 4, 5 the determinant is 40
  // and right.x is 20 / 40 = 0.5.
  r.right = {c00 * inv, (m.right.z * m.at.y - m.right.y * m.at.z) * inv,
             (m.right.y * m.up.z - m.right.z * m.up.y) * inv};
  r.up = {c01 * inv, (m.right.x * m.at.z - m.right.z * m.at.x) * inv,
          (m.right.z * m.up.x - m.right.x * m.up.z) * inv};
  r.at = {c02 * inv, (m.right.y * m.at.x - m.right.x * m.at.y) * inv,
          (m.right.x * m.up.y - m.right.y * m.up.x) * inv};
  // Undoes the translation: the old position, taken through the inverted 3x3 part and negated,
  // maps back to the origin.
  const RwV3d p = rotateVector(m.pos, r);
  r.pos = {-p.x, -p.y, -p.z};
  r.flags = m.flags & rwMATRIXTYPEMASK;
  r.pad1 = r.pad2 = r.pad3 = 0;
  *out = r;
  return out;
}

RwMatrix* RwMatrixOrthoNormalize(RwMatrix* out, const RwMatrix* in) {
  RwMatrix r = *in;
  // The copy carries the position over and lets out be the same matrix as in.
  RwV3dNormalize(&r.at, &in->at);
  // The direction of at is kept, and up only fixes the plane, so up is the row that gets bent to
  // fit.
  RwV3dCrossProduct(&r.right, &in->up, &r.at);
  RwV3dNormalize(&r.right, &r.right);
  // Needs no normalising, as the cross product of two perpendicular unit vectors.
  RwV3dCrossProduct(&r.up, &r.at, &r.right);
  r.flags = rwMATRIXTYPEORTHONORMAL;
  *out = r;
  return out;
}

RwMatrix* RwMatrixUpdate(RwMatrix* matrix) {
  const RwMatrix& m = *matrix;
  // Derives the type from the rows alone and changes no element, for use after a caller has edited
  // them directly.
  const bool orthogonal = nearly(RwV3dDotProduct(&m.right, &m.up), 0.0f) &&
                          nearly(RwV3dDotProduct(&m.up, &m.at), 0.0f) &&
                          nearly(RwV3dDotProduct(&m.at, &m.right), 0.0f);
  const bool unit = nearly(RwV3dDotProduct(&m.right, &m.right), 1.0f) &&
                    nearly(RwV3dDotProduct(&m.up, &m.up), 1.0f) && nearly(RwV3dDotProduct(&m.at, &m.at), 1.0f);
  matrix->flags = orthogonal ? (unit ? rwMATRIXTYPEORTHONORMAL : rwMATRIXTYPEORTHOGONAL) : rwMATRIXTYPENORMAL;
  return matrix;
}

RwV3d* RwV3dTransformPoints(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix) {
  // Each result is complete before it is stored, so out may be the same array as in. A count of 0
  // or less writes nothing.
  for (RwInt32 i = 0; i < count; ++i) out[i] = transformPoint(in[i], *matrix);
  return out;
}

RwV3d* RwV3dTransformVectors(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix) {
  for (RwInt32 i = 0; i < count; ++i) out[i] = rotateVector(in[i], *matrix);
  return out;
}

RwReal RwV3dLength(const RwV3d* in) { return std::sqrt(RwV3dDotProduct(in, in)); }

// Returns the length before scaling, so callers can detect a zero vector, which yields zeros
// instead of a division by 0. For (3, 0, 4) it returns 5 and writes (0.6, 0, 0.8).
RwReal RwV3dNormalize(RwV3d* out, const RwV3d* in) {
  const RwReal length = RwV3dLength(in);
  if (length > 0.0f) {
    const RwReal inv = 1.0f / length;
    RwV3dScale(out, in, inv);
  } else {
    *out = {0.0f, 0.0f, 0.0f};
  }
  return length;
}
