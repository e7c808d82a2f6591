// The graphics kit's streams: memory and file-name streams, the chunk
// framing, world and clump chunks written and read back, the file-function
// table, and bad input.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "HostFiles.h"
#include "RwKitFixture.h"

namespace {

// Writes with `write` into a memory stream; answers the bytes.
template <class F>
std::vector<uint8_t> written(F write) {
  // The stream starts from an empty block, and its start and length are read only after the close
  // has filled them in. The block then belongs to the caller, so it is copied into the vector and
  // given back with RwFree.
  RwMemory memory{nullptr, 0};
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &memory);
  EXPECT_NE(stream, nullptr);
  write(stream);
  EXPECT_TRUE(RwStreamClose(stream, &memory));
  std::vector<uint8_t> bytes(memory.start, memory.start + memory.length);
  RwFree(memory.start);
  return bytes;
}

// The block points straight into the vector's storage, so the vector must be neither resized nor
// destroyed before the stream is closed. Changing a byte and calling this again gives a fresh
// stream at the start of the changed data.
RwStream* reader(std::vector<uint8_t>& bytes, RwMemory* memory) {
  *memory = RwMemory{bytes.data(), static_cast<RwUInt32>(bytes.size())};
  return RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, memory);
}

// Built byte by byte, so the result does not depend on the host's byte order. Only the top byte
// needs the cast: it would otherwise be shifted as a signed int, and a value from 0x80 up does not
// fit there. The caller must see to it that at + 3 lies inside the vector.
uint32_t word(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

TEST_F(RwKit, ChunksAreFramedLittleEndianAndFoundBySkipping) {
  std::vector<uint8_t> bytes = written([](RwStream* s) {
    const RwInt32 ints[2] = {-2, 0x01020304};
    RwStreamWriteChunkHeader(s, rwID_STRING, 4);
    RwStreamWrite(s, "abc", 4);
    RwStreamWriteChunkHeader(s, rwID_STRUCT, 8);
    RwStreamWriteInt32(s, ints, sizeof ints);
  });
  // Two headers of 12 bytes (type, length, version) and payloads of 4 and 8 bytes make 36. The
  // second header starts at 16 and its payload at 28, so byte 32 is the lowest byte of the second
  // integer, 0x01020304.
  ASSERT_EQ(bytes.size(), 36u);
  EXPECT_EQ(word(bytes, 0), 0x02u);
  EXPECT_EQ(word(bytes, 4), 4u);
  EXPECT_EQ(word(bytes, 8), static_cast<uint32_t>(rwLIBRARYCURRENTVERSION));
  EXPECT_EQ(bytes[32], 0x04);  // little-endian payload words

  RwMemory memory;
  RwStream* s = reader(bytes, &memory);
  RwUInt32 length = 0, version = 0;
  // The search passes over the string chunk by its length and leaves the stream at the first
  // payload byte of the struct, so the integers can be read at once.
  ASSERT_TRUE(RwStreamFindChunk(s, rwID_STRUCT, &length, &version));
  EXPECT_EQ(length, 8u);
  EXPECT_EQ(version, static_cast<RwUInt32>(rwLIBRARYCURRENTVERSION));
  RwInt32 ints[2];
  ASSERT_TRUE(RwStreamReadInt32(s, ints, sizeof ints));
  EXPECT_EQ(ints[0], -2);
  EXPECT_EQ(ints[1], 0x01020304);
  EXPECT_FALSE(RwStreamFindChunk(s, rwID_STRUCT, nullptr, nullptr));  // at the end
  RwStreamClose(s, nullptr);

  // A chunk of a version the kit does not know ends the search.
  bytes[8] = 0x99;
  // Byte 8 is the low byte of the first header's version word. The struct chunk behind it is still
  // intact, so a search that merely skipped the string chunk would find it and fail the test.
  s = reader(bytes, &memory);
  EXPECT_FALSE(RwStreamFindChunk(s, rwID_STRUCT, nullptr, nullptr));
  RwStreamClose(s, nullptr);

  // Reads deliver what is there; a skip past the end fails.
  s = reader(bytes, &memory);
  char buffer[64];
  // The read answers the number of bytes delivered, 36 of the 64 asked for, and leaves the stream
  // at its end, where even a skip of one byte has nothing to pass over.
  EXPECT_EQ(RwStreamRead(s, buffer, 64), 36u);
  EXPECT_EQ(RwStreamSkip(s, 1), nullptr);
  RwStreamClose(s, nullptr);
}

TEST_F(RwKit, WorldsWriteAndReadBack) {
  // A box lists its upper corner first. The sectors share the face x = 10: sector 0 covers x from
  // 0 to 10, sector 1 from 10 to 20, which decides the sector of each view position below.
  const RwBBox boxes[] = {{{10, 10, 10}, {0, 0, 0}}, {{20, 10, 10}, {10, 0, 0}}};
  RpWorld* world = rwhost::worldCreateWithSectors(boxes, 2);
  const RwV3d vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const RpTriangle triangles[] = {{{0, 1, 2}, 0}, {{1, 3, 2}, 0}};
  ASSERT_TRUE(rwhost::worldSectorSetTriangles(rwhost::worldSector(world, 1), vertices, 4, triangles, 2));
  // Index 9 is out of range for four vertices, so the whole call must be refused.
  const RpTriangle bad[] = {{{0, 1, 9}, 0}};
  EXPECT_FALSE(rwhost::worldSectorSetTriangles(rwhost::worldSector(world, 0), vertices, 4, bad, 1));
  // Visibility has a direction: seen from sector 1, sector 0 is visible. The reverse is left
  // unset, so swapped indices anywhere between here, the stream and the query would show up in the
  // two checks below.
  rwhost::worldSetSectorVisible(world, 1, 0, true);

  // A failed ASSERT inside the lambda returns from the lambda only; the helper still closes the
  // stream and the test runs on.
  std::vector<uint8_t> bytes = written([world](RwStream* s) { ASSERT_TRUE(RpWorldStreamWrite(world, s)); });
  RpWorldDestroy(world);
  RwMemory memory;
  RwStream* s = reader(bytes, &memory);
  ASSERT_TRUE(RwStreamFindChunk(s, rwID_WORLD, nullptr, nullptr));
  RpWorld* copy = RpWorldStreamRead(s);
  RwStreamClose(s, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(RpWorldGetNumWorldSectors(copy), 2);
  EXPECT_EQ(RpWorldSectorGetNumTriangles(rwhost::worldSector(copy, 1)), 2);
  EXPECT_EQ(RpWorldSectorGetBBox(rwhost::worldSector(copy, 1))->sup.x, 20.0f);
  EXPECT_EQ(RpWorldGetBBox(copy)->sup.x, 20.0f);
  ASSERT_EQ(RpPVSQuery(copy), copy);
  RpPVSHook(copy);
  // x = 15 lies in sector 1, the one that was given sight of sector 0.
  const RwV3d inSecond{15, 5, 5};
  RpPVSSetViewPosition(copy, &inSecond);
  EXPECT_TRUE(RpPVSWorldSectorVisible(rwhost::worldSector(copy, 0)));
  const RwV3d inFirst{5, 5, 5};
  RpPVSSetViewPosition(copy, &inFirst);
  EXPECT_FALSE(RpPVSWorldSectorVisible(rwhost::worldSector(copy, 1)));

  // Written again, the bytes are the same.
  EXPECT_EQ(written([copy](RwStream* st) { RpWorldStreamWrite(copy, st); }), bytes);
  RpWorldDestroy(copy);
}

// Returning null stops the enumeration after the first atomic. A clump without atomics leaves the
// output as it was, so callers set it to null beforehand.
RpAtomic* firstAtomic(RpAtomic* atomic, void* out) {
  *static_cast<RpAtomic**>(out) = atomic;
  return nullptr;
}

TEST_F(RwKit, ClumpsWriteAndReadBackWithTheirTexturesByName) {
  // Textures are found by name in the current dictionary.
  RwTexDictionary* dictionary = RwTexDictionaryCreate();
  RwTexture* stone = RwTextureCreate(RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE));
  RwTextureSetName(stone, "stone");
  RwTexDictionaryAddTexture(dictionary, stone);
  RwTexDictionarySetCurrent(dictionary);

  RpClump* clump = RpClumpCreate();
  RwFrame* root = RwFrameCreate();
  RwFrame* child = RwFrameCreate();
  RwFrameAddChild(root, child);
  const RwV3d offset{0, 2, 0};
  // The offset sits on the child frame and not on the root, so the atomic is found at y = 2 only
  // if the hierarchy and the atomic's link to its frame both survive the stream.
  RwFrameTranslate(child, &offset, rwCOMBINEREPLACE);
  RpClumpSetFrame(clump, root);
  RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED);
  // A right triangle with legs 4 and 3 has a hypotenuse of 5, so its bounding sphere is centred at
  // (2, 1.5, 0) with radius 2.5, the value checked on the copy.
  RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
  v[0] = {0, 0, 0};
  v[1] = {4, 0, 0};
  v[2] = {0, 3, 0};
  RpGeometryGetPreLightColors(g)[1] = RwRGBA{1, 2, 3, 4};
  RpGeometryGetVertexTexCoords(g)[2] = RwTexCoords{0.25f, 0.5f};
  RpGeometryGetTriangles(g)[0] = RpTriangle{{0, 1, 2}, 0};
  RpMaterial* material = RpMaterialCreate();
  RpMaterialSetTexture(material, stone);
  const RwRGBA red{200, 0, 0, 255};
  RpMaterialSetColor(material, &red);
  RpGeometryAddMaterial(g, material);
  // The geometry holds its own reference to the material, so this gives up only the creator's. The
  // same goes for the geometry once the atomic has it.
  RpMaterialDestroy(material);
  RpGeometryUnlock(g);
  RpAtomic* atomic = RpAtomicCreate();
  RpAtomicSetGeometry(atomic, g, 0);
  RpGeometryDestroy(g);
  RpAtomicSetFrame(atomic, child);
  RpClumpAddAtomic(clump, atomic);

  std::vector<uint8_t> bytes = written([clump](RwStream* s) { ASSERT_TRUE(RpClumpStreamWrite(clump, s)); });
  // With the original gone before the read, the copy can only be built from the bytes and the
  // current dictionary, whose reference keeps the texture alive.
  RpClumpDestroy(clump);
  RwMemory memory;
  RwStream* s = reader(bytes, &memory);
  ASSERT_TRUE(RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr));
  RpClump* copy = RpClumpStreamRead(s);
  RwStreamClose(s, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(RwFrameCount(RpClumpGetFrame(copy)), 2);
  RpAtomic* read = nullptr;
  RpClumpForAllAtomics(copy, firstAtomic, &read);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(RwFrameGetLTM(RpAtomicGetFrame(read))->pos.y, 2.0f);
  RpGeometry* rg = RpAtomicGetGeometry(read);
  EXPECT_EQ(RpGeometryGetNumVertices(rg), 3);
  EXPECT_EQ(RpGeometryGetPreLightColors(rg)[1].blue, 3);
  EXPECT_EQ(RpGeometryGetVertexTexCoords(rg)[2].v, 0.5f);
  EXPECT_FLOAT_EQ(RpAtomicGetBoundingSphere(read)->radius, 2.5f);
  RpMaterial* rm = RpGeometryGetMaterial(rg, 0);
  // The very same texture object, not an equal one: the stream carries the name and the dictionary
  // supplies the texture.
  EXPECT_EQ(RpMaterialGetTexture(rm), stone);
  EXPECT_EQ(RpMaterialGetColor(rm)->red, 200);
  EXPECT_EQ(written([copy](RwStream* st) { RpClumpStreamWrite(copy, st); }), bytes);

  // Drawn, the mesh carries its material's texture to the device.
  RwCamera* camera = makeCamera();
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  RpClumpRender(copy);
  RwCameraEndUpdate(camera);
  const auto& f = rwhost::recorder().current();
  ASSERT_EQ(f.meshes.size(), 1u);
  ASSERT_EQ(f.meshes[0].numMaterials, 1u);
  // A mesh refers to its materials by an index into the list shared by the whole frame.
  EXPECT_EQ(f.materials[f.meshes[0].firstMaterial].textureRaster, RwTextureGetRaster(stone));
  EXPECT_EQ(f.meshes[0].ltm.pos.y, 2.0f);
  destroyCamera(camera);
  RpClumpDestroy(copy);
  EXPECT_EQ(RwTextureGetRefCount(stone), 1);  // the dictionary's own reference
  RwTexDictionaryDestroy(dictionary);
  EXPECT_EQ(RwTexDictionaryGetCurrent(), nullptr);
}

TEST_F(RwKit, AnEmptyClumpIsItsStructAlone) {
  // As the level sources carry them: a clump of three zero counts.
  std::vector<uint8_t> bytes = written([](RwStream* s) {
    const RwInt32 counts[3] = {0, 0, 0};
    // The clump's length covers the nested struct with its header: 12 + 12 = 24.
    RwStreamWriteChunkHeader(s, rwID_CLUMP, 24);
    RwStreamWriteChunkHeader(s, rwID_STRUCT, 12);
    RwStreamWriteInt32(s, counts, sizeof counts);
  });
  RwMemory memory;
  RwStream* s = reader(bytes, &memory);
  ASSERT_TRUE(RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr));
  RpClump* clump = RpClumpStreamRead(s);
  RwStreamClose(s, nullptr);
  ASSERT_NE(clump, nullptr);
  EXPECT_EQ(RpClumpGetNumAtomics(clump), 0);
  // The reader supplies a frame although the stream counts none, and the writer must not count
  // that frame either, or the bytes below would differ.
  EXPECT_NE(RpClumpGetFrame(clump), nullptr);
  EXPECT_EQ(written([clump](RwStream* st) { RpClumpStreamWrite(clump, st); }), bytes);
  RpClumpDestroy(clump);
}

TEST_F(RwKit, DamagedChunksReadAsNothing) {
  const RwBBox box{{1, 1, 1}, {0, 0, 0}};
  RpWorld* world = rwhost::worldCreateWithSectors(&box, 1);
  const std::vector<uint8_t> good = written([world](RwStream* s) { RpWorldStreamWrite(world, s); });
  RpWorldDestroy(world);
  // Every cut of the file and a few corrupted words: null, nothing leaked.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(cut));
    RwMemory memory;
    RwStream* s = reader(bytes, &memory);
    // A cut inside the first 12 bytes leaves no whole header, so the search may fail here;
    // wherever it succeeds, the read itself must notice the missing data.
    if (RwStreamFindChunk(s, rwID_WORLD, nullptr, nullptr)) {
      EXPECT_EQ(RpWorldStreamRead(s), nullptr) << cut;
    }
    RwStreamClose(s, nullptr);
  }
  // These offsets lie behind the world chunk's own 12-byte header, so the search still finds the
  // chunk and the refusal has to come from the reader. Setting a word's top byte to 0x7f turns a
  // 2, for instance, into 0x7f000002, which is still positive as a signed number.
  for (size_t at : {12u, 16u, 24u, 52u, 60u}) {
    std::vector<uint8_t> bytes = good;
    bytes[at + 3] = 0x7f;  // an absurd count or size
    RwMemory memory;
    RwStream* s = reader(bytes, &memory);
    ASSERT_TRUE(RwStreamFindChunk(s, rwID_WORLD, nullptr, nullptr));
    EXPECT_EQ(RpWorldStreamRead(s), nullptr) << at;
    RwStreamClose(s, nullptr);
  }
}

// ---- the file-function table ---------------------------------------------------------------------------------------
int g_opens = 0;
// The kit's own open function, kept while the counting one stands in its place. It must be set
// before the first open, because countingOpen calls through it.
rwFnFopen g_kitOpen = nullptr;
void* countingOpen(const RwChar* name, const RwChar* mode) {
  ++g_opens;
  return g_kitOpen(name, mode);
}

TEST_F(RwKit, FileStreamsGoThroughTheFileFunctionTable) {
  const std::string root = testing::TempDir() + "rwstream_write";
  // Starting without the directory means that a file left by an earlier run cannot satisfy the
  // exists check. It also means that the open for writing has to create the out directory.
  std::filesystem::remove_all(root);
  host::filesSetWriteRoot(root.c_str());
  RwFileFunctions* table = RwOsGetFileInterface();
  g_kitOpen = table->rwfopen;
  table->rwfopen = countingOpen;
  g_opens = 0;

  RwStream* out = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, "host0:out/test.dic");
  ASSERT_NE(out, nullptr);
  RwStreamWriteChunkHeader(out, rwID_TEXDICTIONARY, 4);
  RwStreamWrite(out, "dict", 4);
  ASSERT_TRUE(RwStreamClose(out, nullptr));
  EXPECT_TRUE(std::filesystem::exists(root + "/out/test.dic"));  // under the write root

  RwStream* in = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "host0:out/test.dic");
  ASSERT_NE(in, nullptr);
  RwUInt32 length = 0;
  ASSERT_TRUE(RwStreamFindChunk(in, rwID_TEXDICTIONARY, &length, nullptr));
  char text[5] = {};
  // The length from the header is 4, and the fifth, zeroed byte of the buffer ends the string for
  // the comparison.
  EXPECT_EQ(RwStreamRead(in, text, length), 4u);
  EXPECT_STREQ(text, "dict");
  RwStreamClose(in, nullptr);
  EXPECT_EQ(RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "host0:out/missing.dic"), nullptr);
  // One open for writing, one for reading and the one for the missing file, which is counted
  // although it fails.
  EXPECT_EQ(g_opens, 3);

  // The table is shared by the whole process, so the counting function must not stay in it for
  // later tests.
  rwhost::resetFileInterface();
  EXPECT_EQ(RwOsGetFileInterface()->rwfopen, g_kitOpen);
  host::filesSetWriteRoot(nullptr);
  std::filesystem::remove_all(root);
}

}  // namespace
