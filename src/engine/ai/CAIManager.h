// CAIManager: the AI manager's sound and music side, as far as the sound
// front end and the speech player need it now, and the HUD values the
// health figure reads (HUD_DATA, GetHealth).
//
// Here: the timed fade record soundFadeType; the music stream made once at
// start-up (InitMusic, 16384-byte chunks, 12 chunks, looping, priorities 60
// and 40, needy at 49 percent) with the level reverb (DoEffect); the music
// start's file branch (StartMusicFile: the file and its start volume are
// arguments until the AI's tables give them); FadeMusic, MonitorMusic,
// StopMusic and UpdateSoundSlider; and PauseSound, ResumeSound and
// GetDebugNumSoundSlotsUsed over the 48 positional-sound slots, which stay
// empty until the AI's sound tables fill them. The AI issues complete the
// class (tables, states, ambience, positional sounds) in place.
//
// The frame and the level's end, as far as sound reaches into them: Evolve
// (once per game frame) and EvolveFadeOut (instead, during the closing
// fades) step the music fade and the speech player; FreeAI frees the
// level's sound memory (FreeSoundMem): positional sounds and music stopped,
// the banks of the sound tables removed, the music stream drained, both
// speech channels stopped, the level's sound package unloaded and the
// level's reverb set back.
//
// Every operation reaches the audio library through
// Game_SndInterface::instance and does nothing without an interface, except
// the member resets of InitMusic and StopMusic. Fades run on the library's
// millisecond clock. Main thread only.
#pragma once
#include <cstdint>

#include "GameSound.h"
#include "SndTypes.h"
#include "ZVec3.h"

class SceneEntity;

// A timed fade of a volume fraction (0.0-1.0); idle when both times are -1.
struct soundFadeType {
  float m_currentPercent;
  int m_endTime;
  float m_destPercent;
  float m_startPercent;
  int m_startTime;

  soundFadeType() { reset(); }
  // Idle, all three fractions 1.0.
  void reset();
  // Fades from the current fraction to dest over duration ms (0 or less
  // counts as 1, reported; dest is kept within 0..1, reported).
  void start(float dest, int now, int duration);
  // The fraction at now (only while fading); never ends the fade.
  void update(int now);
  bool isFading() const { return m_startTime >= 0; }
  // The fraction becomes the destination; idle.
  void end();
};

// A designer sound description (SNDDES.txt), ten signed 16-bit fields.
struct SOUND_DESCRIPTION_TABLE {
  int16_t Entity;
  int16_t Music_ID;
  int16_t Ambient_ID;
  int16_t Sound_ID_Start;
  int16_t Volume_Start;
  int16_t Sound_ID_End;
  int16_t Volume_End;
  int16_t Sound_Type;
  int16_t Inner_Radius;
  int16_t Outer_Radius;
};

// One positional-sound slot.
struct SOUND_OBJECT {
  char Enable;
  char Status;
  int Handle;
  int Bank;
  int Sound;
  SOUND_DESCRIPTION_TABLE* sd;
  SceneEntity* Entity;
  ZVec3 Pos;
  short MaxVolume;
  short Azimuth;
  short Volume;
  float Dist;
};

// The AI's values for the HUD: the counts it shows and the alarm. The
// detection tests set Siren; the HUD manager sets Scares and Canisters to 5
// when it starts their awards.
struct HUD_DATA {
  int16_t Screams;
  int16_t Health;
  int16_t Lives;
  int16_t Canisters;
  int16_t Scares;
  int16_t Siren;
};

class CAIManager {
 public:
  static constexpr int MAX_SOUNDS = 48;
  static constexpr int kMusicChunkSize = 16384;
  static constexpr int kMusicChunks = 12;

  static CAIManager* instance();

  CAIManager();
  ~CAIManager();
  CAIManager(const CAIManager&) = delete;
  CAIManager& operator=(const CAIManager&) = delete;

  // Once at start-up, before any level.
  void InitMusic();
  // Effect slot 0: type already set changes only the mix; otherwise the
  // effect is replaced (type 0 removes it).
  void DoEffect(int type, int mix);
  // Starts the level music: the file (relative to "SOUND/") looping on the
  // music stream at the designer volume 0-127.
  void StartMusicFile(const char* file, int volumeStart);
  void StopMusic();
  // Fades the music to fraction over ms; ignored while no music plays.
  void FadeMusic(double fraction, int ms);
  // Once per AI frame: steps a running music fade.
  void MonitorMusic();
  // The game frame's AI step, and the one that replaces it while the level
  // fades out (fade modes 2 and 4): the monitors that exist (the music
  // fade), then the speech player's frame (QuimblesTROV::evolve).
  void Evolve();
  void EvolveFadeOut();
  // The level's end (the game session's teardown): frees the level's AI
  // memory; now its sound memory.
  void FreeAI();
  void FreeSoundMem();
  // Stops every sound event of the library and releases every slot in use.
  void StopAllSounds();
  void UpdateSoundSlider(GameSound::e_sndType t);
  void PauseSound();
  void ResumeSound();
  int GetDebugNumSoundSlotsUsed() const { return m_debugNumSoundSlotsUsed; }
  // The player's health from the HUD values (the health figure shows one
  // tooth per point).
  int GetHealth() const { return m_HUD.Health; }

  // Tests: back to the state of construction.
  void resetForTest();

  int m_MusicHandle;
  bool m_musicActive;
  int m_lastPlayingMusicVol;
  int m_musicPitch;
  soundFadeType m_musicFade;
  soundFadeType m_soundFade;
  int m_EffectType;
  SOUND_OBJECT m_PlayingSounds[MAX_SOUNDS];
  int m_debugNumSoundSlotsUsed;
  // One bank handle per SNDBNKS.txt row (null until the tables load them).
  int* m_BankHandle;
  int m_numBankHandles;
  ZAudio::_PlayOptions m_MyPO;
  // The HUD values; all 0 at construction.
  HUD_DATA m_HUD;
};
