// Worlds, world sectors, lights, clumps, atomics, geometry, materials and
// the potentially-visible-set (PVS) plug-in.
//
// A world is a box of space cut into world sectors (an empty world has one
// sector covering its box; a world read from a stream has the sectors its
// file gives). A world holds cameras, lights and clumps that were added to
// it; an object is in at most one world at a time, and destroying a world
// removes what it holds (the objects survive, without a world).
//
// Rendering a world (RpWorldRender, with a camera in update) calls the
// world's sector render callback for every sector, in sector order; the
// kit's own callback draws the sector's triangles. Then every atomic of the
// world's clumps whose world bounding sphere is not outside the camera's
// frustum is rendered through its atomic render callback. A callback answers
// its argument to go on, null to stop.
//
// A clump is a group of atomics under one root frame. An atomic draws one
// geometry (shared by reference count between atomics) at its frame; its
// bounding sphere is the geometry's, and its world bounding sphere that
// sphere carried by the frame's LTM (the radius scaled by the LTM's largest
// axis length). The kit's own atomic render callback sends the geometry to
// the output device with the frame's LTM.
//
// PVS. A world read from a stream may carry PVS data: for each sector, the
// set of sectors visible from inside it. RpPVSHook makes the plug-in answer
// for that world; the view position (RpPVSSetViewPosition) selects the sector
// it lies in, and a sector or atomic is visible when it is in that sector's
// set (an atomic: when any sector its world bounding sphere touches is).
// Without hooked PVS data, or with the view position outside every sector,
// everything is visible. An atomic whose clump is in no world is tested
// against the world whose view position was set last (the game draws its
// entities' clumps outside the world); one that touches no sector of a
// hooked world is not visible.
//
// Main thread only. Calls that create, change or draw are traced (plain
// getters are not); the create calls and stream reads can be failed by fault
// injection under their own names.
#pragma once
#include "rwtypes.h"

struct RwFrame;
struct RwCamera;
struct RwStream;
struct RwTexture;
struct RpWorld;
struct RpWorldSector;
struct RpLight;
struct RpClump;
struct RpAtomic;
struct RpGeometry;
struct RpMaterial;
struct RpMorphTarget;

struct RpTriangle {
  RwUInt16 vertIndex[3];
  RwUInt16 matIndex;
};

struct RwTexCoords {
  RwReal u;
  RwReal v;
};

// ---- plug-ins of this family ------------------------------------------------------------
// Attached between RwEngineInit and RwEngineOpen, like the plug-ins of
// rwcore.h; attaching again succeeds and changes nothing. Fault names are the
// function names.
RwBool RpDMorphPluginAttach();
RwBool RpParticlesPluginAttach();
RwBool RpPVSPluginAttach();
RwBool RpCollisionPluginAttach();
// Prepares the skin plug-in's rendering pipeline; needs the engine started
// and the skin plug-in attached.
RwBool RpSkinInitPipeline();

// ---- worlds ---------------------------------------------------------------------------------
typedef RpWorldSector* (*RpWorldSectorCallBackRender)(RpWorldSector* sector);
typedef RpWorldSector* (*RpWorldSectorCallBack)(RpWorldSector* sector, void* data);

// An empty world over `box` (one sector). Needs the world plug-in.
RpWorld* RpWorldCreate(RwBBox* box);
// Removes the world's cameras, lights and clumps (they survive) and frees
// the world with its sectors and PVS data.
RwBool RpWorldDestroy(RpWorld* world);
const RwBBox* RpWorldGetBBox(const RpWorld* world);
RpWorld* RpWorldAddCamera(RpWorld* world, RwCamera* camera);
RpWorld* RpWorldRemoveCamera(RpWorld* world, RwCamera* camera);
RpWorld* RpWorldAddLight(RpWorld* world, RpLight* light);
RpWorld* RpWorldRemoveLight(RpWorld* world, RpLight* light);
RpWorld* RpWorldAddClump(RpWorld* world, RpClump* clump);
RpWorld* RpWorldRemoveClump(RpWorld* world, RpClump* clump);
RpWorld* RpWorldRender(RpWorld* world);
RpWorld* RpWorldSetSectorRenderCallBack(RpWorld* world, RpWorldSectorCallBackRender callback);
RpWorldSectorCallBackRender RpWorldGetSectorRenderCallBack(const RpWorld* world);
RwInt32 RpWorldGetNumWorldSectors(const RpWorld* world);
RpWorld* RpWorldForAllWorldSectors(RpWorld* world, RpWorldSectorCallBack callback, void* data);
RwInt32 RpWorldGetNumLights(const RpWorld* world);
RwInt32 RpWorldGetNumClumps(const RpWorld* world);
// What a world's sectors carry per vertex besides positions.
enum RpWorldFlag {
  rpWORLDTEXTURED = 0x04,  // texture coordinates
  rpWORLDPRELIT = 0x08,    // prelit colours
};
RwUInt32 RpWorldGetFlags(const RpWorld* world);
// The materials the sectors' triangles index (matIndex); a world read from a
// stream has the material list of its file, each texture looked up with
// RwTextureRead (a texture not found leaves its material untextured).
RwInt32 RpWorldGetNumMaterials(const RpWorld* world);
RpMaterial* RpWorldGetMaterial(const RpWorld* world, RwInt32 index);
// Reads a world chunk (the stream stands at its payload, after
// RwStreamFindChunk(stream, rwID_WORLD, ...)). Null on a bad payload.
RpWorld* RpWorldStreamRead(RwStream* stream);
// Writes the world (sectors, triangles, PVS data) as one rwID_WORLD chunk.
const RpWorld* RpWorldStreamWrite(const RpWorld* world, RwStream* stream);

RpWorld* RpWorldSectorGetWorld(const RpWorldSector* sector);
const RwBBox* RpWorldSectorGetBBox(const RpWorldSector* sector);
RwInt32 RpWorldSectorGetNumTriangles(const RpWorldSector* sector);
RwInt32 RpWorldSectorGetNumVertices(const RpWorldSector* sector);
const RwV3d* RpWorldSectorGetVertices(const RpWorldSector* sector);
const RpTriangle* RpWorldSectorGetTriangles(const RpWorldSector* sector);
// Per-vertex texture coordinates and prelit colours; null when the world
// does not carry them.
const RwTexCoords* RpWorldSectorGetTexCoords(const RpWorldSector* sector);
const RwRGBA* RpWorldSectorGetPreLightColors(const RpWorldSector* sector);
// The kit's own sector rendering: sends the sector's triangles to the
// output device. It is every world's sector render callback until replaced.
RpWorldSector* RpWorldSectorRender(RpWorldSector* sector);

// ---- lights -----------------------------------------------------------------------------------
enum RpLightType {
  rpNALIGHTTYPE = 0,
  rpLIGHTDIRECTIONAL = 1,
  rpLIGHTAMBIENT = 2,
  rpLIGHTPOINT = 0x80,
  rpLIGHTSPOT = 0x81,
  rpLIGHTSPOTSOFT = 0x82,
};

enum RpLightFlag {
  rpLIGHTLIGHTATOMICS = 0x01,
  rpLIGHTLIGHTWORLD = 0x02,
};

// A light of the type: white, flags 0, radius 0, cone angle 0, no frame.
RpLight* RpLightCreate(RwInt32 type);
// Removes the light from its world first; does not destroy its frame.
RwBool RpLightDestroy(RpLight* light);
RpLight* RpLightSetFrame(RpLight* light, RwFrame* frame);
RwFrame* RpLightGetFrame(const RpLight* light);
RpLight* RpLightSetColor(RpLight* light, const RwRGBAReal* color);
const RwRGBAReal* RpLightGetColor(const RpLight* light);
RpLight* RpLightSetFlags(RpLight* light, RwUInt32 flags);
RwUInt32 RpLightGetFlags(const RpLight* light);
RpLight* RpLightSetRadius(RpLight* light, RwReal radius);
RwReal RpLightGetRadius(const RpLight* light);
RpLight* RpLightSetConeAngle(RpLight* light, RwReal angle);
RwReal RpLightGetConeAngle(const RpLight* light);
RwInt32 RpLightGetType(const RpLight* light);
RpWorld* RpLightGetWorld(const RpLight* light);

// ---- geometry and materials ---------------------------------------------------------------
enum RpGeometryFlag {
  rpGEOMETRYTRISTRIP = 0x01,
  rpGEOMETRYPOSITIONS = 0x02,
  rpGEOMETRYTEXTURED = 0x04,
  rpGEOMETRYPRELIT = 0x08,
  rpGEOMETRYNORMALS = 0x10,
  rpGEOMETRYLIGHT = 0x20,
  rpGEOMETRYMODULATEMATERIALCOLOR = 0x40,
};

typedef RpMaterial* (*RpMaterialCallBack)(RpMaterial* material, void* data);

// A geometry of one morph target with room for the vertices and triangles;
// `format` holds RpGeometryFlag bits (prelit colours and texture
// coordinates exist when asked for). Vertices, colours, coordinates and
// triangles are written between RpGeometryLock and RpGeometryUnlock, which
// recomputes the bounding sphere, except after a lock of the prelight
// colours alone (lock mode rpGEOMETRYLOCKPRELIGHT), which cannot move it.
enum { rpGEOMETRYLOCKPRELIGHT = 0x20 };
RpGeometry* RpGeometryCreate(RwInt32 numVertices, RwInt32 numTriangles, RwUInt32 format);
// Drops one reference; the last frees the geometry and its materials'
// references.
RwBool RpGeometryDestroy(RpGeometry* geometry);
RpGeometry* RpGeometryAddRef(RpGeometry* geometry);
RpGeometry* RpGeometryLock(RpGeometry* geometry, RwInt32 lockMode);
RpGeometry* RpGeometryUnlock(RpGeometry* geometry);
RwInt32 RpGeometryGetNumVertices(const RpGeometry* geometry);
RwInt32 RpGeometryGetNumTriangles(const RpGeometry* geometry);
RwUInt32 RpGeometryGetFlags(const RpGeometry* geometry);
RpGeometry* RpGeometrySetFlags(RpGeometry* geometry, RwUInt32 flags);
RpTriangle* RpGeometryGetTriangles(RpGeometry* geometry);
RwRGBA* RpGeometryGetPreLightColors(RpGeometry* geometry);   // null unless prelit
RwTexCoords* RpGeometryGetVertexTexCoords(RpGeometry* geometry);  // null unless textured
RpMorphTarget* RpGeometryGetMorphTarget(RpGeometry* geometry, RwInt32 index);
RwV3d* RpMorphTargetGetVertices(RpMorphTarget* morphTarget);
// Vertex normals (object space), null unless the geometry was created with
// rpGEOMETRYNORMALS.
RwV3d* RpMorphTargetGetVertexNormals(RpMorphTarget* morphTarget);
const RwSphere* RpMorphTargetGetBoundingSphere(const RpMorphTarget* morphTarget);
// Materials: a geometry holds a list; triangles index it.
RwInt32 RpGeometryAddMaterial(RpGeometry* geometry, RpMaterial* material);
RwInt32 RpGeometryGetNumMaterials(const RpGeometry* geometry);
RpMaterial* RpGeometryGetMaterial(const RpGeometry* geometry, RwInt32 index);
RpGeometry* RpGeometryForAllMaterials(RpGeometry* geometry, RpMaterialCallBack callback, void* data);

// A material: white, no texture. Reference counted like geometry.
RpMaterial* RpMaterialCreate();
RwBool RpMaterialDestroy(RpMaterial* material);
RpMaterial* RpMaterialAddRef(RpMaterial* material);
// Takes a reference to the texture (dropping the one to the old texture).
RpMaterial* RpMaterialSetTexture(RpMaterial* material, RwTexture* texture);
RwTexture* RpMaterialGetTexture(const RpMaterial* material);
RpMaterial* RpMaterialSetColor(RpMaterial* material, const RwRGBA* color);
const RwRGBA* RpMaterialGetColor(const RpMaterial* material);

// ---- atomics ------------------------------------------------------------------------------------
enum RpAtomicFlag {
  rpATOMICCOLLISIONTEST = 0x01,
  rpATOMICRENDER = 0x04,
};

typedef RpAtomic* (*RpAtomicCallBackRender)(RpAtomic* atomic);
typedef RpAtomic* (*RpAtomicCallBack)(RpAtomic* atomic, void* data);

// An atomic with no frame and no geometry, flags rpATOMICRENDER |
// rpATOMICCOLLISIONTEST, the kit's own render callback.
RpAtomic* RpAtomicCreate();
// Removes it from its clump first; drops its geometry reference.
RwBool RpAtomicDestroy(RpAtomic* atomic);
RpAtomic* RpAtomicSetFrame(RpAtomic* atomic, RwFrame* frame);
RwFrame* RpAtomicGetFrame(const RpAtomic* atomic);
// Takes a reference to the geometry (dropping the one to the old geometry).
RpAtomic* RpAtomicSetGeometry(RpAtomic* atomic, RpGeometry* geometry, RwUInt32 flags);
RpGeometry* RpAtomicGetGeometry(const RpAtomic* atomic);
RpAtomic* RpAtomicSetFlags(RpAtomic* atomic, RwUInt32 flags);
RwUInt32 RpAtomicGetFlags(const RpAtomic* atomic);
// The object-space sphere: the geometry's, or, without geometry, the
// atomic's own (zero at creation; the caller may write it and it keeps what
// was written).
RwSphere* RpAtomicGetBoundingSphere(RpAtomic* atomic);
// The world-space sphere, refreshed from the frame's LTM.
const RwSphere* RpAtomicGetWorldBoundingSphere(RpAtomic* atomic);
// Null restores the kit's own callback.
RpAtomic* RpAtomicSetRenderCallBack(RpAtomic* atomic, RpAtomicCallBackRender callback);
RpAtomicCallBackRender RpAtomicGetRenderCallBack(const RpAtomic* atomic);
// Calls the atomic's render callback (needs a camera in update).
RpAtomic* RpAtomicRender(RpAtomic* atomic);
RpClump* RpAtomicGetClump(const RpAtomic* atomic);
// The kit's own atomic render callback.
RpAtomic* RpAtomicDefaultRender(RpAtomic* atomic);

// ---- clumps -----------------------------------------------------------------------------------------
typedef RpClump* (*RpClumpCallBack)(RpClump* clump, void* data);

RpClump* RpClumpCreate();
// Destroys the clump's atomics, its frame hierarchy and the clump; removes
// it from its world first.
RwBool RpClumpDestroy(RpClump* clump);
RpClump* RpClumpSetFrame(RpClump* clump, RwFrame* frame);
RwFrame* RpClumpGetFrame(const RpClump* clump);
RpClump* RpClumpAddAtomic(RpClump* clump, RpAtomic* atomic);
RpClump* RpClumpRemoveAtomic(RpClump* clump, RpAtomic* atomic);
RwInt32 RpClumpGetNumAtomics(const RpClump* clump);
// Walks the atomics in the order they were added; stops when the callback
// answers null.
RpClump* RpClumpForAllAtomics(RpClump* clump, RpAtomicCallBack callback, void* data);
// Renders every atomic that has rpATOMICRENDER through its callback.
RpClump* RpClumpRender(RpClump* clump);
// A copy: the frame hierarchy copied, the atomics new (same flags and render
// callbacks) sharing the geometries. Not in any world.
RpClump* RpClumpClone(RpClump* clump);
RpWorld* RpClumpGetWorld(const RpClump* clump);
// Reads a clump chunk (the stream stands at its payload). Materials name
// their textures; each is looked up with RwTextureRead, and a texture that
// cannot be found leaves the material without one.
RpClump* RpClumpStreamRead(RwStream* stream);
// Writes the clump as one rwID_CLUMP chunk.
RpClump* RpClumpStreamWrite(RpClump* clump, RwStream* stream);

// ---- PVS --------------------------------------------------------------------------------------
// The world when it carries PVS data, else null.
RpWorld* RpPVSQuery(RpWorld* world);
RpWorld* RpPVSHook(RpWorld* world);
RpWorld* RpPVSUnhook(RpWorld* world);
RpWorld* RpPVSSetViewPosition(RpWorld* world, const RwV3d* position);
RwBool RpPVSWorldSectorVisible(const RpWorldSector* sector);
RwBool RpPVSAtomicVisible(RpAtomic* atomic);

// ---- collision ----------------------------------------------------------------------------------
// Queries of the collision plug-in over a world's sector triangles. Only
// box queries (rpINTERSECTBOX) are answered: every triangle that overlaps
// the box (touching counts) is passed to the callback, sector by sector in
// sector order and triangle by triangle in file order, with its normal
// (the unit vector along (v1 - v0) x (v2 - v0); zero for a degenerate
// triangle), its first corner as `point`, its index in the sector and
// pointers to its three corners; `distance` is 0. A callback answering null
// ends the query. Other query types call nothing.
enum RpIntersectType {
  rpINTERSECTNONE = 0,
  rpINTERSECTLINE = 1,
  rpINTERSECTPOINT = 2,
  rpINTERSECTSPHERE = 3,
  rpINTERSECTBOX = 4,
  rpINTERSECTATOMIC = 5,
};

struct RpIntersection {
  union {
    RwV3d point;
    RwLine line;
    RwSphere sphere;
    RwBBox box;
    void* object;
  } t;
  RpIntersectType type;
};

struct RpCollisionTriangle {
  RwV3d normal;
  RwV3d point;
  RwInt32 index;
  RwV3d* vertices[3];
};

typedef RpCollisionTriangle* (*RpIntersectionCallBackWorldTriangle)(RpIntersection* intersection,
                                                                     RpWorldSector* sector,
                                                                     RpCollisionTriangle* triangle,
                                                                     RwReal distance, void* data);

// Null for a null world, intersection or callback; else the world.
RpWorld* RpCollisionWorldForAllIntersections(RpWorld* world, RpIntersection* intersection,
                                             RpIntersectionCallBackWorldTriangle callback, void* data);

// ---- host side -----------------------------------------------------------------------------------
namespace rwhost {

// Builds a world of `count` sectors over the given boxes (the world's box is
// their union), each sector with no triangles. Null when count is not 1 to
// 4096.
RpWorld* worldCreateWithSectors(const RwBBox* sectorBoxes, int count);
RpWorldSector* worldSector(RpWorld* world, int index);
int worldSectorIndex(const RpWorldSector* sector);
// Gives the world PVS data (all sectors invisible from each other, each
// visible from itself) when it has none, then marks `to` visible from
// `from`.
void worldSetSectorVisible(RpWorld* world, int from, int to, bool visible);
// Sets the triangles of a sector (vertices copied).
bool worldSectorSetTriangles(RpWorldSector* sector, const RwV3d* vertices, int numVertices,
                             const RpTriangle* triangles, int numTriangles);
RwCamera* worldCamera(const RpWorld* world, int index);  // null past the end
int worldCameraCount(const RpWorld* world);
RpLight* worldLight(const RpWorld* world, int index);
RpWorld* cameraWorld(const RwCamera* camera);
bool pvsHooked(const RpWorld* world);
// Plug-ins of this family attached since RwEngineInit (bits of the enum).
enum : unsigned {
  kPluginDMorph = 1u << 8,
  kPluginParticles = 1u << 9,
  kPluginPVS = 1u << 10,
  kPluginCollision = 1u << 11,
};
unsigned worldPlugins();

}  // namespace rwhost
