// Immediate-mode drawing (2D and 3D) and the render-state table.
//
// Render states. The kit keeps one table of render states; every primitive
// sent to the output device carries the table as it stands at that moment
// (and the texture raster in it). RwRenderStateSet takes the value in a
// void*, as the kit does: a number cast to a pointer for the numeric states
// (e.g. (void*)rwBLENDSRCALPHA, (void*)TRUE), the raster itself for
// rwRENDERSTATETEXTURERASTER, a packed colour (alpha << 24 | red << 16 |
// green << 8 | blue) for the colour states. RwRenderStateGet writes the value
// through its argument, which must point to storage of pointer size for the
// texture raster and of at least 32 bits for the others (it writes a
// RwUInt32 for them). An unknown state is refused (FALSE).
//
// Defaults (set when the engine starts): no texture raster, addressing
// wrap, perspective correction on, z test and z write on, shading Gouraud,
// filter linear, blend source alpha / inverse source alpha, vertex alpha
// off, border colour 0, fog off, fog colour 0, fog linear, fog density 1.0
// (stored as float bits), alpha primitive buffer off, cull none.
//
// Immediate mode 3D. RwIm3DTransform takes the caller's vertices and a
// matrix (null: the vertices are in world space) for the camera now in
// update; it answers null when no camera is in update, the count is 0 or
// above 65536, or an injected fault ("RwIm3DTransform"). The vertices are not
// copied by the transform: the array must stay valid and unchanged until
// RwIm3DEnd. Each RwIm3DRender* call then sends one primitive of the
// transformed vertices to the output device. RwIm3DEnd closes the batch.
//
// Immediate mode 2D. Vertices are in the pixels of the camera's raster (x
// right, y down), with screen z between RwIm2DGetNearScreenZ and
// RwIm2DGetFarScreenZ and rhw = 1 / camera-space z. Drawing needs a camera in
// update (FALSE otherwise).
//
// Main thread only. Calls are traced (vertex data is not written to the
// trace, only counts).
#pragma once
#include "rwtypes.h"

struct RwRaster;

enum RwPrimitiveType {
  rwPRIMTYPENAPRIMTYPE = 0,
  rwPRIMTYPELINELIST = 1,
  rwPRIMTYPEPOLYLINE = 2,
  rwPRIMTYPETRILIST = 3,
  rwPRIMTYPETRISTRIP = 4,
  rwPRIMTYPETRIFAN = 5,
  rwPRIMTYPEPOINTLIST = 6,
};

enum RwRenderState {
  rwRENDERSTATENARENDERSTATE = 0,
  rwRENDERSTATETEXTURERASTER = 1,
  rwRENDERSTATETEXTUREADDRESS = 2,
  rwRENDERSTATETEXTUREADDRESSU = 3,
  rwRENDERSTATETEXTUREADDRESSV = 4,
  rwRENDERSTATETEXTUREPERSPECTIVE = 5,
  rwRENDERSTATEZTESTENABLE = 6,
  rwRENDERSTATESHADEMODE = 7,
  rwRENDERSTATEZWRITEENABLE = 8,
  rwRENDERSTATETEXTUREFILTER = 9,
  rwRENDERSTATESRCBLEND = 10,
  rwRENDERSTATEDESTBLEND = 11,
  rwRENDERSTATEVERTEXALPHAENABLE = 12,
  rwRENDERSTATEBORDERCOLOR = 13,
  rwRENDERSTATEFOGENABLE = 14,
  rwRENDERSTATEFOGCOLOR = 15,
  rwRENDERSTATEFOGTYPE = 16,
  rwRENDERSTATEFOGDENSITY = 17,
  // The console driver's buffering of translucent immediate-mode
  // primitives: TRUE buffers them to be drawn later, FALSE (the default)
  // draws them at once. This device always draws at once; the state is
  // kept so that callers can save and restore it.
  rwRENDERSTATEALPHAPRIMITIVEBUFFER = 19,
  rwRENDERSTATECULLMODE = 20,
  rwRENDERSTATECOUNT = 21,  // table size
};

enum RwTextureAddressMode {
  rwTEXTUREADDRESSNATEXTUREADDRESS = 0,
  rwTEXTUREADDRESSWRAP = 1,
  rwTEXTUREADDRESSMIRROR = 2,
  rwTEXTUREADDRESSCLAMP = 3,
  rwTEXTUREADDRESSBORDER = 4,
};

enum RwTextureFilterMode {
  rwFILTERNAFILTERMODE = 0,
  rwFILTERNEAREST = 1,
  rwFILTERLINEAR = 2,
  rwFILTERMIPNEAREST = 3,
  rwFILTERMIPLINEAR = 4,
  rwFILTERLINEARMIPNEAREST = 5,
  rwFILTERLINEARMIPLINEAR = 6,
};

enum RwBlendFunction {
  rwBLENDNABLEND = 0,
  rwBLENDZERO = 1,
  rwBLENDONE = 2,
  rwBLENDSRCCOLOR = 3,
  rwBLENDINVSRCCOLOR = 4,
  rwBLENDSRCALPHA = 5,
  rwBLENDINVSRCALPHA = 6,
  rwBLENDDESTALPHA = 7,
  rwBLENDINVDESTALPHA = 8,
  rwBLENDDESTCOLOR = 9,
  rwBLENDINVDESTCOLOR = 10,
  rwBLENDSRCALPHASAT = 11,
};

enum RwShadeMode {
  rwSHADEMODENASHADEMODE = 0,
  rwSHADEMODEFLAT = 1,
  rwSHADEMODEGOURAUD = 2,
};

enum RwFogType {
  rwFOGTYPENAFOGTYPE = 0,
  rwFOGTYPELINEAR = 1,
  rwFOGTYPEEXPONENTIAL = 2,
  rwFOGTYPEEXPONENTIAL2 = 3,
};

enum RwCullMode {
  rwCULLMODENACULLMODE = 0,
  rwCULLMODECULLNONE = 1,
  rwCULLMODECULLBACK = 2,
  rwCULLMODECULLFRONT = 3,
};

RwBool RwRenderStateSet(RwRenderState state, void* value);
RwBool RwRenderStateGet(RwRenderState state, void* value);

// ---- immediate mode 3D -----------------------------------------------------------------
// Flags of RwIm3DTransform: which vertex fields the primitives use.
enum RwIm3DTransformFlags {
  rwIM3D_VERTEXUV = 0x01,
  rwIM3D_ALLOPAQUE = 0x02,
  rwIM3D_NOCLIP = 0x04,
  rwIM3D_VERTEXXYZ = 0x08,
  rwIM3D_VERTEXRGBA = 0x10,
};

struct RwIm3DVertex {
  RwV3d objVertex;
  RwV3d objNormal;
  RwUInt32 color;  // alpha << 24 | red << 16 | green << 8 | blue
  RwReal u;
  RwReal v;
};

// The kit's name of the same vertex, as object-space pipelines know it.
typedef RwIm3DVertex RxObjSpace3DVertex;

inline void RwIm3DVertexSetPos(RwIm3DVertex* v, RwReal x, RwReal y, RwReal z) {
  v->objVertex.x = x;
  v->objVertex.y = y;
  v->objVertex.z = z;
}
inline void RwIm3DVertexSetNormal(RwIm3DVertex* v, RwReal x, RwReal y, RwReal z) {
  v->objNormal.x = x;
  v->objNormal.y = y;
  v->objNormal.z = z;
}
inline void RwIm3DVertexSetRGBA(RwIm3DVertex* v, RwUInt8 r, RwUInt8 g, RwUInt8 b, RwUInt8 a) {
  v->color = (RwUInt32{a} << 24) | (RwUInt32{r} << 16) | (RwUInt32{g} << 8) | RwUInt32{b};
}
inline void RwIm3DVertexSetU(RwIm3DVertex* v, RwReal u) { v->u = u; }
inline void RwIm3DVertexSetV(RwIm3DVertex* v, RwReal vv) { v->v = vv; }
inline const RwV3d* RwIm3DVertexGetPos(const RwIm3DVertex* v) { return &v->objVertex; }

void* RwIm3DTransform(RwIm3DVertex* vertices, RwUInt32 count, const RwMatrix* matrix, RwUInt32 flags);
RwBool RwIm3DEnd();
RwBool RwIm3DRenderPrimitive(RwPrimitiveType primType);
RwBool RwIm3DRenderIndexedPrimitive(RwPrimitiveType primType, const RwImVertexIndex* indices, RwInt32 numIndices);
RwBool RwIm3DRenderLine(RwInt32 vert1, RwInt32 vert2);
RwBool RwIm3DRenderTriangle(RwInt32 vert1, RwInt32 vert2, RwInt32 vert3);

// ---- immediate mode 2D -----------------------------------------------------------------
struct RwIm2DVertex {
  RwReal x;
  RwReal y;
  RwReal z;               // screen z
  RwReal rhw;             // 1 / camera-space z
  RwUInt32 emissiveColor;  // alpha << 24 | red << 16 | green << 8 | blue
  RwReal u;
  RwReal v;
};

inline void RwIm2DVertexSetScreenX(RwIm2DVertex* v, RwReal x) { v->x = x; }
inline void RwIm2DVertexSetScreenY(RwIm2DVertex* v, RwReal y) { v->y = y; }
inline void RwIm2DVertexSetScreenZ(RwIm2DVertex* v, RwReal z) { v->z = z; }
inline void RwIm2DVertexSetRecipCameraZ(RwIm2DVertex* v, RwReal rhw) { v->rhw = rhw; }
inline void RwIm2DVertexSetU(RwIm2DVertex* v, RwReal u, RwReal rhw) { v->u = u; (void)rhw; }
inline void RwIm2DVertexSetV(RwIm2DVertex* v, RwReal vv, RwReal rhw) { v->v = vv; (void)rhw; }
inline void RwIm2DVertexSetIntRGBA(RwIm2DVertex* v, RwUInt8 r, RwUInt8 g, RwUInt8 b, RwUInt8 a) {
  v->emissiveColor = (RwUInt32{a} << 24) | (RwUInt32{r} << 16) | (RwUInt32{g} << 8) | RwUInt32{b};
}

// Screen z of the near and far clip planes (0.0 and 1.0 on this device).
RwReal RwIm2DGetNearScreenZ();
RwReal RwIm2DGetFarScreenZ();
RwBool RwIm2DRenderPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices);
RwBool RwIm2DRenderIndexedPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices,
                                    const RwImVertexIndex* indices, RwInt32 numIndices);
RwBool RwIm2DRenderLine(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2);
RwBool RwIm2DRenderTriangle(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2,
                            RwInt32 vert3);
