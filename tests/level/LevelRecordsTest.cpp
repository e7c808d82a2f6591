// The entity, light and sound records of the level file, kind by kind:
// the class the game's factory makes, the banner, the hidden bit, what a
// later pass does with a name the level holds, and each kind's own fields.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "AIObjectEntity.h"
#include "DoorTriggerEntity.h"
#include "Level.h"
#include "ObjectEntity.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "QuimblesPlayerCharacterActorEntity.h"
#include "RWObjectEntity.h"
#include "RWPathSplineEntity.h"
#include "RwLightEntity.h"
#include "SoundAmbientEntity.h"
#include "SpawnPointEntity.h"
#include "TriggerEntity.h"
#include "UndefinedEntity.h"
#include "WayPointEntity.h"
#include "Zone.h"
#include "support/EntityDoubles.h"
#include "support/LevelText.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The zone is called "a" because named() and the field tests look for it under that name. Both
// passes use this wrapper, so the second pass finds the zone the first one made.
std::string file(const std::string& records) {
  return "LEVEL \"t\" { ZONELIST 1 { ZONE \"a\" { ENTITYLIST { " + records + " } } } }";
}

// Uses the game's factory unaltered, because the tests compare the exact class it makes; counted
// subclasses would change the result of typeid.
class Records : public testing::Test {
 protected:
  void TearDown() override { Level::killInstance(); }

  // A null lv2 means one pass. With a second text, the level from the first pass is handed back
  // in, and both passes print into the same returned string.
  std::string load(const std::string& lvl, const std::string* lv2 = nullptr) {
    m_loader.setFile(1, lvl);
    if (lv2) m_loader.setFile(2, *lv2);
    return doubles::printed([&] {
      m_level = m_loader.loadLevel(1, m_factory, nullptr);
      if (m_level && lv2) m_loader.loadLevel(1, m_factory, m_level);
    });
  }
  SceneEntity* entity(const char* name) { return m_level->findSceneEntity(ZSizedString<32>(name)); }
  // Walks the zone's own list, since findSceneEntity gives back one entity and cannot show that a
  // name is there twice. The comparison is exact, so the name has to be passed in lower case.
  int named(const char* name) {
    int n = 0;
    Zone* zone = m_level->findZone(ZSizedString<32>("a"));
    for (ZSListIterator<SceneEntity*> it(zone->getEntityList()->getList()); !it.isDone(); it.next())
      n += it.currentItem()->getName() == name;
    return n;
  }

  leveltext::TextLevelLoader m_loader;
  QuimblesLevelLoaderComponentFactory m_factory;
  Level* m_level = nullptr;
};

TEST_F(Records, EachKindIsMadeNamedPlacedAndDeduplicatedByItsRule) {
  struct Case {
    const char* keyword;
    const char* fields;  // besides NAME "x"
    const char* banner;
    // A reference is enough here, because type_info objects live until the program ends.
    const std::type_info& kind;
    bool renderable;
    // A later pass drops a record whose name the level already holds, except for OBJECT,
    // EMPTYOBJECT and LIGHT, which are added a second time.
    int afterSecondPass;  // entities named x in the zone: 1 dropped, 2 kept
  };
  const Case cases[] = {
      {"PLAYER", "RESOURCE \"quimble\"", "Reading Character :x\nquimble\n", typeid(QuimblesPlayerCharacterActorEntity), true, 1},
      {"CHARACTER", "RESOURCE \"quimble\"", "Reading Character :x\nquimble\n", typeid(RWCharacterActorEntity), true, 1},
      {"OBJECT", "RESOURCE \"crate\"", "Read Object Entity: x\ncrate\n", typeid(RWObjectEntity), true, 2},
      {"EMPTYOBJECT", "RESOURCE \"block\"", "Read Object Entity: x\nblock\n", typeid(ObjectEntity), false, 2},
      {"AIOBJECT", "RESOURCE \"ball\"", "Read AI Object Entity: x\nball\n", typeid(AIObjectEntity), true, 1},
      {"SPAWNPOINT", "FOR_NPC 1", "Read Spawn Point Entity: x\n", typeid(SpawnPointEntity), false, 1},
      {"WAYPOINT", "POSITION 1 2 3", "Read Way Point Entity: x\n", typeid(WayPointEntity), false, 1},
      {"PATH", "TYPE \"Open\" VERTEXLIST 2 { VTX 0 0 0 VTX 1 0 0 }", "Read Path Entity: x\n", typeid(RWPathSplineEntity), false, 1},
      {"TRIGGER", "POSITION 0 0 0", "Read Trigger Entity: x\n", typeid(TriggerEntity), false, 1},
      {"DOORTRIGGER", "POINT1 1 2 3 POINT2 4 5 6", "Read DoorTrigger: x\n", typeid(DoorTriggerEntity), false, 1},
      {"LIGHT", "TYPE \"Spot\"", "Read Light Entity: x\n", typeid(RwLightEntity), false, 2},
      {"SOUND", "SOUNDNAME \"hum\"", "Read Sound Entity: x\nhum\n", typeid(SoundEntity), false, 1},
      {"AMBIENTSOUND", "SOUNDNAME \"rain\" BANKNAME \"weather\"", "Read Ambient Sound Entity: x\nrain\n",
       typeid(SoundAmbientEntity), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    const std::string record = std::string(c.keyword) + " { NAME \"x\" " + c.fields + " }";
    const std::string second = file(record);
    // Both passes get the same text, so each record meets its own name in the second one.
    const std::string out = load(file(record), &second);
    EXPECT_TRUE(contains(out, c.banner)) << out;
    SceneEntity* x = entity("x");
    ASSERT_NE(x, nullptr);
    // Compares the exact class. A dynamic_cast to ObjectEntity would also accept an RWObjectEntity
    // and could not tell EMPTYOBJECT from OBJECT.
    EXPECT_EQ(typeid(*x), c.kind);
    EXPECT_EQ(x->isRenderable(), c.renderable);
    EXPECT_EQ(named("x"), c.afterSecondPass);
    // Only the two character kinds announce a repeated name; the other kinds that drop the record
    // do so without this line. The keywords are char pointers, so one side is made a string to
    // compare text and not addresses.
    const bool character = std::string(c.keyword) == "PLAYER" || c.keyword == std::string("CHARACTER");
    EXPECT_EQ(contains(out, "This Character name already used!!!\n"), character);
    Level::killInstance();
  }
}

TEST_F(Records, ObjectsCarryThePassBitAndEmptyObjectsTheirNameRule) {
  // o2 has no PROPERTIES field, so the bit checked on it below comes from the pass and not from
  // the file.
  const std::string second = file("OBJECT { NAME \"o2\" } EMPTYOBJECT { NAME \"KjQ2\" }");
  load(file("OBJECT { NAME \"o1\" PROPERTIES 4104 } EMPTYOBJECT { NAME \"kjqwall\" } EMPTYOBJECT { NAME \"kj\" }"
            " EMPTYOBJECT { NAME \"akjq\" }"),
       &second);
  // 4104 is 4096 + 8, or 0x1008. Clearing 0x1000 leaves 8.
  EXPECT_EQ(entity("o1")->getProperties(), 8u);  // 0x1000 cleared in the first pass
  EXPECT_EQ(entity("o2")->getProperties() & 0x1000u, 0x1000u);
  EXPECT_TRUE(entity("kjqwall")->isNPCOnlyCollision());
  EXPECT_TRUE(entity("kjq2")->isNPCOnlyCollision());  // the name is lower-cased first
  // The rule wants the full "kjq" at the start of the name: "kj" is too short, and "akjq" has it
  // one character too late.
  EXPECT_FALSE(entity("kj")->isNPCOnlyCollision());
  EXPECT_FALSE(entity("akjq")->isNPCOnlyCollision());
}

TEST_F(Records, LightFieldsAndTheirColour) {
  // The ambient light also takes a cone angle and a target type, so fields are not matched against
  // TYPE. l2 tries components outside the range 0 to 1, and l3 and l4 leave out COLOR to check the
  // remaining type words.
  load(file("LIGHT { NAME \"l1\" TYPE \"Ambient\" COLOR 1.0 0.5 0.0 RADIUS 7 CONEANGLE 0.25 TARGETTYPE 2 }"
            " LIGHT { NAME \"l2\" TYPE \"Directional\" COLOR 2.0 -1.0 0.999 }"
            " LIGHT { NAME \"l3\" TYPE \"SoftSpot\" } LIGHT { NAME \"l4\" TYPE \"Point\" }"));
  auto* l1 = static_cast<LightEntity*>(entity("l1"));
  ASSERT_NE(l1, nullptr);
  const ZColor c1 = l1->getColor();
  EXPECT_EQ(c1.m_rgba.asAU8[0], 255);
  // 0.5 * 255 is 127.5, and the fraction is cut off.
  EXPECT_EQ(c1.m_rgba.asAU8[1], 127);
  EXPECT_EQ(c1.m_rgba.asAU8[2], 0);
  // COLOR has three components; alpha is set to full without being in the file.
  EXPECT_EQ(c1.m_rgba.asAU8[3], 255);
  EXPECT_EQ(l1->geteType(), LightEntity::eAmbient);
  EXPECT_EQ(l1->getRadius(), 7.0f);
  EXPECT_EQ(l1->getConeAngle(), 0.25f);
  EXPECT_EQ(l1->getTargetType(), 2);
  const ZColor c2 = static_cast<LightEntity*>(entity("l2"))->getColor();
  EXPECT_EQ(c2.m_rgba.asAU8[0], 255);  // 2.0 clamped
  EXPECT_EQ(c2.m_rgba.asAU8[1], 0);    // -1.0 clamped
  EXPECT_EQ(c2.m_rgba.asAU8[2], 254);  // 254.745 rounded down
  EXPECT_EQ(static_cast<LightEntity*>(entity("l3"))->geteType(), LightEntity::eSoftSpotLight);
  EXPECT_EQ(static_cast<LightEntity*>(entity("l4"))->geteType(), LightEntity::ePoint);
  EXPECT_EQ(entity("l1")->getType(), SceneEntity::ENTITY_LIGHT);
  // The first pass's builder registered all four.
  EXPECT_EQ(m_level->getLightRegistry()->getList().getNumItems(), 4);
}

TEST_F(Records, ALightRepeatedInALaterPassIsAddedAndRegisteredAgain) {
  const std::string second = file("LIGHT { NAME \"lamp\" TYPE \"Point\" } SOUND { NAME \"hum\" }");
  load(file("LIGHT { NAME \"lamp\" TYPE \"Point\" } SOUND { NAME \"hum\" }"), &second);
  EXPECT_EQ(named("lamp"), 2);
  EXPECT_EQ(named("hum"), 1);
  // The light is in the registry once for each pass, in step with the two entities in the zone.
  // The sound beside it shows the other rule, with its repeat dropped.
  EXPECT_EQ(m_level->getLightRegistry()->getList().getNumItems(), 2);
}

TEST_F(Records, FieldsAKindDoesNotTakeFailTheRecord) {
  struct Case {
    const char* record;
    const char* line;
  };
  // TYPE words are matched with their case, so "point" and "closed" fail, while names are
  // lower-cased. RADIUS is a light's field and OUTERRADIUS a sound's, and each is refused in the
  // other's record. Vectors must be complete: POSITION 1 2 runs into the closing brace where its
  // third number should be.
  const Case cases[] = {
      {"LIGHT { NAME \"l\" TYPE \"point\" }", "light TYPE \"point\" is none of Point, Spot, SoftSpot, Ambient, Directional"},
      {"PATH { NAME \"p\" TYPE \"closed\" }", "path TYPE \"closed\" is neither Closed nor Open"},
      {"SOUND { NAME \"s\" RADIUS 5 }", "\"RADIUS\" is not accepted in a SOUND record"},
      {"LIGHT { NAME \"l\" OUTERRADIUS 5 }", "\"OUTERRADIUS\" is not accepted in a LIGHT record"},
      {"SOUND { NAME \"s\" VOLUME loud }", "VOLUME needs a number"},
      {"OBJECT { NAME \"o\" POSITION 1 2 }", "POSITION needs three numbers"},
      {"OBJECT { NAME o }", "NAME: a quoted name is missing"},
      {"WAYPOINT NAME \"w\" }", "a WAYPOINT record has no opening brace"},
      {"DOORTRIGGER { NAME \"d\" POINT1 1 2 }", "POINT1 needs three numbers"},
      {"TRIGGER { NAME \"t\" RESOURCE \"x\" }", "\"RESOURCE\" is not accepted in a TRIGGER record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const std::string out = load(file(c.record));
    EXPECT_TRUE(contains(out, c.line)) << out;
    EXPECT_TRUE(contains(out, "Error - LevelLoader::LoadeLevel has failed\n"));
    // The failed record is the file's only one, so an empty list shows that a half-filled entity
    // is not added.
    EXPECT_EQ(m_level->findZone(ZSizedString<32>("a"))->getEntityList()->getList().getNumItems(), 0);
    Level::killInstance();
  }
}

TEST_F(Records, SpawnFlagsThatAreNoNumberKeepTheirValue) {
  // "yes" has to be consumed although it sets nothing; otherwise it would be read as the next
  // keyword and RESPAWN would not be reached. FOR_NPC 7 shows that a number other than 1 also
  // turns a flag on.
  const std::string out = load(file("SPAWNPOINT { NAME \"s\" FOR_PLAYER 1 START yes RESPAWN 0 FOR_NPC 7 }"));
  EXPECT_TRUE(contains(out, "Level File Reading Complete"));
  auto* s = static_cast<SpawnPointEntity*>(entity("s"));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isForPlayerUse());
  EXPECT_FALSE(s->isStart());  // "yes" consumed, the flag kept
  EXPECT_FALSE(s->isReSpawn());
  EXPECT_TRUE(s->isForNPCUse());
}

TEST_F(Records, SoundFieldsGoToTheirSetters) {
  load(file("SOUND { NAME \"s\" SOUNDNAME \"Hum\" SOUNDINDEX 3 OUTERRADIUS 900 INNERRADIUS 1000 VOLUME 80 REVERB 5 }"
            " AMBIENTSOUND { NAME \"a\" BANKNAME \"Weather\" VOLUME 20 }"));
  auto* s = static_cast<SoundEntity*>(entity("s"));
  // The sound name is lower-cased on the way in, while the bank name at the end of this test keeps
  // its capital.
  EXPECT_STREQ(s->getResourceReference().getAsChar(), "hum");
  EXPECT_EQ(s->getBankIndex(), 3);
  EXPECT_EQ(s->getOuterRadius(), 900.0f);
  EXPECT_EQ(s->getInnerRadius(), 1000.0f);  // not compared with the outer radius
  EXPECT_EQ(s->getVolume(), 80);
  EXPECT_EQ(s->getReverb(), 5);
  auto* a = static_cast<SoundAmbientEntity*>(entity("a"));
  EXPECT_STREQ(a->getBankName().getAsChar(), "Weather");
}

// The undefined-entity record has no keyword of its own: this loader reads
// TRIGGER records with it.
class UndefinedByTrigger : public leveltext::TextLevelLoader {
 public:
  bool readTriggerEntity(StreamReader& reader, LevelBuilder& builder,
                         const LevelLoaderComponentFactory& factory) override {
    // The caller has matched the keyword TRIGGER by now, and both readers take the same arguments,
    // so the call can be passed straight on.
    return readUndefinedEntity(reader, builder, factory);
  }
};

TEST(UndefinedRecords, OnlyTheFirstTwoFieldsAreReadAndTheRestSkipped) {
  UndefinedByTrigger loader;
  QuimblesLevelLoaderComponentFactory factory;
  // For u1, NAME and POSITION are the two fields read. The skipping after them has to count
  // braces: stopping at the one that closes FOO would leave 9 and a stray brace in the entity
  // list. In the third record, PROPERTIES comes first and there is no NAME, so it gets the
  // generated name uentity0.
  loader.setFile(1, file("TRIGGER { NAME \"u1\" POSITION 1 2 3 PROPERTIES 8 FOO { BAR } 9 }"
                         " TRIGGER { NAME \"u2\" } TRIGGER { PROPERTIES 8 } WAYPOINT { NAME \"w\" }"));
  Level* level = nullptr;
  const std::string out = doubles::printed([&] { level = loader.loadLevel(1, factory, nullptr); });
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(contains(out, "Read Undefined Entity: u1\n")) << out;
  EXPECT_TRUE(contains(out, "Level File Reading Complete"));
  SceneEntity* u1 = level->findSceneEntity(ZSizedString<32>("u1"));
  ASSERT_NE(u1, nullptr);
  EXPECT_NE(dynamic_cast<UndefinedEntity*>(u1), nullptr);
  EXPECT_EQ(u1->getPosition(), ZVec3(1, 2, 3));
  EXPECT_EQ(u1->getProperties(), 0x800018u);  // PROPERTIES was skipped; hidden
  EXPECT_FALSE(u1->isRenderable());
  EXPECT_NE(level->findSceneEntity(ZSizedString<32>("u2")), nullptr);
  EXPECT_NE(level->findSceneEntity(ZSizedString<32>("uentity0")), nullptr);
  // The waypoint comes after all the skipped text, so finding it shows that each record ended at
  // its own closing brace.
  EXPECT_NE(level->findSceneEntity(ZSizedString<32>("w")), nullptr);
  // This test has no fixture to release the level, so it does so itself once the last lookup is
  // done.
  Level::killInstance();
}

}  // namespace
