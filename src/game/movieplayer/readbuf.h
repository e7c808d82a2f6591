// The read ring: the movie file is read into it 64 KB at a time, and the
// demultiplexer takes from it (following its wrap).
#pragma once
#include <cstdint>

#include "defs.h"

struct ReadBuf {
  uint8_t data[READ_UNIT_SIZE * N_READ_UNIT];
  int put;    // where the next read is stored
  int count;  // bytes held
  int size;
};

void readBufCreate(ReadBuf* b);
void readBufDelete(ReadBuf* b);
// The free space (as a whole, even where it wraps); *ptr = the put position
// when there is any.
int readBufBeginPut(ReadBuf* b, uint8_t** ptr);
// Takes `size` bytes at the put position (at most the free space); returns
// the bytes taken.
int readBufEndPut(ReadBuf* b, int size);
// The bytes held; *ptr = the oldest when there are any (they may run past
// the ring's end).
int readBufBeginGet(ReadBuf* b, uint8_t** ptr);
// Gives back `size` bytes (at most those held); returns the bytes given back.
int readBufEndGet(ReadBuf* b, int size);
