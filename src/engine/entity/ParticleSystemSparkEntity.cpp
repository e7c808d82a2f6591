#include "ParticleSystemSparkEntity.h"

#include "Level.h"
#include "SRBMemory.h"
#include "rwimmediate.h"

namespace {

// The one vertex pair every streak is drawn with; all zero at start, and
// only the positions and the second colour are ever written.
RxObjSpace3DVertex g_SparkLine[2];

}  // namespace

// ---- the particle ------------------------------------------------------------------------------------

ParticleSpark::ParticleSpark() : m_Position2(0.0f, 0.0f, 0.0f) {}

ParticleSpark::~ParticleSpark() {}

ParticleSpark& ParticleSpark::operator=(const ParticleSpark& other) {
  Particle::operator=(other);
  m_Position2 = other.m_Position2;
  return *this;
}

bool ParticleSpark::evolve(const GameTimer& timer) {
  m_Position2 = m_Position;
  if (!Particle::evolve(timer)) return false;
  interpolate(m_ColorCurrent, m_ColorBegin, m_ColorEnd, lifeFraction());
  return true;
}

bool ParticleSpark::render() {
  if (m_CurrentT > 0.9f) return true;
  RwIm3DVertexSetPos(&g_SparkLine[0], m_Position.x, m_Position.y, m_Position.z);
  RwIm3DVertexSetPos(&g_SparkLine[1], m_Position2.x, m_Position2.y, m_Position2.z);
  RwIm3DVertexSetRGBA(&g_SparkLine[1], m_ColorCurrent.m_rgba.asAU8[ZColor::eRED],
                      m_ColorCurrent.m_rgba.asAU8[ZColor::eGREEN], m_ColorCurrent.m_rgba.asAU8[ZColor::eBLUE],
                      m_ColorCurrent.m_rgba.asAU8[ZColor::eALPHA]);
  if (RwIm3DTransform(g_SparkLine, 2, nullptr, 0)) {
    RwIm3DRenderPrimitive(rwPRIMTYPEPOLYLINE);
    RwIm3DEnd();
  }
  return true;
}

// ---- the system --------------------------------------------------------------------------------------

ParticleSystemSparkEntity::ParticleSystemSparkEntity() : m_pSparkArray(nullptr) {
  m_PrototypeParticle = SRB_NEW ParticleSpark();
  m_PrototypeParticle->setSystem(this);
  m_eParticleSystemType = ePSSpark;
}

ParticleSystemSparkEntity::~ParticleSystemSparkEntity() {
  clearParticleLists();
  delete[] m_pSparkArray;
  m_pSparkArray = nullptr;
  m_pParticleArray = nullptr;
}

bool ParticleSystemSparkEntity::initialize() {
  setHasAlpha(true);
  clearParticleLists();
  delete[] m_pSparkArray;
  const int count = poolSize();
  m_pSparkArray = count > 0 ? SRB_NEW ParticleSpark[static_cast<size_t>(count)] : nullptr;
  m_pParticleArray = m_pSparkArray;
  for (int i = 0; i < count; ++i) {
    m_pSparkArray[i].setSystem(this);
    m_AvailableList.insertItem(&m_pSparkArray[i]);
  }
  static_cast<ParticleSpark*>(m_PrototypeParticle)->initializePosition2();
  return true;
}

bool ParticleSystemSparkEntity::render() {
  if (hasAlpha() && !getbAlphaRender()) {
    Level::instance()->addEntityToAlphaList(this);
    return true;
  }
  RwUInt32 shadeMode = rwSHADEMODEGOURAUD;
  RwRenderStateGet(rwRENDERSTATESHADEMODE, &shadeMode);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
  RwRenderStateSet(rwRENDERSTATESHADEMODE, reinterpret_cast<void*>(static_cast<uintptr_t>(rwSHADEMODEFLAT)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(TRUE)));
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(TRUE)));
  ParticleSystemEntity::render();
  RwRenderStateSet(rwRENDERSTATESHADEMODE, reinterpret_cast<void*>(static_cast<uintptr_t>(shadeMode)));
  return true;
}

void ParticleSystemSparkEntity::CopyParticle(Particle& from, Particle& into) {
  static_cast<ParticleSpark&>(into) = static_cast<ParticleSpark&>(from);
}

#if defined(QUIMBLES_VARIANT_EARLY)
ParticleSystemEntity* ParticleSystemSparkEntity::clone() {
#else
ParticleSystemInterface* ParticleSystemSparkEntity::clone() {
#endif
  ParticleSystemSparkEntity* copy = SRB_NEW ParticleSystemSparkEntity();
  cloneInto(copy, false);
  copy->initialize();
  return copy;
}
