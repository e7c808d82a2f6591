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
//
// Each input starts from the same talk state, with torvo and the characters
// back where they stood when the world was made, and its frames are not
// drawn (see stopDrawing).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
#include "rwsky.h"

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
  // Where each character stands in the ring, and its direction there.
  ZVec3 home[kCharacters];
  ZVec3 homeDirection[kCharacters];
  // Where torvo stands once the world is made (a talk moves him).
  ZVec3 torvoHome;
  ZVec3 torvoDirection;
};

SceneEntity* find(const char* name) { return Level::instance()->findSceneEntity(ZGString(name)); }

// The level's particle systems (the hall's fountains and atmospherics) take
// no part in a talk, yet they made half of every frame's work: drawing their
// sprites and moving them. They are stopped once, when the world is made.
void stopParticleSystems(EntityList& entities) {
  for (ZSListIterator<SceneEntity*> it(entities.getList()); !it.isDone(); it.next())
    if (it.currentItem()->getType() == SceneEntity::ENTITY_PARTICLESYSTEM) it.currentItem()->setActive(false);
}

void stopDrawing(World& w);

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
    world->home[i] = character->getPosition();
    world->homeDirection[i] = character->getDirection();
  }
  Level* level = world->level->level();
  stopParticleSystems(*level->getEntityList());
  for (ZSListIterator<Zone*> it(level->getZoneList()); !it.isDone(); it.next())
    if (it.currentItem()) stopParticleSystems(*it.currentItem()->getEntityList());
  for (int i = 0; i < 30; ++i) world->level->runFrames(1);
  world->torvoHome = world->torvo->getPosition();
  world->torvoDirection = world->torvo->getDirection();
  stopDrawing(*world);
  return world;
}

World& world() {
  static World* w = makeWorld();
  return *w;
}

HUDSpeechSystem* box() { return HUDManager::existingInstance()->get_HUDSpeech(); }

int talking(InlineScript** which);

// While set, every frame appends what a talk shows of itself to it: the
// scripts talking and the stage of the one that talks, the speech box and
// its text on screen, and where torvo and the characters stand.
std::string* g_observed = nullptr;

template <class T>
void append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void observe(World& w) {
  InlineScript* script = nullptr;
  append(*g_observed, talking(&script));
  append(*g_observed, script ? script->getTalkStage() : 0u);
  append(*g_observed, box()->is_OnScreen());
  append(*g_observed, box()->is_TextOnScreen());
  append(*g_observed, w.torvo->getPosition());
  for (SceneEntity* character : w.characters) append(*g_observed, character->getPosition());
}

void frame(World& w, uint16_t buttons = 0) {
  eePadSetButtons(0, buttons);
  w.level->runFrames(1);
  if (g_observed) observe(w);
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
  for (int i = 0; i < kCharacters; ++i) {
    w.characters[i]->getMessageHandler()->onEndTalk();
    w.characters[i]->setPosition(w.home[i]);
    w.characters[i]->setDirection(w.homeDirection[i]);
  }
  w.torvo->getMessageHandler()->onEndTalk();
  w.torvo->setPosition(w.torvoHome);
  w.torvo->setDirection(w.torvoDirection);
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

// One input's operations, then the pushes that end the talk that runs.
void play(World& w, const uint8_t* data, size_t size) {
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
}

// Talks of the self-check: a whole act typed out and pushed through, pushes
// while a line types, USE and a second begin during a talk, and ends of
// talk to the talker and to another character.
const uint8_t kProbes[][24] = {
    {0, 5, 5, 0, 4, 0, 5, 0, 4, 0, 5, 0, 4, 0, 3, 20, 4, 0, 5, 0, 4, 0, 5, 0},
    {0, 0, 4, 0, 3, 7, 1, 0, 0, 0, 5, 0, 2, 3, 4, 0, 2, 0, 0, 9, 3, 40, 4, 0},
};

// The frames' pictures are output nothing here reads: from now on they are
// drawn into nothing (the kit's driver suspended, as while a movie plays),
// which leaves out the skinning of every character for the view and for
// its shadow's picture. Everything else a frame does still runs (the
// entities' render steps included). The self-check proves the talks do not
// notice: each probe shows the same frames drawn and not drawn. (The first
// talks after the world is made find the speech box as the level left it,
// not as a talk does: the probes run once before they are watched, and the
// first input finds the world as every later one does.)
void stopDrawing(World& w) {
  for (const auto& probe : kProbes) play(w, probe, sizeof probe);
  std::string drawn[2], undrawn[2];
  for (int i = 0; i < 2; ++i) {
    g_observed = &drawn[i];
    play(w, kProbes[i], sizeof kProbes[i]);
  }
  FUZZ_CHECK(RpSkySuspend());
  for (int i = 0; i < 2; ++i) {
    g_observed = &undrawn[i];
    play(w, kProbes[i], sizeof kProbes[i]);
  }
  g_observed = nullptr;
  for (int i = 0; i < 2; ++i) FUZZ_CHECK(!drawn[i].empty() && undrawn[i] == drawn[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  play(world(), data, size);
  return 0;
}
