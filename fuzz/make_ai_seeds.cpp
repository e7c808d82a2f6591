// Seed writer of ai_database_fuzz: make_ai_seeds <corpus folder>. Writes the
// demo level's AI tables and fixtures over the fuzz target's level (torvo,
// nubo, crate01, ledge, smasher, part, h1, h2, box): every trigger event
// code, every contact type, variable comparisons and modifications, every
// function code of the dispatcher (and each code with the parameters 0,
// +-1, 100, 101, 32767, -32768), timers, state changes and removals, every
// other part of an action (generation, attachment, animation, camera,
// particles, movement, spawning), the sound, music and ambience tables, and
// broken files (no magic, a missing tag, a table past the end).
// make_ai_seeds --heavy <folder> writes the heavy input swarm.ai alone (below).
#include <cstdio>
#include <string>
#include <vector>

#include "AIDatabaseWriter.h"

namespace {

using aiwriter::Database;
using aiwriter::Row;

bool save(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

bool save(const std::string& folder, const std::string& name, const Database& db) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!db.write(&bytes, &error)) {
    std::fprintf(stderr, "make_ai_seeds: %s: %s\n", name.c_str(), error.c_str());
    return false;
  }
  return save(folder, name, bytes);
}

// Every table, the fixture's entities, states 0 and 1, and trigger and
// action tables that the caller fills.
Database fixture() {
  Database db;
  for (const aiwriter::Schema& s : aiwriter::aiSchemas()) db.table(s.tag);
  db.table("Entities.txt")
      .row({})
      .row({{"type", 11}, {"Internal_Name", "torvo"}})
      .row({{"Internal_Name", "nubo"}})
      .row({{"Internal_Name", "crate01"}})
      .row({{"Internal_Name", "ledge"}})
      .row({{"Internal_Name", "smasher"}})
      .row({{"type", 13}, {"Internal_Name", "last"}})
      .row({{"type", 4}, {"Internal_Name", "amb"}})
      .row({{"type", 5}, {"Internal_Name", "musicentity"}});
  db.table("STDES.TXT")
      .row({{"firstIndex", 1}, {"lastIndex", 200}, {"Name", "start"}})
      .row({{"Parent", 0}, {"firstIndex", 1}, {"lastIndex", 200}, {"Name", "one"}})
      .row({{"Parent", 1}, {"firstIndex", 1}, {"lastIndex", 200}, {"Name", "two"}});
  db.table("STATES.txt").row({});
  db.table("TRIGGER.txt").row({});
  db.table("ACTIONS.txt").row({});
  db.table("VARCOMP.txt").row({});
  db.table("VARMOD.txt").row({});
  return db;
}

Row state(int entity, int current, int exit, int trigger, int action) {
  return {{"entity", entity}, {"Current_State", current}, {"Exit_State", exit},
          {"Trigger_Description", trigger}, {"Action_Description", action}};
}

// The heavy input (not a corpus seed): a full object array firing a
// story-camera row on every object. nubo's one row (all-mode, no test)
// makes another nubo object and shows the story shot on torvo; the walk
// reaches each new object in the same pass, so the first frame fills the
// 1000 slots, and every frame then switches to the story camera 999 times.
// It times the target on its heaviest kind of input; in the corpus its
// offspring would take most of a run's time.
Database swarm() {
  Database db = fixture();
  db.table("TRIGGER.txt").row({{"Animation_Frame", -1}, {"Check_All", 1}});
  db.table("OBJGEN.txt").row({}).row({{"Origin_Entity", 2}, {"Abs_X", 10}});
  db.table("CAMERA.txt")
      .row({})
      .row({{"Type", 5}, {"Far_Bound", 150}, {"Max_Pan", 300}, {"Min_Pan", 20}, {"Target_Entity", 1}});
  db.table("ACTIONS.txt").row({{"Object_Generator", 1}, {"Camera_Description", 1}});
  db.table("STATES.txt").row(state(2, 0, 0, 1, 1));
  return db;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--heavy") return save(argv[2], "swarm.ai", swarm()) ? 0 : 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n       %s --heavy <folder>   (writes swarm.ai)\n", argv[0], argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  bool ok = save(out, "demo.ai", aiwriter::demoDreskflr());
  // The demo's tables in the old build's layout, for its fuzz build.
  ok &= save(out, "demo-older.ai", aiwriter::demoDreskflrOlder());
  // The oldest build's: the demo's tables, and every one of its function
  // codes (and one past them) with the parameters 0, +-1, 32767 and -32768
  // on torvo, in its layout.
  ok &= save(out, "demo-early.ai", aiwriter::demoDreskflrEarly());
  {
    Database db = fixture().convertedTo(aiwriter::Layout::kEarly);
    db.table("TRIGGER.txt").row({{"Animation_Frame", -1}, {"Check_All", 1}});
    db.table("OBJGEN.txt").row({}).row({{"Placement_Entity", 2}, {"Sound_ID", 1}});
    db.table("SNDDES.txt").row({}).row({{"Music_ID", 1}, {"Ambient_ID", 1}, {"Sound_ID", 1}, {"Volume", 90}});
    db.table("SNDLIST.txt").row({}).row({{"Bank", 1}, {"Sound", 0}});
    db.table("ANIMDES.txt").row({}).row({{"Animation", 1}, {"Play_Rate", 50}, {"Blending_Frames", 2}});
    db.table("AnimList.txt").row({}).row({{"Animation_ID", "trv_walk"}});
    int action = 1;
    for (int code = 0; code <= 24; ++code)
      for (int parameter : {0, 1, -1, 32767, -32768}) {
        db.table("ACTIONS.txt").row({{"Function_To_Execute", code}, {"Function_Parameter", parameter},
                                     {"Animation_Description", code % 3}, {"Object_Generator", code == 24 ? 1 : 0}});
        db.table("STATES.txt").row({{"entity", 1 + code % 2}, {"Current_State", code % 3}, {"Exit_State", code % 3},
                                    {"Trigger_Description", 1}, {"Action_Description", action++},
                                    {"SFX", code % 3 - 1}});
      }
    ok &= save(out, "functions-early.ai", db);
  }

  // Every event code once, for torvo and nubo, any-mode and all-mode.
  {
    Database db = fixture();
    for (int code = 0; code <= 122; ++code)
      db.table("TRIGGER.txt").row({{"Event", code}, {"Entity1", 1}, {"Entity2", 2}, {"Distance", 300},
                                   {"Animation_Frame", -1}, {"Check_All", code % 2}});
    db.table("ACTIONS.txt").row({{"Function_To_Execute", 15}});
    for (int t = 1; t <= 123; ++t) {
      db.table("STATES.txt").row(state(1, t % 3, t % 4, t, 1));
      if (t % 5 == 0) db.table("STATES.txt").row(state(2, t % 3, t % 3, t, 1));
    }
    ok &= save(out, "events.ai", db);
  }
  // Contact types, contacts with entities, frames and distances.
  {
    Database db = fixture();
    for (int type = 0; type <= 37; ++type)
      db.table("TRIGGER.txt").row({{"Collision_with_Entity_Type", type}, {"Animation_Frame", type % 3 - 1}});
    for (int n = 1; n <= 9; ++n)
      db.table("TRIGGER.txt").row({{"Collision_With_Entity", n}, {"Do_Distance_Check", 1}, {"Entity1", n},
                                   {"Entity2", 10 - n}, {"Distance", n * 50 - 200}, {"Animation_Frame", -1}});
    db.table("ACTIONS.txt").row({{"Function_To_Execute", 9}});
    for (int t = 1; t <= 47; ++t) db.table("STATES.txt").row(state(1 + t % 2, 0, 0, t, 1));
    ok &= save(out, "contacts.ai", db);
  }
  // Variables: comparisons and modifications.
  {
    Database db = fixture();
    for (int c = 0; c <= 8; ++c)
      db.table("VARCOMP.txt").row({{"variable", c + 1}, {"comparison", c}, {"value1", c - 3}, {"value2", 7},
                                   {"var2", c % 3}});
    for (int v = 0; v <= 8; ++v)
      db.table("VARMOD.txt").row({{"variable", v * 13}, {"add", v - 4}, {"set_flag", v % 2}, {"set", 250 + v * 3}});
    for (int r = 1; r <= 9; ++r) {
      db.table("TRIGGER.txt").row({{"Variable_Trigger", r}, {"Animation_Frame", -1}});
      db.table("ACTIONS.txt").row({{"variable_Modification", r}, {"Timer_Value", r - 2}});
      db.table("STATES.txt").row(state(1, 0, 1, r, r));
    }
    ok &= save(out, "variables.ai", db);
  }
  // Every function code, on every pass.
  {
    Database db = fixture();
    db.table("TRIGGER.txt").row({{"Animation_Frame", -1}, {"Check_All", 1}});
    for (int code = -1; code <= 118; ++code) {
      db.table("ACTIONS.txt").row({{"Function_To_Execute", code}, {"Function_Parameter", code % 5 - 1},
                                   {"Attachment_Entity", code % 10}, {"Movement_Description", code % 2},
                                   {"Script_List", code % 3}, {"Cut_Scene_Index", code % 2}});
      if (code != 2 && code != 46) db.table("STATES.txt").row(state(1, 0, 0, 1, code + 2));
    }
    db.table("STATES.txt").row(state(2, 0, 0, 1, 4)).row(state(3, 0, 0, 1, 48));
    ok &= save(out, "functions.ai", db);
  }
  // Every function code with each of the edge parameters, one seed per
  // parameter (the object's rows must stay within its state's 200).
  {
    const int parameters[] = {0, 1, -1, 100, 101, 32767, -32768};
    for (int parameter : parameters) {
      Database db = fixture();
      db.table("TRIGGER.txt").row({{"Animation_Frame", -1}, {"Check_All", 1}});
      db.table("MOVEMENT.txt").row({}).row({{"Set_XZ_Vel", 300}, {"Set_Rel_Pos_X", 20}});
      for (int code = 1; code <= 116; ++code) {
        if (code == 2 || code == 46) continue;  // the object would go at once
        const int action = db.table("ACTIONS.txt").rows();
        db.table("ACTIONS.txt").row({{"Function_To_Execute", code}, {"Function_Parameter", parameter},
                                     {"Attachment_Entity", code % 4 + 1}, {"Movement_Description", code % 2}});
        db.table("STATES.txt").row(state(1 + code % 2, 0, 0, 1, action));
      }
      ok &= save(out, "codes" + std::to_string(parameter) + ".ai", db);
    }
  }
  // Every other part of an action: generation (relative, absolute, missing
  // placement, origin outside the table, sounds), attachment by each row
  // type, animation rows (names too long for a character), camera rows
  // (the story shot and the hand-back), particle rows, movement rows
  // (velocities, moves, turns, every placing, short zip and slide names,
  // teleports and alignments to nothing), spawning, and rows past their
  // tables.
  {
    Database db = fixture();
    db.table("TRIGGER.txt").row({{"Animation_Frame", -1}, {"Check_All", 1}});
    db.table("Entities.txt")
        .row({{"type", 3}, {"Internal_Name", "ziplinestart"}})   // 9
        .row({{"type", 3}, {"Internal_Name", "ziplineend"}})     // 10
        .row({{"type", 3}, {"Internal_Name", "spawn01"}})        // 11
        .row({{"type", 9}, {"Internal_Name", "ledge"}})          // 12
        .row({{"type", 24}, {"Internal_Name", "crate01"}})       // 13
        .row({{"type", 32}, {"Internal_Name", "smasher"}})       // 14
        .row({{"type", 11}, {"Internal_Name", "nobody"}})        // 15
        .row({{"type", 3}, {"Internal_Name", "zipend"}})         // 16
        .row({{"type", 3}, {"Internal_Name", "slidebox1start"}})  // 17
        .row({{"type", 3}, {"Internal_Name", "ladder02"}});      // 18
    db.table("OBJGEN.txt")
        .row({})
        .row({{"Origin_Entity", 3}, {"Placement_Entity", 3}, {"Rel_Y", 100}})
        .row({{"Origin_Entity", 3}, {"Abs_X", 5}, {"Abs_Pitch", 1}})
        .row({{"Origin_Entity", 3}, {"Placement_Entity", 15}, {"Sound_ID", 3}})
        .row({{"Origin_Entity", 300}, {"Sound_ID", -2}});
    db.table("AnimList.txt").row({}).row({{"Animation_ID", "trv_walk"}}).row(
        {{"Animation_ID", "a_name_longer_than_a_character_takes"}});
    db.table("FACIAL.txt").row({}).row({{"Facial", "smile"}});
    db.table("ANIMDES.txt")
        .row({})
        .row({{"Animation", 1}, {"Play_Rate", 50}, {"Blending_Frames", 3}, {"Facial_Animation", 1}})
        .row({{"Animation", 2}, {"Blending_Frames", -4}, {"Facial_Animation", 9}})
        .row({{"Animation", 30}});
    db.table("CAMERA.txt")
        .row({})
        .row({{"Type", 5}, {"Far_Bound", 150}, {"Max_Pan", 300}, {"Min_Pan", 20}, {"Target_Entity", 2}})
        .row({{"Type", 1}, {"Far_Bound", 800}})
        .row({{"Type", 5}, {"Target_Entity", 400}})
        .row({{"Type", 1}, {"Near_Bound", 4}, {"Target_Entity", 1}});
    db.table("PARTICLE.txt")
        .row({})
        .row({{"On_Off", 1}, {"Entity", 3}, {"Start_Alpha", 255}, {"Life_Span", 150}, {"Initial_Speed", 2}})
        .row({{"Entity", 200}})
        .row({{"Entity", 0}, {"Force_Y", 3}});
    db.table("MOVEMENT.txt")
        .row({})
        .row({{"Use_XZ_Vel", 1}, {"Set_XZ_Vel", 250}, {"Use_Y_Vel", 1}, {"Set_Y_Vel", 90}, {"Entity_To_Face", 9}})
        .row({{"Entity_To_Face", 10}, {"Set_Rel_Pos_X", 30}, {"Set_Rel_Pos_Y", 10}, {"Set_Rel_Pos_Z", 20}})
        .row({{"Entity_To_Face", 4}, {"Set_Rel_Orientation", 314}})
        .row({{"Entity_To_Face", 3}, {"Use_Joystick_Vel", 1}, {"Set_XZ_Vel", 3000}})
        .row({{"Entity_To_Face", 1}})
        .row({{"Entity_To_Face", 6}, {"Entity_Index", 11}, {"Alighment_Entity", 3}})
        .row({{"Entity_To_Face", 16}, {"Entity_Index", 15}, {"Alighment_Entity", 400}})
        .row({{"Entity_To_Face", 500}, {"Entity_Index", -3}})
        .row({{"Entity_To_Face", 17}})
        .row({{"Entity_To_Face", 18}, {"Entity_Index", 9}});
    db.table("ACTIONS.txt")
        .row({{"Object_Generator", 1}, {"Attachment_Entity", 12}})
        .row({{"Object_Generator", 2}, {"Attachment_Entity", 13}, {"Animation_Description", 1}})
        .row({{"Object_Generator", 3}, {"Attachment_Entity", 14}, {"Animation_Description", 2}, {"Camera_Description", 1}})
        .row({{"Object_Generator", 4}, {"Attachment_Entity", 15}, {"Animation_Description", 3}, {"Camera_Description", 2}})
        .row({{"Object_Generator", 9}, {"Attachment_Entity", 1}, {"Camera_Description", 3}, {"Particle_ID", 1}})
        .row({{"Attachment_Entity", 3}, {"Camera_Description", 4}, {"Particle_ID", 2}, {"Movement_Description", 1}})
        .row({{"Attachment_Entity", 40}, {"Camera_Description", 9}, {"Particle_ID", 3}, {"Movement_Description", 2}})
        .row({{"Animation_Description", 9}, {"Particle_ID", 9}, {"Movement_Description", 3}, {"Function_To_Execute", 26}})
        .row({{"Movement_Description", 4}, {"Function_To_Execute", 51}, {"Function_Parameter", 1}})
        .row({{"Movement_Description", 5}, {"Function_To_Execute", 7}})
        .row({{"Movement_Description", 6}, {"Function_To_Execute", 105}})
        .row({{"Movement_Description", 7}, {"Attachment_Entity", 12}})
        .row({{"Movement_Description", 8}, {"Function_To_Execute", 26}})
        .row({{"Movement_Description", 20}})
        .row({{"Movement_Description", 9}})
        .row({{"Movement_Description", 10}})
        .row({{"Function_To_Execute", 50}, {"Attachment_Entity", 3}})
        .row({{"Function_To_Execute", 65}});
    for (int a = 1; a <= 18; ++a) {
      // Generated objects are crate01's, which has no state rows: they do
      // not generate again.
      db.table("STATES.txt").row(state(1, 0, 0, 1, a)).row(state(2, 0, 0, 1, a));
    }
    ok &= save(out, "parts.ai", db);
  }
  // Sound: descriptions with music, ambience and positional sounds of every
  // type, each state row playing one each pass; references outside their
  // tables, reversed and empty ranges, four vamp rows (one more than fits),
  // ambient rows with differing reverbs, a missing placement entity and an
  // index outside AMB.txt, surfaces for state 0.
  {
    Database db = fixture();
    db.table("TRIGGER.txt").row({{"Check_All", 1}, {"Animation_Frame", -1}});
    db.table("ACTIONS.txt").row({{"Function_To_Execute", 25}}).row({{"Function_To_Execute", 115}});
    db.table("SNDBNKS.txt").row({}).row({{"BANK", "fz.bnk"}}).row({});
    db.table("SNDLIST.txt").row({}).row({{"Bank", 1}, {"Sound", 1}}).row({{"Bank", 2}, {"Sound", 60}})
        .row({{"Bank", 9}, {"Sound", 2}}).row({{"Bank", -1}, {"Sound", 11}});
    db.table("music.txt").row({}).row({{"Music", "music/fz.zs"}});
    for (int i = 0; i < 4; ++i) db.table("music.txt").row({{"Music", "fz.zs"}, {"VAMP_Flag", 1}});
    db.table("AMB.txt").row({}).row({{"BANK", "fz.bnk"}, {"MIDI", "fz.zm"}});
    db.table("AMBLIST.txt").row({})
        .row({{"Ambient_Sound_Index", 1}, {"Inner_Radius", 100}, {"Outer_Radius", 500}, {"Effect", 25}})
        .row({{"Ambient_Sound_Index", 1}, {"Placement_Entity", 3}, {"Outer_Radius", 900}, {"Effect", 9}})
        .row({{"Ambient_Sound_Index", 1}, {"Placement_Entity", 40}, {"Outer_Radius", 10}})
        .row({{"Ambient_Sound_Index", 7}, {"Inner_Radius", 300}, {"Outer_Radius", 100}});
    Database& d = db;
    aiwriter::Table& des = d.table("SNDDES.txt");
    des.row({});
    for (int type = 0; type <= 8; ++type)
      des.row({{"Entity", type % 4}, {"Sound_ID_Start", 1 + type % 4}, {"Volume_Start", 20 * type},
                {"Sound_ID_End", type == 3 ? 1 : 4}, {"Volume_End", type == 5 ? 10 : 127}, {"Sound_Type", type},
                {"Inner_Radius", 50 * type}, {"Outer_Radius", 100 + 100 * type}});
    des.row({{"Music_ID", 1}, {"Ambient_ID", 1}, {"Volume_Start", 100}})
        .row({{"Music_ID", 3}, {"Ambient_ID", 2}})
        .row({{"Music_ID", 40}, {"Ambient_ID", 3}, {"Sound_ID_Start", 30}})
        .row({{"Music_ID", -1}, {"Ambient_ID", 4}, {"Entity", 800}, {"Sound_ID_Start", 1}})
        .row({{"Ambient_ID", 90}});
    db.table("SNDSURF.txt").row({}).row({{"State", 0}, {"Concrete_ID", 1}, {"Metal1_ID", 2}, {"Oil_ID", 40}})
        .row({{"State", 0}, {"Concrete_ID", -3}});
    for (int r = 1; r <= 14; ++r) {
      Row row = state(1 + r % 2, 0, 0, 1, r % 3);
      row.push_back({"SFX", r});
      db.table("STATES.txt").row(row);
    }
    db.table("STATES.txt").row(state(1, 0, 0, 1, 1)).row(state(1, 0, 0, 1, 2));
    ok &= save(out, "sound.ai", db);
  }
  // Broken files: no magic, only the magic, a missing tag, a table past the
  // end, a negative count, references outside their tables.
  ok &= save(out, "nomagic.ai", std::vector<uint8_t>{'A', 'I', 'X', 0, 0});
  ok &= save(out, "magic.ai", std::vector<uint8_t>{'A', 'I', '_'});
  {
    Database db;
    for (const aiwriter::Schema& s : aiwriter::aiSchemas())
      if (s.tag != "TRIGGER.txt") db.table(s.tag);
    ok &= save(out, "missing.ai", db);
  }
  {
    Database db = fixture();
    db.table("CAMERA.txt").row({}).forceCount(40);
    ok &= save(out, "pastend.ai", db);
  }
  {
    Database db = fixture();
    db.table("STATES.txt").row(state(1, 0, 90, 70, 60)).row(state(1, 7, 0, 0, 0)).forceCount(0x8001);
    db.table("Entities.txt").row({{"Internal_Name", "nubo"}});
    ok &= save(out, "outside.ai", db);
  }
  return ok ? 0 : 1;
}
