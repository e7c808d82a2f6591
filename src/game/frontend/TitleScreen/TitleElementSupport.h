// What the title screen's elements share: the frame factor of their speeds,
// the look-up of their pictures in the splash screens' dictionary, the 2-D
// scene's depth range, and the development build's tuning page.
//
// Speeds. Element speeds are given per 1/60 s and multiplied by the frame
// factor k = 60 x the frame's time step of the application's timer
// (g_GameTimer; the step is at most 1/30 s, so k is at most 2); 1 while no
// timer exists.
//
// Pictures. A picture is looked up by name in texture dictionary slot 3
// (the splash screens' "Spltexts"); one not found there is read from
// "textures/" (no mask), given linear filtering, wrap addressing and its
// name, and filed in slot 3's dictionary when it exists (the element keeps
// only a pointer). Where no dictionary can hold it, the element owns the
// reference and gives it back when it goes.
//
// Tuning (development build). Each element's module keeps tuning values
// that the debug menu edits on the page "TITLE SCREEN" under "MAIN MENU":
// the page is made by the first element that needs it, and each value's
// line is added once, when the debug menu holds no line of that text.
//
// Main thread only.
#pragma once

struct RwCamera;
struct RwTexture;
struct Rt2dBrush;

namespace titlescreen {

// The frame factor k (see above).
float frameFactor();

// The picture `name` (see above); null when it can be neither found nor
// read. *owned tells whether the caller holds the reference.
RwTexture* lookUpPicture(const char* name, bool* owned);

// The 2-D scene's camera and brush, with its clip planes; false (and
// nothing set) while either is missing.
bool scene2d(RwCamera** camera, Rt2dBrush** brush, float* nearPlane, float* farPlane);

// The alpha byte of a value: value x factor in double precision, truncated
// to an unsigned byte (0 below 0, 255 above 255).
unsigned char alphaByte(float value, double factor);

// Adds a tuning line to the "TITLE SCREEN" page unless the debug menu holds
// one of that text (nothing in the release build).
void addTuning(const char* text, float* value, float minimum, float maximum, float step);
void addTuning(const char* text, int* value, int minimum, int maximum, int step);

}  // namespace titlescreen
