// The movie's sound: the PCM stream's bytes, from the demultiplexer's PCM
// callback, into a ring in main memory; its 40-byte header read and
// printed; the sound data moved in whole kilobytes by SIF DMA into a ring on
// the IOP, which the sound processor plays continuously through the movie
// sound driver's block transfer (looping), one kilobyte always kept clear
// before the play position. Playback starts once the IOP ring has been
// filled, together with the pictures; the loudness follows the player's
// music volume.
//
// Only the reading thread calls these (the PCM callback from inside the
// demultiplexer, proceedAudio after it, start and reset from the read loop).
#pragma once
#include <cstdint>

// The stream header and the data chunk's header: 32-bit little-endian
// fields, printed and never otherwise used.
struct SpuStreamHeader {
  char id[4];
  int size;
  int type;       // 0 PCM big-endian, 1 PCM little-endian, 2 ADPCM
  int rate;       // Hz
  int ch;
  int interSize;  // interleave size
  int loopStart;  // interleave start block address
  int loopEnd;    // interleave end block address
};
struct SpuStreamBody {
  char id[4];
  int size;  // data size
};

enum {
  AU_STATE_HEADER = 0,   // reading the header
  AU_STATE_PRESET = 1,   // header read, filling the IOP ring
  AU_STATE_PLAYING = 2,
  AU_STATE_PAUSED = 3,
};

constexpr int AU_HEADER_SIZE = 40;
constexpr int AU_BUFF_SIZE = 49152;
constexpr int AU_IOP_BUFF_SIZE = 24576;
constexpr int AU_IOP_ZERO_SIZE = 2048;
constexpr int AU_UNIT = 1024;  // transfers to the IOP move whole kilobytes

struct AudioDec {
  int state;
  SpuStreamHeader sshd;
  SpuStreamBody ssbd;
  int hdrCount;     // header bytes received (0 to 40)
  uint8_t* data;    // the main-memory ring
  int put;
  int count;
  int size;
  int totalBytes;   // sound bytes received
  int iopBuff;      // IOP address of the IOP ring
  int iopBuffSize;
  int iopLastPos;   // offset in the IOP ring up to which data has been sent
  int iopPausePos;  // offset where the sound processor stopped at the last pause
  int totalBytesSent;
  int iopZero;      // IOP address of 2,048 zero bytes
  // The header's bytes as they arrive; decoded field by field when whole.
  uint8_t hdrBytes[AU_HEADER_SIZE];
};

extern AudioDec audioDec;
// The two IOP allocations, made by the first movie and kept for the run.
extern int g_adIopBuff;
extern int g_adIopZero;

// 1, or 0 when an IOP allocation fails (with its line).
int audioDecCreate(AudioDec* ad, uint8_t* buff, int buffSize, int iopBuffSize);
int audioDecDelete(AudioDec* ad);
void audioDecPause(AudioDec* ad);
void audioDecResume(AudioDec* ad);
void audioDecStart(AudioDec* ad);
void audioDecReset(AudioDec* ad);
// Where the next sound bytes go: in state 0 the rest of the header, then
// the whole ring from its start; otherwise the ring's free space from `put`,
// in two pieces where it wraps. Returns the room in all.
int audioDecBeginPut(AudioDec* ad, uint8_t** ptr0, int* len0, uint8_t** ptr1, int* len1);
// Takes `size` bytes written where audioDecBeginPut said. 1.
int audioDecEndPut(AudioDec* ad, int size);
// The IOP ring has been filled once.
bool audioDecIsPreset(AudioDec* ad);
// Moves whole kilobytes towards the IOP (state 1 or 2); the bytes sent.
int audioDecSendToIOP(AudioDec* ad);

// The sound processor's input volume, left and right (0 to 0x3FFF).
void changeInputVolume(int volume);
#if defined(QUIMBLES_VARIANT_LATE2)
// The master volume of both sound cores, left and right (0 to 0x3FFF).
// This build plays the movie's input at full volume and applies the music
// setting here instead: lowered by audioDecCreate, full again after
// audioDecDelete, so for the whole movie.
void changeMasterVolume(int volume);
#endif
// One SIF DMA of `size` bytes to IOP address `dst`, waited for; the size
// (0 for a size of 0 or less).
int sendToIOP(int dst, const uint8_t* src, int size);
// The free area of the IOP ring behind the play position (state 2) or up to
// the ring's end (state 1), in two pieces (IOP addresses); its bytes in all.
int iopGetArea(AudioDec* ad, int* pd0, int* d0, int* pd1, int* d1);
// Copies the source pieces in order into the destination pieces (IOP
// addresses), at most three transfers; the bytes sent. The sources must not
// be longer than the destination.
int sendToIOP2area(int pd0, int d0, int pd1, int d1, const uint8_t* ps0, int s0, const uint8_t* ps1, int s1);
