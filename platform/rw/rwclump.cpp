// Geometry, materials, atomics and clumps (see rwworld.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "rwparticlesinternal.h"
#include "rwworldinternal.h"

namespace rwi {
// Builds, shares, draws and destroys geometries, materials, atomics and clumps. Geometries and
// materials are reference counted: an atomic holds a reference to its geometry, a geometry to its
// materials and a material to its texture. A clump instead owns its atomics and its frame
// hierarchy, and destroys both with itself. Rendering needs a current camera and runs from the
// clump through each atomic's callback to the default render, which gathers arrays, materials,
// lights and states into one mesh draw. Code that edits vertices must unlock the geometry
// afterwards, since that recomputes the bounding sphere the atomics report.
void arenaUse(size_t bytes);
}  // namespace rwi

// ---- geometry -----------------------------------------------------------------------------------------------
namespace rwi {

// Centres the sphere on the box around all positions, then takes the farthest position as the
// radius. For vertices (0, 0, 0) and (4, 2, 0) the centre is (2, 1, 0) and the radius the square
// root of 5, about 2.24.
void geometryBound(RpGeometry* g) {
  RwSphere& s = g->morph.sphere;
  // An empty geometry has no v[0] to start the box from, so it gets a zero sphere.
  if (g->numVertices <= 0) {
    s = RwSphere{{0.0f, 0.0f, 0.0f}, 0.0f};
    return;
  }
  // The base positions and every target's: a morphed atomic never reaches
  // outside the sphere.
  const RwV3d* v = g->morph.vertices;
  // Starting at a real vertex rather than at zero keeps the origin out of the box when the mesh
  // lies away from it.
  RwV3d lo = v[0], hi = v[0];
  auto grow = [&](const RwV3d* p) {
    for (RwInt32 i = 0; i < g->numVertices; ++i) {
      lo = {std::min(lo.x, p[i].x), std::min(lo.y, p[i].y), std::min(lo.z, p[i].z)};
      hi = {std::max(hi.x, p[i].x), std::max(hi.y, p[i].y), std::max(hi.z, p[i].z)};
    }
  };
  grow(v);
  for (RwUInt32 t = 0; t < g->numDMorphTargets; ++t)
    if (g->dmorphTargets[t].vertices) grow(g->dmorphTargets[t].vertices);
  s.center = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  RwReal r2 = 0.0f;
  // This needs a second pass, as the centre is known only once the box is complete. Squared
  // distances are compared so that one square root at the end is enough.
  auto reach = [&](const RwV3d* p) {
    for (RwInt32 i = 0; i < g->numVertices; ++i) {
      RwV3d d;
      RwV3dSub(&d, &p[i], &s.center);
      r2 = std::max(r2, RwV3dDotProduct(&d, &d));
    }
  };
  reach(v);
  for (RwUInt32 t = 0; t < g->numDMorphTargets; ++t)
    if (g->dmorphTargets[t].vertices) reach(g->dmorphTargets[t].vertices);
  s.radius = std::sqrt(r2);
}

}  // namespace rwi

namespace {

// Also cleans up after a failed RpGeometryCreate, so the array pointers may be null here.
void freeGeometry(RpGeometry* g) {
  rwi::skinGeometryRelease(g);
  rwi::dmorphFreeGeometry(g);
  // Drops one reference per slot, matching the one RpGeometryAddMaterial took; a material added
  // twice is released twice.
  for (int i = 0; i < g->materials.size(); ++i) RpMaterialDestroy(g->materials[i]);
  rwi::release(g->morph.vertices);
  rwi::release(g->morph.normals);
  rwi::release(g->prelit);
  rwi::release(g->texCoords);
  rwi::release(g->triangles);
  rwi::unmake(g);
}

}  // namespace

// Accepts 0 to 65536 vertices and 0 to 1048576 triangles; counts outside that, an injected fault
// or a failed allocation give null. The arrays start zeroed, and the optional ones exist only if
// their format bit is set.
RpGeometry* RpGeometryCreate(RwInt32 numVertices, RwInt32 numTriangles, RwUInt32 format) {
  RpGeometry* g = nullptr;
  if (numVertices >= 0 && numVertices <= 65536 && numTriangles >= 0 && numTriangles <= (1 << 20) &&
      !rwi::fault("RpGeometryCreate"))
    g = rwi::make<RpGeometry>();
  if (g) {
    g->tag = rwi::newTag(rwi::Kind::Geometry);
    // Only the low eight bits of the format are kept as flags, the same mask RpGeometrySetFlags
    // applies.
    g->flags = format & 0xff;
    g->numVertices = numVertices;
    g->numTriangles = numTriangles;
    g->morph.parent = g;
    const size_t nv = static_cast<size_t>(numVertices), nt = static_cast<size_t>(numTriangles);
    bool ok = true;
    // A count of zero leaves the pointers null without counting as a failed allocation.
    if (nv) {
      g->morph.vertices = static_cast<RwV3d*>(rwi::allocZero(sizeof(RwV3d) * nv));
      ok = ok && g->morph.vertices;
      if (format & rpGEOMETRYNORMALS) {
        g->morph.normals = static_cast<RwV3d*>(rwi::allocZero(sizeof(RwV3d) * nv));
        ok = ok && g->morph.normals;
      }
      if (format & rpGEOMETRYPRELIT) {
        g->prelit = static_cast<RwRGBA*>(rwi::allocZero(sizeof(RwRGBA) * nv));
        ok = ok && g->prelit;
      }
      if (format & rpGEOMETRYTEXTURED) {
        g->texCoords = static_cast<RwTexCoords*>(rwi::allocZero(sizeof(RwTexCoords) * nv));
        ok = ok && g->texCoords;
      }
    }
    if (nt) {
      g->triangles = static_cast<RpTriangle*>(rwi::allocZero(sizeof(RpTriangle) * nt));
      ok = ok && g->triangles;
    }
    if (!ok) {
      freeGeometry(g);
      g = nullptr;
    }
  }
  // Traced at the end, so that the line can show the tag of the result.
  RWTRACE("RpGeometryCreate", "%d, %d, 0x%x -> %s", static_cast<int>(numVertices), static_cast<int>(numTriangles),
          format, rwi::tag(g));
  return g;
}

RwBool RpGeometryDestroy(RpGeometry* g) {
  RWTRACE("RpGeometryDestroy", "%s", rwi::tag(g));
  if (!g) return FALSE;
  if (--g->refCount <= 0) freeGeometry(g);
  return TRUE;
}

RpGeometry* RpGeometryAddRef(RpGeometry* g) {
  if (!g) return nullptr;
  ++g->refCount;
  return g;
}

RpGeometry* RpGeometryLock(RpGeometry* g, RwInt32 lockMode) {
  RWTRACE("RpGeometryLock", "%s, 0x%x", rwi::tag(g), static_cast<unsigned>(lockMode));
  if (!g) return nullptr;
  g->locked = true;
  // Remembered because RpGeometryUnlock decides by it whether the sphere must be recomputed.
  g->lockMode = lockMode;
  return g;
}

RpGeometry* RpGeometryUnlock(RpGeometry* g) {
  RWTRACE("RpGeometryUnlock", "%s", rwi::tag(g));
  if (!g) return nullptr;
  g->locked = false;
  // A lock for prelight colours alone leaves positions as they were, so the sphere stands. Any
  // other mode, including prelight combined with more bits, pays for a full pass over the vertices
  // and morph targets.
  if (g->lockMode != rpGEOMETRYLOCKPRELIGHT) rwi::geometryBound(g);
  return g;
}

RwInt32 RpGeometryGetNumVertices(const RpGeometry* g) { return g ? g->numVertices : 0; }
RwInt32 RpGeometryGetNumTriangles(const RpGeometry* g) { return g ? g->numTriangles : 0; }
RwUInt32 RpGeometryGetFlags(const RpGeometry* g) { return g ? g->flags : 0; }
// Changes the flag bits only; no array is allocated or freed to match them.
RpGeometry* RpGeometrySetFlags(RpGeometry* g, RwUInt32 flags) {
  RWTRACE("RpGeometrySetFlags", "%s, 0x%x", rwi::tag(g), flags);
  if (!g) return nullptr;
  g->flags = flags & 0xff;
  return g;
}
RpTriangle* RpGeometryGetTriangles(RpGeometry* g) { return g ? g->triangles : nullptr; }
RwRGBA* RpGeometryGetPreLightColors(RpGeometry* g) { return g ? g->prelit : nullptr; }
RwTexCoords* RpGeometryGetVertexTexCoords(RpGeometry* g) { return g ? g->texCoords : nullptr; }
// There is a single morph target, at index 0; other indices give null.
RpMorphTarget* RpGeometryGetMorphTarget(RpGeometry* g, RwInt32 index) {
  return g && index == 0 ? &g->morph : nullptr;
}
RwV3d* RpMorphTargetGetVertices(RpMorphTarget* m) { return m ? m->vertices : nullptr; }
RwV3d* RpMorphTargetGetVertexNormals(RpMorphTarget* m) { return m ? m->normals : nullptr; }
const RwSphere* RpMorphTargetGetBoundingSphere(const RpMorphTarget* m) { return m ? &m->sphere : nullptr; }

// Returns the slot of the material, or -1 on failure. The reference is taken only after the push
// succeeds, so a failed call leaves the count alone. Adding the same material again makes a new
// slot.
RwInt32 RpGeometryAddMaterial(RpGeometry* g, RpMaterial* material) {
  RWTRACE("RpGeometryAddMaterial", "%s, %s", rwi::tag(g), rwi::tag(material));
  if (!g || !material || g->materials.size() >= 65535 || !g->materials.push(material)) return -1;
  RpMaterialAddRef(material);
  return g->materials.size() - 1;
}

RwInt32 RpGeometryGetNumMaterials(const RpGeometry* g) { return g ? g->materials.size() : 0; }

RpMaterial* RpGeometryGetMaterial(const RpGeometry* g, RwInt32 index) {
  return g && index >= 0 && index < g->materials.size() ? g->materials[index] : nullptr;
}

// A null from the callback ends the walk early, but the geometry is still returned.
RpGeometry* RpGeometryForAllMaterials(RpGeometry* g, RpMaterialCallBack callback, void* data) {
  if (!g || !callback) return nullptr;
  for (int i = 0; i < g->materials.size(); ++i)
    if (!callback(g->materials[i], data)) break;
  return g;
}

// ---- materials ----------------------------------------------------------------------------------------------
RpMaterial* RpMaterialCreate() {
  RpMaterial* m = rwi::fault("RpMaterialCreate") ? nullptr : rwi::make<RpMaterial>();
  if (m) m->tag = rwi::newTag(rwi::Kind::Material);
  RWTRACE("RpMaterialCreate", "-> %s", rwi::tag(m));
  return m;
}

RwBool RpMaterialDestroy(RpMaterial* m) {
  RWTRACE("RpMaterialDestroy", "%s", rwi::tag(m));
  if (!m) return FALSE;
  if (--m->refCount <= 0) {
    if (m->texture) RwTextureDestroy(m->texture);
    rwi::unmake(m);
  }
  return TRUE;
}

RpMaterial* RpMaterialAddRef(RpMaterial* m) {
  if (!m) return nullptr;
  ++m->refCount;
  return m;
}

RpMaterial* RpMaterialSetTexture(RpMaterial* m, RwTexture* texture) {
  RWTRACE("RpMaterialSetTexture", "%s, %s", rwi::tag(m), rwi::tag(texture));
  if (!m) return nullptr;
  // The new reference comes before the old one is dropped: if the same texture is set again and
  // this material holds its last reference, the other order would destroy it.
  if (texture) RwTextureAddRef(texture);
  if (m->texture) RwTextureDestroy(m->texture);
  m->texture = texture;
  return m;
}

RwTexture* RpMaterialGetTexture(const RpMaterial* m) { return m ? m->texture : nullptr; }

RpMaterial* RpMaterialSetColor(RpMaterial* m, const RwRGBA* color) {
  RWTRACE("RpMaterialSetColor", "%s, (%d, %d, %d, %d)", rwi::tag(m), color ? color->red : 0,
          color ? color->green : 0, color ? color->blue : 0, color ? color->alpha : 0);
  if (!m || !color) return nullptr;
  m->color = *color;
  return m;
}

const RwRGBA* RpMaterialGetColor(const RpMaterial* m) { return m ? &m->color : nullptr; }

// ---- atomics ----------------------------------------------------------------------------------------------------
RpAtomic* RpAtomicCreate() {
  RpAtomic* a = rwi::fault("RpAtomicCreate") ? nullptr : rwi::make<RpAtomic>();
  if (a) a->tag = rwi::newTag(rwi::Kind::Atomic);
  RWTRACE("RpAtomicCreate", "-> %s", rwi::tag(a));
  return a;
}

RwBool RpAtomicDestroy(RpAtomic* a) {
  RWTRACE("RpAtomicDestroy", "%s", rwi::tag(a));
  if (!a) return FALSE;
  // Leaves the clump's list first, so the clump keeps no pointer to a destroyed atomic.
  // RpClumpDestroy relies on this to empty its list.
  if (a->clump) a->clump->atomics.remove(a);
  rwi::attachToFrame(&a->link, &a->frame, nullptr);
  // Skin data goes while the atomic still holds its geometry, whose last reference may be dropped
  // on the next line.
  rwi::skinAtomicRelease(a);
  if (a->geometry) RpGeometryDestroy(a->geometry);
  rwi::dmorphFreeAtomic(a);
  rwi::particlesDestroy(a->particles);
  rwi::unmake(a);
  return TRUE;
}

RpAtomic* RpAtomicSetFrame(RpAtomic* a, RwFrame* frame) {
  RWTRACE("RpAtomicSetFrame", "%s, %s", rwi::tag(a), rwi::tag(frame));
  if (!a) return nullptr;
  rwi::attachToFrame(&a->link, &a->frame, frame);
  return a;
}

RwFrame* RpAtomicGetFrame(const RpAtomic* a) { return a ? a->frame : nullptr; }

RpAtomic* RpAtomicSetGeometry(RpAtomic* a, RpGeometry* g, RwUInt32 flags) {
  RWTRACE("RpAtomicSetGeometry", "%s, %s, %u", rwi::tag(a), rwi::tag(g), flags);
  if (!a) return nullptr;
  // Skin data belongs to the pairing with the old geometry, so it survives only when the same
  // geometry is set again.
  if (g != a->geometry) rwi::skinAtomicRelease(a);
  // Taken before the old reference is dropped, so setting the current geometry again cannot free
  // it.
  if (g) RpGeometryAddRef(g);
  if (a->geometry) RpGeometryDestroy(a->geometry);
  a->geometry = g;
  return a;
}

RpGeometry* RpAtomicGetGeometry(const RpAtomic* a) { return a ? a->geometry : nullptr; }

RpAtomic* RpAtomicSetFlags(RpAtomic* a, RwUInt32 flags) {
  RWTRACE("RpAtomicSetFlags", "%s, %u", rwi::tag(a), flags);
  if (!a) return nullptr;
  a->flags = flags;
  return a;
}

RwUInt32 RpAtomicGetFlags(const RpAtomic* a) { return a ? a->flags : 0; }

// With a geometry this is the geometry's own sphere, shared by every atomic that uses it; writing
// through the pointer affects them all. Without one it is the atomic's private sphere.
RwSphere* RpAtomicGetBoundingSphere(RpAtomic* a) {
  if (!a) return nullptr;
  if (!a->geometry) return &a->ownSphere;
  return &a->geometry->morph.sphere;
}

const RwSphere* RpAtomicGetWorldBoundingSphere(RpAtomic* a) {
  if (!a) return nullptr;
  const RwSphere& local = *RpAtomicGetBoundingSphere(a);
  if (!a->frame) {
    a->worldSphere = local;
    return &a->worldSphere;
  }
  const RwMatrix* ltm = RwFrameGetLTM(a->frame);
  RwV3dTransformPoints(&a->worldSphere.center, &local.center, 1, ltm);
  // The longest axis scales the radius, so under uneven scaling the sphere errs on the large side.
  // With axis lengths 1, 3 and 2, a local radius of 2 becomes 6.
  const RwReal scale = std::max(RwV3dLength(&ltm->right), std::max(RwV3dLength(&ltm->up), RwV3dLength(&ltm->at)));
  a->worldSphere.radius = local.radius * scale;
  return &a->worldSphere;
}

RpAtomic* RpAtomicSetRenderCallBack(RpAtomic* a, RpAtomicCallBackRender callback) {
  RWTRACE("RpAtomicSetRenderCallBack", "%s, %s", rwi::tag(a), rwi::fnName(reinterpret_cast<const void*>(callback)));
  if (!a) return nullptr;
  // The default is stored as null; RpAtomicGetRenderCallBack and RpAtomicRender turn null back
  // into RpAtomicDefaultRender.
  a->render = callback == RpAtomicDefaultRender ? nullptr : callback;
  return a;
}

RpAtomicCallBackRender RpAtomicGetRenderCallBack(const RpAtomic* a) {
  if (!a) return nullptr;
  return a->render ? a->render : RpAtomicDefaultRender;
}

RpAtomic* RpAtomicRender(RpAtomic* a) {
  RWTRACE("RpAtomicRender", "%s", rwi::tag(a));
  if (!a || !rwi::currentCamera()) return nullptr;
  return (a->render ? a->render : RpAtomicDefaultRender)(a);
}

RpClump* RpAtomicGetClump(const RpAtomic* a) { return a ? a->clump : nullptr; }

RpAtomic* RpAtomicDefaultRender(RpAtomic* a) {
  RWTRACE("RpAtomicDefaultRender", "%s", rwi::tag(a));
  RwCamera* camera = rwi::currentCamera();
  if (!a || !camera) return nullptr;
  // Particles take precedence: an atomic that has them never reaches the mesh path, even with a
  // geometry set.
  if (a->particles) return rwi::particlesRender(a, camera);
  // Having nothing to draw is not an error. Returning the atomic matters, because null would make
  // RpClumpRender stop before the remaining atomics.
  if (!a->geometry || rwi::drawingSuspended()) return a;
  const RpGeometry* g = a->geometry;
  // Materials as the device sees them (a geometry rarely has many).
  constexpr int kInline = 16;
  rwhost::MeshMaterial inlineMaterials[kInline];
  rwhost::MeshMaterial* materials = inlineMaterials;
  const int count = g->materials.size();
  // Up to 16 materials use the stack array; the 17th moves the whole list to an allocated block.
  // If that allocation fails, the mesh is skipped but the atomic is still returned.
  if (count > kInline)
    materials = static_cast<rwhost::MeshMaterial*>(rwi::alloc(sizeof(rwhost::MeshMaterial) * static_cast<size_t>(count)));
  if (!materials) return a;
  for (int i = 0; i < count; ++i) {
    materials[i].color = g->materials[i]->color;
    const RwTexture* texture = g->materials[i]->texture;
    // An untextured material gets a null raster with nearest filtering and wrap addressing.
    materials[i].textureRaster = texture ? RwTextureGetRaster(texture) : nullptr;
    materials[i].filter = texture ? texture->filter : rwFILTERNEAREST;
    materials[i].addressing = texture ? texture->addressing : rwTEXTUREADDRESSWRAP;
  }
  rwhost::MeshLight lights[rwi::kMaxMeshLights];
  rwhost::CameraView view;
  rwi::cameraView(camera, &view);
  rwhost::MeshDraw draw{};
  draw.atomic = a;
  draw.ltm = a->frame ? RwFrameGetLTM(a->frame) : nullptr;
  // Delta morphs give the positions and coordinates their weights make.
  rwi::dmorphDrawArrays(a, &draw.positions, &draw.texCoords);
  draw.normals = g->morph.normals;
  draw.colors = g->prelit;
  // Runs after the morph step and receives the addresses of the chosen pointers, so skinning
  // starts from the morphed positions and can substitute its own arrays.
  rwi::skinDraw(a, &draw.positions, &draw.normals);
  draw.dmorphValues = a->dmorphValues;
  draw.numDMorphValues = a->dmorphValues ? static_cast<RwInt32>(a->numDMorphValues) : 0;
  draw.numVertices = g->numVertices;
  draw.geometryFlags = g->flags;
  draw.triangles = g->triangles;
  draw.numTriangles = g->numTriangles;
  draw.materials = materials;
  draw.numMaterials = count;
  draw.lights = lights;
  draw.numLights = rwi::meshLights(camera, rpLIGHTLIGHTATOMICS, lights, rwi::kMaxMeshLights);
  draw.states = rwi::renderStates();
  rwi::arenaUse(sizeof(RwV3d) * static_cast<size_t>(g->numVertices));
  rwhost::device().drawMesh(view, draw);
  // The draw refers to this list, so it can be released only after drawMesh returns.
  if (materials != inlineMaterials) rwi::release(materials);
  return a;
}

// ---- clumps -------------------------------------------------------------------------------------------------------
RpClump* RpClumpCreate() {
  RpClump* c = rwi::fault("RpClumpCreate") ? nullptr : rwi::make<RpClump>();
  if (c) c->tag = rwi::newTag(rwi::Kind::Clump);
  RWTRACE("RpClumpCreate", "-> %s", rwi::tag(c));
  return c;
}

RwBool RpClumpDestroy(RpClump* c) {
  RWTRACE("RpClumpDestroy", "%s", rwi::tag(c));
  if (!c) return FALSE;
  // The clump leaves its world while it is still whole. In the loop that follows, each destroyed
  // atomic removes itself from the list, so index 0 is a new atomic every time.
  if (c->world) RpWorldRemoveClump(c->world, c);
  while (c->atomics.size()) RpAtomicDestroy(c->atomics[0]);
  // The frames go last, because destroying an atomic detaches it from its frame, which must still
  // exist then.
  if (c->frame) RwFrameDestroyHierarchy(c->frame);
  rwi::unmake(c);
  return TRUE;
}

// Stores the pointer only. Whichever hierarchy the clump holds when it is destroyed is destroyed
// with it.
RpClump* RpClumpSetFrame(RpClump* c, RwFrame* frame) {
  RWTRACE("RpClumpSetFrame", "%s, %s", rwi::tag(c), rwi::tag(frame));
  if (!c) return nullptr;
  c->frame = frame;
  return c;
}

RwFrame* RpClumpGetFrame(const RpClump* c) { return c ? c->frame : nullptr; }

RpClump* RpClumpAddAtomic(RpClump* c, RpAtomic* a) {
  RWTRACE("RpClumpAddAtomic", "%s, %s", rwi::tag(c), rwi::tag(a));
  if (!c || !a) return nullptr;
  // An atomic already in this clump keeps its place in the order.
  if (a->clump == c) return c;
  if (a->clump) a->clump->atomics.remove(a);
  // Cleared before the push, so if that fails the atomic belongs to no clump rather than pointing
  // at one that doesn't list it.
  a->clump = nullptr;
  if (!c->atomics.push(a)) return nullptr;
  a->clump = c;
  return c;
}

// Hands the atomic back to the caller: it is not destroyed and keeps its frame and geometry. An
// atomic of another clump gives null.
RpClump* RpClumpRemoveAtomic(RpClump* c, RpAtomic* a) {
  RWTRACE("RpClumpRemoveAtomic", "%s, %s", rwi::tag(c), rwi::tag(a));
  if (!c || !a || a->clump != c) return nullptr;
  c->atomics.remove(a);
  a->clump = nullptr;
  return c;
}

RwInt32 RpClumpGetNumAtomics(const RpClump* c) { return c ? c->atomics.size() : 0; }

RpClump* RpClumpForAllAtomics(RpClump* c, RpAtomicCallBack callback, void* data) {
  RWTRACE("RpClumpForAllAtomics", "%s", rwi::tag(c));
  if (!c || !callback) return nullptr;
  for (int i = 0; i < c->atomics.size(); ++i)
    if (!callback(c->atomics[i], data)) break;
  return c;
}

RpClump* RpClumpRender(RpClump* c) {
  RWTRACE("RpClumpRender", "%s", rwi::tag(c));
  if (!c || !rwi::currentCamera()) return nullptr;
  for (int i = 0; i < c->atomics.size(); ++i) {
    RpAtomic* a = c->atomics[i];
    // Atomics without the render flag are passed over, while a null from a render callback ends
    // the pass. The clump is returned either way.
    if ((a->flags & rpATOMICRENDER) && !RpAtomicRender(a)) break;
  }
  return c;
}

namespace {

// Frames of a hierarchy in depth-first order (parents before children).
int collectFrames(RwFrame* f, RwFrame** out, int capacity, int n) {
  // Counting goes on past the capacity, so a call with capacity 0 and no array just returns the
  // number of frames.
  if (n < capacity) out[n] = f;
  ++n;
  for (RwFrame* child = f->child; child; child = child->next) n = collectFrames(child, out, capacity, n);
  return n;
}

}  // namespace

// Copies the frame hierarchy and any particles, but shares geometries by reference. Atomics keep
// their order, flags and render callbacks. On failure everything made so far is destroyed and null
// returned.
RpClump* RpClumpClone(RpClump* c) {
  RWTRACE("RpClumpClone", "%s", rwi::tag(c));
  if (!c) return nullptr;
  RpClump* copy = RpClumpCreate();
  if (!copy) return nullptr;
  const int count = c->frame ? collectFrames(c->frame, nullptr, 0, 0) : 0;
  // One block holds two lists of equal length: source frames first, their copies second. With 3
  // frames, to starts at element 3.
  RwFrame** from = count ? static_cast<RwFrame**>(rwi::alloc(sizeof(RwFrame*) * static_cast<size_t>(count) * 2)) : nullptr;
  if (count && !from) {
    RpClumpDestroy(copy);
    return nullptr;
  }
  RwFrame** to = from ? from + count : nullptr;
  // Null entries let the cleanup below tell which copies were never made.
  for (int i = 0; i < count; ++i) to[i] = nullptr;
  if (count) collectFrames(c->frame, from, count, 0);
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    to[i] = RwFrameCreate();
    if (!to[i]) {
      ok = false;
      break;
    }
    to[i]->modelling = from[i]->modelling;
    if (i == 0) {
      RpClumpSetFrame(copy, to[0]);
    } else {
      // The search always ends, since depth-first order puts a parent before its children. For
      // root A with children B and C, and D under B, the order is A, B, D, C: D finds its parent
      // at 1 and C at 0.
      int parent = 0;
      while (from[parent] != from[i]->parent) ++parent;
      RwFrameAddChild(to[parent], to[i]);
    }
  }
  for (int i = 0; i < c->atomics.size() && ok; ++i) {
    const RpAtomic* src = c->atomics[i];
    RpAtomic* a = RpAtomicCreate();
    if (!a) {
      ok = false;
      break;
    }
    // Joins the copy at once, so a later failure destroys it along with the clump.
    RpClumpAddAtomic(copy, a);
    a->flags = src->flags;
    a->render = src->render;
    a->ownSphere = src->ownSphere;
    if (src->geometry) RpAtomicSetGeometry(a, src->geometry, 0);
    if (src->particles && !(a->particles = rwi::particlesCopy(src->particles))) {
      ok = false;
      break;
    }
    // Matching positions in the two lists map the source's frame to its copy. An atomic whose
    // frame lies outside the hierarchy gets none.
    for (int f = 0; f < count; ++f)
      if (from[f] == src->frame) RpAtomicSetFrame(a, to[f]);
  }
  if (!ok) {
    // Frames made so far that are not yet in the copy's hierarchy.
    for (int i = 1; i < count; ++i)
      if (to[i] && !to[i]->parent) RwFrameDestroy(to[i]);
    // Destroys the atomics made so far and the hierarchy under to[0], which is why the loop above
    // starts at 1.
    RpClumpDestroy(copy);
    copy = nullptr;
  }
  rwi::release(from);
  return copy;
}

RpWorld* RpClumpGetWorld(const RpClump* c) { return c ? c->world : nullptr; }
