#include "HostDisplay.h"

#include <mutex>

namespace host {

namespace {
std::mutex g_lock;
FramePresenter* g_presenters[kDisplayPresenters] = {};
int g_count = 0;
uint64_t g_frames = 0;
}  // namespace

bool displayAddPresenter(FramePresenter* presenter) {
  if (!presenter) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  for (int i = 0; i < g_count; ++i)
    if (g_presenters[i] == presenter) return true;
  if (g_count == kDisplayPresenters) return false;
  g_presenters[g_count++] = presenter;
  return true;
}

void displayRemovePresenter(FramePresenter* presenter) {
  std::lock_guard<std::mutex> guard(g_lock);
  for (int i = 0; i < g_count; ++i) {
    if (g_presenters[i] != presenter) continue;
    for (int j = i + 1; j < g_count; ++j) g_presenters[j - 1] = g_presenters[j];
    g_presenters[--g_count] = nullptr;
    return;
  }
}

int displayPresenterCount() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_count;
}

uint64_t displayPresent(const uint8_t* rgba, int32_t width, int32_t height) {
  std::lock_guard<std::mutex> guard(g_lock);
  const DisplayFrame frame{rgba, width, height, g_frames};
  ++g_frames;
  if (rgba && width > 0 && height > 0)
    for (int i = 0; i < g_count; ++i) g_presenters[i]->present(frame);
  return frame.number;
}

uint64_t displayFramesPresented() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_frames;
}

void displayResetForTest() {
  std::lock_guard<std::mutex> guard(g_lock);
  for (FramePresenter*& p : g_presenters) p = nullptr;
  g_count = 0;
  g_frames = 0;
}

}  // namespace host
