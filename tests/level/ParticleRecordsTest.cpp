// The particle-system records of the level file through the game's loader
// over files held in memory: the shared fields and their scaling, emitter,
// combiner and force sections, the kinds' own fields, control systems going
// to the level's particle-system factory, later passes, and every fault
// failing the load with nothing left over (counted systems; emitters and
// forces are checked by the sanitiser build's leak check).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>

#include "Level.h"
#include "ParticleEmitter.h"
#include "ParticleForce.h"
#include "ParticleSystemAtmospheric.h"
#include "ParticleSystemFactory.h"
#include "ParticleSystemGeometryEntity.h"
#include "ParticleSystemSparkEntity.h"
#include "ParticleSystemSpriteEntity.h"
#include "ParticleSystemSpriteSpark.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "Zone.h"
#include "support/EntityDoubles.h"
#include "support/LevelText.h"

namespace {

// Number of Counted systems alive now: raised by the constructor of Counted and lowered by its
// destructor. It must be back at 0 once the level is gone. Systems that do not come from
// CountingFactory do not show up here, so a 0 says nothing about a sprite-spark system.
int g_liveSystems = 0;
// Calls of the four overrides of CountingFactory since SetUp. again() does not clear it, so in a
// test with several loads it is the sum over them.
int g_factoryCalls = 0;

// Wraps a real system kind so that its lifetime can be counted while the loader uses it as the
// kind itself. dynamic_cast to Base still succeeds, but typeid gives Counted<Base> and not Base.
// The destructor is virtual through Base, so deleting by a base pointer also lowers the count.
template <class Base>
class Counted : public Base {
 public:
  Counted() { ++g_liveSystems; }
  ~Counted() override { --g_liveSystems; }
};

// Handed to the loader in place of the game's factory. It overrides the makers of the spark,
// sprite, geometry and atmospheric systems and has none for the sprite-spark kind, which is why
// tests can tell from g_factoryCalls that such a system was made elsewhere.
class CountingFactory : public QuimblesLevelLoaderComponentFactory {
 public:
  ParticleSystemSparkEntity* newParticleSystemSparkEntity() const override {
    ++g_factoryCalls;
    return new Counted<ParticleSystemSparkEntity>();
  }
  ParticleSystemSpriteEntity* newParticleSystemSpriteEntity() const override {
    ++g_factoryCalls;
    return new Counted<ParticleSystemSpriteEntity>();
  }
  ParticleSystemGeometryEntity* newParticleSystemGeometryEntity() const override {
    ++g_factoryCalls;
    return new Counted<ParticleSystemGeometryEntity>();
  }
  ParticleSystemAtmospheric* newParticleSystemAtmosphericEntity() const override {
    ++g_factoryCalls;
    return new Counted<ParticleSystemAtmospheric>();
  }
};


bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Compared character for character with the loader's output, newline included, so the spelling has
// to stay as the loader prints it.
const char kFailed[] = "Error - LevelLoader::LoadeLevel has failed\n";

// A first-pass file with one zone "a" whose entity list is `records`.
std::string inZone(const std::string& records) {
  // The four closing braces match the four opened here (LEVEL, ZONELIST, ZONE, ENTITYLIST), so
  // `records` has to balance its own braces unless the missing one is what the case is about.
  return R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { ENTITYLIST { )" + records + " } } } }";
}

class ParticleRecords : public testing::Test {
 protected:
  // The counters are globals shared by the tests of this process, so a test starts from zero
  // whatever the one before it left.
  void SetUp() override {
    g_liveSystems = 0;
    g_factoryCalls = 0;
  }
  // The level has to go before the count is read, since it still holds the systems placed in its
  // zones and the prototypes in its factory. A system that a test owns itself must be deleted by
  // the end of the test body.
  void TearDown() override {
    Level::killInstance();
    EXPECT_EQ(g_liveSystems, 0) << "systems outlived their level";
  }
  // Runs the first pass with no level, which makes one, and then, if `lv2` is given, a second pass
  // over that same level. Returns what both printed. A failed first pass can still leave a level
  // in m_level, holding what was read before the fault; the fault tests rely on this.
  std::string load(const std::string& lvl, const std::string& lv2 = "") {
    m_loader.setFile(1, lvl);
    if (!lv2.empty()) m_loader.setFile(2, lv2);
    return doubles::printed([&] {
      m_level = m_loader.loadLevel(1, m_factory, nullptr);
      if (m_level && !lv2.empty()) m_loader.loadLevel(1, m_factory, m_level);
    });
  }
  // A fresh level for the next case.
  void again() {
    // m_level points at the instance just destroyed, so it is cleared at once. File 2 is removed
    // because load() sets it only when given one, and an old second pass would otherwise stay in
    // the loader.
    Level::killInstance();
    m_level = nullptr;
    m_loader.removeFile(2);
  }
  // Looks a placed system up by name in the current level. Null means either that no entity has
  // the name or that it is of another kind; with the default type it says whether a particle
  // system was placed at all. m_level must be set.
  template <class T = ParticleSystemEntity>
  T* system(const char* name) {
    return dynamic_cast<T*>(m_level->findSceneEntity(ZSizedString<32>(name)));
  }
  Zone* zone(const char* name) { return m_level->findZone(ZSizedString<32>(name)); }

  leveltext::TextLevelLoader m_loader;
  CountingFactory m_factory;
  // Not owned here: Level::killInstance destroys it, in again() and in TearDown.
  Level* m_level = nullptr;
};

// One record with the shared fields, which shows what is scaled and what is not. Speeds and forces
// are multiplied by 100, while the position, the life span, the emission rate and the speed
// variance arrive as written.
TEST_F(ParticleRecords, SharedFieldsSetTheSystemInLevelUnits) {
  const std::string out = load(inZone(R"(
      SPARKPARTICLESYSTEM {
        NAME "sparks" POSITION 1 2 3 PROPERTIES 8
        COLOR1 0.5 0 0 1 COLOR2 1 1 1 1
        MAXPARTICLES 50 LIFESPAN 2 EMISSIONRATE 10 INITIALSPEED 2 0.5
        FORCELIST { FORCELINEAR { DIRECTION 0 -9.8 0 } }
      })"));
  EXPECT_TRUE(contains(out, "Read Spark System Entity: sparks\n")) << out;
  EXPECT_TRUE(contains(out, "Level File Reading Complete")) << out;
  auto* s = system<ParticleSystemSparkEntity>("sparks");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getZone(), zone("a"));
  EXPECT_EQ(s->getPosition(), ZVec3(1.0f, 2.0f, 3.0f));
  EXPECT_TRUE(s->isRenderable());
  const ZColor& begin = s->getPrototypeParticle()->getColorBegin();
  // A colour value of 0.5 gives 0.5 * 255 = 127.5, and the fraction is dropped, hence 127 and not
  // 128.
  EXPECT_EQ(begin.m_rgba.asU32, ZColor(127, 0, 0, 255).m_rgba.asU32);
  EXPECT_EQ(s->getPrototypeParticle()->getColorEnd().m_rgba.asU32, ZColor(255, 255, 255, 255).m_rgba.asU32);
  EXPECT_EQ(s->getMaxParticleCount(), 50);
  EXPECT_EQ(s->getAvailableList().getNumItems(), 50);  // initialised once: one pool
  EXPECT_EQ(s->getPrototypeParticle()->getLifeSpan(), 2.0f);
  EXPECT_EQ(s->getEmissionRate(), 10.0f);
  // INITIALSPEED 2 0.5 holds the speed and its variance: 2 * 100 = 200, while the 0.5 below stays
  // a plain 0.5.
  EXPECT_EQ(s->getInitialSpeed(), 200.0f);
  EXPECT_EQ(s->getInitialSpeedVariance(), 0.5f);
  ASSERT_EQ(s->getForceList().getNumItems(), 1);
  EXPECT_EQ(s->getDampeningForceList().getNumItems(), 0);
  // The list is known to hold one force by now, so there is a current item. static_cast checks
  // nothing itself; the type tag on the next line tells whether the cast was right.
  auto* gravity = static_cast<ParticleForceLinear*>(ZSListIterator<ParticleForce*>(s->getForceList()).currentItem());
  EXPECT_EQ(gravity->getType(), ParticleForce::eParticleForceLinear);
  // -9.8 * 100 = -980. The product of floats may be off in the last bits, so the comparison allows
  // for rounding.
  EXPECT_FLOAT_EQ(gravity->getForce().y, -980.0f);
  EXPECT_EQ(g_factoryCalls, 1);
}

// The same point emitter is read twice, as a direct field and inside a combiner. As a direct field
// its POSITION and DIRECTION go to the system, and the emitter stays at the origin facing +z, so
// the offset is not applied twice. Inside a combiner the system keeps its own place.
TEST_F(ParticleRecords, APointEmitterFieldMovesAndTurnsTheSystemNotInACombiner) {
  load(inZone(R"(
      SPARKPARTICLESYSTEM { NAME "direct" MAXPARTICLES 4
        EMITTERPOINTDIR { POSITION 10 0 0 DIRECTION 1 0 0 CONEANGLE 30 } }
      SPARKPARTICLESYSTEM { NAME "combined" MAXPARTICLES 4
        EMITTERCOMBINER { EMITTERPOINTDIR { POSITION 10 0 0 DIRECTION 1 0 0 CONEANGLE 30 }
                          EMITTERVOLUME { DIM 2 1 1 } } })"));
  auto* direct = system("direct");
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->getPosition(), ZVec3(10.0f, 0.0f, 0.0f));
  EXPECT_EQ(direct->getRotation().getForwardVec(), ZVec3(1.0f, 0.0f, 0.0f));
  auto* emitter = dynamic_cast<ParticleEmitterPointDirection*>(direct->getEmitter());
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(emitter->getPosition(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(emitter->getDirection(), ZVec3(0.0f, 0.0f, 1.0f));
  // CONEANGLE 30 is in degrees: 3.14159 * (30 / 180) is about 0.5236 radians. The comparison is
  // exact, so the expected value is computed in double and narrowed to float at the end; another
  // order of steps or another value of pi could differ in the last bit.
  EXPECT_EQ(emitter->getConeAngle(), static_cast<float>(3.14159 * (30.0 / 180.0)));

  auto* combined = system("combined");
  ASSERT_NE(combined, nullptr);
  EXPECT_EQ(combined->getPosition(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(combined->getRotation().getForwardVec(), ZVec3(0.0f, 0.0f, 1.0f));
  auto* combiner = dynamic_cast<ParticleEmitterCombiner*>(combined->getEmitter());
  ASSERT_NE(combiner, nullptr);
  ASSERT_EQ(combiner->getNumEmitters(), 2);
  // The reader gives the combiner its weights: point 1, box 2 x 1 x 1.
  EXPECT_FLOAT_EQ(combiner->getWeight(0), 1.0f / 3.0f);
  // Weights are running sums divided by the total. With 1 for the point and 2 * 1 * 1 = 2 for the
  // box the total is 3, so the entries are 1/3 and (1 + 2)/3 = 1, and the last one ends at 1.
  EXPECT_FLOAT_EQ(combiner->getWeight(1), 1.0f);
  EXPECT_EQ(combined->getAvailableList().getNumItems(), 4);
}

// Unlike a point emitter, a box or triangle given as a direct field leaves the system where it is
// and keeps its own position and direction. The box record also shows the order of fields at work:
// POSITION 5 5 5 is overwritten by the point emitter's 1 1 1, which stays although the emitter
// itself is replaced.
TEST_F(ParticleRecords, BoxAndTriangleEmittersKeepTheirOwnPlace) {
  load(inZone(R"(
      SPRITEPARTICLESYSTEM { NAME "box" POSITION 5 5 5 MAXPARTICLES 2
        EMITTERPOINTDIR { POSITION 1 1 1 }
        EMITTERVOLUME { POSITION 100 0 0 DIRECTION 0 1 0 CONEANGLE 90 DIM 500 500 500 } }
      SPRITEPARTICLESYSTEM { NAME "tri" MAXPARTICLES 2
        EMITTERPOLY { CONEANGLE 0.5 VERTEXLIST { VTX 0 0 0 VTX 1 0 0 VTX 0 1 0 } } })"));
  auto* box = system("box");
  ASSERT_NE(box, nullptr);
  // The later field replaced the point emitter; the box moved nothing.
  EXPECT_EQ(box->getPosition(), ZVec3(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(box->getRotation().getForwardVec(), ZVec3(0.0f, 0.0f, 1.0f));
  auto* volume = dynamic_cast<ParticleEmitterVolumeBox*>(box->getEmitter());
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->getPosition(), ZVec3(100.0f, 0.0f, 0.0f));
  EXPECT_EQ(volume->getDirection(), ZVec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(volume->getDimensions(), ZVec3(500.0f, 500.0f, 500.0f));
  // The box's 90 is in degrees and becomes 3.14159 / 2, about 1.5708.
  EXPECT_FLOAT_EQ(volume->getConeAngle(), 3.14159f / 2.0f);

  auto* poly = dynamic_cast<ParticleEmitterPoly*>(system("tri")->getEmitter());
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->getPoint(1), ZVec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(poly->getPoint(2), ZVec3(0.0f, 1.0f, 0.0f));
  // The edges from the first corner are (1,0,0) and (0,1,0), whose cross product is (0,0,1).
  // Swapping the last two corners would turn the normal round.
  EXPECT_EQ(poly->getNormal(), ZVec3(0.0f, 0.0f, 1.0f));
  // The triangle's CONEANGLE is stored as written, with no conversion from degrees as for the
  // point and box emitters.
  EXPECT_EQ(poly->getConeAngle(), 0.5f);
}

TEST_F(ParticleRecords, TheKindsReadTheirOwnFields) {
  load(inZone(R"(
      SPRITEPARTICLESYSTEM { NAME "smoke" RESOURCE "Smoke" USEMASK 1 SIZEBEGIN 4 SIZEEND 10 ALPHAMODE "AlphaCombine" MAXPARTICLES 2 }
      SPRITEPARTICLESYSTEM { NAME "fire" RESOURCE "fire" ALPHAMODE "Glow" MAXPARTICLES 2 }
      ATMOSPHERICPARTICLESYSTEM { NAME "rain" RESOURCE "drop" MAXPARTICLES 3 EMITTERVOLUME { DIM 500 500 500 } }
      SPRITESPARKPARTICLESYSTEM { NAME "trail" RESOURCE "streak" SIZEBEGIN 1 SIZEEND 2 MAXPARTICLES 2 }
      GEOMETRYPARTICLESYSTEM { NAME "debris" RESOURCE "crateparts" GROUNDY 5 MAXPARTICLES 5 })"));
  auto* smoke = system<ParticleSystemSpriteEntity>("smoke");
  ASSERT_NE(smoke, nullptr);
  // The record says "Smoke"; the name is held in lower case.
  EXPECT_STREQ(smoke->getResourceReference().getAsChar(), "smoke");
  EXPECT_TRUE(smoke->usesMask());
  EXPECT_EQ(smoke->getAlphaMode(), PARTICLE_ALPHA_MODE_COMBINE);
  EXPECT_EQ(smoke->getParticleMaxDim(), 10.0f);
  // "Glow" is not a mode the reader knows. It is no fault: the load goes on and the system keeps
  // the additive mode it had.
  EXPECT_EQ(system<ParticleSystemSpriteEntity>("fire")->getAlphaMode(), PARTICLE_ALPHA_MODE_ADD);  // unchanged
  auto* rain = system<ParticleSystemAtmospheric>("rain");
  ASSERT_NE(rain, nullptr);
  EXPECT_TRUE(rain->isUsable());
  // The whole pool of 3 is active straight after the load, before a frame has run.
  EXPECT_EQ(rain->getActiveList().getNumItems(), 3);
  auto* trail = system("trail");
  ASSERT_NE(trail, nullptr);
  // typeid asks for the exact class, so a Counted wrapper would fail here. That shows the system
  // did not come through CountingFactory, which dynamic_cast could not tell.
  EXPECT_EQ(typeid(*trail), typeid(ParticleSystemSpriteSpark));
  auto* debris = system<ParticleSystemGeometryEntity>("debris");
  ASSERT_NE(debris, nullptr);
  EXPECT_TRUE(debris->usesGroundY());
  EXPECT_EQ(debris->getGroundY(), 5.0f);
  EXPECT_EQ(debris->getClump(), nullptr);  // no package here: placed, drawing nothing
  // The sprite-spark record made its own system: four factory calls.
  EXPECT_EQ(g_factoryCalls, 4);
}

// The records differ in PROPERTIES: those with 9 become prototypes in the level's factory and are
// not found as entities, those with 8 are placed in the zone. The second file repeats a name of
// each sort to show how duplicates are treated.
TEST_F(ParticleRecords, ControlSystemsBecomeTheLevelsPrototypesInEveryPass) {
  const std::string out = load(inZone(R"(SPARKPARTICLESYSTEM { NAME "fx_sparks" PROPERTIES 9 MAXPARTICLES 3 })"),
                               R"(LEVEL "t" { ZONELIST 1 { ZONE "A" { ENTITYLIST {
          SPARKPARTICLESYSTEM { NAME "fx_sparks" PROPERTIES 9 MAXPARTICLES 7 }
          SPARKPARTICLESYSTEM { NAME "later" PROPERTIES 8 MAXPARTICLES 1 }
          SPARKPARTICLESYSTEM { NAME "later" PROPERTIES 8 MAXPARTICLES 2 } } } } })");
  EXPECT_FALSE(contains(out, kFailed)) << out;
  EXPECT_EQ(system("fx_sparks"), nullptr);  // placed nowhere
  ParticleSystemFactory* factory = m_level->getParticleSystemFactory();
  // Both fx_sparks records are kept, one from each pass; the second is added beside the first and
  // does not replace it. "later" is not among them.
  EXPECT_EQ(factory->getNumSystems(), 2);
  // The newest (the second pass's) is cloned.
  std::unique_ptr<ParticleSystemInterface> made(factory->create(ZSizedString<32>("fx_sparks")));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getMaxParticleCount(), 7);
  // The copy is an ordinary system although its prototype is a control system.
  EXPECT_FALSE(made->isControl());
  made.reset();
  // A later pass places a new name in the zone of its header and drops a
  // name the level holds, without a word.
  auto* later = system("later");
  ASSERT_NE(later, nullptr);
  // The second file writes the zone as "A" and the first as "a"; they meet in the same zone, so
  // the name is matched without regard to case.
  EXPECT_EQ(later->getZone(), zone("a"));
  // The first "later" record has 1 particle and the second 2, so a count of 1 shows that the
  // repeated name was the one dropped.
  EXPECT_EQ(later->getMaxParticleCount(), 1);
}

TEST_F(ParticleRecords, TheAlternativeSparkReaderMakesASpriteSparkSystem) {
  // No keyword leads to it: a loader that sends spark records there.
  class AlternativeLoader : public leveltext::TextLevelLoader {
   public:
    // Sends the SPARKPARTICLESYSTEM keyword to the second reader and leaves the rest of the loader
    // as it is, so the file needs no keyword of its own for it.
    bool readParticleSystemSparkEntity(StreamReader& reader, LevelBuilder& builder,
                                       const LevelLoaderComponentFactory& factory) override {
      return readParticleSystemSparkEntity2(reader, builder, factory);
    }
  };
  // A loader of this test's own, so load() is not used here. Its result still goes into m_level,
  // because system() and again() work on that.
  AlternativeLoader loader;
  loader.setFile(1, inZone(R"(SPARKPARTICLESYSTEM { NAME "alt" MAXPARTICLES 2 SIZEBEGIN 9 })"));
  std::string out = doubles::printed([&] { m_level = loader.loadLevel(1, m_factory, nullptr); });
  // The spark keywords only: SIZEBEGIN is not one of them.
  EXPECT_TRUE(contains(out, "\"SIZEBEGIN\" is not accepted in a SPARKPARTICLESYSTEM record")) << out;
  // The failed load above may have left a level; it has to go before the next first pass.
  again();
  loader.setFile(1, inZone(R"(SPARKPARTICLESYSTEM { NAME "alt" MAXPARTICLES 2 COLOR1 1 0 0 1 })"));
  out = doubles::printed([&] { m_level = loader.loadLevel(1, m_factory, nullptr); });
  EXPECT_TRUE(contains(out, "Read Sprite Spark System Entity: alt\n")) << out;
  auto* alt = system<ParticleSystemSpriteSpark>("alt");
  ASSERT_NE(alt, nullptr);
  // The record gives no texture, mask, mode or sizes, so the values from here to the size checks
  // are what the reader itself sets: "spark", no mask, additive, shrinking from 2 to 1.
  EXPECT_STREQ(alt->getResourceReference().getAsChar(), "spark");
  EXPECT_FALSE(alt->usesMask());
  EXPECT_EQ(alt->getAlphaMode(), PARTICLE_ALPHA_MODE_ADD);
  auto* prototype = static_cast<ParticleSprite*>(alt->getPrototypeParticle());
  EXPECT_EQ(prototype->getSizeBegin(), 2.0f);
  EXPECT_EQ(prototype->getSizeEnd(), 1.0f);
  EXPECT_EQ(prototype->getColorBegin().m_rgba.asU32, ZColor(255, 0, 0, 255).m_rgba.asU32);
  // Still 0 after both loads: this reader makes its system without asking the factory it is given.
  EXPECT_EQ(g_factoryCalls, 0);
}

// Puts one faulty record between two good ones. The good one before it stays in the level, and the
// fault ends the reading, so the one after it is not made.
TEST_F(ParticleRecords, EveryFaultFailsTheLoadAndDestroysWhatItMade) {
  struct Case {
    const char* what;
    const char* records;
    const char* line;
  };
  // A row holds a label for the trace, the faulty record and a part of the message expected for
  // it. The values sit just past their limits where there is one: 0 and 16385 for a pool of 1 to
  // 16384. The long texture name has 26 letters and 7 digits, 33 characters against the 31
  // allowed.
  const Case cases[] = {
      {"no record brace", "SPARKPARTICLESYSTEM NAME", "a SPARKPARTICLESYSTEM record has no opening brace"},
      {"an unknown field", R"(SPARKPARTICLESYSTEM { NAME "x" RESOURCE "spark" })", "\"RESOURCE\" is not accepted in a SPARKPARTICLESYSTEM record"},
      {"no pool", R"(SPARKPARTICLESYSTEM { MAXPARTICLES 0 })", "MAXPARTICLES 0 is outside 1 to 16384"},
      {"too big a pool", R"(SPRITEPARTICLESYSTEM { MAXPARTICLES 16385 })", "MAXPARTICLES 16385 is outside 1 to 16384"},
      {"a colour short of a value", R"(SPARKPARTICLESYSTEM { COLOR1 1 1 1 })", "COLOR1 needs four numbers"},
      {"one speed", R"(SPARKPARTICLESYSTEM { INITIALSPEED 2 })", "INITIALSPEED needs two numbers"},
      {"no emitter brace", R"(SPARKPARTICLESYSTEM { EMITTERPOINTDIR POSITION 1 2 3 })", "EMITTERPOINTDIR has no opening brace"},
      {"no box brace", R"(SPARKPARTICLESYSTEM { EMITTERVOLUME DIM 1 1 1 })", "EMITTERVOLUME has no opening brace"},
      {"no combiner brace", R"(SPARKPARTICLESYSTEM { EMITTERCOMBINER EMITTERVOLUME { } })", "EMITTERCOMBINER has no opening brace"},
      {"a combiner in a combiner", R"(SPARKPARTICLESYSTEM { EMITTERCOMBINER { EMITTERVOLUME { DIM 1 1 1 } EMITTERCOMBINER { } } })",
       "\"EMITTERCOMBINER\" is not accepted in an EMITTERCOMBINER section"},
      {"a failing child", R"(SPARKPARTICLESYSTEM { EMITTERCOMBINER { EMITTERPOINTDIR { } EMITTERVOLUME { DIM 1 1 } } })",
       "a value of an EMITTERVOLUME section cannot be read"},
      {"two corners", R"(SPARKPARTICLESYSTEM { EMITTERPOLY { VERTEXLIST { VTX 0 0 0 VTX 1 0 0 } } })",
       "has 2 VTX entries, not the 3 corners"},
      {"four corners", R"(SPARKPARTICLESYSTEM { EMITTERPOLY { VERTEXLIST { VTX 0 0 0 VTX 1 0 0 VTX 0 1 0 VTX 1 1 0 } } })",
       "has 4 VTX entries, not the 3 corners"},
      {"a bad corner", R"(SPARKPARTICLESYSTEM { EMITTERPOLY { VERTEXLIST { VTX 0 0 } } })", "VTX needs three numbers"},
      {"no vertex-list brace", R"(SPARKPARTICLESYSTEM { EMITTERPOLY { VERTEXLIST VTX 0 0 0 } })",
       "VERTEXLIST of an EMITTERPOLY has no opening brace"},
      {"no force-list brace", R"(SPARKPARTICLESYSTEM { FORCELIST FORCELINEAR { } })", "FORCELIST has no opening brace"},
      {"no force brace", R"(SPARKPARTICLESYSTEM { FORCELIST { FORCELINEAR DIRECTION 0 1 0 } })", "FORCELINEAR has no opening brace"},
      {"a failing force ends the list", R"(SPARKPARTICLESYSTEM { FORCELIST { FORCELINEAR { DIRECTION 0 1 0 }
          FORCEEXPLOSION { RADIUS } FORCELINEAR { DIRECTION 1 0 0 } } })", "a value of a FORCEEXPLOSION section cannot be read"},
      {"an unknown force keyword", R"(SPARKPARTICLESYSTEM { FORCELIST { FORCEEXPLOSION { MAXVELOCITY 1 SPIN 2 } } })",
       "\"SPIN\" is not accepted in a FORCEEXPLOSION section"},
      {"a quoted mode missing", R"(SPRITEPARTICLESYSTEM { ALPHAMODE AlphaAdd })", "ALPHAMODE: a quoted name is missing"},
      {"a long texture name", R"(SPRITEPARTICLESYSTEM { RESOURCE "abcdefghijklmnopqrstuvwxyz0123456" })",
       "RESOURCE name is longer than 31 characters"},
      {"a ground height that is no number", R"(GEOMETRYPARTICLESYSTEM { GROUNDY low })", "GROUNDY needs a number"},
      {"a RenderWare system", R"(RWPARTICLESYSTEM { NAME "rw" })", "RWPARTICLESYSTEM records are not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = load(inZone(std::string(R"(SPARKPARTICLESYSTEM { NAME "before" MAXPARTICLES 1 } )") +
                                        c.records + R"( SPARKPARTICLESYSTEM { NAME "after" MAXPARTICLES 1 })"));
    EXPECT_TRUE(contains(out, c.line)) << out;
    EXPECT_TRUE(contains(out, kFailed));
    EXPECT_NE(system("before"), nullptr);
    EXPECT_EQ(system("after"), nullptr);
    // One entity, "before": the faulty system did not reach the zone's list, not even without a
    // name.
    EXPECT_EQ(zone("a")->getEntityList()->getList().getNumItems(), 1);
    again();
    // Checked inside the loop, after again() has destroyed the level with "before" in it, so that
    // a system left over is reported with the case that made it.
    EXPECT_EQ(g_liveSystems, 0);
  }
}

// Every nested section names itself in its own failure lines, and each
// failure deletes what the section built (the sanitiser build's leak check).
TEST_F(ParticleRecords, EachSectionNamesItselfWhenItFails) {
  struct Case {
    const char* records;
    const char* line;
  };
  // These rows are sections, not whole records: the loop places them in a sprite system that is
  // otherwise valid, so the section is the one thing that can fail. The text of the section also
  // serves as the trace label.
  const Case cases[] = {
      {"EMITTERPOINTDIR { CONEANGLE wide }", "a value of an EMITTERPOINTDIR section cannot be read"},
      {"EMITTERPOINTDIR { DIM 1 1 1 }", "\"DIM\" is not accepted in an EMITTERPOINTDIR section"},
      {"EMITTERVOLUME { POSITION 1 2 }", "a value of an EMITTERVOLUME section cannot be read"},
      {"EMITTERVOLUME { SPIN 1 }", "\"SPIN\" is not accepted in an EMITTERVOLUME section"},
      {"EMITTERPOLY CONEANGLE 1", "EMITTERPOLY has no opening brace"},
      {"EMITTERPOLY { CONEANGLE wide }", "CONEANGLE of an EMITTERPOLY needs a number"},
      {"EMITTERPOLY { DIM 1 1 1 }", "\"DIM\" is not accepted in an EMITTERPOLY section"},
      {"EMITTERPOLY { VERTEXLIST { VTX 0 0 0 POSITION 1 1 1 } }",
       "\"POSITION\" is not accepted in the VERTEXLIST of an EMITTERPOLY"},
      {"EMITTERCOMBINER { EMITTERVOLUME { DIM 1 1 1 } EMITTERPOLY { VERTEXLIST { VTX 0 0 0 } } }",
       "has 1 VTX entries, not the 3 corners"},
      {"FORCELIST { FORCELINEAR { RADIUS 1 } }", "\"RADIUS\" is not accepted in a FORCELINEAR section"},
      {"FORCELIST { FORCELINEAR { DIRECTION 0 1 } }", "DIRECTION of a FORCELINEAR needs three numbers"},
      {"FORCELIST { FORCEEXPLOSION RADIUS 1 }", "FORCEEXPLOSION has no opening brace"},
      {"FORCELIST { FORCELINEAR { DIRECTION 0 1 0 } EMITTERVOLUME { } }",
       "\"EMITTERVOLUME\" is not accepted in a FORCELIST section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    const std::string out = load(inZone(std::string(R"(SPRITEPARTICLESYSTEM { NAME "s" MAXPARTICLES 1 )") + c.records +
                                        " }"));
    EXPECT_TRUE(contains(out, c.line)) << out;
    EXPECT_TRUE(contains(out, kFailed));
    // A fault deep in a section fails the whole record, so the system around it is not placed,
    // although its name and pool were read first.
    EXPECT_EQ(system("s"), nullptr);
    again();
    EXPECT_EQ(g_liveSystems, 0);
  }
}

// The upper limit of MAXPARTICLES is itself accepted, and the sprite buffers reach their full size
// with it.
TEST_F(ParticleRecords, TheLargestPoolLoads) {
  const std::string out = load(inZone(R"(SPRITEPARTICLESYSTEM { NAME "big" MAXPARTICLES 16384 })"));
  EXPECT_FALSE(contains(out, kFailed));
  auto* big = system<ParticleSystemSpriteEntity>("big");
  ASSERT_NE(big, nullptr);
  // Four vertices for a sprite: 16384 * 4 = 65536.
  EXPECT_EQ(big->getVertexCapacity(), 65536);
  // Six indices for a sprite, so the last sprite's sixth index is entry 16383 * 6 + 5 = 98303. It
  // names the last vertex, 65535, which is the largest number sixteen bits hold; one more sprite
  // would need vertex numbers beyond that.
  EXPECT_EQ(big->getIndices()[16383 * 6 + 5], 65535);
}

}  // namespace
