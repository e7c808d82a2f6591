/*
 * Turns one row of a built-in table into a running animation of a clump, either by morphing its
 * geometry towards other models or by changing the textures on its materials. initialize copies
 * the row and builds what the chosen kind needs, startTextAnim opens the gate, and evolve then
 * walks the clump's atomics once per update. The RenderWare walks call static functions, so the
 * animator travels as their data pointer and keeps the elapsed seconds, weights and texture index
 * as shared state between calls. A callback that returns null ends its walk early, and several
 * steps rely on that. destroy must run while the clump still exists if a morph animation was made.
 */
#include "RwObjectAnimator.h"

#include <cstring>

#include "GameTimer.h"
#include "RWObjectEntity.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "ZString.h"
#include "rwanim.h"
#include "rwtexture.h"
#include "rwworld.h"

// Fields: resource, animatorObject, useDma, oscillateMorph, oscillationrate,
// wrapMorph, wrapRate, morphUVs, morphVtx, morphNormals, morphColor,
// textureSwap, textureAnimationRate, oscillateTextureAnim, startAnim,
// autoStop, maxFade, AIChannelControl, numberOfTargets, TargetClumps,
// targetID, numberOfTargetTextures, TargetTextures.
_ObjectAnimationData ObjectAnimations[kObjectAnimationRows] = {
    {"oilslick", nullptr, 0, 0, 0.1f, 1, 0.001f, 1, 0, 0, 0, 0, 1.0f, 0, 1, 0, 76, {0, 0, 0, 0},
     1, {"oilslick_tuv"}, {1}, 0, {}},
    {"oilmuck", nullptr, 0, 0, 0.1f, 1, 0.001f, 1, 0, 0, 0, 0, 1.0f, 0, 1, 0, 76, {0, 0, 0, 0},
     1, {"oilmuck_tuv"}, {1}, 0, {}},
    {"compbank01", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 0.5f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 4, {"companel1_1", "companel1_2", "companel1_3", "companel1_4"}},
    {"compbank02", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 0.5f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 4, {"companel2_1", "companel2_2", "companel2_3", "companel2_4"}},
    {"compbank03", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 0.5f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 4, {"companel3_1", "companel3_2", "companel3_3", "companel3_4"}},
    {"compbank04", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 0.5f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 3, {"companel2_1", "companel2_2", "companel2_4"}},
    {"compbank05", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 0.5f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 4, {"companel3_1", "companel3_2", "companel3_3", "companel3_4"}},
    {"compbank06", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 0.5f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 4, {"companel1_1", "companel1_2", "companel1_3", "companel1_4"}},
    {"compbank07", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 0.5f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 4, {"companel3_1", "companel3_2", "companel3_3", "companel3_4"}},
    {"compbank08", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 0.5f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 4, {"companel2_1", "companel2_2", "companel2_3", "companel2_4"}},
    {"compbank09", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 0.5f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 4, {"companel1_1", "companel1_2", "companel1_3", "companel1_4"}},
    {"compbank10", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 0.5f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 4, {"companel3_1", "companel3_2", "companel3_3", "companel3_4"}},
    {"compbank11", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 0.5f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 4, {"companel3_1", "companel3_2", "companel3_3", "companel3_4"}},
    {"plasmaball_shd", nullptr, 0, 0, 0.1f, 1, 0.01f, 0, 1, 0, 0, 0, 1.0f, 0, 0, 0, 255, {1, 0, 0, 0},
     1, {"plasmaball_shd_vt1"}, {2}, 0, {}},
    {"zapbolt", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 1.0f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 4, {"zapbolt1", "zapbolt2", "zapbolt3", "zapbolt4"}},
    {"zap_fx", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 1.0f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 4, {"ms_zap01", "ms_zap02", "ms_zap03", "ms_zap04"}},
    {"plasmashaft_shd", nullptr, 0, 0, 0.1f, 1, 0.05f, 1, 1, 0, 0, 0, 1.0f, 0, 1, 0, 255, {0, 1, 0, 0},
     2, {"plasmashaft_shd_tuv01", "plasmashaft_shd_tuv02"}, {1, 2}, 0, {}},
    {"plsmaffield", nullptr, 0, 0, 0.1f, 1, 0.1f, 1, 0, 0, 0, 0, 1.0f, 0, 1, 0, 76, {0, 0, 0, 0},
     1, {"plsmaffield_tuv"}, {1}, 0, {}},
    {"doorfshield_shd", nullptr, 0, 0, 0.1f, 1, 0.1f, 1, 0, 0, 0, 0, 1.0f, 0, 1, 0, 76, {0, 0, 0, 0},
     1, {"doorfshield_shd_tuv01"}, {1}, 0, {}},
    {"doorfshield_shda", nullptr, 0, 0, 0.1f, 1, 0.1f, 1, 0, 0, 0, 0, 1.0f, 0, 1, 0, 76, {0, 0, 0, 0},
     1, {"doorfshield_shd_tuv02"}, {1}, 0, {}},
    {"water", nullptr, 0, 1, 0.1f, 0, 0.0f, 1, 1, 0, 0, 0, 1.0f, 0, 1, 0, 76, {0, 0, 0, 0},
     4, {"watertargetuv", "watertargetvtx1", "watertargetvtx2", "watertargetvtx3"}, {1, 2, 3, 4}, 0, {}},
    {"explode", nullptr, 0, 0, 0.1f, 1, 0.1f, 0, 1, 0, 0, 0, 1.0f, 0, 0, 1, 255, {0, 0, 0, 0},
     1, {"explode_target"}, {2}, 0, {}},
    {"shockwave_shd", nullptr, 0, 0, 0.1f, 1, 0.1f, 0, 1, 0, 0, 0, 1.0f, 0, 0, 1, 255, {0, 0, 0, 0},
     1, {"shockwave_shd_vt1"}, {2}, 0, {}},
    {"shockwave2_shd", nullptr, 0, 0, 0.1f, 1, 0.1f, 0, 1, 0, 0, 0, 1.0f, 0, 0, 1, 255, {0, 0, 0, 0},
     1, {"shockwave2_shd_vt1"}, {2}, 0, {}},
    {"roaringfire", nullptr, 0, 0, 0.0f, 0, 0.0f, 0, 0, 0, 0, 1, 1.0f, 0, 1, 0, 255, {0, 0, 0, 0},
     0, {}, {}, 5, {"FIRE_Place1", "FIRE_Place2", "FIRE_Place3", "FIRE_Place4", "FIRE_Place5"}},
};

// The comparison is case-sensitive and covers the whole name, so "doorfshield_shd" does not match
// the row "doorfshield_shda". The result points into the table itself, and initialize writes to
// it.
_ObjectAnimationData* findObjectAnimation(const char* resource) {
  if (!resource) return nullptr;
  for (_ObjectAnimationData& row : ObjectAnimations)
    if (std::strcmp(row.resource, resource) == 0) return &row;
  return nullptr;
}

namespace {

// Oscillation constants of a target kind (1 "UV", 2 "VTX1", 3 "VTX2",
// 4 "VTX3").
struct Oscillation {
  float rate, minimum, maximum;
};
// Indexed directly by target kind, so entry 0 is only a filler. Weights start at 0, which lies
// below each minimum: a UV target climbs 0.001 per update for about 550 updates to 0.55, then
// swings between 0.45 and 0.55 in about 100 updates each way.
const Oscillation kOscillations[5] = {
    {0.0f, 0.0f, 0.0f}, {0.001f, 0.45f, 0.55f}, {0.02f, 0.02f, 0.2f}, {0.015f, 0.015f, 0.1f}, {0.015f, 0.015f, 0.1f}};

const char* const kTargetNames[5] = {"", "UV", "VTX1", "VTX2", "VTX3"};

// One step of the ten-frame ramp: a ninth, added up step by step.
constexpr float kRampStep = 0.1111111f;
constexpr int kRampFrames = 10;

// Keeps a count from the table within the fixed arrays it will index; a negative count becomes 0,
// so the loops simply do not run.
int clampCount(int32_t count, int most) { return count < 0 ? 0 : (count > most ? most : count); }

}  // namespace

// Null pointers and zero flags let destroy run on an animator that was never initialized. The
// countdown starts full and the texture direction starts forwards.
RwObjectAnimator::RwObjectAnimator()
    : m_pClump(nullptr),
      m_useDma(0),
      m_morphUVs(0),
      m_morphVtx(0),
      m_morphNormals(0),
      m_morphColor(0),
      m_pTargetClumps(nullptr),
      m_numberOfTargets(0),
      m_textureSwap(0),
      m_DMorphAnimation(nullptr),
      m_deltaTime(0.0f),
      m_oscillateMorph(0),
      m_oscillationRate{},
      m_oscillating(0),
      m_oscillatingDir{},
      m_morphTargetOsc{},
      m_morphValues{},
      m_oscMin{},
      m_oscMax{},
      m_numberOfTextures(0),
      m_pTargetTextures(nullptr),
      m_currentTexture(0),
      m_textureAnimationRate(0.0f),
      m_textureAnimationRateCountDown(1.0f),
      m_wrapMorph(0),
      m_wrapRate(0.0f),
      m_animate(0),
      m_oscillateTextureAnim(0),
      m_TextureAnimDir(1),
      m_targetID{},
      m_autoStop(0),
      m_AIChannelControl{},
      m_multipleMaterial(0),
      m_pRow(nullptr),
      m_destroyed(false) {}

RwObjectAnimator::~RwObjectAnimator() {
  if (!m_destroyed) destroy();
}

// Null covers three cases: no texture array, an index out of range, and a slot whose name was not
// found in the dictionary.
RwTexture* RwObjectAnimator::getTargetTexture(int index) const {
  return m_pTargetTextures && index >= 0 && index < m_numberOfTextures ? m_pTargetTextures[index] : nullptr;
}

// A null row fails before anything is changed. The arrays are allocated without freeing earlier
// ones, so an animator that is set up again needs destroy first. After a later failure the target
// array and the row's link remain until destroy, which the destructor runs.
bool RwObjectAnimator::initialize(RpClump* clump, RWObjectEntity* object, _ObjectAnimationData* row) {
  if (!row) return false;
  m_pClump = clump;
  m_pRow = row;
  m_destroyed = false;
  m_useDma = row->useDma;
  m_morphUVs = row->morphUVs;
  m_morphVtx = row->morphVtx;
  m_morphNormals = row->morphNormals;
  m_morphColor = row->morphColor;
  m_numberOfTargets = clampCount(row->numberOfTargets, kMaxTargets);
  m_textureSwap = row->textureSwap;
  m_oscillateMorph = row->oscillateMorph;
  m_wrapMorph = row->wrapMorph;
  m_wrapRate = row->wrapRate;
  m_textureAnimationRate = row->textureAnimationRate;
  m_oscillateTextureAnim = row->oscillateTextureAnim;
  m_autoStop = row->autoStop;
  // 7 is the size of the row's TargetTextures array.
  m_numberOfTextures = clampCount(row->numberOfTargetTextures, 7);
  m_currentTexture = 0;
  m_textureAnimationRateCountDown = 1.0f;
  // Set-up leaves the animation stopped; evolve changes nothing until startTextAnim is called.
  m_animate = 0;
  m_TextureAnimDir = 1;
  m_multipleMaterial = 0;
  row->animatorObject = this;

  // Morphing takes precedence: a row with both morph and texture-swap flags gets no texture array,
  // and evolve tests the flags in the same order.
  if (m_morphUVs || m_morphVtx) {
    m_pTargetClumps = SRB_NEW RpClump*[m_numberOfTargets > 0 ? m_numberOfTargets : 1];
    bool missing = false;
    for (int i = 0; i < m_numberOfTargets; ++i) {
      m_targetID[i] = row->targetID[i];
      m_AIChannelControl[i] = row->AIChannelControl[i];
      m_pTargetClumps[i] = RWWrapper::instance()->getModelResource(ZSizedString<32>(row->TargetClumps[i]));
      ZASSERT(m_pTargetClumps[i], "\nMorph Target Object Not Found\n");
      // The loop goes on after a missing model, so each missing one is reported and no slot of the
      // array is left unset.
      if (!m_pTargetClumps[i]) missing = true;
      const int kind = m_targetID[i];
      // A target whose kind is not enabled by the row's flags keeps its rate and limits as they
      // were, which is zero in a new animator.
      if (m_morphUVs && kind == kTargetUV) {
        m_oscillationRate[i] = kOscillations[kTargetUV].rate;
        m_oscMin[i] = kOscillations[kTargetUV].minimum;
        m_oscMax[i] = kOscillations[kTargetUV].maximum;
      } else if (m_morphVtx && kind >= kTargetVTX1 && kind <= kTargetVTX3) {
        m_oscillationRate[i] = kOscillations[kind].rate;
        m_oscMin[i] = kOscillations[kind].minimum;
        m_oscMax[i] = kOscillations[kind].maximum;
      }
    }
    // This must come before setUpUVAnim, which walks every target clump.
    if (missing) return false;
    setUpUVAnim();
    setUVAnimationWrapRate(m_wrapRate);
  } else if (m_textureSwap) {
    static const char* const kMonitorBanks[] = {"compbank01", "compbank02", "compbank03", "compbank04",
                                                "compbank05", "compbank06", "compbank07", "compbank08",
                                                "compbank09", "compbank10", "compbank11"};
    // These models advance the texture index once more after each swap; see
    // updateTextureAnimation.
    for (const char* bank : kMonitorBanks)
      if (object && object->getResourceReference() == bank) m_multipleMaterial = 1;
    m_pTargetTextures = SRB_NEW RwTexture*[m_numberOfTextures > 0 ? m_numberOfTextures : 1];
    // getTexture writes only the slots it finds a texture for, so the others must already be null
    // for swapNextTexture to recognise them.
    for (int i = 0; i < m_numberOfTextures; ++i) m_pTargetTextures[i] = nullptr;
    TextureSearch search = {row, m_pTargetTextures, m_numberOfTextures};
    // The search happens once, here, so the dictionary holding the row's textures must be the
    // current one at this moment.
    RwTexDictionaryForAllTextures(RwTexDictionaryGetCurrent(), getTexture, &search);
    m_currentTexture = 0;
  }
  return true;
}

// Returning null ends the walk after the first atomic, so the caller receives that atomic's
// geometry. If the clump has no atomics, the caller's variable keeps its initial null.
RpAtomic* RwObjectAnimator::getGeometry(RpAtomic* atomic, void* data) {
  *static_cast<RpGeometry**>(data) = RpAtomicGetGeometry(atomic);
  return nullptr;
}

// Builds in a fixed order: target slots on the geometry, the animation, each target with its
// frames, and last the link from the atomics to the finished animation. Without a geometry it
// returns early and no animation exists, yet initialize still succeeds.
void RwObjectAnimator::setUpUVAnim() {
  RpGeometry* geometry = nullptr;
  RpClumpForAllAtomics(m_pClump, getGeometry, &geometry);
  if (!geometry) return;
  RpDMorphGeometryCreateDMorphTargets(geometry, static_cast<RwUInt32>(m_numberOfTargets));
  if (m_numberOfTargets > 0) m_DMorphAnimation = RpDMorphAnimationCreate(static_cast<RwUInt32>(m_numberOfTargets));
  const RwInt32 vertices = RpGeometryGetNumVertices(geometry);
  for (int i = 0; i < m_numberOfTargets; ++i) {
    RpGeometry* target = nullptr;
    RpClumpForAllAtomics(m_pTargetClumps[i], getGeometry, &target);
    const RwUInt32 index = static_cast<RwUInt32>(i);
    // A target must give one value per vertex of the object's geometry.
    const bool fits = target && RpGeometryGetNumVertices(target) == vertices;
    // Only a vertex count that differs is reported; a target clump that gives no geometry is
    // passed over silently.
    if (target && !fits)
      ZCore::dprintf("Error : morph target \"%s\" has %d vertices, its object %d; not added\n", m_pRow->TargetClumps[i],
                     static_cast<int>(RpGeometryGetNumVertices(target)), static_cast<int>(vertices));
    if (m_targetID[i] == kTargetUV && m_morphUVs) {
      if (fits) {
        RpDMorphGeometryAddDMorphTarget(geometry, index, nullptr, nullptr, nullptr, RpGeometryGetVertexTexCoords(target),
                                        rpDMORPHTARGETTEXCOORDS);
        // setAnimation later reads this name back to tell which targets the animator drives
        // itself.
        RpDMorphTargetSetName(RpDMorphGeometryGetDMorphTarget(geometry, index), kTargetNames[kTargetUV]);
      }
      // Frames are made even when the model was not added, because the ramp below writes frames
      // for this index either way.
      RpDMorphAnimationCreateFrames(m_DMorphAnimation, index, kRampFrames);
    } else if (m_targetID[i] >= kTargetVTX1 && m_morphVtx) {
      if (fits) {
        RpDMorphGeometryAddDMorphTarget(geometry, index,
                                        RpMorphTargetGetVertices(RpGeometryGetMorphTarget(target, 0)), nullptr,
                                        nullptr, nullptr, rpDMORPHTARGETVERTICES);
        // The bound keeps the kind inside kTargetNames.
        if (m_targetID[i] <= kTargetVTX3)
          RpDMorphTargetSetName(RpDMorphGeometryGetDMorphTarget(geometry, index), kTargetNames[m_targetID[i]]);
      }
      RpDMorphAnimationCreateFrames(m_DMorphAnimation, index, kRampFrames);
    }
    // The ramp from 0 to 1 in nine steps of a ninth, then back to frame 0.
    float start = 0.0f;
    // Fills frames 0 to 8, each lasting a ninth of a second. At k = 7 the next frame is 8; at k =
    // 8 the test 10 < 10 fails and the next frame is 0, so the tenth frame is never entered.
    for (RwUInt32 k = 0; k + 1 < static_cast<RwUInt32>(kRampFrames); ++k) {
      const float end = start + kRampStep;
      RpDMorphAnimationFrameSet(m_DMorphAnimation, index, k, start, end, kRampStep,
                                k + 2 < static_cast<RwUInt32>(kRampFrames) ? k + 1 : 0);
      start = end;
    }
  }
  RpClumpForAllAtomics(m_pClump, setAnimation, this);
}

// A geometry can hold more targets than the per-target arrays have room for, so the count is cut
// to four before it is used as a loop limit.
int RwObjectAnimator::targetsOf(RpAtomic* atomic) const {
  const RwUInt32 count = RpDMorphGeometryGetNumDMorphTargets(RpAtomicGetGeometry(atomic));
  return count > static_cast<RwUInt32>(kMaxTargets) ? kMaxTargets : static_cast<int>(count);
}

// Atomics without morph targets are skipped, but the walk continues because the atomic is
// returned. m_oscillating is copied from the row's flag only here, so it stays off if no atomic
// has targets.
RpAtomic* RwObjectAnimator::setAnimation(RpAtomic* atomic, void* data) {
  auto* self = static_cast<RwObjectAnimator*>(data);
  RpGeometry* geometry = RpAtomicGetGeometry(atomic);
  if (!geometry || RpDMorphGeometryGetNumDMorphTargets(geometry) == 0) return atomic;
  RpDMorphAtomicSetAnimation(atomic, self->m_DMorphAnimation);
  self->m_oscillating = self->m_oscillateMorph;
  if (self->m_oscillating || self->m_wrapMorph) {
    const int count = self->targetsOf(atomic);
    for (int k = 0; k < count; ++k) {
      self->m_oscillatingDir[k] = 0;
      self->m_morphValues[k] = 0.0f;
      const RwChar* name = RpDMorphTargetGetName(RpDMorphGeometryGetDMorphTarget(geometry, static_cast<RwUInt32>(k)));
      bool named = false;
      for (int kind = kTargetUV; kind <= kTargetVTX3; ++kind) named = named || std::strcmp(name, kTargetNames[kind]) == 0;
      // Frame -1 takes the target off the timed ramp, leaving its weight to updateDMorphAnimation.
      if (named) RpDMorphAtomicSetAnimFrame(atomic, static_cast<RwUInt32>(k), -1);
      self->m_morphTargetOsc[k] = named;
    }
  }
  return atomic;
}

// The seconds are stored in a member because the callbacks receive only the animator. Just one
// kind runs per update, and none while stopped.
bool RwObjectAnimator::evolve(const GameTimer& timer) {
  m_deltaTime = timer.getDeltaSeconds();
  if ((m_morphUVs || m_morphVtx) && m_animate)
    RpClumpForAllAtomics(m_pClump, updateDMorphAnimation, this);
  else if (m_textureSwap && m_animate)
    RpClumpForAllAtomics(m_pClump, updateTextureAnimation, this);
  return true;
}

RpAtomic* RwObjectAnimator::updateDMorphAnimation(RpAtomic* atomic, void* data) {
  auto* self = static_cast<RwObjectAnimator*>(data);
  // Runs before the weights are written, so that the values set below are the ones that stand for
  // targets the animator drives.
  RpDMorphAtomicAddTime(atomic, self->m_deltaTime);
  const int count = self->targetsOf(atomic);
  RwReal* weights = count > 0 ? RpDMorphAtomicGetDMorphValues(atomic) : nullptr;
  if (!weights) return atomic;
  if (self->m_oscillating) {
    for (int k = 0; k < count; ++k) {
      if (!self->m_morphTargetOsc[k]) continue;
      // The value belongs to the animator and not to the atomic, so each atomic with targets
      // advances it once.
      float& value = self->m_morphValues[k];
      weights[k] = value;
      if (self->m_oscillatingDir[k] == 0) {
        value = value + self->m_oscillationRate[k];
        // Clamping to the limit as the direction turns stops rounding from carrying the value
        // outside its range. A VTX1 target thus takes about nine steps of 0.02 between 0.02 and
        // 0.2.
        if (!(value < self->m_oscMax[k])) {
          value = self->m_oscMax[k];
          self->m_oscillatingDir[k] = 1;
        }
      } else {
        value = value - self->m_oscillationRate[k];
        if (value <= self->m_oscMin[k]) {
          value = self->m_oscMin[k];
          self->m_oscillatingDir[k] = 0;
        }
      }
    }
  } else if (self->m_wrapMorph) {
    // The sign of the rate decides which end wraps; a rate of 0 counts as forwards and holds the
    // weight still.
    const bool forwards = self->m_wrapRate >= 0.0f;
    for (int k = 0; k < count; ++k) {
      float& value = self->m_morphValues[k];
      weights[k] = value;
      // The weight has already been written, so a channel under AI control shows what
      // setChannelValue stored and is not stepped, as with target 1 of "plasmashaft_shd".
      if (self->m_AIChannelControl[k]) continue;
      value = value + self->m_wrapRate;
      bool wrapped = false;
      if (forwards && value >= 1.0f) {
        // Subtracting 1 keeps the overshoot, so the speed stays even across the wrap: at rate 0.3,
        // 0.9 becomes 1.2 and then 0.2. Backwards, 0.1 becomes -0.2 and then 0.8.
        value = value - 1.0f;
        wrapped = true;
      } else if (!forwards && value <= 0.0f) {
        value = value + 1.0f;
        wrapped = true;
      }
      // A one-pass animation ends on weight 0, the undeformed shape, instead of on the overshoot.
      // "explode" steps by 0.1 and so ends after about ten updates. The first target to wrap stops
      // the whole animator.
      if (wrapped && self->m_autoStop) {
        value = 0.0f;
        weights[k] = 0.0f;
        self->stopTextAnim();
      }
    }
  }
  return atomic;
}

RpAtomic* RwObjectAnimator::updateTextureAnimation(RpAtomic* atomic, void* data) {
  auto* self = static_cast<RwObjectAnimator*>(data);
  self->m_textureAnimationRateCountDown = self->m_textureAnimationRateCountDown - self->m_textureAnimationRate;
  // While waiting, null ends the walk so that later atomics do not lower the countdown as well. At
  // rate 0.5 it goes 1, 0.5, 0 and swaps on every second update; the 0.01 margin absorbs rounding
  // from the repeated subtraction.
  if (self->m_textureAnimationRateCountDown > 0.01f) return nullptr;
  self->m_textureAnimationRateCountDown = 1.0f;
  RpGeometryForAllMaterials(RpAtomicGetGeometry(atomic), swapNextTexture, self);
  // swapNextTexture advances the index once per material. With four materials and four textures
  // the index would come back to where it began and each material would keep its texture; one
  // extra step moves the pattern along by one.
  if (self->m_multipleMaterial) {
    self->m_currentTexture += 1;
    if (self->m_currentTexture >= self->m_numberOfTextures) self->m_currentTexture = 0;
  }
  return atomic;
}

// The index is shared through a reference, so successive materials take successive textures.
// Returning null ends the walk over the materials.
RpMaterial* RwObjectAnimator::swapNextTexture(RpMaterial* material, void* data) {
  auto* self = static_cast<RwObjectAnimator*>(data);
  if (buildingDic) return nullptr;
  const int count = self->m_numberOfTextures;
  int& current = self->m_currentTexture;
  // An empty list fails the range test as well. A null slot returns without advancing the index,
  // so later swaps stop at the same slot.
  if (current < 0 || current >= count || !self->m_pTargetTextures[current]) return nullptr;
  RpMaterialSetTexture(material, self->m_pTargetTextures[current]);
  // To and fro shows each end texture twice: four textures run 0, 1, 2, 3, 3, 2, 1, 0, 0, 1.
  if (self->m_oscillateTextureAnim) {
    if (self->m_TextureAnimDir > 0) {
      current += 1;
      if (current >= count) {
        current = count - 1;
        self->m_TextureAnimDir = -1;
      }
    } else {
      current -= 1;
      if (current < 0) {
        current = 0;
        self->m_TextureAnimDir = 1;
      }
    }
  } else {
    current += 1;
    if (current >= count) current = 0;
  }
  return material;
}

// Slots follow the order of the row, not that of the dictionary, since the slot index sets the
// playing order. A texture fills only the first slot that matches. Returning the texture keeps the
// walk going.
RwTexture* RwObjectAnimator::getTexture(RwTexture* texture, void* data) {
  auto* search = static_cast<TextureSearch*>(data);
  const ZSizedString<64> name(RwTextureGetName(texture));
  for (int i = 0; i < search->count; ++i) {
    const char* wanted = search->row->TargetTextures[i];
    if (wanted && name == ZSizedString<64>(wanted)) {
      search->slots[i] = texture;
      break;
    }
  }
  return texture;
}

void RwObjectAnimator::stopTextAnim() {
  m_animate = 0;
  // A morph animator simply freezes with its last weights. This also keeps the call from
  // updateDMorphAnimation from starting another walk.
  if (!m_textureSwap || m_morphUVs || m_morphVtx) return;
  m_currentTexture = 0;
  // With the countdown at 0, the walk below swaps at once for any rate of 0 or more. It has to be
  // called directly, because evolve no longer does so once m_animate is cleared.
  m_textureAnimationRateCountDown = 0.0f;
  m_TextureAnimDir = 1;
  RpClumpForAllAtomics(m_pClump, updateTextureAnimation, this);
}

// Keeping the rate's size below 1 means a single correction by 1 always brings a wrapped weight
// back into range.
void RwObjectAnimator::setUVAnimationWrapRate(float rate) {
  if (rate < -0.999f) rate = -0.9f;
  if (rate > 0.999f) rate = 0.9f;
  m_wrapRate = rate;
}

// Only stores the value; the next running update writes it to the geometry's weights. It holds
// there in wrapping mode, while an oscillating target goes on stepping from it.
void RwObjectAnimator::setChannelValue(int channel, float value) {
  if (channel < 0 || channel >= kMaxTargets || !m_AIChannelControl[channel]) return;
  if (value < 0.0f) value = 0.0f;
  if (value > 1.0f) value = 1.0f;
  m_morphValues[channel] = value;
}

namespace {
// Stops the atomic playing the animation (the animation is about to go).
RpAtomic* detachAnimation(RpAtomic* atomic, void* animation) {
  // An atomic that has since been given another animation is left alone.
  if (RpDMorphAtomicGetAnimation(atomic) == animation) RpDMorphAtomicSetAnimation(atomic, nullptr);
  return atomic;
}
}  // namespace

// The atomics are detached before the animation is destroyed, or they would keep a pointer to
// freed memory. Pointers are cleared as they are released, so a second call does no harm.
bool RwObjectAnimator::destroy() {
  if (m_DMorphAnimation) {
    if (m_pClump) RpClumpForAllAtomics(m_pClump, detachAnimation, m_DMorphAnimation);
    RpDMorphAnimationDestroy(m_DMorphAnimation);
    m_DMorphAnimation = nullptr;
  }
  if (m_textureSwap) {
    delete[] m_pTargetTextures;
    m_pTargetTextures = nullptr;
  }
  delete[] m_pTargetClumps;
  m_pTargetClumps = nullptr;
  // A newer animator may have taken over the row, and its link must survive this one's end.
  if (m_pRow && m_pRow->animatorObject == this) m_pRow->animatorObject = nullptr;
  m_destroyed = true;
  return true;
}
