// QuimblesApplicationSettings: the player's options while the game runs.
//
// The single object holds the options that the game's subsystems read; so
// far the pad vibration switch, which the pad controller asks before it
// drives the motors, the player's three volumes (0-100, 100 at start),
// which the sound front end scales every played volume by, and the
// controller preset (action buttons, sticks and the HUD's face-button icon
// positions).
//
// Main thread only.
#pragma once

#include "ZVec3.h"

class QuimblesApplicationSettings {
 public:
  // Created on the first call and never destroyed.
  static QuimblesApplicationSettings* instance();

  // ---- controller presets ----
  // The pad buttons (e_button ids) of the player's actions, the sticks that
  // move the player and turn the camera, and the HUD positions of the four
  // face-button icons, as one of three presets sets them. Construction
  // applies preset 0.
  static constexpr int kNumControllerSetups = 3;
  // Stores the number and applies its preset; a number other than 1 or 2
  // applies preset 0 but is itself kept.
  void setControllerSetup(int setup);
  int getControllerSetup() const { return m_iControllerSetup; }
  int get_iButtonIDforCharge() const { return m_iButtonIDforCharge; }
  int get_iButtonIDforSneak() const { return m_iButtonIDforSneak; }
  int get_iButtonIDforUse() const { return m_iButtonIDforUse; }
  int get_iButtonIDforScare() const { return m_iButtonIDforScare; }
  int get_iButtonIDforAttack() const { return m_iButtonIDforAttack; }
  int get_iButtonIDforJump() const { return m_iButtonIDforJump; }
  int get_iStickIDforMove() const { return m_iStickIDforMove; }
  int get_iStickIDforCamera() const { return m_iStickIDforCamera; }
  ZVec3 get_vPositionForX() const { return m_vPositionForX; }
  ZVec3 get_vPositionForCircle() const { return m_vPositionForCircle; }
  ZVec3 get_vPositionForSquare() const { return m_vPositionForSquare; }
  ZVec3 get_vPositionForTriangle() const { return m_vPositionForTriangle; }
  // Store the value only.
  void set_iButtonIDforCharge(int id) { m_iButtonIDforCharge = id; }
  void set_iButtonIDforSneak(int id) { m_iButtonIDforSneak = id; }
  void set_iButtonIDforUse(int id) { m_iButtonIDforUse = id; }
  void set_iButtonIDforScare(int id) { m_iButtonIDforScare = id; }
  void set_iButtonIDforAttack(int id) { m_iButtonIDforAttack = id; }
  void set_iButtonIDforJump(int id) { m_iButtonIDforJump = id; }
  void set_iStickIDforMove(int id) { m_iStickIDforMove = id; }
  void set_iStickIDforCamera(int id) { m_iStickIDforCamera = id; }
  void set_vPositionForX(const ZVec3& v) { m_vPositionForX = v; }
  void set_vPositionForCircle(const ZVec3& v) { m_vPositionForCircle = v; }
  void set_vPositionForSquare(const ZVec3& v) { m_vPositionForSquare = v; }
  void set_vPositionForTriangle(const ZVec3& v) { m_vPositionForTriangle = v; }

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
  int m_iButtonIDforCharge;
  int m_iButtonIDforSneak;
  int m_iButtonIDforUse;
  int m_iButtonIDforScare;
  int m_iButtonIDforAttack;
  int m_iButtonIDforJump;
  int m_iStickIDforMove;
  int m_iStickIDforCamera;
  ZVec3 m_vPositionForX;
  ZVec3 m_vPositionForCircle;
  ZVec3 m_vPositionForSquare;
  ZVec3 m_vPositionForTriangle;
  int m_iControllerSetup;

  bool m_bControllerVibration;
  int m_iVolumeSFX;
  int m_iVolumeMusic;
  int m_iVolumeSpeech;
};
