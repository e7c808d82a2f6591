// The HUD widgets' tests: a fresh RenderWare layer over the demo data (the
// fonts, the HUD's models and backgrounds), the packed data base open with
// dictionary slot 2 "HUDtexts" current, a game timer stepped on the virtual
// clock, pad 0 a DualShock, the AI's HUD values at 0 and the random
// sequence from its start.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameTimer.h"
#include "RasterDevice.h"
#include "RWLayerFixture.h"
#include "ZColor.h"
#include "ZVec3.h"
#include "eepad.h"
#include "rwcamera.h"

class QuimblesHUDObject;
struct RwTexture;

class HudTest : public RWLayer {
 public:
  static constexpr double kFrame60 = 1.0 / 60.0;
  static constexpr double kFrame30 = 1.0 / 30.0;

 protected:
  void SetUp() override;
  void TearDown() override;

  // Advances the virtual clock by `seconds`, ticks the game timer and
  // updates the pads: the frame factor becomes 60 x seconds (at most 1.998).
  void tick(double seconds = kFrame60);
  float frameFactor() const;
  float seconds() const;

  // Pad 0's held buttons (eepad bits) from the next tick on.
  static void holdButtons(uint16_t pressed);
  static void plugPad(EePadKind kind);

  // Runs `step`, answering what it printed.
  template <class Step>
  static std::string printed(Step step) {
    testing::internal::CaptureStdout();
    step();
    return testing::internal::GetCapturedStdout();
  }

  // The scene-2 camera where the parallel camera puts it: at (21.5, 18, 200),
  // side (-1, 0, 0), up (0, 1, 0), forward (0, 0, -1).
  static void placeParallelCamera();

  // World membership of a widget's clump: the world of scene `scene` holds
  // it (and no other world does).
  static bool inWorld(const QuimblesHUDObject& widget, int scene);
  // The material of the widget's first atomic, or null.
  static struct RpMaterial* material(const QuimblesHUDObject& widget, int index);

  // One game frame through every render phase (scene 0, the parallel scene,
  // the 2-D pass) and the show.
  static void renderFrame();

  // Installs the rasterising device (drawing with `threads` threads; every
  // call also reaches the recorder), replacing one installed before; with
  // --frames its frames go to DIR/<suite>.<test>/.
  rwraster::RasterDevice& useRasterDevice(int threads = 1);

  std::string m_writeRoot;

 private:
  std::unique_ptr<GameTimer> m_timer;
  std::unique_ptr<rwraster::RasterDevice> m_device;
  std::unique_ptr<rwraster::PngFramePresenter> m_frames;
};

// Reads back a raster's pixels as RGBA8 (32-bit rasters only).
std::vector<uint8_t> rasterRgba(RwRaster* raster);
