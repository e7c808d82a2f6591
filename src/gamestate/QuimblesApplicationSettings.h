// QuimblesApplicationSettings: the player's options while the game runs.
//
// The single object holds what the player chooses: the screen position
// (offsets from the picture's origin), the controller preset (action
// buttons, sticks and the HUD's face-button icon positions), the music,
// effects and speech volumes (0-100, 100 at start), stereo or mono, and pad
// vibration. The sound front end scales every played volume by the volumes,
// the pad controller asks the vibration switch before it drives the motors,
// the cameras, the AI's button events and the HUD read the preset.
//
// The saved game. Every setter of an option that the saved game holds also
// writes the option into the in-memory saved record of the memory-card
// service (SRBMemcard, savedgamedata: SoundVolumeMusic, SoundVolumeSFX,
// SoundVolumeSpeech, iScreenOffsetX, iScreenOffsetY, iControllerSetup,
// bAudioStereo, m_bControllerVibration), so that saving the game stores the
// options; updateFromMC applies a loaded record's options, updateToMC copies
// all options into the record. The application makes the memory-card
// service before the settings; while no service exists (tools and tests
// that need no card) the setters only store the option.
//
// The option screens edit the options in place: getVolumeMusic and the
// other library-style getters give the field itself, whose address a menu
// item keeps; readers take it as a value.
//
// The sound system. The volumes' setters tell the sound system to re-apply
// a changed volume to what plays (GameSound::updateSlider). The sound system
// lies above this layer, so it installs its listener when the program starts
// (setVolumeListener, from GameSound.cpp); each volume setter stores the
// volume, then calls the listener with the sound types of that volume, then
// writes the saved copy: music kSoundFEMusic; effects kSoundSFX, then
// kSoundAmbience; speech kSoundSpeech. No other setter calls it, and without
// a listener nothing is told.
//
// The screen position. MoveScreen moves the picture: the offsets are kept
// within -60..60 (x) and -30..30 (y) and written into the display-register
// images of the console driver (platform/rw's sweDb and tcaaDisp): the
// horizontal field 638 + x in the two double-buffer images and 636 + x in
// the two anti-aliased ones, the vertical field 50 + y in all four.
//
// Main thread only.
#pragma once

#include "ZVec3.h"

class QuimblesApplicationSettings {
 public:
  static constexpr int kNumControllerSetups = 3;
  // Screen offset limits and the display's origin in its register fields.
  static constexpr int kMaxXOffset = 60;
  static constexpr int kMaxYOffset = 30;
  static constexpr int kDisplayX = 638;
  static constexpr int kDisplayXAntiAliased = 636;
  static constexpr int kDisplayY = 50;

  // Created on the first call and never destroyed.
  static QuimblesApplicationSettings* instance();

  // Offsets 0, volumes 100, stereo and vibration on; preset 0 applied.
  QuimblesApplicationSettings();
  virtual ~QuimblesApplicationSettings();
  QuimblesApplicationSettings(const QuimblesApplicationSettings&) = delete;
  QuimblesApplicationSettings& operator=(const QuimblesApplicationSettings&) = delete;

  // ---- controller presets ----
  // Stores the number and applies its preset; a number other than 1 or 2
  // applies preset 0 but is itself kept (and saved).
  void setControllerSetup(int setup);
  int& getControllerSetup() { return m_iControllerSetup; }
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
  // Store the value only (nothing is saved).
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

  // ---- vibration ----
  // Whether the pads may vibrate. Motors already running are not touched by
  // the setter.
  bool& getControllerVibration() { return m_bControllerVibration; }
  bool getControllerVibration() const { return m_bControllerVibration; }
  void setControllerVibration(bool on);

  // ---- sound ----
  // The sound types the volume listener is told (GameSound::e_sndType's
  // values).
  enum SoundType {
    kSoundSFX = 0,
    kSoundAmbience = 1,
    kSoundFEMusic = 3,
    kSoundSpeech = 4,
  };
  typedef void (*VolumeListener)(int soundType);
  // Installed once when the program starts (null: nobody is told); main
  // thread only. The listener must not set a volume itself.
  static void setVolumeListener(VolumeListener listener) { s_volumeListener = listener; }
  static VolumeListener volumeListener() { return s_volumeListener; }
  // The volumes in percent; a setter keeps a value within 0..100 and tells
  // the listener (see above), which re-applies the volume to what plays.
  int& getVolumeMusic() { return m_iMusicVolume; }
  int& getVolumeSFX() { return m_iSFXVolume; }
  int& getVolumeSpeech() { return m_iSpeechVolume; }
  int getVolumeMusic() const { return m_iMusicVolume; }
  int getVolumeSFX() const { return m_iSFXVolume; }
  int getVolumeSpeech() const { return m_iSpeechVolume; }
  void setVolumeMusic(int volume);
  void setVolumeSFX(int volume);
  void setVolumeSpeech(int volume);
  // Stereo (true) or mono; nothing but the saved game reads it.
  bool& getAudioStereo() { return m_bAudioStereo; }
  bool getAudioStereo() const { return m_bAudioStereo; }
  void setAudioStereo(bool stereo);

  // ---- the screen position ----
  int get_iX_offset() const { return m_iX_offset; }
  int get_iY_offset() const { return m_iY_offset; }
  // Adds to the offsets, keeps them within their limits, writes the display
  // registers and the saved offsets; false when an offset had to be limited.
  bool MoveScreen(int dx, int dy);
  // Both offsets set, then MoveScreen(0, 0).
  void setScreenOffset(int x, int y);
  // Both offsets 0, then MoveScreen(0, 0).
  void resetScreenPosition();

  // ---- the saved game ----
  // The defaults (offsets 0, volumes 100, stereo on, preset 0, vibration
  // on), written into the saved record and applied (updateToMC, then
  // updateFromMC).
  void Reset();
  // Applies the saved record's options, in this order: the three volumes
  // (each truncated to a whole number; a value below 0 or not a number
  // gives 0, one above 100 gives 100), the offsets, the preset (one outside
  // 0..2 applies as 0), stereo, vibration (any byte but 0 is on), then
  // MoveScreen(0, 0). Nothing without a memory-card service.
  void updateFromMC();
  // Copies every option into the saved record (volumes as floats).
  void updateToMC();

 private:
  int m_iX_offset;
  int m_iY_offset;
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
  int m_iMusicVolume;
  int m_iSFXVolume;
  int m_iSpeechVolume;
  bool m_bAudioStereo;
  int m_iControllerSetup;
  bool m_bControllerVibration;

  static VolumeListener s_volumeListener;
};
