// The level loader's passes and structure readers over small level files
// held in memory: nesting, counts, the later passes, the transform and
// property fields, scene geometry, the pass buffer, names that do not fit
// their fields, inline collision, and what happens to the objects of a
// failing file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CollisionOctree.h"
#include "CollisionSphere.h"
#include "HostTrace.h"
#include "Level.h"
#include "LevelBuilder.h"
#include "ObjectEntity.h"
#include "PathEntity.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "RWObjectEntity.h"
#include "RWSceneGeometry.h"
#include "SRBMemory.h"
#include "SceneGeometry.h"
#include "SpawnPointEntity.h"
#include "Zone.h"
#include "ZoneConnection.h"
#include "support/EntityDoubles.h"
#include "support/LevelText.h"

namespace {

// The game's factory with counted objects: every entity of an OBJECT record
// and every scene geometry counts itself while it lives.
struct Counts {
  int objects = 0;
  int geometry = 0;
};
// Global because the factory methods are const and the entities are destroyed by the level, out of
// the fixture's reach. Several loads in one test share it, so whatever outlives a killInstance
// shows in the later counts too.
Counts g_live;

class CountedObject : public RWObjectEntity {
 public:
  // The count goes up when the object is built and not when it joins a zone, so an object whose
  // record fails halfway is counted until it is deleted.
  CountedObject() { ++g_live.objects; }
  ~CountedObject() override { --g_live.objects; }
};
class CountedGeometry : public RWSceneGeometry {
 public:
  CountedGeometry() { ++g_live.geometry; }
  ~CountedGeometry() override { --g_live.geometry; }
};
// Both methods hand out a raw new pointer, and nothing in the tests deletes it: the loader or the
// level has to. The counts show whether that happened. The other kinds come from the game's
// factory unchanged.
class CountingFactory : public QuimblesLevelLoaderComponentFactory {
 public:
  ObjectEntity* newObjectEntity() const override { return new CountedObject(); }
  SceneGeometry* newSceneGeometry() const override { return new CountedGeometry(); }
};

// Each test loads one or more levels with load() and looks them up through zone() and entity().
// The loader is a member, so its files and its unique-name counter carry over from one load to the
// next within a test.
class LevelFiles : public testing::Test {
 protected:
  // Starts from zero so that a leak in one test is not reported again by the next.
  void SetUp() override { g_live = Counts(); }
  void TearDown() override {
    // The level has to go before the counts are read, because it owns the entities and geometry
    // that succeeded. What is left after that was owned by nobody.
    Level::killInstance();
    EXPECT_EQ(g_live.objects, 0) << "objects outlived their level";
    EXPECT_EQ(g_live.geometry, 0) << "geometry outlived its level";
  }

  // Runs the passes whose files are given (pass 1 first); what they
  // printed.
  std::string load(const std::string& lvl, const std::string& lv2 = "", bool withSecond = false) {
    // A null level passed to loadLevel starts again with file 1, which is why a test may call
    // load() repeatedly on the same loader. File 2 is set only on request, and m_second keeps its
    // old value when no second pass is run.
    m_loader.setFile(1, lvl);
    if (withSecond) m_loader.setFile(2, lv2);
    return doubles::printed([&] {
      m_level = m_loader.loadLevel(1, m_factory, nullptr);
      // If the first pass gave no level, this call would pass null and ask for a new level instead
      // of a second pass, so it is left out.
      if (m_level && withSecond) m_second = m_loader.loadLevel(1, m_factory, m_level);
    });
  }
  // Zones and entities are stored under lower-case names, so callers pass "hall" for a zone
  // written "Hall". m_level must not be null here.
  Zone* zone(const char* name) { return m_level->findZone(ZSizedString<32>(name)); }
  SceneEntity* entity(const char* name) { return m_level->findSceneEntity(ZSizedString<32>(name)); }
  // Counts the entities held by this zone itself; those of its sub-zones are in their own lists.
  static int entities(Zone* z) { return z->getEntityList()->getList().getNumItems(); }

  leveltext::TextLevelLoader m_loader;
  CountingFactory m_factory;
  Level* m_level = nullptr;
  Level* m_second = nullptr;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Printed when a pass fails partway. The level still comes back in that case, so the tests tell
// failure from success by this line or by the missing completion line, not by the pointer.
const char kFailed[] = "Error - LevelLoader::LoadeLevel has failed\n";

// ---- structure ---------------------------------------------------------------------------------

TEST_F(LevelFiles, ACountThatDoesNotMatchFailsAfterTheEntriesWereBuilt) {
  // The count is compared when the list ends, not while it is read: "c" is the third zone against
  // a count of 2 and is already in the level when the failure is reported.
  const std::string out = load(R"(LEVEL "t" { ZONELIST 2 { ZONE "a" { } ZONE "b" { } ZONE "c" { } } })");
  ASSERT_NE(m_level, nullptr);
  EXPECT_NE(zone("c"), nullptr);
  EXPECT_EQ(m_level->getZoneList().getNumItems(), 3);
  EXPECT_TRUE(contains(out, "a zone list of count 2 holds 3 zones"));
  EXPECT_TRUE(contains(out, kFailed));
  EXPECT_FALSE(contains(out, "Level File Reading Complete"));
}

TEST_F(LevelFiles, EachFaultEndsTheFileWhereItIsMet) {
  struct Case {
    const char* what;
    const char* file;
    const char* line;  // part of the failure line
    // A zone joins the level once its name has been read, before its opening brace is looked for.
    // The row without a brace therefore expects 1, while the row with an unquoted name expects 0.
    int zones;         // top-level zones built before it
  };
  // The rows go from the level section inward to records. Keywords are matched with their case,
  // unlike names, so "entitylist" is refused. The OBJ row shows that the keyword itself is taken
  // in a zone's collision and that its unquoted argument is what fails.
  const Case cases[] = {
      {"ENTITYLIST in the level section", R"(LEVEL "t" { ENTITYLIST { } })", "\"ENTITYLIST\" is not accepted in the level section", 0},
      {"an unquoted zone name", R"(LEVEL "t" { ZONELIST 1 { ZONE a { } } })", "zone name: a quoted name is missing", 0},
      {"a keyword in lower case", R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { entitylist { } } } })", "\"entitylist\" is not accepted in a zone section", 1},
      {"no opening brace", R"(LEVEL "t" { ZONELIST 1 { ZONE "a" ENTITYLIST } })", "zone \"a\" has no opening brace", 1},
      {"a count that is not a number", R"(LEVEL "t" { ZONELIST x { } })", "ZONELIST without its count", 0},
      {"the data ends", R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { )", "the data ended in a zone section", 1},
      {"GAMEUNIQUE", R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { ENTITYLIST { GAMEUNIQUE { } } } } })", "GAMEUNIQUE records are not read", 1},
      {"a RenderWare particle system", R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { ENTITYLIST { RWPARTICLESYSTEM { } } } } })",
       "RWPARTICLESYSTEM records are not read", 1},
      {"a rail camera without its points", R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { ENTITYLIST { RAILCAMERA { } } } } })",
       "rail camera \"uentity0\" has no VERTEXLIST", 1},
      {"an OBJ in a zone's collision", R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { COLLISIONDATA { OBJ x } } } })", "OBJ: a quoted name is missing", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = load(c.file);
    ASSERT_NE(m_level, nullptr);  // the level comes back whatever the file held
    EXPECT_TRUE(contains(out, c.line)) << out;
    EXPECT_TRUE(contains(out, kFailed));
    EXPECT_EQ(m_level->getZoneList().getNumItems(), c.zones);
    // The next row gets a level of its own, so its zone count holds nothing from this one.
    Level::killInstance();
  }
}

TEST_F(LevelFiles, AFileWithoutLevelGivesAnEmptyLevel) {
  // The ZONELIST stands outside any LEVEL section and is not read as a zone list: its banner stays
  // away and no zone is made, yet a level is returned.
  const std::string out = load("// nothing but a comment\nZONELIST 1 { }");
  ASSERT_NE(m_level, nullptr);
  EXPECT_EQ(m_level->getZoneList().getNumItems(), 0);
  EXPECT_TRUE(contains(out, "Reading Level File"));
  EXPECT_FALSE(contains(out, "Reading Zone List"));
  EXPECT_EQ(Level::existingInstance(), m_level);
}

TEST_F(LevelFiles, ZonesAFailureLeavesOpenBelongToTheLevel) {
  // The failure comes at BOGUS, two zones deep, with neither zone's closing brace reached. "kept"
  // was complete and had joined its zone; "lost" was still being filled.
  load(R"(LEVEL "t" { ZONELIST 1 { ZONE "outer" { ZONELIST 1 { ZONE "inner" { ENTITYLIST {
         OBJECT { NAME "kept" } OBJECT { NAME "lost" BOGUS 1 } } } } } } })");
  ASSERT_NE(zone("outer"), nullptr);
  ASSERT_NE(zone("inner"), nullptr);
  EXPECT_EQ(zone("inner")->getParentZone(), zone("outer"));
  // This list holds top-level zones only, so "inner" is not counted, although findZone reaches it
  // through its parent.
  EXPECT_EQ(m_level->getZoneList().getNumItems(), 1);
  EXPECT_NE(entity("kept"), nullptr);
  EXPECT_EQ(entity("lost"), nullptr);
  EXPECT_EQ(g_live.objects, 1);  // the failing record's object was destroyed
}

TEST_F(LevelFiles, ZonesNestAtMost64Deep) {
  // For depth 2 this opens z0, a ZONELIST and z1. The first closing step ends z1 with one brace,
  // and the next ends the ZONELIST and z0 with two. The last two braces close the outer ZONELIST
  // and the LEVEL.
  auto nested = [](int depth) {
    std::string file = "LEVEL \"t\" { ZONELIST 1 { ";
    for (int i = 0; i < depth; ++i) file += "ZONE \"z" + std::to_string(i) + "\" { " + (i + 1 < depth ? "ZONELIST 1 { " : "");
    for (int i = 0; i < depth; ++i) file += i == 0 ? "} " : "} } ";
    return file + "} }";
  };
  std::string out = load(nested(64));
  EXPECT_TRUE(contains(out, "Level File Reading Complete"));
  // Numbering starts at 0, so z63 is the 64th zone and the deepest one allowed.
  EXPECT_NE(zone("z63"), nullptr);
  Level::killInstance();
  out = load(nested(65));
  EXPECT_TRUE(contains(out, "zones nest deeper than 64"));
  // The zone beyond the limit is refused before it is added, and the 64 above it stay in the
  // level.
  EXPECT_EQ(zone("z64"), nullptr);
  EXPECT_NE(zone("z63"), nullptr);
  // The same limit in a later pass.
  Level::killInstance();
  // The first pass makes z0 to z63, so z64 is also unknown to the level. That the depth line is
  // what gets printed shows that the depth is checked before the name is looked up.
  out = load(nested(64), nested(65), true);
  EXPECT_TRUE(contains(out, "zones nest deeper than 64"));
}

TEST_F(LevelFiles, SceneGeometryCountsTheEntriesBeforeItsBrace) {
  std::string out = load(R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { SCENEGEOMETRY 1 { RWBSP "w1" } } } })");
  EXPECT_TRUE(contains(out, "Level File Reading Complete"));
  EXPECT_EQ(g_live.geometry, 1);
  Level::killInstance();
  out = load(R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { SCENEGEOMETRY 1 { RWBSP "w1" RWBSP "w2" } } } })");
  EXPECT_TRUE(contains(out, "a scene-geometry list of count 1 holds 2 entries"));
  // As with zones, the count of 1 is compared after both entries were built. They belong to the
  // zone by then and are deleted with the level.
  EXPECT_EQ(g_live.geometry, 2);  // both in the zone
  Level::killInstance();
  // A bad entry skips the rest of the section and fails.
  out = load(R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { SCENEGEOMETRY 2 { RWBSP w1 RWBSP "w2" } ENTITYLIST { } } } })");
  EXPECT_TRUE(contains(out, "RWBSP: a quoted name is missing"));
  EXPECT_FALSE(contains(out, "Reading Entity List"));
}

TEST_F(LevelFiles, LaterPassesFindZonesByLowerCaseNameAndFillThem) {
  const char* first = R"(LEVEL "t" { ZONELIST 1 { ZONE "Hall" { ABSOLUTEHEIGHT 100 RELATIVEHEIGHT 10
      ZONELIST 1 { ZONE "sub" { } } } } })";
  // An entity list stands on each side of the sub-zone, and a height field comes after it. This
  // separates two pieces of state: the zone whose section is open, which takes the heights, and
  // the zone named last, which takes the entities.
  std::string out = load(first, R"(LEVEL "t" { ZONELIST 1 { ZONE "HALL" { ABSOLUTEHEIGHT 200
      ENTITYLIST { OBJECT { NAME "one" } } ZONELIST 1 { ZONE "Sub" { } }
      ENTITYLIST { OBJECT { NAME "two" } } RELATIVEHEIGHT 20 } } })", true);
  ASSERT_EQ(m_second, m_level);
  EXPECT_EQ(zone("hall")->getCameraAbsoluteHeight(), 200.0f);
  EXPECT_EQ(zone("hall")->getCameraRelativeHeight(), 20.0f);  // the section's own zone
  EXPECT_EQ(entity("one")->getZone(), zone("hall"));
  // The zone of the last header stays after a sub-zone's section ends.
  EXPECT_EQ(entity("two")->getZone(), zone("sub"));
  EXPECT_EQ(entities(zone("sub")), 1);

  // A zone the first pass did not make fails the pass; what came before
  // stays.
  Level::killInstance();
  // The two zones are read in file order, so "before" is placed by the time "attic" is looked up
  // and "after" is never reached.
  out = load(first, R"(LEVEL "t" { ZONELIST 2 { ZONE "hall" { ENTITYLIST { OBJECT { NAME "before" } } }
      ZONE "attic" { ENTITYLIST { OBJECT { NAME "after" } } } } })", true);
  EXPECT_TRUE(contains(out, "zone \"attic\" is not in the level"));
  EXPECT_NE(entity("before"), nullptr);
  EXPECT_EQ(entity("after"), nullptr);
  // A pass that fails partway returns the level just as a complete one does; null is kept for a
  // pass that could not be read at all.
  EXPECT_EQ(m_second, m_level);
}

TEST_F(LevelFiles, ALaterPassesGeometryOctreesAndPortalsReachNoZoneAndAreDeleted) {
  const std::string out = load(R"(LEVEL "t" { ZONELIST 2 { ZONE "a" { } ZONE "b" { } } })",
                               R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { SCENEGEOMETRY 1 { RWBSP "w" }
      COLLISIONDATA { COLLISIONFILE "c" } ZONECONNECTIONLIST 1 { CONNECTION { TO "b" VTX 0 0 0 } } } } })",
                               true);
  EXPECT_TRUE(contains(out, "Level File Reading Complete"));
  // Checked while the level is still alive, so zero means the pass itself deleted the geometry and
  // did not leave it to the level.
  EXPECT_EQ(g_live.geometry, 0);
  EXPECT_EQ(zone("a")->getCollisionOctree(), nullptr);
  EXPECT_EQ(zone("a")->getConnectionList()->getNumItems(), 0);
}

TEST_F(LevelFiles, UniqueNamesCountOnAcrossThePasses) {
  // The waypoint has no NAME and takes number 0. The object's name equals the default once
  // lower-cased, so it counts as unnamed and takes number 1. The second pass goes on with 2
  // instead of starting over, which would give two entities the same name.
  load(R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { ENTITYLIST { WAYPOINT { } OBJECT { NAME "UNKNOWN" } } } } })",
       R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { ENTITYLIST { WAYPOINT { POSITION 1 2 3 } } } } })", true);
  EXPECT_NE(entity("uentity0"), nullptr);
  EXPECT_NE(dynamic_cast<ObjectEntity*>(entity("uentity1")), nullptr);  // "UNKNOWN" lower-cased is the default
  EXPECT_EQ(entity("uentity2")->getPosition(), ZVec3(1, 2, 3));
  // The generated name is spelled with capitals and lower-cased on its way into the entity, hence
  // the lookups of "uentity2" above.
  EXPECT_STREQ(m_loader.getUniqueName().getAsChar(), "UEntity3");
}

TEST_F(LevelFiles, TransformTakesSixteenNumbersAndSkipsTheRest) {
  // A trigger keeps the matrix as read (an object splits a scale out of it).
  load(R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { ENTITYLIST {
      TRIGGER { NAME "m" TRANSFORM { 1 2 3 4  5 6 7 8  9 10 11 12  13 14 15 16  17 } PROPERTIES 2 }
      OBJECT { NAME "h" PROPERTIES 0x2 } } } } })");
  SceneEntity* m = entity("m");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->getPosition(), ZVec3(13, 14, 15));
  EXPECT_EQ(m->getRotation().getSideVec(), ZVec3(1, 2, 3));
  EXPECT_EQ(m->getRotation().getForwardVec(), ZVec3(9, 10, 11));
  // The translation is moved out of the matrix into the position and cleared here, so it is not
  // held twice.
  EXPECT_EQ(m->getRotation().getTranslateVec(), ZVec3(0, 0, 0));
  // PROPERTIES is unsigned decimal: 2 is the global bit, 0x2 reads as 0.
  EXPECT_TRUE(m->isGlobalEntity());
  EXPECT_EQ(entity("h")->getProperties(), 0u);
  // A transform short of numbers fails the record and sets nothing.
  Level::killInstance();
  const std::string out = load(R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { ENTITYLIST {
      OBJECT { NAME "short" TRANSFORM { 1 2 3 } } } } } })");
  EXPECT_TRUE(contains(out, "TRANSFORM needs sixteen numbers"));
  // The object had been made when the transform failed. It never joins the zone and must be
  // deleted, which the count in TearDown checks.
  EXPECT_EQ(entity("short"), nullptr);
}

// ---- names, file names, counts ------------------------------------------------------------------

TEST_F(LevelFiles, NamesLongerThanTheirFieldFailWithTheFieldAndItsLimit) {
  // Each pair holds the longest name that fits a field and the shortest that does not: 23 and 24
  // for entity names, 31 and 32 for resources, sounds, zones, levels and collision files, 15 and
  // 16 for sound banks and worlds.
  const std::string n23(23, 'x'), n24(24, 'x'), n31(31, 'x'), n32(32, 'x'), n15(15, 'x'), n16(16, 'x');
  auto level = [](const std::string& body) { return "LEVEL \"t\" { ZONELIST 1 { ZONE \"a\" { " + body + " } } }"; };
  // Puts a record inside the entity list of zone "a", building on level(), so a row states nothing
  // but the part it tests.
  auto record = [&](const std::string& body) { return level("ENTITYLIST { " + body + " }"); };
  struct Case {
    std::string file;
    std::string line;  // empty: read
  };
  // The row with n15 and ".bsp" is 19 characters long and is still read, so the extension does not
  // count towards the world name's limit of 15. A name that is too long fails the file and is not
  // cut, since two cut names could become the same.
  const Case cases[] = {
      {record("OBJECT { NAME \"" + n23 + "\" }"), ""},
      {record("OBJECT { NAME \"" + n24 + "\" }"), "entity name \"xxxxxxxxxxxxxxxxxxxxxxxx\" is longer than 23 characters"},
      {record("OBJECT { RESOURCE \"" + n31 + "\" }"), ""},
      {record("OBJECT { RESOURCE \"" + n32 + "\" }"), "RESOURCE name \"" + n32 + "\" is longer than 31 characters"},
      {record("SOUND { SOUNDNAME \"" + n32 + "\" }"), "SOUNDNAME \"" + n32 + "\" is longer than 31 characters"},
      {record("AMBIENTSOUND { BANKNAME \"" + n15 + "\" }"), ""},
      {record("AMBIENTSOUND { BANKNAME \"" + n16 + "\" }"), "BANKNAME \"" + n16 + "\" is longer than 15 characters"},
      {"LEVEL \"t\" { ZONELIST 1 { ZONE \"" + n32 + "\" { } } }", "zone name \"" + n32 + "\" is longer than 31 characters"},
      {"LEVEL \"" + n32 + "\" { }", "level name \"" + n32 + "\" is longer than 31 characters"},
      {level("COLLISIONDATA { COLLISIONFILE \"" + n32 + "\" }"), "COLLISIONFILE name \"" + n32 + "\" is longer than 31 characters"},
      {level("ZONECONNECTIONLIST 1 { CONNECTION { TO \"" + n32 + "\" } }"), "TO zone name \"" + n32 + "\" is longer than 31 characters"},
      {level("SCENEGEOMETRY 1 { RWBSP \"" + n15 + ".bsp\" }"), ""},
      {level("SCENEGEOMETRY 1 { RWBSP \"" + n16 + "\" }"), "RWBSP name \"" + n16 + "\" is longer than 15 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string out = load(c.file);
    if (c.line.empty()) {
      EXPECT_TRUE(contains(out, "Level File Reading Complete")) << out;
    } else {
      EXPECT_TRUE(contains(out, c.line)) << out;
      EXPECT_FALSE(contains(out, "Level File Reading Complete"));
    }
    Level::killInstance();
  }
}

TEST_F(LevelFiles, WorldAndCollisionNamesArePlainFileNames) {
  // Separators of either slant, a device prefix and the parent directory are refused even where
  // the name would fit its field.
  for (const char* name : {"../up", "a/b", "a\\b", "host0:x", "..", ""}) {
    for (const char* item : {"SCENEGEOMETRY 1 { RWBSP \"%s\" }", "COLLISIONDATA { COLLISIONFILE \"%s\" }"}) {
      char body[128];
      // The name is filled in as an argument, so only the two fixed patterns of the inner loop act
      // as format strings. The longest result is well below the 128 characters of body.
      std::snprintf(body, sizeof body, item, name);
      SCOPED_TRACE(body);
      const std::string out = load(std::string("LEVEL \"t\" { ZONELIST 1 { ZONE \"a\" { ") + body + " } } }");
      EXPECT_TRUE(contains(out, "is not a plain file name")) << out;
      // The name is checked before anything is made from it, so there is no geometry to clean up.
      // The zone itself exists, because its header was read first.
      EXPECT_EQ(g_live.geometry, 0);
      EXPECT_EQ(zone("a")->getCollisionOctree(), nullptr);
      Level::killInstance();
    }
  }
}

TEST_F(LevelFiles, VertexListCountsAreCheckedBeforeRoomIsMade) {
  auto path = [](const std::string& list) {
    return "LEVEL \"t\" { ZONELIST 1 { ZONE \"a\" { ENTITYLIST { PATH { NAME \"p\" VERTEXLIST " + list + " } } } } }";
  };
  struct Case {
    std::string list;
    const char* line;
  };
  // The first two rows cannot be met by the text that is left, so they are refused before memory
  // is reserved for them. Counts that could fit are compared after reading and fail both ways,
  // with too many points and with too few. CVTX belongs to collision lists and is not taken as a
  // path point.
  const Case cases[] = {
      {"-1 { }", "VERTEXLIST count -1 does not fit the rest of the file"},
      {"2000000000 { VTX 0 0 0 }", "VERTEXLIST count 2000000000 does not fit the rest of the file"},
      {"2 { VTX 0 0 0 VTX 1 0 0 VTX 2 0 0 }", "Path vertex list count did not match file"},
      {"3 { VTX 0 0 0 VTX 1 0 0 }", "Path vertex list count did not match file"},
      {"2 { VTX 0 0 0 CVTX 1 0 0 }", "\"CVTX\" is not accepted in a VERTEXLIST"},
      {"1 VTX 0 0 0", "VERTEXLIST has no opening brace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const std::string out = load(path(c.list));
    EXPECT_TRUE(contains(out, c.line)) << out;
    // The path is dropped as a whole, without the points that were read correctly.
    EXPECT_EQ(entity("p"), nullptr);
    Level::killInstance();
  }
  // A closed path of one point takes its copy and its closing point.
  load(R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { ENTITYLIST { PATH { NAME "p" TYPE "Closed" VERTEXLIST 1 { VTX 4 5 6 } } } } } })");
  auto* p = static_cast<PathEntity*>(entity("p"));
  ASSERT_NE(p, nullptr);
  // One point read, one copy and one closing point make 3.
  EXPECT_EQ(p->getPointCount(), 3);
}

// ---- the pass's buffer and file -------------------------------------------------------------------

TEST_F(LevelFiles, TheFileIsReadIntoOneLargeBlockFreedBeforeThePassEnds) {
  // On a consumer console the buffer is the large-block store's temporary
  // buffer; freeing it leaves the resource arena's hint armed (no kit).
  SRBMemory::consumer = true;
  // Cleared first, so the value read after the load was set by this load.
  SRBMemory::xlma = 0;
  const std::string out = load(R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { } } })");
  // The hint is copied and both statics are put back before the checks, so later tests run with
  // the ordinary settings.
  const unsigned hintAfter = SRBMemory::xlma;
  SRBMemory::consumer = false;
  SRBMemory::xlma = 0;
  // Position 0 means that the buffer line is the first thing printed: the block is taken before
  // reading starts. 3145728 is 3 * 1024 * 1024.
  EXPECT_EQ(out.find("Static XLMA : Buffer 3145728\n"), 0u) << out;
  EXPECT_EQ(hintAfter, 2u) << "the buffer went back before loadLevel returned";
}

TEST_F(LevelFiles, AFileTheBufferCannotHoldIsNotRead) {
  // The text ends in an open line comment, so padding it with x changes the size and nothing in
  // the level.
  std::string big = R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { } } } // )";
  big.resize(3145729, 'x');
  std::string out = load(big);
  // Unlike a syntax error, a file that does not fit gives no level at all.
  EXPECT_EQ(m_level, nullptr);
  EXPECT_TRUE(contains(out, "3145729 bytes do not fit the 3145728-byte buffer"));
  // Exactly the buffer's size is read.
  big.resize(3145728, 'x');
  out = load(big);
  ASSERT_NE(m_level, nullptr);
  EXPECT_NE(zone("a"), nullptr);
}

TEST_F(LevelFiles, PassesWithoutAFileGiveNoLevel) {
  m_loader.setFile(1, R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { } } })");
  Level* level = nullptr;
  Level* second = nullptr;
  Level* third = nullptr;
  Level* fourth = nullptr;
  doubles::printed([&] {
    level = m_loader.loadLevel(1, m_factory, nullptr);
    // Only file 1 was set, so this call and the two after it find nothing and return null. The
    // pass number still moves on, which the list of files asked for shows below.
    second = m_loader.loadLevel(1, m_factory, level);
    third = m_loader.loadLevel(1, m_factory, level);
    fourth = m_loader.loadLevel(1, m_factory, level);
  });
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(third, nullptr);
  EXPECT_EQ(fourth, nullptr);
  EXPECT_EQ(m_loader.asked(), (std::vector<int>{1, 2, 3, 3}));  // a fourth call counts as the third
  // The engine's factory alone makes no level: nothing is asked for.
  leveltext::TextLevelLoader engineOnly;
  LevelLoaderComponentFactory engine;
  engineOnly.setFile(1, R"(LEVEL "t" { })");
  Level* none = nullptr;
  const std::string out = doubles::printed([&] { none = engineOnly.loadLevel(1, engine, nullptr); });
  EXPECT_EQ(none, nullptr);
  // The factory is asked for the level before a file is looked for, so file 1 stays untouched
  // although it was set.
  EXPECT_TRUE(engineOnly.asked().empty());
  EXPECT_TRUE(contains(out, "Error - LevelLoader::LoadLevel has failed to obtain a new Level class"));
}

// ---- inline collision -----------------------------------------------------------------------------

TEST_F(LevelFiles, InlineCollisionGoesToTheEntityWithItsVertices) {
  // CSPHERE becomes the bounding volume and TSPHERE the trigger volume. The CTRI numbers are
  // indices into the VERTEXLIST in front of them, so both triangles of t1 use the same three
  // vertices.
  const std::string out = load(R"(LEVEL "t" { ZONELIST 1 { ZONE "a" { ENTITYLIST {
      TRIGGER { NAME "t1" COLLISIONDATA { VERTEXLIST 3 { CVTX 0 0 0 CVTX 0 0 10 CVTX 10 0 0 }
        CSPHERE { POS 0 0 0 RADIUS 50 CTRI 0 1 2 1 0.5 } TSPHERE { POS 0 0 0 RADIUS 80 CTRI 0 1 2 1 0.5 } } }
      TRIGGER { NAME "t2" COLLISIONDATA { CSPHERE { RADIUS 5 } } COLLISIONDATA { TSPHERE { RADIUS 9 } } } } } } })");
  EXPECT_TRUE(contains(out, "Level File Reading Complete")) << out;
  SceneEntity* t1 = entity("t1");
  ASSERT_NE(t1, nullptr);
  auto* body = dynamic_cast<CollisionSphere*>(t1->getBoundingVolume());
  auto* trigger = dynamic_cast<CollisionSphere*>(t1->getTriggerVolume());
  ASSERT_NE(body, nullptr);
  ASSERT_NE(trigger, nullptr);
  // Each volume keeps vertices of its own for its triangle.
  ASSERT_NE(body->getAdoptedVertexArray(), nullptr);
  ASSERT_NE(trigger->getAdoptedVertexArray(), nullptr);
  // Each volume adopts its array, so sharing one between them would leave it with two owners.
  EXPECT_NE(body->getAdoptedVertexArray(), trigger->getAdoptedVertexArray());
  // Index 1 is the second vertex, CVTX 0 0 10, which gives z = 10.
  EXPECT_EQ((*trigger->getAdoptedVertexArray())[1]->z, 10.0f);
  // A second block without a hierarchy leaves the first's in place.
  SceneEntity* t2 = entity("t2");
  auto* kept = dynamic_cast<CollisionSphere*>(t2->getBoundingVolume());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->getRadius(), 5.0f);
  ASSERT_NE(t2->getTriggerVolume(), nullptr);
}

TEST_F(LevelFiles, InlineCollisionTheCollisionReaderRefusesFailsTheRecord) {
  struct Case {
    const char* block;
    const char* line;
    // Kept apart from the block because the last row must end inside its COLLISIONDATA; closing
    // braces after it would be taken as the block's own.
    const char* rest;  // the file after the block
  };
  // Five braces close the record, the entity list, the zone, the zone list and the level.
  const char kClose[] = " } } } } }";
  // The first row fails in the record reader, which wants the brace before it hands the block on.
  // The others fail in the collision reader, and the record reports those with one common line.
  const Case cases[] = {
      {"COLLISIONDATA CSPHERE { RADIUS 5 }", "COLLISIONDATA has no opening brace", kClose},
      {"COLLISIONDATA { CSPHERE { RADIUS nan } }", "the COLLISIONDATA block was not accepted", kClose},
      {"COLLISIONDATA { NONSENSE 1 }", "the COLLISIONDATA block was not accepted", kClose},
      {"COLLISIONDATA { CSPHERE { RADIUS 5 }", "the COLLISIONDATA block was not accepted", ""},  // the data ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    const std::string out = load(std::string("LEVEL \"t\" { ZONELIST 1 { ZONE \"a\" { ENTITYLIST { OBJECT { NAME \"o\" ") +
                                 c.block + c.rest);
    EXPECT_TRUE(contains(out, c.line)) << out;
    EXPECT_EQ(entity("o"), nullptr);
    Level::killInstance();
  }
}

}  // namespace
