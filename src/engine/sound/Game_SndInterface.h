// Game_SndInterface: the sound interface the game gives the audio library:
// the console interface whose files (banks, streams) are read through the
// asynchronous file system.
//
// instance() answers the registered interface and, while none is
// registered, makes and registers a Game_SndInterface, so the sound front
// end's init (the first caller) registers the game's for the whole run.
// Once init has failed and destroyed it (refuseInstance), instance() makes
// no new one: every caller then sees "no interface" (null) and does
// nothing, instead of filling a command link nobody sends.
//
// Main thread only.
#pragma once
#include "SndInterface.h"

class Game_SndInterface : public ZAudio::SndInterface {
 public:
  static ZAudio::SndInterface_Base* instance();
  // From now on instance() answers only the registered interface (null).
  static void refuseInstance();
  // Tests: instance() may make an interface again.
  static void allowInstanceForTest();

  Game_SndInterface();
  ~Game_SndInterface() override;

  // A new SndLibFileAFS; the library owns it.
  ZAudio::SndLibFile* allocateFileHandle() override;
};
