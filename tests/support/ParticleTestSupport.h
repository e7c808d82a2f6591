// Helpers of the particle-system tests: a frame clock stepped by exact
// amounts on the virtual clock, scene 0's camera placed by eye and target,
// and the values the random sequence will give after a seed.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "GameTimer.h"
#include "HostClock.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "ZMath.h"
#include "ZVec3.h"
#include "eekernel.h"
#include "rwcamera.h"
#include "rwframe.h"

namespace particletest {

// A GameTimer whose every step is exactly `seconds` as a float: the timer
// is reset and the clock moved on by the step before each tick.
class StepTimer {
 public:
  StepTimer() {
    eeKernelResetForTest();
    testing::internal::CaptureStdout();
    m_timer.reset(new GameTimer(0));
    testing::internal::GetCapturedStdout();
  }
  ~StepTimer() {
    m_timer.reset();
    eeKernelResetForTest();
  }
  // The next step; the bus clock counts 150 per microsecond, so steps of
  // whole nanoseconds that are multiples of 20 are exact.
  const GameTimer& step(uint64_t nanoseconds) {
    m_timer->reset();
    host::clockAdvance(nanoseconds);
    m_timer->tick();
    return *m_timer;
  }
  const GameTimer& get() const { return *m_timer; }

 private:
  std::unique_ptr<GameTimer> m_timer;
};

constexpr uint64_t kStep25ms = 25000000;
constexpr uint64_t kStep30th = 33340000;  // above the timer's 0.0333 s limit

// The next `count` values of ZRandInt after `seed`; the sequence is then
// set back to `seed`.
inline std::vector<int> drawsAfter(unsigned seed, int count) {
  ZSetRandSeed(seed);
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(ZRandInt());
  ZSetRandSeed(seed);
  return values;
}

// Places scene 0's camera at `eye` looking at `target` (world up +y).
inline void placeSceneCamera(const ZVec3& eye, const ZVec3& target) {
  RwCamera* camera = RWWrapper::instance()->getRWScene(0)->getCamera();
  RwFrame* frame = RwCameraGetFrame(camera);
  ZVec3 at = target - eye;
  at.normalize();
  ZVec3 right;
  ZVec3 upWorld(0.0f, 1.0f, 0.0f);
  if (at.x == 0.0f && at.z == 0.0f) upWorld.set(0.0f, 0.0f, 1.0f);
  right.cross(upWorld, at);
  right.normalize();
  ZVec3 up;
  up.cross(at, right);
  RwMatrix* m = RwFrameGetMatrix(frame);
  m->right = RwV3d{right.x, right.y, right.z};
  m->up = RwV3d{up.x, up.y, up.z};
  m->at = RwV3d{at.x, at.y, at.z};
  m->pos = RwV3d{eye.x, eye.y, eye.z};
  RwMatrixUpdate(m);
  RwFrameUpdateObjects(frame);
}

}  // namespace particletest
