// Stream operators of the Windows build's core library over ZArchive.
//
// One operator serves both directions: on a reading archive it fills the
// variable, on a writing archive it writes it (ZArchive::isWriting decides).
// Every operator returns the archive, so calls chain: ar << a << b.
//
// Stream forms:
//   - char, signed char, unsigned char: 1 byte; int16_t, uint16_t: 2 bytes;
//     uint32_t: 4 bytes; each the value's bytes as they lie in memory
//     (little-endian on every host we build for).
//   - int: the compact signed integer of 1 to 5 bytes. First byte: bits 7-5
//     the number of bytes that follow (0..3, or 4 = a full 32-bit magnitude,
//     little-endian), bit 4 the sign, bits 3-0 the magnitude's highest 4 bits
//     (0 in the 5-byte form); the 1 to 3 following bytes hold the magnitude's
//     lower bytes, high byte first. 0 is 00, -1 is 11, 16 is 20 10, -4095 is
//     3F FF, 268435456 is 80 00 00 00 10. The most negative int is written
//     as 90 00 00 00 80 (sign, magnitude 2^31) and reads back as itself.
//     Reading a first byte whose bits 7-5 are 5 to 7 reads nothing more and
//     leaves the variable as it was, negated when the sign bit is set.
//   - ZString: its element count as a uint16_t (characters plus the
//     terminating zero; 0 for a string never given a text), then that many
//     bytes, terminator included: "ab" is 03 00 61 62 00.
//     Reading grows the string first when the count exceeds its capacity; a
//     string that cannot grow fails the assertion "bResized" ("ZArchive <<
//     ZString : ERROR - tried serializing string too large for ungrowable
//     ZString!"); answered Ignore, the string's bytes are skipped and the
//     string keeps its text. A text read is always zero-terminated and ends
//     at its first zero byte, whatever the bytes say.
//
// A read that fails (end of the archive) leaves the bytes it did not get as
// zeros and the archive's error flag set; nothing outside the variable is
// written.
#pragma once
#include <cstdint>

#include "ZArchive.h"
#include "ZString.h"

ZArchive& operator<<(ZArchive& ar, char& value);
ZArchive& operator<<(ZArchive& ar, signed char& value);
ZArchive& operator<<(ZArchive& ar, unsigned char& value);
ZArchive& operator<<(ZArchive& ar, int16_t& value);
ZArchive& operator<<(ZArchive& ar, uint16_t& value);
ZArchive& operator<<(ZArchive& ar, uint32_t& value);
// The compact signed integer.
ZArchive& operator<<(ZArchive& ar, int& value);
ZArchive& operator<<(ZArchive& ar, ZString& value);
