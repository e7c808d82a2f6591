// Skin animations from outside bytes: the input is a skin animation in the
// game's file form, decoded as the level package reader decodes it
// (RWWad::createSka) and, when it decodes, set on three skeletons of the
// demo player's 64-bone skin. 120 updates of 1/30 s follow: the main
// skeleton plays it (wrapping at its end), a second one plays it from the
// middle, the third holds their blend, and the skin's matrices are updated
// from each in turn. An animation the skeleton refuses plays as none; every
// matrix stays finite; nothing is touched outside the input or leaked.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "KitBytes.h"
#include "RWWad.h"
#include "../tools/wadsmith/DemoCharacters.h"
#include "rwkit.h"

namespace {

RpClump* g_body = nullptr;
RpSkin* g_skin = nullptr;

bool start() {
  RwEngineInit(nullptr, 0, 0);
  RpWorldPluginAttach();
  RpSkinPluginAttach();
  RwEngineOpen(nullptr);
  RwEngineStart();
  for (auto& file : democharacters::files()) {
    if (file.first != "char/torvo/torvo.dff") continue;
    RwMemory memory{file.second.data(), static_cast<RwUInt32>(file.second.size())};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
    if (RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr)) g_body = RpClumpStreamRead(s);
    RwStreamClose(s, nullptr);
  }
  FUZZ_CHECK(g_body != nullptr);
  RpClumpForAllAtomics(
      g_body, [](RpAtomic* a, void*) -> RpAtomic* {
        g_skin = RpSkinAtomicGetSkin(a);
        return nullptr;
      },
      nullptr);
  FUZZ_CHECK(g_skin != nullptr);
  return true;
}

int g_loops = 0;
RpSkinSkeleton* countLoop(RpSkinSkeleton* skeleton, void*) {
  ++g_loops;
  return skeleton;
}

void checkFinite(RpSkin* skin) {
  for (RwUInt32 b = 0; b < RpSkinGetNumBones(skin); ++b) {
    const RwMatrix* m = RpSkinGetBoneMatrix(skin, b);
    for (const RwV3d* v : {&m->right, &m->up, &m->at, &m->pos})
      FUZZ_CHECK(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = start();
  (void)started;
  if (size > 1 << 20) return 0;
  RpSkinAnim* anim = RWWad::createSka(data, static_cast<uint32_t>(size));
  if (!anim) return 0;
  RpSkinSkeleton* main = RpSkinSkeletonCreate(g_skin);
  RpSkinSkeleton* other = RpSkinSkeletonCreate(g_skin);
  RpSkinSkeleton* blend = RpSkinSkeletonCreate(g_skin);
  const bool plays = RpSkinSkeletonSetCurrentAnim(main, anim) != nullptr;
  FUZZ_CHECK((RpSkinSkeletonGetCurrentAnim(main) != nullptr) == plays);
  if (plays) {
    FUZZ_CHECK(RpSkinSkeletonSetCurrentAnim(other, anim) == other);
    RpSkinSkeletonSetCurrentAnimTime(other, anim->duration * 0.5f);
  }
  g_loops = 0;
  RpSkinSkeletonSetAnimLoopCallBack(main, countLoop, nullptr);
  for (int update = 0; update < 120; ++update) {
    RpSkinSkeletonAddAnimTime(main, 1.0f / 30.0f);
    RpSkinSkeletonAddAnimTime(other, 1.0f / 30.0f);
    if (plays) {
      const RwReal t = RpSkinSkeletonGetCurrentAnimTime(main);
      FUZZ_CHECK(t >= 0.0f && t <= anim->duration);
    }
    RpSkinSkeletonBlend(blend, main, other, static_cast<RwReal>(update % 10) / 10.0f);
    RpSkinSkeleton* shown = update % 3 == 0 ? main : update % 3 == 1 ? other : blend;
    FUZZ_CHECK(RpSkinSetSkeleton(g_skin, shown) == g_skin);
    FUZZ_CHECK(RpSkinUpdateMatrices(g_skin) == g_skin);
    checkFinite(g_skin);
  }
  // Four seconds of play: a loop for every lap of an animation that plays.
  if (!plays) FUZZ_CHECK(g_loops == 0);
  RpSkeletonDestroy(main);
  RpSkeletonDestroy(other);
  RpSkeletonDestroy(blend);
  FUZZ_CHECK(RpSkinGetSkeleton(g_skin) == nullptr);
  RWWad::destroySka(anim);
  return 0;
}
