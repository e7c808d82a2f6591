// CollisionLoader: the reader of collision data, text or binary, into the
// collision structures.
//
// Two kinds of data:
//   - zone collision (a .crb file or the level package's level-collision
//     record): a vertex list, a planar list of indexed triangles and quads,
//     and an octree of nodes that refer to the polygons by number; it fills
//     a CollisionOctree;
//   - entity collision (a .ceb record, or the inline block of an entity in a
//     level file): a vertex list, a hierarchy of spheres and boxes with
//     triangle leaves, and an optional trigger sphere; it fills a
//     CollisionContainer.
// Every object is made through the component factory it is given. The two
// forms share one grammar: a CollisionIdReader turns keywords or tags into
// identifiers, a StreamReader supplies the values and the sections.
//
// The format (tags in brackets):
//   top level   VERTEXLIST[1] count {CVTX[2] x y z ...}
//               PLANARLIST[9] count {CTRI[5] i0 i1 i2 props friction |
//                                    CQUAD[4] i0 i1 i2 i3 props friction ...}
//               OCTNODE[3] type[ROOT..RDB: 301..309] n {node}
//               CSPHERE[8] {sphere}  CAABBOX[6] {box}  TSPHERE[11] {sphere}
//               OCTNODECOUNT[200] CTRICOUNT[201] CQUADCOUNT[202] CLEAFCOUNT[203] n
//   node        MIN[101] x y z  MAX[102] x y z  CENTER[311] x y z
//               CPLANARINDEX[10] n  OCTNODE[3] type n {node}
//   sphere      POS[103] x y z  RADIUS[801] r  PROPERTIES[601] bits  children
//   box         MIN  MAX  PROPERTIES  children
//   oriented    TRANSFORM[701] {16 floats, row by row}  PROPERTIES  children
//   children    CSPHERE {sphere}  CAABBOX {box}  CORIENTEDBBOX[7] {oriented}  CTRI ...
// The file ends at the end of the data or at the first top-level identifier
// that is not listed (a text block's closing "}", which is consumed).
// Binary values are 4 bytes little-endian; a section is a byte count and a
// body of exactly that many bytes.
//
// Checking. File data never reaches an unchecked access. These faults stop
// the load (false) with a line "Error : collision "<resource>": <cause>",
// free the object being read and keep what was built before it: a list
// count negative or beyond what the remaining data can hold; a vertex index
// outside the vertices read; a polygon number outside the polygons read or
// before any planar list; a polygon before any vertex list; a second vertex
// or planar list; MIN missing or above MAX (box or node); a sphere without
// RADIUS; an oriented box without TRANSFORM; a value that is not finite;
// nodes and volumes nested deeper than 64. A volume without POS sits at the
// origin, without PROPERTIES has the bits 0. Other failures follow the
// format's rules: in a zone file a list or node that fails is left where it
// failed and reading goes on at the top level; in an entity file a failed
// top-level volume fails the load; a count that cannot be read fails it.
// The format's own reports print and keep their outcome:
// "Error : Collision Vertex count does not match list count" (the items
// stay), "No vertex array created" (the polygon is refused),
// "can't have primitives in same node as children nodes" (the child is
// still read).
//
// Archive: a load reads from the archive's position and leaves the archive
// open, just behind what it read (the binary reader is brought back to its
// own position). A loader is made per file; one that serves several loads
// in turn reads each archive afresh, with no arrays and no fault of an
// earlier load (its "End Depth" count goes on).
// Main thread only.
#pragma once
#include "CollisionIdReader.h"
#include "ZArray.h"

class ZArchive;
class ZVec3;
class StreamReader;
class LevelLoaderComponentFactory;
class CollisionOctree;
class CollisionOctNode;
class CollisionContainer;
class HierarchicalCollisionPrimitive;
class PlanarCollisionPrimitive;

class CollisionLoader {
 public:
  // Nodes and volumes nest at most this deep.
  static constexpr int kMaxNesting = 64;

  // A binary id reader and a binary stream reader.
  CollisionLoader();
  ~CollisionLoader();
  CollisionLoader(const CollisionLoader&) = delete;
  CollisionLoader& operator=(const CollisionLoader&) = delete;

  // Replaces the reader pair by the text (true) or the binary one (false).
  // Called before a load, never during one.
  void setCollisionFileTypeAscii(bool ascii);

  // A zone file from the archive's position into the octree.
  bool loadCollisionData(ZArchive* archive, const LevelLoaderComponentFactory& factory, CollisionOctree& octree);
  // An entity file into the container.
  bool loadCollisionData(ZArchive* archive, const LevelLoaderComponentFactory& factory, CollisionContainer& container);

  // The item readers; each answers whether its item was read and applied.
  bool readCollisionVertexList(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                               CollisionOctree& octree, int count);
  bool readCollisionVertexList(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                               CollisionContainer& container, int count);
  bool readCollisionVertex(StreamReader& reader, const LevelLoaderComponentFactory& factory, CollisionOctree& octree);
  bool readCollisionVertex(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                           CollisionContainer& container);
  bool readCollisionPlanarList(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                               CollisionOctree& octree, int count);
  // Into the octree's polygon list, or into a volume's primitives.
  bool readCollisionIndexedTriangle(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                    CollisionOctree& octree);
  bool readCollisionIndexedTriangle(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                    HierarchicalCollisionPrimitive& volume);
  bool readCollisionIndexedQuad(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                CollisionOctree& octree);
  // With no parent node the node becomes the octree's root.
  bool readCollisionOctNode(StreamReader& reader, const LevelLoaderComponentFactory& factory, CollisionOctree& octree,
                            CollisionOctNode* parent);
  // Attached to the parent volume, else made the container's root; with
  // neither the read fails.
  bool readCollisionSphere(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                           CollisionContainer* container, HierarchicalCollisionPrimitive* parent);
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's box record: MIN, MAX, nested boxes (read with this
  // box as their parent) and triangles. The box is attached as a plain
  // primitive of the parent; a record that lacks MIN or MAX, or holds
  // anything else, fails and frees its box, and so does a null parent.
  bool readCollisionAxisAlignedBoundingBox(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                           HierarchicalCollisionPrimitive* parent);
#else
  bool readCollisionAxisAlignedBoundingBox(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                           CollisionContainer* container, HierarchicalCollisionPrimitive* parent);
#endif
  bool readCollisionOrientedBoundingBox(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                        HierarchicalCollisionPrimitive* parent);

  // Whether a checked fault stopped the load.
  bool hasStopped() const { return m_bStopped; }
  // After a text entity load: whether it ended at the block's closing "}"
  // (an inline block in a level file), not at the end of the data or at a
  // word the top level does not know.
  bool endedAtClosingBrace() const { return m_bEndedAtClosingBrace; }
  int getDepth() const { return depth; }

 private:
  // The item readers over one form of the data: the binary pair, read
  // without a virtual call, or any reader pair through the interfaces
  // (CollisionLoader.cpp).
  template <class Form>
  class Items;
  // Runs work(items) with the item readers of the reader given: the binary
  // form when it is this loader's own binary reader, else the interfaces.
  template <class Work>
  bool withItems(StreamReader& reader, const LevelLoaderComponentFactory& factory, Work work);

  // Attaches the stream reader to the archive at its position; detaches it
  // at the end, leaving the archive just behind what was read (not closed).
  void beginLoad(ZArchive* archive);
  bool endLoad(bool loaded);
  // Back at the top level after an item: sections a failed item left open
  // in the binary form are forgotten (the reader stays where it failed).
  void atTopLevel();
  // Prints the fault line and stops the load.
  void stop(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A list count checked against the data left (minimum item size).
  bool checkCount(const char* list, int count, int minItemBytes, int minItemChars);
  // Puts a polygon of the node being read on m_pNodePolygons.
  void pushNodePolygon(PlanarCollisionPrimitive* polygon) {
    if (m_NodePolygonCount == m_NodePolygonRoom) growNodePolygons();
    m_pNodePolygons[m_NodePolygonCount++] = polygon;
  }
  void growNodePolygons();
  // Attaches a finished volume; false (volume freed) when there is nowhere
  // to attach it.
  bool attachVolume(HierarchicalCollisionPrimitive* volume, CollisionContainer* container,
                    HierarchicalCollisionPrimitive* parent);

  ZArray<ZVec3*>* m_VertexArray;                        // of the structure being filled
  CollisionIdReader* m_IdReader;                        // owned
  StreamReader* m_pStreamReader;                        // owned
  ZArray<PlanarCollisionPrimitive*>* m_PlanarArray;     // the octree's
  // The polygons of the octree nodes being read, innermost node last: a
  // node takes its own in one step when its section ends. Room doubles.
  PlanarCollisionPrimitive** m_pNodePolygons;           // owned
  int m_NodePolygonCount;
  int m_NodePolygonRoom;
  int depth;                                            // octree nodes being read
  bool m_bAscii;                                        // the text pair is in use
  int m_Nesting;                                        // nodes and volumes being read
  bool m_bStopped;
  bool m_bEndedAtClosingBrace;                          // see endedAtClosingBrace
  const char* m_pResourceName;                          // for the fault lines
};
