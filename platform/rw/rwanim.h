// Key-frame data of two plug-ins: skin animations (hierarchical key frames
// of a skeleton) and delta-morph animations (weights of morph targets over
// time).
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
// one from a stream and RpDMorphAnimationDestroy frees it. The chunk
// (rwID_DMORPHANIMATION, 0x1E) holds one struct: u32 target count (at most
// 256), then per target u32 frame count (at most 65536) and that many frames
// of f32 start value, f32 end value, f32 duration (finite, 0 or more) and
// u32 index of the frame that follows (below the target's frame count).
//
// Main thread only. Reads and destroys are traced; the read can be failed
// by fault injection ("RpDMorphAnimationStreamRead").
#pragma once
#include "rwtypes.h"

struct RwStream;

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
