/*
 * Turns a spawn point named as a ledge into an oriented box, and draws a debug line. The level
 * matrix holds both direction and size, so initialize splits it: the halved rows go to the box,
 * the unit rows stay with the entity. The line's two ends are static, so the last ledge
 * initialised sets what each spawn point's render draws.
 */
#include "SpawnPointEntity.h"

#include "CollisionBoxOriented.h"
#include "HierarchicalCollisionPrimitive.h"
#include "QuimblesDebugSwitches.h"
#include "SRBMemory.h"
#include "rwimmediate.h"

ZVec3 SpawnPointEntity::s_DebugStart(0.0f, 0.0f, 0.0f);
ZVec3 SpawnPointEntity::s_DebugEnd(0.0f, 0.0f, 0.0f);

namespace {

// Row i of the matrix divided by its length; a row of length 0 becomes the
// identity's row, so the result never holds a division by zero.
ZVec3 unitRow(const ZVec3& row, const ZVec3& identityRow) {
  // normalize works on the copy and its result is compared with 0, so the caller's row stays as it
  // was.
  ZVec3 unit = row;
  return unit.normalize() == 0.0f ? identityRow : unit;
}

}  // namespace

SpawnPointEntity::SpawnPointEntity() : m_bStart(0), m_bReSpawn(0), m_bForNPCUse(0), m_bForPlayerUse(0) {}

SpawnPointEntity::~SpawnPointEntity() {}

bool SpawnPointEntity::evolve(const GameTimer&) { return true; }

bool SpawnPointEntity::initialize() {
  // hasSubString answers a negative number when the text is not found, so other spawn points leave
  // here unchanged.
  if (m_Name.hasSubString("ledge") < 0) return true;

#if !defined(QUIMBLES_OLDER)
  m_Type = ENTITY_LEDGE;
#endif
  CollisionBoxOriented* box = SRB_NEW CollisionBoxOriented();
  m_bCollidable = 0;
  setBoundingVolume(box, false);

  // The box reaches from the spawn point to the end of the scaled forward
  // axis.
  const ZVec3 start = m_Position;
  ZVec3 forwardEnd;
  m_Rotation.rotatePoint(ZVec3::ZAxis, forwardEnd);
  const ZVec3 end = m_Position + forwardEnd;
  s_DebugStart = start;
  s_DebugEnd = end;

  ZMatrix4 rotation = m_Rotation;
  rotation.setSideVec(unitRow(m_Rotation.getSideVec(), ZVec3::XAxis));
  rotation.setUpVec(unitRow(m_Rotation.getUpVec(), ZVec3::YAxis));
  rotation.setForwardVec(unitRow(m_Rotation.getForwardVec(), ZVec3::ZAxis));

  // Half the row lengths are the box's half extents.
  ZMatrix4 half = m_Rotation;
  // These rows come from m_Rotation while it still holds the sizes, so this must stay above the
  // assignment of the unit rows. A forward row of length 200 gives a half extent of 100.
  half.setSideVec(m_Rotation.getSideVec() * 0.5f);
  half.setUpVec(m_Rotation.getUpVec() * 0.5f);
  half.setForwardVec(m_Rotation.getForwardVec() * 0.5f);
  box->setMatrix(half);

  m_Rotation = rotation;
  // The centre is an offset from the spawn point, half the forward axis, not a world position.
  box->setPosition((end - start) * 0.5f);
  return true;
}

bool SpawnPointEntity::render() {
  if (g_showEntityBoundingVolume && m_pBoundingVolume) {
    const bool worldSpace = (m_PropertiesBitField & PROPERTY_WORLD_SPACE_VOLUMES) != 0;
    m_pBoundingVolume->setpParentPosition(worldSpace ? nullptr : &m_Position);
    m_pBoundingVolume->setpParentRotation(worldSpace ? nullptr : &m_Rotation);
    m_pBoundingVolume->render();
  }

  RwIm3DVertex line[2];
  RwIm3DVertexSetPos(&line[0], s_DebugStart.x, s_DebugStart.y, s_DebugStart.z);
  RwIm3DVertexSetRGBA(&line[0], 255, 255, 255, 255);
  RwIm3DVertexSetPos(&line[1], s_DebugEnd.x, s_DebugEnd.y, s_DebugEnd.z);
  RwIm3DVertexSetRGBA(&line[1], 255, 0, 0, 255);

  RwUInt32 zWrite = 0;
  RwUInt32 zTest = 0;
  RwUInt32 shadeMode = 0;
  // Depth write, depth test and shade mode are saved here and put back after the line, so later
  // drawing finds them unchanged.
  RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zWrite);
  RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &zTest);
  RwRenderStateGet(rwRENDERSTATESHADEMODE, &shadeMode);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
  RwRenderStateSet(rwRENDERSTATESHADEMODE, reinterpret_cast<void*>(static_cast<uintptr_t>(rwSHADEMODEFLAT)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(1)));
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(1)));
  // RwIm3DEnd belongs to a successful transform, so both calls stay inside this branch.
  if (RwIm3DTransform(line, 2, nullptr, rwIM3D_VERTEXRGBA | rwIM3D_VERTEXXYZ)) {
    RwIm3DRenderPrimitive(rwPRIMTYPEPOLYLINE);
    RwIm3DEnd();
  }
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(zWrite)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(zTest)));
  RwRenderStateSet(rwRENDERSTATESHADEMODE, reinterpret_cast<void*>(static_cast<uintptr_t>(shadeMode)));
  return true;
}
