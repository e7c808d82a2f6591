// The graphics kit's chunk readers over outside bytes: the input is a memory
// stream searched for a world, a clump, a texture dictionary, a delta-morph
// animation and a 2D font chunk in turn, each read and destroyed; a
// dictionary or clump read is also written, read back and written again,
// which must give the same bytes, and a clump's skins are posed by
// skeletons of their own. A bad chunk must read as nothing, without touching
// memory outside the input or leaking.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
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

Bytes written(const RwTexDictionary* dictionary) {
  RwMemory out{nullptr, 0};
  RwStream* w = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &out);
  FUZZ_CHECK(RwTexDictionaryStreamWrite(dictionary, w) != nullptr);
  RwStreamClose(w, &out);
  Bytes bytes(out.start, out.start + out.length);
  RwFree(out.start);
  return bytes;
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
  if (RwStream* s = open(data, size, &memory)) {
    if (RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr))
      if (RpClump* clump = RpClumpStreamRead(s)) {
        // A skinned atomic poses by a skeleton of its own; what is written
        // reads back and writes the same bytes again.
        RpClumpForAllAtomics(
            clump, [](RpAtomic* atomic, void*) -> RpAtomic* {
              if (RpSkin* skin = RpSkinAtomicGetSkin(atomic)) {
                RpSkinSkeleton* skeleton = RpSkinSkeletonCreate(skin);
                FUZZ_CHECK(RpSkinSetSkeleton(skin, skeleton) == skin);
                if (RpSkinInterpFrame* root = RpSkinSkeletonGetInterpFrame(skeleton, 0)) root->t.y = 1.0f;
                FUZZ_CHECK(RpSkinUpdateMatrices(skin) == skin);
                RpSkeletonDestroy(skeleton);
              }
              if (RwReal* weights = RpDMorphAtomicGetDMorphValues(atomic)) weights[0] = 0.5f;
              return atomic;
            },
            nullptr);
        const Bytes first = writtenClump(clump);
        RwMemory again;
        RwStream* r = open(first.data(), first.size(), &again);
        FUZZ_CHECK(RwStreamFindChunk(r, rwID_CLUMP, nullptr, nullptr));
        RpClump* copy = RpClumpStreamRead(r);
        RwStreamClose(r, nullptr);
        FUZZ_CHECK(copy != nullptr);
        FUZZ_CHECK(writtenClump(copy) == first);
        RpClumpDestroy(copy);
        RpClumpDestroy(clump);
      }
    RwStreamClose(s, nullptr);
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
  if (RwStream* s = open(data, size, &memory)) {
    if (RwStreamFindChunk(s, rwID_DMORPHANIMATION, nullptr, nullptr))
      if (RpDMorphAnimation* animation = RpDMorphAnimationStreamRead(s)) RpDMorphAnimationDestroy(animation);
    RwStreamClose(s, nullptr);
  }
  if (RwStream* s = open(data, size, &memory)) {
    if (Rt2dFont* font = rwhost::rt2dFontReadStream(s, "fuzz")) Rt2dFontDestroy(font);
    RwStreamClose(s, nullptr);
  }
  return 0;
}
