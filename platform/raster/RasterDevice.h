// The rasterising output device: draws what the kit sends (immediate-mode
// 3D and 2D primitives, atomics and world sectors, 2D text and paths,
// character-set text, clears) as pixels into the rasters themselves, with
// the console's pixel rules (docs/rw-device.md), and hands every shown
// frame to the host display's presenters (platform/host/HostDisplay.h: a PNG
// writer here, the window), the same list the GS model's frames reach.
//
// Installed by a host program or a test with rwhost::setDevice; game code
// never sees it. With `forwardToRecorder` every call also goes to the
// kit's recorder, so draw-list tests hold with pixels on.
//
// Work. Each camera update's primitives are set up on the calling thread
// and binned into tiles of 32 x 32 pixels; when the update ends, a pool of
// the device's own threads draws the tiles, each tile's primitives in
// submission order, while the caller goes on. The device waits for that
// work before the next update, a clear, a raster lock or destroy (the kit
// calls waitForRaster) and a show. A pixel's value never depends on the
// tile or thread that drew it: every thread count draws the same bytes.
//
// Storage is host memory (the C library), never the game's heap; the
// device's threads never allocate. Calls come from the thread that draws
// (the main thread); presenters run on it too.
#pragma once
#include <cstdint>

#include "HostDisplay.h"
#include "rwdevice.h"

namespace rwraster {

// A shown frame: RGBA8 rows, top row first, alpha 255.
using Frame = host::DisplayFrame;
using FramePresenter = host::FramePresenter;

// Writes every frame it receives, or every `every`th from the first, to
// <folder>/frame-NNNNNN.png, NNNNNN counting the frames it has received from
// 0 (every 30: frame-000000.png, frame-000030.png, ...). Each file is
// complete when present() returns. A frame that cannot be written is
// reported on stderr once per presenter; drawing goes on. Add it to the
// host display (host::displayAddPresenter).
class PngFramePresenter : public host::FramePresenter {
 public:
  explicit PngFramePresenter(const char* folder, uint64_t every = 1);
  void present(const Frame& frame) override;
  bool failed() const { return m_failed; }
  uint64_t received() const { return m_received; }
  uint64_t written() const { return m_written; }

 private:
  char m_folder[512];
  uint64_t m_every;
  uint64_t m_received = 0;
  uint64_t m_written = 0;
  bool m_failed = false;
};

// Writes RGBA8 pixels (rows of width * 4 bytes) as an 8-bit RGBA PNG; false
// (with nothing left at `path`) on failure.
bool writePng(const char* path, const uint8_t* rgba, int32_t width, int32_t height);

// The pixels of a raster (its top level, or a sub-raster's rectangle of its
// parent) as RGBA8 the way the device shows them: 5-bit channels c as
// c * 8 + c / 4, 6-bit as c * 4 + c / 16, 4-bit as c * 17; alpha as stored
// (255 for formats without alpha, the 1555 alpha bit as 255 or 0). False
// for a raster without pixels or of a format that is not a colour format.
bool rasterRgba(const RwRaster* raster, rwhost::HostVector<uint8_t>* rgba, int32_t* width, int32_t* height);

struct RasterDeviceOptions {
  int threads = 0;  // drawing threads; 0: one per processor
  bool forwardToRecorder = false;
  // Every pixel through the general pixel pipeline, one at a time, whatever
  // its states (slow): the reference the faster paths are tested against.
  bool onePixelAtATime = false;
};

class RasterDevice : public rwhost::RenderDevice {
 public:
  explicit RasterDevice(const RasterDeviceOptions& options = RasterDeviceOptions());
  ~RasterDevice() override;
  RasterDevice(const RasterDevice&) = delete;
  RasterDevice& operator=(const RasterDevice&) = delete;

  // Waits until everything sent so far is drawn.
  void finish();
  int threads() const;
  uint64_t framesShown() const;
  // The last frame shown (empty before the first).
  Frame lastFrame() const;

  void beginUpdate(const rwhost::CameraView& view) override;
  void endUpdate(const rwhost::CameraView& view) override;
  void clear(const rwhost::CameraView& view, RwRGBA colour, RwInt32 clearMode) override;
  void drawIm3D(const rwhost::CameraView& view, const rwhost::Im3DDraw& draw) override;
  void drawIm2D(const rwhost::CameraView& view, const rwhost::Im2DDraw& draw) override;
  void drawMesh(const rwhost::CameraView& view, const rwhost::MeshDraw& draw) override;
  void drawText2D(const rwhost::CameraView& view, const rwhost::Text2DDraw& draw) override;
  void drawPath2D(const rwhost::CameraView& view, const rwhost::Path2DDraw& draw) override;
  void drawCharset(const rwhost::CameraView& view, const rwhost::CharsetDraw& draw) override;
  void showRaster(const RwRaster* raster, RwUInt32 flags) override;
  void waitForRaster(const RwRaster* raster) override;

  struct Impl;

 private:
  Impl* m_impl;
};

}  // namespace rwraster
