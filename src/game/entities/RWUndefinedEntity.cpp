/*
 * Draws a coloured cube from a vertex list that the instances share. The first constructor scales
 * the corner table, colours it and sets a flag, so later constructors leave the list alone. Each
 * render builds a matrix from the entity's rotation and position and passes the list through it,
 * so the vertices stay in model space and are not rewritten per entity.
 */
#include "RWUndefinedEntity.h"

#include "ZMatrix4.h"
#include "ZVec3.h"
#include "rwtypes.h"

// Twelve triangles, two per face, in the order +z, -z, +y, -y, -x, +x.
const RWUndefinedEntity::TriListEntry RWUndefinedEntity::TriListData[kVertices] = {
    {1, 1, 1, 1, 1},    {-1, -1, 1, 0, 0},  {1, -1, 1, 1, 0},    // +z
    {1, 1, 1, 1, 1},    {-1, 1, 1, 0, 1},   {-1, -1, 1, 0, 0},   //
    {-1, -1, -1, 1, 1}, {-1, 1, -1, 1, 0},  {1, 1, -1, 0, 0},    // -z
    {-1, -1, -1, 1, 1}, {1, 1, -1, 0, 0},   {1, -1, -1, 0, 1},   //
    {1, 1, 1, 1, 1},    {1, 1, -1, 1, 0},   {-1, 1, -1, 0, 0},   // +y
    {1, 1, 1, 1, 1},    {-1, 1, -1, 0, 0},  {-1, 1, 1, 0, 1},    //
    {-1, -1, -1, 1, 1}, {1, -1, 1, 0, 0},   {-1, -1, 1, 1, 0},   // -y
    {-1, -1, -1, 1, 1}, {1, -1, -1, 0, 1},  {1, -1, 1, 0, 0},    //
    {-1, -1, -1, 1, 1}, {-1, 1, 1, 0, 0},   {-1, 1, -1, 1, 0},   // -x
    {-1, -1, -1, 1, 1}, {-1, -1, 1, 0, 1},  {-1, 1, 1, 0, 0},    //
    {1, 1, 1, 1, 1},    {1, -1, 1, 1, 0},   {1, -1, -1, 0, 0},   // +x
    {1, 1, 1, 1, 1},    {1, -1, -1, 0, 0},  {1, 1, -1, 0, 1},    //
};

RwIm3DVertex RWUndefinedEntity::TriList[kVertices];
bool RWUndefinedEntity::bStaticInitialized = false;

namespace {

// Half the cube's edge: corners at -1 and 1 become -10 and 10.
constexpr float kScale = 10.0f;
// Red, green, blue, white, yellow, cyan: one per face (six vertices each).
const RwRGBA kFaceColours[6] = {{255, 0, 0, 255},     {0, 255, 0, 255},   {0, 0, 255, 255},
                                {255, 255, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};

// Kept between calls of render.
RwMatrix s_matrix;

}  // namespace

RWUndefinedEntity::RWUndefinedEntity() {
  if (bStaticInitialized) return;
  for (int i = 0; i < kVertices; ++i) {
    const TriListEntry& e = TriListData[i];
    RwIm3DVertex& v = TriList[i];
    RwIm3DVertexSetPos(&v, e.x * kScale, e.y * kScale, e.z * kScale);
    RwIm3DVertexSetNormal(&v, 0.0f, 0.0f, 0.0f);
    // Six vertices in a row make one face, so the order of the colours must match the order of the
    // faces in the table: vertex 13 gives 13 / 6 = 2, blue, and lies in the +y rows.
    const RwRGBA& c = kFaceColours[i / 6];
    RwIm3DVertexSetRGBA(&v, c.red, c.green, c.blue, c.alpha);
    RwIm3DVertexSetU(&v, e.u);
    RwIm3DVertexSetV(&v, e.v);
  }
  bStaticInitialized = true;
}

RWUndefinedEntity::~RWUndefinedEntity() {}

bool RWUndefinedEntity::render() {
  const ZVec3& side = m_Rotation.getSideVec();
  const ZVec3& up = m_Rotation.getUpVec();
  const ZVec3& forward = m_Rotation.getForwardVec();
  RwMatrixSetIdentity(&s_matrix);
  s_matrix.right = {side.x, side.y, side.z};
  s_matrix.up = {up.x, up.y, up.z};
  s_matrix.at = {forward.x, forward.y, forward.z};
  s_matrix.pos = {m_Position.x, m_Position.y, m_Position.z};
  // The fields were written directly, so the matrix still carries the identity mark set above;
  // without this call RenderWare may treat it as identity.
  RwMatrixUpdate(&s_matrix);
  // RwIm3DEnd closes a transform that succeeded, so it is skipped with the drawing when the
  // transform answers null.
  if (RwIm3DTransform(TriList, kVertices, &s_matrix, 0)) {
    RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
    RwIm3DEnd();
  }
  return true;
}

bool RWUndefinedEntity::initialize() { return true; }
