// Worlds, world sectors, lights, the PVS plug-in and the world family's
// plug-in attachment (see rwworld.h).
#include <algorithm>
#include <cstring>

#include "rwworldinternal.h"

namespace rwi {
// The calls below that change a camera's world also edit the world's `cameras` list beside this
// one. Keep the two steps together, or the list and the camera's back pointer disagree.
void cameraSetWorld(RwCamera* camera, RpWorld* world);
void arenaUse(size_t bytes);
}  // namespace rwi

// ---- plug-ins -------------------------------------------------------------------------------------------------
namespace {

// Bits gathered by attach() below. The world plug-in's own bit is not kept here:
// worldPluginAttached reads that from rwhost::attachedPlugins().
unsigned g_worldPlugins = 0;
// The world whose PVS view position was set last: atomics outside any world
// are tested against it.
RpWorld* g_pvsWorld = nullptr;

// Shared body of the attach functions below; `name` serves both as the trace line and as the fault
// key. Attaching works only while the engine is Initialised, so it must come before the engine is
// started. A second attach sets the same bit again and also answers TRUE.
RwBool attach(const char* name, unsigned bit) {
  RWTRACE(name);
  if (rwi::fault(name)) return FALSE;
  if (rwhost::engineState() != rwhost::EngineState::Initialised) return FALSE;
  g_worldPlugins |= bit;
  return TRUE;
}

}  // namespace

namespace rwi {
void worldPluginsReset() {
  g_worldPlugins = 0;
  // Forgotten together with the plug-in bits, so that no world from before the reset is used for
  // later atomic tests.
  g_pvsWorld = nullptr;
}
bool worldPluginAttached() { return (rwhost::attachedPlugins() & rwhost::kPluginWorld) != 0; }
}  // namespace rwi

RwBool RpDMorphPluginAttach() { return attach("RpDMorphPluginAttach", rwhost::kPluginDMorph); }
RwBool RpParticlesPluginAttach() { return attach("RpParticlesPluginAttach", rwhost::kPluginParticles); }
RwBool RpPVSPluginAttach() { return attach("RpPVSPluginAttach", rwhost::kPluginPVS); }
RwBool RpCollisionPluginAttach() { return attach("RpCollisionPluginAttach", rwhost::kPluginCollision); }

RwBool RpSkinInitPipeline() {
  RWTRACE("RpSkinInitPipeline");
  if (rwi::fault("RpSkinInitPipeline")) return FALSE;
  // Changes no state, it just answers whether skinning can be used. Unlike attach(), which needs
  // Initialised, this needs Started, so the skin plug-in is attached first, the engine started
  // next and this called last.
  return rwhost::engineState() == rwhost::EngineState::Started &&
         (rwhost::attachedPlugins() & rwhost::kPluginSkin) != 0;
}

namespace rwhost {
unsigned worldPlugins() { return g_worldPlugins; }
}  // namespace rwhost

// ---- worlds ---------------------------------------------------------------------------------------------------
namespace rwi {

// Sums the squared distance from the sphere's centre to the nearest point of the box, axis by
// axis; an axis on which the centre lies within the box adds 0. For a box of 0 to 10 on each axis,
// centre (13, 14, 5) and radius 5, the sum is 9 + 16 + 0 = 25, which equals 25, so a sphere that
// just touches counts. Comparing squares needs no square root.
bool boxTouchesSphere(const RwBBox& box, const RwSphere& sphere) {
  RwReal d2 = 0.0f;
  const RwReal c[3] = {sphere.center.x, sphere.center.y, sphere.center.z};
  const RwReal lo[3] = {box.inf.x, box.inf.y, box.inf.z};
  const RwReal hi[3] = {box.sup.x, box.sup.y, box.sup.z};
  for (int i = 0; i < 3; ++i) {
    RwReal d = 0.0f;
    if (c[i] < lo[i]) d = lo[i] - c[i];
    if (c[i] > hi[i]) d = c[i] - hi[i];
    d2 = d2 + d * d;
  }
  return d2 <= sphere.radius * sphere.radius;
}

// Builds a world with one empty sector per box; `boxes` must hold `count` entries and is not
// checked for null here, the callers do that. A count outside 1 to 4096 gives null, which also
// keeps the PVS table of count * count bytes to at most 16 MiB. When the sector array cannot be
// had, the world is taken down again and null returned.
RpWorld* worldWithSectors(const RwBBox* boxes, int count) {
  if (count < 1 || count > 4096) return nullptr;
  RpWorld* world = make<RpWorld>();
  if (!world) return nullptr;
  // Raw storage: the sectors are constructed in place in the loop below, so RpWorldDestroy has to
  // run their destructors by hand before it releases the array.
  world->sectors = static_cast<RpWorldSector*>(alloc(sizeof(RpWorldSector) * static_cast<size_t>(count)));
  if (!world->sectors) {
    unmake(world);
    return nullptr;
  }
  world->tag = newTag(Kind::World);
  world->numSectors = count;
  for (int i = 0; i < count; ++i) {
    RpWorldSector* s = new (&world->sectors[i]) RpWorldSector();
    s->tag = newTag(Kind::Sector);
    s->world = world;
    // The index doubles as the sector's row and column in the PVS table, so it must match the
    // position in the array.
    s->index = i;
    s->box = boxes[i];
  }
  // The world's box is the union of the sector boxes. It starts from the first one, which exists
  // because count is at least 1; sectors spanning x 0 to 4 and 3 to 9 give a world spanning 0 to
  // 9.
  world->box = boxes[0];
  for (int i = 1; i < count; ++i) {
    RwBBox& b = world->box;
    const RwBBox& s = boxes[i];
    b.inf = {std::min(b.inf.x, s.inf.x), std::min(b.inf.y, s.inf.y), std::min(b.inf.z, s.inf.z)};
    b.sup = {std::max(b.sup.x, s.sup.x), std::max(b.sup.y, s.sup.y), std::max(b.sup.z, s.sup.z)};
  }
  return world;
}

// Gives the sector its own copies of the vertices and triangles. All checks and both allocations
// come before the sector is touched, so a false answer leaves its old mesh in place.
bool sectorSetTriangles(RpWorldSector* sector, const RwV3d* vertices, int numVertices, const RpTriangle* triangles,
                        int numTriangles) {
  // Triangle indices are 16 bits wide and reach 65535 at most, so vertices past 65536 could not be
  // addressed.
  if (numVertices < 0 || numTriangles < 0 || numVertices > 65536) return false;
  // Each corner must name an existing vertex; with no vertices, a single triangle is enough to be
  // refused.
  for (int i = 0; i < numTriangles; ++i)
    for (RwUInt16 v : triangles[i].vertIndex)
      if (v >= numVertices) return false;
  // A count of zero leaves the pointer null without allocating, which is why the failure test
  // below looks at the count as well as the pointer.
  RwV3d* v = numVertices ? static_cast<RwV3d*>(alloc(sizeof(RwV3d) * static_cast<size_t>(numVertices))) : nullptr;
  RpTriangle* t =
      numTriangles ? static_cast<RpTriangle*>(alloc(sizeof(RpTriangle) * static_cast<size_t>(numTriangles))) : nullptr;
  if ((numVertices && !v) || (numTriangles && !t)) {
    // Either pointer may be null here, so this relies on release accepting null, as RpWorldDestroy
    // does for arrays a sector never got.
    release(v);
    release(t);
    return false;
  }
  if (numVertices) std::memcpy(v, vertices, sizeof(RwV3d) * static_cast<size_t>(numVertices));
  if (numTriangles) std::memcpy(t, triangles, sizeof(RpTriangle) * static_cast<size_t>(numTriangles));
  // The old arrays go after the copies are made, so the caller may pass the sector's own current
  // arrays as input.
  release(sector->vertices);
  release(sector->triangles);
  sector->vertices = v;
  sector->numVertices = numVertices;
  sector->triangles = t;
  sector->numTriangles = numTriangles;
  return true;
}

// Makes the visibility table on first need and keeps an existing one. It holds one byte per pair
// of sectors, the row being the sector viewed from and the column the sector looked at. A new
// table lets each sector see just itself: with 3 sectors, bytes 0, 4 and 8 are set.
bool worldMakePVS(RpWorld* world) {
  if (world->pvs) return true;
  const size_t n = static_cast<size_t>(world->numSectors);
  world->pvs = static_cast<RwUInt8*>(allocZero(n * n));
  if (!world->pvs) return false;
  for (size_t i = 0; i < n; ++i) world->pvs[i * n + i] = 1;
  return true;
}

// The camera leaves the world (RwCameraDestroy).
void worldForgetCamera(RpWorld* world, RwCamera* camera) {
  // The loop in RpWorldDestroy ends because this shortens the list.
  world->cameras.remove(camera);
  cameraSetWorld(camera, nullptr);
}

}  // namespace rwi

RpWorld* RpWorldCreate(RwBBox* box) {
  RpWorld* world = nullptr;
  // Without a box, under an injected fault or without the world plug-in the result stays null. The
  // trace follows the work so that it can show the tag of the new world.
  if (box && !rwi::fault("RpWorldCreate") && rwi::worldPluginAttached()) world = rwi::worldWithSectors(box, 1);
  RWTRACE("RpWorldCreate", "(%g, %g, %g)-(%g, %g, %g) -> %s", box ? box->inf.x : 0.0f, box ? box->inf.y : 0.0f,
          box ? box->inf.z : 0.0f, box ? box->sup.x : 0.0f, box ? box->sup.y : 0.0f, box ? box->sup.z : 0.0f,
          rwi::tag(world));
  return world;
}

// Cameras, lights and clumps are detached and live on, while sectors, their arrays, the PVS table
// and the materials go with the world. Lights and clumps leave through the public remove calls, so
// their trace lines follow this one. Each loop takes entry 0 until the list is empty, because
// removal changes the list under it.
RwBool RpWorldDestroy(RpWorld* world) {
  RWTRACE("RpWorldDestroy", "%s", rwi::tag(world));
  if (!world) return FALSE;
  while (world->cameras.size()) rwi::worldForgetCamera(world, world->cameras[0]);
  while (world->lights.size()) RpWorldRemoveLight(world, world->lights[0]);
  while (world->clumps.size()) RpWorldRemoveClump(world, world->clumps[0]);
  // The sector arrays and destructors must be done before the block that holds the sectors is
  // released.
  for (int i = 0; i < world->numSectors; ++i) {
    rwi::release(world->sectors[i].vertices);
    rwi::release(world->sectors[i].triangles);
    rwi::release(world->sectors[i].prelit);
    rwi::release(world->sectors[i].texCoords);
    world->sectors[i].~RpWorldSector();
  }
  rwi::release(world->sectors);
  rwi::release(world->pvs);
  for (int i = 0; i < world->materials.size(); ++i) RpMaterialDestroy(world->materials[i]);
  // Otherwise RpPVSAtomicVisible would test atomics outside a world against freed memory.
  if (g_pvsWorld == world) g_pvsWorld = nullptr;
  rwi::unmake(world);
  return TRUE;
}

const RwBBox* RpWorldGetBBox(const RpWorld* world) { return world ? &world->box : nullptr; }

// A camera is in one world at a time: adding it to a second moves it, and adding it again to the
// same world changes nothing, which keeps duplicates out of the list.
RpWorld* RpWorldAddCamera(RpWorld* world, RwCamera* camera) {
  RWTRACE("RpWorldAddCamera", "%s, %s", rwi::tag(world), rwi::tag(camera));
  if (!world || !camera) return nullptr;
  if (camera->world == world) return world;
  if (camera->world) rwi::worldForgetCamera(camera->world, camera);
  // If the list cannot grow, the camera has already left its former world and ends up in none.
  if (!world->cameras.push(camera)) return nullptr;
  rwi::cameraSetWorld(camera, world);
  return world;
}

RpWorld* RpWorldRemoveCamera(RpWorld* world, RwCamera* camera) {
  RWTRACE("RpWorldRemoveCamera", "%s, %s", rwi::tag(world), rwi::tag(camera));
  // A camera that belongs to another world is refused with null rather than taken out of that one.
  if (!world || !camera || camera->world != world) return nullptr;
  rwi::worldForgetCamera(world, camera);
  return world;
}

// Moves the light out of its former world if it has one; a light already here is left alone and
// counts as success.
RpWorld* RpWorldAddLight(RpWorld* world, RpLight* light) {
  RWTRACE("RpWorldAddLight", "%s, %s", rwi::tag(world), rwi::tag(light));
  if (!world || !light) return nullptr;
  if (light->world == world) return world;
  if (light->world) light->world->lights.remove(light);
  // Cleared before the push, so a failed push leaves a light without a world instead of one
  // pointing at a world whose list no longer holds it.
  light->world = nullptr;
  if (!world->lights.push(light)) return nullptr;
  light->world = world;
  return world;
}

RpWorld* RpWorldRemoveLight(RpWorld* world, RpLight* light) {
  RWTRACE("RpWorldRemoveLight", "%s, %s", rwi::tag(world), rwi::tag(light));
  if (!world || !light || light->world != world) return nullptr;
  world->lights.remove(light);
  light->world = nullptr;
  return world;
}

// Follows the same steps as RpWorldAddLight: leave the old world, clear the back pointer, push,
// and set the pointer only after the push succeeded.
RpWorld* RpWorldAddClump(RpWorld* world, RpClump* clump) {
  RWTRACE("RpWorldAddClump", "%s, %s", rwi::tag(world), rwi::tag(clump));
  if (!world || !clump) return nullptr;
  if (clump->world == world) return world;
  if (clump->world) clump->world->clumps.remove(clump);
  clump->world = nullptr;
  if (!world->clumps.push(clump)) return nullptr;
  clump->world = world;
  return world;
}

RpWorld* RpWorldRemoveClump(RpWorld* world, RpClump* clump) {
  RWTRACE("RpWorldRemoveClump", "%s, %s", rwi::tag(world), rwi::tag(clump));
  // The back pointer decides membership, so the list is not searched for a clump of another world.
  if (!world || !clump || clump->world != world) return nullptr;
  world->clumps.remove(clump);
  clump->world = nullptr;
  return world;
}

// Draws the sectors first and then the atomics of the world's clumps, through the current camera;
// without one nothing is drawn and the answer is null. This walk does not ask the PVS itself; a
// sector callback that wants it can call RpPVSWorldSectorVisible.
RpWorld* RpWorldRender(RpWorld* world) {
  RWTRACE("RpWorldRender", "%s", rwi::tag(world));
  RwCamera* camera = rwi::currentCamera();
  if (!world || !camera) return nullptr;
  RpWorldSectorCallBackRender render = world->sectorRender ? world->sectorRender : RpWorldSectorRender;
  // A callback that answers null ends the sector walk only; the atomics below are still drawn.
  for (int i = 0; i < world->numSectors; ++i)
    if (!render(&world->sectors[i])) break;
  // Atomics of the world's clumps; the list is walked by index because a
  // render callback may not change membership, but must not crash if it
  // does.
  for (int c = 0; c < world->clumps.size(); ++c) {
    RpClump* clump = world->clumps[c];
    for (int a = 0; a < clump->atomics.size(); ++a) {
      RpAtomic* atomic = clump->atomics[a];
      // Tested before the bounding sphere is asked for, so hidden atomics and those without
      // geometry cost no frustum test.
      if (!(atomic->flags & rpATOMICRENDER) || !atomic->geometry) continue;
      // Spheres that cross the edge of the frustum are still drawn; only those wholly outside are
      // skipped.
      if (RwCameraFrustumTestSphere(camera, RpAtomicGetWorldBoundingSphere(atomic)) == rwSPHEREOUTSIDE) continue;
      RpAtomicRender(atomic);
    }
  }
  return world;
}

RpWorld* RpWorldSetSectorRenderCallBack(RpWorld* world, RpWorldSectorCallBackRender callback) {
  RWTRACE("RpWorldSetSectorRenderCallBack", "%s, %s", rwi::tag(world),
          rwi::fnName(reinterpret_cast<const void*>(callback)));
  if (!world) return nullptr;
  // Null stands for the default renderer, so passing either null or RpWorldSectorRender restores
  // it. The getter below turns the stored null back into RpWorldSectorRender.
  world->sectorRender = callback == RpWorldSectorRender ? nullptr : callback;
  return world;
}

RpWorldSectorCallBackRender RpWorldGetSectorRenderCallBack(const RpWorld* world) {
  if (!world) return nullptr;
  return world->sectorRender ? world->sectorRender : RpWorldSectorRender;
}

RwInt32 RpWorldGetNumWorldSectors(const RpWorld* world) { return world ? world->numSectors : 0; }

// A callback stops the walk by answering null; the world is returned all the same, so the caller
// cannot tell a walk cut short from a full one.
RpWorld* RpWorldForAllWorldSectors(RpWorld* world, RpWorldSectorCallBack callback, void* data) {
  if (!world || !callback) return nullptr;
  for (int i = 0; i < world->numSectors; ++i)
    if (!callback(&world->sectors[i], data)) break;
  return world;
}

RwInt32 RpWorldGetNumMaterials(const RpWorld* world) { return world ? world->materials.size() : 0; }
RpMaterial* RpWorldGetMaterial(const RpWorld* world, RwInt32 index) {
  return world && index >= 0 && index < world->materials.size() ? world->materials[index] : nullptr;
}
RwUInt32 RpWorldGetFlags(const RpWorld* world) { return world ? world->flags : 0; }
const RwTexCoords* RpWorldSectorGetTexCoords(const RpWorldSector* sector) { return sector ? sector->texCoords : nullptr; }
const RwRGBA* RpWorldSectorGetPreLightColors(const RpWorldSector* sector) { return sector ? sector->prelit : nullptr; }
// Hands out the sector's own array, not a copy. A successful sectorSetTriangles releases it, so
// the pointer must not be kept across that call; the same goes for the triangles below.
const RwV3d* RpWorldSectorGetVertices(const RpWorldSector* sector) { return sector ? sector->vertices : nullptr; }
const RpTriangle* RpWorldSectorGetTriangles(const RpWorldSector* sector) { return sector ? sector->triangles : nullptr; }

RwInt32 RpWorldGetNumLights(const RpWorld* world) { return world ? world->lights.size() : 0; }
RwInt32 RpWorldGetNumClumps(const RpWorld* world) { return world ? world->clumps.size() : 0; }

RpWorld* RpWorldSectorGetWorld(const RpWorldSector* sector) { return sector ? sector->world : nullptr; }
const RwBBox* RpWorldSectorGetBBox(const RpWorldSector* sector) { return sector ? &sector->box : nullptr; }
RwInt32 RpWorldSectorGetNumTriangles(const RpWorldSector* sector) { return sector ? sector->numTriangles : 0; }
RwInt32 RpWorldSectorGetNumVertices(const RpWorldSector* sector) { return sector ? sector->numVertices : 0; }

// Gathers the sector's mesh, the world's materials and the camera's lights into one MeshDraw for
// the device. Null means no sector or no current camera. When drawing is suspended or memory runs
// out, it answers the sector although nothing was drawn, so that RpWorldRender goes on with the
// next one.
RpWorldSector* RpWorldSectorRender(RpWorldSector* sector) {
  RWTRACE("RpWorldSectorRender", "%s", rwi::tag(sector));
  RwCamera* camera = rwi::currentCamera();
  if (!sector || !camera) return nullptr;
  if (rwi::drawingSuspended()) return sector;
  rwhost::CameraView view;
  rwi::cameraView(camera, &view);
  const RpWorld* world = sector->world;
  constexpr int kInline = 16;
  rwhost::MeshMaterial inlineMaterials[kInline];
  rwhost::MeshMaterial* materials = inlineMaterials;
  const int count = world ? world->materials.size() : 0;
  // Up to 16 materials fit in the array on the stack; a world with 17 takes the heap path, and
  // that block is released after the draw.
  if (count > kInline)
    materials = static_cast<rwhost::MeshMaterial*>(rwi::alloc(sizeof(rwhost::MeshMaterial) * static_cast<size_t>(count)));
  if (!materials) return sector;
  for (int i = 0; i < count; ++i) {
    const RwTexture* texture = world->materials[i]->texture;
    materials[i].color = world->materials[i]->color;
    // A material without a texture gets a null raster with nearest filtering and wrap addressing,
    // the same settings a new texture starts with.
    materials[i].textureRaster = texture ? RwTextureGetRaster(texture) : nullptr;
    materials[i].filter = texture ? texture->filter : rwFILTERNEAREST;
    materials[i].addressing = texture ? texture->addressing : rwTEXTUREADDRESSWRAP;
  }
  rwhost::MeshDraw draw{};
  draw.sector = sector;
  draw.positions = sector->vertices;
  draw.colors = sector->prelit;
  draw.texCoords = sector->texCoords;
  draw.numVertices = sector->numVertices;
  draw.triangles = sector->triangles;
  draw.numTriangles = sector->numTriangles;
  draw.materials = count ? materials : nullptr;
  draw.numMaterials = count;
  rwhost::MeshLight lights[rwi::kMaxMeshLights];
  draw.lights = lights;
  // The lights come from the world the current camera is in, not from sector->world, and only
  // those flagged rpLIGHTLIGHTWORLD are taken.
  draw.numLights = rwi::meshLights(camera, rpLIGHTLIGHTWORLD, lights, rwi::kMaxMeshLights);
  draw.states = rwi::renderStates();
  // Counts one RwV3d of three floats per vertex, so 100 vertices give 1200 bytes. It stands after
  // the early returns, so a suspended draw is not counted.
  rwi::arenaUse(sizeof(RwV3d) * static_cast<size_t>(sector->numVertices));
  // The draw borrows the material and light arrays, which end with this function, so the device
  // must be done with them when the call returns.
  rwhost::device().drawMesh(view, draw);
  if (materials != inlineMaterials) rwi::release(materials);
  return sector;
}

// ---- lights ----------------------------------------------------------------------------------------------------
namespace rwi {
// Distinct from rwhost::cameraWorld, which is defined at the end of the file; inside this
// namespace the plain name means this one.
RpWorld* cameraWorld(const RwCamera* camera);

// Copies the lights of the camera's world that carry `flag` into `out`, in list order, and answers
// how many were written. Once `max` is reached the rest are left out. A null camera or one without
// a world gives 0.
int meshLights(const RwCamera* camera, RwUInt32 flag, rwhost::MeshLight* out, int max) {
  const RpWorld* world = camera ? cameraWorld(camera) : nullptr;
  int n = 0;
  for (int i = 0; world && i < world->lights.size() && n < max; ++i) {
    const RpLight* light = world->lights[i];
    // Point and spot lights do not reach the mesh; being skipped, they use up no place in `out`.
    if (!(light->flags & flag) || (light->type != rpLIGHTAMBIENT && light->type != rpLIGHTDIRECTIONAL)) continue;
    rwhost::MeshLight& m = out[n++];
    m.type = light->type;
    m.color = light->color;
    m.direction = RwV3d{0.0f, 0.0f, 1.0f};
    // The frame's world matrix may be scaled, so its at axis is brought to unit length: (0, 0, 2)
    // becomes (0, 0, 1). A light without a frame keeps the +z direction set above.
    if (light->frame) RwV3dNormalize(&m.direction, &RwFrameGetLTM(light->frame)->at);
  }
  return n;
}
}  // namespace rwi

// An unknown type gives null, and the traced tag shows that failure too. The new light has no
// world until RpWorldAddLight takes it.
RpLight* RpLightCreate(RwInt32 type) {
  RpLight* light = nullptr;
  const bool known = type == rpLIGHTDIRECTIONAL || type == rpLIGHTAMBIENT || type == rpLIGHTPOINT ||
                     type == rpLIGHTSPOT || type == rpLIGHTSPOTSOFT;
  if (known && !rwi::fault("RpLightCreate")) light = rwi::make<RpLight>();
  if (light) {
    light->tag = rwi::newTag(rwi::Kind::Light);
    light->type = type;
  }
  RWTRACE("RpLightCreate", "%d -> %s", static_cast<int>(type), rwi::tag(light));
  return light;
}

RwBool RpLightDestroy(RpLight* light) {
  RWTRACE("RpLightDestroy", "%s", rwi::tag(light));
  if (!light) return FALSE;
  // The light leaves its world and its frame before its memory goes, so that neither keeps a
  // pointer to it.
  if (light->world) RpWorldRemoveLight(light->world, light);
  rwi::attachToFrame(&light->link, &light->frame, nullptr);
  rwi::unmake(light);
  return TRUE;
}

RpLight* RpLightSetFrame(RpLight* light, RwFrame* frame) {
  RWTRACE("RpLightSetFrame", "%s, %s", rwi::tag(light), rwi::tag(frame));
  if (!light) return nullptr;
  // A null frame detaches the light, which is how RpLightDestroy lets go of its frame.
  rwi::attachToFrame(&light->link, &light->frame, frame);
  return light;
}

RwFrame* RpLightGetFrame(const RpLight* light) { return light ? light->frame : nullptr; }

RpLight* RpLightSetColor(RpLight* light, const RwRGBAReal* color) {
  RWTRACE("RpLightSetColor", "%s, (%g, %g, %g, %g)", rwi::tag(light), color ? color->red : 0.0f,
          color ? color->green : 0.0f, color ? color->blue : 0.0f, color ? color->alpha : 0.0f);
  if (!light || !color) return nullptr;
  // Stored as given, with no clamping to the 0.0 to 1.0 range.
  light->color = *color;
  return light;
}

const RwRGBAReal* RpLightGetColor(const RpLight* light) { return light ? &light->color : nullptr; }

RpLight* RpLightSetFlags(RpLight* light, RwUInt32 flags) {
  RWTRACE("RpLightSetFlags", "%s, %u", rwi::tag(light), flags);
  if (!light) return nullptr;
  // Replaces the whole set of flags; to change one bit, combine it with RpLightGetFlags first.
  light->flags = flags;
  return light;
}

RwUInt32 RpLightGetFlags(const RpLight* light) { return light ? light->flags : 0; }

RpLight* RpLightSetRadius(RpLight* light, RwReal radius) {
  RWTRACE("RpLightSetRadius", "%s, %g", rwi::tag(light), radius);
  if (!light) return nullptr;
  light->radius = radius;
  return light;
}

RwReal RpLightGetRadius(const RpLight* light) { return light ? light->radius : 0.0f; }

RpLight* RpLightSetConeAngle(RpLight* light, RwReal angle) {
  RWTRACE("RpLightSetConeAngle", "%s, %g", rwi::tag(light), angle);
  if (!light) return nullptr;
  light->coneAngle = angle;
  return light;
}

RwReal RpLightGetConeAngle(const RpLight* light) { return light ? light->coneAngle : 0.0f; }
RwInt32 RpLightGetType(const RpLight* light) { return light ? light->type : rpNALIGHTTYPE; }
RpWorld* RpLightGetWorld(const RpLight* light) { return light ? light->world : nullptr; }

// ---- PVS ------------------------------------------------------------------------------------------------------
RpWorld* RpPVSQuery(RpWorld* world) {
  RWTRACE("RpPVSQuery", "%s", rwi::tag(world));
  // Tells whether the world has a visibility table, hooked or not.
  return world && world->pvs ? world : nullptr;
}

// Needs an existing table. Hooking alone hides nothing: culling begins once RpPVSSetViewPosition
// has also found the sector of the viewer.
RpWorld* RpPVSHook(RpWorld* world) {
  RWTRACE("RpPVSHook", "%s", rwi::tag(world));
  if (!world || !world->pvs) return nullptr;
  world->pvsHooked = true;
  return world;
}

RpWorld* RpPVSUnhook(RpWorld* world) {
  RWTRACE("RpPVSUnhook", "%s", rwi::tag(world));
  if (!world) return nullptr;
  // The table itself stays, so the world can be hooked again, but the view sector is dropped and
  // the view position must then be set anew.
  world->pvsHooked = false;
  world->viewSector = -1;
  if (g_pvsWorld == world) g_pvsWorld = nullptr;
  return world;
}

RpWorld* RpPVSSetViewPosition(RpWorld* world, const RwV3d* position) {
  RWTRACE("RpPVSSetViewPosition", "%s, (%g, %g, %g)", rwi::tag(world), position ? position->x : 0.0f,
          position ? position->y : 0.0f, position ? position->z : 0.0f);
  if (!world || !position) return nullptr;
  // Stays -1 when the position lies in no sector; pvsActive is then false and everything counts as
  // visible.
  world->viewSector = -1;
  for (int i = 0; i < world->numSectors; ++i) {
    const RwBBox& b = world->sectors[i].box;
    // Bounds are inclusive and the first match wins, so a point on a shared face belongs to the
    // lower index: with sectors of x 0 to 10 and 10 to 20, x = 10 picks sector 0.
    if (position->x >= b.inf.x && position->x <= b.sup.x && position->y >= b.inf.y && position->y <= b.sup.y &&
        position->z >= b.inf.z && position->z <= b.sup.z) {
      world->viewSector = i;
      break;
    }
  }
  // Set even if no sector was found, so atomics outside a world follow the latest call and not an
  // earlier world.
  g_pvsWorld = world;
  return world;
}

namespace {
// Culling needs the table, the hook and a known view sector; if one is missing, the queries below
// answer visible.
bool pvsActive(const RpWorld* world) { return world && world->pvs && world->pvsHooked && world->viewSector >= 0; }
// Call only when pvsActive holds, since a view sector of -1 or a null table would read outside the
// table. With 4 sectors, view sector 2 and index 3, the byte read is 2 * 4 + 3 = 11.
bool sectorVisible(const RpWorld* world, int index) {
  return world->pvs[static_cast<size_t>(world->viewSector) * static_cast<size_t>(world->numSectors) +
                    static_cast<size_t>(index)] != 0;
}
}  // namespace

RwBool RpPVSWorldSectorVisible(const RpWorldSector* sector) {
  RWTRACE("RpPVSWorldSectorVisible", "%s", rwi::tag(sector));
  // A null sector counts as visible, whereas RpPVSAtomicVisible answers FALSE for a null atomic.
  if (!sector || !pvsActive(sector->world)) return TRUE;
  return sectorVisible(sector->world, sector->index) ? TRUE : FALSE;
}

RwBool RpPVSAtomicVisible(RpAtomic* atomic) {
  RWTRACE("RpPVSAtomicVisible", "%s", rwi::tag(atomic));
  if (!atomic) return FALSE;
  // An atomic whose clump is in a world is tested against that world, even if another world had
  // its view position set later.
  RpWorld* world = atomic->clump && atomic->clump->world ? atomic->clump->world : g_pvsWorld;
  if (!pvsActive(world)) return TRUE;
  const RwSphere& sphere = *RpAtomicGetWorldBoundingSphere(atomic);
  // One visible sector touched by the sphere is enough. A sphere that touches no sector at all is
  // reported hidden while culling is active.
  for (int i = 0; i < world->numSectors; ++i)
    if (rwi::boxTouchesSphere(world->sectors[i].box, sphere) && sectorVisible(world, i)) return TRUE;
  return FALSE;
}

// ---- host side --------------------------------------------------------------------------------------------------
namespace rwhost {

RpWorld* worldCreateWithSectors(const RwBBox* boxes, int count) {
  return boxes ? rwi::worldWithSectors(boxes, count) : nullptr;
}

RpWorldSector* worldSector(RpWorld* world, int index) {
  return world && index >= 0 && index < world->numSectors ? &world->sectors[index] : nullptr;
}

int worldSectorIndex(const RpWorldSector* sector) { return sector ? sector->index : -1; }

// Sets one direction only: letting sector 0 see sector 1 does not let 1 see 0. The first call
// creates the table, in which sectors other than the viewer's own start hidden, so further visible
// pairs have to be set one by one. Indices out of range or a failed allocation change nothing.
void worldSetSectorVisible(RpWorld* world, int from, int to, bool visible) {
  if (!world || from < 0 || to < 0 || from >= world->numSectors || to >= world->numSectors) return;
  if (!rwi::worldMakePVS(world)) return;
  world->pvs[static_cast<size_t>(from) * static_cast<size_t>(world->numSectors) + static_cast<size_t>(to)] =
      visible ? 1 : 0;
}

bool worldSectorSetTriangles(RpWorldSector* sector, const RwV3d* vertices, int numVertices,
                             const RpTriangle* triangles, int numTriangles) {
  return sector && rwi::sectorSetTriangles(sector, vertices, numVertices, triangles, numTriangles);
}

RwCamera* worldCamera(const RpWorld* world, int index) {
  return world && index >= 0 && index < world->cameras.size() ? world->cameras[index] : nullptr;
}
int worldCameraCount(const RpWorld* world) { return world ? world->cameras.size() : 0; }
RpLight* worldLight(const RpWorld* world, int index) {
  return world && index >= 0 && index < world->lights.size() ? world->lights[index] : nullptr;
}
RpWorld* cameraWorld(const RwCamera* camera) { return camera ? camera->world : nullptr; }
// Reports the hook flag alone; culling also needs a view sector, see pvsActive.
bool pvsHooked(const RpWorld* world) { return world && world->pvsHooked; }

}  // namespace rwhost
