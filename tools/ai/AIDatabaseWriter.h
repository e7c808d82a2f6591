// aiwriter: the writer of the AI's designer databases (levels/<level>/
// <level>.ai, and the dialogue database, which uses the same container).
//
// A database is the three bytes "AI_" followed by tables. A table is its
// tag (the designer's file name, no terminator, no length), an unsigned
// 16-bit little-endian record count and the records packed back to back.
// The game reads the records where they lie with 16-bit loads, so the
// writer keeps every count (and so every record, all record sizes being
// even) at an even offset: when a tag would leave its count at an odd
// offset, one pad byte (0) goes before the tag.
//
// The game finds a table by the first occurrence of its tag's text without
// its last character anywhere in the file, so the writer refuses a tag whose
// text (all but its last character) already occurs earlier in the bytes
// written so far, names in records included.
//
// Tables are given by tag and records by field name:
//
//   aiwriter::Database db;
//   db.table("STATES.txt").row({{"entity", 1}, {"Exit_State", 2}});
//   std::vector<uint8_t> bytes;
//   std::string error;
//   if (!db.write(&bytes, &error)) ...
//
// Fields not named in a row are 0 (names empty). Numbers must fit a signed
// 16-bit field; names hold at most 39 characters (a 40-byte field with its
// terminating zero). A bad row, an unknown tag or field, or a tag conflict
// makes write() fail with a message naming table, row and field; nothing is
// half written.
//
// Tables come out in the order they were first asked for. The schemas of the
// 25 tables of the AI database are built in (aiSchemas()); other containers
// (the dialogue database) add theirs with Database::addSchema.
//
// The old build reads three of the tables in another layout: "TRIGGER.txt" without its name (20 bytes), "Entities.txt" without
// the display name (42 bytes) and "music.txt" without the vamp flag (40
// bytes). The oldest build reads two others in its own: "ACTIONS.txt"
// without the name and the last three numbers (22 bytes) and "SNDDES.txt"
// with one sound and one volume (Entity, Music_ID, Ambient_ID, Sound_ID,
// Volume: 10 bytes). A database is written in one layout, chosen when it
// is made; convertedTo gives the same rows in another layout.
//
// Plain C++; shares nothing with the game's reader.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace aiwriter {

enum class FieldKind { S16, Name };

struct Field {
  std::string name;
  int offset;
  FieldKind kind;
  int size;  // bytes: 2, or the name field's length
};

struct Schema {
  std::string tag;
  int recordSize;
  std::vector<Field> fields;
  const Field* find(const std::string& name) const;
};

// The record layouts of one build form.
enum class Layout { kReference, kOld, kEarly };

// The 25 tables of the AI database, in the order the game looks them up.
const std::vector<Schema>& aiSchemas(Layout layout = Layout::kReference);
// The schema of a tag among aiSchemas(layout), or null.
const Schema* aiSchema(const std::string& tag, Layout layout = Layout::kReference);

// One field's value in a row: a number or a text.
struct Value {
  Value(long long n) : isText(false), number(n) {}  // NOLINT: rows read naturally
  Value(int n) : isText(false), number(n) {}        // NOLINT
  Value(const char* t) : isText(true), number(0), text(t) {}  // NOLINT
  Value(const std::string& t) : isText(true), number(0), text(t) {}  // NOLINT
  bool isText;
  long long number;
  std::string text;
};

using Row = std::vector<std::pair<std::string, Value>>;

class Table {
 public:
  explicit Table(const Schema& schema) : m_schema(schema) {}
  // Appends a record; answers the table for chaining.
  Table& row(const Row& fields);
  // Sets (or adds) one field of a record already appended; answers the
  // table for chaining.
  Table& set(int index, const std::string& field, const Value& value);
  // Appends a record of raw bytes (tests of malformed data); it must be the
  // record size long.
  Table& rawRow(const std::vector<uint8_t>& bytes);
  // Writes this number as the count instead of the number of rows (tests:
  // counts that promise more records than follow, or 0x8000 and above).
  Table& forceCount(uint16_t count);
  int rows() const { return static_cast<int>(m_rows.size()); }
  const Schema& schema() const { return m_schema; }
  // The number a row gives a field (0 when the row does not name it or
  // names a text).
  long long number(int index, const std::string& field) const;

 private:
  friend class Database;
  Schema m_schema;
  std::vector<Row> m_rows;
  std::vector<std::vector<uint8_t>> m_raw;  // parallel to m_rows
  std::vector<bool> m_isRaw;
  bool m_forceCount = false;
  uint16_t m_count = 0;
};

class Database {
 public:
  explicit Database(Layout layout = Layout::kReference) : m_layout(layout) {}
  Layout layout() const { return m_layout; }
  // The same tables, rows and filler in another layout: each table takes
  // that layout's schema of its tag, and a row's fields that the new
  // schema lacks are left out. Raw rows and raw tables are kept as they
  // are.
  Database convertedTo(Layout layout) const;
  // Makes another container's tables known (the dialogue database).
  void addSchema(const Schema& schema);
  // The table of that tag, created (empty) on first use, at the end of the
  // file order. An unknown tag makes write() fail.
  Table& table(const std::string& tag);
  // A table of any tag with records of `recordSize` bytes given raw (tests).
  Table& rawTable(const std::string& tag, int recordSize);
  // Appends bytes between the tables at this point of the file order
  // (tests: other bytes, names that imitate tags).
  void filler(const std::vector<uint8_t>& bytes);

  // The file's bytes; false with the reason when something is refused.
  bool write(std::vector<uint8_t>* out, std::string* error) const;

 private:
  struct Item {
    int table;  // index into m_tables, or -1 for filler
    std::vector<uint8_t> bytes;
  };
  Layout m_layout;
  std::vector<Schema> m_extraSchemas;
  std::vector<Table> m_tables;
  std::vector<Item> m_order;
  std::vector<std::string> m_unknown;
};

// The demo level's AI database (levels/dreskflr/dreskflr.ai).
Database demoDreskflr();
// Its form for the old build (its overlay's levels/dreskflr/dreskflr.ai).
Database demoDreskflrOlder();
// Its form for the oldest build (its overlay's levels/dreskflr/dreskflr.ai).
Database demoDreskflrEarly();

// The five tables of the dialogue database, in the order the game looks
// them up, and a dialogue database with all five present (empty).
const std::vector<Schema>& dialogueSchemas();
Database dialogueDatabase();
// The demo level's conversations (levels/dreskflr/dreskflr.dlg).
Database demoDreskflrDialogue();
// Its form for the old build, whose event codes differ (its overlay's
// levels/dreskflr/dreskflr.dlg).
Database demoDreskflrDialogueOlder();

}  // namespace aiwriter
