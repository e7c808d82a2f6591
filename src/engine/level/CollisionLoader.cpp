/*
 * Builds an octree or an entity's collision container from a text or binary stream. Each load
 * attaches the archive, loops over the top-level items and releases the archive again; withItems
 * chooses the reading form, and Items does the recursive reading. Polygons name vertices by index
 * and octree nodes name polygons by number, so the vertex list must come first, then the polygons,
 * then the nodes. The loader holds the two current arrays for these lookups. A reader answers
 * false on failure; stop also reports the cause and marks the whole load as ended.
 */
#include "CollisionLoader.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "CollisionBoxAxisAligned.h"
#include "CollisionBoxOriented.h"
#include "CollisionContainer.h"
#include "CollisionOctree.h"
#include "CollisionSphere.h"
#include "IndexedCollisionQuad.h"
#include "IndexedCollisionTriangle.h"
#include "LevelLoaderComponentFactory.h"
#include "SRBMemory.h"
#include "StreamReaderAscii.h"
#include "StreamReaderBinary.h"
#include "ZArchive.h"
#include "ZBuildVariant.h"
#include "ZMatrix4.h"

namespace {

// The smallest item of each list: binary bytes (tag and values) and text
// characters ("CVTX 0 0 0", "CTRI 0 0 0 0 0").
constexpr int kVertexBytes = 16;
// Ten characters is the shortest vertex text: the keyword and three one-digit numbers, each after
// a space.
constexpr int kVertexChars = 10;
// The triangle is the smaller polygon and sets the limit: tag, three indices, properties and
// friction, 6 words of 4 bytes, make 24. A quad takes 28, and using that would refuse valid lists
// of triangles.
constexpr int kPolygonBytes = 24;
constexpr int kPolygonChars = 14;

// Drops what a node put on the loader's polygon stack, on every way out.
class PolygonStackMark {
 public:
  // Remembers the count at the start of a node. If a parent has put 3 polygons on the stack, a
  // child's mark is 3; after the child adds 2, its count() is 2, and its end sets the total back
  // to 3.
  PolygonStackMark(PlanarCollisionPrimitive**& stack, int& count) : m_stack(stack), m_count(count), m_mark(count) {}
  ~PolygonStackMark() { m_count = m_mark; }
  PolygonStackMark(const PolygonStackMark&) = delete;
  PolygonStackMark& operator=(const PolygonStackMark&) = delete;
  // The node's polygons: from the mark to the top.
  int count() const { return m_count - m_mark; }
  // The pointer holds until the next push, because growing the stack moves it to a new block.
  PlanarCollisionPrimitive* const* first() const { return m_stack + m_mark; }

 private:
  // Held by reference, so that first() uses the new block after growNodePolygons has replaced the
  // old one.
  PlanarCollisionPrimitive**& m_stack;  // the loader's: it may move while the node is read
  int& m_count;
  const int m_mark;
};

// Counts the nodes and volumes open; released on every way out.
class NestingGuard {
 public:
  explicit NestingGuard(int& nesting) : m_nesting(nesting) { ++m_nesting; }
  ~NestingGuard() { --m_nesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& m_nesting;
};

}  // namespace

// Starts in the binary form. m_bAscii must agree with the reader pair made here, because other
// methods cast m_pStreamReader according to it.
CollisionLoader::CollisionLoader()
    : m_VertexArray(nullptr),
      m_IdReader(SRB_NEW CollisionBinaryIdReader()),
      m_pStreamReader(SRB_NEW StreamReaderBinary()),
      m_PlanarArray(nullptr),
      m_pNodePolygons(nullptr),
      m_NodePolygonCount(0),
      m_NodePolygonRoom(0),
      depth(0),
      m_bAscii(false),
      m_Nesting(0),
      m_bStopped(false),
      m_bEndedAtClosingBrace(false),
      m_pResourceName("") {}

// Frees the readers and the stack's block of pointers, but not the polygons it points to. The
// vertex and polygon arrays belong to the structure that was loaded and are left alone.
CollisionLoader::~CollisionLoader() {
  delete m_IdReader;
  delete m_pStreamReader;
  delete[] m_pNodePolygons;
}

// Makes room for 256 pointers at first and doubles from then on: 256, 512, 1024. The old block is
// freed after its pointers are copied, so a pointer into it is invalid afterwards.
void CollisionLoader::growNodePolygons() {
  const int room = m_NodePolygonRoom > 0 ? m_NodePolygonRoom * 2 : 256;
  PlanarCollisionPrimitive** grown = SRB_NEW PlanarCollisionPrimitive*[room];
  for (int i = 0; i < m_NodePolygonCount; ++i) grown[i] = m_pNodePolygons[i];
  delete[] m_pNodePolygons;
  m_pNodePolygons = grown;
  m_NodePolygonRoom = room;
}

// Replaces the stream reader and the identifier reader together, since each understands one form.
// The new stream reader has no archive until beginLoad attaches one, so choose the form before a
// load and not during it.
void CollisionLoader::setCollisionFileTypeAscii(bool ascii) {
  delete m_IdReader;
  delete m_pStreamReader;
  if (ascii) {
    m_IdReader = SRB_NEW CollisionAsciiIdReader();
    m_pStreamReader = SRB_NEW StreamReaderAscii();
  } else {
    m_IdReader = SRB_NEW CollisionBinaryIdReader();
    m_pStreamReader = SRB_NEW StreamReaderBinary();
  }
  m_bAscii = ascii;
}

// Reports the cause with the resource's name and marks the load as stopped. It does not unwind
// anything: the caller must still free what it holds and return false. A cause longer than 255
// characters is cut.
void CollisionLoader::stop(const char* format, ...) {
  char cause[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(cause, sizeof cause, format, args);
  va_end(args);
  std::printf("Error : collision \"%s\": %s\n", m_pResourceName, cause);
  m_bStopped = true;
}

// Refuses a count that the rest of the data cannot hold, before memory is set aside for it. In
// binary form 100 vertices need 1600 bytes, so with 1000 left the load stops. The test uses the
// smallest item, so passing it does not prove that the list is complete.
bool CollisionLoader::checkCount(const char* list, int count, int minItemBytes, int minItemChars) {
  if (count < 0) {
    stop("%s count %d is negative", list, count);
    return false;
  }
  // The binary reader runs ahead of its archive: its own position counts.
  ZArchive* archive = m_pStreamReader->getStream();
  const int position = m_bAscii ? (archive ? archive->getPos() : 0)
                                : static_cast<StreamReaderBinary*>(m_pStreamReader)->getPosition();
  // Without an archive nothing is left, and so a count of 0 is the one that passes.
  const long long left = archive ? static_cast<long long>(archive->getTotalSize()) - position : 0;
  // Multiplied as long long because the product can exceed an int: 200000000 vertices of 16 bytes
  // are 3200000000 bytes.
  const long long needed = static_cast<long long>(count) * (m_bAscii ? minItemChars : minItemBytes);
  if (needed > left) {
    stop("%s count %d is more than the %lld bytes left can hold", list, count, left > 0 ? left : 0);
    return false;
  }
  return true;
}

// Runs before the first top-level item and after each one that did not end the load, so that a
// section an item left open does not affect the next item. The text reader needs no such step.
void CollisionLoader::atTopLevel() {
  if (!m_bAscii) static_cast<StreamReaderBinary*>(m_pStreamReader)->forgetSections();
}

// ---- the two loads ---------------------------------------------------------------------------

void CollisionLoader::beginLoad(ZArchive* archive) {
  // Nothing of an earlier load carries over: its arrays belong to a
  // structure that may be gone, and its fault is not this load's.
  m_VertexArray = nullptr;
  m_PlanarArray = nullptr;
  m_Nesting = 0;
  m_bStopped = false;
  m_pStreamReader->setStream(archive);
  if (!m_bAscii) static_cast<StreamReaderBinary*>(m_pStreamReader)->restart();
  atTopLevel();
}

// Brings the archive to the point the binary reader has really consumed, which must happen while
// the stream is still attached. The result of the load passes through unchanged, so the stream is
// released after a failed load too.
bool CollisionLoader::endLoad(bool loaded) {
  if (!m_bAscii) static_cast<StreamReaderBinary*>(m_pStreamReader)->syncArchive();
  m_pStreamReader->releaseStream();
  return loaded;
}

// ---- the forms ------------------------------------------------------------------------------

namespace {

// The binary form: this loader's own reader pair, whose reads and tag tables
// are inline, so a value costs no call.
class BinaryForm {
 public:
  using Reader = StreamReaderBinary;
  // Whole items can be read straight from the reader's window.
  static constexpr bool kDirect = true;
  explicit BinaryForm(StreamReaderBinary& reader) : m_reader(reader) {}
  StreamReaderBinary& reader() { return m_reader; }
  // The next item's bytes when they lie in the window and the section goes
  // on (see StreamReaderBinary::peekItem), else null.
  const unsigned char* item(int bytes) const { return m_reader.peekItem(bytes); }
  void skip(int bytes) { m_reader.skipPeeked(bytes); }

  // The top level has no enclosing section, so no end is tested. An unlisted tag ends the loop
  // just as the end of the data does.
  eCollisionIdType topLevel() {
    int tag;
    if (!m_reader.getInt(tag)) return eCollFileEnd;
    return CollisionBinaryIdReader::topTag(tag, eCollFileEnd);
  }
  eCollisionIdType vertexList() { return inSection(&CollisionBinaryIdReader::vertexListTag); }
  eCollisionIdType planarList() { return inSection(&CollisionBinaryIdReader::planarListTag); }
  eCollisionIdType sphere() { return inSection(&CollisionBinaryIdReader::sphereTag); }
  eCollisionIdType box() { return inSection(&CollisionBinaryIdReader::boxTag); }
  eCollisionIdType octNode() { return inSection(&CollisionBinaryIdReader::octNodeTag); }
  eCollisionIdType orientedBox() { return inSection(&CollisionBinaryIdReader::orientedBoxTag); }

 private:
  // A context inside a section: its end first, then a tag.
  eCollisionIdType inSection(eCollisionIdType (*table)(int, eCollisionIdType)) {
    // The answers must match those of CollisionBinaryIdReader, because a binary stream that is not
    // the loader's own goes through that class instead.
    if (m_reader.getEndSection()) return eCollEndSection;
    int tag;
    if (!m_reader.getInt(tag)) return eCollBogus;
    return table(tag, eCollBogus);
  }

  StreamReaderBinary& m_reader;
};

// Any reader pair, through the interfaces.
class AnyForm {
 public:
  using Reader = StreamReader;
  // With this false and item() answering null, the direct loops are skipped and each value goes
  // through the stream reader.
  static constexpr bool kDirect = false;
  AnyForm(StreamReader& reader, CollisionIdReader& ids) : m_reader(reader), m_ids(ids) {}
  StreamReader& reader() { return m_reader; }
  const unsigned char* item(int) const { return nullptr; }
  void skip(int) {}

  eCollisionIdType topLevel() { return m_ids.readCollisionIdentifier(m_reader); }
  eCollisionIdType vertexList() { return m_ids.readCollisionVertexListIdentifier(m_reader); }
  eCollisionIdType planarList() { return m_ids.readCollisionPlanarPrimitiveListIdentifier(m_reader); }
  eCollisionIdType sphere() { return m_ids.readCollisionSphereIdentifier(m_reader); }
  eCollisionIdType box() { return m_ids.readCollisionAABBoxIdentifier(m_reader); }
  eCollisionIdType octNode() { return m_ids.readCollisionOctNodeIdentifier(m_reader); }
  eCollisionIdType orientedBox() { return m_ids.readCollisionOrientedBBoxIdentifier(m_reader); }

 private:
  StreamReader& m_reader;
  CollisionIdReader& m_ids;
};

std::uint32_t wordAt(const unsigned char* p) { return StreamReaderBinary::wordAt(p); }
// Copies the bits rather than converting the number, so the word 0x3F800000 becomes 1.0. memcpy
// does this without breaking the aliasing rules.
float floatAt(const unsigned char* p) {
  const std::uint32_t bits = wordAt(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

// ---- the item readers --------------------------------------------------------------------------

template <class Form>
class CollisionLoader::Items {
 public:
  // Holds references and owns nothing. withItems makes it for one piece of work, and the form, the
  // loader and the factory must outlive it.
  Items(CollisionLoader& loader, Form& form, const LevelLoaderComponentFactory& factory)
      : m_loader(loader), m_form(form), m_reader(form.reader()), m_factory(factory) {}

  bool zone(CollisionOctree& octree);
  bool entity(CollisionContainer& container);
  template <class Target>
  bool vertexList(Target& target, int count);
  template <class Target>
  bool vertex(Target& target);
  bool planarList(CollisionOctree& octree, int count);
  // Into the octree's polygon list, or into a volume's primitives.
  bool triangle(CollisionOctree& octree);
  bool triangle(HierarchicalCollisionPrimitive& volume);
  bool quad(CollisionOctree& octree);
  bool octNode(CollisionOctree& octree, CollisionOctNode* parent);
  bool sphere(CollisionContainer* container, HierarchicalCollisionPrimitive* parent);
  bool box(CollisionContainer* container, HierarchicalCollisionPrimitive* parent);
  bool orientedBox(HierarchicalCollisionPrimitive* parent);

 private:
  // One child item of a volume's section; false ends the volume.
  bool volumeChild(eCollisionIdType id, HierarchicalCollisionPrimitive& volume);
  // A top-level VERTEXLIST item of a zone or an entity: its count, checked
  // against what the data can hold, then the list into the target's new
  // vertex array. False when the load stopped at its count (missing, a
  // second list, too large); what the list itself does is left to the
  // caller's check of the stopped load.
  template <class Target>
  bool vertexListItem(Target& target);
  // A top-level count item (OCTNODECOUNT, CTRICOUNT, CQUADCOUNT,
  // LEAFNODECOUNT): its value is read and passed over. False (load stopped)
  // when the value is missing.
  bool countItem();
  // Makes a vertex of the value for the target.
  template <class Target>
  bool addVertex(Target& target, const ZVec3& value);
  // A polygon's indices, properties and friction, the indices checked
  // against the vertices read.
  bool polygonValues(int count, int* indices, unsigned int& properties, float& friction);
  // The checks of polygonValues on values read: a finite friction, a
  // vertex list read, indices inside it.
  bool checkPolygonValues(int count, const int* indices, float friction);
  // Sets up a polygon made for the octree's list from its values and adds it.
  template <class Polygon>
  void addPolygon(Polygon* polygon, const int* indices, unsigned int properties, float friction,
                  CollisionOctree& octree);
  // Reads the polygons that lie whole in the reader's window (binary form),
  // as planarList would; false when one failed. `read` counts them.
  bool directPolygons(CollisionOctree& octree, int& read);
  // Puts polygon `number` on the node polygons; false (load stopped) when
  // there is no such polygon.
  bool takeNodePolygon(ZArray<PlanarCollisionPrimitive*>* polygons, int number);
  // A float that must be finite.
  bool readFloat(float& value) {
    // A missing value just answers false, while a value that is infinite or not a number also
    // stops the load. Callers therefore cannot take false alone as a sign that a cause was
    // reported.
    if (!m_reader.getFloat(value)) return false;
    if (!std::isfinite(value)) {
      m_loader.stop("a value is not finite");
      return false;
    }
    return true;
  }
  bool readVector(ZVec3& value) {
    float x, y, z;
    // Reads x, y and z in file order and stops at the first failure; value is then left as it was.
    if (!readFloat(x) || !readFloat(y) || !readFloat(z)) return false;
    value.set(x, y, z);
    return true;
  }
  // True (and the load stopped) when nodes and volumes nest too deep.
  bool tooDeep() {
    // The NestingGuard has already counted the current item, so kMaxNesting open items are
    // accepted and the next one stops the load. This bounds the recursion of the node and volume
    // readers.
    if (m_loader.m_Nesting <= kMaxNesting) return false;
    m_loader.stop("nodes and volumes nested deeper than %d", kMaxNesting);
    return true;
  }

  CollisionLoader& m_loader;
  Form& m_form;
  typename Form::Reader& m_reader;
  const LevelLoaderComponentFactory& m_factory;
};

template <class Work>
bool CollisionLoader::withItems(StreamReader& reader, const LevelLoaderComponentFactory& factory, Work work) {
  // The cast to StreamReaderBinary holds for the loader's own reader in binary form, so both
  // conditions are needed. Any other reader goes through the interfaces with m_IdReader, and must
  // therefore have the form that was set. The work is a generic lambda, since the two Items types
  // are unrelated.
  if (!m_bAscii && &reader == m_pStreamReader) {
    BinaryForm form(static_cast<StreamReaderBinary&>(reader));
    Items<BinaryForm> items(*this, form, factory);
    return work(items);
  }
  AnyForm form(reader, *m_IdReader);
  Items<AnyForm> items(*this, form, factory);
  return work(items);
}

// ---- the two loads ---------------------------------------------------------------------------

bool CollisionLoader::loadCollisionData(ZArchive* archive, const LevelLoaderComponentFactory& factory,
                                        CollisionOctree& octree) {
  // Set before anything is read, so that stop can name the resource in its message.
  m_pResourceName = octree.getResourceReference().getAsChar();
  beginLoad(archive);
  return endLoad(withItems(*m_pStreamReader, factory, [&](auto& items) { return items.zone(octree); }));
}

bool CollisionLoader::loadCollisionData(ZArchive* archive, const LevelLoaderComponentFactory& factory,
                                        CollisionContainer& container) {
  m_pResourceName = container.getResourceReference().getAsChar();
  beginLoad(archive);
  return endLoad(withItems(*m_pStreamReader, factory, [&](auto& items) { return items.entity(container); }));
}

// Reads a zone file item by item until the top level answers eCollFileEnd. A failed polygon list
// or node ends the load here if it called stop; otherwise the loop goes on with the next item.
// Volumes are not built in a zone: their identifiers fall to the default branch.
template <class Form>
bool CollisionLoader::Items<Form>::zone(CollisionOctree& octree) {
  for (;;) {
    const eCollisionIdType id = m_form.topLevel();
    if (id == eCollFileEnd) break;
    int count = 0;
    switch (id) {
      case eCollVertexList:
        if (!vertexListItem(octree)) return false;
        break;
      case eCollPlanarPrimitiveList:
        if (!m_reader.getInt(count)) {
          m_loader.stop("planar list without its count");
          return false;
        }
        // Nodes refer to polygons by their place in one array, so a second list would make those
        // numbers ambiguous.
        if (octree.getPlanarArray()) {
          m_loader.stop("a second planar list");
          return false;
        }
        if (!m_loader.checkCount("planar list", count, kPolygonBytes, kPolygonChars)) return false;
        octree.allocatePlanarArray(count);
        // Fetched after the allocation that creates the array. The polygon readers refuse to work
        // while this pointer is null, and the nodes look their polygons up through it.
        m_loader.m_PlanarArray = octree.getPlanarArray();
        planarList(octree, count);
        break;
      case eCollOctNode:
        // A null parent makes this node the octree's root.
        octNode(octree, nullptr);
        break;
      case eCollOctNodeCount:
      case eCollCTriCount:
      case eCollCQuadCount:
      case eCollLeafNodeCount:
        if (!countItem()) return false;
        break;
      default:
        // Bogus, or an item a zone file does not take: passed over alone.
        break;
    }
    // Catches a stop made inside a list or a node, whose own results are not looked at above.
    if (m_loader.m_bStopped) return false;
    m_loader.atTopLevel();
  }
  std::printf("End Depth: %i\n", m_loader.depth);
  return true;
}

// Reads an entity's items into its container. A sphere or box that fails ends the load at once,
// whether or not it called stop. Triangles inside the volumes use the vertices read so far, so the
// vertex list must stand before them.
template <class Form>
bool CollisionLoader::Items<Form>::entity(CollisionContainer& container) {
  m_loader.m_bEndedAtClosingBrace = false;
  for (;;) {
    const eCollisionIdType id = m_form.topLevel();
    if (id == eCollFileEnd) {
      // Tells an embedded text block that ended at its closing brace from one that ended at an
      // unknown word or at the end of the data. In binary form this stays false.
      m_loader.m_bEndedAtClosingBrace =
          m_loader.m_bAscii && static_cast<StreamReaderAscii*>(m_loader.m_pStreamReader)->tokenIsEndSection();
      break;
    }
    switch (id) {
      case eCollVertexList:
        if (!vertexListItem(container)) return false;
        break;
      case eCollSphere:
        if (!sphere(&container, nullptr)) return false;
        break;
      case eCollAABBox:
        if (!box(&container, nullptr)) return false;
        break;
      case eCollTSphere: {
        // Read under a stand-in parent so that it does not become the root.
        CollisionSphere holder;
        if (!sphere(nullptr, &holder)) return false;
        // The holder was empty, so its first child is the sphere just read. It is detached before
        // the holder goes out of scope, so that the holder's end does not touch it.
        HierarchicalCollisionPrimitive* trigger = holder.getChild(0);
        holder.removeHierarchicalCollisionPrimitive(trigger);
        // A second trigger replaces the first.
        delete container.getTriggerVolume();
        // From here on the container holds the trigger, which a later trigger sphere may delete
        // and replace.
        container.setTriggerVolume(trigger);
        break;
      }
      case eCollOctNodeCount:
      case eCollCTriCount:
      case eCollCQuadCount:
      case eCollLeafNodeCount:
        if (!countItem()) return false;
        break;
      default:
        break;
    }
    if (m_loader.m_bStopped) return false;
    m_loader.atTopLevel();
  }
  std::printf("End Depth: %i\n", m_loader.depth);
  return true;
}

// ---- lists -------------------------------------------------------------------------------------

template <class Form>
template <class Target>
bool CollisionLoader::Items<Form>::vertexListItem(Target& target) {
  int count = 0;
  if (!m_reader.getInt(count)) {
    m_loader.stop("vertex list without its count");
    return false;
  }
  // Polygons take their indices from one array, and those already built keep a pointer to it, so
  // it is not replaced during a load.
  if (target.getVertexArray()) {
    m_loader.stop("a second vertex list");
    return false;
  }
  if (!m_loader.checkCount("vertex list", count, kVertexBytes, kVertexChars)) return false;
  target.setVertexCount(count);
  // Taken after setVertexCount, because the array does not exist before it. From here on the
  // polygon checks compare their indices with this array's size.
  m_loader.m_VertexArray = target.getVertexArray();
  vertexList(target, count);
  return true;
}

template <class Form>
bool CollisionLoader::Items<Form>::countItem() {
  int count = 0;
  // The value does not set any size: the arrays take theirs from the counts of the lists
  // themselves.
  if (m_reader.getInt(count)) return true;
  m_loader.stop("a count item without its value");
  return false;
}

// Each vertex is an object of its own from the factory, handed to the target as a pointer. When
// the factory gives none, the target is left as it was.
template <class Form>
template <class Target>
bool CollisionLoader::Items<Form>::addVertex(Target& target, const ZVec3& value) {
  ZVec3* made = m_factory.newVector3();
  if (!made) return false;
  *made = value;
  target.addVertex(made);
  return true;
}

// The object is made after all three numbers have been read, so a failed read leaves nothing to
// free.
template <class Form>
template <class Target>
bool CollisionLoader::Items<Form>::vertex(Target& target) {
  ZVec3 value;
  if (!readVector(value)) return false;
  return addVertex(target, value);
}

// Reads vertices until the section ends. The binary form first takes as many whole vertices from
// the window as it can; the ordinary read then handles an item cut by the window's edge, the
// section's end or a bad value. An item of another kind makes the list fail.
template <class Form>
template <class Target>
bool CollisionLoader::Items<Form>::vertexList(Target& target, int count) {
  if (!m_reader.getBeginSection()) return false;
  int read = 0;
  for (;;) {
    if (Form::kDirect) {
      // Whole vertices straight from the window: the tag and three finite
      // values (anything else is left to the reads below).
      constexpr int kBytes = 16;
      while (const unsigned char* p = m_form.item(kBytes)) {
        if (CollisionBinaryIdReader::vertexListTag(static_cast<int>(wordAt(p)), eCollBogus) != eCollVertex) break;
        const float x = floatAt(p + 4), y = floatAt(p + 8), z = floatAt(p + 12);
        // The bytes have not been skipped yet, so the ordinary read meets the same vertex again
        // and reports the bad value through readFloat.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) break;
        m_form.skip(kBytes);
        if (!addVertex(target, ZVec3(x, y, z))) return false;
        ++read;
      }
    }
    const eCollisionIdType id = m_form.vertexList();
    if (id == eCollEndSection) break;
    if (id != eCollVertex || !vertex(target)) return false;
    ++read;
  }
  // A wrong count is reported but accepted. With 10 announced and 9 read, the list still succeeds,
  // and the index checks go by the 9.
  if (read != count) std::printf("Error : Collision Vertex count does not match list count\n");
  return true;
}

// Reads triangles and quads until the section ends, adding each to the octree. After every
// directPolygons pass one item is read the ordinary way, which gets past an item the window did
// not hold whole. Any other identifier makes the list fail.
template <class Form>
bool CollisionLoader::Items<Form>::planarList(CollisionOctree& octree, int count) {
  if (!m_reader.getBeginSection()) return false;
  int read = 0;
  for (;;) {
    if (Form::kDirect && !directPolygons(octree, read)) return false;
    const eCollisionIdType id = m_form.planarList();
    if (id == eCollEndSection) break;
    bool ok = false;
    if (id == eCollTri) {
      ok = triangle(octree);
    } else if (id == eCollQuad) {
      ok = quad(octree);
    }
    if (!ok) return false;
    ++read;
  }
  if (read != count) std::printf("Error : Collision Vertex count does not match list count\n");
  return true;
}

// True means that the next item is for the ordinary read: the section's end, another tag or a
// polygon cut by the window. In that case nothing of that item has been consumed.
template <class Form>
bool CollisionLoader::Items<Form>::directPolygons(CollisionOctree& octree, int& read) {
  // A triangle is its tag and 6 values, a quad its tag and 7.
  while (const unsigned char* p = m_form.item(24)) {
    const eCollisionIdType id = CollisionBinaryIdReader::planarListTag(static_cast<int>(wordAt(p)), eCollBogus);
    const int corners = id == eCollTri ? 3 : id == eCollQuad ? 4 : 0;
    // The loop's peek covers a triangle, so a quad must be looked up again with its full 28 bytes.
    // If the window holds fewer, the quad is left whole for quad().
    if (corners == 0 || (corners == 4 && !(p = m_form.item(28)))) return true;
    // Made before its values are read, as triangle() and quad() do.
    PlanarCollisionPrimitive* made;
    if (corners == 3) {
      made = m_factory.newIndexedCollisionTriangle();
    } else {
      made = m_factory.newIndexedCollisionQuad();
    }
    if (!made) {
      // Consumes the tag alone, which leaves the reader where the ordinary path would stand when
      // the factory gives nothing.
      m_form.skip(4);
      return false;
    }
    int v[4];
    for (int i = 0; i < corners; ++i) v[i] = static_cast<int>(wordAt(p + 4 + 4 * i));
    // The offsets follow the number of corners. A triangle has properties at byte 16 and friction
    // at 20; a quad has them at 20 and 24. Together with the tag that makes 24 or 28 bytes, the
    // amount skipped below.
    const unsigned int properties = wordAt(p + 4 + 4 * corners);
    const float friction = floatAt(p + 8 + 4 * corners);
    // Done after the last value is taken, because p points into the reader's window.
    m_form.skip(4 * (corners + 3));
    if (!checkPolygonValues(corners, v, friction) || !m_loader.m_PlanarArray) {
      // The polygon is not in the octree yet, so this is the place that must free it.
      delete made;
      return false;
    }
    if (corners == 3) {
      addPolygon(static_cast<IndexedCollisionTriangle*>(made), v, properties, friction, octree);
    } else {
      addPolygon(static_cast<IndexedCollisionQuad*>(made), v, properties, friction, octree);
    }
    ++read;
  }
  return true;
}

// These public readers run a single item reader on a stream that the caller has placed at that
// item. The count is merely compared with the number read; it neither limits nor reserves
// anything.
bool CollisionLoader::readCollisionVertexList(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                              CollisionOctree& octree, int count) {
  return withItems(reader, factory, [&](auto& items) { return items.vertexList(octree, count); });
}

bool CollisionLoader::readCollisionVertexList(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                              CollisionContainer& container, int count) {
  return withItems(reader, factory, [&](auto& items) { return items.vertexList(container, count); });
}

bool CollisionLoader::readCollisionVertex(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                          CollisionOctree& octree) {
  return withItems(reader, factory, [&](auto& items) { return items.vertex(octree); });
}

bool CollisionLoader::readCollisionVertex(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                          CollisionContainer& container) {
  return withItems(reader, factory, [&](auto& items) { return items.vertex(container); });
}

// Needs the vertex and polygon arrays that a load sets up. Without them the first polygon fails,
// and a missing vertex array also stops the load.
bool CollisionLoader::readCollisionPlanarList(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                              CollisionOctree& octree, int count) {
  return withItems(reader, factory, [&](auto& items) { return items.planarList(octree, count); });
}

// ---- polygons ----------------------------------------------------------------------------------

template <class Form>
bool CollisionLoader::Items<Form>::polygonValues(int count, int* indices, unsigned int& properties,
                                                  float& friction) {
  for (int i = 0; i < count; ++i) {
    if (!m_reader.getInt(indices[i])) return false;
  }
  std::uint32_t bits;
  // Friction is read without the finite check of readFloat, because checkPolygonValues makes that
  // check for the direct path as well.
  if (!m_reader.getu32(bits) || !m_reader.getFloat(friction)) return false;
  properties = bits;
  return checkPolygonValues(count, indices, friction);
}

// Shared by the ordinary and the direct path, so that both accept the same polygons. Each refusal
// stops the load, since a polygon with a bad index could not be built later either.
template <class Form>
bool CollisionLoader::Items<Form>::checkPolygonValues(int count, const int* indices, float friction) {
  if (!std::isfinite(friction)) {
    m_loader.stop("a value is not finite");
    return false;
  }
  const ZArray<ZVec3*>* vertices = m_loader.m_VertexArray;
  if (!vertices) {
    // The format's report; the polygon cannot be built without vertices.
    std::printf("No vertex array created\n");
    m_loader.stop("a polygon before any vertex list");
    return false;
  }
  // Goes by the vertices present, not by the list's count. With 8 vertices read, the indices 0 to
  // 7 pass and 8 is refused, even if the list announced more.
  const int read = vertices->size();
  for (int i = 0; i < count; ++i) {
    if (indices[i] < 0 || indices[i] >= read) {
      m_loader.stop("vertex index %d outside the %d vertices read", indices[i], read);
      return false;
    }
  }
  return true;
}

// The corners and the vertex array must be set before calculateNormal, which works from them. The
// polygon is added last, when it is complete. The test of the type is made while compiling,
// because the two setVertices calls differ in their number of arguments.
template <class Form>
template <class Polygon>
void CollisionLoader::Items<Form>::addPolygon(Polygon* polygon, const int* indices, unsigned int properties,
                                              float friction, CollisionOctree& octree) {
  polygon->setFriction(friction);
  polygon->setProperties(properties);
  if constexpr (std::is_same<Polygon, IndexedCollisionQuad>::value) {
    polygon->setVertices(indices[0], indices[1], indices[2], indices[3]);
  } else {
    polygon->setVertices(indices[0], indices[1], indices[2]);
  }
  polygon->setVertexArray(m_loader.m_VertexArray);
  polygon->calculateNormal();
  octree.addPlanarCollisionPrimitive(polygon);
}

// Makes the polygon first and fills it after its values have passed. A missing polygon array fails
// as well, since the octree then has nowhere to keep it. Until addPolygon runs, this method must
// free the polygon.
template <class Form>
bool CollisionLoader::Items<Form>::triangle(CollisionOctree& octree) {
  IndexedCollisionTriangle* made = m_factory.newIndexedCollisionTriangle();
  if (!made) return false;
  int v[3];
  unsigned int properties;
  float friction;
  if (!polygonValues(3, v, properties, friction) || !m_loader.m_PlanarArray) {
    delete made;
    return false;
  }
  addPolygon(made, v, properties, friction, octree);
  return true;
}

// Unlike the octree's version, this needs no polygon array: the triangle goes straight into the
// volume. It still needs a vertex list, which polygonValues checks.
template <class Form>
bool CollisionLoader::Items<Form>::triangle(HierarchicalCollisionPrimitive& volume) {
  IndexedCollisionTriangle* made = m_factory.newIndexedCollisionTriangle();
  if (!made) return false;
  int v[3];
  unsigned int properties;
  float friction;
  if (!polygonValues(3, v, properties, friction)) {
    delete made;
    return false;
  }
  made->setFriction(friction);
  made->setProperties(properties);
  made->setVertices(v[0], v[1], v[2]);
  made->setVertexArray(m_loader.m_VertexArray);
  made->calculateNormal();
  volume.addCollisionPrimitive(made);
  return true;
}

// Reads four indices where the triangle reads three, with the same rule for freeing. Quads come
// from planar lists; a volume's section takes none.
template <class Form>
bool CollisionLoader::Items<Form>::quad(CollisionOctree& octree) {
  IndexedCollisionQuad* made = m_factory.newIndexedCollisionQuad();
  if (!made) return false;
  int v[4];
  unsigned int properties;
  float friction;
  if (!polygonValues(4, v, properties, friction) || !m_loader.m_PlanarArray) {
    delete made;
    return false;
  }
  addPolygon(made, v, properties, friction, octree);
  return true;
}

bool CollisionLoader::readCollisionIndexedTriangle(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                                   CollisionOctree& octree) {
  return withItems(reader, factory, [&](auto& items) { return items.triangle(octree); });
}

bool CollisionLoader::readCollisionIndexedTriangle(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                                   HierarchicalCollisionPrimitive& volume) {
  return withItems(reader, factory, [&](auto& items) { return items.triangle(volume); });
}

bool CollisionLoader::readCollisionIndexedQuad(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                               CollisionOctree& octree) {
  return withItems(reader, factory, [&](auto& items) { return items.quad(octree); });
}

// ---- octree nodes ------------------------------------------------------------------------------

template <class Form>
bool CollisionLoader::Items<Form>::octNode(CollisionOctree& octree, CollisionOctNode* parent) {
  ++m_loader.depth;
  // The guard counts this node before the depth test and takes it off again on each return,
  // including the failing ones.
  NestingGuard nesting(m_loader.m_Nesting);
  if (tooDeep()) return false;
  CollisionOctNode* node = m_factory.newCollisionOctNode();
  if (!node) return false;

  // The node type and the number after it are read and not used.
  m_form.octNode();
  int unused;
  if (!m_reader.getInt(unused) || !m_reader.getBeginSection()) {
    delete node;
    return false;
  }

  // The polygons read so far: a node refers to them by number. The node's
  // own wait on the loader's stack until its section ends.
  ZArray<PlanarCollisionPrimitive*>* polygons = m_loader.m_PlanarArray;
  // Children read during the loop push onto the same stack above this node's polygons and remove
  // theirs when they end. So the part from this mark upwards is this node's own whenever no child
  // is being read.
  PolygonStackMark own(m_loader.m_pNodePolygons, m_loader.m_NodePolygonCount);
  bool hasPolygons = false;
  bool haveMin = false, haveMax = false;
  ZVec3 minimum(0.0f, 0.0f, 0.0f), maximum(0.0f, 0.0f, 0.0f);
  for (;;) {
    if (Form::kDirect) {
      // Polygon numbers straight from the window: the tag and the number.
      constexpr int kBytes = 8;
      while (const unsigned char* p = m_form.item(kBytes)) {
        if (CollisionBinaryIdReader::octNodeTag(static_cast<int>(wordAt(p)), eCollBogus) != eCollPlanarIndex) break;
        const int number = static_cast<int>(wordAt(p + 4));
        // Both words are skipped before the number is checked, so a bad number leaves the reader
        // at the same place as the ordinary read.
        m_form.skip(kBytes);
        if (!takeNodePolygon(polygons, number)) {
          delete node;
          return false;
        }
        hasPolygons = true;
      }
    }
    const eCollisionIdType id = m_form.octNode();
    if (id == eCollEndSection) break;
    bool ok = false;
    switch (id) {
      case eCollPlanarIndex: {
        int number;
        if (!m_reader.getInt(number) || !takeNodePolygon(polygons, number)) break;
        hasPolygons = true;
        ok = true;
        break;
      }
      case eCollOctNode:
        // Just a report: the child is read and attached all the same, and the node keeps its
        // polygons.
        if (hasPolygons) std::printf("can't have primitives in same node as children nodes\n");
        // A child that fails makes this node fail too, and so on up to the root.
        ok = octNode(octree, node);
        break;
      case eCollMin:
        ok = readVector(minimum);
        haveMin = ok;
        break;
      case eCollMax:
        ok = readVector(maximum);
        haveMax = ok;
        break;
      case eCollPosition: {
        ZVec3 centre;
        // The centre is read to get past it and then dropped; the box is built from MIN and MAX.
        ok = readVector(centre);
        break;
      }
      default:
        break;
    }
    if (!ok) {
      // The node has not been given to its parent or the octree yet, so it is freed here.
      delete node;
      return false;
    }
  }

  // Equal values are accepted, so a flat node with MIN y and MAX y both 0 passes. Both corners
  // must have been read, as the zeros they start with are no real bounds.
  if (!haveMin || !haveMax || minimum.x > maximum.x || minimum.y > maximum.y || minimum.z > maximum.z) {
    m_loader.stop("an octree node's MIN is missing or above its MAX");
    delete node;
    return false;
  }
  // Mind the order of the arguments: y comes first as maximum then minimum, while x and z follow
  // as minimum then maximum.
  node->getBoundingBox().setSides(maximum.y, minimum.y, minimum.x, maximum.x, minimum.z, maximum.z);
  // Copies no polygons: the node gets pointers to those in the octree's array, so two nodes that
  // name the same number share one polygon.
  node->addPlanarCollisionPrimitives(own.first(), own.count());
  // Attached at the very end, so a parent or the octree does not receive a half-read node.
  if (parent) {
    parent->addChildOctNode(node);
  } else {
    octree.setOctNode(node);
  }
  --m_loader.depth;
  return true;
}

// Valid numbers run from 0 to one below the polygons read so far, so a node cannot name a polygon
// of a list that comes after it. Both failures stop the load with their cause.
template <class Form>
bool CollisionLoader::Items<Form>::takeNodePolygon(ZArray<PlanarCollisionPrimitive*>* polygons, int number) {
  if (!polygons) {
    m_loader.stop("polygon number %d before any planar list", number);
    return false;
  }
  if (number < 0 || number >= polygons->size()) {
    m_loader.stop("polygon number %d outside the %d polygons read", number, polygons->size());
    return false;
  }
  m_loader.pushNodePolygon((*polygons)[number]);
  return true;
}

bool CollisionLoader::readCollisionOctNode(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                           CollisionOctree& octree, CollisionOctNode* parent) {
  return withItems(reader, factory, [&](auto& items) { return items.octNode(octree, parent); });
}

// ---- volumes -----------------------------------------------------------------------------------

bool CollisionLoader::attachVolume(HierarchicalCollisionPrimitive* volume, CollisionContainer* container,
                                   HierarchicalCollisionPrimitive* parent) {
  // A parent takes precedence over a container. The readers hand their finished volume over here
  // and do not delete it afterwards, whatever the answer.
  if (parent) return parent->addHierarchicalCollisionPrimitive(volume);
  if (container) {
    // A later top-level volume replaces the earlier one.
    delete container->removeHierarchicalCollisionPrimitive();
    return container->setCollisionPrimitive(volume);
  }
  // With nowhere to attach it, the volume is freed here, because the caller has already given it
  // up.
  delete volume;
  return false;
}

// Handles the items that the volume kinds share. Nested volumes are read with a null container and
// this volume as parent, so they become its children and not the entity's root. These calls lead
// back here for deeper levels, which the nesting count bounds.
template <class Form>
bool CollisionLoader::Items<Form>::volumeChild(eCollisionIdType id, HierarchicalCollisionPrimitive& volume) {
  switch (id) {
    case eCollSphere:
      return sphere(nullptr, &volume);
    case eCollAABBox:
      return box(nullptr, &volume);
    case eCollOrientedBBox:
      return orientedBox(&volume);
    case eCollTri:
      return triangle(volume);
    case eCollProperties: {
      int bits;
      if (!m_reader.getInt(bits)) return false;
      // The cast keeps the 32 bits as they are, so a text value of -1 sets every property bit.
      volume.setProperties(static_cast<std::uint32_t>(bits));
      return true;
    }
    default:
      return false;
  }
}

// Reads one sphere section and attaches it when it ends. POS may be missing, RADIUS may not. The
// sphere is held here until attachVolume takes it, so each earlier failure deletes it.
template <class Form>
bool CollisionLoader::Items<Form>::sphere(CollisionContainer* container, HierarchicalCollisionPrimitive* parent) {
  std::printf("Read Collision Sphere\n");
  NestingGuard nesting(m_loader.m_Nesting);
  if (tooDeep()) return false;
  CollisionSphere* made = m_factory.newCollisionSphere();
  if (!made) return false;
  if (!m_reader.getBeginSection()) {
    delete made;
    return false;
  }
  // The position used when the section gives no POS.
  made->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  bool haveRadius = false;
  for (;;) {
    const eCollisionIdType id = m_form.sphere();
    if (id == eCollEndSection) break;
    bool ok;
    if (id == eCollPosition) {
      ZVec3 position;
      ok = readVector(position);
      if (ok) made->setPosition(position);
    } else if (id == eCollRadius) {
      float radius;
      ok = readFloat(radius);
      if (ok) made->setRadius(radius);
      // Stays true once a radius has been read. A second RADIUS replaces the first value.
      haveRadius = haveRadius || ok;
    } else {
      ok = volumeChild(id, *made);
    }
    if (!ok) {
      delete made;
      return false;
    }
  }
  if (!haveRadius) {
    m_loader.stop("a sphere without RADIUS");
    delete made;
    return false;
  }
  return m_loader.attachVolume(made, container, parent);
}

// Reads one axis-aligned box section. Its corners may come in either order and between child
// items, so they are kept aside and checked together when the section ends.
template <class Form>
bool CollisionLoader::Items<Form>::box(CollisionContainer* container, HierarchicalCollisionPrimitive* parent) {
  NestingGuard nesting(m_loader.m_Nesting);
  if (tooDeep()) return false;
  CollisionBoxAxisAligned* made = m_factory.newCollisionBoxAxisAligned();
  if (!made) return false;
  if (!m_reader.getBeginSection()) {
    delete made;
    return false;
  }
  bool haveMin = false, haveMax = false;
  ZVec3 minimum(0.0f, 0.0f, 0.0f), maximum(0.0f, 0.0f, 0.0f);
  for (;;) {
    const eCollisionIdType id = m_form.box();
    if (id == eCollEndSection) break;
    bool ok;
    if (id == eCollMin) {
      // The flag follows the last read, but a failed read leaves the loop at once, so after the
      // loop it means that a corner is there.
      ok = haveMin = readVector(minimum);
    } else if (id == eCollMax) {
      ok = haveMax = readVector(maximum);
    } else if constexpr (ZBuildVariant::kEarly) {
      // The oldest build's record holds only nested boxes and triangles
      // besides its corners.
      ok = id == eCollAABBox ? box(nullptr, made) : id == eCollTri && triangle(*made);
    } else {
      ok = volumeChild(id, *made);
    }
    if (!ok) {
      delete made;
      return false;
    }
  }
  // A box without thickness is accepted, because just a minimum above its maximum is refused.
  if (!haveMin || !haveMax || minimum.x > maximum.x || minimum.y > maximum.y || minimum.z > maximum.z) {
    m_loader.stop("a box's MIN is missing or above its MAX");
    delete made;
    return false;
  }
  made->setSides(maximum.y, minimum.y, minimum.x, maximum.x, minimum.z, maximum.z);
  if constexpr (ZBuildVariant::kEarly) {
    // There a box inside a volume is a plain primitive of it; only a
    // top-level box becomes the container's root.
    if (parent) return parent->addCollisionPrimitive(made);
  }
  return m_loader.attachVolume(made, container, parent);
}

// Reads one oriented box section. The matrix carries the box's place and directions, so there is
// no separate position item and TRANSFORM is required.
template <class Form>
bool CollisionLoader::Items<Form>::orientedBox(HierarchicalCollisionPrimitive* parent) {
  NestingGuard nesting(m_loader.m_Nesting);
  if (tooDeep()) return false;
  CollisionBoxOriented* made = m_factory.newCollisionBoxOriented();
  if (!made) return false;
  if (!m_reader.getBeginSection()) {
    delete made;
    return false;
  }
  bool haveMatrix = false;
  for (;;) {
    const eCollisionIdType id = m_form.orientedBox();
    if (id == eCollEndSection) break;
    bool ok;
    if (id == eCollMatrix) {
      ZMatrix4 matrix;
      ok = m_reader.getBeginSection();
      // TRANSFORM has a section of its own with 16 numbers, row by row. The first failed number
      // ends both loops through ok, and the matrix is then not used.
      for (int row = 0; ok && row < 4; ++row) {
        for (int column = 0; ok && column < 4; ++column) ok = readFloat(matrix.m_m[row][column]);
      }
      // Leaves the matrix's section, so that the next identifier is read from the box's own
      // section again.
      ok = ok && m_reader.dumpSection();
      if (ok) made->setMatrix(matrix);
      haveMatrix = haveMatrix || ok;
    } else {
      ok = volumeChild(id, *made);
    }
    if (!ok) {
      delete made;
      return false;
    }
  }
  if (!haveMatrix) {
    m_loader.stop("an oriented box without TRANSFORM");
    delete made;
    return false;
  }
  // The container is null, so an oriented box can exist as a child only. Called without a parent,
  // attachVolume frees it and the answer is false.
  return m_loader.attachVolume(made, nullptr, parent);
}

// With both a container and a parent given, the parent gets the sphere. With neither, the section
// is still read, and the sphere is then freed.
bool CollisionLoader::readCollisionSphere(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                          CollisionContainer* container, HierarchicalCollisionPrimitive* parent) {
  return withItems(reader, factory, [&](auto& items) { return items.sphere(container, parent); });
}

#if defined(QUIMBLES_VARIANT_EARLY)
bool CollisionLoader::readCollisionAxisAlignedBoundingBox(StreamReader& reader,
                                                          const LevelLoaderComponentFactory& factory,
                                                          HierarchicalCollisionPrimitive* parent) {
  if (!parent) {
    // Nowhere to attach it: the record is not read.
    return false;
  }
  return withItems(reader, factory, [&](auto& items) { return items.box(nullptr, parent); });
}
#else
// Follows the same choice between container and parent as the sphere. As root, the box replaces
// and deletes the container's earlier volume.
bool CollisionLoader::readCollisionAxisAlignedBoundingBox(StreamReader& reader,
                                                          const LevelLoaderComponentFactory& factory,
                                                          CollisionContainer* container,
                                                          HierarchicalCollisionPrimitive* parent) {
  return withItems(reader, factory, [&](auto& items) { return items.box(container, parent); });
}
#endif

bool CollisionLoader::readCollisionOrientedBoundingBox(StreamReader& reader,
                                                       const LevelLoaderComponentFactory& factory,
                                                       HierarchicalCollisionPrimitive* parent) {
  return withItems(reader, factory, [&](auto& items) { return items.orientedBox(parent); });
}
