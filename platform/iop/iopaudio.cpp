// The audio module's server: initialisation, batches of command records,
// banks in sound memory, the status block, the clock and the sinks.
//
// How a batch is served: the module first mixes up to the present (so a
// record takes effect at the moment the batch arrives), then walks the
// records in order. Each record is checked before it does anything: its code
// must be one the module knows and its whole size must lie before the end of
// the request; handles must name what the code works on (positive for an
// event, -1 where the code takes "all"); IOP ranges must lie inside IOP
// memory, and a sequence or cross-fade description inside the IOP heap block
// that holds its address. A rejected record is logged and sets
// IOP_ASSERT_FAILED in this reply; an unknown code or a record that runs past
// the request ends the walk. The reply is the status block.
#include "iopaudio.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "HostClock.h"
#include "HostTrace.h"
#include "iopaudiomodule.h"
#include "iopmemory.h"
#include "iopsdrdrv.h"
#include "iopserver.h"

namespace zaudio_iop {

namespace {

// The state behind every function here. Helpers such as logLine, bankSlotOf and spuAlloc take no
// lock of their own and count on the caller holding g_lock.
Module g_module;
// Recursive because locked functions call one another: iopAudioResetForTest holds it while
// iopStopAudioModule takes it again.
std::recursive_mutex g_lock;
// Null marks a free place. Only the pointer is kept, so a sink must be removed before it is
// destroyed.
IopAudioSink* g_sinks[kZAudioMaxSinks] = {};

constexpr uint32_t kVersion = 0x00011101;
// Bits of status word 49. The bank and assert bits gather in the module's flags until a reply has
// carried them; the batch bit is added only when the status is built.
constexpr uint32_t kFlagBankDmaComplete = 1;
constexpr uint32_t kFlagBatchComplete = 2;
constexpr uint32_t kFlagAssertFailed = 4;
constexpr int kMaxBatchBytes = 2048;
constexpr uint32_t kXFadeBytes = 464;

// Built byte by byte, lowest first, so neither the alignment of p nor the host's byte order
// matters: 01 11 01 00 reads as 0x00011101.
uint32_t rd32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
int32_t rds32(const uint8_t* p) { return static_cast<int32_t>(rd32(p)); }
uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void wr32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The play options of a record (20 bytes).
struct Options {
  int32_t bank, patch;
  int key, velocity, pan, looping, vol, use3d, modDepth, tempo, bend, azimuth;
};
// The byte fields are sign-extended, so 0xFF arrives as -1 and the record functions can refuse or
// clamp negatives. The azimuth alone is read unsigned, which is why its users test only the upper
// bound.
Options readOptions(const uint8_t* p) {
  return Options{rds32(p),
                 rds32(p + 4),
                 static_cast<int8_t>(p[8]),
                 static_cast<int8_t>(p[9]),
                 static_cast<int8_t>(p[10]),
                 static_cast<int8_t>(p[11]),
                 static_cast<int8_t>(p[12]),
                 static_cast<int8_t>(p[13]),
                 static_cast<int8_t>(p[14]),
                 static_cast<int8_t>(p[15]),
                 static_cast<int16_t>(rd16(p + 16)),
                 rd16(p + 18)};
}

// Record sizes by code; 0 for a code the module does not know.
int recordSize(uint32_t code) {
  // Sizes include the code word: code 1 is 4 bytes of code, 20 of options and 4 of handle, 28 in
  // all. A new code needs an entry here as well as a case in serveRecords, or the walk stops at
  // it.
  switch (code) {
    case 1: return 28;
    case 2: case 3: return 8;
    case 4: case 5: case 6: case 7: return 12;
    case 8: case 9: case 10: case 11: return 16;
    case 14: return 16;
    case 15: case 17: case 18: case 19: case 20: case 21: case 22: case 23: return 12;
    case 16: return 28;
    case 24: return 32;
    case 25: case 32: case 33: return 8;
    case 26: return 12;
    case 34: case 36: return 16;
    case 35: return 8;
    case 37: return 40;
    case 38: case 40: case 45: case 46: case 47: return 8;
    case 39: return 24;
    case 41: case 42: case 43: case 44: return 12;
    case 49: return 8;
    default: return 0;
  }
}

class Clock : public host::ClockListener {
 public:
  void clockVBlank(uint64_t, uint64_t at) override { mixTo(at); }
  static void mixTo(uint64_t ns);
};
Clock g_clock;

// Whole seconds and the remainder are converted apart, because multiplying the full nanosecond
// count by the rate would overflow 64 bits far sooner. The result rounds down. At a rate of 48000,
// 2.5 seconds gives 96000 + 24000 = 120000 frames.
uint64_t framesAt(uint64_t ns) {
  return (ns / host::kClockNsPerSecond) * kZAudioRate + (ns % host::kClockNsPerSecond) * kZAudioRate / host::kClockNsPerSecond;
}

// Whole milliseconds [from, from + ticks) in which nothing sounds: what their
// ticks and frames would do, done at once. Their ticks would only update
// the idle cross-faders' shown values (the same at every tick, since
// nothing that they read moves), the quiet effects would only move their
// lines on, and the sinks receive silence.
void skipSilence(Module& m, uint64_t ticks) {
  // Expects mixedFrames on a millisecond boundary and at least one tick, both of which mixTo has
  // tested.
  const uint64_t first = m.mixedFrames / 48;
  // The last multiple of 10 in the range, or a value below first when there is none. From
  // millisecond 23, ten ticks end at 32 and give 30, so one update is made; five ticks end at 27
  // and give 20, so none is.
  const uint64_t lastUpdate = (first + ticks - 1) / 10 * 10;
  if (m.initialised && lastUpdate >= first) {
    m.ms = static_cast<uint32_t>(lastUpdate);
    xfadeTick();
  }
  for (EffectSlot& e : m.effects)
    if (e.fx) effectSkip(e.fx.get(), ticks * 48);
  bool sinks = false;
  for (IopAudioSink* s : g_sinks) sinks = sinks || s;
  // Silence is delivered rather than left out, so the number of frames a sink has received keeps
  // step with mixedFrames.
  if (sinks) {
    static const int16_t silence[2 * 48] = {};
    for (uint64_t t = 0; t < ticks; ++t)
      for (IopAudioSink* s : g_sinks)
        if (s) s->audioFrames(silence, 48);
  }
  m.mixedFrames += ticks * 48;
}

// Brings the mix up to the time ns, in pieces that never cross a millisecond boundary. A time
// already reached mixes nothing, so calls from the blank, the request handler and iopAudioMixToNow
// can follow each other freely.
void Clock::mixTo(uint64_t ns) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  Module& m = g_module;
  if (!m.output) return;
  const uint64_t target = framesAt(ns);
  int16_t out[2 * 48];
  while (m.mixedFrames < target) {
    // Tick work belongs to the first frame of a millisecond. If a call stops at frame 100, the
    // tick for frame 96 has already run; the next call starts 4 frames into that millisecond and
    // mixes the other 44 without a second tick.
    if (m.mixedFrames % 48 == 0) {
      const uint64_t ticks = (target - m.mixedFrames) / 48;
      // Only whole milliseconds are skipped; a remainder below 48 frames goes through the normal
      // path on the next turn of the loop.
      if (ticks > 0 && nothingSounds() && iopSdrQuiet()) {
        skipSilence(m, ticks);
        continue;
      }
      m.ms = static_cast<uint32_t>(m.mixedFrames / 48);
      // The output may run before the module is initialised, through iopAudioStartOutput. Then
      // frames are mixed but no sequence, cross-fader or voice control is run.
      if (m.initialised) {
        // Voice control comes last, so it works on whatever the sequences and cross-faders have
        // set for this same millisecond.
        sequencesTick();
        if (m.ms % 10 == 0) xfadeTick();
        voicesControlTick();
      }
    }
    const uint64_t inTick = 48 - m.mixedFrames % 48;
    const int n = static_cast<int>(target - m.mixedFrames < inTick ? target - m.mixedFrames : inTick);
    bool heard = false;
    for (IopAudioSink* s : g_sinks) heard = heard || s;
    // Without a sink the frames still pass through mixFrames, only with no buffer to fill, and
    // mixedFrames counts them all the same.
    mixFrames(heard ? out : nullptr, n);
    if (heard)
      for (IopAudioSink* s : g_sinks)
        if (s) s->audioFrames(out, n);
    m.mixedFrames += static_cast<uint64_t>(n);
  }
  // Leaves ms at the present even when the loop ended on a boundary, before that millisecond's
  // tick; records served next and the status block see this value.
  m.ms = static_cast<uint32_t>(m.mixedFrames / 48);
}

// ---- banks -------------------------------------------------------------------

bool fits(int64_t offset, int64_t length, int64_t size) { return offset >= 0 && length >= 0 && offset + length <= size; }

// Parses a bank's data block as the library checks it; false (with a log
// line) when anything would leave the block.
bool parseBank(const uint8_t* b, uint32_t size, Bank& bank) {
  // The header takes 36 bytes; nothing in it may be read before this test.
  if (size < 36 || std::memcmp(b, "SBNK", 4) != 0) {
    logLine("bank %d: not a bank file", bank.handle);
    return false;
  }
  const uint32_t version = rd32(b + 4);
  // The low 24 bits are the version and the top byte the platform, so the one accepted word is
  // 0x01010001.
  if ((version & 0xFFFFFF) != 0x010001 || (version >> 24) != 1) {
    logLine("bank %d: wrong version or platform 0x%08x", bank.handle, version);
    return false;
  }
  const int numPatches = rd16(b + 8), numTimbre = rd16(b + 10), numTables = rd16(b + 12), numSamples = rd16(b + 14);
  const int64_t patchOffset = rds32(b + 16), timbreOffset = rds32(b + 20), tableOffset = rds32(b + 24);
  const int64_t sampleHeaderOffset = rds32(b + 28), sampleOffset = rds32(b + 32);
  // The sample chunk must end exactly where the block does: 8 bytes of head and 4 per sample. With
  // 10 samples that is 48 bytes, so a block of 1000 needs the chunk at 952. The reads through samp
  // further down rely on this check.
  if (sampleOffset < 36 || sampleOffset + 8 + 4 * int64_t{numSamples} != size) {
    logLine("bank %d: data block size %u does not match its header", bank.handle, size);
    return false;
  }
  bank.patches.assign(static_cast<size_t>(numPatches), Patch{});
  // The patches follow a table of 4 bytes per patch, which is stepped over. They form a chain:
  // each has a 12-byte head, with a link at byte 4, and a 68-byte body.
  int64_t at = patchOffset + 4 * int64_t{numPatches};
  for (int i = 0; i < numPatches; ++i) {
    if (!fits(at, 12 + 68, size)) return logLine("bank %d: patch %d outside the block", bank.handle, i), false;
    const uint8_t* r = b + at + 12;
    Patch& p = bank.patches[static_cast<size_t>(i)];
    for (int l = 0; l < 8; ++l) {
      p.timbres[l] = rd16(r + 4 + 2 * l);
      p.keyMin[l] = r[20 + l];
      p.keyMax[l] = r[28 + l];
      p.velMin[l] = r[36 + l];
      p.velMax[l] = r[44 + l];
      // 0xFFFF marks a layer without a timbre. Any other number must exist, so that later lookups
      // in the bank's timbres stay in range.
      if (p.timbres[l] != 0xFFFF && p.timbres[l] >= numTimbre)
        return logLine("bank %d: patch %d names timbre %d", bank.handle, i, p.timbres[l]), false;
    }
    // Links are counted without the table, so its size is added again. The new position is checked
    // at the top of the next round; the last patch's link is never followed.
    at = static_cast<int64_t>(rds32(b + at + 4)) + 4 * int64_t{numPatches};
  }
  bank.timbres.assign(static_cast<size_t>(numTimbre), Timbre{});
  // Timbres are chained in the same way as patches, but each may be followed by a run of 12-byte
  // extensions whose count is in its body.
  at = timbreOffset + 4 * int64_t{numTimbre};
  for (int i = 0; i < numTimbre; ++i) {
    if (!fits(at, 12 + 68, size)) return logLine("bank %d: timbre %d outside the block", bank.handle, i), false;
    const uint8_t* r = b + at + 12;
    Timbre& t = bank.timbres[static_cast<size_t>(i)];
    t.adsr = Adsr{rd32(r), rd32(r + 4), rd32(r + 8), rd32(r + 12)};
    t.priority = r[16];
    t.baseKey = r[17];
    t.volume = r[18];
    t.pan = static_cast<int8_t>(r[19]);
    t.detune = static_cast<int8_t>(r[20]);
    t.loopFlag = r[32];
    t.rndPanRange = r[44];
    t.rndPitchRange = static_cast<int16_t>(rd16(r + 46));
    t.rndVolRange = r[48];
    const int count = r[54];
    t.sampleId = rds32(r + 64);
    if (t.sampleId < 0 || t.sampleId >= numSamples)
      return logLine("bank %d: timbre %d names sample %d", bank.handle, i, t.sampleId), false;
    // The extensions start right after the 80 bytes already checked. The count comes from the
    // file, so their range needs its own test before the loop reads them.
    if (!fits(at + 12 + 68, 12 * int64_t{count}, size))
      return logLine("bank %d: timbre %d extensions outside the block", bank.handle, i), false;
    for (int k = 0; k < count; ++k) {
      const uint8_t* x = r + 68 + 12 * k;
      t.exts.push_back(Ext{rd32(x), x[8], rd16(x + 10)});
    }
    at = static_cast<int64_t>(rds32(b + at + 4)) + 4 * int64_t{numTimbre};
  }
  at = tableOffset + 4 * int64_t{numTables};
  // All tables are checked at once, 132 bytes each; the first 4 bytes of each are stepped over and
  // the other 128 kept.
  if (!fits(at, (4 + 128) * int64_t{numTables}, size)) return logLine("bank %d: tables outside the block", bank.handle), false;
  for (int i = 0; i < numTables; ++i, at += 132) bank.tables.emplace_back(b + at + 4, b + at + 132);
  if (!fits(sampleHeaderOffset, 4 + 12 * int64_t{numSamples}, size))
    return logLine("bank %d: sample headers outside the block", bank.handle), false;
  const uint8_t* samp = b + sampleOffset;
  if (std::memcmp(samp, "SAMP", 4) != 0) return logLine("bank %d: no sample chunk", bank.handle), false;
  const uint32_t dataSize = rd32(samp + 4);
  for (int i = 0; i < numSamples; ++i) {
    const uint8_t* h = b + sampleHeaderOffset + 4 + 12 * i;
    SampleInfo s{rd32(h), rd32(h + 4), rd32(samp + 8 + 4 * i)};
    // Compared by subtraction, since offset plus size could wrap in 32 bits; the first test keeps
    // the difference from going below zero. With 100 bytes of data, offset 90 leaves 10, so a size
    // of 20 is refused.
    if (s.offset > dataSize || s.size > dataSize - s.offset || s.rate == 0 || s.rate > 192000)
      return logLine("bank %d: sample %d outside the sample data", bank.handle, i), false;
    bank.samples.push_back(s);
  }
  bank.spuSize = dataSize;
  return true;
}

// ---- records -------------------------------------------------------------------

bool reject(uint32_t code, const char* why) {
  logLine("record %u rejected: %s", code, why);
  g_module.flags |= kFlagAssertFailed;
  return false;
}

// Zero is no event's handle, and -1 addresses all of them.
bool eventHandleOk(int32_t h) { return h > 0 || h == -1; }

// An empty range counts as outside memory, so callers have a single failure to test.
const uint8_t* iopRange(uint32_t addr, uint32_t size) { return size ? iopMemoryPointer(addr, size) : nullptr; }

// The IOP heap block's end for a description at addr that needs at least
// `need` bytes; 0 when addr lies in no block or the bytes leave it.
uint32_t heapBlockEnd(uint32_t addr, uint32_t need) {
  uint32_t start = 0, size = 0;
  // The room is measured from addr, not from the block's start: 600 bytes into a block of 1024
  // only 424 are left, too few for a cross-fade description's 464.
  if (!iopHeapBlockOf(addr, &start, &size)) return 0;
  const uint32_t end = start + size;
  if (end - addr < need) return 0;
  return end;
}

// Loads and unloads banks in a fixed order: code 8 takes the bank's data block and reserves a slot
// and sound memory, code 9 appends sample data as often as needed, code 10 makes the bank
// playable, and code 11 removes it at any stage. loadingSlot names the one bank that codes 9 and
// 10 accept.
bool bankRecord(uint32_t code, const uint8_t* r) {
  Module& m = g_module;
  const int32_t handle = rds32(r + 4);
  const int32_t size = rds32(r + 8);
  const uint32_t buffer = rd32(r + 12);
  if (handle <= 0) return reject(code, "bank handle");
  const int slot = bankSlotOf(handle);
  switch (code) {
    case 8: {
      if (slot >= 0) return reject(code, "bank handle in use");
      int free = -1;
      // Handle 0 marks a free slot, which is why bank handles must be positive.
      for (int i = 0; i < static_cast<int>(m.banks.size()); ++i)
        if (m.banks[static_cast<size_t>(i)].handle == 0) { free = i; break; }
      if (free < 0) return reject(code, "no free bank slot");
      if (size <= 0 || size > 0x100000) return reject(code, "bank data size");
      const uint8_t* data = iopRange(buffer, static_cast<uint32_t>(size));
      if (!data) return reject(code, "bank data outside IOP memory");
      // Built aside and moved into its slot only after parsing and allocation have both succeeded,
      // so a rejected record leaves neither a half-filled slot nor reserved sound memory.
      Bank bank;
      bank.handle = handle;
      if (!parseBank(data, static_cast<uint32_t>(size), bank)) return reject(code, "bank data");
      // A bank without sample data gets no block: spuAlloc answers 0 for size 0, which would read
      // as a failure here.
      if (bank.spuSize) {
        bank.spuAddr = spuAlloc(bank.spuSize, handle);
        if (!bank.spuAddr) return reject(code, "no room in sound memory");
      }
      m.banks[static_cast<size_t>(free)] = std::move(bank);
      m.loadingSlot = free;
      // The bytes have been taken over by now, so completion is reported in the reply to this same
      // batch.
      m.flags |= kFlagBankDmaComplete;
      return true;
    }
    case 9: {
      if (slot < 0 || slot != m.loadingSlot) return reject(code, "not the loading bank");
      Bank& bank = m.banks[static_cast<size_t>(slot)];
      // received never exceeds spuSize, so the difference cannot wrap. With 5000 bytes expected
      // and 4096 received, a piece may hold at most 904.
      if (size <= 0 || static_cast<uint32_t>(size) > bank.spuSize - bank.received) return reject(code, "sample data size");
      const uint8_t* data = iopRange(buffer, static_cast<uint32_t>(size));
      if (!data) return reject(code, "sample data outside IOP memory");
      std::memcpy(m.spu.data() + bank.spuAddr + bank.received, data, static_cast<size_t>(size));
      bank.received += static_cast<uint32_t>(size);
      m.flags |= kFlagBankDmaComplete;
      return true;
    }
    case 10: {
      if (slot < 0 || slot != m.loadingSlot) return reject(code, "not the loading bank");
      Bank& bank = m.banks[static_cast<size_t>(slot)];
      // Until every byte has arrived the bank stays inactive, and the play, sequence and
      // cross-fader records refuse it. A bank with no sample data passes at once, 0 against 0.
      if (bank.received != bank.spuSize) return reject(code, "sample data incomplete");
      bank.active = true;
      m.loadingSlot = -1;
      return true;
    }
    case 11: {
      if (slot < 0) return reject(code, "unknown bank");
      // Everything that uses the bank is stopped before its sound memory is freed; otherwise
      // voices would go on reading a block that the next bank may be given.
      for (Voice& v : m.voices)
        if (v.owner != Owner::None && v.bankSlot == slot) stopVoice(v);
      for (Sequence& s : m.sequences)
        if (s.active && s.bankHandle == handle) sequenceStop(s);
      for (XFader& x : m.xfaders)
        if (x.handle && x.bankHandle == handle) {
          xfadeStop(x);
          x.handle = 0;
        }
      Bank& bank = m.banks[static_cast<size_t>(slot)];
      if (bank.spuAddr) spuFree(bank.spuAddr);
      bank = Bank{};
      // A bank may be unloaded half way through loading; codes 9 and 10 are then refused until
      // another code 8.
      if (m.loadingSlot == slot) m.loadingSlot = -1;
      return true;
    }
  }
  return false;
}

// Starts a note under a handle chosen by the sender, by which the event records later find its
// voices. Bank, patch and ranges are checked first, so playNote gets a slot and patch number that
// exist.
bool playRecord(const uint8_t* r) {
  const Options o = readOptions(r + 4);
  const int32_t handle = rds32(r + 24);
  if (handle <= 0) return reject(1, "event handle");
  const int slot = bankSlotOf(o.bank);
  if (slot < 0 || !g_module.banks[static_cast<size_t>(slot)].active) return reject(1, "bank not loaded");
  if (o.patch < 0 || o.patch >= static_cast<int>(g_module.banks[static_cast<size_t>(slot)].patches.size()))
    return reject(1, "patch number");
  // These come from signed bytes, so values of 0x80 and up show as negative and are refused.
  if (o.vol < 0 || o.velocity < 0 || o.key < 0) return reject(1, "key, velocity or volume");
  if (o.bend < -8192 || o.bend > 8191 || o.azimuth > 359) return reject(1, "bend or azimuth");
  playNote(slot, o.patch, o.key, o.velocity, o.vol, o.pan, o.bend, o.azimuth, o.use3d != 0, o.looping != 0,
           Owner::Event, handle, static_cast<uint32_t>(handle), -1, 127);
  return true;
}

bool eventRecord(uint32_t code, const uint8_t* r) {
  const int32_t handle = rds32(r + 4);
  if (!eventHandleOk(handle)) return reject(code, "event handle");
  // Codes 2 and 3 are only 8 bytes long; reading a value for them would run into the next record
  // or past the request.
  const int32_t value = code >= 4 ? rds32(r + 8) : 0;
  switch (code) {
    // Code 2 silences the voices at once, while code 3 only marks them as releasing. A handle that
    // matches no voice is not an error, so a record may arrive after its note has ended.
    case 2: forVoices(Owner::Event, handle, [](Voice& v) { stopVoice(v); }); return true;
    case 3: forVoices(Owner::Event, handle, [](Voice& v) { v.releasing = true; }); return true;
    case 4:
      if (value < -8192 || value > 8191) return reject(code, "bend");
      forVoices(Owner::Event, handle, [value](Voice& v) { v.bend = value; });
      return true;
    case 5:
      if (value < 0 || value > 127) return reject(code, "volume");
      forVoices(Owner::Event, handle, [value](Voice& v) { v.vol = value; });
      return true;
    case 6:
      if (value < -128 || value > 127) return reject(code, "pan");
      forVoices(Owner::Event, handle, [value](Voice& v) { v.pan = value; });
      return true;
    case 7:
      if (value < 0 || value > 359) return reject(code, "azimuth");
      forVoices(Owner::Event, handle, [value](Voice& v) { v.azimuth = value; });
      return true;
  }
  return false;
}

// Code 14 creates a cross-fader; the other codes act on the one named, or on all of them for -1.
// Values are checked before the loop, so a refused one changes no cross-fader.
bool xfadeRecord(uint32_t code, const uint8_t* r) {
  Module& m = g_module;
  const int32_t handle = rds32(r + 4);
  if (code == 14) {
    const int32_t bank = rds32(r + 8);
    const uint32_t address = rd32(r + 12);
    if (handle <= 0) return reject(code, "cross-fader handle");
    for (const XFader& x : m.xfaders)
      if (x.handle == handle) return reject(code, "cross-fader handle in use");
    const int slot = bankSlotOf(bank);
    if (slot < 0 || !m.banks[static_cast<size_t>(slot)].active) return reject(code, "bank not loaded");
    if (!heapBlockEnd(address, kXFadeBytes)) return reject(code, "description outside its IOP block");
    if (!xfadeCreate(handle, bank, address)) return reject(code, "no free cross-fader");
    return true;
  }
  // Handle 0 marks a free cross-fader and must not be matched. Code 23 needs a single target, so
  // -1 is refused for it.
  if (handle == 0 || handle < -1) return reject(code, "cross-fader handle");
  if (code == 23 && handle == -1) return reject(code, "cross-fader handle");
  // Code 16 carries an option block at this place instead of a single value.
  const int32_t data = code == 16 ? 0 : rds32(r + 8);
  switch (code) {
    case 19: if (data < 0 || data > 127) return reject(code, "volume"); break;
    case 20: if (data < -8192 || data > 8191) return reject(code, "bend"); break;
    case 21: if (data < -128 || data > 127) return reject(code, "pan"); break;
    case 22: if (data < 0 || data > 359) return reject(code, "azimuth"); break;
  }
  Options o{};
  if (code == 16) o = readOptions(r + 8);
  bool eventRejected = false;
  for (XFader& x : m.xfaders) {
    if (!x.handle || (handle != -1 && x.handle != handle)) continue;
    switch (code) {
      case 15: xfadeStop(x); x.handle = 0; break;
      case 16:
        // Code 16 clamps volume, velocity and azimuth where the single-value codes reject: an
        // azimuth of 400 becomes 359 here, but fails under code 22.
        x.vol = o.vol < 0 ? 0 : o.vol;
        x.pan = o.pan;
        x.bend = o.bend;
        x.azimuth = o.azimuth > 359 ? 359 : o.azimuth;
        x.key = o.key;
        x.velocity = o.velocity < 0 ? 0 : o.velocity;
        x.use3d = o.use3d != 0;
        x.looping = o.looping != 0;
        xfadeStart(x);
        break;
      case 17: xfadeStop(x); break;
      // Kept as 16.16 fixed point, so 3 becomes 0x30000. The shift is done unsigned to be well
      // defined for negative values; -1 gives -65536.
      case 18: x.controlPoint = static_cast<int32_t>(static_cast<uint32_t>(data) << 16); break;
      case 19: x.vol = data; break;
      case 20: x.bend = data; break;
      // Pan, like azimuth below, is also written to voices already playing for this cross-fader;
      // they are known by its handle in midiChannel.
      case 21: x.pan = data; forVoices(Owner::XFade, -1, [&](Voice& v) { if (v.midiChannel == x.handle) v.pan = data; }); break;
      case 22: x.azimuth = data; forVoices(Owner::XFade, -1, [&](Voice& v) { if (v.midiChannel == x.handle) v.azimuth = data; }); break;
      case 23: if (xfadeBeginEvent(x, data) != 0) eventRejected = true; break;
    }
  }
  if (eventRejected) return reject(code, "cross-fader event");
  return true;
}

// Code 24 starts a sequence; the others act on running ones, by handle or -1 for all. Handle 0 is
// valid here, unlike for events and cross-faders, so a slot's use is told by its active flag and
// not by its handle.
bool sequenceRecord(uint32_t code, const uint8_t* r) {
  Module& m = g_module;
  const int32_t handle = rds32(r + 4);
  if (code == 24) {
    const uint32_t address = rd32(r + 8);
    const Options o = readOptions(r + 12);
    if (handle < 0) return reject(code, "sequence handle");
    const int slot = bankSlotOf(o.bank);
    if (slot < 0 || !m.banks[static_cast<size_t>(slot)].active) return reject(code, "bank not loaded");
    if (o.vol < 0) return reject(code, "volume");
    if (!sequenceStart(handle, address, o.bank, o.vol, o.pan, o.looping != 0)) return reject(code, "sequence data");
    return true;
  }
  if (handle < -1) return reject(code, "sequence handle");
  // Only code 26 is long enough to hold a value.
  const int32_t value = code == 26 ? rds32(r + 8) : 0;
  if (code == 26 && (value < 0 || value > 127)) return reject(code, "volume");
  for (Sequence& s : m.sequences) {
    if (!s.active || (handle != -1 && s.handle != handle)) continue;
    switch (code) {
      case 25: sequenceStop(s); break;
      case 26: s.seqVolume = value; break;
      case 32:
        // The sequence and its voices carry separate pause flags, and code 33 must clear both.
        s.paused = true;
        forVoices(Owner::Sequence, s.handle, [](Voice& v) { v.paused = true; });
        break;
      case 33:
        s.paused = false;
        forVoices(Owner::Sequence, s.handle, [](Voice& v) { v.paused = false; });
        break;
    }
  }
  return true;
}

// Code 34 puts a new effect in a slot, replacing what was there; code 36 changes the settings of
// the effect present without making a new one; code 35 empties the slot.
bool effectRecord(uint32_t code, const uint8_t* r) {
  Module& m = g_module;
  if (code == 35) {
    const uint32_t index = rd32(r + 4);
    if (index >= m.effects.size()) return reject(code, "effect index");
    m.effects[index] = EffectSlot{};
    return true;
  }
  const uint32_t type = rd32(r + 4);
  // The mix is a signed byte, and a negative one is taken as 0 further down.
  int mix = static_cast<int8_t>(r[8]);
  const uint8_t p0 = r[9], p1 = r[10];
  const uint32_t index = r[12];
  if (index >= m.effects.size()) return reject(code, "effect index");
  if (type < 1 || type > 37) return reject(code, "effect type");
  if (mix < 0) mix = 0;
  EffectSlot& slot = m.effects[index];
  if (code == 34) {
    slot.type = type;
    slot.mix = mix;
    slot.p0 = p0;
    slot.p1 = p1;
    slot.fx = effectMake(type, p0, p1);
    return true;
  }
  // Guards the call below from an empty slot and from parameters meant for another type.
  if (slot.type != type || !slot.fx) return reject(code, "effect not present");
  slot.mix = mix;
  slot.p0 = p0;
  slot.p1 = p1;
  effectSetParams(slot.fx.get(), p0, p1);
  return true;
}

// Sizes are as spuAlloc reserved them, rounded up to 16 bytes.
void dumpMap() {
  Module& m = g_module;
  uint32_t used = 0;
  for (const Module::SpuBlock& b : m.spuBlocks) used += b.size;
  logLine("sound memory: %u of %u bytes in %zu blocks", used, kZAudioSoundMemoryBytes, m.spuBlocks.size());
  for (const Module::SpuBlock& b : m.spuBlocks)
    logLine("  0x%06x - 0x%06x  %7u bytes  bank %d", b.addr, b.addr + b.size, b.size, b.bankHandle);
}

void serveRecords(const uint8_t* request, int size) {
  Module& m = g_module;
  int pos = 0;
  bool ended = false;
  while (pos + 4 <= size) {
    const uint32_t code = rd32(request + pos);
    // The end marker has no entry in recordSize, so it must be caught before the size lookup.
    if (code == 51) {
      ended = true;
      pos += 4;
      break;
    }
    const int rsize = recordSize(code);
    // With no size known, the start of the next record cannot be found, so the walk has to stop.
    if (rsize == 0) {
      reject(code, "unknown command");
      break;
    }
    if (pos + rsize > size) {
      reject(code, "record runs past the batch");
      break;
    }
    const uint8_t* r = request + pos;
    pos += rsize;
    // The record is stepped over, not the batch: each one is rejected by itself and the end marker
    // can still be found.
    if (!m.initialised) {
      reject(code, "module not initialised");
      continue;
    }
    switch (code) {
      case 1: playRecord(r); break;
      case 2: case 3: case 4: case 5: case 6: case 7: eventRecord(code, r); break;
      case 8: case 9: case 10: case 11: bankRecord(code, r); break;
      case 14: case 15: case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23:
        xfadeRecord(code, r);
        break;
      case 24: case 25: case 26: case 32: case 33: sequenceRecord(code, r); break;
      case 34: case 35: case 36: effectRecord(code, r); break;
      case 37: case 38: case 39: case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47:
        // streamRecord answers null when it accepts the record and the reason when it does not.
        if (const char* why = streamRecord(code, r)) reject(code, why);
        break;
      case 49: dumpMap(); break;
      default:
        reject(code, "unknown command");
        break;
    }
  }
  if (!ended) reject(51, "no end marker");
  // With an end marker the padding after it is not kept: an 8-byte record and the marker make 12
  // bytes out of a request of 16. Without one the whole request is kept.
  m.lastBatches[m.lastBatchNext].assign(request, request + (ended ? pos : size));
  m.lastBatchNext = (m.lastBatchNext + 1) % kZAudioKeptBatches;
  if (m.lastBatchCount < kZAudioKeptBatches) ++m.lastBatchCount;
}

// Fills the block as 32-bit words: one per voice from the start, then at 48 the voices in use, 49
// the flags, 50 the cross-fade word and 54 the milliseconds. The flags are left standing, so
// iopAudioStatus can look without using them up; clearing them is handler's part.
void buildStatus(uint8_t* out) {
  Module& m = g_module;
  std::memset(out, 0, kZAudioStatusBytes);
  uint32_t inUse = 0;
  for (int v = 0; v < kZAudioVoices; ++v) {
    wr32(out + 4 * v, m.voices[v].statusWord);
    if (m.voices[v].owner != Owner::None) ++inUse;
  }
  wr32(out + 4 * 48, inUse);
  wr32(out + 4 * 49, m.flags | kFlagBatchComplete);
  wr32(out + 4 * 50, static_cast<uint32_t>(xfadeDebugWord()));
  wr32(out + 4 * 54, m.ms);
  streamsStatus(out);
}

// Puts the module back to its state before initialisation. The voices and
// stream slots are copied over from idle ones made once: a stream slot's
// containers then keep their storage, emptied, so a reset (at the module's
// start, its initialisation and its stop) allocates no block of its own.
void resetState(Module& m) {
  static const Voice kIdleVoice{};
  static const StreamSlot kIdleSlot{};
  // The frame count, the output switch, the log and the kept batches are not touched: the output
  // can go on across a new initialisation.
  m.initialised = false;
  m.banks.clear();
  m.loadingSlot = -1;
  for (Voice& v : m.voices) v = kIdleVoice;
  m.effects.clear();
  m.sequences.clear();
  m.xfaders.clear();
  for (StreamSlot& st : m.streams) st = kIdleSlot;
  m.spuBlocks.clear();
  m.flags = 0;
  // A fixed start, so moduleRand gives the same sequence after each reset.
  m.rng = 0x12345678;
  m.nextLayerHandle = 1;
}

// Serves two functions, 12 to initialise and 50 for a batch. The result is the number of reply
// bytes, 0 for an initialisation, or -1 for a request that is refused whole.
int handler(unsigned int fno, const uint8_t* request, int requestSize, uint8_t* reply, int replySize) {
  // Must come before the request changes anything, or the new settings would apply to time already
  // past.
  Clock::mixTo(host::clockNow());
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  Module& m = g_module;
  if (fno == 12) {
    host::traceCall("ZAudio.init", "%d", requestSize);
    if (!request || requestSize != 16 || rd32(request) != 12 || rd32(request + 8) != kVersion) return -1;
    // A repeated initialisation starts over: banks, voices, sequences and sound memory blocks are
    // all dropped.
    resetState(m);
    m.maxBanks = rd16(request + 4);
    m.maxXFaders = request[6];
    m.maxEffects = request[7];
    // The numbers of banks, effects and cross-faders are fixed from here on; bank and effect
    // records only fill or empty these slots.
    m.banks.assign(static_cast<size_t>(m.maxBanks), Bank{});
    m.effects.resize(static_cast<size_t>(m.maxEffects));
    m.xfaders.assign(static_cast<size_t>(m.maxXFaders), XFader{});
    m.initialised = true;
    return 0;
  }
  if (fno == 50) {
    host::traceCall("ZAudio.batch", "%d", requestSize);
    if (!request || requestSize < 16 || requestSize > kMaxBatchBytes || requestSize % 16 != 0) return -1;
    // Tested before the records are served, so no command takes effect without a reply to report
    // it.
    if (!reply || replySize < kZAudioStatusBytes) return -1;
    // Flags raised while mixing since the last reply (a sequence that broke)
    // go out with this one.
    serveRecords(request, requestSize);
    buildStatus(reply);
    m.flags = 0;
    return kZAudioStatusBytes;
  }
  host::traceCall("ZAudio.bad", "%u, %d", fno, requestSize);
  return -1;
}

}  // namespace

// Hands out the state without locking; g_lock is private to this source, so callers must already
// be running under it.
Module& module() { return g_module; }

// A linear congruential step in wrapping 32-bit arithmetic. Bits 16 to 30 are returned, 0 to
// 32767, because the low bits of such a generator repeat quickly.
uint32_t moduleRand() {
  g_module.rng = g_module.rng * 1103515245u + 12345u;
  return (g_module.rng >> 16) & 0x7FFF;
}

void logLine(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::printf("<ZAudio.irx> %s\n", text);
  // Keeps the newest 256 lines; each is cut at 255 characters.
  if (g_module.log.size() >= 256) g_module.log.erase(g_module.log.begin());
  g_module.log.emplace_back(text);
}

int bankSlotOf(int handle) {
  // Free slots hold handle 0, so a search for 0 would wrongly find one of them.
  if (handle <= 0) return -1;
  for (size_t i = 0; i < g_module.banks.size(); ++i)
    if (g_module.banks[i].handle == handle) return static_cast<int>(i);
  return -1;
}

// Takes the first gap that is large enough, walking the blocks in address order. With blocks at 16
// (32 bytes) and 64 (16 bytes), a request for 10 rounds to 16, finds no room before the first
// block, then fits at 48.
uint32_t spuAlloc(uint32_t size, int bankHandle) {
  Module& m = g_module;
  const uint32_t rounded = (size + 15) & ~15u;
  // A size close to 4 GB wraps to 0 when rounded and is caught here too.
  if (rounded == 0 || rounded > kZAudioSoundMemoryBytes) return 0;
  // Address 0 stays unused so that 0 can mean "none".
  uint32_t start = 16;
  size_t at = 0;
  for (;; ++at) {
    const uint32_t limit = at < m.spuBlocks.size() ? m.spuBlocks[at].addr : kZAudioSoundMemoryBytes;
    if (limit >= start && limit - start >= rounded) break;
    // The space behind the last block was the last one to try.
    if (at == m.spuBlocks.size()) return 0;
    start = m.spuBlocks[at].addr + m.spuBlocks[at].size;
  }
  // Inserted at the gap's own index, which keeps the list in address order; the search depends on
  // that.
  m.spuBlocks.insert(m.spuBlocks.begin() + static_cast<long>(at), Module::SpuBlock{start, rounded, bankHandle});
  std::memset(m.spu.data() + start, 0, rounded);
  return start;
}

// Takes the exact address spuAlloc gave; any other is ignored. Only used blocks are listed, so
// neighbouring gaps join by themselves.
void spuFree(uint32_t addr) {
  Module& m = g_module;
  for (size_t i = 0; i < m.spuBlocks.size(); ++i)
    if (m.spuBlocks[i].addr == addr) {
      m.spuBlocks.erase(m.spuBlocks.begin() + static_cast<long>(i));
      return;
    }
}

}  // namespace zaudio_iop

using namespace zaudio_iop;

namespace {

// The output runs from the first module that needs it (this one, or the
// movie sound driver) on: mixing from the present on, at every blank.
void startOutput(Module& m) {
  // A second caller must not move the frame count or add the clock listener again.
  if (m.output) return;
  m.mixedFrames = framesAt(host::clockNow());
  m.ms = static_cast<uint32_t>(m.mixedFrames / 48);
  m.output = true;
  host::clockAddListener(&g_clock);
}

}  // namespace

void iopStartAudioModule() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  Module& m = g_module;
  if (!m.started) {
    // Sound memory is made once; a block is zeroed when it is handed out
    // (spuAlloc), and nothing reads outside the blocks in use.
    if (m.spu.size() != kZAudioSoundMemoryBytes) m.spu.assign(kZAudioSoundMemoryBytes, 0);
    // The kept batches' buffers at their largest at once: how batches fall
    // into the ring depends on the host's timing, and buffers grown as they
    // came would make the program's heap figures differ from run to run.
    for (std::vector<uint8_t>& kept : m.lastBatches) kept.reserve(kMaxBatchBytes);
    resetState(m);
    startOutput(m);
    // startOutput returns early when the output is already running, so ms is set here for both
    // cases.
    m.ms = static_cast<uint32_t>(m.mixedFrames / 48);
    m.started = true;
  }
  // Stands outside the started test, so a repeated call can restore a server that is gone without
  // registering one twice.
  if (!iopFindServer(kZAudioServerId)) iopRegisterServer(kZAudioServerId, "ZAudio.irx", handler);
}

void iopAudioStartOutput() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  startOutput(g_module);
}

// Adding a sink twice succeeds without a second entry, so it never receives the same frames twice.
// False means that all places are taken.
bool iopAudioAddSink(IopAudioSink* sink) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  for (IopAudioSink* s : g_sinks)
    if (s == sink) return true;
  for (IopAudioSink*& s : g_sinks)
    if (!s) {
      s = sink;
      return true;
    }
  return false;
}

// Sinks are called with this lock held, so once this returns no delivery to the sink is still
// running on another thread.
void iopAudioRemoveSink(IopAudioSink* sink) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  for (IopAudioSink*& s : g_sinks)
    if (s == sink) s = nullptr;
}

void iopAudioMixToNow() { Clock::mixTo(host::clockNow()); }

std::vector<std::vector<uint8_t>> iopAudioLastBatches() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  const Module& m = g_module;
  std::vector<std::vector<uint8_t>> batches;
  // Oldest first. With 8 places, the next at 2 and 3 batches kept, the indices are 7, 0 and 1;
  // adding the ring size keeps the difference from going negative.
  for (int i = m.lastBatchCount; i > 0; --i)
    batches.push_back(m.lastBatches[(m.lastBatchNext + kZAudioKeptBatches - i) % kZAudioKeptBatches]);
  return batches;
}

void iopAudioClearBatches() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  // Only the count is reset, so the buffers keep their reserved storage.
  g_module.lastBatchCount = 0;
}

// The state as of the last mix: no time is mixed in and no flag is cleared.
std::vector<uint8_t> iopAudioStatus() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  std::vector<uint8_t> out(kZAudioStatusBytes);
  buildStatus(out.data());
  return out;
}

std::vector<std::string> iopAudioLog() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_module.log;
}

uint64_t iopAudioMixedFrames() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_module.mixedFrames;
}

uint32_t iopAudioSoundMemoryUsed() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  uint32_t used = 0;
  for (const Module::SpuBlock& b : g_module.spuBlocks) used += b.size;
  return used;
}

// Counts banks still loading as well, while iopAudioBankAttached is true only after code 10.
int iopAudioBanksHeld() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  int held = 0;
  for (const Bank& b : g_module.banks) held += b.handle != 0;
  return held;
}

bool iopAudioBankAttached(int handle) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  const int slot = bankSlotOf(handle);
  return slot >= 0 && g_module.banks[static_cast<size_t>(slot)].active;
}

void iopStopAudioModule() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  host::clockRemoveListener(&g_clock);
  resetState(g_module);
  g_module.started = false;
  // Lets a later startOutput take the present as its new start and add the listener again. The
  // sinks stay attached.
  g_module.output = false;
}

// Also clears what a stop leaves behind, the kept batches and the log.
void iopAudioResetForTest() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  iopStopAudioModule();
  g_module.lastBatchCount = 0;
  g_module.log.clear();
}
