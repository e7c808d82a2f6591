// Sound banks: the asynchronous loader and the portable parse of the "SBNK"
// data block.
//
// A load runs in small steps from the frame update (open, seek, header,
// data block, then the sample data chunk by chunk, close, attach); each step
// that waits for a file operation, for the platform's hand-over of the data
// block (resolveBankData) or for a chunk transfer (transferAsyncData) sets a
// flag in the state and ends the call, and the next update asks again. The
// state's low byte is the step; 0x8000, 0x4000 and 0x2000 are the three
// waits. Only one bank loads at a time (the record is library-wide).
//
// Every count, offset and size that comes from the file is checked before
// use: a header that does not fit its file, a remainder below zero, an empty
// read while bytes remain, a chain or id that would leave the data block, or
// a wait longer than kBankLoadWaitLimit frame steps abandons the load (its
// handle then answers SNDLIB_InvalidHandle). Records are decoded field by
// field into the host's own structures; nothing is overlaid on file bytes.
#include <cstring>

#include "SRBMemory.h"
#include "SndInterface_Base.h"
#include "SndLibFile.h"

namespace ZAudio {

namespace {

constexpr u32 kWaitFile = 0x8000;
constexpr u32 kWaitResolve = 0x4000;
constexpr u32 kWaitTransfer = 0x2000;
// All three flags lie above the low byte, so they can be tested or cleared together without
// touching the step number: 0x8005 & ~0xE000 leaves 5.
constexpr u32 kWaitFlags = kWaitFile | kWaitResolve | kWaitTransfer;

// Builds the value from single bytes, low byte first, so the host's byte order and the alignment
// of the pointer do not matter: bytes 34 12 (hex) give 0x1234.
uint16_t get16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | in[1] << 8); }
// The bytes are widened to unsigned before the shift, because a top byte of 0x80 or more shifted
// by 24 as an int would run into the sign bit.
uint32_t get32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
         static_cast<uint32_t>(in[3]) << 24;
}
void put16(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

_ADSR readADSR(const uint8_t* in) { return _ADSR{get32(in), get32(in + 4), get32(in + 8), get32(in + 12)}; }

// Compares exactly four bytes and needs no terminator in the data. The caller must already know
// that those four bytes lie inside the block.
bool tagIs(const uint8_t* at, const char* tag) { return std::memcmp(at, tag, 4) == 0; }

// Is [offset, offset + length) inside a block of size bytes?
bool fits(int64_t offset, int64_t length, int64_t size) { return offset >= 0 && length >= 0 && offset + length <= size; }

}  // namespace

// The host's decoded records of one bank, in one allocation each.
struct _DecodedBank {
  // The record arrays hold the values and the pointer arrays index them. The bank's m_patch,
  // m_timbre and m_table point at the pointer arrays, so both must live as long as the bank is in
  // use.
  _Patch* patches;
  _Patch** patchPtrs;
  _TimbreData* timbres;
  _TimbreData** timbrePtrs;
  // One pool for all timbres of the bank. A timbre's extStruct points at the first of its own
  // records in here and must not be deleted by itself.
  _ExtTimbreData* exts;
  _LFO_table* tables;
  _LFO_table** tablePtrs;
  _Sample* samples;
  // Addresses inside the bank's sample memory. Deleting this array frees the address list, not the
  // samples.
  uint8_t** samplePtrs;
};

// Reads 36 bytes. The offsets become signed, so a value with its top bit set turns negative and
// the later range checks refuse it instead of taking it for a huge position.
_SndBankHeader readBankHeader(const uint8_t* in) {
  _SndBankHeader h;
  std::memcpy(h.type, in, 4);
  h.version = get32(in + 4);
  h.numPatches = get16(in + 8);
  h.numTimbre = get16(in + 10);
  h.numTables = get16(in + 12);
  h.numSamples = get16(in + 14);
  h.patchOffset = static_cast<s32>(get32(in + 16));
  h.timbreOffset = static_cast<s32>(get32(in + 20));
  h.tableOffset = static_cast<s32>(get32(in + 24));
  h.sampleHeaderOffset = static_cast<s32>(get32(in + 28));
  h.sampleOffset = static_cast<s32>(get32(in + 32));
  return h;
}

// The exact inverse of readBankHeader, with the same field positions; a change to one layout has
// to be made in both.
void writeBankHeader(uint8_t* out, const _SndBankHeader& h) {
  std::memcpy(out, h.type, 4);
  put32(out + 4, h.version);
  put16(out + 8, h.numPatches);
  put16(out + 10, h.numTimbre);
  put16(out + 12, h.numTables);
  put16(out + 14, h.numSamples);
  put32(out + 16, static_cast<u32>(h.patchOffset));
  put32(out + 20, static_cast<u32>(h.timbreOffset));
  put32(out + 24, static_cast<u32>(h.tableOffset));
  put32(out + 28, static_cast<u32>(h.sampleHeaderOffset));
  put32(out + 32, static_cast<u32>(h.sampleOffset));
}

// The layers are stored as parallel arrays, not as one record per layer. Layer 3, for example, has
// its timbre at byte 10, its key range at bytes 23 and 31, and its velocity range at bytes 39 and
// 47. The envelope ends the record at byte 68.
_Patch readPatch(const uint8_t* in) {
  _Patch p;
  p.m_handle = static_cast<s32>(get32(in));
  for (int i = 0; i < 8; ++i) {
    p.m_timbres[i] = get16(in + 4 + 2 * i);
    p.m_keyMin[i] = in[20 + i];
    p.m_keyMax[i] = in[28 + i];
    p.m_velMin[i] = in[36 + i];
    p.m_velMax[i] = in[44 + i];
  }
  p.m_ADSR = readADSR(in + 52);
  return p;
}

// Fields are picked at fixed positions and the gaps between them (bytes 21 to 23, 33 to 35, 45 and
// 55 to 59) are skipped. The signed fields go through a cast, so a pan byte of 0xFF becomes -1.
_TimbreData readTimbre(const uint8_t* in) {
  _TimbreData t;
  t.theADSR = readADSR(in);
  t.priority = in[16];
  t.baseKey = in[17];
  t.volume = in[18];
  t.pan = static_cast<s8>(in[19]);
  t.detune = static_cast<s8>(in[20]);
  t.startDelay = get32(in + 24);
  t.bendRange = get32(in + 28);
  t.loopFlag = in[32];
  t.loopStart = get32(in + 36);
  t.loopEnd = get32(in + 40);
  t.rndPanRange = in[44];
  t.rndPitchRange = static_cast<s16>(get16(in + 46));
  t.rndVolRange = in[48];
  t.create3dobject = in[49];
  for (int i = 0; i < 4; ++i) t.effects[i] = static_cast<s8>(in[50 + i]);
  t.extStructCount = in[54];
  // No address can come from the file. resolveBankData sets the pointer once the extension pool
  // exists, and it stays null for a timbre without extensions.
  t.extStruct = nullptr;
  t.numberOfSamples = get16(in + 60);
  t.sampleID = static_cast<s32>(get32(in + 64));
  return t;
}

_ExtTimbreData readExtTimbre(const uint8_t* in) {
  return _ExtTimbreData{get32(in), get32(in + 4), in[8], in[9], get16(in + 10)};
}

// The bytes of the bank in its file; 0 for the rest of the file from the
// offset (always, in the older builds).
static u32 loadFileSize(const _AsyncLoadParms& p) {
#if defined(QUIMBLES_OLDER)
  (void)p;
  return 0;
#else
  return p.fileSize;
#endif
}

_Sample readSample(const uint8_t* in) { return _Sample{get32(in), get32(in + 4), in[8], in[9], in[10], in[11]}; }

// ---------------------------------------------------------------------------
// Public operations

_SndBank* SndInterface_Base::findBank(int handle) {
  if (!m_bank) return nullptr;
  // A handle of 0 marks a free slot, so findBank(0) returns the first free one. Callers looking
  // for a loaded bank must therefore refuse 0 themselves.
  for (int i = 0; i < m_sndOptions.maxBanks; ++i)
    if (m_bank[i].m_handle == handle) return &m_bank[i];
  return nullptr;
}

#if defined(QUIMBLES_OLDER)
// Only fills in the request. No file is touched here; processAsyncBankLoad does the work in later
// calls, and the caller follows it through bankStatus with the handle returned.
int SndInterface_Base::loadSndBank(int* handleOut, u32 bufferSize, const char* path, u32 fileOffset,
                                   int filePriority, SndLibFile* file) {
  _AsyncLoadParms& p = asyncParms();
  if (p.state != ASYNC_BANKLOAD_STATE_INACTIVE) return SNDLIB_ErrorLoadInProgress;
  if (!findBank(0)) return SNDLIB_OperationFailed;
  // The path field holds 255 characters and its terminator.
  if (!path || std::strlen(path) >= sizeof p.path || !handleOut) return SNDLIB_OperationFailed;
  // Every read and transfer is a whole number of 16-byte units of the
  // staging buffer: a size of 0 would never move a byte.
  if (bufferSize == 0 || (bufferSize % 16) != 0 || bufferSize > 0x7FFFFFF0u) return SNDLIB_OutOfRange;
  // Clearing the whole record also resets the wait counter and the pointers, by which
  // abandonBankLoad later tells what the load has acquired so far.
  std::memset(&p, 0, sizeof p);
  std::strcpy(p.path, path);
  p.state = 1;
  p.pFile = file;
  // Decides who owns the file object: one supplied by the caller is closed but not deleted at the
  // end of the load.
  p.usingUsersFileInstance = file ? 1 : 0;
  p.fileOffset = fileOffset;
  p.bufferSize = static_cast<int>(bufferSize);
  p.filePriority = filePriority;
  p.bankHandle = m_nextBankHandle + 1;
  m_nextBankHandle = p.bankHandle;
  *handleOut = p.bankHandle;
  return SNDLIB_ErrOK;
}
#else
// Checks everything before it writes to the record, then queues the load for processAsyncBankLoad.
// A refused call leaves both the record and the handle counter as they were.
int SndInterface_Base::loadSndBank(int* handleOut, u32 bufferSize, const char* path, u32 fileOffset, u32 fileSize,
                                   int filePriority, SndLibFile* file) {
  _AsyncLoadParms& p = asyncParms();
  if (p.state != ASYNC_BANKLOAD_STATE_INACTIVE) {
    ZAUDIO_REPORT(this, "m_asyncParms.state == ASYNC_BANKLOAD_STATE_INACTIVE", nullptr);
    return SNDLIB_ErrorLoadInProgress;
  }
  // This only tests that a slot is free. The slot is not reserved here; the loader looks for it
  // again in step 2 and abandons the load if none is left.
  if (!findBank(0)) {
    ZAUDIO_REPORT(this, "0", "sndOptions.maxBanks exceeded\n");
    return SNDLIB_OperationFailed;
  }
  if (!path || std::strlen(path) >= 256) {
    ZAUDIO_REPORT(this, "strlen(path)<256", nullptr);
    return SNDLIB_OperationFailed;
  }
  // Every read and transfer is a whole number of 16-byte units of the
  // staging buffer: a size of 0 would never move a byte.
  if (bufferSize == 0 || (bufferSize % 16) != 0 || bufferSize > 0x7FFFFFF0u) {
    ZAUDIO_REPORT(this, "bufferSize != 0 && (bufferSize % 16) == 0", nullptr);
    return SNDLIB_OutOfRange;
  }
  if (!handleOut) return SNDLIB_OperationFailed;
  std::memset(&p, 0, sizeof p);
  std::strcpy(p.path, path);
  p.state = 1;
  p.pFile = file;
  p.usingUsersFileInstance = file ? 1 : 0;
  p.fileOffset = fileOffset;
  p.fileSize = fileSize;
  // The limit above is the largest multiple of 16 that fits a signed 32-bit int, so this cast
  // cannot give a negative size.
  p.bufferSize = static_cast<int>(bufferSize);
  p.filePriority = filePriority;
  // The handle is given out before the bank exists, and a load that fails later does not give its
  // number back to the counter.
  p.bankHandle = m_nextBankHandle + 1;
  m_nextBankHandle = p.bankHandle;
  *handleOut = p.bankHandle;
  return SNDLIB_ErrOK;
}
#endif

int SndInterface_Base::bankStatus(int handle) {
  // Zero has to be refused first, because findBank would match it with any free slot and report a
  // bank that is not there.
  if (handle == 0) {
    ZAUDIO_REPORT(this, "bankHandle", nullptr);
    return SNDLIB_InvalidHandle;
  }
  const _AsyncLoadParms& p = asyncParms();
  // Must come before the lookup: from step 2 on, the slot already carries the handle of the load,
  // and findBank alone would report an unfinished bank as ready.
  if (p.state != ASYNC_BANKLOAD_STATE_INACTIVE && p.bankHandle == handle) return SNDLIB_ErrorLoadInProgress;
  return findBank(handle) ? SNDLIB_ErrOK : SNDLIB_InvalidHandle;
}

// Refuses a bank that is still loading, since the loader goes on writing through its pointer to
// the slot. Otherwise it stops the bank's events first and then frees its memory, because the
// events hold pointers to the bank's patches and timbres.
int SndInterface_Base::removeBank(int handle) {
  const _AsyncLoadParms& p = asyncParms();
  if (handle != 0 && p.state != ASYNC_BANKLOAD_STATE_INACTIVE && p.bankHandle == handle)
    return SNDLIB_ErrorLoadInProgress;
  _SndBank* bank = handle ? findBank(handle) : nullptr;
  if (!bank) return SNDLIB_InvalidHandle;
  if (m_events) {
    // The playing list is changed during the walk, so interrupt processing stays off until the
    // walk has ended.
    enableInterruptProcessing(false);
    for (_SndEvent* e = m_events->m_phead; e;) {
      if (e->m_bank == bank) {
        const int before = m_events->m_numItems;
        stop(e->m_handle);
        // The platform's stop takes the event off the playing list; one that
        // does not would have the walk spin on it.
        if (m_events->m_numItems == before) m_events->remove(e);
        // Starts again from the head, because the layers of one play call share a handle and
        // stopping it may take several events off the list. A next pointer saved earlier could
        // then lead to an event no longer on it.
        e = m_events->m_phead;
        continue;
      }
      e = e->m_pnext;
    }
    enableInterruptProcessing(true);
  }
  // A handle of 0 makes the slot free for the next load.
  bank->m_handle = 0;
  bank->m_active = 0;
  delete[] bank->m_bankDataPtr;
  bank->m_bankDataPtr = nullptr;
  deallocateSampleMemory(bank->m_sampleDataStart);
  bank->m_sampleDataStart = nullptr;
  freeDecodedBank(bank);
  return SNDLIB_ErrOK;
}

// Here the bank becomes playable at once. The loader looks at m_active after the call, and while
// it stays 0 the step is repeated at the next update.
void SndInterface_Base::attachBank(_AsyncLoadParms* p) {
  if (p->pBank) p->pBank->m_active = 1;
}

void SndInterface_Base::freeDecodedBank(_SndBank* b) {
  _DecodedBank* d = b->m_decoded;
  // A second call finds nothing to do, because m_decoded is cleared below. Loading, abandoning and
  // removing a bank can therefore all call this without knowing whether a parse took place.
  if (!d) return;
  delete[] d->patches;
  delete[] d->patchPtrs;
  delete[] d->timbres;
  delete[] d->timbrePtrs;
  delete[] d->exts;
  delete[] d->tables;
  delete[] d->tablePtrs;
  delete[] d->samples;
  delete[] d->samplePtrs;
  delete d;
  b->m_decoded = nullptr;
  // These pointed into the arrays just deleted. With m_patch null and the counts at zero, play
  // refuses the bank.
  b->m_patch = nullptr;
  b->m_timbre = nullptr;
  b->m_table = nullptr;
  b->m_sample = nullptr;
  b->m_sampleHeader = nullptr;
  b->m_numPatches = b->m_numTimbres = b->m_numTables = b->m_numSamples = 0;
}

// ---------------------------------------------------------------------------
// The portable parse

int SndInterface_Base::resolveBankData(_AsyncLoadParms* p) {
  _SndBank* bank = p->pBank;
  const _SndBankHeader& h = p->shdr;
  const uint8_t* base = bank->m_bankDataPtr;
  // The block ends with the list of sample offsets, one word per sample. The sum is made in 64
  // bits, so a large sampleOffset cannot wrap round and make the block look small.
  const int64_t size = static_cast<int64_t>(h.sampleOffset) + kSampleChunkHeaderBytes + 4 * int64_t{h.numSamples};
  // The loader calls this again while an answer of 0 keeps it waiting, so the result of an earlier
  // pass is dropped first.
  freeDecodedBank(bank);
  // The parentheses set every pointer to null, so freeDecodedBank can run on a bank whose parse
  // stopped halfway. Storing it in the bank at once means the error returns below need no cleanup
  // of their own: abandonBankLoad frees it.
  _DecodedBank* d = SRB_NEW _DecodedBank();
  bank->m_decoded = d;
  // The extra element keeps the arrays from being empty when a count is 0.
  d->patches = SRB_NEW _Patch[h.numPatches + 1];
  d->patchPtrs = SRB_NEW _Patch*[h.numPatches + 1];
  d->timbres = SRB_NEW _TimbreData[h.numTimbre + 1];
  d->timbrePtrs = SRB_NEW _TimbreData*[h.numTimbre + 1];
  d->tables = SRB_NEW _LFO_table[h.numTables + 1];
  d->tablePtrs = SRB_NEW _LFO_table*[h.numTables + 1];
  d->samples = SRB_NEW _Sample[h.numSamples + 1];
  d->samplePtrs = SRB_NEW uint8_t*[h.numSamples + 1];

  // 1. Patches: chunk i after the address bytes, each next one at its
  // predecessor's nextOffset + the address bytes.
  int64_t at = static_cast<int64_t>(h.patchOffset) + 4 * int64_t{h.numPatches};
  for (int i = 0; i < h.numPatches; ++i) {
    // Checked for every chunk, because the position comes from the previous one and may point
    // anywhere. The loop is bounded by the patch count, so a chain that leads back to itself still
    // ends.
    if (!fits(at, kPatchChunkHeaderBytes + kPatchRecordBytes, size)) {
      ZAUDIO_REPORT(this, "patch chunk inside the bank data", nullptr);
      return -1;
    }
    // A wrong tag is reported but does not stop the load. The bounds and index checks are what
    // lead to a return of -1.
    if (!tagIs(base + at, "PATC")) ZAUDIO_REPORT(this, "pChunk->type == 'PATC'", nullptr);
    d->patches[i] = readPatch(base + at + kPatchChunkHeaderBytes);
    for (int layer = 0; layer < 8; ++layer) {
      const u16 t = d->patches[i].m_timbres[layer];
      // 0xFFFF marks a layer without a timbre, which play skips. Any other number must index the
      // timbre table.
      if (t != 0xFFFF && t >= h.numTimbre) {
        ZAUDIO_REPORT(this, "pPatch->m_timbres[i] < numTimbre", nullptr);
        return -1;
      }
    }
    d->patchPtrs[i] = &d->patches[i];
    // The address bytes are added again here: with 3 patches a nextOffset of 200 leads to 212. The
    // link of the last chunk is read too, but nothing is read from where it points.
    at = static_cast<int64_t>(static_cast<s32>(get32(base + at + 4))) + 4 * int64_t{h.numPatches};
  }
  bank->m_patch = d->patchPtrs;
  bank->m_numPatches = h.numPatches;

  // 2. Timbres, the same chain, each followed by its extension records.
  int totalExt = 0;
  // The first of two passes checks the whole chain and counts the extensions. The second follows
  // the same links through unchanged bytes, so it needs no bounds checks of its own.
  int64_t scan = static_cast<int64_t>(h.timbreOffset) + 4 * int64_t{h.numTimbre};
  for (int i = 0; i < h.numTimbre; ++i) {
    if (!fits(scan, kTimbreChunkHeaderBytes + kTimbreRecordBytes, size)) {
      ZAUDIO_REPORT(this, "timbre chunk inside the bank data", nullptr);
      return -1;
    }
    // Byte 54 is the same field that readTimbre stores as extStructCount; it is needed here before
    // the record is decoded.
    const int count = base[scan + kTimbreChunkHeaderBytes + 54];
    if (!fits(scan + kTimbreChunkHeaderBytes + kTimbreRecordBytes, int64_t{kExtTimbreBytes} * count, size)) {
      ZAUDIO_REPORT(this, "timbre extensions inside the bank data", nullptr);
      return -1;
    }
    totalExt += count;
    scan = static_cast<int64_t>(static_cast<s32>(get32(base + scan + 4))) + 4 * int64_t{h.numTimbre};
  }
  // Allocated once at its full size, because the timbres keep pointers into it and a pool that
  // grew would leave them dangling.
  d->exts = SRB_NEW _ExtTimbreData[totalExt + 1];
  int ext = 0;
  at = static_cast<int64_t>(h.timbreOffset) + 4 * int64_t{h.numTimbre};
  for (int i = 0; i < h.numTimbre; ++i) {
    if (!tagIs(base + at, "TIMB")) ZAUDIO_REPORT(this, "pChunk->type == 'TIMB'", nullptr);
    const uint8_t* record = base + at + kTimbreChunkHeaderBytes;
    _TimbreData& t = d->timbres[i];
    t = readTimbre(record);
    if (t.numberOfSamples != 1) ZAUDIO_REPORT(this, "pTimbre->numberOfSamples == 1", nullptr);
    // Unlike the sample count above, which is only reported, a sample number outside the table
    // ends the load.
    if (t.sampleID < 0 || t.sampleID >= h.numSamples) {
      ZAUDIO_REPORT(this, "pTimbre->sampleID < numSamples", nullptr);
      return -1;
    }
    if (t.extStructCount) {
      // The timbres take consecutive runs of the pool: with counts of 2, 0 and 3, the first starts
      // at record 0, the second keeps a null pointer and the third starts at record 2.
      t.extStruct = &d->exts[ext];
      for (int k = 0; k < t.extStructCount; ++k)
        d->exts[ext++] = readExtTimbre(record + kTimbreRecordBytes + kExtTimbreBytes * k);
    }
    d->timbrePtrs[i] = &t;
    at = static_cast<int64_t>(static_cast<s32>(get32(base + at + 4))) + 4 * int64_t{h.numTimbre};
  }
  bank->m_timbre = d->timbrePtrs;
  bank->m_numTimbres = h.numTimbre;

  // 3. Tables, back to back after the address bytes.
  at = static_cast<int64_t>(h.tableOffset) + 4 * int64_t{h.numTables};
  // The tables have a fixed stride and no links, so one check covers them all. With no tables the
  // length is 0, but the offset must still lie within the block.
  if (!fits(at, int64_t{4 + kTableBytes} * h.numTables, size)) {
    ZAUDIO_REPORT(this, "tables inside the bank data", nullptr);
    return -1;
  }
  for (int i = 0; i < h.numTables; ++i, at += 4 + kTableBytes) {
    if (!tagIs(base + at, "TABL")) ZAUDIO_REPORT(this, "pChunk->type == 'TABL'", nullptr);
    std::memcpy(d->tables[i].m_data, base + at + 4, kTableBytes);
    d->tablePtrs[i] = &d->tables[i];
  }
  bank->m_table = d->tablePtrs;
  bank->m_numTables = h.numTables;

  // 4. Sample headers.
  if (!fits(h.sampleHeaderOffset, 4 + int64_t{kSampleHeaderBytes} * h.numSamples, size)) {
    ZAUDIO_REPORT(this, "sample headers inside the bank data", nullptr);
    return -1;
  }
  if (!tagIs(base + h.sampleHeaderOffset, "SHDR")) ZAUDIO_REPORT(this, "pChunk->type == 'SHDR'", nullptr);
  // One tag stands before the whole list, so the records follow each other from byte 4 on without
  // tags of their own.
  for (int i = 0; i < h.numSamples; ++i) d->samples[i] = readSample(base + h.sampleHeaderOffset + 4 + kSampleHeaderBytes * i);
  bank->m_sampleHeader = d->samples;
  bank->m_numSamples = h.numSamples;

  // 5. The sample chunk: its memory, and each offset turned into an address.
  const uint8_t* samp = base + h.sampleOffset;
  if (!tagIs(samp, "SAMP")) ZAUDIO_REPORT(this, "pChunk->type == 'SAMP'", nullptr);
  const u32 dataSize = get32(samp + 4);
  // The chunk may not claim more sample data than the file still holds. processAsyncBankLoad sets
  // this remainder just before the first call.
  if (p->sampleBytesRemainingToXfer >= 0 && dataSize > static_cast<u32>(p->sampleBytesRemainingToXfer)) {
    ZAUDIO_REPORT(this, "pSampleChunk->size <= sample bytes in the file", nullptr);
    return -1;
  }
  for (int i = 0; i < h.numSamples; ++i) {
    const u32 offset = get32(samp + kSampleChunkHeaderBytes + 4 * i);
    // Testing the offset first keeps the subtraction from wrapping below zero. With 1000 bytes of
    // data and offset 900, a size of 100 passes and 101 is refused. This loop runs before the
    // allocation, so a refusal leaves no sample memory behind.
    if (offset > dataSize || d->samples[i].m_size > dataSize - offset) {
      ZAUDIO_REPORT(this, "sample inside the sample data", nullptr);
      return -1;
    }
  }
  // Bytes after the sample data belong to nothing: only the chunk's size is
  // read into its memory.
  if (p->sampleBytesRemainingToXfer > static_cast<int64_t>(dataSize)) {
    ZAUDIO_REPORT(this, "sample bytes in the file <= pSampleChunk->size", nullptr);
    p->sampleBytesRemainingToXfer = static_cast<int>(dataSize);
  }
  // Three copies with different uses: pSampleStart stays put for the addresses below and for
  // abandonBankLoad, pSampleDest moves on with the chunks, and m_sampleDataStart is what
  // removeBank releases.
  p->pSampleStart = p->pSampleDest = bank->m_sampleDataStart = allocateSampleMemory(dataSize);
  for (int i = 0; i < h.numSamples; ++i) {
    const u32 offset = get32(samp + kSampleChunkHeaderBytes + 4 * i);
    // Without a start address the entries stay null, as an offset alone is not an address.
    d->samplePtrs[i] = p->pSampleStart ? p->pSampleStart + offset : nullptr;
  }
  bank->m_sample = d->samplePtrs;

  // 6. The offsets end exactly where the read ended.
  const long position = p->pFile ? p->pFile->getPosition() : -1;
  // A mismatch here is reported and the bank is still accepted.
  if (position - static_cast<long>(p->fileOffset) != size)
    ZAUDIO_REPORT(this, "pEnd == pBankData + (filePosition - fileOffset)", nullptr);
  // A positive answer means finished, a negative one abandons the load, and 0 would make the
  // loader ask again at the next update.
  return 1;
}

// ---------------------------------------------------------------------------
// The loader's steps

bool SndInterface_Base::bankFileStatus(_AsyncLoadParms* p, bool withSize) {
  // Asks after an operation just started. False means either still pending or already abandoned,
  // and the caller must return at once in both cases. The caller sets the next step beforehand,
  // since the wait flag is added to whatever step is in the state.
  long result = 0;
  const SndLibFile::e_SndLibFileStatus status = p->pFile->getStatus(withSize ? &result : nullptr);
  if (status == SndLibFile::SNDLIB_FILE_STATUS_PENDING) {
    p->state |= kWaitFile;
    return false;
  }
  if (status != SndLibFile::SNDLIB_FILE_STATUS_COMPLETE) {
    audioPrintf("Bank load of %s failed: file error\n", p->path);
    abandonBankLoad(p);
    return false;
  }
  if (withSize) p->sizeRead = result;
  return true;
}

// Can be called from any step: it tests the file and the bank before using them, so it undoes just
// what the load has reached. Afterwards the record is empty, and callers must not go on with the
// load.
void SndInterface_Base::abandonBankLoad(_AsyncLoadParms* p) {
  if (p->pFile) {
    if (p->usingUsersFileInstance) {
      // The caller's file is closed here only when no operation is under way on it; the object
      // itself remains the caller's.
      if (p->pFile->pendingOperation() == SndLibFile::SNDLIB_FILEOP_NONE) p->pFile->close();
      p->pFile->getStatus(nullptr);
    } else {
      // The loader's own file closes its handle as it goes.
      delete p->pFile;
    }
  }
  deallocateAsyncBuffer(p->pBuffer);
  if (p->pBank) {
    // Called while the slot still has its handle and data, so that an implementation can look the
    // bank up before they go.
    onBankLoadAbandoned(p->bankHandle);
    delete[] p->pBank->m_bankDataPtr;
    p->pBank->m_bankDataPtr = nullptr;
    freeDecodedBank(p->pBank);
    p->pBank->m_handle = 0;
    p->pBank->m_active = 0;
    // Only cleared, because it is the same memory as pSampleStart, which is released once below.
    p->pBank->m_sampleDataStart = nullptr;
  }
  deallocateSampleMemory(p->pSampleStart);
  std::memset(p, 0, sizeof *p);
  p->bankHandle = -1;
  p->state = ASYNC_BANKLOAD_STATE_INACTIVE;
}

void SndInterface_Base::onBankLoadAbandoned(int) {}

// Runs as many steps as it can in one call and returns when something has to be waited for. Steps
// store their successor in the state before waiting, so once a wait ends the loop goes straight on
// with the next step.
void SndInterface_Base::processAsyncBankLoad(_AsyncLoadParms* p) {
  while (p->state != ASYNC_BANKLOAD_STATE_INACTIVE) {
    // A wait first.
    if (p->state & kWaitFlags) {
      bool done = false;
      if (p->state & kWaitFile) {
        long result = 0;
        const SndLibFile::e_SndLibFileStatus status = p->pFile->getStatus(&result);
        if (status == SndLibFile::SNDLIB_FILE_STATUS_COMPLETE) {
          // The next step reads this result, for instance to compare the bytes read with the bytes
          // it asked for.
          p->sizeRead = result;
          done = true;
        } else if (status != SndLibFile::SNDLIB_FILE_STATUS_PENDING) {
          audioPrintf("Bank load of %s failed: file error\n", p->path);
          abandonBankLoad(p);
          return;
        }
      } else if (p->state & kWaitResolve) {
        const int r = resolveBankData(p);
        if (r < 0) {
          abandonBankLoad(p);
          return;
        }
        done = r != 0;
      } else {
        const int r = transferAsyncData(p, static_cast<u32>(p->sizeRead));
        if (r < 0) {
          abandonBankLoad(p);
          return;
        }
        done = r != 0;
      }
      if (!done) {
        // Counts unanswered updates, not time. The counter returns to zero whenever a wait ends,
        // so the limit applies to a single wait and not to the whole load.
        if (++p->waitSteps > kBankLoadWaitLimit) {
          ZAUDIO_REPORT(this, "bank load wait within its limit", nullptr);
          audioPrintf("Bank load of %s abandoned: no answer\n", p->path);
          abandonBankLoad(p);
        }
        return;
      }
      p->waitSteps = 0;
      p->state &= ~kWaitFlags;
      continue;
    }

    switch (p->state & 0xFF) {
      case 1: {  // open
        if (!p->pFile) {
          // Without a file from the caller the loader obtains its own, and the flag below makes it
          // responsible for deleting it.
          p->pFile = allocateFileHandle();
          p->usingUsersFileInstance = 0;
          if (!p->pFile) {
            abandonBankLoad(p);
            return;
          }
        }
        p->pFile->setPriority(p->filePriority);
        p->pFile->open(p->path, SndLibFile::SNDLIB_FILE_MODE_READ);
        p->state = 2;
        if (!bankFileStatus(p, false)) return;
        break;
      }
      case 2: {  // seek
        // The buffer may be null; step 6 then reads straight into the sample memory.
        p->pBuffer = allocateAsyncBuffer(static_cast<u32>(p->bufferSize));
        p->pBank = findBank(0);
        if (!p->pBank) {
          ZAUDIO_REPORT(this, "pAsyncParms->pBank", nullptr);
          abandonBankLoad(p);
          return;
        }
        // Storing the handle claims the slot, while m_active at 0 keeps play from using the bank
        // before it is attached.
        p->pBank->m_active = 0;
        p->pBank->m_handle = p->bankHandle;
        p->pFile->seekAbsolute(p->fileOffset);
        p->state = 3;
        if (!bankFileStatus(p, true)) return;
        break;
      }
      case 3:  // header
        p->pFile->read(p->shdrBytes, kBankHeaderBytes, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
        p->state = 4;
        if (!bankFileStatus(p, true)) return;
        break;
      case 4: {  // check the header, read the data block
        // A shorter read would leave part of the header bytes unset, so nothing is decoded until
        // the length is right.
        if (p->sizeRead != kBankHeaderBytes) {
          audioPrintf("Bank load of %s failed: short header\n", p->path);
          abandonBankLoad(p);
          return;
        }
        p->shdr = readBankHeader(p->shdrBytes);
        if (std::memcmp(p->shdr.type, "SBNK", 4) != 0) {
          ZAUDIO_REPORT(this, "0", "Not a bank file!\n");
          abandonBankLoad(p);
          return;
        }
        // The low 24 bits hold the format version and the top byte the platform: 0x02000005 would
        // be version 5 for platform 2.
        if ((p->shdr.version & 0xFFFFFF) != SNDLIB_BANK_VERSION) {
          ZAUDIO_REPORT(this, "0", "Wrong bank file version\n");
          abandonBankLoad(p);
          return;
        }
        if (static_cast<int>(p->shdr.version >> 24) != getPlatformID()) {
          ZAUDIO_REPORT(this, "0", "Wrong bank file platform\n");
          abandonBankLoad(p);
          return;
        }
        // Positions in the header count from the start of the bank, which need not be the start of
        // the file, so the bank's own offset is taken off.
        const int64_t headerEnd = p->pFile->getPosition() - static_cast<int64_t>(p->fileOffset);
        // The bytes still to read up to the end of the sample offset list, in 64 bits so that no
        // offset from the file can overflow the sum.
        const int64_t n = static_cast<int64_t>(p->shdr.sampleOffset) - headerEnd + kSampleChunkHeaderBytes +
                          4 * int64_t{p->shdr.numSamples};
        int64_t bankBytes = loadFileSize(*p);
        if (bankBytes == 0) bankBytes = static_cast<int64_t>(p->pFile->getLength()) - p->fileOffset;
        if (p->shdr.sampleOffset < kBankHeaderBytes || headerEnd != kBankHeaderBytes || n < 0 ||
            headerEnd + n > bankBytes) {
          ZAUDIO_REPORT(this, "sampleOffset >= sizeof(_SndBankHeader) && data block inside the file", nullptr);
          abandonBankLoad(p);
          return;
        }
        p->pBank->m_numberSlots = p->shdr.numPatches;
        // Rounds up to a multiple of 16: a total of 100 bytes becomes 112. The padding is zeroed
        // with the rest below.
        const int64_t blockBytes = (n + kBankHeaderBytes + 15) & ~int64_t{15};
        p->pBank->m_bankDataPtr = SRB_NEW uint8_t[static_cast<size_t>(blockBytes)];
        std::memset(p->pBank->m_bankDataPtr, 0, static_cast<size_t>(blockBytes));
        // The header goes in front of the data, so that offsets counted from the start of the bank
        // index this block directly.
        std::memcpy(p->pBank->m_bankDataPtr, p->shdrBytes, kBankHeaderBytes);
        p->pFile->read(p->pBank->m_bankDataPtr + kBankHeaderBytes, static_cast<int>(n),
                       SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
        p->state = 5 | kWaitFile;
        break;
      }
      case 5: {  // prepare the samples
        // The same length as in step 4, where the header was required to end at kBankHeaderBytes.
        const int64_t n = static_cast<int64_t>(p->shdr.sampleOffset) - kBankHeaderBytes + kSampleChunkHeaderBytes +
                          4 * int64_t{p->shdr.numSamples};
        if (p->sizeRead != n) {
          audioPrintf("Bank load of %s failed: short read\n", p->path);
          abandonBankLoad(p);
          return;
        }
        const int64_t position = p->pFile->getPosition();
        // What is left of the bank after the data block: with a size of 5000 at file offset 2000
        // and the position at 3200, 3800 bytes remain. Without a size, everything up to the end of
        // the file counts.
        int64_t remaining = loadFileSize(*p) ? static_cast<int64_t>(loadFileSize(*p)) - (position - p->fileOffset)
                                        : static_cast<int64_t>(p->pFile->getLength()) - position;
        if (remaining < 0 || remaining > 0x7FFFFFFF) {
          ZAUDIO_REPORT(this, "sampleBytesRemainingToXfer >= 0", nullptr);
          abandonBankLoad(p);
          return;
        }
        // Must be set before resolveBankData, which checks the sample chunk against it and may
        // reduce it.
        p->sampleBytesRemainingToXfer = static_cast<int>(remaining);
        p->state = 6;
        const int r = resolveBankData(p);
        if (r < 0) {
          abandonBankLoad(p);
          return;
        }
        if (r == 0) p->state |= kWaitResolve;
        break;
      }
      case 6: {  // read a sample chunk
        // With a buffer of 4096 and 10000 bytes left, the reads are 4096, 4096 and 1808. A bank
        // without sample data makes one read of 0 bytes, which step 7 accepts because nothing
        // remains.
        const int m = p->bufferSize < p->sampleBytesRemainingToXfer ? p->bufferSize : p->sampleBytesRemainingToXfer;
        p->pFile->read(p->pBuffer ? p->pBuffer : p->pSampleDest, m, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
        p->state = 7 | kWaitFile;
        break;
      }
      case 7: {  // move the chunk on
        // An empty read while bytes remain would otherwise send steps 6 and 7 round without
        // progress.
        if (p->sizeRead < 0 || p->sizeRead > p->sampleBytesRemainingToXfer ||
            (p->sizeRead == 0 && p->sampleBytesRemainingToXfer > 0)) {
          audioPrintf("Bank load of %s failed: short read\n", p->path);
          abandonBankLoad(p);
          return;
        }
        const int r = transferAsyncData(p, static_cast<u32>(p->sizeRead));
        if (r < 0) {
          abandonBankLoad(p);
          return;
        }
        if (p->pSampleDest) p->pSampleDest += p->sizeRead;
        p->sampleBytesRemainingToXfer -= static_cast<int>(p->sizeRead);
        p->state = p->sampleBytesRemainingToXfer > 0 ? 6 : 8;
        // The wait is added to the step just chosen, so the staging buffer is not filled again,
        // nor the file closed, until the transfer has finished.
        if (r == 0) p->state |= kWaitTransfer;
        break;
      }
      case 8:  // close
        p->pFile->close();
        p->state = 9;
        if (!bankFileStatus(p, false)) return;
        break;
      case 9: {  // finish
        // This step can run again at later updates while the bank is not attached. Clearing the
        // pointers keeps the file and the buffer from being released twice.
        if (p->pFile) {
          if (!p->usingUsersFileInstance) delete p->pFile;
          p->pFile = nullptr;
          deallocateAsyncBuffer(p->pBuffer);
          p->pBuffer = nullptr;
        }
        attachBank(p);
        // The platform may refuse the bank, abandoning the load.
        if (p->state == ASYNC_BANKLOAD_STATE_INACTIVE) return;
        if (!p->pBank->m_active) {
          // The platform could not attach it yet: again at the next update.
          if (++p->waitSteps > kBankLoadWaitLimit) abandonBankLoad(p);
          return;
        }
        // Only the load record is cleared. The slot now owns the data block, the decoded records
        // and the sample memory, until removeBank frees them.
        std::memset(p, 0, sizeof *p);
        p->bankHandle = -1;
        p->state = ASYNC_BANKLOAD_STATE_INACTIVE;
        return;
      }
      default:
        ZAUDIO_REPORT(this, "0", "Bad bank load state\n");
        abandonBankLoad(p);
        return;
    }
  }
}

}  // namespace ZAudio
