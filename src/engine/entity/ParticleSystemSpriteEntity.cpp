#include "ParticleSystemSpriteEntity.h"

#include <cstdio>

#include "Level.h"
#include "RWScene.h"
#include "RWUtils.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwimage.h"
#include "rwsky.h"
#include "rwtexture.h"

namespace {

void* stateValue(RwUInt32 value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }

}  // namespace

// ---- the particle ------------------------------------------------------------------------------------

ParticleSprite::ParticleSprite() : m_ScaleBegin(0.0f), m_ScaleEnd(0.0f), m_ScaleCurrent(0.0f) {}

ParticleSprite::~ParticleSprite() {}

ParticleSprite& ParticleSprite::operator=(const ParticleSprite& other) {
  Particle::operator=(other);
  m_ScaleBegin = other.m_ScaleBegin;
  m_ScaleEnd = other.m_ScaleEnd;
  m_ScaleCurrent = other.m_ScaleCurrent;
  return *this;
}

bool ParticleSprite::evolve(const GameTimer& timer) {
  if (!Particle::evolve(timer)) return false;
  m_ScaleCurrent = m_ScaleBegin + lifeFraction() * (m_ScaleEnd - m_ScaleBegin);
  return true;
}

bool ParticleSprite::writeQuad(const ZVec3& centre, const ZColor& colour) {
  ParticleSystemSpriteEntity* system = static_cast<ParticleSystemSpriteEntity*>(m_pSystem);
  const int start = system->getCurrentStartIndex();
  RxObjSpace3DVertex* corners = system->getCornerVertices();
  // Never past the buffers (the live particles are a part of the pool, so
  // this holds unless the pool was replaced while they lived).
  if (!corners || start < 0 || start + 4 > system->getVertexCapacity()) return true;
  corners += start;
  const ZVec3& cameraUp = system->getCameraUp();
  const ZVec3& cameraRight = system->getCameraRight();
  const float s = m_ScaleCurrent;
  const float ux = cameraUp.x * s, uy = cameraUp.y * s, uz = cameraUp.z * s;
  const float rx = cameraRight.x * s, ry = cameraRight.y * s, rz = cameraRight.z * s;
  // Corners centre - R + U, + R + U, + R - U, - R - U.
  RwIm3DVertexSetPos(&corners[0], (centre.x - rx) + ux, (centre.y - ry) + uy, (centre.z - rz) + uz);
  RwIm3DVertexSetPos(&corners[1], (centre.x + rx) + ux, (centre.y + ry) + uy, (centre.z + rz) + uz);
  RwIm3DVertexSetPos(&corners[2], (centre.x + rx) - ux, (centre.y + ry) - uy, (centre.z + rz) - uz);
  RwIm3DVertexSetPos(&corners[3], (centre.x - rx) - ux, (centre.y - ry) - uy, (centre.z - rz) - uz);
  const unsigned char* c = colour.m_rgba.asAU8;
  RwIm3DVertexSetRGBA(&corners[0], c[ZColor::eRED], c[ZColor::eGREEN], c[ZColor::eBLUE], c[ZColor::eALPHA]);
  const RwUInt32 packed = corners[0].color;
  corners[1].color = packed;
  corners[2].color = packed;
  corners[3].color = packed;
  system->addParticleVertices(4);
  return true;
}

bool ParticleSprite::render() {
  if (!m_pSystem) return true;
  ZVec3 centre = m_Position;
  if (m_pSystem->isLocal()) centre += m_pSystem->getPosition();
  return writeQuad(centre, m_ColorCurrent);
}

// ---- the system --------------------------------------------------------------------------------------

ParticleSystemSpriteEntity::ParticleSystemSpriteEntity()
    : m_CameraUp(0.0f, 1.0f, 0.0f),
      m_CameraRight(1.0f, 0.0f, 0.0f),
      m_CornerVertices(nullptr),
      m_pTexture(nullptr),
      m_AlphaMode(PARTICLE_ALPHA_MODE_ADD),
      m_StartVertexIndex(0),
      m_Indices(nullptr),
      m_UStep(0.0f),
      m_VStep(0.0f),
      m_FramePeriod(0.0f),
      m_bUseMask(0),
      m_VertexCapacity(0),
      m_pSpritePool(nullptr) {
  m_PrototypeParticle = SRB_NEW ParticleSprite();
  m_PrototypeParticle->setSystem(this);
  m_eParticleSystemType = ePSSprite;
}

ParticleSystemSpriteEntity::~ParticleSystemSpriteEntity() {
  delete[] m_CornerVertices;
  m_CornerVertices = nullptr;
  delete[] m_Indices;
  m_Indices = nullptr;
  deleteSpritePool();
}

void ParticleSystemSpriteEntity::deleteSpritePool() {
  clearParticleLists();
  delete[] m_pSpritePool;
  if (m_pParticleArray == m_pSpritePool) m_pParticleArray = nullptr;
  m_pSpritePool = nullptr;
}

void ParticleSystemSpriteEntity::setAlphaMode(int mode) {
  ZASSERT((mode == PARTICLE_ALPHA_MODE_ADD || mode == PARTICLE_ALPHA_MODE_COMBINE),
          "Bogus Alpha Mode in Sprite Particle System\n");
  m_AlphaMode = mode;
}

void ParticleSystemSpriteEntity::setAnimation(float uStep, float vStep, int frames) {
  m_UStep = uStep;
  m_VStep = vStep;
  // A count of 0 has no frame period: it stays 0 rather than infinite.
  m_FramePeriod = frames != 0 ? static_cast<float>(1.0 / static_cast<double>(frames)) : 0.0f;
}

void ParticleSystemSpriteEntity::setSizeBegin(float size) {
  if (m_PrototypeParticle) static_cast<ParticleSprite*>(m_PrototypeParticle)->setSizeBegin(size);
}

void ParticleSystemSpriteEntity::setSizeEnd(float size) {
  if (m_PrototypeParticle) static_cast<ParticleSprite*>(m_PrototypeParticle)->setSizeEnd(size);
}

float ParticleSystemSpriteEntity::getParticleMaxDim() {
  return m_PrototypeParticle ? static_cast<ParticleSprite*>(m_PrototypeParticle)->getMaxScale() : 0.0f;
}

void ParticleSystemSpriteEntity::CopyParticle(Particle& from, Particle& into) {
  static_cast<ParticleSprite&>(into) = static_cast<ParticleSprite&>(from);
}

bool ParticleSystemSpriteEntity::initialize() {
  deleteSpritePool();
  m_pSpritePool = makePool<ParticleSprite>(poolSize());
  setHasAlpha(true);
  initializeSpriteData();
  initializeVertexData();
  return true;
}

void ParticleSystemSpriteEntity::initializeSpriteData() {
  if (m_pTexture) return;
  const char* name = m_ResourceReference.getAsChar();
  RwTexDictionary* dictionary = RwTexDictionaryGetCurrent();
  if (dictionary) {
    if (RwTexture* found = RwTexDictionaryFindNamedTexture(dictionary, name)) {
      m_pTexture = found;
      return;
    }
  }
  if (Level* level = Level::existingInstance()) {
    char folder[96];
    std::snprintf(folder, sizeof folder, "levels/%s/textures/", level->getName().getAsChar());
    char path[128];
    RwImageSetPath(ImagePathOfFolder(folder, path, sizeof path));
  }
  RwTexture* texture = nullptr;
  if (m_bUseMask) {
    char mask[40];
    std::snprintf(mask, sizeof mask, "%sm", name);
    texture = RwTextureRead(name, mask);
  } else {
    texture = RwTextureRead(name, nullptr);
  }
  if (texture && dictionary) {
    RwTexDictionaryAddTexture(dictionary, texture);
    // The read gave this system a reference of its own; the dictionary's
    // is the one that keeps the texture (it is freed with the dictionary).
    if (RwTextureGetRefCount(texture) > 1) RwTextureDestroy(texture);
  }
  m_pTexture = texture;
}

void ParticleSystemSpriteEntity::initializeVertexData() {
  delete[] m_CornerVertices;
  delete[] m_Indices;
  m_CornerVertices = nullptr;
  m_Indices = nullptr;
  const int count = poolSize();
  m_VertexCapacity = count * 4;
  m_StartVertexIndex = 0;
  if (count == 0) return;
  m_CornerVertices = SRB_NEW RxObjSpace3DVertex[static_cast<size_t>(count) * 4];
  m_Indices = SRB_NEW RwImVertexIndex[static_cast<size_t>(count) * 6];
  static const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f};
  static const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (int q = 0; q < count; ++q) {
    for (int k = 0; k < 4; ++k) {
      RxObjSpace3DVertex& v = m_CornerVertices[q * 4 + k];
      RwIm3DVertexSetPos(&v, 0.0f, 0.0f, 0.0f);
      RwIm3DVertexSetNormal(&v, 0.0f, 0.0f, 0.0f);
      RwIm3DVertexSetRGBA(&v, 255, 255, 255, 255);
      RwIm3DVertexSetU(&v, us[k]);
      RwIm3DVertexSetV(&v, vs[k]);
    }
    const RwImVertexIndex b = static_cast<RwImVertexIndex>(q * 4);
    RwImVertexIndex* six = m_Indices + q * 6;
    six[0] = b;
    six[1] = static_cast<RwImVertexIndex>(b + 1);
    six[2] = static_cast<RwImVertexIndex>(b + 2);
    six[3] = b;
    six[4] = static_cast<RwImVertexIndex>(b + 2);
    six[5] = static_cast<RwImVertexIndex>(b + 3);
  }
}

bool ParticleSystemSpriteEntity::render() {
  if (hasAlpha() && !getbAlphaRender()) {
    Level::instance()->addEntityToAlphaList(this);
    return true;
  }
  return renderSprites();
}

bool ParticleSystemSpriteEntity::renderSprites() {
  if (RwCamera* camera = sceneCamera()) {
    if (RwFrame* frame = RwCameraGetFrame(camera)) {
      RwMatrix* matrix = RwFrameGetMatrix(frame);
      const RwV3d* up = RwMatrixGetUp(matrix);
      const RwV3d* right = RwMatrixGetRight(matrix);
      m_CameraUp.set(up->x, up->y, up->z);
      m_CameraRight.set(right->x, right->y, right->z);
    }
  }
  m_StartVertexIndex = 0;

  RwUInt32 primitiveBuffer = FALSE, filter = rwFILTERLINEAR, source = rwBLENDSRCALPHA,
           destination = rwBLENDINVSRCALPHA, zWrite = TRUE, vertexAlpha = FALSE;
  RwRenderStateGet(rwRENDERSTATEALPHAPRIMITIVEBUFFER, &primitiveBuffer);
  RwRenderStateGet(rwRENDERSTATETEXTUREFILTER, &filter);
  RwRenderStateGet(rwRENDERSTATESRCBLEND, &source);
  RwRenderStateGet(rwRENDERSTATEDESTBLEND, &destination);
  RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zWrite);
  RwRenderStateGet(rwRENDERSTATEVERTEXALPHAENABLE, &vertexAlpha);

  RwRenderStateSet(rwRENDERSTATEALPHAPRIMITIVEBUFFER, stateValue(FALSE));
  RwRenderStateSet(rwRENDERSTATESRCBLEND, stateValue(rwBLENDSRCALPHA));
  RwRenderStateSet(rwRENDERSTATEDESTBLEND,
                   stateValue(m_AlphaMode == PARTICLE_ALPHA_MODE_ADD ? rwBLENDONE : rwBLENDINVSRCALPHA));
  if (m_pTexture) RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwTextureGetRaster(getTexture()));
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, stateValue(FALSE));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, stateValue(TRUE));
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, stateValue(TRUE));
  RwUInt32 dither = 1;
  RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
  RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, stateValue(0));

  ParticleSystemEntity::render();

  const int n = m_StartVertexIndex;
  if (n > 0 && m_CornerVertices && m_Indices) {
    if (RwIm3DTransform(m_CornerVertices, static_cast<RwUInt32>(n), nullptr, rwIM3D_VERTEXUV)) {
      RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, m_Indices, (n / 4) * 6);
      RwIm3DEnd();
    }
  }

  RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, stateValue(dither));
  RwRenderStateSet(rwRENDERSTATEALPHAPRIMITIVEBUFFER, stateValue(primitiveBuffer));
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, stateValue(filter));
  RwRenderStateSet(rwRENDERSTATESRCBLEND, stateValue(source));
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, stateValue(destination));
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, stateValue(zWrite));
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, stateValue(vertexAlpha));
  return true;
}

void ParticleSystemSpriteEntity::cloneSpriteValues(ParticleSystemSpriteEntity* copy) {
  copy->m_pTexture = m_pTexture;
  copy->m_AlphaMode = m_AlphaMode;
  if (m_PrototypeParticle) copy->setSizeEnd(static_cast<ParticleSprite*>(m_PrototypeParticle)->getSizeEnd());
  copy->m_UStep = m_UStep;
  copy->m_VStep = m_VStep;
  copy->m_FramePeriod = m_FramePeriod;
  copy->m_bUseMask = m_bUseMask;
}

#if defined(QUIMBLES_VARIANT_EARLY)
ParticleSystemEntity* ParticleSystemSpriteEntity::clone() {
#else
ParticleSystemInterface* ParticleSystemSpriteEntity::clone() {
#endif
  ParticleSystemSpriteEntity* copy = SRB_NEW ParticleSystemSpriteEntity();
  cloneInto(copy, false);
  cloneSpriteValues(copy);
  copy->initialize();
  return copy;
}
