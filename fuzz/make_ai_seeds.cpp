// Seed writer of ai_database_fuzz: make_ai_seeds <corpus folder>. Writes the
// demo level's AI tables and fixtures over the fuzz target's level (torvo,
// nubo, crate01, ledge, smasher, part, h1, h2, box): every trigger event
// code, every contact type, variable comparisons and modifications, every
// function code of the dispatcher, timers, state changes and removals, and
// broken files (no magic, a missing tag, a table past the end).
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  bool ok = save(out, "demo.ai", aiwriter::demoDreskflr());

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
