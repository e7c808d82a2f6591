// The oldest build's kit-drawn particle systems as scene entities: placed by
// the level file's RWPARTICLESYSTEM sections over a level package holding a
// particle model, each takes a copy of the model, keeps it at its own place
// and advances it with the frame's step; the level's particle editor lists
// those of the first pass. The build's point-direction emitter section
// (POSITION, DIR, ANGLE) fills the emitter and leaves the system in place.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EarlyFountainHall.h"
#include "GameTimer.h"
#include "HostClock.h"
#include "Level.h"
#include "ParticleEmitter.h"
#include "ParticleSystemEntity.h"
#include "ObjectFixture.h"
#include "ParticleSystemManager.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "RWParticleSystemEntity.h"
#include "Zone.h"
#include "rwframe.h"
#include "rwparticles.h"
#include "rwstream.h"
#include "support/EntityDoubles.h"
#include "support/LevelText.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The text opens four braces and closes four, so the records must balance their own. A record that
// lacks its opening brace therefore upsets the nesting of everything after it, which one of the
// bad sections below relies on.
std::string inZone(const std::string& records) {
  return R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { ENTITYLIST { )" + records + " } } } }";
}

using earlyfountain::atomicsOf;

// A test calls loadPackage first and then load, because the sections look their models up by
// RESOURCE name in the package. m_level is set by load, and rw() reads it without a check, so a
// lookup has to come after a successful load.
class EarlyParticleSystems : public objfix::ObjectLevel {
 protected:
  // A particle model of two atomics (30 and 40 particles), flight times 2
  // and 3, launched up at 200 to 300, as the level package's "twojets" (the
  // build's data overlay, read first, holds a "fountain" of its own).
  kitbytes::Bytes fountainModel() {
    // The bytes are made by the kit itself: the clump is built in memory, written through a kit
    // stream and read back as a plain file. The package thus holds what the kit's own writer
    // produces, with no stored copy to keep in step.
    RpClump* clump = RpClumpCreate();
    RwFrame* frame = RwFrameCreate();
    RpClumpSetFrame(clump, frame);
    // The two atomics differ in both count and flight time, so a test can tell which one a getter
    // answers for: index 0 has 30 particles over 2 s, index 1 has 40 over 3 s.
    const int counts[] = {30, 40};
    const float flights[] = {2.0f, 3.0f};
    for (int i = 0; i < 2; ++i) {
      RpMaterial* material = RpMaterialCreate();
      RpAtomic* atomic = RpParticlesAtomicCreate(counts[i], material);
      // This gives up the loop's own hold on the material. The atomic is still set up and streamed
      // afterwards, so it must not depend on that hold.
      RpMaterialDestroy(material);
      RpParticlesAtomicSetFlightTime(atomic, flights[i]);
      RpParticlesAtomicSetSpeed(atomic, 200.0f, 300.0f, 0.0f);
      RpParticlesAtomicSetEmitterAngle(atomic, 15.0f);
      // The atomic's frame becomes a child of the clump's frame, so moving the clump's frame
      // carries both atomics along. No frame is set here, so the atomic has to come with one from
      // its creation.
      RwFrameAddChild(frame, RpAtomicGetFrame(atomic));
      RpClumpAddAtomic(clump, atomic);
    }
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, "host0:fountain_model.dff");
    // EXPECT and not ASSERT, since gtest's fatal checks return without a value and this method
    // returns bytes. The if below then keeps a failed open from reaching the write and close
    // calls.
    EXPECT_NE(stream, nullptr);
    if (stream) {
      RpClumpStreamWrite(clump, stream);
      // The stream has to be closed before the file is read below, or the last bytes might not
      // have reached it. The kit's "host0:" name and the "write/" path under m_tree refer to the
      // same file.
      RwStreamClose(stream, nullptr);
    }
    RpClumpDestroy(clump);
    std::ifstream in(m_tree.path("write/fountain_model.dff"), std::ios::binary);
    // Stream buffer iterators take the raw bytes. Formatted reading would skip those that look
    // like white space and damage the model.
    return kitbytes::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Runs one pass, or two when lv2 is given, and returns what the loader printed. The first pass
  // starts from no level and its result becomes m_level; the second is handed that level to add
  // to, and its own result is not kept. If the first pass gives null, the second is skipped.
  std::string load(const std::string& lvl, const std::string& lv2 = "") {
    m_loader.setFile(1, lvl);
    if (!lv2.empty()) m_loader.setFile(2, lv2);
    return doubles::printed([&] {
      m_level = m_loader.loadLevel(1, m_factory, nullptr);
      if (m_level && !lv2.empty()) m_loader.loadLevel(1, m_factory, m_level);
    });
  }
  // Null means either that the level has no entity of this name or that the entity is of another
  // class, as a null pointer passes through dynamic_cast unchanged.
  RWParticleSystemEntity* rw(const char* name) {
    return dynamic_cast<RWParticleSystemEntity*>(m_level->findSceneEntity(ZSizedString<32>(name)));
  }

  leveltext::TextLevelLoader m_loader;
  QuimblesLevelLoaderComponentFactory m_factory;
  // Level::killInstance ends the level this points to, so a test that calls it midway also sets
  // this back to null.
  Level* m_level = nullptr;
};

// Both sections name the same model, which lets the tests tell a copy from a shared clump. The
// order matters too: fountain2 is read last and so is expected at the head of the editor's list.
const char kTwoFountains[] = R"(
    RWPARTICLESYSTEM { NAME "fountain1" POSITION 100 0 200 PROPERTIES 8 RESOURCE "twojets" IMAGE "pglow" }
    RWPARTICLESYSTEM { NAME "fountain2" POSITION -100 0 200 PROPERTIES 8 RESOURCE "twojets" })";

TEST_F(EarlyParticleSystems, EachSectionTakesACopyOfTheModelAndTheEditorListsThemNewestFirst) {
  ASSERT_TRUE(loadPackage({{wadfix::kObject, "twojets", fountainModel()}}));
  const std::string out = load(inZone(kTwoFountains));
  ASSERT_NE(m_level, nullptr) << out;
  EXPECT_TRUE(contains(out, "Read RenderWare Particle System: fountain1\n")) << out;
  RWParticleSystemEntity* first = rw("fountain1");
  RWParticleSystemEntity* second = rw("fountain2");
  ASSERT_NE(first, nullptr) << out;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->getType(), SceneEntity::ENTITY_PARTICLESYSTEM);
  EXPECT_EQ(first->getResourceReference(), "twojets");
  EXPECT_EQ(first->getZone(), m_level->findZone(ZSizedString<32>("a")));
  // Each its own copy of the two atomics, with the model's settings.
  EXPECT_NE(first->getClump(), second->getClump());
  // Different clumps for the two entities would not rule out one of them holding the stored model
  // itself, so that is checked separately.
  EXPECT_NE(first->getClump(), RWWrapper::instance()->getModelResource(ZSizedString<32>("twojets")));
  ASSERT_EQ(atomicsOf(first->getClump()).size(), 2u);
  // These are the second atomic's values: 40 and not the first one's 30 or the sum of 70, and 3 s
  // and not 2 s.
  EXPECT_EQ(first->getParticleNumber(), 40);
  EXPECT_EQ(first->getFlightTime(), 3.0f);
  EXPECT_EQ(first->getEmitterAngle(), 15.0f);

  const ParticleSystemManager* editor = m_level->getParticleSystemManager();
  ASSERT_EQ(editor->getList().getNumItems(), 2);
  // A fresh iterator stands on the head of the list, so the entity read last comes first.
  EXPECT_EQ(ZSListIterator<SceneEntity*>(editor->getList()).currentItem(), second);
}

// The builder hands over every entity of kind ENTITY_PARTICLESYSTEM; the
// engine's own systems are of that kind too, but the editor drives the
// kit's particle calls, so only kit-drawn systems join its list.
TEST_F(EarlyParticleSystems, OfTheHandedOverParticleSystemsOnlyTheKitDrawnOnesAreListed) {
  ASSERT_TRUE(loadPackage({{wadfix::kObject, "twojets", fountainModel()}}));
  // Four particle systems go in, two drawn by the engine and two by the kit, and all four report
  // the same entity kind. A list filtered by kind alone would hold 4, not 2.
  const std::string out = load(inZone(std::string(R"(
      SPARKPARTICLESYSTEM { NAME "sparks" POSITION 0 0 200 PROPERTIES 8 MAXPARTICLES 4 }
      SPRITEPARTICLESYSTEM { NAME "dust" POSITION 0 0 250 PROPERTIES 8 MAXPARTICLES 4 })") +
                                      kTwoFountains));
  ASSERT_NE(m_level, nullptr) << out;
  SceneEntity* sparks = m_level->findSceneEntity(ZSizedString<32>("sparks"));
  SceneEntity* dust = m_level->findSceneEntity(ZSizedString<32>("dust"));
  ASSERT_NE(sparks, nullptr) << out;
  ASSERT_NE(dust, nullptr) << out;
  EXPECT_EQ(sparks->getType(), SceneEntity::ENTITY_PARTICLESYSTEM);
  EXPECT_EQ(dust->getType(), SceneEntity::ENTITY_PARTICLESYSTEM);
  const ParticleSystemManager* editor = m_level->getParticleSystemManager();
  EXPECT_EQ(editor->getList().getNumItems(), 2);
  EXPECT_TRUE(editor->contains(rw("fountain1")));
  EXPECT_TRUE(editor->contains(rw("fountain2")));
  EXPECT_FALSE(editor->contains(sparks));
  EXPECT_FALSE(editor->contains(dust));
}

// The entity is still made and can be found by name. With no clump its particle count reads 0, and
// evolve and render must both cope with that and report success.
TEST_F(EarlyParticleSystems, AMissingModelLeavesTheSystemWithoutACopy) {
  ASSERT_TRUE(loadPackage());
  const std::string out = load(inZone(R"(RWPARTICLESYSTEM { NAME "dry" PROPERTIES 8 RESOURCE "nosuchmodel" })"));
  RWParticleSystemEntity* dry = rw("dry");
  ASSERT_NE(dry, nullptr) << out;
  EXPECT_EQ(dry->getClump(), nullptr);
  EXPECT_EQ(dry->getParticleNumber(), 0);
  GameTimer& timer = *m_timer;
  EXPECT_TRUE(dry->evolve(timer));
  EXPECT_TRUE(dry->render());
}

TEST_F(EarlyParticleSystems, ABadSectionFailsTheLoad) {
  ASSERT_TRUE(loadPackage({{wadfix::kObject, "twojets", fountainModel()}}));
  // Each row spoils one thing: a COLOR1 field, a RESOURCE without quotes, a number where IMAGE
  // wants a string, and a missing opening brace.
  const char* const bad[] = {
      R"(RWPARTICLESYSTEM { NAME "x" RESOURCE "twojets" COLOR1 1 1 1 1 })",
      R"(RWPARTICLESYSTEM { NAME "x" RESOURCE fountain })",
      R"(RWPARTICLESYSTEM { NAME "x" IMAGE 7 })",
      R"(RWPARTICLESYSTEM NAME "x" })",
  };
  for (const char* section : bad) {
    const std::string out = load(inZone(section));
    EXPECT_TRUE(contains(out, "Error - LevelLoader::LoadeLevel has failed")) << section << "\n" << out;
    // The fixture's clean-up runs once per test, but this loop loads four times. Dropping the
    // level here makes each row start from none, so a failure cannot come from what an earlier row
    // left behind.
    Level::killInstance();
    m_level = nullptr;
  }
}

TEST_F(EarlyParticleSystems, ALaterPassDropsANameTheLevelHoldsAndListsNothingNew) {
  ASSERT_TRUE(loadPackage({{wadfix::kObject, "twojets", fountainModel()}}));
  // The second pass names the same zone. It repeats fountain1 at a different place, (0, 500, 0),
  // so the position tells which of the two survived, and adds "late", a name the level does not
  // hold yet.
  const std::string out = load(inZone(kTwoFountains), R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { ENTITYLIST {
      RWPARTICLESYSTEM { NAME "fountain1" POSITION 0 500 0 PROPERTIES 8 RESOURCE "twojets" }
      RWPARTICLESYSTEM { NAME "late" POSITION 0 0 0 PROPERTIES 8 RESOURCE "twojets" } } } } })");
  ASSERT_NE(m_level, nullptr) << out;
  EXPECT_EQ(rw("fountain1")->getPosition(), ZVec3(100.0f, 0.0f, 200.0f)) << "the first pass's stays";
  RWParticleSystemEntity* late = rw("late");
  ASSERT_NE(late, nullptr) << out;
  // The new entity does join the level and gets a zone; it is just left out of the editor's list,
  // which stays at the first pass's 2.
  EXPECT_NE(late->getZone(), nullptr);
  EXPECT_FALSE(m_level->getParticleSystemManager()->contains(late));
  EXPECT_EQ(m_level->getParticleSystemManager()->getList().getNumItems(), 2);
}

TEST_F(EarlyParticleSystems, TheCopyFollowsTheEntityAndAStepOfZeroLeavesTheParticles) {
  ASSERT_TRUE(loadPackage({{wadfix::kObject, "twojets", fountainModel()}}));
  load(inZone(kTwoFountains));
  RWParticleSystemEntity* s = rw("fountain1");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->getClump(), nullptr);
  // Index 1 is the atomic of 40 particles with a flight of 3 s, on which the count below is worked
  // out.
  RpAtomic* big = atomicsOf(s->getClump())[1];

  testing::internal::CaptureStdout();
  GameTimer timer(0);
  testing::internal::GetCapturedStdout();
  // The clock counts nanoseconds, so this is one second. The tick after it uses that time up
  // before the first evolve, and the loop's first step is then a plain 0.025 s.
  host::clockAdvance(1000000000ull);
  timer.tick();
  // Four frames of 0.025 s (the timer gives at most 1/30 s a frame).
  for (int frame = 0; frame < 4; ++frame) {
    host::clockAdvance(25000000ull);
    timer.tick();
    ASSERT_NEAR(timer.getDeltaSeconds(), 0.025f, 1e-4f);
    ASSERT_TRUE(s->evolve(timer));
  }
  // 40 particles over a flight of 3 s: 40 / 3 a second, 1.33 in 0.1 s.
  EXPECT_EQ(RpParticlesAtomicGetNumLive(big), 1);
  const RwMatrix* ltm = RwFrameGetLTM(RpClumpGetFrame(s->getClump()));
  EXPECT_EQ(ltm->pos.x, 100.0f);
  EXPECT_EQ(ltm->pos.z, 200.0f);

  // The entity moves and turns a quarter about y; no time passes.
  ZMatrix4 turn(ZMatrix4::Identity);
  turn.setRow(0, ZVec4(0, 0, -1, 0));
  turn.setRow(2, ZVec4(1, 0, 0, 0));
  turn.transpose();  // setRow fills columns: the rows are now side (0, 0, -1), forward (1, 0, 0)
  ASSERT_EQ(turn.getSideVec(), ZVec3(0.0f, 0.0f, -1.0f));
  s->setRotation(turn);
  s->setPosition(ZVec3(-50.0f, 10.0f, 0.0f));
  // One particle is live by now, so index 0 is that one. Its age is kept to compare with the age
  // after the step of zero.
  RpParticlesParticle before{};
  ASSERT_TRUE(RpParticlesAtomicGetParticle(big, 0, &before));
  // The host clock has not been advanced since the last tick, which is what makes this step
  // exactly 0.
  timer.tick();
  ASSERT_EQ(timer.getDeltaSeconds(), 0.0f);
  ASSERT_TRUE(s->evolve(timer));
  RpParticlesParticle after{};
  ASSERT_TRUE(RpParticlesAtomicGetParticle(big, 0, &after));
  EXPECT_EQ(RpParticlesAtomicGetNumLive(big), 1);
  EXPECT_EQ(after.age, before.age);
  // The world matrix is asked for again because RwFrameGetLTM brings a changed frame up to date
  // when it is called. The checks below match the turn: right.z is the side vector's -1 and at.x
  // the forward vector's 1.
  ltm = RwFrameGetLTM(RpClumpGetFrame(s->getClump()));
  EXPECT_EQ(ltm->pos.x, -50.0f);
  EXPECT_EQ(ltm->pos.y, 10.0f);
  EXPECT_EQ(ltm->right.z, -1.0f);
  EXPECT_EQ(ltm->at.x, 1.0f);
}

// ---- the point-direction emitter section ----------------------------------------------------------------

class EarlyEmitterSection : public EarlyParticleSystems {
 protected:
  // A kit-drawn system gives null here, since RWParticleSystemEntity does not derive from
  // ParticleSystemEntity.
  ParticleSystemEntity* system(const char* name) {
    return dynamic_cast<ParticleSystemEntity*>(m_level->findSceneEntity(ZSizedString<32>(name)));
  }
};

TEST_F(EarlyEmitterSection, PositionDirAndAngleGoIntoTheEmitterAndTheSystemStaysWhereItsFieldsPutIt) {
  ASSERT_TRUE(loadPackage());
  // "jet" has a POSITION in the system's section and another in the emitter's, with different
  // values, so a mix-up of the two would show. "mixed" gives DIR before POSITION and no ANGLE,
  // which tests the order of fields and the default cone.
  const std::string out = load(inZone(R"(
      SPARKPARTICLESYSTEM { NAME "jet" POSITION 50 60 70 PROPERTIES 8 MAXPARTICLES 4
        EMITTERPOINTDIR { POSITION 0 0 100 DIR 0 1 0 ANGLE 30 } }
      SPARKPARTICLESYSTEM { NAME "mixed" PROPERTIES 8 MAXPARTICLES 4
        EMITTERCOMBINER { EMITTERPOINTDIR { DIR -1 0.5 0 POSITION 5 6 7 } EMITTERVOLUME { DIM 1 1 1 } } })"));
  ASSERT_NE(m_level, nullptr) << out;
  ParticleSystemEntity* jet = system("jet");
  ASSERT_NE(jet, nullptr) << out;
  auto* emitter = dynamic_cast<ParticleEmitterPointDirection*>(jet->getEmitter());
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(emitter->getPosition(), ZVec3(0.0f, 0.0f, 100.0f));
  EXPECT_EQ(emitter->getDirection(), ZVec3(0.0f, 1.0f, 0.0f));
  // 30 degrees: 3.14159 x 30 / 180.
  EXPECT_FLOAT_EQ(emitter->getConeAngle(), 0.5235983f);
  EXPECT_EQ(jet->getPosition(), ZVec3(50.0f, 60.0f, 70.0f));
  EXPECT_EQ(jet->getRotation().getForwardVec(), ZVec3(0.0f, 0.0f, 1.0f)) << "not turned";

  // A combiner's entry keeps what its section gives, too.
  auto* combiner = dynamic_cast<ParticleEmitterCombiner*>(system("mixed")->getEmitter());
  ASSERT_NE(combiner, nullptr);
  ASSERT_EQ(combiner->getNumEmitters(), 2);
  auto* entry = dynamic_cast<ParticleEmitterPointDirection*>(combiner->getEmitter(0));
  ASSERT_NE(entry, nullptr);
  // The direction is kept as written: (-1, 0.5, 0) is about 1.118 long and is not scaled to length
  // 1.
  EXPECT_EQ(entry->getDirection(), ZVec3(-1.0f, 0.5f, 0.0f));
  EXPECT_EQ(entry->getPosition(), ZVec3(5.0f, 6.0f, 7.0f));
  EXPECT_EQ(entry->getConeAngle(), 0.0f);
}

TEST_F(EarlyEmitterSection, ItsParticlesLeaveTheEmitterAlongDir) {
  ASSERT_TRUE(loadPackage());
  // The system stands at (-520, 0, -300) and has a speed of 2, so a result that already included
  // either would differ from the values expected below.
  load(inZone(R"(SPARKPARTICLESYSTEM { NAME "jet" POSITION -520 0 -300 PROPERTIES 8 MAXPARTICLES 8
      LIFESPAN 1 EMISSIONRATE 30 INITIALSPEED 2 0 EMITTERPOINTDIR { POSITION 0 0 100 DIR 0 1 0 ANGLE 0 } })"));
  ASSERT_NE(m_level, nullptr);
  ParticleSystemEntity* jet = system("jet");
  ASSERT_NE(jet, nullptr);
  // A cone of 0 about +y: every particle starts at the emitter, 100 ahead
  // of the system in its own space, heading straight up (the system's
  // matrix and the speed are applied after).
  for (int i = 0; i < 4; ++i) {
    // Both start from zero in each round, so a value left over from the round before cannot pass
    // for a fresh one.
    ZVec3 position(0.0f, 0.0f, 0.0f), velocity(0.0f, 0.0f, 0.0f);
    jet->getEmitter()->createInitialState(position, velocity);
    EXPECT_EQ(position, ZVec3(0.0f, 0.0f, 100.0f));
    EXPECT_EQ(velocity, ZVec3(0.0f, 1.0f, 0.0f));
  }
}

TEST_F(EarlyEmitterSection, TheReferenceSpellingAndBadValuesFailTheLoad) {
  ASSERT_TRUE(loadPackage());
  // Each row pairs a section with the message it must give. Three use field names this section
  // refuses, three have a value that is no number or is missing (POSITION 1 2 runs into the brace
  // where z should be), one lacks its brace, and the last shows that the same check holds inside a
  // combiner.
  const struct {
    const char* section;
    const char* line;
  } cases[] = {
      {"EMITTERPOINTDIR { DIRECTION 0 1 0 }", "\"DIRECTION\" is not accepted in an EMITTERPOINTDIR section"},
      {"EMITTERPOINTDIR { CONEANGLE 30 }", "\"CONEANGLE\" is not accepted in an EMITTERPOINTDIR section"},
      {"EMITTERPOINTDIR { DIM 1 1 1 }", "\"DIM\" is not accepted in an EMITTERPOINTDIR section"},
      {"EMITTERPOINTDIR { DIR 0 up 0 }", "a value of an EMITTERPOINTDIR section cannot be read"},
      {"EMITTERPOINTDIR { POSITION 1 2 }", "a value of an EMITTERPOINTDIR section cannot be read"},
      {"EMITTERPOINTDIR { ANGLE }", "a value of an EMITTERPOINTDIR section cannot be read"},
      {"EMITTERPOINTDIR POSITION 0 0 100 }", "EMITTERPOINTDIR has no opening brace"},
      {"EMITTERCOMBINER { EMITTERPOINTDIR { DIRECTION 0 1 0 } }",
       "\"DIRECTION\" is not accepted in an EMITTERPOINTDIR section"},
  };
  for (const auto& c : cases) {
    const std::string out =
        load(inZone(std::string(R"(SPARKPARTICLESYSTEM { NAME "x" POSITION 1 2 3 PROPERTIES 8 )") + c.section + " }"));
    // The exact message shows that the load failed for the row's own reason; the general one after
    // it shows that the error ended the whole load.
    EXPECT_TRUE(contains(out, c.line)) << c.section << "\n" << out;
    EXPECT_TRUE(contains(out, "Error - LevelLoader::LoadeLevel has failed")) << c.section << "\n" << out;
    Level::killInstance();
    m_level = nullptr;
  }
}

}  // namespace
