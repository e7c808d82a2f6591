// The window's keyboard and game controllers as the console's two pads:
// pure functions from SDL's key and controller codes to the pad library's
// button bits (EePadButton) and stick axes. docs/host-window.md has the
// table.
//
// Keys are SDL scancodes: positions on the keyboard (named as on a US
// layout), so WASD and the letter keys keep their places on any layout.
// A stick axis reads 0 to 255 with 128 the centre, in the pad library's
// order (left X, left Y, right X, right Y); 0 is left or up.
//
// Pad 0 is the keyboard and the first controller together (buttons of
// either, each axis from whichever is pushed further); pad 1 is the second
// controller. Called on the window's thread; nothing here keeps state.
#pragma once
#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <cstdint>

namespace window {

struct PadState {
  uint16_t buttons = 0;                      // EePadButton bits held
  uint8_t sticks[4] = {128, 128, 128, 128};  // left X, left Y, right X, right Y
};
bool operator==(const PadState& a, const PadState& b);
inline bool operator!=(const PadState& a, const PadState& b) { return !(a == b); }

// The button a key holds, 0 for a key that holds none.
uint16_t keyButton(SDL_Scancode key);
// The stick axis a key pushes and the value it pushes it to (0 or 255);
// false for a key that pushes none.
bool keyStick(SDL_Scancode key, int* axis, uint8_t* value);
// The keyboard's pad from the keys held: `held` indexed by scancode, as
// SDL_GetKeyboardState answers, `count` entries. Two keys pushing one axis
// opposite ways leave it centred.
PadState keyboardPad(const uint8_t* held, int count);

// The button a controller's button holds (SDL's standard layout: A ×, B ○,
// X □, Y △), 0 for one that holds none (the guide button).
uint16_t controllerButton(SDL_GameControllerButton button);
// A stick axis from SDL's -32768..32767 (centre 0): (value + 32768) / 256.
uint8_t stickValue(int16_t axis);
// A trigger holds L2 or R2 past half its travel: a value above 16383.
bool triggerHeld(int16_t axis);
// A controller's pad: `buttons` SDL_CONTROLLER_BUTTON_MAX entries (held or
// not), `axes` SDL_CONTROLLER_AXIS_MAX values.
PadState controllerPad(const bool* buttons, const int16_t* axes);

// Both inputs of one pad: every button of either; each axis from the one
// pushed further from the centre (the first on a tie).
PadState mergePads(const PadState& first, const PadState& second);

}  // namespace window
