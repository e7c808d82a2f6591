// The output device seam and the recorder (see rwdevice.h).
#include "rwinternal.h"

#include <cstring>
#include <type_traits>

namespace rwhost {
namespace {
// Built on first use. Placement new on malloc memory keeps the object itself out of the program's
// operator new, as HostAllocator does for its lists.
RecorderDevice& theRecorder() {
  static RecorderDevice* recorder = new (std::malloc(sizeof(RecorderDevice))) RecorderDevice();  // never destroyed: the kit may draw during exit
  return *recorder;
}
// Not owned. Null stands for the recorder, so device() has something to return before a device is
// installed.
RenderDevice* g_device = nullptr;

// Appends `count` items to one of the frame's lists. With the host's
// allocator the standard library copies element by element; a list of
// plain numbers (the vertex indices) is grown, which clears the new room
// in one pass, and then copied whole, about a tenth of the time for a
// sprite batch's indices. Vertices keep the element copy, which is faster
// for them than clearing and copying.
template <class V>
uint32_t append(V& vector, const typename V::value_type* data, RwInt32 count) {
  using T = typename V::value_type;
  // Callers store this index rather than a pointer, because the list may move when it grows.
  const uint32_t first = static_cast<uint32_t>(vector.size());
  // Nothing is read from data here, so it may be null; the result is then the index the next item
  // would get.
  if (count <= 0) return first;
  if constexpr (std::is_arithmetic_v<T>) {
    vector.resize(vector.size() + static_cast<size_t>(count));
    // data() is read after the resize, which may have moved the storage. With 6 indices held and 3
    // added, the list grows to 9 and the copy lands at 6 to 8.
    std::memcpy(vector.data() + first, data, sizeof(T) * static_cast<size_t>(count));
  } else {
    vector.insert(vector.end(), data, data + count);
  }
  return first;
}
}  // namespace

void setDevice(RenderDevice* device) { g_device = device; }
RenderDevice& device() { return g_device ? *g_device : theRecorder(); }
RecorderDevice& recorder() { return theRecorder(); }

// ---- frames -------------------------------------------------------------------------------------------------
Rt2dPoint RecorderDevice::TextRecord::position() const {
  // The point is a row vector times the matrix. Anchor (2, 3) with a = d = 2, b = c = 0, tx = 10
  // and ty = 20 gives (14, 26).
  return Rt2dPoint{anchor.x * ctm.a + anchor.y * ctm.c + ctm.tx, anchor.x * ctm.b + anchor.y * ctm.d + ctm.ty};
}

RwV3d RecorderDevice::Frame::worldPosition(const Record& record, uint32_t i) const {
  // Works on a copy, so the recorded vertex stays in object space. i counts from the record's own
  // first vertex: with first = 10, i = 2 reads im3d[12]. The record must be an Im3D one, with i
  // below its count.
  RwV3d v = im3d[record.first + i].objVertex;
  if (record.matrix != kNoMatrix) RwV3dTransformPoints(&v, &v, 1, &matrices[record.matrix]);
  return v;
}

int RecorderDevice::Frame::count(Op op) const {
  int n = 0;
  for (const Record& r : records) n += r.op == op;
  return n;
}

// Empties the lists but keeps their capacity, which is what lets later frames reuse the storage.
// number is left for the caller to set.
void RecorderDevice::Frame::clear() {
  records.clear();
  im3d.clear();
  im2d.clear();
  indices.clear();
  matrices.clear();
  states.clear();
  texts.clear();
  paths.clear();
  points.clear();
  charsets.clear();
  meshes.clear();
  materials.clear();
  dmorphValues.clear();
  chars.clear();
  positions.clear();
  colors.clear();
  texCoords.clear();
}

// ---- recording ----------------------------------------------------------------------------------------------
uint32_t RecorderDevice::addStates(const RenderStates* s) {
  Frame& f = frame();
  if (!s) return 0;
  // Draws in a row with the same serial share one copy: serials 5, 5, 6 give indices 0, 0, 1. Only
  // the latest serial is compared. The empty test is needed because a cleared frame no longer
  // holds the table that serial stood for.
  if (f.states.empty() || s->serial != m_lastStatesSerial) {
    f.states.push_back(*s);
    m_lastStatesSerial = s->serial;
  }
  return static_cast<uint32_t>(f.states.size() - 1);
}

// No terminating zero is stored; a text is found again by its offset and length, as Frame::text
// does.
uint32_t RecorderDevice::addChars(const char* text, RwInt32 length) {
  Frame& f = frame();
  const uint32_t offset = static_cast<uint32_t>(f.chars.size());
  if (length > 0) f.chars.insert(f.chars.end(), text, text + length);
  return offset;
}

void RecorderDevice::beginUpdate(const CameraView& view) {
  // Zeroing the record first keeps the rule that fields an op does not use are 0; the other
  // recording methods do the same.
  Record r{};
  r.op = Op::BeginUpdate;
  r.camera = view.camera;
  frame().records.push_back(r);
}

void RecorderDevice::endUpdate(const CameraView& view) {
  Record r{};
  r.op = Op::EndUpdate;
  r.camera = view.camera;
  frame().records.push_back(r);
}

void RecorderDevice::clear(const CameraView& view, RwRGBA colour, RwInt32 clearMode) {
  Record r{};
  r.op = Op::Clear;
  r.camera = view.camera;
  r.colour = colour;
  r.clearMode = clearMode;
  frame().records.push_back(r);
}

void RecorderDevice::drawIm3D(const CameraView& view, const Im3DDraw& d) {
  Frame& f = frame();
  Record r{};
  r.op = Op::Im3D;
  r.primType = d.primType;
  r.camera = view.camera;
  r.states = addStates(d.states);
  // Vertices and indices are copied because the caller's pointers end with the call. Indices stay
  // as given, relative to this draw: with first = 4, index 2 means im3d[6].
  r.first = append(f.im3d, d.vertices, d.numVertices);
  r.count = static_cast<uint32_t>(d.numVertices);
  if (d.indices) {
    r.firstIndex = append(f.indices, d.indices, d.numIndices);
    r.numIndices = static_cast<uint32_t>(d.numIndices);
  }
  if (d.matrix) {
    // The size before the push is the index the matrix is about to get.
    r.matrix = static_cast<uint32_t>(f.matrices.size());
    f.matrices.push_back(*d.matrix);
  } else {
    r.matrix = kNoMatrix;
  }
  f.records.push_back(r);
}

void RecorderDevice::drawIm2D(const CameraView& view, const Im2DDraw& d) {
  Frame& f = frame();
  Record r{};
  r.op = Op::Im2D;
  r.primType = d.primType;
  r.camera = view.camera;
  r.states = addStates(d.states);
  r.first = append(f.im2d, d.vertices, d.numVertices);
  r.count = static_cast<uint32_t>(d.numVertices);
  if (d.indices) {
    r.firstIndex = append(f.indices, d.indices, d.numIndices);
    r.numIndices = static_cast<uint32_t>(d.numIndices);
  }
  // Set explicitly because 0 from the zeroed record would name the first matrix of the frame.
  r.matrix = kNoMatrix;
  f.records.push_back(r);
}

void RecorderDevice::drawMesh(const CameraView& view, const MeshDraw& d) {
  Frame& f = frame();
  Record r{};
  r.op = Op::Mesh;
  r.primType = rwPRIMTYPETRILIST;
  r.camera = view.camera;
  r.states = addStates(d.states);
  // Taken before the push at the end of the method, so it names the mesh built here. Nothing may
  // be added to meshes in between.
  r.first = static_cast<uint32_t>(f.meshes.size());
  r.matrix = kNoMatrix;
  MeshRecord m{};
  m.atomic = d.atomic;
  m.sector = d.sector;
  // A missing matrix is stored as identity, so a reader can apply m.ltm without a test.
  if (d.ltm)
    m.ltm = *d.ltm;
  else
    RwMatrixSetIdentity(&m.ltm);
  m.numVertices = d.numVertices;
  // Only the number of triangles is kept; the triangles, normals and lights are not copied.
  m.numTriangles = d.numTriangles;
  m.firstMaterial = append(f.materials, d.materials, d.numMaterials);
  // Clamped to match append, which copies nothing for a count of 0 or less.
  m.numMaterials = static_cast<uint32_t>(d.numMaterials > 0 ? d.numMaterials : 0);
  // kNone marks absent data, since 0 is a real index: that of the first position in the frame.
  m.firstPosition = d.positions ? append(f.positions, d.positions, d.numVertices) : kNone;
  m.firstColor = d.colors ? append(f.colors, d.colors, d.numVertices) : kNone;
  m.firstTexCoord = d.texCoords ? append(f.texCoords, d.texCoords, d.numVertices) : kNone;
  // Without weights the count passed is 0, so the index is just the current end of the list, and
  // numDMorphValues = 0 tells a reader to ignore it.
  m.firstDMorphValue = append(f.dmorphValues, d.dmorphValues, d.dmorphValues ? d.numDMorphValues : 0);
  m.numDMorphValues = static_cast<uint32_t>(d.dmorphValues && d.numDMorphValues > 0 ? d.numDMorphValues : 0);
  f.meshes.push_back(m);
  f.records.push_back(r);
}

void RecorderDevice::drawText2D(const CameraView& view, const Text2DDraw& d) {
  Frame& f = frame();
  Record r{};
  r.op = Op::Text2D;
  r.camera = view.camera;
  r.states = addStates(d.states);
  // The record holds only the place of its entry in texts; the details go into the TextRecord
  // pushed below.
  r.first = static_cast<uint32_t>(f.texts.size());
  r.matrix = kNoMatrix;
  TextRecord t{};
  t.font = d.font;
  t.textOffset = addChars(d.text, d.length);
  t.textLength = static_cast<uint32_t>(d.length);
  t.height = d.height;
  t.anchor = d.anchor;
  t.width = d.width;
  t.ctm = d.ctm;
  for (int i = 0; i < 4; ++i) t.colors[i] = d.colors[i];
  t.textureRaster = d.textureRaster;
  t.layerDepth = d.layerDepth;
  f.texts.push_back(t);
  f.records.push_back(r);
}

void RecorderDevice::drawPath2D(const CameraView& view, const Path2DDraw& d) {
  Frame& f = frame();
  Record r{};
  r.op = Op::Path2D;
  r.camera = view.camera;
  r.states = addStates(d.states);
  r.first = static_cast<uint32_t>(f.paths.size());
  r.matrix = kNoMatrix;
  PathRecord p{};
  p.fill = d.fill;
  // Points are stored as one run; the sub-path lengths, closed flags and uvs are not kept.
  p.firstPoint = append(f.points, d.points, d.numPoints);
  p.numPoints = static_cast<uint32_t>(d.numPoints);
  p.ctm = d.ctm;
  for (int i = 0; i < 4; ++i) p.colors[i] = d.colors[i];
  p.width = d.width;
  p.layerDepth = d.layerDepth;
  p.textureRaster = d.textureRaster;
  f.paths.push_back(p);
  f.records.push_back(r);
}

void RecorderDevice::drawCharset(const CameraView& view, const CharsetDraw& d) {
  Frame& f = frame();
  Record r{};
  r.op = Op::Charset;
  r.camera = view.camera;
  r.first = static_cast<uint32_t>(f.charsets.size());
  r.matrix = kNoMatrix;
  CharsetRecord c{};
  c.charset = d.charset;
  c.textOffset = addChars(d.text, d.length);
  c.textLength = static_cast<uint32_t>(d.length);
  // The position is kept in pixels as given; the cell size is not recorded.
  c.x = d.x;
  c.y = d.y;
  f.charsets.push_back(c);
  f.records.push_back(r);
}

void RecorderDevice::showRaster(const RwRaster* raster, RwUInt32 flags) {
  ++m_shown;
  m_lastRaster = raster;
  m_lastFlags = flags;
  // The flip comes before the clear, so the frame just drawn survives as last() and the older one
  // is emptied for reuse. After the first show m_current is 1, the new frame has number 1, and
  // last() is frame 0 with number 0.
  m_current = 1 - m_current;
  frame().clear();
  frame().number = m_shown;
  // The remembered serial belongs to the states list of the frame just shown, so it must not carry
  // over to the new one.
  m_lastStatesSerial = ~0ull;
}

// Leaves the installed device as it is; only the recorder's frames, count and last-shown values go
// back to their start.
void RecorderDevice::reset() {
  m_frames[0].clear();
  m_frames[1].clear();
  m_frames[0].number = m_frames[1].number = 0;
  m_current = 0;
  m_shown = 0;
  m_lastRaster = nullptr;
  m_lastFlags = 0;
  m_lastStatesSerial = ~0ull;
}

}  // namespace rwhost
