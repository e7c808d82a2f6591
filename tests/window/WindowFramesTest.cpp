// The window's triple buffer and presenter, and the 4:3 rectangle: the
// hand-offs the window's thread draws from, without a display.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "HostDisplay.h"
#include "WindowFrames.h"

namespace {

using window::FrameSlot;
using window::FrameTripleBuffer;

void fill(FrameTripleBuffer& b, uint64_t number) {
  FrameSlot& s = b.back();
  s.rgba.assign(4, static_cast<uint8_t>(number));
  s.width = s.height = 1;
  s.number = number;
  b.publish();
}

TEST(WindowTripleBuffer, TheReaderTakesTheNewestFrameOnce) {
  FrameTripleBuffer b;
  EXPECT_EQ(b.take(), nullptr) << "nothing published";
  EXPECT_EQ(b.front().width, 0);
  fill(b, 1);
  const FrameSlot* first = b.take();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->number, 1u);
  EXPECT_EQ(b.take(), nullptr) << "taken already";
  // Two frames before the reader comes back: the second replaces the first,
  // and the slot the reader holds is never written meanwhile.
  fill(b, 2);
  fill(b, 3);
  EXPECT_EQ(first->number, 1u);
  EXPECT_EQ(first->rgba[0], 1);
  const FrameSlot* newest = b.take();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->number, 3u);
  EXPECT_EQ(&b.front(), newest);
  EXPECT_EQ(b.published(), 3u);
  EXPECT_EQ(b.replaced(), 1u);
  // Many frames while the reader holds one: still never its slot.
  for (uint64_t n = 4; n < 20; ++n) {
    fill(b, n);
    EXPECT_EQ(newest->number, 3u);
  }
  EXPECT_EQ(b.take()->number, 19u);
  EXPECT_EQ(b.replaced(), 16u);
}

// A writer and a reader on two threads: every frame taken is whole (all its
// bytes from one frame) and newer than the one before.
TEST(WindowTripleBuffer, WholeFramesAcrossThreads) {
  constexpr int kPixels = 64 * 32;
  constexpr uint64_t kFrames = 3000;
  FrameTripleBuffer b;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (uint64_t n = 1; n <= kFrames; ++n) {
      FrameSlot& s = b.back();
      s.rgba.assign(kPixels * 4, static_cast<uint8_t>(n));
      s.width = 64;
      s.height = 32;
      s.number = n;
      b.publish();
    }
    done.store(true);
  });
  uint64_t last = 0, taken = 0;
  bool whole = true, newer = true;
  for (;;) {
    const bool finished = done.load();
    if (const FrameSlot* s = b.take()) {
      ++taken;
      newer = newer && s->number > last;
      last = s->number;
      for (uint8_t byte : s->rgba) whole = whole && byte == static_cast<uint8_t>(s->number);
    } else if (finished) {
      break;
    }
  }
  writer.join();
  EXPECT_TRUE(whole);
  EXPECT_TRUE(newer);
  EXPECT_EQ(last, kFrames) << "the last frame is always taken";
  EXPECT_EQ(b.published(), kFrames);
  EXPECT_EQ(b.replaced(), kFrames - taken);
}

// Through the host display: the presenter receives the frame unmoved and
// moves it into the slot, the border black.
int32_t g_dx = 0, g_dy = 0;
void offset(int32_t* dx, int32_t* dy) {
  *dx = g_dx;
  *dy = g_dy;
}

TEST(WindowPresenter, FramesArriveMovedByTheDisplaysOffset) {
  const host::DisplayOffsetReader before = host::displayOffsetReader();
  host::displayResetForTest();
  window::WindowPresenter presenter;
  ASSERT_TRUE(host::displayAddPresenter(&presenter));
  // 4 x 3, pixel (x, y) = (x, y, 7, 255).
  std::vector<uint8_t> source;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) source.insert(source.end(), {uint8_t(x), uint8_t(y), 7, 255});
  host::displaySetOffsetReader(offset);
  struct Row {
    int32_t dx, dy;
    int x, y;  // a shown pixel
    std::vector<uint8_t> expected;
  };
  const Row rows[] = {
      {0, 0, 3, 2, {3, 2, 7, 255}},
      {1, 0, 0, 0, {0, 0, 0, 255}},  // the uncovered column
      {1, 0, 1, 0, {0, 0, 7, 255}},
      {-2, 1, 0, 1, {2, 0, 7, 255}},
      {-2, 1, 2, 1, {0, 0, 0, 255}},
      {0, -1, 3, 1, {3, 2, 7, 255}},
      {0, -1, 3, 2, {0, 0, 0, 255}},
  };
  uint64_t number = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.dx << ", " << r.dy);
    g_dx = r.dx;
    g_dy = r.dy;
    host::displayPresent(source.data(), 4, 3);
    const FrameSlot* s = presenter.frames().take();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->height, 3);
    EXPECT_EQ(s->number, number++);
    ASSERT_EQ(s->rgba.size(), source.size());
    const uint8_t* p = s->rgba.data() + (r.y * 4 + r.x) * 4;
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), r.expected) << "pixel " << r.x << ", " << r.y;
  }
  // A frame of another size takes the slot's size with it.
  g_dx = g_dy = 0;
  const std::vector<uint8_t> wide(8 * 2 * 4, 9);
  host::displayPresent(wide.data(), 8, 2);
  const FrameSlot* s = presenter.frames().take();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 8);
  EXPECT_EQ(s->rgba, wide);
  host::displayResetForTest();
  host::displaySetOffsetReader(before);
}

TEST(WindowPicture, TheLargest4By3RectangleCentred) {
  struct Row {
    int w, h;
    window::Rect fit;
  };
  const Row rows[] = {
      {960, 720, {0, 0, 960, 720}},       // 4:3 itself
      {1920, 1080, {240, 0, 1440, 1080}}, // wide: borders left and right
      {640, 800, {0, 160, 640, 480}},     // tall: above and below
      {1001, 750, {0, 0, 1000, 750}},     // 1000 fits; the odd column left over on the right
      {641, 480, {0, 0, 640, 480}},
      {100, 77, {0, 1, 100, 75}},     // the odd row left over below
      {3, 1, {1, 0, 1, 1}},
      {1, 1, {0, 0, 1, 0}},
      {0, 480, {0, 0, 0, 0}},
      {640, -1, {0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    const window::Rect got = window::fitFourByThree(r.w, r.h);
    EXPECT_EQ(got.x, r.fit.x) << r.w << " x " << r.h;
    EXPECT_EQ(got.y, r.fit.y) << r.w << " x " << r.h;
    EXPECT_EQ(got.w, r.fit.w) << r.w << " x " << r.h;
    EXPECT_EQ(got.h, r.fit.h) << r.w << " x " << r.h;
  }
}

}  // namespace
