// The demo level's AI and dialogue tables for the old build: its overlay's
// levels/dreskflr/dreskflr.ai and dreskflr.dlg.
//
// The tables are the reference demo's (DemoAIDatabase.cpp), in the older
// layout (no trigger or entity display names, no vamp flag), with the event
// codes this build number differently:
//   - the reference codes 37 to 59 are 40 to 62 here, 82 to 84 are 37 to
//     39; 0 to 36 are the same;
//   - nubo's "sees torvo" (a player-detection code this build do not
//     have) becomes a distance test: nubo within 200 of torvo. Patrol,
//     chase on sight and the return on the timer stay as they are;
//   - one row more for torvo in "torvo talk" (so in every walking state):
//     a newly pressed pad bit 0x4 (code 38) adds 1 to global variable 1
//     (VARMOD 2), once per press;
//   - the conversation's button prompt (reference 47) is code 50;
//   - the press is heard: its action also generates (OBJGEN, no object) a
//     one-shot (type 2) at the camera, inner 300, outer 1000, volume 100,
//     of the front-end bank's test sine (bank 2, sound 14: 441 Hz, 0.25 s,
//     once);
//   - crate01's hum (SNDDES 1) reaches 300 (the reference 200): inner 100,
//     outer 300, volume 100, so that at 200 it is at 62 (100 x (300^2 -
//     200^2) / (300^2 - 100^2) = 62.5).
// Any other reference code would have no older meaning: the conversion
// stops with a message instead of writing it.
#include <cstdio>
#include <cstdlib>

#include "AIDatabaseWriter.h"

namespace aiwriter {

namespace {

// The older number of a reference event code; -1 when there is none.
int olderEventCode(long long code) {
  if (code <= 36) return static_cast<int>(code);
  if (code <= 59) return static_cast<int>(code + 3);
  if (code >= 82 && code <= 84) return static_cast<int>(code - 45);
  return -1;
}

void renumberEvents(Table& table, const char* what) {
  for (int i = 0; i < table.rows(); ++i) {
    const long long code = table.number(i, "Event");
    const int older = olderEventCode(code);
    if (older < 0) {
      std::fprintf(stderr, "aiwriter: %s row %d: event code %lld has no older form\n", what, i, code);
      std::abort();
    }
    if (older != code) table.set(i, "Event", older);
  }
}

constexpr int kSeesTorvoRow = 5;  // "sees torvo" in the reference demo
constexpr int kTalkState = 4;     // "torvo talk", the walking states' parent

}  // namespace

Database demoDreskflrOlder() {
  Database db = demoDreskflr().convertedTo(Layout::kOld);

  Table& triggers = db.table("TRIGGER.txt");
  // nubo sees torvo: nubo (entity 2) within 400 of torvo (entity 1).
  triggers.set(kSeesTorvoRow, "Event", 0)
      .set(kSeesTorvoRow, "Do_Distance_Check", 1)
      .set(kSeesTorvoRow, "Entity1", 2)
      .set(kSeesTorvoRow, "Entity2", 1)
      .set(kSeesTorvoRow, "Distance", 200)
      .set(kSeesTorvoRow, "Check_All", 1);
  renumberEvents(triggers, "TRIGGER.txt");
  const int padBit4 = triggers.rows();
  triggers.row({{"Event", 38}, {"Animation_Frame", -1}});

  Table& varmod = db.table("VARMOD.txt");
  const int countPress = varmod.rows();
  varmod.row({{"variable", 6}, {"add", 1}});
  Table& sounds = db.table("SNDLIST.txt");
  const int testSine = sounds.rows();
  sounds.row({{"Bank", 2}, {"Sound", 14}});
  Table& descriptions = db.table("SNDDES.txt");
  constexpr int kHum = 1;  // the level's start sound: music, ambience and crate01's hum
  descriptions.set(kHum, "Outer_Radius", 300);
  const int pressSound = descriptions.rows();
  descriptions.row({{"Entity", 0}, {"Sound_ID_Start", testSine}, {"Volume_Start", 100}, {"Sound_Type", 2},
                    {"Inner_Radius", 300}, {"Outer_Radius", 1000}});
  Table& generators = db.table("OBJGEN.txt");
  const int pressGenerator = generators.rows();
  generators.row({{"Sound_ID", pressSound}});
  Table& actions = db.table("ACTIONS.txt");
  const int countAction = actions.rows();
  actions.row({{"Name", "count a press"}, {"variable_Modification", countPress}, {"Object_Generator", pressGenerator}});
  Table& states = db.table("STATES.txt");
  const int row = states.rows();
  states.row({{"entity", 1}, {"Current_State", kTalkState}, {"Trigger_Description", padBit4},
              {"Action_Description", countAction}});
  // The row follows "torvo talk"'s last one: its span grows by it.
  Table& stdes = db.table("STDES.TXT");
  if (stdes.number(kTalkState, "lastIndex") != row - 1) {
    std::fprintf(stderr, "aiwriter: STDES.TXT row %d does not end just before STATES.txt row %d\n", kTalkState, row);
    std::abort();
  }
  stdes.set(kTalkState, "lastIndex", row);
  return db;
}

Database demoDreskflrDialogueOlder() {
  Database db = demoDreskflrDialogue();
  renumberEvents(db.table("DLG_TRIGGER.TXT"), "DLG_TRIGGER.TXT");
  return db;
}

}  // namespace aiwriter
