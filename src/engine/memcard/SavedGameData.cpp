/*
 * Converts the saved record between its in-memory structures and the little-endian bytes of the
 * data file, and computes the checksum over those bytes. A cursor steps through the buffer, and
 * one pair of field walks, writing and reading, serves the public functions. Both walks must visit
 * the same fields in the same order, because a field's offset is simply the sum of the sizes
 * before it. The checksum works on encoded bytes, so a record has to be encoded before it can be
 * summed.
 */
#include "SavedGameData.h"

#include <cstring>

namespace {

// A cursor over file bytes; every field goes through put/get at its offset.
class Writer {
 public:
  explicit Writer(uint8_t* out) : m_out(out), m_at(0) {}
  void u8(uint8_t v) { m_out[m_at++] = v; }
  void bytes(const void* v, int n) {
    std::memcpy(m_out + m_at, v, static_cast<size_t>(n));
    m_at += n;
  }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
  }
  // Lowest byte first by shifting, so the host's byte order plays no part: 0x12345678 becomes 78
  // 56 34 12.
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  // Copies the bit pattern rather than converting the value; 1.0 is stored as 00 00 80 3F.
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }

 private:
  uint8_t* m_out;
  int m_at;
};

// Does no bounds checking, so the caller must supply a buffer that holds every field read.
class Reader {
 public:
  explicit Reader(const uint8_t* in) : m_in(in), m_at(0) {}
  uint8_t u8() { return m_in[m_at++]; }
  void bytes(void* v, int n) {
    std::memcpy(v, m_in + m_at, static_cast<size_t>(n));
    m_at += n;
  }
  uint16_t u16() {
    // Read in its own statement because the operands of | have no fixed evaluation order, and the
    // low byte must come first.
    const uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (static_cast<uint16_t>(u8()) << 8));
  }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(u8()) << (8 * i);
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  float f32() {
    const uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }

 private:
  const uint8_t* m_in;
  int m_at;
};

// Emits 4 + 25 * 20 + 5 * 10 * 16 + 32 = 1336 bytes; the padding is written too, since the
// checksum covers it.
void writeData(Writer& w, const savedgamedata& d) {
  w.f32(d.version);
  for (const savedleveldata& l : d.level) {
    w.u32(l.coins);
    w.u32(l.cans);
    w.u32(l.mice);
    w.u8(l.complete);
    w.u8(l.logo[0]);
    w.u8(l.logo[1]);
    w.u8(l.pad);
    w.u32(l.fastesttime);
  }
  for (const bonusleveltable& t : d.bonusscores) {
    for (const bonuslevelscore& e : t.entry) {
      w.bytes(e.name, kBonusNameSize);
      w.bytes(e.pad, 2);
      w.u32(e.score);
    }
  }
  w.u32(d.lives);
  w.f32(d.SoundVolumeMusic);
  w.f32(d.SoundVolumeSFX);
  w.f32(d.SoundVolumeSpeech);
  w.i32(d.iScreenOffsetX);
  w.i32(d.iScreenOffsetY);
  w.i32(d.iControllerSetup);
  w.u8(d.bAudioStereo);
  w.u8(d.m_bControllerVibration);
  w.bytes(d.pad, 2);
}

void readData(Reader& r, savedgamedata& d) {
  d.version = r.f32();
  for (savedleveldata& l : d.level) {
    l.coins = r.u32();
    l.cans = r.u32();
    l.mice = r.u32();
    l.complete = r.u8();
    l.logo[0] = r.u8();
    l.logo[1] = r.u8();
    l.pad = r.u8();
    l.fastesttime = r.u32();
  }
  for (bonusleveltable& t : d.bonusscores) {
    for (bonuslevelscore& e : t.entry) {
      // Raw copy of all ten bytes; a terminator is neither required nor added.
      r.bytes(e.name, kBonusNameSize);
      r.bytes(e.pad, 2);
      e.score = r.u32();
    }
  }
  d.lives = r.u32();
  d.SoundVolumeMusic = r.f32();
  d.SoundVolumeSFX = r.f32();
  d.SoundVolumeSpeech = r.f32();
  d.iScreenOffsetX = r.i32();
  d.iScreenOffsetY = r.i32();
  d.iControllerSetup = r.i32();
  d.bAudioStereo = r.u8();
  d.m_bControllerVibration = r.u8();
  r.bytes(d.pad, 2);
}

}  // namespace

void encodeSavedGameData(const savedgamedata& data, uint8_t* out) {
  Writer w(out);
  writeData(w, data);
}

// Stores the checksum field as it stands, so the caller must have set it beforehand.
void encodeSavedGameFile(const savedgamefile& file, uint8_t* out) {
  Writer w(out);
  writeData(w, file.data);
  w.u16(file.checksum);
  w.bytes(file.pad, 2);
}

// Checks neither version nor checksum and overwrites the whole of file, so the caller must judge
// the result before using it.
void decodeSavedGameFile(const uint8_t* in, savedgamefile& file) {
  Reader r(in);
  readData(r, file.data);
  file.checksum = r.u16();
  r.bytes(file.pad, 2);
}

uint16_t savedGameChecksum(const uint8_t* bytes, uint16_t* traceValue) {
  // Single-precision accumulator; each product is formed in double
  // precision and rounded to single precision before it is added, strictly
  // in rising byte order.
  float sum = 0.0f;
  for (int i = 0; i < kSavedGameDataSize; ++i) {
    // Bytes count as signed: 0xFF adds -1 times its weight, not 255.
    const double value = static_cast<double>(static_cast<int8_t>(bytes[i]));
    const double weight = 1.0 + (3000.0 * static_cast<double>(i)) / 1336.0;
    sum = sum + static_cast<float>(value * weight);
  }
  if (traceValue) {
    // |sum| stays far below 2^31 (1336 bytes of at most 128 times 3000), so
    // the conversion through a signed integer is exact and defined.
    *traceValue = static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int64_t>(sum)));
  }
  uint32_t bits;
  std::memcpy(&bits, &sum, 4);
  // Adds the float's two 16-bit halves and drops any carry. If only byte 0 is set, to 1, the sum
  // is 1.0 (0x3F800000), giving 0x3F80.
  return static_cast<uint16_t>((bits & 0xFFFFu) + (bits >> 16));
}
