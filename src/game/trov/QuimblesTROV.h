// QuimblesTROV: the game's voice.
//
// It owns the speech-event engine (QTROV) loaded with the speech file
// "SOUND/SPEECH/QUIMBLES.TVX".
//
// The reference build has two speaker channels, each an audio stream:
// DIALOG carries the characters' lines, placed by direction and scaled by
// the speech volume; PA_ANNOUNCER carries announcements, heard as ambience
// (the effects volume). A line starts only through the engine's select
// callback, which streams the chosen sample straight out of the speech file
// (kept open six times, three file objects per channel). While a dialog line
// plays, the music and the announcer are ducked to 0.25 over 1000 ms, and
// restored when it ends; the speaking character's mouth follows the stream's
// markers (phoneme in the marker's channel byte, strength in its value).
//
// The older builds have one speech channel and no stream of their own: a
// line is queued on the AI manager's music stream (its m_MusicHandle), with
// no volume, direction or mouth of its own; its queue item tells whether it
// still plays. The engine can be torn down (unloadData) and loaded again.
//
// Without a sound interface (or, in the older builds, a music stream) every
// operation that needs one does nothing. Main thread only; created once.
#pragma once
#include <cstdint>

#include "GameSound.h"
#include "TROV.h"

class SceneEntity;
class SndLibFileAFS_TROV;

// The engine with the game's clock: the sound interface's milliseconds (0
// without an interface).
class QTROV : public TROV {
 public:
  int getMillisecondTicks() override;
};

// The situations of the game's speech event (its one parameter).
enum e_QUIMP_parm_LEVEL {
  QUIMP_LEVEL_TORVEY_IDLE_DRESKFLOOR = 1,
  QUIMP_LEVEL_TORVEY_IDLE_POSTAL = 2,
  QUIMP_LEVEL_TORVEY_IDLE_MAIN_STREET = 3,
  QUIMP_LEVEL_TORVEY_IDLE_APARTMENT = 4,
  QUIMP_LEVEL_TORVEY_IDLE_GARBAGE_DISPOSAL = 5,
  QUIMP_LEVEL_TORVEY_IDLE_DOOR_VAULT = 6,
  QUIMP_LEVEL_TORVEY_IDLE_BONUS_LEVEL__1 = 7,
  QUIMP_LEVEL_TORVEY_SLIGHTLY_EXCITED = 8,
  QUIMP_LEVEL_TORVEY_EXCITED = 9,
  QUIMP_LEVEL_TORVEY_VERY_EXCITED = 10,
  QUIMP_LEVEL_TORVEY_POST_EXERTION = 11,
  QUIMP_LEVEL_TORVEY_FINISHED_RUNNING = 12,
  QUIMP_LEVEL_TORVEY_HURT = 13,
  QUIMP_LEVEL_TORVEY_FALLEN = 14,
  QUIMP_LEVEL_TORVEY_POST_EATING = 15,
  QUIMP_LEVEL_TORVEY_LAND_AFTER_JUMP = 16,
  QUIMP_LEVEL_TORVEY_CHARGE = 17,
  QUIMP_LEVEL_TORVEY_CALM_ZIB = 18,
  QUIMP_LEVEL_TORVEY_OBJECT_PICKED_UP = 19,
  QUIMP_LEVEL_TORVEY_VXD_ALARM = 20,
  QUIMP_LEVEL_TORVEY_VXD_ESCAPE = 21,
  QUIMP_LEVEL_TORVEY_VXD_CAPTURE = 22,
  QUIMP_LEVEL_TORVEY_IDLE = 23,
  QUIMP_LEVEL_PA_DRESKFLOOR = 24,
  QUIMP_LEVEL_PA_POSTAL_LEVEL = 25,
  QUIMP_LEVEL_PA_MAIN_STREET = 26,
  QUIMP_LEVEL_PA_APARTMENT = 27,
  QUIMP_LEVEL_PA_GARBAGE_DISPOSAL = 28,
  QUIMP_LEVEL_PA_DOOR_VAULT = 29,
  QUIMP_LEVEL_PA_BONUS_LEVEL__1 = 30,
  QUIMP_LEVEL_PA_BONUS_LEVEL__2 = 31,
  QUIMP_LEVEL_PA_BONUS_LEVEL__3 = 32,
  QUIMP_LEVEL_PA_BONUS_LEVEL__4 = 33,
  QUIMP_LEVEL_PA_BASEMENT = 34,
  QUIMP_LEVEL_PA_HIMALAYAS = 35,
  QUIMP_LEVEL_PA_CONSTRUCTION = 36,
  QUIMP_LEVEL_TORVEY_IDLE_BONUS_LEVEL__2 = 37,
  QUIMP_LEVEL_TORVEY_IDLE_BONUS_LEVEL__3 = 38,
  QUIMP_LEVEL_TORVEY_IDLE_BONUS_LEVEL__4 = 39,
  QUIMP_LEVEL_TORVEY_IDLE_BASEMENT = 40,
  QUIMP_LEVEL_TORVEY_IDLE_HIMALAYAS = 41,
  QUIMP_LEVEL_TORVEY_IDLE_CONSTRUCTION = 42,
  QUIMP_LEVEL_VXD001_PATROL_SUMMATION = 43,
  QUIMP_LEVEL_VXD002_CHILD_SIGHTING = 44,
  QUIMP_LEVEL_VXD003_CHASING = 45,
  QUIMP_LEVEL_VXD004_RADIO_CALLS = 46,
  QUIMP_LEVEL_VXD005_CAPTURED = 47,
  QUIMP_LEVEL_VXD007_COPTER_PERIMETER = 48,
  QUIMP_LEVEL_VXD_HELICOPTER_PA = 49,
};

// The game's speech event's parameter record (one word).
struct _QUIMP_QUIMBLES_SPEECH_EVENTS {
  e_QUIMP_parm_LEVEL m_LEVEL;
};

// The speech file's two blocks read and attached to the engine (armed
// before); false, with nothing kept, when the file is missing, of another
// version, or its blocks lie outside it. The caller owns the blocks.
bool readSpeechFile(const char* path, QTROV& trov, uint8_t*& controlData, uint8_t*& sampleTable);

#if defined(QUIMBLES_OLDER)
class QuimblesTROV {
 public:
  static QuimblesTROV* instance();
  // Tests: destroys the player so the next instance() starts afresh.
  static void killInstanceForTest();

  QuimblesTROV();
  ~QuimblesTROV();
  QuimblesTROV(const QuimblesTROV&) = delete;
  QuimblesTROV& operator=(const QuimblesTROV&) = delete;

  // Arms the engine and attaches the speech file (what an earlier load left
  // is unloaded first); false when the file could not be had.
  bool loadData();
  // The engine torn down (game number 1, no events, no callbacks, no data)
  // and both blocks freed.
  void unloadData();
  // Asks the engine for the event's sample on queue 0; the select callback
  // queues it on the music stream.
  void play(int event);
  // Purges the music stream: the line and whatever music is queued with it.
  void stop();
  // The line's queue item status on the music stream (0 queued, 1
  // buffering, 2 playing, 3 stopped or finished, 4 paused, -249 invalid);
  // 0 without a music stream.
  int16_t isPlaying();
  void selectCallback(_t_callBackData* data);

  QTROV& engine() { return m_trov; }
  int itemHandle() const { return m_ItemHandle; }
  bool hasData() const { return m_pTrovControlData != nullptr; }

 private:
  int m_ItemHandle;
  uint8_t* m_pTrovControlData;
  uint8_t* m_pTrovSampleTable;
  QTROV m_trov;

  static QuimblesTROV* m_pMe;
};
#else
class QuimblesTROV {
 public:
  enum e_who { DIALOG = 0, PA_ANNOUNCER = 1, MAX_WHO = 2 };
  static constexpr int MAX_SND_FILES = 3;
  static constexpr unsigned kChunkSize = 16384;
  static constexpr unsigned kChunks = 12;

  struct t_trovStream {
    int streamHandle;
    float fadeDestPercent;
    float fadeStartPercent;
    float fadeCurrentPercent;
    int fadeStartTime;
    int fadeEndTime;
    int8_t curBaseVol;
    uint8_t wasActive;
    GameSound::e_sndType stype;
    SndLibFileAFS_TROV* m_pSndFiles[MAX_SND_FILES];
  };

  // The mouth shapes by phoneme index.
  static const char* const phonemeWaveForms[4];

  static QuimblesTROV* instance();
  // Tests: destroys the player (closing the speech file's handles) so the
  // next instance() starts afresh.
  static void killInstanceForTest();

  QuimblesTROV();
  ~QuimblesTROV();
  QuimblesTROV(const QuimblesTROV&) = delete;
  QuimblesTROV& operator=(const QuimblesTROV&) = delete;

  void log(bool on);
  void play(e_who who, int sampleID, SceneEntity* speaker);
  void triggerEvent(int situation, int volume, int azimuth, SceneEntity* speaker);
  void stop(e_who who);
  bool isPlaying(e_who who);
  void fade(e_who who, double target, int msec);
  void updateSlider(GameSound::e_sndType type);
  void evolve();
  uint8_t getMarkerValue(e_who who, uint8_t* phoneme);
  void resetLips(e_who who);
  void handleLips(e_who who);
  void selectCallback(_t_callBackData* data);
  void registerEvent(int queue, _QUIMP_QUIMBLES_SPEECH_EVENTS* params, TROV* trov);
  bool loadData();

  QTROV& engine() { return m_trov; }
  const t_trovStream& channel(e_who who) const { return m_stream[who]; }
  SceneEntity* speaker(e_who who) const { return m_speakingEntity[who]; }

 private:
  void setStreamVolume(e_who who, int volume);

  uint8_t* m_pTrovControlData;
  uint8_t* m_pTrovSampleTable;
  QTROV m_trov;
  t_trovStream m_stream[MAX_WHO];
  SceneEntity* m_speakingEntity[MAX_WHO];
  int m_fds[MAX_WHO * MAX_SND_FILES];

  static QuimblesTROV* m_pMe;
};
#endif
