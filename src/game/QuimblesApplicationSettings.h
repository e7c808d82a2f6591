// QuimblesApplicationSettings: the player's options while the game runs.
//
// The single object holds the options that the game's subsystems read; so
// far the pad vibration switch, which the pad controller asks before it
// drives the motors.
//
// Main thread only.
#pragma once

class QuimblesApplicationSettings {
 public:
  // Created on the first call and never destroyed.
  static QuimblesApplicationSettings* instance();

  // Vibration on.
  QuimblesApplicationSettings();
  virtual ~QuimblesApplicationSettings();
  QuimblesApplicationSettings(const QuimblesApplicationSettings&) = delete;
  QuimblesApplicationSettings& operator=(const QuimblesApplicationSettings&) = delete;

  // Whether the pads may vibrate. Motors already running are not touched
  // by the setter.
  bool getControllerVibration() const { return m_bControllerVibration; }
  void setControllerVibration(bool on);

 private:
  bool m_bControllerVibration;
};
