// Delta-morph targets of geometries, animations made in memory and their
// play on atomics (see rwanim.h). The stream form of animations is in
// rwanim.cpp.
#include <cmath>
#include <cstring>
#include <vector>

#include "rwworldinternal.h"

namespace {

// Stores alternative vertex positions and texture coordinates with a geometry and blends them into
// its base arrays by weights kept per atomic. An animation has one frame list per target;
// RpDMorphAtomicAddTime moves along those lists and writes the weights, which dmorphDrawArrays
// reads when the atomic is drawn. New targets, whether from the API, the host helper or a clump
// stream, are built aside before they replace old ones. A geometry's target count can change while
// atomics hold weights for the old one, so code that uses weights first calls fitValues.
constexpr RwUInt32 kMaxTargets = 256;
constexpr RwUInt32 kMaxFrames = 65536;
constexpr RwUInt32 kKnownFlags = rpDMORPHTARGETVERTICES | rpDMORPHTARGETTEXCOORDS;
constexpr size_t kMaxNameLength = 31;
// Frames one AddTime may pass, per frame of the target's list.
constexpr RwUInt32 kStepsPerFrame = 16;

// Resets the name and flags along with the arrays, so a caller that wants to keep the name copies
// it out first.
void clearTarget(RpDMorphTarget& t) {
  rwi::release(t.vertices);
  rwi::release(t.texCoords);
  t = RpDMorphTarget{};
}

// Copes with a half-built animation: RpDMorphAnimationCreate passes one whose frameLists is null
// and whose target count is still 0.
void destroyAnimation(RpDMorphAnimation* a) {
  if (!a) return;
  for (RwUInt32 i = 0; a->frameLists && i < a->numDMorphTargets; ++i) rwi::release(a->frameLists[i].frames);
  rwi::release(a->frameLists);
  rwi::release(a);
}

// Makes the atomic's weights match its geometry's target count, keeping the
// weights of the targets both counts have. False when memory runs out (the
// old weights then stay).
bool fitValues(RpAtomic* a) {
  const RwUInt32 want = a->geometry ? a->geometry->numDMorphTargets : 0;
  if (a->numDMorphValues == want) return true;
  RwReal* values = nullptr;
  if (want) {
    // Zeroed memory gives added targets the weight 0, which has no effect. Going from 3 targets to
    // 5 keeps the first three weights and adds two zeros; going from 5 to 3 drops two.
    values = static_cast<RwReal*>(rwi::allocZero(sizeof(RwReal) * want));
    if (!values) return false;
    for (RwUInt32 i = 0; i < want && i < a->numDMorphValues; ++i) values[i] = a->dmorphValues[i];
  }
  rwi::release(a->dmorphValues);
  a->dmorphValues = values;
  a->numDMorphValues = want;
  return true;
}

// The weight of a target standing `time` into `frame`.
RwReal frameWeight(const RpDMorphFrame& frame, RwReal time) {
  // A frame without length answers its end value. Otherwise the weight follows a straight line:
  // from 0 to 1 over 0.5 seconds recipDuration is 2, so a time of 0.25 gives 0 + 1 * (0.25 * 2) =
  // 0.5.
  if (frame.duration <= 0.0f) return frame.endValue;
  return frame.startValue + (frame.endValue - frame.startValue) * (time * frame.recipDuration);
}

void writeWeight(RpAtomic* a, RwUInt32 target, RwReal weight) {
  // An animation may have more targets than the geometry, or fitValues may have failed; weights
  // beyond the array are dropped.
  if (target < a->numDMorphValues) a->dmorphValues[target] = weight;
}

bool validTarget(const RpDMorphAnimation* a, RwUInt32 target) { return a && a->frameLists && target < a->numDMorphTargets; }

}  // namespace

namespace rwi {

void dmorphFreeGeometry(RpGeometry* g) {
  for (RwUInt32 i = 0; i < g->numDMorphTargets; ++i) clearTarget(g->dmorphTargets[i]);
  release(g->dmorphTargets);
  g->dmorphTargets = nullptr;
  g->numDMorphTargets = 0;
}

// The atomic does not own its animation, so the pointer is cleared and the animation itself is not
// released.
void dmorphFreeAtomic(RpAtomic* a) {
  release(a->dmorphValues);
  release(a->dmorphPlay);
  a->dmorphValues = nullptr;
  a->dmorphPlay = nullptr;
  a->numDMorphValues = 0;
  a->numDMorphPlay = 0;
  a->dmorphAnimation = nullptr;
}

// Answers the geometry's own arrays unless a target with a weight other than 0 changes them. The
// blend goes to scratch vectors shared by all calls, so the pointers hold only until the next
// morphed draw.
void dmorphDrawArrays(RpAtomic* a, const RwV3d** positions, const RwTexCoords** texCoords) {
  const RpGeometry* g = a->geometry;
  *positions = g->morph.vertices;
  *texCoords = g->texCoords;
  // An atomic that never played an animation and was never asked for its weights has none, and
  // draws the base shape.
  if (!g->numDMorphTargets || !a->numDMorphValues || g->numVertices <= 0) return;
  fitValues(a);
  // When fitValues gets no memory the counts still differ, so only targets covered by both arrays
  // are read.
  const RwUInt32 count = a->numDMorphValues < g->numDMorphTargets ? a->numDMorphValues : g->numDMorphTargets;
  bool morphVertices = false, morphCoords = false;
  for (RwUInt32 k = 0; k < count; ++k) {
    if (a->dmorphValues[k] == 0.0f) continue;
    morphVertices = morphVertices || (g->dmorphTargets[k].flags & rpDMORPHTARGETVERTICES);
    morphCoords = morphCoords || ((g->dmorphTargets[k].flags & rpDMORPHTARGETTEXCOORDS) && g->texCoords);
  }
  // Scratch of the drawing thread (the main thread); the device copies what
  // it is given before drawMesh returns.
  static std::vector<RwV3d> s_positions;
  static std::vector<RwTexCoords> s_coords;
  const size_t n = static_cast<size_t>(g->numVertices);
  if (morphVertices) {
    s_positions.assign(g->morph.vertices, g->morph.vertices + n);
    for (RwUInt32 k = 0; k < count; ++k) {
      const RpDMorphTarget& t = g->dmorphTargets[k];
      const RwReal w = a->dmorphValues[k];
      if (w == 0.0f || !(t.flags & rpDMORPHTARGETVERTICES)) continue;
      for (size_t i = 0; i < n; ++i) {
        // Offsets are taken from the untouched base, not from the running sum, so targets add up
        // independently. With base x = 1 and targets at 3 and 2 weighted 0.5 and 1, the result is
        // 1 + 0.5 * 2 + 1 * 1 = 3.
        const RwV3d& base = g->morph.vertices[i];
        s_positions[i].x = s_positions[i].x + w * (t.vertices[i].x - base.x);
        s_positions[i].y = s_positions[i].y + w * (t.vertices[i].y - base.y);
        s_positions[i].z = s_positions[i].z + w * (t.vertices[i].z - base.z);
      }
    }
    *positions = s_positions.data();
  }
  if (morphCoords) {
    s_coords.assign(g->texCoords, g->texCoords + n);
    for (RwUInt32 k = 0; k < count; ++k) {
      const RpDMorphTarget& t = g->dmorphTargets[k];
      const RwReal w = a->dmorphValues[k];
      if (w == 0.0f || !(t.flags & rpDMORPHTARGETTEXCOORDS)) continue;
      for (size_t i = 0; i < n; ++i) {
        s_coords[i].u = s_coords[i].u + w * (t.texCoords[i].u - g->texCoords[i].u);
        s_coords[i].v = s_coords[i].v + w * (t.texCoords[i].v - g->texCoords[i].v);
      }
    }
    *texCoords = s_coords.data();
  }
}

}  // namespace rwi

// ---- targets ---------------------------------------------------------------------------------------------------
RpGeometry* RpDMorphGeometryCreateDMorphTargets(RpGeometry* g, RwUInt32 number) {
  RWTRACE("RpDMorphGeometryCreateDMorphTargets", "%s, %u", rwi::tag(g), number);
  if (!g || number > kMaxTargets || rwi::fault("RpDMorphGeometryCreateDMorphTargets")) return nullptr;
  RpDMorphTarget* targets = nullptr;
  if (number) {
    targets = static_cast<RpDMorphTarget*>(rwi::alloc(sizeof(RpDMorphTarget) * number));
    if (!targets) return nullptr;
    for (RwUInt32 i = 0; i < number; ++i) new (&targets[i]) RpDMorphTarget();
  }
  // The old targets go only after the new array exists, so a failed allocation leaves the geometry
  // unchanged.
  rwi::dmorphFreeGeometry(g);
  g->dmorphTargets = targets;
  g->numDMorphTargets = number;
  return g;
}

// Fills a slot made by RpDMorphGeometryCreateDMorphTargets. The arrays hold absolute values, one
// entry per vertex, and are copied. Normals and prelight colours are refused rather than ignored.
RpGeometry* RpDMorphGeometryAddDMorphTarget(RpGeometry* g, RwUInt32 index, const RwV3d* vertices, const RwV3d* normals,
                                            const RwRGBA* preLightColors, const RwTexCoords* texCoords,
                                            RwUInt32 flags) {
  RWTRACE("RpDMorphGeometryAddDMorphTarget", "%s, %u, 0x%x", rwi::tag(g), index, flags);
  if (!g || index >= g->numDMorphTargets || normals || preLightColors) return nullptr;
  if ((flags & ~kKnownFlags) || !(flags & kKnownFlags)) return nullptr;
  if ((flags & rpDMORPHTARGETVERTICES) && !vertices) return nullptr;
  // Blending subtracts the geometry's own coordinates, so a target can't have any when the
  // geometry has none.
  if ((flags & rpDMORPHTARGETTEXCOORDS) && (!texCoords || !g->texCoords)) return nullptr;
  const size_t n = g->numVertices > 0 ? static_cast<size_t>(g->numVertices) : 0;
  RpDMorphTarget made{};
  made.flags = flags;
  if (n && (flags & rpDMORPHTARGETVERTICES)) {
    made.vertices = static_cast<RwV3d*>(rwi::alloc(sizeof(RwV3d) * n));
    if (!made.vertices) return nullptr;
    std::memcpy(made.vertices, vertices, sizeof(RwV3d) * n);
  }
  if (n && (flags & rpDMORPHTARGETTEXCOORDS)) {
    made.texCoords = static_cast<RwTexCoords*>(rwi::alloc(sizeof(RwTexCoords) * n));
    if (!made.texCoords) {
      clearTarget(made);
      return nullptr;
    }
    std::memcpy(made.texCoords, texCoords, sizeof(RwTexCoords) * n);
  }
  RpDMorphTarget& slot = g->dmorphTargets[index];
  // clearTarget wipes the name, so it is carried over first; a target may be named before it is
  // filled.
  std::memcpy(made.name, slot.name, sizeof made.name);
  clearTarget(slot);
  slot = made;
  rwi::geometryBound(g);
  return g;
}

RwUInt32 RpDMorphGeometryGetNumDMorphTargets(const RpGeometry* g) { return g ? g->numDMorphTargets : 0; }

// Points into the geometry's array: refilling the slot keeps the pointer good, but creating the
// targets anew ends it.
RpDMorphTarget* RpDMorphGeometryGetDMorphTarget(const RpGeometry* g, RwUInt32 index) {
  return g && index < g->numDMorphTargets ? &g->dmorphTargets[index] : nullptr;
}

RpDMorphTarget* RpDMorphTargetSetName(RpDMorphTarget* t, const RwChar* name) {
  RWTRACE("RpDMorphTargetSetName", "\"%s\"", name ? name : "");
  if (!t || !name) return nullptr;
  const size_t length = std::strlen(name);
  if (length > kMaxNameLength) return nullptr;
  // Bytes of a longer old name may remain behind the terminator, which is why dmorphTargetsWrite
  // copies only up to it.
  std::memcpy(t->name, name, length + 1);
  return t;
}

const RwChar* RpDMorphTargetGetName(const RpDMorphTarget* t) { return t ? t->name : nullptr; }
RwUInt32 RpDMorphTargetGetFlags(const RpDMorphTarget* t) { return t ? t->flags : 0; }
const RwV3d* RpDMorphTargetGetVertices(const RpDMorphTarget* t) { return t ? t->vertices : nullptr; }
const RwTexCoords* RpDMorphTargetGetTexCoords(const RpDMorphTarget* t) { return t ? t->texCoords : nullptr; }

// ---- animations made in memory ---------------------------------------------------------------------------------
RpDMorphAnimation* RpDMorphAnimationCreate(RwUInt32 numDMorphTargets) {
  RpDMorphAnimation* a = nullptr;
  if (numDMorphTargets >= 1 && numDMorphTargets <= kMaxTargets && !rwi::fault("RpDMorphAnimationCreate")) {
    a = static_cast<RpDMorphAnimation*>(rwi::allocZero(sizeof(RpDMorphAnimation)));
    if (a) {
      a->frameLists = static_cast<RpDMorphFrameList*>(rwi::allocZero(sizeof(RpDMorphFrameList) * numDMorphTargets));
      if (a->frameLists) {
        a->numDMorphTargets = numDMorphTargets;
      } else {
        destroyAnimation(a);
        a = nullptr;
      }
    }
  }
  RWTRACE("RpDMorphAnimationCreate", "%u -> %s", numDMorphTargets, a ? "animation" : "null");
  return a;
}

RpDMorphAnimation* RpDMorphAnimationCreateFrames(RpDMorphAnimation* a, RwUInt32 target, RwUInt32 numFrames) {
  RWTRACE("RpDMorphAnimationCreateFrames", "%u, %u", target, numFrames);
  if (!validTarget(a, target) || numFrames < 1 || numFrames > kMaxFrames ||
      rwi::fault("RpDMorphAnimationCreateFrames"))
    return nullptr;
  // Zeroed frames have no duration and lead to frame 0 until RpDMorphAnimationFrameSet fills them.
  auto* frames = static_cast<RpDMorphFrame*>(rwi::allocZero(sizeof(RpDMorphFrame) * numFrames));
  if (!frames) return nullptr;
  // The old list is replaced, not extended. An atomic playing it keeps its frame number, and
  // RpDMorphAtomicAddTime skips the target if that number no longer exists.
  rwi::release(a->frameLists[target].frames);
  a->frameLists[target].frames = frames;
  a->frameLists[target].numFrames = numFrames;
  return a;
}

RpDMorphAnimation* RpDMorphAnimationFrameSet(RpDMorphAnimation* a, RwUInt32 target, RwUInt32 frame, RwReal startValue,
                                             RwReal endValue, RwReal duration, RwUInt32 nextFrame) {
  RWTRACE("RpDMorphAnimationFrameSet", "%u, %u, %g, %g, %g, %u", target, frame, static_cast<double>(startValue),
          static_cast<double>(endValue), static_cast<double>(duration), nextFrame);
  if (!validTarget(a, target)) return nullptr;
  RpDMorphFrameList& list = a->frameLists[target];
  // nextFrame is checked here because RpDMorphAtomicAddTime follows it without a check. It may
  // name the same or an earlier frame, which makes a loop.
  if (frame >= list.numFrames || nextFrame >= list.numFrames) return nullptr;
  if (!std::isfinite(startValue) || !std::isfinite(endValue) || !std::isfinite(duration) || duration < 0.0f)
    return nullptr;
  RpDMorphFrame& f = list.frames[frame];
  f.startValue = startValue;
  f.endValue = endValue;
  f.duration = duration;
  // Lets frameWeight multiply instead of divide: 0.5 seconds gives 2. A duration of 0 is allowed
  // and must not be divided by.
  f.recipDuration = duration > 0.0f ? 1.0f / duration : 0.0f;
  f.nextFrame = nextFrame;
  return a;
}

// ---- play on atomics -------------------------------------------------------------------------------------------
RpAtomic* RpDMorphAtomicSetAnimation(RpAtomic* atomic, RpDMorphAnimation* animation) {
  RWTRACE("RpDMorphAtomicSetAnimation", "%s, %s", rwi::tag(atomic), animation ? "animation" : "null");
  // An atomic whose geometry has no targets has nothing to play.
  if (!atomic || !atomic->geometry || !atomic->geometry->numDMorphTargets) return nullptr;
  // Stopping keeps the weights, so the atomic holds its last shape.
  if (!animation) {
    rwi::release(atomic->dmorphPlay);
    atomic->dmorphPlay = nullptr;
    atomic->numDMorphPlay = 0;
    atomic->dmorphAnimation = nullptr;
    return atomic;
  }
  // Both allocations come before the old play state is dropped, so on failure the previous
  // animation goes on.
  auto* play = static_cast<rwi::DMorphPlay*>(rwi::alloc(sizeof(rwi::DMorphPlay) * animation->numDMorphTargets));
  if (!play || !fitValues(atomic)) {
    rwi::release(play);
    return nullptr;
  }
  rwi::release(atomic->dmorphPlay);
  atomic->dmorphPlay = play;
  atomic->numDMorphPlay = animation->numDMorphTargets;
  // Only the pointer is kept, so the animation must outlive its play here.
  atomic->dmorphAnimation = animation;
  for (RwUInt32 k = 0; k < animation->numDMorphTargets; ++k) {
    const RpDMorphFrameList& list = animation->frameLists[k];
    // Frame -1 marks a target that is not playing, and its weight stays as it was. The others take
    // the start value of frame 0 at once, before any time is added.
    play[k] = rwi::DMorphPlay{list.numFrames ? 0 : -1, 0.0f};
    if (list.numFrames) writeWeight(atomic, k, list.frames[0].startValue);
  }
  return atomic;
}

RpDMorphAnimation* RpDMorphAtomicGetAnimation(const RpAtomic* atomic) {
  return atomic ? atomic->dmorphAnimation : nullptr;
}

RpAtomic* RpDMorphAtomicSetAnimFrame(RpAtomic* atomic, RwUInt32 target, RwInt32 frame) {
  RWTRACE("RpDMorphAtomicSetAnimFrame", "%s, %u, %d", rwi::tag(atomic), target, static_cast<int>(frame));
  if (!atomic || !atomic->dmorphAnimation || target >= atomic->numDMorphPlay) return nullptr;
  const RpDMorphFrameList& list = atomic->dmorphAnimation->frameLists[target];
  // -1 stops this target alone. Negative numbers are sorted out before the cast, which would make
  // them huge.
  if (frame < -1 || (frame >= 0 && static_cast<RwUInt32>(frame) >= list.numFrames)) return nullptr;
  atomic->dmorphPlay[target] = rwi::DMorphPlay{frame, 0.0f};
  if (frame >= 0) {
    fitValues(atomic);
    writeWeight(atomic, target, list.frames[frame].startValue);
  }
  return atomic;
}

// Adds the same time to each playing target and turns its position into a weight. With two frames
// of 0.5 seconds, adding 0.3 at time 0.4 of frame 0 makes 0.7, which is 0.2 into frame 1; adding
// 0.4 more makes 0.6, which is 0.1 into frame 0 and ends a lap.
RpAtomic* RpDMorphAtomicAddTime(RpAtomic* atomic, RwReal seconds) {
  RWTRACE("RpDMorphAtomicAddTime", "%s, %g", rwi::tag(atomic), static_cast<double>(seconds));
  if (!atomic || !std::isfinite(seconds) || seconds < 0.0f) return nullptr;
  const RpDMorphAnimation* animation = atomic->dmorphAnimation;
  if (!animation) return atomic;
  fitValues(atomic);
  bool lapEnded = false;
  for (RwUInt32 k = 0; k < atomic->numDMorphPlay; ++k) {
    rwi::DMorphPlay& play = atomic->dmorphPlay[k];
    const RpDMorphFrameList& list = animation->frameLists[k];
    if (play.frame < 0 || static_cast<RwUInt32>(play.frame) >= list.numFrames) continue;
    play.time = play.time + seconds;
    RwUInt32 steps = kStepsPerFrame * list.numFrames;
    for (;;) {
      const RpDMorphFrame& f = list.frames[play.frame];
      if (f.duration > 0.0f && play.time < f.duration) break;
      // Frames without duration that lead to one another would loop forever, and a huge time would
      // take very many laps. When the steps run out, the remaining time is dropped.
      if (steps-- == 0) {
        play.time = 0.0f;
        break;
      }
      play.time = f.duration > 0.0f ? play.time - f.duration : play.time;
      // Going to a frame that is not after this one ends a lap.
      lapEnded = lapEnded || static_cast<RwInt32>(f.nextFrame) <= play.frame;
      play.frame = static_cast<RwInt32>(f.nextFrame);
    }
    writeWeight(atomic, k, frameWeight(list.frames[play.frame], play.time));
  }
  // Runs after the weights are written, and once per call however many laps or targets ended. The
  // play state is not read afterwards, so the callback may set another animation.
  if (lapEnded && atomic->dmorphLoopCallback) atomic->dmorphLoopCallback(atomic, atomic->dmorphLoopData);
  return atomic;
}

RpAtomic* RpDMorphAtomicSetAnimLoopCallBack(RpAtomic* atomic, RpDMorphAtomicCallBack callback, void* data) {
  RWTRACE("RpDMorphAtomicSetAnimLoopCallBack", "%s, %s", rwi::tag(atomic),
          rwi::fnName(reinterpret_cast<const void*>(callback)));
  if (!atomic) return nullptr;
  atomic->dmorphLoopCallback = callback;
  atomic->dmorphLoopData = data;
  return atomic;
}

// Gives write access to one weight per target of the geometry, or null when it has none. The
// pointer goes stale once the target count changes and the array is fitted again.
RwReal* RpDMorphAtomicGetDMorphValues(RpAtomic* atomic) {
  if (!atomic || !fitValues(atomic)) return nullptr;
  return atomic->dmorphValues;
}

// ---- targets in clump streams ------------------------------------------------------------------------------------
namespace {

RwUInt32 targetVertexBytes(RwUInt32 flags) {
  return ((flags & rpDMORPHTARGETVERTICES) ? 12 : 0) + ((flags & rpDMORPHTARGETTEXCOORDS) ? 8 : 0);
}

// Both dmorphTargetsSize and dmorphTargetsWrite ask this about the names chunk, so that size and
// output agree.
bool anyNamed(const RpGeometry* g) {
  for (RwUInt32 t = 0; t < g->numDMorphTargets; ++t)
    if (g->dmorphTargets[t].name[0]) return true;
  return false;
}

constexpr RwUInt32 kNameBytes = 32;

}  // namespace

namespace rwi {

// Payload: struct of u32 target count (1 to 256), then per target u32
// flags (2 positions, 4 texture coordinates, at least one) and the arrays
// the flags name, one entry per vertex; exactly that size.
bool dmorphTargetsRead(ChunkReader& chunk, RpGeometry* g) {
  ChunkReader r = chunk.enter(rwID_STRUCT);
  const RwUInt32 count = r.u32();
  // Each target needs at least its 4 bytes of flags, so a count too large for the payload fails
  // before allocation.
  if (!r.ok() || count < 1 || count > kMaxTargets || !r.fits(count, 4)) return false;
  const RwUInt32 nv = static_cast<RwUInt32>(g->numVertices);
  auto* targets = static_cast<RpDMorphTarget*>(alloc(sizeof(RpDMorphTarget) * count));
  if (!targets) return false;
  // All are constructed up front, so the cleanup can clear the whole array however far the reading
  // got.
  for (RwUInt32 t = 0; t < count; ++t) new (&targets[t]) RpDMorphTarget();
  bool ok = true;
  for (RwUInt32 t = 0; ok && t < count; ++t) {
    const RwUInt32 flags = r.u32();
    ok = r.ok() && flags != 0 && (flags & ~kKnownFlags) == 0 && r.fits(nv, targetVertexBytes(flags)) &&
         (!(flags & rpDMORPHTARGETTEXCOORDS) || g->texCoords);
    if (!ok) break;
    targets[t].flags = flags;
    if ((flags & rpDMORPHTARGETVERTICES) && nv) {
      targets[t].vertices = static_cast<RwV3d*>(alloc(sizeof(RwV3d) * nv));
      ok = targets[t].vertices && r.words32(targets[t].vertices, nv * 3);
      // An infinite or NaN value would spread through the blend into drawn vertices, so it fails
      // the chunk.
      for (RwUInt32 i = 0; ok && i < nv; ++i)
        ok = std::isfinite(targets[t].vertices[i].x) && std::isfinite(targets[t].vertices[i].y) &&
             std::isfinite(targets[t].vertices[i].z);
    }
    if (ok && (flags & rpDMORPHTARGETTEXCOORDS) && nv) {
      targets[t].texCoords = static_cast<RwTexCoords*>(alloc(sizeof(RwTexCoords) * nv));
      ok = targets[t].texCoords && r.words32(targets[t].texCoords, nv * 2);
      for (RwUInt32 i = 0; ok && i < nv; ++i)
        ok = std::isfinite(targets[t].texCoords[i].u) && std::isfinite(targets[t].texCoords[i].v);
    }
  }
  ok = ok && r.ok() && r.left() == 0 && chunk.skipRest();
  if (!ok) {
    for (RwUInt32 t = 0; t < count; ++t) clearTarget(targets[t]);
    release(targets);
    return false;
  }
  // The geometry is touched only once the whole chunk is accepted; until then it keeps its old
  // targets.
  dmorphFreeGeometry(g);
  g->dmorphTargets = targets;
  g->numDMorphTargets = count;
  geometryBound(g);
  return true;
}

// Payload: struct of u32 count (the geometry's target count), then per
// target its name in 32 bytes (at most 31 characters, zero padded).
bool dmorphTargetNamesRead(ChunkReader& chunk, RpGeometry* g) {
  ChunkReader r = chunk.enter(rwID_STRUCT);
  const RwUInt32 count = r.u32();
  // The targets must be read before their names, since the counts have to match. The 64-bit
  // product keeps a large count from wrapping round to a size that fits.
  if (!r.ok() || count != g->numDMorphTargets || uint64_t{count} * kNameBytes != r.left()) return false;
  // The functions that make targets hold their count to 256, so this table of 256 * 32 = 8192
  // bytes is enough.
  char names[kMaxTargets][kNameBytes];
  for (RwUInt32 t = 0; t < count; ++t) {
    // A zero in the last byte makes strlen below stop inside the record.
    if (!r.bytes(names[t], kNameBytes) || names[t][kNameBytes - 1] != '\0') return false;
  }
  if (!chunk.skipRest()) return false;
  for (RwUInt32 t = 0; t < count; ++t) {
    std::memset(g->dmorphTargets[t].name, 0, sizeof g->dmorphTargets[t].name);
    std::memcpy(g->dmorphTargets[t].name, names[t], std::strlen(names[t]));
  }
  return true;
}

// Has to agree with dmorphTargetsWrite byte for byte. One target with positions for 10 vertices
// has a body of 4 + 4 + 120 = 128 bytes, or 152 with two 12-byte headers; a name adds 24 + 4 + 32
// = 60.
uint64_t dmorphTargetsSize(const RpGeometry* g) {
  if (!g || !g->numDMorphTargets) return 0;
  uint64_t body = 4;
  for (RwUInt32 t = 0; t < g->numDMorphTargets; ++t)
    body += 4 + uint64_t(g->numVertices) * targetVertexBytes(g->dmorphTargets[t].flags);
  uint64_t size = 12 + 12 + body;
  if (anyNamed(g)) size += 12 + 12 + 4 + uint64_t{g->numDMorphTargets} * kNameBytes;
  return size;
}

bool dmorphTargetsWrite(RwStream* s, const RpGeometry* g) {
  if (!g || !g->numDMorphTargets) return true;
  uint64_t body = 4;
  for (RwUInt32 t = 0; t < g->numDMorphTargets; ++t)
    body += 4 + uint64_t(g->numVertices) * targetVertexBytes(g->dmorphTargets[t].flags);
  auto f32 = [&](RwReal v) {
    RwUInt32 w;
    std::memcpy(&w, &v, 4);
    return streamWriteU32(s, w);
  };
  bool ok = streamWriteHeader(s, rwID_DMORPHTARGETS, static_cast<RwUInt32>(12 + body)) &&
            streamWriteHeader(s, rwID_STRUCT, static_cast<RwUInt32>(body)) && streamWriteU32(s, g->numDMorphTargets);
  for (RwUInt32 t = 0; ok && t < g->numDMorphTargets; ++t) {
    const RpDMorphTarget& target = g->dmorphTargets[t];
    ok = streamWriteU32(s, target.flags);
    // The body size comes from the flags while these loops go by the arrays, so a flag and its
    // array must be set together.
    for (RwInt32 i = 0; ok && target.vertices && i < g->numVertices; ++i)
      ok = f32(target.vertices[i].x) && f32(target.vertices[i].y) && f32(target.vertices[i].z);
    for (RwInt32 i = 0; ok && target.texCoords && i < g->numVertices; ++i)
      ok = f32(target.texCoords[i].u) && f32(target.texCoords[i].v);
  }
  if (ok && anyNamed(g)) {
    const RwUInt32 names = 4 + g->numDMorphTargets * kNameBytes;
    ok = streamWriteHeader(s, rwID_DMORPHTARGETNAMES, 12 + names) && streamWriteHeader(s, rwID_STRUCT, names) &&
         streamWriteU32(s, g->numDMorphTargets);
    for (RwUInt32 t = 0; ok && t < g->numDMorphTargets; ++t) {
      // The zeroed buffer pads the record, and a name of at most 31 characters leaves its last
      // byte zero.
      char name[kNameBytes] = {};
      std::memcpy(name, g->dmorphTargets[t].name, std::strlen(g->dmorphTargets[t].name));
      ok = streamWrite(s, name, kNameBytes);
    }
  }
  return ok;
}

}  // namespace rwi

namespace rwhost {

// The new targets equal the base shape, so weights change nothing until the arrays are edited
// through the two functions below.
bool dmorphGeometryCreateTargets(RpGeometry* geometry, RwUInt32 count, RwUInt32 flags) {
  if (!geometry || count < 1 || count > kMaxTargets || flags == 0 || (flags & ~kKnownFlags)) return false;
  const size_t n = static_cast<size_t>(geometry->numVertices > 0 ? geometry->numVertices : 0);
  auto* targets = static_cast<RpDMorphTarget*>(rwi::alloc(sizeof(RpDMorphTarget) * count));
  if (!targets) return false;
  for (RwUInt32 t = 0; t < count; ++t) new (&targets[t]) RpDMorphTarget();
  bool ok = true;
  for (RwUInt32 t = 0; ok && t < count; ++t) {
    targets[t].flags = flags;
    if ((flags & rpDMORPHTARGETVERTICES) && n) {
      targets[t].vertices = static_cast<RwV3d*>(rwi::alloc(sizeof(RwV3d) * n));
      ok = targets[t].vertices != nullptr;
      if (ok) std::memcpy(targets[t].vertices, geometry->morph.vertices, sizeof(RwV3d) * n);
    }
    if (ok && (flags & rpDMORPHTARGETTEXCOORDS) && n) {
      // Stays zero when the geometry has no coordinates to copy; dmorphDrawArrays then leaves them
      // out.
      targets[t].texCoords = static_cast<RwTexCoords*>(rwi::allocZero(sizeof(RwTexCoords) * n));
      ok = targets[t].texCoords != nullptr;
      if (ok && geometry->texCoords) std::memcpy(targets[t].texCoords, geometry->texCoords, sizeof(RwTexCoords) * n);
    }
  }
  if (!ok) {
    for (RwUInt32 t = 0; t < count; ++t) clearTarget(targets[t]);
    rwi::release(targets);
    return false;
  }
  rwi::dmorphFreeGeometry(geometry);
  geometry->dmorphTargets = targets;
  geometry->numDMorphTargets = count;
  rwi::geometryBound(geometry);
  return true;
}

// The array may be written, and the next morphed draw reads the new values. Null when the target
// has no positions.
RwV3d* dmorphTargetPositions(RpGeometry* geometry, RwUInt32 target) {
  if (!geometry || target >= geometry->numDMorphTargets) return nullptr;
  return geometry->dmorphTargets[target].vertices;
}

RwTexCoords* dmorphTargetTexCoords(RpGeometry* geometry, RwUInt32 target) {
  if (!geometry || target >= geometry->numDMorphTargets) return nullptr;
  return geometry->dmorphTargets[target].texCoords;
}

}  // namespace rwhost
