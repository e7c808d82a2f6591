// The window's key and controller tables (docs/host-window.md), as pure
// functions of SDL's codes: no display is needed.
#include <gtest/gtest.h>

#if QUIMBLES_WINDOW
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "WindowPads.h"
#include "eepad.h"

namespace {

using window::PadState;

// The defaults of 128 are a stick at rest, so pad(0) is an untouched pad and a row names only the
// sticks up to the one it moves. The order is left x, left y, right x, right y, which fixes what
// sticks[0] to sticks[3] mean in every table below.
PadState pad(uint16_t buttons, uint8_t lx = 128, uint8_t ly = 128, uint8_t rx = 128, uint8_t ry = 128) {
  PadState p;
  p.buttons = buttons;
  p.sticks[0] = lx;
  p.sticks[1] = ly;
  p.sticks[2] = rx;
  p.sticks[3] = ry;
  return p;
}

// Pads are compared as text so that a failed check prints both pads in full. The longest text,
// with four sticks at 255, has 35 characters and fits the 64 bytes.
std::string show(const PadState& p) {
  char text[64];
  std::snprintf(text, sizeof text, "buttons %04x sticks %u %u %u %u", p.buttons, p.sticks[0], p.sticks[1], p.sticks[2],
                p.sticks[3]);
  return text;
}

PadState keys(std::vector<SDL_Scancode> held) {
  // One byte for each scancode, indexed by the code and nonzero while the key is held, which is
  // the form SDL's own keyboard state has.
  std::vector<uint8_t> state(SDL_NUM_SCANCODES, 0);
  for (SDL_Scancode k : held) state[k] = 1;
  return window::keyboardPad(state.data(), static_cast<int>(state.size()));
}

// The table of docs/host-window.md, key by key.
TEST(WindowPads, EachKeyHoldsItsButtonOrPushesItsStick) {
  struct Row {
    SDL_Scancode key;
    PadState expected;
  };
  const Row rows[] = {
      {SDL_SCANCODE_UP, pad(EE_PAD_UP)},
      {SDL_SCANCODE_DOWN, pad(EE_PAD_DOWN)},
      {SDL_SCANCODE_LEFT, pad(EE_PAD_LEFT)},
      {SDL_SCANCODE_RIGHT, pad(EE_PAD_RIGHT)},
      {SDL_SCANCODE_RETURN, pad(EE_PAD_START)},
      {SDL_SCANCODE_KP_ENTER, pad(EE_PAD_START)},
      {SDL_SCANCODE_BACKSPACE, pad(EE_PAD_SELECT)},
      {SDL_SCANCODE_K, pad(EE_PAD_X)},
      {SDL_SCANCODE_L, pad(EE_PAD_CIRCLE)},
      {SDL_SCANCODE_J, pad(EE_PAD_SQUARE)},
      {SDL_SCANCODE_I, pad(EE_PAD_TRIANGLE)},
      {SDL_SCANCODE_U, pad(EE_PAD_L1)},
      {SDL_SCANCODE_O, pad(EE_PAD_R1)},
      {SDL_SCANCODE_7, pad(EE_PAD_L2)},
      {SDL_SCANCODE_9, pad(EE_PAD_R2)},
      {SDL_SCANCODE_W, pad(0, 128, 0)},
      {SDL_SCANCODE_S, pad(0, 128, 255)},
      {SDL_SCANCODE_A, pad(0, 0, 128)},
      {SDL_SCANCODE_D, pad(0, 255, 128)},
      {SDL_SCANCODE_KP_8, pad(0, 128, 128, 128, 0)},
      {SDL_SCANCODE_KP_2, pad(0, 128, 128, 128, 255)},
      {SDL_SCANCODE_KP_4, pad(0, 128, 128, 0, 128)},
      {SDL_SCANCODE_KP_6, pad(0, 128, 128, 255, 128)},
      // Keys of no pad: Escape, the space bar, the top row's 8, the keypad's 5.
      {SDL_SCANCODE_ESCAPE, pad(0)},
      {SDL_SCANCODE_SPACE, pad(0)},
      {SDL_SCANCODE_8, pad(0)},
      {SDL_SCANCODE_KP_5, pad(0)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("scancode " + std::to_string(r.key));
    EXPECT_EQ(show(keys({r.key})), show(r.expected));
    // Read further down only when keyStick returns true, so the starting values are never taken
    // for an answer.
    int axis = -1;
    uint8_t value = 0;
    const bool stick = window::keyStick(r.key, &axis, &value);
    EXPECT_EQ(window::keyButton(r.key), r.expected.buttons);
    // A key pushes a stick exactly when its expected pad has no button and is not at rest. Up has
    // a button and Escape leaves the pad at rest, so both must give false; W gives true.
    EXPECT_EQ(stick, r.expected.buttons == 0 && show(r.expected) != show(pad(0)));
    if (stick) {
      // Ties keyStick's axis number to the order of sticks: W must give axis 1 with the value 0,
      // and the keypad's 8 axis 3 with 0.
      EXPECT_EQ(r.expected.sticks[axis], value);
    }
  }
}

TEST(WindowPads, KeysTogether) {
  struct Row {
    std::vector<SDL_Scancode> held;
    PadState expected;
  };
  // Opposite keys cancel on their own axis only: with W, S and A held, left y returns to 128 while
  // A still pulls left x to 0.
  const Row rows[] = {
      {{}, pad(0)},
      {{SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_K}, pad(EE_PAD_UP | EE_PAD_RIGHT | EE_PAD_X)},
      {{SDL_SCANCODE_W, SDL_SCANCODE_D}, pad(0, 255, 0)},                 // up and right
      {{SDL_SCANCODE_A, SDL_SCANCODE_D}, pad(0)},                         // opposite: centred
      {{SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_A}, pad(0, 0, 128)},
      {{SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_4, SDL_SCANCODE_S}, pad(0, 128, 255, 0, 0)},
      {{SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}, pad(EE_PAD_START)},
  };
  for (const Row& r : rows) EXPECT_EQ(show(keys(r.held)), show(r.expected));
  // A state array shorter than the keys' codes reads them as up.
  std::vector<uint8_t> shortState(SDL_SCANCODE_A + 1, 1);
  // SDL's code for A is 4, so the array has five entries, all held. D, W and the other keys lie
  // past its end and must not be read, which leaves only left x at 0.
  EXPECT_EQ(show(window::keyboardPad(shortState.data(), static_cast<int>(shortState.size()))), show(pad(0, 0)));
  EXPECT_EQ(show(window::keyboardPad(nullptr, 0)), show(pad(0)));
}

TEST(WindowPads, ControllersByTheirStandardButtons) {
  struct Row {
    SDL_GameControllerButton button;
    uint16_t pad;
  };
  const Row rows[] = {
      {SDL_CONTROLLER_BUTTON_A, EE_PAD_X},
      {SDL_CONTROLLER_BUTTON_B, EE_PAD_CIRCLE},
      {SDL_CONTROLLER_BUTTON_X, EE_PAD_SQUARE},
      {SDL_CONTROLLER_BUTTON_Y, EE_PAD_TRIANGLE},
      {SDL_CONTROLLER_BUTTON_BACK, EE_PAD_SELECT},
      {SDL_CONTROLLER_BUTTON_GUIDE, 0},
      {SDL_CONTROLLER_BUTTON_START, EE_PAD_START},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, EE_PAD_L3},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, EE_PAD_R3},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, EE_PAD_L1},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, EE_PAD_R1},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, EE_PAD_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, EE_PAD_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, EE_PAD_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, EE_PAD_RIGHT},
      {SDL_CONTROLLER_BUTTON_MISC1, 0},
      {SDL_CONTROLLER_BUTTON_TOUCHPAD, 0},
  };
  // An axis at 0 gives (0 + 32768) / 256 = 128 and a trigger at 0 is not held, so only the button
  // under test can show in the pad.
  const int16_t centred[SDL_CONTROLLER_AXIS_MAX] = {};
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.button));
    EXPECT_EQ(window::controllerButton(r.button), r.pad);
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
    buttons[r.button] = true;
    EXPECT_EQ(show(window::controllerPad(buttons, centred)), show(pad(r.pad)));
  }
}

TEST(WindowPads, ControllerSticksAndTriggers) {
  // (v + 32768) / 256, by hand.
  struct Axis {
    int16_t value;
    uint8_t stick;
    bool trigger;
  };
  // The values sit on both sides of each step: -32513 gives 255 / 256 = 0 and -32512 gives 256 /
  // 256 = 1. A trigger counts as held from 16384 on, one above 16383.
  const Axis axes[] = {
      {-32768, 0, false}, {-32767, 0, false}, {-32513, 0, false}, {-32512, 1, false}, {-1, 127, false},
      {0, 128, false},    {255, 128, false},  {256, 129, false},  {16383, 191, false}, {16384, 192, true},
      {32767, 255, true},
  };
  for (const Axis& a : axes) {
    EXPECT_EQ(window::stickValue(a.value), a.stick) << a.value;
    EXPECT_EQ(window::triggerHeld(a.value), a.trigger) << a.value;
  }
  const bool none[SDL_CONTROLLER_BUTTON_MAX] = {};
  int16_t values[SDL_CONTROLLER_AXIS_MAX] = {};
  // No button is down, so L2 and R2 can come only from the triggers. The four stick values differ,
  // giving 0, 255, 129 and 127, so two swapped axes would show.
  values[SDL_CONTROLLER_AXIS_LEFTX] = -32768;
  values[SDL_CONTROLLER_AXIS_LEFTY] = 32767;
  values[SDL_CONTROLLER_AXIS_RIGHTX] = 256;
  values[SDL_CONTROLLER_AXIS_RIGHTY] = -1;
  values[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 16384;
  values[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 16383;
  EXPECT_EQ(show(window::controllerPad(none, values)), show(pad(EE_PAD_L2, 0, 255, 129, 127)));
  values[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 32767;
  EXPECT_EQ(show(window::controllerPad(none, values)), show(pad(EE_PAD_L2 | EE_PAD_R2, 0, 255, 129, 127)));
}

// Pad 0 is the keyboard and the first controller: every button of either,
// each axis from the one pushed further (the keyboard on a tie).
TEST(WindowPads, TheKeyboardAndTheFirstControllerMakeOnePad) {
  struct Row {
    PadState keyboard, controller, merged;
  };
  // Distance is counted from 128 on each axis by itself. In the second row the keyboard's 0 is 128
  // away and the controller's 200 only 72, so 0 wins; in the third, 255 and 1 are both 127 away.
  // The last row takes left x and right y from the keyboard and left y from the controller.
  const Row rows[] = {
      {pad(EE_PAD_X), pad(EE_PAD_START), pad(EE_PAD_X | EE_PAD_START)},
      {pad(0, 0), pad(0, 200), pad(0, 0)},
      {pad(0, 128, 255), pad(0, 128, 1), pad(0, 128, 255)},          // a tie: the keyboard
      {pad(0), pad(0, 127, 129, 3, 250), pad(0, 127, 129, 3, 250)},
      {pad(0, 255, 128, 128, 0), pad(0, 10, 140, 128, 128), pad(0, 255, 140, 128, 0)},
  };
  for (const Row& r : rows) EXPECT_EQ(show(window::mergePads(r.keyboard, r.controller)), show(r.merged));
}

}  // namespace
#endif  // QUIMBLES_WINDOW
