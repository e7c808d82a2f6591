// libFuzzer target: the level description files. The input is read as a
// level's first file (.lvl) and then again as its second (.lv2) over the
// level the first built (in the older builds' fuzz builds as level 1's two
// files, chosen by the loader's own selectArchive), through the game's
// loader and component factory
// (with the engine's scene geometry, so that no world is loaded). The level
// is then initialised, its paths are walked and looked up, and what was
// built must hold together: every zone below the level, every entity in the
// lists of its own zone, every portal in the zone it leads out of, every
// rail camera's points and rail within their limits. The camera manager and
// the level then step once, the particle systems take a few steps, and every
// prototype of the level's particle-system factory is cloned and stepped: a
// pool never holds more than its size, live and free particles add up to it;
// the cameras leave the manager's roles with the level. Failed
// assertions are reported and the run goes on, as the loader must survive
// them in a build that keeps them.
//
// A level package is loaded once, before the first input, through the
// RenderWare layer: the demo's model in parts "crateparts" (five atomics,
// each on a frame of its own), so that OBJECT records and geometry particle
// systems naming it reach the set-up that clones and breaks the model. Every
// input must leave the package's model as it was read (checked after each),
// and starts as the first input of a run does (the random sequence from its
// start, the frame clock as made, the debug menu's camera pages and the
// input manager made before the first input): a self-check at start-up runs
// two probes twice and needs the same ending both times.
//
// The memory manager runs as on a consumer console: each pass's read buffer
// is the large-block store's temporary buffer, as the loader asks, instead
// of a 3 MB system-heap block that costs the sanitizer a fresh mapping and
// its shadow at every pass (the store keeps what it has not lent poisoned,
// so a read past the buffer or after its release is caught all the same).
#include <fcntl.h>
#include <sanitizer/asan_interface.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "GameTimer.h"
#include "HostClock.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "Level.h"
#include "Particle.h"
#include "ParticleSystemEntity.h"
#include "ParticleSystemFactory.h"
#include "PathEntity.h"
#include "RWPathSplineEntity.h"
#include "PeggedCamera.h"
#include "QuimblesLevelLoader.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "RWWrapper.h"
#include "RailCamera.h"
#include "SRBMemory.h"
#include "SceneGeometry.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"
#include "VSpline.h"
#include "WadFixture.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "ZMath.h"
#include "Zone.h"
#include "ZoneConnection.h"
#include "rwframe.h"
#include "rwworld.h"
#include "support/LevelText.h"
#include "../tools/wadsmith/DemoParticleAssets.h"

namespace {

constexpr size_t kMaxInput = 1 << 18;

bool reportAndGoOn(char* report, int size, const char* expression, const char* message, const char* file, int line) {
  std::snprintf(report, static_cast<size_t>(size), "%s(%d): %s %s", file, line, expression, message ? message : "");
  return false;
}
const ZCore::Platform kPlatform = {&reportAndGoOn, nullptr};

class WorldlessFactory : public QuimblesLevelLoaderComponentFactory {
 public:
  SceneGeometry* newSceneGeometry() const override { return new SceneGeometry(); }
};

// A rail camera's points stay within the room its record made, its rail
// within the node limit; the rail answers its queries.
void checkRail(RailCamera& camera) {
  FUZZ_CHECK(camera.getControlPointsNum() >= 0 && camera.getControlPointsNum() <= 4096);
  VSpline* rail = camera.getRail();
  if (!rail) return;
  FUZZ_CHECK(rail->getNodsNum() >= 0 && rail->getNodsNum() <= VSpline::kMaxNodes);
  ZVec3 onChord(0.0f, 0.0f, 0.0f);
#if defined(QUIMBLES_OLDER)
  rail->setVelocity(rail->findClosestPoint(ZVec3(10.0f, 20.0f, 30.0f)), ZVec3(10.0f, 20.0f, 30.0f), 0, onChord);
#else
  rail->setVelocity(ZVec3(10.0f, 20.0f, 30.0f), onChord);
#endif
  rail->getSideDir(ZVec3(0.0f, 0.0f, 1.0f));
  const int nearest = rail->findClosestPoint(ZVec3(0.0f, 0.0f, 0.0f));
  FUZZ_CHECK(nearest >= 0 && (rail->getNodsNum() == 0 || nearest < rail->getNodsNum()));
}

// A walk along a path: the T it returns lies in 0..1 and the straight
// position at that T is where the walk ended (within the float error of
// the path's size). One walk the path rules let disagree: forwards from the
// end of a two-point path answers T 0 where it stands. In the older builds
// a spline path of four points or more ends its walk on the curve: there
// the curve's position at that T is where the walk ended.
void checkWalk(PathEntity& path, float distance, float fromT, int backwards) {
  ZVec3 position, direction;
#if defined(QUIMBLES_OLDER)
  const float t = path.moveAlongPath(distance, fromT, position, direction, backwards);
#else
  bool reachedEnd = false;
  const float t = path.moveAlongPath(distance, fromT, position, direction, backwards, reachedEnd);
#endif
  // A path with a point at infinity has no length to take fractions of: its
  // T table holds NaN, so neither the T a walk returns nor the place at that
  // T can be checked.
  float size = 0.0f;
  for (int i = 0; i < path.getPointCount(); ++i)
    for (int axis = 0; axis < 3; ++axis) size = std::fmax(size, std::fabs((*path.getPoint(i))[axis]));
  if (!std::isfinite(size)) return;
  FUZZ_CHECK(t >= 0.0f && t <= 1.0f);
  const bool forwards = (backwards != 0) == (distance < 0.0f);
  if (path.getPointCount() == 2 && forwards && fromT == 1.0f) return;
#if defined(QUIMBLES_OLDER)
  auto* spline = dynamic_cast<RWPathSplineEntity*>(&path);
  const ZVec3 atT = spline && spline->getPointCount() >= 4 ? ZVec3(spline->getPos(t)) : ZVec3(path.getLinearPos(t));
#else
  const ZVec3 atT = path.getLinearPos(t);
#endif
  for (int axis = 0; axis < 3; ++axis) FUZZ_CHECK(std::fabs(atT[axis] - position[axis]) <= 1e-3f * (1.0f + size));
}

void checkEntities(EntityList& list, Zone* zone, bool global) {
  for (ZSListIterator<SceneEntity*> it(list.getList()); !it.isDone(); it.next()) {
    SceneEntity* entity = it.currentItem();
    FUZZ_CHECK(entity->getName().getLength() <= SceneEntity::kMaxNameLength);
    if (!global) FUZZ_CHECK(entity->getZone() == zone);
    if (auto* rail = dynamic_cast<RailCamera*>(entity)) checkRail(*rail);
    if (auto* path = dynamic_cast<PathEntity*>(entity)) {
      if (path->getPointCount() < 2 || path->getTCount() < path->getPointCount()) continue;
      path->getPos(0.5f);
      path->getDirection(0.25f);
      checkWalk(*path, 50.0f, 0.0f, 0);
      checkWalk(*path, 10.0f, 0.0f, 1);  // across a closed path's seam
      checkWalk(*path, -1e30f, 1.0f, 1);
    }
  }
}

// A few frames of the particle systems of a list (their steps only).
void stepParticleSystems(EntityList& list, const GameTimer& timer) {
  for (ZSListIterator<SceneEntity*> it(list.getList()); !it.isDone(); it.next()) {
    auto* system = dynamic_cast<ParticleSystemEntity*>(it.currentItem());
    if (!system) continue;
    const int pool = system->getActiveList().getNumItems() + system->getAvailableList().getNumItems();
    system->setbUpdatedFlag(false);
    system->evolve(timer);
    FUZZ_CHECK(system->getActiveList().getNumItems() + system->getAvailableList().getNumItems() == pool);
    FUZZ_CHECK(pool <= ParticleSystemEntity::kMaxPoolSize);
  }
}

void stepZone(Zone* zone, const GameTimer& timer) {
  stepParticleSystems(*zone->getEntityList(), timer);
  for (ZSListIterator<Zone*> it(zone->getSubZoneList()); !it.isDone(); it.next()) stepZone(it.currentItem(), timer);
}

// The frame clock of the steps: 1/30 s a tick on the virtual clock.
GameTimer& frameClock() {
  static GameTimer* timer = new GameTimer(2);
  return *timer;
}

void checkZone(Zone* zone, Zone* parent, int depth) {
  FUZZ_CHECK(depth <= 64);
  FUZZ_CHECK(zone->getParentZone() == parent);
  checkEntities(*zone->getEntityList(), zone, false);
  checkEntities(*zone->getControlEntityList(), zone, false);
  for (ZSListIterator<ZoneConnection*> it(*zone->getConnectionList()); !it.isDone(); it.next())
    FUZZ_CHECK(it.currentItem()->getFromZone() == zone);
  for (ZSListIterator<Zone*> it(zone->getSubZoneList()); !it.isDone(); it.next())
    checkZone(it.currentItem(), zone, depth + 1);
}

// ---- the level package -------------------------------------------------------------------

constexpr const char* kRoot = "/level-fuzz/data";
constexpr const char* kModel = "crateparts";

RpClump* g_model = nullptr;
std::string g_modelBytes;

// What an input could change of the package's model: each atomic's flags,
// frame matrix (and its parent's) and geometry, each geometry's flags,
// vertices, triangles, colours, coordinates and materials.
template <class T>
void append(std::string& out, const T* items, size_t count) {
  if (items) out.append(reinterpret_cast<const char*>(items), sizeof(T) * count);
}

RpAtomic* appendAtomic(RpAtomic* atomic, void* data) {
  std::string& out = *static_cast<std::string*>(data);
  const RwUInt32 flags = RpAtomicGetFlags(atomic);
  append(out, &flags, 1);
  for (RwFrame* frame = RpAtomicGetFrame(atomic); frame; frame = RwFrameGetParent(frame))
    append(out, RwFrameGetMatrix(frame), 1);
  RpGeometry* geometry = RpAtomicGetGeometry(atomic);
  append(out, &geometry, 1);
  if (!geometry) return atomic;
  const RwInt32 counts[] = {static_cast<RwInt32>(RpGeometryGetFlags(geometry)), RpGeometryGetNumVertices(geometry),
                            RpGeometryGetNumTriangles(geometry), RpGeometryGetNumMaterials(geometry)};
  append(out, counts, 4);
  const size_t vertices = static_cast<size_t>(counts[1]);
  append(out, RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geometry, 0)), vertices);
  append(out, RpGeometryGetTriangles(geometry), static_cast<size_t>(counts[2]));
  append(out, RpGeometryGetPreLightColors(geometry), vertices);
  append(out, RpGeometryGetVertexTexCoords(geometry), vertices);
  for (RwInt32 i = 0; i < counts[3]; ++i) {
    const RpMaterial* material = RpGeometryGetMaterial(geometry, i);
    const RwTexture* texture = RpMaterialGetTexture(material);
    append(out, RpMaterialGetColor(material), 1);
    append(out, &texture, 1);
  }
  return atomic;
}

std::string modelBytes(RpClump* model) {
  std::string bytes;
  RpClumpForAllAtomics(model, appendAtomic, &bytes);
  return bytes;
}

// After a pass the loader's read buffer is back in the large-block store,
// under the resource arena the graphics kit took again; the kit never
// touches its arena's bytes, so the buffer's are poisoned again, as a
// released system-heap block's would be: a use of the buffer after its pass
// is caught.
void passDone() { ASAN_POISON_MEMORY_REGION(xlma_block + SRBMemory::kBufferOffset, LevelLoader::kBufferSize); }

// The package levels/fz/fz.wad of a data root in memory, holding the demo's
// model in parts, loaded through the RenderWare layer.
bool loadPackage() {
  RWWrapper* rw = RWWrapper::instance();  // with the bundled data's fonts, read from the disk
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot(kRoot);
  host::filesSetWriteRoot("/level-fuzz/write");
  FUZZ_CHECK(host::fsMkdirs(kRoot, "levels/fz") == 0);
#if defined(QUIMBLES_OLDER)
  FUZZ_CHECK(host::fsMkdirs(kRoot, "levels/dreskflr") == 0);
  // The older builds' first camera reads its settings file, and a missing
  // one ends the program: the overlays' settings.
  static const char kCameraIni[] =
      "min_bound=350\r\nmax_bound=450\r\npan_bound=10\r\npan_min_bound=3\r\ndefault_cam_alt=110\r\n"
      "debug mode=0\r\ndebug_mode_step=12.5\r\ndebug_mode_rot_step=4\r\n";
  const int ini = host::fsOpen(kRoot, "Camera.ini", O_WRONLY | O_CREAT | O_TRUNC);
  FUZZ_CHECK(ini >= 0);
  FUZZ_CHECK(host::fsWrite(ini, kCameraIni, sizeof kCameraIni - 1) == static_cast<long long>(sizeof kCameraIni - 1));
  FUZZ_CHECK(host::fsClose(ini) == 0);
#endif
  const std::string path = std::string("object/") + kModel + "/" + kModel + ".dff";
  wadfix::Bytes model;
  for (const auto& file : demoparticles::files())
    if (file.first == path) model.assign(file.second.begin(), file.second.end());
  FUZZ_CHECK(!model.empty());
  auto put = [](const std::string& relative, const wadfix::Bytes& bytes) {
    const int fd = host::fsOpen(kRoot, relative.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(host::fsWrite(fd, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size()));
    FUZZ_CHECK(host::fsClose(fd) == 0);
  };
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build assembles its package from the level's summary and the
  // loose model file.
  FUZZ_CHECK(host::fsMkdirs(kRoot, (std::string("object/") + kModel).c_str()) == 0);
  put(path, model);
  const std::string summary = std::string("\"OBJECT\" \"") + kModel + "\"\n";
  put("levels/fz/fz.sum", wadfix::Bytes(summary.begin(), summary.end()));
#else
  put("levels/fz/fz.wad", wadfix::expectedWad({{wadfix::kObject, kModel, model}}));
#endif
  rw->setTextureDictionary(0, "fz");
  FUZZ_CHECK(rw->initializeWad(ZGString("fz")));
  g_model = rw->getModelResource(ZGString(kModel));
  FUZZ_CHECK(g_model && RpClumpGetNumAtomics(g_model) == 5);
  g_modelBytes = modelBytes(g_model);
  SRBMemory::consumer = true;
  // What the first camera of each kind, and the first camera step, make for
  // the whole run (the debug menu's camera pages, the input manager): made
  // here, so that every input finds them.
  WorldlessFactory factory;
  delete factory.newStandardCamera();
  delete factory.newRailCamera();
  delete factory.newPeggedCamera();
  ZInputManager::instance();
  frameClock();
  return true;
}

// Where a run ended: every entity of every zone and of the level (its name
// and place) and every particle system's live particles (their places).
template <class T>
void append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void appendEntities(std::string& out, EntityList& list) {
  for (ZSListIterator<SceneEntity*> it(list.getList()); !it.isDone(); it.next()) {
    SceneEntity* entity = it.currentItem();
    out += entity->getName().getAsChar();
    append(out, entity->getPosition());
    if (auto* system = dynamic_cast<ParticleSystemEntity*>(entity))
      for (ZSListIterator<Particle*> p(system->getActiveList()); !p.isDone(); p.next())
        append(out, p.currentItem()->getPosition());
  }
}

void appendZone(std::string& out, Zone* zone) {
  appendEntities(out, *zone->getEntityList());
  for (ZSListIterator<Zone*> it(zone->getSubZoneList()); !it.isDone(); it.next()) appendZone(out, it.currentItem());
}

#if defined(QUIMBLES_OLDER)
// The older builds choose the level file themselves (selectArchive, two
// passes, the second through SecondPass): the input is written as level 1's
// two files, levels/dreskflr/dreskflr.lvl and .lv2, which the game's own
// loader then opens by that build's rules.
void writeLevelFile(const char* relative, const std::string& text) {
  const int fd = host::fsOpen(kRoot, relative, O_WRONLY | O_CREAT | O_TRUNC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(host::fsWrite(fd, text.data(), text.size()) == static_cast<long long>(text.size()));
  FUZZ_CHECK(host::fsClose(fd) == 0);
}
#endif

// One input: the text read as both files of a level, which is checked,
// initialised and stepped, then goes; where it ended goes to `end` when
// asked.
void run(const uint8_t* data, size_t size, std::string* end) {
  ZCore::setPlatform(&kPlatform);
  // Every input starts as the first of a run does: the random sequence from
  // its start, the frame clock as made.
  ZRandResetForTest();
#if defined(QUIMBLES_OLDER)
  // The older builds' particle lives are dated by the console clock itself:
  // it starts again too.
  host::clockResetForTest();
#endif
  frameClock().reset();
  const std::string text(reinterpret_cast<const char*>(data), size);
#if defined(QUIMBLES_OLDER)
  writeLevelFile("levels/dreskflr/dreskflr.lvl", text);
  writeLevelFile("levels/dreskflr/dreskflr.lv2", text);
  QuimblesLevelLoader loader;
#else
  leveltext::TextLevelLoader loader;
  loader.setFile(1, text);
  loader.setFile(2, text);
#endif
  WorldlessFactory factory;
  Level* level = loader.loadLevel(1, factory, nullptr);
  passDone();
  if (level) {
    Level* again = loader.loadLevel(1, factory, level);
    passDone();
    FUZZ_CHECK(again == level);
    for (ZSListIterator<Zone*> it(level->getZoneList()); !it.isDone(); it.next())
      checkZone(it.currentItem(), nullptr, 1);
    checkEntities(*level->getEntityList(), nullptr, true);
    level->initialize();
    // The cameras the level placed hold the manager's roles; a frame of
    // the manager (no pad, no subject) steps them.
    SorbelCameraManager* manager = SorbelCameraManager::instance();
    if (SorbelCamera* camera = manager->getpDefaultCamera()) FUZZ_CHECK(camera->getSubject() == nullptr);
    GameTimer& timer = frameClock();
    manager->update(timer);
    level->evolve(timer);
    for (int frame = 0; frame < 3; ++frame) {
      host::clockAdvance(33333333);
      timer.tick();
      for (ZSListIterator<Zone*> it(level->getZoneList()); !it.isDone(); it.next()) stepZone(it.currentItem(), timer);
    }
    for (ZSListIterator<ParticleSystemFactory::System*> it(level->getParticleSystemFactory()->getSystemList()); !it.isDone();
         it.next()) {
      ParticleSystemFactory::System* copy = level->getParticleSystemFactory()->create(it.currentItem()->getName());
      FUZZ_CHECK(copy != nullptr);
      if (!copy) continue;
      FUZZ_CHECK(!copy->isControl());
      for (int frame = 0; frame < 2; ++frame) {
        copy->setbUpdatedFlag(false);
        copy->evolve(timer);
      }
      delete copy;
    }
    if (end) {
      for (ZSListIterator<Zone*> it(level->getZoneList()); !it.isDone(); it.next()) appendZone(*end, it.currentItem());
      appendEntities(*end, *level->getEntityList());
    }
  }
  Level::killInstance();
  // Whatever held the roles went with the level.
  FUZZ_CHECK(SorbelCameraManager::instance()->getpDefaultCamera() == nullptr);
  // The package's model is as it was read.
  FUZZ_CHECK(modelBytes(g_model) == g_modelBytes);
}

// The self-check's probes: particle systems of every kind (random draws,
// the model in parts broken), and objects with cameras and paths. The
// oldest build spells the point-direction emitter's direction and cone DIR
// and ANGLE.
#if defined(QUIMBLES_VARIANT_EARLY)
#define PROBE_DIR "DIR"
#define PROBE_ANGLE "ANGLE"
#else
#define PROBE_DIR "DIRECTION"
#define PROBE_ANGLE "CONEANGLE"
#endif
const char kParticleProbe[] =
    "LEVEL \"p\" { ZONELIST 1 { ZONE \"a\" { ENTITYLIST {\n"
    "  SPARKPARTICLESYSTEM { NAME \"s\" POSITION 1 2 3 PROPERTIES 8 MAXPARTICLES 8 LIFESPAN 0.5 EMISSIONRATE 40\n"
    "    INITIALSPEED 2 0.5 DIRECTION 0 0 1 EMITTERPOINTDIR { POSITION 1 0 0 " PROBE_DIR " 0 1 0 " PROBE_ANGLE " 30 } }\n"
    "  SPRITEPARTICLESYSTEM { NAME \"sp\" MAXPARTICLES 6 EMISSIONRATE 20 LIFESPAN 1\n"
    "    EMITTERVOLUME { POSITION 0 5 0 DIRECTION 0 1 0 CONEANGLE 20 DIM 10 1 10 } }\n"
    "  GEOMETRYPARTICLESYSTEM { NAME \"g\" RESOURCE \"crateparts\" PROPERTIES 9 MAXPARTICLES 5 LIFESPAN 4\n"
    "    INITIALSPEED 1 0.5 GROUNDY 0 EMITTERPOINTDIR { " PROBE_DIR " 0 1 0 " PROBE_ANGLE " 45 } }\n"
    "} } } }\n";
#undef PROBE_DIR
#undef PROBE_ANGLE
const char kObjectProbe[] =
    "LEVEL \"o\" { ZONELIST 1 { ZONE \"a\" { ENTITYLIST {\n"
    "  OBJECT { NAME \"crate01\" RESOURCE \"crateparts\" POSITION -200 0 -300 PROPERTIES 24584 }\n"
    "  PATH { NAME \"p\" TYPE \"Closed\" VERTEXLIST 4 { VTX 0 0 0 VTX 100 0 0 VTX 100 0 100 VTX 0 0 100 } }\n"
    "  STANDARDCAMERA { NAME \"cam\" POSITION 0 100 -300 }\n"
    "} } } }\n";

// The self-check at start-up: each probe ends the same way when run again
// after the other.
bool selfCheck() {
  const std::string probes[] = {kParticleProbe, kObjectProbe};
  std::string first[2], again[2];
  for (int i = 0; i < 2; ++i)
    run(reinterpret_cast<const uint8_t*>(probes[i].data()), probes[i].size(), &first[i]);
  for (int i = 0; i < 2; ++i)
    run(reinterpret_cast<const uint8_t*>(probes[i].data()), probes[i].size(), &again[i]);
  for (int i = 0; i < 2; ++i) FUZZ_CHECK(!first[i].empty() && again[i] == first[i]);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = loadPackage() && selfCheck();
  (void)started;
  if (size > kMaxInput) return 0;
  run(data, size, nullptr);
  return 0;
}
