/*
 * Builds image files, model chunks and animation data in memory as byte vectors, from plain
 * description structs. Everything rests on the little put functions, which append numbers byte by
 * byte and so give the same bytes on hosts of either byte order; PNG and zlib fields take the
 * big-endian variant. Kit chunks are built from the inside out, because a header holds the size of
 * its finished payload: a body is filled first, then wrapped by chunk() and appended to its
 * parent. The functions share no state, and apart from the sample count in png() they leave it to
 * the caller that counts, flags and arrays agree.
 */
#include "KitBytes.h"

#include <cstring>
#include <stdexcept>

namespace kitbytes {

// The cast keeps the low 8 bits, so callers can pass a shifted value without masking it.
void put8(Bytes& out, std::uint32_t v) { out.push_back(static_cast<std::uint8_t>(v)); }
// Low byte first: 0x1234 is written as 34 12. Bits above the sixteenth are dropped.
void put16(Bytes& out, std::uint32_t v) {
  put8(out, v);
  put8(out, v >> 8);
}
void put32(Bytes& out, std::uint32_t v) {
  put16(out, v);
  put16(out, v >> 16);
}
// Writes the float's bit pattern, copied with memcpy because a pointer cast would break the
// aliasing rules. 1.0f is 0x3F800000 and becomes 00 00 80 3F.
void putF(Bytes& out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  put32(out, bits);
}
// The two vectors must be different objects: inserting a vector's own range into itself is
// undefined.
void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

namespace {

// High byte first, as PNG lengths, sizes and CRCs and the checksum at the end of a zlib stream
// need it.
void putBE32(Bytes& out, std::uint32_t v) {
  put8(out, v >> 24);
  put8(out, v >> 16);
  put8(out, v >> 8);
  put8(out, v);
}

// Reducing after each byte keeps both sums below 65521, so they fit the two 16-bit halves of the
// result. Empty data gives 1; the single byte 1 gives a = 2, b = 2 and so 0x00020002.
std::uint32_t adler32(const Bytes& data) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// A zlib stream of stored blocks.
Bytes zlibStored(const Bytes& data) {
  // The zlib header: deflate with a 32K window. Read as one big-endian number, 0x7801 is a
  // multiple of 31, which zlib readers check.
  Bytes out = {0x78, 0x01};
  size_t at = 0;
  // The body runs once even for empty data, since a deflate stream needs a final block; that block
  // then has length 0.
  do {
    // A stored block's length field has 16 bits, so longer data is split: 70000 bytes become
    // blocks of 65535 and 4465.
    const size_t n = std::min<size_t>(65535, data.size() - at);
    const bool last = at + n == data.size();
    // Bit 0 marks the last block and the two bits above it, both 0, mean "stored". The rest of the
    // byte is padding, as the length must start on a byte boundary.
    put8(out, last ? 1 : 0);
    put16(out, static_cast<std::uint32_t>(n));
    // The length again with its bits inverted, which inflaters compare with the first: 5 gives
    // 0xFFFA.
    put16(out, static_cast<std::uint32_t>(~n & 0xffff));
    out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < data.size());
  putBE32(out, adler32(data));
  return out;
}

// The length counts the body alone, while the CRC covers the type and the body; that is why the
// two are joined before the CRC is taken. The type must have at least four characters.
void pngChunk(Bytes& out, const char* type, const Bytes& body) {
  putBE32(out, static_cast<std::uint32_t>(body.size()));
  Bytes typed(type, type + 4);
  append(typed, body);
  append(out, typed);
  putBE32(out, crc32(typed.data(), typed.size()));
}

// Grey and palette images fall to the default of one sample.
int samplesPerPixel(std::uint8_t colourType) {
  switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

// The filtered (filter 0) rows of the pixels at columns x0, x0 + dx, ...
// and rows y0, y0 + dy, ... (one Adam7 pass, or the whole image).
void addRows(Bytes& raw, const PngSpec& s, std::uint32_t x0, std::uint32_t y0, std::uint32_t dx, std::uint32_t dy) {
  const int spp = samplesPerPixel(s.colourType);
  for (std::uint32_t y = y0; y < s.height; y += dy) {
    if (x0 >= s.width) return;  // an empty pass has no rows at all
    // Each row starts with its own filter byte, in every Adam7 pass as well.
    raw.push_back(0);
    std::uint32_t bitBuffer = 0;
    int bitCount = 0;
    for (std::uint32_t x = x0; x < s.width; x += dx) {
      for (int c = 0; c < spp; ++c) {
        // Samples are always looked up in the full image, whatever the pass. The index is not
        // checked here; png() has checked the count before.
        const std::uint32_t v = s.samples[(static_cast<size_t>(y) * s.width + x) * spp + static_cast<size_t>(c)];
        if (s.bitDepth == 16) {
          // 16-bit samples are stored high byte first, unlike the output of put16.
          put8(raw, v >> 8);
          put8(raw, v);
        } else if (s.bitDepth == 8) {
          put8(raw, v);
        } else {
          // The leftmost pixel lands in the highest bits: 2-bit samples 1, 2, 3, 0 make 01101100,
          // or 0x6C. Depths 1, 2 and 4 divide 8, so the count meets 8 exactly.
          bitBuffer = (bitBuffer << s.bitDepth) | (v & ((1u << s.bitDepth) - 1));
          bitCount += s.bitDepth;
          if (bitCount == 8) {
            put8(raw, bitBuffer);
            bitBuffer = 0;
            bitCount = 0;
          }
        }
      }
    }
    // Rows end on a byte boundary. A part-filled byte is moved up to the high bits: three 2-bit
    // samples 1, 2, 3 give 011011, shifted by 2 to 0x6C.
    if (bitCount) put8(raw, bitBuffer << (8 - bitCount));
  }
}

}  // namespace

// The inversions at entry and exit cancel out between calls, so passing an earlier result as crc
// continues it over further data. With size 0 the given crc comes back unchanged.
std::uint32_t crc32(const std::uint8_t* data, size_t size, std::uint32_t crc) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial, in its
    // bit-reversed form, is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// Chunk order matters to PNG readers: IHDR first, the palette before its transparency, both before
// IDAT, and IEND last.
Bytes png(const PngSpec& s) {
  // addRows() indexes the samples unchecked, so a wrong count must stop here. A 2 by 2 RGBA image
  // needs 2 * 2 * 4 = 16 values.
  if (s.samples.size() != static_cast<size_t>(s.width) * s.height * samplesPerPixel(s.colourType))
    throw std::invalid_argument("png: sample count");
  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  putBE32(ihdr, s.width);
  putBE32(ihdr, s.height);
  put8(ihdr, s.bitDepth);
  put8(ihdr, s.colourType);
  // Compression method and filter method; 0 is the one value PNG defines for either.
  put8(ihdr, 0);
  put8(ihdr, 0);
  put8(ihdr, s.interlaced ? 1 : 0);
  pngChunk(out, "IHDR", ihdr);
  if (!s.palette.empty()) {
    Bytes plte;
    for (const Rgba& c : s.palette) {
      put8(plte, c.r);
      put8(plte, c.g);
      put8(plte, c.b);
    }
    pngChunk(out, "PLTE", plte);
  }
  if (!s.trns.empty()) pngChunk(out, "tRNS", s.trns);
  Bytes raw;
  if (s.interlaced) {
    // First column, first row, column step and row step of the seven Adam7 passes. On an 8 by 8
    // image they take 1, 1, 2, 4, 8, 16 and 32 pixels, 64 together, so no pixel is written twice.
    const std::uint32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : passes) addRows(raw, s, p[0], p[1], p[2], p[3]);
  } else {
    addRows(raw, s, 0, 0, 1, 1);
  }
  // The rows of all passes form one zlib stream in a single IDAT chunk.
  pngChunk(out, "IDAT", zlibStored(raw));
  pngChunk(out, "IEND", {});
  return out;
}

// Relies on the defaults of PngSpec, 8 bits and colour type 6. A pixel count other than width *
// height makes png() throw.
Bytes pngRgba(std::uint32_t width, std::uint32_t height, const std::vector<Rgba>& pixels) {
  PngSpec s;
  s.width = width;
  s.height = height;
  for (const Rgba& c : pixels) s.samples.insert(s.samples.end(), {c.r, c.g, c.b, c.a});
  return png(s);
}

// PLTE has no alpha, so the entries' alpha goes to tRNS, one byte per entry in palette order.
// Below 8 bits addRows() masks the indices: at 4 bits, 17 is written as 1.
Bytes pngPalette(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, const std::vector<Rgba>& palette,
                 const std::vector<std::uint8_t>& indices, bool withAlpha) {
  PngSpec s;
  s.width = width;
  s.height = height;
  s.bitDepth = bitDepth;
  s.colourType = 3;
  s.palette = palette;
  if (withAlpha)
    for (const Rgba& c : palette) s.trns.push_back(c.a);
  s.samples.assign(indices.begin(), indices.end());
  return png(s);
}

// ---- BMP ----------------------------------------------------------------------------------------------

Bytes bmp(const BmpSpec& s) {
  const std::int32_t height = s.height < 0 ? -s.height : s.height;
  const bool topDown = s.height < 0;
  Bytes pixels;
  // The encoded stream is taken as it is; indices and colours are ignored, and nothing compares it
  // with the width and height.
  if (s.compression == 1 || s.compression == 2) {
    pixels = s.rle;
  } else {
    // BMP rows are padded to a multiple of 4 bytes: three 24-bit pixels are 72 bits, (72 + 31) /
    // 32 = 3 words, 12 bytes for 9 of data.
    const size_t rowBytes = ((static_cast<size_t>(s.width) * s.bits + 31) / 32) * 4;
    for (std::int32_t row = 0; row < height; ++row) {
      const std::int32_t y = topDown ? row : height - 1 - row;  // file row -> image row (top first)
      Bytes line;
      std::uint32_t bitBuffer = 0;
      int bitCount = 0;
      for (std::int32_t x = 0; x < s.width; ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x);
        switch (s.bits) {
          case 1:
          case 4:
            // Not masked, unlike in addRows(): an index too large for its bits can alter the pixel
            // before it in the same byte.
            bitBuffer = (bitBuffer << s.bits) | s.indices[i];
            bitCount += s.bits;
            if (bitCount == 8) {
              put8(line, bitBuffer);
              bitBuffer = 0;
              bitCount = 0;
            }
            break;
          case 8: put8(line, s.indices[i]); break;
          case 16: put16(line, s.indices[i]); break;
          case 24:
            put8(line, s.colours[i].b);
            put8(line, s.colours[i].g);
            put8(line, s.colours[i].r);
            break;
          default:
            // With bit fields the pixel is a ready-made word from indices, laid out by the masks;
            // otherwise it comes from colours.
            if (s.compression == 3) {
              put32(line, s.indices[i]);
            } else {
              put8(line, s.colours[i].b);
              put8(line, s.colours[i].g);
              put8(line, s.colours[i].r);
              put8(line, s.colours[i].a);
            }
            break;
        }
      }
      if (bitCount) put8(line, bitBuffer << (8 - bitCount));
      line.resize(rowBytes, 0);
      append(pixels, line);
    }
  }
  Bytes info;
  // The 12-byte header has 16-bit sizes and no fields for compression or palette length.
  if (s.infoSize == 12) {
    put32(info, 12);
    put16(info, static_cast<std::uint32_t>(s.width));
    put16(info, static_cast<std::uint32_t>(s.height));
    put16(info, 1);
    put16(info, s.bits);
  } else {
    put32(info, s.infoSize);
    put32(info, static_cast<std::uint32_t>(s.width));
    // The sign is kept, since a negative height is what tells a reader that the rows run top-down.
    put32(info, static_cast<std::uint32_t>(s.height));
    put16(info, 1);
    put16(info, s.bits);
    put32(info, s.compression);
    put32(info, static_cast<std::uint32_t>(pixels.size()));
    put32(info, 2835);
    put32(info, 2835);
    put32(info, static_cast<std::uint32_t>(s.palette.size()));
    put32(info, 0);
    // Longer headers hold the four masks inside, at bytes 40 to 55; the resize below fills the
    // remainder with zeros.
    if (s.infoSize > 40)
      for (std::uint32_t m : s.masks) put32(info, m);
    info.resize(s.infoSize, 0);
    // A 40-byte header has no room for masks, so three follow it. They are added to info after the
    // resize, which makes them count in the pixel offset: 14 + 40 + 12 = 66 without a palette.
    if (s.compression == 3 && s.infoSize == 40)
      for (int i = 0; i < 3; ++i) put32(info, s.masks[i]);
  }
  Bytes palette;
  for (const Rgba& c : s.palette) {
    put8(palette, c.b);
    put8(palette, c.g);
    put8(palette, c.r);
    // Palette entries take 3 bytes after the 12-byte header and 4 after the others.
    if (s.infoSize != 12) put8(palette, 0);
  }
  Bytes out = {'B', 'M'};
  // The file header is 14 bytes: the two letters and three 32-bit words. A plain 24-bit image
  // without palette has its pixels at 14 + 40 = 54.
  const std::uint32_t offset = 14 + static_cast<std::uint32_t>(info.size() + palette.size());
  put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
  put32(out, 0);
  put32(out, offset);
  append(out, info);
  append(out, palette);
  append(out, pixels);
  return out;
}

// ---- kit chunks ---------------------------------------------------------------------------------------

Bytes chunk(std::uint32_t type, const Bytes& payload) {
  Bytes out;
  put32(out, type);
  // The size leaves out the 12 bytes of this header, so a reader skips a chunk by 12 + size.
  put32(out, static_cast<std::uint32_t>(payload.size()));
  put32(out, kVersion);
  append(out, payload);
  return out;
}

// Pads to a multiple of 4 with at least one zero to end the text: "abc" takes 4 bytes, "abcd"
// takes 8, and an empty text 4.
Bytes stringChunk(const std::string& text) {
  Bytes body(text.begin(), text.end());
  body.resize((text.size() + 4) & ~size_t{3}, 0);
  return chunk(0x02, body);
}

namespace {

Bytes material(const Material& m) {
  Bytes head;
  put8(head, m.colour.r);
  put8(head, m.colour.g);
  put8(head, m.colour.b);
  put8(head, m.colour.a);
  // This word must agree with the texture chunk below being there or not.
  put32(head, m.texture.empty() ? 0 : 1);
  Bytes body = chunk(0x01, head);
  if (!m.texture.empty()) {
    Bytes texture = stringChunk(m.texture);
    // Written even when the mask is empty, so a texture chunk has two strings in a fixed order. A
    // mask without a texture is not written at all.
    append(texture, stringChunk(m.mask));
    append(body, chunk(0x06, texture));
  }
  return chunk(0x07, body);
}

// Writes whole arrays one after another, not vertex by vertex: positions, normals, colours,
// texture coordinates. Normals have a separate switch, which world() leaves off and clump() takes
// from kGeometryNormals.
void putVertices(Bytes& out, const std::vector<Vertex>& vertices, std::uint32_t flags, bool normals = false) {
  for (const Vertex& v : vertices) {
    putF(out, v.x);
    putF(out, v.y);
    putF(out, v.z);
  }
  if (normals)
    for (const Vertex& v : vertices) {
      putF(out, v.nx);
      putF(out, v.ny);
      putF(out, v.nz);
    }
  if (flags & kWorldPrelit)
    for (const Vertex& v : vertices) {
      put8(out, v.prelit.r);
      put8(out, v.prelit.g);
      put8(out, v.prelit.b);
      put8(out, v.prelit.a);
    }
  if (flags & kWorldTextured)
    for (const Vertex& v : vertices) {
      putF(out, v.u);
      putF(out, v.v);
    }
}

void putTriangles(Bytes& out, const std::vector<Triangle>& triangles) {
  for (const Triangle& t : triangles) {
    put16(out, t.a);
    put16(out, t.b);
    put16(out, t.c);
    put16(out, t.material);
  }
}

void putBox(Bytes& out, const Box& b) {
  putF(out, b.infX);
  putF(out, b.infY);
  putF(out, b.infZ);
  putF(out, b.supX);
  putF(out, b.supY);
  putF(out, b.supZ);
}

}  // namespace

// An empty list still gives a chunk, with count 0. clump() writes it that way, while world()
// leaves the chunk out.
Bytes materialList(const std::vector<Material>& materials) {
  Bytes head;
  put32(head, static_cast<std::uint32_t>(materials.size()));
  Bytes body = chunk(0x01, head);
  for (const Material& m : materials) append(body, material(m));
  return chunk(0x08, body);
}

Bytes world(const Box& box, const std::vector<Sector>& sectors, const std::vector<Material>& materials,
            std::uint32_t vertexFlags, const std::vector<std::vector<bool>>& pvs) {
  Bytes head;
  put32(head, static_cast<std::uint32_t>(sectors.size()));
  putBox(head, box);
  // The flags must match the chunks that follow. With visibility, materials, texture coordinates
  // and prelit colours they are 0x01 | 0x10 | 0x04 | 0x08 = 0x1D.
  put32(head, (pvs.empty() ? 0 : 0x01) | (materials.empty() ? 0 : 0x10) | vertexFlags);
  Bytes body = chunk(0x01, head);
  if (!materials.empty()) append(body, materialList(materials));
  for (const Sector& s : sectors) {
    Bytes sector;
    putBox(sector, s.box);
    put32(sector, static_cast<std::uint32_t>(s.vertices.size()));
    put32(sector, static_cast<std::uint32_t>(s.triangles.size()));
    putVertices(sector, s.vertices, vertexFlags);
    putTriangles(sector, s.triangles);
    append(body, chunk(0x09, chunk(0x01, sector)));
  }
  if (!pvs.empty()) {
    Bytes data;
    // Only the number of rows is written, not their length, so the table must be square.
    put32(data, static_cast<std::uint32_t>(pvs.size()));
    for (const auto& row : pvs) {
      // One bit per sector, lowest bit first, rounded up to whole bytes: 10 sectors take 2 bytes,
      // and sector 9 is bit 1 of the second.
      Bytes bits((row.size() + 7) / 8, 0);
      for (size_t j = 0; j < row.size(); ++j)
        if (row[j]) bits[j / 8] = static_cast<std::uint8_t>(bits[j / 8] | (1u << (j % 8)));
      append(data, bits);
    }
    append(body, chunk(0x100, data));
  }
  return chunk(0x0B, body);
}

Bytes clump(const std::vector<Geometry>& geometries) {
  Bytes counts;
  put32(counts, static_cast<std::uint32_t>(geometries.size()));
  put32(counts, 0);
  put32(counts, 0);
  Bytes body = chunk(0x01, counts);
  Bytes frames;
  put32(frames, 1);
  const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (float f : identity) putF(frames, f);
  // The parent index -1: the root frame has none.
  put32(frames, 0xffffffffu);
  append(body, chunk(0x0E, chunk(0x01, frames)));
  Bytes listHead;
  put32(listHead, static_cast<std::uint32_t>(geometries.size()));
  Bytes list = chunk(0x01, listHead);
  for (const Geometry& g : geometries) {
    Bytes s;
    put32(s, g.flags);
    put32(s, static_cast<std::uint32_t>(g.vertices.size()));
    put32(s, static_cast<std::uint32_t>(g.triangles.size()));
    putVertices(s, g.vertices, g.flags, (g.flags & kGeometryNormals) != 0);
    putTriangles(s, g.triangles);
    Bytes geometry = chunk(0x01, s);
    append(geometry, materialList(g.materials));
    if (!g.targets.empty()) {
      Bytes t;
      // The vertex count of a target is not written, so its arrays must match the geometry's
      // vertices in number.
      put32(t, static_cast<std::uint32_t>(g.targets.size()));
      for (const MorphTarget& target : g.targets) {
        put32(t, target.flags);
        if (target.flags & kTargetPositions)
          for (const Vertex& v : target.vertices) {
            putF(t, v.x);
            putF(t, v.y);
            putF(t, v.z);
          }
        if (target.flags & kTargetTexCoords)
          for (const Vertex& v : target.vertices) {
            putF(t, v.u);
            putF(t, v.v);
          }
      }
      append(geometry, chunk(0x122, chunk(0x01, t)));
      // One named target is enough for the chunk to be written. It then has a field for every
      // target, all zeros for a nameless one, so that names and targets stay in step.
      bool named = false;
      for (const MorphTarget& target : g.targets) named = named || !target.name.empty();
      if (named) {
        Bytes names;
        put32(names, static_cast<std::uint32_t>(g.targets.size()));
        for (const MorphTarget& target : g.targets) {
          Bytes field(32, 0);
          // At most 31 characters are copied, so the 32-byte field always ends in a zero.
          for (size_t c = 0; c < target.name.size() && c < 31; ++c) field[c] = static_cast<std::uint8_t>(target.name[c]);
          append(names, field);
        }
        append(geometry, chunk(0x123, chunk(0x01, names)));
      }
    }
    if (!g.skinBones.empty()) {
      Bytes skin;
      put32(skin, static_cast<std::uint32_t>(g.skinBones.size()));
      for (const SkinBone& b : g.skinBones) {
        put32(skin, static_cast<std::uint32_t>(b.parent));
        for (float f : b.inverseBind) putF(skin, f);
      }
      // No count precedes the weights; there must be one entry per vertex, 4 bone bytes and 4
      // floats, 20 bytes in all.
      for (const SkinWeights& w : g.skinWeights) {
        for (std::uint8_t bone : w.bones) put8(skin, bone);
        for (float f : w.weights) putF(skin, f);
      }
      append(geometry, chunk(0x116, chunk(0x01, skin)));
    }
    append(list, chunk(0x0F, geometry));
  }
  append(body, chunk(0x1A, list));
  for (size_t i = 0; i < geometries.size(); ++i) {
    Bytes a;
    put32(a, 0);
    // Atomic i takes geometry i, and the 0 before it places it on the single frame.
    put32(a, static_cast<std::uint32_t>(i));
    put32(a, 5);
    append(body, chunk(0x14, chunk(0x01, a)));
  }
  return chunk(0x10, body);
}

// Bare data without a chunk header: 12 bytes in front, then 36 per frame.
Bytes ska(const std::vector<SkaFrame>& frames, float duration, std::uint32_t flags) {
  Bytes out;
  put32(out, static_cast<std::uint32_t>(frames.size()));
  put32(out, flags);
  putF(out, duration);
  for (const SkaFrame& f : frames) {
    putF(out, f.qx);
    putF(out, f.qy);
    putF(out, f.qz);
    putF(out, f.qw);
    putF(out, f.tx);
    putF(out, f.ty);
    putF(out, f.tz);
    putF(out, f.time);
    // Turns the frame index into a byte offset; a frame is eight floats and one word, 36 bytes, so
    // index 2 becomes 72.
    put32(out, f.previous * 36);
  }
  return out;
}

Bytes dmorphAnimation(const std::vector<std::vector<DMorphFrame>>& targets) {
  Bytes s;
  put32(s, static_cast<std::uint32_t>(targets.size()));
  for (const auto& frames : targets) {
    // A target without frames still writes its count of 0, which keeps the later lists in their
    // places.
    put32(s, static_cast<std::uint32_t>(frames.size()));
    for (const DMorphFrame& f : frames) {
      putF(s, f.start);
      putF(s, f.end);
      putF(s, f.duration);
      put32(s, f.next);
    }
  }
  return chunk(0x1E, chunk(0x01, s));
}

Bytes texDictionary(const std::vector<NativeTexture>& textures) {
  Bytes head;
  put32(head, static_cast<std::uint32_t>(textures.size()));
  Bytes body = chunk(0x01, head);
  for (const NativeTexture& t : textures) {
    Bytes words;
    // The order of this list is the file's order of the seven words.
    for (std::uint32_t w : {t.filter, t.addressing, t.width, t.height, t.depth, t.format, t.levels}) put32(words, w);
    Bytes native = chunk(0x01, words);
    append(native, stringChunk(t.name));
    append(native, stringChunk(t.mask));
    // Palette and texels share one chunk with no mark between them; a palette of 256 entries puts
    // the first texel at byte 1024.
    Bytes data;
    for (const Rgba& c : t.palette) {
      put8(data, c.r);
      put8(data, c.g);
      put8(data, c.b);
      put8(data, c.a);
    }
    append(data, t.texels);
    append(native, chunk(0x01, data));
    append(body, chunk(0x15, native));
  }
  return chunk(0x16, body);
}

// The geometry chunk (0x0F) of a one-geometry clump written by clump():
// the chunks of the clump's body are walked by their headers.
static Bytes geometryChunkOf(const Bytes& model) {
  // The inverse of put32, without a bounds check.
  auto read32 = [&](size_t at) {
    return static_cast<std::uint32_t>(model[at]) | static_cast<std::uint32_t>(model[at + 1]) << 8 |
           static_cast<std::uint32_t>(model[at + 2]) << 16 | static_cast<std::uint32_t>(model[at + 3]) << 24;
  };
  size_t at = 12;  // the clump's body
  // In a model from clump() the counts take bytes 12 to 35 and the frame list 36 to 115, so the
  // geometry list is found at 116 and its first geometry at 116 + 12 + 12 + 4 = 144.
  while (at + 12 <= model.size()) {
    const std::uint32_t type = read32(at), size = read32(at + 4);
    if (type == 0x1A) {
      const size_t inner = at + 12;
      const size_t geometry = inner + 12 + read32(inner + 4);  // past the list's struct
      // The copy includes the geometry's own header, so it can be appended to another list as it
      // is.
      return Bytes(model.begin() + static_cast<long>(geometry),
                   model.begin() + static_cast<long>(geometry + 12 + read32(geometry + 4)));
    }
    at += 12 + size;
  }
  return Bytes();
}

Bytes clumpOfParts(const std::vector<ClumpPart>& parts) {
  Bytes counts;
  put32(counts, static_cast<std::uint32_t>(parts.size()));
  put32(counts, 0);
  put32(counts, 0);
  Bytes body = chunk(0x01, counts);
  Bytes frames;
  put32(frames, static_cast<std::uint32_t>(parts.size() + 1));
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (float f : identity) putF(frames, f);
  for (int i = 0; i < 3; ++i) putF(frames, 0.0f);
  put32(frames, 0xffffffffu);
  for (const ClumpPart& part : parts) {
    for (float f : identity) putF(frames, f);
    putF(frames, part.x);
    putF(frames, part.y);
    putF(frames, part.z);
    // Parent index 0 hangs the part's frame directly below the root.
    put32(frames, 0);
  }
  append(body, chunk(0x0E, chunk(0x01, frames)));
  Bytes listHead;
  put32(listHead, static_cast<std::uint32_t>(parts.size()));
  Bytes list = chunk(0x01, listHead);
  // Each part goes through clump() and its geometry chunk is lifted out, so a change to clump()'s
  // geometry format reaches this function too.
  for (const ClumpPart& part : parts) append(list, geometryChunkOf(clump({part.geometry})));
  append(body, chunk(0x1A, list));
  for (size_t i = 0; i < parts.size(); ++i) {
    Bytes a;
    // Frame 0 is the root, so part i sits on frame i + 1 while its geometry keeps index i.
    put32(a, static_cast<std::uint32_t>(i + 1));
    put32(a, static_cast<std::uint32_t>(i));
    put32(a, 5);
    append(body, chunk(0x14, chunk(0x01, a)));
  }
  return chunk(0x10, body);
}

}  // namespace kitbytes
