// The game's level loader: level names, the files of the three passes
// (development and disc forms), the RWBSP entries and the test level.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HostFiles.h"
#include "Level.h"
#include "LevelBuilder.h"
#include "QuimblesLevelLoader.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "RWSceneGeometry.h"
#include "SRBFilename.h"
#include "ZArchive.h"
#include "Zone.h"
#include "eekernel.h"
#include "support/EntityDoubles.h"
#include "support/LevelText.h"

namespace {

// The table index is the level number used elsewhere in these tests: slot 3 is "pgarage", so level
// 3 is looked for in levels/pgarage. Moving an entry would send a level number to another folder.
TEST(LevelNames, SlotsAndTheTestLevel) {
  const char* expected[30] = {"trainsim", "dreskflr", "corridor", "pgarage",  "pgaragec", "mainst",
                              "maindest", "sewers",   "torvoapt", "rooftop",  "garbage",  "basement",
                              "himilaya", "doormaze", "dmplst",   "dmwater",  "zibsroom", "",
                              "dreskfl2", "showdown", "crigwick", "cancat",   "closet",   "wumpel",
                              "vusk",     "",         "",         "",         "",         "test"};
  for (int i = 0; i < 30; ++i) EXPECT_STREQ(QuimblesLevelLoader::getLevelName(i).getAsChar(), expected[i]) << i;
  // 30 is one past the last slot and -1 is below the first; both get the same name as slot 29, so
  // a number outside the table ends at the test level and not at an error.
  EXPECT_STREQ(QuimblesLevelLoader::getLevelName(30).getAsChar(), "test");
  EXPECT_STREQ(QuimblesLevelLoader::getLevelName(-1).getAsChar(), "test");
}

TEST(LevelNames, ThePassDigitReplacesTheLastLetterOrTheOneBeforeTheVersion) {
  struct Case {
    const char* path;
    int pass;
    const char* expected;
  };
  // The third path ends in a ";1" version, so there the letter to replace is not the last
  // character but the one before the semicolon: LVL;1 with pass 2 becomes LV2;1.
  const Case cases[] = {
      {"host0:levels/pgarage/pgarage.lvl", 2, "host0:levels/pgarage/pgarage.lv2"},
      {"host0:levels/pgarage/pgarage.lvl", 3, "host0:levels/pgarage/pgarage.lv3"},
      {"cdrom0:\\LEVELS\\PGARAGE\\PGARAGE.LVL;1", 2, "cdrom0:\\LEVELS\\PGARAGE\\PGARAGE.LV2;1"},
  };
  for (const Case& c : cases) {
    // The name is edited in place, so each case needs a writable copy of its literal. One letter
    // is overwritten by one digit, so the length stays the same.
    char path[64];
    std::snprintf(path, sizeof path, "%s", c.path);
    QuimblesLevelLoader::setPassInFileName(path, c.pass);
    EXPECT_STREQ(path, c.expected);
  }
  // The disc form as the release build makes it.
  ZGString disc("levels/pgarage/pgarage.lvl");
  // Starting from the relative name with forward slashes, this ties the hand-written disc path
  // above to what the conversion really yields: device prefix, backslashes, capitals and version.
  SRBFilename::convertToDevicePath(disc, true);
  char path[64];
  std::snprintf(path, sizeof path, "%s", disc.getAsChar());
  QuimblesLevelLoader::setPassInFileName(path, 2);
  EXPECT_STREQ(path, "cdrom0:\\LEVELS\\PGARAGE\\PGARAGE.LV2;1");
}

// Pass files of level 3 under a data root of their own.
class PassFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique folder name over the six X's, so this has to be an array and not a
    // pointer to a literal.
    char folder[] = "/tmp/quimbles-passes-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_root = folder;
    mkdir((m_root + "/levels").c_str(), 0755);
    mkdir((m_root + "/levels/pgarage").c_str(), 0755);
    mkdir((m_root + "/levels/test").c_str(), 0755);
    write("levels/pgarage/pgarage.lvl", "first");
    // No .lv3 is written, which makes pass 3 the case of a file that is not there.
    write("levels/pgarage/pgarage.lv2", "second");
    write("levels/test/test.lvl", "test level");
    eeKernelResetForTest();
    host::filesSetDataRoot(m_root.c_str());
  }
  void TearDown() override {
    // The data root is given up before its folder is deleted, so no later test is left pointing at
    // a path that is gone.
    host::filesSetDataRoot(nullptr);
    eeKernelResetForTest();
    const int removed = std::system(("rm -rf '" + m_root + "'").c_str());
    (void)removed;
  }
  // The folders must exist already, as fopen makes the file but not the directories above it.
  void write(const std::string& relative, const std::string& text) {
    std::FILE* f = std::fopen((m_root + "/" + relative).c_str(), "wb");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  // The text of the pass's file, or "(none)".
  std::string pass(uint32_t level, int n) {
    QuimblesLevelLoader loader;
    // A null result means the pass has no file. Otherwise the archive comes back ready to read,
    // and the caller has to close and delete it.
    ZArchive* archive = loader.selectArchive(level, n);
    if (!archive) return "(none)";
    std::string text(static_cast<size_t>(archive->getTotalSize()), '\0');
    archive->serialize(&text[0], static_cast<int>(text.size()));
    archive->close();
    delete archive;
    return text;
  }
  std::string m_root;
};

// Level 3 gives the name "pgarage" and so levels/pgarage/pgarage.lvl; pass 2 turns the ending into
// .lv2 and pass 3 into .lv3. Numbers outside the table go through the name "test" to
// levels/test/test.lvl.
TEST_F(PassFiles, EachPassOpensItsFile) {
  EXPECT_EQ(pass(3, 1), "first");
  EXPECT_EQ(pass(3, 2), "second");
  EXPECT_EQ(pass(3, 3), "(none)");
  EXPECT_EQ(pass(30, 1), "test level");
  EXPECT_EQ(pass(0xFFFFFFFFu, 1), "test level");  // -1
  EXPECT_EQ(pass(17, 1), "(none)");               // an empty slot: levels//.lvl
}

// Scene geometry that notes the names it is given.
std::vector<std::string> g_worlds;
class NotedGeometry : public RWSceneGeometry {
 public:
  bool setResourceReference(const ZString& name) override {
    // The base class runs first, so the note holds the name as it was stored and not as it was
    // given.
    const bool set = RWSceneGeometry::setResourceReference(name);
    g_worlds.push_back(getResourceReference().getAsChar());
    return set;
  }
};
// The loader makes its geometry through the factory, so this one override is enough to see the
// names; the other components stay the usual ones.
class NotingFactory : public QuimblesLevelLoaderComponentFactory {
 public:
  SceneGeometry* newSceneGeometry() const override { return new NotedGeometry(); }
};

// "room1.bsp" loses its ending. "room1.BSP" keeps it and is noted as "room1.bsp", so the ending is
// compared by case, before the name is put in lower case.
TEST(RWBspEntries, ANameLosesItsBspEndingOnly) {
  g_worlds.clear();
  leveltext::TextLevelLoader loader;
  NotingFactory factory;
  loader.setFile(1, R"(LEVEL "t" { ZONELIST 1 { ZONE "a" {
      SCENEGEOMETRY 4 { RWBSP "room1" RWBSP "room1.bsp" RWBSP "room1.BSP" RWBSP ".bsp" } } } })");
  Level* level = nullptr;
  const std::string out = doubles::printed([&] { level = loader.loadLevel(1, factory, nullptr); });
  ASSERT_NE(level, nullptr);
  EXPECT_NE(out.find("Reading BSP\n"), std::string::npos);
  // Four entries give three notes: the bare ".bsp" never reaches the geometry and shows only in
  // the printed report.
  EXPECT_EQ(g_worlds, (std::vector<std::string>{"room1", "room1", "room1.bsp"}));
  // An empty name after its ending is no file name.
  EXPECT_NE(out.find("RWBSP name \"\" is not a plain file name"), std::string::npos) << out;
  Level::killInstance();
}

TEST(TestLevel, AZoneWithGeometryAndACharacterTheBuilderDoesNotPlace) {
  QuimblesLevelLoader loader;
  QuimblesLevelLoaderComponentFactory factory;
  Level* level = factory.newLevel(29);
  Level::setInstance(level);
  LevelBuilder* builder = factory.newLevelBuilder();
  // The builder works on the level it is given, so this comes before constructTestLevel.
  builder->setLevel(level);
  bool built = false;
  const std::string out = doubles::printed([&] { built = loader.constructTestLevel(*builder, factory); });
  EXPECT_TRUE(built);
  EXPECT_NE(out.find("Global Entity List no longer supported."), std::string::npos);
  EXPECT_EQ(level->getZoneList().getNumItems(), 1);
  // The look-up by name finds nothing because the character was offered to the global entity list,
  // which the builder only answers with the message above.
  EXPECT_EQ(level->findSceneEntity(ZSizedString<32>("torvo")), nullptr);
  builder->endLevel();
  delete builder;
  EXPECT_TRUE(loader.constructTestLightingAndCamera());
  // The level goes first; the loader is a local and is destroyed after it, at the end of the test.
  Level::killInstance();
  // The character the builder left is the loader's to delete (a leak shows
  // in the sanitizer build otherwise).
}

}  // namespace
