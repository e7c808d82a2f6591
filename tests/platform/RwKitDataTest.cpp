// The graphics kit's texture dictionaries, textured worlds, box queries
// and delta-morph animations in streams: bytes written from the payload
// descriptions (tests/support/KitBytes) read into the objects they describe,
// written back byte for byte, and bad payloads refused.
#include <cstring>
#include <limits>
#include <vector>

#include "KitBytes.h"
#include "RwKitFixture.h"

namespace {

using kitbytes::Bytes;
using kitbytes::Rgba;

RwStream* reader(Bytes& bytes, RwMemory* memory) {
  *memory = RwMemory{bytes.data(), static_cast<RwUInt32>(bytes.size())};
  return RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, memory);
}

template <class F>
Bytes written(F write) {
  RwMemory memory{nullptr, 0};
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &memory);
  write(stream);
  RwStreamClose(stream, &memory);
  Bytes bytes(memory.start, memory.start + memory.length);
  RwFree(memory.start);
  return bytes;
}

// Finds the chunk and reads it with `read`; null when the chunk is missing.
template <class T, class R>
T* readChunk(Bytes bytes, RwUInt32 type, R read) {
  RwMemory memory;
  RwStream* s = reader(bytes, &memory);
  T* out = RwStreamFindChunk(s, type, nullptr, nullptr) ? read(s) : nullptr;
  RwStreamClose(s, nullptr);
  return out;
}

RwTexDictionary* readDictionary(const Bytes& b) {
  return readChunk<RwTexDictionary>(b, rwID_TEXDICTIONARY, RwTexDictionaryStreamRead);
}

// Three textures in the forms texture reading makes: PAL4 with three mip
// levels (4 x 2, 2 x 1, 1 x 1), opaque 888, and 8888 with a mask name.
std::vector<kitbytes::NativeTexture> sampleTextures() {
  kitbytes::NativeTexture pal4;
  pal4.name = "floor_tiles";
  pal4.filter = rwFILTERLINEARMIPLINEAR;
  pal4.addressing = rwTEXTUREADDRESSCLAMP;
  pal4.width = 4;
  pal4.height = 2;
  pal4.depth = 4;
  pal4.format = 0x4504 | 0x9000;
  pal4.levels = 3;
  for (int i = 0; i < 16; ++i) pal4.palette.push_back({static_cast<uint8_t>(i * 16), 1, 2, 255});
  pal4.texels = {0x21, 0x43, 0x65, 0x87,  // level 0: 2 bytes a row, 2 rows
                 0x0f,                    // level 1: 2 x 1
                 0x03};                   // level 2: 1 x 1
  kitbytes::NativeTexture rgb;
  rgb.name = "wall";
  rgb.width = 2;
  rgb.height = 1;
  rgb.depth = 24;
  rgb.format = 0x0604;
  rgb.texels = {1, 2, 3, 4, 5, 6};
  kitbytes::NativeTexture rgba;
  rgba.name = "lamp_glass";
  rgba.mask = "lamp_glassm";
  rgba.filter = rwFILTERLINEAR;
  rgba.width = 1;
  rgba.height = 1;
  rgba.depth = 32;
  rgba.format = 0x0504;
  rgba.texels = {9, 8, 7, 6};
  return {pal4, rgb, rgba};
}

TEST_F(RwKit, TextureDictionariesReadAndWriteBackByteForByte) {
  const Bytes bytes = kitbytes::texDictionary(sampleTextures());
  RwTexDictionary* d = readDictionary(bytes);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(rwhost::texDictionaryCount(d), 3);
  RwTexture* floor = RwTexDictionaryFindNamedTexture(d, "floor_tiles");
  ASSERT_NE(floor, nullptr);
  RwRaster* r = RwTextureGetRaster(floor);
  EXPECT_EQ(RwTextureGetFilterMode(floor), rwFILTERLINEARMIPLINEAR);
  EXPECT_EQ(RwTextureGetAddressing(floor), rwTEXTUREADDRESSCLAMP);
  EXPECT_EQ(RwRasterGetFormat(r), 0xd500);
  EXPECT_EQ(RwRasterGetDepth(r), 4);
  EXPECT_EQ(RwRasterGetNumLevels(r), 3);
  const RwUInt8* level1 = RwRasterLock(r, 1, rwRASTERLOCKREAD);
  ASSERT_NE(level1, nullptr);
  EXPECT_EQ(level1[0], 0x0f);
  RwRasterUnlock(r);
  const RwRGBA* palette = reinterpret_cast<RwRGBA*>(RwRasterLockPalette(r, rwRASTERLOCKREAD));
  EXPECT_EQ(palette[15].red, 240);
  RwRasterUnlockPalette(r);
  EXPECT_STREQ(RwTextureGetMaskName(RwTexDictionaryFindNamedTexture(d, "lamp_glass")), "lamp_glassm");
  EXPECT_EQ(written([&](RwStream* s) { RwTexDictionaryStreamWrite(d, s); }), bytes);
  RwTexDictionaryDestroy(d);

  // An empty dictionary is a struct of count 0.
  RwTexDictionary* empty = RwTexDictionaryCreate();
  const Bytes none = written([&](RwStream* s) { RwTexDictionaryStreamWrite(empty, s); });
  EXPECT_EQ(none, kitbytes::texDictionary({}));
  RwTexDictionaryDestroy(empty);
  RwTexDictionary* again = readDictionary(none);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(rwhost::texDictionaryCount(again), 0);
  RwTexDictionaryDestroy(again);
}

// A name finds the first texture of that name in the dictionary's order,
// through appends, removals, renames and moves between dictionaries.
TEST_F(RwKit, TextureDictionariesFindTheFirstTextureOfAName) {
  RwTexDictionary* d = RwTexDictionaryCreate();
  RwTexDictionary* other = RwTexDictionaryCreate();
  RwTexture* t[4];
  const char* names[4] = {"door", "arm", "door", "panel"};
  for (int i = 0; i < 4; ++i) {
    t[i] = RwTextureCreate(nullptr);
    RwTextureSetName(t[i], names[i]);
    RwTexDictionaryAddTexture(d, t[i]);
  }
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(d, "door"), t[0]);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(d, "panel"), t[3]);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(d, "frame"), nullptr);
  RwTexDictionaryRemoveTexture(t[0]);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(d, "door"), t[2]);
  RwTextureSetName(t[1], "frame");
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(d, "arm"), nullptr);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(d, "frame"), t[1]);
  RwTexDictionaryAddTexture(d, t[0]);  // back, now after the other "door"
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(d, "door"), t[2]);
  RwTexDictionaryAddTexture(other, t[2]);  // moved: the first "door" goes
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(d, "door"), t[0]);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(other, "door"), t[2]);
  RwTextureSetName(t[3], "door");
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(d, "door"), t[3]);
  EXPECT_TRUE(RwTexDictionaryDestroy(other));
  EXPECT_TRUE(RwTexDictionaryDestroy(d));
}

TEST_F(RwKit, TextureDictionariesRefuseBadPayloads) {
  using Mend = void (*)(kitbytes::NativeTexture&);
  const Mend cases[] = {
      [](kitbytes::NativeTexture& t) { t.depth = 8; },            // depth against format
      [](kitbytes::NativeTexture& t) { t.levels = 4; },           // more levels than the chain
      [](kitbytes::NativeTexture& t) { t.format &= ~0x8000u; },   // levels without mipmaps
      [](kitbytes::NativeTexture& t) { t.texels.pop_back(); },    // texels short
      [](kitbytes::NativeTexture& t) { t.texels.push_back(0); },  // texels long
      [](kitbytes::NativeTexture& t) { t.palette.pop_back(); },   // palette short
      [](kitbytes::NativeTexture& t) { t.filter = 7; },
      [](kitbytes::NativeTexture& t) { t.addressing = 5; },
      [](kitbytes::NativeTexture& t) { t.width = 0; },
      [](kitbytes::NativeTexture& t) { t.width = 5000; },
      [](kitbytes::NativeTexture& t) { t.format = (t.format & ~7u) | 2; },  // a camera raster
  };
  for (const Mend& mend : cases) {
    std::vector<kitbytes::NativeTexture> textures = sampleTextures();
    mend(textures[0]);
    EXPECT_EQ(readDictionary(kitbytes::texDictionary(textures)), nullptr);
  }
  // A count beyond what follows, and a dictionary cut short.
  Bytes bytes = kitbytes::texDictionary(sampleTextures());
  Bytes counted = bytes;
  counted[24] = 4;
  EXPECT_EQ(readDictionary(counted), nullptr);
  EXPECT_EQ(readDictionary(Bytes(bytes.begin(), bytes.end() - 1)), nullptr);
}

// ---- textured worlds ----------------------------------------------------------------------------------------

kitbytes::Sector quadSector(float x0, float x1, uint16_t material) {
  kitbytes::Sector s;
  s.box = {x0, 0, 0, x1, 0, 100};
  s.vertices = {{x0, 0, 0, {10, 20, 30, 255}, 0, 0},
                {x0, 0, 100, {40, 50, 60, 255}, 0, 1},
                {x1, 0, 100, {70, 80, 90, 255}, 1, 1},
                {x1, 0, 0, {100, 110, 120, 255}, 1, 0}};
  // Wound so that (v1 - v0) x (v2 - v0) points up.
  s.triangles = {{0, 1, 2, material}, {0, 2, 3, material}};
  return s;
}

Bytes sampleWorld(std::vector<kitbytes::Material> materials, uint16_t secondMaterial = 1) {
  return kitbytes::world({0, 0, 0, 200, 0, 100}, {quadSector(0, 100, 0), quadSector(100, 200, secondMaterial)},
                         materials, kitbytes::kWorldTextured | kitbytes::kWorldPrelit, {{true, true}, {false, true}});
}

RpWorld* readWorld(const Bytes& b) { return readChunk<RpWorld>(b, rwID_WORLD, RpWorldStreamRead); }

TEST_F(RwKit, WorldsCarryMaterialsTextureCoordinatesAndPrelitColours) {
  // "floor" is in the current dictionary; "nowhere" is found nowhere.
  RwTexDictionary* dictionary = RwTexDictionaryCreate();
  RwRaster* raster = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  RwTexture* floor = RwTextureCreate(raster);
  RwTextureSetName(floor, "floor");
  RwTextureSetFilterMode(floor, rwFILTERLINEARMIPLINEAR);
  RwTextureSetAddressing(floor, rwTEXTUREADDRESSMIRROR);
  RwTexDictionaryAddTexture(dictionary, floor);
  RwTexDictionarySetCurrent(dictionary);

  const Bytes bytes = sampleWorld({{{255, 255, 255, 255}, "floor", ""}, {{1, 2, 3, 4}, "", ""}});
  RpWorld* world = readWorld(bytes);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(RpWorldGetFlags(world), static_cast<RwUInt32>(rpWORLDTEXTURED | rpWORLDPRELIT));
  ASSERT_EQ(RpWorldGetNumMaterials(world), 2);
  EXPECT_EQ(RpMaterialGetTexture(RpWorldGetMaterial(world, 0)), floor);
  EXPECT_EQ(RpMaterialGetTexture(RpWorldGetMaterial(world, 1)), nullptr);
  EXPECT_EQ(RpMaterialGetColor(RpWorldGetMaterial(world, 1))->alpha, 4);
  RpWorldSector* second = rwhost::worldSector(world, 1);
  EXPECT_EQ(RpWorldSectorGetTexCoords(second)[2].u, 1.0f);
  EXPECT_EQ(RpWorldSectorGetPreLightColors(second)[3].green, 110);
  EXPECT_TRUE(RpPVSQuery(world));

  // Drawing a sector hands the device its colours, coordinates and materials.
  RwCamera* camera = makeCamera();
  RpWorldAddCamera(world, camera);
  ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
  RpWorldSectorRender(second);
  RwCameraEndUpdate(camera);
  const auto& frame = rwhost::recorder().current();
  ASSERT_EQ(frame.meshes.size(), 1u);
  EXPECT_EQ(frame.meshes[0].numMaterials, 2u);
  const rwhost::MeshMaterial& textured = frame.materials[frame.meshes[0].firstMaterial];
  EXPECT_EQ(textured.textureRaster, raster);
  // The texture's own filter and addressing; an untextured material gets
  // the defaults.
  EXPECT_EQ(textured.filter, rwFILTERLINEARMIPLINEAR);
  EXPECT_EQ(textured.addressing, rwTEXTUREADDRESSMIRROR);
  const rwhost::MeshMaterial& plain = frame.materials[frame.meshes[0].firstMaterial + 1];
  EXPECT_EQ(plain.textureRaster, nullptr);
  EXPECT_EQ(plain.filter, rwFILTERNEAREST);
  EXPECT_EQ(plain.addressing, rwTEXTUREADDRESSWRAP);

  // Written back, the bytes are the same.
  EXPECT_EQ(written([&](RwStream* s) { RpWorldStreamWrite(world, s); }), bytes);
  RpWorldRemoveCamera(world, camera);
  destroyCamera(camera);
  RpWorldDestroy(world);

  // A texture found nowhere leaves its material untextured.
  world = readWorld(sampleWorld({{{255, 255, 255, 255}, "floor", ""}, {{1, 2, 3, 4}, "nowhere", "nowherem"}}));
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(RpMaterialGetTexture(RpWorldGetMaterial(world, 1)), nullptr);
  RpWorldDestroy(world);
  RwTexDictionaryDestroy(dictionary);

  // A triangle naming a material the world lacks, or unknown flags: refused.
  EXPECT_EQ(readWorld(sampleWorld({{{255, 255, 255, 255}, "", ""}}, 1)), nullptr);
  Bytes flagged = sampleWorld({});
  flagged[12 + 12 + 4 + 24] |= 0x40;
  EXPECT_EQ(readWorld(flagged), nullptr);
}

// ---- box queries ----------------------------------------------------------------------------------------------

struct Hit {
  int sector, index;
  RwV3d normal;
  RwV3d corners[3];
};

RpCollisionTriangle* collect(RpIntersection*, RpWorldSector* sector, RpCollisionTriangle* t, RwReal distance,
                             void* data) {
  auto* hits = static_cast<std::vector<Hit>*>(data);
  EXPECT_EQ(distance, 0.0f);
  hits->push_back({rwhost::worldSectorIndex(sector), t->index, t->normal,
                   {*t->vertices[0], *t->vertices[1], *t->vertices[2]}});
  return hits->size() >= 100 ? nullptr : t;
}

TEST_F(RwKit, BoxQueriesFindTheTrianglesTheBoxTouches) {
  RpWorld* world = readWorld(sampleWorld({}));
  ASSERT_NE(world, nullptr);
  struct Case {
    const char* what;
    RwBBox box;  // sup, inf
    std::vector<std::pair<int, int>> hits;
  } cases[] = {
      {"over the middle of the first quad", {{60, 10, 60}, {40, -10, 40}}, {{0, 0}, {0, 1}}},
      {"above the floor", {{60, 30, 60}, {40, 10, 40}}, {}},
      {"resting on the floor", {{60, 20, 60}, {40, 0, 40}}, {{0, 0}, {0, 1}}},
      {"across both sectors", {{110, 1, 10}, {90, -1, 5}}, {{0, 1}, {1, 0}, {1, 1}}},
      // Near the first triangle's hypotenuse (x == z) on the side of the
      // second: no corner of either triangle inside, only the second touched.
      {"beside a diagonal", {{62, 1, 52}, {58, -1, 48}}, {{0, 1}}},
      {"outside the world", {{500, 1, 500}, {400, -1, 400}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Hit> hits;
    RpIntersection query;
    query.type = rpINTERSECTBOX;
    query.t.box = c.box;
    EXPECT_EQ(RpCollisionWorldForAllIntersections(world, &query, collect, &hits), world);
    std::vector<std::pair<int, int>> got;
    for (const Hit& h : hits) {
      got.push_back({h.sector, h.index});
      EXPECT_EQ(h.normal.y, 1.0f);
      EXPECT_EQ(h.normal.x, 0.0f);
    }
    EXPECT_EQ(got, c.hits);
  }
  // Corners come as stored; a callback answering null ends the query.
  std::vector<Hit> hits;
  RpIntersection all;
  all.type = rpINTERSECTBOX;
  all.t.box = {{1000, 1, 1000}, {-1000, -1, -1000}};
  RpCollisionWorldForAllIntersections(world, &all, collect, &hits);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[3].corners[2].x, 200.0f);
  auto stopAtOne = [](RpIntersection*, RpWorldSector*, RpCollisionTriangle*, RwReal, void* data) -> RpCollisionTriangle* {
    ++*static_cast<int*>(data);
    return nullptr;
  };
  int calls = 0;
  RpCollisionWorldForAllIntersections(world, &all, stopAtOne, &calls);
  EXPECT_EQ(calls, 1);
  // Other query kinds call nothing.
  RpIntersection sphere;
  sphere.type = rpINTERSECTSPHERE;
  sphere.t.sphere = {{50, 0, 50}, 100};
  calls = 0;
  RpCollisionWorldForAllIntersections(world, &sphere, stopAtOne, &calls);
  EXPECT_EQ(calls, 0);
  RpWorldDestroy(world);
}

// ---- delta-morph animations ---------------------------------------------------------------------------------

RpDMorphAnimation* readDMorph(const Bytes& b) {
  return readChunk<RpDMorphAnimation>(b, rwID_DMORPHANIMATION, RpDMorphAnimationStreamRead);
}

TEST_F(RwKit, DeltaMorphAnimationsReadTheirTargetsFrames) {
  const std::vector<std::vector<kitbytes::DMorphFrame>> blink = {
      {{0, 1, 0.1f, 1}, {1, 1, 0.05f, 2}, {1, 0, 0.1f, 3}, {0, 0, 0, 0}}};
  const Bytes bytes = kitbytes::dmorphAnimation(blink);
  RpDMorphAnimation* a = readDMorph(bytes);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(RpDMorphAnimationGetNumDMorphTargets(a), 1u);
  ASSERT_EQ(a->frameLists[0].numFrames, 4u);
  EXPECT_EQ(a->frameLists[0].frames[1].duration, 0.05f);
  EXPECT_EQ(a->frameLists[0].frames[1].recipDuration, 1.0f / 0.05f);
  EXPECT_EQ(a->frameLists[0].frames[2].nextFrame, 3u);
  EXPECT_EQ(a->frameLists[0].frames[3].recipDuration, 0.0f);
  EXPECT_EQ(written([&](RwStream* s) { RpDMorphAnimationStreamWrite(a, s); }), bytes);
  EXPECT_TRUE(RpDMorphAnimationDestroy(a));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::vector<std::vector<kitbytes::DMorphFrame>>> bad = {
      {{{0, 1, 0.1f, 1}}},     // next frame past the list
      {{{nan, 1, 0.1f, 0}}},   // not a number
      {{{0, 1, -1.0f, 0}}},    // negative duration
  };
  for (const auto& targets : bad) EXPECT_EQ(readDMorph(kitbytes::dmorphAnimation(targets)), nullptr);
  Bytes trailing = bytes;
  trailing.insert(trailing.end(), {0, 0, 0, 0});
  trailing[4] += 4;   // chunk size
  trailing[16] += 4;  // struct size
  EXPECT_EQ(readDMorph(trailing), nullptr);
  Bytes many = kitbytes::dmorphAnimation({});
  many[24] = 0xff;
  many[25] = 0xff;  // 65535 targets
  EXPECT_EQ(readDMorph(many), nullptr);
}

}  // namespace
