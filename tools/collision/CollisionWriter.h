// The collision-file writer of the demo generator, the tests and the fuzz
// seeds: one description of a zone or an entity collision, written in the
// text form or the tagged binary form the game reads.
//
// It is written from the file format alone (tags, keywords, sections) and
// shares no code with the game's reader, so a test that writes with it and
// reads with the game checks the reader against the format. The description
// can also state what a well-formed file would not (an announced count that
// differs from the items, a missing MIN or RADIUS, an index out of range),
// so that fault files are one changed field away from a good one.
//
// Numbers: binary values are 4 bytes little-endian; text floats are
// printed with nine significant digits, which reads back as the same float.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace collwriter {

using Bytes = std::vector<std::uint8_t>;

struct Vec3 {
  float x, y, z;
};

// A triangle (three indices, CTRI) or a quad (four, CQUAD).
struct Polygon {
  std::vector<int> vertices;
  std::uint32_t properties = 0;
  float friction = 0.0f;
};

// An octree node. type is one of ROOT, LUF, RUF, LDF, RDF, LUB, RUB, LDB, RDB.
struct Node {
  std::string type = "ROOT";
  int number = 0;
  std::optional<Vec3> min, max;
  bool writeCenter = true;
  std::vector<int> polygons;   // CPLANARINDEX items, written first
  std::vector<Node> children;  // OCTNODE items, written after
};

// The four count items, written first when present.
struct Counts {
  int octNodes = 0, triangles = 0, quads = 0, leaves = 0;
};

struct Zone {
  std::optional<Counts> counts;
  std::vector<Vec3> vertices;
  std::optional<int> announcedVertices;  // the list's count; default its size
  std::vector<Polygon> polygons;
  std::optional<int> announcedPolygons;
  std::optional<Node> root;
};

struct Volume {
  enum Kind { Sphere, Box, Oriented };
  Kind kind = Sphere;
  std::optional<Vec3> position;                 // sphere: POS
  std::optional<float> radius;                  // sphere: RADIUS
  std::optional<Vec3> min, max;                 // box: MIN, MAX
  std::optional<std::array<float, 16>> transform;  // oriented box: TRANSFORM, row by row
  std::optional<int> properties;                // PROPERTIES
  std::vector<Polygon> triangles;               // CTRI items, written before the children
  std::vector<Volume> children;
};

struct Entity {
  std::optional<Counts> counts;
  bool vertexList = true;  // write the VERTEXLIST item (even an empty one)
  std::vector<Vec3> vertices;
  std::optional<int> announcedVertices;
  std::optional<Volume> root;     // CSPHERE or CAABBOX
  std::optional<Volume> trigger;  // TSPHERE (a sphere)
};

Bytes binary(const Zone& zone);
Bytes binary(const Entity& entity);
std::string text(const Zone& zone);
std::string text(const Entity& entity);

// Volume makers.
Volume sphere(Vec3 position, float radius);
Volume box(Vec3 min, Vec3 max);
// An oriented box from its centre and half extents, turned about y by the
// angle of cosine c and sine s: side (c, 0, -s), up (0, 1, 0), forward
// (s, 0, c), each scaled by its half extent.
Volume orientedBox(Vec3 centre, Vec3 half, float c, float s);

// An octree whose root holds one subtree per part (min, max), each built as
// buildOctree builds its root; the root's box holds them all.
void buildOctreeParts(Zone& zone, const std::vector<std::pair<Vec3, Vec3>>& parts, int maxPolygons, int depth);
// An octree over the zone's polygons within (min, max): a node with more
// than `maxPolygons` polygons is split into its eight octants (empty ones
// dropped) until `depth` levels are used. A polygon belongs to every node
// whose box its bounds overlap (touching counts only along an axis on which
// the polygon is flat). Also fills the zone's counts.
void buildOctree(Zone& zone, Vec3 min, Vec3 max, int maxPolygons, int depth);

// The demo level's data.
// dreskflr_z1, the hall: a floor 2000 x 2000 at y 0 in 4 x 4 quads facing
// up (properties 1), four walls 400 high facing in (2), a two-triangle ramp
// (4) up to a platform 100 high (8); through an opening at the west wall's
// south end (z -1000 to -700) an annex: a room with a pillar and a door
// north into the storeroom, and a narrow
// dead end turning into a roofed pocket. The octree's root holds the
// hall's octants (as the hall alone had them) and the annex's.
Zone demoHall();
// dreskflr_z2, the office east of the hall: a room 800 x 800 x 300 (x 1000
// to 1800, z -400 to 400) whose back half (x 1400 on) is a step 50 high:
// the floor (properties 1) and the step's top and riser (8) facing into the
// room, four walls facing in (2), in an octree of root, octants and leaves.
Zone demoOffice();
// dreskflr_z3, the storeroom north of the hall's annex: a room 400 x 400
// (x -1600 to -1200, z -200 to 200) with walls 400 high facing in (2), the
// south one leaving the door (x -1450 to -1350) from the annex, on a floor
// (1), in an octree of root and octants.
Zone demoStoreroom();
// crigwick_z1, the Crigwick bonus game's arena: a floor from -700 to 700 in
// x and z (four quads, properties 1), a fence 60 high facing in (2).
Zone demoArena();
// wumpel_z1, the Wumpel bonus game's pit: a floor from -1500 to 1500 in x
// and z at y -1300, walls up to y 0 facing in.
Zone demoPit();
// pgarage_z1, the garage of level 3: a room from -800 to 800 in x and -600
// to 600 in z, the floor (1) at y 0, four walls 300 high facing in and the
// ceiling on them facing down (2), its first six polygons; then two parked cars against the north wall,
// each a body 200 wide (x), 420 long (z from 60 to 480) and 80 high with a
// cabin 160 x 220 on it up to y 150, both blocks' tops (8) up and sides (2)
// out: the west car's body from x -560 to -360, the east car's from 360 to
// 560.
Zone demoGarage();
constexpr int kGarageRoomPolygons = 6;
// The player: a sphere r 50 at (0, 50, 0) with child spheres r 25 at y 25
// and 75, and a trigger sphere r 100.
Entity demoQuimble();
// A crate: a box (-50, 0, -50)-(50, 100, 50) with its top as two triangles.
Entity demoCrate();
// A lamp: a sphere with an oriented box child (its post), and a trigger.
Entity demoLamp();

}  // namespace collwriter
