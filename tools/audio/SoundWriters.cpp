// Writers of sound banks, sequences and cross-fade descriptions.
//
// A bank is laid out as header, patch area (address bytes, then chunks back
// to back), timbre area, table area, sample headers, then the sample chunk
// (its offsets, then the ADPCM data of every sample, each on 16 bytes).
#include <algorithm>
#include <cstring>

#include "SoundTools.h"

namespace soundtools {

namespace {

// Overwrites two bytes in place, low byte first. The buffer must already reach past at + 1, so the
// writers grow a record to its full size before they fill it.
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
// Copies exactly four characters and no terminating zero, so tag must hold at least four.
void append(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
void grow(Bytes& b, size_t n) { b.resize(b.size() + n, 0); }

void writeAdsr(Bytes& b, size_t at, uint32_t a, uint32_t d, uint32_t s, uint32_t r) {
  put32(b, at, a);
  put32(b, at + 4, d);
  put32(b, at + 8, s);
  put32(b, at + 12, r);
}

// Seven bits to a byte, highest group first, with the top bit set on each byte but the last. The
// groups come off low end first, so they wait in tmp and are pushed in reverse: 200 gives 0x48,
// then 0x81, and is written as 81 48. Five bytes are enough for 32 bits.
void putVlq(Bytes& b, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = static_cast<uint8_t>(v & 0x7F);
  while (v >>= 7) tmp[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n) b.push_back(tmp[--n]);
}
void putBE32(Bytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// Builds the whole bank and reads the sample chunk's offset back from header byte 32, so the
// answer follows the layout in writeBank. The 8 is the chunk's tag and size; one 4-byte offset per
// sample follows, and there the sample data begins.
uint32_t bankDataBlockSize(const Bank& bank) {
  const Bytes all = writeBank(bank);
  const uint32_t sampleOffset = static_cast<uint32_t>(all[32]) | static_cast<uint32_t>(all[33]) << 8 |
                                static_cast<uint32_t>(all[34]) << 16 | static_cast<uint32_t>(all[35]) << 24;
  return sampleOffset + 8 + 4 * static_cast<uint32_t>(bank.samples.size());
}

Bytes writeBank(const Bank& bank) {
  const size_t np = bank.patches.size(), nt = bank.timbres.size(), nl = bank.tables.size(), ns = bank.samples.size();
  // The header is 36 bytes: tag, version, four 16-bit counts and five area offsets at 16 to 32.
  // Each offset is filled in when its area begins, because only then is the position known. A tag
  // shorter than four characters stays padded with zeros.
  Bytes b(36, 0);
  std::memcpy(&b[0], bank.tag.data(), std::min<size_t>(4, bank.tag.size()));
  put32(b, 4, bank.version);
  put16(b, 8, static_cast<uint16_t>(np));
  put16(b, 10, static_cast<uint16_t>(nt));
  put16(b, 12, static_cast<uint16_t>(nl));
  put16(b, 14, static_cast<uint16_t>(ns));

  // Patches.
  const size_t patchOffset = b.size();
  put32(b, 16, static_cast<uint32_t>(patchOffset));
  grow(b, 4 * np);
  for (const BankPatch& p : bank.patches) {
    const size_t at = b.size();
    append(b, "PATC");
    grow(b, 8 + 68);
    // The chunk is 80 bytes, 12 of header and 68 of record, so this is the chunk's end less the
    // size of the address area. With the first patch at 36 + 4 * np it comes to 116 whatever np
    // is, and each later patch adds 80.
    put32(b, at + 4, static_cast<uint32_t>(at + 80 - 4 * np));
    b[at + 8] = 1;
    const size_t r = at + 12;
    put32(b, r, static_cast<uint32_t>(p.id));
    for (int l = 0; l < 8; ++l) {
      const bool used = l < static_cast<int>(p.layers.size());
      // All eight slots are written. A slot past the patch's layers gets timbre 0xFFFF and zero
      // ranges, not BankLayer's default of 0 to 127; layers after the eighth are left out.
      const BankLayer layer = used ? p.layers[static_cast<size_t>(l)] : BankLayer{0xFFFF, 0, 0, 0, 0};
      put16(b, r + 4 + 2 * static_cast<size_t>(l), used ? layer.timbre : 0xFFFF);
      b[r + 20 + static_cast<size_t>(l)] = layer.keyMin;
      b[r + 28 + static_cast<size_t>(l)] = layer.keyMax;
      b[r + 36 + static_cast<size_t>(l)] = layer.velMin;
      b[r + 44 + static_cast<size_t>(l)] = layer.velMax;
    }
  }

  // Timbres.
  const size_t timbreOffset = b.size();
  put32(b, 20, static_cast<uint32_t>(timbreOffset));
  grow(b, 4 * nt);
  for (const BankTimbre& t : bank.timbres) {
    const size_t at = b.size();
    append(b, "TIMB");
    grow(b, 8 + 68 + 12 * t.exts.size());
    // Same rule as for patches, but the chunk grows by 12 bytes for each extension, so the step
    // from one timbre to the next varies.
    put32(b, at + 4, static_cast<uint32_t>(at + 80 + 12 * t.exts.size() - 4 * nt));
    // The record's length is kept in one byte, which holds up to 15 extensions: 68 + 12 * 15 =
    // 248.
    b[at + 8] = static_cast<uint8_t>(68 + 12 * t.exts.size());
    // Offsets below count from the record's start. Bytes that no line sets stay zero from grow,
    // and the extensions follow the fixed 68 bytes.
    const size_t r = at + 12;
    writeAdsr(b, r, t.attack, t.decay, t.sustain, t.release);
    b[r + 16] = t.priority;
    b[r + 17] = t.baseKey;
    b[r + 18] = t.volume;
    b[r + 19] = static_cast<uint8_t>(t.pan);
    b[r + 20] = static_cast<uint8_t>(t.detune);
    b[r + 32] = t.loopFlag;
    put32(b, r + 36, t.loopStart);
    put32(b, r + 40, t.loopEnd);
    b[r + 44] = t.rndPanRange;
    put16(b, r + 46, static_cast<uint16_t>(t.rndPitchRange));
    b[r + 48] = t.rndVolRange;
    b[r + 54] = static_cast<uint8_t>(t.exts.size());
    put16(b, r + 60, t.numberOfSamples);
    put32(b, r + 64, static_cast<uint32_t>(t.sampleId));
    for (size_t k = 0; k < t.exts.size(); ++k) {
      const size_t x = r + 68 + 12 * k;
      put32(b, x, t.exts[k].modType);
      put32(b, x + 4, t.exts[k].randomRange);
      b[x + 8] = t.exts[k].lfoId;
      b[x + 9] = t.exts[k].modDepth;
      put16(b, x + 10, t.exts[k].lfoFreq);
    }
  }

  // Tables.
  put32(b, 24, static_cast<uint32_t>(b.size()));
  // The address area stays zero here; the tables follow it as chunks of 132 bytes, the tag and 128
  // values.
  grow(b, 4 * nl);
  for (const auto& table : bank.tables) {
    append(b, "TABL");
    b.insert(b.end(), table.begin(), table.end());
  }

  // Sample headers.
  put32(b, 28, static_cast<uint32_t>(b.size()));
  append(b, "SHDR");
  for (const BankSample& s : bank.samples) {
    const size_t at = b.size();
    grow(b, 12);
    // This is the true length of the data, without the padding that the sample chunk adds.
    put32(b, at, static_cast<uint32_t>(s.adpcm.size()));
    put32(b, at + 4, s.rate);
    b[at + 8] = 1;
  }

  // Samples.
  const size_t sampleOffset = b.size();
  put32(b, 32, static_cast<uint32_t>(sampleOffset));
  append(b, "SAMP");
  grow(b, 4 + 4 * ns);
  uint32_t dataSize = 0;
  for (size_t i = 0; i < ns; ++i) {
    // Offsets count from the start of the sample data, not of the file. Each length is rounded up
    // to 16 and must match the padding added below: samples of 40 and 32 bytes get offsets 0 and
    // 48, and a total of 80.
    put32(b, sampleOffset + 8 + 4 * i, dataSize);
    dataSize += static_cast<uint32_t>((bank.samples[i].adpcm.size() + 15) & ~size_t{15});
  }
  put32(b, sampleOffset + 4, dataSize);
  for (const BankSample& s : bank.samples) {
    b.insert(b.end(), s.adpcm.begin(), s.adpcm.end());
    grow(b, ((s.adpcm.size() + 15) & ~size_t{15}) - s.adpcm.size());
  }
  return b;
}

Bytes writeMidi(uint16_t division, uint32_t tempo, std::vector<MidiEvent> events, uint32_t endTick) {
  // The sort is stable so that events on the same tick keep the caller's order, which matters for
  // a note-off followed by a note-on of the same key.
  std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& c) { return a.tick < c.tick; });
  Bytes track;
  // Tempo first.
  putVlq(track, 0);
  // Only the low 24 bits of the tempo are stored: 500000 becomes 07 A1 20.
  track.insert(track.end(), {0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8),
                             static_cast<uint8_t>(tempo)});
  uint32_t now = 0;
  for (const MidiEvent& e : events) {
    // Times are stored as the distance from the previous event. The sort above keeps this unsigned
    // difference from wrapping.
    putVlq(track, e.tick - now);
    now = e.tick;
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  // When endTick lies before the last event, the track ends right at that event with a distance of
  // 0.
  putVlq(track, endTick > now ? endTick - now : 0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  Bytes out;
  append(out, "MThd");
  putBE32(out, 6);
  out.insert(out.end(), {0, 0, 0, 1, static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)});
  append(out, "MTrk");
  // The track's length comes before its data, which is why the track is built in a buffer of its
  // own.
  putBE32(out, static_cast<uint32_t>(track.size()));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

Bytes writeXFade(const XFadeDescription& d) {
  // The fixed part is 464 bytes: the last of the four 16-entry arrays starts at 400 and takes 64.
  // Bytes 196 and 197, before the flags, stay zero.
  Bytes b(464, 0);
  put32(b, 0, d.version);
  for (size_t i = 0; i < 8; ++i) {
    put32(b, 4 + 4 * i, static_cast<uint32_t>(d.patchNum[i]));
    put32(b, 36 + 4 * i, static_cast<uint32_t>(d.minTrigger[i]));
    put32(b, 68 + 4 * i, static_cast<uint32_t>(d.maxTrigger[i]));
    put32(b, 100 + 4 * i, static_cast<uint32_t>(d.volTableIndex[i]));
    put32(b, 132 + 4 * i, static_cast<uint32_t>(d.pitchTableIndex[i]));
  }
  put32(b, 164, static_cast<uint32_t>(d.highDeltaTime));
  put32(b, 168, static_cast<uint32_t>(d.highDeltaTimeSkew));
  put32(b, 172, static_cast<uint32_t>(d.hiRandomRange));
  put32(b, 176, static_cast<uint32_t>(d.hiRandomRangeSkew));
  put32(b, 180, static_cast<uint32_t>(d.lowDeltaTime));
  put32(b, 184, static_cast<uint32_t>(d.lowDeltaTimeSkew));
  put32(b, 188, static_cast<uint32_t>(d.lowRandomRange));
  put32(b, 192, static_cast<uint32_t>(d.lowRandomRangeSkew));
  put16(b, 198, d.flags);
  put32(b, 200, static_cast<uint32_t>(d.inputRatio));
  put32(b, 204, static_cast<uint32_t>(d.randomRatio));
  for (size_t k = 0; k < 16; ++k) {
    put32(b, 208 + 4 * k, static_cast<uint32_t>(d.eventStart[k]));
    put32(b, 272 + 4 * k, static_cast<uint32_t>(d.eventAttack[k]));
    put32(b, 336 + 4 * k, static_cast<uint32_t>(d.eventSustain[k]));
    put32(b, 400 + 4 * k, static_cast<uint32_t>(d.eventDecay[k]));
  }
  // Tables have no tag or count of their own; table i starts at 464 + 128 * i.
  for (const auto& t : d.tables) b.insert(b.end(), t.begin(), t.end());
  return b;
}

}  // namespace soundtools
