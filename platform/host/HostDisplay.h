// The host's display: one list of presenters that every shown frame
// reaches, whoever drew it (the graphics kit's rasterising device, the GS
// model while a movie owns the screen).
//
// A presenter receives RGBA8 frames (rows top first, alpha 255) with their
// number, counted across all sources since the program (or the last test
// reset) started, so a PNG writer and a window see one sequence. Presenters
// are not owned; at most kDisplayPresenters at once. Frames are presented on
// the thread that shows them (the drawing thread, or the thread whose clock
// advance ran the vertical blank); presenters must not present again from
// inside present(). Adding and removing take a lock; presenting holds it, so
// a presenter removed is never called afterwards.
//
// The picture's position. The display shows every frame moved by its
// offset (dx columns right, dy rows down), as a television shows the
// console's picture where its display registers place it: presenters
// receive the moved copy, the part moved off the frame is lost and the
// uncovered border is black (0, 0, 0, 255). The offset is asked at each
// present of the offset reader that the layer keeping the display registers
// installs when the program starts (platform/rw: the driver's first
// register image against the centred position). Without a reader, or at
// offset (0, 0), presenters receive the frame itself, untouched.
//
// A presenter that copies every frame anyway (the window's triple buffer)
// answers movesFrames(): it receives the frame as drawn with the offset
// still to apply in dx, dy and moves it while it copies
// (displayMoveFrame), so the frame is copied once; the display makes the
// moved copy only when another presenter needs it.
#pragma once
#include <cstdint>

namespace host {

struct DisplayFrame {
  const uint8_t* rgba;
  int32_t width;
  int32_t height;
  uint64_t number;  // frames presented before this one
  // The offset still to apply: 0 except for presenters that move frames.
  int32_t dx = 0;
  int32_t dy = 0;
};

class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  virtual void present(const DisplayFrame& frame) = 0;
  // True: present() receives the unmoved frame and its offset.
  virtual bool movesFrames() const { return false; }
};

// Writes the frame moved by its (dx, dy) into `out` (width * height * 4
// bytes, not overlapping the frame), the uncovered border black: the
// picture every presenter shows. Any thread; nothing is shared.
void displayMoveFrame(const DisplayFrame& frame, uint8_t* out);

constexpr int kDisplayPresenters = 8;

// False when the list is full or the presenter is null; adding one already
// in the list does nothing.
bool displayAddPresenter(FramePresenter* presenter);
void displayRemovePresenter(FramePresenter* presenter);
int displayPresenterCount();

// Numbers the frame and hands it to every presenter in the order they were
// added. Returns the frame's number.
uint64_t displayPresent(const uint8_t* rgba, int32_t width, int32_t height);
// Frames presented so far.
uint64_t displayFramesPresented();

// The offset reader: writes the current offset. Called under the display's
// lock, on the presenting thread; it must not call the display. Null: no
// offset.
typedef void (*DisplayOffsetReader)(int32_t* dx, int32_t* dy);
void displaySetOffsetReader(DisplayOffsetReader reader);
DisplayOffsetReader displayOffsetReader();

// Empties the list and restarts the count (tests); the offset reader stays.
void displayResetForTest();

}  // namespace host
