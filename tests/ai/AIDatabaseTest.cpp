// The AI database: finding tables by tag, the load's outcomes, the demo
// level's tables.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "AIFixture.h"
#include "Level.h"
#include "QuimblesGameAI.h"

using namespace aitest;

namespace {

std::vector<uint8_t> bytesOf(const char* text, size_t n) { return std::vector<uint8_t>(text, text + n); }

}  // namespace

TEST(AIFindTag, FirstOccurrenceWinsAndTheLastCharacterIsNotCompared) {
  struct Case {
    const char* what;
    std::vector<uint8_t> buffer;
    const char* tag;
    long expected;  // offset of the byte after the tag, -1 for none
  };
  const char twice[] = "AI_STATES.txt\x01\x00STATES.txt\x02\x00";
  const char other[] = "AI_ACTIONS.txX\x03\x00";
  const char shortTail[] = "AI_ACTIO";
  const Case cases[] = {
      {"the same tag twice: the first", bytesOf(twice, sizeof twice - 1), "STATES.txt", 13},
      {"another last character is found, the count after the full tag", bytesOf(other, sizeof other - 1),
       "ACTIONS.txt", 14},
      {"the rest shorter than the tag", bytesOf(shortTail, sizeof shortTail - 1), "ACTIONS.txt", -1},
      {"only the magic", bytesOf("AI_", 3), "ACTIONS.txt", -1},
      {"empty buffer", {}, "ACTIONS.txt", -1},
      {"a one-character tag matches at once", bytesOf("AI_", 3), "X", 1},
      {"the magic itself is scanned", bytesOf("AI_xx", 5), "AI_Z", 4},
  };
  for (const Case& c : cases) {
    const uint8_t* found = CAIManager::FindTag(c.buffer.data(), c.tag, static_cast<unsigned>(c.buffer.size()));
    const long at = found ? static_cast<long>(found - c.buffer.data()) : -1;
    EXPECT_EQ(at, c.expected) << c.what;
  }
  EXPECT_EQ(CAIManager::FindTag(reinterpret_cast<const uint8_t*>("AI_"), "", 3), nullptr);
}

class AIDatabaseTest : public AITest {};

TEST_F(AIDatabaseTest, TheDemoTablesAreFoundWithTheirCountsAndRecords) {
  aiwriter::Database db = aiwriter::demoDreskflr();
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(db.write(&bytes, &error)) << error;
  EXPECT_EQ(loadBytes(bytes), 0);
  EXPECT_EQ(m_printed.find("***"), std::string::npos) << m_printed;
  EXPECT_EQ(ai().m_DBSize, static_cast<int>(bytes.size()));
  EXPECT_EQ(ai().m_EntityCount, 14);
  EXPECT_EQ(ai().m_StateDesCount, 5);
  EXPECT_EQ(ai().m_StateTableCount, 13);
  EXPECT_EQ(ai().m_TriggerCount, 12);
  EXPECT_EQ(ai().m_ActionsCount, 38);
  EXPECT_EQ(ai().m_VariableActionCount, 2);
  EXPECT_EQ(ai().m_ObjGenCount, 3);
  EXPECT_EQ(ai().m_CameraCount, 3);
  EXPECT_EQ(ai().m_MovementCount, 4);
  EXPECT_EQ(ai().m_SndBankCount, 3);
  EXPECT_EQ(ai().m_SndListCount, 9);
  EXPECT_EQ(ai().m_SndDesCount, 9);
  EXPECT_EQ(ai().m_SurfaceSndCount, 2);
  EXPECT_EQ(ai().m_MusicCount, 4);
  EXPECT_EQ(ai().m_AmbSoundsCount, 2);
  EXPECT_EQ(ai().m_AmbListCount, 2);
  // The records lie right after the count in the file's bytes.
  const uint8_t* tag = CAIManager::FindTag(ai().m_DB, "Entities.txt", static_cast<unsigned>(ai().m_DBSize));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(ai().m_Entities.get(), tag + 2);
  EXPECT_EQ(ai().m_Entities.get() - ai().m_DB, (tag + 2) - ai().m_DB);
  EXPECT_STREQ(ai().m_Entities.row(1).Internal_Name().c_str(), "torvo");
  EXPECT_EQ(ai().m_Entities.row(1).type(), 11);
  EXPECT_STREQ(ai().m_StateDes.row(1).Name().c_str(), "torvo walk");
  EXPECT_EQ(ai().m_StateTable.row(9).Exit_State(), 3);
  EXPECT_EQ(ai().m_StateTable.row(1).SFX(), 1);
  EXPECT_EQ(ai().m_Movements.row(1).Set_XZ_Vel(), 250);
  EXPECT_EQ(ai().m_Movements.row(1).Entity_To_Face(), 7);
  EXPECT_EQ(ai().m_ObjGen.row(1).Rel_Y(), 100);
  EXPECT_EQ(ai().m_Cameras.row(1).Type(), 5);
  EXPECT_EQ(ai().m_Cameras.row(1).Min_Pan(), 20);
  EXPECT_EQ(ai().m_Cameras.row(2).Far_Bound(), 800);
  EXPECT_EQ(ai().m_Triggers.row(3).Distance(), 200);
  EXPECT_EQ(ai().m_Actions.row(5).Timer_Value(), 30);
  // Every count of the written file lies at an even offset.
  for (const aiwriter::Schema& s : aiwriter::aiSchemas()) {
    const uint8_t* p = CAIManager::FindTag(ai().m_DB, s.tag.c_str(), static_cast<unsigned>(ai().m_DBSize));
    ASSERT_NE(p, nullptr) << s.tag;
    EXPECT_EQ((p - ai().m_DB) % 2, 0) << s.tag;
  }
}

TEST_F(AIDatabaseTest, TablesMayComeInAnyOrder) {
  aiwriter::Database db;
  db.table("STATES.txt").row({}).row(stateRow(1, 0, 0, 0, 0));
  db.table("Entities.txt").row({}).row({{"Internal_Name", "alpha"}});
  for (const aiwriter::Schema& s : aiwriter::aiSchemas()) db.table(s.tag);
  addProbe("alpha");
  EXPECT_EQ(load(db), 0);
  EXPECT_EQ(ai().m_StateTableCount, 2);
  EXPECT_EQ(ai().m_EntityCount, 2);
  EXPECT_EQ(ai().objectCount(), 1);
}

TEST_F(AIDatabaseTest, ACountOfZeroPointsAfterItsCountAndOneOf0x8000IsNegative) {
  aiwriter::Database db = emptyDatabase();
  db.table("CUTSCENE.txt");  // no rows
  db.table("Entities.txt").forceCount(0x8000);
  addProbe("alpha");
  EXPECT_EQ(load(db), 0);
  EXPECT_EQ(ai().m_CutSceneCount, 0);
  const uint8_t* tag = CAIManager::FindTag(ai().m_DB, "CUTSCENE.txt", static_cast<unsigned>(ai().m_DBSize));
  EXPECT_EQ(ai().m_CutScenes.get(), tag + 2);
  EXPECT_EQ(ai().m_EntityCount, -32768);
  EXPECT_EQ(ai().objectCount(), 0);
}

TEST_F(AIDatabaseTest, RefusedFilesGiveUpWithTheirMessageAndRunNoObject) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", {}, "*** Invalid database file.\n"},
      {"two bytes", bytesOf("AI", 2), "*** Invalid database file.\n"},
      {"another magic", bytesOf("AJ_STATES.txt", 13), "*** Invalid database file.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loadBytes(c.bytes), 1) << c.what;
    EXPECT_NE(m_printed.find(c.message), std::string::npos) << c.what << ": " << m_printed;
    EXPECT_EQ(ai().m_ObjectList, nullptr) << c.what;
    EXPECT_EQ(ai().m_EntityCount, 0) << c.what;
    frame();  // no object runs, nothing breaks
  }
  // The buffer of a refused file stays until the level's end.
  EXPECT_NE(ai().m_DB, nullptr);
  ai().FreeAI();
  EXPECT_EQ(ai().m_DB, nullptr);
  ai().FreeAI();  // nulled: nothing freed twice

  std::string out = printed([this] {
    ai().InitAI();
    EXPECT_EQ(ai().LoadStates("levels/none/none.ai"), 1);
  });
  EXPECT_NE(out.find("***Can not open database file.\n"), std::string::npos) << out;
}

TEST_F(AIDatabaseTest, AMissingTagKeepsItsMessageAndLeavesTheTableEmpty) {
  aiwriter::Database db;
  for (const aiwriter::Schema& s : aiwriter::aiSchemas())
    if (s.tag != "MOVEMENT.txt") db.table(s.tag);
  db.table("Entities.txt").row({}).row({{"Internal_Name", "alpha"}});
  db.table("STATES.txt").row({}).row(stateRow(1, 0, 0, 0, 0));
  addProbe("alpha");
  EXPECT_EQ(load(db), 0);
  EXPECT_EQ(count(m_printed, "*** Couldn't find table.\n"), 1) << m_printed;
  EXPECT_EQ(ai().m_MovementCount, 0);
  EXPECT_FALSE(ai().m_Movements);
  EXPECT_EQ(ai().objectCount(), 1);
}

TEST_F(AIDatabaseTest, ATableWhoseRecordsPassTheEndFailsTheLoad) {
  // The last table promises three records and holds two; then a count that
  // is cut off by the end of the file.
  aiwriter::Database db = emptyDatabase();
  db.table("Entities.txt").row({{"Internal_Name", "alpha"}});
  db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0));
  db.table("CAMERA.txt").row({}).row({}).forceCount(3);
  addProbe("alpha");
  EXPECT_EQ(load(db), 1);
  EXPECT_NE(m_printed.find("AI: table CAMERA.txt: 3 records of 12 bytes need 36 bytes, the file has 24 left\n"),
            std::string::npos)
      << m_printed;
  EXPECT_EQ(ai().m_ObjectList, nullptr);
  EXPECT_EQ(ai().m_EntityCount, 0);
  EXPECT_EQ(frame(), "");

  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(emptyDatabase().write(&bytes, &error)) << error;
  // Cut the file right after the last tag's first count byte.
  bytes.resize(bytes.size() - 1);
  const char* last = "CAMERA.txt";
  const uint8_t* p = CAIManager::FindTag(bytes.data(), last, static_cast<unsigned>(bytes.size()));
  ASSERT_NE(p, nullptr);
  bytes.resize(static_cast<size_t>(p - bytes.data()) + 1);
  EXPECT_EQ(loadBytes(bytes), 1);
  EXPECT_NE(m_printed.find("AI: table CAMERA.txt: the file ends before its count\n"), std::string::npos)
      << m_printed;
}

TEST_F(AIDatabaseTest, EntitiesRowsFrom2500OnAreIgnored) {
  aiwriter::Database db = emptyDatabase();
  aiwriter::Table& entities = db.table("Entities.txt");
  for (int r = 1; r < 2600; ++r) entities.row({{"Internal_Name", r == 2499 ? "last" : (r == 2500 ? "first" : "x")}});
  db.table("STATES.txt").row(stateRow(2499, 0, 0, 0, 0)).row(stateRow(2500, 0, 0, 0, 0));
  Probe* last = addProbe("last");
  Probe* beyond = addProbe("first");
  EXPECT_EQ(load(db), 0);
  EXPECT_EQ(count(m_printed, "AI: Entities.txt has 2600 rows; rows from 2500 on are ignored\n"), 1) << m_printed;
  EXPECT_NE(object(last), nullptr);
  EXPECT_EQ(object(beyond), nullptr);
  EXPECT_EQ(ai().lookUpEntity(2499), last);
  EXPECT_EQ(ai().lookUpEntity(2500), nullptr);
  EXPECT_EQ(ai().lookUpEntity(0), nullptr);
  EXPECT_EQ(ai().lookUpEntity(-1), nullptr);
}

TEST_F(AIDatabaseTest, ALevelWithoutItsOwnDatabaseLoadsTheDemoLevels) {
  // levels/test/test.ai exists once load() wrote it; levels/dreskflr/ holds
  // the demo level's tables.
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(aiwriter::demoDreskflr().write(&bytes, &error)) << error;
  std::filesystem::create_directories(dataRoot() + "/levels/dreskflr");
  FILE* f = std::fopen((dataRoot() + "/levels/dreskflr/dreskflr.ai").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  ASSERT_TRUE(aiwriter::demoDreskflrDialogue().write(&bytes, &error)) << error;
  f = std::fopen((dataRoot() + "/levels/dreskflr/dreskflr.dlg").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  ASSERT_EQ(load(emptyDatabase()), 0);
  EXPECT_STREQ(QuimblesGameAI::databasePath("test", ".ai").getAsChar(), "levels/test/test.ai");
  EXPECT_STREQ(QuimblesGameAI::databasePath("wumpel", ".ai").getAsChar(), "levels/dreskflr/dreskflr.ai");
  EXPECT_STREQ(QuimblesGameAI::databasePath("wumpel", ".dlg").getAsChar(), "levels/dreskflr/dreskflr.dlg");
  const std::string out = printed([] { QuimblesGameAI::startLevel("wumpel"); });
  EXPECT_EQ(out.find("***"), std::string::npos) << out;
  EXPECT_EQ(ai().m_EntityCount, 14);
  // The dialogue database by the same rule.
  EXPECT_EQ(ai().m_SpeechConversationEntries, 2);
}
