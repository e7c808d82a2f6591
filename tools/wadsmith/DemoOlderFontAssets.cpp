/*
 * Builds the 3-D menu font as block-letter models and packs it into a copy of the reference data
 * base. A table of 5 x 7 dot patterns becomes one cube per set dot in glyphGeometry;
 * characterClump and characterGeometry look a character up and return that mesh, as clump bytes or
 * as a bare geometry. overlayFiles reads the reference items back, adds the characters' clumps as
 * items of sub-base 0, and returns the same bytes for both older builds. kFontCharacters, not the
 * table's order, fixes the item numbers.
 */
#include "DemoOlderFontAssets.h"

#include <cstdint>
#include <cstring>

#include "BaseFixture.h"

namespace demoolder {

// A character's place here is its item number in sub-base 0: '!' is 0, '0' is 4, 'A' is 16 and 'Z'
// is 41. Reordering the string renumbers the font's items.
const char kFontCharacters[] = "!,-.0123456789:?ABCDEFGHIJKLMNOPQRSTUVWXYZ";

namespace {

using kitbytes::Bytes;

// Block letters of our own, five columns by seven rows, top row first.
struct Glyph {
  char c;
  const char* rows[7];
};
const Glyph kGlyphs[] = {
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {',', {".....", ".....", ".....", ".....", "..##.", "..##.", ".##.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
};
// 42 is 16 signs and digits plus 26 letters. A new character needs a row in the table, a place in
// kFontCharacters and a new number here.
static_assert(sizeof kGlyphs / sizeof kGlyphs[0] == 42, "one glyph per character of the font");

constexpr float kCell = 0.8f;
// Front faces face the camera of the parallel scene (+z).
constexpr float kFront = 0.4f, kBack = -0.4f;

// The cubes of the set cells; x from 0 (left column) to 4 cells, y from 0
// (bottom row) up to 7 cells.
kitbytes::Geometry glyphGeometry(const Glyph& glyph) {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldPrelit;
  // The order matters to callers: the front quads use index 0 and the other five faces index 1,
  // and pauseTitle replaces both entries with its own gold and brown.
  g.materials = {kitbytes::Material{{255, 255, 255, 255}, "", ""}, kitbytes::Material{{155, 155, 155, 255}, "", ""}};
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 5; ++col) {
      if (glyph.rows[row][col] != '#') continue;
      const float x0 = col * kCell, x1 = x0 + kCell;
      // Rows are stored top first while y grows upwards, so the row is flipped: row 0 spans 4.8 to
      // 5.6 and row 6 spans 0 to 0.8.
      const float y0 = (6 - row) * kCell, y1 = y0 + kCell;
      // Cubes share no vertices: a set cell adds eight vertices and twelve triangles, faces
      // between touching cubes included. '-' has five set cells and comes to 40 vertices and 60
      // triangles. A full grid would reach 280 vertices, too many for an 8-bit index.
      const std::uint16_t base = static_cast<std::uint16_t>(g.vertices.size());
      const float xs[2] = {x0, x1}, ys[2] = {y0, y1}, zs[2] = {kBack, kFront};
      // Vertex i: x bit 0, y bit 1, z bit 2.
      for (int i = 0; i < 8; ++i) {
        kitbytes::Vertex v{xs[i & 1], ys[(i >> 1) & 1], zs[(i >> 2) & 1]};
        // Shade the sides by their height so that the letter reads in 3-D.
        const std::uint8_t shade = (i & 4) ? 255 : 120;
        // The shade follows bit 2 of i, which is z: front corners get 255 and rear ones 120, so a
        // side quad has two of each.
        v.prelit = kitbytes::Rgba{shade, shade, shade, 255};
        g.vertices.push_back(v);
      }
      // Corners go round the face counter-clockwise as seen from outside, split into a, b, c and
      // a, c, d. Reversing them in a call would turn that face inwards.
      auto quad = [&](int a, int b, int c, int d, std::uint16_t material) {
        g.triangles.push_back({static_cast<std::uint16_t>(base + a), static_cast<std::uint16_t>(base + b),
                               static_cast<std::uint16_t>(base + c), material});
        g.triangles.push_back({static_cast<std::uint16_t>(base + a), static_cast<std::uint16_t>(base + c),
                               static_cast<std::uint16_t>(base + d), material});
      };
      quad(4, 5, 7, 6, 0);  // front (+z)
      quad(1, 0, 2, 3, 1);  // back
      quad(0, 4, 6, 2, 1);  // left
      quad(5, 1, 3, 7, 1);  // right
      quad(6, 7, 3, 2, 1);  // top
      quad(0, 1, 5, 4, 1);  // bottom
    }
  }
  return g;
}

// The items of the reference data base, read back from its bytes.
void copyItems(const Bytes& bytes, fixture::BaseWriter& writer) {
  const fixture::Bytes file(bytes.begin(), bytes.end());
  for (int b = 0; b < 64; ++b) {
    const uint32_t at = fixture::get32(file, fixture::offsetField(b));
    // Size zero marks an unused slot, here and for the items below, and its offset is then
    // ignored.
    if (fixture::get32(file, fixture::sizeField(b)) == 0) continue;
    for (int i = 0; i < 64; ++i) {
      const uint32_t size = fixture::get32(file, at + fixture::sizeField(i));
      if (size == 0) continue;
      // An item's offset counts from the start of its sub-base, so `at` is added to it as well as
      // to the header field's position.
      const uint32_t from = at + fixture::get32(file, at + fixture::offsetField(i));
      writer.addItem(b, i, fixture::Bytes(file.begin() + from, file.begin() + from + size));
    }
  }
}

}  // namespace

Bytes characterClump(char c) {
  for (const Glyph& glyph : kGlyphs)
    if (glyph.c == c) return kitbytes::clump({glyphGeometry(glyph)});
  // Characters outside the table, such as a space or a lower-case letter, give no bytes.
  return Bytes();
}

kitbytes::Geometry characterGeometry(char c) {
  for (const Glyph& glyph : kGlyphs)
    if (glyph.c == c) return glyphGeometry(glyph);
  return kitbytes::Geometry();
}

std::vector<std::pair<std::string, Bytes>> overlayFiles(const Bytes& referenceBase) {
  fixture::BaseWriter writer;
  copyItems(referenceBase, writer);
  for (int i = 0; kFontCharacters[i] != '\0'; ++i) {
    const Bytes clump = characterClump(kFontCharacters[i]);
    writer.addItem(0, i, fixture::Bytes(clump.begin(), clump.end()));
  }
  fixture::Bytes file = writer.build();
  // The top header counts every entry up to the last one used (sub-base 3),
  // so that the older builds' loads of sub-bases 0 and 3 lie within it.
  fixture::put32(file, 8, 4);
  const Bytes bse(file.begin(), file.end());
  return {{"early/QUIMBLES.BSE", bse}, {"old/QUIMBLES.BSE", bse}};
}

}  // namespace demoolder
