#include "ParticleSystemGeometryEntity.h"

#include "Level.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "ZMath.h"
#include "rwframe.h"
#include "rwworld.h"

namespace {

constexpr float kFastFall = -20.0f;
constexpr float kBounceKeeps = 0.3f;
constexpr float kSettleSpeed = 10.0f;

// The matrix of a kit frame as rows side, up, forward and translation.
ZMatrix4 fromKit(const RwMatrix& m) {
  ZMatrix4 out = ZMatrix4::Identity;
  out.setSideVec(m.right.x, m.right.y, m.right.z);
  out.setUpVec(m.up.x, m.up.y, m.up.z);
  out.setForwardVec(m.at.x, m.at.y, m.at.z);
  out.setTranslateVec(m.pos.x, m.pos.y, m.pos.z);
  return out;
}

// Flags 2: the kit takes the matrix as a general one, not the identity.
void toKit(const ZMatrix4& in, RwMatrix& m) {
  m.flags = 2;
  const ZVec3& side = in.getSideVec();
  const ZVec3& up = in.getUpVec();
  const ZVec3& forward = in.getForwardVec();
  const ZVec3& at = in.getTranslateVec();
  m.right = RwV3d{side.x, side.y, side.z};
  m.up = RwV3d{up.x, up.y, up.z};
  m.at = RwV3d{forward.x, forward.y, forward.z};
  m.pos = RwV3d{at.x, at.y, at.z};
}

float spinDraw() {
  const int value = ZRandInt();
  return static_cast<float>(0.2 * static_cast<double>(value % 1023) / 1023.0 - 0.1);
}

}  // namespace

// ---- the particle ------------------------------------------------------------------------------------

ParticleGeometry::ParticleGeometry()
    : m_Transform(ZMatrix4::Identity),
      m_pGeometry(nullptr),
      m_RotationMatrix(ZMatrix4::Identity),
      m_ParticleCenter(0.0f, 0.0f, 0.0f) {}

ParticleGeometry::~ParticleGeometry() {}

void ParticleGeometry::setRotate(float x, float y, float z) {
  m_RotationMatrix = ZMatrix4::Identity;
  m_RotationMatrix.rotX(x);
  m_RotationMatrix.rotY(y);
  m_RotationMatrix.rotZ(z);
}

void ParticleGeometry::initialize() {
  const float x = spinDraw();
  const float y = spinDraw();
  const float z = spinDraw();
  setRotate(x, y, z);
}

void ParticleGeometry::rotate() { m_Transform.mul(m_RotationMatrix); }

void ParticleGeometry::setGeometry(RpAtomic* atomic) {
  m_pGeometry = atomic;
  RwFrame* frame = atomic ? RpAtomicGetFrame(atomic) : nullptr;
  if (frame) m_Transform = fromKit(*RwFrameGetMatrix(frame));
  if (atomic) {
    const RwSphere* sphere = RpAtomicGetWorldBoundingSphere(atomic);
    if (sphere) m_ParticleCenter.set(sphere->center.x, sphere->center.y, sphere->center.z);
  }
  m_Position = (m_pSystem ? m_pSystem->getPosition() : ZVec3(0.0f, 0.0f, 0.0f)) + m_ParticleCenter;
  initialize();
}

void ParticleGeometry::move(const ZVec3& offset) {
  Particle::move(offset);
  ZVec3 applied = offset;
  const ParticleSystemGeometryEntity* system = static_cast<const ParticleSystemGeometryEntity*>(m_pSystem);
  if (system && system->usesGroundY() && m_Position.y < system->getGroundY() && offset.y < 0.0f) {
    if (offset.y < kFastFall) {
      Particle::move(ZVec3(0.0f, -offset.y, 0.0f));
      m_Velocity *= kBounceKeeps;
      m_Velocity.y = -m_Velocity.y;
      applied.y += -offset.y;
    } else {
      m_Velocity.set(0.0f, 0.0f, 0.0f);
      m_Velocity.y = kSettleSpeed;
    }
  }
  ZMatrix4 translation;
  translation.buildTrans(applied);
  m_Transform.mul(translation, m_Transform);
}

void ParticleGeometry::setPosition(ZVec3& position, ZMatrix4& rotation) {
  Particle::setPosition(position, rotation);
  m_Transform.mul(m_Transform, rotation);
}

bool ParticleGeometry::evolve(const GameTimer& timer) {
  if (!Particle::evolve(timer)) return false;
  rotate();
  RwFrame* frame = m_pGeometry ? RpAtomicGetFrame(m_pGeometry) : nullptr;
  if (frame) toKit(m_Transform, *RwFrameGetMatrix(frame));
  return true;
}

// ---- the system --------------------------------------------------------------------------------------

ParticleSystemGeometryEntity::ParticleSystemGeometryEntity()
    : m_pClump(nullptr), m_GroundY(0.0f), m_useGroundY(0), m_pGeometryPool(nullptr) {
  m_PrototypeParticle = SRB_NEW ParticleGeometry();
  m_PrototypeParticle->setSystem(this);
  m_eParticleSystemType = ePSGeometry;
}

ParticleSystemGeometryEntity::~ParticleSystemGeometryEntity() {
  if (m_pClump) RpClumpDestroy(m_pClump);
  m_pClump = nullptr;
  // The prototype's part belonged to the model copy.
  if (m_PrototypeParticle) static_cast<ParticleGeometry*>(m_PrototypeParticle)->forgetGeometry();
  deletePool();
}

void ParticleSystemGeometryEntity::deletePool() {
  clearParticleLists();
  delete[] m_pGeometryPool;
  m_pGeometryPool = nullptr;
  m_pParticleArray = nullptr;
}

void ParticleSystemGeometryEntity::CopyParticle(Particle& from, Particle& into) {
  ParticleGeometry& source = static_cast<ParticleGeometry&>(from);
  ParticleGeometry& target = static_cast<ParticleGeometry&>(into);
  static_cast<Particle&>(target) = static_cast<const Particle&>(source);
  target.setGeometry(source.getGeometry());
}

RpAtomic* ParticleSystemGeometryEntity::atomicSetPrototype(RpAtomic* atomic, void* prototype) {
  static_cast<ParticleGeometry*>(prototype)->setGeometry(atomic);
  return nullptr;  // the first part only
}

RpAtomic* ParticleSystemGeometryEntity::atomicParticleSetup(RpAtomic* atomic, void* system) {
  static_cast<ParticleSystemGeometryEntity*>(system)->addGeometry(atomic);
  return atomic;
}

void ParticleSystemGeometryEntity::addGeometry(RpAtomic* atomic) {
  if (m_AvailableList.isEmpty()) return;  // the part stays where the model puts it
  Particle* particle = nullptr;
  m_AvailableList.removeFromHead(&particle);
  if (m_PrototypeParticle) CopyParticle(*m_PrototypeParticle, *particle);
  m_ActiveList.insertItem(particle);
  emitParticle(particle);
  static_cast<ParticleGeometry*>(particle)->setGeometry(atomic);
}

bool ParticleSystemGeometryEntity::initialize() {
  RWWrapper* renderer = RWWrapper::existingInstance();
  RpClump* model = renderer && renderer->getWad() ? renderer->getModelResource(m_ResourceReference) : nullptr;
  if (!model) {
    ZCore::dprintf("Error : geometry particle system \"%s\": model \"%s\" not found in the level package\n",
                   getName().getAsChar(), m_ResourceReference.getAsChar());
    return false;
  }
  if (!m_pClump) m_pClump = RpClumpClone(model);
  if (!m_pClump) return false;
  if (!ParticleSystemEntity::initialize()) return false;
  deletePool();
  const int count = poolSize();
  m_pGeometryPool = count > 0 ? SRB_NEW ParticleGeometry[static_cast<size_t>(count)] : nullptr;
  m_pParticleArray = m_pGeometryPool;
  for (int i = 0; i < count; ++i) {
    m_pGeometryPool[i].setSystem(this);
    m_AvailableList.insertItem(&m_pGeometryPool[i]);
  }
  RpClumpForAllAtomics(m_pClump, atomicSetPrototype, m_PrototypeParticle);
  RpClumpForAllAtomics(m_pClump, atomicParticleSetup, this);
  triggerEvent();
  return true;
}

bool ParticleSystemGeometryEntity::evolve(const GameTimer& timer) {
  if (!ParticleSystemEntity::evolve(timer)) return false;
  RwFrame* root = m_pClump ? RpClumpGetFrame(m_pClump) : nullptr;
  if (!root) return true;
  RwMatrix* matrix = RwFrameGetMatrix(root);
  ZMatrix4 rotation = m_Rotation;
  rotation.setTranslateVec(0.0f, 0.0f, 0.0f);
  toKit(rotation, *matrix);
  const RwV3d scale{m_Scale.x, m_Scale.y, m_Scale.z};
  RwMatrixScale(matrix, &scale, rwCOMBINEPOSTCONCAT);
  matrix->pos = RwV3d{m_Position.x, m_Position.y, m_Position.z};
  RwFrameUpdateObjects(root);
  return true;
}

bool ParticleSystemGeometryEntity::render() {
  if (hasAlpha() && !getbAlphaRender()) {
    Level::instance()->addEntityToAlphaList(this);
    return true;
  }
  if (!ParticleSystemEntity::render()) return false;
  if (m_pClump) RpClumpRender(m_pClump);
  return true;
}

void ParticleSystemGeometryEntity::updateSystemPositions(ZVec3& position, ZMatrix4& rotation) {
  const ZVec3 offset = position - m_Position;
  ParticleSystemEntity::updateSystemPositions(position, rotation);
  for (ZSListIterator<Particle*> it(m_ActiveList); !it.isDone(); it.next()) {
    ZVec3 moved = it.currentItem()->getPosition() + offset;
    it.currentItem()->setPosition(moved, rotation);
  }
}

#if defined(QUIMBLES_VARIANT_EARLY)
ParticleSystemEntity* ParticleSystemGeometryEntity::clone() {
#else
ParticleSystemInterface* ParticleSystemGeometryEntity::clone() {
#endif
  ParticleSystemGeometryEntity* copy = SRB_NEW ParticleSystemGeometryEntity();
  cloneInto(copy, true);
  copy->m_GroundY = m_GroundY;
  copy->m_useGroundY = m_useGroundY;
  copy->initialize();
  return copy;
}
