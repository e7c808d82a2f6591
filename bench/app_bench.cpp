// The window's share of a presented frame: a 512 x 448 RGBA frame handed
// through the host display to the window's presenter (the picture moved by
// the screen offset straight into the triple buffer's back slot, published,
// and taken as the window's thread takes it; no display), against a memcpy
// of the same 917,504 bytes, in the same run. Goal: at most twice the copy,
// since the hand-off must cost the console program's frame no more than a
// second copy of its picture would. The frame at offset (0, 0) (the
// picture unmoved: one plain copy) stands beside it as a figure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Goals.h"
#include "HostDisplay.h"
#include "WindowFrames.h"

namespace {

constexpr int32_t kWidth = 512, kHeight = 448;
constexpr size_t kBytes = size_t{kWidth} * kHeight * 4;

std::vector<uint8_t> picture() {
  std::vector<uint8_t> rgba(kBytes);
  for (size_t i = 0; i < kBytes; ++i) rgba[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  return rgba;
}

int32_t g_dx = 0, g_dy = 0;
void offset(int32_t* dx, int32_t* dy) {
  *dx = g_dx;
  *dy = g_dy;
}

void presentToWindow(benchmark::State& state, int32_t dx, int32_t dy) {
  const std::vector<uint8_t> frame = picture();
  const host::DisplayOffsetReader before = host::displayOffsetReader();
  host::displayResetForTest();
  window::WindowPresenter presenter;
  host::displayAddPresenter(&presenter);
  host::displaySetOffsetReader(offset);
  g_dx = dx;
  g_dy = dy;
  for (auto _ : state) {
    host::displayPresent(frame.data(), kWidth, kHeight);
    const window::FrameSlot* shown = presenter.frames().take();
    benchmark::DoNotOptimize(shown);
    if (!shown || shown->rgba.size() != kBytes) state.SkipWithError("the frame did not reach the window's side");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
  host::displayResetForTest();
  host::displaySetOffsetReader(before);
}

// The settings' screen position moved the picture 5 columns left, 3 rows down.
void BM_PresentToWindow(benchmark::State& state) { presentToWindow(state, -5, 3); }
BENCHMARK(BM_PresentToWindow);

void BM_PresentToWindowUnmoved(benchmark::State& state) { presentToWindow(state, 0, 0); }
BENCHMARK(BM_PresentToWindowUnmoved);

void BM_FrameMemcpy(benchmark::State& state) {
  const std::vector<uint8_t> frame = picture();
  std::vector<uint8_t> copy(kBytes);
  for (auto _ : state) {
    std::memcpy(copy.data(), frame.data(), kBytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_FrameMemcpy);

BENCH_GOAL("frame to the window presenter (offset, triple buffer) / memcpy of the frame",
           bench::timeRatio("BM_PresentToWindow", "BM_FrameMemcpy"), bench::atMost(2));
BENCH_GOAL("unmoved frame to the window presenter / memcpy of the frame",
           bench::timeRatio("BM_PresentToWindowUnmoved", "BM_FrameMemcpy"), bench::figure());

}  // namespace

BENCH_GOALS_MAIN();
