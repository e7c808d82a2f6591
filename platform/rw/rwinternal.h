// Private to the graphics kit stand-in: the objects behind the opaque
// public types, the kit's global state and the helpers every file of the
// kit uses (allocation through the engine's memory functions, object tags
// for the call trace, fault checks).
//
// Objects are allocated with rwi::make / rwi::unmake, which go through the
// memory functions the game gave to RwEngineInit (the C library when none),
// so the game's memory manager accounts for the kit as it would for the
// real one. Storage of the output device and of display-memory rasters is
// host memory and never passes through them.
//
// Every object carries a tag (kind and a per-kind serial number counted from
// 1 since the last RwEngineInit) that the call trace prints instead of a
// pointer ("camera1", "raster3"), so a golden trace is the same on every run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "HostFault.h"
#include "HostTrace.h"
#include "rwdevice.h"
#include "rwkit.h"
#include "rwmemory.h"


namespace rwi {

// ---- allocation -------------------------------------------------------------------------------
void* alloc(size_t size);
void* allocZero(size_t size);
void release(void* block);

template <class T, class... A>
T* make(A&&... args) {
  void* p = alloc(sizeof(T));
  return p ? new (p) T(std::forward<A>(args)...) : nullptr;
}
template <class T>
void unmake(T* p) {
  if (!p) return;
  p->~T();
  release(p);
}

// A small array of pointers in the kit's memory (membership lists of
// worlds and clumps). Keeps insertion order; remove keeps the others' order.
template <class T>
class PtrList {
 public:
  PtrList() = default;
  PtrList(const PtrList&) = delete;
  PtrList& operator=(const PtrList&) = delete;
  ~PtrList() { release(m_items); }
  int size() const { return m_size; }
  T* operator[](int i) const { return m_items[i]; }
  bool contains(const T* item) const { return indexOf(item) >= 0; }
  int indexOf(const T* item) const {
    for (int i = 0; i < m_size; ++i)
      if (m_items[i] == item) return i;
    return -1;
  }
  bool push(T* item) {
    if (m_size == m_capacity) {
      const int capacity = m_capacity ? m_capacity * 2 : 4;
      T** items = static_cast<T**>(alloc(sizeof(T*) * static_cast<size_t>(capacity)));
      if (!items) return false;
      for (int i = 0; i < m_size; ++i) items[i] = m_items[i];
      release(m_items);
      m_items = items;
      m_capacity = capacity;
    }
    m_items[m_size++] = item;
    return true;
  }
  bool remove(const T* item) {
    const int i = indexOf(item);
    if (i < 0) return false;
    for (int j = i + 1; j < m_size; ++j) m_items[j - 1] = m_items[j];
    --m_size;
    return true;
  }

 private:
  T** m_items = nullptr;
  int m_size = 0;
  int m_capacity = 0;
};

// ---- tags and tracing --------------------------------------------------------------------------
enum class Kind : uint8_t {
  Frame, Camera, Raster, Matrix, World, Sector, Light, Clump, Atomic, Geometry, Material,
  Texture, Dictionary, Stream, Brush, Path, Font, Spline, Skin, Skeleton, Count
};

struct Tag {
  Kind kind;
  uint32_t id;
};
Tag newTag(Kind kind);
// "camera1"; "null" for a null object. The text lives in a small ring of
// buffers: valid for the next few calls (one trace line).
const char* tagName(const Tag* tag);
template <class T>
const char* tag(const T* object) {
  return object ? tagName(&object->tag) : "null";
}
const char* boolName(RwBool value);
const char* fnName(const void* fn);  // "fn" / "null"

inline bool tracing() { return host::traceEnabled(); }
// The trace line is formatted in a function of its own, out of the caller's
// way: a kit call with tracing off then tests one flag and goes on, without
// first saving registers for the formatting call it does not make. The
// arguments are the same expressions, read at the same point.
#define RWTRACE(...)                                                         \
  do {                                                                       \
    if (__builtin_expect(::rwi::tracing(), 0))                               \
      [=]() __attribute__((noinline, cold)) { ::host::traceCall(__VA_ARGS__); }(); \
  } while (0)

inline bool fault(const char* call) { return host::faultShouldFail(call); }

// A debug message of the kit to the game's handler.
void debugMessage(RwDebugType type, const char* function, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// ---- frames ------------------------------------------------------------------------------------------
// Objects attached to a frame are linked through this node; `slot` is the
// object's own frame pointer, cleared when the frame goes away.
struct FrameLink {
  FrameLink* next = nullptr;
  RwFrame** slot = nullptr;
};
// Moves an object (its link and frame slot) from its frame to `frame`
// (null: none).
void attachToFrame(FrameLink* link, RwFrame** slot, RwFrame* frame);

}  // namespace rwi

struct RwFrame {
  rwi::Tag tag;
  RwMatrix modelling;
  RwMatrix ltm;
  RwFrame* parent = nullptr;
  RwFrame* child = nullptr;  // first child
  RwFrame* next = nullptr;   // next sibling
  rwi::FrameLink* objects = nullptr;
};

struct RwRaster {
  rwi::Tag tag;
  RwRaster* parent = nullptr;   // set for a sub-raster
  RwRaster* firstSub = nullptr; // sub-rasters of this raster
  RwRaster* nextSub = nullptr;
  RwInt32 x = 0, y = 0;         // offset in the parent
  RwInt32 width = 0, height = 0, depth = 0;
  RwInt32 type = 0;             // RwRasterType without the don't-allocate flag
  RwInt32 format = 0;           // RwRasterFormat bits
  bool dontAllocate = false;
  RwUInt8* pixels = nullptr;    // all levels; null until the first lock
  bool hostPixels = false;      // display memory (host heap) rather than kit memory
  bool locked = false;
  RwInt32 lockedLevel = 0;
  bool texCacheLocked = false;
  RwInt32 numLevels = 1;
  // Palettised rasters (PAL4, PAL8): 16 or 256 entries in the palette
  // format (see RwRasterLockPalette), kit memory, made at the first palette
  // lock; null until then.
  RwUInt8* palette = nullptr;
  bool paletteLocked = false;
  // The mipmap K of the textures on this raster (RpSkyTextureSetMipmapK);
  // the driver's default K while none was set.
  RwReal mipmapK = 0.0f;
  bool hasMipmapK = false;
};

struct RwCamera {
  rwi::Tag tag;
  rwi::FrameLink link;
  RwFrame* frame = nullptr;
  RwRaster* raster = nullptr;
  RwRaster* zRaster = nullptr;
  RwV2d viewWindow{1.0f, 1.0f};
  RwV2d viewOffset{0.0f, 0.0f};
  RwReal nearPlane = 0.05f;
  RwReal farPlane = 10.0f;
  RwReal fogDistance = 5.0f;
  RwCameraProjection projection = rwPERSPECTIVE;
  RpWorld* world = nullptr;
  bool inUpdate = false;
};

struct RwTexture {
  rwi::Tag tag;
  RwRaster* raster = nullptr;
  RwTexDictionary* dictionary = nullptr;
  RwTexture* nextInDictionary = nullptr;
  char name[rwTEXTUREBASENAMELENGTH] = {};
  char mask[rwTEXTUREBASENAMELENGTH] = {};
  RwTextureFilterMode filter = rwFILTERNEAREST;
  RwTextureAddressMode addressing = rwTEXTUREADDRESSWRAP;
  RwInt32 refCount = 1;
  RwReal mipmapK = 0.0f;
  bool hasOwnK = false;
};

struct RwTexDictionary {
  rwi::Tag tag;
  RwTexture* first = nullptr;
  RwTexture* last = nullptr;
  int count = 0;
  // The first texture of each name, for lookups by name (a front end's
  // dictionary holds hundreds of pictures, each looked up by name). Kept as
  // textures are appended; rebuilt from the list after a removal or a
  // rename, which are rare.
  std::unordered_map<std::string, RwTexture*> byName;
  bool byNameStale = false;
};

namespace rwi {

// ---- device helpers ------------------------------------------------------------------------------
// The view of `camera` as the device sees it.
void cameraView(const RwCamera* camera, rwhost::CameraView* view);
// The render-state table as it stands.
const rwhost::RenderStates* renderStates();
// Marks the render states changed (the driver's own states are part of them).
void bumpStateSerial();
void resetRenderStates();
// True when drawing is dropped (driver suspended).
bool drawingSuspended();

// ---- engine hooks --------------------------------------------------------------------------------
// Called by the engine lifecycle (rwcore.cpp) at each transition, after the
// transition's own checks passed; a false answer fails the transition.
void onEngineInit();
bool onEngineOpen();
void onEngineClose();
bool onEngineStart();
void onEngineStop();
void onEngineTerm();

// Per-subsystem parts of the hooks.
void framesReset();
void skyStart();
void skyStop();
void skyReset();
void skyFlushPacket();
void skyCountFlip(bool waited);
void rt2dReset();
void texturesReset();
void imagesReset();  // releases the image readers' file buffer
void worldPluginsReset();
void fileInterfaceReset();
void immediateReset();
void videoReset();
bool pluginsOpen();
void pluginsClose();
void pluginsReset();

// Raster pixels: allocates on demand (display memory for camera and z
// rasters, kit memory for the others). Null for a raster of size 0.
RwUInt8* rasterPixels(RwRaster* raster);
// The raster's palette (made, zeroed, when it has none yet); null for a
// raster without a palettised format or when it cannot be made. A
// sub-raster answers its parent's. Entries are rasterPaletteEntryBytes each.
RwUInt8* rasterPalette(RwRaster* raster);
// Entries of a palettised format (16, 256), 0 for the others.
int rasterPaletteSize(RwInt32 format);
// Bytes of one palette entry: 2 when the palette's pixel format is 1555,
// else 4 (red, green, blue, alpha).
int rasterPaletteEntryBytes(RwInt32 format);
// Levels of a raster of this size and format (see rwcamera.h).
RwInt32 rasterLevels(RwInt32 width, RwInt32 height, RwInt32 format);
// The driver's largest number of mip levels (rpSKYRENDERSTATEMAXMIPLEVELS);
// 0 when it sets no limit.
RwUInt32 skyMaxMipLevels();
size_t rasterLevelOffset(const RwRaster* raster, int level);
// The camera now in update.
RwCamera* currentCamera();

// Untraced stream work for the kit's own readers and writers (rwstream.cpp).
RwUInt32 streamRead(RwStream* s, void* buffer, RwUInt32 length);
bool streamWrite(RwStream* s, const void* buffer, RwUInt32 length);
bool streamSkip(RwStream* s, RwUInt32 offset);
// Bytes left in a memory stream read; 0xffffffff for other streams.
RwUInt32 streamRemaining(const RwStream* s);
bool streamReadU32(RwStream* s, RwUInt32* out);
bool streamWriteU32(RwStream* s, RwUInt32 v);
bool streamReadHeader(RwStream* s, RwChunkHeaderInfo* info);
bool streamWriteHeader(RwStream* s, RwUInt32 type, RwUInt32 size);
bool streamFindChunk(RwStream* s, RwUInt32 type, RwUInt32* lengthOut, RwUInt32* versionOut);
bool versionSupported(RwUInt32 version);

// Reads a chunk payload within its declared length: every read is checked
// against the bytes the chunk has left and the stream's own end, and the
// first failure sticks (ok() false).
class ChunkReader {
 public:
  ChunkReader(RwStream* stream, RwUInt32 length) : m_stream(stream), m_left(length) {}
  bool ok() const { return m_ok; }
  RwUInt32 left() const { return m_left; }
  bool bytes(void* out, RwUInt32 n);
  RwUInt32 u32();
  RwInt32 i32() { return static_cast<RwInt32>(u32()); }
  RwUInt16 u16();
  RwReal f32();
  RwV3d v3d();
  // `count` little-endian 32-bit words (floats) or 16-bit words, read in
  // one piece into host order: arrays of vertices, coordinates, triangles.
  bool words32(void* out, RwUInt32 count);
  bool words16(void* out, RwUInt32 count);
  // Enters the next inner chunk, which must be of `type`; answers a reader
  // bounded by its length (and consumes it from this one).
  ChunkReader enter(RwUInt32 type);
  // Enters the next inner chunk whatever its type, which goes to `type`.
  ChunkReader enterAny(RwUInt32* type);
  // True when `count` items of `size` bytes could still be in the chunk and
  // the stream (refuses absurd counts before anything is allocated).
  bool fits(RwUInt32 count, RwUInt32 size) const;
  bool skipRest();
  void fail() { m_ok = false; }

 private:
  RwStream* m_stream;
  RwUInt32 m_left;
  bool m_ok = true;
};

// Little-endian words of payloads.
inline void putU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline uint32_t getU32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace rwi
