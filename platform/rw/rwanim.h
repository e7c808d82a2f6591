// Key-frame data of two plug-ins: skin animations (hierarchical key frames
// of a skeleton) and delta-morph animations (weights of morph targets over
// time), and the delta-morph plug-in's targets and per-atomic weights.
//
// Skin animations are plain records that their maker fills and frees (the
// game's level package reader builds them from its own file form): the
// frame array comes from the kit's allocator (RwMalloc, freed with RwFree).
// This is the host's 64-bit form of the records: a frame is 40 bytes here
// (its previous-frame link is a pointer), the animation record 24.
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
// read with it from its clump (chunk 0x122 after its material list): a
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
// stands in (the end value for a frame of duration 0); passing a frame's end
// moves on to its next frame. AddTime(0) thus recomputes the weights from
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

// ---- targets and weights ----------------------------------------------------------------------
enum RpDMorphTargetFlag {
  rpDMORPHTARGETPOSITIONS = 0x02,
  rpDMORPHTARGETTEXCOORDS = 0x04,
};

// Targets of the geometry (0 for a null geometry).
RwUInt32 RpDMorphGeometryGetNumDMorphTargets(const RpGeometry* geometry);
// The atomic's weights, one per target of its geometry, writable; null when
// its geometry has no targets (or it has none).
RwReal* RpDMorphAtomicGetDMorphValues(RpAtomic* atomic);
// Attaches the animation (null detaches) and puts every target at the start
// of its frame 0; the weights change at the next AddTime. Null (nothing
// attached) when the atomic's geometry has no targets.
RpAtomic* RpDMorphAtomicSetAnimation(RpAtomic* atomic, RpDMorphAnimation* animation);
RpDMorphAnimation* RpDMorphAtomicGetAnimation(const RpAtomic* atomic);
// Advances the attached animation by `time` seconds (0 or more; finite) and
// recomputes the weights it drives. Null for a null atomic or a bad time;
// an atomic without an animation is answered unchanged.
RpAtomic* RpDMorphAtomicAddTime(RpAtomic* atomic, RwReal time);

namespace rwhost {
// Gives the geometry `count` targets (replacing any), each with `flags`
// (rpDMorphTargetFlag bits) and its arrays copied from the geometry's own
// vertices and coordinates; then the target's arrays are writable through
// dmorphTargetPositions / dmorphTargetTexCoords. False for a bad count
// (1 to 256) or flags, or when the memory cannot be had.
bool dmorphGeometryCreateTargets(RpGeometry* geometry, RwUInt32 count, RwUInt32 flags);
RwV3d* dmorphTargetPositions(RpGeometry* geometry, RwUInt32 target);
RwTexCoords* dmorphTargetTexCoords(RpGeometry* geometry, RwUInt32 target);
}  // namespace rwhost
