// The input language of raster_fuzz: a program of drawing operations for
// the rasterising device, read byte by byte (little-endian words and
// floats; a read past the end gives zeros and ends the program). The seed
// writer (make_raster_seeds) writes programs in the same language.
//
//   first byte      bit 0: a 32-bit (8888) camera raster, else 16-bit 1555
//   then, repeated, one operation byte (modulo kOps) and its operands:
//   kState      u8 state, u32 value (state 1: u8 texture index, 255 none)
//   kSky        u8 state, u32 value
//   kIm3D       u8 type, u8 count, u8 flags, u8 matrix?, [12 f32], count x
//               (3 f32, u32 colour, 2 f32 uv), u8 indices, u16 each
//   kIm2D       u8 type, u8 count, count x (4 f32 x y z rhw, u32 colour,
//               2 f32 uv), u8 indices, u16 each
//   kClear      u32 colour (ARGB), u8 mode
//   kCamera     f32 near, far, fog distance, window x, y, offset x, y; u8
//               projection
//   kDither     u32 low, u32 high: a local packet writing DIMX
//   kMesh       u8 vertices, u8 triangles, u8 flags, 12 f32 matrix, per
//               vertex 3 f32 position, 3 f32 normal, u32 colour, 2 f32 uv;
//               per triangle 4 u8 (three vertices, material); u32 material
//               colour, u8 texture
//   kText       f32 height, f32 x, y, f32 translate x, y, scale x, y,
//               rotate; 4 u32 corner colours; f32 layer depth; u8 length,
//               characters
//   kPath       u8 fill, f32 width, u8 points, 2 f32 each, u8 closed, 4 u32
//               colours, u8 texture
//   kCharset    i16 x, i16 y, u8 set, u8 length, characters
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace rasterfuzz {

enum Op : uint8_t { kState, kSky, kIm3D, kIm2D, kClear, kCamera, kDither, kMesh, kText, kPath, kCharset, kOps };

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_p(data), m_n(size) {}
  bool done() const { return m_n == 0; }
  uint8_t u8() {
    if (!m_n) return 0;
    --m_n;
    return *m_p++;
  }
  uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{u8()} << (8 * i);
    return v;
  }
  float f32() {
    const uint32_t v = u32();
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
  }

 private:
  const uint8_t* m_p;
  size_t m_n;
};

class Writer {
 public:
  void u8(int v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void u16(int v) {
    u8(v & 0xff);
    u8((v >> 8) & 0xff);
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<int>((v >> (8 * i)) & 0xff));
  }
  void f32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    u32(v);
  }
  std::vector<uint8_t> bytes;
};

}  // namespace rasterfuzz
