// The demo level's AI tables (levels/dreskflr/dreskflr.ai).
//
// Entities: 1 "torvo" (type 11, the player: slot 0, which conversations
// take), 2 "nubo", 3 "crate01", 4 the ambience holder (type 4), 5 the music
// holder (type 5), 6 the path "nubo_patrol" (type 9: attaching follows it),
// 7 the way point "ziplinestart", 8 the spark system "door_sparks", 9 the
// trigger "trig_ramp", 10 the slide's top "slidebox1start", 11 the ladder
// top "ladder02".
//
// States (STDES.TXT): 0 "start" (rows 1-2), 1 "torvo walk" (rows 3-7),
// 2 "nubo watch" (row 8), 3 "nubo alert" (row 9).
//   - torvo, state 0: on INITIALIZE (code 46) its log mask becomes 5 (code
//     23) and it goes to "torvo walk".
//   - torvo, "torvo walk": every pass (all-mode, no test) the pad steers it
//     (code 15); within 200 of crate01 the PICKUP sign shows (code 9); a new
//     JUMP rumbles pad 0 at full strength (code 28, 1); a new USE within 200
//     of "ziplinestart" runs movement row 1 (facing it, Use_XZ_Vel 1,
//     Set_XZ_Vel 250); a new JUMP within 150 of "trig_ramp" steps to the
//     next spawn point (code 26).
//   - nubo, state 0: on INITIALIZE it goes to "nubo watch".
//   - nubo, "nubo watch": seeing torvo in the middle band (code 72) loads a
//     30-pass timer, adds 1 to global variable 0 (VARMOD 1) and goes to
//     "nubo alert"; "nubo alert": the timer (code 54) takes it back.
// Rows no state runs yet, for whoever runs an action by number: 6 attaches
// to "nubo_patrol", 7 returns to the path (code 65), 8 chases torvo (code
// 50); 9 generates a crate 100 above crate01, 10 one at (-300, 0, 200);
// 11 plays "trv_walk" over 3 blending frames; 12 the story shot on nubo
// (0, 150, 300 in 20 tenths); 13 a shot with far bound 800; 14 the sparks'
// particle row; 17 puts the object on the slide (movement row 2), 18 beside
// the ladder top (movement row 3).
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
      .row({{"type", 5}, {"Internal_Name", "musicentity"}, {"Name", "Music"}})
      .row({{"type", 9}, {"Internal_Name", "nubo_patrol"}, {"Name", "Patrol"}})
      .row({{"type", 0}, {"Internal_Name", "ziplinestart"}, {"Name", "Zip line"}})
      .row({{"type", 0}, {"Internal_Name", "door_sparks"}, {"Name", "Sparks"}})
      .row({{"type", 0}, {"Internal_Name", "trig_ramp"}, {"Name", "Ramp"}})
      .row({{"type", 0}, {"Internal_Name", "slidebox1start"}, {"Name", "Slide"}})
      .row({{"type", 0}, {"Internal_Name", "ladder02"}, {"Name", "Ladder top"}});

  db.table("STDES.TXT")
      .row({{"Parent", 0}, {"firstIndex", 1}, {"lastIndex", 2}, {"Name", "start"}})
      .row({{"Parent", 0}, {"firstIndex", 3}, {"lastIndex", 7}, {"Name", "torvo walk"}})
      .row({{"Parent", 0}, {"firstIndex", 8}, {"lastIndex", 8}, {"Name", "nubo watch"}})
      .row({{"Parent", 0}, {"firstIndex", 9}, {"lastIndex", 9}, {"Name", "nubo alert"}});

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
      .row(state(1, 1, 0, 7, 15))
      .row(state(1, 1, 0, 8, 16))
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
      .row({{"Name", "timer expired"}, {"Event", 54}, {"Animation_Frame", -1}})
      .row({{"Name", "use at zip line"},
            {"Event", 8},
            {"Do_Distance_Check", 1},
            {"Entity1", 1},
            {"Entity2", 7},
            {"Distance", 200},
            {"Animation_Frame", -1},
            {"Check_All", 1}})
      .row({{"Name", "jump at ramp"},
            {"Event", 11},
            {"Do_Distance_Check", 1},
            {"Entity1", 1},
            {"Entity2", 9},
            {"Distance", 150},
            {"Animation_Frame", -1},
            {"Check_All", 1}});

  db.table("ACTIONS.txt")
      .row({{"Name", "none"}})
      .row({{"Name", "log on"}, {"Function_To_Execute", 23}, {"Function_Parameter", 5}})
      .row({{"Name", "walk"}, {"Function_To_Execute", 15}})
      .row({{"Name", "show pickup"}, {"Function_To_Execute", 9}})
      .row({{"Name", "rumble"}, {"Function_To_Execute", 28}, {"Function_Parameter", 1}})
      .row({{"Name", "alert"}, {"Timer_Value", 30}, {"variable_Modification", 1}})
      .row({{"Name", "patrol"}, {"Attachment_Entity", 6}})
      .row({{"Name", "back to path"}, {"Function_To_Execute", 65}})
      .row({{"Name", "chase"}, {"Function_To_Execute", 50}})
      .row({{"Name", "crate above"}, {"Object_Generator", 1}})
      .row({{"Name", "crate here"}, {"Object_Generator", 2}})
      .row({{"Name", "walk anim"}, {"Animation_Description", 1}})
      .row({{"Name", "story shot"}, {"Camera_Description", 1}})
      .row({{"Name", "far shot"}, {"Camera_Description", 2}})
      .row({{"Name", "sparks"}, {"Particle_ID", 1}})
      .row({{"Name", "zip"}, {"Movement_Description", 1}})
      .row({{"Name", "next spawn"}, {"Function_To_Execute", 26}})
      .row({{"Name", "slide"}, {"Movement_Description", 2}})
      .row({{"Name", "ladder top"}, {"Movement_Description", 3}});

  db.table("VARMOD.txt").row({}).row({{"variable", 5}, {"add", 1}});
  db.table("MOVEMENT.txt")
      .row({})
      .row({{"Use_XZ_Vel", 1}, {"Set_XZ_Vel", 250}, {"Entity_To_Face", 7}})
      .row({{"Entity_To_Face", 10}})
      .row({{"Entity_To_Face", 11}});
  db.table("OBJGEN.txt")
      .row({})
      .row({{"Origin_Entity", 3}, {"Placement_Entity", 3}, {"Rel_Y", 100}})
      .row({{"Origin_Entity", 3}, {"Abs_X", -300}, {"Abs_Z", 200}});
  db.table("AnimList.txt").row({}).row({{"Animation_ID", "trv_walk"}});
  db.table("ANIMDES.txt").row({}).row({{"Animation", 1}, {"Play_Rate", 50}, {"Blending_Frames", 3}});
  db.table("CAMERA.txt")
      .row({})
      .row({{"Type", 5}, {"Near_Bound", 0}, {"Far_Bound", 150}, {"Max_Pan", 300}, {"Min_Pan", 20}, {"Target_Entity", 2}})
      .row({{"Type", 1}, {"Far_Bound", 800}});
  db.table("PARTICLE.txt")
      .row({})
      .row({{"On_Off", 1}, {"Entity", 8}, {"Emission_Rate", 60}, {"Life_Span", 150}, {"Start_Red", 255},
            {"Start_Green", 200}, {"Start_Blue", 80}, {"Start_Alpha", 255}, {"End_Red", 255}, {"End_Green", 60},
            {"End_Blue", 0}, {"End_Alpha", 0}, {"Initial_Speed", 2}, {"Initial_Variance", 50}, {"Cone", 40}});
  return db;
}

}  // namespace aiwriter
