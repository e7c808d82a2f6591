// The demo level's AI tables for the oldest build: its overlay's
// levels/dreskflr/dreskflr.ai. Its dialogue database is the reference one
// (this build reads the reference trigger codes and records).
//
// The tables are the reference demo's (DemoAIDatabase.cpp) in the oldest
// layout (actions without names, variable modification, sound stop and
// particles; sound descriptions with one sound and one volume), changed
// where this build's AI works differently:
//   - function codes: the build has codes 1 to 23. A reference code that
//     does the same here stays (2 to 5, 8, 9, 15 to 21, 23); any other
//     becomes 0 (no function), so nubo no longer chases, and the coin, the
//     exit and the rumble rows do nothing. Code 3 stays on the coin: here
//     it deactivates the coin itself;
//   - a state row's SFX is a "SNDLIST.txt" entry played unplaced at volume
//     127 each time the row fires: torvo's jump row plays the front end's
//     accept (entry 3); the other rows play none;
//   - sound objects come from generation rows ("OBJGEN.txt" Sound_ID):
//     torvo's start generates the level music (music row 1) with the
//     office's ambient loop (AMBLIST row 1) at (1400, 100, 0); nubo's start
//     the engine's low layer on nubo; the coin's start the hum (the pad) on
//     crate01. Positional sounds fade between the build's fixed radii;
//   - actions for whoever runs an action by number: codes 16 (slow
//     steering), 18 (normal steering at 0.07, 0.175, 0.7) and 21 (50 back
//     along the entity's z).
#include <cstdio>
#include <cstdlib>

#include "AIDatabaseWriter.h"

namespace aiwriter {

namespace {

// Whether a reference function code does the same in the oldest build.
bool keepsItsMeaning(long long code) {
  switch (code) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 23:
      return true;
    default:
      return false;
  }
}

constexpr int kTorvoStartRow = 1;  // STATES.txt: torvo on INITIALIZE
constexpr int kNuboStartRow = 2;   // nubo on INITIALIZE
constexpr int kJumpRow = 5;        // torvo's new JUMP (its SFX plays)
constexpr int kInitialiseTrigger = 1;
constexpr int kAcceptEntry = 3;  // SNDLIST.txt: the front end's accept

void fail(const char* what) {
  std::fprintf(stderr, "aiwriter: the oldest build's demo: %s\n", what);
  std::abort();
}

}  // namespace

Database demoDreskflrEarly() {
  const Database reference = demoDreskflr();
  Database db = reference.convertedTo(Layout::kEarly);

  Table& actions = db.table("ACTIONS.txt");
  for (int i = 0; i < actions.rows(); ++i) {
    const long long code = actions.number(i, "Function_To_Execute");
    if (code != 0 && !keepsItsMeaning(code)) actions.set(i, "Function_To_Execute", 0).set(i, "Function_Parameter", 0);
  }

  // The sound descriptions: the reference rows' first sound and volume.
  Table& sounds = db.table("SNDDES.txt");
  Table refSounds = Database(reference).table("SNDDES.txt");
  for (int i = 0; i < sounds.rows(); ++i) {
    sounds.set(i, "Sound_ID", refSounds.number(i, "Sound_ID_Start"));
    sounds.set(i, "Volume", refSounds.number(i, "Volume_Start"));
  }
  const int musicAndAmbience = sounds.rows();
  sounds.row({{"Music_ID", 1}, {"Ambient_ID", 1}, {"Volume", 100}});
  const int engine = sounds.rows();
  sounds.row({{"Entity", 2}, {"Sound_ID", 2}, {"Volume", 80}});
  const int hum = sounds.rows();
  sounds.row({{"Entity", 3}, {"Sound_ID", 1}, {"Volume", 100}});

  Table& objgen = db.table("OBJGEN.txt");
  const int genMusic = objgen.rows();
  objgen.row({{"Abs_X", 1400}, {"Abs_Y", 100}, {"Abs_Z", 0}, {"Sound_ID", musicAndAmbience}});
  const int genEngine = objgen.rows();
  objgen.row({{"Placement_Entity", 2}, {"Sound_ID", engine}});
  const int genHum = objgen.rows();
  objgen.row({{"Placement_Entity", 3}, {"Sound_ID", hum}});

  // The start actions generate the sounds: torvo's (log on) the music and
  // ambience, nubo's (patrol) its engine; a new one for the coin the hum.
  Table& states = db.table("STATES.txt");
  if (states.number(kTorvoStartRow, "entity") != 1 || states.number(kNuboStartRow, "entity") != 2 ||
      states.number(kJumpRow, "Trigger_Description") != 4)
    fail("the reference start and jump rows moved");
  actions.set(static_cast<int>(states.number(kTorvoStartRow, "Action_Description")), "Object_Generator", genMusic);
  actions.set(static_cast<int>(states.number(kNuboStartRow, "Action_Description")), "Object_Generator", genEngine);
  const int humAction = actions.rows();
  actions.row({{"Object_Generator", genHum}});
  actions.row({{"Function_To_Execute", 16}})
      .row({{"Function_To_Execute", 18}})
      .row({{"Function_To_Execute", 21}});

  for (int i = 0; i < states.rows(); ++i) states.set(i, "SFX", i == kJumpRow ? kAcceptEntry : 0);

  // The coin's start row, at the end of the rows state 0 ("start") spans.
  Table& stdes = db.table("STDES.TXT");
  const int coin = 13;
  const int row = states.rows();
  if (stdes.number(0, "lastIndex") != row - 2) fail("\"start\" does not end two rows before the last");
  states.row({{"entity", coin},
              {"Current_State", 0},
              {"Trigger_Description", kInitialiseTrigger},
              {"Action_Description", humAction}});
  stdes.set(0, "lastIndex", row);
  return db;
}

}  // namespace aiwriter
