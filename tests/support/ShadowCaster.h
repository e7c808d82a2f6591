// What a shadow test casts from: a directional light looking straight down
// (at = (0, -1, 0), right = (1, 0, 0), up = (0, 0, 1), standing at
// (0, 500, 0)) and a clump of one atomic whose two vertices (-10, 0, 0) and
// (10, 0, 0) give a bounding sphere centred at the origin with radius 10.
// Made once the kit has started; destroyed before it stops.
#pragma once
#include "Shadow.h"
#include "rwframe.h"
#include "rwworld.h"

struct ShadowCaster {
  ShadowCaster() {
    light = RpLightCreate(rpLIGHTDIRECTIONAL);
    RwFrame* lightFrame = RwFrameCreate();
    RwMatrix* m = RwFrameGetMatrix(lightFrame);
    m->right = {1, 0, 0};
    m->up = {0, 0, 1};
    m->at = {0, -1, 0};
    m->pos = {0, 500, 0};
    RwMatrixUpdate(m);
    RpLightSetFrame(light, lightFrame);
    clump = RpClumpCreate();
    RpClumpSetFrame(clump, RwFrameCreate());
    RpGeometry* g = RpGeometryCreate(2, 0, 0);
    RpGeometryLock(g, 0);
    RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0))[0] = {-10, 0, 0};
    RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0))[1] = {10, 0, 0};
    RpGeometryUnlock(g);
    RpAtomic* a = RpAtomicCreate();
    RpAtomicSetFrame(a, RpClumpGetFrame(clump));
    RpAtomicSetGeometry(a, g, 0);
    RpGeometryDestroy(g);
    RpClumpAddAtomic(clump, a);
  }
  ~ShadowCaster() {
#if defined(QUIMBLES_VARIANT_OLD)
    // This build's shadow keeps the class's light: it must not outlive it.
    Shadow::forgetLight(light);
#endif
    RpClumpDestroy(clump);
    RwFrame* f = RpLightGetFrame(light);
    RpLightSetFrame(light, nullptr);
    RwFrameDestroy(f);
    RpLightDestroy(light);
  }
  ShadowCaster(const ShadowCaster&) = delete;
  ShadowCaster& operator=(const ShadowCaster&) = delete;

  RpLight* light;
  RpClump* clump;
};
