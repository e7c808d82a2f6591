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

// Checks how CAIManager turns the bytes of an .ai file into table pointers and counts, and what is
// left behind when it can't. Most tests build a database with aiwriter or by hand, register probes
// under entity names, load it through the fixture, then compare ai()'s counts and pointers and the
// text in m_printed. The table pointers aim into the loaded buffer m_DB, so offsets from it can be
// checked against the file's layout. A load that goes through returns 0 and a failed one returns
// 1, while a missing table only prints a message.
std::vector<uint8_t> bytesOf(const char* text, size_t n) { return std::vector<uint8_t>(text, text + n); }

}  // namespace

// Calls FindTag directly, with no database loaded. A match covers all characters of the tag but
// the last, and the result points past the whole tag. In the first case the two tags end at 13 and
// 25, and 13 must come back.
TEST(AIFindTag, FirstOccurrenceWinsAndTheLastCharacterIsNotCompared) {
  struct Case {
    const char* what;
    std::vector<uint8_t> buffer;
    const char* tag;
    long expected;  // offset of the byte after the tag, -1 for none
  };
  // The literals hold zero bytes, so their length comes from sizeof, less one for the terminator
  // the compiler adds; strlen would stop inside the first count.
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
    // For the empty case data() may be null, so the size of 0 alone has to end the search.
    const uint8_t* found = CAIManager::FindTag(c.buffer.data(), c.tag, static_cast<unsigned>(c.buffer.size()));
    // The pointer becomes an offset so that a failed case prints a readable number, and -1 can't
    // be mistaken for a real position.
    const long at = found ? static_cast<long>(found - c.buffer.data()) : -1;
    EXPECT_EQ(at, c.expected) << c.what;
  }
  // An empty tag finds nothing. The one-character tag in the table above differs: it has no
  // characters left to compare and matches at offset 0, which gives 1.
  EXPECT_EQ(CAIManager::FindTag(reinterpret_cast<const uint8_t*>("AI_"), "", 3), nullptr);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class AIDatabaseTest : public AITest {};

// Loads the tables the writer makes for the demo level, then samples single fields from several of
// them. The counts include the placeholder row 0, where a table has one, so a change to the demo
// tables has to be followed here.
TEST_F(AIDatabaseTest, TheDemoTablesAreFoundWithTheirCountsAndRecords) {
  aiwriter::Database db = aiwriter::demoDreskflr();
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(db.write(&bytes, &error)) << error;
  EXPECT_EQ(loadBytes(bytes), 0);
  // The loader's complaints about a bad file or a missing table start with three asterisks, so
  // their absence shows that each table was found.
  EXPECT_EQ(m_printed.find("***"), std::string::npos) << m_printed;
  EXPECT_EQ(ai().m_DBSize, static_cast<int>(bytes.size()));
  EXPECT_EQ(ai().m_EntityCount, 15);
  EXPECT_EQ(ai().m_StateDesCount, 6);
  EXPECT_EQ(ai().m_StateTableCount, 16);
  EXPECT_EQ(ai().m_TriggerCount, 13);
  EXPECT_EQ(ai().m_ActionsCount, 39);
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
  // The table points into the loaded buffer itself, two bytes past the tag because the 16-bit
  // count lies between. It is therefore usable only as long as m_DB is.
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
    // An even offset for the count makes the records after it start evenly too, since the count
    // takes two bytes.
    const uint8_t* p = CAIManager::FindTag(ai().m_DB, s.tag.c_str(), static_cast<unsigned>(ai().m_DBSize));
    ASSERT_NE(p, nullptr) << s.tag;
    EXPECT_EQ((p - ai().m_DB) % 2, 0) << s.tag;
  }
}

// A file put together byte by byte (not by the database writer), so that a
// mistake the writer and the reader shared would show: three tables whose
// records hold values chosen to show byte order and sign, at offsets worked
// out by hand from the file's layout (tag, 16-bit count, packed records),
// then every other table present and empty.
TEST_F(AIDatabaseTest, RecordsWrittenByHandAreReadAtTheirOffsets) {
  std::vector<uint8_t> file;
  // Appends the characters without their terminator, as tags are stored in the file.
  const auto text = [&file](const char* t) { file.insert(file.end(), t, t + std::strlen(t)); };
  const auto bytes = [&file](std::initializer_list<uint8_t> b) { file.insert(file.end(), b); };
  const auto zeros = [&file](size_t n) { file.insert(file.end(), n, 0); };
  // The text must stay shorter than 40 characters: at 40 no terminating zero would be left, and
  // above it the unsigned subtraction would wrap round to a huge size.
  const auto name = [&](const char* t) {  // a 40-byte name field
    text(t);
    zeros(40 - std::strlen(t));
  };
  text("AI_");
  // 3: "TRIGGER.txt" (11 bytes); its count at 14, one record of 60 bytes at 16.
  text("TRIGGER.txt");
  bytes({0x01, 0x00});
  // The size checks stop the test at once when a byte is miscounted, because each offset noted
  // after this point depends on it.
  ASSERT_EQ(file.size(), 16u);
  name("by the door");   // 16 + 0: Name
  // Two different bytes show the order: low byte first gives 0x0102, while the reverse would give
  // 0x0201.
  bytes({0x02, 0x01});   // 16 + 40: Event 0x0102
  bytes({0x01, 0x00});   // 16 + 42: Do_Distance_Check 1
  bytes({0x01, 0x00});   // 16 + 44: Entity1 1
  bytes({0xFF, 0xFF});   // 16 + 46: Entity2 -1
  bytes({0x2C, 0x01});   // 16 + 48: Distance 300
  // -300 is 0xFED4 in 16 bits, stored as D4 FE. Read as unsigned it would come out as 65236.
  bytes({0xD4, 0xFE});   // 16 + 50: Animation_Frame -300
  bytes({0xFF, 0x7F});   // 16 + 52: Collision_With_Entity 32767
  bytes({0x00, 0x80});   // 16 + 54: Collision_with_Entity_Type -32768
  bytes({0x05, 0x00});   // 16 + 56: Variable_Trigger 5
  bytes({0x34, 0x12});   // 16 + 58: Check_All 0x1234
  // 76: "Entities.txt" (12 bytes); its count at 88, two records of 82 bytes
  // at 90 (the placeholder row 0) and 172.
  ASSERT_EQ(file.size(), 76u);
  text("Entities.txt");
  bytes({0x02, 0x00});
  zeros(82);
  ASSERT_EQ(file.size(), 172u);
  bytes({0x0B, 0x00});           // 172 + 0: type 11
  name("alpha");                 // 172 + 2: Internal_Name
  name("Alpha, the first one");  // 172 + 42: Name
  // 254: "STATES.txt" (10 bytes); its count at 264, two records of 12 bytes
  // at 266 (row 0) and 278.
  ASSERT_EQ(file.size(), 254u);
  text("STATES.txt");
  bytes({0x02, 0x00});
  zeros(12);
  ASSERT_EQ(file.size(), 278u);
  // Six 16-bit fields in order: entity 1, Current_State 0, Exit_State 3, Trigger_Description 0,
  // Action_Description 0x0102 and SFX -2, which is 0xFFFE.
  bytes({0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x01, 0xFE, 0xFF});
  ASSERT_EQ(file.size(), 290u);
  // The other 22 tables, empty: a zero byte before a tag whose count would
  // otherwise start at an odd offset.
  for (const char* tag : {"ACTIONS.txt", "OBJGEN.txt", "SCRFILE.txt", "SCRIPT.txt", "ANIMDES.txt", "AnimList.txt",
                          "CUTSCENE.txt", "FACIAL.txt", "LIPSYNC.txt", "MOVEMENT.txt", "AMBLIST.txt", "AMB.txt",
                          "music.txt", "SNDBNKS.txt", "SNDDES.txt", "SNDLIST.txt", "SNDSURF.txt", "STDES.TXT",
                          "VARCOMP.txt", "VARMOD.txt", "PARTICLE.txt", "CAMERA.txt"}) {
    // The file stands at 290 when ACTIONS.txt with its 11 characters comes up. 290 + 11 is odd, so
    // one zero goes in and the count lands at 302. OBJGEN.txt then starts at 304, has 10
    // characters and needs no padding.
    if ((file.size() + std::strlen(tag)) % 2) zeros(1);
    text(tag);
    bytes({0x00, 0x00});
  }
  // The probe's name has to equal the Internal_Name of Entities row 1, which is how the lookup
  // further down arrives at this probe.
  Probe* alpha = addProbe("alpha");
  ASSERT_EQ(loadBytes(file), 0);
  EXPECT_EQ(m_printed.find("***"), std::string::npos) << m_printed;

  // Stops here if the count is wrong, since row(0) would then read bytes that are no trigger
  // record.
  ASSERT_EQ(ai().m_TriggerCount, 1);
  EXPECT_EQ(ai().m_Triggers.get() - ai().m_DB, 16);
  const TRIGGER_TABLE t = ai().m_Triggers.row(0);
  EXPECT_STREQ(t.Name().c_str(), "by the door");
  EXPECT_EQ(t.Event(), 0x0102);
  EXPECT_EQ(t.Do_Distance_Check(), 1);
  EXPECT_EQ(t.Entity1(), 1);
  EXPECT_EQ(t.Entity2(), -1);
  EXPECT_EQ(t.Distance(), 300);
  EXPECT_EQ(t.Animation_Frame(), -300);
  EXPECT_EQ(t.Collision_With_Entity(), 32767);
  EXPECT_EQ(t.Collision_with_Entity_Type(), -32768);
  EXPECT_EQ(t.Variable_Trigger(), 5);
  EXPECT_EQ(t.Check_All(), 0x1234);

  ASSERT_EQ(ai().m_EntityCount, 2);
  EXPECT_EQ(ai().m_Entities.get() - ai().m_DB, 90);
  EXPECT_EQ(ai().m_Entities.row(0).type(), 0);
  EXPECT_STREQ(ai().m_Entities.row(0).Internal_Name().c_str(), "");
  const ENTITIES_TABLE e = ai().m_Entities.row(1);
  // Row 1 starts one record of 82 bytes after the table's start at 90, which gives 172.
  EXPECT_EQ(e.p - ai().m_DB, 172);
  EXPECT_EQ(e.type(), 11);
  EXPECT_STREQ(e.Internal_Name().c_str(), "alpha");
  EXPECT_STREQ(e.Name().c_str(), "Alpha, the first one");

  ASSERT_EQ(ai().m_StateTableCount, 2);
  EXPECT_EQ(ai().m_StateTable.get() - ai().m_DB, 266);
  const STATE_TABLE s = ai().m_StateTable.row(1);
  EXPECT_EQ(s.entity(), 1);
  EXPECT_EQ(s.Current_State(), 0);
  EXPECT_EQ(s.Exit_State(), 3);
  EXPECT_EQ(s.Trigger_Description(), 0);
  EXPECT_EQ(s.Action_Description(), 0x0102);
  EXPECT_EQ(s.SFX(), -2);
  // The state row makes the entity of row 1 an object.
  EXPECT_EQ(ai().objectCount(), 1);
  EXPECT_NE(object(alpha), nullptr);
  EXPECT_EQ(ai().lookUpEntity(1), alpha);
  EXPECT_EQ(ai().m_ActionsCount, 0);
  EXPECT_EQ(ai().m_CameraCount, 0);

  // The database writer, given the same rows, writes the same bytes.
  aiwriter::Database db;
  db.table("TRIGGER.txt").row({{"Name", "by the door"},
                               {"Event", 0x0102},
                               {"Do_Distance_Check", 1},
                               {"Entity1", 1},
                               {"Entity2", -1},
                               {"Distance", 300},
                               {"Animation_Frame", -300},
                               {"Collision_With_Entity", 32767},
                               {"Collision_with_Entity_Type", -32768},
                               {"Variable_Trigger", 5},
                               {"Check_All", 0x1234}});
  // An empty row is written as a record of zeros, the counterpart of the 82 zero bytes placed by
  // hand.
  db.table("Entities.txt").row({}).row({{"type", 11}, {"Internal_Name", "alpha"}, {"Name", "Alpha, the first one"}});
  db.table("STATES.txt").row({}).row(
      {{"entity", 1}, {"Exit_State", 3}, {"Action_Description", 0x0102}, {"SFX", -2}});
  std::vector<uint8_t> written;
  std::string error;
  ASSERT_TRUE(db.write(&written, &error)) << error;
  // The writer was given three tables only, so the 22 empty ones after byte 290 are cut off before
  // comparing. The three tags put their counts at 14, 88 and 264, all even, so no pad bytes come
  // between them.
  file.resize(290);
  EXPECT_EQ(written, file);
}

// Each table is searched for by its tag, so a STATES table that comes before the Entities rows it
// refers to must still produce its object.
TEST_F(AIDatabaseTest, TablesMayComeInAnyOrder) {
  aiwriter::Database db;
  db.table("STATES.txt").row({}).row(stateRow(1, 0, 0, 0, 0));
  db.table("Entities.txt").row({}).row({{"Internal_Name", "alpha"}});
  // Asking for a table that is already there gives the same one back, so the two filled tables
  // keep their place and rows, and the others follow empty.
  for (const aiwriter::Schema& s : aiwriter::aiSchemas()) db.table(s.tag);
  addProbe("alpha");
  EXPECT_EQ(load(db), 0);
  EXPECT_EQ(ai().m_StateTableCount, 2);
  EXPECT_EQ(ai().m_EntityCount, 2);
  EXPECT_EQ(ai().objectCount(), 1);
}

// The count is read as a signed 16-bit number, so 0x8000 becomes -32768. The load still returns 0,
// and no object comes of it.
TEST_F(AIDatabaseTest, ACountOfZeroPointsAfterItsCountAndOneOf0x8000IsNegative) {
  aiwriter::Database db = emptyDatabase();
  db.table("CUTSCENE.txt");  // no rows
  db.table("Entities.txt").forceCount(0x8000);
  addProbe("alpha");
  EXPECT_EQ(load(db), 0);
  EXPECT_EQ(ai().m_CutSceneCount, 0);
  const uint8_t* tag = CAIManager::FindTag(ai().m_DB, "CUTSCENE.txt", static_cast<unsigned>(ai().m_DBSize));
  // A table that is present but empty still has a pointer, unlike a missing one, whose pointer
  // tests false. Code must go by the count before it reads a row.
  EXPECT_EQ(ai().m_CutScenes.get(), tag + 2);
  EXPECT_EQ(ai().m_EntityCount, -32768);
  EXPECT_EQ(ai().objectCount(), 0);
}

// Loads files that fail the check of the first three bytes, one after another on the same manager.
// After each one the object list must be null and the counts zero, so that a frame can run with
// nothing loaded.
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
    // The manager has just been freed, so it is initialised again before the next load. A file
    // that can't be opened also returns 1, but with a message of its own.
    ai().InitAI();
    EXPECT_EQ(ai().LoadStates("levels/none/none.ai"), 1);
  });
  EXPECT_NE(out.find("***Can not open database file.\n"), std::string::npos) << out;
}

// A table that can't be found doesn't stop the load: it returns 0, and the entity and state tables
// still make their object.
TEST_F(AIDatabaseTest, AMissingTagKeepsItsMessageAndLeavesTheTableEmpty) {
  aiwriter::Database db;
  for (const aiwriter::Schema& s : aiwriter::aiSchemas())
    if (s.tag != "MOVEMENT.txt") db.table(s.tag);
  db.table("Entities.txt").row({}).row({{"Internal_Name", "alpha"}});
  db.table("STATES.txt").row({}).row(stateRow(1, 0, 0, 0, 0));
  addProbe("alpha");
  EXPECT_EQ(load(db), 0);
  // Exactly one message, so the other 24 tables were all found.
  EXPECT_EQ(count(m_printed, "*** Couldn't find table.\n"), 1) << m_printed;
  EXPECT_EQ(ai().m_MovementCount, 0);
  EXPECT_FALSE(ai().m_Movements);
  EXPECT_EQ(ai().objectCount(), 1);
}

// The size check multiplies the promised count by the record size and compares it with the bytes
// left: 3 * 12 = 36 against 2 * 12 = 24. One bad table undoes the whole load, so even the sound
// Entities table leaves a count of 0.
TEST_F(AIDatabaseTest, ATableWhoseRecordsPassTheEndFailsTheLoad) {
  // The last table promises three records and holds two; then a count that
  // is cut off by the end of the file.
  aiwriter::Database db = emptyDatabase();
  db.table("Entities.txt").row({{"Internal_Name", "alpha"}});
  db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0));
  // The forced count replaces the number written to the file, while the two rows stay as they are.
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
  // p is the first byte after the tag, so keeping one byte more leaves half of the 16-bit count.
  bytes.resize(static_cast<size_t>(p - bytes.data()) + 1);
  EXPECT_EQ(loadBytes(bytes), 1);
  EXPECT_NE(m_printed.find("AI: table CAMERA.txt: the file ends before its count\n"), std::string::npos)
      << m_printed;
}

// Tests both sides of the limit: row 2499 is the last one used and row 2500 the first one left
// out, although the file holds both.
TEST_F(AIDatabaseTest, EntitiesRowsFrom2500OnAreIgnored) {
  aiwriter::Database db = emptyDatabase();
  aiwriter::Table& entities = db.table("Entities.txt");
  // The empty database already has row 0, so these 2599 rows make 2600, and r is the index each
  // row gets.
  for (int r = 1; r < 2600; ++r) entities.row({{"Internal_Name", r == 2499 ? "last" : (r == 2500 ? "first" : "x")}});
  // Both entities get a state row, so the limit on Entities rows is the only thing that keeps the
  // second from becoming an object.
  db.table("STATES.txt").row(stateRow(2499, 0, 0, 0, 0)).row(stateRow(2500, 0, 0, 0, 0));
  Probe* last = addProbe("last");
  Probe* beyond = addProbe("first");
  EXPECT_EQ(load(db), 0);
  // One message for the whole table, not one for each of the 100 ignored rows.
  EXPECT_EQ(count(m_printed, "AI: Entities.txt has 2600 rows; rows from 2500 on are ignored\n"), 1) << m_printed;
  EXPECT_NE(object(last), nullptr);
  EXPECT_EQ(object(beyond), nullptr);
  EXPECT_EQ(ai().lookUpEntity(2499), last);
  EXPECT_EQ(ai().lookUpEntity(2500), nullptr);
  // The placeholder row 0 and a negative index give null, as does an index past the limit.
  EXPECT_EQ(ai().lookUpEntity(0), nullptr);
  EXPECT_EQ(ai().lookUpEntity(-1), nullptr);
}

// databasePath picks the level's own file if it exists and otherwise the one in levels/dreskflr,
// separately for each extension. "test" has a file of its own and "wumpel" has none, so the two
// names show both outcomes.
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
  // Closing writes out what stdio still buffers; startLevel below reads these files through their
  // paths.
  std::fclose(f);
  ASSERT_TRUE(aiwriter::demoDreskflrDialogue().write(&bytes, &error)) << error;
  f = std::fopen((dataRoot() + "/levels/dreskflr/dreskflr.dlg").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // Writes levels/test/test.ai, which the first path check below depends on.
  ASSERT_EQ(load(emptyDatabase()), 0);
  EXPECT_STREQ(QuimblesGameAI::databasePath("test", ".ai").getAsChar(), "levels/test/test.ai");
  EXPECT_STREQ(QuimblesGameAI::databasePath("wumpel", ".ai").getAsChar(), "levels/dreskflr/dreskflr.ai");
  EXPECT_STREQ(QuimblesGameAI::databasePath("wumpel", ".dlg").getAsChar(), "levels/dreskflr/dreskflr.dlg");
  const std::string out = printed([] { QuimblesGameAI::startLevel("wumpel"); });
  EXPECT_EQ(out.find("***"), std::string::npos) << out;
  // The same 15 entities as in the demo test above. The empty database loaded just before would
  // have left only its placeholder row.
  EXPECT_EQ(ai().m_EntityCount, 15);
  // The dialogue database by the same rule.
  EXPECT_EQ(ai().m_SpeechConversationEntries, 2);
}
