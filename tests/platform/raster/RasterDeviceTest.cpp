// The rasterising device's behaviour beyond single pictures: the same bytes
// with any thread count, waits before the kit hands out pixels, rendering
// into a camera texture and sampling it, the dither packet in order with
// the draws, alpha testing, bad input, what the frustum test calls inside,
// clipping at the near plane, forwarding to the recorder and PNG frames.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <thread>

#include "HostDisplay.h"
#include "RasterFixture.h"
#include "RasterRules.h"

namespace {

const RwRGBA kBlack{0, 0, 0, 255};

// Many overlapping triangles of every kind of state, into a 200 x 150
// raster (tiles cut through the middle of everything).
rastertest::Image busyScene(RasterKit& k) {
  RwCamera* camera = k.makeCamera(200, 150);
  RwRaster* texture = k.makeTexture(16, 16, rwRASTERFORMAT8888, [](int x, int y, int) {
    return RwRGBA{static_cast<RwUInt8>(x * 16), static_cast<RwUInt8>(y * 16), static_cast<RwUInt8>((x ^ y) * 16),
                  static_cast<RwUInt8>(128 + x * 8)};
  });
  std::mt19937 random(7);
  std::uniform_real_distribution<float> pos(-40.0f, 40.0f), depth(-90.0f, -5.0f), unit(0.0f, 1.0f);
  rastertest::Image image = k.render(camera, RwRGBA{10, 20, 30, 255}, [&] {
    RwCameraSetFogDistance(camera, 20.0f);
    for (int batch = 0; batch < 20; ++batch) {
      RasterKit::state(rwRENDERSTATEVERTEXALPHAENABLE, batch & 1);
      RasterKit::state(rwRENDERSTATEZTESTENABLE, (batch & 2) != 0);
      RasterKit::state(rwRENDERSTATEFOGENABLE, (batch & 4) != 0);
      RasterKit::state(rwRENDERSTATEFOGCOLOR, 0xff8090a0);
      RasterKit::state(rwRENDERSTATETEXTURERASTER, (batch & 8) ? reinterpret_cast<uintptr_t>(texture) : 0);
      RasterKit::state(rwRENDERSTATESRCBLEND, 1 + batch % 11);
      std::vector<RwIm3DVertex> v;
      for (int i = 0; i < 60; ++i)
        v.push_back(RasterKit::v3(pos(random), pos(random), depth(random),
                                  RwRGBA{static_cast<RwUInt8>(unit(random) * 255), static_cast<RwUInt8>(unit(random) * 255),
                                         static_cast<RwUInt8>(unit(random) * 255), static_cast<RwUInt8>(unit(random) * 255)},
                                  unit(random) * 3.0f, unit(random) * 3.0f));
      RasterKit::im3d(v, batch % 3 == 0 ? rwPRIMTYPETRISTRIP : batch % 3 == 1 ? rwPRIMTYPETRILIST : rwPRIMTYPELINELIST,
                      rwIM3D_VERTEXUV);
    }
  });
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
  RwRasterDestroy(texture);
  k.destroyCamera(camera);
  return image;
}

TEST_F(RasterKit, EveryThreadCountDrawsTheSameBytes) {
  useDevice(1);
  const rastertest::Image one = busyScene(*this);
  for (int threads : {2, 3, 15}) {
    useDevice(threads);
    EXPECT_EQ(device().threads(), threads);
    const rastertest::Image many = busyScene(*this);
    EXPECT_TRUE(many.rgba == one.rgba) << threads << " threads";
  }
}

// Camera updates that touch 1 to 5 of the picture's 32 tiles (fewer than
// the threads), between updates that touch all of them, so that the
// threads of one batch differ from those of the next. Each update adds a
// small colour of its own, so a tile of any update left undrawn changes
// the sum: every thread count draws the same bytes as one thread. With
// `pauseEvery` (n > 0) every nth update is followed by a pause of 3 ms, so
// that the pool's threads, out of work, have gone to sleep before the next
// one, while the others follow at once and find them still looking.
rastertest::Image fewTileUpdates(RasterKit& k, int pauseEvery = 0) {
  RwCamera* camera = k.makeCamera(256, 128, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
  const RwRGBA black{0, 0, 0, 255};
  RwCameraClear(camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  const int touched[] = {1, 2, 3, 5, 32, 1, 4, 2, 32, 1, 1, 3, 32, 5, 2, 1};
  int step = 0;
  for (int round = 0; round < 4; ++round)
    for (int tiles : touched) {
      EXPECT_TRUE(RwCameraBeginUpdate(camera));
      RasterKit::state(rwRENDERSTATEVERTEXALPHAENABLE, TRUE);
      RasterKit::state(rwRENDERSTATESRCBLEND, rwBLENDONE);
      RasterKit::state(rwRENDERSTATEDESTBLEND, rwBLENDONE);
      RasterKit::state(rwRENDERSTATEZTESTENABLE, FALSE);
      const RwRGBA c{static_cast<RwUInt8>(step % 7 + 1), static_cast<RwUInt8>(step % 5 + 1),
                     static_cast<RwUInt8>(step % 3 + 1), 128};
      if (tiles == 32) {
        RasterKit::rect2d(0, 0, 256, 128, c);
      } else {
        // A band of `tiles` tiles in a row, starting part-way into a tile.
        const float x = static_cast<float>((step * 3) % (8 - tiles + 1) * 32 + 5);
        const float y = static_cast<float>(step % 4 * 32 + 3);
        RasterKit::rect2d(x, y, x + 32.0f * static_cast<float>(tiles) - 10.0f, y + 20.0f, c);
      }
      RwCameraEndUpdate(camera);
      ++step;
      if (pauseEvery > 0 && step % pauseEvery == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  RwCameraShowRaster(camera, nullptr, 0);
  const rwraster::Frame f = k.device().lastFrame();
  rastertest::Image image;
  if (f.rgba) image.rgba.assign(f.rgba, f.rgba + static_cast<size_t>(f.width) * f.height * 4);
  k.destroyCamera(camera);
  return image;
}

TEST_F(RasterKit, UpdatesOfFewerTilesThanThreadsDrawTheSameBytes) {
  useDevice(1);
  const rastertest::Image one = fewTileUpdates(*this);
  ASSERT_FALSE(one.rgba.empty());
  for (int threads : {2, 8, 15}) {
    useDevice(threads);
    const rastertest::Image many = fewTileUpdates(*this);
    EXPECT_TRUE(many.rgba == one.rgba) << threads << " threads";
  }
}

// The same updates, some following at once and some after the threads
// went to sleep, at 1, 2, 8 and 15 threads. Pixel (0, 0) lies in the
// whole-picture updates only (steps 4, 8 and 12 of every 16), whose colours
// (step % 7 + 1, step % 5 + 1, step % 3 + 1) add up to (46, 36, 24). Then
// 40 devices in turn are made, add (1, 2, 3) to a picture in an update and
// are destroyed at once: their threads are told to end while they still
// look for work, and must, each device's update drawn first.
TEST_F(RasterKit, UpdatesAtOnceOrAfterAPauseDrawTheSameBytes) {
  useDevice(1);
  const rastertest::Image one = fewTileUpdates(*this, 3);
  ASSERT_FALSE(one.rgba.empty());
  EXPECT_EQ(pixel(one, 0, 0), (RwRGBA{46, 36, 24, 255}));
  for (int threads : {2, 8, 15}) {
    useDevice(threads);
    const rastertest::Image many = fewTileUpdates(*this, 3);
    EXPECT_TRUE(many.rgba == one.rgba) << threads << " threads";
  }
  RwCamera* camera = makeCamera(64, 64, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
  RwCameraClear(camera, &kBlack, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  for (int i = 0; i < 40; ++i) {
    useDevice(i % 2 ? 8 : 15);
    ASSERT_TRUE(RwCameraBeginUpdate(camera));
    RasterKit::state(rwRENDERSTATEVERTEXALPHAENABLE, TRUE);
    RasterKit::state(rwRENDERSTATESRCBLEND, rwBLENDONE);
    RasterKit::state(rwRENDERSTATEDESTBLEND, rwBLENDONE);
    RasterKit::state(rwRENDERSTATEZTESTENABLE, FALSE);
    rect2d(0, 0, 64, 64, RwRGBA{1, 2, 3, 128});
    RwCameraEndUpdate(camera);
  }
  const RwUInt8* p = RwRasterLock(RwCameraGetRaster(camera), 0, rwRASTERLOCKREAD);
  ASSERT_NE(p, nullptr);
  const int stride = RwRasterGetStride(RwCameraGetRaster(camera));
  for (int y : {0, 31, 32, 63})
    for (int x : {0, 31, 32, 63}) {
      const RwUInt8* q = p + y * stride + x * 4;
      EXPECT_EQ(q[0], 40) << x << ", " << y;
      EXPECT_EQ(q[1], 80) << x << ", " << y;
      EXPECT_EQ(q[2], 120) << x << ", " << y;
    }
  RwRasterUnlock(RwCameraGetRaster(camera));
  destroyCamera(camera);
}

TEST_F(RasterKit, ALockAfterAnUpdateSeesTheFinishedPixels) {
  useDevice(4);
  RwCamera* camera = makeCamera(64, 64, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
  const RwRGBA grey{100, 100, 100, 255};
  RwCameraClear(camera, &grey, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  rect2d(0, 0, 64, 64, RwRGBA{10, 200, 30, 255});
  RwCameraEndUpdate(camera);  // drawing goes on in the pool
  const RwUInt8* p = RwRasterLock(RwCameraGetRaster(camera), 0, rwRASTERLOCKREAD);
  ASSERT_NE(p, nullptr);
  const int stride = RwRasterGetStride(RwCameraGetRaster(camera));
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[63 * stride + 63 * 4 + 1], 200);
  RwRasterUnlock(RwCameraGetRaster(camera));
  // Destroying a raster with work pending waits for it too.
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  rect2d(0, 0, 64, 64, RwRGBA{1, 2, 3, 255});
  RwCameraEndUpdate(camera);
  destroyCamera(camera);
}

// Triangles that share edges draw every pixel of their union exactly once
// (top-left rule): a fan whose edges all run through pixel centres, drawn
// additively, fills its square with one layer. Its left and top sides are
// drawn, its right and bottom sides not.
TEST_F(RasterKit, SharedEdgesDrawEachPixelOnce) {
  RwCamera* camera = makeCamera(32, 32, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
  const RwRGBA c{40, 40, 40, 255};
  const float lo = 2.5f, mid = 16.5f, hi = 29.5f;  // pixel centres
  rastertest::Image image = render(camera, RwRGBA{0, 0, 0, 255}, [&] {
    state(rwRENDERSTATEVERTEXALPHAENABLE, TRUE);
    state(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    state(rwRENDERSTATEDESTBLEND, rwBLENDONE);
    im2d({v2(mid, mid, c), v2(lo, lo, c), v2(mid, lo, c), v2(hi, lo, c), v2(hi, mid, c), v2(hi, hi, c),
          v2(mid, hi, c), v2(lo, hi, c), v2(lo, mid, c), v2(lo, lo, c)},
         rwPRIMTYPETRIFAN);
  });
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool inside = x >= 2 && x <= 28 && y >= 2 && y <= 28;
      EXPECT_EQ(pixel(image, x, y).red, inside ? 40 : 0) << x << ", " << y;
    }
  destroyCamera(camera);
}

// A texture locked and written in the middle of an update: what was drawn
// before the lock saw it unwritten, what is drawn after sees it written.
TEST_F(RasterKit, ALockInsideAnUpdateSplitsTheDrawingAroundIt) {
  useDevice(2);
  RwCamera* camera = makeCamera(4, 1, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
  RwRaster* texture = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  const RwRGBA white{255, 255, 255, 255};
  rastertest::Image image = render(camera, RwRGBA{0, 0, 90, 255}, [&] {
    state(rwRENDERSTATETEXTURERASTER, reinterpret_cast<uintptr_t>(texture));
    // Never written: transparent black texels, blended away.
    im2d({v2(0, 0, white, 0.5f, 1, 0, 0), v2(2, 0, white, 0.5f, 1, 1, 0), v2(2, 1, white, 0.5f, 1, 1, 1),
          v2(0, 1, white, 0.5f, 1, 0, 1)},
         rwPRIMTYPETRIFAN);
    RwUInt8* p = RwRasterLock(texture, 0, rwRASTERLOCKWRITE);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 4; ++i) {
      p[i * 4] = 250;
      p[i * 4 + 1] = 10;
      p[i * 4 + 2] = 10;
      p[i * 4 + 3] = 255;
    }
    RwRasterUnlock(texture);
    im2d({v2(2, 0, white, 0.5f, 1, 0, 0), v2(4, 0, white, 0.5f, 1, 1, 0), v2(4, 1, white, 0.5f, 1, 1, 1),
          v2(2, 1, white, 0.5f, 1, 0, 1)},
         rwPRIMTYPETRIFAN);
  });
  EXPECT_EQ(pixel(image, 0, 0), (RwRGBA{0, 0, 90, 255}));
  EXPECT_EQ(pixel(image, 1, 0), (RwRGBA{0, 0, 90, 255}));
  EXPECT_EQ(pixel(image, 2, 0), (RwRGBA{250, 10, 10, 255}));
  EXPECT_EQ(pixel(image, 3, 0), (RwRGBA{250, 10, 10, 255}));
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
  RwRasterDestroy(texture);
  destroyCamera(camera);
}

// A camera-texture raster is drawn into, then sampled by another camera as
// the shadow draws (clamped, bilinear, zero / inverse source alpha).
TEST_F(RasterKit, ACameraTextureIsDrawnThenSampled) {
  useDevice(3);
  RwCamera* shadow = RwCameraCreate();
  RwCameraSetFrame(shadow, RwFrameCreate());
  RwRaster* shadowRaster = RwRasterCreate(16, 16, 16, rwRASTERTYPECAMERATEXTURE | rwRASTERFORMAT1555);
  RwCameraSetRaster(shadow, shadowRaster);
  RwCameraSetZRaster(shadow, RwRasterCreate(16, 16, 0, rwRASTERTYPEZBUFFER));
  const RwRGBA clearWhite{255, 255, 255, 0};
  RwCameraClear(shadow, &clearWhite, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  ASSERT_TRUE(RwCameraBeginUpdate(shadow));
  rect2d(0, 0, 8, 16, RwRGBA{0, 0, 0, 255});  // the silhouette: the left half, opaque
  RwCameraEndUpdate(shadow);

  RwCamera* camera = makeCamera(32, 32, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
  rastertest::Image image = render(camera, RwRGBA{200, 200, 200, 255}, [&] {
    skyState(rpSKYRENDERSTATEDITHER, 0);
    state(rwRENDERSTATETEXTURERASTER, reinterpret_cast<uintptr_t>(shadowRaster));
    state(rwRENDERSTATETEXTUREADDRESS, rwTEXTUREADDRESSCLAMP);
    state(rwRENDERSTATEVERTEXALPHAENABLE, TRUE);
    state(rwRENDERSTATETEXTUREFILTER, rwFILTERLINEAR);
    state(rwRENDERSTATESRCBLEND, rwBLENDZERO);
    state(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    const RwRGBA strength{153, 153, 153, 153};  // 0.6
    im2d({v2(0, 0, strength, 0.5f, 1.0f, 0, 0), v2(32, 0, strength, 0.5f, 1.0f, 1, 0),
          v2(32, 32, strength, 0.5f, 1.0f, 1, 1), v2(0, 32, strength, 0.5f, 1.0f, 0, 1)},
         rwPRIMTYPETRIFAN);
  });
  // Under the silhouette: 200 - 200 * 77 / 128 (As = 128 * 77 / 128);
  // beside it the texel alpha is 0 and nothing darkens.
  EXPECT_EQ(pixel(image, 4, 16).red, 79);  // (-200 * 77) >> 7 = -121
  EXPECT_EQ(pixel(image, 28, 16).red, 200);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
  destroyCamera(camera);
  RwFrame* frame = RwCameraGetFrame(shadow);
  RwRasterDestroy(RwCameraGetZRaster(shadow));
  RwRasterDestroy(shadowRaster);
  RwCameraDestroy(shadow);
  RwFrameDestroy(frame);
}

// The packet that switches dithering off reaches the device before the
// draws that follow it, and on again before the later ones.
TEST_F(RasterKit, TheDitherPacketTakesEffectInOrderWithTheDraws) {
  auto ditherOn = [](bool on) {
    uint64_t* packet = sweOpenLocalPkt(SWE_LPS_CONT, -2);
    ASSERT_NE(packet, nullptr);
    packet[0] = 1 | (uint64_t{1} << 15) | (uint64_t{1} << 60);
    packet[1] = 0xE;
    packet[2] = on ? 0x6071243571603524ull : 0;
    packet[3] = 0x44;
  };
  RwCamera* camera = makeCamera(8, 8);
  const RwRaster* raster = RwCameraGetRaster(camera);
  (void)raster;
  rastertest::Image image = render(camera, kBlack, [&] {
    rect2d(0, 0, 8, 4, RwRGBA{102, 102, 102, 255});  // dithered
    ditherOn(false);
    rect2d(0, 4, 8, 8, RwRGBA{102, 102, 102, 255});  // not
    ditherOn(true);
  });
  // 102 + offset, top five bits, shown as c * 8 + c / 4.
  for (int x = 0; x < 4; ++x) {
    const int dithered = rwraster::show5(rwraster::clamp255(102 + rwraster::ditherOffset(0x6071243571603524ull, x, 0)) >> 3);
    EXPECT_EQ(pixel(image, x, 0).red, dithered) << x;
    EXPECT_EQ(pixel(image, x, 4).red, rwraster::show5(102 >> 3)) << x;
  }
  EXPECT_EQ(pixel(image, 0, 0).red, rwraster::show5(12));  // 98
  EXPECT_EQ(pixel(image, 1, 0).red, rwraster::show5(13));  // 104
  EXPECT_EQ(rwhost::gsRegister(0x44), 0x6071243571603524ull);
  destroyCamera(camera);
}

TEST_F(RasterKit, TheAlphaTestKeepsOrDropsPixelsAsTheDriverStateSays) {
  RwCamera* camera = makeCamera(8, 1, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
  // ATE on, GEQUAL (5) against 64, AFAIL keep (0): alpha 128 and above
  // (kit 127 and 128 give 64) passes.
  const uintptr_t test = 1 | (5 << 1) | (64 << 4);
  rastertest::Image image = render(camera, kBlack, [&] {
    skyState(rpSKYRENDERSTATEATEST_1, test);
    const RwUInt8 alphas[4] = {255, 128, 126, 0};
    for (int i = 0; i < 4; ++i) rect2d(static_cast<float>(i * 2), 0, static_cast<float>(i * 2 + 2), 1, RwRGBA{250, 0, 0, alphas[i]});
  });
  EXPECT_EQ(pixel(image, 0, 0).red, 250);
  EXPECT_EQ(pixel(image, 2, 0).red, 250);
  EXPECT_EQ(pixel(image, 4, 0).red, 0);  // 126 -> 63: fails, nothing written
  EXPECT_EQ(pixel(image, 6, 0).red, 0);
  destroyCamera(camera);
}

// Bad input: NaN and infinite vertices drop their primitive, huge ones are
// clipped, degenerate triangles draw nothing, unknown states act as the
// defaults, and nothing writes outside the raster.
TEST_F(RasterKit, BadVerticesAndStatesNeverWriteOutsideOrHang) {
  RwCamera* camera = makeCamera(32, 32);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const RwRGBA red{255, 0, 0, 255};
  rastertest::Image image = render(camera, kBlack, [&] {
    im3d({v3(-5, -5, -10, red), v3(5, -5, -10, red), v3(0, nan, -10, red)}, rwPRIMTYPETRILIST);
    im3d({v3(-5, -5, -10, red), v3(inf, -5, -10, red), v3(0, 5, -10, red)}, rwPRIMTYPETRILIST);
    im3d({v3(-5, -5, -10, red), v3(5, 5, -10, red), v3(10, 10, -10, red)}, rwPRIMTYPETRILIST);  // a line
    im2d({v2(1, 1, red), v2(nan, 30, red), v2(30, 1, red)}, rwPRIMTYPETRILIST);
  });
  for (size_t i = 0; i < image.rgba.size(); i += 4) ASSERT_EQ(image.rgba[i], 0) << "pixel " << i / 4;

  // A triangle reaching a thousand million units to the side and behind
  // the camera still covers the picture's lower half where it lies.
  image = render(camera, kBlack, [&] {
    state(rwRENDERSTATESRCBLEND, 77);  // unknown: source alpha
    state(rwRENDERSTATECULLMODE, 9);   // unknown: no culling
    state(rwRENDERSTATESHADEMODE, 0);  // unknown: Gouraud
    im3d({v3(-1e9f, -1.0f, -1e9f, red), v3(1e9f, -1.0f, -1e9f, red), v3(0.0f, -1.0f, 1e9f, red)}, rwPRIMTYPETRILIST);
    im2d({v2(-1e30f, -1e30f, {0, 255, 0, 255}), v2(1e30f, -1e30f, {0, 255, 0, 255}), v2(0, 8, {0, 255, 0, 255})},
         rwPRIMTYPETRILIST);
  });
  EXPECT_EQ(pixel(image, 16, 31), (RwRGBA{255, 0, 0, 255}));  // the floor below the horizon
  EXPECT_EQ(pixel(image, 16, 10), (RwRGBA{0, 0, 0, 255}));   // sky
  // The huge 2D triangle: its tip at (0, 8), its sides at 45 degrees.
  EXPECT_EQ(pixel(image, 2, 2), (RwRGBA{0, 255, 0, 255}));
  EXPECT_EQ(pixel(image, 16, 2), (RwRGBA{0, 0, 0, 255}));
  destroyCamera(camera);
}

// A point exactly where the frustum test puts it: inside the view window
// lands inside the raster, outside lands nowhere.
TEST_F(RasterKit, WhatTheFrustumTestCallsInsideIsDrawnInside) {
  for (RwCameraProjection projection : {rwPERSPECTIVE, rwPARALLEL}) {
    RwCamera* camera = makeCamera(16, 16, projection, 32, rwRASTERFORMAT8888);
    const RwV2d offset{0.25f, -0.125f};
    RwCameraSetViewOffset(camera, &offset);
    const float z = -20.0f;
    for (float x : {-1.2f, -1.01f, -0.99f, 0.0f, 0.99f, 1.01f})
      for (float y : {-1.01f, 0.98f, 1.01f}) {
        // In view-window units, around the offset window.
        const float scale = projection == rwPERSPECTIVE ? -z : 1.0f;
        const RwV3d world{-(offset.x + x) * scale, (offset.y + y) * scale, z};  // right points to -x here
        const RwSphere sphere{world, 0.0f};
        const bool inside = RwCameraFrustumTestSphere(camera, &sphere) != rwSPHEREOUTSIDE;
        rastertest::Image image = render(camera, kBlack, [&] { im3d({v3(world.x, world.y, world.z, {255, 255, 255, 255})}, rwPRIMTYPEPOINTLIST); });
        int lit = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 4) lit += image.rgba[i] != 0;
        EXPECT_EQ(lit, inside ? 1 : 0) << "projection " << projection << " at " << x << ", " << y;
      }
    destroyCamera(camera);
  }
}

// A wall through the near and far planes is cut exactly at both: seen
// from its side it covers, in the centre row, only the columns between
// where the near and the far plane meet it.
TEST_F(RasterKit, PrimitivesAreCutExactlyAtTheNearAndFarPlanes) {
  RwCamera* camera = makeCamera(32, 32, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
  RwCameraSetNearClipPlane(camera, 10.0f);
  RwCameraSetFarClipPlane(camera, 30.0f);
  rastertest::Image image = render(camera, kBlack, [&] {
    // The plane x = -1 from z -5 (before the near plane) to -200 (past the
    // far plane), red at the near end and blue at the far end.
    im3d({v3(-1, -50, -5, {255, 0, 0, 255}), v3(-1, 50, -5, {255, 0, 0, 255}), v3(-1, 50, -200, {0, 0, 255, 255}),
          v3(-1, -50, -200, {0, 0, 255, 255})},
         rwPRIMTYPETRIFAN);
    // A line along the same plane at the height of the centre row.
    im3d({v3(-1, 0, -5, {0, 255, 0, 255}), v3(-1, 0, -200, {0, 255, 0, 255})}, rwPRIMTYPELINELIST);
  });
  // x = -1 lands at pixel 16 * (1 - 1 / z): 14.4 at the near plane, 15.47
  // at the far one; uncut, the wall would reach from 12.8 to 15.92.
  for (int x = 0; x < 32; ++x) {
    const RwRGBA p = pixel(image, x, 20);
    EXPECT_EQ(p.red + p.blue > 0, x == 14) << x;
  }
  EXPECT_GT(pixel(image, 14, 20).red, pixel(image, 14, 20).blue);  // nearer the red end
  int line = 0;
  for (int x = 0; x < 32; ++x) line += pixel(image, x, 16).green > 0;
  EXPECT_EQ(line, 1);
  destroyCamera(camera);
}

TEST_F(RasterKit, ForwardedCallsKeepTheDrawListAndDrawPixels) {
  useDevice(2, true);
  RwCamera* camera = makeCamera(8, 8, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
  rastertest::Image image = render(camera, kBlack, [&] { rect2d(0, 0, 8, 8, RwRGBA{9, 8, 7, 255}); });
  EXPECT_EQ(pixel(image, 3, 3), (RwRGBA{9, 8, 7, 255}));
  using Op = rwhost::RecorderDevice::Op;
  const auto& f = rwhost::recorder().last();
  std::vector<Op> ops;
  for (const auto& r : f.records) ops.push_back(r.op);
  EXPECT_EQ(ops, (std::vector<Op>{Op::Clear, Op::BeginUpdate, Op::Im2D, Op::EndUpdate}));
  EXPECT_EQ(rwhost::recorder().framesShown(), 1u);
  destroyCamera(camera);
}

TEST_F(RasterKit, ShownFramesGoToThePresentersAsPng) {
  char dir[] = "/tmp/rasterframes-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  rwraster::PngFramePresenter png(dir);
  host::displayAddPresenter(&png);
  RwCamera* camera = makeCamera(16, 8);
  const rastertest::Image first = render(camera, RwRGBA{255, 0, 0, 255}, [] {});
  const rastertest::Image second = render(camera, RwRGBA{0, 0, 255, 255}, [] { rect2d(4, 2, 12, 6, {0, 255, 0, 128}); });
  host::displayRemovePresenter(&png);
  render(camera, kBlack, [] {});
  EXPECT_EQ(device().framesShown(), 3u);
  rastertest::Image read;
  ASSERT_TRUE(rastertest::readPng(std::string(dir) + "/frame-000000.png", &read));
  EXPECT_EQ(read.width, 16);
  EXPECT_EQ(read.rgba, first.rgba);
  ASSERT_TRUE(rastertest::readPng(std::string(dir) + "/frame-000001.png", &read));
  EXPECT_EQ(read.rgba, second.rgba);
  EXPECT_EQ(pixel(read, 0, 0), (RwRGBA{0, 0, 255, 255}));  // shown alpha is always 255
  EXPECT_FALSE(std::filesystem::exists(std::string(dir) + "/frame-000002.png"));
  EXPECT_FALSE(png.failed());
  std::filesystem::remove_all(dir);
  destroyCamera(camera);
}

}  // namespace
