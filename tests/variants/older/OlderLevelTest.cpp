// The older builds' level, zone and entity-list forms: the per-frame reset
// of the updated marks, the candidate searches for entity-to-entity
// collision (the level's by the entity-collision bit, the zone's by the
// bounding volume alone; the early build's zone form without the control
// list), and the level loader's choice of the level file over two passes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "CollisionSphere.h"
#include "EntityList.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "Level.h"
#include "LevelLoader.h"
#include "QuimblesLevelLoader.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "SceneEntity.h"
#include "SceneGeometry.h"
#include "ZArchive.h"
#include "ZBuildVariant.h"
#include "Zone.h"
#include "eekernel.h"
#include "support/EntityDoubles.h"

namespace {

using doubles::ProbeEntity;

constexpr uint32_t kEntityCollision = 0x400;
static_assert(SceneEntity::PROPERTY_ENTITY_COLLISION == kEntityCollision, "the older builds' entity-collision bit");

// Zones and entities of one test; the zones (and the level) own what is
// filed in them.
class CandidateSearch : public testing::Test {
 protected:
  void TearDown() override {
    // An entity filed twice is taken out of its second list first, so
    // that it is deleted once.
    for (auto& filed : m_secondFilings) filed.first->removeSceneEntity(filed.second);
    Level::killInstance();
  }

  // A new entity with properties and, when `volume`, a bounding sphere.
  ProbeEntity* entity(const char* name, uint32_t properties, bool volume = true) {
    ProbeEntity* e = new ProbeEntity(name);
    e->setProperties(properties);
    if (volume) {
      CollisionSphere* sphere = new CollisionSphere();
      sphere->setRadius(10.0f);
      e->setBoundingVolume(sphere, false);
    }
    return e;
  }
  // Files `e` in a second list as well (it is taken out again at the end).
  void fileAgain(EntityList* list, SceneEntity* e) {
    list->addSceneEntity(e);
    m_secondFilings.push_back({list, e});
  }
  static void nest(Zone& parent, Zone* child) {
    parent.addZone(child);
    child->setParentZone(&parent);
  }
  static std::vector<std::string> names(const ZSList<SceneEntity*>& list) {
    std::vector<std::string> out;
    for (ZSListIterator<SceneEntity*> it(list); !it.isDone(); it.next())
      out.push_back(it.currentItem()->getName().getAsChar());
    return out;
  }
  Level* level() {
    Level* l = new Level();
    Level::setInstance(l);
    return l;
  }

  std::vector<std::pair<EntityList*, SceneEntity*>> m_secondFilings;
};

TEST_F(CandidateSearch, TheLevelOffersItsActiveEntitiesWithTheBitAndAVolumeOnly) {
  Level* l = level();
  Zone* zone = new Zone();
  l->addZone(zone);
  ProbeEntity* subject = entity("torvo", kEntityCollision);
  // Rows: what the entity is; whether the level offers it.
  struct Row {
    const char* name;
    uint32_t properties;
    bool volume;
    bool offered;
  };
  const Row rows[] = {
      {"crate", kEntityCollision, true, true},
      {"nobit", 0, true, false},
      {"novolume", kEntityCollision, false, false},
      // Neither having moved this frame nor being inactive keeps it out.
      {"sleeper", kEntityCollision | SceneEntity::PROPERTY_SLEEPING, true, true},
  };
  std::vector<std::string> offered;
  for (const Row& row : rows) {
    ProbeEntity* e = entity(row.name, row.properties, row.volume);
    e->setbUpdatedFlag(true);
    e->setbCollisionEvolvedFlag(true);
    l->addSceneEntity(e);
    if (row.offered) offered.insert(offered.begin(), row.name);
  }
  l->addSceneEntity(subject);
  // A control entity with the bit is not in the level's active list.
  l->addSceneEntity(entity("control", kEntityCollision | SceneEntity::PROPERTY_CONTROL));
  // Entities of zones are never the level's candidates.
  zone->addSceneEntity(entity("inzone", kEntityCollision));

  ZSList<SceneEntity*> list(nullptr);
  l->getAllEntityColliders(list, subject);
  // Each at the head: the last walked comes first (the list is walked from
  // its head, the entity added last first).
  std::vector<std::string> expected(offered.rbegin(), offered.rend());
  EXPECT_EQ(names(list), expected);
}

TEST_F(CandidateSearch, ALevelWhoseEntitiesAreAllInZonesGivesNoCandidates) {
  Level* l = level();
  Zone* zone = new Zone();
  l->addZone(zone);
  zone->addSceneEntity(entity("a", kEntityCollision));
  zone->addSceneEntity(entity("b", kEntityCollision));
  ZSList<SceneEntity*> list(nullptr);
  l->getAllEntityColliders(list, nullptr);
  EXPECT_EQ(list.getNumItems(), 0);
}

TEST_F(CandidateSearch, AZoneOffersEveryEntityWithAVolumeWithoutAskingForTheBit) {
  Level* l = level();
  Zone* zone = new Zone();
  l->addZone(zone);
  ProbeEntity* subject = entity("torvo", kEntityCollision);
  zone->addSceneEntity(subject);
  zone->addSceneEntity(entity("nobit", 0));
  zone->addSceneEntity(entity("novolume", kEntityCollision, false));
  zone->addSceneEntity(entity("crate", kEntityCollision));

  ZSList<SceneEntity*> fromZone(nullptr), fromLevel(nullptr);
  zone->getAllEntityColliders(fromZone, subject);
  l->getAllEntityColliders(fromLevel, subject);
  // Walked crate, nobit (newest first), each put at the head.
  EXPECT_EQ(names(fromZone), (std::vector<std::string>{"nobit", "crate"}));
  EXPECT_EQ(fromLevel.getNumItems(), 0);

  // The same entity without the bit in the level's own list is no
  // candidate there.
  l->addSceneEntity(entity("global-nobit", 0));
  l->getAllEntityColliders(fromLevel, subject);
  EXPECT_EQ(fromLevel.getNumItems(), 0);
}

TEST_F(CandidateSearch, TheTreeIsSearchedDepthFirstAndAnEntityListedTwiceComesTwice) {
  Level* l = level();
  Zone* top = new Zone();
  l->addZone(top);
  Zone* inner = new Zone();
  nest(*top, inner);
  ProbeEntity* shared = entity("shared", 0);
  top->addSceneEntity(shared);
  top->addSceneEntity(entity("control", SceneEntity::PROPERTY_CONTROL));
  inner->addSceneEntity(entity("inner", 0));
  fileAgain(inner->getEntityList(), shared);

  ZSList<SceneEntity*> list(nullptr);
  top->getAllEntityColliders(list, nullptr);
  if constexpr (ZBuildVariant::kEarly) {
    // The oldest build's zone form walks the active lists only.
    EXPECT_EQ(names(list), (std::vector<std::string>{"inner", "shared", "shared"}));
  } else {
    // Walked: shared (top's active list), control, then inner's list
    // (shared, inner: newest first); each put at the head.
    EXPECT_EQ(names(list), (std::vector<std::string>{"inner", "shared", "control", "shared"}));
  }
}

TEST_F(CandidateSearch, TheResetClearsTheActiveListsOfAThreeDeepTreeAndNothingElse) {
  Level* l = level();
  Zone* top = new Zone();
  l->addZone(top);
  Zone* middle = new Zone();
  nest(*top, middle);
  Zone* bottom = new Zone();
  nest(*middle, bottom);
  std::vector<ProbeEntity*> active, control;
  for (Zone* zone : {top, middle, bottom}) {
    ProbeEntity* a = entity("active", 0);
    ProbeEntity* c = entity("control", SceneEntity::PROPERTY_CONTROL);
    zone->addSceneEntity(a);
    zone->addSceneEntity(c);
    active.push_back(a);
    control.push_back(c);
  }
  ProbeEntity* global = entity("global", 0);
  ProbeEntity* globalControl = entity("globalcontrol", SceneEntity::PROPERTY_CONTROL);
  l->addSceneEntity(global);
  l->addSceneEntity(globalControl);
  active.push_back(global);
  control.push_back(globalControl);
  for (ProbeEntity* e : active) {
    e->setbUpdatedFlag(true);
    e->setbCollisionEvolvedFlag(true);
  }
  for (ProbeEntity* e : control) e->setbUpdatedFlag(true);

  l->resetUpdated();
  for (ProbeEntity* e : active) {
    EXPECT_FALSE(e->getbUpdatedFlag());
    // Only the updated mark: the collision flag stays.
    EXPECT_TRUE(e->getbCollisionEvolvedFlag());
  }
  for (ProbeEntity* e : control) EXPECT_TRUE(e->getbUpdatedFlag());

  // The zone's own reset reaches its tree alone.
  for (ProbeEntity* e : active) e->setbUpdatedFlag(true);
  middle->resetUpdated();
  EXPECT_TRUE(active[0]->getbUpdatedFlag());
  EXPECT_FALSE(active[1]->getbUpdatedFlag());
  EXPECT_FALSE(active[2]->getbUpdatedFlag());
  EXPECT_TRUE(active[3]->getbUpdatedFlag());
}

// ---- the level file --------------------------------------------------------------------------

// Level files under a data root of their own, each holding its own path.
class LevelFiles : public testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/quimbles-older-levels-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_root = folder;
    mkdir((m_root + "/levels").c_str(), 0755);
    eeKernelResetForTest();
    host::filesSetDataRoot(m_root.c_str());
    // Only this root: the build's own overlay of the demo's files (its
    // level files among them) must not stand in for the test's.
    host::filesSetDataOverlay(m_root.c_str());
  }
  void TearDown() override {
    Level::killInstance();
    host::filesSetDataOverlay(nullptr);  // the build's default
    host::filesSetDataRoot(nullptr);
    eeKernelResetForTest();
    const int removed = std::system(("rm -rf '" + m_root + "'").c_str());
    (void)removed;
  }
  // Writes levels/<name>/<name>.<ending> holding `text` (its path when
  // empty).
  void write(const std::string& name, const std::string& ending, const std::string& text = "") {
    mkdir((m_root + "/levels/" + name).c_str(), 0755);
    const std::string relative = "levels/" + name + "/" + name + "." + ending;
    std::FILE* f = std::fopen((m_root + "/" + relative).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs((text.empty() ? relative : text).c_str(), f);
    std::fclose(f);
  }
  // The text of the chosen file, or "(none)".
  static std::string read(ZArchive* archive) {
    if (!archive) return "(none)";
    std::string text(static_cast<size_t>(archive->getTotalSize()), '\0');
    archive->serialize(&text[0], static_cast<int>(text.size()));
    archive->close();
    delete archive;
    return text;
  }
  static std::string choose(int level, bool secondPass) {
    QuimblesLevelLoader loader;
#if defined(QUIMBLES_VARIANT_EARLY)
    return read(loader.selectArchive(static_cast<uint32_t>(level), secondPass));
#else
    return read(loader.selectArchive(level, secondPass));
#endif
  }
  std::string m_root;
};

#if defined(QUIMBLES_VARIANT_OLD)
TEST_F(LevelFiles, TheOldBuildBuildsThePathFromTheNameTableForTwoPasses) {
  write("dreskflr", "lvl");
  write("dreskflr", "lv2");
  write("dreskflr", "lv3");
  write("test", "lvl");
  write("pgarage", "lvl");
  struct Row {
    int level;
    bool secondPass;
    const char* opened;
  };
  const Row rows[] = {
      {1, false, "levels/dreskflr/dreskflr.lvl"},
      {1, true, "levels/dreskflr/dreskflr.lv2"},
      {3, false, "levels/pgarage/pgarage.lvl"},
      {3, true, "(none)"},  // no .lv2 beside it
      {1000, false, "levels/test/test.lvl"},
      {-1, false, "levels/test/test.lvl"},
      {17, false, "(none)"},  // an empty name: levels//.lvl
  };
  for (const Row& row : rows) EXPECT_EQ(choose(row.level, row.secondPass), row.opened) << row.level;
}
#endif

#if defined(QUIMBLES_VARIANT_EARLY)
TEST_F(LevelFiles, TheEarlyBuildChoosesFromItsTwelvePaths) {
  const char* names[12] = {"trainsim", "dreskflr", "corridor", "pgarage",  "mainst",   "maindest",
                           "sewers",   "torvoapt", "garbage",  "basement", "himilaya", "zibsroom"};
  for (const char* name : names) {
    write(name, "lvl");
    write(name, "lv2");
  }
  write("test", "lvl");
  for (int i = 0; i < 12; ++i) {
    const std::string first = std::string("levels/") + names[i] + "/" + names[i] + ".lvl";
    EXPECT_EQ(choose(i, false), first) << i;
    EXPECT_STREQ(QuimblesLevelLoader::kEarlyLevelFiles[i], first.c_str());
  }
  EXPECT_EQ(choose(7, true), "levels/torvoapt/torvoapt.lv2");
  // Outside the table: nothing, not even the test level, and no file is
  // opened.
  host::traceClear();
  host::traceEnable(true);
  for (int level : {12, 13, 1000, -1}) {
    EXPECT_EQ(choose(level, false), "(none)") << level;
    EXPECT_EQ(choose(level, true), "(none)") << level;
  }
  host::traceEnable(false);
  for (const std::string& line : host::traceLines()) EXPECT_NE(line.rfind("sceOpen", 0), 0u) << line;
  // (A level of the table is opened through that call.)
  host::traceClear();
  host::traceEnable(true);
  EXPECT_EQ(choose(7, false), "levels/torvoapt/torvoapt.lvl");
  host::traceEnable(false);
  const std::vector<std::string> opened = host::traceLines();
  EXPECT_TRUE(!opened.empty() && opened.front().rfind("sceOpen(\"host0:levels/torvoapt/torvoapt.lvl\"", 0) == 0)
      << (opened.empty() ? "(no call)" : opened.front());
  host::traceClear();
}
#endif

TEST(OlderLevelFileName, TheSecondPassPatchesTheLetterBeforeADiscVersion) {
  const std::pair<const char*, const char*> cases[] = {
      {"host0:levels/dreskflr/dreskflr.lvl", "host0:levels/dreskflr/dreskflr.lv2"},
      {"cdrom0:\\LEVELS\\DRESKFLR\\DRESKFLR.LVL;1", "cdrom0:\\LEVELS\\DRESKFLR\\DRESKFLR.LV2;1"},
  };
  for (const auto& c : cases) {
    char path[64];
    std::snprintf(path, sizeof path, "%s", c.first);
    QuimblesLevelLoader::setPassInFileName(path, 2);
    EXPECT_STREQ(path, c.second);
  }
}

// The loader asks for the first file when it makes the level and for the
// second, through its SecondPass flag, when it reads into that level.
class NotingLoader : public QuimblesLevelLoader {
 public:
#if defined(QUIMBLES_VARIANT_EARLY)
  ZArchive* selectArchive(uint32_t levelNumber, bool secondPass) override {
#else
  ZArchive* selectArchive(int levelNumber, bool secondPass) override {
#endif
    asked.push_back(secondPass);
    return QuimblesLevelLoader::selectArchive(levelNumber, secondPass);
  }
  std::vector<bool> asked;
};

class WorldlessFactory : public QuimblesLevelLoaderComponentFactory {
 public:
  SceneGeometry* newSceneGeometry() const override { return new SceneGeometry(); }
};

TEST_F(LevelFiles, TheLoaderReadsTheFirstFileThenTheSecond) {
  write("dreskflr", "lvl", "LEVEL \"dreskflr\" { ZONELIST 1 { ZONE \"hall\" { ENTITYLIST {\n"
                           "  WAYPOINT { NAME \"first\" POSITION 1 2 3 } } } } }\n");
  write("dreskflr", "lv2", "LEVEL \"dreskflr\" { ZONELIST 1 { ZONE \"hall\" { ENTITYLIST {\n"
                           "  WAYPOINT { NAME \"second\" POSITION 4 5 6 } } } } }\n");
  NotingLoader loader;
  WorldlessFactory factory;
  testing::internal::CaptureStdout();
  Level* level = loader.loadLevel(1, factory, nullptr);
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(LevelLoader::SecondPass);
  EXPECT_EQ(loader.loadLevel(1, factory, level), level);
  EXPECT_TRUE(LevelLoader::SecondPass);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(loader.asked, (std::vector<bool>{false, true}));
  EXPECT_NE(level->findSceneEntity(ZSizedString<16>("first")), nullptr);
  EXPECT_NE(level->findSceneEntity(ZSizedString<16>("second")), nullptr);
}

TEST_F(LevelFiles, ALevelNumberWithoutAFileFailsThePass) {
  NotingLoader loader;
  WorldlessFactory factory;
  testing::internal::CaptureStdout();
  // The early build's 12 is outside its table; the old build's names
  // "himilaya", which this root lacks.
  EXPECT_EQ(loader.loadLevel(12, factory, nullptr), nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(loader.asked, (std::vector<bool>{false}));
}

}  // namespace
