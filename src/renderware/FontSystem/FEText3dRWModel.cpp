/*
 * Wraps one RenderWare clump: reading it, measuring it, placing its frame and moving it in and out
 * of the text scene's world. The frame's matrix is written piecemeal, the position through the
 * library and the axes directly, so the caller has to set the position before the axes. Geometry
 * queries look at the first atomic only. A null clump is tolerated throughout, which lets a failed
 * load leave a holder that can still be called.
 */
#include "FEText3dRWModel.h"

#include "RWScene.h"
#include "RWUtils.h"
#include "RWWrapper.h"
#include "rwframe.h"
#include "rwstream.h"
#include "rwworld.h"

namespace {

// The parallel scene, whose world holds the 3-D texts.
constexpr int kTextScene = 2;
// The kit's orthogonal matrix type.
constexpr RwUInt32 kOrthogonal = 2;

RpAtomic* firstAtomic(RpAtomic* atomic, void* data) {
  *static_cast<RpAtomic**>(data) = atomic;
  return nullptr;  // stops the walk
}

// The result stays null for a null clump and for one without atomics, as the callback then never
// runs.
RpAtomic* getFirstAtomic(RpClump* clump) {
  RpAtomic* atomic = nullptr;
  if (clump) RpClumpForAllAtomics(clump, firstAtomic, &atomic);
  return atomic;
}

}  // namespace

FEText3dRWModel::FEText3dRWModel() : m_pModel(nullptr), m_pAtomicModel(nullptr) {}

FEText3dRWModel::~FEText3dRWModel() {
  if (m_pModel) RpClumpDestroy(m_pModel);
  m_pModel = nullptr;
}

#if defined(QUIMBLES_VARIANT_EARLY)
FEText3dRWModel& FEText3dRWModel::operator=(const FEText3dRWModel& other) {
  if (this == &other) return *this;
  if (m_pModel) RpClumpDestroy(m_pModel);
  m_pModel = nullptr;
  if (other.m_pModel) m_pModel = RpClumpClone(other.m_pModel);
  return *this;
}
#endif

bool FEText3dRWModel::openModel(const char* fileName) {
  m_pModel = DffLoad(const_cast<char*>(fileName));
  return m_pModel != nullptr;
}

bool FEText3dRWModel::openModel(const void* block, int size) {
  // The stream reads through this local descriptor, so it has to be closed before the function
  // returns. A null block or a size of 0 or less opens no stream and ends in false.
  RwMemory memory;
  memory.start = static_cast<RwUInt8*>(const_cast<void*>(block));
  memory.length = size > 0 ? static_cast<RwUInt32>(size) : 0;
  RwStream* stream = block && size > 0 ? RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory) : nullptr;
  m_pModel = nullptr;
  if (stream) {
    // The search leaves the stream at the clump's data, where RpClumpStreamRead expects to start;
    // chunks ahead of it are skipped.
    if (RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr)) m_pModel = RpClumpStreamRead(stream);
    RwStreamClose(stream, nullptr);
  }
  return m_pModel != nullptr;
}

float FEText3dRWModel::getModelSizeX() {
  RpAtomic* atomic = getFirstAtomic(m_pModel);
  RpGeometry* geometry = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
  RpMorphTarget* target = geometry ? RpGeometryGetMorphTarget(geometry, 0) : nullptr;
  const RwV3d* vertices = target ? RpMorphTargetGetVertices(target) : nullptr;
  const int count = geometry ? RpGeometryGetNumVertices(geometry) : 0;
  if (!vertices || count <= 0) return 0.0f;
  // Both bounds start from the first vertex, not from 0: a model reaching from x = 2 to x = 5 is 3
  // wide, not 5. The vertices are in model space, so the frame's scale plays no part.
  float lowest = vertices[0].x, highest = vertices[0].x;
  for (int i = 1; i < count; ++i) {
    if (vertices[i].x < lowest) lowest = vertices[i].x;
    if (vertices[i].x > highest) highest = vertices[i].x;
  }
  return highest - lowest;
}

void FEText3dRWModel::setPositon(ZVec3& position) {
  RwFrame* frame = m_pModel ? RpClumpGetFrame(m_pModel) : nullptr;
  if (!frame) return;
  const RwV3d at{position.x, position.y, position.z};
  // Replacing the matrix also wipes the axes, so setSide, setUp and setForward must follow each
  // call. RwFrameTranslate marks the frame as changed by itself.
  RwFrameTranslate(frame, &at, rwCOMBINEREPLACE);
  RwFrameGetMatrix(frame)->flags = kOrthogonal;
}

namespace {

// The member pointer picks which row of the matrix to write, so the three setters share one body.
void setAxis(RpClump* clump, RwV3d RwMatrix::*axis, const ZVec3& v) {
  RwFrame* frame = clump ? RpClumpGetFrame(clump) : nullptr;
  if (!frame) return;
  RwMatrix* matrix = RwFrameGetMatrix(frame);
  matrix->*axis = RwV3d{v.x, v.y, v.z};
  // Scaled axes are perpendicular but not of unit length, hence orthogonal and not orthonormal.
  // Assigning the whole field also drops an identity mark that would no longer be true.
  matrix->flags = kOrthogonal;
  // The row was written behind the library's back; without this call the frame's objects would
  // keep using the old matrix.
  RwFrameUpdateObjects(frame);
}

}  // namespace

void FEText3dRWModel::setSide(ZVec3& side) { setAxis(m_pModel, &RwMatrix::right, side); }
void FEText3dRWModel::setUp(ZVec3& up) { setAxis(m_pModel, &RwMatrix::up, up); }
void FEText3dRWModel::setForward(ZVec3& forward) { setAxis(m_pModel, &RwMatrix::at, forward); }

void FEText3dRWModel::Activate(bool on) {
  if (!m_pModel) return;
  RWScene* scene = RWWrapper::instance()->getRWScene(kTextScene);
  RpWorld* world = scene ? scene->getWorld() : nullptr;
  // Without the scene or its world there is nothing to join or leave, so the call has no effect.
  if (!world) return;
  if (on)
    RpWorldAddClump(world, m_pModel);
  else
    RpWorldRemoveClump(world, m_pModel);
}

#if defined(QUIMBLES_VARIANT_EARLY)
void FEText3dRWModel::setMaterials(ZColor& first, ZColor& second) {
  RpAtomic* atomic = getFirstAtomic(m_pModel);
  RpGeometry* geometry = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
  if (!geometry) return;
  const int count = RpGeometryGetNumMaterials(geometry);
  ZColor* colours[2] = {&first, &second};
  // The loop stops at the smaller of 2 and the material count: a geometry with one material takes
  // only the first colour.
  for (int i = 0; i < 2 && i < count; ++i) {
    ZColor& c = *colours[i];
    const RwRGBA colour{c[ZColor::eRED], c[ZColor::eGREEN], c[ZColor::eBLUE], c[ZColor::eALPHA]};
    if (RpMaterial* material = RpGeometryGetMaterial(geometry, i)) RpMaterialSetColor(material, &colour);
  }
}
#endif
