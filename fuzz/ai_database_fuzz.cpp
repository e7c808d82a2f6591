// libFuzzer target: the AI database. The input is written as a level's .ai
// file (in the host's memory file tree) and loaded by the AI manager over a
// fixture level: the player "torvo" and "nubo", "crate01", a
// ledge, smashers, hammers and a breakable box, a zip line's two ends, a
// short-named zip bottom, two spawn points, a slide pair and a ladder top, with contacts filed in the
// player's and nubo's movement resolvers, and a current camera. Then 30 AI
// frames run with a fixed pad script (every button and the stick's
// directions and bands) and the level's AI is freed. Every report must be
// composed and go on (it prints while the output goes somewhere, see
// FuzzOutput.h); nothing may trap, read outside the file or hang.
//
// Each input starts from the same state, as the first input of a run does:
// the fixture level is built afresh (a fifth of a millisecond) and goes with
// the input, with whatever the AI attached to its entities (chasers, paths);
// the AI manager and its process-wide values are made anew; the random
// sequences start again. So an input leaves the heap as it found it, and
// libFuzzer's allocation count never sends it through a second,
// leak-checking run. What the AI keeps for the whole run (the speech
// channels, the saved game, the settings, the camera manager) is made before
// the first input, and a self-check at start-up proves that it carries
// nothing from one input to the next: a probe run twice, with another in
// between, must end the same way both times.
#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AIDatabaseWriter.h"
#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "CollisionPrimitive.h"
#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "EntityList.h"
#include "FuzzCheck.h"
#include "FuzzOutput.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "Level.h"
#include "MovementResolver.h"
#include "PathEntity.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesTROV.h"
#include "SRBMemcard.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZBuildVariant.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "ZMath.h"
#include "eepad.h"

namespace {

constexpr size_t kMaxInput = 1 << 17;
constexpr int kFrames = 30;

bool reportAndGoOn(char* report, int size, const char* expression, const char* message, const char* file, int line) {
  std::snprintf(report, static_cast<size_t>(size), "%s(%d): %s %s", file, line, expression, message ? message : "");
  return false;
}
const ZCore::Platform kPlatform = {&reportAndGoOn, &fuzzoutput::debugWrite};

// Fixture entities: named scene entities, and characters whose movement
// resolver the set-up fills with contacts.
class Mover : public SceneEntity {
 public:
  explicit Mover(const char* name) { setName(name); }
};

class Character : public CharacterActorEntity {
 public:
  explicit Character(const char* name) { setName(name); }
  MovementResolver* resolver() {
    if (!m_pMovementResolver) {
      m_pMovementResolver = new MovementResolver;
      m_pMovementResolver->setSubject(this);
    }
    return m_pMovementResolver;
  }
};

struct Placed {
  SceneEntity* entity;
  ZVec3 position;
  ZVec3 direction;
  SceneEntity::e_EntityType type;
  uint32_t properties;
};

std::vector<Placed> g_placed;
// The fixture's camera (kept for the whole run: the debug menu's camera
// lines stay bound to the current camera) and the state it is made current
// with.
SorbelCamera* g_camera = nullptr;
SorbelCamera* g_cameraAsMade = nullptr;

template <class T>
T* place(const char* name, const ZVec3& at, SceneEntity::e_EntityType type, uint32_t properties = 0) {
  T* e = new T(name);
  e->setType(type);
  e->setProperties(properties | SceneEntity::PROPERTY_ACTIVE);
  e->setPosition(at);
  e->setGlobal(true);
  Level::instance()->getEntityList()->addSceneEntity(e);
  g_placed.push_back({e, at, ZVec3(0.0f, 0.0f, 1.0f), type, properties | SceneEntity::PROPERTY_ACTIVE});
  return e;
}

void touch(MovementResolver* r, SceneEntity* other) {
  EntityCollisionResolve* c = new EntityCollisionResolve;
  c->setEntity(other);
  r->addEntityCollider(c);
}

// The fixture's later entity kinds. The older builds have only five kinds,
// and their contact tests read the designer's type from the AI tables
// instead, so there the movers are plain objects.
#if defined(QUIMBLES_OLDER)
#define FIXTURE_KIND(later) SceneEntity::ENTITY_OBJECT
#else
#define FIXTURE_KIND(later) SceneEntity::later
#endif

// The fixture level, made for one input.
void buildFixture() {
  Level::setInstance(new Level);
  Character* torvo = place<Character>("torvo", ZVec3(0.0f, 0.0f, 0.0f), SceneEntity::ENTITY_CHARACTER);
  Character* nubo = place<Character>("nubo", ZVec3(0.0f, 0.0f, 400.0f), SceneEntity::ENTITY_CHARACTER);
  place<Mover>("crate01", ZVec3(150.0f, 0.0f, 0.0f), SceneEntity::ENTITY_UNKNOWN, 0x40 | 0x80);
  Mover* smasher = place<Mover>("smasher", ZVec3(0.0f, 50.0f, 60.0f), FIXTURE_KIND(ENTITY_SMASHER));
  Mover* part = place<Mover>("part", ZVec3(0.0f, 50.0f, 80.0f), FIXTURE_KIND(ENTITY_SMASHER_PART2));
  Mover* h1 = place<Mover>("h1", ZVec3(30.0f, 0.0f, 0.0f), FIXTURE_KIND(ENTITY_HSMASHER));
  Mover* h2 = place<Mover>("h2", ZVec3(-30.0f, 0.0f, 0.0f), FIXTURE_KIND(ENTITY_HSMASHER));
  Mover* box = place<Mover>("box", ZVec3(0.0f, -50.0f, 0.0f), FIXTURE_KIND(ENTITY_BREAKABLE_SMALL));
  place<Mover>("ziplinestart", ZVec3(0.0f, 100.0f, 0.0f), FIXTURE_KIND(ENTITY_ZIP_TOP));
  place<Mover>("ziplineend", ZVec3(600.0f, 0.0f, 0.0f), FIXTURE_KIND(ENTITY_ZIP_BOT));
  place<Mover>("zipend", ZVec3(0.0f, 0.0f, 50.0f), FIXTURE_KIND(ENTITY_ZIP_BOT));
  place<Mover>("spawn01", ZVec3(0.0f, 0.0f, -300.0f), SceneEntity::ENTITY_UNKNOWN);
  place<Mover>("spawn00", ZVec3(0.0f, 0.0f, 300.0f), SceneEntity::ENTITY_UNKNOWN);
  place<Mover>("slidebox1start", ZVec3(0.0f, 300.0f, 0.0f), SceneEntity::ENTITY_UNKNOWN, 0x40);
  place<Mover>("slidebox1end", ZVec3(0.0f, 0.0f, 400.0f), SceneEntity::ENTITY_UNKNOWN);
  place<Mover>("ladder02", ZVec3(0.0f, 200.0f, -100.0f), FIXTURE_KIND(ENTITY_LADDER_TOP));
  PathEntity* ledge = new PathEntity;
  ledge->setName("ledge");
  ledge->setUpPoints(2);
  ledge->addPoint(new ZVec3(-100.0f, 200.0f, 100.0f), false);
  ledge->addPoint(new ZVec3(100.0f, 200.0f, 100.0f), false);
  ledge->initialize();
  ledge->setGlobal(true);
  Level::instance()->getEntityList()->addSceneEntity(ledge);
  for (SceneEntity* e : {static_cast<SceneEntity*>(smasher), static_cast<SceneEntity*>(part),
                         static_cast<SceneEntity*>(h1), static_cast<SceneEntity*>(h2),
                         static_cast<SceneEntity*>(box), static_cast<SceneEntity*>(ledge),
                         static_cast<SceneEntity*>(nubo)})
    touch(torvo->resolver(), e);
  touch(nubo->resolver(), torvo);
  PlanarCollisionResolve* floor = new PlanarCollisionResolve;
  floor->setCollisionNormal(ZVec3(0.0f, 1.0f, 0.0f));
  floor->setCollisionPoint(ZVec3(0.0f, -40.0f, 0.0f));
  torvo->resolver()->addPlanarCollider(floor);

  // The current camera, as made (the manager copies the camera current
  // before into a camera made current, so none is current before).
  *g_camera = *g_cameraAsMade;
  SorbelCameraManager::instance()->setCurrentCamera(nullptr);
  SorbelCameraManager::instance()->setCurrentCamera(g_camera);
}

// The fixture level goes, with everything its entities hold.
void dropFixture() {
  g_placed.clear();
  Level::killInstance();
}

// The debug menu's options page, where the oldest build's movement
// resolvers each append two empty lines that stay when the resolver goes.
DebugMenuMenu* optionsPage() {
  DebugMenu* menu = DebugMenu::existingInstance();
  DebugMenuMenu* root = menu ? menu->get_pMenu() : nullptr;
  return root ? root->findMenu("OPTIONS") : nullptr;
}

int optionsLines() {
  DebugMenuMenu* page = optionsPage();
  return page ? page->get_NumItems() : 0;
}

// Takes out and deletes the lines an input appended to the options page
// past the first `keep`: each input then finds the page as the one before
// found it, and leaves the heap as it found it (a page growing by four
// lines an input sent every input through libFuzzer's leak check).
void trimOptionsPage(int keep) {
  DebugMenuMenu* page = optionsPage();
  while (page && page->get_NumItems() > keep) {
    DebugMenuItem* last = page->get_Item(page->get_NumItems() - 1);
    FUZZ_CHECK(last != nullptr);
    page->DeleteItem(last);
    delete last;
  }
}

// Frame i of the pad script: each button in turn, the stick round its
// directions and bands.
void padFrame(int i) {
  static const uint16_t kButtons[] = {EE_PAD_X,  EE_PAD_SQUARE, EE_PAD_TRIANGLE, EE_PAD_CIRCLE, EE_PAD_L1,
                                      EE_PAD_L2, EE_PAD_R1,     EE_PAD_R2,       EE_PAD_L3,     EE_PAD_R3,
                                      EE_PAD_UP, EE_PAD_DOWN,   EE_PAD_LEFT,     EE_PAD_RIGHT,  EE_PAD_START,
                                      EE_PAD_SELECT, 0};
  static const uint8_t kSticks[][2] = {{128, 128}, {128, 0},   {255, 128}, {128, 255}, {0, 128},
                                       {160, 128}, {128, 192}, {0, 0},     {224, 224}};
  const int nb = static_cast<int>(sizeof kButtons / sizeof kButtons[0]);
  const int ns = static_cast<int>(sizeof kSticks / sizeof kSticks[0]);
  eePadSetButtons(0, kButtons[i % nb]);
  eePadSetSticks(0, kSticks[i % ns][0], kSticks[i % ns][1], 128, 128);
  ZInputManager::instance()->update();
}

// Where an input ended: every object in use (its row, states, health,
// inventory, counters, event bits, variables, animation, last trigger and
// action, its entity's place), the fixture's entities (place, velocity,
// direction, type, properties) and the current camera and its place.
template <class T>
void append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string ending(const CAIManager& ai) {
  std::string out;
  append(out, ai.objectCount());
  for (int i = 0; ai.m_ObjectList && i < MAX_OBJECTS; ++i) {
    const OBJECT_BLOCK& o = ai.m_ObjectList[i];
    if (!o.STATUS) continue;
    for (int v : {int{o.ENTITY}, int{o.CUR_STATE}, int{o.NEW_STATE}, int{o.HEALTH}, int{o.INVENTORY},
                  int{o.inDialog}, int{o.collisionCount}, int{o.timer}, o.ANIM, o.LAST_TRIG, o.LAST_ACT})
      append(out, v);
    append(out, o.EVENT);
    append(out, o.entity_variable);
    if (o.ENTITY_PTR) append(out, o.ENTITY_PTR->getPosition());
  }
  for (const Placed& p : g_placed) {
    append(out, p.entity->getPosition());
    append(out, p.entity->getVel());
    append(out, p.entity->getDirection());
    append(out, p.entity->getType());
    append(out, p.entity->getProperties());
  }
  const SorbelCamera* camera = SorbelCameraManager::instance()->getpCurrentCamera();
  append(out, camera == g_camera);
  if (camera) append(out, camera->getPosition());
  return out;
}

// One input: the database written as the level's .ai file, loaded over a
// fresh fixture level and run for 30 frames; where it ended goes to `end`
// when asked.
void run(const uint8_t* data, size_t size, std::string* end) {
  ZCore::setPlatform(&kPlatform);
  ZRandResetForTest();
  std::srand(1);

  const int fd = host::fsOpen(host::filesDataRoot(), "levels/fuzz/fuzz.ai", O_WRONLY | O_CREAT | O_TRUNC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(size == 0 || host::fsWrite(fd, data, size) == static_cast<long long>(size));
  FUZZ_CHECK(host::fsClose(fd) == 0);

  const int optionsKept = optionsLines();
  buildFixture();
  CAIManager::destroyInstanceForTest();
  CAIManager* ai = CAIManager::instance();
  ai->InitAI();
  const char loaded = ai->LoadStates("levels/fuzz/fuzz.ai");
  FUZZ_CHECK(loaded == 0 || loaded == 1);
  if (loaded == 1) FUZZ_CHECK(ai->m_ObjectList == nullptr);
  for (int i = 0; i < kFrames; ++i) {
    padFrame(i);
    ai->Evolve();
    FUZZ_CHECK(ai->objectCount() >= 0 && ai->objectCount() <= MAX_OBJECTS);
  }
  if (end) *end = ending(*ai);
  ai->FreeAI();
  FUZZ_CHECK(ai->m_DB == nullptr && ai->m_ObjectList == nullptr);
  ai->FreeAI();
  // The manager goes with the input that made it, and the fixture level.
  CAIManager::destroyInstanceForTest();
  dropFixture();
  trimOptionsPage(optionsKept);
  ZCore::setPlatform(nullptr);
}

// The probes of the self-check: every function code on every pass (chases,
// paths, story shots, generated objects, sounds, random draws), and the
// demo's kind of rows.
std::vector<uint8_t> probe(bool functions) {
  // The record layouts of the build under test.
  const aiwriter::Layout layout = ZBuildVariant::kOld     ? aiwriter::Layout::kOld
                                  : ZBuildVariant::kEarly ? aiwriter::Layout::kEarly
                                                          : aiwriter::Layout::kReference;
  aiwriter::Database db(layout);
  for (const aiwriter::Schema& s : aiwriter::aiSchemas(layout)) db.table(s.tag);
  db.table("Entities.txt")
      .row({})
      .row({{"type", 11}, {"Internal_Name", "torvo"}})
      .row({{"Internal_Name", "nubo"}})
      .row({{"Internal_Name", "crate01"}})
      .row({{"Internal_Name", "ledge"}})
      .row({{"Internal_Name", "smasher"}});
  db.table("STDES.TXT")
      .row({{"firstIndex", 1}, {"lastIndex", 200}, {"Name", "start"}})
      .row({{"Parent", 0}, {"firstIndex", 1}, {"lastIndex", 200}, {"Name", "one"}});
  db.table("STATES.txt").row({});
  db.table("TRIGGER.txt").row({}).row({{"Animation_Frame", -1}, {"Check_All", 1}});
  if constexpr (ZBuildVariant::kOld) {
    // The old build's trigger test over every event code and the edges
    // of its numbers, each trigger with every test asked (triggers 2 on).
    for (int code : {-32768, -1, 0, 1, 32767}) db.table("TRIGGER.txt").row({{"Event", code}, {"Animation_Frame", -1}});
    for (int code = 2; code <= 63; ++code)
      db.table("TRIGGER.txt")
          .row({{"Event", code}, {"Do_Distance_Check", code & 1}, {"Entity1", code % 7}, {"Entity2", code % 5},
                {"Distance", code * 10}, {"Animation_Frame", code % 3 - 1}, {"Collision_With_Entity", code % 6},
                {"Collision_with_Entity_Type", code % 24}, {"Variable_Trigger", code % 3}, {"Check_All", code & 2}});
  }
  db.table("ACTIONS.txt").row({});
  db.table("OBJGEN.txt").row({}).row({{"Origin_Entity", 2}, {"Abs_X", 10}});
  db.table("CAMERA.txt").row({}).row({{"Type", 5}, {"Far_Bound", 150}, {"Max_Pan", 300}, {"Target_Entity", 1}});
  auto state = [&db](int entity, int action) {
    db.table("STATES.txt").row({{"entity", entity}, {"Current_State", 0}, {"Exit_State", 0},
                                {"Trigger_Description", 1}, {"Action_Description", action}});
  };
  if constexpr (ZBuildVariant::kOld) {
    if (!functions)
      for (int t = 2; t < db.table("TRIGGER.txt").rows(); ++t)
        db.table("STATES.txt").row({{"entity", 1 + (t & 1)}, {"Current_State", 0}, {"Exit_State", 0},
                                    {"Trigger_Description", t}, {"Action_Description", 1}});
  }
  if (functions) {
    for (int code = -1; code <= 118; ++code) {
      db.table("ACTIONS.txt").row({{"Function_To_Execute", code}, {"Function_Parameter", code % 5 - 1},
                                   {"Attachment_Entity", code % 6}, {"Movement_Description", code % 2}});
      if (code != 2 && code != 46) state(1 + (code & 1), code + 2);
    }
  } else {
    db.table("ACTIONS.txt").row({{"Object_Generator", 1}, {"Camera_Description", 1}});
    state(2, 1);
    state(3, 1);
  }
  std::vector<uint8_t> bytes;
  std::string error;
  FUZZ_CHECK(db.write(&bytes, &error));
  return bytes;
}

bool g_ready = false;

bool setUp() {
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/ai-fuzz/data");
  if (host::fsMkdirs(host::filesDataRoot(), "levels/fuzz") != 0) return false;
#if defined(QUIMBLES_OLDER)
  // The older builds' first camera reads its settings file, and a missing
  // one ends the program: the overlays' settings.
  static const char kCameraIni[] =
      "min_bound=350\r\nmax_bound=450\r\npan_bound=10\r\npan_min_bound=3\r\ndefault_cam_alt=110\r\n"
      "debug mode=0\r\ndebug_mode_step=12.5\r\ndebug_mode_rot_step=4\r\n";
  const int ini = host::fsOpen(host::filesDataRoot(), "Camera.ini", O_WRONLY | O_CREAT | O_TRUNC);
  if (ini < 0) return false;
  const bool written = host::fsWrite(ini, kCameraIni, sizeof kCameraIni - 1) == static_cast<long long>(sizeof kCameraIni - 1);
  if (host::fsClose(ini) != 0 || !written) return false;
#endif
  eePadPlug(0, EePadKind::Digital);
  eePadPlug(1, EePadKind::Digital);
  for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();
  // What the AI makes on first use and keeps for the whole run (the speech
  // channels, the saved game, the settings, the camera manager): made here,
  // not by the first input.
  QuimblesTROV::instance();
  SRBMemcard::instance();
  QuimblesApplicationSettings::instance();
  SorbelCameraManager::instance();
  g_cameraAsMade = new SorbelCamera;
  g_cameraAsMade->getCameraMatrix().setSideVec(ZVec3(-1.0f, 0.0f, 0.0f));
  g_cameraAsMade->getCameraMatrix().setUpVec(ZVec3(0.0f, 1.0f, 0.0f));
  g_cameraAsMade->getCameraMatrix().setForwardVec(ZVec3(0.0f, 0.0f, 1.0f));
  g_camera = new SorbelCamera;
  // The self-check: each probe ends the same way when run again after the
  // other.
  const std::vector<uint8_t> probes[] = {probe(true), probe(false)};
  std::string first[2], again[2];
  for (int i = 0; i < 2; ++i) run(probes[i].data(), probes[i].size(), &first[i]);
  for (int i = 0; i < 2; ++i) run(probes[i].data(), probes[i].size(), &again[i]);
  for (int i = 0; i < 2; ++i) FUZZ_CHECK(again[i] == first[i]);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_ready = setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzoutput::firstInput();
  if (size > kMaxInput) return 0;
  FUZZ_CHECK(g_ready);
  run(data, size, nullptr);
  return 0;
}
