// Small RenderWare utilities of the game: camera creation, destruction and
// sizing, view windows, and loading a BSP world or a model from a file.
//
// Main thread only.
#pragma once

struct RwCamera;
struct RwRect;
struct RpWorld;
struct RpClump;
struct RpAtomic;
struct RpGeometry;

// A camera with a new frame and a camera raster of width x height (depth
// 0: the video mode's), plus a z raster of the same size when asked for.
// Null when any of them cannot be made (what was made is destroyed).
RwCamera* CameraCreate(int width, int height, bool zBuffer);

// Detaches and destroys the camera's frame, raster and z raster, then the
// camera. Nothing for null.
void CameraDestroy(RwCamera* camera);
// The same without destroying the camera itself (for an owner whose own
// release destroys the camera).
void CameraDestroyAttachments(RwCamera* camera);

// Gives the camera rasters of the rectangle's size and sets its view window.
// In an exclusive (full-screen) video mode the rectangle becomes the mode's
// (0, 0, width, height). A null rectangle means the camera raster's own
// size. When new rasters cannot be made, the rectangle falls back to the
// size remembered from the first call and rasters of that size are set.
void CameraSize(RwCamera* camera, RwRect* rect, float viewWindow, float aspectRatio);

// Test support only: forgets the remembered fallback size.
void CameraSizeResetForTest();

// In an exclusive video mode: (viewWindow, viewWindow / aspectRatio);
// otherwise the view window fits the wider of width and height.
void CameraSetViewWindow(RwCamera* camera, float width, float height, float viewWindow, float aspectRatio);

// Reads the BSP world of a file: the whole file into a temporary buffer
// (large-block hint 5), the world from a memory stream over it (hint 1).
// Null when the file, the buffer, the stream or the world chunk fails.
RpWorld* BspLoad(char* name);
RpWorld* BspLoadWrapper(char* name);

// Reads the clump of a model file through the kit's file functions (and so
// through the console file-system hook). Null when the file or the clump
// chunk is missing.
RpClump* DffLoad(char* name);

// The kit's image path for a folder given relative to the data root
// ("char/quimble/textures/"): the build's device path of it (SRBFilename),
// without the file version suffix ";1" that the release build's disc form
// ends every name with (a folder has none, and the kit appends file names
// to it). Written into out (size bytes, cut to fit); answers out.
char* ImagePathOfFolder(const char* relative, char* out, int size);

// An atomic callback (RpClumpForAllAtomics): toggles the atomic's render
// flag (rpATOMICRENDER) and answers the atomic, so the walk goes on.
// Objects and characters keep the flag off so that the world's render pass
// never draws them, and switch it on around their own draw.
RpAtomic* ChangeVisibility(RpAtomic* atomic, void* data);

// A copy of the geometry for one owner to change (fades write its prelight
// alpha): vertices, normals, prelight colours, texture coordinates,
// triangles, materials and delta-morph targets with their names. Returned
// still locked, so the caller can add what else it carries (a skin) before
// unlocking; null when it cannot be made.
RpGeometry* GeometryCopyLocked(RpGeometry* shared);
