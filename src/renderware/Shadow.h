// Shadow: one character's soft projected shadow.
//
// How it works. Each frame the character's shadow clump is rendered, from
// the direction of the character's shadow light, into a small texture (the
// shadow raster, 2^index pixels square, 16-bit 1555 camera texture) by an
// orthographic shadow camera centred on the clump's bounding sphere. Then
// the world's collision triangles inside a box below the character are
// found, projected into that camera's view to get texture coordinates, and
// drawn again through immediate mode with the raster as texture, blended so
// that the silhouette darkens what lies beneath.
//
// Projection: with r = 1.1 x the clump's bounding radius (the view window),
// a world point at camera-space (x, y, z) maps to u = 0.5 - 0.5 x / r,
// v = 0.5 - 0.5 y / r and depth z / (fade + r), which is 1 at the shadow's
// centre when the fade distance is 0 (the camera stands r behind the centre
// against the light).
//
// Triangle culling, per world triangle: skipped when it faces away from the
// light (normal . light > 0; edge-on is drawn), when all three corners lie
// at depths below rangeZ (1.3), when all lie at depth below 0, or all left
// of, right of, above or below the view window. Drawn triangles are lifted
// 2 units along their normal and collected in one shared buffer of 1500
// vertices, drawn whenever it is full and at the end.
//
// Colour: every vertex has the same value in red, green, blue and alpha:
// 255 x |strength| (clamped to 0..255, truncated), times (1 - depth^2) and
// never below 0 when fading. A positive strength darkens with inverse
// source-alpha destination blending, a negative one with source-alpha.
//
// The world. Shadows fall on the main scene's world (scene 0 of the
// RenderWare layer) as it is at each update and render: when a zone's world
// replaces another, the shadow camera moves into the new world; without a
// world nothing is drawn. A clump with a bounding radius of 0 draws nothing.
//
// The common raster. Shadows created with useCommonRaster share one raster,
// made at the first such shadow's resolution and destroyed when its last
// user's shadow is destroyed; a new one is made by the next user.
//
// The old build (QUIMBLES_VARIANT_OLD) renders the character's own clump
// into a 32-bit camera-texture raster (type 0x505) and can smooth that
// raster before it is projected, with an image-processing camera drawing
// immediate-mode quads into rasters (ShadowOld.cpp): with ShadowAA a
// half-size resampling (bilinear filtering of the full raster into one of
// half the size averages each 2 x 2 block), then ShadowBlur passes, each
// drawing the raster into a second one shifted half a texel and back
// (bilinear filtering averages neighbouring texels twice). One directional
// light, the class's, casts every shadow; there is no shared raster.
//
// Main thread only; the vertex buffer is shared by all shadows and used
// only inside one ShadowRender at a time.
#pragma once
#include "rwimmediate.h"
#include "rwtypes.h"
#include "rwworld.h"

class SceneEntity;
class Shadow;
struct RwCamera;
struct RwRaster;
struct RpClump;
struct RpLight;
struct RpCollisionTriangle;
struct RpWorldSector;

// The per-triangle callback of ShadowRender's collision query (below).
RpCollisionTriangle* ShadowRenderTriangleCB(RpIntersection* intersection, RpWorldSector* sector,
                                            RpCollisionTriangle* triangle, RwReal distance, void* data);

class Shadow {
 public:
  static constexpr int kBufferVertices = 1500;
  static constexpr int kFlushAt = 1498;

  Shadow();
  ~Shadow() {}

  // Records the main scene's world (scene 0) for the shadows of the level.
  static void InitShadows();

#if defined(QUIMBLES_VARIANT_OLD)
  // Sets the shadow up for an actor (a character entity); a null actor
  // changes nothing. The actor's clump and light are read through the
  // installed ActorReader, then InitFromClump runs.
  void Init(SceneEntity* actor, int resolutionIndex, float zoneRadius, float strength, int renderFlag);
#else
  // Sets the shadow up for an actor (a character entity): without one fails
  // the assertion "Invalid actor for shadow initialization\n" and does
  // nothing. The actor's shadow clump and shadow light are read by the
  // character entity's accessors (through the installed ActorReader), then
  // InitFromClump runs.
  void Init(SceneEntity* actor, int resolutionIndex, float zoneRadius, float strength, int renderFlag,
            bool useCommonRaster);
#endif

  // Reads an actor's shadow clump and the light of its shadow light, each
  // null when it has none. The characters live above this layer: their
  // class installs its reader when the program starts. Without a reader, or
  // for an actor that is no character, both are null and the shadow stays
  // inactive.
  typedef void (*ActorReader)(SceneEntity* actor, RpClump** clump, RpLight** light);
  static void setActorReader(ActorReader reader) { s_actorReader = reader; }
#if defined(QUIMBLES_VARIANT_OLD)
  // The steps after the actor's accessors: stores the settings and the
  // clump, makes a light given the class's light (a null one leaves the
  // class's as it is), and takes the clump's first atomic's bounding sphere,
  // its centre carried by the clump frame's matrix into the world sphere.
  void InitFromClump(RpClump* clump, RpLight* light, int resolutionIndex, float zoneRadius, float strength,
                     int renderFlag);
  // The light's owner lets it go: the class forgets it when it is the
  // class's light.
  static void forgetLight(const RpLight* light);

  // One immediate-mode triangle strip over the camera now in update: the
  // corners (x1, y1), (x1, y2), (x2, y1), (x2, y2) at screen depth z with
  // rhw recipZ, opaque white, texture coordinates 0..1 shifted by uvOffset
  // on both axes. True.
  static bool Im2DRenderQuad(RwReal x1, RwReal y1, RwReal x2, RwReal y2, RwReal z, RwReal recipZ,
                             RwReal uvOffset);
  // Draws `source` over the whole of `destination` through `camera`
  // (replacing, z test off, filter linear), then leaves the camera without
  // a raster. True.
  static bool ShadowRasterResample(RwRaster* destination, RwRaster* source, RwCamera* camera);
  // `passes` times: `raster` into `temp` shifted +half a texel, then `temp`
  // back into `raster` shifted -half a texel; zero passes leave the raster
  // as it is. A half whose camera update cannot begin is skipped, the
  // other half still runs. Leaves the camera without a raster. True.
  static bool ShadowRasterBlur(RwRaster* raster, RwRaster* temp, RwCamera* camera, RwUInt32 passes);
#else
  // The steps after the actor's accessors: stores the settings, the clump and
  // the light (either may be null: the shadow then stays inactive), and takes
  // the clump's first atomic's bounding sphere, its centre carried by the
  // clump frame's matrix into the world sphere.
  void InitFromClump(RpClump* clump, RpLight* light, int resolutionIndex, float zoneRadius, float strength,
                     int renderFlag, bool useCommonRaster);
#endif

  // Creates the camera and raster; true when done or when there is nothing
  // to set up (no light or clump). A failure releases what it made.
  bool SetupShadow();
  // Per frame, before rendering: sets up on the first call, then follows the
  // clump and renders it into the raster.
  void UpdateShadow();
  // Per frame after the world: draws the shadow on the world's triangles.
  void RenderShadow();
  // Removes and destroys the camera, the shadow's own raster (and the common
  // raster with its last user); the next update sets up again.
  void DestroyShadow();

  RwCamera* ShadowCameraCreate(RwInt32 size);
  void ShadowCameraDestroy(RwCamera* camera);
  void ShadowCameraSetFrustum(RwCamera* camera, RwReal radius);
  void ShadowCameraSetLight(RwCamera* camera, RpLight* light);
  void ShadowCameraSetCenter(RwCamera* camera, RwV3d* centre);
  void ShadowCameraUpdate(RwCamera* camera, RpClump* clump);
  RwRaster* ShadowRasterCreate(RwInt32 size);
  void ShadowRasterDestroy(RwRaster* raster);
  bool ShadowRender(RwCamera* camera, RwRaster* raster, RpWorld* world, RwReal strength, RwReal fadeDistance);

  // Read-only views (tests and the character).
  bool isSetUp() const { return m_ShadowCameraInit; }
  RwCamera* getCamera() const { return ShadowCamera; }
  RwRaster* getRenderRaster() const { return ShadowRenderRaster; }
  const RpIntersection& getZone() const { return m_ShadowZone; }
  const RwSphere& getWorldSphere() const { return ClumpWorldBoundingSphere; }
  static RpWorld* getShadowWorld() { return m_ShadowWorld; }
  // Batches the last ShadowRender drew because the buffer was full.
  static int getFlushCount() { return s_flushCount; }

#if defined(QUIMBLES_VARIANT_OLD)
  // The size of the image-processing camera and of the AA and temporary
  // rasters: half the camera raster's with ShadowAA, else the same.
  RwInt32 processingSize() const;

  bool m_ShadowCameraInit;
  RwCamera* ShadowCamera;
  RwRaster* ShadowCameraRaster;
  RwCamera* ShadowIPCamera;
  RwRaster* ShadowRasterAA;
  RwRaster* ShadowRasterTemp;
  RwRaster* ShadowRenderRaster;
  int ShadowEnabled;
  int ShadowResolutionIndex;
  int ShadowBlur;  // blur passes
  int ShadowAA;    // half-size resampling on
  float ShadowZoneRadius;
  float ShadowStrength;
  int ShadowFade;
  RpClump* m_ShadowClump;
  int m_RenderFlag;
  RpIntersection m_ShadowZone;
  RwSphere ClumpBoundingSphere;
  RwSphere ClumpWorldBoundingSphere;

  // The light that casts every shadow.
  static RpLight* m_DirectionalLight;
#else
  static RwRaster* getCommonRaster() { return ShadowCameraRasterDefault; }

  float ShadowStrength;
  bool m_useCommonRaster;
  bool m_ShadowCameraInit;
  RwCamera* ShadowCamera;
  RwRaster* ShadowCameraRaster;
  RwRaster* ShadowRenderRaster;
  int ShadowResolutionIndex;
  float ShadowZoneRadius;
  RpLight* m_DirectionalLight;
  RpClump* m_ShadowClump;
  RpIntersection m_ShadowZone;
  RwSphere ClumpBoundingSphere;
  RwSphere ClumpWorldBoundingSphere;

  static RwRaster* ShadowCameraRasterDefault;
#endif

  static RpWorld* m_ShadowWorld;
  static RwIm3DVertex Im3DBuffer[kBufferVertices];
  static int Im3DBufferPos;
  static float rangeZ;

 private:
  // Keeps the camera in the main scene's current world; false without one.
  bool followWorld();
  // The shadow camera of `size` pixels for the directional light, its
  // frustum 1.1 x `radius` round the clump's world centre, in the world;
  // false (no camera) when it cannot be made.
  bool startShadowCamera(RwInt32 size, RwReal radius);
  // The camera to the clump's current world centre, and the clump drawn.
  void followClump();
  // The shadow camera destroyed, if there is one.
  void stopShadowCamera();
#if !defined(QUIMBLES_VARIANT_OLD)
  // Forgets this shadow's use of the common raster.
  void releaseCommonRaster();
#endif

  friend RpCollisionTriangle* ShadowRenderTriangleCB(RpIntersection*, RpWorldSector*, RpCollisionTriangle*, RwReal,
                                                     void*);

#if !defined(QUIMBLES_VARIANT_OLD)
  int m_enabled;
  int m_renderFlag;
  bool m_holdsCommonRaster;
  static int s_commonRasterUsers;
#endif
  static int s_flushCount;
  static ActorReader s_actorReader;
};

// The two forms' layouts on this 64-bit host.
#if defined(QUIMBLES_VARIANT_OLD)
static_assert(sizeof(Shadow) == 168, "the old build's Shadow");
#else
static_assert(sizeof(Shadow) == 136, "the reference build's Shadow");
#endif

// Loads the console's dither matrix: the standard 4 x 4 matrix
// 0x6071243571603524 when on, zero offsets when off, through one local GS
// packet; false when the packet cannot be opened.
bool ditherOn(int on);
