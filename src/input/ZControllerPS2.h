// ZControllerPS2: a controller over one port of the console's pad library.
//
// Connection: every update waits for the pad (polls its state until no
// command runs, then its request state until it is no longer busy) and reads
// the state. A connected pad seen while unattached is attached; if it
// answers the digital identifier it first gets the actuator set-up, which
// switches it to analogue mode (locked) and maps its vibration actuators.
// The kind is taken from each report: a digital report gives the digital
// layout (14 buttons, no axes), a DualShock report the DualShock layout
// (16 buttons, 4 axes); a change of layout starts every counter and axis
// afresh. A report of another kind marks the controller unsupported and
// leaves its values alone. An unplugged pad zeroes the counters, centres the
// sticks and detaches the controller; plugging one in again repeats the
// set-up.
//
// Vibration: setRumble drives the two motors of a pad whose actuators were
// set up, when the player's vibration setting is on; a countdown set with
// setVibrationDelay stops them from update().
//
// Main thread only. The waits poll the pad library and block the caller
// while the pad executes a command.
#pragma once
#include <cstdint>

#include "ZController.h"

class ZControllerPS2 : public ZController {
 public:
  ZControllerPS2();
  ~ZControllerPS2() override;

  // level 0.0 (stop) to 1.0 (full). The large motor's byte is the low byte
  // of the whole part of 255 × level; the small motor runs (1) when that
  // whole part is at least 251. Nothing is sent to a pad without actuators.
  // While the player's vibration setting is off nothing is sent either,
  // except that motors still running are stopped.
  void setRumble(float level) override;
  // A countdown in updates: the update that brings it to 1 stops the motors.
  void setVibrationDelay(int updates) override;
  int getVibrationDelay() override;

  // Opens port `number` (0 or 1) and attaches the pad if one is there.
  // False when the port cannot be opened or no pad is connected; the
  // controller is still updated each frame and attaches a pad plugged later.
  bool initialize(unsigned number) override;
  // Also names the controller "PS Pad <number>".
  bool setNumber(unsigned number) override;
  // False while no usable pad is connected.
  bool update() override;

  int getMotorCount() const { return m_MotorCount; }

 private:
  int port() const { return static_cast<int>(m_Number); }
  void waitForPad();
  void setupActuators();
  void switchLayout(e_type type);
  void decodeButtons();

  unsigned char m_Data[32];
  int32_t m_MotorCount;
  unsigned char m_MotorData[8];
  int8_t m_MotorDataSize[8];
  int32_t m_VibrationDelay;
};
