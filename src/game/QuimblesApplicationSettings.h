// QuimblesApplicationSettings: the player's options while the game runs.
//
// The single object holds the options that the game's subsystems read; so
// far the pad vibration switch, which the pad controller asks before it
// drives the motors, and the player's three volumes (0-100, 100 at start),
// which the sound front end scales every played volume by, and the stick
// that turns the camera.
//
// Main thread only.
#pragma once

class QuimblesApplicationSettings {
 public:
  // Created on the first call and never destroyed.
  static QuimblesApplicationSettings* instance();

  // The stick that turns the camera: 0 left, 1 right (preset 0's choice,
  // the start value). The setter stores the value only.
  int get_iStickIDforCamera() const { return m_iStickIDforCamera; }
  void set_iStickIDforCamera(int id) { m_iStickIDforCamera = id; }

  // Vibration on.
  QuimblesApplicationSettings();
  virtual ~QuimblesApplicationSettings();
  QuimblesApplicationSettings(const QuimblesApplicationSettings&) = delete;
  QuimblesApplicationSettings& operator=(const QuimblesApplicationSettings&) = delete;

  // Whether the pads may vibrate. Motors already running are not touched
  // by the setter.
  bool getControllerVibration() const { return m_bControllerVibration; }
  void setControllerVibration(bool on);

  // The volumes in percent; a setter keeps a value within 0..100. Setting a
  // volume changes no sound already playing: the caller re-applies it
  // (GameSound::updateSlider).
  int getVolumeSFX() const { return m_iVolumeSFX; }
  int getVolumeMusic() const { return m_iVolumeMusic; }
  int getVolumeSpeech() const { return m_iVolumeSpeech; }
  void setVolumeSFX(int volume);
  void setVolumeMusic(int volume);
  void setVolumeSpeech(int volume);

 private:
  int m_iStickIDforCamera;
  bool m_bControllerVibration;
  int m_iVolumeSFX;
  int m_iVolumeMusic;
  int m_iVolumeSpeech;
};
