// A level for the game's objects and lights: the RenderWare layer started,
// a level package of small models (written from kit bytes, read by the
// package reader; in the oldest build loose model files and a summary), a QuimblesLevel as the current level, level 1 being
// played, a texture dictionary of named swap textures made current, and a
// frame clock that ticks a thirtieth of a second per update.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "GameTimer.h"
#include "HostClock.h"
#include "HostFiles.h"
#include "KitBytes.h"
#include "Level.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesLevel.h"
#include "RWLayerFixture.h"
#include "RWObjectEntity.h"
#include "RWWad.h"
#include "SRBMemory.h"
#include "WadFixture.h"
#include "ZBuildVariant.h"
#include "rwanim.h"
#include "rwcamera.h"
#include "rwtexture.h"
#include "rwworld.h"

namespace objfix {

using kitbytes::Bytes;

// A square of four vertices in the x-z plane (half size `half`, at height
// y), prelit with the given alphas, textured coordinates 0/1, two
// triangles of material 0; `materials` white materials (texture names
// given).
inline kitbytes::Geometry square(float half, float y, std::vector<std::uint8_t> alphas = {255, 255, 255, 255},
                                 std::vector<std::string> textures = {""}) {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldTextured | kitbytes::kWorldPrelit;
  const float xs[4] = {-half, -half, half, half}, zs[4] = {-half, half, half, -half};
  for (int i = 0; i < 4; ++i) {
    kitbytes::Vertex v{xs[i], y, zs[i]};
    v.prelit = {200, 200, 200, alphas[static_cast<size_t>(i)]};
    v.u = xs[i] > 0 ? 1.0f : 0.0f;
    v.v = zs[i] > 0 ? 1.0f : 0.0f;
    g.vertices.push_back(v);
  }
  g.triangles = {{0, 1, 2, 0}, {0, 2, 3, static_cast<std::uint16_t>(textures.size() > 1 ? 1 : 0)}};
  for (const std::string& t : textures) g.materials.push_back({{255, 255, 255, 255}, t, ""});
  return g;
}

inline Bytes model(const kitbytes::Geometry& g) { return kitbytes::clump({g}); }

// Moves the target's coordinates (for "UV" targets): u and v + 0.5.
inline kitbytes::Geometry shiftedCoords(kitbytes::Geometry g) {
  for (kitbytes::Vertex& v : g.vertices) {
    v.u += 0.5f;
    v.v += 0.5f;
  }
  return g;
}

class ObjectLevel : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    FE_GameInterface.setLevelToLoad(1);
    start();
    host::filesSetDataRoot(m_tree.root().c_str());
    host::filesSetWriteRoot(m_tree.path("write").c_str());
    Level::killInstance();
    Level::setInstance(SRB_NEW QuimblesLevel());
    makeDictionary();
    testing::internal::CaptureStdout();
    m_timer.reset(new GameTimer(2));
    testing::internal::GetCapturedStdout();
    m_timer->reset();
    m_timer->start();
  }
  void TearDown() override {
    m_objects.clear();
    Level::killInstance();
    RWWrapper::instance()->destroyWad();
    RwTexDictionarySetCurrent(nullptr);
    if (m_dictionary) RwTexDictionaryDestroy(m_dictionary);
    m_timer.reset();
    RWLayer::TearDown();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    FE_GameInterface.setLevelToLoad(1);
  }

  // The package of the models every object test uses (names of the game's
  // tables), plus `more`.
  bool loadPackage(std::vector<wadfix::Record> more = {}) {
    const kitbytes::Geometry plain = square(10, 0);
    std::vector<wadfix::Record> records = {
        {wadfix::kObject, "coin", model(plain)},
        {wadfix::kObject, "coin1", model(plain)},
        {wadfix::kObject, "health_01", model(plain)},
        {wadfix::kObject, "crate", model(plain)},
        {wadfix::kObject, "ladder1", model(plain)},
        {wadfix::kObject, "ladder3", model(plain)},
        {wadfix::kObject, "switch_wall", model(plain)},
        {wadfix::kObject, "hingedbridge01", model(plain)},
        {wadfix::kObject, "dm_movrails", model(plain)},
        {wadfix::kObject, "breakbox01", model(plain)},
        {wadfix::kObject, "pushablebox", model(plain)},
        {wadfix::kObject, "hyster_dynamic", model(plain)},
        {wadfix::kObject, "hyster_dynamic2", model(plain)},
        {wadfix::kObject, "v_smasher_03", model(plain)},
        {wadfix::kObject, "bigplunge", model(plain)},
        {wadfix::kObject, "tq_eplat", model(plain)},
        {wadfix::kObject, "mixed", model(square(10, 0, {0, 100, 200, 255}))},
        {wadfix::kObject, "unlit", model([] {
           kitbytes::Geometry g = square(10, 0);
           g.flags = kitbytes::kWorldTextured;
           return g;
         }())},
        {wadfix::kObject, "water", model(square(10, 0))},
        {wadfix::kObject, "watertargetuv", model(shiftedCoords(square(10, 0)))},
        {wadfix::kObject, "watertargetvtx1", model(square(10, 10))},
        {wadfix::kObject, "watertargetvtx2", model(square(10, 20))},
        {wadfix::kObject, "watertargetvtx3", model(square(10, 30))},
        {wadfix::kObject, "explode", model(square(10, 0))},
        {wadfix::kObject, "explode_target", model(square(20, 0))},
        {wadfix::kObject, "oilslick", model(square(10, 0))},
        {wadfix::kObject, "oilslick_tuv", model(shiftedCoords(square(10, 0)))},
        {wadfix::kObject, "plasmaball_shd", model(square(10, 0))},
        {wadfix::kObject, "plasmaball_shd_vt1", model(square(10, 5))},
        {wadfix::kObject, "zapbolt", model(square(10, 0))},
        {wadfix::kObject, "compbank01", model(square(10, 0, {255, 255, 255, 255}, {"panel_a", "panel_b"}))},
    };
    for (wadfix::Record& r : more) records.push_back(r);
    if constexpr (ZBuildVariant::kEarly) {
      // The oldest build has no package file: it assembles the same models
      // from the level's summary and loose model files.
      std::string summary;
      for (const wadfix::Record& r : records) {
        const bool character = r.type == wadfix::kCharacter;
        if (!character && r.type != wadfix::kObject) {
          ADD_FAILURE() << r.name << ": only models are assembled in this build";
          continue;
        }
        m_tree.write(std::string(character ? "char/" : "object/") + r.name + "/" + r.name + ".dff", r.data);
        summary += std::string(character ? "\"CHARACTER\" \"" : "\"OBJECT\" \"") + r.name + "\"\n";
      }
      m_tree.write("levels/lvl/lvl.sum", summary);
    } else {
      m_tree.write("levels/lvl/lvl.wad", wadfix::expectedWad(records));
    }
    testing::internal::CaptureStdout();
    const bool loaded = RWWrapper::instance()->initializeWad(ZSizedString<16>("lvl"));
    testing::internal::GetCapturedStdout();
    return loaded;
  }

  // A texture of that name, 2 x 2, in the dictionary.
  void addTexture(const char* name) {
    RwTexture* t = RwTextureCreate(RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888));
    RwTextureSetName(t, name);
    RwTexDictionaryAddTexture(m_dictionary, t);
  }
  void makeDictionary() {
    m_dictionary = RwTexDictionaryCreate();
    for (const char* name : {"companel1_1", "companel1_2", "companel1_3", "companel1_4", "zapbolt1", "zapbolt2",
                             "zapbolt3", "zapbolt4"})
      addTexture(name);
    RwTexDictionarySetCurrent(m_dictionary);
  }
  RwTexture* texture(const char* name) { return RwTexDictionaryFindNamedTexture(m_dictionary, name); }

  // An object as the level loader makes it: named, placed, its word set,
  // initialised; the test keeps it (deleted before the level).
  RWObjectEntity* object(const char* name, const char* resource,
                         uint32_t properties = SceneEntity::PROPERTY_ACTIVE) {
    auto* o = new RWObjectEntity();
    m_objects.emplace_back(o);
    o->setName(name);
    o->setResourceReference(resource);
    o->setProperties(properties);
    o->initialize();
    return o;
  }
  // One update of the object, a thirtieth of a second after the last.
  void update(RWObjectEntity* o) {
    host::clockAdvance(host::kClockNsPerSecond / 30);
    m_timer->tick();
    o->setbUpdatedFlag(false);
    o->evolve(*m_timer);
  }
  static RpAtomic* firstAtomic(RpClump* clump) {
    RpAtomic* out = nullptr;
    RpClumpForAllAtomics(clump, [](RpAtomic* a, void* data) -> RpAtomic* {
      *static_cast<RpAtomic**>(data) = a;
      return nullptr;
    }, &out);
    return out;
  }
  static RpGeometry* geometryOf(RWObjectEntity* o) { return RpAtomicGetGeometry(firstAtomic(o->getClump())); }
  static std::vector<int> alphas(RWObjectEntity* o) {
    std::vector<int> out;
    RpGeometry* g = geometryOf(o);
    for (int i = 0; i < RpGeometryGetNumVertices(g); ++i) out.push_back(RpGeometryGetPreLightColors(g)[i].alpha);
    return out;
  }
  static RwReal* weights(RWObjectEntity* o) { return RpDMorphAtomicGetDMorphValues(firstAtomic(o->getClump())); }

  wadfix::TempTree m_tree;
  RwTexDictionary* m_dictionary = nullptr;
  std::unique_ptr<GameTimer> m_timer;
  std::vector<std::unique_ptr<RWObjectEntity>> m_objects;
};

}  // namespace objfix
