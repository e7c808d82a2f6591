// The output device: where everything the kit draws goes.
//
// The kit never draws pixels itself. Each drawing call (camera update
// begin/end, clears, immediate-mode primitives, atomics and world sectors,
// 2D text, paths and character-set text, raster show) becomes one call on
// the installed RenderDevice with everything a renderer needs to draw it:
// the camera's view, the vertices (object space, with the matrix that takes
// them to the world), the render states in force and the texture raster.
// The pointers in a draw description are valid only during the call; a
// device that keeps data copies it.
//
// Two devices exist: the recorder (below), which keeps the draw list of the
// frame for tests and is installed by default, and the rasterising device
// (platform/raster), which draws into the rasters themselves. A device is installed with
// rwhost::setDevice by the host program, never by game code, so adding a
// device changes nothing in src/.
//
// Main thread only (the thread that draws).
#pragma once
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "rw2d.h"
#include "rwcamera.h"
#include "rwimmediate.h"
#include "rwsky.h"
#include "rwtypes.h"
#include "rwworld.h"

namespace rwhost {

// Allocation of device-side storage: the C library, never the program's
// operator new, so that the game's memory statistics do not see it.
template <class T>
struct HostAllocator {
  using value_type = T;
  HostAllocator() = default;
  template <class U>
  HostAllocator(const HostAllocator<U>&) {}
  T* allocate(size_t n) {
    void* p = std::malloc(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  template <class U>
  bool operator==(const HostAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const HostAllocator<U>&) const { return false; }
};
template <class T>
using HostVector = std::vector<T, HostAllocator<T>>;

// The render-state table as it stands at a draw (see rwimmediate.h): the
// texture raster and the numeric value of every other state.
struct RenderStates {
  uint64_t serial;            // changes whenever any state changes
  const RwRaster* textureRaster;
  RwUInt32 values[rwRENDERSTATECOUNT];  // values[rwRENDERSTATETEXTURERASTER] unused
  RwUInt32 sky[rpSKYRENDERSTATECOUNT];  // the console driver's states (dithering, ...)
  uint64_t dimx;              // the GS dither matrix (register DIMX) as the driver's packets left it
};

// The view of the camera a draw goes to.
struct CameraView {
  const RwCamera* camera;
  const RwRaster* raster;     // the camera's raster (may be a sub-raster)
  const RwRaster* zRaster;
  const RwRaster* target;     // the top-level raster drawn into
  RwRect viewport;            // the raster's rectangle in `target`
  RwMatrix world;             // the camera frame's LTM (identity without a frame)
  RwV2d viewWindow;
  RwV2d viewOffset;
  RwReal nearPlane;
  RwReal farPlane;
  RwReal fogDistance;
  RwCameraProjection projection;
};

struct Im3DDraw {
  RwPrimitiveType primType;
  const RwIm3DVertex* vertices;
  RwInt32 numVertices;
  const RwImVertexIndex* indices;  // null: the vertices in order
  RwInt32 numIndices;
  const RwMatrix* matrix;          // object to world; null: identity
  RwUInt32 flags;                  // RwIm3DTransformFlags
  const RenderStates* states;
};

struct Im2DDraw {
  RwPrimitiveType primType;
  const RwIm2DVertex* vertices;
  RwInt32 numVertices;
  const RwImVertexIndex* indices;  // null: the vertices in order
  RwInt32 numIndices;
  const RenderStates* states;
};

// One material of a mesh as the device sees it.
struct MeshMaterial {
  RwRGBA color;
  const RwRaster* textureRaster;  // null: untextured
  RwTextureFilterMode filter;     // the texture's (when textured)
  RwTextureAddressMode addressing;
};

// A light that reaches a mesh: the lights of the world of the camera in
// update that light atomics (for an atomic) or the world (for a sector).
struct MeshLight {
  RwInt32 type;        // rpLIGHTAMBIENT or rpLIGHTDIRECTIONAL (others are not sent)
  RwRGBAReal color;
  RwV3d direction;     // directional: the light frame's at vector, normalised
};

// An atomic's geometry or a world sector's triangles.
struct MeshDraw {
  const RpAtomic* atomic;         // exactly one of atomic and sector is set
  const RpWorldSector* sector;
  const RwMatrix* ltm;            // object to world (identity for a sector)
  const RwV3d* positions;
  const RwV3d* normals;           // null: none
  const RwRGBA* colors;           // null: none
  const RwTexCoords* texCoords;   // null: none
  RwInt32 numVertices;
  RwUInt32 geometryFlags;         // RpGeometryFlag bits (0 for a sector)
  const RpTriangle* triangles;
  RwInt32 numTriangles;
  const MeshMaterial* materials;
  RwInt32 numMaterials;
  const MeshLight* lights;
  RwInt32 numLights;
  const RenderStates* states;
  // An atomic's delta-morph weights at the draw (one per target of its
  // geometry; rwanim.h): positions and texCoords are already morphed by them.
  const RwReal* dmorphValues;     // null: none
  RwInt32 numDMorphValues;
};

// A run of 2D text (one Rt2dFontShow, or one line of Rt2dFontFlow).
struct Text2DDraw {
  const Rt2dFont* font;
  const char* text;
  RwInt32 length;
  RwReal height;           // glyph height in 2D units, before the CTM
  Rt2dPoint anchor;        // baseline left, 2D units, before the CTM
  RwReal width;            // advance of the whole run at `height`
  Rt2dMatrix ctm;
  RwRGBA colors[4];        // brush corners (see rw2d.h)
  const RwRaster* textureRaster;  // the brush's texture
  RwReal layerDepth;
  Rt2dBBox metric;         // the visible area in 2D units
  const RenderStates* states;
};

// A stroked or filled path: its points (2D units, before the CTM), with the
// point count of each sub-path.
struct Path2DDraw {
  bool fill;
  const Rt2dPoint* points;
  RwInt32 numPoints;
  const RwInt32* subPathLengths;
  const bool* subPathClosed;
  RwInt32 numSubPaths;
  Rt2dMatrix ctm;
  RwRGBA colors[4];
  RwV2d uvs[4];
  const RwRaster* textureRaster;
  RwReal width;
  RwReal layerDepth;
  Rt2dBBox metric;
  const RenderStates* states;
};

// Character-set text: cells of the charset raster at pixel (x, y).
struct CharsetDraw {
  const RwRaster* charset;
  const char* text;
  RwInt32 length;
  RwInt32 x;
  RwInt32 y;
  RwInt32 cellWidth;
  RwInt32 cellHeight;
  const RenderStates* states;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual void beginUpdate(const CameraView& view) = 0;
  virtual void endUpdate(const CameraView& view) = 0;
  // clearMode: RwCameraClearMode bits. May come outside an update.
  virtual void clear(const CameraView& view, RwRGBA colour, RwInt32 clearMode) = 0;
  virtual void drawIm3D(const CameraView& view, const Im3DDraw& draw) = 0;
  virtual void drawIm2D(const CameraView& view, const Im2DDraw& draw) = 0;
  virtual void drawMesh(const CameraView& view, const MeshDraw& draw) = 0;
  virtual void drawText2D(const CameraView& view, const Text2DDraw& draw) = 0;
  virtual void drawPath2D(const CameraView& view, const Path2DDraw& draw) = 0;
  virtual void drawCharset(const CameraView& view, const CharsetDraw& draw) = 0;
  // The end of a frame: `raster` (top level) is shown. Called after the
  // vertical-blank wait when the flip waits for one.
  virtual void showRaster(const RwRaster* raster, RwUInt32 flags) = 0;
  // Called before the kit hands out a raster's pixels or palette (locks)
  // or frees them (destroy): a device that draws later than it is called
  // finishes the work that touches the raster first.
  virtual void waitForRaster(const RwRaster* raster) {}
};

// ---- the recorder -----------------------------------------------------------------------------
// Keeps the draw list of the frame being drawn and of the last frame shown.
// Vertex data is copied as given (object space; the record keeps the
// matrix), so recording costs one copy. Frames swap at showRaster; storage
// is reused, so a steady frame allocates nothing.
class RecorderDevice : public RenderDevice {
 public:
  enum class Op : uint8_t { BeginUpdate, EndUpdate, Clear, Im3D, Im2D, Mesh, Text2D, Path2D, Charset };

  // One entry of the draw list. Fields that an op does not use are 0.
  struct Record {
    Op op;
    RwPrimitiveType primType;  // Im3D, Im2D; rwPRIMTYPETRILIST for Mesh
    const RwCamera* camera;    // the camera of the update (or of the clear)
    uint32_t states;           // index in Frame::states (draws)
    uint32_t first;            // Im3D/Im2D: first vertex; Text2D/Path2D/Charset: index in texts/paths/charsets; Mesh: index in meshes
    uint32_t count;            // vertices (Im3D, Im2D)
    uint32_t firstIndex;       // in Frame::indices (indexed primitives)
    uint32_t numIndices;       // 0: not indexed
    uint32_t matrix;           // Im3D: index in Frame::matrices, or kNoMatrix
    RwRGBA colour;             // Clear
    RwInt32 clearMode;         // Clear
  };
  static constexpr uint32_t kNoMatrix = ~0u;

  struct TextRecord {
    const Rt2dFont* font;
    uint32_t textOffset;  // in Frame::chars
    uint32_t textLength;
    RwReal height;
    Rt2dPoint anchor;
    RwReal width;
    Rt2dMatrix ctm;
    RwRGBA colors[4];
    const RwRaster* textureRaster;  // the brush's texture
    RwReal layerDepth;
    // The anchor carried by the CTM: where the text starts in 2D units.
    Rt2dPoint position() const;
  };
  struct PathRecord {
    bool fill;
    uint32_t firstPoint;   // in Frame::points
    uint32_t numPoints;
    Rt2dMatrix ctm;
    RwRGBA colors[4];
    RwReal width;
    RwReal layerDepth;
    const RwRaster* textureRaster;
  };
  struct CharsetRecord {
    const RwRaster* charset;
    uint32_t textOffset;
    uint32_t textLength;
    RwInt32 x;
    RwInt32 y;
  };
  struct MeshRecord {
    const RpAtomic* atomic;
    const RpWorldSector* sector;
    RwMatrix ltm;
    RwInt32 numVertices;
    RwInt32 numTriangles;
    uint32_t firstMaterial;  // in Frame::materials
    uint32_t numMaterials;
    // The vertex data as drawn (after delta morphs), numVertices entries
    // each in Frame::positions, colors, texCoords; kNone when not given.
    uint32_t firstPosition;
    uint32_t firstColor;
    uint32_t firstTexCoord;
    uint32_t firstDMorphValue;  // in Frame::dmorphValues
    uint32_t numDMorphValues;
  };
  static constexpr uint32_t kNone = ~0u;

  struct Frame {
    uint64_t number = 0;  // frames shown before this one
    HostVector<Record> records;
    HostVector<RwIm3DVertex> im3d;
    HostVector<RwIm2DVertex> im2d;
    HostVector<RwImVertexIndex> indices;
    HostVector<RwMatrix> matrices;
    HostVector<RenderStates> states;
    HostVector<TextRecord> texts;
    HostVector<PathRecord> paths;
    HostVector<Rt2dPoint> points;
    HostVector<CharsetRecord> charsets;
    HostVector<MeshRecord> meshes;
    HostVector<MeshMaterial> materials;
    HostVector<RwReal> dmorphValues;
    HostVector<char> chars;
    HostVector<RwV3d> positions;
    HostVector<RwRGBA> colors;
    HostVector<RwTexCoords> texCoords;

    std::string_view text(const TextRecord& t) const { return {chars.data() + t.textOffset, t.textLength}; }
    std::string_view text(const CharsetRecord& t) const { return {chars.data() + t.textOffset, t.textLength}; }
    // The world position of vertex i of an Im3D record (its matrix applied).
    RwV3d worldPosition(const Record& record, uint32_t i) const;
    int count(Op op) const;
    void clear();
  };

  void beginUpdate(const CameraView& view) override;
  void endUpdate(const CameraView& view) override;
  void clear(const CameraView& view, RwRGBA colour, RwInt32 clearMode) override;
  void drawIm3D(const CameraView& view, const Im3DDraw& draw) override;
  void drawIm2D(const CameraView& view, const Im2DDraw& draw) override;
  void drawMesh(const CameraView& view, const MeshDraw& draw) override;
  void drawText2D(const CameraView& view, const Text2DDraw& draw) override;
  void drawPath2D(const CameraView& view, const Path2DDraw& draw) override;
  void drawCharset(const CameraView& view, const CharsetDraw& draw) override;
  void showRaster(const RwRaster* raster, RwUInt32 flags) override;

  // The frame being drawn and the last frame shown (empty before the first).
  const Frame& current() const { return m_frames[m_current]; }
  const Frame& last() const { return m_frames[1 - m_current]; }
  uint64_t framesShown() const { return m_shown; }
  const RwRaster* lastShownRaster() const { return m_lastRaster; }
  RwUInt32 lastShowFlags() const { return m_lastFlags; }
  // Forgets both frames and the count.
  void reset();

 private:
  uint32_t addStates(const RenderStates* states);
  uint32_t addChars(const char* text, RwInt32 length);
  Frame& frame() { return m_frames[m_current]; }

  Frame m_frames[2];
  int m_current = 0;
  uint64_t m_shown = 0;
  const RwRaster* m_lastRaster = nullptr;
  RwUInt32 m_lastFlags = 0;
  uint64_t m_lastStatesSerial = ~0ull;
};

// Installs the output device (not owned); null installs the recorder.
void setDevice(RenderDevice* device);
RenderDevice& device();
// The recorder (installed by default).
RecorderDevice& recorder();

}  // namespace rwhost
