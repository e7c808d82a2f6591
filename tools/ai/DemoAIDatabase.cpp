// The demo level's AI tables (levels/dreskflr/dreskflr.ai).
//
// Entities: 1 "torvo" (type 11, the player: slot 0, which conversations
// take), 2 "nubo", 3 "crate01", 4 the ambience holder (type 4), 5 the music
// holder (type 5), 6 the path "nubo_patrol" (type 9: attaching follows it),
// 7 the way point "ziplinestart", 8 the spark system "door_sparks", 9 the
// trigger "trig_ramp", 10 the slide's top "slidebox1start", 11 the ladder
// top "ladder02".
//
// States (STDES.TXT): 0 "start" (rows 1-2), 1 "torvo walk" (rows 3-8,
// parent 4), 2 "nubo watch" (row 9), 3 "nubo alert" (row 10), 4 "torvo
// talk" (appended with the function codes' rows, below), 5 "coin taken".
//   - torvo, state 0: on INITIALIZE (code 46) its log mask becomes 5 (code
//     23) and it goes to "torvo walk"; the row's sound (SNDDES 1) starts the
//     level music, the office's ambient loop and crate01's hum.
//   - torvo, "torvo walk": every pass (all-mode, no test) the pad steers it
//     (code 15); within 200 of crate01 the PICKUP sign shows (code 9); a new
//     JUMP rumbles pad 0 at full strength (code 28, 1) with a one-shot drawn
//     from two front-end sounds (SNDDES 3); a new USE within 200 of
//     "ziplinestart" runs movement row 1 (facing it, Use_XZ_Vel 1,
//     Set_XZ_Vel 250); a new JUMP within 150 of "trig_ramp" steps to the
//     next spawn point (code 26); a new JUMP plays the surface sound of what
//     torvo stands on (code 25, action 19) with torvo's idle line (SNDDES 4,
//     the speech event of situation 1).
//   - nubo, state 0: on INITIALIZE it attaches to "nubo_patrol" (action 6)
//     and goes to "nubo watch"; the row's sound is the engine nubo carries
//     (SNDDES 2).
//   - nubo, "nubo watch": seeing torvo in the middle band (code 72) loads a
//     30-pass timer, adds 1 to global variable 0 (VARMOD 1), chases torvo
//     (code 50) and goes to "nubo alert"; "nubo alert": the timer (code 54)
//     sends it back to its path (action 7, code 65) and to watch, with a
//     tracked one-shot on nubo (SNDDES 5).
// Rows no state runs, for whoever runs an action by number: 8 chases torvo
// (code 50); 9 generates a crate 100 above crate01, 10 one at (-300, 0, 200);
// 11 plays "trv_walk" over 3 blending frames; 12 the story shot on nubo
// (0, 150, 300 in 20 tenths); 13 a shot with far bound 800; 14 the sparks'
// particle row; 17 puts the object on the slide (movement row 2), 18 beside
// the ladder top (movement row 3).
// Sound: banks 1 "dresksfx.bnk" (taken over from the level's sound
// package) and 2 "frontend/FrontEnd.bnk" (loaded from disc). Descriptions:
// 1 music row 1, ambient row 1 and the hum on crate01 (the pad, inner 100,
// outer 200, volume 100, persistent); 2 the engine's low layer carried on
// nubo (type 3, 50/150, 80); 3 a one-shot (type 2) of SNDLIST 3..4 at
// volume 90..110, at the camera, 300/1000; 4 a speech event (type 6,
// situation 1) at the camera, 500/1500; 5 a tracked one-shot (type 5) on
// nubo, 50/150; 6 and 7 torvo's steps on concrete (the pluck) and on metal
// (the front end's slider), type 2, 300/600; 8 the first vamp row at 100.
// Music: row 1 the streamed "music/dreskflr.zs", rows 2 and 3 the
// package's vamps. Ambience: the hum sequence with the ambience bank (both
// from the package) in the office at (1400, 100, 0), inner 200, outer 600,
// reverb 25 at mix 40. Surfaces: torvo walk (state 1): concrete SNDDES 6,
// Metal1 SNDDES 7.
// Every other table is present and empty.
#include "AIDatabaseWriter.h"

namespace aiwriter {

namespace {

// Talking to nubo and the function codes' rows, appended to the tables
// (their row numbers follow whatever the tables hold before them).
//   - Entities: "hall_lamp" (a light of the hall), "coin01" (an object, the
//     held object's model).
//   - State 4 "torvo talk", the parent of "torvo walk": within 200 of nubo
//     the TALK sign shows (code 8); a new USE there starts conversation 1
//     of the dialogue database (levels/dreskflr/dreskflr.dlg).
//   - Actions for whoever runs an action by number (in this order; only
//     the coin and the exit are also run by state rows, below): a coin
//     (24, 1), a canister (75, 1), the scare challenge's start (76, 30), a
//     scare (73, 1), its second (78, -1) and its end (77), a hurt (12, -1)
//     and a full health (11, 5), the lamp used and dropped by the current
//     object (52, 53 on "hall_lamp"), a grey ambient light (40, 50), the
//     office not drawn and drawn again (87, -3 and 3), the coin held and
//     dropped (13 on "coin01", 14), the exit (61), and the object taken
//     out of play (3).
//   - The hall's coin: "coin01" waits (state 0, "start" widened to its
//     rows) until torvo is within 150 of it; then it counts one coin
//     (24, 1), takes itself out of play (code 3: deactivated, so it no
//     longer steps) and goes to state 5 "coin taken", which has no rows.
//   - The exit: the hall's computer bank "bank01". A new USE within 150 of
//     it ("torvo talk", so in every walking state) ends the level with the
//     next-level outcome (61). From the start, a walk north picks up the
//     coin on the way, and the bank is a short walk north-east of it.
void addTalkAndFunctionRows(Database& db) {
  Table& entities = db.table("Entities.txt");
  const int lamp = entities.rows();
  entities.row({{"type", 0}, {"Internal_Name", "hall_lamp"}, {"Name", "Lamp"}});
  const int coin = entities.rows();
  entities.row({{"type", 0}, {"Internal_Name", "coin01"}, {"Name", "Coin"}});
  const int bank = entities.rows();
  entities.row({{"type", 0}, {"Internal_Name", "bank01"}, {"Name", "Computer bank"}});

  Table& triggers = db.table("TRIGGER.txt");
  const int nearNubo = triggers.rows();
  triggers.row({{"Name", "near nubo"},
                {"Do_Distance_Check", 1},
                {"Entity1", 1},
                {"Entity2", 2},
                {"Distance", 200},
                {"Animation_Frame", -1},
                {"Check_All", 1}});
  triggers.row({{"Name", "use at nubo"},
                {"Event", 8},
                {"Do_Distance_Check", 1},
                {"Entity1", 1},
                {"Entity2", 2},
                {"Distance", 200},
                {"Animation_Frame", -1},
                {"Check_All", 1}});
  const int useAtExit = triggers.rows();
  triggers.row({{"Name", "use at the exit"},
                {"Event", 8},
                {"Do_Distance_Check", 1},
                {"Entity1", 1},
                {"Entity2", bank},
                {"Distance", 150},
                {"Animation_Frame", -1},
                {"Check_All", 1}});
  const int atCoin = triggers.rows();
  triggers.row({{"Name", "torvo at the coin"},
                {"Do_Distance_Check", 1},
                {"Entity1", 1},
                {"Entity2", coin},
                {"Distance", 150},
                {"Animation_Frame", -1},
                {"Check_All", 1}});

  Table& actions = db.table("ACTIONS.txt");
  const int talkSign = actions.rows();
  const int coinAction = talkSign + 2;
  const int exitAction = talkSign + 17;
  actions.row({{"Name", "talk sign"}, {"Function_To_Execute", 8}})
      .row({{"Name", "talk"}, {"Dialog_Index", 1}})
      .row({{"Name", "coin"}, {"Function_To_Execute", 24}, {"Function_Parameter", 1}})
      .row({{"Name", "canister"}, {"Function_To_Execute", 75}, {"Function_Parameter", 1}})
      .row({{"Name", "scare start"}, {"Function_To_Execute", 76}, {"Function_Parameter", 30}})
      .row({{"Name", "scare"}, {"Function_To_Execute", 73}, {"Function_Parameter", 1}})
      .row({{"Name", "scare second"}, {"Function_To_Execute", 78}, {"Function_Parameter", -1}})
      .row({{"Name", "scare end"}, {"Function_To_Execute", 77}})
      .row({{"Name", "hurt"}, {"Function_To_Execute", 12}, {"Function_Parameter", -1}})
      .row({{"Name", "full health"}, {"Function_To_Execute", 11}, {"Function_Parameter", 5}})
      .row({{"Name", "lamp on"}, {"Function_To_Execute", 52}, {"Attachment_Entity", lamp}})
      .row({{"Name", "lamp off"}, {"Function_To_Execute", 53}, {"Attachment_Entity", lamp}})
      .row({{"Name", "grey ambient"}, {"Function_To_Execute", 40}, {"Function_Parameter", 50}})
      .row({{"Name", "office hidden"}, {"Function_To_Execute", 87}, {"Function_Parameter", -3}})
      .row({{"Name", "office shown"}, {"Function_To_Execute", 87}, {"Function_Parameter", 3}})
      .row({{"Name", "hold coin"}, {"Function_To_Execute", 13}, {"Attachment_Entity", coin}})
      .row({{"Name", "drop held"}, {"Function_To_Execute", 14}})
      .row({{"Name", "exit"}, {"Function_To_Execute", 61}});
  const int takeSelf = actions.rows();
  actions.row({{"Name", "taken"}, {"Function_To_Execute", 3}});

  Table& states = db.table("STATES.txt");
  const int first = states.rows();
  states.row({{"entity", 1}, {"Current_State", 4}, {"Trigger_Description", nearNubo}, {"Action_Description", talkSign}})
      .row({{"entity", 1},
            {"Current_State", 4},
            {"Trigger_Description", nearNubo + 1},
            {"Action_Description", talkSign + 1}});
  // The coin's rows; both fire in the pass torvo comes near, the state
  // changes after it. Every object starts in state 0, whose rows are those
  // "start" spans: it is widened to reach them (the rows between belong to
  // other states or entities and are passed over).
  const int coinTaken = 5;
  const int coinRows = states.rows();
  db.table("STDES.TXT").set(0, "lastIndex", coinRows + 1);
  states.row({{"entity", coin},
              {"Current_State", 0},
              {"Exit_State", coinTaken},
              {"Trigger_Description", atCoin},
              {"Action_Description", coinAction}})
      .row({{"entity", coin}, {"Current_State", 0}, {"Trigger_Description", atCoin}, {"Action_Description", takeSelf}})
      .row({{"entity", 1},
            {"Current_State", 4},
            {"Trigger_Description", useAtExit},
            {"Action_Description", exitAction}});
  db.table("STDES.TXT")
      .row({{"Parent", 0}, {"firstIndex", first}, {"lastIndex", first + 4}, {"Name", "torvo talk"}})
      .row({{"Parent", 0}, {"Name", "coin taken"}});
}

}  // namespace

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
      .row({{"Parent", 4}, {"firstIndex", 3}, {"lastIndex", 8}, {"Name", "torvo walk"}})
      .row({{"Parent", 0}, {"firstIndex", 9}, {"lastIndex", 9}, {"Name", "nubo watch"}})
      .row({{"Parent", 0}, {"firstIndex", 10}, {"lastIndex", 10}, {"Name", "nubo alert"}});

  auto state = [](int entity, int current, int exit, int trigger, int action, int sfx = 0) {
    return Row{{"entity", entity},
               {"Current_State", current},
               {"Exit_State", exit},
               {"Trigger_Description", trigger},
               {"Action_Description", action},
               {"SFX", sfx}};
  };
  db.table("STATES.txt")
      .row({})
      .row(state(1, 0, 1, 1, 1, 1))
      .row(state(2, 0, 2, 1, 6, 2))
      .row(state(1, 1, 0, 2, 2))
      .row(state(1, 1, 0, 3, 3))
      .row(state(1, 1, 0, 4, 4, 3))
      .row(state(1, 1, 0, 7, 15))
      .row(state(1, 1, 0, 8, 16))
      .row(state(1, 1, 0, 4, 19, 4))
      .row(state(2, 2, 3, 5, 5))
      .row(state(2, 3, 2, 6, 7, 5));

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
      .row({{"Name", "alert"}, {"Function_To_Execute", 50}, {"Timer_Value", 30}, {"variable_Modification", 1}})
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
      .row({{"Name", "ladder top"}, {"Movement_Description", 3}})
      .row({{"Name", "step"}, {"Function_To_Execute", 25}});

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
  db.table("SNDBNKS.txt").row({}).row({{"BANK", "dresksfx.bnk"}}).row({{"BANK", "frontend/FrontEnd.bnk"}});
  db.table("SNDLIST.txt")
      .row({})
      .row({{"Bank", 1}, {"Sound", 0}})   // 1 the pad (the hum)
      .row({{"Bank", 1}, {"Sound", 2}})   // 2 the engine's low layer
      .row({{"Bank", 2}, {"Sound", 3}})   // 3 accept
      .row({{"Bank", 2}, {"Sound", 7}})   // 4 open
      .row({{"Bank", 1}, {"Sound", 1}})   // 5 speech: situation 1 (torvo idle)
      .row({{"Bank", 2}, {"Sound", 9}})   // 6 select
      .row({{"Bank", 1}, {"Sound", 1}})   // 7 the pluck (a step on concrete)
      .row({{"Bank", 2}, {"Sound", 5}});  // 8 slider (a step on metal)
  auto sound = [](int entity, int start, int volume, int type, int inner, int outer) {
    return Row{{"Entity", entity},     {"Sound_ID_Start", start}, {"Volume_Start", volume},
               {"Sound_Type", type},   {"Inner_Radius", inner},   {"Outer_Radius", outer}};
  };
  Row oneShot = sound(0, 3, 90, 2, 300, 1000);
  oneShot.push_back({"Sound_ID_End", 4});
  oneShot.push_back({"Volume_End", 110});
  Row start = sound(3, 1, 100, 1, 100, 200);
  start.push_back({"Music_ID", 1});
  start.push_back({"Ambient_ID", 1});
  db.table("SNDDES.txt")
      .row({})
      .row(start)
      .row(sound(2, 2, 80, 3, 50, 150))
      .row(oneShot)
      .row(sound(0, 5, 100, 6, 500, 1500))
      .row(sound(2, 6, 100, 5, 50, 150))
      .row(sound(1, 7, 100, 2, 300, 600))
      .row(sound(1, 8, 100, 2, 300, 600))
      .row({{"Music_ID", 2}, {"Volume_Start", 100}});
  db.table("SNDSURF.txt").row({}).row({{"State", 1}, {"Concrete_ID", 6}, {"Metal1_ID", 7}});
  db.table("music.txt")
      .row({})
      .row({{"Music", "music/dreskflr.zs"}})
      .row({{"Music", "vamp01.zs"}, {"VAMP_Flag", 1}})
      .row({{"Music", "vamp02.zs"}, {"VAMP_Flag", 1}});
  db.table("AMB.txt").row({}).row({{"BANK", "dreskamb.bnk"}, {"MIDI", "dreskhum.zm"}});
  db.table("AMBLIST.txt")
      .row({})
      .row({{"Ambient_Sound_Index", 1},
            {"Abs_X", 1400},
            {"Abs_Y", 100},
            {"Abs_Z", 0},
            {"Inner_Radius", 200},
            {"Outer_Radius", 600},
            {"Effect", 25},
            {"Effect_Level", 40}});
  addTalkAndFunctionRows(db);
  return db;
}

}  // namespace aiwriter
