// The audio module's streams (codes 37-47).
//
// A stream owns a slot (its handle mod 8) and a ring: the first
// (chunks - 2) / 2 chunks of the IOP buffer that code 37 names. Code 39
// copies a piece from anywhere in IOP memory into the ring at the module's
// write position (the address the status block reports), wrapping at the
// ring's end; a piece flagged "first data" starts a new stream item there.
// The play cursor follows behind, consuming the ring's bytes as the item's
// rate asks for them: first the item's header and markers (at once), then
// its ADPCM blocks (mono blocks one after the other, stereo blocks left,
// right, left, ...), decoded and resampled to 48 kHz by linear
// interpolation. When the cursor reaches bytes not yet written the stream
// underruns: it plays silence, holds its place and counts the underrun. After
// code 40 the stream stops (play block -1) once the written data has played;
// code 47 stops it at once and forgets what the ring held.
//
// A header that is not a stream item's (magic, rate 1-63 kHz, 1 or 2
// channels, markers in order) plays as silence at 48 kHz mono over the item's
// bytes (so the stream still moves on and ends) and sets IOP_ASSERT_FAILED in
// the next reply.
//
// Output: a mono stream is placed by the voices' equal-power pan law (its
// azimuth when m_use3dpos is set); a stereo stream keeps its channels and the
// pan turns down the other side (balance). Volume 0-127 is linear. The pitch
// bend moves the rate as a voice's does. Streams feed the effects like
// voices.
//
// Everything here runs under the module's lock.
#include <cstring>
#include <vector>

#include "iopaudio.h"
#include "iopaudiomodule.h"
#include "iopmemory.h"

namespace zaudio_iop {

namespace {

constexpr uint32_t kFlagAssertFailed = 4;
constexpr uint8_t kMagic[4] = {'Z', 'S', 'T', 'M'};
constexpr uint32_t kHeaderFixedBytes = 8;
constexpr uint32_t kMarkerBytes = 8;
constexpr uint32_t kMaxMarkers = 65535;

uint32_t rd32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
int32_t rds32(const uint8_t* p) { return static_cast<int32_t>(rd32(p)); }
void wr32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

StreamSlot* findSlot(int32_t handle) {
  if (handle <= 0) return nullptr;
  StreamSlot& s = module().streams[handle % 8];
  return s.handle == handle ? &s : nullptr;
}

// Applies f to the stream of handle, or to every stream for -1; false when a
// positive handle names no stream.
template <class F>
bool forStreams(int32_t handle, F f) {
  if (handle == -1) {
    for (StreamSlot& s : module().streams)
      if (s.handle) f(s);
    return true;
  }
  StreamSlot* s = findSlot(handle);
  if (!s) return false;
  f(*s);
  return true;
}

// Reads n ring bytes from offset off (wrapping) into out.
void readRing(const StreamSlot& s, uint32_t off, uint8_t* out, uint32_t n) {
  const uint8_t* ring = iopMemoryPointer(s.buffer, s.ring);
  if (!ring) {
    std::memset(out, 0, n);
    return;
  }
  for (uint32_t i = 0; i < n; ++i) out[i] = ring[(off + i) % s.ring];
}

// Consumes n unplayed bytes (they must be there).
void consume(StreamSlot& s, uint32_t n) {
  s.playOff = (s.playOff + n) % s.ring;
  s.filled -= n;
  s.playedTotal += n;
}

void stopPlay(StreamSlot& s) {
  s.playing = false;
  s.ending = false;
  s.underrun = false;
  consume(s, s.filled);
  s.itemStarts.clear();
  s.parse = StreamSlot::NONE;
}

// Bytes that belong to the current item from the play cursor on: up to the
// next item's start, or everything written.
uint32_t itemBytesAvailable(const StreamSlot& s) {
  if (!s.itemStarts.empty() && s.itemStarts.front() > s.playedTotal) {
    const uint64_t left = s.itemStarts.front() - s.playedTotal;
    return left < s.filled ? static_cast<uint32_t>(left) : s.filled;
  }
  return s.filled;
}

// True when the current item's bytes end before what it still needs and
// nothing more can arrive for it (the next item has started, or the data
// ended by code 40).
bool itemCutShort(const StreamSlot& s, uint32_t need) {
  const uint32_t have = itemBytesAvailable(s);
  if (have >= need) return false;
  const bool nextStarted = !s.itemStarts.empty() && s.itemStarts.front() > s.playedTotal &&
                           s.itemStarts.front() - s.playedTotal <= s.filled;
  return nextStarted || s.ending;
}

void startItem(StreamSlot& s) {
  s.parse = StreamSlot::HEADER;
  s.headGot = 0;
  s.headNeed = kHeaderFixedBytes;
  s.markers.clear();
  s.nextMarker = 0;
  s.frameInItem = 0;
  s.blockIndex = kAdpcmBlockSamples;
  s.adpcm[0] = s.adpcm[1] = AdpcmState{0, 0};
}

void badItem(StreamSlot& s) {
  s.parse = StreamSlot::BAD;
  s.rateKHz = 48;
  s.channels = 1;
  s.blockIndex = kAdpcmBlockSamples;
  module().flags |= kFlagAssertFailed;
  logLine("stream %d: item header is not a stream item's; it plays as silence", s.handle);
}

// Reads the header and markers as far as the written bytes go; true when
// the item's data starts at the play cursor.
bool parseHeader(StreamSlot& s) {
  while (s.parse == StreamSlot::HEADER) {
    if (s.headGot < kHeaderFixedBytes) {
      if (itemBytesAvailable(s) < kHeaderFixedBytes) {
        if (itemCutShort(s, kHeaderFixedBytes)) badItem(s);
        return false;
      }
      readRing(s, s.playOff, s.head, kHeaderFixedBytes);
      consume(s, kHeaderFixedBytes);
      s.headGot = kHeaderFixedBytes;
      const uint32_t rate = s.head[4], channels = s.head[5];
      const uint32_t count = static_cast<uint32_t>(s.head[6] | s.head[7] << 8);
      if (std::memcmp(s.head, kMagic, 4) != 0 || rate < 1 || rate > 63 || channels < 1 || channels > 2 ||
          count > kMaxMarkers) {
        badItem(s);
        return true;
      }
      s.rateKHz = rate;
      s.channels = static_cast<int>(channels);
      const uint32_t fixed = kHeaderFixedBytes + kMarkerBytes * count;
      s.headNeed = (fixed + 15) & ~15u;
      s.markers.reserve(count);
      continue;
    }
    // Markers one by one, then the padding to 16 bytes.
    const uint32_t markersEnd = kHeaderFixedBytes + kMarkerBytes * static_cast<uint32_t>(s.head[6] | s.head[7] << 8);
    if (s.headGot < markersEnd) {
      if (itemBytesAvailable(s) < kMarkerBytes) {
        if (itemCutShort(s, kMarkerBytes)) badItem(s);
        return false;
      }
      uint8_t m[kMarkerBytes];
      readRing(s, s.playOff, m, kMarkerBytes);
      consume(s, kMarkerBytes);
      s.headGot += kMarkerBytes;
      const StreamMarker mk{rd32(m), m[4], m[5]};
      if (!s.markers.empty() && mk.frame < s.markers.back().frame) {
        badItem(s);
        return true;
      }
      s.markers.push_back(mk);
      continue;
    }
    const uint32_t pad = s.headNeed - s.headGot;
    if (pad) {
      if (itemBytesAvailable(s) < pad) {
        if (itemCutShort(s, pad)) badItem(s);
        return false;
      }
      consume(s, pad);
      s.headGot += pad;
    }
    s.parse = StreamSlot::DATA;
  }
  return true;
}

// The next source frame of the stream into l and r; false on underrun or
// when the stream has stopped.
bool nextFrame(StreamSlot& s, int32_t& l, int32_t& r) {
  for (;;) {
    // A new item starts where the play cursor stands.
    if (!s.itemStarts.empty() && s.itemStarts.front() <= s.playedTotal) {
      s.itemStarts.pop_front();
      startItem(s);
      continue;
    }
    if (s.parse == StreamSlot::NONE) startItem(s);
    if (s.parse == StreamSlot::HEADER) {
      if (!parseHeader(s)) {
        if (s.ending && s.filled == 0) stopPlay(s);
        return false;
      }
      continue;
    }
    if (s.blockIndex < kAdpcmBlockSamples) break;
    const uint32_t unit = s.parse == StreamSlot::DATA ? kAdpcmBlockBytes * static_cast<uint32_t>(s.channels)
                                                      : kAdpcmBlockBytes;
    if (itemBytesAvailable(s) < unit) {
      if (itemCutShort(s, unit)) {
        // The item's last bytes do not make a whole block: they are skipped.
        consume(s, itemBytesAvailable(s));
        if (s.itemStarts.empty() && s.filled == 0) {
          stopPlay(s);
          return false;
        }
        continue;
      }
      return false;
    }
    uint8_t bytes[2 * kAdpcmBlockBytes];
    readRing(s, s.playOff, bytes, unit);
    consume(s, unit);
    if (s.parse == StreamSlot::DATA) {
      for (int c = 0; c < s.channels; ++c)
        adpcmDecodeBlock(bytes + kAdpcmBlockBytes * c, s.adpcm[c], s.block[c]);
      if (s.channels == 1) std::memcpy(s.block[1], s.block[0], sizeof s.block[0]);
    } else {
      std::memset(s.block, 0, sizeof s.block);
    }
    s.blockIndex = 0;
  }
  l = s.block[0][s.blockIndex];
  r = s.block[1][s.blockIndex];
  ++s.blockIndex;
  while (s.nextMarker < s.markers.size() && s.markers[s.nextMarker].frame <= s.frameInItem) {
    s.marker = static_cast<uint16_t>(s.markers[s.nextMarker].channel << 8 | s.markers[s.nextMarker].value);
    ++s.nextMarker;
  }
  ++s.frameInItem;
  return true;
}

// Advances the interpolation by one source frame; false when none came.
bool advance(StreamSlot& s) {
  int32_t l = 0, r = 0;
  if (!nextFrame(s, l, r)) {
    if (s.playing && !s.underrun) {
      s.underrun = true;
      ++s.underruns;
    }
    return false;
  }
  s.underrun = false;
  s.s0[0] = s.s1[0];
  s.s0[1] = s.s1[1];
  s.s1[0] = l;
  s.s1[1] = r;
  return true;
}

uint32_t stepOf(const StreamSlot& s) {
  int64_t f = int64_t{s.rateKHz ? s.rateKHz : 48} * 1000;
  if (s.bend > 0) f += f * s.bend / 8191;
  if (s.bend < 0) f += ((f >> 1) * s.bend) / 8192;
  if (f < 0) f = 0;
  return static_cast<uint32_t>((static_cast<uint64_t>(f) << 16) / kZAudioRate);
}

}  // namespace

const char* streamRecord(uint32_t code, const uint8_t* r) {
  Module& m = module();
  const int32_t handle = rds32(r + 4);
  switch (code) {
    case 37: {
      const uint32_t buffer = rd32(r + 8);
      const int32_t chunk = rds32(r + 12), chunks = rds32(r + 16);
      if (handle <= 0) return "stream handle";
      StreamSlot& s = m.streams[handle % 8];
      if (s.handle) return "stream slot in use";
      if (chunk < 16 || chunk % 16 != 0 || chunks < 6 || chunks % 2 != 0) return "stream geometry";
      const uint64_t total = uint64_t(chunk) * uint64_t(chunks);
      uint32_t start = 0, size = 0;
      if (total > kIopMemorySize || !iopHeapBlockOf(buffer, &start, &size) || start + size - buffer < total)
        return "stream buffer outside its IOP block";
      s = StreamSlot{};
      s.handle = handle;
      s.buffer = buffer;
      s.chunk = static_cast<uint32_t>(chunk);
      s.chunks = static_cast<uint32_t>(chunks);
      s.ring = s.chunk * ((s.chunks - 2) / 2);
      const uint8_t* po = r + 20;
      s.pan = static_cast<int8_t>(po[10]);
      s.vol = static_cast<int8_t>(po[12]) < 0 ? 0 : static_cast<int8_t>(po[12]);
      s.use3d = po[13] != 0;
      s.bend = static_cast<int16_t>(po[16] | po[17] << 8);
      s.azimuth = static_cast<uint16_t>(po[18] | po[19] << 8);
      if (s.bend < -8192 || s.bend > 8191) s.bend = 0;
      if (s.azimuth > 359) s.azimuth = 359;
      return nullptr;
    }
    case 39: {
      StreamSlot* s = findSlot(handle);
      if (!s) return "stream handle";
      const uint32_t source = rd32(r + 8), dest = rd32(r + 12);
      const uint8_t flags = r[16];
      const int32_t size = rds32(r + 20);
      if (size <= 0 || static_cast<uint32_t>(size) > s->ring - s->filled) return "piece size";
      if (dest < s->buffer || dest - s->buffer != s->writeOff) return "piece destination";
      const uint8_t* src = size > 0 ? iopMemoryPointer(source, static_cast<uint32_t>(size)) : nullptr;
      uint8_t* ring = iopMemoryPointer(s->buffer, s->ring);
      if (!src || !ring) return "piece source outside IOP memory";
      const std::vector<uint8_t> piece(src, src + size);
      for (int32_t i = 0; i < size; ++i) ring[(s->writeOff + static_cast<uint32_t>(i)) % s->ring] = piece[static_cast<size_t>(i)];
      if (flags & 1) s->itemStarts.push_back(s->writtenTotal);
      s->writtenTotal += static_cast<uint32_t>(size);
      s->writeOff = (s->writeOff + static_cast<uint32_t>(size)) % s->ring;
      s->filled += static_cast<uint32_t>(size);
      s->ending = false;
      if (!s->playing) {
        s->playing = true;
        s->underrun = false;
      }
      return nullptr;
    }
  }
  if (handle == 0 || handle < -1) return "stream handle";
  const int32_t value = (code >= 41 && code <= 44) ? rds32(r + 8) : 0;
  switch (code) {
    case 41: if (value < -8192 || value > 8191) return "bend"; break;
    case 42: if (value < 0 || value > 127) return "volume"; break;
    case 43: if (value < -128 || value > 127) return "pan"; break;
    case 44: if (value < 0 || value > 359) return "azimuth"; break;
  }
  const bool found = forStreams(handle, [code, value](StreamSlot& s) {
    switch (code) {
      case 38: s = StreamSlot{}; break;
      case 40: if (s.playing) s.ending = true; break;
      case 41: s.bend = value; break;
      case 42: s.vol = value; break;
      case 43: s.pan = value; break;
      case 44: s.azimuth = value; break;
      case 45: s.paused = true; break;
      case 46: s.paused = false; break;
      case 47:
        stopPlay(s);
        s.paused = false;
        break;
    }
  });
  return found ? nullptr : "stream handle";
}

namespace {

// Mixes n frames of a playing stream into dry, reading its frames on. (Out
// of line: the fuzz targets' coverage guidance leaves out the walk over the
// slots at every millisecond, not a stream's own mixing.)
__attribute__((noinline)) void mixStream(StreamSlot& s, int32_t* dry, int frames) {
  const int vol = s.vol < 0 ? 0 : s.vol > 127 ? 127 : s.vol;
  int32_t gl, gr;
  if (s.channels == 2 && !s.use3d) {
    // Balance: the pan turns the far side down.
    const int p = s.pan < -127 ? -127 : s.pan > 127 ? 127 : s.pan;
    gl = 32767 * (p > 0 ? 127 - p : 127) / 127;
    gr = 32767 * (p < 0 ? 127 + p : 127) / 127;
  } else {
    panGains(s.use3d ? azimuthPan(s.azimuth) : s.pan, gl, gr);
  }
  gl = gl * vol / 127;
  gr = gr * vol / 127;
  const bool mono = s.channels == 1;
  // The step follows the item's rate, which changes only as a new item's
  // header is read (by a try to advance).
  uint32_t rate = s.rateKHz;
  uint32_t step = stepOf(s);
  for (int i = 0; i < frames && s.playing; ++i) {
    const int32_t a0 = s.s0[0] + static_cast<int32_t>((static_cast<int64_t>(s.s1[0] - s.s0[0]) * s.frac) >> 16);
    const int32_t a1 = s.s0[1] + static_cast<int32_t>((static_cast<int64_t>(s.s1[1] - s.s0[1]) * s.frac) >> 16);
    if (!s.underrun) {
      if (mono) {
        dry[2 * i] += (a0 * gl) >> 15;
        dry[2 * i + 1] += (a0 * gr) >> 15;
      } else {
        dry[2 * i] += (a0 * gl) >> 15;
        dry[2 * i + 1] += (a1 * gr) >> 15;
      }
    }
    s.frac += step;
    bool stuck = false;
    while (s.frac >= 0x10000) {
      // What a try can change: it consumes bytes, starts or gives up an
      // item, or stops the stream.
      const uint64_t played = s.playedTotal;
      const size_t starts = s.itemStarts.size();
      const StreamSlot::Parse parse = s.parse;
      const bool wasUnderrun = s.underrun;
      if (!advance(s)) {
        // Underrun or stop: hold here, silent, and try again next frame.
        s.frac = 0x10000 - 1;
        s.s0[0] = s.s0[1] = s.s1[0] = s.s1[1] = 0;
        stuck = wasUnderrun && s.playedTotal == played && s.itemStarts.size() == starts && s.parse == parse;
        break;
      }
      s.frac -= 0x10000;
    }
    // A try, even a failed one, may have read a new item's header.
    if (s.rateKHz != rate) {
      rate = s.rateKHz;
      step = stepOf(s);
    }
    // A failed try that changed nothing leaves the stream as it found it,
    // and no bytes arrive while mixing: every later frame of this call
    // would be silent and fail the same try the same way.
    if (stuck) break;
  }
}

}  // namespace

void streamsMix(int32_t* dry, int frames) {
  for (StreamSlot& s : module().streams)
    if (s.handle && s.playing && !s.paused) mixStream(s, dry, frames);
}

void streamsStatus(uint8_t* out) {
  for (int slot = 0; slot < 8; ++slot) {
    const StreamSlot& s = module().streams[slot];
    uint32_t word = 0xFF;
    uint8_t format = 0;
    if (s.handle) {
      const int8_t play = s.playing ? static_cast<int8_t>(s.playOff / s.chunk) : -1;
      word = static_cast<uint8_t>(play) | ((s.buffer + s.writeOff) << 8);
      if (s.parse == StreamSlot::DATA || s.parse == StreamSlot::BAD) format = static_cast<uint8_t>(s.rateKHz & 0x3F);
      if (s.filled > 0) format |= 0x40;
      if (s.channels == 2 && s.parse == StreamSlot::DATA) format |= 0x80;
    }
    wr32(out + 4 * (71 + slot), word);
    out[316 + slot] = format;
    out[324 + 2 * slot] = static_cast<uint8_t>(s.marker);
    out[324 + 2 * slot + 1] = static_cast<uint8_t>(s.marker >> 8);
    wr32(out + 4 * (55 + slot), s.underruns);
  }
}

}  // namespace zaudio_iop
