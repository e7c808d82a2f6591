// The archive base and the memory reader.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <functional>
#include <vector>

#include "ZArchive.h"
#include "ZMemoryArchive.h"

namespace {

// The factor 37 is odd, so the values modulo 256 do not repeat within 256 bytes. A read from a
// wrong offset therefore shows up in the comparison. Index 7, for example, gives 7 * 37 + 11 =
// 270, stored as 14.
std::vector<unsigned char> pattern(int size) {
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 37 + 11);
  return bytes;
}

// The base class stands for no stream at all: -1 means there is no position and no size, and atEnd
// answers true, so a loop that reads until the end stops at once.
TEST(ZArchive, BaseHasNoPositionNoSizeAndIsAtEnd) {
  ZArchive archive;
  EXPECT_FALSE(archive.isReading());
  EXPECT_FALSE(archive.isWriting());
  EXPECT_FALSE(archive.isPersistent());
  EXPECT_FALSE(archive.hasError());
  EXPECT_EQ(archive.getPos(), -1);
  EXPECT_EQ(archive.getTotalSize(), -1);
  EXPECT_TRUE(archive.atEnd());
  // Cutting this byte to its 3 low bits would give 0x05, so masking without a read would be
  // noticed.
  unsigned char byte = 0xA5;
  archive.serializeBits(&byte, 3);  // not reading: the byte is left alone
  EXPECT_EQ(byte, 0xA5);
  EXPECT_TRUE(archive.close());
}

TEST(ZMemoryArchiveReader, ReadsInOrderAndSeeks) {
  std::vector<unsigned char> buffer = pattern(40);
  ZMemoryArchiveReader reader(buffer.data(), 40);
  EXPECT_TRUE(reader.isReading());
  EXPECT_TRUE(reader.isPersistent());
  EXPECT_FALSE(reader.isWriting());
  EXPECT_EQ(reader.getTotalSize(), 40);
  EXPECT_EQ(reader.getPos(), 0);

  unsigned char out[40] = {};
  reader.serialize(out, 25);
  EXPECT_EQ(std::memcmp(out, buffer.data(), 25), 0);
  EXPECT_EQ(reader.getPos(), 25);
  // Lengths of zero or less are ignored: they neither move the position nor raise the error flag,
  // which is still clear further down.
  reader.serialize(out, 0);
  reader.serialize(out, -3);
  EXPECT_EQ(reader.getPos(), 25);
  EXPECT_FALSE(reader.atEnd());
  reader.serialize(out, 15);  // exactly up to the end
  EXPECT_EQ(std::memcmp(out, buffer.data() + 25, 15), 0);
  EXPECT_TRUE(reader.atEnd());

  reader.seek(0);
  EXPECT_EQ(reader.getPos(), 0);
  reader.seek(7);
  reader.serialize(out, 1);
  EXPECT_EQ(out[0], buffer[7]);
  // The size itself is a valid position, one past the last byte. Seeking there is how to reach the
  // end without an error.
  reader.seek(40);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_FALSE(reader.hasError());
  EXPECT_TRUE(reader.close());
  EXPECT_EQ(buffer, pattern(40));  // the reader never writes its buffer
}

// The bit count is rounded up to whole bytes, and the unused high bits of the last byte are
// cleared. For 12 bits, 2 bytes are read and 0xDB & 0x0F leaves 0x0B. For 17 bits, 3 bytes are
// read and 0x77 & 0x01 leaves 0x01. A multiple of 8 keeps its last byte whole, and counts of zero
// or less read nothing.
TEST(ZMemoryArchiveReader, SerializeBitsMasksOnlyTheLastByte) {
  struct Case {
    int bits;
    int bytes;            // bytes read
    unsigned char last;   // the last byte read, after masking
  };
  const unsigned char source[3] = {0xFF, 0xDB, 0x77};
  const Case cases[] = {
      {12, 2, 0x0B}, {16, 2, 0xDB}, {3, 1, 0x07}, {8, 1, 0xFF}, {17, 3, 0x01}, {0, 0, 0}, {-5, 0, 0},
  };
  for (const Case& c : cases) {
    unsigned char src[3];
    std::memcpy(src, source, 3);
    ZMemoryArchiveReader reader(src, 3);
    unsigned char out[4];
    // The filler differs from the source bytes, and `out` is one byte longer than the largest
    // read, so a write past the rounded count is seen. For the rows that read nothing, the last
    // loop checks all four bytes.
    std::memset(out, 0xEE, sizeof out);
    reader.serializeBits(out, c.bits);
    EXPECT_EQ(reader.getPos(), c.bytes) << c.bits;
    for (int i = 0; i < c.bytes - 1; ++i) EXPECT_EQ(out[i], source[i]) << c.bits;
    if (c.bytes > 0) {
      EXPECT_EQ(out[c.bytes - 1], c.last) << c.bits;
    }
    for (int i = c.bytes; i < 4; ++i) EXPECT_EQ(out[i], 0xEE) << c.bits << " byte " << i;
  }
}

#if !defined(ZRELEASE)

// Each misuse stops the program with the report naming the check and the
// reader's header.
TEST(ZMemoryArchiveReaderDeathTest, MisuseFailsItsAssertion) {
  // `report` is a regular expression matched against what the stopped process wrote to stderr,
  // which is why the parentheses and plus signs are escaped.
  struct Case {
    const char* what;
    std::function<void()> misuse;
    const char* report;
  };
  // Static, so that the lambdas can use it without capturing anything.
  static unsigned char buffer[16];
  const Case cases[] = {
      {"read past the end",
       [] {
         ZMemoryArchiveReader r(buffer, 16);
         unsigned char out[32];
         r.seek(10);
         // From position 10 this asks for bytes up to 17 of 16, one too many.
         r.serialize(out, 7);
       },
       "ZASSERT\\( m_pos \\+ length <= m_size \\).*File: ZMemoryArchive.h"},
      {"a length that would overflow",
       [] {
         ZMemoryArchiveReader r(buffer, 16);
         unsigned char out[1];
         r.seek(10);
         // 10 + INT_MAX does not fit in an int. A plain sum could come out negative and pass the
         // comparison, so the check has to hold without relying on that sum.
         r.serialize(out, INT_MAX);
       },
       "ZASSERT\\( m_pos \\+ length <= m_size \\)"},
      {"seek past the end", [] { ZMemoryArchiveReader(buffer, 16).seek(17); }, "ZASSERT\\( inPos <= m_size \\)"},
      {"negative seek", [] { ZMemoryArchiveReader(buffer, -1).seek(-1); }, "ZASSERT\\( inPos >= 0 \\)"},
      {"size of a reader made without one", [] { ZMemoryArchiveReader(buffer, -1).getTotalSize(); },
       "ZASSERT\\( 0 \\)"},
      {"read from a reader made without a size",
       [] {
         unsigned char out[1];
         ZMemoryArchiveReader(buffer, -1).serialize(out, 1);
       },
       "ZASSERT\\( m_size >= 0 \\)"},
      {"null buffer", [] { ZMemoryArchiveReader(nullptr, 4); }, "ZASSERT\\( pBuffer \\)"},
      {"size below -1", [] { ZMemoryArchiveReader(buffer, -2); }, "ZASSERT\\( nSize >= -1 \\)"},
  };
  for (const Case& c : cases) {
    // The statement runs in a child process, so the trap ends only that child and the loop goes on
    // to the next row.
    EXPECT_EXIT(c.misuse(), testing::KilledBySignal(SIGTRAP), c.report) << c.what;
  }
}

// A size of -1 means the length is not known. Seeking is then unbounded above, but reading is
// refused, as the tests for both build kinds show.
TEST(ZMemoryArchiveReader, UnknownSizeStillSeeks) {
  unsigned char buffer[4] = {};
  ZMemoryArchiveReader reader(buffer, -1);
  reader.seek(1000);  // no bound to check against
  EXPECT_EQ(reader.getPos(), 1000);
  EXPECT_FALSE(reader.hasError());
}

#else

// Without assertions the reader stays inside its buffer and reports the
// refused operation through its error flag.
TEST(ZMemoryArchiveReader, ReleaseBuildStaysInsideTheBuffer) {
  std::vector<unsigned char> buffer = pattern(16);
  ZMemoryArchiveReader reader(buffer.data(), 16);
  unsigned char out[32];
  std::memset(out, 0xEE, sizeof out);
  reader.seek(10);
  // 6 bytes are left after position 10, so 6 of the 20 are copied, the position stops at 16 and
  // the error flag is raised. A caller must check hasError, because the rest of its buffer keeps
  // its old content.
  reader.serialize(out, 20);
  EXPECT_EQ(std::memcmp(out, buffer.data() + 10, 6), 0);
  EXPECT_EQ(out[6], 0xEE);
  EXPECT_EQ(reader.getPos(), 16);
  EXPECT_TRUE(reader.hasError());
  EXPECT_TRUE(reader.close());  // close answers true all the same
  EXPECT_TRUE(reader.hasError());

  // A new reader, so that its error flag can come only from the two seeks. Each one is moved to
  // the nearest valid position: 17 becomes 16 and -1 becomes 0.
  ZMemoryArchiveReader clamped(buffer.data(), 16);
  clamped.seek(17);
  EXPECT_EQ(clamped.getPos(), 16);
  clamped.seek(-1);
  EXPECT_EQ(clamped.getPos(), 0);
  EXPECT_TRUE(clamped.hasError());

  ZMemoryArchiveReader unknown(buffer.data(), -1);
  std::memset(out, 0xEE, sizeof out);
  // Unlike the short read above, this one delivers nothing, since there is no size to tell how
  // much could be copied.
  unknown.serialize(out, 4);
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(unknown.getPos(), 0);
  EXPECT_TRUE(unknown.hasError());
  EXPECT_EQ(unknown.getTotalSize(), -1);
}

#endif

}  // namespace
