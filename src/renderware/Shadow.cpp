/*
 * Casts a character's shadow by drawing its clump into a small texture from the light's direction,
 * then redrawing nearby world triangles with that texture to darken them. Init stores the clump,
 * light and settings; UpdateShadow builds the camera and raster on its first successful call and
 * refreshes the texture on later ones; RenderShadow projects it; DestroyShadow releases it all.
 * m_ShadowCameraInit is the gate between these stages. ShadowRender hands its projection and
 * colour to ShadowRenderTriangleCB through a RenderContext, and both fill and drain one static
 * vertex buffer, so two renders must not overlap.
 */
#include "Shadow.h"

#include <cstdint>

#include "RWScene.h"
#include "RWWrapper.h"
#include "ZCore.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwimmediate.h"
#include "rwsky.h"

// Refreshed by followWorld on updates and renders, so it turns null again as soon as the main
// scene has no world.
RpWorld* Shadow::m_ShadowWorld = nullptr;
#if !defined(QUIMBLES_VARIANT_OLD)
RwRaster* Shadow::ShadowCameraRasterDefault = nullptr;
// Counts the shadows whose m_holdsCommonRaster is set; the common raster lives while this is above
// zero.
int Shadow::s_commonRasterUsers = 0;
#endif
RwIm3DVertex Shadow::Im3DBuffer[Shadow::kBufferVertices];
int Shadow::Im3DBufferPos = 0;
// Depth in units of the projection, not world units. With no fade and a view window of 11, depth
// 1.3 lies 14.3 from the camera, which is 3.3 beyond the clump's centre.
float Shadow::rangeZ = 1.3f;
int Shadow::s_flushCount = 0;
Shadow::ActorReader Shadow::s_actorReader = nullptr;

namespace {

constexpr RwUInt32 kTransformFlags = rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | rwIM3D_VERTEXUV;  // 0x19
constexpr uint64_t kDitherMatrix = 0x6071243571603524ull;
constexpr uint64_t kDimx = 0x44;

// What the triangle callback needs of one ShadowRender.
struct RenderContext {
  // World space straight to texture u, v and depth, so the callback needs one transform per
  // corner.
  RwMatrix projection;
  RwV3d light;  // the camera's at vector
  int vertexAlpha;
  bool fading;
};

// RwRenderStateSet takes its values as void pointers, so enum and boolean values are widened and
// cast here.
void* value(uintptr_t v) { return reinterpret_cast<void*>(v); }

// Yields null when the wrapper, the scene or its world does not exist yet; callers treat that as
// nothing to draw on.
RpWorld* mainWorld() {
  RWWrapper* wrapper = RWWrapper::existingInstance();
  RWScene* scene = wrapper ? wrapper->getRWScene(0) : nullptr;
  return scene ? scene->getWorld() : nullptr;
}

// Draws the buffered vertices and empties the buffer.
void flushBuffer() {
  // The null matrix means the vertices are already in world space. RwIm3DEnd may only follow a
  // successful transform, so a failed one skips both calls and the batch is dropped, while the
  // position is still reset to keep the buffer from overrunning.
  if (Shadow::Im3DBufferPos > 0 &&
      RwIm3DTransform(Shadow::Im3DBuffer, static_cast<RwUInt32>(Shadow::Im3DBufferPos), nullptr, kTransformFlags)) {
    RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
    RwIm3DEnd();
  }
  Shadow::Im3DBufferPos = 0;
}

}  // namespace

#if !defined(QUIMBLES_VARIANT_OLD)
// Makes no RenderWare objects. The destructor frees none either, so the owner must call
// DestroyShadow before letting the shadow go.
Shadow::Shadow()
    : ShadowStrength(0.6f),
      m_useCommonRaster(false),
      m_ShadowCameraInit(false),
      ShadowCamera(nullptr),
      ShadowCameraRaster(nullptr),
      ShadowRenderRaster(nullptr),
      ShadowResolutionIndex(7),
      ShadowZoneRadius(200.0f),
      m_DirectionalLight(nullptr),
      m_ShadowClump(nullptr),
      m_ShadowZone{},
      ClumpBoundingSphere{},
      ClumpWorldBoundingSphere{},
      m_enabled(1),
      m_renderFlag(0),
      m_holdsCommonRaster(false) {
  m_ShadowZone.type = rpINTERSECTBOX;
}

void Shadow::Init(SceneEntity* actor, int resolutionIndex, float zoneRadius, float strength, int renderFlag,
                  bool useCommonRaster) {
  ZASSERT(actor, "Invalid actor for shadow initialization\n");
  if (!actor) return;
  // The actor is a character: its shadow clump and its shadow light's light.
  // Anything else (or a character without a light) leaves the shadow
  // inactive.
  RpClump* clump = nullptr;
  RpLight* light = nullptr;
  if (s_actorReader) s_actorReader(actor, &clump, &light);
  InitFromClump(clump, light, resolutionIndex, zoneRadius, strength, renderFlag, useCommonRaster);
}

// Touches neither camera nor raster. Resolution, light direction and frustum are taken from these
// fields during setup, so on a shadow already set up, new values for them need DestroyShadow
// first.
void Shadow::InitFromClump(RpClump* clump, RpLight* light, int resolutionIndex, float zoneRadius, float strength,
                           int renderFlag, bool useCommonRaster) {
  ShadowResolutionIndex = resolutionIndex;
  ShadowZoneRadius = zoneRadius;
  ShadowStrength = strength;
  m_renderFlag = renderFlag;
  m_useCommonRaster = useCommonRaster;
  m_ShadowClump = clump;
  m_DirectionalLight = light;
  // Without a clump or an atomic the radius stays 0, which later makes the view window 0 and
  // ShadowRender return early.
  ClumpBoundingSphere = RwSphere{};
  if (clump) {
    RpAtomic* first = nullptr;
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* atomic, void* data) -> RpAtomic* {
          *static_cast<RpAtomic**>(data) = atomic;
          // Returning null ends the enumeration, so just the first atomic is taken.
          return nullptr;
        },
        &first);
    if (first) ClumpBoundingSphere = *RpAtomicGetBoundingSphere(first);
  }
  // The copy supplies the radius and, for a clump without a frame, the centre. The transform below
  // replaces only the centre, so scaling in the frame does not change the radius.
  ClumpWorldBoundingSphere = ClumpBoundingSphere;
  if (clump && RpClumpGetFrame(clump))
    RwV3dTransformPoints(&ClumpWorldBoundingSphere.center, &ClumpBoundingSphere.center, 1,
                         RwFrameGetLTM(RpClumpGetFrame(clump)));
}
#endif

void Shadow::InitShadows() { m_ShadowWorld = mainWorld(); }

// ---- camera and raster ------------------------------------------------------------------------------

RwCamera* Shadow::ShadowCameraCreate(RwInt32 size) {
  RwCamera* camera = RwCameraCreate();
  if (!camera) return nullptr;
  RwFrame* frame = RwFrameCreate();
  // The z raster must match the colour raster in size; SetupShadow passes the same size for both
  // when the shadow owns its raster.
  RwRaster* zRaster = RwRasterCreate(size, size, 0, rwRASTERTYPEZBUFFER);
  // Either allocation may fail alone, so whatever was made is released before returning null.
  if (!frame || !zRaster) {
    if (frame) RwFrameDestroy(frame);
    if (zRaster) RwRasterDestroy(zRaster);
    RwCameraDestroy(camera);
    return nullptr;
  }
  RwCameraSetFrame(camera, frame);
  RwCameraSetZRaster(camera, zRaster);
  RwCameraSetProjection(camera, rwPARALLEL);
  return camera;
}

// Undoes ShadowCameraCreate in reverse: out of the world first, then each attached object is
// detached before it is destroyed, so the camera never points at freed memory. The caller must
// clear its own pointer.
void Shadow::ShadowCameraDestroy(RwCamera* camera) {
  if (!camera) return;
  if (RpWorld* world = rwhost::cameraWorld(camera)) RpWorldRemoveCamera(world, camera);
  RwCameraSetRaster(camera, nullptr);  // the colour raster is not the camera's
  if (RwRaster* zRaster = RwCameraGetZRaster(camera)) {
    RwCameraSetZRaster(camera, nullptr);
    RwRasterDestroy(zRaster);
  }
  if (RwFrame* frame = RwCameraGetFrame(camera)) {
    RwCameraSetFrame(camera, nullptr);
    RwFrameDestroy(frame);
  }
  RwCameraDestroy(camera);
}

// A radius of 11 gives a window of 11 each way, a far plane at 22 and a near plane at 0.011.
// ShadowCameraSetCenter derives the camera's distance from this far plane.
void Shadow::ShadowCameraSetFrustum(RwCamera* camera, RwReal radius) {
  const RwV2d window = {radius, radius};
  RwCameraSetViewWindow(camera, &window);
  RwCameraSetFarClipPlane(camera, 2.0f * radius);
  RwCameraSetNearClipPlane(camera, 0.001f * radius);
}

// Copies the orientation only and leaves the position to ShadowCameraSetCenter. It runs once per
// setup, from startShadowCamera.
void Shadow::ShadowCameraSetLight(RwCamera* camera, RpLight* light) {
  RwFrame* frame = RwCameraGetFrame(camera);
  const RwMatrix* lightMatrix = RwFrameGetLTM(RpLightGetFrame(light));
  RwMatrix* matrix = RwFrameGetMatrix(frame);
  matrix->right = lightMatrix->right;
  matrix->up = lightMatrix->up;
  matrix->at = lightMatrix->at;
  RwMatrixUpdate(matrix);
  RwFrameUpdateObjects(frame);
}

// Steps back from the centre by half the far plane along the view direction, which puts the clump
// midway in the depth range. The light and frustum must therefore be set first. With a far plane
// of 22 the camera stands 11 behind the centre.
void Shadow::ShadowCameraSetCenter(RwCamera* camera, RwV3d* centre) {
  RwFrame* frame = RwCameraGetFrame(camera);
  RwMatrix* matrix = RwFrameGetMatrix(frame);
  RwV3d back;
  RwV3dScale(&back, &matrix->at, 0.5f * RwCameraGetFarClipPlane(camera));
  RwV3dSub(&matrix->pos, centre, &back);
  RwMatrixUpdate(matrix);
  RwFrameUpdateObjects(frame);
}

void Shadow::ShadowCameraUpdate(RwCamera* camera, RpClump* clump) {
  // Alpha 0 is what matters: texels the clump does not cover then leave the world unchanged under
  // the inverse source-alpha blend.
  const RwRGBA clear = {255, 255, 255, 0};
  RwCameraClear(camera, &clear, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  if (RwCameraBeginUpdate(camera)) {
    RpClumpRender(clump);
    RwCameraEndUpdate(camera);
  }
}

#if !defined(QUIMBLES_VARIANT_OLD)
RwRaster* Shadow::ShadowRasterCreate(RwInt32 size) {
  RwRaster* raster = RwRasterCreate(size, size, 16, rwRASTERTYPECAMERATEXTURE | rwRASTERFORMAT1555);
  // The picture is drawn by the hardware into video memory, so the lock keeps the texture cache
  // from reusing that space before the shadow is projected.
  if (raster) RpSkyTexCacheRasterLock(raster, TRUE);
  return raster;
}
#endif

void Shadow::ShadowRasterDestroy(RwRaster* raster) {
  // DestroyShadow relies on null being accepted, since a shadow using the common raster has none
  // of its own.
  if (!raster) return;
  RpSkyTexCacheRasterLock(raster, FALSE);
  RwRasterDestroy(raster);
}

#if !defined(QUIMBLES_VARIANT_OLD)
void Shadow::releaseCommonRaster() {
  // The flag makes a repeated DestroyShadow harmless to the count. With two users the count goes
  // from 2 to 1 and the raster stays; the second release reaches 0 and destroys it.
  if (!m_holdsCommonRaster) return;
  m_holdsCommonRaster = false;
  if (--s_commonRasterUsers == 0) {
    ShadowRasterDestroy(ShadowCameraRasterDefault);
    ShadowCameraRasterDefault = nullptr;
  }
}
#endif

bool Shadow::followWorld() {
  RpWorld* world = mainWorld();
  m_ShadowWorld = world;
  // The comparison avoids adding the camera again on each frame while the world stays the same.
  if (ShadowCamera && world && rwhost::cameraWorld(ShadowCamera) != world) RpWorldAddCamera(world, ShadowCamera);
  return world != nullptr;
}

bool Shadow::startShadowCamera(RwInt32 size, RwReal radius) {
  ShadowCamera = ShadowCameraCreate(size);
  if (!ShadowCamera) return false;
  ShadowCameraSetLight(ShadowCamera, m_DirectionalLight);
  // The extra tenth leaves a clear border round the silhouette. In a 128-pixel raster the sphere
  // reaches about 58 of the 64 texels from centre to edge, so clamped texture coordinates repeat
  // empty texels rather than smearing the shadow.
  ShadowCameraSetFrustum(ShadowCamera, 1.1f * radius);
  ShadowCameraSetCenter(ShadowCamera, &ClumpWorldBoundingSphere.center);
  followWorld();
  return true;
}

// Needs a camera and a clump with a frame, and the camera's raster attached. The camera is moved
// before the clump is drawn, so the picture matches the position RenderShadow projects from.
void Shadow::followClump() {
  followWorld();
  RwV3dTransformPoints(&ClumpWorldBoundingSphere.center, &ClumpBoundingSphere.center, 1,
                       RwFrameGetLTM(RpClumpGetFrame(m_ShadowClump)));
  ShadowCameraSetCenter(ShadowCamera, &ClumpWorldBoundingSphere.center);
  ShadowCameraUpdate(ShadowCamera, m_ShadowClump);
}

void Shadow::stopShadowCamera() {
  if (ShadowCamera) {
    ShadowCameraDestroy(ShadowCamera);
    ShadowCamera = nullptr;
  }
}

// ---- per frame --------------------------------------------------------------------------------------

#if !defined(QUIMBLES_VARIANT_OLD)
bool Shadow::SetupShadow() {
  // True here does not mean set up: m_ShadowCameraInit stays false, so each UpdateShadow tries
  // again until a clump and a light are given.
  if (!m_DirectionalLight || !m_ShadowClump) return true;
  // Index 7 gives 128 pixels a side.
  const RwInt32 size = 1 << ShadowResolutionIndex;
  if (!startShadowCamera(size, ClumpBoundingSphere.radius)) return false;

  RwRaster* raster = nullptr;
  if (m_useCommonRaster) {
    if (!ShadowCameraRasterDefault) ShadowCameraRasterDefault = ShadowRasterCreate(size);
    raster = ShadowCameraRasterDefault;
    if (raster) {
      // Flag and count change together, and only once a raster exists, so a failed creation leaves
      // nothing to release.
      m_holdsCommonRaster = true;
      ++s_commonRasterUsers;
    }
  } else {
    raster = ShadowCameraRaster = ShadowRasterCreate(size);
  }
  if (!raster) {
    // Without its raster the camera is useless; dropping it lets the next update start over
    // without leaking one.
    ShadowCameraDestroy(ShadowCamera);
    ShadowCamera = nullptr;
    return false;
  }
  RwCameraSetRaster(ShadowCamera, raster);
  m_ShadowCameraInit = true;
  return true;
}

void Shadow::UpdateShadow() {
  if (!m_ShadowCameraInit) {
    // The setup call draws nothing and leaves ShadowRenderRaster null, so the shadow first appears
    // after the following update.
    SetupShadow();
    return;
  }
  // Clears and redraws the raster. Shadows sharing the common raster overwrite each other here, so
  // each must be rendered before the next one updates.
  followClump();
  ShadowRenderRaster = m_useCommonRaster ? ShadowCameraRasterDefault : ShadowCameraRaster;
}
#endif

void Shadow::RenderShadow() {
  if (!m_ShadowCameraInit || !m_DirectionalLight) return;
  if (!followWorld() || !ShadowRenderRaster) return;
  // Zero dither offsets are in force while the shadow is blended; the matrix is loaded again
  // below, even when ShadowRender draws nothing.
  ditherOn(0);
  const RwSphere& s = ClumpWorldBoundingSphere;
  RwBBox& box = m_ShadowZone.t.box;
  m_ShadowZone.type = rpINTERSECTBOX;
  box.inf = {s.center.x - s.radius, s.center.y - s.radius, s.center.z - s.radius};
  box.sup = {s.center.x + s.radius, s.center.y + s.radius, s.center.z + s.radius};
  // Stretches the sphere's box along the light, moving only the side the light points to on each
  // axis. For a unit sphere at the origin, direction (0.6, 0, -0.8) and zone radius 200, the shift
  // is (120, 0, -160) and the box runs from (-1, -1, -161) to (121, 1, 1).
  RwV3d d;
  RwV3dScale(&d, &RwFrameGetLTM(RwCameraGetFrame(ShadowCamera))->at, ShadowZoneRadius);
  (d.x > 0.0f ? box.sup.x : box.inf.x) += d.x;
  (d.y > 0.0f ? box.sup.y : box.inf.y) += d.y;
  (d.z > 0.0f ? box.sup.z : box.inf.z) += d.z;
  ShadowRender(ShadowCamera, ShadowRenderRaster, m_ShadowWorld, ShadowStrength, 0.0f);
  ditherOn(1);
}

#if !defined(QUIMBLES_VARIANT_OLD)
void Shadow::DestroyShadow() {
  // The camera goes before the rasters, so it is detached from its colour raster before that
  // raster is destroyed.
  stopShadowCamera();
  ShadowRasterDestroy(ShadowCameraRaster);
  ShadowCameraRaster = nullptr;
  releaseCommonRaster();
  ShadowRenderRaster = nullptr;
  m_ShadowCameraInit = false;
}
#endif

// ---- drawing ------------------------------------------------------------------------------------------

bool Shadow::ShadowRender(RwCamera* camera, RwRaster* raster, RpWorld* world, RwReal strength, RwReal fadeDistance) {
  // Reset ahead of the early return, so the count describes this call even when nothing is drawn.
  s_flushCount = 0;
  const RwReal r = RwCameraGetViewWindow(camera)->x;
  if (!world || !(r > 0.0f)) return false;  // nothing to fall on, or a clump without size
  // World triangles can be large and cross the screen's edges, so true clipping is selected for
  // them and switched off again at the end.
  RpSkySelectTrueTLClipper(TRUE);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
  RwRenderStateSet(rwRENDERSTATETEXTUREADDRESS, value(rwTEXTUREADDRESSCLAMP));
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, value(TRUE));
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, value(rwFILTERLINEAR));
  // The texture's colour adds nothing; its alpha, scaled by the vertex alpha, only decides how
  // much of the existing pixel remains.
  RwRenderStateSet(rwRENDERSTATESRCBLEND, value(rwBLENDZERO));
  if (strength < 0.0f) {
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, value(rwBLENDSRCALPHA));
    // The sign has now chosen the blend, and the magnitude alone sets the vertex alpha.
    strength = -strength;
  } else {
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, value(rwBLENDINVSRCALPHA));
  }

  RenderContext context;
  const RwMatrix* ltm = RwFrameGetLTM(RwCameraGetFrame(camera));
  context.light = ltm->at;
  RwMatrixInvert(&context.projection, ltm);
  // With r = 2 and no fade, x = -2 becomes 0.5 and x = 2 becomes -0.5, which the translation turns
  // into u = 1 and u = 0. With a fade distance of 6, depth 1 lies 8 from the camera, 6 beyond the
  // centre.
  const RwV3d scale = {-0.5f / r, -0.5f / r, 1.0f / (fadeDistance + r)};
  // Scale must come before translation; the other way round the half-texture offset would be
  // scaled too.
  RwMatrixScale(&context.projection, &scale, rwCOMBINEPOSTCONCAT);
  const RwV3d half = {0.5f, 0.5f, 0.0f};
  RwMatrixTranslate(&context.projection, &half, rwCOMBINEPOSTCONCAT);
  // The default strength of 0.6 gives 153. Clamping comes before the conversion so the value fits
  // the byte it is stored in.
  const float alpha = 255.0f * strength;
  context.vertexAlpha = alpha >= 255.0f ? 255 : alpha <= 0.0f ? 0 : static_cast<int>(alpha);
  context.fading = fadeDistance > 0.0f;
  Im3DBufferPos = 0;

  RpCollisionWorldForAllIntersections(world, &m_ShadowZone, ShadowRenderTriangleCB, &context);
  // Draws the remainder, which must happen before the blend states are put back.
  flushBuffer();

  // Puts back ordinary alpha blending for whatever is drawn next.
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, value(rwBLENDINVSRCALPHA));
  RwRenderStateSet(rwRENDERSTATESRCBLEND, value(rwBLENDSRCALPHA));
  RpSkySelectTrueTLClipper(FALSE);
  return true;
}

// Returns the triangle in each case, skipped or drawn, because a null return would end the
// collision query.
RpCollisionTriangle* ShadowRenderTriangleCB(RpIntersection* /*intersection*/, RpWorldSector* /*sector*/,
                                            RpCollisionTriangle* triangle, RwReal /*distance*/, void* data) {
  const RenderContext& c = *static_cast<const RenderContext*>(data);
  if (RwV3dDotProduct(&triangle->normal, &c.light) > 0.0f) return triangle;  // faces away from the light
  RwV3d corners[3] = {*triangle->vertices[0], *triangle->vertices[1], *triangle->vertices[2]};
  RwV3d p[3];
  RwV3dTransformPoints(p, corners, 3, &c.projection);
  const float range = Shadow::rangeZ;
  if (p[0].z < range && p[1].z < range && p[2].z < range) return triangle;
  // A triangle is dropped only when all its corners lie past the same edge, so one that spans the
  // window with every corner outside is still drawn.
  if ((p[0].z < 0.0f && p[1].z < 0.0f && p[2].z < 0.0f) || (p[0].x < 0.0f && p[1].x < 0.0f && p[2].x < 0.0f) ||
      (p[0].x > 1.0f && p[1].x > 1.0f && p[2].x > 1.0f) || (p[0].y < 0.0f && p[1].y < 0.0f && p[2].y < 0.0f) ||
      (p[0].y > 1.0f && p[1].y > 1.0f && p[2].y > 1.0f))
    return triangle;
  // The position moves in threes, so 1497 still has room for a triangle and 1500 triggers the
  // flush. For 1200 triangles this happens twice, and ShadowRender's last flush draws the
  // remaining 200.
  if (Shadow::Im3DBufferPos >= Shadow::kFlushAt) {
    flushBuffer();
    ++Shadow::s_flushCount;
  }
  // Raises the copy off the surface it duplicates, so the two do not fight in the z buffer.
  // Texture coordinates come from the unlifted corners, so the lift does not shift the shadow.
  RwV3d lift;
  RwV3dScale(&lift, &triangle->normal, 2.0f);
  for (int i = 0; i < 3; ++i) {
    RwIm3DVertex& v = Shadow::Im3DBuffer[Shadow::Im3DBufferPos++];
    RwV3d at;
    RwV3dAdd(&at, &corners[i], &lift);
    RwIm3DVertexSetPos(&v, at.x, at.y, at.z);
    RwIm3DVertexSetNormal(&v, triangle->normal.x, triangle->normal.y, triangle->normal.z);
    RwIm3DVertexSetU(&v, p[i].x);
    RwIm3DVertexSetV(&v, p[i].y);
    int shade = c.vertexAlpha;
    if (c.fading) {
      // At depth 0.5 the factor is 0.75, so a vertex alpha of 153 becomes 114. Beyond depth 1 the
      // factor is negative and the shade is held at 0, which would otherwise wrap in the byte cast
      // below.
      const float f = 1.0f - p[i].z * p[i].z;
      shade = f > 0.0f ? static_cast<int>(f * static_cast<float>(c.vertexAlpha)) : 0;
    }
    const RwUInt8 s = static_cast<RwUInt8>(shade);
    RwIm3DVertexSetRGBA(&v, s, s, s, s);
  }
  return triangle;
}

bool ditherOn(int on) {
  uint64_t* packet = sweOpenLocalPkt(SWE_LPS_CONT, 2);
  if (!packet) return false;
  // GIF tag: one loop, end of packet, packed, one register descriptor A+D.
  packet[0] = 1ull | (1ull << 15) | (1ull << 60);
  packet[1] = 0xEull;
  // A+D: the DIMX register.
  packet[2] = on ? kDitherMatrix : 0ull;
  packet[3] = kDimx;
  return true;
}
