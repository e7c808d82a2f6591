// The host display's picture position: every presented frame moved by the
// offset reader's offset, the part moved off lost and the uncovered border
// black; and the console driver's reader (platform/rw), which places the
// picture by the first display register image against the centred one.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "HostDisplay.h"
#include "rwsky.h"

namespace {

constexpr int kWidth = 8, kHeight = 6;

// What the last present handed over.
struct Capture : host::FramePresenter {
  void present(const host::DisplayFrame& frame) override {
    received = frame.rgba;
    rgba.assign(frame.rgba, frame.rgba + static_cast<size_t>(frame.width) * frame.height * 4);
    width = frame.width;
    height = frame.height;
    ++frames;
  }
  const uint8_t* received = nullptr;
  std::vector<uint8_t> rgba;
  int width = 0, height = 0, frames = 0;
};

// Pixel (x, y) of the source frame is (10 + x, 20 + y, 30, 255): never
// black, and each one tells where it came from.
std::vector<uint8_t> sourceFrame() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) rgba.insert(rgba.end(), {uint8_t(10 + x), uint8_t(20 + y), 30, 255});
  return rgba;
}

std::vector<uint8_t> pixel(const Capture& c, int x, int y) {
  const uint8_t* p = c.rgba.data() + (static_cast<size_t>(y) * c.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

int blackPixels(const Capture& c) {
  int n = 0;
  for (size_t i = 0; i < c.rgba.size(); i += 4)
    if (c.rgba[i] == 0 && c.rgba[i + 1] == 0 && c.rgba[i + 2] == 0 && c.rgba[i + 3] == 255) ++n;
  return n;
}

int32_t g_dx = 0, g_dy = 0;
void testOffset(int32_t* dx, int32_t* dy) {
  *dx = g_dx;
  *dy = g_dy;
}

class HostDisplayOffset : public testing::Test {
 protected:
  void SetUp() override {
    m_reader = host::displayOffsetReader();
    host::displayResetForTest();
    host::displayAddPresenter(&capture);
  }
  void TearDown() override {
    host::displayResetForTest();
    host::displaySetOffsetReader(m_reader);
  }
  void present() { host::displayPresent(source.data(), kWidth, kHeight); }

  const std::vector<uint8_t> source = sourceFrame();
  Capture capture;
  // The reader the program started with (the driver's).
  host::DisplayOffsetReader m_reader = nullptr;
};

// A shown pixel and where it comes from; from (-1, -1) means black.
struct Probe {
  int x, y, fromX, fromY;
};
struct Move {
  int32_t dx, dy;
  int black;  // pixels of the border, counted by hand on the 8 x 6 frame
  std::vector<Probe> probes;
};

TEST_F(HostDisplayOffset, FramesMoveByTheOffsetWithTheBorderBlack) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  const Move moves[] = {
      // 5 left and 3 down: rows 0-2 black, and columns 3-7 of rows 3-5.
      {-5, 3, 24 + 15, {{0, 3, 5, 0}, {2, 5, 7, 2}, {3, 3, -1, -1}, {7, 0, -1, -1}, {0, 2, -1, -1}}},
      // 5 right and 3 up: only columns 5-7 of rows 0-2 keep a picture.
      {5, -3, 48 - 9, {{5, 0, 0, 3}, {7, 2, 2, 5}, {4, 0, -1, -1}, {5, 3, -1, -1}}},
      {-1, 0, 6, {{0, 0, 1, 0}, {6, 5, 7, 5}, {7, 0, -1, -1}, {7, 5, -1, -1}}},
      {0, 1, 8, {{0, 1, 0, 0}, {7, 5, 7, 4}, {3, 0, -1, -1}}},
      // The last corner alone stays.
      {7, 5, 47, {{7, 5, 0, 0}, {6, 5, -1, -1}, {7, 4, -1, -1}}},
      // As far as the frame, or beyond: all black.
      {8, 0, 48, {}},
      {-8, 0, 48, {}},
      {0, 6, 48, {}},
      {0, -6, 48, {}},
      {kMax, kMin, 48, {}},
      {kMin, kMax, 48, {}},
  };
  host::displaySetOffsetReader(testOffset);
  for (const Move& m : moves) {
    SCOPED_TRACE(testing::Message() << "offset " << m.dx << ", " << m.dy);
    g_dx = m.dx;
    g_dy = m.dy;
    present();
    ASSERT_EQ(capture.width, kWidth);
    ASSERT_EQ(capture.height, kHeight);
    EXPECT_NE(capture.received, source.data()) << "a moved copy";
    EXPECT_EQ(blackPixels(capture), m.black);
    for (const Probe& p : m.probes) {
      const std::vector<uint8_t> expected =
          p.fromX < 0 ? std::vector<uint8_t>{0, 0, 0, 255}
                      : std::vector<uint8_t>{uint8_t(10 + p.fromX), uint8_t(20 + p.fromY), 30, 255};
      EXPECT_EQ(pixel(capture, p.x, p.y), expected) << "pixel " << p.x << ", " << p.y;
    }
  }
  // The source is never written.
  EXPECT_EQ(source, sourceFrame());
}

TEST_F(HostDisplayOffset, WithoutAnOffsetTheFrameItselfIsPresented) {
  host::displaySetOffsetReader(testOffset);
  g_dx = g_dy = 0;
  present();
  EXPECT_EQ(capture.received, source.data());
  host::displaySetOffsetReader(nullptr);
  g_dx = -5;
  present();
  EXPECT_EQ(capture.received, source.data());
  EXPECT_EQ(capture.frames, 2);
}

// A presenter that moves frames itself receives the frame as drawn and the
// offset; moving it gives the picture the others receive, and they still
// receive a moved copy with no offset left, whatever the order.
struct SelfMover : host::FramePresenter {
  void present(const host::DisplayFrame& frame) override {
    received = frame.rgba;
    dx = frame.dx;
    dy = frame.dy;
    rgba.assign(static_cast<size_t>(frame.width) * frame.height * 4, 0);
    host::displayMoveFrame(frame, rgba.data());
  }
  bool movesFrames() const override { return true; }
  const uint8_t* received = nullptr;
  int32_t dx = 0, dy = 0;
  std::vector<uint8_t> rgba;
};

TEST_F(HostDisplayOffset, APresenterThatMovesFramesGetsTheOffset) {
  struct Offset {
    int32_t dx, dy;
  };
  const Offset offsets[] = {{-5, 3}, {5, -3}, {0, 1}, {7, 5}, {8, 0}, {0, 0}};
  host::displaySetOffsetReader(testOffset);
  for (bool moverFirst : {true, false}) {
    host::displayResetForTest();
    SelfMover mover;
    Capture plain;
    if (moverFirst) host::displayAddPresenter(&mover);
    host::displayAddPresenter(&plain);
    if (!moverFirst) host::displayAddPresenter(&mover);
    struct Spy : host::FramePresenter {
      void present(const host::DisplayFrame& frame) override { offsets.push_back({frame.dx, frame.dy}); }
      std::vector<std::pair<int32_t, int32_t>> offsets;
    } spy;
    host::displayAddPresenter(&spy);
    for (const Offset& o : offsets) {
      SCOPED_TRACE(testing::Message() << "offset " << o.dx << ", " << o.dy << (moverFirst ? ", mover first" : ""));
      g_dx = o.dx;
      g_dy = o.dy;
      present();
      EXPECT_EQ(mover.received, source.data());
      EXPECT_EQ(mover.dx, o.dx);
      EXPECT_EQ(mover.dy, o.dy);
      EXPECT_EQ(mover.rgba, plain.rgba);
      EXPECT_EQ(plain.received == source.data(), o.dx == 0 && o.dy == 0);
    }
    for (const auto& seen : spy.offsets) EXPECT_EQ(seen, std::make_pair(0, 0));
  }
  // Offset (-5, 3) by hand: rows 0-2 black, pixel (0, 3) from (5, 0).
  host::displayResetForTest();
  SelfMover alone;
  host::displayAddPresenter(&alone);
  g_dx = -5;
  g_dy = 3;
  present();
  const uint8_t* row3 = alone.rgba.data() + 3 * kWidth * 4;
  EXPECT_EQ(std::vector<uint8_t>(row3, row3 + 4), (std::vector<uint8_t>{15, 20, 30, 255}));
  EXPECT_EQ(std::vector<uint8_t>(alone.rgba.begin(), alone.rgba.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 255}));
}

// ---- the driver's reader -------------------------------------------------------------

// A register image at position (x, y) with the driver's other fields (MAGH
// 4, DW 2559, DH 447) and a bit above them that must not matter.
constexpr uint64_t image(uint64_t x, uint64_t y) {
  return x | (y << 12) | (4ull << 23) | (2559ull << 32) | (447ull << 44) | (1ull << 60);
}

TEST_F(HostDisplayOffset, TheDriverPlacesThePictureByTheFirstRegisterImage) {
  ASSERT_NE(m_reader, nullptr) << "installed when the program starts";
  host::displaySetOffsetReader(m_reader);
  const SweDoubleBuffer savedDb = sweDb;
  const uint64_t savedAa[2] = {tcaaDisp[0], tcaaDisp[1]};
  // Centred from the start: nothing moves.
  EXPECT_EQ(sweDb.disp[0].display & 0x7fffff, 638u | (50u << 12));
  present();
  EXPECT_EQ(capture.received, source.data());
  struct Row {
    uint64_t first, second, antiAliased;
    bool moved;
    Probe probe;
  };
  const Row rows[] = {
      // 633, 53: 5 left and 3 down.
      {image(633, 53), image(633, 53), image(631, 53), true, {0, 3, 5, 0}},
      // Only the first image counts.
      {image(638, 50), image(700, 80), image(600, 20), false, {}},
      {image(639, 50), image(638, 50), image(636, 50), true, {1, 0, 0, 0}},
      {image(638, 49), image(638, 50), image(636, 50), true, {0, 0, 0, 1}},
  };
  for (const Row& r : rows) {
    sweDb.disp[0].display = r.first;
    sweDb.disp[1].display = r.second;
    tcaaDisp[0] = tcaaDisp[1] = r.antiAliased;
    present();
    if (!r.moved) {
      EXPECT_EQ(capture.received, source.data());
      continue;
    }
    EXPECT_EQ(pixel(capture, r.probe.x, r.probe.y),
              (std::vector<uint8_t>{uint8_t(10 + r.probe.fromX), uint8_t(20 + r.probe.fromY), 30, 255}));
  }
  // The fields' extremes lie far off the frame: all black.
  for (uint64_t first : {image(0, 0), image(0xfff, 0x7ff)}) {
    sweDb.disp[0].display = first;
    present();
    EXPECT_EQ(blackPixels(capture), kWidth * kHeight);
  }
  sweDb = savedDb;
  tcaaDisp[0] = savedAa[0];
  tcaaDisp[1] = savedAa[1];
}

}  // namespace
