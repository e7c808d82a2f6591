// The movie player's entry points and its driver.
//
// The player is open between beginMovie and endMovie: RenderWare's console
// driver is suspended, the GS belongs to the player, and one block of
// 5,246,336 bytes from the memory manager (hint 5: the large-block store's
// temporary buffer on a consumer console) holds every buffer of the player.
// PlayMovie plays one movie ("movies/<name>.pss", "extras/<name>.pss",
// "demos/<name>.pss") synchronously and opens and closes the player around
// it when it is closed; PlayRandomDemo and PlayRandomUnlockedMovie choose
// what to play. A movie that cannot be opened is replaced by the logo movie
// "movies/vulogo.pss"; the caller learns nothing of how a movie ended.
//
// While a movie plays, the calling thread runs at priority 1 with the
// player's decode thread and default thread, all three sharing the processor
// by explicit yields (switchThread); the calling thread reads and
// demultiplexes the file (readMpeg), the decode thread decodes (videodec.h),
// two interrupt handlers show the pictures (disp.h), and the movie's sound
// goes through the IOP's movie sound driver (audiodec.h).
//
// Main thread only.
#pragma once
#include <cstdint>

#include "defs.h"
#include "readbuf.h"
#include "strfile.h"
#include "vibuf.h"
#include "videodec.h"
#include "vobuf.h"

// How each picture is placed on the screen.
enum PLAYBACKMODE : uint8_t {
  FULLSCREEN = 0,
  WIDESCREEN = 1,
  ACTUALSIZE = 2,
};

// The player's buffer block: every buffer of the player, DMA buffers on
// 64-byte boundaries; allocated by beginMovie, cleared to 0.
class MoviePlayer {
 public:
  alignas(64) VoData voBufData[2];
  alignas(64) VoTag voBufTag[2];
  alignas(64) uint64_t viBufTag[2 * N_VIBUF_TAGS];
  alignas(64) uint8_t mpegWork[MPEG_WORK_SIZE];
  alignas(64) uint8_t defStack[DEF_STACK_SIZE];
  alignas(64) uint8_t viBufData[N_VIBUF * VIBUF_BLOCK_SIZE];
  alignas(64) ReadBuf readBuf;
  alignas(64) uint8_t audioBuff[AUDIO_BUFF_SIZE];
  alignas(64) uint8_t videoDecStack[VIDEODEC_STACK_SIZE];
  alignas(64) TimeStamp timeStamp[N_VIBUF_TS];
  int videoDecTh;
  int defaultTh;
  StrFile infile;

  // One movie: steps 1 to 6 of its life (the thread's priority, the sound
  // driver on the first movie, the GS, the movie, the GS back). Always 0.
  int PlayMovie(const char* name);
  // Counts and prints the movie, plays it (or the logo in its place);
  // returns controller_val.
  int movie(const char* name);
  // Set-up: the file opened, the rings, the decoders, the threads and the
  // interrupt handlers. False when the file cannot be opened (nothing else
  // is set up then).
  bool initAll(const char* name);
  void termAll();
};

constexpr int kMoviePlayerSize = 5246272;
constexpr int kMoviePlayerRequest = kMoviePlayerSize + 64;
static_assert(sizeof(MoviePlayer) == kMoviePlayerSize, "the player's block");
static_assert(sizeof(ReadBuf) == 327692 && sizeof(StrFile) == 48, "the block's members");

// The player's block (64-byte aligned), null while the player is closed.
extern MoviePlayer* g_pMP;
// The address the memory manager returned for it (freed by endMovie).
extern void* g_pMPMemoryOrigin;
// The mode given to the last beginMovie; WIDESCREEN at start.
extern PLAYBACKMODE g_movieMode;
// 1 when the next movie plays its sound; PlayMovie's silent flag clears it
// for that movie only.
extern int isWithAudio;
// The first pad's buttons as the read loop last read them (bit set =
// pressed).
extern int controller_val;

// Opens the player: stores the mode; nothing more when it is open already
// (0). Else takes the block, suspends RenderWare and resets the GS:
// "Suspended RenderWare.\n" and 0; when RenderWare cannot be suspended,
// "Failed to Suspend RenderWare!\n", the block given back and the player left
// closed (the GS is never reset under a running kit), 1.
int beginMovie(PLAYBACKMODE mode);
// Resumes RenderWare ("Resuming RenderWare.\n", or "Failed to resume
// RenderWare!!!\n") and gives the block back (the player closes).
void endMovie();
// Plays one movie; opens the player with g_movieMode and closes it again
// when it was closed (a player that cannot be opened plays nothing). Always 0.
int PlayMovie(const char* path, bool silent);
// The attract sequence: with even chance a gallery movie the player has
// unlocked, otherwise one of four demo recordings; never one of the last two
// gallery picks, nor of the last two demo picks.
void PlayRandomDemo();
// A random unlocked gallery movie, not one of the last two picks.
void PlayRandomUnlockedMovie();
// Whether the player is open.
bool moviePlayerOpen();

// The read-and-demultiplex loop (read.cpp): 1 when the movie ended or was
// skipped, -1 on a read error.
int readMpeg(VideoDec* vd, ReadBuf* rb, StrFile* file);
// The default thread: yields for ever, so that a rotation always finds a
// ready thread.
void defMain(void* arg);
// True when the movie plays without sound or the sound's IOP ring has been
// filled once.
bool isAudioOK();
// Moves the sound towards the sound processor.
void proceedAudio();

// ---- the choice of movies (tables of the saved game's unlock rules) ----------
constexpr int kRandomMovies = 24;
constexpr int kRandomDemos = 4;
constexpr int kRandomPathField = 20;
extern const char g_randomMoviePaths[kRandomMovies][kRandomPathField];
extern const char g_randomDemoPaths[kRandomDemos][kRandomPathField];
// Picks since each entry was last chosen (an entry may be chosen from 2 on).
extern int g_randomMovieCounters[kRandomMovies];
extern int g_randomDemoCounters[kRandomDemos];
// Whether gallery entry i is unlocked in the saved game.
bool isRandomMovieUnlocked(int i);

// ---- tests --------------------------------------------------------------------
// Back to the program's start: the movie counter, the sound driver not yet
// loaded, sound on, the choice's counters, the IOP allocations forgotten.
void moviePlayerResetForTest();
