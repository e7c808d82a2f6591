// The delta-morph plug-in (see rwanim.h): animations in streams and files,
// geometry targets in clump payloads, per-atomic weights and their
// animation, and the morphed vertices the atomic render sends.
#include <cmath>
#include <cstring>

#include "rwinternal.h"

namespace {

using rwi::ChunkReader;

// Both limits are inclusive and are tested before a count from the stream sizes an allocation.
constexpr RwUInt32 kMaxTargets = 256;
constexpr RwUInt32 kMaxFrames = 65536;
// Size of a frame in the stream: four 32-bit words. The record in memory also holds recipDuration,
// so sizeof(RpDMorphFrame) cannot stand in for it.
constexpr RwUInt32 kFrameBytes = 16;

// Also takes a half-read animation: the count may be set while the list array is still null, and
// lists not reached yet hold null frames because the array is allocated zeroed.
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
  // Each target needs at least its 4-byte frame count, so a target count the payload cannot hold
  // is refused before anything is allocated.
  if (!r.ok() || targets > kMaxTargets || !r.fits(targets, 4)) return nullptr;
  auto* a = static_cast<RpDMorphAnimation*>(rwi::allocZero(sizeof(RpDMorphAnimation)));
  if (!a) return nullptr;
  a->numDMorphTargets = targets;
  // Zero targets is a valid animation: frameLists stays null and every loop over the targets is
  // skipped.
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
      // This memory is not zeroed; the loop below fills all five fields of each frame, and a
      // failure part way discards the whole animation.
      a->frameLists[t].frames = static_cast<RpDMorphFrame*>(rwi::alloc(sizeof(RpDMorphFrame) * n));
      ok = a->frameLists[t].frames != nullptr;
    }
    // Set only once the array exists, so a failed allocation leaves the count at 0.
    if (ok) a->frameLists[t].numFrames = n;
    for (RwUInt32 f = 0; ok && f < n; ++f) {
      RpDMorphFrame& frame = a->frameLists[t].frames[f];
      frame.startValue = r.f32();
      frame.endValue = r.f32();
      frame.duration = r.f32();
      frame.nextFrame = r.u32();
      // The link is checked against this target's own count: with n = 3 it may be 0, 1 or 2, so
      // following it never leaves the array.
      ok = r.ok() && std::isfinite(frame.startValue) && std::isfinite(frame.endValue) &&
           std::isfinite(frame.duration) && frame.duration >= 0.0f && frame.nextFrame < n;
      // Derived here, not read: a duration of 0.25 gives 4, and 0 gives 0 instead of a division by
      // zero.
      frame.recipDuration = frame.duration > 0.0f ? 1.0f / frame.duration : 0.0f;
    }
  }
  // Bytes left over after the last target also make the payload bad.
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
  // Summed in 64 bits so that the size test sees the true total. Two targets with 1 and 3 frames
  // give 4 + 20 + 52 = 76.
  for (RwUInt32 t = 0; t < a->numDMorphTargets; ++t) body += 4 + uint64_t{a->frameLists[t].numFrames} * kFrameBytes;
  // The outer chunk also holds the inner struct's 12-byte header, 88 in that example. An oversized
  // animation is refused before anything is written.
  if (body + 12 > 0xffffffffu) return nullptr;
  bool ok = rwi::streamWriteHeader(stream, rwID_DMORPHANIMATION, static_cast<RwUInt32>(body + 12)) &&
            rwi::streamWriteHeader(stream, rwID_STRUCT, static_cast<RwUInt32>(body)) &&
            rwi::streamWriteU32(stream, a->numDMorphTargets);
  auto f32 = [&](RwReal v) {
    RwUInt32 w;
    // Copies the bit pattern, so the value is written exactly, without conversion to an integer.
    std::memcpy(&w, &v, 4);
    return rwi::streamWriteU32(stream, w);
  };
  for (RwUInt32 t = 0; ok && t < a->numDMorphTargets; ++t) {
    const RpDMorphFrameList& list = a->frameLists[t];
    // A failed write stops both loops; what was written before it stays in the stream.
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
  // Leaves the stream at the payload, where the stream reader expects it.
  if (rwi::streamFindChunk(stream, rwID_DMORPHANIMATION, nullptr, nullptr))
    animation = RpDMorphAnimationStreamRead(stream);
  RwStreamClose(stream, nullptr);
  return animation;
}

namespace {

RpDMorphFrame* frameOf(RpDMorphAnimation* a, RwUInt32 target, RwUInt32 frame) {
  // The target test must come first, since the frame test indexes frameLists with it. A target of
  // -1 arrives as 4294967295 and is refused.
  if (!a || target >= a->numDMorphTargets || frame >= a->frameLists[target].numFrames) return nullptr;
  return &a->frameLists[target].frames[frame];
}

}  // namespace

RpDMorphAnimation* RpDMorphAnimationFrameSetStartValue(RpDMorphAnimation* animation, RwUInt32 target,
                                                       RwUInt32 frame, RwReal value) {
  RWTRACE("RpDMorphAnimationFrameSetStartValue", "%u, %u, %g", target, frame, static_cast<double>(value));
  RpDMorphFrame* f = frameOf(animation, target, frame);
  // Keeps the reader's rule that frame values are finite. recipDuration depends on the duration
  // alone, so it stays right.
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

