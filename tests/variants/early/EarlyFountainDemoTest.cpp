// The oldest build's fountains in "dreskflr", through the game's own
// session (the level harness) on the build's data: the hall's two
// RWPARTICLESYSTEM sections (NAME, POSITION, RESOURCE "fountain", one with
// an IMAGE) and the hall's point-direction emitter sections as that build
// spells them (POSITION, DIR, ANGLE).
//
// Worked by hand from the model (object/fountain/fountain.dff): the jet
// atomic holds 60 particles with a flight of 2 s, the spray 45 with 1.5 s;
// each emits count / flight = 30 a second, one a frame at 30 frames a
// second, so after k frames k are alive (one fewer while the first frame's
// share is still owed) until the pool is full: the jet after 60 frames,
// the spray after 45. Thereafter a particle dies as one is born, so the
// pools stay full or one short. The jet rises at most 300 with a force of
// -280: no higher than 300^2 / (2 x 280) = 160.7 above its fountain; the
// spray (at most 160) no higher than 160^2 / 560 = 45.7.
//
// "door_sparks" (EMITTERPOINTDIR { POSITION 940 190 60 DIR -1 0.3 0
// ANGLE 40 }): the system stays at the origin (its record has no POSITION)
// and the emitter stands at (940, 190, 60) heading along (-1, 0.3, 0) in
// a cone of 40 degrees (3.14159 x 40 / 180 = 0.698131 radians). The axis is
// 16.7 degrees off -x, so every heading of the cone is less than 57 degrees
// off -x and the force (along y only) never turns a spark east: no spark
// lies east of x 940, and all but one just born lie west of it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EarlyFountainHall.h"
#include "Golden.h"
#include "Level.h"
#include "Particle.h"
#include "ParticleEmitter.h"
#include "ParticleSystemEntity.h"
#include "ParticleSystemManager.h"
#include "RWParticleSystemEntity.h"
#include "SorbelCameraManager.h"
#include "ZString.h"
#include "rwframe.h"
#include "rwparticles.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace {

using earlyfountain::atomicsOf;

std::vector<RpParticlesParticle> liveOf(RpAtomic* atomic) {
  std::vector<RpParticlesParticle> out;
  for (int i = 0; i < RpParticlesAtomicGetNumParticles(atomic); ++i) {
    RpParticlesParticle p{};
    if (RpParticlesAtomicGetParticle(atomic, i, &p)) out.push_back(p);
  }
  return out;
}

class EarlyFountainDemo : public earlyfountain::FountainHall {
 protected:
  void SetUp() override {
    FountainHall::SetUp();
    if (setUpStopped()) return;
    // A still camera behind torvo's start, looking down the hall at the
    // two fountains.
    m_harness->placeCamera(ZVec3(-400.0f, 260.0f, -1000.0f), ZVec3(-400.0f, 60.0f, -380.0f));
  }
};

TEST_F(EarlyFountainDemo, BothFountainsFlowFromTheirPlacesAndFillTheirPools) {
  EXPECT_NE(m_loadLog.find("Read RenderWare Particle System: fountain01\n"), std::string::npos) << m_loadLog;
  RWParticleSystemEntity* first = fountain("fountain01");
  RWParticleSystemEntity* second = fountain("fountain02");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Each its own copy of the model, listed with the particle editor.
  ASSERT_NE(first->getClump(), nullptr);
  ASSERT_NE(second->getClump(), nullptr);
  EXPECT_NE(first->getClump(), second->getClump());
  EXPECT_TRUE(m_harness->level()->getParticleSystemManager()->contains(first));
  EXPECT_TRUE(m_harness->level()->getParticleSystemManager()->contains(second));
  const std::vector<RpAtomic*> a = atomicsOf(first->getClump());
  const std::vector<RpAtomic*> b = atomicsOf(second->getClump());
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  // The jet and the spray (the clump lists its atomics newest first).
  RpAtomic* jet = RpParticlesAtomicGetNumParticles(a[0]) == 60 ? a[0] : a[1];
  RpAtomic* spray = jet == a[0] ? a[1] : a[0];
  ASSERT_EQ(RpParticlesAtomicGetNumParticles(jet), 60);
  ASSERT_EQ(RpParticlesAtomicGetNumParticles(spray), 45);

  run(1);
  ASSERT_NEAR(m_harness->timer().getDeltaSeconds(), 1.0f / 30.0f, 1e-4f);
  const int jetStart = RpParticlesAtomicGetNumLive(jet);
  const int sprayStart = RpParticlesAtomicGetNumLive(spray);
  run(30);
  // One a frame (one fewer while a frame's share is still owed).
  for (const int grown : {RpParticlesAtomicGetNumLive(jet) - jetStart, RpParticlesAtomicGetNumLive(spray) - sprayStart})
    EXPECT_TRUE(grown == 30 || grown == 29) << grown;

  run(60);
  const int jetLive = RpParticlesAtomicGetNumLive(jet);
  const int sprayLive = RpParticlesAtomicGetNumLive(spray);
  EXPECT_TRUE(jetLive == 60 || jetLive == 59) << jetLive;
  EXPECT_TRUE(sprayLive == 45 || sprayLive == 44) << sprayLive;

  // Each copy stands where its POSITION puts it.
  const RwMatrix* at1 = RwFrameGetLTM(RpAtomicGetFrame(jet));
  EXPECT_EQ(at1->pos.x, -640.0f);
  EXPECT_EQ(at1->pos.y, 0.0f);
  EXPECT_EQ(at1->pos.z, -380.0f);
  const RwMatrix* at2 = RwFrameGetLTM(RpClumpGetFrame(second->getClump()));
  EXPECT_EQ(at2->pos.x, -160.0f);
  EXPECT_EQ(at2->pos.z, -450.0f);

  // Copies of one model run alike: the same particles in their own space.
  for (size_t i = 0; i < 2; ++i) {
    const std::vector<RpParticlesParticle> p = liveOf(a[i]);
    const std::vector<RpParticlesParticle> q = liveOf(b[i]);
    ASSERT_EQ(p.size(), q.size()) << i;
    for (size_t k = 0; k < p.size(); ++k) {
      EXPECT_EQ(p[k].position.x, q[k].position.x);
      EXPECT_EQ(p[k].position.y, q[k].position.y);
      EXPECT_EQ(p[k].position.z, q[k].position.z);
    }
  }
  // The arcs' tops.
  float jetTop = 0.0f, sprayTop = 0.0f;
  for (const RpParticlesParticle& p : liveOf(jet)) jetTop = std::max(jetTop, p.position.y);
  for (const RpParticlesParticle& p : liveOf(spray)) sprayTop = std::max(sprayTop, p.position.y);
  EXPECT_LE(jetTop, 160.8f);
  EXPECT_GT(jetTop, 100.0f) << "the jet rises";
  EXPECT_LE(sprayTop, 45.8f);
  EXPECT_GT(sprayTop, 20.0f);

  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(m_harness->lastFrame(&rgba, &width, &height));
  EXPECT_TRUE(rastertest::matchesGolden("early_fountains", rgba.data(), width, height));
}

TEST_F(EarlyFountainDemo, TheDoorsSparksLeaveTheirEmitterWhereItsSectionPutsIt) {
  auto* sparks = dynamic_cast<ParticleSystemEntity*>(m_harness->level()->findSceneEntity(ZGString("door_sparks")));
  ASSERT_NE(sparks, nullptr);
  auto* emitter = dynamic_cast<ParticleEmitterPointDirection*>(sparks->getEmitter());
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(emitter->getPosition(), ZVec3(940.0f, 190.0f, 60.0f));
  EXPECT_EQ(emitter->getDirection(), ZVec3(-1.0f, 0.3f, 0.0f));
  EXPECT_NEAR(emitter->getConeAngle(), 0.698131f, 1e-6f);
  EXPECT_EQ(sparks->getPosition(), ZVec3(0.0f, 0.0f, 0.0f));

  // Looking at the east door.
  m_harness->placeCamera(ZVec3(400.0f, 250.0f, 60.0f), ZVec3(940.0f, 190.0f, 60.0f));
  run(20);
  int seen = 0, west = 0;
  for (ZSListIterator<Particle*> it(sparks->getActiveList()); !it.isDone(); it.next()) {
    const ZVec3& p = it.currentItem()->getPosition();
    EXPECT_LE(p.x, 940.0f);
    west += p.x < 940.0f ? 1 : 0;
    ++seen;
  }
  EXPECT_GT(seen, 0);
  EXPECT_GT(west, seen / 2) << "all but the newest have left the emitter";
  EXPECT_EQ(sparks->getPosition(), ZVec3(0.0f, 0.0f, 0.0f));
}

}  // namespace
