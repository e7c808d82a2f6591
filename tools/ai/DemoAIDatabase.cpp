// The demo level's AI tables (levels/dreskflr/dreskflr.ai).
//
// Entities: 1 "torvo" (type 11, the player: slot 0, which conversations
// take), 2 "nubo", 3 "crate01", 4 the ambience holder (type 4), 5 the music
// holder (type 5).
//
// States (STDES.TXT): 0 "start" (rows 1-2), 1 "torvo walk" (rows 3-5),
// 2 "nubo watch" (row 6), 3 "nubo alert" (row 7).
//   - torvo, state 0: on INITIALIZE (code 46) its log mask becomes 5 (code
//     23) and it goes to "torvo walk".
//   - torvo, "torvo walk": every pass (all-mode, no test) the pad steers it
//     (code 15); within 200 of crate01 the PICKUP sign shows (code 9); a new
//     JUMP rumbles pad 0 at full strength (code 28, 1).
//   - nubo, state 0: on INITIALIZE it goes to "nubo watch".
//   - nubo, "nubo watch": seeing torvo in the middle band (code 72) loads a
//     30-pass timer, adds 1 to global variable 0 (VARMOD 1) and goes to
//     "nubo alert"; "nubo alert": the timer (code 54) takes it back.
// Every other table is present and empty.
#include "AIDatabaseWriter.h"

namespace aiwriter {

Database demoDreskflr() {
  Database db;
  // The lookup order, so every tag is found where the game looks for it.
  for (const Schema& s : aiSchemas()) db.table(s.tag);

  db.table("Entities.txt")
      .row({})
      .row({{"type", 11}, {"Internal_Name", "torvo"}, {"Name", "Torvo"}})
      .row({{"type", 0}, {"Internal_Name", "nubo"}, {"Name", "Nubo"}})
      .row({{"type", 0}, {"Internal_Name", "crate01"}, {"Name", "Crate"}})
      .row({{"type", 4}, {"Internal_Name", "ambentity"}, {"Name", "Ambience"}})
      .row({{"type", 5}, {"Internal_Name", "musicentity"}, {"Name", "Music"}});

  db.table("STDES.TXT")
      .row({{"Parent", 0}, {"firstIndex", 1}, {"lastIndex", 2}, {"Name", "start"}})
      .row({{"Parent", 0}, {"firstIndex", 3}, {"lastIndex", 5}, {"Name", "torvo walk"}})
      .row({{"Parent", 0}, {"firstIndex", 6}, {"lastIndex", 6}, {"Name", "nubo watch"}})
      .row({{"Parent", 0}, {"firstIndex", 7}, {"lastIndex", 7}, {"Name", "nubo alert"}});

  auto state = [](int entity, int current, int exit, int trigger, int action) {
    return Row{{"entity", entity},
               {"Current_State", current},
               {"Exit_State", exit},
               {"Trigger_Description", trigger},
               {"Action_Description", action}};
  };
  db.table("STATES.txt")
      .row({})
      .row(state(1, 0, 1, 1, 1))
      .row(state(2, 0, 2, 1, 0))
      .row(state(1, 1, 0, 2, 2))
      .row(state(1, 1, 0, 3, 3))
      .row(state(1, 1, 0, 4, 4))
      .row(state(2, 2, 3, 5, 5))
      .row(state(2, 3, 2, 6, 0));

  // Animation_Frame -1 everywhere: frame 0 would be a real test.
  db.table("TRIGGER.txt")
      .row({{"Name", "none"}, {"Animation_Frame", -1}})
      .row({{"Name", "initialise"}, {"Event", 46}, {"Animation_Frame", -1}})
      .row({{"Name", "every pass"}, {"Animation_Frame", -1}, {"Check_All", 1}})
      .row({{"Name", "near crate"},
            {"Do_Distance_Check", 1},
            {"Entity1", 1},
            {"Entity2", 3},
            {"Distance", 200},
            {"Animation_Frame", -1},
            {"Check_All", 1}})
      .row({{"Name", "jump pressed"}, {"Event", 11}, {"Animation_Frame", -1}})
      .row({{"Name", "sees torvo"}, {"Event", 72}, {"Animation_Frame", -1}})
      .row({{"Name", "timer expired"}, {"Event", 54}, {"Animation_Frame", -1}});

  db.table("ACTIONS.txt")
      .row({{"Name", "none"}})
      .row({{"Name", "log on"}, {"Function_To_Execute", 23}, {"Function_Parameter", 5}})
      .row({{"Name", "walk"}, {"Function_To_Execute", 15}})
      .row({{"Name", "show pickup"}, {"Function_To_Execute", 9}})
      .row({{"Name", "rumble"}, {"Function_To_Execute", 28}, {"Function_Parameter", 1}})
      .row({{"Name", "alert"}, {"Timer_Value", 30}, {"variable_Modification", 1}});

  db.table("VARMOD.txt").row({}).row({{"variable", 5}, {"add", 1}});
  return db;
}

}  // namespace aiwriter
