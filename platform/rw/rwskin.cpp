// The skin plug-in's least form (rwskin.h): skin instances on atomics and
// their skeletons.
#include <cstring>

#include "rwworldinternal.h"

struct RpSkinSkeleton {
  RwInt32 numBones = 0;
  RwMatrix* matrices = nullptr;
};

struct RpSkin {
  RwInt32 numBones = 0;
  RpSkinSkeleton* skeleton = nullptr;
};

namespace {

constexpr RwInt32 kMaxBones = 64;

void destroySkeleton(RpSkinSkeleton* skeleton) {
  if (!skeleton) return;
  rwi::release(skeleton->matrices);
  rwi::unmake(skeleton);
}

}  // namespace

namespace rwi {
void atomicSkinFree(RpAtomic* atomic) {
  if (!atomic || !atomic->skin) return;
  destroySkeleton(atomic->skin->skeleton);
  rwi::unmake(atomic->skin);
  atomic->skin = nullptr;
}
}  // namespace rwi

RpSkin* RpSkinAtomicGetSkin(const RpAtomic* atomic) { return atomic ? atomic->skin : nullptr; }

RpSkinSkeleton* RpSkinSkeletonCreate(RpSkin* skin) {
  RWTRACE("RpSkinSkeletonCreate");
  if (!skin || skin->numBones <= 0) return nullptr;
  RpSkinSkeleton* skeleton = rwi::make<RpSkinSkeleton>();
  if (!skeleton) return nullptr;
  skeleton->numBones = skin->numBones;
  skeleton->matrices = static_cast<RwMatrix*>(rwi::allocZero(sizeof(RwMatrix) * static_cast<size_t>(skin->numBones)));
  if (!skeleton->matrices) {
    destroySkeleton(skeleton);
    return nullptr;
  }
  for (RwInt32 i = 0; i < skin->numBones; ++i) {
    RwMatrix& m = skeleton->matrices[i];
    m.right = RwV3d{1.0f, 0.0f, 0.0f};
    m.up = RwV3d{0.0f, 1.0f, 0.0f};
    m.at = RwV3d{0.0f, 0.0f, 1.0f};
    m.pos = RwV3d{0.0f, 0.0f, 0.0f};
    m.flags = 3;
  }
  return skeleton;
}

RpSkin* RpSkinSetSkeleton(RpSkin* skin, RpSkinSkeleton* skeleton) {
  RWTRACE("RpSkinSetSkeleton");
  if (!skin) {
    destroySkeleton(skeleton);
    return nullptr;
  }
  if (skeleton && skeleton->numBones != skin->numBones) {
    destroySkeleton(skeleton);
    return nullptr;
  }
  if (skin->skeleton != skeleton) destroySkeleton(skin->skeleton);
  skin->skeleton = skeleton;
  return skin;
}

RpSkinSkeleton* RpSkinGetSkeleton(const RpSkin* skin) { return skin ? skin->skeleton : nullptr; }

RwInt32 RpSkinGetNumBones(const RpSkin* skin) { return skin ? skin->numBones : 0; }

RwMatrix* RpSkinSkeletonGetMatrices(RpSkinSkeleton* skeleton) { return skeleton ? skeleton->matrices : nullptr; }

namespace rwhost {
RpSkin* atomicCreateSkin(RpAtomic* atomic, RwInt32 numBones) {
  if (!atomic || numBones < 1 || numBones > kMaxBones) return nullptr;
  rwi::atomicSkinFree(atomic);
  RpSkin* skin = rwi::make<RpSkin>();
  if (!skin) return nullptr;
  skin->numBones = numBones;
  atomic->skin = skin;
  return skin;
}
}  // namespace rwhost
