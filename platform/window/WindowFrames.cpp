// The triple buffer, the window's presenter and the 4:3 rectangle (see
// WindowFrames.h).
#include "WindowFrames.h"

#include <utility>

namespace window {

// Hands frames from the presenting thread to the drawing thread and fits the picture into the
// window. The presenter fills the back slot outside the lock, which works because publish and take
// only swap indices: the three stay distinct, so writer and reader never hold the same slot.
void FrameTripleBuffer::publish() {
  std::lock_guard<std::mutex> guard(m_lock);
  std::swap(m_back, m_ready);
  if (m_fresh) ++m_replaced;
  m_fresh = true;
  ++m_published;
}

const FrameSlot* FrameTripleBuffer::take() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_fresh) return nullptr;
  std::swap(m_front, m_ready);
  // The ready slot now holds the reader's old frame, so it must not be taken again before the next
  // publish.
  m_fresh = false;
  return &m_slots[m_front];
}

uint64_t FrameTripleBuffer::published() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_published;
}

uint64_t FrameTripleBuffer::replaced() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_replaced;
}

void WindowPresenter::present(const host::DisplayFrame& frame) {
  if (!frame.rgba || frame.width <= 0 || frame.height <= 0) return;
  FrameSlot& slot = m_frames.back();
  const size_t bytes = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4;
  if (slot.rgba.size() != bytes) slot.rgba.resize(bytes);
  host::displayMoveFrame(frame, slot.rgba.data());
  slot.width = frame.width;
  slot.height = frame.height;
  slot.number = frame.number;
  m_frames.publish();
}

Rect fitFourByThree(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return Rect{0, 0, 0, 0};
  const int64_t w = outputWidth, h = outputHeight;
  int64_t fitW, fitH;
  // Cross-multiplying avoids a rounded ratio, and 64 bits keep the products from overflowing. For
  // 1920 × 1080, 5760 > 4320 gives a width of 1440 and x = 240.
  if (w * 3 > h * 4) {  // wider than 4:3: full height, borders left and right
    fitH = h;
    fitW = h * 4 / 3;
  } else {              // narrower: full width, borders above and below
    fitW = w;
    fitH = w * 3 / 4;
  }
  return Rect{static_cast<int>((w - fitW) / 2), static_cast<int>((h - fitH) / 2), static_cast<int>(fitW),
              static_cast<int>(fitH)};
}

}  // namespace window
