#include "ParticleSystemSpriteSpark.h"

#include "SRBMemory.h"

namespace {

RwUInt32 alphaOf(const RxObjSpace3DVertex& v) { return v.color >> 24; }

void setAlpha(RxObjSpace3DVertex& v, RwUInt32 alpha) { v.color = (v.color & 0x00FFFFFFu) | (alpha << 24); }

void setColour(RxObjSpace3DVertex& v, const ZColor& c) {
  RwIm3DVertexSetRGBA(&v, c.m_rgba.asAU8[ZColor::eRED], c.m_rgba.asAU8[ZColor::eGREEN], c.m_rgba.asAU8[ZColor::eBLUE],
                      c.m_rgba.asAU8[ZColor::eALPHA]);
}

}  // namespace

// ---- the particle ------------------------------------------------------------------------------------

ParticleSpriteSpark::ParticleSpriteSpark() : m_LastPosition(0.0f, 0.0f, 0.0f), m_PointCount(kPointCount) {
  m_PointArray = SRB_NEW RxObjSpace3DVertex[kPointCount];
  for (int i = 0; i < m_PointCount; ++i) {
    RwIm3DVertexSetPos(&m_PointArray[i], 0.0f, 0.0f, 0.0f);
    RwIm3DVertexSetNormal(&m_PointArray[i], 0.0f, 0.0f, 0.0f);
    m_PointArray[i].color = 0;
    m_PointArray[i].u = 0.0f;
    m_PointArray[i].v = 0.0f;
  }
}

ParticleSpriteSpark::~ParticleSpriteSpark() { delete[] m_PointArray; }

void ParticleSpriteSpark::initialize() {
  for (int i = 0; i < m_PointCount; ++i) {
    setColour(m_PointArray[i], m_ColorCurrent);
    RwIm3DVertexSetPos(&m_PointArray[i], m_Position.x, m_Position.y, m_Position.z);
    m_PointArray[i].u = 0.0f;
    m_PointArray[i].v = (i & 1) ? 1.0f : 0.0f;
  }
  m_LastPosition = m_Position;
}

bool ParticleSpriteSpark::evolve(const GameTimer& timer) {
  if (!Particle::evolve(timer)) return false;
  m_ScaleCurrent = m_ScaleBegin + lifeFraction() * (m_ScaleEnd - m_ScaleBegin);
  ZVec3 d = m_Position - m_LastPosition;
  if (d.lengthSquared() == 0.0f) d.set(0.0f, 0.0f, 1.0f);
  d.normalize();
  m_LastPosition = m_Position;

  ParticleSystemSpriteEntity* system = static_cast<ParticleSystemSpriteEntity*>(m_pSystem);
  ZVec3 up = system->getCameraUp();
  ZVec3 right = system->getCameraRight();
  const float a = up.dot(d);
  const float b = right.dot(d);
  up *= m_ScaleCurrent;
  right *= m_ScaleCurrent;
  const ZVec3 w = right * a - up * b;
  const ZVec3 edgeA = m_Position + w;
  const ZVec3 edgeB = m_Position - w;

  for (int i = 0; i <= m_PointCount - 3; ++i) {
    m_PointArray[i] = m_PointArray[i + 2];
    float u = static_cast<float>(static_cast<double>(m_PointArray[i].u) + 0.25);
    const RwUInt32 alpha = alphaOf(m_PointArray[i]);
    setAlpha(m_PointArray[i], alpha > 50 ? alpha - 50 : 0);
    if (u > 0.99f) u = 0.99f;
    m_PointArray[i].u = u;
  }
  RxObjSpace3DVertex& newA = m_PointArray[m_PointCount - 2];
  RxObjSpace3DVertex& newB = m_PointArray[m_PointCount - 1];
  setColour(newA, m_ColorCurrent);
  RwIm3DVertexSetPos(&newA, edgeA.x, edgeA.y, edgeA.z);
  newA.u = 0.0f;
  setColour(newB, m_ColorCurrent);
  RwIm3DVertexSetPos(&newB, edgeB.x, edgeB.y, edgeB.z);
  newB.u = 0.0f;
  return true;
}

bool ParticleSpriteSpark::render() {
  if (RwIm3DTransform(m_PointArray, static_cast<RwUInt32>(m_PointCount), nullptr, rwIM3D_VERTEXUV)) {
    RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
    RwIm3DEnd();
  }
  return true;
}

// ---- the system --------------------------------------------------------------------------------------

ParticleSystemSpriteSpark::ParticleSystemSpriteSpark() : m_pSparkPool(nullptr) {}

ParticleSystemSpriteSpark::~ParticleSystemSpriteSpark() { deleteSparkPool(); }

void ParticleSystemSpriteSpark::deleteSparkPool() {
  clearParticleLists();
  delete[] m_pSparkPool;
  if (m_pParticleArray == m_pSparkPool) m_pParticleArray = nullptr;
  m_pSparkPool = nullptr;
}

bool ParticleSystemSpriteSpark::render() { return ParticleSystemSpriteEntity::render(); }

bool ParticleSystemSpriteSpark::initialize() {
  deleteSparkPool();
  m_pSparkPool = makePool<ParticleSpriteSpark>(poolSize());
  setHasAlpha(true);
  initializeSpriteData();
  return true;
}

#if defined(QUIMBLES_VARIANT_EARLY)
ParticleSystemEntity* ParticleSystemSpriteSpark::clone() {
#else
ParticleSystemInterface* ParticleSystemSpriteSpark::clone() {
#endif
  ParticleSystemSpriteSpark* copy = SRB_NEW ParticleSystemSpriteSpark();
  cloneInto(copy, false);
  cloneSpriteValues(copy);
  copy->initialize();
  return copy;
}
