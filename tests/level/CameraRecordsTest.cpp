// The camera records of the level file: the class each makes, its banner,
// where it is placed, what a later pass does with a name the level holds,
// each kind's fields, and the rail camera's control-point list with its
// limits.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "CameraZone.h"
#include "CrigwickCamera.h"
#include "DebugMenu.h"
#include "GameTimer.h"
#include "Level.h"
#include "PeggedCamera.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "RailCamera.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"
#include "VSpline.h"
#include "WumpelCamera.h"
#include "Zone.h"
#include "support/EntityDoubles.h"
#include "support/LevelText.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Wraps the records in the smallest level used here: one zone, named "a". inZone() and the failure
// checks look that zone up by name, so the name must stay the same in all of them.
std::string file(const std::string& records) {
  return "LEVEL \"t\" { ZONELIST 1 { ZONE \"a\" { ENTITYLIST { " + records + " } } } }";
}

class CameraRecords : public testing::Test {
 protected:
  // Every load in these tests starts from fresh singletons, and tests that load more than once
  // call this between loads. m_level is not cleared here, so entity(), inZone() and inLevel() must
  // not be used again until the next load() has set it.
  static void resetAll() {
    Level::killInstance();
    SorbelCameraManager::destroyInstanceForTest();
    DebugMenu::destroyInstanceForTest();
  }
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }

  // Returns what the loader printed and leaves the level in m_level. With a second text, the level
  // from the first call is handed to another loadLevel(), so records there meet names the level
  // already holds. A failed load can still leave a level behind, as the failure tests read its
  // lists, so success is judged by the printed text and not by m_level.
  std::string load(const std::string& lvl, const std::string* lv2 = nullptr) {
    leveltext::TextLevelLoader loader;
    loader.setFile(1, lvl);
    if (lv2) loader.setFile(2, *lv2);
    return doubles::printed([&] {
      m_level = loader.loadLevel(1, m_factory, nullptr);
      if (m_level && lv2) loader.loadLevel(1, m_factory, m_level);
    });
  }
  // Gives null when the level has no entity of that name, which the tests use to show that a
  // record made nothing. m_level itself must be set.
  SceneEntity* entity(const char* name) { return m_level->findSceneEntity(ZSizedString<32>(name)); }
  // Entities of that name in the zone's list and in the level's own.
  static int count(EntityList* list, const char* name) {
    // A lookup by name gives one entity and cannot tell one from two, so duplicates are counted
    // over the whole list. Each comparison adds 0 or 1.
    int n = 0;
    for (ZSListIterator<SceneEntity*> it(list->getList()); !it.isDone(); it.next())
      n += it.currentItem()->getName() == name;
    return n;
  }
  int inZone(const char* name) { return count(m_level->findZone(ZSizedString<32>("a"))->getEntityList(), name); }
  int inLevel(const char* name) { return count(m_level->getEntityList(), name); }

  QuimblesLevelLoaderComponentFactory m_factory;
  // Set by load() and never deleted by the fixture.
  Level* m_level = nullptr;
};

TEST_F(CameraRecords, EachKindIsMadeNamedPlacedAndDeduplicatedByItsRule) {
  struct Case {
    const char* keyword;
    const char* fields;  // besides NAME "x"
    const char* banner;
    // A reference is enough, since the objects typeid yields live as long as the program.
    const std::type_info& kind;
    bool global;
    int afterSecondPass;  // entities named x: 1 dropped, 2 kept
  };
  const Case cases[] = {
      {"RAILCAMERA", "VERTEXLIST 2 { VTX 0 0 0 VTX 100 0 0 }", "Read Rail Camera: x\n", typeid(RailCamera), false, 1},
      {"PEGGEDCAMERA", "CAMERAPOSITION 1 2 3", "Read Pegged Camera: x\n", typeid(PeggedCamera), false, 2},
      {"STANDARDCAMERA", "RADIUS 40", "Read Standard Camera: x\n", typeid(StandardCamera), true, 1},
      {"CAMERAZONE", "ATTRIBUTES 1 2 3", "Read Camera Zone: x\n", typeid(CameraZone), false, 1},
      {"CRIGWICKCAMERA", "DISTANCE 5", "Read Crig Wick Camera: x\n", typeid(CrigwickCamera), true, 1},
      {"WUMPELCAMERA", "ALTITUDE 5", "Read Wumpel Camera: x\n", typeid(WumpelCamera), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    // Both passes get the same record, so the second always brings a name that is taken. For the
    // first case it reads RAILCAMERA { NAME "x" VERTEXLIST 2 { VTX 0 0 0 VTX 100 0 0 } }.
    const std::string record = std::string(c.keyword) + " { NAME \"x\" " + c.fields + " }";
    const std::string second = file(record);
    const std::string out = load(file(record), &second);
    EXPECT_TRUE(contains(out, c.banner)) << out;
    // The output covers both passes, so a duplicate that is dropped must not be reported as an
    // error either.
    EXPECT_FALSE(contains(out, "Error")) << out;
    SceneEntity* x = entity("x");
    // Has to stop the test here, because typeid on a dereferenced null pointer throws.
    ASSERT_NE(x, nullptr);
    // Compares the exact dynamic class. A dynamic_cast would also accept a class derived from the
    // expected one.
    EXPECT_EQ(typeid(*x), c.kind);
    EXPECT_FALSE(x->isRenderable());
    EXPECT_EQ(x->isGlobalEntity(), c.global);
    // Global ones go to the level's list, the others to the zone's.
    EXPECT_EQ(c.global ? inLevel("x") : inZone("x"), c.afterSecondPass);
    // The standard and bonus cameras hold both roles, and a dropped
    // duplicate took none of them away.
    SorbelCameraManager* manager = SorbelCameraManager::instance();
    if (c.global) {
      EXPECT_EQ(manager->getpDefaultCamera(), x);
      EXPECT_EQ(manager->getpCurrentCamera(), x);
    }
    // Without this the next kind's "x" would meet the one just made, and the counts would no
    // longer be 1 or 2 by the kind's own rule.
    resetAll();
  }
}

TEST_F(CameraRecords, RailControlPoints) {
  struct Case {
    const char* what;
    const char* list;
    const char* line;  // none: read
  };
  // The counts 0 and 4097 lie just outside the accepted range on either side. The 4097 case also
  // holds only one VTX, yet the expected line is the one about the range, not the one about a
  // count that does not match.
  const Case cases[] = {
      {"four of four", "VERTEXLIST 4 { VTX 0 0 0 VTX 100 0 0 VTX 200 0 0 VTX 300 0 0 }", nullptr},
      {"five of four", "VERTEXLIST 4 { VTX 0 0 0 VTX 100 0 0 VTX 200 0 0 VTX 300 0 0 VTX 400 0 0 }",
       "Path vertex list count did not match file"},
      {"three of four", "VERTEXLIST 4 { VTX 0 0 0 VTX 100 0 0 VTX 200 0 0 }", "Path vertex list count did not match file"},
      {"none", "", "rail camera \"r\" has no VERTEXLIST"},
      {"-1", "VERTEXLIST -1 { }", "rail camera \"r\": VERTEXLIST count -1 is outside 1 to 4096"},
      {"0", "VERTEXLIST 0 { }", "rail camera \"r\": VERTEXLIST count 0 is outside 1 to 4096"},
      {"4097", "VERTEXLIST 4097 { VTX 0 0 0 }", "rail camera \"r\": VERTEXLIST count 4097 is outside 1 to 4096"},
      {"5000", "VERTEXLIST 5000 { }", "rail camera \"r\": VERTEXLIST count 5000 is outside 1 to 4096"},
      {"2^31 - 1", "VERTEXLIST 2147483647 { }",
       "rail camera \"r\": VERTEXLIST count 2147483647 is outside 1 to 4096"},
      {"not a number", "VERTEXLIST many { }", "VERTEXLIST without its count"},
      {"no brace", "VERTEXLIST 1 VTX 0 0 0", "VERTEXLIST has no opening brace"},
      {"another keyword", "VERTEXLIST 1 { CVTX 0 0 0 }", "\"CVTX\" is not accepted in a VERTEXLIST"},
      {"a short VTX", "VERTEXLIST 1 { VTX 0 0 }", "VTX needs three numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = load(file(std::string("RAILCAMERA { NAME \"r\" RADIUS 75 ") + c.list + " }"));
    // The cast gives null both for a missing entity and for one of another class, so the failing
    // cases need only one check.
    auto* rail = dynamic_cast<RailCamera*>(entity("r"));
    // Only the first case has no line; it is the one list that must be read without an error.
    if (!c.line) {
      EXPECT_FALSE(contains(out, "Error")) << out;
      ASSERT_NE(rail, nullptr);
      EXPECT_EQ(rail->getControlPointsNum(), 4);
      EXPECT_EQ(rail->getRadius(), 75.0f);
      // The rail is built through the four points: 3 x 8 + 1 nodes.
      ASSERT_NE(rail->getRail(), nullptr);
      EXPECT_EQ(rail->getRail()->getNodsNum(), 25);
      // Index 24 is the last of the 25 nodes, and it lies exactly on the fourth control point.
      EXPECT_EQ(rail->getRail()->getNode(24), ZVec3(300.0f, 0.0f, 0.0f));
      EXPECT_EQ(rail->getType(), SceneEntity::ENTITY_RAILCAM);
    } else {
      // A failure prints two things: the line that names the cause, and the loader's general one
      // that the load as a whole failed.
      EXPECT_TRUE(contains(out, c.line)) << out;
      EXPECT_TRUE(contains(out, "Error - LevelLoader::LoadeLevel has failed\n"));
      EXPECT_EQ(rail, nullptr);
    }
    resetAll();
  }
}

TEST_F(CameraRecords, FieldsGoToTheirSetters) {
  // One load holds all the records, with torvo ahead of the cameras so that there is a player for
  // the pegged camera to find. Each field has its own value, so a number that reaches the wrong
  // setter shows up.
  const std::string out =
      load(file("EMPTYOBJECT { NAME \"torvo\" RESOURCE \"block\" POSITION 5 0 5 }"
                " PEGGEDCAMERA { NAME \"peg\" RADIUS 150 CAMERAPOSITION -900 300 900 COLLISIONDATA { CSPHERE { RADIUS 150 } } }"
                " PEGGEDCAMERA { NAME \"small\" RADIUS 50 }"
                " CAMERAZONE { NAME \"cz\" ATTRIBUTES 60 200 300 COLLISIONDATA { CAABBOX { MIN -10 0 -10 MAX 10 20 10 } } }"
                " CRIGWICKCAMERA { NAME \"cw\" DISTANCE 1200 ALTITUDE 50 FOCUSPOINT 1 2 3 CENTERPOINT 4 5 6 }"));
  EXPECT_FALSE(contains(out, "Error")) << out;
  // static_cast checks nothing, so these lines rely on each record having made its own kind, which
  // the first test establishes.
  auto* peg = static_cast<PeggedCamera*>(entity("peg"));
  EXPECT_EQ(peg->getRadius(), 150.0f);
  EXPECT_EQ(peg->getPosition(), ZVec3(-900.0f, 300.0f, 900.0f));
  EXPECT_EQ(peg->getOriginalPosition(), ZVec3(-900.0f, 300.0f, 900.0f));
  // The zone being built is not the level's yet: the player is looked up
  // again when the camera first evolves.
  EXPECT_EQ(peg->getSubject(), nullptr);
  // Whatever the timer prints while it is made is captured and dropped, to keep it out of the
  // test's output.
  testing::internal::CaptureStdout();
  GameTimer timer(0);
  testing::internal::GetCapturedStdout();
  peg->evolve(timer);
  EXPECT_EQ(peg->getSubject(), entity("torvo"));
  EXPECT_EQ(peg->getType(), SceneEntity::ENTITY_PEGGEDCAM);
  // The 150 of "peg" is kept as written, while the 50 given here is too small to stay and comes
  // out as 600.
  EXPECT_EQ(static_cast<PeggedCamera*>(entity("small"))->getRadius(), 600.0f);  // made 600 at initialize
  auto* zone = static_cast<CameraZone*>(entity("cz"));
  // The three ATTRIBUTES are taken in the order altitude, near bound, far bound: 60, 200, 300.
  EXPECT_EQ(zone->getCameraAltitude(), 60.0f);
  EXPECT_EQ(zone->getNearBound(), 200.0f);
  EXPECT_EQ(zone->getFarBound(), 300.0f);
  ASSERT_NE(zone->getBoundingVolume(), nullptr);
  auto* crigwick = static_cast<CrigwickCamera*>(entity("cw"));
  EXPECT_EQ(crigwick->getfDistance(), 1200.0f);
  EXPECT_EQ(crigwick->getfAltitude(), 50.0f);
  EXPECT_EQ(crigwick->getvFocusPoint(), ZVec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(crigwick->getvCenter(), ZVec3(4.0f, 5.0f, 6.0f));
  // The level goes with this, so none of the entity pointers taken above may be used below it.
  resetAll();

  load(file("WUMPELCAMERA { NAME \"w\" DISTANCE 500 ALTITUDE 300 }"));
  auto* wumpel = static_cast<WumpelCamera*>(entity("w"));
  EXPECT_EQ(wumpel->getfDistance(), 500.0f);
  // DISTANCE is the straight line and ALTITUDE the height, so the horizontal part is the square
  // root of 500 x 500 - 300 x 300, which is 400 and goes on x.
  EXPECT_EQ(wumpel->getPosition(), ZVec3(400.0f, 300.0f, 0.0f));  // placed at initialize
}

TEST_F(CameraRecords, TheStandardCameraIsGlobalWhateverItsProperties) {
  load(file("STANDARDCAMERA { NAME \"f\" PROPERTIES 8 }"));
  SceneEntity* camera = entity("f");
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->isGlobalEntity());
  // Each check masks a single flag, so the other bits of the properties may change without failing
  // this test.
  EXPECT_NE(camera->getProperties() & SceneEntity::PROPERTY_NO_PREDICTION, 0u);
  EXPECT_EQ(camera->getProperties() & SceneEntity::PROPERTY_SOLID, 0u);
  EXPECT_EQ(camera->getProperties() & SceneEntity::PROPERTY_WORLD_SPACE_VOLUMES, 0u);
}

// A bonus camera after the follow camera: the bonus camera takes both roles
// and the follow camera leaves the level.
TEST_F(CameraRecords, ABonusCameraReplacesTheFollowCamera) {
  load(file("STANDARDCAMERA { NAME \"f\" } CRIGWICKCAMERA { NAME \"cw\" }"));
  // The follow camera is not merely relieved of its roles; it can no longer be found in the level
  // at all.
  EXPECT_EQ(entity("f"), nullptr);
  SceneEntity* bonus = entity("cw");
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  EXPECT_EQ(manager->getpDefaultCamera(), bonus);
  EXPECT_EQ(manager->getpCurrentCamera(), bonus);
}

TEST_F(CameraRecords, ValuesThatCannotBeReadFailTheRecord) {
  struct Case {
    const char* record;
    const char* line;
  };
  // Two sorts of failure: a value that is missing or not a number, and a keyword the kind does not
  // take. CAMERAPOSITION and FOCUSPOINT are accepted in other camera records, so acceptance is
  // decided per kind and not by one shared list.
  const Case cases[] = {
      {"STANDARDCAMERA { NAME \"f\" RADIUS wide }", "RADIUS needs a number"},
      {"STANDARDCAMERA { NAME \"f\" CAMERAPOSITION 1 2 3 }", "\"CAMERAPOSITION\" is not accepted in a STANDARDCAMERA record"},
      {"CAMERAZONE { NAME \"z\" ATTRIBUTES 60 200 }", "ATTRIBUTES needs three numbers"},
      {"PEGGEDCAMERA { NAME \"p\" RADIUS x }", "RADIUS needs a number"},
      {"PEGGEDCAMERA { NAME \"p\" CAMERAPOSITION 1 2 }", "CAMERAPOSITION needs three numbers"},
      {"CRIGWICKCAMERA { NAME \"c\" FOCUSPOINT 1 2 }", "FOCUSPOINT needs three numbers"},
      {"CRIGWICKCAMERA { NAME \"c\" POSITION 1 2 3 }", "\"POSITION\" is not accepted in a CRIGWICKCAMERA record"},
      {"WUMPELCAMERA { NAME \"w\" DISTANCE far }", "DISTANCE needs a number"},
      {"WUMPELCAMERA { NAME \"w\" FOCUSPOINT 1 2 3 }", "\"FOCUSPOINT\" is not accepted in a WUMPELCAMERA record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const std::string out = load(file(c.record));
    EXPECT_TRUE(contains(out, c.line)) << out;
    EXPECT_TRUE(contains(out, "Error - LevelLoader::LoadeLevel has failed\n"));
    // Global cameras go to the level's list and the others to the zone's, so both must be empty to
    // show that no half-read camera was kept.
    EXPECT_EQ(m_level->getEntityList()->getList().getNumItems(), 0);
    EXPECT_EQ(m_level->findZone(ZSizedString<32>("a"))->getEntityList()->getList().getNumItems(), 0);
    // A standard or bonus camera that fails must not be left holding the default role.
    EXPECT_EQ(SorbelCameraManager::instance()->getpDefaultCamera(), nullptr);
    resetAll();
  }
}

// Uses LevelLoaderComponentFactory directly and loads no level, so it stands outside the fixture.
TEST(CameraFactory, TheEngineFactoryMakesTheThreeCameras) {
  LevelLoaderComponentFactory factory;
  RailCamera* rail = factory.newRailCamera();
  PeggedCamera* pegged = factory.newPeggedCamera();
  StandardCamera* follow = factory.newStandardCamera();
  StandardCamera* another = factory.newStandardCamera();
  EXPECT_NE(rail, nullptr);
  EXPECT_NE(pegged, nullptr);
  ASSERT_NE(follow, nullptr);
  EXPECT_NE(follow, another);
  // No level takes these cameras over, so the test deletes them. It also destroys the two
  // singletons itself, as there is no TearDown() to do it.
  delete rail;
  delete pegged;
  delete follow;
  delete another;
  SorbelCameraManager::destroyInstanceForTest();
  DebugMenu::destroyInstanceForTest();
}

}  // namespace
