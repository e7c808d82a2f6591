// What the kit hands an output device that draws pixels: raster surfaces
// (levels, sub-rasters, palettes, mipmap K), the view space shared with the
// frustum test, normals and lights of meshes, the dither matrix in order with
// the draws, and the waits before a raster's pixels are handed out or freed.
#include <cstring>
#include <vector>

#include "RwKitFixture.h"

namespace {

// Null ends the enumeration, so the caller receives the clump's first atomic.
RpAtomic* firstAtomic(RpAtomic* atomic, void* data) {
  *static_cast<RpAtomic**>(data) = atomic;
  return nullptr;
}

TEST_F(RwKit, RasterSurfacesGiveEachLevelAndTheParentsPixelsOfASubRaster) {
  RwRaster* texture = RwRasterCreate(8, 4, 16, rwRASTERTYPETEXTURE | rwRASTERFORMAT1555 | rwRASTERFORMATMIPMAP);
  ASSERT_EQ(RwRasterGetNumLevels(texture), 4);  // 8x4, 4x2, 2x1, 1x1
  rwhost::RasterSurface s{};
  // The third argument says whether pixels may be made. With false the call still succeeds and
  // describes the level, but it leaves a raster without storage as it is.
  EXPECT_TRUE(rwhost::rasterSurface(texture, 2, false, &s));
  EXPECT_EQ(s.pixels, nullptr);  // never locked: nothing made
  ASSERT_TRUE(rwhost::rasterSurface(texture, 2, true, &s));
  RwUInt8* level0 = RwRasterLock(texture, 0, rwRASTERLOCKREAD);
  RwRasterUnlock(texture);
  // The levels lie one after another in a single block at 2 bytes a pixel: level 0 takes 8 x 4 x 2
  // = 64 bytes and level 1 takes 4 x 2 x 2 = 16, so level 2 starts at byte 80. Its stride is 2 x 2
  // = 4.
  EXPECT_EQ(s.pixels, level0 + 8 * 4 * 2 + 4 * 2 * 2);
  EXPECT_EQ(s.width, 2);
  EXPECT_EQ(s.height, 1);
  EXPECT_EQ(s.stride, 4);
  EXPECT_EQ(s.format & rwRASTERFORMATPIXELFORMATMASK, rwRASTERFORMAT1555);
  // Four levels are numbered 0 to 3, so 4 is the first one refused.
  EXPECT_FALSE(rwhost::rasterSurface(texture, 4, true, &s));
  EXPECT_FALSE(rwhost::rasterSurface(nullptr, 0, true, &s));

  RwRaster* parent = RwRasterCreate(64, 32, 0, rwRASTERTYPECAMERA);
  // Created without a size, the view takes its size and place from the rectangle, given as x, y,
  // width and height.
  RwRaster* view = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA);
  RwRect rect{8, 4, 16, 16};
  ASSERT_TRUE(RwRasterSubRaster(view, parent, &rect));
  ASSERT_TRUE(rwhost::rasterSurface(view, 0, true, &s));
  RwUInt8* top = RwRasterLock(parent, 0, rwRASTERLOCKREAD);
  RwRasterUnlock(parent);
  EXPECT_EQ(s.top, parent);
  EXPECT_EQ(s.stride, 128);
  // The view has no pixels of its own. It starts 4 rows of 128 bytes and 8 pixels of 2 bytes into
  // the parent, at byte 528, and must step by the parent's stride of 64 x 2, not by its own width.
  EXPECT_EQ(s.pixels, top + 4 * 128 + 8 * 2);
  EXPECT_EQ(s.x, 8);
  EXPECT_EQ(s.width, 16);
  RwRasterDestroy(view);
  RwRasterDestroy(parent);
  RwRasterDestroy(texture);
}

TEST_F(RwKit, PalettisedRastersHaveOnePaletteInTheirPixelFormat) {
  // With a depth of 0 the format decides: PAL4 gives 4 bits a pixel, so a row of 4 pixels takes 2
  // bytes. The pixel format beside it applies to the palette entries, 4 bytes each for 8888 and 2
  // for 1555.
  RwRaster* pal4 = RwRasterCreate(4, 4, 0, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL4 | rwRASTERFORMAT8888);
  RwRaster* pal8 = RwRasterCreate(4, 4, 0, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL8 | rwRASTERFORMAT1555);
  RwRaster* plain = RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE);
  EXPECT_EQ(RwRasterGetDepth(pal4), 4);
  EXPECT_EQ(RwRasterGetStride(pal4), 2);
  EXPECT_EQ(RwRasterLockPalette(plain, rwRASTERLOCKWRITE), nullptr);
  RwUInt8* p = RwRasterLockPalette(pal4, rwRASTERLOCKWRITE);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(RwRasterLockPalette(pal4, rwRASTERLOCKWRITE), nullptr);  // once at a time
  std::memset(p, 0xab, 16 * 4);                                      // 16 entries of 4 bytes
  EXPECT_TRUE(RwRasterUnlockPalette(pal4));
  // The lock was already given back, so a second unlock has nothing to release.
  EXPECT_FALSE(RwRasterUnlockPalette(pal4));
  RwUInt8* p16 = RwRasterLockPalette(pal8, rwRASTERLOCKWRITE);
  ASSERT_NE(p16, nullptr);
  std::memset(p16, 0xcd, 256 * 2);  // 256 entries of 2 bytes
  RwRasterUnlockPalette(pal8);
  rwhost::RasterSurface s{};
  ASSERT_TRUE(rwhost::rasterSurface(pal4, 0, false, &s));
  // The surface points at the same palette memory that the lock handed out, still in place after
  // the unlock.
  EXPECT_EQ(s.palette, p);
  EXPECT_EQ(s.paletteEntries, 16);
  ASSERT_TRUE(rwhost::rasterSurface(pal8, 0, false, &s));
  EXPECT_EQ(s.paletteEntries, 256);
  RwRasterDestroy(pal4);
  RwRasterDestroy(pal8);
  RwRasterDestroy(plain);
}

TEST_F(RwKit, ATexturesMipmapKTravelsWithItsRaster) {
  RpSkyTextureSetDefaultMipmapK(-10.0f);
  RwRaster* raster = RwRasterCreate(8, 8, 32, rwRASTERTYPETEXTURE | rwRASTERFORMATMIPMAP);
  RwTexture* texture = RwTextureCreate(raster);
  rwhost::RasterSurface s{};
  ASSERT_TRUE(rwhost::rasterSurface(raster, 0, false, &s));
  EXPECT_EQ(s.mipmapK, -10.0f);  // the driver's default
  // K is set through the texture and read back through the raster, because a device is handed only
  // the raster's surface.
  RpSkyTextureSetMipmapK(texture, -2.0f);
  ASSERT_TRUE(rwhost::rasterSurface(raster, 0, false, &s));
  EXPECT_EQ(s.mipmapK, -2.0f);
  EXPECT_EQ(RpSkyTextureGetMipmapK(texture), -2.0f);
  // The texture owns its raster, which goes with it, so there is no separate destroy.
  RwTextureDestroy(texture);
}

TEST_F(RwKit, TheFrustumTestAndTheClipCoordinatesAgreeOnTheViewWindow) {
  RwMatrix ltm;
  RwMatrixSetIdentity(&ltm);
  ltm.pos = {0, 0, -10};
  for (RwCameraProjection projection : {rwPERSPECTIVE, rwPARALLEL}) {
    // The window reaches 0.5 to each side and is shifted by 0.1, so its +x edge is at 0.6. At
    // depth 20 that is x = 12 in perspective and stays 0.6 in parallel projection.
    const rwhost::ViewSpace v = rwhost::viewSpace(ltm, RwV2d{0.5f, 0.25f}, RwV2d{0.1f, 0.0f}, 1.0f, 100.0f, projection);
    // A point on the window's +x edge at depth 20 (view space x = z * (ox + wx)
    // in perspective, ox + wx in parallel) clips at x = w.
    const float x = projection == rwPERSPECTIVE ? 20.0f * 0.6f : 0.6f;
    // The camera stands at z = -10 without rotation, so world z = 10 is depth 20.
    const RwV3d world{x, 0.0f, 10.0f};
    const RwV3d p = rwhost::viewPoint(v, world);
    EXPECT_FLOAT_EQ(p.z, 20.0f);
    const rwhost::ClipPoint c = rwhost::clipPoint(v, p);
    EXPECT_FLOAT_EQ(c.x, c.w);
    RwReal d[6];
    rwhost::frustumDistances(v, p, d);
    // A distance of 0 lies on the plane and a negative one is inside. The point touches the +x
    // side alone, so the first two distances must be below 0.
    EXPECT_NEAR(d[2], 0.0f, 1e-5f);
    EXPECT_LT(d[0], 0.0f);
    EXPECT_LT(d[1], 0.0f);
  }
}

TEST_F(RwKit, LitGeometryKeepsItsNormalsAndMeetsTheCameraWorldsLights) {
  RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYNORMALS | rpGEOMETRYLIGHT);
  RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
  RwV3d* n = RpMorphTargetGetVertexNormals(RpGeometryGetMorphTarget(g, 0));
  ASSERT_NE(n, nullptr);
  v[1] = {1, 0, 0};
  v[2] = {0, 1, 0};
  n[0] = n[1] = n[2] = {0, 0, -1};
  // One normal differs from the others, so the checks can tell whether order and values are kept:
  // the read-back looks at index 2, the drawn mesh at index 0.
  n[2] = {0, 1, 0};
  RpGeometryGetTriangles(g)[0] = RpTriangle{{0, 1, 2}, 0};
  RpGeometryUnlock(g);
  RpClump* clump = RpClumpCreate();
  RpClumpSetFrame(clump, RwFrameCreate());
  RpAtomic* atomic = RpAtomicCreate();
  RpAtomicSetFrame(atomic, RpClumpGetFrame(clump));
  RpAtomicSetGeometry(atomic, g, 0);
  RpGeometryDestroy(g);
  RpClumpAddAtomic(clump, atomic);

  // Written and read back, the normals come with it.
  RwMemory memory{nullptr, 0};
  RwStream* out = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &memory);
  ASSERT_TRUE(RpClumpStreamWrite(clump, out));
  RwStreamClose(out, &memory);
  // The reader works on the block the writer left behind, so it is freed only after this stream is
  // closed. The copy is drawn later still and must not depend on it.
  RwStream* in = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
  ASSERT_TRUE(RwStreamFindChunk(in, rwID_CLUMP, nullptr, nullptr));
  RpClump* copy = RpClumpStreamRead(in);
  RwStreamClose(in, nullptr);
  RwFree(memory.start);
  ASSERT_NE(copy, nullptr);
  RpAtomic* read = nullptr;
  RpClumpForAllAtomics(copy, firstAtomic, &read);
  RpGeometry* rg = RpAtomicGetGeometry(read);
  EXPECT_EQ(RpGeometryGetFlags(rg) & (rpGEOMETRYNORMALS | rpGEOMETRYLIGHT), unsigned{rpGEOMETRYNORMALS | rpGEOMETRYLIGHT});
  EXPECT_EQ(RpMorphTargetGetVertexNormals(RpGeometryGetMorphTarget(rg, 0))[2].y, 1.0f);

  // Drawn by a camera in a world: the world's ambient and directional lights
  // that light atomics reach the mesh, the directional one with its frame's
  // at vector.
  RwBBox box{{100, 100, 100}, {-100, -100, -100}};
  RpWorld* world = RpWorldCreate(&box);
  RpLight* ambient = RpLightCreate(rpLIGHTAMBIENT);
  RpLightSetFlags(ambient, rpLIGHTLIGHTATOMICS);
  // This light must be filtered out, since it lights only the world; two of the three lights are
  // expected at the mesh.
  RpLight* worldOnly = RpLightCreate(rpLIGHTAMBIENT);
  RpLightSetFlags(worldOnly, rpLIGHTLIGHTWORLD);
  RpLight* sun = RpLightCreate(rpLIGHTDIRECTIONAL);
  RpLightSetFlags(sun, rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD);
  RwFrame* sunFrame = RwFrameCreate();
  const RwV3d yAxis{0, 1, 0};
  RwFrameRotate(sunFrame, &yAxis, 90.0f, rwCOMBINEREPLACE);  // at (0, 0, 1) turns to (1, 0, 0)
  RpLightSetFrame(sun, sunFrame);
  const RwRGBAReal half{0.5f, 0.5f, 0.5f, 1.0f};
  RpLightSetColor(sun, &half);
  RpWorldAddLight(world, ambient);
  RpWorldAddLight(world, worldOnly);
  RpWorldAddLight(world, sun);
  RwCamera* camera = makeCamera();
  // The clump itself is never added to the world. The lights reach its mesh only through the
  // camera that is rendering, so without this call there would be none to find.
  RpWorldAddCamera(world, camera);

  struct Capture : rwhost::RecorderDevice {
    std::vector<rwhost::MeshLight> lights;
    std::vector<RwV3d> normals;
    RwUInt32 flags = 0;
    // The arrays are copied because the test looks at them after the update has ended. Normals are
    // optional in a draw, hence the check for null. Each call replaces the last one's values,
    // which is enough for this geometry's single triangle.
    void drawMesh(const rwhost::CameraView& view, const rwhost::MeshDraw& d) override {
      lights.assign(d.lights, d.lights + d.numLights);
      if (d.normals) normals.assign(d.normals, d.normals + d.numVertices);
      flags = d.geometryFlags;
    }
  } capture;
  rwhost::setDevice(&capture);
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  RpClumpRender(copy);
  RwCameraEndUpdate(camera);
  // The device is a local object, so the kit must let go of it before it goes out of scope.
  rwhost::setDevice(nullptr);
  ASSERT_EQ(capture.lights.size(), 2u);
  EXPECT_EQ(capture.lights[0].type, rpLIGHTAMBIENT);
  EXPECT_EQ(capture.lights[1].type, rpLIGHTDIRECTIONAL);
  EXPECT_NEAR(capture.lights[1].direction.x, 1.0f, 1e-6f);
  EXPECT_EQ(capture.lights[1].color.red, 0.5f);
  ASSERT_EQ(capture.normals.size(), 3u);
  EXPECT_EQ(capture.normals[0].z, -1.0f);
  EXPECT_TRUE(capture.flags & rpGEOMETRYLIGHT);

  RpWorldRemoveCamera(world, camera);
  destroyCamera(camera);
  RpWorldDestroy(world);
  RpLightDestroy(ambient);
  RpLightDestroy(worldOnly);
  RpLightDestroy(sun);
  // The world does not take the lights with it, and a light does not take its frame, so each is
  // destroyed by hand, the frame after the light that uses it.
  RwFrameDestroy(sunFrame);
  RpClumpDestroy(copy);
  RpClumpDestroy(clump);
}

// A packet that writes DIMX, as the game's dither switch sends it.
void sendDither(uint64_t matrix) {
  // Four 64-bit words. The first two are the tag: one loop, end of packet in bit 15, one register
  // in bit 60, and the descriptor 0xE for address and data pairs. Then come the matrix as data and
  // 0x44, the address of DIMX.
  uint64_t* packet = sweOpenLocalPkt(SWE_LPS_CONT, -2);
  ASSERT_NE(packet, nullptr);
  packet[0] = 1 | (uint64_t{1} << 15) | (uint64_t{1} << 60);
  packet[1] = 0xE;
  packet[2] = matrix;
  packet[3] = 0x44;
}

TEST_F(RwKit, TheDitherMatrixOfAPacketCoversTheDrawsThatFollowIt) {
  RwCamera* camera = makeCamera();
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  RwIm3DVertex vertices[3] = {};
  // One transform serves all three draws, up to RwIm3DEnd. The vertices may all be zero, as only
  // the state recorded with each draw matters here.
  ASSERT_TRUE(RwIm3DTransform(vertices, 3, nullptr, 0));
  RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);  // the driver's standard matrix
  sendDither(0);                              // switched off inside the update
  RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
  sendDither(0x6071243571603524ull);
  RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
  RwIm3DEnd();
  RwCameraEndUpdate(camera);
  const auto& f = rwhost::recorder().current();
  // Each record holds an index into the frame's list of states. Reading the matrix there shows
  // what was in force at that draw; looking only at the final value would give the same matrix
  // three times.
  std::vector<uint64_t> matrices;
  for (const auto& r : f.records)
    if (r.op == rwhost::RecorderDevice::Op::Im3D) matrices.push_back(f.states[r.states].dimx);
  EXPECT_EQ(matrices, (std::vector<uint64_t>{0x6071243571603524ull, 0, 0x6071243571603524ull}));
  destroyCamera(camera);
}

TEST_F(RwKit, TextureAddressingSetsBothDirections) {
  // U first gets a different mode, so the combined state must overwrite it as well as set V. The
  // value travels in the pointer itself when set, whereas the get writes through its pointer.
  RwRenderStateSet(rwRENDERSTATETEXTUREADDRESSU, reinterpret_cast<void*>(uintptr_t{rwTEXTUREADDRESSMIRROR}));
  RwRenderStateSet(rwRENDERSTATETEXTUREADDRESS, reinterpret_cast<void*>(uintptr_t{rwTEXTUREADDRESSCLAMP}));
  RwUInt32 u = 0, v = 0;
  RwRenderStateGet(rwRENDERSTATETEXTUREADDRESSU, &u);
  RwRenderStateGet(rwRENDERSTATETEXTUREADDRESSV, &v);
  EXPECT_EQ(u, unsigned{rwTEXTUREADDRESSCLAMP});
  EXPECT_EQ(v, unsigned{rwTEXTUREADDRESSCLAMP});
}

TEST_F(RwKit, TheDeviceFinishesWithARasterBeforeItsPixelsAreHandedOutOrFreed) {
  struct Waits : rwhost::RecorderDevice {
    std::vector<const RwRaster*> rasters;
    // Every wait is noted by raster, in order, so both the number of waits and their target can be
    // compared.
    void waitForRaster(const RwRaster* raster) override { rasters.push_back(raster); }
  } waits;
  rwhost::setDevice(&waits);
  RwRaster* raster = RwRasterCreate(4, 4, 0, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL8);
  RwRasterLock(raster, 0, rwRASTERLOCKREAD);
  RwRasterUnlock(raster);
  RwRasterLockPalette(raster, rwRASTERLOCKREAD);
  RwRasterUnlockPalette(raster);
  RwRasterDestroy(raster);
  rwhost::setDevice(nullptr);
  // One wait each for the pixel lock, the palette lock and the destroy. The unlocks add none, as
  // they hand nothing out.
  EXPECT_EQ(waits.rasters, (std::vector<const RwRaster*>{raster, raster, raster}));
}

}  // namespace
