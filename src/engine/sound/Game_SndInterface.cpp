#include "Game_SndInterface.h"

#include "SRBMemory.h"
#include "SndLibFileAFS.h"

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

ZAudio::SndLibFile* Game_SndInterface::allocateFileHandle() { return SRB_NEW SndLibFileAFS; }
