// Seeds of the graphics kit's chunk readers: make_rw_seeds <corpus folder>
// writes a world with PVS data, a textured clump with a frame hierarchy, an
// empty clump, the t12 font, a texture dictionary of the forms texture
// reading makes, a textured and prelit world with materials and PVS, and a
// delta-morph animation and a clump of two particle atomics into the
// folder.
#include <cstdio>
#include <string>
#include <vector>

#include "KitBytes.h"
#include "../tools/wadsmith/DemoCharacters.h"
#include "RwFontFixture.h"
#include "rwkit.h"
#include "rwparticles.h"

namespace {

// Builds graphics objects, streams them into memory and writes a file for each. The world, the
// clumps and the particles go through the library's own stream writers by way of streamBytes();
// the dictionary, the textured world and the animation are put together as bytes by kitbytes. The
// engine has to be started before a library object is made, and each object must live until it has
// been streamed, after which main() destroys it. Font and character files come from their own
// helpers.
template <class F>
std::vector<uint8_t> streamBytes(F write) {
  RwMemory memory{nullptr, 0};
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &memory);
  write(stream);
  // Closing hands the written block and its length over in memory, so both are read only after
  // this call. The block then belongs to the caller, who copies it and frees it.
  RwStreamClose(stream, &memory);
  std::vector<uint8_t> bytes(memory.start, memory.start + memory.length);
  RwFree(memory.start);
  return bytes;
}

RpWorld* makeWorld() {
  const RwBBox boxes[] = {{{10, 10, 10}, {0, 0, 0}}, {{20, 10, 10}, {10, 0, 0}}};
  RpWorld* world = rwhost::worldCreateWithSectors(boxes, 2);
  const RwV3d vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const RpTriangle triangles[] = {{{0, 1, 2}, 0}};
  rwhost::worldSectorSetTriangles(rwhost::worldSector(world, 0), vertices, 3, triangles, 1);
  rwhost::worldSetSectorVisible(world, 0, 1, true);
  return world;
}

RpClump* makeClump(bool withAtomic) {
  RpClump* clump = RpClumpCreate();
  RwFrame* root = RwFrameCreate();
  RwFrame* child = RwFrameCreate();
  RwFrameAddChild(root, child);
  RpClumpSetFrame(clump, root);
  if (!withAtomic) return clump;
  RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED);
  RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
  v[1] = {1, 0, 0};
  v[2] = {0, 1, 0};
  RpGeometryGetTriangles(g)[0] = RpTriangle{{0, 1, 2}, 0};
  RpMaterial* m = RpMaterialCreate();
  RwTexture* t = RwTextureCreate(nullptr);
  RwTextureSetName(t, "stone");
  RwTextureSetMaskName(t, "stonem");
  RpMaterialSetTexture(m, t);
  // The material holds its own reference to the texture, so this gives up only the one from
  // creation. The material and geometry below are released the same way once something else holds
  // them.
  RwTextureDestroy(t);
  RpGeometryAddMaterial(g, m);
  RpMaterialDestroy(m);
  // A new geometry is locked; unlocking it after vertices, triangles and material are in place
  // builds the meshes from them.
  RpGeometryUnlock(g);
  RpAtomic* a = RpAtomicCreate();
  RpAtomicSetGeometry(a, g, 0);
  RpGeometryDestroy(g);
  RpAtomicSetFrame(a, child);
  RpClumpAddAtomic(clump, a);
  return clump;
}

// A dictionary: PAL4 with three levels, PAL8, 888, 8888 with a mask name
// and 1555.
std::vector<uint8_t> dictionarySeed() {
  std::vector<kitbytes::NativeTexture> textures(5);
  textures[0].name = "tiles";
  textures[0].width = 4;
  textures[0].height = 2;
  textures[0].depth = 4;
  textures[0].format = 0xd504;
  textures[0].levels = 3;
  textures[0].filter = 6;
  textures[0].palette.assign(16, {10, 20, 30, 255});
  // Two texels share a byte, so 4 by 2 takes four bytes; the levels of 2 by 1 and 1 by 1 take one
  // each, six in all.
  textures[0].texels = {0x21, 0x43, 0x65, 0x87, 0x0f, 0x03};
  textures[1].name = "eye";
  textures[1].width = 2;
  textures[1].height = 2;
  textures[1].depth = 8;
  textures[1].format = 0x2504;
  textures[1].palette.assign(256, {200, 100, 50, 255});
  textures[1].texels = {0, 1, 2, 255};
  textures[2].name = "wall";
  textures[2].width = 2;
  textures[2].depth = 24;
  textures[2].format = 0x0604;
  textures[2].texels = {1, 2, 3, 4, 5, 6};
  textures[3].name = "glass";
  textures[3].mask = "glassm";
  textures[3].addressing = 3;
  textures[3].texels = {9, 8, 7, 6};
  textures[4].name = "heart";
  textures[4].depth = 16;
  textures[4].format = 0x0104;
  textures[4].texels = {0x1f, 0x80};
  return kitbytes::texDictionary(textures);
}

std::vector<uint8_t> texturedWorldSeed() {
  kitbytes::Sector a;
  a.box = {0, 0, 0, 10, 0, 10};
  a.vertices = {{0, 0, 0, {10, 20, 30, 255}, 0, 0}, {0, 0, 10, {40, 50, 60, 255}, 0, 1}, {10, 0, 10, {70, 80, 90, 255}, 1, 1}};
  a.triangles = {{0, 1, 2, 0}};
  kitbytes::Sector b = a;
  // The second sector repeats the first and differs only in its material index, so both materials
  // are used.
  b.triangles = {{0, 1, 2, 1}};
  return kitbytes::world({0, 0, 0, 10, 0, 10}, {a, b}, {{{255, 255, 255, 255}, "floor", ""}, {{1, 2, 3, 4}, "", ""}},
                         kitbytes::kWorldTextured | kitbytes::kWorldPrelit, {{true, false}, {true, true}});
}

std::vector<uint8_t> blinkSeed() {
  // Each key is start value, end value, seconds and next key. The weight rises in 0.08 s, holds
  // for 0.05, falls in 0.08 and rests for 2 s; the last key leads back to 0, so it loops.
  return kitbytes::dmorphAnimation({{{0, 1, 0.08f, 1}, {1, 1, 0.05f, 2}, {1, 0, 0.08f, 3}, {0, 0, 2.0f, 0}}});
}

}  // namespace

// A clump of two particle atomics of the particle plug-in, their settings
// set, on a root frame.
RpClump* makeParticles() {
  RpClump* clump = RpClumpCreate();
  RwFrame* root = RwFrameCreate();
  RpClumpSetFrame(clump, root);
  for (int i = 0; i < 2; ++i) {
    RpMaterial* material = RpMaterialCreate();
    RpAtomic* a = RpParticlesAtomicCreate(100 + 50 * i, material);
    RpMaterialDestroy(material);
    RpParticlesAtomicSetEmitterAngle(a, 20.0f);
    RpParticlesAtomicSetEmitterSize(a, 30.0f, 10.0f);
    RpParticlesAtomicSetSize(a, 5.0f, 10.0f, 1.0f);
    RpParticlesAtomicSetSpeed(a, 100.0f, 200.0f, 0.5f);
    RpParticlesAtomicSetFlightTime(a, 1.5f);
    const RwRGBA start{255, 255, 0, 255}, end{0, 0, 255, 0};
    RpParticlesAtomicSetColors(a, &start, &end);
    const RwV3d force{0.0f, -98.0f, 0.0f};
    RpParticlesAtomicSetForce(a, &force);
    // The atomic comes with a frame of its own, which must join the clump's hierarchy under root
    // for the clump to stream it.
    RwFrameAddChild(root, RpAtomicGetFrame(a));
    RpClumpAddAtomic(clump, a);
  }
  return clump;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_rw_seeds <corpus folder>\n");
    return 2;
  }
  RwEngineInit(nullptr, 0, 0);
  // Plug-ins have to be attached between RwEngineInit() and RwEngineOpen().
  RpWorldPluginAttach();
  RwEngineOpen(nullptr);
  RwEngineStart();
  const std::string folder = argv[1];
  RpWorld* world = makeWorld();
  RpClump* clump = makeClump(true);
  RpClump* empty = makeClump(false);
  // The && chain stops at the first failure, so the files after it are not written.
  bool ok = rwfixture::writeFile(folder + "/world.bsp", streamBytes([&](RwStream* s) { RpWorldStreamWrite(world, s); })) &&
            rwfixture::writeFile(folder + "/clump.dff", streamBytes([&](RwStream* s) { RpClumpStreamWrite(clump, s); })) &&
            rwfixture::writeFile(folder + "/empty.dff", streamBytes([&](RwStream* s) { RpClumpStreamWrite(empty, s); })) &&
            rwfixture::writeFile(folder + "/t12.met", rwfixture::fontFile(rwfixture::t12Spec())) &&
            rwfixture::writeFile(folder + "/dictionary.dic", dictionarySeed()) &&
            rwfixture::writeFile(folder + "/textured_world.bsp", texturedWorldSeed()) &&
            rwfixture::writeFile(folder + "/blink.dma", blinkSeed());
  RpClump* particles = makeParticles();
  ok = ok && rwfixture::writeFile(folder + "/particles.dff",
                                  streamBytes([&](RwStream* s) { RpClumpStreamWrite(particles, s); }));
  RpClumpDestroy(particles);
  // The demo's skinned characters (skins, named delta-morph targets).
  for (const auto& file : democharacters::files()) {
    const std::string& path = file.first;
    // The length test comes first because size() - 4 would wrap round for a shorter path.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".dff") != 0) continue;
    // Without a slash rfind() gives npos, and npos + 1 is 0, so the whole path is the name.
    ok = ok && rwfixture::writeFile(folder + "/" + path.substr(path.rfind('/') + 1), file.second);
  }
  RpWorldDestroy(world);
  RpClumpDestroy(clump);
  RpClumpDestroy(empty);
  if (!ok) std::fprintf(stderr, "make_rw_seeds: cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
