// The collision-file reader: both forms build the same structures, the
// format's own cases, and every checked fault of a file.
#include <cmath>
#include <cstring>
#include <limits>

#include "CollisionBoxAxisAligned.h"
#include "CollisionBoxOriented.h"
#include "CollisionSphere.h"
#include "CollisionTestSupport.h"
#include "StreamReaderAscii.h"

namespace {

using collwriter::Vec3;
using colltest::asString;
using colltest::describe;
using colltest::expectVec;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A small zone: a floor quad and a triangle under one root.
collwriter::Zone smallZone() {
  // Corners 0 to 3 lie on the floor at y = 0, and corner 4 stands at (0, 5, 0) above corner 0. The
  // fault table below depends on the exact sizes: its messages quote 5 vertices and 2 polygons, so
  // adding to either list changes what those cases must expect.
  collwriter::Zone zone;
  zone.vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}, {0, 5, 0}};
  // Each entry gives vertex indices, then properties, then friction. The winding decides the
  // normals that ZoneContents checks: 0, 1, 2 turns to face +y, and 0, 4, 1 gives (0, 5, 0) x (0,
  // 0, 10) = (50, 0, 0), which faces +x.
  zone.polygons = {{{0, 1, 2, 3}, 1, 0.5f}, {{0, 4, 1}, 2, 0.25f}};
  collwriter::Node root;
  root.min = Vec3{0, 0, 0};
  root.max = Vec3{10, 5, 10};
  // These are positions in zone.polygons, not vertex indices, so 0 is the quad and 1 the triangle.
  root.polygons = {0, 1};
  zone.root = root;
  return zone;
}

// A floor of n x n quads with a standing triangle on each, in an octree:
// its binary form spans many of the binary reader's 4 KiB windows, with
// vertices (16 bytes), triangles (24), quads (28) and polygon numbers (8)
// cut at the windows' edges.
collwriter::Zone gridZone(int n) {
  collwriter::Zone zone;
  // Both loops include n, because n quads in a row need n + 1 corners: with n = 24 that is 25 x 25
  // = 625 floor vertices.
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) zone.vertices.push_back({i * 10.0f, 0.0f, j * 10.0f});
  // Turns a row and column into the index of a floor vertex. It relies on the push order above,
  // with j running fastest; for n = 24, grid(1, 0) is 25.
  auto grid = [&](int i, int j) { return i * (n + 1) + j; };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      zone.polygons.push_back({{grid(i, j), grid(i, j + 1), grid(i + 1, j + 1), grid(i + 1, j)}, 1, 0.5f});
      // The size has to be read before the push, when it equals the index the tip is about to get.
      // The first tip of a 24 grid is 625, right after the floor, so the floor indices stay valid
      // while tips are added.
      const int top = static_cast<int>(zone.vertices.size());
      zone.vertices.push_back({i * 10.0f + 5.0f, 8.0f, j * 10.0f + 5.0f});
      // The triangle stands on the quad's diagonal, with its tip 8 above the quad's centre.
      zone.polygons.push_back({{grid(i, j), top, grid(i + 1, j + 1)}, 2, 0.25f});
    }
  }
  // The octree is built last because it needs the finished polygon list. The box is 20 high, so it
  // encloses the tips at y = 8.
  collwriter::buildOctree(zone, {0, 0, 0}, {n * 10.0f, 20.0f, n * 10.0f}, 16, 4);
  return zone;
}

// Writes each model once as text and once as binary, loads both into fresh objects and compares
// their printed descriptions. A difference therefore points at one of the two readers or writers,
// not at a hand-written expectation.
TEST(CollisionLoaderForms, TextAndBinaryBuildTheSameStructures) {
  struct {
    const char* what;
    collwriter::Zone zone;
  } zones[] = {{"the demo hall", collwriter::demoHall()},
               {"a small zone", smallZone()},
               {"a zone across many reading windows", gridZone(24)}};
  for (const auto& z : zones) {
    SCOPED_TRACE(z.what);
    CollisionOctree fromText, fromBinary;
    ASSERT_TRUE(colltest::loadZone(fromText, collwriter::text(z.zone), true));
    ASSERT_TRUE(colltest::loadZone(fromBinary, asString(collwriter::binary(z.zone)), false));
    // Guards the comparison that follows: two loads that both built nothing would also describe
    // themselves alike.
    EXPECT_FALSE(describe(fromText).empty());
    EXPECT_EQ(describe(fromText), describe(fromBinary));
  }
  struct {
    const char* what;
    collwriter::Entity entity;
  } entities[] = {{"quimble", collwriter::demoQuimble()},
                  {"crate", collwriter::demoCrate()},
                  {"lamp", collwriter::demoLamp()}};
  for (const auto& e : entities) {
    SCOPED_TRACE(e.what);
    CollisionContainer fromText, fromBinary;
    ASSERT_TRUE(colltest::loadEntity(fromText, collwriter::text(e.entity), true));
    ASSERT_TRUE(colltest::loadEntity(fromBinary, asString(collwriter::binary(e.entity)), false));
    EXPECT_FALSE(describe(fromText).empty());
    EXPECT_EQ(describe(fromText), describe(fromBinary));
  }
}

TEST(CollisionLoaderForms, ZoneContents) {
  CollisionOctree octree;
  std::string printed;
  ASSERT_TRUE(colltest::loadZone(octree, asString(collwriter::binary(smallZone())), false, &printed));
  // Depth 0 means that each node opened was also closed. ATruncatedNodeIsLeftUnfinished shows the
  // same line with 1 for a node cut short.
  EXPECT_EQ(printed, "End Depth: 0\n");
  ASSERT_EQ(octree.getVertexArray()->size(), 5);
  ASSERT_EQ(octree.getPlanarArray()->size(), 2);
  PlanarCollisionPrimitive* quad = (*octree.getPlanarArray())[0];
  PlanarCollisionPrimitive* triangle = (*octree.getPlanarArray())[1];
  // The polygon types are checked as plain numbers here, 5 for an indexed quad and 4 for an
  // indexed triangle.
  EXPECT_EQ(quad->getType(), 5);
  EXPECT_EQ(quad->getProperties(), 1u);
  EXPECT_EQ(quad->getFriction(), 0.5f);
  expectVec(quad->getNormal(), 0, 1, 0, 0.0f);
  EXPECT_EQ(triangle->getType(), 4);
  EXPECT_EQ(triangle->getProperties(), 2u);
  expectVec(triangle->getNormal(), 1, 0, 0, 0.0f);
  ASSERT_NE(octree.getOctNode(), nullptr);
  EXPECT_EQ(octree.getOctNode()->getNumPlanarCollisionPrimitives(), 2u);
  // Compares addresses, not contents: the node must refer to the very polygon held in the planar
  // array, found through its number 1.
  EXPECT_EQ(octree.getOctNode()->getPlanarCollisionPrimitive(1), triangle);
  expectVec(octree.getOctNode()->getBoundingBox().getMax(), 10, 5, 10, 0.0f);
}

// No data at all counts as a successful load in either form. Callers can't take a true result as
// proof that a root node or volume exists and must check the pointer.
TEST(CollisionLoaderForms, EmptyFilesLoadAsNothing) {
  CollisionOctree octree;
  EXPECT_TRUE(colltest::loadZone(octree, "", true));
  EXPECT_TRUE(colltest::loadZone(octree, "", false));
  EXPECT_EQ(octree.getOctNode(), nullptr);
  CollisionContainer container;
  EXPECT_TRUE(colltest::loadEntity(container, "", true));
  EXPECT_TRUE(colltest::loadEntity(container, "", false));
  EXPECT_EQ(container.getCollisionPrimitive(), nullptr);
}

TEST(CollisionLoaderForms, TheLevelFileBlockConsumesItsBrace) {
  // The body of an entity's block after its "{", as the level loader hands
  // it over, then the rest of the level file.
  std::string file =
      "VERTEXLIST 3 { CVTX 0 0 0 CVTX 0 0 10 CVTX 10 0 0 }\n"
      "CSPHERE { POS 0 0 0 RADIUS 50 CTRI 0 1 2 0 0.5 }\n"
      "}\nNEXTRECORD";
  std::vector<char> buffer(file.begin(), file.end());
  ZMemoryArchiveReader archive(buffer.data(), static_cast<int>(buffer.size()));
  CollisionLoader loader;
  // The form is a setting of the loader, not something found in the data, so it must be set before
  // the load. The binary test below passes no loader at all.
  loader.setCollisionFileTypeAscii(true);
  CollisionContainer container;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(container.loadFromArchive(&archive, &loader));
  testing::internal::GetCapturedStdout();
  auto* sphere = dynamic_cast<CollisionSphere*>(container.getCollisionPrimitive());
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->getRadius(), 50.0f);
  // The triangle listed inside the sphere's braces becomes a child primitive of that sphere, so it
  // is reached through the sphere and not through the container.
  auto* triangle = dynamic_cast<IndexedCollisionTriangle*>(sphere->getCurrentPrimitive());
  ASSERT_NE(triangle, nullptr);
  EXPECT_EQ(triangle->getFriction(), 0.5f);
  // The triangle holds indices into the container's own vertex array rather than a copy of its
  // corners, which ties it to that array's lifetime.
  EXPECT_EQ(triangle->getVertexArray(), container.getVertexArray());
  expectVec(triangle->getVertex(2), 10, 0, 0, 0.0f);
  EXPECT_EQ(container.getTriggerVolume(), nullptr);
  // The archive stands right after the closing brace.
  StreamReaderAscii rest;
  // A second reader is put on the same archive to see where the first one stopped. Had the loader
  // read too far or left the brace behind, the next word would not be NEXTRECORD.
  rest.setStream(&archive);
  char* word = nullptr;
  ASSERT_TRUE(rest.getIdentifier(word));
  EXPECT_STREQ(word, "NEXTRECORD");
}

TEST(CollisionLoaderForms, ABinaryRecordLeavesItsArchiveBehindIt) {
  // An entity record, the word that ends it, then the next record's data.
  collwriter::Bytes bytes = collwriter::binary(collwriter::demoQuimble());
  // Two little-endian words: the zero that ends the record, and 0x0000abcd standing in for the
  // data of whatever follows.
  const std::uint8_t tail[8] = {0, 0, 0, 0, 0xcd, 0xab, 0, 0};
  bytes.insert(bytes.end(), tail, tail + 8);
  ZMemoryArchiveReader archive(bytes.data(), static_cast<int>(bytes.size()));
  CollisionContainer container;
  testing::internal::CaptureStdout();
  // The result is kept in a variable so that the capture is ended before an assertion can leave
  // the test.
  const bool loaded = container.loadFromArchive(&archive, nullptr);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded);
  // The load must take the terminating zero word but nothing after it, which leaves exactly the
  // last 4 bytes unread.
  EXPECT_EQ(archive.getPos(), static_cast<int>(bytes.size()) - 4);
  std::int32_t next = 0;
  archive.serialize(&next, 4);
  EXPECT_EQ(next, 0xabcd);
  // The archive is not closed: a second record loads from it as well.
  ZMemoryArchiveReader again(bytes.data(), static_cast<int>(bytes.size()));
  CollisionLoader shared;
  CollisionContainer first, second;
  testing::internal::CaptureStdout();
  // Reading the marker word has brought this archive to its end, so the load finds no data and
  // succeeds as an empty file does. The volume is therefore looked for only in the second
  // container, which reads from the fresh archive.
  EXPECT_TRUE(first.loadFromArchive(&archive, &shared));
  EXPECT_TRUE(second.loadFromArchive(&again, &shared));
  testing::internal::GetCapturedStdout();
  EXPECT_NE(second.getCollisionPrimitive(), nullptr);
}

// A loader that serves several loads starts each one clean: a fault of an
// earlier load does not fail a later one, and a later file without a vertex
// list does not index the vertices of an earlier container.
TEST(CollisionLoaderForms, ALoaderServingSeveralLoadsStartsEachClean) {
  // Buffer and archive are new on each call, so the loader is the only thing carried from one load
  // to the next. Returns the outcome together with what was printed.
  auto load = [](CollisionLoader& loader, CollisionContainer& container, const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    ZMemoryArchiveReader archive(buffer.data(), static_cast<int>(buffer.size()));
    testing::internal::CaptureStdout();
    const bool loaded = container.loadFromArchive(&archive, &loader);
    const std::string printed = testing::internal::GetCapturedStdout();
    return std::make_pair(loaded, printed);
  };
  const std::string good = "VERTEXLIST 3 { CVTX 0 0 0 CVTX 0 0 10 CVTX 10 0 0 } CSPHERE { RADIUS 5 CTRI 0 1 2 0 0 }";
  CollisionLoader loader;
  // Set once for all the loads below: starting clean must drop the state of the last file but keep
  // this choice of form.
  loader.setCollisionFileTypeAscii(true);

  CollisionContainer faulty;
  // Only index 0 exists in a list of one vertex, so index 1 of the triangle fails this load and
  // leaves the loader with a fault behind it.
  EXPECT_FALSE(load(loader, faulty, "VERTEXLIST 1 { CVTX 0 0 0 } CSPHERE { RADIUS 5 CTRI 0 1 2 0 0 }").first);
  CollisionContainer next;
  EXPECT_TRUE(load(loader, next, good).first);
  EXPECT_NE(next.getCollisionPrimitive(), nullptr);

  // Held by pointer so that the container, and the vertices it owns, can be destroyed before the
  // loader is used again.
  auto earlier = std::make_unique<CollisionContainer>();
  ASSERT_TRUE(load(loader, *earlier, good).first);
  earlier.reset();
  CollisionContainer without;
  // Indices 0, 1 and 2 would all fit the three vertices of the destroyed container. A loader that
  // still remembered that list would accept them and build a triangle on freed memory, so the load
  // has to fail instead.
  const auto result = load(loader, without, "CSPHERE { RADIUS 5 CTRI 0 1 2 0 0 }");
  EXPECT_FALSE(result.first);
  EXPECT_TRUE(contains(result.second, "No vertex array created\n"));
  EXPECT_EQ(without.getCollisionPrimitive(), nullptr);
}

// Pins the binary layout byte by byte, independently of the reader. The round-trip tests can't do
// this, since a change made alike in writer and reader would pass them.
TEST(CollisionLoaderForms, TwoVertexBinaryList) {
  collwriter::Entity entity;
  entity.vertices = {{1, 2, 3}, {4, 5, 6}};
  const collwriter::Bytes bytes = collwriter::binary(entity);
  // Tag 1, count 2, byte count 32, then twice tag 2 and three floats.
  collwriter::Bytes expected;
  // Appends a word with its lowest byte first, whatever the byte order of the machine; 32 becomes
  // 20 00 00 00 in hexadecimal.
  auto word = [&](std::uint32_t w) {
    for (int i = 0; i < 4; ++i) expected.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
  };
  auto real = [&](float f) {
    std::uint32_t w;
    // Copies the bit pattern of the float; a cast would convert its value to an integer instead.
    std::memcpy(&w, &f, 4);
    word(w);
  };
  word(1);
  word(2);
  // The byte count covers the items only, not the three header words: 2 vertices x (4 bytes of tag
  // + 12 of floats) = 32.
  word(32);
  for (float base : {1.0f, 4.0f}) {
    word(2);
    real(base);
    real(base + 1);
    real(base + 2);
  }
  EXPECT_EQ(bytes, expected);
  CollisionContainer container;
  ASSERT_TRUE(colltest::loadEntity(container, asString(bytes), false));
  ASSERT_EQ(container.getVertexArray()->size(), 2);
  expectVec(*(*container.getVertexArray())[1], 4, 5, 6, 0.0f);
}

TEST(CollisionLoaderForms, ReportsThatKeepTheirOutcome) {
  // A vertex list announcing 3 that holds 2.
  collwriter::Zone zone = smallZone();
  // The list still holds five vertices. A count one too high is only reported and the load
  // succeeds, whereas the 1000 in the fault table fails it.
  zone.announcedVertices = 6;
  CollisionOctree octree;
  std::string printed;
  EXPECT_TRUE(colltest::loadZone(octree, asString(collwriter::binary(zone)), false, &printed));
  EXPECT_TRUE(contains(printed, "Error : Collision Vertex count does not match list count\n"));
  EXPECT_EQ(octree.getVertexArray()->size(), 5);
  EXPECT_EQ(octree.getPlanarArray()->size(), 2);

  // A node that lists a polygon, then a child node: the child is read.
  zone = smallZone();
  collwriter::Node child;
  child.type = "LUF";
  child.min = Vec3{0, 0, 0};
  child.max = Vec3{5, 5, 5};
  child.polygons = {1};
  // The root already lists polygons 0 and 1, so it now has both kinds of content. The report
  // doesn't discard either: the child is attached and the root keeps its two polygons.
  zone.root->children.push_back(child);
  CollisionOctree mixed;
  EXPECT_TRUE(colltest::loadZone(mixed, collwriter::text(zone), true, &printed));
  EXPECT_TRUE(contains(printed, "can't have primitives in same node as children nodes\n"));
  EXPECT_EQ(mixed.getOctNode()->getNumChildOctNodes(), 1u);
  EXPECT_EQ(mixed.getOctNode()->getNumPlanarCollisionPrimitives(), 2u);
}

TEST(CollisionLoaderForms, TrailingBytesOfASectionAreRejectedThere) {
  // The vertex list's byte count is 4 larger than its items: the reader of
  // the list meets the extra word as an identifier and stops; the file goes
  // on after the section.
  collwriter::Zone zone = smallZone();
  collwriter::Bytes bytes = collwriter::binary(zone);
  // The list's byte count is the third word.
  const std::uint32_t listBytes = bytes[8] | (bytes[9] << 8);
  // The three header words take 12 bytes, so the items end at offset 12 + 80 = 92.
  const size_t listEnd = 12 + listBytes;
  const std::uint32_t padded = listBytes + 4;
  // The count has to grow from 80 to 84 along with the insertion below. This puts the extra word
  // inside the section; with the old count it would be read as the start of the next one.
  for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<std::uint8_t>(padded >> (8 * i));
  const std::uint8_t extra[4] = {99, 0, 0, 0};
  bytes.insert(bytes.begin() + static_cast<long>(listEnd), extra, extra + 4);
  CollisionOctree octree;
  EXPECT_TRUE(colltest::loadZone(octree, asString(bytes), false));
  EXPECT_EQ(octree.getVertexArray()->size(), 5);
  EXPECT_EQ(octree.getPlanarArray()->size(), 2);
  EXPECT_NE(octree.getOctNode(), nullptr);
}

TEST(CollisionLoaderForms, ItemsAFileKindDoesNotTakeStandAlone) {
  // An oriented box tag alone at the top of an entity file, before a sphere.
  collwriter::Entity entity;
  entity.root = collwriter::sphere(Vec3{0, 0, 0}, 5.0f);
  collwriter::Bytes bytes = collwriter::binary(entity);
  const std::uint8_t lone[4] = {7, 0, 0, 0};
  // An empty vertex list is just its header: tag, count 0 and byte count 0, which is 12 bytes. The
  // lone tag has no data behind it, so the sphere is found only if the reader steps over that one
  // word and no more.
  bytes.insert(bytes.begin() + 12, lone, lone + 4);  // after the empty vertex list
  CollisionContainer container;
  ASSERT_TRUE(colltest::loadEntity(container, asString(bytes), false));
  ASSERT_NE(container.getCollisionPrimitive(), nullptr);

  // A second top-level volume and trigger replace the first ones.
  entity.trigger = collwriter::sphere(Vec3{0, 0, 0}, 9.0f);
  std::string twice = collwriter::text(entity);
  entity.root = collwriter::box(Vec3{-1, -1, -1}, Vec3{1, 1, 1});
  // Keeps a second vertex list out of the joined text, as the test is about volumes replacing
  // volumes.
  entity.vertexList = false;
  entity.trigger = collwriter::sphere(Vec3{0, 0, 0}, 11.0f);
  twice += collwriter::text(entity);
  CollisionContainer replaced;
  ASSERT_TRUE(colltest::loadEntity(replaced, twice, true));
  // The first root was a sphere and the second is a box, so the type alone tells which survived.
  // The two triggers are both spheres and are told apart by radius, 9 against 11.
  EXPECT_NE(dynamic_cast<CollisionBoxAxisAligned*>(replaced.getCollisionPrimitive()), nullptr);
  EXPECT_EQ(static_cast<CollisionSphere*>(replaced.getTriggerVolume())->getRadius(), 11.0f);
}

// Position and properties are optional in a volume, unlike the radius, whose absence is one of the
// faults below.
TEST(CollisionLoaderForms, MissingPositionAndPropertiesAreTheDefaults) {
  collwriter::Entity entity;
  collwriter::Volume body;
  body.radius = 3.0f;
  entity.root = body;
  CollisionContainer container;
  ASSERT_TRUE(colltest::loadEntity(container, collwriter::text(entity), true));
  expectVec(container.getCollisionPrimitive()->getPosition(), 0, 0, 0, 0.0f);
  EXPECT_EQ(container.getCollisionPrimitive()->getProperties(), 0u);
}

// ---- faults ----------------------------------------------------------------------------------

struct Fault {
  const char* what;
  // Holds the binary form as well, so it may contain zero bytes and must be passed on with its
  // length, not as a C string.
  std::string data;
  bool ascii;
  bool zone;
  const char* cause;  // in the printed line
};

// Applies one change to a fresh small zone, so no fault can leak into another row. The parameter
// is a plain function pointer, so the lambdas given to it can't capture anything.
collwriter::Zone zoneWith(void (*change)(collwriter::Zone&)) {
  collwriter::Zone zone = smallZone();
  change(zone);
  return zone;
}

// Builds a valid entity and applies one change to it. The faults address its parts by position:
// child 0 is the axis-aligned box, child 1 the oriented one, and triangle 0 uses all three
// vertices. Reordering them would make rows test something else.
collwriter::Entity entityWith(void (*change)(collwriter::Entity&)) {
  collwriter::Entity entity;
  entity.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  collwriter::Volume body = collwriter::sphere(Vec3{0, 1, 0}, 1.0f);
  body.triangles.push_back({{0, 1, 2}, 0, 0.5f});
  body.children.push_back(collwriter::box(Vec3{-1, 0, -1}, Vec3{1, 2, 1}));
  body.children.push_back(collwriter::orientedBox(Vec3{0, 1, 0}, Vec3{1, 1, 1}, 1.0f, 0.0f));
  entity.root = body;
  change(entity);
  return entity;
}

// Opens all the levels first and closes them afterwards, so each volume lies inside the one
// before. Depth 2 gives two openings followed by two closing braces, and each level has a valid
// radius so that depth is the only fault.
std::string nested(const char* open, int depth) {
  std::string text;
  for (int k = 0; k < depth; ++k) text += std::string(open) + " { RADIUS 1 ";
  for (int k = 0; k < depth; ++k) text += "} ";
  return text;
}

// The two empty lists come first and each node has a valid MIN and MAX, which leaves the nesting
// as the only thing to reject.
std::string nestedNodes(int depth) {
  std::string text = "VERTEXLIST 0 { } PLANARLIST 0 { } ";
  for (int k = 0; k < depth; ++k) text += "OCTNODE ROOT 0 { MIN 0 0 0 MAX 1 1 1 ";
  for (int k = 0; k < depth; ++k) text += "} ";
  return text;
}

std::vector<Fault> faults() {
  std::vector<Fault> f;
  auto zoneBinary = [](const collwriter::Zone& z) { return asString(collwriter::binary(z)); };
  f.push_back({"negative vertex count", zoneBinary(zoneWith([](collwriter::Zone& z) { z.announcedVertices = -1; })),
               false, true, "vertex list count -1 is negative"});
  f.push_back({"vertex count beyond the data",
               zoneBinary(zoneWith([](collwriter::Zone& z) { z.announcedVertices = 1000; })), false, true,
               "vertex list count 1000 is more than"});
  f.push_back({"vertex count beyond the text",
               collwriter::text(zoneWith([](collwriter::Zone& z) { z.announcedVertices = 100000; })), true, true,
               "vertex list count 100000 is more than"});
  f.push_back({"planar count beyond the data",
               zoneBinary(zoneWith([](collwriter::Zone& z) { z.announcedPolygons = 50; })), false, true,
               "planar list count 50 is more than"});
  // With five vertices the valid indices are 0 to 4, so 5 is the first one outside and tests the
  // exact edge of the check.
  f.push_back({"vertex index past the list",
               zoneBinary(zoneWith([](collwriter::Zone& z) { z.polygons[1].vertices[2] = 5; })), false, true,
               "vertex index 5 outside the 5 vertices read"});
  f.push_back({"negative vertex index",
               collwriter::text(zoneWith([](collwriter::Zone& z) { z.polygons[0].vertices[0] = -1; })), true, true,
               "vertex index -1 outside"});
  // The same edge for polygon numbers: two polygons were read, so 1 is the last valid number.
  f.push_back({"polygon number past those read",
               zoneBinary(zoneWith([](collwriter::Zone& z) { z.root->polygons = {0, 2}; })), false, true,
               "polygon number 2 outside the 2 polygons read"});
  f.push_back({"polygon number before a planar list",
               "VERTEXLIST 0 { } OCTNODE ROOT 0 { MIN 0 0 0 MAX 1 1 1 CPLANARINDEX 0 }", true, true,
               "polygon number 0 before any planar list"});
  f.push_back({"polygon before a vertex list", "PLANARLIST 1 { CTRI 0 1 2 0 0.5 }", true, true,
               "a polygon before any vertex list"});
  // The appended list is empty on purpose: its mere presence is the fault, not its contents.
  f.push_back({"second vertex list", collwriter::text(smallZone()) + "VERTEXLIST 0 { }", true, true,
               "a second vertex list"});
  f.push_back({"second planar list", collwriter::text(smallZone()) + "PLANARLIST 0 { }", true, true,
               "a second planar list"});
  // The corner is optional in the writer's node, so resetting it takes MIN out of the file instead
  // of writing zeros.
  f.push_back({"node without MIN", zoneBinary(zoneWith([](collwriter::Zone& z) { z.root->min.reset(); })), false,
               true, "an octree node's MIN is missing or above its MAX"});
  // Only y is wrong, 6 against a MAX of 5. One reversed axis must be enough to reject the node.
  f.push_back({"node MIN above MAX",
               zoneBinary(zoneWith([](collwriter::Zone& z) { z.root->min = Vec3{0, 6, 0}; })), false, true,
               "an octree node's MIN is missing or above its MAX"});
  f.push_back({"non-finite vertex", zoneBinary(zoneWith([](collwriter::Zone& z) {
                 z.vertices[2].y = std::numeric_limits<float>::quiet_NaN();
               })),
               false, true, "a value is not finite"});
  f.push_back({"non-finite friction in text", collwriter::text(zoneWith([](collwriter::Zone& z) {
                 z.polygons[0].friction = std::numeric_limits<float>::infinity();
               })),
               true, true, "a value is not finite"});
  // One level more than the 64 allowed; the sphere row further down does the same for volumes.
  f.push_back({"nodes nested 65 deep", nestedNodes(65), true, true, "nodes and volumes nested deeper than 64"});

  auto entityBinary = [](const collwriter::Entity& e) { return asString(collwriter::binary(e)); };
  f.push_back({"sphere without RADIUS",
               entityBinary(entityWith([](collwriter::Entity& e) { e.root->radius.reset(); })), false, false,
               "a sphere without RADIUS"});
  f.push_back({"box without MAX",
               entityBinary(entityWith([](collwriter::Entity& e) { e.root->children[0].max.reset(); })), false,
               false, "a box's MIN is missing or above its MAX"});
  // Again a single axis is reversed: x runs from 2 to 1.
  f.push_back({"box MIN above MAX", collwriter::text(entityWith([](collwriter::Entity& e) {
                 e.root->children[0].min = Vec3{2, 0, -1};
               })),
               true, false, "a box's MIN is missing or above its MAX"});
  f.push_back({"oriented box without TRANSFORM",
               entityBinary(entityWith([](collwriter::Entity& e) { e.root->children[1].transform.reset(); })), false,
               false, "an oriented box without TRANSFORM"});
  f.push_back({"non-finite matrix", entityBinary(entityWith([](collwriter::Entity& e) {
                 (*e.root->children[1].transform)[5] = std::numeric_limits<float>::infinity();
               })),
               false, false, "a value is not finite"});
  f.push_back({"non-finite radius in text", "CSPHERE { RADIUS nan }", true, false, "a value is not finite"});
  f.push_back({"triangle index past the list",
               entityBinary(entityWith([](collwriter::Entity& e) { e.root->triangles[0].vertices[1] = 3; })), false,
               false, "vertex index 3 outside the 3 vertices read"});
  // The triangle stays in the sphere while the list it indexes is left out.
  f.push_back({"triangle before a vertex list", entityBinary(entityWith([](collwriter::Entity& e) {
                 e.vertexList = false;
               })),
               false, false, "a polygon before any vertex list"});
  f.push_back({"spheres nested 65 deep", nested("CSPHERE", 65), true, false, "nodes and volumes nested deeper than 64"});
  f.push_back({"negative entity vertex count",
               entityBinary(entityWith([](collwriter::Entity& e) { e.announcedVertices = -3; })), false, false,
               "vertex list count -3 is negative"});
  return f;
}

TEST(CollisionLoaderFaults, EachStopsTheLoadWithItsLine) {
  for (const Fault& fault : faults()) {
    // Names the row in any failure message. The checks in the loop are expectations, not
    // assertions, so one bad row doesn't hide those after it.
    SCOPED_TRACE(fault.what);
    std::string printed;
    bool loaded;
    if (fault.zone) {
      CollisionOctree octree;
      // The mixed case is deliberate: the report below is expected to show the name in lower case.
      octree.setResourceReference(ZSizedString<32>("Faulty_Zone"));
      loaded = colltest::loadZone(octree, fault.data, fault.ascii, &printed);
    } else {
      CollisionContainer container;
      container.setResourceReference(ZSizedString<32>("faulty_entity"));
      loaded = colltest::loadEntity(container, fault.data, fault.ascii, &printed);
    }
    EXPECT_FALSE(loaded);
    const std::string line = std::string("Error : collision \"") + (fault.zone ? "faulty_zone" : "faulty_entity") +
                             "\": " + fault.cause;
    EXPECT_TRUE(contains(printed, line)) << printed;
  }
}

TEST(CollisionLoaderFaults, WhatWasBuiltBeforeTheFaultStays) {
  // The root node fails: vertices and polygons stay, no root.
  collwriter::Zone zone = smallZone();
  // Polygon 0 is valid and 7 is not, so the node fails after it has already taken one polygon. It
  // must still not become the root in that half-built state.
  zone.root->polygons = {0, 7};
  CollisionOctree octree;
  EXPECT_FALSE(colltest::loadZone(octree, collwriter::text(zone), true));
  EXPECT_EQ(octree.getVertexArray()->size(), 5);
  EXPECT_EQ(octree.getPlanarArray()->size(), 2);
  EXPECT_EQ(octree.getOctNode(), nullptr);

  // A failing child volume takes its parent with it; the vertices stay.
  collwriter::Entity entity = entityWith([](collwriter::Entity& e) { e.root->children[0].max.reset(); });
  // The fault sits in the child box, yet the sphere around it is valid on its own. The container
  // must end up without any volume rather than with a sphere that lacks a part.
  CollisionContainer container;
  EXPECT_FALSE(colltest::loadEntity(container, collwriter::text(entity), true));
  EXPECT_EQ(container.getCollisionPrimitive(), nullptr);
  EXPECT_EQ(container.getVertexArray()->size(), 3);
}

TEST(CollisionLoaderFaults, ATruncatedNodeIsLeftUnfinished) {
  // The format's own rule: a node that runs out of data fails alone; the
  // zone load goes on and ends at the end of the data.
  std::string data = asString(collwriter::binary(smallZone()));
  // The root node comes last in the file, so losing the final 6 bytes cuts only the node and
  // leaves both lists whole.
  data.resize(data.size() - 6);
  CollisionOctree octree;
  std::string printed;
  EXPECT_TRUE(colltest::loadZone(octree, data, false, &printed));
  // The node was opened but never closed, which leaves the depth at 1. This line is the only sign
  // of the cut, since the load itself returns true.
  EXPECT_EQ(printed, "End Depth: 1\n");
  EXPECT_EQ(octree.getOctNode(), nullptr);
  EXPECT_EQ(octree.getPlanarArray()->size(), 2);
}

}  // namespace
