#include "Game_SndInterface.h"

#include "SRBMemory.h"
#include "SndLibFileAFS.h"
#if defined(QUIMBLES_OLDER)
#include "SndLibFileSonyPS2.h"
#endif

namespace {
bool s_refused = false;
}  // namespace

ZAudio::SndInterface_Base* Game_SndInterface::instance() {
  if (!SndInterface_Base::instance() && !s_refused) registerInstance(SRB_NEW Game_SndInterface);
  return SndInterface_Base::instance();
}

void Game_SndInterface::refuseInstance() { s_refused = true; }
void Game_SndInterface::allowInstanceForTest() { s_refused = false; }

Game_SndInterface::Game_SndInterface() {}
Game_SndInterface::~Game_SndInterface() {}

// The older builds read through the console's file I/O; the reference build
// through the asynchronous file system.
ZAudio::SndLibFile* Game_SndInterface::allocateFileHandle() {
#if defined(QUIMBLES_OLDER)
  return SRB_NEW SndLibFileSonyPS2;
#else
  return SRB_NEW SndLibFileAFS;
#endif
}
