// The application's start-up of sound: what QuimblesApplication::run does
// for sound once, after the asynchronous file system has started and before
// any screen or level.
//
// In order: GameSound::init (the two IOP modules, the game's sound interface,
// the audio library), the AI's music stream (CAIManager::InitMusic), the
// speech player (QuimblesTROV::instance); then, when the sound interface
// exists, the front end's bank "frontend/FrontEnd.bnk" is loaded into
// FE_SoundBankHandle in read chunks of 20480 bytes with no file object of its
// own, the interface being updated until its load has ended (the disc's
// operations allowed to finish between updates).
//
// The rest of the game's sound runs where the game runs it: the level's
// sound package at the session's "SWAD read" (GameSound::loadLevelWad), the
// AI's frame steps the music and the speech player (CAIManager::Evolve or
// EvolveFadeOut), GameSound::gameFrame ends every in-game frame after
// mainloop, and the session's teardown frees the level's sound with the AI
// (CAIManager::FreeAI).
//
// Main thread only, but for waitForFileOperations, which the program's
// vertical blanks also call on the thread that runs them.
#pragma once

namespace QuimblesGameSound {

// Interface updates startUp spends at most on the front end's bank: the
// load ends long before unless its reads never come back.
constexpr int kFrontEndBankUpdates = 2000000;
// Polls, 50 microseconds apart, that waitForFileOperations spends at most
// on one busy operation (one second).
constexpr int kFileOperationPolls = 20000;

// Waits (real time, bounded) until no operation of the asynchronous file
// system is busy. The bank loader counts the updates that find its read
// still busy and gives the load up after a bounded number; on the host a
// tight loop of updates outruns the disc thread, so startUp lets the disc
// finish between updates. It returns at once while a more urgent priority's
// shared processor holds the disc thread (during a movie), since no
// operation can end then.
void waitForFileOperations();

// The start-up above. False when GameSound::init failed (no interface; the
// bank is not loaded and FE_SoundBankHandle stays -1) or when the bank's load
// did not start or did not end well (reported as "err == SNDLIB_ErrOK").
bool startUp();

}  // namespace QuimblesGameSound
