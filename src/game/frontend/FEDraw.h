// FEDraw: what the front end's drawable classes share.
//
// Screen units. Every front-end position and size is on a virtual screen of
// 640 x 480 units, x to the right and y upwards (y = 0 at the bottom), mapped
// linearly onto the 2-D device box g_winBBox (x, y, width, height) that the
// RenderWare layer fills when its 2-D scene is made:
//   point  (x, y) -> (box x + box w * x / 640, box y + box h * y / 480)
//   length (u, v) -> (box w * u / 640, box h * v / 480)
//
// Depth. A fraction z between 0 (nearest) and 1 (farthest) puts a 2-D element
// at the layer depth near + z * (far - near) of the 2-D scene's camera.
//
// Drawing needs the 2-D scene (scene 1) with its camera and 2-D brush; while
// the RenderWare layer or either of them is missing, scene2d answers false
// and the caller draws nothing. Looking textures up needs only the layer.
//
// Interface sounds are patches of the front end's sound bank, played at full
// volume scaled by the player's effects volume, and not at all while the
// bank is not loaded (FE_SoundBankHandle negative) or no sound interface
// exists.
//
// Main thread only.
#pragma once
#include <cstdint>

struct RwCamera;
struct Rt2dBrush;

namespace fedraw {

constexpr float kScreenWidth = 640.0f;
constexpr float kScreenHeight = 480.0f;

// The 2-D scene's camera and brush; false (and both null) while either is
// missing.
bool scene2d(RwCamera** camera, Rt2dBrush** brush);

// Screen units to the device box: points carry the box's origin, lengths
// do not.
float pointX(float x);
float pointY(float y);
float lengthX(float u);
float lengthY(float v);

// Sets the 2-D layer depth for the fraction z of the camera's clip range.
void setLayerDepth(RwCamera* camera, float z);

// A value of 0..255 as a float, truncated to a byte; negative and NaN values
// give 0, values above 255 give 255.
uint8_t byteOf(float value);
// The alpha byte of a fade or activity value (0..100): 255 * value / 100,
// truncated.
uint8_t alphaOf(float value);

// Plays patch `patch` of the front end's sound bank (see above).
void playSound(int patch);

// One frame of a front-end screen on the RenderWare layer: the world pass,
// the 2-D pass with the screen's own drawing (`draw2d`) before the 2-D scene
// renders, the parallel pass, then the frame shown.
void beginFrame();
void endFrame();
template <class F>
void renderFrame(F&& draw2d) {
  beginFrame();
  draw2d();
  endFrame();
}

}  // namespace fedraw
