// Golden-image tests over a front-end or HUD fixture: the fixture's layer
// drawn by the rasterising device (one thread), a helper that runs one frame
// through every pass of the layer with the test's drawing in the 2-D pass,
// and the comparison of the last frame shown with a golden image.
#pragma once
#include <gtest/gtest.h>

#include "Golden.h"
#include "RWWrapper.h"
#include "rwdevice.h"

template <class Fixture>
class GoldenFrames : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    m_device = &this->useRasterDevice(1);
  }
  // One frame through every phase, `draw` in the 2-D pass; the clock then
  // moves on a frame.
  template <class Draw>
  void frame(Draw draw) {
    RWWrapper* rw = RWWrapper::instance();
    rw->beginRenderUpdate(true);
    rw->renderEntireWorld();
    rw->endRenderUpdate();
    rw->begin2dRenderUpdate(false);
    draw();
    rw->render2d();
    rw->end2dRenderUpdate();
    rw->beginParallelRenderUpdate(false);
    rw->renderParallel();
    rw->endParallelRenderUpdate();
    rw->doRender();
    this->tick();
  }
  testing::AssertionResult lastFrameIs(const char* name) {
    const rwraster::Frame shown = m_device->lastFrame();
    if (!shown.rgba) return testing::AssertionFailure() << "no frame shown";
    return rastertest::matchesGolden(name, shown.rgba, shown.width, shown.height);
  }
  rwraster::RasterDevice* m_device = nullptr;
};
