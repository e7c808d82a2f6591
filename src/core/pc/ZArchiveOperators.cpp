/*
 * Moves numbers and strings through a ZArchive, one operator serving both directions: isWriting
 * decides whether the variable is the source or the destination. Fixed-size types travel as their
 * bytes in memory, so they keep the machine's byte order. A plain int takes one to five bytes
 * instead, and its first byte tells the reader how many follow. A string is a 16-bit count,
 * terminator included, and then that many bytes.
 */
#include "ZArchiveOperators.h"

#include <cstring>

#include "ZCore.h"

namespace {

// Moves a fixed-size value; a read starts from zeros, so bytes the archive
// could not deliver read as 0.
template <class T>
ZArchive& fixed(ZArchive& ar, T& value) {
  if (ar.isWriting()) {
    ar.serialize(&value, static_cast<int>(sizeof value));
  } else {
    T read{};
    ar.serialize(&read, static_cast<int>(sizeof read));
    value = read;
  }
  return ar;
}

// The first byte holds the number of further bytes in its top three bits, the sign in bit 4 and,
// in the forms up to four bytes, the highest magnitude bits in the low nibble. For -300, m is
// 0x12C, so 0x31 0x2C is written.
void writeCompact(ZArchive& ar, int value) {
  // The magnitude in unsigned arithmetic: the most negative int has 2^31.
  const uint32_t sign = value < 0 ? 0x10u : 0u;
  const uint32_t m = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  unsigned char bytes[5];
  int count;
  if (m <= 0xFu) {
    bytes[0] = static_cast<unsigned char>(sign | m);
    count = 1;
  } else if (m <= 0xFFFu) {
    bytes[0] = static_cast<unsigned char>(0x20u | sign | m >> 8);
    bytes[1] = static_cast<unsigned char>(m & 0xFFu);
    count = 2;
  } else if (m <= 0xFFFFFu) {
    bytes[0] = static_cast<unsigned char>(0x40u | sign | m >> 16);
    bytes[1] = static_cast<unsigned char>(m >> 8 & 0xFFu);
    bytes[2] = static_cast<unsigned char>(m & 0xFFu);
    count = 3;
  } else if (m <= 0xFFFFFFFu) {
    bytes[0] = static_cast<unsigned char>(0x60u | sign | m >> 24);
    bytes[1] = static_cast<unsigned char>(m >> 16 & 0xFFu);
    bytes[2] = static_cast<unsigned char>(m >> 8 & 0xFFu);
    bytes[3] = static_cast<unsigned char>(m & 0xFFu);
    count = 4;
  } else {
    // The low nibble stays empty here and the magnitude bytes go lowest first, unlike the shorter
    // forms; case 4 of readCompact relies on that order.
    bytes[0] = static_cast<unsigned char>(0x80u | sign);
    bytes[1] = static_cast<unsigned char>(m & 0xFFu);
    bytes[2] = static_cast<unsigned char>(m >> 8 & 0xFFu);
    bytes[3] = static_cast<unsigned char>(m >> 16 & 0xFFu);
    bytes[4] = static_cast<unsigned char>(m >> 24 & 0xFFu);
    count = 5;
  }
  ar.serialize(bytes, count);
}

void readCompact(ZArchive& ar, int& value) {
  unsigned char first = 0;
  ar.serialize(&first, 1);
  const int k = first >> 5;
  const bool negative = (first & 0x10u) != 0;
  const uint32_t h = first & 0x0Fu;
  unsigned char b[4] = {0, 0, 0, 0};
  uint32_t m;
  switch (k) {
    case 0:
      m = h;
      break;
    case 1:
      ar.serialize(b, 1);
      m = h << 8 | b[0];
      break;
    case 2:
      ar.serialize(b, 2);
      m = h << 16 | static_cast<uint32_t>(b[0]) << 8 | b[1];
      break;
    case 3:
      ar.serialize(b, 3);
      m = h << 24 | static_cast<uint32_t>(b[0]) << 16 | static_cast<uint32_t>(b[1]) << 8 | b[2];
      break;
    case 4:
      ar.serialize(b, 4);
      m = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
          static_cast<uint32_t>(b[3]) << 24;
      break;
    default:
      // Not a form this writer makes: nothing more is read, the variable
      // keeps its value (negated by the sign bit).
      m = static_cast<uint32_t>(value);
      break;
  }
  // Unsigned negation wraps without overflow: 0x31 0x2C gives m = 300 and then -300, and a
  // magnitude of 2^31 gives back the most negative int.
  value = static_cast<int>(negative ? 0u - m : m);
}

}  // namespace

ZArchive& operator<<(ZArchive& ar, char& value) { return fixed(ar, value); }
ZArchive& operator<<(ZArchive& ar, signed char& value) { return fixed(ar, value); }
ZArchive& operator<<(ZArchive& ar, unsigned char& value) { return fixed(ar, value); }
ZArchive& operator<<(ZArchive& ar, int16_t& value) { return fixed(ar, value); }
ZArchive& operator<<(ZArchive& ar, uint16_t& value) { return fixed(ar, value); }
ZArchive& operator<<(ZArchive& ar, uint32_t& value) { return fixed(ar, value); }

ZArchive& operator<<(ZArchive& ar, int& value) {
  if (ar.isWriting())
    writeCompact(ar, value);
  else
    readCompact(ar, value);
  return ar;
}

ZArchive& operator<<(ZArchive& ar, ZString& value) {
  if (ar.isWriting()) {
    uint16_t count = static_cast<uint16_t>(value.m_numElements > 0 ? value.m_numElements : 0);
    // The type of count matters: uint16_t picks the two-byte form, where an int would pick the
    // compact one, and the read below must match.
    ar << count;
    if (count > 0) ar.serialize(value.m_pArray, count);
    return ar;
  }

  uint16_t count = 0;
  ar << count;
  if (count == 0) {
    value.clearText();
    return ar;
  }
  if (count > value.m_maxElements) {
    // A count above 32767 never reaches resizeArray, as the 16-bit length fields could not hold
    // it.
    const bool bResized = count <= ZString::kMaxCapacity && value.resizeArray(count, false) &&
                          count <= value.m_maxElements;
    ZASSERT(bResized, "ZArchive << ZString : ERROR - tried serializing string too large for ungrowable ZString!");
    if (!bResized) {
      // Keeps the stream in step: the string's bytes are read and dropped.
      char skip[256];
      // A refused count of 600 is dropped in steps of 256, 256 and 88; the string keeps its
      // earlier text.
      for (int left = count; left > 0;) {
        const int n = left < static_cast<int>(sizeof skip) ? left : static_cast<int>(sizeof skip);
        ar.serialize(skip, n);
        left -= n;
      }
      return ar;
    }
  }
  // Zeroing first means a read that falls short leaves zeros, not leftovers of the old text.
  std::memset(value.m_pArray, 0, count);
  ar.serialize(value.m_pArray, count);
  // Whatever the bytes say, the text ends at its first zero, inside the
  // count.
  value.m_pArray[count - 1] = 0;
  value.m_numElements = static_cast<int16_t>(std::strlen(value.m_pArray) + 1);
  return ar;
}
