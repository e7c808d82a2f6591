// libFuzzer target: the AI database. The input is written as a level's .ai
// file (in the host's memory file tree) and loaded by the AI manager over a
// fixture level built once: the player "torvo" and "nubo", "crate01", a
// ledge, smashers, hammers and a breakable box, a zip line's two ends, a
// short-named zip bottom, two spawn points, a slide pair and a ladder top, with contacts filed in the
// player's and nubo's movement resolvers, and a current camera. Then 30 AI
// frames run with a fixed pad script (every button and the stick's
// directions and bands) and the level's AI is freed. Every report must
// print and go on; nothing may trap, read outside the file or hang.
//
// Each input starts from the same state: the AI manager and its
// process-wide values are made anew and the fixture's entities put back.
// The fixture is built before the first input, and each input frees the
// manager it made: an input leaves the heap as it found it, so libFuzzer's
// allocation count never sends it through a second, leak-checking run.
#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "CollisionPrimitive.h"
#include "EntityList.h"
#include "FuzzCheck.h"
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
#include "ZCore.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

constexpr size_t kMaxInput = 1 << 17;
constexpr int kFrames = 30;

bool reportAndGoOn(char* report, int size, const char* expression, const char* message, const char* file, int line) {
  std::snprintf(report, static_cast<size_t>(size), "%s(%d): %s %s", file, line, expression, message ? message : "");
  return false;
}
const ZCore::Platform kPlatform = {&reportAndGoOn, nullptr};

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
SorbelCamera* g_camera = nullptr;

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

bool setUp() {
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/ai-fuzz/data");
  if (host::fsMkdirs(host::filesDataRoot(), "levels/fuzz") != 0) return false;
  eePadPlug(0, EePadKind::Digital);
  eePadPlug(1, EePadKind::Digital);
  for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();

  Level::setInstance(new Level);
  Character* torvo = place<Character>("torvo", ZVec3(0.0f, 0.0f, 0.0f), SceneEntity::ENTITY_CHARACTER);
  Character* nubo = place<Character>("nubo", ZVec3(0.0f, 0.0f, 400.0f), SceneEntity::ENTITY_CHARACTER);
  place<Mover>("crate01", ZVec3(150.0f, 0.0f, 0.0f), SceneEntity::ENTITY_UNKNOWN, 0x40 | 0x80);
  Mover* smasher = place<Mover>("smasher", ZVec3(0.0f, 50.0f, 60.0f), SceneEntity::ENTITY_SMASHER);
  Mover* part = place<Mover>("part", ZVec3(0.0f, 50.0f, 80.0f), SceneEntity::ENTITY_SMASHER_PART2);
  Mover* h1 = place<Mover>("h1", ZVec3(30.0f, 0.0f, 0.0f), SceneEntity::ENTITY_HSMASHER);
  Mover* h2 = place<Mover>("h2", ZVec3(-30.0f, 0.0f, 0.0f), SceneEntity::ENTITY_HSMASHER);
  Mover* box = place<Mover>("box", ZVec3(0.0f, -50.0f, 0.0f), SceneEntity::ENTITY_BREAKABLE_SMALL);
  place<Mover>("ziplinestart", ZVec3(0.0f, 100.0f, 0.0f), SceneEntity::ENTITY_ZIP_TOP);
  place<Mover>("ziplineend", ZVec3(600.0f, 0.0f, 0.0f), SceneEntity::ENTITY_ZIP_BOT);
  place<Mover>("zipend", ZVec3(0.0f, 0.0f, 50.0f), SceneEntity::ENTITY_ZIP_BOT);
  place<Mover>("spawn01", ZVec3(0.0f, 0.0f, -300.0f), SceneEntity::ENTITY_UNKNOWN);
  place<Mover>("spawn00", ZVec3(0.0f, 0.0f, 300.0f), SceneEntity::ENTITY_UNKNOWN);
  place<Mover>("slidebox1start", ZVec3(0.0f, 300.0f, 0.0f), SceneEntity::ENTITY_UNKNOWN, 0x40);
  place<Mover>("slidebox1end", ZVec3(0.0f, 0.0f, 400.0f), SceneEntity::ENTITY_UNKNOWN);
  place<Mover>("ladder02", ZVec3(0.0f, 200.0f, -100.0f), SceneEntity::ENTITY_LADDER_TOP);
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

  g_camera = new SorbelCamera;
  g_camera->getCameraMatrix().setSideVec(ZVec3(-1.0f, 0.0f, 0.0f));
  g_camera->getCameraMatrix().setUpVec(ZVec3(0.0f, 1.0f, 0.0f));
  g_camera->getCameraMatrix().setForwardVec(ZVec3(0.0f, 0.0f, 1.0f));
  SorbelCameraManager::instance()->setCurrentCamera(g_camera);

  // What the AI makes on first use and keeps for the whole run (the speech
  // channels, the saved game, the settings) and the input's file: made here,
  // not by the first input.
  QuimblesTROV::instance();
  SRBMemcard::instance();
  QuimblesApplicationSettings::instance();
  const int fd = host::fsOpen(host::filesDataRoot(), "levels/fuzz/fuzz.ai", O_WRONLY | O_CREAT | O_TRUNC);
  return fd >= 0 && host::fsClose(fd) == 0;
}

void restore() {
  for (Placed& p : g_placed) {
    p.entity->setPosition(p.position);
    ZVec3 d = p.direction;
    p.entity->setDirection(d);
    p.entity->setVel(ZVec3(0.0f, 0.0f, 0.0f));
    p.entity->setZone(nullptr);
    p.entity->setCollisionDelay(0);
    p.entity->setType(p.type);
    p.entity->setProperties(p.properties);
    p.entity->IndexOfObjectBlock = 0;
  }
  // A camera row of the last input may have made the story camera current.
  SorbelCameraManager::instance()->setCurrentCamera(g_camera);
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

bool g_ready = false;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_ready = setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  FUZZ_CHECK(g_ready);
  ZCore::setPlatform(&kPlatform);

  const int fd = host::fsOpen(host::filesDataRoot(), "levels/fuzz/fuzz.ai", O_WRONLY | O_CREAT | O_TRUNC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(size == 0 || host::fsWrite(fd, data, size) == static_cast<long long>(size));
  FUZZ_CHECK(host::fsClose(fd) == 0);

  restore();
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
  ai->FreeAI();
  FUZZ_CHECK(ai->m_DB == nullptr && ai->m_ObjectList == nullptr);
  ai->FreeAI();
  // The manager goes with the input that made it.
  CAIManager::destroyInstanceForTest();
  ZCore::setPlatform(nullptr);
  return 0;
}
