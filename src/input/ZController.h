// ZController: the platform-neutral game controller that the game reads.
//
// A controller is one port's pad seen as
//   - a hold counter per button (e_button): 0 while the button is up, 1 on
//     the update it went down, then 2, 3, ... while it stays down;
//   - a value per analogue axis (e_axis) from 0.0 to 1.0, 0.5 at rest;
//   - the kind of pad plugged in (e_type), whether one is attached and
//     whether its kind is decoded, and which buttons and axes it has;
//   - vibration, for the kinds that have it.
// The platform's controller (ZControllerPS2) fills the state in update(),
// called once per frame by the input manager; everything else only reads it,
// except resetButton, which lets a reader consume a press.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "ZString.h"

enum e_type : uint8_t {
  TYPE_UNKNOWNCONTROLLER = 0,
  TYPE_PS2_DIGITAL = 1,
  TYPE_PS2_DUALSHOCK = 2,
};

enum e_axis {
  AXIS_X1 = 0,  // left stick
  AXIS_Y1 = 1,
  AXIS_X2 = 2,  // right stick
  AXIS_Y2 = 3,
};

enum e_button {
  BUTTON_1 = 0,
  BUTTON_2,
  BUTTON_3,
  BUTTON_4,
  BUTTON_5,
  BUTTON_6,
  BUTTON_7,
  BUTTON_8,
  BUTTON_9,
  BUTTON_10,
  BUTTON_11,
  BUTTON_12,
  BUTTON_13,
  BUTTON_14,
  BUTTON_15,
  BUTTON_16,

  BUTTON_PS2_X = 0,
  BUTTON_PS2_SQUARE = 1,
  BUTTON_PS2_TRIANGLE = 2,
  BUTTON_PS2_CIRCLE = 3,
  BUTTON_PS2_L1 = 4,
  BUTTON_PS2_L2 = 5,
  BUTTON_PS2_R1 = 6,
  BUTTON_PS2_R2 = 7,
  BUTTON_PS2_STICK1 = 8,  // left stick pressed
  BUTTON_PS2_STICK2 = 9,  // right stick pressed

  BUTTON_UP = 16,
  BUTTON_DOWN = 17,
  BUTTON_LEFT = 18,
  BUTTON_RIGHT = 19,
  BUTTON_START = 20,
  BUTTON_SELECT = 21,
};

class ZController {
 public:
  enum { MAX_BUTTONS = 32, MAX_AXES = 8 };

  // Unattached, kind unknown, every counter 0, every axis 0.5, no button or
  // axis existing, no button pressed.
  ZController();
  virtual ~ZController();
  ZController(const ZController&) = delete;
  ZController& operator=(const ZController&) = delete;

  // Vibration: the base controller has none.
  virtual void setRumble(float level);
  virtual void setVibrationDelay(int updates);
  virtual int getVibrationDelay();

  // Kind unknown, supported, numbered (setNumber). True.
  virtual bool initialize(unsigned number);
  virtual bool setNumber(unsigned number);
  // Once per frame. The base only clears the any-button flag; true.
  virtual bool update();

  // The hold counter: not 0 while the button is down, 1 on the update it
  // went down.
  uint32_t getButton(e_button button) const;
  // Consumes the button: it reads up for the rest of the frame and, if it is
  // still held, counts from 1 again at the next update.
  void resetButton(e_button button);
  float getAxisValue(e_axis axis) const;

  e_type getType() const { return m_Type; }
  bool isAttached() const { return m_bAttached; }
  bool isSupported() const { return m_bSupported; }
  bool isAnyButtonPressed() const { return m_bAnyButtonPressed; }
  unsigned getNumber() const { return m_Number; }
  const char* getName() const { return m_Name.getAsChar(); }
  unsigned getNumButtons() const { return m_NumButtons; }
  unsigned getNumAxes() const { return m_NumAxes; }
  bool buttonExists(e_button button) const;
  bool axisExists(e_axis axis) const;
  void setControllerStatus(int status) { m_ControllerStatus = status; }
  // The status code last set (camera transitions set 2, then 0).
  int getControllerStatus() const { return m_ControllerStatus; }

  // Every exist flag false.
  void reset();
  // Every hold counter 0 and every axis 0.5.
  void setExistsToFalse();

 protected:
  uint32_t m_Number;
  ZSizedString<16> m_Name;
  bool m_bAttached;
  bool m_bSupported;
  e_type m_Type;
  uint32_t m_NumButtons;
  uint32_t m_NumAxes;
  uint32_t m_ButtonCount[MAX_BUTTONS];
  float m_AxisValue[MAX_AXES];
  bool m_bExistButton[MAX_BUTTONS];
  bool m_bExistAxis[MAX_AXES];
  bool m_bAnyButtonPressed;
  int32_t m_ControllerStatus;
};
