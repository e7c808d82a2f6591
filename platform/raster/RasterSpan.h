// Private to the rasterising device: one row of a triangle inside a tile (a
// span) and the code that draws a triangle's spans four pixels at a time.
#pragma once
#include <cstdint>

#include "RasterBatch.h"

namespace rwraster {

// The pixels from xmin to xmax of row py, and the attribute planes
// evaluated at xmin (integers exactly; the floats' row terms).
struct Span {
  int32_t py;
  int64_t xmin, xmax;
  int64_t v[kChannels], step[kChannels];
  int64_t zv, zstep;
  float rowS, rowT, rowQ;
};
using SpanFn = void (*)(const Batch&, const DrawState&, const Triangle&, const Span&);

// Draws the spans of one triangle four pixels at a time, when its states
// are ones this covers: a 1555 or 555 target with a 32-bit z raster or
// none, no alpha test, untextured or modulating a texture, any blend form,
// fog and dither. It draws exactly the pixels the one-at-a-time pipeline
// draws; a span whose values do not fit its lanes goes to that pipeline
// (`scalar`). Made and used by one tile worker at a time.
class GroupSpans {
 public:
  // Takes the triangle (which must outlive the draws); false when its
  // states are not covered.
  bool prepare(const Batch& batch, const DrawState& st, const Triangle& tri, SpanFn scalar);
  void draw(const Span& sp) const { m_draw(m_prepared, sp); }

 private:
  void (*m_draw)(const void* prepared, const Span& sp) = nullptr;
  alignas(16) unsigned char m_prepared[512];
};

}  // namespace rwraster
