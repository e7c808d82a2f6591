// Private to the graphics kit stand-in: the objects of the world family
// (rwworld.h) and the helpers their files share.
#pragma once
#include "rwinternal.h"
#include "rwanim.h"
#include "rwskin.h"

namespace rwi {
// An atomic's delta-morph state: one weight, frame and time per target of
// its geometry; frame -1 leaves the weight to the caller.
struct DMorphState {
  RwUInt32 count = 0;
  RpDMorphAnimation* animation = nullptr;
  RwReal* values = nullptr;
  RwInt32* frames = nullptr;
  RwReal* times = nullptr;
};
}  // namespace rwi

struct RpWorldSector {
  rwi::Tag tag;
  RpWorld* world = nullptr;
  int index = 0;
  RwBBox box{};
  RwV3d* vertices = nullptr;
  int numVertices = 0;
  RpTriangle* triangles = nullptr;
  int numTriangles = 0;
  RwRGBA* prelit = nullptr;          // per vertex, when the world is prelit
  RwTexCoords* texCoords = nullptr;  // per vertex, when the world is textured
};

struct RpWorld {
  rwi::Tag tag;
  RwBBox box{};
  RpWorldSector* sectors = nullptr;  // array of numSectors
  int numSectors = 0;
  RpWorldSectorCallBackRender sectorRender = nullptr;  // null: RpWorldSectorRender
  rwi::PtrList<RwCamera> cameras;
  rwi::PtrList<RpLight> lights;
  rwi::PtrList<RpClump> clumps;
  RwUInt8* pvs = nullptr;  // numSectors x numSectors, 1 = visible (row: from)
  rwi::PtrList<RpMaterial> materials;  // the triangles' materials (references held)
  RwUInt32 flags = 0;      // rpWORLDTEXTURED / rpWORLDPRELIT: what the sectors carry
  bool pvsHooked = false;
  int viewSector = -1;     // sector of the PVS view position, -1 none
};

struct RpLight {
  rwi::Tag tag;
  rwi::FrameLink link;
  RwFrame* frame = nullptr;
  RwInt32 type = rpNALIGHTTYPE;
  RwRGBAReal color{1.0f, 1.0f, 1.0f, 1.0f};
  RwUInt32 flags = 0;
  RwReal radius = 0.0f;
  RwReal coneAngle = 0.0f;
  RpWorld* world = nullptr;
};

struct RpMorphTarget {
  RpGeometry* parent = nullptr;
  RwV3d* vertices = nullptr;
  RwV3d* normals = nullptr;  // with rpGEOMETRYNORMALS
  RwSphere sphere{};
};

struct RpMaterial {
  rwi::Tag tag;
  RwInt32 refCount = 1;
  RwTexture* texture = nullptr;
  RwRGBA color{255, 255, 255, 255};
};

// A delta-morph target of a geometry (rwanim.h): absolute positions and/or
// texture coordinates, one per vertex, kit memory.
struct RpDMorphTarget {
  RwUInt32 flags = 0;  // rpDMorphTargetFlag bits
  RwV3d* vertices = nullptr;
  RwTexCoords* texCoords = nullptr;
};

struct RpGeometry {
  rwi::Tag tag;
  RwInt32 refCount = 1;
  RwUInt32 flags = 0;
  RwInt32 numVertices = 0;
  RwInt32 numTriangles = 0;
  RpMorphTarget morph;
  RwRGBA* prelit = nullptr;
  RwTexCoords* texCoords = nullptr;
  RpTriangle* triangles = nullptr;
  rwi::PtrList<RpMaterial> materials;
  bool locked = false;
  RwUInt32 numDMorphTargets = 0;
  RpDMorphTarget* dmorphTargets = nullptr;
};

struct RpAtomic {
  rwi::Tag tag;
  rwi::FrameLink link;
  RwFrame* frame = nullptr;
  RpGeometry* geometry = nullptr;
  RwUInt32 flags = rpATOMICRENDER | rpATOMICCOLLISIONTEST;
  RpAtomicCallBackRender render = nullptr;  // null: RpAtomicDefaultRender
  RpClump* clump = nullptr;
  RwSphere worldSphere{};
  // Delta-morph weights and animation state, made when first needed for a
  // geometry with targets (rwanim.cpp); null otherwise.
  rwi::DMorphState* dmorph = nullptr;
  // The skin instance (rwskin.h); null for an unskinned atomic.
  RpSkin* skin = nullptr;
};

struct RpClump {
  rwi::Tag tag;
  RwFrame* frame = nullptr;
  rwi::PtrList<RpAtomic> atomics;
  RpWorld* world = nullptr;
};

namespace rwi {

// Computes the geometry's bounding sphere from its vertices (and its
// delta-morph targets' positions).
void geometryBound(RpGeometry* geometry);
// Sector geometry of a world read from a stream.
bool sectorSetTriangles(RpWorldSector* sector, const RwV3d* vertices, int numVertices,
                        const RpTriangle* triangles, int numTriangles);
// A world of `count` sectors with the given boxes (no triangles).
RpWorld* worldWithSectors(const RwBBox* boxes, int count);
// Gives the world PVS data (each sector visible from itself only).
bool worldMakePVS(RpWorld* world);
bool worldPluginAttached();
bool boxTouchesSphere(const RwBBox& box, const RwSphere& sphere);
// The ambient and directional lights of the camera's world that carry
// `flag` (rpLIGHTLIGHTATOMICS or rpLIGHTLIGHTWORLD), at most `max`, in the
// order they were added.
int meshLights(const RwCamera* camera, RwUInt32 flag, rwhost::MeshLight* out, int max);
constexpr int kMaxMeshLights = 32;

// ---- delta morph (rwanim.cpp) ----
// The atomic's state sized to its geometry's targets (made, weights 0, when
// missing or when the count changed); null when the geometry has none or
// the memory cannot be had.
DMorphState* atomicDMorph(RpAtomic* atomic);
void atomicDMorphFree(RpAtomic* atomic);
void geometryDMorphFree(RpGeometry* geometry);
// Morphed copies of the atomic's positions and coordinates (kit memory, the
// caller releases them), or null where no weight of a target of that kind
// is non-zero.
void atomicMorphed(RpAtomic* atomic, RwV3d** positions, RwTexCoords** texCoords);
// Reads / writes the chunk of a geometry's targets (after its material
// list); the reader stands at the chunk's payload.
bool dmorphTargetsRead(ChunkReader& chunk, RpGeometry* geometry);
uint64_t dmorphTargetsSize(const RpGeometry* geometry);  // the chunk's payload, 0 without targets
bool dmorphTargetsWrite(RwStream* stream, const RpGeometry* geometry);

// ---- skins (rwskin.cpp) ----
void atomicSkinFree(RpAtomic* atomic);

}  // namespace rwi
