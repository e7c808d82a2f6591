// The movie sound driver "SDRDRV.IRX", in-process: remote-call server
// kSdrDrvServerId, reached from the EE through the remote sound library
// (platform/ee/eesdremote.h).
//
// The driver is the movie player's way into the sound processor: it sets
// the processor's sound-data input volume, runs its block transfer (a ring
// of sound data in IOP memory played continuously, looping) and writes
// bytes into the processor's input area. Requests (function = command):
//
//   command  request words (32-bit little-endian)           reply word
//   0x8010   parameter, value: 0x0F80 the input volume        0
//            left, 0x1080 right (0 to 0x3FFF); 0x0980 the
//            master volume left, 0x0A80 right, each with
//            the core (0 or 1) in bit 0 (0 to 0x3FFF)
//   0x80E0   channel 0, mode 0x13 (play the ring from a       0
//            given address, looping), ring address, ring
//            size (rounded down to 1,024; at least 1,024),
//            start address (inside the ring)
//   0x80E0   channel 0, mode 2 (stop)                          the address reached
//   0x80D0   channel 0, mode 0 (write), IOP address, sound     the bytes written
//            memory address, size: into the input area
//            [0x4000, 0x4800)
//   0x8100   channel 0, flag                                   the address reached
//
// Anything else (another command, channel or mode, a value or range out of
// bounds) is refused: the reply is -1 and nothing changes. "The address
// reached" is the IOP address of the 1,024-byte block of the ring the
// processor plays, in bits 0-23, with the input area's half in bit 24.
//
// Sound data: 48 kHz, 16-bit little-endian stereo in blocks of 1,024 bytes,
// each 256 left samples then 256 right samples (docs/movie-format.md). The
// processor plays its input area, two such blocks at 0x4000 and 0x4400, one
// after the other for ever: 256 frames of the first, then 256 of the
// second, on the virtual clock (the audio module's mixer, iopaudio.h, adds
// them after its voices into its sinks, scaled by the input volume: sample
// x volume / 0x3FFF, then by core 0's master volume, the core whose input it
// is: x master / 0x3FFF; core 1's master volume is kept and reported, the
// audio module's voices are not scaled by either). Both cores' master
// volumes start at full (0x3FFF) whenever the driver loads. While the block transfer runs, each block of the ring
// is copied into the half the processor is about to play, so the processor
// plays the ring from the start address on, block after block, looping at
// its end; starting the transfer starts the first half at once. After a
// stop the processor keeps playing the two blocks its input area holds,
// unless they are overwritten (the player writes 2,048 zeros there).
//
// Threads: any thread may call; the driver has its own lock, taken inside
// the audio module's (the mixer) and never the other way round: a request
// first lets the mixer catch up with the present, then changes the state,
// so every change takes effect at the virtual moment it was asked for.
#pragma once
#include <cstdint>

constexpr uint32_t kSdrDrvServerId = 0x5D00;

// The commands and terms.
constexpr uint32_t kSdrSetParam = 0x8010;
constexpr uint32_t kSdrVoiceTrans = 0x80D0;
constexpr uint32_t kSdrBlockTrans = 0x80E0;
constexpr uint32_t kSdrBlockTransStatus = 0x8100;
constexpr uint32_t kSdrInputVolumeLeft = 0x0F80;
constexpr uint32_t kSdrInputVolumeRight = 0x1080;
constexpr uint32_t kSdrMasterVolumeLeft = 0x0980;   // | core
constexpr uint32_t kSdrMasterVolumeRight = 0x0A80;  // | core
constexpr uint32_t kSdrModeWrite = 0;
constexpr uint32_t kSdrModeStop = 2;
constexpr uint32_t kSdrModeWriteFromLoop = 0x13;
constexpr uint32_t kSdrInputArea = 0x4000;
constexpr uint32_t kSdrInputAreaBytes = 2048;
constexpr uint32_t kSdrBlockBytes = 1024;
constexpr int kSdrBlockFrames = 256;
constexpr int kSdrMaxVolume = 0x3FFF;
constexpr int kSdrRequestBytes = 32;
constexpr int kSdrReplyBytes = 16;

// Registers the server (called when "SDRDRV.IRX" loads; loading it again
// keeps the running driver) and starts the sound processor's output.
void iopStartSdrDriver();
// Stops the driver as a reboot of the IOP does (iopReboot): its volumes,
// transfer and input area are forgotten; the next load starts it afresh.
void iopStopSdrDriver();

// ---- the mixer's side (called under the audio module's lock) -------------------
// True when the processor's input adds nothing and nothing of it moves that
// matters: no transfer runs and the input area is silent.
bool iopSdrQuiet();
// Adds the next `frames` frames of the input into dry (interleaved), and
// moves the processor on by them.
void iopSdrMix(int32_t* dry, int frames);

// ---- tests ----------------------------------------------------------------------
struct IopSdrState {
  bool loaded;
  int volumeLeft, volumeRight;
  bool transferring;
  uint32_t ring, ringSize;  // the ring of the last transfer started
  uint32_t reached;         // the IOP address of the block being played
  uint64_t blocksPlayed;    // ring blocks copied into the input area since the driver loaded
  bool areaSilent;
  int masterLeft[2], masterRight[2];  // by core
};
IopSdrState iopSdrState();
// iopStopSdrDriver (tests).
void iopSdrResetForTest();
