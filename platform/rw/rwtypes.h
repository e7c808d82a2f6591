// Basic types of the graphics kit: scalars, vectors, colours, rectangles,
// spheres, boxes and the 4x3 matrix with its operations.
//
// Conventions shared by the whole kit:
//   - Points are row vectors: a matrix's rows are its right, up and at axes
//     and its position, and a point p maps to
//     p.x * right + p.y * up + p.z * at + pos.
//   - Combining: rwCOMBINEREPLACE replaces the matrix, rwCOMBINEPRECONCAT
//     applies the new transform before the existing one (m = t * m) and
//     rwCOMBINEPOSTCONCAT after it (m = m * t).
//   - Angles given to the kit are in degrees.
//   - Every float operation is written in a fixed order (the tree builds
//     with -ffp-contract=off), so results are the same on every build.
//
// These types are plain structures; nothing here allocates or traces.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rwcore.h"

typedef int32_t RwBool;
typedef int8_t RwInt8;
typedef uint8_t RwUInt8;
typedef int16_t RwInt16;
typedef uint16_t RwUInt16;
typedef int32_t RwInt32;
typedef uint32_t RwUInt32;
typedef float RwReal;
typedef char RwChar;
typedef uint16_t RwImVertexIndex;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

struct RwV2d {
  RwReal x;
  RwReal y;
};

struct RwV3d {
  RwReal x;
  RwReal y;
  RwReal z;
};

// A colour of four bytes.
struct RwRGBA {
  RwUInt8 red;
  RwUInt8 green;
  RwUInt8 blue;
  RwUInt8 alpha;
};

// A colour of four reals, each 0.0 to 1.0.
struct RwRGBAReal {
  RwReal red;
  RwReal green;
  RwReal blue;
  RwReal alpha;
};

// A rectangle in pixels: position of its top-left corner and its size.
struct RwRect {
  RwInt32 x;
  RwInt32 y;
  RwInt32 w;
  RwInt32 h;
};

struct RwSphere {
  RwV3d center;
  RwReal radius;
};

// An axis-aligned box: `sup` holds the largest and `inf` the smallest
// coordinate on each axis.
struct RwBBox {
  RwV3d sup;
  RwV3d inf;
};

// A line segment from start to end.
struct RwLine {
  RwV3d start;
  RwV3d end;
};

// How a new transform combines with a matrix that already holds one.
enum RwOpCombineType {
  rwCOMBINEREPLACE = 0,
  rwCOMBINEPRECONCAT = 1,
  rwCOMBINEPOSTCONCAT = 2,
};

// Matrix type flags (`RwMatrix::flags`): what the matrix is known to be.
// A matrix whose flags say orthonormal may be inverted by transposition.
enum RwMatrixType {
  rwMATRIXTYPENORMAL = 0x00000000,
  rwMATRIXTYPEORTHOGONAL = 0x00000001,
  rwMATRIXTYPEORTHONORMAL = 0x00000003,
  rwMATRIXTYPEMASK = 0x00000003,
};

// A 4x3 transform: rows right, up, at, pos (see the conventions above).
struct RwMatrix {
  RwV3d right;
  RwUInt32 flags;
  RwV3d up;
  RwUInt32 pad1;
  RwV3d at;
  RwUInt32 pad2;
  RwV3d pos;
  RwUInt32 pad3;
};

inline RwV3d* RwMatrixGetRight(RwMatrix* m) { return &m->right; }
inline RwV3d* RwMatrixGetUp(RwMatrix* m) { return &m->up; }
inline RwV3d* RwMatrixGetAt(RwMatrix* m) { return &m->at; }
inline RwV3d* RwMatrixGetPos(RwMatrix* m) { return &m->pos; }
inline const RwV3d* RwMatrixGetRight(const RwMatrix* m) { return &m->right; }
inline const RwV3d* RwMatrixGetUp(const RwMatrix* m) { return &m->up; }
inline const RwV3d* RwMatrixGetAt(const RwMatrix* m) { return &m->at; }
inline const RwV3d* RwMatrixGetPos(const RwMatrix* m) { return &m->pos; }

// ---- matrices --------------------------------------------------------------
// A matrix made with RwMatrixCreate holds the identity; RwMatrixDestroy frees
// it (the kit's memory functions). Both are traced.
RwMatrix* RwMatrixCreate();
RwBool RwMatrixDestroy(RwMatrix* matrix);
RwMatrix* RwMatrixSetIdentity(RwMatrix* matrix);
// out = a * b: transforming by out is transforming by a, then by b. `out`
// may be a or b.
RwMatrix* RwMatrixMultiply(RwMatrix* out, const RwMatrix* a, const RwMatrix* b);
RwMatrix* RwMatrixTranslate(RwMatrix* matrix, const RwV3d* translation, RwOpCombineType combine);
// Rotation by `angle` degrees about `axis` (normalised here; a zero axis
// rotates by nothing), right-handed.
RwMatrix* RwMatrixRotate(RwMatrix* matrix, const RwV3d* axis, RwReal angle, RwOpCombineType combine);
RwMatrix* RwMatrixScale(RwMatrix* matrix, const RwV3d* scale, RwOpCombineType combine);
RwMatrix* RwMatrixTransform(RwMatrix* matrix, const RwMatrix* transform, RwOpCombineType combine);
// The general inverse of a 4x3 matrix; a singular matrix gives null and
// leaves `out` unchanged. `out` may be `in`.
RwMatrix* RwMatrixInvert(RwMatrix* out, const RwMatrix* in);
// Makes the axes of `in` orthonormal (at kept, up and right rebuilt), into
// `out`; `out` may be `in`.
RwMatrix* RwMatrixOrthoNormalize(RwMatrix* out, const RwMatrix* in);
// Recomputes the type flags of a matrix edited field by field.
RwMatrix* RwMatrixUpdate(RwMatrix* matrix);
RwMatrix* RwMatrixCopy(RwMatrix* out, const RwMatrix* in);

// ---- vectors ---------------------------------------------------------------
RwV3d* RwV3dTransformPoints(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix);
RwV3d* RwV3dTransformVectors(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix);
// Normalises in into out and answers the original length (0 leaves out 0).
RwReal RwV3dNormalize(RwV3d* out, const RwV3d* in);
RwReal RwV3dLength(const RwV3d* in);
inline RwReal RwV3dDotProduct(const RwV3d* a, const RwV3d* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }
inline void RwV3dAdd(RwV3d* out, const RwV3d* a, const RwV3d* b) {
  out->x = a->x + b->x;
  out->y = a->y + b->y;
  out->z = a->z + b->z;
}
inline void RwV3dSub(RwV3d* out, const RwV3d* a, const RwV3d* b) {
  out->x = a->x - b->x;
  out->y = a->y - b->y;
  out->z = a->z - b->z;
}
inline void RwV3dScale(RwV3d* out, const RwV3d* in, RwReal s) {
  out->x = in->x * s;
  out->y = in->y * s;
  out->z = in->z * s;
}
inline void RwV3dCrossProduct(RwV3d* out, const RwV3d* a, const RwV3d* b) {
  RwV3d r;
  r.x = a->y * b->z - a->z * b->y;
  r.y = a->z * b->x - a->x * b->z;
  r.z = a->x * b->y - a->y * b->x;
  *out = r;
}
