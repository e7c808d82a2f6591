// Level: the run-time level, one object per loaded level, reached
// everywhere through the static Level::instance().
//
// This is the level's identity: the current-level pointer and the name that
// file paths of the level use (its zone collision and texture folders).
// The game's own level class derives from it and is made by the game's
// component factory; the level loader makes it current with setInstance.
//
// Main thread only.
#pragma once
#include "ZString.h"

class Level {
 public:
  Level();
  // Clears the current-level pointer when this level is the current one.
  virtual ~Level();
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  // The current level; when there is none, a plain Level is made current
  // (tracked new). Never null.
  static Level* instance();
  // Deletes the current level (unless it is `level`) and makes `level`
  // current.
  static void setInstance(Level* level);
  // Deletes the current level; false when there was none.
  static bool killInstance();

  // Stores the name in lower case. A name longer than 31 characters is
  // refused with a message and the name stays as it was.
  void setName(const ZString& name);
  const ZString& getName() const { return m_name; }

 private:
  ZSizedString<32> m_name;

  static Level* m_pInstance;
};
