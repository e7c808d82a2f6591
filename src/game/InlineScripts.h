// The oldest build's talk scripts: the conversation machine every script
// runs, the eleven script classes of the work floor (level 1) and their
// installation when the level starts.
//
// A script's conversation is a table of acts, each a list of lines with an
// optional camera shot (InlineScriptTables.cpp). The machine (runTalk)
// takes one step per frame while the script talks: an act of N lines has
// N + 1 steps. Step 1 takes the story camera, places the talker 300 in
// front of the character facing it (all scripts but ZibLevel1), opens the
// box with line 1 and takes its shot; step k (2 to N) waits until line k - 1
// is fully shown, shows the play sign, waits for a push of the speech
// button, hides the sign and shows line k with its shot; step N + 1 waits
// likewise with the stop sign, closes the box, moves on to the next act
// (the last act is replayed on every later talk), hands the camera back
// (moveToTarget 10 s on the talker, ResetDefaultCamera(0), useDefaultCamera
// with a 1 s transition) and ends the talk on both sides. Nothing times a
// talk out: it ends only through its last push.
//
// Each call of the machine on the camera and the speech box is also written
// to the host's call trace (when tracing is on), so that a test can compare
// a conversation with its table.
//
// Main thread only, inside the character's frame update.
#pragma once
#include <cstdint>

#include "InlineScript.h"

class SceneEntity;

namespace talk {

// Whom a shot turns the story camera to.
enum eSpeaker : uint8_t { kNone = 0, kTalker = 1, kCharacter = 2 };

struct TalkShot {
  eSpeaker turnTo;  // kNone: no turn (a move keeps the last subject)
  float turnSeconds;
  bool hasMove;
  float x, y, z;  // along the subject's side, up and forward axes
  float moveSeconds;
};

struct TalkLine {
  const char* text;
  TalkShot shot;
};

struct TalkAct {
  const TalkLine* lines;
  int numLines;
};

struct TalkTable {
  const TalkAct* acts;
  int numActs;
  // The opening step puts the talker in front of the character.
  bool placeTalker;
  // The shot is taken before the line's text is added.
  bool shotBeforeText;
};

// The distance at which the talker is placed in front of the character.
constexpr float kPlaceDistance = 300.0f;
// The closing hand-back: the story camera's last turn, the default
// camera's reset mode and its transition.
constexpr float kHandBackTurnSeconds = 10.0f;
constexpr int kHandBackResetMode = 0;
constexpr float kHandBackTransitionSeconds = 1.0f;

// One step of the machine for a script whose state is given by reference.
// An act or step the table does not know does nothing.
void runTalk(const TalkTable& table, SceneEntityAIInterface* self, SceneEntity* talker, uint32_t& stage,
             uint32_t& act, uint8_t& talking);

// A talk whose character went away mid-talk (InlineScriptManager's
// cut-short handler): the story camera lets go of the entity gone, the box
// closes with its sign, the cameras are handed back to the talker as the
// closing step does, and the talker hears the end of the talk (game mode
// 0). `gone` is only compared, never read.
void endTalkCutShort(SceneEntity* talker, const SceneEntity* gone);

extern const TalkTable kZibLevel1, kGostelmereLevel1, kNuboLevel1, kFemale1Level1, kMarnopLevel1, kMale1Level1,
    kMale2Level1, kMuscleLevel1, kWimbrusLevel1, kVorp1Level1, kSelvra1Level1;

}  // namespace talk

// The eleven scripts; each runs the machine over its own table.
#define QUIMBLES_TALK_SCRIPT(Name)                                                           \
  class Name : public InlineScript {                                                         \
   public:                                                                                   \
    static const talk::TalkTable& table() { return talk::k##Name; }                          \
    void evolveTalk() override {                                                             \
      InlineScript::evolveTalk();                                                            \
      talk::runTalk(table(), m_pEntityInterface, m_pTalker, m_TalkStage, m_TalkAct, m_bTalking); \
    }                                                                                        \
  }

QUIMBLES_TALK_SCRIPT(GostelmereLevel1);
QUIMBLES_TALK_SCRIPT(NuboLevel1);
QUIMBLES_TALK_SCRIPT(Female1Level1);
QUIMBLES_TALK_SCRIPT(MarnopLevel1);
QUIMBLES_TALK_SCRIPT(Male1Level1);
QUIMBLES_TALK_SCRIPT(Male2Level1);
QUIMBLES_TALK_SCRIPT(MuscleLevel1);
QUIMBLES_TALK_SCRIPT(Vorp1Level1);
QUIMBLES_TALK_SCRIPT(Selvra1Level1);
#undef QUIMBLES_TALK_SCRIPT

// The child: one act of two lines, no placement; its own evolve and talk
// messages forward to the base.
class ZibLevel1 : public InlineScript {
 public:
  static const talk::TalkTable& table() { return talk::kZibLevel1; }
  void evolve(const GameTimer& timer) override { InlineScript::evolve(timer); }
  void onBeginTalk(SceneEntity* talker) override { InlineScript::onBeginTalk(talker); }
  void onEndTalk() override { InlineScript::onEndTalk(); }
  void evolveTalk() override {
    InlineScript::evolveTalk();
    talk::runTalk(table(), m_pEntityInterface, m_pTalker, m_TalkStage, m_TalkAct, m_bTalking);
  }
};

// Also finds the player, "Torvo", when initialised (not used by the talk).
class WimbrusLevel1 : public InlineScript {
 public:
  WimbrusLevel1() : torvo(nullptr) {}
  static const talk::TalkTable& table() { return talk::kWimbrusLevel1; }
  void initialize() override;
  void evolveTalk() override {
    InlineScript::evolveTalk();
    talk::runTalk(table(), m_pEntityInterface, m_pTalker, m_TalkStage, m_TalkAct, m_bTalking);
  }
  SceneEntity* torvo;
};

// Installs the scripts of `level` on their characters: level 1 only, in a
// fixed order (a missing character gets none); other levels get none.
void InstallInlineScripts(unsigned int level);
