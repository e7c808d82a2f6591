// The render-state table and immediate-mode drawing (see rwimmediate.h).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "rwinternal.h"

namespace rwi {
// The console driver's states (rwsky.cpp) are part of every draw's states.
void skyStatesInto(RwUInt32* out, uint64_t* dimx);
}  // namespace rwi

namespace {

// The one live table: RwRenderStateSet writes it, resetRenderStates refills it, and each draw
// carries a pointer to it, not a copy. A receiver that keeps that pointer sees later state changes
// through it.
rwhost::RenderStates g_states;
// Change counter, kept outside the table so that clearing the table in resetRenderStates does not
// restart it; renderStates stamps it into the table. Equal serials tell a reader that no change
// was recorded in between.
uint64_t g_serial = 0;

// Copies the bytes, since reading a float through an integer pointer would break the aliasing
// rules. 1.0f gives 0x3F800000.
RwUInt32 floatBits(float f) {
  RwUInt32 u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Numeric states travel in the pointer itself, so it is never dereferenced; only its low 32 bits
// are kept.
RwUInt32 toWord(void* value) { return static_cast<RwUInt32>(reinterpret_cast<uintptr_t>(value)); }

// Accepts 1 to 20 except 18, a number the enum leaves out. Both accessors call this before
// indexing the table, so it is also their bounds check.
bool validState(RwRenderState state) {
  return state > rwRENDERSTATENARENDERSTATE && state < rwRENDERSTATECOUNT && state != 18;
}

// The immediate-mode 3D batch between RwIm3DTransform and RwIm3DEnd.
struct Im3DBatch {
  // The vertices stay the caller's and are only pointed to, while the matrix is copied, so the
  // caller's matrix may change after the transform. The matrix has meaning only when hasMatrix is
  // true.
  bool open = false;
  RwIm3DVertex* vertices = nullptr;
  RwUInt32 count = 0;
  bool hasMatrix = false;
  RwMatrix matrix;
  RwUInt32 flags = 0;
};
Im3DBatch g_im3d;

// The reach of a 16-bit index: 65536 vertices are numbered 0 to 65535.
constexpr RwUInt32 kMaxIm3DVertices = 65536;

bool drawable() { return rwi::currentCamera() && !rwi::drawingSuspended(); }

// Shared end of the 3D render calls, which check primitive type and indices first. The unindexed
// call passes null and 0 for the indices.
RwBool sendIm3D(RwPrimitiveType primType, const RwImVertexIndex* indices, RwInt32 numIndices) {
  // The camera is tested again here because its update may have ended since RwIm3DTransform
  // accepted the batch.
  if (!g_im3d.open || !drawable()) return FALSE;
  rwhost::CameraView view;
  rwi::cameraView(rwi::currentCamera(), &view);
  rwhost::Im3DDraw draw;
  draw.primType = primType;
  draw.vertices = g_im3d.vertices;
  draw.numVertices = static_cast<RwInt32>(g_im3d.count);
  draw.indices = indices;
  draw.numIndices = numIndices;
  // Points into the batch, so the matrix holds only until RwIm3DEnd or the next transform
  // overwrites it.
  draw.matrix = g_im3d.hasMatrix ? &g_im3d.matrix : nullptr;
  draw.flags = g_im3d.flags;
  draw.states = rwi::renderStates();
  rwhost::device().drawIm3D(view, draw);
  return TRUE;
}

// Shared end of the 2D calls. Unlike 3D there is no open batch: the vertices come with the call,
// and the index check is done here for all callers.
RwBool sendIm2D(RwPrimitiveType primType, const RwIm2DVertex* vertices, RwInt32 numVertices,
                const RwImVertexIndex* indices, RwInt32 numIndices) {
  if (!drawable() || !vertices || numVertices <= 0) return FALSE;
  // One index out of range refuses the whole primitive before anything reaches the device. With
  // numIndices 0 the loop does not run, so null indices are never read.
  for (RwInt32 i = 0; i < numIndices; ++i)
    if (indices[i] >= numVertices) return FALSE;
  rwhost::CameraView view;
  rwi::cameraView(rwi::currentCamera(), &view);
  rwhost::Im2DDraw draw;
  draw.primType = primType;
  draw.vertices = vertices;
  draw.numVertices = numVertices;
  draw.indices = indices;
  draw.numIndices = numIndices;
  draw.states = rwi::renderStates();
  rwhost::device().drawIm2D(view, draw);
  return TRUE;
}

// The largest of `n` indices. A batch of sprites has thousands, so they
// are taken eight at a time into eight running maxima, each index moved to
// a signed value of the same order (the top bit flipped), which the
// compiler turns into vector instructions; the rest one by one.
RwImVertexIndex largestIndex(const RwImVertexIndex* indices, RwInt32 n) {
  // The sign flip below uses 0x8000, which is the top bit only for a 16-bit index.
  static_assert(sizeof(RwImVertexIndex) == 2, "indices are 16-bit");
  constexpr int kLanes = 8;
  int16_t lanes[kLanes];
  for (int16_t& lane : lanes) lane = INT16_MIN;  // index 0
  RwInt32 i = 0;
  for (; i + kLanes <= n; i += kLanes)
    for (int k = 0; k < kLanes; ++k) {
      // Flipping the top bit keeps the order under signed comparison: 0 becomes -32768, 5 becomes
      // -32763 and 65535 becomes 32767.
      const int16_t v = static_cast<int16_t>(indices[i + k] ^ 0x8000u);
      lanes[k] = v > lanes[k] ? v : lanes[k];
    }
  int16_t top = INT16_MIN;
  for (int16_t lane : lanes) top = lane > top ? lane : top;
  // Flips the bit back. When no full block of eight was read, top is still INT16_MIN and this
  // gives 0, a neutral start for the loop below. With n = 19, two blocks cover 16 indices and the
  // loop takes the last 3.
  RwImVertexIndex largest = static_cast<RwImVertexIndex>(static_cast<uint16_t>(top) ^ 0x8000u);
  for (; i < n; ++i) largest = indices[i] > largest ? indices[i] : largest;
  return largest;
}

// Relies on the enum values running without a gap from 1 to 6; the "none" value 0 is refused.
bool validPrim(RwPrimitiveType primType) {
  return primType >= rwPRIMTYPELINELIST && primType <= rwPRIMTYPEPOINTLIST;
}

}  // namespace

namespace rwi {

// Lets code outside this file record a change. renderStates copies the console driver's states in
// without comparing them, so it does not notice by itself that they differ.
void bumpStateSerial() { ++g_serial; }

// Completes the table just before use: the driver's states and the serial in it are current only
// after this call, so draws must take the table from here.
const rwhost::RenderStates* renderStates() {
  skyStatesInto(g_states.sky, &g_states.dimx);
  g_states.serial = g_serial;
  return &g_states;
}

void resetRenderStates() {
  // Zero already is the default for the texture raster, the border colour and the fog colour, so
  // those are not set below.
  std::memset(&g_states, 0, sizeof g_states);
  RwUInt32* v = g_states.values;
  v[rwRENDERSTATETEXTUREADDRESS] = rwTEXTUREADDRESSWRAP;
  v[rwRENDERSTATETEXTUREADDRESSU] = rwTEXTUREADDRESSWRAP;
  v[rwRENDERSTATETEXTUREADDRESSV] = rwTEXTUREADDRESSWRAP;
  v[rwRENDERSTATETEXTUREPERSPECTIVE] = TRUE;
  v[rwRENDERSTATEZTESTENABLE] = TRUE;
  v[rwRENDERSTATESHADEMODE] = rwSHADEMODEGOURAUD;
  v[rwRENDERSTATEZWRITEENABLE] = TRUE;
  v[rwRENDERSTATETEXTUREFILTER] = rwFILTERLINEAR;
  v[rwRENDERSTATESRCBLEND] = rwBLENDSRCALPHA;
  v[rwRENDERSTATEDESTBLEND] = rwBLENDINVSRCALPHA;
  v[rwRENDERSTATEVERTEXALPHAENABLE] = FALSE;
  v[rwRENDERSTATEFOGENABLE] = FALSE;
  v[rwRENDERSTATEFOGTYPE] = rwFOGTYPELINEAR;
  v[rwRENDERSTATEFOGDENSITY] = floatBits(1.0f);
  v[rwRENDERSTATEALPHAPRIMITIVEBUFFER] = FALSE;
  v[rwRENDERSTATECULLMODE] = rwCULLMODECULLNONE;
  ++g_serial;
}

// Drops an open batch without touching its vertices, which belong to the caller.
void immediateReset() {
  g_im3d = Im3DBatch();
  resetRenderStates();
}

}  // namespace rwi

RwBool RwRenderStateSet(RwRenderState state, void* value) {
  // Recorded before validation, so refused calls appear in the trace too. A raster is written as
  // its tag, other values in hex.
  if (rwi::tracing()) {
    char text[32];
    if (state == rwRENDERSTATETEXTURERASTER)
      std::snprintf(text, sizeof text, "%s", rwi::tag(static_cast<const RwRaster*>(value)));
    else
      std::snprintf(text, sizeof text, "0x%x", toWord(value));
    host::traceCall("RwRenderStateSet", "%d, %s", static_cast<int>(state), text);
  }
  if (!validState(state)) return FALSE;
  if (state == rwRENDERSTATETEXTURERASTER) {
    // Setting the value already held leaves the serial alone, so redundant calls do not look like
    // changes.
    if (g_states.textureRaster != value) ++g_serial;
    g_states.textureRaster = static_cast<const RwRaster*>(value);
    return TRUE;
  }
  const RwUInt32 word = toWord(value);
  if (g_states.values[state] != word) ++g_serial;
  g_states.values[state] = word;
  // The combined state may be unchanged while U or V was set separately. With the combined state
  // at wrap (1) and V at clamp (3), setting wrap again passes the first comparison but still
  // changes V, so both directions are compared before being overwritten.
  if (state == rwRENDERSTATETEXTUREADDRESS) {
    // Addressing of both directions at once, as the kit sets it.
    if (g_states.values[rwRENDERSTATETEXTUREADDRESSU] != word || g_states.values[rwRENDERSTATETEXTUREADDRESSV] != word)
      ++g_serial;
    g_states.values[rwRENDERSTATETEXTUREADDRESSU] = word;
    g_states.values[rwRENDERSTATETEXTUREADDRESSV] = word;
  }
  return TRUE;
}

RwBool RwRenderStateGet(RwRenderState state, void* value) {
  RWTRACE("RwRenderStateGet", "%d", static_cast<int>(state));
  if (!validState(state) || !value) return FALSE;
  if (state == rwRENDERSTATETEXTURERASTER) {
    const RwRaster* raster = g_states.textureRaster;
    // Writes a whole pointer, whereas the other states write 32 bits. On a FALSE return the
    // caller's storage is untouched.
    std::memcpy(value, &raster, sizeof raster);
    return TRUE;
  }
  std::memcpy(value, &g_states.values[state], sizeof(RwUInt32));
  return TRUE;
}

// ---- immediate mode 3D -----------------------------------------------------------------------------------
void* RwIm3DTransform(RwIm3DVertex* vertices, RwUInt32 count, const RwMatrix* matrix, RwUInt32 flags) {
  RWTRACE("RwIm3DTransform", "%u, %s, 0x%x", count, matrix ? "matrix" : "null", flags);
  if (rwi::fault("RwIm3DTransform")) return nullptr;
  if (!vertices || count == 0 || count > kMaxIm3DVertices || !rwi::currentCamera()) return nullptr;
  g_im3d.open = true;
  g_im3d.vertices = vertices;
  g_im3d.count = count;
  g_im3d.hasMatrix = matrix != nullptr;
  if (matrix) g_im3d.matrix = *matrix;
  g_im3d.flags = flags;
  return vertices;
}

RwBool RwIm3DEnd() {
  RWTRACE("RwIm3DEnd");
  if (!g_im3d.open) return FALSE;
  // Also sets the count back to 0, which makes the line and triangle calls refuse every vertex
  // number until the next transform.
  g_im3d = Im3DBatch();
  return TRUE;
}

RwBool RwIm3DRenderPrimitive(RwPrimitiveType primType) {
  RWTRACE("RwIm3DRenderPrimitive", "%d", static_cast<int>(primType));
  if (!validPrim(primType)) return FALSE;
  return sendIm3D(primType, nullptr, 0);
}

RwBool RwIm3DRenderIndexedPrimitive(RwPrimitiveType primType, const RwImVertexIndex* indices, RwInt32 numIndices) {
  RWTRACE("RwIm3DRenderIndexedPrimitive", "%d, %d", static_cast<int>(primType), static_cast<int>(numIndices));
  if (!validPrim(primType) || !indices || numIndices <= 0 || !g_im3d.open) return FALSE;
  // Checks all indices through their maximum: with 4 vertices, a largest index of 3 passes and 4
  // is refused. The list is known to be non-empty here.
  if (largestIndex(indices, numIndices) >= g_im3d.count) return FALSE;
  return sendIm3D(primType, indices, numIndices);
}

RwBool RwIm3DRenderLine(RwInt32 vert1, RwInt32 vert2) {
  RWTRACE("RwIm3DRenderLine", "%d, %d", static_cast<int>(vert1), static_cast<int>(vert2));
  const RwInt32 n = static_cast<RwInt32>(g_im3d.count);
  // Must come before the narrowing below. As the count is at most 65536, a number that passes fits
  // 16 bits unchanged.
  if (vert1 < 0 || vert2 < 0 || vert1 >= n || vert2 >= n) return FALSE;
  const RwImVertexIndex indices[2] = {static_cast<RwImVertexIndex>(vert1), static_cast<RwImVertexIndex>(vert2)};
  return sendIm3D(rwPRIMTYPELINELIST, indices, 2);
}

RwBool RwIm3DRenderTriangle(RwInt32 vert1, RwInt32 vert2, RwInt32 vert3) {
  RWTRACE("RwIm3DRenderTriangle", "%d, %d, %d", static_cast<int>(vert1), static_cast<int>(vert2),
          static_cast<int>(vert3));
  const RwInt32 n = static_cast<RwInt32>(g_im3d.count);
  if (vert1 < 0 || vert2 < 0 || vert3 < 0 || vert1 >= n || vert2 >= n || vert3 >= n) return FALSE;
  const RwImVertexIndex indices[3] = {static_cast<RwImVertexIndex>(vert1), static_cast<RwImVertexIndex>(vert2),
                                      static_cast<RwImVertexIndex>(vert3)};
  // The index array is local, so the device may read it only during this call.
  return sendIm3D(rwPRIMTYPETRILIST, indices, 3);
}

// ---- immediate mode 2D -----------------------------------------------------------------------------------
RwReal RwIm2DGetNearScreenZ() { return 0.0f; }
RwReal RwIm2DGetFarScreenZ() { return 1.0f; }

RwBool RwIm2DRenderPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices) {
  RWTRACE("RwIm2DRenderPrimitive", "%d, %d", static_cast<int>(primType), static_cast<int>(numVertices));
  if (!validPrim(primType)) return FALSE;
  return sendIm2D(primType, vertices, numVertices, nullptr, 0);
}

RwBool RwIm2DRenderIndexedPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices,
                                    const RwImVertexIndex* indices, RwInt32 numIndices) {
  RWTRACE("RwIm2DRenderIndexedPrimitive", "%d, %d, %d", static_cast<int>(primType), static_cast<int>(numVertices),
          static_cast<int>(numIndices));
  // An empty list is refused here because sendIm2D takes null and 0 to mean an unindexed
  // primitive.
  if (!validPrim(primType) || !indices || numIndices <= 0) return FALSE;
  return sendIm2D(primType, vertices, numVertices, indices, numIndices);
}

RwBool RwIm2DRenderLine(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2) {
  RWTRACE("RwIm2DRenderLine", "%d, %d, %d", static_cast<int>(numVertices), static_cast<int>(vert1),
          static_cast<int>(vert2));
  // Negative numbers must be stopped before the cast, which would turn -1 into 65535.
  if (vert1 < 0 || vert2 < 0) return FALSE;
  const RwImVertexIndex indices[2] = {static_cast<RwImVertexIndex>(vert1), static_cast<RwImVertexIndex>(vert2)};
  return sendIm2D(rwPRIMTYPELINELIST, vertices, numVertices, indices, 2);
}

RwBool RwIm2DRenderTriangle(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2,
                            RwInt32 vert3) {
  RWTRACE("RwIm2DRenderTriangle", "%d, %d, %d, %d", static_cast<int>(numVertices), static_cast<int>(vert1),
          static_cast<int>(vert2), static_cast<int>(vert3));
  if (vert1 < 0 || vert2 < 0 || vert3 < 0) return FALSE;
  const RwImVertexIndex indices[3] = {static_cast<RwImVertexIndex>(vert1), static_cast<RwImVertexIndex>(vert2),
                                      static_cast<RwImVertexIndex>(vert3)};
  // A triangle is sent as a list of three indices, so it takes the same path and checks as the
  // indexed call.
  return sendIm2D(rwPRIMTYPETRILIST, vertices, numVertices, indices, 3);
}
