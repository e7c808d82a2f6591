// World and clump chunks: reading and writing the kit's own payloads
// (docs/rw-formats.md). Readers check every count against the bytes its
// chunk declares and the stream still holds before they allocate, and
// release everything they made when a chunk turns out bad.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "rwparticlesinternal.h"
#include "rwworldinternal.h"

namespace {

// Bounds the readers' work: the visibility matrix takes one byte per sector pair, so 4096 sectors
// need 16 MiB, and one packed row needs 4096 / 8 = 512 bytes, the size of the row buffer in
// readPVS. Raising it raises both.
constexpr RwUInt32 kMaxSectors = 4096;
// Triangles hold 16-bit vertex indices, which reach 0 to 65535, so a larger array could not be
// addressed in full.
constexpr RwUInt32 kMaxVertices = 65536;
constexpr RwUInt32 kMaxTriangles = 1u << 20;
// At 52 bytes a frame the limit gives 212992 bytes, so numFrames * 52 stays far inside 32 bits
// once the count is checked.
constexpr RwUInt32 kMaxFrames = 4096;
constexpr RwUInt32 kMaxObjects = 4096;  // geometries, materials, atomics
// Bits of the world struct's flags word besides rpWORLDTEXTURED and
// rpWORLDPRELIT.
constexpr RwUInt32 kWorldHasPVS = 0x01;
// Set when a material list stands between the world's struct and its first sector. Neither this
// bit nor kWorldHasPVS is kept in RpWorld::flags; the writer derives both again from the materials
// and pvs members.
constexpr RwUInt32 kWorldHasMaterials = 0x10;

using rwi::ChunkReader;

// Takes 24 bytes, the lower corner before the upper one; the world and sector writers emit the
// corners in the same order. A short read shows only in the reader's ok().
RwBBox readBox(ChunkReader& r) {
  RwBBox b;
  b.inf = r.v3d();
  b.sup = r.v3d();
  return b;
}

bool writeU32(RwStream* s, RwUInt32 v) { return rwi::streamWriteU32(s, v); }
bool writeF32(RwStream* s, RwReal f) {
  // Copies the bits instead of converting the value, so the float goes out exactly, through the
  // same path as an integer.
  RwUInt32 w;
  std::memcpy(&w, &f, 4);
  return writeU32(s, w);
}
bool writeV3d(RwStream* s, const RwV3d& v) { return writeF32(s, v.x) && writeF32(s, v.y) && writeF32(s, v.z); }
bool writeU16(RwStream* s, RwUInt16 v) {
  // Low byte first: 0x0102 is written as 02 01.
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  return rwi::streamWrite(s, b, 2);
}
bool writeHeader(RwStream* s, RwUInt32 type, RwUInt32 size) { return rwi::streamWriteHeader(s, type, size); }

// A particle atomic's settings chunk: particles (0x118) holding a struct of
// the count and the settings in their order (rwparticlesinternal.h).
bool writeParticles(RwStream* s, const rwi::ParticleData& d) {
  const rwi::ParticleSettings& p = d.settings;
  // The order here is the file order and must match the pointer table in readParticles entry for
  // entry; swapping two entries on one side alone would silently exchange settings.
  const RwReal reals[] = {p.emitterAngle, p.emitterWidth, p.emitterLength, p.startSize, p.growth,
                          p.aspect,       p.minSpeed,     p.maxSpeed,      p.damping,   p.flightTime};
  // The outer size covers the inner 12-byte header plus the struct. The fields written are the
  // count (4), ten reals (40), two colours (8) and the force (12), 64 bytes in all, which
  // kParticlesStructSize has to equal.
  bool ok = writeHeader(s, rwID_PARTICLES, 12 + rwi::kParticlesStructSize) &&
            writeHeader(s, rwID_STRUCT, rwi::kParticlesStructSize) && writeU32(s, static_cast<RwUInt32>(d.count));
  for (RwReal r : reals) ok = ok && writeF32(s, r);
  return ok && rwi::streamWrite(s, &p.startColor, 4) && rwi::streamWrite(s, &p.endColor, 4) && writeV3d(s, p.force);
}

// The settings chunk back: a count of 1 to 65536 and finite settings, the
// struct exactly its size; null for anything else.
rwi::ParticleData* readParticles(ChunkReader& atomic) {
  ChunkReader chunk = atomic.enter(rwID_PARTICLES);
  ChunkReader r = chunk.enter(rwID_STRUCT);
  // One test covers both enter calls, so it relies on a failed enter giving back a reader that is
  // not ok. Demanding the exact size rules out both a truncated struct and one with extra fields.
  if (!r.ok() || r.left() != rwi::kParticlesStructSize) return nullptr;
  const RwUInt32 count = r.u32();
  rwi::ParticleSettings p;
  RwReal* reals[] = {&p.emitterAngle, &p.emitterWidth, &p.emitterLength, &p.startSize, &p.growth,
                     &p.aspect,       &p.minSpeed,     &p.maxSpeed,      &p.damping,   &p.flightTime};
  bool finite = true;
  for (RwReal* v : reals) {
    *v = r.f32();
    // Gathers the result without leaving the loop, so the reader keeps its place and the fields
    // after a bad real are still read from their own offsets.
    finite = finite && std::isfinite(*v);
  }
  r.bytes(&p.startColor, 4);
  r.bytes(&p.endColor, 4);
  p.force = r.v3d();
  finite = finite && std::isfinite(p.force.x) && std::isfinite(p.force.y) && std::isfinite(p.force.z);
  // Nothing has been allocated up to here, so a refusal needs no cleanup. The count is tested
  // while still unsigned, before the cast to a signed value.
  if (!r.ok() || !finite || count < 1 || count > 65536 || !chunk.skipRest()) return nullptr;
  rwi::ParticleData* d = rwi::particlesCreate(static_cast<RwInt32>(count));
  // A failed allocation comes back as null too, so the caller treats it like a bad chunk. On
  // success the caller owns the result.
  if (d) d->settings = p;
  return d;
}

}  // namespace

namespace {

// A STRING chunk: the text, NUL-terminated, padded to four bytes.
bool readString(ChunkReader& parent, char* out, size_t size) {
  ChunkReader r = parent.enter(rwID_STRING);
  // Caps the text at 1024 bytes so that it fits the buffer with one byte to spare for the
  // terminator added below.
  if (!r.ok() || r.left() > 1024) return false;
  char buffer[1025];
  const RwUInt32 n = r.left();
  if (!r.bytes(buffer, n)) return false;
  buffer[n] = '\0';
  // Stops at the first NUL, which drops the padding, and cuts longer text to size - 1 characters.
  // A name that is too long is therefore shortened, not refused.
  const size_t length = std::min(std::strlen(buffer), size - 1);
  std::memcpy(out, buffer, length);
  out[length] = '\0';
  return true;
}

// Rounds the length up to a multiple of four with room for at least one NUL: 3 characters give 7 &
// ~3 = 4 bytes, 4 characters give 8 & ~3 = 8. The chunk size sums depend on writeString using this
// same value.
RwUInt32 stringSize(const char* text) { return (static_cast<RwUInt32>(std::strlen(text)) + 4) & ~3u; }

bool writeString(RwStream* s, const char* text) {
  const RwUInt32 size = stringSize(text);
  // Zeroed first, so the bytes after the text go out as NUL padding. The size suits names that fit
  // rwTEXTUREBASENAMELENGTH with their terminator; longer text would not fit the buffer.
  char buffer[rwTEXTUREBASENAMELENGTH + 4] = {};
  std::snprintf(buffer, sizeof buffer, "%s", text);
  return writeHeader(s, rwID_STRING, size) && rwi::streamWrite(s, buffer, size);
}

// Parses the whole material chunk before creating anything, so bad data leaves nothing to undo.
// The returned material carries one reference, which the caller must hand on or drop.
RpMaterial* readMaterial(ChunkReader& list) {
  ChunkReader m = list.enter(rwID_MATERIAL);
  ChunkReader r = m.enter(rwID_STRUCT);
  RwRGBA color;
  r.bytes(&color, 4);
  const RwUInt32 textured = r.u32();
  // color is used only after this test, since a failed read may have left it unset. The textured
  // word is a strict 0 or 1; any other value refuses the chunk.
  if (!r.ok() || r.left() != 0 || textured > 1) return nullptr;
  char name[rwTEXTUREBASENAMELENGTH] = "", mask[rwTEXTUREBASENAMELENGTH] = "";
  if (textured) {
    ChunkReader t = m.enter(rwID_TEXTURE);
    if (!readString(t, name, sizeof name) || !readString(t, mask, sizeof mask) || !t.skipRest()) return nullptr;
  }
  if (!m.skipRest()) return nullptr;
  RpMaterial* material = RpMaterialCreate();
  if (!material) return nullptr;
  material->color = color;
  if (textured) {
    // A texture that is not found is not an error: the material keeps its colour and stays
    // untextured, and reading goes on.
    if (RwTexture* texture = RwTextureRead(name, mask)) {
      RpMaterialSetTexture(material, texture);
      RwTextureDestroy(texture);  // the material holds its own reference
    }
  }
  return material;
}

// The plug-in chunks that may follow a geometry's material list, each at
// most once: delta-morph targets (then, optionally, their names) and a skin.
// Anything else makes the geometry bad.
bool readGeometryPlugins(ChunkReader& g, RpGeometry* geometry) {
  // These record what has been read already. A second target list or name list matches no branch,
  // and names are accepted only after targets, because they label targets that must exist.
  bool targets = false, names = false;
  while (g.ok() && g.left() > 0) {
    RwUInt32 type = 0;
    ChunkReader plugin = g.enterAny(&type);
    if (!plugin.ok()) return false;
    // Stays false when no branch matches, so an unknown type, a repeat or a wrong order fails the
    // geometry instead of being skipped.
    bool ok = false;
    if (type == rwID_SKIN) {
      ok = rwi::skinRead(plugin, geometry);
    } else if (type == rwID_DMORPHTARGETS && !targets) {
      ok = targets = rwi::dmorphTargetsRead(plugin, geometry);
    } else if (type == rwID_DMORPHTARGETNAMES && targets && !names) {
      ok = names = rwi::dmorphTargetNamesRead(plugin, geometry);
    }
    if (!ok) return false;
  }
  return g.ok();
}

// Reads one geometry in file order: a struct with the counts and arrays, the material list, then
// optional plug-in chunks. Once the geometry exists, failures only clear ok, and a single exit
// destroys it. The caller owns the one reference returned.
RpGeometry* readGeometry(ChunkReader& list) {
  ChunkReader g = list.enter(rwID_GEOMETRY);
  ChunkReader r = g.enter(rwID_STRUCT);
  const RwUInt32 format = r.u32();
  const RwUInt32 nv = r.u32();
  const RwUInt32 nt = r.u32();
  // Bytes per vertex over all the arrays the format asks for. With normals and texture coordinates
  // it is 12 + 12 + 8 = 32, so 4 vertices and 2 triangles must leave exactly 4 * 32 + 2 * 8 = 144
  // bytes in the struct.
  const RwUInt32 perVertex = 12 + ((format & rpGEOMETRYNORMALS) ? 12 : 0) + ((format & rpGEOMETRYPRELIT) ? 4 : 0) +
                             ((format & rpGEOMETRYTEXTURED) ? 8 : 0);
  // The limits and fits come before the allocation, so a tiny file cannot ask for huge arrays. The
  // equality then ensures the reads below use up the struct exactly.
  if (!r.ok() || nv > kMaxVertices || nt > kMaxTriangles || !r.fits(nv, perVertex) || !r.fits(nt, 8) ||
      uint64_t{nv} * perVertex + uint64_t{nt} * 8 != r.left())
    return nullptr;
  RpGeometry* geometry = RpGeometryCreate(static_cast<RwInt32>(nv), static_cast<RwInt32>(nt), format);
  if (!geometry) return nullptr;
  static_assert(sizeof(RwV3d) == 12 && sizeof(RwTexCoords) == 8 && sizeof(RpTriangle) == 8 && sizeof(RwRGBA) == 4,
                "arrays read in one piece");
  // The arrays lie one after another, not interleaved by vertex, so the order of these reads is
  // part of the format and RpClumpStreamWrite must keep it.
  if (nv) r.words32(geometry->morph.vertices, nv * 3);
  if (nv && geometry->morph.normals) r.words32(geometry->morph.normals, nv * 3);
  if (nv && geometry->prelit) r.bytes(geometry->prelit, nv * 4);
  if (nv && geometry->texCoords) r.words32(geometry->texCoords, nv * 2);
  if (nt) r.words16(geometry->triangles, nt * 4);
  bool ok = r.ok();
  // An index at or past nv would make later users of the triangles read outside the vertex arrays,
  // so a single bad corner fails the geometry.
  for (RwUInt32 i = 0; ok && i < nt; ++i)
    for (RwUInt16 v : geometry->triangles[i].vertIndex) ok = ok && v < nv;
  ChunkReader matList = g.enter(rwID_MATLIST);
  ChunkReader mh = matList.enter(rwID_STRUCT);
  const RwUInt32 numMaterials = mh.u32();
  // Each material takes at least its 12-byte header, so the count can be held against the bytes
  // left before the loop starts.
  ok = ok && mh.ok() && mh.left() == 0 && numMaterials <= kMaxObjects && matList.fits(numMaterials, 12);
  for (RwUInt32 i = 0; ok && i < numMaterials; ++i) {
    RpMaterial* material = readMaterial(matList);
    // Materials are added in file order, because the triangles' matIndex counts in that order.
    ok = material && RpGeometryAddMaterial(geometry, material) >= 0;
    if (material) RpMaterialDestroy(material);  // the geometry holds its own reference
  }
  // Checked only now because the material count follows the triangles in the file. A geometry with
  // an empty list accepts any matIndex.
  for (RwUInt32 i = 0; ok && i < nt; ++i) ok = geometry->triangles[i].matIndex < numMaterials || numMaterials == 0;
  ok = ok && matList.skipRest();
  ok = ok && readGeometryPlugins(g, geometry);
  ok = ok && g.skipRest();
  if (!ok) {
    RpGeometryDestroy(geometry);
    return nullptr;
  }
  // The arrays were filled directly, without RpGeometryLock and RpGeometryUnlock, so the sphere
  // has to be computed here. It comes after the plug-in chunks because the bound also takes in the
  // delta-morph targets' positions.
  rwi::geometryBound(geometry);
  return geometry;
}

// Frames of a clump in the order they are written: depth first, parents
// before children.
int clumpFrames(RwFrame* f, RwFrame** out, int capacity, int n) {
  // Counts past the capacity without storing, so a first call with capacity 0 and a null array
  // measures the hierarchy and a second call fills it. The root gets index 0, which the reader
  // requires.
  if (n < capacity) out[n] = f;
  ++n;
  for (RwFrame* c = f->child; c; c = c->next) n = clumpFrames(c, out, capacity, n);
  return n;
}

}  // namespace

namespace {

// ---- worlds --------------------------------------------------------------------------------------------------
bool readSector(ChunkReader& world, RpWorldSector* sector, RwUInt32 flags, RwUInt32 numMaterials) {
  ChunkReader sect = world.enter(rwID_ATOMICSECT);
  ChunkReader r = sect.enter(rwID_STRUCT);
  const RwBBox box = readBox(r);
  const RwUInt32 nv = r.u32();
  const RwUInt32 nt = r.u32();
  const RwUInt32 perVertex = 12 + ((flags & rpWORLDPRELIT) ? 4 : 0) + ((flags & rpWORLDTEXTURED) ? 8 : 0);
  if (!r.ok() || nv > kMaxVertices || nt > kMaxTriangles || !r.fits(nv, perVertex) || !r.fits(nt, 8) ||
      uint64_t{nv} * perVertex + uint64_t{nt} * 8 != r.left())
    return false;
  sector->box = box;
  // Positions and triangles are read into temporary arrays, which sectorSetTriangles takes over by
  // copy; both are released below on success and failure alike.
  RwV3d* vertices = nv ? static_cast<RwV3d*>(rwi::alloc(sizeof(RwV3d) * nv)) : nullptr;
  RpTriangle* triangles = nt ? static_cast<RpTriangle*>(rwi::alloc(sizeof(RpTriangle) * nt)) : nullptr;
  RwRGBA* prelit = (flags & rpWORLDPRELIT) && nv ? static_cast<RwRGBA*>(rwi::alloc(sizeof(RwRGBA) * nv)) : nullptr;
  RwTexCoords* uvs =
      (flags & rpWORLDTEXTURED) && nv ? static_cast<RwTexCoords*>(rwi::alloc(sizeof(RwTexCoords) * nv)) : nullptr;
  // A missing array counts as a failure only when it was wanted: with no vertices, null pointers
  // are the normal result.
  bool ok = (!nv || vertices) && (!nt || triangles) && (!(flags & rpWORLDPRELIT) || !nv || prelit) &&
            (!(flags & rpWORLDTEXTURED) || !nv || uvs);
  if (ok && nv) r.words32(vertices, nv * 3);
  if (ok && prelit) r.bytes(prelit, nv * 4);
  if (ok && uvs) r.words32(uvs, nv * 2);
  if (ok && nt) r.words16(triangles, nt * 4);
  // A world without a material list accepts any matIndex, as a geometry does. With a list, an
  // index past its end fails the sector.
  for (RwUInt32 i = 0; ok && r.ok() && i < nt; ++i) ok = numMaterials == 0 || triangles[i].matIndex < numMaterials;
  ok = ok && r.ok() && sect.skipRest() &&
       rwi::sectorSetTriangles(sector, vertices, static_cast<int>(nv), triangles, static_cast<int>(nt));
  rwi::release(vertices);
  rwi::release(triangles);
  // Unlike the two arrays above, colours and coordinates are not copied: the sector takes over the
  // pointers, so they may be released here only if the sector was not completed.
  if (ok) {
    sector->prelit = prelit;
    sector->texCoords = uvs;
  } else {
    rwi::release(prelit);
    rwi::release(uvs);
  }
  return ok;
}

bool readMaterialList(ChunkReader& world, RpWorld* w) {
  ChunkReader list = world.enter(rwID_MATLIST);
  ChunkReader head = list.enter(rwID_STRUCT);
  const RwUInt32 count = head.u32();
  if (!head.ok() || head.left() != 0 || count > kMaxObjects || !list.fits(count, 12)) return false;
  for (RwUInt32 i = 0; i < count; ++i) {
    RpMaterial* material = readMaterial(list);
    if (!material) return false;
    // The list takes over the reference the material was created with, so there is no release
    // after a successful push, unlike in readGeometry, where adding takes a second reference.
    if (!w->materials.push(material)) {
      RpMaterialDestroy(material);
      return false;
    }
  }
  return list.skipRest();
}

bool readPVS(ChunkReader& world, RpWorld* w) {
  ChunkReader r = world.enter(rwID_PVSDATA);
  const RwUInt32 n = r.u32();
  // One bit per target sector, rounded up to whole bytes: 10 sectors need (10 + 7) / 8 = 2 bytes a
  // row, 20 bytes in all.
  const RwUInt32 rowBytes = (n + 7) / 8;
  // The count must equal the sectors already read, since it shapes the matrix. That also limits
  // rowBytes to the 512 bytes of the row buffer.
  if (!r.ok() || n != static_cast<RwUInt32>(w->numSectors) || uint64_t{rowBytes} * n != r.left() ||
      !r.fits(n, rowBytes))
    return false;
  if (!rwi::worldMakePVS(w)) return false;
  uint8_t row[kMaxSectors / 8];
  for (RwUInt32 from = 0; from < n; ++from) {
    if (!r.bytes(row, rowBytes)) return false;
    // Unpacks each bit into a byte, lowest bit first: target 9 is bit 1 of row[1]. The row is the
    // sector looked from, the column the one looked at.
    for (RwUInt32 to = 0; to < n; ++to) w->pvs[from * n + to] = (row[to / 8] >> (to % 8)) & 1;
  }
  return true;
}

}  // namespace

RpWorld* RpWorldStreamRead(RwStream* stream) {
  RWTRACE("RpWorldStreamRead");
  // Needs the world plug-in attached, a check that the clump reader does not make.
  if (!stream || rwi::fault("RpWorldStreamRead") || !rwi::worldPluginAttached()) return nullptr;
  // The caller has already consumed this chunk's header, so its size is not known here; the top
  // reader gets the largest 32-bit size and the child chunks set the real bounds.
  ChunkReader top(stream, 0xffffffffu);
  ChunkReader head = top.enter(rwID_STRUCT);
  const RwUInt32 count = head.u32();
  const RwBBox box = readBox(head);
  const RwUInt32 flags = head.u32();
  const RwUInt32 hasPVS = flags & kWorldHasPVS;
  // Unknown flag bits refuse the file. They could stand for data this reader does not expect, and
  // the sector layout depends on the flags.
  if (!head.ok() || head.left() != 0 || count < 1 || count > kMaxSectors ||
      (flags & ~(kWorldHasPVS | rpWORLDTEXTURED | rpWORLDPRELIT | kWorldHasMaterials)) != 0)
    return nullptr;
  // Sector boxes are read with the sectors; start them as the world's box.
  RwBBox* boxes = static_cast<RwBBox*>(rwi::alloc(sizeof(RwBBox) * count));
  if (!boxes) return nullptr;
  for (RwUInt32 i = 0; i < count; ++i) boxes[i] = box;
  RpWorld* world = rwi::worldWithSectors(boxes, static_cast<int>(count));
  rwi::release(boxes);
  if (!world) return nullptr;
  // Puts back the box from the file, whatever box worldWithSectors worked out from the placeholder
  // boxes.
  world->box = box;
  world->flags = flags & (rpWORLDTEXTURED | rpWORLDPRELIT);
  bool ok = true;
  if (flags & kWorldHasMaterials) ok = readMaterialList(top, world);
  // The materials have to be read before the sectors, because readSector checks each triangle's
  // matIndex against this count.
  const RwUInt32 numMaterials = static_cast<RwUInt32>(world->materials.size());
  for (int i = 0; ok && i < world->numSectors; ++i) ok = readSector(top, &world->sectors[i], world->flags, numMaterials);
  // Comes last because readPVS compares its count with the world's sectors.
  if (ok && hasPVS) ok = readPVS(top, world);
  if (!ok) {
    RpWorldDestroy(world);
    return nullptr;
  }
  return world;
}

namespace {

// A material chunk's payload size and the chunk itself (as in clumps).
uint64_t materialPayload(const RpMaterial* m) {
  // The 12 is the struct's header and the 8 its colour and textured word. With the texture name
  // "a" and the mask "abcd" the texture adds 12 + 12 + 4 + 12 + 8 = 48, for a payload of 68 bytes.
  // The material's own header is left for the caller to add.
  uint64_t size = 12 + 8;  // struct
  if (m->texture) size += 12 + 12 + stringSize(m->texture->name) + 12 + stringSize(m->texture->mask);
  return size;
}

bool writeMaterial(RwStream* stream, const RpMaterial* material) {
  bool ok = writeHeader(stream, rwID_MATERIAL, static_cast<RwUInt32>(materialPayload(material))) &&
            writeHeader(stream, rwID_STRUCT, 8) && rwi::streamWrite(stream, &material->color, 4) &&
            writeU32(stream, material->texture ? 1 : 0);
  if (ok && material->texture) {
    const RwTexture* t = material->texture;
    ok = writeHeader(stream, rwID_TEXTURE, 12 + stringSize(t->name) + 12 + stringSize(t->mask)) &&
         writeString(stream, t->name) && writeString(stream, t->mask);
  }
  return ok;
}

}  // namespace

const RpWorld* RpWorldStreamWrite(const RpWorld* world, RwStream* stream) {
  RWTRACE("RpWorldStreamWrite", "%s", rwi::tag(world));
  // Refuses what the reader would refuse; the limit also keeps a packed row within the buffer used
  // further down.
  if (!world || !stream || world->numSectors > static_cast<int>(kMaxSectors)) return nullptr;
  const RwUInt32 n = static_cast<RwUInt32>(world->numSectors);
  const RwUInt32 headSize = 4 + 24 + 4;
  const bool prelit = (world->flags & rpWORLDPRELIT) != 0;
  const bool textured = (world->flags & rpWORLDTEXTURED) != 0;
  // Follows the world's flags, not the sectors' pointers, because the reader knows only the flags
  // when it works out a sector's size.
  const uint64_t perVertex = 12 + (prelit ? 4 : 0) + (textured ? 8 : 0);
  uint64_t size = 12 + headSize;
  uint64_t matListSize = 12 + 4;
  for (int m = 0; m < world->materials.size(); ++m) matListSize += 12 + materialPayload(world->materials[m]);
  if (world->materials.size()) size += 12 + matListSize;
  for (RwUInt32 i = 0; i < n; ++i) {
    const RpWorldSector& s = world->sectors[i];
    // Two chunk headers, the box and the two counts, then the arrays. A textured sector with 3
    // vertices and 1 triangle takes 12 + 12 + 24 + 8 + 3 * 20 + 8 = 124 bytes.
    size += 12 + 12 + 24 + 8 + uint64_t(s.numVertices) * perVertex + uint64_t(s.numTriangles) * 8;
  }
  const RwUInt32 rowBytes = (n + 7) / 8;
  if (world->pvs) size += 12 + 4 + uint64_t{rowBytes} * n;
  // Sizes are summed in 64 bits so that a world too large for a 32-bit chunk size is noticed
  // before the first byte goes out. A write that fails later leaves a partial chunk in the stream.
  if (size > 0xffffffffu) return nullptr;
  const RwUInt32 flags = (world->pvs ? kWorldHasPVS : 0) | (world->materials.size() ? kWorldHasMaterials : 0) |
                         (world->flags & (rpWORLDTEXTURED | rpWORLDPRELIT));
  bool ok = writeHeader(stream, rwID_WORLD, static_cast<RwUInt32>(size)) && writeHeader(stream, rwID_STRUCT, headSize) &&
            writeU32(stream, n) && writeV3d(stream, world->box.inf) && writeV3d(stream, world->box.sup) &&
            writeU32(stream, flags);
  if (ok && world->materials.size()) {
    ok = writeHeader(stream, rwID_MATLIST, static_cast<RwUInt32>(matListSize)) && writeHeader(stream, rwID_STRUCT, 4) &&
         writeU32(stream, static_cast<RwUInt32>(world->materials.size()));
    for (int m = 0; ok && m < world->materials.size(); ++m) ok = writeMaterial(stream, world->materials[m]);
  }
  for (RwUInt32 i = 0; ok && i < n; ++i) {
    const RpWorldSector& s = world->sectors[i];
    const RwUInt32 body = static_cast<RwUInt32>(24 + 8 + uint64_t(s.numVertices) * perVertex +
                                                uint64_t(s.numTriangles) * 8);
    ok = writeHeader(stream, rwID_ATOMICSECT, 12 + body) && writeHeader(stream, rwID_STRUCT, body) &&
         writeV3d(stream, s.box.inf) && writeV3d(stream, s.box.sup) && writeU32(stream, s.numVertices) &&
         writeU32(stream, s.numTriangles);
    for (int v = 0; ok && v < s.numVertices; ++v) ok = writeV3d(stream, s.vertices[v]);
    for (int v = 0; ok && prelit && v < s.numVertices; ++v) {
      // A sector may lack colours although the world is flagged prelit. White is written in their
      // place so that the byte count still matches the size already declared; missing texture
      // coordinates become zeros in the same way.
      const RwRGBA c = s.prelit ? s.prelit[v] : RwRGBA{255, 255, 255, 255};
      ok = rwi::streamWrite(stream, &c, 4);
    }
    for (int v = 0; ok && textured && v < s.numVertices; ++v)
      ok = s.texCoords ? writeF32(stream, s.texCoords[v].u) && writeF32(stream, s.texCoords[v].v)
                       : writeF32(stream, 0.0f) && writeF32(stream, 0.0f);
    for (int t = 0; ok && t < s.numTriangles; ++t)
      ok = writeU16(stream, s.triangles[t].vertIndex[0]) && writeU16(stream, s.triangles[t].vertIndex[1]) &&
           writeU16(stream, s.triangles[t].vertIndex[2]) && writeU16(stream, s.triangles[t].matIndex);
  }
  if (ok && world->pvs) {
    ok = writeHeader(stream, rwID_PVSDATA, 4 + rowBytes * n) && writeU32(stream, n);
    uint8_t row[kMaxSectors / 8 + 1];
    for (RwUInt32 from = 0; ok && from < n; ++from) {
      // The row is cleared for each source sector, since the loop below only sets bits and would
      // otherwise keep those of the row before.
      std::memset(row, 0, rowBytes);
      for (RwUInt32 to = 0; to < n; ++to)
        if (world->pvs[from * n + to]) row[to / 8] |= static_cast<uint8_t>(1u << (to % 8));
      ok = rwi::streamWrite(stream, row, rowBytes);
    }
  }
  return ok ? world : nullptr;
}

// ---- clumps ------------------------------------------------------------------------------------------------------

RpClump* RpClumpStreamRead(RwStream* stream) {
  RWTRACE("RpClumpStreamRead");
  // Builds the clump in file order: frames, geometries, atomics. Later parts refer to earlier ones
  // by index, so each index can be checked when it is read. Failures clear ok, which skips the
  // remaining steps and leads to the shared cleanup at the end.
  if (!stream || rwi::fault("RpClumpStreamRead")) return nullptr;
  ChunkReader top(stream, 0xffffffffu);
  ChunkReader head = top.enter(rwID_STRUCT);
  const RwUInt32 numAtomics = head.u32();
  const RwUInt32 numLights = head.u32();
  const RwUInt32 numCameras = head.u32();
  // Lights and cameras are not supported in a clump, so a count other than zero refuses the chunk.
  if (!head.ok() || head.left() != 0 || numAtomics > kMaxObjects || numLights != 0 || numCameras != 0) return nullptr;

  // A clump without atomics is the struct alone: one root frame.
  if (numAtomics == 0) {
    RpClump* empty = RpClumpCreate();
    RwFrame* root = empty ? RwFrameCreate() : nullptr;
    if (!root) {
      RpClumpDestroy(empty);
      return nullptr;
    }
    RpClumpSetFrame(empty, root);
    return empty;
  }

  RpClump* clump = RpClumpCreate();
  if (!clump) return nullptr;
  RwFrame** frames = nullptr;
  RpGeometry** geometries = nullptr;
  RwUInt32 numFrames = 0, numGeometries = 0;
  bool ok = true;

  // Frames.
  ChunkReader frameList = top.enter(rwID_FRAMELIST);
  ChunkReader fr = frameList.enter(rwID_STRUCT);
  numFrames = fr.u32();
  // A frame is twelve floats and a parent index: 12 * 4 + 4 = 52 bytes. At least one is needed to
  // serve as the clump's root.
  ok = fr.ok() && numFrames >= 1 && numFrames <= kMaxFrames && fr.fits(numFrames, 52) && fr.left() == numFrames * 52;
  if (ok) {
    // Zeroed, so that the cleanup can tell the slots that were filled from those never reached.
    frames = static_cast<RwFrame**>(rwi::allocZero(sizeof(RwFrame*) * numFrames));
    ok = frames != nullptr;
  }
  for (RwUInt32 i = 0; ok && i < numFrames; ++i) {
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    m.right = fr.v3d();
    m.up = fr.v3d();
    m.at = fr.v3d();
    m.pos = fr.v3d();
    const RwInt32 parent = fr.i32();
    // Only the first frame may be a root, and each later parent must have a smaller index. That
    // ensures the parent already exists and rules out cycles and second roots.
    ok = fr.ok() && (i == 0 ? parent == -1 : parent >= 0 && static_cast<RwUInt32>(parent) < i);
    if (ok) frames[i] = RwFrameCreate();
    ok = ok && frames[i];
    if (ok) {
      RwMatrixUpdate(&m);
      frames[i]->modelling = m;
      // The root goes to the clump at once and the others under their parents, so RpClumpDestroy
      // can take down the hierarchy after a later failure.
      if (i == 0)
        RpClumpSetFrame(clump, frames[0]);
      else
        RwFrameAddChild(frames[parent], frames[i]);
    }
  }
  ok = ok && frameList.skipRest();

  // Geometries.
  if (ok) {
    ChunkReader geometryList = top.enter(rwID_GEOMETRYLIST);
    ChunkReader gh = geometryList.enter(rwID_STRUCT);
    numGeometries = gh.u32();
    ok = gh.ok() && gh.left() == 0 && numGeometries <= kMaxObjects && geometryList.fits(numGeometries, 12);
    if (ok && numGeometries) {
      geometries = static_cast<RpGeometry**>(rwi::allocZero(sizeof(RpGeometry*) * numGeometries));
      ok = geometries != nullptr;
    }
    // Each result is stored even as it is tested; a null ends the loop, and the cleanup then
    // releases just the geometries already made.
    for (RwUInt32 i = 0; ok && i < numGeometries; ++i) ok = (geometries[i] = readGeometry(geometryList)) != nullptr;
    ok = ok && geometryList.skipRest();
  }

  // Atomics.
  for (RwUInt32 i = 0; ok && i < numAtomics; ++i) {
    ChunkReader atomicChunk = top.enter(rwID_ATOMIC);
    ChunkReader ar = atomicChunk.enter(rwID_STRUCT);
    const RwUInt32 frameIndex = ar.u32();
    const RwUInt32 geometryIndex = ar.u32();
    const RwUInt32 flags = ar.u32();
    ok = ar.ok() && ar.left() == 0 && frameIndex < numFrames && geometryIndex < numGeometries;
    // A particle atomic's settings may follow its struct; nothing else.
    rwi::ParticleData* particles = nullptr;
    if (ok && atomicChunk.left() > 0) {
      // Whatever follows the struct must parse as a settings chunk, so another chunk type here
      // fails the clump.
      particles = readParticles(atomicChunk);
      ok = particles != nullptr;
    }
    ok = ok && atomicChunk.skipRest();
    RpAtomic* atomic = ok ? RpAtomicCreate() : nullptr;
    ok = ok && atomic;
    if (ok) {
      // The atomic joins the clump first, so from here on destroying the clump destroys it as
      // well.
      RpClumpAddAtomic(clump, atomic);
      RpAtomicSetFrame(atomic, frames[frameIndex]);
      RpAtomicSetGeometry(atomic, geometries[geometryIndex], 0);
      RpAtomicSetFlags(atomic, flags);
      // Ownership moves to the atomic. Clearing the local pointer keeps the particlesDestroy call
      // below from freeing settings in use; that call only frees them when the atomic could not be
      // made.
      atomic->particles = particles;
      particles = nullptr;
    }
    rwi::particlesDestroy(particles);
  }

  // The atomics hold their own references; frames not yet in the hierarchy
  // (after a failure) are destroyed here.
  for (RwUInt32 i = 0; i < numGeometries && geometries; ++i)
    if (geometries[i]) RpGeometryDestroy(geometries[i]);
  if (!ok) {
    // Starts at 1 because frame 0 belongs to the clump and goes with it.
    for (RwUInt32 i = 1; frames && i < numFrames; ++i)
      if (frames[i] && !frames[i]->parent) RwFrameDestroy(frames[i]);
    RpClumpDestroy(clump);
    clump = nullptr;
  }
  rwi::release(frames);
  rwi::release(geometries);
  return clump;
}

RpClump* RpClumpStreamWrite(RpClump* clump, RwStream* stream) {
  RWTRACE("RpClumpStreamWrite", "%s", rwi::tag(clump));
  if (!clump || !stream || !clump->frame) return nullptr;
  // The first pass only counts; the second, after the allocation, fills the array in the same
  // order, and a frame's position there becomes its index in the file.
  const int numFrames = clumpFrames(clump->frame, nullptr, 0, 0);
  const int numAtomics = clump->atomics.size();
  RwFrame** frames = static_cast<RwFrame**>(rwi::alloc(sizeof(RwFrame*) * static_cast<size_t>(numFrames)));
  RpGeometry** geometries =
      static_cast<RpGeometry**>(rwi::alloc(sizeof(RpGeometry*) * static_cast<size_t>(numAtomics ? numAtomics : 1)));
  if (!frames || !geometries) {
    rwi::release(frames);
    rwi::release(geometries);
    return nullptr;
  }
  clumpFrames(clump->frame, frames, numFrames, 0);
  int numGeometries = 0;
  for (int i = 0; i < numAtomics; ++i) {
    RpGeometry* g = clump->atomics[i]->geometry;
    if (!g) continue;
    bool seen = false;
    // Atomics may share a geometry. Each is listed once, by pointer, at its first use: atomics
    // using A, B, A give the list A, B and the indices 0, 1, 0.
    for (int j = 0; j < numGeometries; ++j) seen = seen || geometries[j] == g;
    if (!seen) geometries[numGeometries++] = g;
  }
  auto indexOfFrame = [&](const RwFrame* f) {
    for (int i = 0; i < numFrames; ++i)
      if (frames[i] == f) return i;
    // A frame outside the clump's hierarchy maps to the root, so an atomic attached to one is
    // written as if it sat on the root frame.
    return 0;
  };
  auto indexOfGeometry = [&](const RpGeometry* g) {
    for (int i = 0; i < numGeometries; ++i)
      if (geometries[i] == g) return i;
    return -1;
  };
  auto materialSize = [](const RpMaterial* m) {
    uint64_t size = 12 + 8;  // struct
    if (m->texture) size += 12 + 12 + stringSize(m->texture->name) + 12 + stringSize(m->texture->mask);
    return size;
  };
  auto geometryBody = [](const RpGeometry* g) {
    // Looks at the arrays that exist, not at the flags; the format word written below is derived
    // from the same pointers.
    const uint64_t perVertex = 12 + (g->morph.normals ? 12 : 0) + (g->prelit ? 4 : 0) + (g->texCoords ? 8 : 0);
    return uint64_t{12} + uint64_t(g->numVertices) * perVertex + uint64_t(g->numTriangles) * 8;
  };
  auto matListSize = [&](const RpGeometry* g) {
    uint64_t size = 12 + 4;
    for (int i = 0; i < g->materials.size(); ++i) size += 12 + materialSize(g->materials[i]);
    return size;
  };
  auto pluginSize = [](const RpGeometry* g) { return rwi::dmorphTargetsSize(g) + rwi::skinChunkSize(g); };
  uint64_t geometryListSize = 12 + 4;
  for (int i = 0; i < numGeometries; ++i)
    geometryListSize += 12 + 12 + geometryBody(geometries[i]) + 12 + matListSize(geometries[i]) +
                        pluginSize(geometries[i]);
  int writtenAtomics = 0;
  // Atomics without geometry have no form in the file: they are left out here and skipped in the
  // final loop, and both must use the same test or the declared count would be wrong.
  for (int i = 0; i < numAtomics; ++i) writtenAtomics += clump->atomics[i]->geometry != nullptr;
  // Without atomics only the struct is written, so the frame hierarchy is not kept; the reader
  // gives such a clump one new root frame.
  if (writtenAtomics == 0) {
    rwi::release(frames);
    rwi::release(geometries);
    const bool written = writeHeader(stream, rwID_CLUMP, 12 + 12) && writeHeader(stream, rwID_STRUCT, 12) &&
                         writeU32(stream, 0) && writeU32(stream, 0) && writeU32(stream, 0);
    return written ? clump : nullptr;
  }
  const uint64_t frameListSize = 12 + 4 + uint64_t(numFrames) * 52;
  const uint64_t total = 12 + 12 + 12 + frameListSize + 12 + geometryListSize + uint64_t(writtenAtomics) * (12 + 12 + 12);
  bool ok = total <= 0xffffffffu;

  ok = ok && writeHeader(stream, rwID_CLUMP, static_cast<RwUInt32>(total)) && writeHeader(stream, rwID_STRUCT, 12) &&
       writeU32(stream, static_cast<RwUInt32>(writtenAtomics)) && writeU32(stream, 0) && writeU32(stream, 0);
  ok = ok && writeHeader(stream, rwID_FRAMELIST, static_cast<RwUInt32>(frameListSize)) &&
       writeHeader(stream, rwID_STRUCT, static_cast<RwUInt32>(4 + numFrames * 52)) &&
       writeU32(stream, static_cast<RwUInt32>(numFrames));
  for (int i = 0; ok && i < numFrames; ++i) {
    const RwMatrix& m = frames[i]->modelling;
    // Stores the frame's own modelling matrix, relative to its parent, and the reader rebuilds the
    // hierarchy from the indices. The root's -1 goes out as 0xffffffff, which reads back as -1
    // when taken as signed.
    ok = writeV3d(stream, m.right) && writeV3d(stream, m.up) && writeV3d(stream, m.at) && writeV3d(stream, m.pos) &&
         writeU32(stream, static_cast<RwUInt32>(i == 0 ? -1 : indexOfFrame(frames[i]->parent)));
  }
  ok = ok && writeHeader(stream, rwID_GEOMETRYLIST, static_cast<RwUInt32>(geometryListSize)) &&
       writeHeader(stream, rwID_STRUCT, 4) && writeU32(stream, static_cast<RwUInt32>(numGeometries));
  for (int i = 0; ok && i < numGeometries; ++i) {
    const RpGeometry* g = geometries[i];
    const uint64_t body = geometryBody(g);
    // These sizes come from the same helpers as the list's total, so a change to what is written
    // for a geometry has to be made in the helpers too.
    ok = writeHeader(stream, rwID_GEOMETRY,
                     static_cast<RwUInt32>(12 + body + 12 + matListSize(g) + pluginSize(g))) &&
         writeHeader(stream, rwID_STRUCT, static_cast<RwUInt32>(body)) &&
         writeU32(stream, (g->flags & ~(rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED | rpGEOMETRYNORMALS)) |
                              (g->prelit ? rpGEOMETRYPRELIT : 0) | (g->texCoords ? rpGEOMETRYTEXTURED : 0) |
                              (g->morph.normals ? rpGEOMETRYNORMALS : 0)) &&
         writeU32(stream, static_cast<RwUInt32>(g->numVertices)) && writeU32(stream, static_cast<RwUInt32>(g->numTriangles));
    for (int v = 0; ok && v < g->numVertices; ++v) ok = writeV3d(stream, g->morph.vertices[v]);
    for (int v = 0; ok && g->morph.normals && v < g->numVertices; ++v) ok = writeV3d(stream, g->morph.normals[v]);
    for (int v = 0; ok && g->prelit && v < g->numVertices; ++v) ok = rwi::streamWrite(stream, &g->prelit[v], 4);
    for (int v = 0; ok && g->texCoords && v < g->numVertices; ++v)
      ok = writeF32(stream, g->texCoords[v].u) && writeF32(stream, g->texCoords[v].v);
    for (int t = 0; ok && t < g->numTriangles; ++t)
      ok = writeU16(stream, g->triangles[t].vertIndex[0]) && writeU16(stream, g->triangles[t].vertIndex[1]) &&
           writeU16(stream, g->triangles[t].vertIndex[2]) && writeU16(stream, g->triangles[t].matIndex);
    ok = ok && writeHeader(stream, rwID_MATLIST, static_cast<RwUInt32>(matListSize(g))) &&
         writeHeader(stream, rwID_STRUCT, 4) && writeU32(stream, static_cast<RwUInt32>(g->materials.size()));
    for (int m = 0; ok && m < g->materials.size(); ++m) {
      const RpMaterial* material = g->materials[m];
      ok = writeHeader(stream, rwID_MATERIAL, static_cast<RwUInt32>(materialSize(material))) &&
           writeHeader(stream, rwID_STRUCT, 8) && rwi::streamWrite(stream, &material->color, 4) &&
           writeU32(stream, material->texture ? 1 : 0);
      if (ok && material->texture) {
        const RwTexture* t = material->texture;
        ok = writeHeader(stream, rwID_TEXTURE, 12 + stringSize(t->name) + 12 + stringSize(t->mask)) &&
             writeString(stream, t->name) && writeString(stream, t->mask);
      }
    }
    // The targets' names must follow the targets for readGeometryPlugins to accept them. Without
    // targets or a skin, the matching size is 0.
    ok = ok && rwi::dmorphTargetsWrite(stream, g) && rwi::skinWrite(stream, g);
  }
  for (int i = 0; ok && i < numAtomics; ++i) {
    const RpAtomic* a = clump->atomics[i];
    if (!a->geometry) continue;
    // The 24 covers the two headers writeParticles emits. In the atomic's size, the other 24 is
    // the struct's header and its three words.
    const RwUInt32 particlesSize = a->particles ? 24 + rwi::kParticlesStructSize : 0;
    ok = writeHeader(stream, rwID_ATOMIC, 24 + particlesSize) && writeHeader(stream, rwID_STRUCT, 12) &&
         writeU32(stream, static_cast<RwUInt32>(a->frame ? indexOfFrame(a->frame) : 0)) &&
         writeU32(stream, static_cast<RwUInt32>(indexOfGeometry(a->geometry))) && writeU32(stream, a->flags);
    if (ok && a->particles) ok = writeParticles(stream, *a->particles);
  }
  rwi::release(frames);
  rwi::release(geometries);
  // Null after any failed write, although part of the chunk may already be in the stream.
  return ok ? clump : nullptr;
}
