/*
 * Ring bookkeeping for decoded pictures: the decoder asks for a free slot, fills it and then
 * publishes it, while the display takes the oldest and gives it back by lowering the count.
 */
#include "vobuf.h"

#include "eekernel.h"

VoBuf voBuf;

void voBufCreate(VoBuf* f, VoData* data, VoTag* tag, int size) {
  f->data = data;
  f->tag = tag;
  f->size = size;
  f->write = 0;
  f->count = 0;
  f->dataAddr = eeAddress(data, sizeof(VoData) * static_cast<size_t>(size));
  f->tagAddr = eeAddress(tag, sizeof(VoTag) * static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) tag[i].status = VOBUF_STATUS_;
}

void voBufReset(VoBuf* f) {
  f->write = 0;
  f->count = 0;
}

void voBufDelete(VoBuf* f) {
  if (f->dataAddr) eeAddressRelease(f->dataAddr);
  if (f->tagAddr) eeAddressRelease(f->tagAddr);
  f->dataAddr = f->tagAddr = 0;
}

bool voBufIsFull(VoBuf* f) { return f->count == f->size; }
bool voBufIsEmpty(VoBuf* f) { return f->count == 0; }

VoData* voBufGetData(VoBuf* f) { return voBufIsFull(f) ? nullptr : f->data + f->write; }

void voBufIncCount(VoBuf* f) {
  // An interrupt that lowers the count midway through this update would have its change
  // overwritten.
  DI();
  f->tag[f->write].status = VOBUF_STATUS_FULL;
  f->count = f->count + 1;
  f->write = (f->write + 1) % f->size;
  EI();
}

VoTag* voBufGetTag(VoBuf* f) {
  if (voBufIsEmpty(f)) return nullptr;
  // Adding size keeps the dividend from going negative: size 2, write 0, count 1 gives slot 1.
  return f->tag + (f->write - f->count + f->size) % f->size;
}

void voBufDecCount(VoBuf* f) {
  if (f->count > 0) f->count = f->count - 1;
}
