/*
 * Tracks the ring by put offset and held count, so full and empty stay distinct; Begin calls only
 * look, End calls move the state.
 */
#include "readbuf.h"

void readBufCreate(ReadBuf* b) {
  b->put = 0;
  b->count = 0;
  b->size = READ_UNIT_SIZE * N_READ_UNIT;
}

void readBufDelete(ReadBuf*) {}

int readBufBeginPut(ReadBuf* b, uint8_t** ptr) {
  const int size = b->size - b->count;
  if (size) *ptr = b->data + b->put;
  return size;
}

int readBufEndPut(ReadBuf* b, int size) {
  const int free = b->size - b->count;
  if (size > free) size = free;
  if (size < 0) size = 0;
  b->put = (b->put + size) % b->size;
  b->count += size;
  return size;
}

int readBufBeginGet(ReadBuf* b, uint8_t** ptr) {
  // Adding size keeps the dividend non-negative: put 10, count 30, size 100 gives 80.
  if (b->count) *ptr = b->data + (b->put - b->count + b->size) % b->size;
  return b->count;
}

int readBufEndGet(ReadBuf* b, int size) {
  if (size > b->count) size = b->count;
  if (size < 0) size = 0;
  b->count -= size;
  return size;
}
