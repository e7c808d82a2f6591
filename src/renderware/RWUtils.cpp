/*
 * Builds, resizes and tears down RenderWare cameras, reads worlds and clumps from files, and does
 * small jobs on paths, atomics and geometry. The camera functions share their teardown: a failed
 * creation ends in CameraDestroy, and resizing drops both old rasters before it makes new ones.
 * CameraSize keeps two static rectangles between calls, one of them a size to retreat to, so its
 * result can depend on an earlier call. The loaders open a stream, look for the wanted chunk and
 * close the stream whether or not it was found.
 */
#include "RWUtils.h"

#include <cstdio>
#include <cstring>

#include "SRBFilename.h"
#include "SRBMemory.h"
#include "ZArchive.h"
#include "ZFileManagerPS2.h"
#include "rwanim.h"
#include "rwcamera.h"
#include "rwengine.h"
#include "rwframe.h"
#include "rwstream.h"
#include "rwworld.h"

namespace {

// Fills mode for the caller, who may read it only after true: when the query fails, its fields may
// never have been set.
bool exclusiveVideoMode(RwVideoMode* mode) {
  if (!RwEngineGetVideoModeInfo(mode, RwEngineGetCurrentVideoMode())) return false;
  return (mode->flags & rwVIDEOMODEEXCLUSIVE) != 0;
}

// Size the first CameraSize call found (the fallback when rasters of the
// asked size cannot be made).
RwRect s_fallbackRect = {0, 0, 0, 0};
// The rectangle used when CameraSize is given none.
RwRect s_ownRect = {0, 0, 0, 0};

// Clears each pointer on the camera right after its raster is destroyed, so a second call finds
// null and does nothing.
void destroyRasters(RwCamera* camera) {
  if (RwRaster* raster = RwCameraGetRaster(camera)) {
    RwRasterDestroy(raster);
    RwCameraSetRaster(camera, nullptr);
  }
  if (RwRaster* zRaster = RwCameraGetZRaster(camera)) {
    RwRasterDestroy(zRaster);
    RwCameraSetZRaster(camera, nullptr);
  }
}

}  // namespace

RwCamera* CameraCreate(int width, int height, bool zBuffer) {
  RwCamera* camera = RwCameraCreate();
  if (!camera) return nullptr;
  RwFrame* frame = RwFrameCreate();
  // Each part is attached as soon as it exists, so that the single check below can hand a
  // half-built camera to CameraDestroy, which frees whatever it finds attached.
  if (frame) RwCameraSetFrame(camera, frame);
  RwRaster* raster = RwRasterCreate(width, height, 0, rwRASTERTYPECAMERA);
  if (raster) RwCameraSetRaster(camera, raster);
  RwRaster* zRaster = nullptr;
  if (zBuffer) {
    zRaster = RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER);
    if (zRaster) RwCameraSetZRaster(camera, zRaster);
  }
  if (!frame || !raster || (zBuffer && !zRaster)) {
    CameraDestroy(camera);
    return nullptr;
  }
  return camera;
}

void CameraDestroyAttachments(RwCamera* camera) {
  if (!camera) return;
  if (RwFrame* frame = RwCameraGetFrame(camera)) {
    RwCameraSetFrame(camera, nullptr);
    RwFrameDestroy(frame);
  }
  destroyRasters(camera);
}

void CameraDestroy(RwCamera* camera) {
  if (!camera) return;
  CameraDestroyAttachments(camera);
  RwCameraDestroy(camera);
}

void CameraSize(RwCamera* camera, RwRect* rect, float viewWindow, float aspectRatio) {
  if (!camera) return;
  RwRaster* current = RwCameraGetRaster(camera);
  // Taken while either side is zero: a first call on a camera without a raster leaves zeros here,
  // and the next call tries again. Once both are set they stay, whichever camera is passed later.
  if (s_fallbackRect.w == 0 || s_fallbackRect.h == 0) {
    s_fallbackRect.w = current ? RwRasterGetWidth(current) : 0;
    s_fallbackRect.h = current ? RwRasterGetHeight(current) : 0;
  }
  if (!rect) {
    rect = &s_ownRect;
    rect->x = 0;
    rect->y = 0;
    rect->w = current ? RwRasterGetWidth(current) : 0;
    rect->h = current ? RwRasterGetHeight(current) : 0;
  }
  RwVideoMode mode;
  const bool exclusive = exclusiveVideoMode(&mode);
  if (exclusive) {
    rect->x = 0;
    rect->y = 0;
    rect->w = mode.width;
    rect->h = mode.height;
  }
  // An empty rectangle leaves before anything is destroyed, so the camera keeps its present
  // rasters.
  if (rect->w <= 0 || rect->h <= 0) return;

  // From here on current must not be used: the raster it points to is gone, which is why its size
  // was read above.
  destroyRasters(camera);
  RwRaster* raster = RwRasterCreate(rect->w, rect->h, 0, rwRASTERTYPECAMERA);
  RwRaster* zRaster = RwRasterCreate(rect->w, rect->h, 0, rwRASTERTYPEZBUFFER);
  if (raster && zRaster) {
    RwCameraSetRaster(camera, raster);
    RwCameraSetZRaster(camera, zRaster);
    RwV2d vw;
    if (exclusive) {
      vw.x = viewWindow;
      vw.y = viewWindow / aspectRatio;
    } else {
      const float width = static_cast<float>(RwRasterGetWidth(raster));
      const float height = static_cast<float>(RwRasterGetHeight(raster));
      // The longer side gets viewWindow and the shorter one its share, measured on the raster
      // actually made: 640 x 480 with 0.5 gives (0.5, 0.375), and 480 x 640 gives (0.375, 0.5). A
      // square takes the second branch and gets 0.5 both ways.
      if (width > height) {
        vw.x = viewWindow;
        vw.y = height * viewWindow / width;
      } else {
        vw.x = width * viewWindow / height;
        vw.y = viewWindow;
      }
    }
    RwCameraSetViewWindow(camera, &vw);
    return;
  }
  if (raster) RwRasterDestroy(raster);
  if (zRaster) RwRasterDestroy(zRaster);
  rect->w = s_fallbackRect.w;
  rect->h = s_fallbackRect.h;
  raster = RwRasterCreate(rect->w, rect->h, 0, rwRASTERTYPECAMERA);
  zRaster = RwRasterCreate(rect->w, rect->h, 0, rwRASTERTYPEZBUFFER);
  if (raster) RwCameraSetRaster(camera, raster);
  if (zRaster) RwCameraSetZRaster(camera, zRaster);
}

void CameraSizeResetForTest() { s_fallbackRect = RwRect{0, 0, 0, 0}; }

// Applies the proportions of CameraSize to a size given by the caller and leaves the rasters
// alone. In an exclusive mode width and height are ignored: 0.5 with an aspect ratio of 1.25 gives
// (0.5, 0.4).
void CameraSetViewWindow(RwCamera* camera, float width, float height, float viewWindow, float aspectRatio) {
  RwVideoMode mode;
  RwV2d vw;
  if (exclusiveVideoMode(&mode)) {
    vw.x = viewWindow;
    vw.y = viewWindow / aspectRatio;
  } else if (width > height) {
    vw.x = viewWindow;
    vw.y = height * viewWindow / width;
  } else {
    vw.x = width * viewWindow / height;
    vw.y = viewWindow;
  }
  RwCameraSetViewWindow(camera, &vw);
}

RpWorld* BspLoadWrapper(char* name) {
  RpWorld* world = nullptr;
  ZFileManagerPS2 fileManager;
  ZArchive* reader = fileManager.createFileReader(name, 0);
  if (!reader) return nullptr;

  const int size = reader->getTotalSize();
  SRBMemory::hintXLMA(5);
  // At least one byte is asked for, so an empty file still gets a buffer; no world chunk is found
  // in it and the result is null.
  char* buffer = SRB_NEW char[size > 0 ? size : 1];
  reader->serialize(buffer, size);
  // A file that could not be read whole is not parsed.
  const bool readWhole = reader->getPos() == size;
  if (readWhole) {
    RwMemory memory;
    memory.start = reinterpret_cast<RwUInt8*>(buffer);
    memory.length = static_cast<RwUInt32>(size);
    if (RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory)) {
      if (RwStreamFindChunk(stream, rwID_WORLD, nullptr, nullptr)) {
        SRBMemory::hintXLMA(1);
        world = RpWorldStreamRead(stream);
      }
      // The memory stream reads from buffer, so it is closed before the buffer is deleted.
      RwStreamClose(stream, nullptr);
    }
  }
  delete[] buffer;
  reader->close();
  delete reader;
  return world;
}

RpWorld* BspLoad(char* name) { return BspLoadWrapper(name); }

RpClump* DffLoad(char* name) {
  RpClump* clump = nullptr;
  if (RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, name)) {
    if (RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr)) clump = RpClumpStreamRead(stream);
    RwStreamClose(stream, nullptr);
  }
  return clump;
}

char* ImagePathOfFolder(const char* relative, char* out, int size) {
  SRBFilename path(relative);
  std::snprintf(out, static_cast<size_t>(size), "%s", path.getAsChar());
  const size_t length = std::strlen(out);
  // The length test keeps the comparison from starting before the string; "textures/;1" becomes
  // "textures/".
  if (length >= 2 && std::strcmp(out + length - 2, ";1") == 0) out[length - 2] = '\0';
  return out;
}

RpAtomic* ChangeVisibility(RpAtomic* atomic, void*) {
  RpAtomicSetFlags(atomic, RpAtomicGetFlags(atomic) ^ rpATOMICRENDER);
  return atomic;
}

RpGeometry* GeometryCopyLocked(RpGeometry* shared) {
  const RwInt32 vertices = RpGeometryGetNumVertices(shared);
  const RwInt32 triangles = RpGeometryGetNumTriangles(shared);
  RpGeometry* copy = RpGeometryCreate(vertices, triangles, RpGeometryGetFlags(shared));
  if (!copy) return nullptr;
  RpGeometryLock(copy, 0xfff);
  const size_t n = vertices > 0 ? static_cast<size_t>(vertices) : 0;
  RpMorphTarget* from = RpGeometryGetMorphTarget(shared, 0);
  RpMorphTarget* to = RpGeometryGetMorphTarget(copy, 0);
  if (n) {
    std::memcpy(RpMorphTargetGetVertices(to), RpMorphTargetGetVertices(from), sizeof(RwV3d) * n);
    // An array is copied only when both geometries have it, since the flags passed at creation
    // decide which arrays the copy owns.
    if (RpMorphTargetGetVertexNormals(from) && RpMorphTargetGetVertexNormals(to))
      std::memcpy(RpMorphTargetGetVertexNormals(to), RpMorphTargetGetVertexNormals(from), sizeof(RwV3d) * n);
    if (RpGeometryGetPreLightColors(shared) && RpGeometryGetPreLightColors(copy))
      std::memcpy(RpGeometryGetPreLightColors(copy), RpGeometryGetPreLightColors(shared), sizeof(RwRGBA) * n);
    if (RpGeometryGetVertexTexCoords(shared) && RpGeometryGetVertexTexCoords(copy))
      std::memcpy(RpGeometryGetVertexTexCoords(copy), RpGeometryGetVertexTexCoords(shared), sizeof(RwTexCoords) * n);
  }
  if (triangles > 0)
    std::memcpy(RpGeometryGetTriangles(copy), RpGeometryGetTriangles(shared),
                sizeof(RpTriangle) * static_cast<size_t>(triangles));
  // Triangles name their materials by index, so the materials are added in the shared geometry's
  // order to keep the copied indices right. The material objects are shared, not cloned.
  for (RwInt32 i = 0; i < RpGeometryGetNumMaterials(shared); ++i)
    RpGeometryAddMaterial(copy, RpGeometryGetMaterial(shared, i));
  const RwUInt32 targets = RpDMorphGeometryGetNumDMorphTargets(shared);
  if (targets && RpDMorphGeometryCreateDMorphTargets(copy, targets)) {
    for (RwUInt32 k = 0; k < targets; ++k) {
      const RpDMorphTarget* target = RpDMorphGeometryGetDMorphTarget(shared, k);
      // A target without flags has no arrays to add, but it still receives its name, so index k
      // means the same target in both geometries.
      if (const RwUInt32 kinds = RpDMorphTargetGetFlags(target))
        RpDMorphGeometryAddDMorphTarget(copy, k, RpDMorphTargetGetVertices(target), nullptr, nullptr,
                                        RpDMorphTargetGetTexCoords(target), kinds);
      RpDMorphTargetSetName(RpDMorphGeometryGetDMorphTarget(copy, k), RpDMorphTargetGetName(target));
    }
  }
  return copy;
}
