/*
 * Builds the bytes of an AI database: the text "AI_", then tables, each made of its tag, a 16-bit
 * row count and records of one fixed size. A Schema says where each named field lies in a record,
 * and a Table gathers rows either as named values or as raw bytes. Database keeps its tables
 * beside a separate order list, which also holds filler bytes, and write follows that list. Values
 * are checked against the schema only in write, so mistakes made while filling tables surface
 * there as an error text. The built-in schemas exist once per layout and are shared by all
 * databases.
 */
#include "AIDatabaseWriter.h"

#include <cstring>

namespace aiwriter {

namespace {

// Includes at least one closing zero byte, so a name has at most 39 characters; encode enforces
// this.
constexpr int kNameBytes = 40;

// A schema from its fields in record order: "*Name" is a 40-byte name,
// anything else a signed 16-bit number.
Schema make(const char* tag, std::initializer_list<const char*> fields) {
  Schema s;
  s.tag = tag;
  // Fields follow each other without gaps, so the order of the list is the record's format. For
  // SCRIPT.txt, Script_File is at 0, Routine at 2, and the record has 42 bytes.
  int offset = 0;
  for (const char* f : fields) {
    if (f[0] == '*') {
      s.fields.push_back({f + 1, offset, FieldKind::Name, kNameBytes});
      offset += kNameBytes;
    } else {
      s.fields.push_back({f, offset, FieldKind::S16, 2});
      offset += 2;
    }
  }
  s.recordSize = offset;
  return s;
}

// The layouts differ in few tables: kEarly has its own ACTIONS.txt and SNDDES.txt, kOld its own
// Entities.txt, TRIGGER.txt and music.txt, and otherwise they share the reference form.
// ACTIONS.txt, for example, has 11 numbers (22 bytes) in kEarly, but a name and 14 numbers (68
// bytes) elsewhere. The order of the tables here does not reach the output, while the order of
// fields inside a table does.
std::vector<Schema> buildSchemas(Layout layout) {
  const bool older = layout == Layout::kOld;
  const bool early = layout == Layout::kEarly;
  std::vector<Schema> s;
  if (early)
    s.push_back(make("ACTIONS.txt", {"Object_Generator", "Animation_Description", "Camera_Description", "Timer_Value",
                                     "Script_List", "Function_To_Execute", "Function_Parameter", "Attachment_Entity",
                                     "Movement_Description", "Dialog_Index", "Cut_Scene_Index"}));
  else
    s.push_back(make("ACTIONS.txt", {"*Name", "Object_Generator", "Animation_Description", "Camera_Description",
                                     "Timer_Value", "Script_List", "Function_To_Execute", "Function_Parameter",
                                     "Attachment_Entity", "Movement_Description", "Dialog_Index", "Cut_Scene_Index",
                                     "variable_Modification", "Entity_Sound_Stop", "Particle_ID"}));
  s.push_back(make("OBJGEN.txt", {"Origin_Entity", "Placement_Entity", "Rel_X", "Rel_Y", "Rel_Z", "Rel_Roll",
                                  "Rel_Pitch", "Rel_Yaw", "Initial_State", "Sound_ID", "Particle_ID", "Abs_X",
                                  "Abs_Y", "Abs_Z", "Abs_Roll", "Abs_Pitch", "Abs_Yaw"}));
  s.push_back(make("SCRFILE.txt", {"*Script"}));
  s.push_back(make("SCRIPT.txt", {"Script_File", "*Routine"}));
  s.push_back(make("ANIMDES.txt", {"Animation", "Play_Rate", "X_Translation", "Y_Translation", "Z_Translation",
                                   "Angular_Rotation", "Blending_Frames", "Facial_Animation", "Lip_Sync_Animation"}));
  s.push_back(make("AnimList.txt", {"*Animation_ID"}));
  s.push_back(make("CUTSCENE.txt", {"*Cut_Scene"}));
  if (older)
    s.push_back(make("Entities.txt", {"type", "*Internal_Name"}));
  else
    s.push_back(make("Entities.txt", {"type", "*Internal_Name", "*Name"}));
  s.push_back(make("FACIAL.txt", {"*Facial"}));
  s.push_back(make("LIPSYNC.txt", {"*LipSync"}));
  s.push_back(make("MOVEMENT.txt", {"Use_XZ_Vel", "Use_Joystick_Vel", "Set_XZ_Vel", "Use_Y_Vel", "Set_Y_Vel",
                                    "Use_Turn_Rate", "Set_Turn_Rate", "Set_Rel_Pos_X", "Set_Rel_Pos_Y",
                                    "Set_Rel_Pos_Z", "Set_Rel_Orientation", "Entity_To_Face", "Distance",
                                    "Entity_Index", "Alighment_Entity"}));
  if (older)
    s.push_back(make("TRIGGER.txt", {"Event", "Do_Distance_Check", "Entity1", "Entity2", "Distance",
                                     "Animation_Frame", "Collision_With_Entity", "Collision_with_Entity_Type",
                                     "Variable_Trigger", "Check_All"}));
  else
    s.push_back(make("TRIGGER.txt", {"*Name", "Event", "Do_Distance_Check", "Entity1", "Entity2", "Distance",
                                     "Animation_Frame", "Collision_With_Entity", "Collision_with_Entity_Type",
                                     "Variable_Trigger", "Check_All"}));
  s.push_back(make("AMBLIST.txt", {"Ambient_Sound_Index", "Placement_Entity", "Abs_X", "Abs_Y", "Abs_Z", "Inner_X",
                                   "Inner_Z", "Outter_X", "Outter_Z", "Inner_Radius", "Outer_Radius", "Height",
                                   "Effect", "Effect_Level"}));
  s.push_back(make("AMB.txt", {"*BANK", "*MIDI"}));
  if (older)
    s.push_back(make("music.txt", {"*Music"}));
  else
    s.push_back(make("music.txt", {"*Music", "VAMP_Flag"}));
  s.push_back(make("SNDBNKS.txt", {"*BANK"}));
  if (early)
    s.push_back(make("SNDDES.txt", {"Entity", "Music_ID", "Ambient_ID", "Sound_ID", "Volume"}));
  else
    s.push_back(make("SNDDES.txt", {"Entity", "Music_ID", "Ambient_ID", "Sound_ID_Start", "Volume_Start",
                                    "Sound_ID_End", "Volume_End", "Sound_Type", "Inner_Radius", "Outer_Radius"}));
  s.push_back(make("SNDLIST.txt", {"Bank", "Sound"}));
  s.push_back(make("SNDSURF.txt", {"State", "Concrete_ID", "Metal1_ID", "Metal2_ID", "Wood1_ID", "Wood2_ID",
                                   "Water1_ID", "Water2_ID", "Snow_ID", "Oil_ID"}));
  // Tags are matched exactly, so the capitals of this one matter to callers and to the bytes
  // written.
  s.push_back(make("STDES.TXT", {"Parent", "firstIndex", "lastIndex", "*Name"}));
  s.push_back(make("STATES.txt",
                   {"entity", "Current_State", "Exit_State", "Trigger_Description", "Action_Description", "SFX"}));
  s.push_back(make("VARCOMP.txt", {"variable", "comparison", "value1", "value2", "var2"}));
  s.push_back(make("VARMOD.txt", {"variable", "add", "set_flag", "set"}));
  s.push_back(make("PARTICLE.txt", {"On_Off", "Entity", "Emission_Rate", "Life_Span", "Start_Red", "Start_Green",
                                    "Start_Blue", "Start_Alpha", "End_Red", "End_Green", "End_Blue", "End_Alpha",
                                    "Initial_Speed", "Initial_Variance", "Start_Size", "End_Size", "Force_X",
                                    "Force_Y", "Force_Z", "Cone"}));
  s.push_back(make("CAMERA.txt", {"Type", "Near_Bound", "Far_Bound", "Max_Pan", "Min_Pan", "Target_Entity"}));
  return s;
}

// Low byte first, with negative numbers in two's complement: 300 becomes 2C 01 and -2 becomes FE
// FF. The two bytes must already exist in the vector.
void put16(std::vector<uint8_t>* out, int at, int value) {
  (*out)[at] = static_cast<uint8_t>(value & 0xFF);
  (*out)[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The record bytes of one row; false with the reason.
bool encode(const Schema& schema, const Row& row, std::vector<uint8_t>* out, std::string* why) {
  // Starting from zeros gives every field the row leaves out the value 0, and fills the rest of a
  // name's 40 bytes after its text.
  out->assign(static_cast<size_t>(schema.recordSize), 0);
  for (const auto& [name, value] : row) {
    const Field* f = schema.find(name);
    if (!f) {
      *why = "field " + name + " is not a field of this table";
      return false;
    }
    if (f->kind == FieldKind::Name) {
      if (!value.isText) {
        *why = "field " + name + " takes a name";
        return false;
      }
      if (static_cast<int>(value.text.size()) >= f->size) {
        *why = "field " + name + ": the name \"" + value.text + "\" has " + std::to_string(value.text.size()) +
               " characters (at most " + std::to_string(f->size - 1) + ")";
        return false;
      }
      std::memcpy(out->data() + f->offset, value.text.data(), value.text.size());
    } else {
      if (value.isText) {
        *why = "field " + name + " takes a number";
        return false;
      }
      // Checked before the narrowing to int and to two bytes, which would otherwise turn 40000
      // into a negative number without a word.
      if (value.number < -32768 || value.number > 32767) {
        *why = "field " + name + ": " + std::to_string(value.number) + " does not fit a signed 16-bit field";
        return false;
      }
      put16(out, f->offset, static_cast<int>(value.number));
    }
  }
  return true;
}

}  // namespace

// The match is exact, including case. The pointer leads into this schema's own fields, so it lasts
// only as long as they are left unchanged.
const Field* Schema::find(const std::string& name) const {
  for (const Field& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

const std::vector<Schema>& aiSchemas(Layout layout) {
  // All three sets are built on the first call and live until the program ends, so references and
  // pointers to these schemas may be kept.
  static const std::vector<Schema> reference = buildSchemas(Layout::kReference);
  static const std::vector<Schema> older = buildSchemas(Layout::kOld);
  static const std::vector<Schema> early = buildSchemas(Layout::kEarly);
  if (layout == Layout::kOld) return older;
  if (layout == Layout::kEarly) return early;
  return reference;
}

// Null for a tag the layout does not know; Database::table and convertedTo both rely on this to
// tell built-in tables from others.
const Schema* aiSchema(const std::string& tag, Layout layout) {
  for (const Schema& s : aiSchemas(layout))
    if (s.tag == tag) return &s;
  return nullptr;
}

// ---- tables ---------------------------------------------------------------------------------

Table& Table::row(const Row& fields) {
  // m_rows, m_raw and m_isRaw grow together, one entry each for a row, because write looks up all
  // three with the same index.
  m_rows.push_back(fields);
  m_raw.emplace_back();
  m_isRaw.push_back(false);
  return *this;
}

Table& Table::set(int index, const std::string& field, const Value& value) {
  // An index outside the rows, a negative one included, makes at() throw std::out_of_range.
  Row& fields = m_rows.at(static_cast<size_t>(index));
  for (auto& [name, v] : fields)
    if (name == field) {
      v = value;
      return *this;
    }
  // The field was not in the row yet. Its name is not checked here; encode refuses it if the
  // schema lacks it.
  fields.push_back({field, value});
  return *this;
}

Table& Table::rawRow(const std::vector<uint8_t>& bytes) {
  // An empty row holds the place so the indexes stay in step. write copies the raw bytes for this
  // row and ignores fields set on it later.
  m_rows.emplace_back();
  m_raw.push_back(bytes);
  m_isRaw.push_back(true);
  return *this;
}

// 0 can mean a stored zero, a field the row does not name, a text value or a raw row.
long long Table::number(int index, const std::string& field) const {
  for (const auto& [name, v] : m_rows.at(static_cast<size_t>(index)))
    if (name == field && !v.isText) return v.number;
  return 0;
}

// write then puts this count in the file in place of the real number of rows and skips the limit
// of 32767, yet still writes every row.
Table& Table::forceCount(uint16_t count) {
  m_forceCount = true;
  m_count = count;
  return *this;
}

// ---- the database ---------------------------------------------------------------------------------

void Database::addSchema(const Schema& schema) { m_extraSchemas.push_back(schema); }

Table& Database::table(const std::string& tag) {
  // A tag asked for again gives the table made the first time, so its rows can be added in several
  // steps and its place in the file stays where it was first named.
  for (size_t i = 0; i < m_tables.size(); ++i)
    if (m_tables[i].schema().tag == tag) return m_tables[i];
  const Schema* schema = aiSchema(tag, m_layout);
  // No break: a schema added by addSchema overrides the built-in one of the same tag, and the last
  // added wins. It must be added before the table is first asked for.
  for (const Schema& s : m_extraSchemas)
    if (s.tag == tag) schema = &s;
  if (!schema) {
    // The failure is put off until write, so the caller still gets a table and can go on chaining
    // calls. The empty schema lets later lookups of the tag find this table.
    m_unknown.push_back(tag);
    Schema none;
    none.tag = tag;
    none.recordSize = 0;
    m_tables.emplace_back(none);
  } else {
    m_tables.emplace_back(*schema);
  }
  // The order list refers to tables by index, with -1 for filler, so tables and filler can be
  // mixed in the file.
  m_order.push_back({static_cast<int>(m_tables.size()) - 1, {}});
  return m_tables.back();
}

// Unlike table, this adds a new table on each call. Its schema has no fields, so encode refuses a
// row that names one; the contents come through rawRow.
Table& Database::rawTable(const std::string& tag, int recordSize) {
  Schema s;
  s.tag = tag;
  s.recordSize = recordSize;
  m_tables.emplace_back(s);
  m_order.push_back({static_cast<int>(m_tables.size()) - 1, {}});
  return m_tables.back();
}

// Filler counts towards the even alignment of what follows, and write fails if it contains the
// text of a later tag.
void Database::filler(const std::vector<uint8_t>& bytes) { m_order.push_back({-1, bytes}); }

Database Database::convertedTo(Layout layout) const {
  Database out(layout);
  out.m_extraSchemas = m_extraSchemas;
  out.m_unknown = m_unknown;
  // The indexes in the order list stay right because the loop below adds exactly one table for
  // each one here, in the same sequence.
  out.m_order = m_order;
  for (const Table& t : m_tables) {
    const Schema* schema = aiSchema(t.schema().tag, layout);
    if (!schema || aiSchema(t.schema().tag, m_layout) == nullptr) {
      // Another container's table, a raw table or an unknown tag: as it is.
      out.m_tables.push_back(t);
      continue;
    }
    Table moved(*schema);
    moved.m_forceCount = t.m_forceCount;
    moved.m_count = t.m_count;
    // Raw records keep their old bytes. If the new layout has another record size, write refuses
    // them.
    moved.m_raw = t.m_raw;
    moved.m_isRaw = t.m_isRaw;
    // Fields are carried over by name alone. One that the new layout lacks is dropped, and one
    // that only the new layout has becomes 0 in encode: Sound_ID_Start of SNDDES.txt does not turn
    // into kEarly's Sound_ID.
    for (const Row& row : t.m_rows) {
      Row kept;
      for (const auto& field : row)
        if (schema->find(field.first)) kept.push_back(field);
      moved.m_rows.push_back(kept);
    }
    out.m_tables.push_back(moved);
  }
  return out;
}

bool Database::write(std::vector<uint8_t>* out, std::string* error) const {
  if (!m_unknown.empty()) {
    *error = "table " + m_unknown.front() + ": no such table";
    return false;
  }
  // Everything is gathered here and moved to the caller at the very end, so a failed write leaves
  // *out as it was.
  std::vector<uint8_t> bytes = {'A', 'I', '_'};
  for (const Item& item : m_order) {
    if (item.table < 0) {
      bytes.insert(bytes.end(), item.bytes.begin(), item.bytes.end());
      continue;
    }
    const Table& t = m_tables[static_cast<size_t>(item.table)];
    const Schema& schema = t.schema();
    const std::string& tag = schema.tag;
    // With a single character the text searched for below would be empty, and an empty comparison
    // matches at byte 0.
    if (tag.size() < 2) {
      *error = "table \"" + tag + "\": a tag needs at least two characters";
      return false;
    }
    // The records start right after the count, at an even offset, and an even size keeps each
    // later record at one too. The built-in schemas all have even sizes, so this concerns added
    // schemas and raw tables.
    if (schema.recordSize % 2 != 0) {
      *error = "table " + tag + ": records of an odd size cannot be read in place";
      return false;
    }
    // 32767 is the largest count that stays positive as a signed 16-bit number.
    if (t.rows() > 32767 && !t.m_forceCount) {
      *error = "table " + tag + ": " + std::to_string(t.rows()) + " rows (at most 32767)";
      return false;
    }
    // The count must start at an even offset: pad before the tag.
    if ((bytes.size() + tag.size()) % 2 != 0) bytes.push_back(0);
    // Taken after the padding. If OBJGEN.txt comes first, 3 + 10 is odd, so a zero goes in, the
    // tag starts at 4 and the count at 14.
    const size_t tagAt = bytes.size();
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    // The reader takes the first occurrence of the tag's text without its
    // last character: it must be this one.
    const size_t prefix = tag.size() - 1;
    // Covers the header, earlier tags, counts, records and filler, and also a match that begins
    // before the tag and runs into it. The comparison stays within the vector because the whole
    // tag is already appended. Text after the tag does no harm, since the first occurrence counts.
    // A second table with the same tag is refused here.
    for (size_t i = 0; i < tagAt; ++i) {
      if (std::memcmp(bytes.data() + i, tag.data(), prefix) == 0) {
        *error = "table " + tag + ": the text \"" + tag.substr(0, prefix) + "\" already occurs at byte " +
                 std::to_string(i) + ", so the game would find the table there";
        return false;
      }
    }
    const size_t countAt = bytes.size();
    bytes.resize(bytes.size() + 2);
    put16(&bytes, static_cast<int>(countAt), t.m_forceCount ? t.m_count : t.rows());
    for (int r = 0; r < t.rows(); ++r) {
      std::vector<uint8_t> record;
      if (t.m_isRaw[static_cast<size_t>(r)]) {
        record = t.m_raw[static_cast<size_t>(r)];
        // Records follow each other with nothing between them, so one of a wrong length would
        // shift all that come after it.
        if (record.size() != static_cast<size_t>(schema.recordSize)) {
          *error = "table " + tag + ", row " + std::to_string(r) + ": a raw record of " +
                   std::to_string(record.size()) + " bytes (the record size is " +
                   std::to_string(schema.recordSize) + ")";
          return false;
        }
      } else {
        std::string why;
        if (!encode(schema, t.m_rows[static_cast<size_t>(r)], &record, &why)) {
          *error = "table " + tag + ", row " + std::to_string(r) + ": " + why;
          return false;
        }
      }
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
  }
  *out = std::move(bytes);
  return true;
}

}  // namespace aiwriter
