// The audio module's sequencer: Standard MIDI Files (format 0 or 1, ticks
// per quarter note) read in place in IOP memory, never past the end of the
// IOP heap block that holds the sequence's address.
//
// Note on and off, program change (program = the bank's patch number),
// controller 7 (channel volume) and the tempo meta event are played; other
// events are skipped by their length. Timing runs on the module's
// millisecond tick: each tick moves the sequence by 1,000 microseconds of
// its tempo, and the events due by then are played, so a note sounds within
// a millisecond of its time. A sequence whose tracks have all ended loops
// when its options loop (m_looping), otherwise it ends, releasing its notes.
// Anything the data gets wrong (a chunk, a length or an event that leaves
// the block, a running status without a status, a division in frames) ends
// the sequence. No data can hold the module: at most kEventsPerTick events
// are played in one tick (far more than music sets on one millisecond; what
// is left waits for the next tick), and a loop starts again at most once a
// tick, so a loop shorter than a tick (a tempo of a few microseconds a
// quarter note, say) plays once a millisecond instead of round and round.
//
// Sequence voices show 0x80000000 | handle in their status words.
#include <cstring>

#include "iopaudiomodule.h"
#include "iopmemory.h"

namespace zaudio_iop {

namespace {

constexpr int kEventsPerTick = 256;
constexpr size_t kMaxTracks = 64;
constexpr int kMaxSequences = 16;

const uint8_t* at(uint32_t addr, uint32_t n) { return iopMemoryPointer(addr, n); }

uint32_t rdBE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Reads a variable-length quantity at pos (below end); false when it leaves.
bool readVlq(uint32_t& pos, uint32_t end, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= end) return false;
    const uint8_t b = *at(pos++, 1);
    value = (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

uint32_t statusOf(const Sequence& s) { return 0x80000000u | (static_cast<uint32_t>(s.handle) & 0x7FFFFFFF); }

void noteOff(Sequence& s, int channel, int key) {
  forVoices(Owner::Sequence, s.handle, [&](Voice& v) {
    if (v.midiChannel == channel && v.key == key) v.releasing = true;
  });
}

void noteOn(Sequence& s, int channel, int key, int velocity) {
  const int slot = bankSlotOf(s.bankHandle);
  if (slot < 0) return;
  const int vol = s.vol * s.channelVolume[channel] / 127;
  playNote(slot, s.program[channel], key, velocity, vol, s.pan, 0, 0, false, false, Owner::Sequence, s.handle,
           statusOf(s), channel, s.seqVolume);
}

// Plays one event of track t; false when the data is broken.
bool playEvent(Sequence& s, Track& t) {
  uint8_t status;
  if (t.pos >= t.end) return false;
  uint8_t first = *at(t.pos, 1);
  if (first & 0x80) {
    status = first;
    ++t.pos;
  } else {
    if (!t.running) return false;
    status = t.running;
  }
  if (status == 0xFF) {
    if (t.pos >= t.end) return false;
    const uint8_t type = *at(t.pos++, 1);
    uint32_t length;
    if (!readVlq(t.pos, t.end, length) || length > t.end - t.pos) return false;
    if (type == 0x2F) {
      t.done = true;
    } else if (type == 0x51 && length == 3) {
      const uint8_t* p = at(t.pos, 3);
      const uint32_t tempo = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
      if (tempo) s.tempo = tempo;
    }
    t.pos += length;
    return true;
  }
  if (status == 0xF0 || status == 0xF7) {
    uint32_t length;
    if (!readVlq(t.pos, t.end, length) || length > t.end - t.pos) return false;
    t.pos += length;
    return true;
  }
  if (status >= 0xF0) return false;
  t.running = status;
  const int kind = status & 0xF0;
  const int channel = status & 0x0F;
  const uint32_t bytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
  if (bytes > t.end - t.pos) return false;
  const uint8_t* d = at(t.pos, bytes);
  t.pos += bytes;
  const int a = d[0] & 0x7F, b = bytes > 1 ? d[1] & 0x7F : 0;
  switch (kind) {
    case 0x80: noteOff(s, channel, a); break;
    case 0x90:
      if (b == 0)
        noteOff(s, channel, a);
      else
        noteOn(s, channel, a, b);
      break;
    case 0xB0:
      if (a == 7) s.channelVolume[channel] = b;
      break;
    case 0xC0: s.program[channel] = a; break;
    default: break;
  }
  return true;
}

// Reads the delta before t's next event; false when it leaves the track.
bool readDelta(Track& t) {
  if (t.pos >= t.end) {
    t.done = true;
    return true;
  }
  uint32_t delta;
  if (!readVlq(t.pos, t.end, delta)) return false;
  t.nextTick += delta;
  return true;
}

void restart(Sequence& s) {
  s.tracks = s.initialTracks;
  s.tickNow = 0;
  for (Track& t : s.tracks) t.done = false;
}

}  // namespace

bool sequenceStart(int32_t handle, uint32_t address, int bankHandle, int vol, int pan, bool looping) {
  Module& m = module();
  uint32_t blockStart = 0, blockSize = 0;
  if (!iopHeapBlockOf(address, &blockStart, &blockSize)) return false;
  const uint32_t end = blockStart + blockSize;
  if (end - address < 14) return false;
  const uint8_t* h = at(address, 14);
  if (std::memcmp(h, "MThd", 4) != 0 || rdBE32(h + 4) < 6) return false;
  const uint32_t division = static_cast<uint32_t>(h[12]) << 8 | h[13];
  const uint32_t ntracks = static_cast<uint32_t>(h[10]) << 8 | h[11];
  if (division == 0 || (division & 0x8000) || ntracks == 0 || ntracks > kMaxTracks) return false;
  Sequence s;
  s.handle = handle;
  s.active = true;
  s.bankHandle = bankHandle;
  s.vol = vol;
  s.pan = pan;
  s.looping = looping;
  s.blockEnd = end;
  s.division = division;
  for (int& v : s.channelVolume) v = 127;
  uint64_t pos = static_cast<uint64_t>(address) + 8 + rdBE32(h + 4);
  for (uint32_t i = 0; i < ntracks; ++i) {
    if (pos + 8 > end) return false;
    const uint8_t* c = at(static_cast<uint32_t>(pos), 8);
    const uint64_t length = rdBE32(c + 4);
    if (std::memcmp(c, "MTrk", 4) != 0 || pos + 8 + length > end) return false;
    Track t;
    t.start = t.pos = static_cast<uint32_t>(pos + 8);
    t.end = static_cast<uint32_t>(pos + 8 + length);
    if (!readDelta(t)) return false;
    s.tracks.push_back(t);
    pos += 8 + length;
  }
  s.initialTracks = s.tracks;
  // A handle already playing is replaced.
  for (Sequence& old : m.sequences)
    if (old.active && old.handle == handle) sequenceStop(old);
  for (Sequence& slot : m.sequences)
    if (!slot.active) {
      slot = std::move(s);
      return true;
    }
  if (m.sequences.size() >= static_cast<size_t>(kMaxSequences)) return false;
  m.sequences.push_back(std::move(s));
  return true;
}

void sequenceStop(Sequence& s) {
  forVoices(Owner::Sequence, s.handle, [](Voice& v) { stopVoice(v); });
  s.active = false;
  s.tracks.clear();
  s.initialTracks.clear();
}

void sequencesTick() {
  for (Sequence& s : module().sequences) {
    if (!s.active || s.paused) continue;
    s.rem += 1000ull * s.division;
    s.tickNow += s.rem / s.tempo;
    s.rem %= s.tempo;
    int budget = kEventsPerTick;
    bool broken = false;
    bool restarted = false;
    for (;;) {
      for (Track& t : s.tracks) {
        while (!t.done && t.nextTick <= s.tickNow) {
          if (budget-- <= 0) break;
          if (!playEvent(s, t) || (!t.done && !readDelta(t))) {
            broken = true;
            break;
          }
        }
        if (broken || budget <= 0) break;
      }
      if (broken || budget <= 0) break;
      bool allDone = true;
      uint64_t length = 0;
      for (const Track& t : s.tracks) {
        allDone = allDone && t.done;
        if (t.nextTick > length) length = t.nextTick;
      }
      if (!allDone) break;
      if (!s.looping) {
        // The end: its notes release and the sequence is gone.
        forVoices(Owner::Sequence, s.handle, [](Voice& v) { v.releasing = true; });
        s.active = false;
        break;
      }
      if (length == 0) {
        broken = true;  // a loop of no length would never move on
        break;
      }
      if (restarted) break;  // the next start waits for the next tick
      const uint64_t over = s.tickNow - length;
      restart(s);
      s.tickNow = over;
      restarted = true;
    }
    if (broken) {
      logLine("sequence %d: data ends or breaks; stopped", s.handle);
      module().flags |= 4;
      sequenceStop(s);
    }
  }
}

}  // namespace zaudio_iop
