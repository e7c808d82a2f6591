// The movie's display: each decoded picture uploaded into the GS as a
// texture and drawn as one sprite into a 640 x 240 field buffer, the upload
// and the first draw on the even field, the second draw on the odd one, by
// two interrupt handlers (vertical blank start, GIF DMA end).
#pragma once
#include <cstdint>

#include "eegs.h"

struct VoData;

extern int isCountVblank;  // the blank handler works only while 1
extern int vblankCount;    // blanks since the display started
extern int oddeven;        // the current blank's field: 0 even, 1 odd
extern int handler_error;  // the last check of the graphics paths (non-zero: busy, the field skipped)
extern int frd;            // fields for which no picture was ready
extern int isFrameEnd;     // the odd field's transfer started: the next GIF DMA end frees the picture
// The GS double buffer the display swaps.
extern sceGsDBuff mpegdb;

// The picture's block in GS memory (units of 256 bytes), right after the
// two field buffers.
constexpr int kDispTextureBlock = 5120;

// Clears GS memory to the colour (see the .cpp for the area).
void clearGsMem(int r, int g, int b, int w, int h);
// Builds the transfer list of `field` (0 even: upload and draw; 1 odd: draw)
// for a w x h picture at `image` into `tags`, through its uncached view.
void setImageTag(uint64_t* tags, VoData* image, int field, int w, int h);
int vblankHandler(int cause);
int handler_endimage(int channel);
// Waits for a blank of the other field than `waitEven`, then starts showing.
void startDisplay(int waitEven);
void endDisplay();
