// Seeds of raster_fuzz: make_raster_seeds <corpus folder> writes small
// drawing programs (RasterFuzzProgram.h) like the device's test scenes:
// blended rectangles, a textured fogged floor, a lit textured mesh, text,
// paths and character-set text, and vertices that are NaN or huge.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "RasterFuzzProgram.h"

namespace {

using rasterfuzz::Writer;

// Writes five drawing programs for raster_fuzz, each built in its own Writer: one byte for the
// colour depth, then operation codes with their operands and no separators. quad2D() and state()
// append two operations that recur, and the rest are spelled out in main(). Counts written ahead
// of data must agree with the data that follows. main() saves each program before starting the
// next and reports failure once, at the end.
void quad2D(Writer& w, float x0, float y0, float x1, float y1, uint32_t argb) {
  w.u8(rasterfuzz::kIm2D);
  w.u8(5);  // fan
  w.u8(4);
  const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; ++i) {
    w.f32(xs[i]);
    w.f32(ys[i]);
    w.f32(0.5f);
    w.f32(1.0f);
    w.u32(argb);
    w.f32(static_cast<float>(i & 1));
    w.f32(static_cast<float>(i >> 1));
  }
  w.u8(0);
}

void state(Writer& w, int s, uint32_t v) {
  w.u8(rasterfuzz::kState);
  w.u8(s);
  w.u32(v);
}

bool save(const std::string& dir, const char* name, const Writer& w) {
  const std::string path = dir + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(w.bytes.data(), 1, w.bytes.size(), f) == w.bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_raster_seeds <corpus folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;

  Writer blend;
  blend.u8(0);  // 16-bit
  quad2D(blend, 0, 0, 64, 64, 0xff204060);
  state(blend, 12, 1);  // vertex alpha
  // Each factor pair gets its own strip, 8 high and 12 apart, from y 4-12 to 52-60, so no result
  // is blended over another and all lie on the opaque background.
  for (int pair = 0; pair < 5; ++pair) {
    const int src[5] = {5, 5, 1, 1, 2}, dest[5] = {6, 2, 6, 5, 1};
    state(blend, 10, static_cast<uint32_t>(src[pair]));
    state(blend, 11, static_cast<uint32_t>(dest[pair]));
    quad2D(blend, 4, 4.0f + 12.0f * pair, 60, 12.0f + 12.0f * pair, 0x80ff8000);
  }
  // save() stands left of && so that it runs even after an earlier failure.
  ok = save(dir, "blend.bin", blend) && ok;

  Writer floor;
  floor.u8(1);  // 32-bit
  floor.u8(rasterfuzz::kCamera);
  for (float f : {1.0f, 1000.0f, 20.0f, 1.0f, 1.0f, 0.0f, 0.0f}) floor.f32(f);
  floor.u8(0);
  floor.u8(rasterfuzz::kState);
  floor.u8(1);  // texture raster
  floor.u8(4);  // PAL8 with mip levels
  state(floor, 14, 1);             // fog on
  state(floor, 15, 0xff64647d);    // fog colour
  state(floor, 9, 6);              // trilinear
  floor.u8(rasterfuzz::kIm3D);
  floor.u8(5);
  floor.u8(4);
  floor.u8(1);  // uv
  floor.u8(0);
  const float fx[4] = {-100, 100, 100, -100}, fz[4] = {2, 2, 900, 900};
  for (int i = 0; i < 4; ++i) {
    floor.f32(fx[i]);
    floor.f32(-5.0f);
    floor.f32(fz[i]);
    floor.u32(0xffffffff);
    // Texture coordinates are the position divided by 16, so they span 12.5 units across and about
    // 56 into the distance.
    floor.f32(fx[i] / 16.0f);
    floor.f32(fz[i] / 16.0f);
  }
  floor.u8(0);
  ok = save(dir, "floor.bin", floor) && ok;

  Writer mesh;
  mesh.u8(0);
  mesh.u8(rasterfuzz::kMesh);
  mesh.u8(3);
  mesh.u8(1);
  mesh.u8(0x20);  // lit
  // Three unit axes and an offset, which puts the mesh, modelled at z 0, at z 10.
  for (float f : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 10.0f}) mesh.f32(f);
  const float px[3] = {-3, 3, 0}, py[3] = {-3, -3, 3};
  for (int i = 0; i < 3; ++i) {
    for (float f : {px[i], py[i], 0.0f, 0.0f, 0.0f, -1.0f}) mesh.f32(f);
    mesh.u32(0xff808080);
    mesh.f32(px[i]);
    mesh.f32(py[i]);
  }
  for (int v : {0, 1, 2, 0}) mesh.u8(v);
  mesh.u32(0xffc0c0c0);
  mesh.u8(0);
  ok = save(dir, "mesh.bin", mesh) && ok;

  Writer text;
  text.u8(0);
  text.u8(rasterfuzz::kText);
  for (float f : {0.1f, 0.05f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f}) text.f32(f);
  for (uint32_t c : {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0x80ffffffu}) text.u32(c);
  text.f32(50.0f);
  const char words[] = "Quimbles";
  // sizeof counts the terminator, which the loop below does not send: 9 - 1 = 8 characters.
  text.u8(sizeof words - 1);
  for (const char* p = words; *p; ++p) text.u8(*p);
  text.u8(rasterfuzz::kPath);
  text.u8(0);
  text.f32(0.02f);
  text.u8(3);
  for (float f : {0.1f, 0.1f, 0.9f, 0.2f, 0.5f, 0.9f}) text.f32(f);
  text.u8(1);
  for (uint32_t c : {0xffffffffu, 0xff808080u, 0xff000000u, 0xffff00ffu}) text.u32(c);
  text.u8(255);
  text.u8(rasterfuzz::kCharset);
  text.u16(2);
  text.u16(50);
  text.u8(0);
  text.u8(5);
  for (const char* p = "DEBUG"; *p; ++p) text.u8(*p);
  ok = save(dir, "text.bin", text) && ok;

  Writer bad;
  bad.u8(1);
  bad.u8(rasterfuzz::kIm3D);
  bad.u8(3);
  bad.u8(3);
  bad.u8(0);
  bad.u8(0);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // The first and last vertices mix a NaN or infinite x with ordinary y and z; the middle one is
  // finite but huge on all three axes.
  const float vx[3] = {nan, 1e30f, -inf}, vy[3] = {0, -1e30f, 1}, vz[3] = {5, 1e30f, 5};
  for (int i = 0; i < 3; ++i) {
    bad.f32(vx[i]);
    bad.f32(vy[i]);
    bad.f32(vz[i]);
    bad.u32(0xffff0000);
    bad.f32(0);
    bad.f32(0);
  }
  bad.u8(0);
  // Three edges lie at 1e30 either way and one at 40, so the rectangle is huge yet has an ordinary
  // lower edge.
  quad2D(bad, -1e30f, -1e30f, 1e30f, 40.0f, 0xff00ff00);
  ok = save(dir, "bad.bin", bad) && ok;

  if (!ok) std::fprintf(stderr, "make_raster_seeds: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
