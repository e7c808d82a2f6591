/*
 * Builds a bitmap font file in memory from the kit's built-in glyphs and saves byte vectors to
 * disk. Each glyph is enlarged into a fixed-size cell of one bit per pixel. The glyph table and
 * the bitmap grow side by side, since table entries hold offsets into the bitmap, and are joined
 * into a body that is wrapped in two nested chunk headers.
 */
#include "RwFontFixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "rwcharset.h"

namespace rwfixture {
namespace {

// Low byte first whatever the host's byte order: 0x0120 becomes 20 01 00 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putFloat(std::vector<uint8_t>& out, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  put32(out, v);
}

constexpr uint32_t kStruct = 0x01;
constexpr uint32_t kFont = 0x0120;
constexpr uint32_t kVersion = 0x00034005;

}  // namespace

FontSpec t12Spec() { return FontSpec{1, 12, 2, 1, 0.02f, 0.0f}; }
FontSpec fbigtxt3Spec() { return FontSpec{3, 24, 1, 3, 0.07f, 0.0f}; }

std::vector<uint8_t> fontFile(const FontSpec& spec) {
  const int glyphWidth = rwhost::kBuiltinGlyphWidth * spec.scale;
  // Rows are padded to whole bytes: 5 pixels take 1 byte, 15 take 2.
  const int rowBytes = (glyphWidth + 7) / 8;
  const int glyphBytes = rowBytes * spec.pixelHeight;
  std::vector<uint8_t> bitmap;
  std::vector<uint8_t> table;
  int count = 0;
  for (int code = 32; code <= 127; ++code) {
    const uint8_t* glyph = rwhost::builtinGlyph(code);
    const bool blank = code == ' ';
    const int width = blank ? 0 : glyphWidth;
    put32(table, static_cast<uint32_t>(code));
    put32(table, static_cast<uint32_t>(glyphWidth + spec.gap));
    put32(table, static_cast<uint32_t>(width));
    // The offset is taken before the cell is appended, so it marks the cell's start; a space
    // stores no cell but keeps its advance.
    put32(table, static_cast<uint32_t>(bitmap.size()));
    ++count;
    if (blank) continue;
    std::vector<uint8_t> cell(static_cast<size_t>(glyphBytes), 0);
    for (int row = 0; row < rwhost::kBuiltinGlyphHeight; ++row)
      for (int col = 0; col < rwhost::kBuiltinGlyphWidth; ++col) {
        if (!(glyph[row] & (0x10 >> col))) continue;
        for (int dy = 0; dy < spec.scale; ++dy)
          for (int dx = 0; dx < spec.scale; ++dx) {
            // A spec needs topPad + 7 x scale <= pixelHeight, or y leaves the cell; fbigtxt3 uses
            // 1 + 21 of 24 rows.
            const int y = spec.topPad + row * spec.scale + dy;
            const int x = col * spec.scale + dx;
            cell[static_cast<size_t>(y * rowBytes + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
          }
      }
    bitmap.insert(bitmap.end(), cell.begin(), cell.end());
  }
  const int baseline = spec.topPad + rwhost::kBuiltinGlyphHeight * spec.scale;
  std::vector<uint8_t> body;
  put32(body, 1);  // format version
  putFloat(body, spec.height);
  put32(body, static_cast<uint32_t>(spec.pixelHeight));
  put32(body, static_cast<uint32_t>(baseline));
  putFloat(body, spec.intergap);
  put32(body, static_cast<uint32_t>(count));
  body.insert(body.end(), table.begin(), table.end());
  put32(body, static_cast<uint32_t>(bitmap.size()));
  body.insert(body.end(), bitmap.begin(), bitmap.end());

  std::vector<uint8_t> out;
  put32(out, kFont);
  // The outer size counts the inner 12-byte header and the body, not its own header.
  put32(out, static_cast<uint32_t>(12 + body.size()));
  put32(out, kVersion);
  put32(out, kStruct);
  put32(out, static_cast<uint32_t>(body.size()));
  put32(out, kVersion);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing comes first so that the file is closed even after a short write, and a failed final
  // flush also gives false.
  return std::fclose(f) == 0 && ok;
}

}  // namespace rwfixture
