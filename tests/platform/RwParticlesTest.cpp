// The particle plug-in: creation, settings stored and read back exactly,
// the simulation worked by hand, the camera-facing quads it draws, its
// chunk in clump streams (and bad chunks), and clones.
#include <cmath>
#include <vector>

#include "KitBytes.h"
#include "RwKitFixture.h"
#include "rwparticles.h"

namespace {

using kitbytes::Bytes;

// Builds particle atomics, drives them through the plug-in's public calls and compares what comes
// back with exact or hand-worked values. The helpers form a chain: make gives an atomic, clumpOf
// hangs it in a clump, and writeClump and readClump pass that clump through a memory stream.
// setAll and expectAll are a pair whose values must change together. A test that keeps an atomic
// on its own destroys it and then its frame, while a test that uses clumpOf destroys only the
// clump.
class RwParticles : public RwKit {
 protected:
  // Releases its own material reference before returning, so the caller has just the atomic and
  // its frame to free. The result is not checked here, so pass a count that creation accepts.
  RpAtomic* make(RwInt32 count) {
    RpMaterial* material = RpMaterialCreate();
    RpAtomic* a = RpParticlesAtomicCreate(count, material);
    RpMaterialDestroy(material);
    return a;
  }
  // A clump holding the atomic on a root frame.
  static RpClump* clumpOf(RpAtomic* a) {
    RpClump* c = RpClumpCreate();
    RwFrame* root = RwFrameCreate();
    RpClumpSetFrame(c, root);
    // Hanging the atomic's frame under the root makes a move of the clump's frame carry the
    // emitter along, which the drawing test relies on.
    RwFrameAddChild(root, RpAtomicGetFrame(a));
    RpClumpAddAtomic(c, a);
    return c;
  }
  static Bytes writeClump(RpClump* clump) {
    RwMemory memory{nullptr, 0};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &memory);
    // EXPECT, because a fatal ASSERT can only be used in a function that returns void.
    EXPECT_NE(RpClumpStreamWrite(clump, s), nullptr);
    // Closing hands the written block and its length to memory, so this has to come before the
    // copy. The block then belongs to the caller and is freed once copied.
    RwStreamClose(s, &memory);
    Bytes bytes(memory.start, memory.start + memory.length);
    RwFree(memory.start);
    return bytes;
  }
  // Takes the bytes by value because RwMemory wants a writable pointer, and the copy outlives the
  // stream. Null means either that no clump chunk was found or that reading it failed.
  static RpClump* readClump(Bytes bytes) {
    RwMemory memory{bytes.data(), static_cast<RwUInt32>(bytes.size())};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
    RpClump* clump = nullptr;
    if (RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr)) clump = RpClumpStreamRead(s);
    RwStreamClose(s, nullptr);
    return clump;
  }
  static RpAtomic* atomicOf(RpClump* c, int index) {
    struct Walk {
      int want, at;
      RpAtomic* found;
    } walk{index, 0, nullptr};
    // The callback captures nothing, so that it converts to a plain function pointer; its state
    // travels through the data pointer instead. For index 1 the first atomic compares 0 and the
    // second compares 1 and is kept. An index past the end gives null.
    RpClumpForAllAtomics(
        c,
        [](RpAtomic* a, void* data) -> RpAtomic* {
          Walk* w = static_cast<Walk*>(data);
          if (w->at++ == w->want) w->found = a;
          return a;
        },
        &walk);
    return walk.found;
  }
  // Distinct values for every setting.
  static void setAll(RpAtomic* a) {
    RpParticlesAtomicSetEmitterAngle(a, 12.5f);
    RpParticlesAtomicSetEmitterSize(a, 30.0f, 40.0f);
    RpParticlesAtomicSetSize(a, 10.0f, -2.5f, 1.5f);
    RpParticlesAtomicSetSpeed(a, 100.0f, 150.0f, 0.25f);
    RpParticlesAtomicSetFlightTime(a, 2.0f);
    const RwRGBA start{105, 100, 90, 80}, end{1, 2, 3, 4};
    RpParticlesAtomicSetColors(a, &start, &end);
    const RwV3d force{0.0f, -9.5f, 1.25f};
    RpParticlesAtomicSetForce(a, &force);
  }
  static void expectAll(const RpAtomic* a) {
    RwReal f1 = 0, f2 = 0, f3 = 0;
    // A fatal failure here ends only this helper; the calling test carries on.
    ASSERT_NE(RpParticlesAtomicGetEmitterAngle(a, &f1), nullptr);
    EXPECT_EQ(f1, 12.5f);
    RpParticlesAtomicGetEmitterSize(a, &f1, &f2);
    EXPECT_EQ(f1, 30.0f);
    EXPECT_EQ(f2, 40.0f);
    RpParticlesAtomicGetSize(a, &f1, &f2, &f3);
    EXPECT_EQ(f1, 10.0f);
    EXPECT_EQ(f2, -2.5f);
    EXPECT_EQ(f3, 1.5f);
    RpParticlesAtomicGetSpeed(a, &f1, &f2, &f3);
    EXPECT_EQ(f1, 100.0f);
    EXPECT_EQ(f2, 150.0f);
    EXPECT_EQ(f3, 0.25f);
    RpParticlesAtomicGetFlightTime(a, &f1);
    EXPECT_EQ(f1, 2.0f);
    RwRGBA start{}, end{};
    RpParticlesAtomicGetColors(a, &start, &end);
    EXPECT_TRUE(start.red == 105 && start.green == 100 && start.blue == 90 && start.alpha == 80);
    EXPECT_TRUE(end.red == 1 && end.green == 2 && end.blue == 3 && end.alpha == 4);
    RwV3d force{};
    RpParticlesAtomicGetForce(a, &force);
    EXPECT_EQ(force.x, 0.0f);
    EXPECT_EQ(force.y, -9.5f);
    EXPECT_EQ(force.z, 1.25f);
  }
};

TEST_F(RwParticles, ANewAtomicHasItsOwnFrameAndTheMaterialAsMaterialZero) {
  RpMaterial* material = RpMaterialCreate();
  RpAtomic* a = RpParticlesAtomicCreate(250, material);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(RpParticlesAtomicIsParticles(a));
  EXPECT_NE(RpAtomicGetFrame(a), nullptr);
  ASSERT_NE(RpAtomicGetGeometry(a), nullptr);
  EXPECT_EQ(RpGeometryGetMaterial(RpAtomicGetGeometry(a), 0), material);
  EXPECT_EQ(RpParticlesAtomicGetNumParticles(a), 250);
  EXPECT_EQ(RpParticlesAtomicGetNumLive(a), 0);
  RpMaterialDestroy(material);  // the atomic keeps its own reference
  EXPECT_NE(RpGeometryGetMaterial(RpAtomicGetGeometry(a), 0), nullptr);
  // Destroying the atomic leaves its frame behind, so the pointer is taken while the atomic still
  // exists.
  RwFrame* frame = RpAtomicGetFrame(a);
  RpAtomicDestroy(a);
  RwFrameDestroy(frame);
}

TEST_F(RwParticles, CreationRefusesBadCountsNoMaterialAndAnArmedFault) {
  RpMaterial* material = RpMaterialCreate();
  // 0 and -1 lie below the accepted range and 65537 is one above its top of 65536.
  for (RwInt32 count : {0, -1, 65537}) EXPECT_EQ(RpParticlesAtomicCreate(count, material), nullptr) << count;
  EXPECT_EQ(RpParticlesAtomicCreate(10, nullptr), nullptr);
  // The arguments of the next call are good, so its null can come only from the fault armed under
  // this name.
  host::faultArm("RpParticlesAtomicCreate");
  EXPECT_EQ(RpParticlesAtomicCreate(10, material), nullptr);
  RpMaterialDestroy(material);
}

TEST_F(RwParticles, SettingsComeBackExactlyAndStartWhereTheHeaderSays) {
  RpAtomic* a = make(8);
  // -1 is none of the size defaults, so a getter that wrote nothing would fail the checks below.
  RwReal f1 = -1, f2 = -1, f3 = -1;
  RpParticlesAtomicGetSize(a, &f1, &f2, &f3);
  EXPECT_EQ(f1, 1.0f);
  EXPECT_EQ(f2, 0.0f);
  EXPECT_EQ(f3, 1.0f);
  RpParticlesAtomicGetFlightTime(a, &f1);
  EXPECT_EQ(f1, 1.0f);
  setAll(a);
  expectAll(a);

  // Not a particle atomic: nothing is stored or written.
  RpAtomic* plain = RpAtomicCreate();
  EXPECT_EQ(RpParticlesAtomicSetFlightTime(plain, 3.0f), nullptr);
  // 7 is a marker: a refused getter must leave the output variable as it was.
  f1 = 7.0f;
  EXPECT_EQ(RpParticlesAtomicGetFlightTime(plain, &f1), nullptr);
  EXPECT_EQ(f1, 7.0f);
  EXPECT_EQ(RpParticlesAtomicGetNumParticles(plain), 0);
  EXPECT_EQ(RpParticlesAtomicUpdate(plain, 0.1f), nullptr);
  RpAtomicDestroy(plain);
  RwFrame* frame = RpAtomicGetFrame(a);
  RpAtomicDestroy(a);
  RwFrameDestroy(frame);
}

// Worked by hand: a straight-up emitter (angle 0, a point) at speed 100,
// force (0, -50, 0), damping 0.5, flight time 1, 10 particles: 10 a second
// are emitted. After the first 0.1 s step one particle is born at the
// origin with velocity (0, 100, 0), not yet moved. The next 0.1 s step:
// v = (100 - 5) x (1 - 0.05) = 90.25, y = 9.025, age 0.1; one more born.
TEST_F(RwParticles, TheSimulationStepsAsWorkedByHand) {
  RpAtomic* a = make(10);
  // Equal lowest and highest speeds take the chance out of the launch, so exact values can be
  // worked out.
  RpParticlesAtomicSetSpeed(a, 100.0f, 100.0f, 0.5f);
  const RwV3d force{0.0f, -50.0f, 0.0f};
  RpParticlesAtomicSetForce(a, &force);
  RpParticlesAtomicUpdate(a, 0.1f);
  ASSERT_EQ(RpParticlesAtomicGetNumLive(a), 1);
  RpParticlesParticle p{};
  ASSERT_TRUE(RpParticlesAtomicGetParticle(a, 0, &p));
  EXPECT_FLOAT_EQ(p.position.y, 0.0f);
  EXPECT_NEAR(p.velocity.y, 100.0f, 1e-4f);
  EXPECT_NEAR(p.velocity.x, 0.0f, 1e-4f);
  EXPECT_EQ(p.age, 0.0f);

  // The order inside a step matters: force, then damping, then the move with the new velocity.
  // Damping before force would give 100 x 0.95 - 5 = 90, and moving with the old velocity would
  // give y = 10.
  RpParticlesAtomicUpdate(a, 0.1f);
  EXPECT_EQ(RpParticlesAtomicGetNumLive(a), 2);
  ASSERT_TRUE(RpParticlesAtomicGetParticle(a, 0, &p));
  EXPECT_NEAR(p.velocity.y, 90.25f, 1e-3f);
  EXPECT_NEAR(p.position.y, 9.025f, 1e-3f);
  EXPECT_FLOAT_EQ(p.age, 0.1f);

  // A step of 0 (or less) changes nothing.
  RpParticlesAtomicUpdate(a, 0.0f);
  RpParticlesAtomicUpdate(a, -1.0f);
  RpParticlesParticle same{};
  ASSERT_TRUE(RpParticlesAtomicGetParticle(a, 0, &same));
  EXPECT_EQ(same.position.y, p.position.y);
  EXPECT_EQ(RpParticlesAtomicGetNumLive(a), 2);

  // After a flight time the pool runs full and stays full; a particle dies
  // when its age reaches the flight time.
  for (int i = 0; i < 20; ++i) RpParticlesAtomicUpdate(a, 0.1f);
  EXPECT_EQ(RpParticlesAtomicGetNumLive(a), 10);
  for (RwInt32 i = 0; i < 10; ++i) {
    ASSERT_TRUE(RpParticlesAtomicGetParticle(a, i, &p));
    EXPECT_LT(p.age, 1.0f);
  }
  RwFrame* frame = RpAtomicGetFrame(a);
  RpAtomicDestroy(a);
  RwFrameDestroy(frame);
}

TEST_F(RwParticles, EveryLaunchIsInsideTheConeAndTheEmitterAndTheSpeedRange) {
  RpAtomic* a = make(2000);
  RpParticlesAtomicSetEmitterAngle(a, 30.0f);
  RpParticlesAtomicSetEmitterSize(a, 40.0f, 20.0f);
  RpParticlesAtomicSetSpeed(a, 50.0f, 80.0f, 0.0f);
  // The rate is the pool size over the flight time, 2000 / 100 = 20 a second, so one step of 50 s
  // bears 1000 and leaves half the pool empty.
  RpParticlesAtomicSetFlightTime(a, 100.0f);
  RpParticlesAtomicUpdate(a, 50.0f);  // 1000 born, none moved yet
  ASSERT_EQ(RpParticlesAtomicGetNumLive(a), 1000);
  float lowest = 1e9f, highest = 0.0f;
  // Walks all 2000 slots rather than the live count, skipping those that hold no live particle.
  for (RwInt32 i = 0; i < 2000; ++i) {
    RpParticlesParticle p{};
    if (!RpParticlesAtomicGetParticle(a, i, &p)) continue;
    // The emitter sizes are full widths centred on the origin: 40 allows 20 either way in x, and
    // 20 allows 10 in z.
    EXPECT_LE(std::fabs(p.position.x), 20.0f);
    EXPECT_LE(std::fabs(p.position.z), 10.0f);
    EXPECT_EQ(p.position.y, 0.0f);
    const float speed = std::sqrt(p.velocity.x * p.velocity.x + p.velocity.y * p.velocity.y + p.velocity.z * p.velocity.z);
    EXPECT_GE(speed, 50.0f - 1e-3f);
    EXPECT_LE(speed, 80.0f + 1e-3f);
    // Upward velocity over speed is the cosine of the tilt from straight up. A tilt of at most 30
    // degrees means a cosine of at least about 0.866, so the emitter angle is measured from the
    // axis to the cone's side.
    EXPECT_GE(p.velocity.y / speed, std::cos(30.0f * 3.14159265f / 180.0f) - 1e-4f);
    lowest = std::fmin(lowest, speed);
    highest = std::fmax(highest, speed);
  }
  // Spread evenly over 50 to 80, about 1000 x 2 / 30 = 67 launches would fall within 2 of each
  // end.
  EXPECT_LT(lowest, 52.0f);  // the range is used, not one value
  EXPECT_GT(highest, 78.0f);
  RwFrame* frame = RpAtomicGetFrame(a);
  RpAtomicDestroy(a);
  RwFrameDestroy(frame);
}

// One particle 100 ahead of an unturned camera, size 10, aspect 2, at t 0:
// a quad of 10 x 20 centred on it, along the camera's right and up axes,
// coloured with the start colour.
TEST_F(RwParticles, EachLiveParticleIsDrawnAsACameraFacingQuad) {
  RwCamera* camera = makeCamera();
  RpAtomic* a = make(1);
  RpParticlesAtomicSetSize(a, 10.0f, 0.0f, 2.0f);
  const RwRGBA start{200, 100, 50, 255}, end{0, 0, 0, 0};
  RpParticlesAtomicSetColors(a, &start, &end);
  RpClump* c = clumpOf(a);
  RwV3d at{0.0f, 0.0f, 100.0f};
  RwFrameTranslate(RpClumpGetFrame(c), &at, rwCOMBINEREPLACE);
  // One particle over the default flight time of 1 is one birth a second. It is drawn at age 0,
  // before size or colour has changed.
  RpParticlesAtomicUpdate(a, 1.0f);
  ASSERT_EQ(RpParticlesAtomicGetNumLive(a), 1);

  rwhost::recorder().reset();
  RwCameraBeginUpdate(camera);
  RpClumpRender(c);
  RwCameraEndUpdate(camera);
  const auto& frame = rwhost::recorder().current();
  ASSERT_EQ(frame.meshes.size(), 1u);
  const auto& mesh = frame.meshes[0];
  EXPECT_EQ(mesh.numVertices, 4);
  EXPECT_EQ(mesh.numTriangles, 2);
  // Half of 10 and half of 20 give the offsets 5 and 10. Corners are compared by index, so their
  // order, clockwise from (-5, 10), is checked too.
  const RwV3d expected[4] = {{-5, 10, 100}, {5, 10, 100}, {5, -10, 100}, {-5, -10, 100}};
  for (int k = 0; k < 4; ++k) {
    const RwV3d& p = frame.positions[mesh.firstPosition + k];
    EXPECT_NEAR(p.x, expected[k].x, 1e-4f) << k;
    EXPECT_NEAR(p.y, expected[k].y, 1e-4f) << k;
    EXPECT_NEAR(p.z, expected[k].z, 1e-4f) << k;
    const RwRGBA& colour = frame.colors[mesh.firstColor + k];
    EXPECT_TRUE(colour.red == 200 && colour.green == 100 && colour.blue == 50 && colour.alpha == 255) << k;
  }
  RpClumpDestroy(c);
  destroyCamera(camera);
}

TEST_F(RwParticles, SettingsTravelWithTheClumpStreamAndClones) {
  RpAtomic* first = make(300);
  RpAtomic* second = make(40);
  setAll(first);
  setAll(second);
  // The two atomics now differ in count and flight time, so settings given to the wrong one would
  // show.
  RpParticlesAtomicSetFlightTime(second, 3.0f);
  RpClump* c = clumpOf(first);
  RwFrameAddChild(RpClumpGetFrame(c), RpAtomicGetFrame(second));
  RpClumpAddAtomic(c, second);
  // Emits 300 / 2 x 0.5 = 75 particles, so the live counts of 0 checked after reading and cloning
  // show that particles are left behind.
  RpParticlesAtomicUpdate(first, 0.5f);

  const Bytes bytes = writeClump(c);
  RpClump* back = readClump(bytes);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(RpClumpGetNumAtomics(back), 2);
  RpAtomic* a0 = atomicOf(back, 0);
  RpAtomic* a1 = atomicOf(back, 1);
  EXPECT_EQ(RpParticlesAtomicGetNumParticles(a0), 300);
  EXPECT_EQ(RpParticlesAtomicGetNumParticles(a1), 40);
  EXPECT_EQ(RpParticlesAtomicGetNumLive(a0), 0);  // settings, not particles
  expectAll(a0);
  RwReal flight = 0.0f;
  RpParticlesAtomicGetFlightTime(a1, &flight);
  EXPECT_EQ(flight, 3.0f);
  // The same clump written again gives the same bytes.
  EXPECT_TRUE(writeClump(back) == bytes);

  RpClump* copy = RpClumpClone(c);
  ASSERT_NE(copy, nullptr);
  expectAll(atomicOf(copy, 0));
  EXPECT_EQ(RpParticlesAtomicGetNumParticles(atomicOf(copy, 1)), 40);
  EXPECT_EQ(RpParticlesAtomicGetNumLive(atomicOf(copy, 0)), 0);
  RpClumpDestroy(copy);
  RpClumpDestroy(back);
  RpClumpDestroy(c);
}

TEST_F(RwParticles, ABadParticlesChunkFailsTheClumpRead) {
  RpAtomic* a = make(5);
  RpClump* c = clumpOf(a);
  const Bytes good = writeClump(c);
  RpClumpDestroy(c);
  // The particles struct is the stream's last 64 bytes: count, ten reals,
  // two colours, the force.
  const size_t structAt = good.size() - 64;
  // Overwrites four bytes in a copy, so good stays usable for the next case and the lengths in the
  // chunk headers still fit.
  auto withWord = [&](size_t at, uint32_t word) {
    Bytes b = good;
    kitbytes::Bytes w;
    kitbytes::put32(w, word);
    std::copy(w.begin(), w.end(), b.begin() + static_cast<long>(at));
    return b;
  };
  // Offset 4 + 9 x 4 = 40 is the tenth real, and 4 + 10 x 4 + 8 = 52 is the first part of the
  // force. 0x7fc00000 is a NaN and 0x7f800000 is plus infinity. The last case drops four bytes
  // while the headers still state the full length.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"a count of 0", withWord(structAt, 0)},
      {"a count above 65536", withWord(structAt, 65537)},
      {"a flight time that is no number", withWord(structAt + 4 + 9 * 4, 0x7fc00000u)},
      {"an infinite force", withWord(structAt + 4 + 10 * 4 + 8, 0x7f800000u)},
      {"a chunk cut short", Bytes(good.begin(), good.end() - 4)},
  };
  // The unchanged bytes must read first, so that each null below is due to the change made in that
  // case.
  RpClump* fine = readClump(good);
  ASSERT_NE(fine, nullptr);
  RpClumpDestroy(fine);
  for (const auto& c2 : cases) {
    SCOPED_TRACE(c2.what);
    EXPECT_EQ(readClump(c2.bytes), nullptr);
  }
}

}  // namespace
