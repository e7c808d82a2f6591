// The oldest build's package reader, which assembles the level's records in
// memory from the summary LEVELS/<level>/<level>.SUM and the loose files it
// names: the entries it takes, those it refuses (each with its line, the
// entry skipped whole, later entries still loaded), its capacities and its
// work buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Animation.h"
#include "HostFiles.h"
#include "KitBytes.h"
#include "RWLayerFixture.h"
#include "RWWad.h"
#include "WadFixture.h"
#include "ZCore.h"
#include "ZString.h"

namespace {

// Assertion reports are collected and the caller goes on, as in a build
// without a debugger attached; debug lines are collected too.
std::vector<std::string> g_asserts;
std::string g_lines;
bool collectAssert(char* report, int size, const char* expression, const char* message, const char*, int) {
  g_asserts.push_back(std::string(expression ? expression : "") + " | " + (message ? message : ""));
  std::snprintf(report, static_cast<size_t>(size), "%s", message ? message : "");
  return false;
}
void collectLine(const char* text) { g_lines += text; }
const ZCore::Platform kCollect = {collectAssert, collectLine};

class EarlyWadTest : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    start();
    host::filesSetDataRoot(m_tree.root().c_str());
    host::filesSetWriteRoot(m_tree.path("write").c_str());
    host::filesSetDataOverlay(m_tree.path("no-overlay").c_str());
    g_asserts.clear();
    g_lines.clear();
    ZCore::setPlatform(&kCollect);
  }
  void TearDown() override {
    ZCore::setPlatform(nullptr);
    m_wad.destroy();
    RWLayer::TearDown();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    host::filesSetDataOverlay(nullptr);
  }
  void summary(const std::string& text) { m_tree.write("levels/lvl/lvl.sum", text); }
  void object(const std::string& name) { m_tree.write("object/" + name + "/" + name + ".dff", model()); }
  // A character's model and its two lists (an absent list is not written).
  void character(const std::string& name, const std::vector<std::string>* anims,
                 const std::vector<std::string>* facials) {
    m_tree.write("char/" + name + "/" + name + ".dff", model());
    auto list = [&](const char* folder, const char* suffix, const char* fileSuffix,
                    const std::vector<std::string>* names, const wadfix::Bytes& bytes) {
      if (!names) return;
      std::string text;
      for (const std::string& n : *names) {
        text += "\"" + n + "\"\n";
        m_tree.write("char/" + name + "/" + folder + "/" + n + "." + fileSuffix, bytes);
      }
      m_tree.write("char/" + name + "/" + folder + "/" + name + "." + suffix, text);
    };
    list("anims", "anm", "ska", anims, wadfix::skaBytes(2));
    list("faceanim", "fan", "dma", facials, wadfix::Bytes{1, 2, 3, 4});
  }
  bool load() { return m_wad.initialize(ZGString("lvl")); }
  static wadfix::Bytes model() { return kitbytes::clump({}); }
  bool has(const char* name) { return m_wad.getResource(ZGString(name)) != nullptr; }

  wadfix::TempTree m_tree;
  RWWad m_wad;
};

TEST(EarlyWadGetType, CategoryWordsAreComparedExactly) {
  const struct {
    const char* word;
    int type;
  } cases[] = {{"OBJECT", 2},  {"CHARACTER", 1}, {"ANIMATION", 5}, {"FACIALANIM", 6}, {"RWBSP", 3},
               {"COLLISION", 4}, {"object", 0},  {"Object", 0},    {"COLLISION_L", 0}, {"", 0}};
  for (const auto& c : cases) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s", c.word);
    char* word = buffer;
    EXPECT_EQ(RWWad::getType(word), c.type) << c.word;
  }
}

TEST_F(EarlyWadTest, ObjectsOnlyGiveOneModelEachAndNoAnimations) {
  summary("\"OBJECT\" \"crate\"\n\"OBJECT\" \"lamp\"\n");
  object("crate");
  object("lamp");
  ASSERT_TRUE(load());
  EXPECT_EQ(m_wad.getNumberOfResources(), 2u);
  EXPECT_EQ(m_wad.getNumberOfAnimations(), 0u);
  EXPECT_EQ(m_wad.getNumberOfFacialAnims(), 0u);
  EXPECT_TRUE(has("crate"));
  EXPECT_TRUE(has("lamp"));
  EXPECT_TRUE(g_asserts.empty());
}

TEST_F(EarlyWadTest, ACharactersRecordsAreItsModelThenItsAnimationsThenItsFacialAnimations) {
  const std::vector<std::string> anims = {"idle", "walk"}, facials = {"blink"}, none = {};
  character("hero", &anims, &facials);
  character("shade", &none, &none);
  summary("\"CHARACTER\" \"hero\"\n\"CHARACTER\" \"shade\"\n");
  // One fill per entry: the hero's four records, then the shade's one.
  m_wad.initializeDebug(ZGString("lvl"));
  EXPECT_EQ(m_wad.getNumberOfResources(), 2u);
  EXPECT_EQ(m_wad.getNumberOfAnimations(), 2u);
  EXPECT_EQ(m_wad.getNumberOfFacialAnims(), 1u);
  ASSERT_NE(m_wad.getAnimation(ZGString("walk")), nullptr);
  EXPECT_NE(static_cast<SkeletonAnimation*>(m_wad.getAnimation(ZGString("walk")))->getpKeyFrames(), nullptr);
  EXPECT_NE(m_wad.getFacialAnim(ZGString("blink")), nullptr);
  EXPECT_TRUE(has("shade"));
  // A character's model prints the work buffer's line at position 0.
  EXPECT_NE(g_lines.find(", 0, 32\n"), std::string::npos) << g_lines;
}

TEST_F(EarlyWadTest, ACharacterWithEmptyListsGivesExactlyItsModel) {
  const std::vector<std::string> none = {};
  character("shade", &none, &none);
  summary("\"CHARACTER\" \"shade\"\n");
  ASSERT_TRUE(load());
  EXPECT_EQ(m_wad.getNumberOfResources(), 1u);
  EXPECT_EQ(m_wad.getNumberOfAnimations(), 0u);
  EXPECT_EQ(m_wad.getNumberOfFacialAnims(), 0u);
  EXPECT_TRUE(g_asserts.empty());
  EXPECT_EQ(g_lines.find("Error"), std::string::npos) << g_lines;
}

TEST_F(EarlyWadTest, MissingListsCountAsEmptyWithALine) {
  character("shade", nullptr, nullptr);
  summary("\"CHARACTER\" \"shade\"\n");
  ASSERT_TRUE(load());
  EXPECT_EQ(m_wad.getNumberOfResources(), 1u);
  EXPECT_NE(g_lines.find("Error : CHAR\\shade\\ANIMS\\shade.ANM cannot be read, taken as an empty list\n"),
            std::string::npos)
      << g_lines;
  EXPECT_NE(g_lines.find("Error : CHAR\\shade\\FACEANIM\\shade.FAN cannot be read, taken as an empty list\n"),
            std::string::npos);
}

// Entries the reader refuses or passes over; each case's summary holds the
// faulty entry between two good objects, which must both load.
TEST_F(EarlyWadTest, AFaultyEntryIsSkippedWholeAndLaterEntriesLoad) {
  const std::vector<std::string> missingSka = {"idle", "gone"};
  const struct {
    const char* entry;
    const char* assertText;  // the assertion's message, or "" for none
    const char* line;        // a piece of the line printed, or "" for none
    unsigned models;         // models made in all
  } cases[] = {
      {"\"object\" \"crate\"", "", "", 2},  // not a category word of this build
      {"\"COLLISION\" \"crate\"", "", "", 2},
      {"\"OBJECT\" \"absent\"", "Error : Can't find DFF file!!!\n", "OBJECT\\absent\\absent.DFF cannot be opened", 2},
      {"\"CHARACTER\" \"hero\"", "Error : Can't find SKA file!!!\n", "CHAR\\hero\\ANIMS\\gone.SKA cannot be opened",
       2},
      {"\"OBJECT\" \"abcdefghijklmnopqrstuvwx\"", "", "is not a plain name of at most 23 characters", 2},
      {"\"OBJECT\" \"..\"", "", "is not a plain name", 2},
      {"\"OBJECT\" \"a/b\"", "", "is not a plain name", 2},
      {"\"OBJECT\" \"c:x\"", "", "is not a plain name", 2},
      {"\"OBJECT\" \"abcdefghijklmnopqrstuvw\"", "", "", 3},  // 23 characters: taken
  };
  object("first");
  object("last");
  object("abcdefghijklmnopqrstuvw");
  character("hero", &missingSka, nullptr);
  std::remove(m_tree.path("char/hero/anims/gone.ska").c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    g_asserts.clear();
    g_lines.clear();
    m_wad.destroy();
    summary(std::string("\"OBJECT\" \"first\"\n") + c.entry + "\n\"OBJECT\" \"last\"\n");
    ASSERT_TRUE(load());
    EXPECT_EQ(m_wad.getNumberOfResources(), c.models);
    EXPECT_EQ(m_wad.getNumberOfAnimations(), 0u);
    EXPECT_TRUE(has("first"));
    EXPECT_TRUE(has("last"));
    EXPECT_FALSE(has("hero"));
    if (*c.assertText) {
      ASSERT_EQ(g_asserts.size(), 1u);
      EXPECT_EQ(g_asserts[0], std::string("archive | ") + c.assertText);
    } else {
      EXPECT_TRUE(g_asserts.empty());
    }
    if (*c.line) {
      EXPECT_NE(g_lines.find(c.line), std::string::npos) << g_lines;
    }
  }
}

TEST_F(EarlyWadTest, TheHundredAndFirstModelIsRefusedWithALine) {
  std::string text;
  for (int i = 0; i < 101; ++i) {
    const std::string name = "m" + std::to_string(i);
    object(name);
    text += "\"OBJECT\" \"" + name + "\"\n";
  }
  summary(text);
  ASSERT_TRUE(load());
  EXPECT_EQ(m_wad.getNumberOfResources(), 100u);
  EXPECT_TRUE(has("m99"));
  EXPECT_FALSE(has("m100"));
  EXPECT_NE(g_lines.find("\"m100\" passes the 100 models, skipped"), std::string::npos) << g_lines;
}

TEST_F(EarlyWadTest, AnimationsPastTwoHundredRefuseTheCharacter) {
  std::vector<std::string> many, two = {"a0", "a1"};
  for (int i = 0; i < 199; ++i) many.push_back("b" + std::to_string(i));
  character("big", &many, nullptr);
  character("next", &two, nullptr);
  summary("\"CHARACTER\" \"big\"\n\"CHARACTER\" \"next\"\n");
  ASSERT_TRUE(load());
  // 199 fit; the second character's two would make 201.
  EXPECT_EQ(m_wad.getNumberOfAnimations(), 199u);
  EXPECT_EQ(m_wad.getNumberOfResources(), 1u);
  EXPECT_NE(g_lines.find("\"next\" passes the 200 animations, skipped"), std::string::npos) << g_lines;
}

TEST_F(EarlyWadTest, AnEntryBeyondTheWorkBufferIsRefusedAndNothingIsWrittenPastIt) {
  // 4,096,000 - 32 bytes of data after the 32-byte header would end exactly
  // at the buffer's end, which the buffer refuses.
  m_tree.write("object/huge/huge.dff", wadfix::Bytes(RWWad::kEarlyWorkBufferSize - 32, 0));
  object("after");
  summary("\"OBJECT\" \"huge\"\n\"OBJECT\" \"after\"\n");
  ASSERT_TRUE(load());
  EXPECT_EQ(m_wad.getNumberOfResources(), 1u);
  EXPECT_TRUE(has("after"));
  ASSERT_EQ(g_asserts.size(), 1u);
  EXPECT_EQ(g_asserts[0],
            "(m_workBufferCurrentPos + m_wadBodyHeader.lengthOfData) < m_workBufferSize | Error : Wad Buffer Overflow\n");
}

TEST_F(EarlyWadTest, AMissingSummaryIsReportedAndLoadsNothing) {
  EXPECT_FALSE(load());
  ASSERT_EQ(g_asserts.size(), 1u);
  EXPECT_EQ(g_asserts[0], "archive | Error : Can't find SUM file!!!\n");
  EXPECT_EQ(m_wad.getNumberOfResources(), 0u);
}

TEST_F(EarlyWadTest, TheDemoLevelAssemblesWithoutAPackageFile) {
  host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
  host::filesSetDataOverlay(QUIMBLES_VARIANT_DATA);
  const bool loaded = m_wad.initialize(ZGString("dreskflr"));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(g_asserts.empty());
  // The summary's 19 objects (the particle model "fountain" among them)
  // and 6 characters; torvo's 2, nubo's 2 and quimble's 3 animations;
  // torvo's 4 and quimble's 1 facial animations.
  EXPECT_EQ(m_wad.getNumberOfResources(), 25u);
  EXPECT_EQ(m_wad.getNumberOfAnimations(), 7u);
  EXPECT_EQ(m_wad.getNumberOfFacialAnims(), 5u);
  for (const char* name : {"crate", "lamp", "water", "fountain", "torvo", "quimble", "defaultshadow"})
    EXPECT_TRUE(has(name)) << name;
}

}  // namespace
