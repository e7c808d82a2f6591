// Key-frame data of two plug-ins: skin animations (hierarchical key frames
// of a skeleton) and delta-morph animations (weights of morph targets over
// time), and the delta-morph plug-in's targets and per-atomic weights.
//
// Skin animations are plain records that their maker fills and frees (the
// game's level package reader builds them from its own file form): the
// frame array comes from the kit's allocator (RwMalloc, freed with RwFree).
// This is the host's 64-bit form of the records: a frame is 40 bytes here
// (its previous-frame link is a pointer), the animation record 24. The order
// of the frames and their links is fixed (rwskin.h); a skeleton checks it
// when the animation is set and refuses one that breaks it.
//
// Delta-morph animations are kit objects: RpDMorphAnimationStreamRead makes
// one from a stream (RpDMorphAnimationRead from a file) and
// RpDMorphAnimationDestroy frees it. The chunk (rwID_DMORPHANIMATION, 0x1E)
// holds one struct: u32 target count (at most 256), then per target u32
// frame count (at most 65536) and that many frames of f32 start value, f32
// end value, f32 duration (finite, 0 or more) and u32 index of the frame
// that follows (below the target's frame count).
//
// Delta-morph targets (docs/rw-formats.md). A geometry may carry targets,
// read with it from its clump (chunk 0x122 after its material list, their
// names, when they have any, in chunk 0x123 after it): a
// target holds absolute positions (flag 2) and/or texture coordinates (flag
// 4), one per vertex of the geometry. Every atomic has weights of its own,
// one per target of its geometry (RpDMorphAtomicGetDMorphValues, writable,
// 0 at first), and draws its geometry as base + sum of weight x (target -
// base) for positions and coordinates alike (the recorder and the
// rasterising device get the morphed vertices and the weights). A
// geometry's bounding sphere holds its targets' positions too, so a morphed
// atomic is never culled while visible.
//
// An animation attached to an atomic (RpDMorphAtomicSetAnimation) drives
// the weights of the targets both have: each target runs through its
// frames by seconds added with RpDMorphAtomicAddTime, starting at frame 0,
// and its weight is start + (end - start) x time / duration of the frame it
// stands in (the end value for a frame of duration 0); reaching a frame's
// end moves on to its next frame. AddTime(0) thus recomputes the weights from
// the frames, and weights written after it stand until the next AddTime.
// Targets past the animation's count keep the weights they are given. A
// clone of an atomic (RpClumpClone) starts with weights 0 and no animation.
// An animation must outlive the atomics it is attached to (or be detached
// with a null animation first).
//
// Main thread only. Reads and destroys are traced; the reads can be failed
// by fault injection ("RpDMorphAnimationStreamRead", "RpDMorphAnimationRead").
#pragma once
#include "rwtypes.h"

struct RwStream;
struct RpAtomic;
struct RpGeometry;
struct RwTexCoords;

// A rotation: imag holds x, y, z and real w.
struct RtQuat {
  RwV3d imag;
  RwReal real;
};

// One key frame of one bone.
struct RpSkinFrame {
  RtQuat q;                 // rotation
  RwV3d t;                  // translation
  RwReal time;              // key time in seconds
  RpSkinFrame* prevFrame;   // the bone's previous key frame (in the same array)
};

struct RpSkinAnim {
  RwInt32 numFrames;
  RwInt32 flags;
  RwReal duration;
  RpSkinFrame* pFrames;     // numFrames frames, kit memory
};

struct RpDMorphFrame {
  RwReal startValue;
  RwReal endValue;
  RwReal duration;
  RwReal recipDuration;     // 1 / duration, 0 for a duration of 0
  RwUInt32 nextFrame;       // index in the same target's frames
};

struct RpDMorphFrameList {
  RwUInt32 numFrames;
  RpDMorphFrame* frames;
};

struct RpDMorphAnimation {
  RwUInt32 numDMorphTargets;
  RpDMorphFrameList* frameLists;  // one per target
};

// Reads the chunk's payload (the stream stands at it, after
// RwStreamFindChunk(stream, rwID_DMORPHANIMATION, ...)); null when it is bad.
RpDMorphAnimation* RpDMorphAnimationStreamRead(RwStream* stream);
// Writes the animation as one chunk.
const RpDMorphAnimation* RpDMorphAnimationStreamWrite(const RpDMorphAnimation* animation, RwStream* stream);
RwBool RpDMorphAnimationDestroy(RpDMorphAnimation* animation);
RwUInt32 RpDMorphAnimationGetNumDMorphTargets(const RpDMorphAnimation* animation);

// ---- delta-morph targets and their animation on atomics --------------------------------------
// A geometry may carry delta-morph targets. A target holds, for every
// vertex of the geometry, absolute positions (rpDMORPHTARGETVERTICES) or
// texture coordinates (rpDMORPHTARGETTEXCOORDS), or both. An atomic keeps
// one weight per target of its geometry; it is drawn with
//   value = base + sum over targets k of weight[k] x (target_k - base)
// (targets in index order, single precision), the geometry's own arrays
// unchanged. A target that was created but never added, or whose weight is
// 0, changes nothing. The bounding sphere holds the base and every target.
//
// An animation (RpDMorphAnimationCreate, or read from a stream) gives each
// target a list of frames; set on an atomic (RpDMorphAtomicSetAnimation),
// each target of the atomic plays from frame 0: RpDMorphAtomicAddTime
// advances it by seconds, and its weight is
//   start + (end - start) x (time in frame x 1 / duration)
// (the end value for a frame of duration 0), moving on to the frame's next
// frame when the frame's duration has passed. One call passes at most 16
// frames per frame of the target's list (the rest of the time is dropped),
// so no list of short or empty frames can hold it. A target put on frame -1
// (RpDMorphAtomicSetAnimFrame) is not played: its weight is the caller's,
// written through RpDMorphAtomicGetDMorphValues.
//
// Creating targets on a geometry that has some replaces them (the weights
// of atomics follow the new count, the first ones kept). Every index is
// checked: a call with an index out of range answers null and changes
// nothing. The geometry owns its targets; the atomic owns its weights and
// frame states, not the animation (its creator destroys it, after the
// atomics that play it no longer need it). A cloned clump's atomics play
// no animation and have no weights of their own yet.
//
// Main thread only. Calls that create or change are traced; the create
// calls can be failed by fault injection under their own names.
struct RpGeometry;
struct RpAtomic;
struct RpDMorphTarget;
struct RwTexCoords;

enum RpDMorphTargetFlag {
  rpDMORPHTARGETVERTICES = 0x02,
  rpDMORPHTARGETPOSITIONS = rpDMORPHTARGETVERTICES,  // the same flag, by the stream's name
  rpDMORPHTARGETTEXCOORDS = 0x04,
};

// Gives the geometry `number` empty targets (at most 256), replacing the
// ones it had; 0 removes them.
RpGeometry* RpDMorphGeometryCreateDMorphTargets(RpGeometry* geometry, RwUInt32 number);
// Fills target `index` with copies of the arrays its flags name (one entry
// per vertex of the geometry): positions with rpDMORPHTARGETVERTICES,
// texture coordinates with rpDMORPHTARGETTEXCOORDS (the geometry must have
// texture coordinates). Normals and prelight colours are not morphed: those
// arguments must be null and no other flag bit may be set. Null on a bad
// index or argument.
RpGeometry* RpDMorphGeometryAddDMorphTarget(RpGeometry* geometry, RwUInt32 index, const RwV3d* vertices,
                                            const RwV3d* normals, const RwRGBA* preLightColors,
                                            const RwTexCoords* texCoords, RwUInt32 flags);
RwUInt32 RpDMorphGeometryGetNumDMorphTargets(const RpGeometry* geometry);
RpDMorphTarget* RpDMorphGeometryGetDMorphTarget(const RpGeometry* geometry, RwUInt32 index);
// Names are at most 31 characters (a longer one is refused: null); a new
// target's name is "".
RpDMorphTarget* RpDMorphTargetSetName(RpDMorphTarget* target, const RwChar* name);
const RwChar* RpDMorphTargetGetName(const RpDMorphTarget* target);
// What the target holds (0 until it was added) and its arrays (null when it
// does not hold them).
RwUInt32 RpDMorphTargetGetFlags(const RpDMorphTarget* target);
const RwV3d* RpDMorphTargetGetVertices(const RpDMorphTarget* target);
const RwTexCoords* RpDMorphTargetGetTexCoords(const RpDMorphTarget* target);

// An animation of `numDMorphTargets` targets (1 to 256), each without
// frames.
RpDMorphAnimation* RpDMorphAnimationCreate(RwUInt32 numDMorphTargets);
// Gives the target `numFrames` frames (1 to 65536), all zero (start, end and
// duration 0, next frame 0), replacing the frames it had.
RpDMorphAnimation* RpDMorphAnimationCreateFrames(RpDMorphAnimation* animation, RwUInt32 target, RwUInt32 numFrames);
// Sets one frame; the duration must be finite and 0 or more, the values
// finite, and `nextFrame` one of the target's frames.
RpDMorphAnimation* RpDMorphAnimationFrameSet(RpDMorphAnimation* animation, RwUInt32 target, RwUInt32 frame,
                                             RwReal startValue, RwReal endValue, RwReal duration,
                                             RwUInt32 nextFrame);

// Plays the animation on the atomic (null stops playing; the weights stay):
// every target on frame 0 at time 0, its weight that frame's start value
// (a target without frames is left to the caller, like frame -1). The
// weights are made for the geometry's targets when the atomic has none.
// Null, and nothing changed, for an atomic whose geometry has no targets.
RpAtomic* RpDMorphAtomicSetAnimation(RpAtomic* atomic, RpDMorphAnimation* animation);
RpDMorphAnimation* RpDMorphAtomicGetAnimation(const RpAtomic* atomic);
// Puts the target on `frame` at time 0 (its weight the frame's start
// value), or leaves the weight to the caller with -1. Null without an
// animation or with a target or frame out of range.
RpAtomic* RpDMorphAtomicSetAnimFrame(RpAtomic* atomic, RwUInt32 target, RwInt32 frame);
// Plays every played target on by `seconds` (finite, 0 or more).
RpAtomic* RpDMorphAtomicAddTime(RpAtomic* atomic, RwReal seconds);
// The atomic's weights, one per target of its geometry (made, 0, on first
// use); null when the geometry has no targets. Valid until the geometry's
// targets are created again or the atomic is destroyed.
RwReal* RpDMorphAtomicGetDMorphValues(RpAtomic* atomic);

// ---- the file form and frame values (used by the HUD) ---------------------------------------
// Reads the first delta-morph animation chunk of the file (a device path,
// through the kit's file functions); null when the file, the chunk or its
// payload is missing or bad.
RpDMorphAnimation* RpDMorphAnimationRead(const RwChar* filename);
// Frame `frame` of target `target` starts / ends at `value`. Null (and
// nothing changed) for a null animation, a target or frame out of range or
// a value that is not finite.
RpDMorphAnimation* RpDMorphAnimationFrameSetStartValue(RpDMorphAnimation* animation, RwUInt32 target,
                                                       RwUInt32 frame, RwReal value);
RpDMorphAnimation* RpDMorphAnimationFrameSetEndValue(RpDMorphAnimation* animation, RwUInt32 target, RwUInt32 frame,
                                                     RwReal value);

// ---- the loop callback ----------------------------------------------------------------------------
// Called by RpDMorphAtomicAddTime, once per call, after the step in which a
// played target went round: it passed from a frame to a next frame whose
// index is not above its own (a lap of the animation ended). Null removes
// it; a new animation keeps it.
typedef RpAtomic* (*RpDMorphAtomicCallBack)(RpAtomic* atomic, void* data);
RpAtomic* RpDMorphAtomicSetAnimLoopCallBack(RpAtomic* atomic, RpDMorphAtomicCallBack callback, void* data);

namespace rwhost {
// Gives the geometry `count` targets (1 to 256, replacing any), each with
// `flags` (rpDMorphTargetFlag bits) and its arrays copied from the
// geometry's own vertices and coordinates (zero coordinates when it has
// none); the targets' arrays are then writable through
// dmorphTargetPositions / dmorphTargetTexCoords (call rwi's bound again by
// unlocking the geometry after changing positions). False for a bad count
// or flags, or when the memory cannot be had.
bool dmorphGeometryCreateTargets(RpGeometry* geometry, RwUInt32 count, RwUInt32 flags);
RwV3d* dmorphTargetPositions(RpGeometry* geometry, RwUInt32 target);
RwTexCoords* dmorphTargetTexCoords(RpGeometry* geometry, RwUInt32 target);
}  // namespace rwhost
