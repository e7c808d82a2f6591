// A fresh RenderWare layer per test: the singleton is taken down and the
// graphics kit, the kernel's handlers, the clock, faults and trace are put
// back to their start state before and after every test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostClock.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "RWWrapper.h"
#include "eekernel.h"
#include "rwcore.h"
#include "rwdevice.h"
#include "rwengine.h"

class RWLayer : public testing::Test {
 protected:
  static void resetAll() {
    RWWrapper::destroyInstanceForTest();
    rwhost::reset();
    rwhost::setVideoModes(nullptr, 0);
    rwhost::recorder().reset();
    eeKernelResetForTest();
    host::faultClear();
    host::traceEnable(false);
    host::traceClear();
    QUIMBLES_SCREEN_DO_INTERLACE = true;
    QUIMBLES_SCREEN_USE_HALFSCREEN = true;
  }
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }

  static RWWrapper* start() { return RWWrapper::instance(); }
  // For tests of debug drawing: the layer started and a frame begun, the
  // draw list emptied of what starting drew.
  static RWWrapper* startDrawing() {
    RWWrapper* rw = start();
    rw->beginRenderUpdate(false);
    rwhost::recorder().reset();
    return rw;
  }
  // The Im3D records drawn since the draw list was last emptied.
  static std::vector<rwhost::RecorderDevice::Record> im3dDraws() {
    std::vector<rwhost::RecorderDevice::Record> out;
    for (const auto& r : rwhost::recorder().current().records)
      if (r.op == rwhost::RecorderDevice::Op::Im3D) out.push_back(r);
    return out;
  }
  static RWScene* scene(int n) { return RWWrapper::instance()->getRWScene(n); }

  // The trace since the last clear, then cleared.
  static std::vector<std::string> takeTrace() {
    std::vector<std::string> lines = host::traceLines();
    host::traceClear();
    return lines;
  }
  static int countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
  }
};
