// The graphics kit's chunk readers over outside bytes: the input is a memory
// stream searched for a world, a clump, a texture dictionary, a delta-morph
// animation and a 2D font chunk in turn, each read and destroyed; a
// dictionary or clump read is also written, read back and written again,
// which must give the same bytes; a clump's skins are posed by skeletons of
// their own, its atomics with delta-morph targets get weights and the
// animation (when the input holds one), and it is drawn into the recorder.
// A bad chunk must read as nothing, without touching memory outside the
// input or leaking.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "rwdevice.h"
#include "rwkit.h"

namespace {
bool startKit() {
  RwEngineInit(nullptr, 0, 0);
  RpWorldPluginAttach();
  RpSkinPluginAttach();
  RwEngineOpen(nullptr);
  RwEngineStart();
  return true;
}

RwStream* open(const uint8_t* data, size_t size, RwMemory* memory) {
  *memory = RwMemory{const_cast<uint8_t*>(data), static_cast<RwUInt32>(size)};
  return RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, memory);
}

using Bytes = std::vector<uint8_t>;

// A small camera the clumps are drawn through (into the recorder).
RwCamera* makeCamera() {
  RwCamera* camera = RwCameraCreate();
  if (!camera) return nullptr;
  RwCameraSetFrame(camera, RwFrameCreate());
  RwCameraSetRaster(camera, RwRasterCreate(16, 16, 0, rwRASTERTYPECAMERA));
  return camera;
}

// Gives an atomic with targets the animation and weights of one half.
RpAtomic* morph(RpAtomic* atomic, void* data) {
  RwReal* weights = RpDMorphAtomicGetDMorphValues(atomic);
  const RwUInt32 count = RpDMorphGeometryGetNumDMorphTargets(RpAtomicGetGeometry(atomic));
  FUZZ_CHECK((weights != nullptr) == (count != 0));
  if (!weights) return atomic;
  RpDMorphAtomicSetAnimation(atomic, static_cast<RpDMorphAnimation*>(data));
  RpDMorphAtomicAddTime(atomic, 0.25f);
  for (RwUInt32 i = 0; i < count; ++i) weights[i] += 0.5f;
  RpDMorphAtomicAddTime(atomic, 10.0f);
  return atomic;
}

// A skinned atomic gets a skeleton of its own with its root bone raised,
// and is posed by it.
RpAtomic* pose(RpAtomic* atomic, void* data) {
  RpSkin* skin = RpSkinAtomicGetSkin(atomic);
  if (!skin) return atomic;
  RpSkinSkeleton* skeleton = RpSkinSkeletonCreate(skin);
  FUZZ_CHECK(skeleton != nullptr);
  static_cast<std::vector<RpSkinSkeleton*>*>(data)->push_back(skeleton);
  FUZZ_CHECK(RpSkinSetSkeleton(skin, skeleton) == skin);
  if (RpSkinInterpFrame* root = RpSkinSkeletonGetInterpFrame(skeleton, 0)) root->t.y = 1.0f;
  FUZZ_CHECK(RpSkinUpdateMatrices(skin) == skin);
  return atomic;
}

Bytes writtenClump(RpClump* clump) {
  RwMemory out{nullptr, 0};
  RwStream* w = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &out);
  FUZZ_CHECK(RpClumpStreamWrite(clump, w) != nullptr);
  RwStreamClose(w, &out);
  Bytes bytes(out.start, out.start + out.length);
  RwFree(out.start);
  return bytes;
}

Bytes written(const RwTexDictionary* dictionary) {
  RwMemory out{nullptr, 0};
  RwStream* w = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &out);
  FUZZ_CHECK(RwTexDictionaryStreamWrite(dictionary, w) != nullptr);
  RwStreamClose(w, &out);
  Bytes bytes(out.start, out.start + out.length);
  RwFree(out.start);
  return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = startKit();
  (void)started;
  if (size > 1 << 20) return 0;
  RwMemory memory;
  if (RwStream* s = open(data, size, &memory)) {
    if (RwStreamFindChunk(s, rwID_WORLD, nullptr, nullptr))
      if (RpWorld* world = RpWorldStreamRead(s)) RpWorldDestroy(world);
    RwStreamClose(s, nullptr);
  }
  RpClump* clump = nullptr;
  if (RwStream* s = open(data, size, &memory)) {
    if (RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr)) clump = RpClumpStreamRead(s);
    RwStreamClose(s, nullptr);
  }
  std::vector<RpSkinSkeleton*> skeletons;
  if (clump) {
    // What is written reads back and writes the same bytes again.
    const Bytes first = writtenClump(clump);
    RwMemory again;
    RwStream* r = open(first.data(), first.size(), &again);
    FUZZ_CHECK(RwStreamFindChunk(r, rwID_CLUMP, nullptr, nullptr));
    RpClump* copy = RpClumpStreamRead(r);
    RwStreamClose(r, nullptr);
    FUZZ_CHECK(copy != nullptr);
    FUZZ_CHECK(writtenClump(copy) == first);
    RpClumpDestroy(copy);
    RpClumpForAllAtomics(clump, pose, &skeletons);
  }
  if (RwStream* s = open(data, size, &memory)) {
    if (RwStreamFindChunk(s, rwID_TEXDICTIONARY, nullptr, nullptr)) {
      if (RwTexDictionary* dictionary = RwTexDictionaryStreamRead(s)) {
        // What is written reads back as the same dictionary: writing that
        // again gives the same bytes.
        const Bytes first = written(dictionary);
        RwMemory again;
        RwStream* r = open(first.data(), first.size(), &again);
        FUZZ_CHECK(RwStreamFindChunk(r, rwID_TEXDICTIONARY, nullptr, nullptr));
        RwTexDictionary* copy = RwTexDictionaryStreamRead(r);
        RwStreamClose(r, nullptr);
        FUZZ_CHECK(copy != nullptr);
        FUZZ_CHECK(rwhost::texDictionaryCount(copy) == rwhost::texDictionaryCount(dictionary));
        FUZZ_CHECK(written(copy) == first);
        RwTexDictionaryDestroy(copy);
        RwTexDictionaryDestroy(dictionary);
      }
    }
    RwStreamClose(s, nullptr);
  }
  RpDMorphAnimation* animation = nullptr;
  if (RwStream* s = open(data, size, &memory)) {
    if (RwStreamFindChunk(s, rwID_DMORPHANIMATION, nullptr, nullptr)) animation = RpDMorphAnimationStreamRead(s);
    RwStreamClose(s, nullptr);
  }
  if (clump) {
    static RwCamera* camera = makeCamera();
    RpClumpForAllAtomics(clump, morph, animation);
    if (camera && RwCameraBeginUpdate(camera)) {
      RpClumpRender(clump);
      RwCameraEndUpdate(camera);
    }
    rwhost::recorder().reset();
    RpClumpDestroy(clump);
  }
  for (RpSkinSkeleton* skeleton : skeletons) RpSkeletonDestroy(skeleton);
  if (animation) RpDMorphAnimationDestroy(animation);
  if (RwStream* s = open(data, size, &memory)) {
    if (Rt2dFont* font = rwhost::rt2dFontReadStream(s, "fuzz")) Rt2dFontDestroy(font);
    RwStreamClose(s, nullptr);
  }
  return 0;
}
