// GameSound: the game's one entry to sound.
//
// init (once, at start-up) loads the two IOP modules, registers the game's
// sound interface and starts the audio library; gameFrame (once a frame,
// from every frame loop) services the library, which sends at most one batch
// of commands to the audio module; scaleVol turns a designer volume (0-127)
// into a played one by the player's settings; pause and unpause hold and
// restart every sequence, stream, AI sound and sound event; loadLevelWad
// reads the level's sound package ("LEVELS/<level>/<level>.sad"), hands its
// banks to the library and copies its IOP files (".zm", ".zs", ".xfo") into
// IOP memory, keeping only the package's directory; searchWadsForFile hands
// one of those over to its caller (the AI), and unloadLevelWad frees what
// nobody took.
//
// Before init, and after a failed one, m_pSi is null and gameFrame, pause,
// unpause and updateSlider do nothing; no bank is loaded from a package.
//
// Checks of ours (beyond the package format's rules): a package whose
// directory or names leave the file is refused; a file whose data leaves the
// package is skipped; a bank is recorded only once its load has ended well;
// a failed copy to IOP memory frees that memory and records nothing; a short
// read of the package fails the load.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "SndTypes.h"
#include "SndWad.h"

namespace ZAudio {
class SndInterface_Base;
}

class GameSound {
 public:
  enum e_sndType {
    SNDTYPE_SFX = 0,
    SNDTYPE_AMBIENCE = 1,
    SNDTYPE_MUSIC = 2,
    SNDTYPE_FE_MUSIC = 3,
    SNDTYPE_SPEECH = 4,
    SNDTYPE_MOVIE = 5,
  };

  // Attempts per IOP module load, one vertical blank apart, before init
  // gives up.
  static constexpr int kModuleLoadTries = 300;
  // The chunk size of banks loaded from the package.
  static constexpr unsigned kWadBankChunk = 51200;

  static GameSound* instance();

  GameSound();
  ~GameSound();
  GameSound(const GameSound&) = delete;
  GameSound& operator=(const GameSound&) = delete;

  bool init();
  void gameFrame();
  // The played volume of vol (0-127) for a sound of type t.
  static int scaleVol(e_sndType t, int vol);
  // Re-applies the player's volume of type t to what plays (the AI's music,
  // the speech player's streams). The player settings' volume setters call
  // it (through their volume listener, installed by this class's .cpp).
  void updateSlider(e_sndType t);
  void pause();
  void unpause();

  bool loadLevelWad(const char* level);
  // The package file read whole into a new buffer (80 bytes larger, the
  // data from its first 64-byte boundary); null when it cannot be opened or
  // read whole. sizeOut, when given, receives the file's size.
  uint8_t* loadWadFile(const char* level, uint32_t* sizeOut = nullptr);
  void unloadLevelWad();
  // The file's run-time reference (IOP address or bank handle), handed over
  // to the caller; 0 with a warning when the file is not in the package or
  // has been handed over already.
  unsigned searchWadsForFile(const char* name, int* size);
  // The game's own copy of EE memory to IOP memory (src 64-byte aligned,
  // size a multiple of 16): wait 0 returns the transfer id, wait 1 waits and
  // returns 1 (0 when not queued), any other value returns 1 or 0 at once.
  static unsigned transToIOP(uint8_t* src, uint8_t* dst, unsigned size, unsigned wait);

  ZAudio::SndInterface_Base* getInterface() const { return m_pSi; }
  bool isInitialized() const { return m_initialized != 0; }
  // The most voices the frame statistics have seen (development builds).
  int getMaxVoicesUsed() const { return m_maxVoicesUsed; }
  const SndWad& getLevelWad() const { return m_levelWad; }
  // Tests: back to the state before init (the interface is not touched).
  void resetForTest();

 private:
  ZAudio::SndInterface_Base* m_pSi;
  uint8_t m_initialized;
  int m_dumpSPURequest;
  int m_debugMenuInitted;
  int m_numVoicesInUse;
  int m_maxVoicesUsed;
  ZAudio::_profile m_profile;
  int m_trovLogging;
  SndWad m_levelWad;
  uint8_t* m_pLevelWadData;
};
