// The movie player's shared sizes and console-address helpers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "eememory.h"

// Pictures: at most 640 x 480, in macroblocks of 16 x 16.
constexpr int MAX_WIDTH = 640;
constexpr int MAX_HEIGHT = 480;
constexpr int MAX_MBX = MAX_WIDTH / 16;
constexpr int MAX_MBY = MAX_HEIGHT / 16;

// The video input ring: blocks of 2,048 bytes.
constexpr int VIBUF_BLOCK_SIZE = 2048;
constexpr int N_VIBUF = 256;
constexpr int N_VIBUF_TS = 512;
// Reads: 64 KB at a time into a ring of five.
constexpr int READ_UNIT_SIZE = 65536;
constexpr int N_READ_UNIT = 5;
// Room for the video ring's DMA tags (one per block and the closing one).
constexpr int N_VIBUF_TAGS = 260;
// The MPEG library's work area for 640 x 480 pictures.
constexpr int MPEG_WORK_SIZE = 1384448;
// The threads' stacks.
constexpr int DEF_STACK_SIZE = 2048;
constexpr int VIDEODEC_STACK_SIZE = 16384;
// The sound's ring in main memory.
constexpr int AUDIO_BUFF_SIZE = 49152;

// A DMA address: the physical console address (the upper four bits clear).
inline uint32_t DmaAddr(uint32_t address) { return address & 0x0FFFFFFFu; }

// The host bytes behind the uncached view of console address `address`
// (nothing when the range is not mapped).
inline uint8_t* UncachedBytes(uint32_t address, size_t length) {
  return static_cast<uint8_t*>(eeHostPointer(eeUncached(address), length));
}
