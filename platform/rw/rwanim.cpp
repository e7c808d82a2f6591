// The delta-morph plug-in (see rwanim.h): animations in streams and files,
// geometry targets in clump payloads, per-atomic weights and their
// animation, and the morphed vertices the atomic render sends.
#include <cmath>
#include <cstring>

#include "rwworldinternal.h"

namespace {

using rwi::ChunkReader;

constexpr RwUInt32 kMaxTargets = 256;
constexpr RwUInt32 kMaxFrames = 65536;
constexpr RwUInt32 kFrameBytes = 16;

void destroy(RpDMorphAnimation* a) {
  if (!a) return;
  for (RwUInt32 i = 0; a->frameLists && i < a->numDMorphTargets; ++i) rwi::release(a->frameLists[i].frames);
  rwi::release(a->frameLists);
  rwi::release(a);
}

}  // namespace

RpDMorphAnimation* RpDMorphAnimationStreamRead(RwStream* stream) {
  RWTRACE("RpDMorphAnimationStreamRead");
  if (!stream || rwi::fault("RpDMorphAnimationStreamRead")) return nullptr;
  ChunkReader top(stream, 0xffffffffu);
  ChunkReader r = top.enter(rwID_STRUCT);
  const RwUInt32 targets = r.u32();
  if (!r.ok() || targets > kMaxTargets || !r.fits(targets, 4)) return nullptr;
  auto* a = static_cast<RpDMorphAnimation*>(rwi::allocZero(sizeof(RpDMorphAnimation)));
  if (!a) return nullptr;
  a->numDMorphTargets = targets;
  if (targets) {
    a->frameLists = static_cast<RpDMorphFrameList*>(rwi::allocZero(sizeof(RpDMorphFrameList) * targets));
    if (!a->frameLists) {
      destroy(a);
      return nullptr;
    }
  }
  bool ok = true;
  for (RwUInt32 t = 0; ok && t < targets; ++t) {
    const RwUInt32 n = r.u32();
    ok = r.ok() && n <= kMaxFrames && r.fits(n, kFrameBytes);
    if (ok && n) {
      a->frameLists[t].frames = static_cast<RpDMorphFrame*>(rwi::alloc(sizeof(RpDMorphFrame) * n));
      ok = a->frameLists[t].frames != nullptr;
    }
    if (ok) a->frameLists[t].numFrames = n;
    for (RwUInt32 f = 0; ok && f < n; ++f) {
      RpDMorphFrame& frame = a->frameLists[t].frames[f];
      frame.startValue = r.f32();
      frame.endValue = r.f32();
      frame.duration = r.f32();
      frame.nextFrame = r.u32();
      ok = r.ok() && std::isfinite(frame.startValue) && std::isfinite(frame.endValue) &&
           std::isfinite(frame.duration) && frame.duration >= 0.0f && frame.nextFrame < n;
      frame.recipDuration = frame.duration > 0.0f ? 1.0f / frame.duration : 0.0f;
    }
  }
  if (!ok || r.left() != 0) {
    destroy(a);
    return nullptr;
  }
  return a;
}

const RpDMorphAnimation* RpDMorphAnimationStreamWrite(const RpDMorphAnimation* a, RwStream* stream) {
  RWTRACE("RpDMorphAnimationStreamWrite");
  if (!a || !stream) return nullptr;
  uint64_t body = 4;
  for (RwUInt32 t = 0; t < a->numDMorphTargets; ++t) body += 4 + uint64_t{a->frameLists[t].numFrames} * kFrameBytes;
  if (body + 12 > 0xffffffffu) return nullptr;
  bool ok = rwi::streamWriteHeader(stream, rwID_DMORPHANIMATION, static_cast<RwUInt32>(body + 12)) &&
            rwi::streamWriteHeader(stream, rwID_STRUCT, static_cast<RwUInt32>(body)) &&
            rwi::streamWriteU32(stream, a->numDMorphTargets);
  auto f32 = [&](RwReal v) {
    RwUInt32 w;
    std::memcpy(&w, &v, 4);
    return rwi::streamWriteU32(stream, w);
  };
  for (RwUInt32 t = 0; ok && t < a->numDMorphTargets; ++t) {
    const RpDMorphFrameList& list = a->frameLists[t];
    ok = rwi::streamWriteU32(stream, list.numFrames);
    for (RwUInt32 f = 0; ok && f < list.numFrames; ++f)
      ok = f32(list.frames[f].startValue) && f32(list.frames[f].endValue) && f32(list.frames[f].duration) &&
           rwi::streamWriteU32(stream, list.frames[f].nextFrame);
  }
  return ok ? a : nullptr;
}

RwBool RpDMorphAnimationDestroy(RpDMorphAnimation* animation) {
  RWTRACE("RpDMorphAnimationDestroy");
  if (!animation) return FALSE;
  destroy(animation);
  return TRUE;
}

RwUInt32 RpDMorphAnimationGetNumDMorphTargets(const RpDMorphAnimation* animation) {
  return animation ? animation->numDMorphTargets : 0;
}

RpDMorphAnimation* RpDMorphAnimationRead(const RwChar* filename) {
  RWTRACE("RpDMorphAnimationRead", "\"%s\"", filename ? filename : "");
  if (!filename || rwi::fault("RpDMorphAnimationRead")) return nullptr;
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, filename);
  if (!stream) return nullptr;
  RpDMorphAnimation* animation = nullptr;
  if (rwi::streamFindChunk(stream, rwID_DMORPHANIMATION, nullptr, nullptr))
    animation = RpDMorphAnimationStreamRead(stream);
  RwStreamClose(stream, nullptr);
  return animation;
}

namespace {

RpDMorphFrame* frameOf(RpDMorphAnimation* a, RwUInt32 target, RwUInt32 frame) {
  if (!a || target >= a->numDMorphTargets || frame >= a->frameLists[target].numFrames) return nullptr;
  return &a->frameLists[target].frames[frame];
}

}  // namespace

RpDMorphAnimation* RpDMorphAnimationFrameSetStartValue(RpDMorphAnimation* animation, RwUInt32 target,
                                                       RwUInt32 frame, RwReal value) {
  RWTRACE("RpDMorphAnimationFrameSetStartValue", "%u, %u, %g", target, frame, static_cast<double>(value));
  RpDMorphFrame* f = frameOf(animation, target, frame);
  if (!f || !std::isfinite(value)) return nullptr;
  f->startValue = value;
  return animation;
}

RpDMorphAnimation* RpDMorphAnimationFrameSetEndValue(RpDMorphAnimation* animation, RwUInt32 target, RwUInt32 frame,
                                                     RwReal value) {
  RWTRACE("RpDMorphAnimationFrameSetEndValue", "%u, %u, %g", target, frame, static_cast<double>(value));
  RpDMorphFrame* f = frameOf(animation, target, frame);
  if (!f || !std::isfinite(value)) return nullptr;
  f->endValue = value;
  return animation;
}

// ---- targets and weights --------------------------------------------------------------------------------

namespace {

constexpr RwUInt32 kMaxGeometryTargets = 256;
constexpr RwUInt32 kTargetFlags = rpDMORPHTARGETPOSITIONS | rpDMORPHTARGETTEXCOORDS;

void freeTargets(RpDMorphTarget* targets, RwUInt32 count) {
  for (RwUInt32 i = 0; targets && i < count; ++i) {
    rwi::release(targets[i].vertices);
    rwi::release(targets[i].texCoords);
  }
  rwi::release(targets);
}

// Targets of `count` with `flags` each, arrays uninitialised; null when the
// memory cannot be had.
RpDMorphTarget* makeTargets(RwUInt32 count, RwUInt32 flags, RwInt32 numVertices) {
  auto* targets = static_cast<RpDMorphTarget*>(rwi::allocZero(sizeof(RpDMorphTarget) * count));
  if (!targets) return nullptr;
  const size_t n = static_cast<size_t>(numVertices > 0 ? numVertices : 0);
  for (RwUInt32 i = 0; i < count; ++i) {
    targets[i].flags = flags;
    bool ok = true;
    if ((flags & rpDMORPHTARGETPOSITIONS) && n)
      ok = (targets[i].vertices = static_cast<RwV3d*>(rwi::alloc(sizeof(RwV3d) * n))) != nullptr;
    if (ok && (flags & rpDMORPHTARGETTEXCOORDS) && n)
      ok = (targets[i].texCoords = static_cast<RwTexCoords*>(rwi::alloc(sizeof(RwTexCoords) * n))) != nullptr;
    if (!ok) {
      freeTargets(targets, count);
      return nullptr;
    }
  }
  return targets;
}

void setTargets(RpGeometry* g, RpDMorphTarget* targets, RwUInt32 count) {
  rwi::geometryDMorphFree(g);
  g->dmorphTargets = targets;
  g->numDMorphTargets = count;
}

// Moves a target's frame on by `time` seconds and answers its weight.
RwReal advance(const RpDMorphFrameList& list, RwInt32& frame, RwReal& time, RwReal add) {
  time += add;
  // Each hop leaves a frame whose end was passed; a walk of as many hops as
  // there are frames has gone round every loop, so it ends there (frames of
  // duration 0 never hold time).
  for (RwUInt32 hops = 0; hops < list.numFrames; ++hops) {
    const RpDMorphFrame& f = list.frames[frame];
    if (f.duration <= 0.0f || time <= f.duration) break;
    time -= f.duration;
    frame = static_cast<RwInt32>(f.nextFrame);
  }
  const RpDMorphFrame& f = list.frames[frame];
  if (f.duration <= 0.0f) return f.endValue;
  if (time > f.duration) time = f.duration;
  return f.startValue + (f.endValue - f.startValue) * (time * f.recipDuration);
}

}  // namespace

namespace rwi {

void geometryDMorphFree(RpGeometry* g) {
  if (!g) return;
  freeTargets(g->dmorphTargets, g->numDMorphTargets);
  g->dmorphTargets = nullptr;
  g->numDMorphTargets = 0;
}

void atomicDMorphFree(RpAtomic* a) {
  if (!a || !a->dmorph) return;
  rwi::release(a->dmorph->values);
  rwi::release(a->dmorph->frames);
  rwi::release(a->dmorph->times);
  rwi::unmake(a->dmorph);
  a->dmorph = nullptr;
}

DMorphState* atomicDMorph(RpAtomic* a) {
  if (!a) return nullptr;
  const RwUInt32 count = a->geometry ? a->geometry->numDMorphTargets : 0;
  if (a->dmorph && a->dmorph->count == count) return count ? a->dmorph : nullptr;
  atomicDMorphFree(a);
  if (!count) return nullptr;
  DMorphState* state = rwi::make<DMorphState>();
  if (!state) return nullptr;
  state->count = count;
  state->values = static_cast<RwReal*>(rwi::allocZero(sizeof(RwReal) * count));
  state->frames = static_cast<RwInt32*>(rwi::allocZero(sizeof(RwInt32) * count));
  state->times = static_cast<RwReal*>(rwi::allocZero(sizeof(RwReal) * count));
  a->dmorph = state;
  if (!state->values || !state->frames || !state->times) {
    atomicDMorphFree(a);
    return nullptr;
  }
  return state;
}

void atomicMorphed(RpAtomic* a, RwV3d** positions, RwTexCoords** texCoords) {
  *positions = nullptr;
  *texCoords = nullptr;
  DMorphState* state = atomicDMorph(a);
  const RpGeometry* g = a ? a->geometry : nullptr;
  if (!state || !g || g->numVertices <= 0) return;
  const size_t n = static_cast<size_t>(g->numVertices);
  for (RwUInt32 t = 0; t < state->count; ++t) {
    const RwReal w = state->values[t];
    if (w == 0.0f) continue;
    const RpDMorphTarget& target = g->dmorphTargets[t];
    if (target.vertices && g->morph.vertices) {
      if (!*positions) {
        *positions = static_cast<RwV3d*>(rwi::alloc(sizeof(RwV3d) * n));
        if (*positions) std::memcpy(*positions, g->morph.vertices, sizeof(RwV3d) * n);
      }
      for (size_t i = 0; *positions && i < n; ++i) {
        (*positions)[i].x += w * (target.vertices[i].x - g->morph.vertices[i].x);
        (*positions)[i].y += w * (target.vertices[i].y - g->morph.vertices[i].y);
        (*positions)[i].z += w * (target.vertices[i].z - g->morph.vertices[i].z);
      }
    }
    if (target.texCoords && g->texCoords) {
      if (!*texCoords) {
        *texCoords = static_cast<RwTexCoords*>(rwi::alloc(sizeof(RwTexCoords) * n));
        if (*texCoords) std::memcpy(*texCoords, g->texCoords, sizeof(RwTexCoords) * n);
      }
      for (size_t i = 0; *texCoords && i < n; ++i) {
        (*texCoords)[i].u += w * (target.texCoords[i].u - g->texCoords[i].u);
        (*texCoords)[i].v += w * (target.texCoords[i].v - g->texCoords[i].v);
      }
    }
  }
}

// Payload: struct of u32 target count (1 to 256), then per target u32
// flags (2 positions, 4 texture coordinates, at least one) and the arrays
// the flags name, one entry per vertex; exactly that size.
bool dmorphTargetsRead(ChunkReader& chunk, RpGeometry* g) {
  ChunkReader r = chunk.enter(rwID_STRUCT);
  const RwUInt32 count = r.u32();
  if (!r.ok() || count < 1 || count > kMaxGeometryTargets || !r.fits(count, 4)) return false;
  const RwUInt32 nv = static_cast<RwUInt32>(g->numVertices);
  auto* targets = static_cast<RpDMorphTarget*>(rwi::allocZero(sizeof(RpDMorphTarget) * count));
  if (!targets) return false;
  bool ok = true;
  for (RwUInt32 t = 0; ok && t < count; ++t) {
    const RwUInt32 flags = r.u32();
    const RwUInt32 perVertex = ((flags & rpDMORPHTARGETPOSITIONS) ? 12 : 0) + ((flags & rpDMORPHTARGETTEXCOORDS) ? 8 : 0);
    ok = r.ok() && flags != 0 && (flags & ~kTargetFlags) == 0 && r.fits(nv, perVertex);
    if (!ok) break;
    targets[t].flags = flags;
    if ((flags & rpDMORPHTARGETPOSITIONS) && nv) {
      targets[t].vertices = static_cast<RwV3d*>(rwi::alloc(sizeof(RwV3d) * nv));
      ok = targets[t].vertices && r.words32(targets[t].vertices, nv * 3);
      for (RwUInt32 i = 0; ok && i < nv; ++i)
        ok = std::isfinite(targets[t].vertices[i].x) && std::isfinite(targets[t].vertices[i].y) &&
             std::isfinite(targets[t].vertices[i].z);
    }
    if (ok && (flags & rpDMORPHTARGETTEXCOORDS) && nv) {
      targets[t].texCoords = static_cast<RwTexCoords*>(rwi::alloc(sizeof(RwTexCoords) * nv));
      ok = targets[t].texCoords && r.words32(targets[t].texCoords, nv * 2);
    }
  }
  ok = ok && r.ok() && r.left() == 0 && chunk.skipRest();
  if (!ok) {
    freeTargets(targets, count);
    return false;
  }
  setTargets(g, targets, count);
  return true;
}

uint64_t dmorphTargetsSize(const RpGeometry* g) {
  if (!g || !g->numDMorphTargets) return 0;
  uint64_t body = 4;
  for (RwUInt32 t = 0; t < g->numDMorphTargets; ++t) {
    const RwUInt32 flags = g->dmorphTargets[t].flags;
    body += 4 + uint64_t(g->numVertices) * (((flags & rpDMORPHTARGETPOSITIONS) ? 12 : 0) +
                                             ((flags & rpDMORPHTARGETTEXCOORDS) ? 8 : 0));
  }
  return 12 + body;
}

bool dmorphTargetsWrite(RwStream* s, const RpGeometry* g) {
  const uint64_t size = dmorphTargetsSize(g);
  if (!size) return true;
  auto f32 = [&](RwReal v) {
    RwUInt32 w;
    std::memcpy(&w, &v, 4);
    return streamWriteU32(s, w);
  };
  bool ok = streamWriteHeader(s, rwID_DMORPHTARGETS, static_cast<RwUInt32>(size)) &&
            streamWriteHeader(s, rwID_STRUCT, static_cast<RwUInt32>(size - 12)) &&
            streamWriteU32(s, g->numDMorphTargets);
  for (RwUInt32 t = 0; ok && t < g->numDMorphTargets; ++t) {
    const RpDMorphTarget& target = g->dmorphTargets[t];
    ok = streamWriteU32(s, target.flags);
    for (RwInt32 i = 0; ok && target.vertices && i < g->numVertices; ++i)
      ok = f32(target.vertices[i].x) && f32(target.vertices[i].y) && f32(target.vertices[i].z);
    for (RwInt32 i = 0; ok && target.texCoords && i < g->numVertices; ++i)
      ok = f32(target.texCoords[i].u) && f32(target.texCoords[i].v);
  }
  return ok;
}

}  // namespace rwi

RwUInt32 RpDMorphGeometryGetNumDMorphTargets(const RpGeometry* geometry) {
  return geometry ? geometry->numDMorphTargets : 0;
}

RwReal* RpDMorphAtomicGetDMorphValues(RpAtomic* atomic) {
  rwi::DMorphState* state = rwi::atomicDMorph(atomic);
  return state ? state->values : nullptr;
}

RpAtomic* RpDMorphAtomicSetAnimation(RpAtomic* atomic, RpDMorphAnimation* animation) {
  RWTRACE("RpDMorphAtomicSetAnimation", "%s", rwi::tag(atomic));
  rwi::DMorphState* state = rwi::atomicDMorph(atomic);
  if (!state) return nullptr;
  state->animation = animation;
  for (RwUInt32 t = 0; t < state->count; ++t) {
    state->frames[t] = 0;
    state->times[t] = 0.0f;
  }
  return atomic;
}

RpDMorphAnimation* RpDMorphAtomicGetAnimation(const RpAtomic* atomic) {
  return atomic && atomic->dmorph ? atomic->dmorph->animation : nullptr;
}

RpAtomic* RpDMorphAtomicAddTime(RpAtomic* atomic, RwReal time) {
  if (!atomic || !std::isfinite(time) || time < 0.0f) return nullptr;
  rwi::DMorphState* state = rwi::atomicDMorph(atomic);
  if (!state || !state->animation) return atomic;
  const RpDMorphAnimation* a = state->animation;
  for (RwUInt32 t = 0; t < state->count && t < a->numDMorphTargets; ++t) {
    const RpDMorphFrameList& list = a->frameLists[t];
    if (state->frames[t] < 0 || list.numFrames == 0) continue;
    if (static_cast<RwUInt32>(state->frames[t]) >= list.numFrames) state->frames[t] = 0;
    state->values[t] = advance(list, state->frames[t], state->times[t], time);
  }
  return atomic;
}

namespace rwhost {

bool dmorphGeometryCreateTargets(RpGeometry* geometry, RwUInt32 count, RwUInt32 flags) {
  if (!geometry || count < 1 || count > kMaxGeometryTargets || flags == 0 || (flags & ~kTargetFlags)) return false;
  RpDMorphTarget* targets = makeTargets(count, flags, geometry->numVertices);
  if (!targets) return false;
  const size_t n = static_cast<size_t>(geometry->numVertices > 0 ? geometry->numVertices : 0);
  for (RwUInt32 t = 0; t < count; ++t) {
    if (targets[t].vertices) std::memcpy(targets[t].vertices, geometry->morph.vertices, sizeof(RwV3d) * n);
    if (targets[t].texCoords) {
      if (geometry->texCoords)
        std::memcpy(targets[t].texCoords, geometry->texCoords, sizeof(RwTexCoords) * n);
      else
        std::memset(targets[t].texCoords, 0, sizeof(RwTexCoords) * n);
    }
  }
  setTargets(geometry, targets, count);
  rwi::geometryBound(geometry);
  return true;
}

RwV3d* dmorphTargetPositions(RpGeometry* geometry, RwUInt32 target) {
  if (!geometry || target >= geometry->numDMorphTargets) return nullptr;
  return geometry->dmorphTargets[target].vertices;
}

RwTexCoords* dmorphTargetTexCoords(RpGeometry* geometry, RwUInt32 target) {
  if (!geometry || target >= geometry->numDMorphTargets) return nullptr;
  return geometry->dmorphTargets[target].texCoords;
}

}  // namespace rwhost
