// RwObjectAnimator: the animation of one RWObjectEntity's model, chosen by
// the object's row of the built-in table ObjectAnimations (whole-name match
// on the resource reference, first row wins).
//
// Two kinds:
//   - Delta morphs: up to four targets, each another model of the level
//     package, are added to the object's geometry (its first atomic's)
//     with the delta-morph plug-in: "UV" targets morph the texture
//     coordinates (water, oil, force fields), "VTX1" to "VTX3" the vertex
//     positions (waves, plasma, shock waves). Each target's weight (0-1)
//     oscillates between the limits of its kind, wraps from 1 back to 0
//     (optionally stopping after one pass), or is set by the AI through
//     setChannelValue. Targets not driven so follow the ten-frame
//     animation that ramps the weight from 0 to 1 in a second.
//   - Texture swap: the materials of the model take, in turn, textures of
//     the current texture dictionary named by the row (monitor panels,
//     bolts, fire): forwards and wrapping, or to and fro. A rate r swaps
//     every ceil(0.99 / r) updates. A name the dictionary lacks leaves a
//     null slot, at which the sequence stops; nothing is swapped while a
//     dictionary is being built (buildingDic).
// The weight written in an update is the value before that update's step;
// steps are per update, not scaled by time (the frame animation of the
// ramped targets uses the update's seconds).
//
// Ownership: the object owns the animator; the animator owns its animation
// and its two arrays, never the clump, the target models (the package's)
// or the textures (the dictionary's). The targets stay on the geometry
// after destroy; a second morphing animator on a shared geometry replaces
// them. A row's animatorObject names the most recent animator made for it
// and is cleared when that animator is destroyed.
//
// Failures: a target model missing from the package fires the assertion
// "\nMorph Target Object Not Found\n" (development builds) and initialize
// answers false: the object then keeps no animator.
// Main thread only.
#pragma once
#include <cstdint>

class GameTimer;
class RWObjectEntity;
class RwObjectAnimator;
struct RpAtomic;
struct RpClump;
struct RpDMorphAnimation;
struct RpMaterial;
struct RwTexture;

// One row of ObjectAnimations.
struct _ObjectAnimationData {
  const char* resource;
  RwObjectAnimator* animatorObject;
  uint8_t useDma;
  uint8_t oscillateMorph;
  float oscillationrate;  // not read
  uint8_t wrapMorph;
  float wrapRate;
  uint8_t morphUVs;
  uint8_t morphVtx;
  uint8_t morphNormals;   // not read
  uint8_t morphColor;     // not read
  uint8_t textureSwap;
  float textureAnimationRate;
  uint8_t oscillateTextureAnim;
  uint8_t startAnim;
  uint8_t autoStop;
  int32_t maxFade;
  uint8_t AIChannelControl[4];
  int32_t numberOfTargets;
  const char* TargetClumps[4];
  int32_t targetID[4];
  int32_t numberOfTargetTextures;
  const char* TargetTextures[7];
};
constexpr int kObjectAnimationRows = 25;
extern _ObjectAnimationData ObjectAnimations[kObjectAnimationRows];

// The first row for the resource, or null.
_ObjectAnimationData* findObjectAnimation(const char* resource);

class RwObjectAnimator {
 public:
  // Targets a geometry's walks consider at most.
  static constexpr int kMaxTargets = 4;
  // Target kinds.
  enum { kTargetUV = 1, kTargetVTX1 = 2, kTargetVTX2 = 3, kTargetVTX3 = 4 };

  RwObjectAnimator();
  // Runs destroy when it was not run.
  ~RwObjectAnimator();
  RwObjectAnimator(const RwObjectAnimator&) = delete;
  RwObjectAnimator& operator=(const RwObjectAnimator&) = delete;

  // Set-up from the row for the object's clump (see the class comment).
  // False when a target model is missing (nothing of the morph set up).
  bool initialize(RpClump* clump, RWObjectEntity* object, _ObjectAnimationData* row);
  // One update; true.
  bool evolve(const GameTimer& timer);
  // Releases the animation and the arrays; true.
  bool destroy();

  // Starts morphing and texture swapping.
  void startTextAnim() { m_animate = 1; }
  // Stops; a texture-swap animator shows texture 0 (and its successors) at
  // once.
  void stopTextAnim();
  void setTextureAnimRate(float rate) { m_textureAnimationRate = rate; }
  // Below -0.999 becomes -0.9, above 0.999 becomes 0.9.
  void setUVAnimationWrapRate(float rate);
  // The weight of an AI-controlled target, clamped to 0..1; other targets
  // and channels outside 0..3 are left alone.
  void setChannelValue(int channel, float value);

  // Kit callbacks.
  void setUpUVAnim();
  static RpAtomic* getGeometry(RpAtomic* atomic, void* data);
  static RpAtomic* setAnimation(RpAtomic* atomic, void* data);
  static RpAtomic* updateDMorphAnimation(RpAtomic* atomic, void* data);
  static RpAtomic* updateTextureAnimation(RpAtomic* atomic, void* data);
  static RpMaterial* swapNextTexture(RpMaterial* material, void* data);
  static RwTexture* getTexture(RwTexture* texture, void* data);

  // Read-only views (the object, the debug display, tests).
  bool isAnimating() const { return m_animate != 0; }
  bool isMorphing() const { return m_morphUVs || m_morphVtx; }
  bool isTextureSwap() const { return m_textureSwap != 0; }
  int getNumberOfTargets() const { return m_numberOfTargets; }
  float getMorphValue(int target) const { return m_morphValues[target & 3]; }
  int getOscillatingDir(int target) const { return m_oscillatingDir[target & 3]; }
  int getCurrentTexture() const { return m_currentTexture; }
  float getTextureAnimationCountDown() const { return m_textureAnimationRateCountDown; }
  float getWrapRate() const { return m_wrapRate; }
  RpDMorphAnimation* getDMorphAnimation() const { return m_DMorphAnimation; }
  RwTexture* getTargetTexture(int index) const;

 private:
  // The row's textures found in the current dictionary (getTexture's data).
  struct TextureSearch {
    _ObjectAnimationData* row;
    RwTexture** slots;
    int count;
  };
  // The geometry's targets the per-target arrays cover.
  int targetsOf(RpAtomic* atomic) const;

  RpClump* m_pClump;
  uint8_t m_useDma;
  uint8_t m_morphUVs;
  uint8_t m_morphVtx;
  uint8_t m_morphNormals;
  uint8_t m_morphColor;
  RpClump** m_pTargetClumps;
  int32_t m_numberOfTargets;
  uint8_t m_textureSwap;
  RpDMorphAnimation* m_DMorphAnimation;
  float m_deltaTime;
  uint8_t m_oscillateMorph;
  float m_oscillationRate[kMaxTargets];
  uint8_t m_oscillating;
  int32_t m_oscillatingDir[kMaxTargets];
  uint8_t m_morphTargetOsc[kMaxTargets];
  float m_morphValues[kMaxTargets];
  float m_oscMin[kMaxTargets];
  float m_oscMax[kMaxTargets];
  int32_t m_numberOfTextures;
  RwTexture** m_pTargetTextures;
  int32_t m_currentTexture;
  float m_textureAnimationRate;
  float m_textureAnimationRateCountDown;
  uint8_t m_wrapMorph;
  float m_wrapRate;
  uint8_t m_animate;
  uint8_t m_oscillateTextureAnim;
  int32_t m_TextureAnimDir;
  int32_t m_targetID[kMaxTargets];
  uint8_t m_autoStop;
  uint8_t m_AIChannelControl[kMaxTargets];
  uint8_t m_multipleMaterial;
  // The row this animator was made for (to clear its animatorObject).
  _ObjectAnimationData* m_pRow;
  bool m_destroyed;
};
