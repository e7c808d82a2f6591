// Seed writer of ai_dialogue_fuzz: make_dialogue_seeds <corpus folder>.
// Writes the demo level's conversations, a conversation over every rule
// kind (timer, prompt, shots, speech actions, rules that end it with a next
// speech), references outside their tables, and broken files (no magic, a
// missing table, a table past the end).
#include <cstdio>
#include <string>
#include <vector>

#include "AIDatabaseWriter.h"

namespace {

using aiwriter::Database;

// The vector's data() may be null when it is empty, so fwrite is skipped and an empty file counts
// as success. In the return, fclose comes first so that the file is closed even after a short
// write, and a failed close also fails the save.
bool save(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Serialises the database, then hands the bytes to the overload above. If db.write refuses, the
// reason goes to stderr and no file is opened.
bool save(const std::string& folder, const std::string& name, const Database& db) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!db.write(&bytes, &error)) {
    std::fprintf(stderr, "make_dialogue_seeds: %s: %s\n", name.c_str(), error.c_str());
    return false;
  }
  return save(folder, name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  // The folder must already exist: nothing here creates it, and fopen fails without it.
  const std::string out = argv[1];
  bool ok = save(out, "demo.dlg", aiwriter::demoDreskflrDialogue());
  {
    // Entities of the fuzz target's AI database: 1 torvo, 2 nubo, 3 crate01.
    Database db = aiwriter::dialogueDatabase();
    db.table("DLG_CAMERA.TXT")
        .row({})
        .row({{"TIME", 0}, {"TARGET_OFFSET", 1}, {"TARGET_Z_OFFSET", 200}})
        .row({{"TIME", 2}, {"TARGET_OFFSET", 0}});
    // The last conversation starts at speech 9 though four speech rows are added below, and names
    // entity 7 where the target has 1 to 3.
    db.table("DLG_CONV.txt")
        .row({})
        .row({{"INITIAL_SPEECH", 1}, {"ENTITY1", 1}, {"ENTITY2", 2}})
        .row({{"INITIAL_SPEECH", 3}, {"ENTITY1", 2}, {"ENTITY2", 3}})
        .row({{"INITIAL_SPEECH", 9}, {"ENTITY1", 1}, {"ENTITY2", 7}});
    // SIZE_OF_TEXT is the text's length plus one: 6 for "Hello", 3 for "ok", and 1 for the speech
    // without text.
    db.table("DLG_SPEECH_DEF.TXT")
        .row({})
        .row({{"ENTITY_SPEAKING", 2}, {"CAMERA_DEFINITION", 1}, {"TIMER", 4}, {"AUDIO_ID", 1}, {"ANIM", 1},
              {"SIZE_OF_TEXT", 6}, {"TEXT_OF_SPEECH", "Hello"}})
        .row({{"ENTITY_SPEAKING", 1}, {"CAMERA_DEFINITION", 2}, {"PROMPT", 1}, {"SIZE_OF_TEXT", 1}})
        .row({{"ENTITY_SPEAKING", 0}, {"CAMERA_DEFINITION", 9}, {"ANIM", 5}, {"AUDIO_ID", -4}, {"SIZE_OF_TEXT", 3},
              {"TEXT_OF_SPEECH", "ok"}});
    db.table("DLG_TRIGGER.TXT")
        .row({{"Animation_Frame", -1}})
        .row({{"Event", 54}, {"Animation_Frame", -1}})
        .row({{"Event", 47}, {"Animation_Frame", -1}})
        .row({{"Event", 46}, {"Animation_Frame", -1}})
        .row({{"Animation_Frame", -1}, {"Check_All", 1}});
    // NEXT_SPEECH links the speeches into a loop, 1 to 2 to 3, and speech 3 has two rules, leading
    // to 1 or 2. The last row's event 12 and next speech 30 exceed the rows added here.
    db.table("DLG_STATE.TXT")
        .row({})
        .row({{"SPEECH_DEFINITION", 1}, {"EVENT", 1}, {"CAMERA_DEFINITION", 1}, {"NEXT_SPEECH", 2}})
        .row({{"SPEECH_DEFINITION", 2}, {"EVENT", 2}, {"CAMERA_DEFINITION", 8}, {"NEXT_SPEECH", 3}})
        .row({{"SPEECH_DEFINITION", 3}, {"EVENT", 3}, {"ACTION_DEFINITION", 3}, {"NEXT_SPEECH", 1}})
        .row({{"SPEECH_DEFINITION", 3}, {"EVENT", 4}, {"ACTION_DEFINITION", 5}, {"NEXT_SPEECH", 2}})
        .row({{"SPEECH_DEFINITION", 1}, {"EVENT", 12}, {"NEXT_SPEECH", 30}});
    // &= doesn't short-circuit, so a failed seed leaves the later ones still written and only
    // changes the exit status.
    ok &= save(out, "rules.dlg", db);
  }
  {
    Database db = aiwriter::dialogueDatabase();
    db.table("DLG_CONV.txt").row({}).row({{"INITIAL_SPEECH", 1}, {"ENTITY1", 1}, {"ENTITY2", 2}});
    // Two rows are added but the count is forced to 9, so the table claims more rows than it was
    // given.
    db.table("DLG_SPEECH_DEF.TXT").row({}).row({{"ENTITY_SPEAKING", 2}}).forceCount(9);
    ok &= save(out, "pastend.dlg", db);
  }
  {
    Database db;
    for (const aiwriter::Schema& s : aiwriter::dialogueSchemas()) {
      // Every other schema gets its table with one blank row, leaving the trigger table as the
      // only one absent.
      if (s.tag == "DLG_TRIGGER.TXT") continue;
      db.addSchema(s);
      db.table(s.tag).row({});
    }
    ok &= save(out, "missing.dlg", db);
  }
  ok &= save(out, "nomagic.dlg", std::vector<uint8_t>{'A', 'X', '_', 0, 0});
  return ok ? 0 : 1;
}
