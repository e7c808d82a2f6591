// Delta-morph targets in clump streams (with their names), bad target
// chunks, the bounding sphere over the targets, and the loop callback.
#include <cmath>
#include <string>
#include <vector>

#include "KitBytes.h"
#include "RwKitFixture.h"

namespace {

using kitbytes::Bytes;

RpClump* readClump(Bytes bytes) {
  RwMemory memory{bytes.data(), static_cast<RwUInt32>(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
  RpClump* clump = nullptr;
  if (RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr)) clump = RpClumpStreamRead(s);
  RwStreamClose(s, nullptr);
  return clump;
}

Bytes writeClump(RpClump* clump) {
  RwMemory memory{nullptr, 0};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &memory);
  EXPECT_NE(RpClumpStreamWrite(clump, s), nullptr);
  RwStreamClose(s, &memory);
  Bytes bytes(memory.start, memory.start + memory.length);
  RwFree(memory.start);
  return bytes;
}

RpAtomic* firstAtomic(RpClump* clump) {
  RpAtomic* found = nullptr;
  RpClumpForAllAtomics(
      clump, [](RpAtomic* a, void* data) -> RpAtomic* {
        *static_cast<RpAtomic**>(data) = a;
        return nullptr;
      },
      &found);
  return found;
}

// A face of two vertices with three targets: "blink" lowers the lid,
// "mouth_a" and "mouth_o" open the mouth.
kitbytes::Geometry face() {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldPrelit;
  g.vertices = {{0, 10, 0}, {0, 0, 0}, {1, 0, 0}};
  g.triangles = {{0, 1, 2, 0}};
  g.materials = {kitbytes::Material{}};
  kitbytes::MorphTarget blink, a, o;
  blink.vertices = {{0, 8, 0}, {0, 0, 0}, {1, 0, 0}};
  blink.name = "blink";
  a.vertices = {{0, 10, 0}, {0, -2, 0}, {1, 0, 0}};
  a.name = "mouth_a";
  o.vertices = {{0, 10, 0}, {0, -4, 0}, {1, 0, 0}};
  o.name = "mouth_o";
  g.targets = {blink, a, o};
  return g;
}

TEST_F(RwKit, NamedTargetsRoundTripThroughClumpStreams) {
  const Bytes bytes = kitbytes::clump({face()});
  RpClump* clump = readClump(bytes);
  ASSERT_NE(clump, nullptr);
  RpGeometry* g = RpAtomicGetGeometry(firstAtomic(clump));
  ASSERT_EQ(RpDMorphGeometryGetNumDMorphTargets(g), 3u);
  const char* names[] = {"blink", "mouth_a", "mouth_o"};
  for (RwUInt32 i = 0; i < 3; ++i)
    EXPECT_STREQ(RpDMorphTargetGetName(RpDMorphGeometryGetDMorphTarget(g, i)), names[i]);
  EXPECT_EQ(RpDMorphTargetGetVertices(RpDMorphGeometryGetDMorphTarget(g, 2))[1].y, -4.0f);
  EXPECT_EQ(writeClump(clump), bytes);
  RpClumpDestroy(clump);

  // Unnamed targets write no names chunk.
  kitbytes::Geometry plain = face();
  for (auto& t : plain.targets) t.name.clear();
  const Bytes unnamed = kitbytes::clump({plain});
  EXPECT_EQ(unnamed.size() + 12 + 12 + 4 + 3 * 32, bytes.size());
  clump = readClump(unnamed);
  ASSERT_NE(clump, nullptr);
  EXPECT_STREQ(RpDMorphTargetGetName(RpDMorphGeometryGetDMorphTarget(RpAtomicGetGeometry(firstAtomic(clump)), 0)), "");
  EXPECT_EQ(writeClump(clump), unnamed);
  RpClumpDestroy(clump);
}

// Replaces the four bytes at the first occurrence of `word` after `from`.
size_t find(const Bytes& b, uint32_t word, size_t from = 0) {
  for (size_t i = from; i + 4 <= b.size(); ++i)
    if ((b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (uint32_t{b[i + 3]} << 24)) == word) return i;
  return b.size();
}

TEST_F(RwKit, BadTargetChunksFailTheClump) {
  const Bytes good = kitbytes::clump({face()});
  const size_t names = find(good, 0x123);
  ASSERT_LT(names, good.size());
  struct Case {
    const char* what;
    void (*spoil)(Bytes&, size_t names);
  };
  const Case cases[] = {
      {"names of fewer targets", [](Bytes& b, size_t at) { b[at + 24] = 2; }},
      {"a name without its zero", [](Bytes& b, size_t at) {
         for (size_t i = 0; i < 32; ++i) b[at + 28 + i] = 'x';
       }},
      {"names chunk read as a second targets chunk", [](Bytes& b, size_t at) { b[at] = 0x22; }},
      {"an unknown plug-in chunk", [](Bytes& b, size_t at) { b[at] = 0x77; }},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    c.spoil(bytes, names);
    EXPECT_EQ(readClump(bytes), nullptr) << c.what;
  }
  // Targets of bad flags or values, written by hand.
  struct Bad {
    const char* what;
    void (*spoil)(kitbytes::Geometry&);
  };
  const Bad bad[] = {
      {"coordinates on a geometry without them",
       [](kitbytes::Geometry& g) { g.targets[0].flags = kitbytes::kTargetTexCoords; }},
      {"no flags", [](kitbytes::Geometry& g) { g.targets[1].flags = 0; }},
      {"unknown flag", [](kitbytes::Geometry& g) { g.targets[1].flags |= 0x40; }},
      {"NaN position", [](kitbytes::Geometry& g) { g.targets[2].vertices[0].y = std::nanf(""); }},
  };
  for (const Bad& c : bad) {
    kitbytes::Geometry g = face();
    c.spoil(g);
    EXPECT_EQ(readClump(kitbytes::clump({g})), nullptr) << c.what;
  }
  // Every cut fails cleanly.
  for (size_t cut = 0; cut + 1 < good.size(); cut += 5) {
    Bytes bytes(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_EQ(readClump(bytes), nullptr) << cut;
  }
}

TEST_F(RwKit, TheBoundingSphereHoldsEveryTarget) {
  RpClump* clump = readClump(kitbytes::clump({face()}));
  ASSERT_NE(clump, nullptr);
  // Base y 0 to 10, mouth_o down to -4: the box is y -4 .. 10, x 0 .. 1.
  const RwSphere* s = RpMorphTargetGetBoundingSphere(RpGeometryGetMorphTarget(RpAtomicGetGeometry(firstAtomic(clump)), 0));
  EXPECT_FLOAT_EQ(s->center.y, 3.0f);
  EXPECT_FLOAT_EQ(s->center.x, 0.5f);
  EXPECT_FLOAT_EQ(s->radius, std::sqrt(0.25f + 49.0f));
  RpClumpDestroy(clump);
}

int g_laps = 0;
RpAtomic* countLap(RpAtomic* atomic, void* data) {
  ++*static_cast<int*>(data);
  return atomic;
}

TEST_F(RwKit, TheLoopCallbackMarksTheEndOfALap) {
  RpClump* clump = readClump(kitbytes::clump({face()}));
  ASSERT_NE(clump, nullptr);
  RpAtomic* atomic = firstAtomic(clump);
  // Target 0: frames 0 -> 1 -> 0 of 1 s each; target 1: one frame that
  // leads to itself (its own lap every 3 s).
  RpDMorphAnimation* anim = RpDMorphAnimationCreate(2);
  RpDMorphAnimationCreateFrames(anim, 0, 2);
  RpDMorphAnimationFrameSet(anim, 0, 0, 0.0f, 1.0f, 1.0f, 1);
  RpDMorphAnimationFrameSet(anim, 0, 1, 1.0f, 0.0f, 1.0f, 0);
  RpDMorphAnimationCreateFrames(anim, 1, 1);
  RpDMorphAnimationFrameSet(anim, 1, 0, 0.0f, 1.0f, 3.0f, 0);
  ASSERT_EQ(RpDMorphAtomicSetAnimation(atomic, anim), atomic);
  ASSERT_EQ(RpDMorphAtomicSetAnimLoopCallBack(atomic, countLap, &g_laps), atomic);
  g_laps = 0;
  RpDMorphAtomicAddTime(atomic, 1.5f);  // target 0 passes 0 -> 1: no lap
  EXPECT_EQ(g_laps, 0);
  EXPECT_FLOAT_EQ(RpDMorphAtomicGetDMorphValues(atomic)[0], 0.5f);
  RpDMorphAtomicAddTime(atomic, 1.0f);  // 1 -> 0: a lap
  EXPECT_EQ(g_laps, 1);
  RpDMorphAtomicAddTime(atomic, 0.75f);  // target 1 ends its lap at 3 s
  EXPECT_EQ(g_laps, 2);
  RpDMorphAtomicAddTime(atomic, 10.0f);  // many laps in one call: called once
  EXPECT_EQ(g_laps, 3);
  // A new animation keeps the callback; null removes it.
  RpDMorphAtomicSetAnimation(atomic, anim);
  RpDMorphAtomicAddTime(atomic, 2.0f);
  EXPECT_EQ(g_laps, 4);
  RpDMorphAtomicSetAnimLoopCallBack(atomic, nullptr, nullptr);
  RpDMorphAtomicAddTime(atomic, 2.0f);
  EXPECT_EQ(g_laps, 4);
  RpClumpDestroy(clump);
  RpDMorphAnimationDestroy(anim);
}

}  // namespace
