// The small kinds: ledge spawn points, zip-line and traverse way points,
// the kinds that do nothing each frame, sounds, and the spawn points' debug
// drawing on the recorder.
#include <gtest/gtest.h>

#include <cmath>

#include "AIObjectEntity.h"
#include "CollisionBoxOriented.h"
#include "CollisionSphere.h"
#include "SentryEntity.h"
#include "SoundAmbientEntity.h"
#include "SoundEntity.h"
#include "SpawnPointEntity.h"
#include "TriggerEntity.h"
#include "UndefinedEntity.h"
#include "WayPointEntity.h"
#include "game/RWLayerFixture.h"
#include "support/EntityDoubles.h"

namespace {

using Op = rwhost::RecorderDevice::Op;
using Record = rwhost::RecorderDevice::Record;

// A tolerance of 0 demands exact equality. The checks are EXPECT, so a miss in x still lets y and
// z be reported, and the test runs on.
void expectVec(const ZVec3& v, float x, float y, float z, float tolerance = 1e-4f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

// A ledge facing +x: its matrix rows have lengths 200 (side), 100 (up) and
// 400 (forward).
void placeLedge(SpawnPointEntity& ledge) {
  // The three row lengths differ so that a mix-up of axes shows in the box's half sizes. Side is
  // up x forward, (0, 1, 0) x (1, 0, 0) = (0, 0, -1), which keeps the rows a right-handed set once
  // their lengths are taken out.
  ledge.setPosition(ZVec3(100.0f, 10.0f, -50.0f));
  ZMatrix4 m = ZMatrix4::Identity;
  m.setSideVec(0.0f, 0.0f, -200.0f);
  m.setUpVec(0.0f, 100.0f, 0.0f);
  m.setForwardVec(400.0f, 0.0f, 0.0f);
  ledge.setRotation(m);
}

class MarkerEntityTest : public testing::Test {
 protected:
  // The debug line's ends and the volume switch are shared by the whole program and outlive a
  // test. Without this reset, a later test would start with the line of an earlier ledge.
  void TearDown() override {
    SpawnPointEntity::s_DebugStart = ZVec3(0.0f, 0.0f, 0.0f);
    SpawnPointEntity::s_DebugEnd = ZVec3(0.0f, 0.0f, 0.0f);
    g_showEntityBoundingVolume = 0;
  }
  doubles::FrameTimer m_timer;
};

TEST_F(MarkerEntityTest, LedgeSpawnPointBecomesABoxReachingForward) {
  SpawnPointEntity ledge;
  ledge.setName("ledge_spawn01");
  placeLedge(ledge);
  // Name and matrix must be in place before this call: the name decides whether the spawn point is
  // a ledge, and the row lengths give the box its size.
  EXPECT_TRUE(ledge.initialize());

  EXPECT_EQ(ledge.getType(), SceneEntity::ENTITY_LEDGE);
  EXPECT_FALSE(ledge.getbCollidable());
  CollisionBoxOriented* box = dynamic_cast<CollisionBoxOriented*>(ledge.getBoundingVolume());
  ASSERT_NE(box, nullptr);
  // Half the row lengths, and the box's centre halfway along the forward
  // axis: 200 ahead.
  expectVec(box->getBoundingVector(), 100.0f, 50.0f, 200.0f);
  // The centre is an offset from the spawn point, not a world position: half of the forward row
  // (400, 0, 0) is (200, 0, 0), and the spawn point's own x of 100 is not added.
  expectVec(box->getPosition(), 200.0f, 0.0f, 0.0f);
  // The entity keeps a pure rotation.
  const ZMatrix4& r = ledge.getRotation();
  // Each row is divided by its own length, so (0, 0, -200) / 200 gives (0, 0, -1).
  expectVec(r.getSideVec(), 0.0f, 0.0f, -1.0f);
  expectVec(r.getUpVec(), 0.0f, 1.0f, 0.0f);
  expectVec(r.getForwardVec(), 1.0f, 0.0f, 0.0f);
  // The debug line runs from the spawn point to the end of the forward axis.
  expectVec(SpawnPointEntity::s_DebugStart, 100.0f, 10.0f, -50.0f);
  // Start plus the full forward row: 100 + 400 = 500, with y and z unchanged. The line is twice as
  // long as the offset of the box's centre.
  expectVec(SpawnPointEntity::s_DebugEnd, 500.0f, 10.0f, -50.0f);
}

TEST_F(MarkerEntityTest, LedgeIsFoundAnywhereInTheNameAndZeroRowsAreGuarded) {
  struct Case {
    const char* name;
    bool ledge;
  };
  const Case cases[] = {{"ledge01", true}, {"high_ledge_b", true}, {"spawn_start", false}, {"ledg", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpawnPointEntity spawn;
    spawn.setName(c.name);
    placeLedge(spawn);
    spawn.initialize();
    EXPECT_EQ(spawn.getType() == SceneEntity::ENTITY_LEDGE, c.ledge);
    EXPECT_EQ(spawn.getBoundingVolume() != nullptr, c.ledge);
    // Only a ledge has its rows brought to unit length, 400 / 400 = 1. Other spawn points keep the
    // matrix exactly as it was set.
    EXPECT_EQ(spawn.getRotation().getForwardVec().x, c.ledge ? 1.0f : 400.0f);
  }
  // A matrix with a zero row keeps that axis of the identity.
  SpawnPointEntity flat;
  // The name has to contain "ledge", or initialize would leave the matrix alone and the zero row
  // would never be met.
  flat.setName("flat_ledge");
  ZMatrix4 m = ZMatrix4::Identity;
  m.setUpVec(0.0f, 0.0f, 0.0f);
  m.setForwardVec(0.0f, 0.0f, 300.0f);
  flat.setRotation(m);
  flat.initialize();
  expectVec(flat.getRotation().getUpVec(), 0.0f, 1.0f, 0.0f);
  // Dividing the zero row by its length would leave NaN or infinity. All sixteen elements are
  // checked, since the check of the up row sees only three of them.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(flat.getRotation().m_m[r][c]));
}

TEST_F(MarkerEntityTest, WayPointKindsByName) {
  struct Case {
    const char* name;
    bool sphere;
    SceneEntity::e_EntityType type;
    bool traverse;
  };
  // The kind goes by the start of the name, so "azip" gets none. A "zip" name is a top unless it
  // marks an end: "zipper_xs" has neither "start" nor "end" and still becomes a top. A "horiz"
  // name sets the traverse property and leaves the type unknown.
  const Case cases[] = {
      {"zip01start", true, SceneEntity::ENTITY_ZIP_TOP, false},
      {"zip01end", true, SceneEntity::ENTITY_ZIP_BOT, false},
      {"zipper_xs", true, SceneEntity::ENTITY_ZIP_TOP, false},
      {"horiz01", true, SceneEntity::ENTITY_UNKNOWN, true},
      {"horizstart", true, SceneEntity::ENTITY_UNKNOWN, true},
      {"waypoint7", false, SceneEntity::ENTITY_UNKNOWN, false},
      {"azip", false, SceneEntity::ENTITY_UNKNOWN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WayPointEntity point;
    point.setName(c.name);
    // Switched off first, so that the isActive checks below show whether initialize itself turned
    // the point on.
    point.setActive(false);
    EXPECT_TRUE(point.initialize());
    EXPECT_EQ(point.getType(), c.type);
    EXPECT_EQ((point.getProperties() & SceneEntity::PROPERTY_TRAVERSE) != 0, c.traverse);
    CollisionSphere* sphere = dynamic_cast<CollisionSphere*>(point.getBoundingVolume());
    EXPECT_EQ(sphere != nullptr, c.sphere);
    if (sphere) {
      EXPECT_EQ(sphere->getRadius(), 150.0f);
      expectVec(sphere->getPosition(), 0.0f, 0.0f, 0.0f, 0.0f);
      EXPECT_FALSE(point.getbCollidable());
      EXPECT_TRUE(point.isActive());
    } else {
      EXPECT_TRUE(point.getbCollidable());
      EXPECT_FALSE(point.isActive());
    }
  }
  // A way point that already has a volume keeps it and gets no kind.
  WayPointEntity given;
  given.setName("zip02start");
  CollisionSphere* own = new CollisionSphere();
  own->setRadius(40.0f);
  // The volume must be set before initialize. The name alone would have given a sphere of radius
  // 150 and the type ENTITY_ZIP_TOP, so the unknown type below shows that the name was not
  // applied.
  given.setBoundingVolume(own, false);
  given.initialize();
  EXPECT_EQ(given.getBoundingVolume(), own);
  EXPECT_EQ(given.getType(), SceneEntity::ENTITY_UNKNOWN);
}

TEST_F(MarkerEntityTest, QuietKindsEvolveWithoutTheCommonStep) {
  UndefinedEntity undefined;
  TriggerEntity trigger;
  AIObjectEntity aiObject;
  SentryEntity sentry;
  SoundEntity sound;
  SoundAmbientEntity ambient;
  WayPointEntity way;
  SpawnPointEntity spawn;
  SceneEntity* kinds[] = {&undefined, &trigger, &aiObject, &sentry, &sound, &ambient, &way, &spawn};
  for (SceneEntity* kind : kinds) {
    kind->setActive(false);
    EXPECT_TRUE(kind->evolve(m_timer.get()));
    // A flag still false after evolve is the sign that the common step did not run.
    EXPECT_FALSE(kind->getbUpdatedFlag());
  }
}

TEST_F(MarkerEntityTest, SoundValuesAreStoredAsGiven) {
  SoundAmbientEntity sound;
  sound.setInnerRadius(50.0f);
  sound.setOuterRadius(400.0f);
  sound.setVolume(90);
  sound.setReverb(3);
  sound.setBankIndex(2);
  EXPECT_TRUE(sound.setBankName("Crickets"));
  EXPECT_EQ(sound.getInnerRadius(), 50.0f);
  EXPECT_EQ(sound.getOuterRadius(), 400.0f);
  EXPECT_EQ(sound.getVolume(), 90);
  EXPECT_EQ(sound.getReverb(), 3);
  EXPECT_EQ(sound.getBankIndex(), 2);
  EXPECT_EQ(sound.getBankName(), "Crickets");
  // The name has 16 characters, one more than fits. It is refused with a printed message, captured
  // here, and the bank name stored before stays.
  std::string out = doubles::printed([&] { EXPECT_FALSE(sound.setBankName("sixteen_letters_")); });
  EXPECT_NE(out.find("longer than 15"), std::string::npos);
  EXPECT_EQ(sound.getBankName(), "Crickets");

  SpawnPointEntity spawn;
  EXPECT_FALSE(spawn.isStart() || spawn.isReSpawn() || spawn.isForNPCUse() || spawn.isForPlayerUse());
  spawn.setStart(true);
  spawn.setForPlayerUse(true);
  EXPECT_TRUE(spawn.isStart());
  EXPECT_TRUE(spawn.isForPlayerUse());
  EXPECT_FALSE(spawn.isReSpawn());
}

// ---- drawing on the recorder ----

class MarkerDrawing : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    m_rw = startDrawing();
  }
  // The render update is ended before the base class tears its layer down, the reverse of the
  // order in SetUp.
  void TearDown() override {
    m_rw->endRenderUpdate();
    SpawnPointEntity::s_DebugStart = ZVec3(0.0f, 0.0f, 0.0f);
    SpawnPointEntity::s_DebugEnd = ZVec3(0.0f, 0.0f, 0.0f);
    g_showEntityBoundingVolume = 0;
    RWLayer::TearDown();
  }
  static RwUInt32 state(RwRenderState which) {
    RwUInt32 value = 0;
    RwRenderStateGet(which, &value);
    return value;
  }
  RWWrapper* m_rw = nullptr;
};

TEST_F(MarkerDrawing, SpawnPointDrawsAWhiteToRedLineAndRestoresItsStates) {
  SpawnPointEntity ledge;
  ledge.setName("ledge_spawn01");
  placeLedge(ledge);
  // This stores the line's ends in the static members. The second spawn point has no "ledge" in
  // its name, so its initialize leaves them as they are.
  ledge.initialize();
  SpawnPointEntity plain;
  plain.setName("start");
  plain.initialize();

  // Each state starts at a value the line does not use (0, 0 and Gouraud against 1, 1 and flat),
  // so the checks can tell both that render changes it and that it puts it back.
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(0));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(0));
  RwRenderStateSet(rwRENDERSTATESHADEMODE, reinterpret_cast<void*>(rwSHADEMODEGOURAUD));

  EXPECT_TRUE(plain.render());  // any spawn point draws the last ledge's line
  const std::vector<Record> drawn = im3dDraws();
  // ASSERT, because drawn[0] is read next and must exist.
  ASSERT_EQ(drawn.size(), 1u);
  const Record& line = drawn[0];
  EXPECT_EQ(line.primType, rwPRIMTYPEPOLYLINE);
  ASSERT_EQ(line.count, 2u);
  const auto& frame = rwhost::recorder().current();
  const RwV3d a = frame.worldPosition(line, 0);
  const RwV3d b = frame.worldPosition(line, 1);
  EXPECT_EQ(a.x, 100.0f);
  EXPECT_EQ(b.x, 500.0f);
  EXPECT_EQ(frame.im3d[line.first].color, 0xffffffffu);
  // The colours are in the order alpha, red, green, blue, so 0xffff0000 is opaque red, at the far
  // end of the line.
  EXPECT_EQ(frame.im3d[line.first + 1].color, 0xffff0000u);
  // These are the states recorded with the draw itself. The current ones, read further down, are
  // already restored.
  const rwhost::RenderStates& during = frame.states[line.states];
  EXPECT_EQ(during.textureRaster, nullptr);
  EXPECT_EQ(during.values[rwRENDERSTATEZTESTENABLE], 1u);
  EXPECT_EQ(during.values[rwRENDERSTATEZWRITEENABLE], 1u);
  EXPECT_EQ(during.values[rwRENDERSTATESHADEMODE], static_cast<RwUInt32>(rwSHADEMODEFLAT));

  EXPECT_EQ(state(rwRENDERSTATEZWRITEENABLE), 0u);
  EXPECT_EQ(state(rwRENDERSTATEZTESTENABLE), 0u);
  EXPECT_EQ(state(rwRENDERSTATESHADEMODE), static_cast<RwUInt32>(rwSHADEMODEGOURAUD));
}

TEST_F(MarkerDrawing, VolumesAreDrawnOnlyWithShowBoundingVolumes) {
  SpawnPointEntity ledge;
  ledge.setName("ledge_spawn01");
  placeLedge(ledge);
  ledge.initialize();
  ledge.render();
  EXPECT_EQ(im3dDraws().size(), 1u);  // the line only

  // Clears the draw of the first render, so that the counts below belong to the second one alone.
  rwhost::recorder().reset();
  g_showEntityBoundingVolume = 1;
  ledge.render();
  EXPECT_GT(im3dDraws().size(), 1u);  // the box, then the line
  EXPECT_EQ(im3dDraws().back().primType, rwPRIMTYPEPOLYLINE);

  // Sounds and triggers never draw.
  rwhost::recorder().reset();
  // The switch is still 1 here, so the count of 0 holds with the volume display turned on.
  SoundEntity sound;
  TriggerEntity trigger;
  EXPECT_TRUE(sound.render());
  EXPECT_TRUE(trigger.render());
  EXPECT_EQ(im3dDraws().size(), 0u);
}

}  // namespace
