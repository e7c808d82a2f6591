// The old build's shadow: the character's own clump rendered into a 32-bit
// camera-texture raster, then, before it is projected onto the world, an
// optional half-size resampling and a number of blur passes drawn by an
// image-processing camera with immediate-mode quads (see Shadow.h). The
// camera set-up, the aiming and the projection are the reference build's.
#include <cstdint>
#include <initializer_list>

#include "Shadow.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwimmediate.h"
#include "rwsky.h"

RpLight* Shadow::m_DirectionalLight = nullptr;

namespace {

void* value(uintptr_t v) { return reinterpret_cast<void*>(v); }

// The first atomic of a clump, or null.
RpAtomic* firstAtomic(RpClump* clump) {
  RpAtomic* first = nullptr;
  RpClumpForAllAtomics(
      clump,
      [](RpAtomic* atomic, void* data) -> RpAtomic* {
        *static_cast<RpAtomic**>(data) = atomic;
        return nullptr;
      },
      &first);
  return first;
}

// The states of a draw that replaces the camera raster's pixels by the
// texture's (one, zero; no z test; bilinear).
void setReplaceStates(RwRaster* texture) {
  RwRenderStateSet(rwRENDERSTATESRCBLEND, value(rwBLENDONE));
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, value(rwBLENDZERO));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, value(FALSE));
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, value(rwFILTERLINEAR));
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
}

// The states every other draw expects back: z test on, alpha blending.
void restoreStates() {
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, value(TRUE));
  RwRenderStateSet(rwRENDERSTATESRCBLEND, value(rwBLENDSRCALPHA));
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, value(rwBLENDINVSRCALPHA));
}

// Where the quads that copy one raster onto another start. This kit
// samples pixel (x, y) at its centre (x + 0.5, y + 0.5), so a quad from 0 to
// the raster's size puts every texel centre on a pixel centre and covers
// each pixel once. (The console's kit, which samples at whole coordinates,
// needs the quad half a pixel up and left, at -0.5.) On that grid the
// resampling averages each 2 x 2 block and a blur pass's half-texel shifts
// average neighbouring texels, as the smoothing needs.
constexpr RwReal kQuadOrigin = 0.0f;

}  // namespace

Shadow::Shadow()
    : m_ShadowCameraInit(false),
      ShadowCamera(nullptr),
      ShadowCameraRaster(nullptr),
      ShadowIPCamera(nullptr),
      ShadowRasterAA(nullptr),
      ShadowRasterTemp(nullptr),
      ShadowRenderRaster(nullptr),
      ShadowEnabled(1),
      ShadowResolutionIndex(7),
      ShadowBlur(1),
      ShadowAA(0),
      ShadowZoneRadius(150.0f),
      ShadowStrength(0.4f),
      ShadowFade(0),
      m_ShadowClump(nullptr),
      m_RenderFlag(0),
      m_ShadowZone{},
      ClumpBoundingSphere{},
      ClumpWorldBoundingSphere{} {
  m_ShadowZone.type = rpINTERSECTBOX;
}

void Shadow::Init(SceneEntity* actor, int resolutionIndex, float zoneRadius, float strength, int renderFlag) {
  if (!actor) return;
  RpClump* clump = nullptr;
  RpLight* light = nullptr;
  if (s_actorReader) s_actorReader(actor, &clump, &light);
  InitFromClump(clump, light, resolutionIndex, zoneRadius, strength, renderFlag);
}

void Shadow::InitFromClump(RpClump* clump, RpLight* light, int resolutionIndex, float zoneRadius, float strength,
                           int renderFlag) {
  ShadowResolutionIndex = resolutionIndex;
  ShadowZoneRadius = zoneRadius;
  ShadowStrength = strength;
  m_RenderFlag = renderFlag;
  m_ShadowClump = clump;
  if (light) m_DirectionalLight = light;
  // The kit keeps an atomic's bounding sphere current: there is no stale
  // sphere to resynchronise first.
  RpAtomic* first = clump ? firstAtomic(clump) : nullptr;
  ClumpBoundingSphere = first ? *RpAtomicGetBoundingSphere(first) : RwSphere{};
  ClumpWorldBoundingSphere.radius = ClumpBoundingSphere.radius;
  ClumpWorldBoundingSphere.center = ClumpBoundingSphere.center;
  if (clump && RpClumpGetFrame(clump))
    RwV3dTransformPoints(&ClumpWorldBoundingSphere.center, &ClumpBoundingSphere.center, 1,
                         RwFrameGetLTM(RpClumpGetFrame(clump)));
}

void Shadow::forgetLight(const RpLight* light) {
  if (light && m_DirectionalLight == light) m_DirectionalLight = nullptr;
}

RwInt32 Shadow::processingSize() const {
  const RwInt32 size = 1 << ShadowResolutionIndex;
  return ShadowAA ? size / 2 : size;
}

// ---- rasters ------------------------------------------------------------------------------------------

RwRaster* Shadow::ShadowRasterCreate(RwInt32 size) {
  // 32-bit camera texture (type 0x505), kept in the texture cache.
  RwRaster* raster = RwRasterCreate(size, size, 32, rwRASTERTYPECAMERATEXTURE | rwRASTERFORMAT8888);
  if (raster) RpSkyTexCacheRasterLock(raster, TRUE);
  return raster;
}

bool Shadow::SetupShadow() {
  if (!m_DirectionalLight || !m_ShadowClump) return true;
  const RwInt32 size = 1 << ShadowResolutionIndex;
  if (!startShadowCamera(size, ClumpWorldBoundingSphere.radius)) return false;

  const RwInt32 half = processingSize();
  ShadowIPCamera = ShadowCameraCreate(half);
  ShadowCameraRaster = ShadowRasterCreate(size);
  if (ShadowAA) ShadowRasterAA = ShadowRasterCreate(half);
  ShadowRasterTemp = ShadowRasterCreate(half);
  if (!ShadowIPCamera || !ShadowCameraRaster || (ShadowAA && !ShadowRasterAA) || !ShadowRasterTemp) {
    DestroyShadow();
    return false;
  }
  RwCameraSetRaster(ShadowCamera, ShadowCameraRaster);
  m_ShadowCameraInit = true;
  return true;
}

void Shadow::UpdateShadow() {
  if (!m_ShadowCameraInit) {
    SetupShadow();
    return;
  }
  followClump();
  if (ShadowAA) {
    ShadowRasterResample(ShadowRasterAA, ShadowCameraRaster, ShadowIPCamera);
    ShadowRenderRaster = ShadowRasterAA;
  } else {
    ShadowRenderRaster = ShadowCameraRaster;
  }
  if (ShadowBlur) ShadowRasterBlur(ShadowRenderRaster, ShadowRasterTemp, ShadowIPCamera, ShadowBlur);
}

void Shadow::DestroyShadow() {
  stopShadowCamera();
  if (ShadowIPCamera) {
    ShadowCameraDestroy(ShadowIPCamera);
    ShadowIPCamera = nullptr;
  }
  for (RwRaster** raster : {&ShadowCameraRaster, &ShadowRasterAA, &ShadowRasterTemp}) {
    ShadowRasterDestroy(*raster);
    *raster = nullptr;
  }
  ShadowRenderRaster = nullptr;
  m_ShadowCameraInit = false;
}

// ---- smoothing ----------------------------------------------------------------------------------------

bool Shadow::Im2DRenderQuad(RwReal x1, RwReal y1, RwReal x2, RwReal y2, RwReal z, RwReal recipZ, RwReal uvOffset) {
  RwIm2DVertex vertices[4];
  const RwReal corners[4][4] = {
      {x1, y1, uvOffset, uvOffset},
      {x1, y2, uvOffset, 1.0f + uvOffset},
      {x2, y1, 1.0f + uvOffset, uvOffset},
      {x2, y2, 1.0f + uvOffset, 1.0f + uvOffset},
  };
  for (int i = 0; i < 4; ++i) {
    RwIm2DVertex& v = vertices[i];
    RwIm2DVertexSetScreenX(&v, corners[i][0]);
    RwIm2DVertexSetScreenY(&v, corners[i][1]);
    RwIm2DVertexSetScreenZ(&v, z);
    RwIm2DVertexSetRecipCameraZ(&v, recipZ);
    RwIm2DVertexSetIntRGBA(&v, 255, 255, 255, 255);
    RwIm2DVertexSetU(&v, corners[i][2], recipZ);
    RwIm2DVertexSetV(&v, corners[i][3], recipZ);
  }
  RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, vertices, 4);
  return true;
}

bool Shadow::ShadowRasterResample(RwRaster* destination, RwRaster* source, RwCamera* camera) {
  const RwReal size = static_cast<RwReal>(RwRasterGetWidth(destination));
  const RwReal recipZ = 1.0f / RwCameraGetFarClipPlane(camera);
  RwCameraSetRaster(camera, destination);
  if (RwCameraBeginUpdate(camera)) {
    setReplaceStates(source);
    Im2DRenderQuad(kQuadOrigin, kQuadOrigin, kQuadOrigin + size, kQuadOrigin + size, RwIm2DGetFarScreenZ(), recipZ, 0.0f);
    restoreStates();
    RwCameraEndUpdate(camera);
  }
  RwCameraSetRaster(camera, nullptr);
  return true;
}

bool Shadow::ShadowRasterBlur(RwRaster* raster, RwRaster* temp, RwCamera* camera, RwUInt32 passes) {
  const RwReal size = static_cast<RwReal>(RwRasterGetWidth(raster));
  const RwReal texel = 1.0f / size;
  const RwReal recipZ = 1.0f / RwCameraGetFarClipPlane(camera);
  for (RwUInt32 pass = 0; pass < passes; ++pass) {
    RwCameraSetRaster(camera, temp);
    if (RwCameraBeginUpdate(camera)) {
      setReplaceStates(raster);
      Im2DRenderQuad(kQuadOrigin, kQuadOrigin, kQuadOrigin + size, kQuadOrigin + size, RwIm2DGetFarScreenZ(), recipZ, 0.5f * texel);
      RwCameraEndUpdate(camera);
    }
    RwCameraSetRaster(camera, raster);
    if (RwCameraBeginUpdate(camera)) {
      // The blend states of the first half are still in force.
      RwRenderStateSet(rwRENDERSTATETEXTURERASTER, temp);
      Im2DRenderQuad(kQuadOrigin, kQuadOrigin, kQuadOrigin + size, kQuadOrigin + size, RwIm2DGetFarScreenZ(), recipZ, -0.5f * texel);
      restoreStates();
      RwCameraEndUpdate(camera);
    }
  }
  RwCameraSetRaster(camera, nullptr);
  return true;
}
