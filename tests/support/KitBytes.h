// Byte-level writers of the files the graphics kit reads: PNG and BMP
// images and the kit's chunks (worlds with materials, clumps with geometry,
// delta-morph animations, texture dictionaries), written from the formats'
// own descriptions (the PNG and BMP specifications, docs/rw-formats.md) and
// never through the kit, so that the kit's readers are checked against
// bytes they did not produce. The demo data's generator, the tests and the
// fuzz seed makers share them.
//
// PNG files are written with zlib "stored" blocks (no compression) and
// filter 0, so their bytes depend on nothing but the pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kitbytes {

using Bytes = std::vector<std::uint8_t>;

struct Rgba {
  std::uint8_t r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

void put8(Bytes& out, std::uint32_t v);
void put16(Bytes& out, std::uint32_t v);
void put32(Bytes& out, std::uint32_t v);
void putF(Bytes& out, float v);
void append(Bytes& out, const Bytes& more);

// ---- PNG ----------------------------------------------------------------------------------
std::uint32_t crc32(const std::uint8_t* data, size_t size, std::uint32_t crc = 0);

struct PngSpec {
  std::uint32_t width = 0, height = 0;
  std::uint8_t bitDepth = 8;
  std::uint8_t colourType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  bool interlaced = false;      // Adam7
  std::vector<Rgba> palette;    // PLTE (colour type 3)
  Bytes trns;                   // tRNS chunk body, written when not empty
  // One sample tuple per pixel, row by row: for colour type 3 and 0 one
  // value each (index or grey), 2 three, 4 two, 6 four. 16-bit depths take
  // the values as 16-bit samples.
  std::vector<std::uint32_t> samples;
};
Bytes png(const PngSpec& spec);
// Convenience forms.
Bytes pngRgba(std::uint32_t width, std::uint32_t height, const std::vector<Rgba>& pixels);
Bytes pngPalette(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, const std::vector<Rgba>& palette,
                 const std::vector<std::uint8_t>& indices, bool withAlpha);

// ---- BMP ----------------------------------------------------------------------------------
struct BmpSpec {
  std::int32_t width = 0, height = 0;  // height < 0: rows top-down
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;       // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
  std::uint32_t infoSize = 40;         // 12 core, 40, 56 (bit-field masks with alpha), 108, 124
  std::vector<Rgba> palette;           // written as blue, green, red, 0
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha (compression 3)
  // Plain pixels, top row first: indices (1, 4, 8 bits), 16-bit words, or
  // colours (24, 32 bits; 32-bit pixels take the alpha byte as given).
  std::vector<std::uint32_t> indices;
  std::vector<Rgba> colours;
  Bytes rle;  // compression 1 and 2: the encoded stream as it stands in the file
};
Bytes bmp(const BmpSpec& spec);

// ---- kit chunks ---------------------------------------------------------------------------
constexpr std::uint32_t kVersion = 0x00034005u;
Bytes chunk(std::uint32_t type, const Bytes& payload);
Bytes stringChunk(const std::string& text);

struct Material {
  Rgba colour{255, 255, 255, 255};
  std::string texture;  // empty: untextured
  std::string mask;
};
Bytes materialList(const std::vector<Material>& materials);

struct Vertex {
  float x, y, z;
  Rgba prelit{255, 255, 255, 255};
  float u = 0.0f, v = 0.0f;
  float nx = 0.0f, ny = 0.0f, nz = 0.0f;  // written for geometries with kGeometryNormals
};
struct Triangle {
  std::uint16_t a, b, c, material;
};
struct Box {
  float infX, infY, infZ, supX, supY, supZ;
};

struct Sector {
  Box box;
  std::vector<Vertex> vertices;
  std::vector<Triangle> triangles;
};
enum : std::uint32_t { kWorldTextured = 0x04, kWorldPrelit = 0x08 };
// A world chunk; pvs[i][j]: sector j visible from sector i (empty: none).
Bytes world(const Box& box, const std::vector<Sector>& sectors, const std::vector<Material>& materials,
            std::uint32_t vertexFlags, const std::vector<std::vector<bool>>& pvs);

// Geometry flags besides kWorldTextured (0x04) and kWorldPrelit (0x08).
enum : std::uint32_t { kGeometryNormals = 0x10, kGeometryLight = 0x20, kGeometryModulateColour = 0x40 };
// A delta-morph target: absolute positions (kTargetPositions: x, y, z of
// each vertex) and/or texture coordinates (kTargetTexCoords: u, v), one
// vertex per vertex of the geometry.
enum : std::uint32_t { kTargetPositions = 0x02, kTargetTexCoords = 0x04 };
struct MorphTarget {
  std::uint32_t flags = kTargetPositions;
  std::vector<Vertex> vertices;
  std::string name;  // written in the names chunk (0x123) when any target has one
};
// A skin's bone: its parent (-1 for bone 0) and inverse bind matrix (rows
// right, up, at, position).
struct SkinBone {
  std::int32_t parent = -1;
  float inverseBind[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};
// A vertex's four bones and weights.
struct SkinWeights {
  std::uint8_t bones[4] = {0, 0, 0, 0};
  float weights[4] = {1, 0, 0, 0};
};

struct Geometry {
  std::uint32_t flags = 0;  // 0x04 texture coordinates, 0x08 prelit colours, 0x10 normals, 0x20 lit, 0x40 modulated
  std::vector<Vertex> vertices;
  std::vector<Triangle> triangles;
  std::vector<Material> materials;
  std::vector<MorphTarget> targets;  // written as the delta-morph targets chunk (0x122) when any
  // A skin (its chunk after the material list) when bones are given; one
  // weights entry per vertex.
  std::vector<SkinBone> skinBones;
  std::vector<SkinWeights> skinWeights;
};
// A clump of one root frame (identity) and one atomic per geometry, all on
// the root frame, atomic flags 5 (render and collision test).
Bytes clump(const std::vector<Geometry>& geometries);

// A model in parts: a root frame (identity) and, per part, a frame below
// the root translated to the part's place (rotation identity) carrying one
// atomic (flags 5) with the part's geometry, in the part's own axes.
struct ClumpPart {
  Geometry geometry;
  float x = 0.0f, y = 0.0f, z = 0.0f;
};
Bytes clumpOfParts(const std::vector<ClumpPart>& parts);

// A skin animation in the game's file form (docs/rw-chunks.md): frame
// count, flags, duration, then per frame the rotation (x, y, z, w), the
// translation, the time and the byte offset of its previous frame.
struct SkaFrame {
  float qx = 0, qy = 0, qz = 0, qw = 1;
  float tx = 0, ty = 0, tz = 0;
  float time = 0;
  std::uint32_t previous = 0;  // index of the previous frame
};
Bytes ska(const std::vector<SkaFrame>& frames, float duration, std::uint32_t flags = 0);

struct DMorphFrame {
  float start, end, duration;
  std::uint32_t next;
};
Bytes dmorphAnimation(const std::vector<std::vector<DMorphFrame>>& targets);

struct NativeTexture {
  std::string name, mask;
  std::uint32_t filter = 1, addressing = 1;
  std::uint32_t width = 1, height = 1, depth = 32;
  std::uint32_t format = 0x0504;  // raster flags: type 4 | pixel format bits
  std::uint32_t levels = 1;
  std::vector<Rgba> palette;      // 16 or 256 entries for PAL4 / PAL8
  Bytes texels;                   // every level, as the raster stores them
};
Bytes texDictionary(const std::vector<NativeTexture>& textures);

}  // namespace kitbytes
