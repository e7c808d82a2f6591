// The key and controller tables of the window's pads (see WindowPads.h).
#include "WindowPads.h"

#include <cstring>

#include "eepad.h"

namespace window {
namespace {

// Translates held keys and controller readings into PadState values by walking three constant
// tables. The keyboard and the controller each build a whole pad of their own, starting from
// centred sticks and no buttons, and mergePads then joins two such pads into one. The single-code
// lookups read the same tables, so a changed table row reaches both the lookups and the pads.
struct KeyButton {
  SDL_Scancode key;
  uint16_t button;
};
// Two keys may share a button, as the two Enter keys do, since keyboardPad ORs the bits together.
// A key should have one row, because keyButton stops at the first match.
const KeyButton kKeyButtons[] = {
    {SDL_SCANCODE_UP, EE_PAD_UP},
    {SDL_SCANCODE_DOWN, EE_PAD_DOWN},
    {SDL_SCANCODE_LEFT, EE_PAD_LEFT},
    {SDL_SCANCODE_RIGHT, EE_PAD_RIGHT},
    {SDL_SCANCODE_RETURN, EE_PAD_START},
    {SDL_SCANCODE_KP_ENTER, EE_PAD_START},
    {SDL_SCANCODE_BACKSPACE, EE_PAD_SELECT},
    {SDL_SCANCODE_K, EE_PAD_X},
    {SDL_SCANCODE_L, EE_PAD_CIRCLE},
    {SDL_SCANCODE_J, EE_PAD_SQUARE},
    {SDL_SCANCODE_I, EE_PAD_TRIANGLE},
    {SDL_SCANCODE_U, EE_PAD_L1},
    {SDL_SCANCODE_O, EE_PAD_R1},
    {SDL_SCANCODE_7, EE_PAD_L2},
    {SDL_SCANCODE_9, EE_PAD_R2},
};

// One key's push on one stick axis. The value has to be 0 or 255: keyboardPad takes 0 as the low
// direction and anything else as the high one.
struct KeyStick {
  SDL_Scancode key;
  int axis;
  uint8_t value;
};
// Indices into PadState::sticks, so they must keep the order the pad library expects.
constexpr int kLeftX = 0, kLeftY = 1, kRightX = 2, kRightY = 3;
const KeyStick kKeySticks[] = {
    {SDL_SCANCODE_W, kLeftY, 0},     {SDL_SCANCODE_S, kLeftY, 255},
    {SDL_SCANCODE_A, kLeftX, 0},     {SDL_SCANCODE_D, kLeftX, 255},
    {SDL_SCANCODE_KP_8, kRightY, 0}, {SDL_SCANCODE_KP_2, kRightY, 255},
    {SDL_SCANCODE_KP_4, kRightX, 0}, {SDL_SCANCODE_KP_6, kRightX, 255},
};

struct ControllerButton {
  SDL_GameControllerButton button;
  uint16_t pad;
};
const ControllerButton kControllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, EE_PAD_X},
    {SDL_CONTROLLER_BUTTON_B, EE_PAD_CIRCLE},
    {SDL_CONTROLLER_BUTTON_X, EE_PAD_SQUARE},
    {SDL_CONTROLLER_BUTTON_Y, EE_PAD_TRIANGLE},
    {SDL_CONTROLLER_BUTTON_BACK, EE_PAD_SELECT},
    {SDL_CONTROLLER_BUTTON_START, EE_PAD_START},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, EE_PAD_L3},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, EE_PAD_R3},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, EE_PAD_L1},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, EE_PAD_R1},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, EE_PAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, EE_PAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, EE_PAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, EE_PAD_RIGHT},
};

// How far an axis stands from the centre, 128. The range is lopsided: 0 is 128 away, but 255 only
// 127.
int distance(uint8_t value) { return value < 128 ? 128 - value : value - 128; }

}  // namespace

bool operator==(const PadState& a, const PadState& b) {
  return a.buttons == b.buttons && std::memcmp(a.sticks, b.sticks, sizeof a.sticks) == 0;
}

uint16_t keyButton(SDL_Scancode key) {
  for (const KeyButton& k : kKeyButtons)
    if (k.key == key) return k.button;
  return 0;
}

// Either output pointer may be null, and both are left untouched when the key is not found.
bool keyStick(SDL_Scancode key, int* axis, uint8_t* value) {
  for (const KeyStick& k : kKeySticks) {
    if (k.key != key) continue;
    if (axis) *axis = k.axis;
    if (value) *value = k.value;
    return true;
  }
  return false;
}

PadState keyboardPad(const uint8_t* held, int count) {
  PadState pad;
  if (!held || count <= 0) return pad;
  // The bound comes first, so a scancode past the end of the array counts as not held.
  auto down = [&](SDL_Scancode key) { return static_cast<int>(key) < count && held[key] != 0; };
  for (const KeyButton& k : kKeyButtons)
    if (down(k.key)) pad.buttons = static_cast<uint16_t>(pad.buttons | k.button);
  // Both directions are gathered before an axis is decided, so the order of the table rows does
  // not matter. A alone gives 0, D alone 255, and A with D sets both flags and gives 128.
  bool low[4] = {}, high[4] = {};
  for (const KeyStick& k : kKeySticks)
    if (down(k.key)) (k.value == 0 ? low : high)[k.axis] = true;
  for (int axis = 0; axis < 4; ++axis)
    pad.sticks[axis] = low[axis] == high[axis] ? 128 : low[axis] ? 0 : 255;
  return pad;
}

uint16_t controllerButton(SDL_GameControllerButton button) {
  for (const ControllerButton& c : kControllerButtons)
    if (c.button == button) return c.pad;
  return 0;
}

// Maps -32768 to 0, 0 to 128 and 32767 to 255, so a stick at rest matches PadState's default
// centre.
uint8_t stickValue(int16_t axis) { return static_cast<uint8_t>((static_cast<int32_t>(axis) + 32768) >> 8); }

bool triggerHeld(int16_t axis) { return axis > 16383; }

PadState controllerPad(const bool* buttons, const int16_t* axes) {
  PadState pad;
  if (buttons)
    for (const ControllerButton& c : kControllerButtons)
      if (buttons[c.button]) pad.buttons = static_cast<uint16_t>(pad.buttons | c.pad);
  if (axes) {
    pad.sticks[kLeftX] = stickValue(axes[SDL_CONTROLLER_AXIS_LEFTX]);
    pad.sticks[kLeftY] = stickValue(axes[SDL_CONTROLLER_AXIS_LEFTY]);
    pad.sticks[kRightX] = stickValue(axes[SDL_CONTROLLER_AXIS_RIGHTX]);
    pad.sticks[kRightY] = stickValue(axes[SDL_CONTROLLER_AXIS_RIGHTY]);
    // SDL reports the triggers as axes, so L2 and R2 have no row in kControllerButtons and are
    // added here.
    if (triggerHeld(axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT])) pad.buttons = static_cast<uint16_t>(pad.buttons | EE_PAD_L2);
    if (triggerHeld(axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT])) pad.buttons = static_cast<uint16_t>(pad.buttons | EE_PAD_R2);
  }
  return pad;
}

PadState mergePads(const PadState& first, const PadState& second) {
  PadState pad;
  pad.buttons = static_cast<uint16_t>(first.buttons | second.buttons);
  // The strict comparison keeps the first pad's value on a tie. Full pushes in opposite directions
  // are no tie: 0 beats 255, by 128 to 127.
  for (int axis = 0; axis < 4; ++axis)
    pad.sticks[axis] = distance(second.sticks[axis]) > distance(first.sticks[axis]) ? second.sticks[axis] : first.sticks[axis];
  return pad;
}

}  // namespace window
