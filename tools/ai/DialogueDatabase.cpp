// The dialogue database's tables and the demo level's conversations
// (levels/dreskflr/dreskflr.dlg).
#include "AIDatabaseWriter.h"

namespace aiwriter {

namespace {

Schema numbers(const char* tag, std::initializer_list<const char*> fields) {
  Schema s;
  s.tag = tag;
  int offset = 0;
  for (const char* f : fields) {
    s.fields.push_back({f, offset, FieldKind::S16, 2});
    offset += 2;
  }
  s.recordSize = offset;
  return s;
}

std::vector<Schema> buildDialogueSchemas() {
  std::vector<Schema> s;
  s.push_back(numbers("DLG_CAMERA.TXT", {"TIME", "MODE", "TARGET_OFFSET", "TARGET_X_OFFSET", "TARGET_Y_OFFSET",
                                         "TARGET_Z_OFFSET", "AIM_TARGET", "CAMERA_FUNCTION", "PARAMETER", "X_OFFSET",
                                         "Y_OFFSET", "Z_OFFSET"}));
  s.push_back(numbers("DLG_STATE.TXT", {"SPEECH_DEFINITION", "EVENT", "CAMERA_DEFINITION", "ACTION_DEFINITION",
                                        "PARAMETER", "NEXT_SPEECH"}));
  s.push_back(numbers("DLG_CONV.txt", {"INITIAL_SPEECH", "ENTITY1", "ENTITY2"}));
  Schema speech = numbers("DLG_SPEECH_DEF.TXT", {"ENTITY_SPEAKING", "CAMERA_DEFINITION", "TIMER", "PROMPT"});
  speech.fields.push_back({"AUDIO_FILE", 8, FieldKind::Name, 252});
  speech.fields.push_back({"AUDIO_ID", 260, FieldKind::S16, 2});
  speech.fields.push_back({"ANIM", 262, FieldKind::S16, 2});
  speech.fields.push_back({"SIZE_OF_TEXT", 264, FieldKind::S16, 2});
  speech.fields.push_back({"TEXT_OF_SPEECH", 266, FieldKind::Name, 252});
  speech.recordSize = 518;
  s.push_back(speech);
  s.push_back(numbers("DLG_TRIGGER.TXT", {"Event", "Do_Distance_Check", "Entity1", "Entity2", "Distance",
                                          "Animation_Frame", "Collision_With_Entity", "Collision_with_Entity_Type",
                                          "Check_All"}));
  return s;
}

}  // namespace

const std::vector<Schema>& dialogueSchemas() {
  static const std::vector<Schema> schemas = buildDialogueSchemas();
  return schemas;
}

Database dialogueDatabase() {
  Database db;
  for (const Schema& s : dialogueSchemas()) {
    db.addSchema(s);
    db.table(s.tag);
  }
  return db;
}

// Conversation 1: "torvo" (Entities row 1) is placed in front of "nubo"
// (row 2). Speech 1, nubo: "Who goes there?" (speech event 0, shot 1,
// animation row 1, scroll sign); the pushed prompt (rule 1) leads to speech
// 2, torvo: "Only me." (event 1, shot 2, scroll sign); its pushed prompt
// (rule 2, shot 1 again) leads to speech 3, nubo: "Then off you go."
// (event 0, stop sign); its pushed prompt (rule 3) ends the conversation
// (speech action 5).
Database demoDreskflrDialogue() {
  Database db = dialogueDatabase();
  db.table("DLG_CAMERA.TXT")
      .row({})
      .row({{"TIME", 1}, {"TARGET_OFFSET", 1}, {"TARGET_X_OFFSET", 120}, {"TARGET_Y_OFFSET", 90},
            {"TARGET_Z_OFFSET", 260}, {"Y_OFFSET", 60}})
      .row({{"TIME", 1}, {"TARGET_OFFSET", 1}, {"TARGET_X_OFFSET", -120}, {"TARGET_Y_OFFSET", 90},
            {"TARGET_Z_OFFSET", 260}, {"Y_OFFSET", 60}});
  db.table("DLG_STATE.TXT")
      .row({})
      .row({{"SPEECH_DEFINITION", 1}, {"EVENT", 1}, {"NEXT_SPEECH", 2}})
      .row({{"SPEECH_DEFINITION", 2}, {"EVENT", 1}, {"CAMERA_DEFINITION", 1}, {"NEXT_SPEECH", 3}})
      .row({{"SPEECH_DEFINITION", 3}, {"EVENT", 1}, {"ACTION_DEFINITION", 5}});
  db.table("DLG_CONV.txt").row({}).row({{"INITIAL_SPEECH", 1}, {"ENTITY1", 1}, {"ENTITY2", 2}});
  db.table("DLG_SPEECH_DEF.TXT")
      .row({})
      .row({{"ENTITY_SPEAKING", 2}, {"CAMERA_DEFINITION", 1}, {"AUDIO_ID", 1}, {"ANIM", 1}, {"SIZE_OF_TEXT", 16},
            {"TEXT_OF_SPEECH", "Who goes there?"}})
      .row({{"ENTITY_SPEAKING", 1}, {"CAMERA_DEFINITION", 2}, {"AUDIO_ID", 2}, {"SIZE_OF_TEXT", 9},
            {"TEXT_OF_SPEECH", "Only me."}})
      .row({{"ENTITY_SPEAKING", 2}, {"PROMPT", 1}, {"AUDIO_ID", 1}, {"SIZE_OF_TEXT", 16},
            {"TEXT_OF_SPEECH", "Then off you go."}});
  // Row 1: the speech box's button pushed (event 47).
  db.table("DLG_TRIGGER.TXT").row({{"Animation_Frame", -1}}).row({{"Event", 47}, {"Animation_Frame", -1}});
  return db;
}

}  // namespace aiwriter
