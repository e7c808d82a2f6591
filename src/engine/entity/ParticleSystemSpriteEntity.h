// ParticleSystemSpriteEntity: particles drawn as squares facing the camera,
// textured with one texture and tinted with each particle's colour, all
// particles of a system in one indexed triangle list per frame.
//
// Texture: found by the resource reference in the current texture
// dictionary, else read from levels/<level>/textures/ (with the mask image
// "<name>m" when the mask flag is set, the mask giving alpha) and added to
// the dictionary, where later systems of the same name find it; clones
// share their prototype's. The dictionary owns it. Without a texture the
// quads draw with whatever texture raster is in effect.
//
// Drawing (from the level's alpha list; the ordinary pass queues): the
// camera's up and right axes; alpha primitive buffering off, blending
// additive (source alpha, one: PARTICLE_ALPHA_MODE_ADD) or combining
// (source alpha, inverse source alpha: any other mode), the texture's
// raster, z write off and z test on, vertex alpha on, dithering off; the
// base render, where each live particle writes its quad (corners centre
// -R+U, +R+U, +R-U, -R-U of the size-scaled axes, its colour; texture
// coordinates and indices b, b+1, b+2, b, b+2, b+3 were written once by
// initializeVertexData); one draw of the quads written; the six saved
// states and dithering restored (the texture raster and z test are not).
//
// The pool, the four-vertex-per-particle vertex array and the six-index-
// per-particle index array are made at initialize for the pool
// (16,384 particles at most: the indices are 16-bit) and never per frame.
// Main thread only.
#pragma once

#include "Particle.h"
#include "ParticleSystemEntity.h"
#include "rwimmediate.h"

struct RwTexture;

enum {
  PARTICLE_ALPHA_MODE_ADD = 0,
  PARTICLE_ALPHA_MODE_COMBINE = 1,
};

class ParticleSprite : public Particle {
 public:
  // Sizes 0.
  ParticleSprite();
  ~ParticleSprite() override;
  // The base step, then the size from T (held in 0..1).
  bool evolve(const GameTimer& timer) override;
  // Appends the particle's quad to its system's vertices.
  bool render() override;
  void initialize() override {}

  ParticleSprite& operator=(const ParticleSprite& other);
  void setSizeBegin(float size) { m_ScaleBegin = size; }
  void setSizeEnd(float size) { m_ScaleEnd = size; }
  float getSizeBegin() const { return m_ScaleBegin; }
  float getSizeEnd() const { return m_ScaleEnd; }
  float getScaleCurrent() const { return m_ScaleCurrent; }
  // The larger of the two sizes.
  float getMaxScale() const { return m_ScaleBegin > m_ScaleEnd ? m_ScaleBegin : m_ScaleEnd; }

 protected:
  // The quad at `centre` with `colour` into the system's vertices.
  bool writeQuad(const ZVec3& centre, const ZColor& colour);

  float m_ScaleBegin;
  float m_ScaleEnd;
  float m_ScaleCurrent;
};

class ParticleSystemSpriteEntity : public ParticleSystemEntity {
 public:
  // The prototype ParticleSprite; kind ePSSprite; additive; camera axes
  // unit right and up until the first draw.
  ParticleSystemSpriteEntity();
  // The vertex and index arrays, the pool, then the base.
  ~ParticleSystemSpriteEntity() override;
  // See above. True.
  bool render() override;
  // The pool on the free list, alpha on, the texture, the buffers. True.
  bool initialize() override;
  void setSizeBegin(float size) override;
  void setSizeEnd(float size) override;
#if defined(QUIMBLES_VARIANT_EARLY)
  ParticleSystemEntity* clone() override;
#else
  ParticleSystemInterface* clone() override;
#endif
  void CopyParticle(Particle& from, Particle& into) override;
  // The prototype's larger size.
  float getParticleMaxDim() override;
  // The vertex and index arrays for the pool.
  virtual void initializeVertexData();

  // 0 or 1; another value fails the assertion and then draws as 1.
  void setAlphaMode(int mode);
  int getAlphaMode() const { return m_AlphaMode; }
  void useMask(bool on) { m_bUseMask = on; }
  bool usesMask() const { return m_bUseMask != 0; }
  // Stored only: no drawing step reads them.
  void setAnimation(float uStep, float vStep, int frames);
  float getUStep() const { return m_UStep; }
  float getVStep() const { return m_VStep; }
  float getFramePeriod() const { return m_FramePeriod; }
  // The texture lookup (see above); nothing when a texture is set.
  void initializeSpriteData();
  RwTexture* getTexture() const { return static_cast<RwTexture*>(m_pTexture); }

  RxObjSpace3DVertex* getCornerVertices() { return m_CornerVertices; }
  const RwImVertexIndex* getIndices() const { return m_Indices; }
  int getCurrentStartIndex() const { return m_StartVertexIndex; }
  // Vertices the buffers hold (4 a pool particle).
  int getVertexCapacity() const { return m_VertexCapacity; }
  ZVec3& getCameraUp() { return m_CameraUp; }
  ZVec3& getCameraRight() { return m_CameraRight; }
  void addParticleVertices(int count) { m_StartVertexIndex += count; }

 protected:
  // Creates a pool of `count` particles of type P, each given this system
  // and put at the head of the free list; answers the typed array.
  template <class P>
  P* makePool(int count) {
    P* pool = count > 0 ? new (__FILE__, __LINE__) P[static_cast<size_t>(count)] : nullptr;
    m_pParticleArray = pool;
    for (int i = 0; i < count; ++i) {
      pool[i].setSystem(this);
      m_AvailableList.insertItem(&pool[i]);
    }
    return pool;
  }
  // Deletes the pool when it is this class's own (ParticleSprite) one.
  void deleteSpritePool();
  // The sprite draw: states, base render, the batch, states back.
  bool renderSprites();
  // Copies the sprite kinds' own values into `copy`.
  void cloneSpriteValues(ParticleSystemSpriteEntity* copy);

  ZVec3 m_CameraUp;
  ZVec3 m_CameraRight;
  RxObjSpace3DVertex* m_CornerVertices;
  void* m_pTexture;  // RwTexture*, owned by the dictionary
  int32_t m_AlphaMode;
  int32_t m_StartVertexIndex;
  RwImVertexIndex* m_Indices;
  float m_UStep;
  float m_VStep;
  float m_FramePeriod;
  uint8_t m_bUseMask;
  int32_t m_VertexCapacity;
  ParticleSprite* m_pSpritePool;  // the pool when it is of ParticleSprite
};
