// The AI database writer: layout, alignment and what it refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "AIDatabaseWriter.h"

namespace {

// Checks the bytes the database writer produces against arrays worked out by hand, then the record
// layouts it supports and the input it refuses. Each test fills a Database table by table and
// passes it through this helper, which calls write and returns the bytes. On a refusal the helper
// returns an empty vector, and the reason goes to the optional error string, so emptiness stands
// for failure throughout. Two tests first convert a database to another layout and then compare
// bytes in the same way.
std::vector<uint8_t> bytesOf(const aiwriter::Database& db, std::string* error = nullptr) {
  std::vector<uint8_t> out;
  std::string why;
  const bool ok = db.write(&out, &why);
  if (error) *error = why;
  if (!ok) out.clear();
  return out;
}

}  // namespace

TEST(AIDatabaseWriter, TheBytesOfASmallDatabase) {
  // "AI_" and the 10-character tag would leave the count at offset 13: a pad
  // byte goes before the tag. Then the count 1 and one VARMOD record
  // (variable 5, add -1, set_flag 0, set 0).
  aiwriter::Database db;
  // The fields left out, set_flag and set, are written as zero. The -1 becomes FF FF, and each
  // number has its low byte first.
  db.table("VARMOD.txt").row({{"variable", 5}, {"add", -1}});
  const std::vector<uint8_t> expected = {'A', 'I', '_', 0,   'V', 'A',  'R',  'M', 'O', 'D', '.', 't',
                                         'x', 't', 1,   0,   5,   0,    0xFF, 0xFF, 0,  0,   0,   0};
  EXPECT_EQ(bytesOf(db), expected);
  // An 11-character tag after the magic needs none.
  aiwriter::Database db2;
  // A table without rows is still written, as its tag and a count of 0. The tag ends at 3 + 11 =
  // 14, already even.
  db2.table("ACTIONS.txt");
  const std::vector<uint8_t> expected2 = {'A', 'I', '_', 'A', 'C', 'T', 'I', 'O', 'N', 'S', '.', 't', 'x', 't', 0, 0};
  EXPECT_EQ(bytesOf(db2), expected2);
}

// All record sizes are even, so without extra bytes each table would end at an even offset. The
// single filler bytes turn that round, so the padding has to follow the real position and not just
// the length of the tag.
TEST(AIDatabaseWriter, EveryCountLiesAtAnEvenOffset) {
  aiwriter::Database db;
  db.filler({1});
  for (const aiwriter::Schema& s : aiwriter::aiSchemas()) {
    db.table(s.tag).row({});
    db.filler({0xEE});
  }
  const std::vector<uint8_t> bytes = bytesOf(db);
  ASSERT_FALSE(bytes.empty());
  for (const aiwriter::Schema& s : aiwriter::aiSchemas()) {
    // Built from a range, the string keeps the zero bytes; made from a C string it would end at
    // the first one.
    const std::string hay(bytes.begin(), bytes.end());
    const size_t at = hay.find(s.tag);
    ASSERT_NE(at, std::string::npos) << s.tag;
    EXPECT_EQ((at + s.tag.size()) % 2, 0u) << s.tag;
    // This is the count's low byte, and 1 stands for the one zero-filled row each table was given.
    EXPECT_EQ(bytes[at + s.tag.size()], 1) << s.tag;  // the count
  }
}

// The list is also in the order of aiSchemas(), since both are walked by the same index. A new or
// moved table has to be changed in both places.
TEST(AIDatabaseWriter, TheSchemasHaveTheRecordSizesOfTheFormat) {
  const std::pair<const char*, int> sizes[] = {
      {"ACTIONS.txt", 68},  {"OBJGEN.txt", 34},  {"SCRFILE.txt", 40}, {"SCRIPT.txt", 42},  {"ANIMDES.txt", 18},
      {"AnimList.txt", 40}, {"CUTSCENE.txt", 40}, {"Entities.txt", 82}, {"FACIAL.txt", 40}, {"LIPSYNC.txt", 40},
      {"MOVEMENT.txt", 30}, {"TRIGGER.txt", 60}, {"AMBLIST.txt", 28}, {"AMB.txt", 80},     {"music.txt", 42},
      {"SNDBNKS.txt", 40},  {"SNDDES.txt", 20},  {"SNDLIST.txt", 4},  {"SNDSURF.txt", 20}, {"STDES.TXT", 46},
      {"STATES.txt", 12},   {"VARCOMP.txt", 10}, {"VARMOD.txt", 8},   {"PARTICLE.txt", 40}, {"CAMERA.txt", 12},
  };
  // Must stop the test when it fails, because the loop indexes both lists up to 24.
  ASSERT_EQ(aiwriter::aiSchemas().size(), 25u);
  for (size_t i = 0; i < 25; ++i) {
    EXPECT_EQ(aiwriter::aiSchemas()[i].tag, sizes[i].first);
    EXPECT_EQ(aiwriter::aiSchemas()[i].recordSize, sizes[i].second) << sizes[i].first;
  }
  const aiwriter::Schema* trigger = aiwriter::aiSchema("TRIGGER.txt");
  ASSERT_NE(trigger, nullptr);
  // A name of 40 bytes and nine 16-bit numbers come before it: 40 + 18 = 58, the last two bytes of
  // the 60.
  EXPECT_EQ(trigger->find("Check_All")->offset, 58);
  EXPECT_EQ(aiwriter::aiSchema("SCRIPT.txt")->find("Routine")->offset, 2);
}

// The older builds' layout differs in three tables only; a database
// converted to it keeps its rows and leaves out the fields it lacks.
TEST(AIDatabaseWriter, TheOlderLayoutAndTheConversionToIt) {
  const aiwriter::Layout older = aiwriter::Layout::kOld;
  ASSERT_EQ(aiwriter::aiSchemas(older).size(), 25u);
  for (size_t i = 0; i < 25; ++i) {
    const aiwriter::Schema& s = aiwriter::aiSchemas(older)[i];
    // The differences are one 40-byte name less in the triggers (60 to 20) and in the entities (82
    // to 42), and one 16-bit number less in the music (42 to 40).
    const int expected = s.tag == "TRIGGER.txt" ? 20 : s.tag == "Entities.txt" ? 42 : s.tag == "music.txt" ? 40
                                                                                   : aiwriter::aiSchemas()[i].recordSize;
    EXPECT_EQ(s.tag, aiwriter::aiSchemas()[i].tag);
    EXPECT_EQ(s.recordSize, expected) << s.tag;
  }
  EXPECT_EQ(aiwriter::aiSchema("TRIGGER.txt", older)->find("Name"), nullptr);
  // Without the 40-byte name the offset falls from 58 to 18.
  EXPECT_EQ(aiwriter::aiSchema("TRIGGER.txt", older)->find("Check_All")->offset, 18);

  aiwriter::Database db;
  db.table("TRIGGER.txt").row({{"Name", "t"}, {"Event", 38}, {"Check_All", 1}});
  db.table("music.txt").row({{"Music", "m.zs"}, {"VAMP_Flag", 1}});
  // The conversion has to drop Name and VAMP_Flag from the rows. A field the layout doesn't know
  // would otherwise make write refuse the database.
  const std::vector<uint8_t> bytes = bytesOf(db.convertedTo(older));
  // The records by hand: the trigger's Event and Check_All, the name alone.
  std::vector<uint8_t> expected = {'A', 'I', '_', 'T', 'R', 'I', 'G', 'G', 'E', 'R', '.', 't', 'x', 't', 1, 0};
  std::vector<uint8_t> trigger(20, 0);
  trigger[0] = 38;
  trigger[18] = 1;
  expected.insert(expected.end(), trigger.begin(), trigger.end());
  // "music.txt" (9 characters) after 36 bytes: one pad byte first.
  const std::string music = "music.txt";
  // The first table ends at 16 + 20 = 36, and 36 + 9 = 45 would be odd. With the pad the tag
  // starts at 37 and the count lies at 46.
  expected.push_back(0);
  expected.insert(expected.end(), music.begin(), music.end());
  expected.push_back(1);
  expected.push_back(0);
  std::vector<uint8_t> name(40, 0);
  std::memcpy(name.data(), "m.zs", 4);
  expected.insert(expected.end(), name.begin(), name.end());
  EXPECT_EQ(bytes, expected);
}

// The oldest build's layout differs in two tables: actions without the name
// and the last three numbers, sound descriptions of one sound and volume.
TEST(AIDatabaseWriter, TheOldestLayoutAndTheConversionToIt) {
  const aiwriter::Layout early = aiwriter::Layout::kEarly;
  ASSERT_EQ(aiwriter::aiSchemas(early).size(), 25u);
  for (size_t i = 0; i < 25; ++i) {
    const aiwriter::Schema& s = aiwriter::aiSchemas(early)[i];
    // The actions lose 40 bytes of name and three 16-bit numbers: 68 - 40 - 6 = 22. The sound
    // descriptions shrink from 20 bytes to five numbers.
    const int expected = s.tag == "ACTIONS.txt" ? 22 : s.tag == "SNDDES.txt" ? 10 : aiwriter::aiSchemas()[i].recordSize;
    EXPECT_EQ(s.tag, aiwriter::aiSchemas()[i].tag);
    EXPECT_EQ(s.recordSize, expected) << s.tag;
  }
  EXPECT_EQ(aiwriter::aiSchema("ACTIONS.txt", early)->find("Name"), nullptr);
  EXPECT_EQ(aiwriter::aiSchema("ACTIONS.txt", early)->find("Particle_ID"), nullptr);
  EXPECT_EQ(aiwriter::aiSchema("SNDDES.txt", early)->find("Volume")->offset, 8);

  aiwriter::Database db;
  db.table("ACTIONS.txt")
      .row({{"Name", "a"}, {"Function_To_Execute", 21}, {"Cut_Scene_Index", 3}, {"Particle_ID", 9}});
  aiwriter::Database converted = db.convertedTo(early);
  // Added after the conversion, so the row uses the field names of the early layout and is written
  // as a record of 10 bytes.
  converted.table("SNDDES.txt").row({{"Entity", 2}, {"Sound_ID", 4}, {"Volume", 127}});
  const std::vector<uint8_t> bytes = bytesOf(converted);
  // By hand: "ACTIONS.txt" (11 characters) after "AI_" leaves its count
  // even; the action's code at 10 and cut scene at 20; then "SNDDES.txt"
  // (10 characters) at 38 puts its count at 48.
  std::vector<uint8_t> expected = {'A', 'I', '_', 'A', 'C', 'T', 'I', 'O', 'N', 'S', '.', 't', 'x', 't', 1, 0};
  std::vector<uint8_t> action(22, 0);
  action[10] = 21;
  action[20] = 3;
  expected.insert(expected.end(), action.begin(), action.end());
  const std::string des = "SNDDES.txt";
  expected.insert(expected.end(), des.begin(), des.end());
  // The count 1, then Entity 2 at offset 0, two numbers left at zero, Sound_ID 4 at offset 6 and
  // Volume 127 at offset 8.
  expected.insert(expected.end(), {1, 0, 2, 0, 0, 0, 0, 0, 4, 0, 127, 0});
  EXPECT_EQ(bytes, expected);
}

// Building a database reports nothing; the errors come out when it is written. Each case therefore
// stores a whole database and a part of the message that write has to give.
TEST(AIDatabaseWriter, Refusals) {
  struct Case {
    const char* what;
    aiwriter::Database db;
    std::string message;
  };
  std::vector<Case> cases;
  {
    aiwriter::Database db;
    // A name field has 40 bytes and needs one for the terminating zero, so 39 characters are the
    // most that fit. The row number in the message counts from 0.
    db.table("Entities.txt").row({}).row({{"Internal_Name", std::string(40, 'x')}});
    cases.push_back({"a name of 40 characters", db, "table Entities.txt, row 1: field Internal_Name: the name"});
  }
  {
    aiwriter::Database db;
    db.table("STATES.txt").row({{"entity", 32768}});
    cases.push_back({"above s16", db, "field entity: 32768 does not fit a signed 16-bit field"});
  }
  {
    aiwriter::Database db;
    db.table("STATES.txt").row({{"entity", -32769}});
    cases.push_back({"below s16", db, "field entity: -32769 does not fit a signed 16-bit field"});
  }
  {
    aiwriter::Database db;
    // FindTag leaves the last character of a tag out of its comparison, so it would stop at this
    // name and take the bytes after it for the count of STATES. The writer refuses the text for
    // that reason, whatever character follows it.
    db.table("Entities.txt").row({{"Internal_Name", "STATES.tx"}});
    db.table("STATES.txt");
    cases.push_back({"a tag's text in an earlier name", db, "table STATES.txt: the text \"STATES.tx\" already occurs at byte"});
  }
  {
    aiwriter::Database db;
    db.table("Entities.txt").row({{"Internal_Name", "STATES.txX"}});
    db.table("STATES.txt");
    cases.push_back({"the same text with another last character", db, "already occurs"});
  }
  {
    aiwriter::Database db;
    db.table("STATES.txt");
    db.table("STATES.txt");  // the same table: no conflict with itself
    db.table("NOPE.txt");
    cases.push_back({"an unknown tag", db, "table NOPE.txt: no such table"});
  }
  {
    aiwriter::Database db;
    // Field names are compared with their case: the field is called entity.
    db.table("STATES.txt").row({{"Entity", 1}});
    cases.push_back({"an unknown field", db, "field Entity is not a field of this table"});
  }
  {
    aiwriter::Database db;
    db.table("STATES.txt").row({{"entity", "one"}});
    cases.push_back({"a text for a number", db, "field entity takes a number"});
  }
  {
    aiwriter::Database db;
    db.table("STATES.txt").rawRow({1, 2, 3});
    cases.push_back({"a raw record of the wrong size", db, "a raw record of 3 bytes (the record size is 12)"});
  }
  for (Case& c : cases) {
    std::string error;
    EXPECT_TRUE(bytesOf(c.db, &error).empty()) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  // The edges that fit.
  aiwriter::Database ok;
  // The smallest and largest signed 16-bit values and the longest name. In the next line
  // "STATES.t" is one character short of the nine that are compared, so it is no conflict.
  ok.table("Entities.txt").row({{"type", -32768}, {"Internal_Name", std::string(39, 'y')}}).row({{"type", 32767}});
  ok.table("Entities.txt").row({{"Internal_Name", "STATES.t"}});
  ok.table("STATES.txt");
  std::string error;
  EXPECT_FALSE(bytesOf(ok, &error).empty()) << error;
}

TEST(AIDatabaseWriter, TheDemoTablesAreWrittenTheSameEveryTime) {
  const std::vector<uint8_t> a = bytesOf(aiwriter::demoDreskflr());
  const std::vector<uint8_t> b = bytesOf(aiwriter::demoDreskflr());
  // Two refused databases would both give empty vectors and compare equal, so this has to be ruled
  // out first.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}
