// The skin plug-in, in the least form the HUD's model loading needs: an
// atomic may carry a skin instance (RpSkinAtomicGetSkin), and a skin can be
// given a skeleton of its own (RpSkinSkeletonCreate, RpSkinSetSkeleton), one
// bone matrix (identity at first) per bone of the skin.
//
// No stream form carries skins yet, so no atomic read from a clump has one;
// rwhost::atomicCreateSkin gives an atomic a skin of a number of bones (the
// characters' issue adds the skin payload, bone hierarchy and animation).
// A skin belongs to its atomic and is destroyed with it, its skeleton with
// the skin; a clone of the atomic has none.
//
// Main thread only. Calls that create or change are traced.
#pragma once
#include "rwtypes.h"

struct RpAtomic;
struct RpSkin;
struct RpSkinSkeleton;

// The atomic's skin, or null.
RpSkin* RpSkinAtomicGetSkin(const RpAtomic* atomic);
// A skeleton for the skin: one identity matrix per bone. Null for a null
// skin or when the memory cannot be had.
RpSkinSkeleton* RpSkinSkeletonCreate(RpSkin* skin);
// Gives the skin the skeleton (it then owns it), destroying the skeleton it
// had; a skeleton of another bone count is refused (null, the skeleton
// destroyed). Null skeleton: the skin keeps none.
RpSkin* RpSkinSetSkeleton(RpSkin* skin, RpSkinSkeleton* skeleton);
RpSkinSkeleton* RpSkinGetSkeleton(const RpSkin* skin);
RwInt32 RpSkinGetNumBones(const RpSkin* skin);
// The bone matrices of a skeleton (numBones of them), or null.
RwMatrix* RpSkinSkeletonGetMatrices(RpSkinSkeleton* skeleton);

namespace rwhost {
// Gives the atomic a skin of `numBones` bones (1 to 64), replacing any; null
// for a bad count or a null atomic.
RpSkin* atomicCreateSkin(RpAtomic* atomic, RwInt32 numBones);
}  // namespace rwhost
