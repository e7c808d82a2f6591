// The skin plug-in: geometry deformed by a skeleton of bones.
//
// A skinned geometry carries, from its clump stream (docs/rw-formats.md), a
// bone hierarchy of 1 to 64 bones (bone 0 the root, every other bone's
// parent an earlier bone), an inverse bind matrix per bone (from the
// geometry's own space into the bone's), and for every vertex four bone
// indices with their weights. The geometry's positions are the bind pose.
//
// Three objects play a skin:
// - RpSkin: an atomic's skin instance. Every atomic drawing a skinned
//   geometry has its own (RpSkinAtomicGetSkin makes it on first use), so
//   the atomics of two clones of one model never share a pose. It holds the
//   skeleton it is bound to, the bone matrices computed from that
//   skeleton's pose by RpSkinUpdateMatrices, and the frames attached to
//   bones.
// - RpSkinSkeleton: a pose player of a given bone count. It plays one skin
//   animation (rwanim.h) by time, or holds a pose written into it (blends,
//   a bone changed by hand). Skeletons are created and destroyed by their
//   user; any number of skins may be bound to one skeleton.
// - RpSkinAnim: the key frames (rwanim.h), owned by their maker.
//
// Poses. A skeleton keeps per bone an interpolated key (rotation quaternion
// and translation, relative to the parent bone). Playing at time t, bone b
// lies between its two current keys k1, k2: s = (t - k1.time) / (k2.time -
// k1.time) held in 0..1, rotation the spherical interpolation of k1.q and
// k2.q by s (along the shorter arc), translation k1.t + (k2.t - k1.t) s.
// RpSkinUpdateMatrices turns the pose into matrices: bone b's matrix M(b) =
// L(b) x M(parent) (L the rotation with the translation as position; M(0) =
// L(0)), in the space of the atomic's geometry (clump space for an atomic
// on the clump's root frame); its skin matrix is the inverse bind matrix x
// M(b). A frame attached to bone b gets M(b) as its modelling matrix. The
// atomic is then drawn (RpClumpRender, RpAtomicRender) with every vertex at
// sum over its four bones of weight x (position x skin matrix), normals
// likewise (normalised), after any delta-morph targets are applied. A skin
// that is bound to no skeleton, or whose matrices were never updated since
// it was bound, draws the bind pose.
//
// Key-frame order of an animation (checked when it is set on a skeleton;
// one that fails to match is refused and the skeleton plays none): for n
// bones the first n frames are the bones' first keys (bone i at index i),
// the next n their second keys (frame n + i linking frame i as its
// previous frame); every later frame links, as its previous frame, the
// latest key of its bone among the frames before it, and the frames come in
// the order they become needed, that is by their previous frames' times, not
// decreasing. Each key's time is above its previous frame's; times,
// rotations and translations are finite; the duration is finite and above 0.
// A bone whose last key lies before the time played holds that key.
//
// Time. Adding time moves the skeleton's clock; passing the duration wraps
// it (the time modulo the duration), restarts the keys from the first ones
// and calls the skeleton's loop callback once. Setting a time (held in 0 to
// the duration) places every bone afresh. Adding a negative time, or any
// non-finite time, changes nothing.
//
// Main thread only. Creation, binding, animation changes and destruction are
// traced; per-frame calls (time, blend, matrices) are not. RpSkinSkeletonCreate
// can be failed by fault injection.
#pragma once
#include "rwanim.h"
#include "rwtypes.h"

struct RpAtomic;
struct RpGeometry;
struct RwFrame;
struct RpSkin;
struct RpSkinSkeleton;

// Most bones a skin may have.
constexpr RwUInt32 rpSKINMAXBONES = 64;

// One bone's pose in a skeleton: rotation and translation relative to the
// parent bone.
struct RpSkinInterpFrame {
  RtQuat q;
  RwV3d t;
};

typedef RpSkinSkeleton* (*RpSkinSkeletonCallBack)(RpSkinSkeleton* skeleton, void* data);

// Bones of a skinned geometry; 0 for a geometry without a skin.
RwUInt32 RpSkinGeometryGetNumBones(const RpGeometry* geometry);
// Gives `to` a copy of the skin of `from` (replacing one it had; a `from`
// without a skin leaves `to` without one). The two must have the same
// vertex count (else null, nothing changed). For copies of a geometry.
RpGeometry* RpSkinGeometryCopySkin(RpGeometry* to, const RpGeometry* from);

// The atomic's skin instance (made on first use); null when its geometry
// has no skin.
RpSkin* RpSkinAtomicGetSkin(RpAtomic* atomic);
RwUInt32 RpSkinGetNumBones(const RpSkin* skin);

// A skeleton of the skin's bone count, every bone at the identity pose, no
// animation, time 0.
RpSkinSkeleton* RpSkinSkeletonCreate(RpSkin* skin);
// Unbinds the skins bound to it, then frees it.
RwBool RpSkeletonDestroy(RpSkinSkeleton* skeleton);
RwUInt32 RpSkinSkeletonGetNumBones(const RpSkinSkeleton* skeleton);

// Binds the skin to the skeleton (null: to none). The bone counts must be
// equal (else null, nothing changed). The skin's matrices stay as they were
// until the next RpSkinUpdateMatrices.
RpSkin* RpSkinSetSkeleton(RpSkin* skin, RpSkinSkeleton* skeleton);
RpSkinSkeleton* RpSkinGetSkeleton(const RpSkin* skin);

// Plays the animation from time 0 (the bones at their first keys). Null
// stops playing and keeps the pose. An animation whose key frames do not
// match the skeleton (see above) is refused: the skeleton plays none, keeps
// its pose, and null is answered.
RpSkinSkeleton* RpSkinSkeletonSetCurrentAnim(RpSkinSkeleton* skeleton, RpSkinAnim* animation);
RpSkinAnim* RpSkinSkeletonGetCurrentAnim(const RpSkinSkeleton* skeleton);
// Places the bones at `time` (held in 0 .. duration) of the animation.
RpSkinSkeleton* RpSkinSkeletonSetCurrentAnimTime(RpSkinSkeleton* skeleton, RwReal time);
RwReal RpSkinSkeletonGetCurrentAnimTime(const RpSkinSkeleton* skeleton);
// Advances the animation by `time` seconds, wrapping at its end (see above).
RpSkinSkeleton* RpSkinSkeletonAddAnimTime(RpSkinSkeleton* skeleton, RwReal time);
// Called after a wrap of the clock, with `data`; null removes it.
RpSkinSkeleton* RpSkinSkeletonSetAnimLoopCallBack(RpSkinSkeleton* skeleton, RpSkinSkeletonCallBack callback,
                                                  void* data);
// Writes into `out` the pose between in1's (alpha 0) and in2's (alpha 1):
// rotations by spherical interpolation, translations linearly. The three
// must have one bone count (else null). `out` may be in1 or in2.
RpSkinSkeleton* RpSkinSkeletonBlend(RpSkinSkeleton* out, const RpSkinSkeleton* in1, const RpSkinSkeleton* in2,
                                    RwReal alpha);
// The bone's pose, writable until the skeleton next moves (null past the
// bones).
RpSkinInterpFrame* RpSkinSkeletonGetInterpFrame(RpSkinSkeleton* skeleton, RwUInt32 bone);

// Computes the skin's bone and skin matrices from its skeleton's pose and
// moves the frames attached to its bones. Null when it is bound to none.
RpSkin* RpSkinUpdateMatrices(RpSkin* skin);
// Bone b's matrix as last computed (see above); null past the bones.
const RwMatrix* RpSkinGetBoneMatrix(const RpSkin* skin, RwUInt32 bone);
// Attaches the frame to the bone (null detaches the bone's frame). A bone
// holds one frame; a frame that is destroyed is detached. Null past the
// bones.
RpSkin* RpSkinAttachFrameToBone(RpSkin* skin, RwUInt32 bone, RwFrame* frame);
// The time of the skeleton the skin is bound to (0 without one), and
// RpSkinSkeletonSetCurrentAnimTime on it.
#if defined(QUIMBLES_OLDER)
// The older kit's form: the time of the animation the skin's skeleton
// plays into *time (0 without a skeleton). False only for a null skin or
// a null out pointer.
RwBool RpSkinGetCurrentAnimTime(RpSkin* skin, RwReal* time);
#else
RwReal RpSkinGetCurrentAnimTime(const RpSkin* skin);
#endif
RpSkin* RpSkinSetCurrentAnimTime(RpSkin* skin, RwReal time);
