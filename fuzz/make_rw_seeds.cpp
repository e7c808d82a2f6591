// Seeds of the graphics kit's chunk readers: make_rw_seeds <corpus folder>
// writes a world with PVS data, a textured clump with a frame hierarchy, an
// empty clump and the t12 font into the folder.
#include <cstdio>
#include <string>
#include <vector>

#include "RwFontFixture.h"
#include "rwkit.h"

namespace {

template <class F>
std::vector<uint8_t> streamBytes(F write) {
  RwMemory memory{nullptr, 0};
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &memory);
  write(stream);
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
  RwTextureDestroy(t);
  RpGeometryAddMaterial(g, m);
  RpMaterialDestroy(m);
  RpGeometryUnlock(g);
  RpAtomic* a = RpAtomicCreate();
  RpAtomicSetGeometry(a, g, 0);
  RpGeometryDestroy(g);
  RpAtomicSetFrame(a, child);
  RpClumpAddAtomic(clump, a);
  return clump;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_rw_seeds <corpus folder>\n");
    return 2;
  }
  RwEngineInit(nullptr, 0, 0);
  RpWorldPluginAttach();
  RwEngineOpen(nullptr);
  RwEngineStart();
  const std::string folder = argv[1];
  RpWorld* world = makeWorld();
  RpClump* clump = makeClump(true);
  RpClump* empty = makeClump(false);
  bool ok = rwfixture::writeFile(folder + "/world.bsp", streamBytes([&](RwStream* s) { RpWorldStreamWrite(world, s); })) &&
            rwfixture::writeFile(folder + "/clump.dff", streamBytes([&](RwStream* s) { RpClumpStreamWrite(clump, s); })) &&
            rwfixture::writeFile(folder + "/empty.dff", streamBytes([&](RwStream* s) { RpClumpStreamWrite(empty, s); })) &&
            rwfixture::writeFile(folder + "/t12.met", rwfixture::fontFile(rwfixture::t12Spec()));
  RpWorldDestroy(world);
  RpClumpDestroy(clump);
  RpClumpDestroy(empty);
  if (!ok) std::fprintf(stderr, "make_rw_seeds: cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
