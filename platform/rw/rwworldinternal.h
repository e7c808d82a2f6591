// Private to the graphics kit stand-in: the objects of the world family
// (rwworld.h) and the helpers their files share.
#pragma once
#include "rwanim.h"
#include "rwinternal.h"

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

// A delta-morph target of a geometry (rwanim.h).
struct RpDMorphTarget {
  RwUInt32 flags = 0;                // rpDMORPHTARGET* bits; 0 until added
  RwV3d* vertices = nullptr;         // numVertices positions, kit memory
  RwTexCoords* texCoords = nullptr;  // numVertices coordinates, kit memory
  char name[32] = {};
};

struct RpSkinGeometry;  // rwskin.cpp
struct RpSkin;
namespace rwi {
struct ParticleData;  // rwparticlesinternal.h
}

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
  RpSkinGeometry* skin = nullptr;  // owned; null: not skinned
  RwInt32 lockMode = 0;
  RpDMorphTarget* dmorphTargets = nullptr;  // numDMorphTargets, kit memory
  RwUInt32 numDMorphTargets = 0;
};

namespace rwi {
// Where one target of an atomic's delta-morph animation stands.
struct DMorphPlay {
  RwInt32 frame;  // -1: the weight is the caller's
  RwReal time;    // seconds into the frame
};
}  // namespace rwi

struct RpAtomic {
  rwi::Tag tag;
  rwi::FrameLink link;
  RwFrame* frame = nullptr;
  RpGeometry* geometry = nullptr;
  RwUInt32 flags = rpATOMICRENDER | rpATOMICCOLLISIONTEST;
  RpAtomicCallBackRender render = nullptr;  // null: RpAtomicDefaultRender
  RpClump* clump = nullptr;
  RwSphere worldSphere{};
  // The object-space sphere of an atomic without geometry: its owner may
  // write it (a particle system's atomic carries the system's bounds).
  RwSphere ownSphere{};
  RpSkin* skin = nullptr;  // the atomic's own skin instance (rwskin.cpp), owned
  // Delta morphs (rwanim.h): the animation played (not owned), the weights
  // (one per target of the geometry) and one play state per target of the
  // animation, kit memory.
  RpDMorphAnimation* dmorphAnimation = nullptr;
  RwReal* dmorphValues = nullptr;
  RwUInt32 numDMorphValues = 0;
  rwi::DMorphPlay* dmorphPlay = nullptr;
  RwUInt32 numDMorphPlay = 0;
  RpDMorphAtomicCallBack dmorphLoopCallback = nullptr;  // called when a lap ends
  void* dmorphLoopData = nullptr;
  // A particle atomic's settings and particles (rwparticles.h), owned; null
  // for any other atomic.
  rwi::ParticleData* particles = nullptr;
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
// Delta morphs (rwdmorph.cpp): frees a geometry's targets or an atomic's
// weights and play states.
void dmorphFreeGeometry(RpGeometry* geometry);
void dmorphFreeAtomic(RpAtomic* atomic);
// The positions and texture coordinates to draw the atomic with: the
// geometry's own, or the morphed ones in a buffer of the kit that stays
// valid until the next call.
void dmorphDrawArrays(RpAtomic* atomic, const RwV3d** positions, const RwTexCoords** texCoords);

// The skin plug-in's side of geometry, atomics, streams and drawing
// (rwskin.cpp). skinRead parses a skin chunk's payload for the geometry
// (false when bad); skinChunkSize is the whole chunk (0 without a skin);
// skinDraw replaces the positions and normals of a draw by the skinned ones
// when the atomic's skin is posed.
void skinGeometryRelease(RpGeometry* geometry);
void skinAtomicRelease(RpAtomic* atomic);
bool skinRead(ChunkReader& chunk, RpGeometry* geometry);
uint64_t skinChunkSize(const RpGeometry* geometry);
bool skinWrite(RwStream* stream, const RpGeometry* geometry);
void skinDraw(RpAtomic* atomic, const RwV3d** positions, const RwV3d** normals);

// Reads / writes the chunk of a geometry's targets (after its material
// list); the reader stands at the chunk's payload (rwdmorph.cpp).
// Names follow in a chunk of their own (written when any target is named).
bool dmorphTargetsRead(ChunkReader& chunk, RpGeometry* geometry);
bool dmorphTargetNamesRead(ChunkReader& chunk, RpGeometry* geometry);
// Both chunks; 0 without targets.
uint64_t dmorphTargetsSize(const RpGeometry* geometry);
bool dmorphTargetsWrite(RwStream* stream, const RpGeometry* geometry);

}  // namespace rwi
