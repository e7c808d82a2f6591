// The window's side of the host display: a presenter that hands every frame
// to the window's drawing thread through a triple buffer, and the 4:3
// rectangle the picture is drawn into.
//
// The triple buffer. Three slots, each owned by one side at a time: the
// writer (the thread that presents: the console program's) fills the back
// slot, then publishes it, swapping it with the ready slot; the reader (the
// window's thread) takes the ready slot when a newer one was published,
// swapping it with its front slot, and draws from the front slot for as
// long as it likes. Neither side ever waits for the other's copy: only the
// swaps of slot indices take the lock. A frame published while the reader
// has not taken the one before replaces it (the window shows the newest).
//
// Nothing here calls SDL, so the hand-off is tested and measured headless.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "HostDisplay.h"

namespace window {

struct FrameSlot {
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top first
  int32_t width = 0;
  int32_t height = 0;
  uint64_t number = 0;        // the display's number of the frame
};

class FrameTripleBuffer {
 public:
  // Writer: the slot to fill; then publish() hands it over.
  FrameSlot& back() { return m_slots[m_back]; }
  void publish();
  // Reader: the newest published frame when one came since the last take,
  // else null; the slot stays the reader's until its next take.
  const FrameSlot* take();
  // Reader: the slot last taken (empty before the first).
  const FrameSlot& front() const { return m_slots[m_front]; }
  // Frames published, and those replaced before the reader took them.
  uint64_t published() const;
  uint64_t replaced() const;

 private:
  FrameSlot m_slots[3];
  int m_back = 0, m_ready = 1, m_front = 2;  // m_back: the writer's; m_front: the reader's
  bool m_fresh = false;                       // the ready slot holds a frame not taken yet
  uint64_t m_published = 0, m_replaced = 0;
  mutable std::mutex m_lock;                  // the indices, m_fresh and the counts
};

// The presenter the window adds to the host display: each frame moved by
// the display's offset straight into the back slot (one copy), then
// published. present() runs on the presenting thread under the display's
// lock.
class WindowPresenter : public host::FramePresenter {
 public:
  void present(const host::DisplayFrame& frame) override;
  bool movesFrames() const override { return true; }
  FrameTripleBuffer& frames() { return m_frames; }

 private:
  FrameTripleBuffer m_frames;
};

// The largest rectangle of 4:3 shape centred in an output of w × h pixels
// (the television's picture, whatever the frame's size in pixels): the
// rest of the output is border. Sides are rounded down; an output of no
// pixels gives an empty rectangle.
struct Rect {
  int x, y, w, h;
};
Rect fitFourByThree(int outputWidth, int outputHeight);

}  // namespace window
