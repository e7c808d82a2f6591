// The hand-over record between the front end, the game and the application
// cycle.
//
// The front end writes the level to load, the entity the level camera
// follows and the camera-collision flag; the game session reads them when it
// starts. When the session ends, whoever ends it (the AI's level-end actions,
// the pause menu, the bonus results, the save screen) writes the end-game
// type, and the application cycle reads it to choose what comes next.
//
// There is one record, the global FE_GameInterface, built by its unit's
// static initialiser and destroyed at program exit. Every accessor is a
// plain field access. Main thread only.
#pragma once
#include "ZString.h"

// How a game session ended; stored in one signed byte.
#if defined(QUIMBLES_OLDER)
// The older builds know no failed ends and no level reset: a game goes back
// to the front end or on to the next level.
enum eEndGameType : signed char {
  eEndGameNone = 0,
  eEndGameFrontEnd = 1,
  eEndGameNextLevel = 2,
  eEndGameSub1 = 3,
  eEndGameSub2 = 4,
  eEndGameSub3 = 5,
  eEndGameSub4 = 6,
  eEndGamePreviouslyPlayedLevel = 7,
};
#else
enum eEndGameType : signed char {
  eEndGameNone = 0,
  eEndGameFrontEnd = 1,
  eEndGameFrontEndFailed = 2,
  eEndGameFrontEndFailed2 = 3,
  eEndGameLevelReset = 4,
  eEndGameNextLevel = 5,
  eEndGameSub1 = 6,
  eEndGameSub2 = 7,
  eEndGameSub3 = 8,
  eEndGameSub4 = 9,
  eEndGamePreviouslyPlayedLevel = 10,
};
#endif
static_assert(sizeof(eEndGameType) == 1, "the end-game type is one signed byte");

class QuimblesFE_GameInterface {
 public:
  // Level 1, following "torvo", camera collision on, no end yet.
  QuimblesFE_GameInterface();
  virtual ~QuimblesFE_GameInterface();
  QuimblesFE_GameInterface(const QuimblesFE_GameInterface&) = delete;
  QuimblesFE_GameInterface& operator=(const QuimblesFE_GameInterface&) = delete;

  // The level number (0 to 24); -1 while the front end is choosing.
  void setLevelToLoad(int level) { m_LevelToLoad = level; }
  int getLevelToLoad() const { return m_LevelToLoad; }

  // The name of the entity the level camera follows; the text is copied.
  void setCharacterToFollow(const char* name) { m_CharacterToFollow = name; }
  ZGString& getCharacterToFollow() { return m_CharacterToFollow; }

  void setCameraCollisionFlag(bool on) { m_bDoLevelCameraCollision = on ? 1 : 0; }
  bool getCameraCollisionFlag() const { return m_bDoLevelCameraCollision != 0; }

  void setEndGameType(eEndGameType type) { m_eEndGameType = type; }
  eEndGameType getEndGameType() const { return m_eEndGameType; }

 private:
  int m_LevelToLoad;
  ZGString m_CharacterToFollow;
  unsigned char m_bDoLevelCameraCollision;
  eEndGameType m_eEndGameType;
};

extern QuimblesFE_GameInterface FE_GameInterface;
