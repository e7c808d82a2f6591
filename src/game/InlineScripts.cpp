// The conversation machine of the talk scripts and their installation.
#include "InlineScripts.h"

#include "HUDManager.h"
#include "HUDSpeechSystem.h"
#include "HostTrace.h"
#include "InlineScriptManager.h"
#include "Level.h"
#include "SRBGameMode.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "SceneEntityAIInterface.h"
#include "SceneEntityMessageHandler.h"
#include "SorbelCameraManager.h"
#include "StoryCamera.h"
#include "ZMatrix4.h"
#include "ZString.h"

namespace talk {
namespace {

// The machine's view of one step: the box, the cameras and who is who.
struct Stage {
  // The pointers are borrowed and looked up anew at each runTalk call. The helpers test box,
  // story, self and talker for null before using them.
  HUDSpeechSystem* box;
  SorbelCameraManager* cameras;
  StoryCamera* story;
  SceneEntity* self;
  SceneEntity* talker;
};

// The talker is compared first, so an entity that is both gives "talker" in the trace.
const char* who(const Stage& s, const SceneEntity* entity) {
  return entity == s.talker ? "talker" : entity == s.self ? "character" : "other";
}

// The trace is written before the test for a box, so the step is recorded even without one.
void addText(Stage& s, const char* text) {
  host::traceCall("addText", "%s", text);
  if (s.box) s.box->addText(text);
}

void showBox(Stage& s, bool on) {
  host::traceCall("Show", "%d", on ? 1 : 0);
  if (s.box) s.box->Show(on);
}

// The turn goes before the move because the offset is meant along the axes of the subject just
// named. Either half may be absent.
void shot(Stage& s, const TalkShot& line) {
  if (line.turnTo != kNone) {
    SceneEntity* subject = line.turnTo == kTalker ? s.talker : s.self;
    host::traceCall("moveToTarget", "%s, %.1f", who(s, subject), line.turnSeconds);
    if (s.story && subject) s.story->moveToTarget(subject, line.turnSeconds);
  }
  if (line.hasMove) {
    host::traceCall("moveToRelativePosition", "%.1f, %.1f, %.1f, %.1f", line.x, line.y, line.z, line.moveSeconds);
    if (s.story) s.story->moveToRelativePosition(line.x, line.y, line.z, line.moveSeconds);
  }
}

// The talker 300 in front of the character at its own height, facing it;
// no collision test.
void placeTalker(Stage& s) {
  if (!s.self || !s.talker) return;
  const ZMatrix4& rotation = s.self->getRotation();
  ZVec3 front;
  // Example with an unturned character at (100, 20, 50) and a talker at height 5: front is (0, 0,
  // 300), then (100, 20, 350), then (100, 5, 350), and facing comes out as (0, 0, -300).
  rotation.transformPoint(ZVec3(0.0f, 0.0f, kPlaceDistance), front);
  front.y = 0.0f;
  front += s.self->getPosition();
  front.y = s.talker->getPosition().y;
  s.talker->setPosition(front);
  // Taken after setPosition, since it reads the talker's new place; y is dropped so that the
  // talker does not tilt.
  ZVec3 facing = s.self->getPosition() - s.talker->getPosition();
  facing.y = 0.0f;
  s.talker->setDirection(facing);
}

// Waits for the shown line and a push of the speech button with the given
// sign; true once the push came (the sign is then hidden).
bool waitForPush(Stage& s, bool last) {
  // Polled, not blocking: until the push comes, each call shows the sign again and returns false,
  // and the caller leaves stage as it is.
  if (!s.box || !s.box->is_TextOnScreen()) return false;
  if (last) {
    host::traceCall("ShowStopButton");
    s.box->ShowStopButton();
  } else {
    host::traceCall("ShowScrollButton");
    s.box->ShowScrollButton();
  }
  if (!s.box->is_ButtonPushed()) return false;
  host::traceCall("HideButton");
  s.box->HideButton();
  return true;
}

}  // namespace

// Does at most one step per call and keeps its place in the caller's stage and act, both counted
// from 1. For n lines, stage 1 opens with the first, stages 2 to n each wait for a push and show
// the next, and stage n + 1 closes. An act or stage out of range does nothing.
void runTalk(const TalkTable& table, SceneEntityAIInterface* self, SceneEntity* talker, uint32_t& stage,
             uint32_t& act, uint8_t& talking) {
  HUDManager* hud = HUDManager::instance();
  Stage s{hud ? hud->get_HUDSpeech() : nullptr, SorbelCameraManager::instance(), nullptr,
          self ? self->getSceneEntity() : nullptr, talker};
  s.story = s.cameras ? s.cameras->getStoryCamera() : nullptr;
  if (act < 1 || act > static_cast<uint32_t>(table.numActs)) return;
  const TalkAct& lines = table.acts[act - 1];
  const uint32_t n = static_cast<uint32_t>(lines.numLines);
  if (stage < 1 || stage > n + 1) return;

  if (stage == 1) {
    host::traceCall("useStoryCamera");
    s.cameras->useStoryCamera();
    if (table.placeTalker) placeTalker(s);
    if (table.shotBeforeText) shot(s, lines.lines[0].shot);
    addText(s, lines.lines[0].text);
    showBox(s, true);
    if (!table.shotBeforeText) shot(s, lines.lines[0].shot);
    stage = 2;
    return;
  }
  if (stage <= n) {
    if (!waitForPush(s, false)) return;
    // stage is one ahead of the index: at stage 2 this is lines[1], the second line.
    const TalkLine& line = lines.lines[stage - 1];
    if (table.shotBeforeText) shot(s, line.shot);
    addText(s, line.text);
    if (!table.shotBeforeText) shot(s, line.shot);
    ++stage;
    return;
  }
  // The closing step.
  if (!waitForPush(s, true)) return;
  showBox(s, false);
  // stage and act are set before the calls below, so whatever those set off finds the next act
  // ready at its first line. The last act is kept.
  stage = 1;
  if (act < static_cast<uint32_t>(table.numActs)) ++act;
  host::traceCall("moveToTarget", "talker, %.1f", kHandBackTurnSeconds);
  if (s.story && talker) s.story->moveToTarget(talker, kHandBackTurnSeconds);
  host::traceCall("ResetDefaultCamera", "%d", kHandBackResetMode);
  s.cameras->ResetDefaultCamera(kHandBackResetMode);
  host::traceCall("useDefaultCamera", "1, %.1f", kHandBackTransitionSeconds);
  s.cameras->useDefaultCamera(true, kHandBackTransitionSeconds);
  host::traceCall("sendEndTalkMessage");
  if (self) self->sendEndTalkMessage();
  talking = 0;
  if (talker)
    if (SceneEntityMessageHandler* handler = talker->getMessageHandler()) {
      host::traceCall("onEndTalk", "talker");
      handler->onEndTalk();
    }
}

// Ends a conversation from outside runTalk. It has no access to stage, act or talking and leaves
// them unchanged.
void endTalkCutShort(SceneEntity* talker, const SceneEntity* gone) {
  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  StoryCamera* story = cameras ? cameras->getStoryCamera() : nullptr;
  // Done before the hand-back, so that the camera does not keep pointing at the entity that is
  // gone.
  if (story && gone && story->getSubject() == gone) story->setSubject(nullptr);
  HUDManager* hud = HUDManager::existingInstance();
  if (HUDSpeechSystem* box = hud ? hud->get_HUDSpeech() : nullptr) {
    box->HideButton();
    box->Show(false);
  }
  if (cameras) {
    if (story && talker) story->moveToTarget(talker, kHandBackTurnSeconds);
    cameras->ResetDefaultCamera(kHandBackResetMode);
    cameras->useDefaultCamera(true, kHandBackTransitionSeconds);
  }
  // Without a talker or a handler there is nobody to tell, so the game mode is set back directly.
  SceneEntityMessageHandler* handler = talker ? talker->getMessageHandler() : nullptr;
  if (handler)
    handler->onEndTalk();
  else
    SRBGameMode::setToNormal();
}

}  // namespace talk

namespace {

// The level holds its entities' names in lower case and compares them as
// they stand, so the names the scripts give ("Gostelmere", "Torvo") are
// looked up in lower case too.
SceneEntity* findByName(const char* name) {
  ZGString lower(name);
  lower.makeLowercase();
  return Level::instance()->findSceneEntity(lower);
}

}  // namespace

void WimbrusLevel1::initialize() {
  InlineScript::initialize();
  // May be null when the level has no such entity, as the test in InstallInlineScripts shows for
  // the same lookup.
  torvo = findByName("Torvo");
}

namespace {

// One function per script class, all of the same type, so that a table row can hold its address.
template <class Script>
InlineScript* make() {
  return SRB_NEW Script();
}

struct ScriptRow {
  const char* entity;
  InlineScript* (*create)();
};

const ScriptRow kLevel1Scripts[] = {
    {"zib1", &make<ZibLevel1>},         {"Gostelmere", &make<GostelmereLevel1>}, {"nubo1", &make<NuboLevel1>},
    {"female01", &make<Female1Level1>}, {"marnop", &make<MarnopLevel1>},         {"male01", &make<Male1Level1>},
    {"male02", &make<Male2Level1>},     {"muscle", &make<MuscleLevel1>},         {"wimbrus", &make<WimbrusLevel1>},
    {"vorp", &make<Vorp1Level1>},       {"selvra", &make<Selvra1Level1>},
};

}  // namespace

void InstallInlineScripts(unsigned int level) {
  if (level != 1) return;
  // Set before the loop, so it is in place even if no entity of the table is found.
  InlineScriptManager::setTalkCutShortHandler(&talk::endTalkCutShort);
  for (const ScriptRow& row : kLevel1Scripts) {
    SceneEntity* entity = findByName(row.entity);
    // Tested before create, so no script is made for an entity the level lacks.
    if (!entity) continue;
    InlineScript* script = row.create();
    InlineScriptManager::instance()->addScript(script);
    entity->installInlineScript(script);
    // Comes last, when the script is already known to both the manager and its entity.
    script->initialize();
  }
}
