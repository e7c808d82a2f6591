// The output-picture ring: two decoded pictures, each with the record that
// holds its transfer lists and its display state. The decode thread fills
// them; the display's interrupt handlers show them and free them.
#pragma once
#include <cstdint>

#include "defs.h"

// A decoded picture, as the IPU writes it: macroblocks of 16 x 16 RGBA32
// pixels (1,024 bytes), all the rows of a column of macroblocks, then the
// next column.
struct VoData {
  uint32_t v[MAX_WIDTH * MAX_HEIGHT];
};

constexpr int VOTAG_QWORDS = 14624;
// The odd-field list starts this many quadwords into `v` (116,032 bytes
// from the record's start).
constexpr int VOTAG_ODD_QWORD = 7248;
enum {
  VOBUF_STATUS_ = 0,      // free, or shown
  VOBUF_STATUS_TOPDONE = 1,  // even field sent, waiting for the odd
  VOBUF_STATUS_FULL = 2,  // decoded, waiting for its even field
};

struct VoTag {
  int status;
  int dummy[15];
  uint64_t v[2 * VOTAG_QWORDS];  // two GIF transfer lists (DMA chains)
};
static_assert(sizeof(VoTag) == 234048, "a picture's record");

struct VoBuf {
  VoData* data;
  VoTag* tag;
  volatile int write;  // the picture the decoder fills next
  volatile int count;  // decoded pictures not yet completely shown
  int size;
  // The console addresses of `data` and `tag` (mapped by voBufCreate).
  uint32_t dataAddr;
  uint32_t tagAddr;
};

extern VoBuf voBuf;

void voBufCreate(VoBuf* f, VoData* data, VoTag* tag, int size);
void voBufReset(VoBuf* f);
void voBufDelete(VoBuf* f);
bool voBufIsFull(VoBuf* f);
bool voBufIsEmpty(VoBuf* f);
VoData* voBufGetData(VoBuf* f);
void voBufIncCount(VoBuf* f);
VoTag* voBufGetTag(VoBuf* f);
void voBufDecCount(VoBuf* f);
