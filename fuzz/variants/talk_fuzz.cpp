// The oldest build's talks driven by bytes: on the demo level "dreskflr"
// with its HUD, the eleven scripted characters stand around torvo, and each
// input plays a run of operations against them: USE beside a character (the
// way a talk starts), a second begin delivered to the character that talks
// (only the talker changes), an end of talk delivered to any character,
// frames with or without the speech button (a push while a line types is
// not counted), and waits until the line is fully typed.
//
// Whatever the bytes did, nothing reads out of bounds, at most one script
// talks, and the talk that runs can always be left by pushes: every line
// waits for one push once it is shown, so a bounded number of waits and
// pushes brings every script back to idle at step 1.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "EntityList.h"
#include "FiniteStateDictionary.h"
#include "FreshPad.h"
#include "FuzzCheck.h"
#include "HUDManager.h"
#include "HUDSpeechSystem.h"
#include "InlineScript.h"
#include "InlineScriptManager.h"
#include "InlineScripts.h"
#include "Level.h"
#include "LevelHarness.h"
#include "SRBGameMode.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "SceneEntityMessageHandler.h"
#include "SorbelCameraManager.h"
#include "Zone.h"
#include "ZString.h"
#include "eepad.h"

namespace {

constexpr int kCharacters = 11;
const char* const kNames[kCharacters] = {"zib1",   "gostelmere", "nubo1",   "female01", "marnop", "male01",
                                         "male02", "muscle",     "wimbrus", "vorp",     "selvra"};
// Frames a line may take to type out (the longest line has 123 characters),
// and the most lines of an act plus its closing step.
constexpr int kTypingFrames = 400;
constexpr int kMostSteps = 13;
constexpr size_t kMostOperations = 32;

// The copy of the demo data the level is read from; removed at exit. The
// world itself lives until the process ends.
harness::DemoData& demoData() {
  static harness::DemoData demo;
  return demo;
}

struct World {
  std::unique_ptr<harness::LevelHarness> level;
  SceneEntity* torvo = nullptr;
  SceneEntity* characters[kCharacters] = {};
};

SceneEntity* find(const char* name) { return Level::instance()->findSceneEntity(ZGString(name)); }

// The level's particle systems (the hall's fountains and atmospherics) take
// no part in a talk, yet they made half of every frame's work: drawing their
// sprites and moving them. They are stopped once, when the world is made.
void stopParticleSystems(EntityList& entities) {
  for (ZSListIterator<SceneEntity*> it(entities.getList()); !it.isDone(); it.next())
    if (it.currentItem()->getType() == SceneEntity::ENTITY_PARTICLESYSTEM) it.currentItem()->setActive(false);
}

World* makeWorld() {
  World* world = new World();
  if (!demoData().available()) __builtin_trap();
  harness::Options options = harness::demoOptions(demoData());
  options.hud = true;
  harness::plugFreshPad0();
  world->level = std::make_unique<harness::LevelHarness>(options);
  if (!world->level->load()) __builtin_trap();
  world->torvo = find("torvo");
  if (!world->torvo) __builtin_trap();
  // The characters as global entities in a ring 1,000 around torvo, each
  // facing him, far enough apart that USE beside one reaches no other.
  const ZVec3 centre = world->torvo->getPosition();
  for (int i = 0; i < kCharacters; ++i) {
    SceneEntity* character = SRB_NEW SceneEntity();
    character->setName(kNames[i]);
    character->setProperties(SceneEntity::PROPERTY_ACTIVE | SceneEntity::PROPERTY_GLOBAL);
    const float x = (i % 4 - 1.5f) * 1000.0f, z = (i / 4 - 1.0f) * 1000.0f + 3000.0f;
    character->setPosition(centre + ZVec3(x, 0.0f, z));
    world->level->level()->getEntityList()->addSceneEntity(character);
    world->characters[i] = character;
  }
  Level* level = world->level->level();
  stopParticleSystems(*level->getEntityList());
  for (ZSListIterator<Zone*> it(level->getZoneList()); !it.isDone(); it.next())
    if (it.currentItem()) stopParticleSystems(*it.currentItem()->getEntityList());
  for (int i = 0; i < 30; ++i) world->level->runFrames(1);
  return world;
}

World& world() {
  static World* w = makeWorld();
  return *w;
}

HUDSpeechSystem* box() { return HUDManager::existingInstance()->get_HUDSpeech(); }

void frame(World& w, uint16_t buttons = 0) {
  eePadSetButtons(0, buttons);
  w.level->runFrames(1);
}

// Stands the character 150 from torvo, facing him.
void standBesideTorvo(World& w, SceneEntity* character) {
  character->setPosition(w.torvo->getPosition() + ZVec3(150.0f, 20.0f, 0.0f));
  ZVec3 west(-1.0f, 0.0f, 0.0f);
  character->setDirection(west);
}

// Fresh scripts (act 1, step 1, idle), the box closed and the game back in
// its normal mode: each input starts from the same talk state.
void reset(World& w) {
  InlineScriptManager::instance()->deleteAllScripts();
  InlineScriptManager::killInstance();
  InstallInlineScripts(1);
  for (SceneEntity* character : w.characters) character->getMessageHandler()->onEndTalk();
  w.torvo->getMessageHandler()->onEndTalk();
  box()->HideButton();
  box()->Show(false);
  SorbelCameraManager::instance()->useDefaultCamera(false, 0.0f);
  SRBGameMode::setToNormal();
  eePadSetButtons(0, 0);
}

int talking(InlineScript** which) {
  int n = 0;
  for (ZSListIterator<InlineScript*> it(InlineScriptManager::instance()->getScriptList()); !it.isDone();
       it.next())
    if (it.currentItem()->isTalking()) {
      ++n;
      if (which) *which = it.currentItem();
    }
  return n;
}

// Frames until the shown line is typed out; nothing when no script talks
// (the box is then closed and never shows a line).
void waitForText(World& w) {
  if (talking(nullptr) == 0) return;
  for (int i = 0; i < kTypingFrames && !box()->is_TextOnScreen(); ++i) frame(w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  reset(w);
  size_t at = 0;
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  for (size_t op = 0; op < kMostOperations && at < size; ++op) {
    const uint8_t code = next();
    const uint8_t arg = next();
    SceneEntity* character = w.characters[arg % kCharacters];
    switch (code % 6) {
      case 0:  // USE beside the character
        standBesideTorvo(w, character);
        frame(w, EE_PAD_TRIANGLE);
        frame(w);
        break;
      case 1: {  // a second begin to the character that talks
        InlineScript* script = nullptr;
        if (talking(&script) == 1 && script == character->getInlineScript())
          character->getMessageHandler()->onBeginTalk(w.torvo);
        break;
      }
      case 2:  // an end of talk to any character
        character->getMessageHandler()->onEndTalk();
        break;
      case 3:  // frames
        for (int i = 0, n = 1 + arg % 32; i < n; ++i) frame(w);
        break;
      case 4:  // a push, typed out or not
        frame(w, EE_PAD_X);
        frame(w);
        break;
      case 5:  // the line typed out
        waitForText(w);
        frame(w);
        break;
    }
    FUZZ_CHECK(talking(nullptr) <= 1);
  }
  // Pushes end the talk that runs.
  InlineScript* script = nullptr;
  for (int step = 0; step < kMostSteps + 1 && talking(&script) == 1; ++step) {
    waitForText(w);
    frame(w);
    frame(w, EE_PAD_X);
    frame(w);
  }
  FUZZ_CHECK(talking(nullptr) == 0);
  if (script) FUZZ_CHECK(script->getTalkStage() == 1);
  return 0;
}
