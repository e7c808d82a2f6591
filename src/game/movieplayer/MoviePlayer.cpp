// The movie player's driver (see MoviePlayer.h): the player's block, its
// opening and closing around RenderWare, one movie's set-up and tear-down,
// and the choice of random movies.
//
// A movie's life. PlayMovie (the entry) opens the player when it is closed;
// MoviePlayer::PlayMovie raises the calling thread to priority 1, loads the
// movie sound driver on the first movie of the run, clears the GS and sets
// up the field buffers; MoviePlayer::movie opens the file (or the logo in
// its place) and sets up everything (initAll), runs the read loop
// (readMpeg, read.cpp) and tears everything down (termAll); then the GS gets
// the game's double buffer back and the thread its priority.
//
// Sound for the run. The driver's load is tried 600 times on the first
// movie; when it never loads, or the sound's IOP memory cannot be had,
// every movie of the run plays silent.
#include "MoviePlayer.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "HostTrace.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "ZMath.h"
#include "audiodec.h"
#include "disp.h"
#include "eedma.h"
#include "eegs.h"
#include "eekernel.h"
#include "eesdremote.h"
#include "rwsky.h"
#include "util.h"

MoviePlayer* g_pMP = nullptr;
void* g_pMPMemoryOrigin = nullptr;
PLAYBACKMODE g_movieMode = WIDESCREEN;
int isWithAudio = 1;
int controller_val = 0;

namespace {

#ifdef ZRELEASE
const char kSoundDriver[] = "cdrom0:\\IOP\\MODULES\\SDRDRV.IRX";
#else
const char kSoundDriver[] = "host0:iop/modules/SDRDRV.IRX";
#endif
const char kLogoMovie[] = "movies/vulogo.pss";

constexpr int kPlayerPriority = 1;
constexpr int kOpenAttempts = 4000;

// Decoded movies since the program started (printed before each).
int s_movies = 0;
// True until the first movie has loaded the sound driver.
bool s_firstMovie = true;
// The driver never loaded or the sound's IOP memory could not be had:
// every movie of the run plays silent.
bool s_silentRun = false;

int startThread(void (*entry)(void*), void* arg, uint8_t* stack, int stackSize) {
  ThreadParam param = {};
  param.entry = entry;
  param.stack = stack;
  param.stackSize = stackSize;
  param.initPriority = kPlayerPriority;
  const int id = CreateThread(&param);
  if (id > 0) StartThread(id, arg);
  return id;
}

}  // namespace

bool moviePlayerOpen() { return g_pMP != nullptr; }

int beginMovie(PLAYBACKMODE mode) {
  host::traceCall("beginMovie", "%d", static_cast<int>(mode));
  g_movieMode = mode;
  if (g_pMP) return 0;
  SRBMemory::hintXLMA(5);
  uint8_t* origin = SRB_NEW uint8_t[kMoviePlayerRequest];
  std::memset(origin, 0, kMoviePlayerRequest);
  g_pMPMemoryOrigin = origin;
  const uintptr_t aligned = (reinterpret_cast<uintptr_t>(origin) + 63) & ~uintptr_t{63};
  g_pMP = new (reinterpret_cast<void*>(aligned)) MoviePlayer;
  if (RpSkySuspend()) {
    ZCore::dprintf("Suspended RenderWare.\n");
    sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FRAME);
    return 0;
  }
  ZCore::dprintf("Failed to Suspend RenderWare!\n");
  // The kit still runs: the player does not open (the GS stays the kit's).
  delete[] origin;
  g_pMP = nullptr;
  g_pMPMemoryOrigin = nullptr;
  return 1;
}

void endMovie() {
  host::traceCall("endMovie");
  if (RpSkyResume() == 0)
    ZCore::dprintf("Resuming RenderWare.\n");
  else
    ZCore::dprintf("Failed to resume RenderWare!!!\n");
  if (g_pMP) {
    delete[] static_cast<uint8_t*>(g_pMPMemoryOrigin);
    g_pMPMemoryOrigin = nullptr;
    g_pMP = nullptr;
  }
}

int PlayMovie(const char* path, bool silent) {
  if (silent) isWithAudio = 0;
  host::traceCall("PlayMovie", "\"%s\", %d", path ? path : "", silent ? 1 : 0);
  const bool opened = g_pMP == nullptr;
  if (opened) beginMovie(g_movieMode);
  // A player that could not open plays nothing (its line is printed).
  if (g_pMP) {
    g_pMP->PlayMovie(path ? path : "");
    if (opened) endMovie();
  }
  isWithAudio = 1;
  return 0;
}

int MoviePlayer::PlayMovie(const char* name) {
  const int previous = ChangeThreadPriority(GetThreadId(), kPlayerPriority);
  if (s_firstMovie) {
    s_firstMovie = false;
    if (!loadModule(kSoundDriver)) s_silentRun = true;
  }
  if (s_silentRun) isWithAudio = 0;
  clearGsMem(0, 0, 0, MAX_WIDTH, MAX_HEIGHT);
  sceGsSetDefDBuff(&mpegdb, SCE_GS_PSMCT32, MAX_WIDTH, MAX_HEIGHT / 2, SCE_GS_ZNOUSE, 0, SCE_GS_NOCLEAR);
  movie(name);
  sceGsSetDefDBuff(&mpegdb, SCE_GS_PSMCT16S, 512, 448, SCE_GS_ZNOUSE, SCE_GS_PSMZ16S, SCE_GS_NOCLEAR);
  if (previous >= 0) ChangeThreadPriority(GetThreadId(), previous);
  EnableIntc(INTC_VBLANK_S);
  return 0;
}

int MoviePlayer::movie(const char* name) {
  ZCore::dprintf("================== decode MPEG2 =========== %d =========\n", s_movies);
  ++s_movies;
  if (!initAll(name) && !initAll(kLogoMovie)) return controller_val;  // nothing to play
  readMpeg(&videoDec, &readBuf, &infile);
  termAll();
  return controller_val;
}

bool MoviePlayer::initAll(const char* name) {
  // Errors that can pass (the drive not ready, a read error) are tried
  // again; a file the device reports absent is not.
  for (int attempt = 1;; ++attempt) {
    if (strFileOpen(&infile, name)) break;
    ZCore::dprintf("Can't Open file %s\n", name);
    if (strFileWasAbsent() || attempt >= kOpenAttempts) return false;
  }
  *eeRegister(D_CTRL) = *eeRegister(D_CTRL) | 3;  // DMA on, cycle stealing
  *eeRegister(D_STAT) = 1u << 2;                  // channel 2's end cleared

  readBufCreate(&readBuf);
  sceMpegInit();
  if (!videoDecCreate(&videoDec, mpegWork, sizeof mpegWork, viBufData, viBufTag, N_VIBUF, timeStamp, N_VIBUF_TS)) {
    // Without a decoder nothing can play.
    ErrMessage("sceMpegCreate() failed");
    strFileClose(&infile);
    return false;
  }
  sceSdRemoteInit();
  if (!audioDecCreate(&audioDec, audioBuff, AUDIO_BUFF_SIZE, AU_IOP_BUFF_SIZE)) {
    s_silentRun = true;
    isWithAudio = 0;
  }
  videoDecSetStream(&videoDec, sceMpegStrM2V, 0, videoCallback, &readBuf);
  if (isWithAudio == 1) videoDecSetStream(&videoDec, sceMpegStrPCM, 0, pcmCallback, &readBuf);
  voBufCreate(&voBuf, voBufData, voBufTag, 2);

  defaultTh = startThread(defMain, nullptr, defStack, DEF_STACK_SIZE);
  videoDecTh = startThread(videoDecMain, &videoDec, videoDecStack, VIDEODEC_STACK_SIZE);

  videoDec.hid_vblank = AddIntcHandler(INTC_VBLANK_S, vblankHandler, -1);
  EnableIntc(INTC_VBLANK_S);
  videoDec.hid_endimage = AddDmacHandler(2, handler_endimage, 0);
  EnableDmac(2);
  return true;
}

void MoviePlayer::termAll() {
  readBufDelete(&readBuf);
  voBufDelete(&voBuf);
  TerminateThread(videoDecTh);
  DeleteThread(videoDecTh);
  TerminateThread(defaultTh);
  DeleteThread(defaultTh);
  DisableDmac(2);
  RemoveDmacHandler(2, videoDec.hid_endimage);
  DisableIntc(INTC_VBLANK_S);
  RemoveIntcHandler(INTC_VBLANK_S, videoDec.hid_vblank);
  videoDecDelete(&videoDec);
  audioDecDelete(&audioDec);
  strFileClose(&infile);
}

void defMain(void*) {
  for (;;) switchThread();
}

bool isAudioOK() { return isWithAudio == 0 || audioDecIsPreset(&audioDec); }

void proceedAudio() {
  if (isWithAudio) audioDecSendToIOP(&audioDec);
}

// ---- the choice of movies ----------------------------------------------------------------

const char g_randomMoviePaths[kRandomMovies][kRandomPathField] = {
    "movies/teaser.pss",   "movies/dreskflr.pss", "movies/meetzib.pss",  "movies/wimb.pss",
    "movies/sushi.pss",    "movies/plestor.pss",  "movies/torvoapt.pss", "movies/lobby.pss",
    "movies/plstlair.pss", "movies/torvotra.pss", "movies/banish.pss",   "movies/fight.pss",
    "movies/vault1.pss",   "movies/vusk.pss",     "movies/vault2.pss",   "movies/vault4.pss",
    "movies/ending.pss",   "movies/vault3.pss",   "movies/musical.pss",  "movies/slumber.pss",
    "movies/trainer1.pss", "movies/trainer2.pss", "movies/trainer3.pss", "movies/trailer.pss",
};
const char g_randomDemoPaths[kRandomDemos][kRandomPathField] = {
    "demos/torvoapt.pss",
    "demos/dreskflr.pss",
    "demos/doorvlt.pss",
    "demos/himilaya.pss",
};
int g_randomMovieCounters[kRandomMovies] = {2, 2};
int g_randomDemoCounters[kRandomDemos] = {2, 2, 2, 2};

namespace {

constexpr uint32_t kCoinsForExtras = 700;

// The level each of entries 2 to 16 waits for, and whether it needs the
// level complete (true) or its two logo halves (false).
struct Unlock {
  int level;
  bool complete;
};
constexpr Unlock kUnlocks[15] = {{1, true},  {1, false},  {3, true},  {3, false},  {5, true},
                                 {5, false}, {8, true},   {8, false}, {11, true}, {11, false},
                                 {12, true}, {12, false}, {13, true}, {13, false}, {19, true}};

}  // namespace

bool isRandomMovieUnlocked(int i) {
  if (i < 0 || i >= kRandomMovies) return false;
  if (i == 0 || i == 1 || i == 23) return true;
  SRBMemcard* card = SRBMemcard::instance();
  if (i >= 17) return card->getTotalCoins() >= kCoinsForExtras;
  const Unlock& u = kUnlocks[i - 2];
  return u.complete ? card->isLevelComplete(u.level) != 0 : card->isLogoMovieUnlocked(u.level);
}

void PlayRandomUnlockedMovie() {
  int r;
  do {
    r = ZRandInt() % kRandomMovies;
  } while (!isRandomMovieUnlocked(r) || g_randomMovieCounters[r] < 2);
  for (int& c : g_randomMovieCounters) ++c;
  g_randomMovieCounters[r] = 0;
  PlayMovie(g_randomMoviePaths[r], false);
}

void PlayRandomDemo() {
  if (ZRandInt() % 2 == 0) {
    PlayRandomUnlockedMovie();
    return;
  }
  int d;
  do {
    d = ZRandInt() % kRandomDemos;
  } while (g_randomDemoCounters[d] < 2);
  for (int& c : g_randomDemoCounters) ++c;
  g_randomDemoCounters[d] = 0;
  PlayMovie(g_randomDemoPaths[d], false);
}

void moviePlayerResetForTest() {
  s_movies = 0;
  s_firstMovie = true;
  s_silentRun = false;
  isWithAudio = 1;
  controller_val = 0;
  g_movieMode = WIDESCREEN;
  for (int i = 0; i < kRandomMovies; ++i) g_randomMovieCounters[i] = i < 2 ? 2 : 0;
  for (int& c : g_randomDemoCounters) c = 2;
  g_adIopBuff = 0;
  g_adIopZero = 0;
  g_iopBuff = 0;
}
