/*
 * Numbers each shown frame and hands it to the registered presenters, shifting the picture for
 * those that do not shift it themselves. displayPresent asks the offset reader, walks the list and
 * calls displayMoveFrame at most once per frame. List, counter, reader and reused buffer share one
 * non-recursive mutex, held across present() and the reader, so of the functions here only
 * displayMoveFrame, which takes no lock, may be called from inside them.
 */
#include "HostDisplay.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace host {

namespace {
std::mutex g_lock;
FramePresenter* g_presenters[kDisplayPresenters] = {};
int g_count = 0;
uint64_t g_frames = 0;
DisplayOffsetReader g_offsetReader = nullptr;
// The moved copy of the frame being presented (host memory, kept between
// frames so a steady offset allocates once).
std::vector<uint8_t> g_moved;

constexpr uint8_t kBlack[4] = {0, 0, 0, 255};

void fillBlack(uint8_t* pixels, int64_t count) {
  for (int64_t i = 0; i < count; ++i) std::memcpy(pixels + i * 4, kBlack, 4);
}

}  // namespace

// Offsets of any size: one beyond the frame leaves it all black.
void displayMoveFrame(const DisplayFrame& frame, uint8_t* out) {
  // Widened to 64 bits so that w + dx and y - dy cannot overflow for extreme offsets.
  const int64_t w = frame.width, h = frame.height, dx = frame.dx, dy = frame.dy;
  if (!frame.rgba || !out || w <= 0 || h <= 0) return;
  if (dx == 0 && dy == 0) {
    std::memcpy(out, frame.rgba, static_cast<size_t>(w * h * 4));
    return;
  }
  // Columns [x0, x1) of each shown row come from the source's [x0 - dx, x1 - dx).
  const int64_t x0 = std::clamp<int64_t>(dx, 0, w), x1 = std::clamp<int64_t>(w + dx, 0, w);
  for (int64_t y = 0; y < h; ++y) {
    uint8_t* row = out + y * w * 4;
    const int64_t from = y - dy;
    if (from < 0 || from >= h || x0 >= x1) {
      fillBlack(row, w);
      continue;
    }
    fillBlack(row, x0);
    // With w = 640 and dx = -10, x0 is 0 and x1 is 630: source columns 10 to 639 land at 0 to 629
    // and the last 10 are black.
    std::memcpy(row + x0 * 4, frame.rgba + (from * w + x0 - dx) * 4, static_cast<size_t>((x1 - x0) * 4));
    fillBlack(row + x1 * 4, w - x1);
  }
}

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
    // Closing the gap keeps the remaining presenters in the order they were added.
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
  DisplayFrame frame{rgba, width, height, g_frames};
  ++g_frames;
  // The count has already gone up, so a frame without an image or a presenter still uses a number.
  if (!rgba || width <= 0 || height <= 0 || g_count == 0) return frame.number;
  int32_t dx = 0, dy = 0;
  if (g_offsetReader) g_offsetReader(&dx, &dy);
  // Copied before dx and dy are set, so its offset stays 0 and a moved picture is not moved twice.
  DisplayFrame shown = frame;  // what presenters that do not move frames receive
  const bool offset = dx != 0 || dy != 0;
  frame.dx = dx;
  frame.dy = dy;
  for (int i = 0; i < g_count; ++i) {
    FramePresenter* p = g_presenters[i];
    if (p->movesFrames()) {
      p->present(frame);
      continue;
    }
    // While shown.rgba is still the drawn image no copy exists; the first presenter that needs one
    // makes it, later ones reuse it.
    if (offset && shown.rgba == rgba) {
      g_moved.resize(static_cast<size_t>(int64_t{width} * height * 4));
      displayMoveFrame(frame, g_moved.data());
      shown.rgba = g_moved.data();
    }
    p->present(shown);
  }
  return frame.number;
}

void displaySetOffsetReader(DisplayOffsetReader reader) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_offsetReader = reader;
}

DisplayOffsetReader displayOffsetReader() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_offsetReader;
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
