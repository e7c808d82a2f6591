// Archive stream operators: fixed-size values, compact integers and strings
// as exact bytes, both directions; version words.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "PcFixture.h"
#include "ZArchiveOperators.h"
#include "ZMemoryArchive.h"
#include "ZString.h"
#include "ZVersion.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A writing archive that keeps what it is given.
class BytesWriter : public ZArchive {
 public:
  // One operator serves both directions, and this flag puts it on the writing side.
  BytesWriter() { m_isWriting = true; }
  // Appends the bytes exactly as they lie in memory, so the tests can compare the stream itself.
  void serialize(void* data, int length) override {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + length);
  }
  int getPos() const override { return static_cast<int>(bytes.size()); }
  Bytes bytes;
};

// Writes one value into a fresh archive, so the result holds its encoding and nothing else.
Bytes written(int value) {
  BytesWriter w;
  w << value;
  return w.bytes;
}

class ArchiveOperators : public pctest::PcTest {};

TEST_F(ArchiveOperators, CompactIntegersHaveTheirExactBytes) {
  struct Case {
    int value;
    Bytes bytes;
  };
  // The first byte's top three bits give the form and 0x10 the sign. Up to 28 bits of magnitude
  // follow, highest first, beginning in the low four bits: -4095 is 0x20 + 0x10 + 0x0F, then 0xFF.
  // From 268435456 on, the first byte is 0x80 or 0x90 and four magnitude bytes follow, lowest
  // first. The rows stand on both sides of each change of length.
  const Case cases[] = {
      {0, {0x00}},
      {-1, {0x11}},
      {15, {0x0F}},
      {-15, {0x1F}},
      {16, {0x20, 0x10}},
      {-16, {0x30, 0x10}},
      {4095, {0x2F, 0xFF}},
      {-4095, {0x3F, 0xFF}},
      {4096, {0x40, 0x10, 0x00}},
      {1048575, {0x4F, 0xFF, 0xFF}},
      {1048576, {0x60, 0x10, 0x00, 0x00}},
      {268435455, {0x6F, 0xFF, 0xFF, 0xFF}},
      {-268435455, {0x7F, 0xFF, 0xFF, 0xFF}},
      {268435456, {0x80, 0x00, 0x00, 0x00, 0x10}},
      {-268435456, {0x90, 0x00, 0x00, 0x00, 0x10}},
      {INT_MAX, {0x80, 0xFF, 0xFF, 0xFF, 0x7F}},
      {INT_MIN, {0x90, 0x00, 0x00, 0x00, 0x80}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bytes, written(c.value)) << c.value;
    Bytes copy = c.bytes;
    ZMemoryArchiveReader reader(copy.data(), static_cast<int>(copy.size()));
    // A start value that no row uses, so a read that stores nothing cannot pass.
    int back = 12345;
    reader << back;
    EXPECT_EQ(c.value, back);
    EXPECT_EQ(static_cast<int>(copy.size()), reader.getPos()) << c.value;
  }
}

TEST_F(ArchiveOperators, CompactIntegersRoundTripAcrossEveryLength) {
  std::vector<int> values;
  // Stops at bit 30: the largest value is 2^30 + 1, so neither the sum nor the negation overflows.
  // INT_MAX and INT_MIN are covered by the table test.
  for (int bit = 0; bit < 31; ++bit) {
    const int p = 1 << bit;
    for (int v : {p - 1, p, p + 1}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  BytesWriter w;
  // All values share one stream, so a value read with the wrong length would shift every later
  // one.
  for (int v : values) w << v;
  ZMemoryArchiveReader reader(w.bytes.data(), static_cast<int>(w.bytes.size()));
  for (int v : values) {
    int back = 0;
    reader << back;
    ASSERT_EQ(v, back);
  }
  EXPECT_TRUE(reader.atEnd());
  EXPECT_TRUE(reader.close());
}

TEST_F(ArchiveOperators, UnknownCompactFormsReadNothingMoreAndKeepTheValue) {
  struct Case {
    unsigned char first;
    int before;
    int after;
  };
  // The top three bits here are 101 or 111, which no written form uses. The low four bits are
  // ignored, but the sign bit still acts on the value already held: 0xB5 turns 77 into -77, and
  // 0xF0 turns -5 into 5.
  const Case cases[] = {{0xA0, 77, 77}, {0xB5, 77, -77}, {0xE0, -5, -5}, {0xF0, -5, 5}};
  for (const Case& c : cases) {
    unsigned char bytes[2] = {c.first, 0x42};
    ZMemoryArchiveReader reader(bytes, 2);
    int value = c.before;
    reader << value;
    EXPECT_EQ(c.after, value) << int(c.first);
    // The 0x42 after the first byte stays unread.
    EXPECT_EQ(1, reader.getPos());
  }
}

TEST_F(ArchiveOperators, FixedSizeValuesAreTheirMemoryBytes) {
  BytesWriter w;
  char c = 'A';
  signed char sc = -2;
  unsigned char uc = 0xC3;
  int16_t s = -2;
  uint16_t us = 0x1234;
  uint32_t u = 0x12345678u;
  // Unlike int, which takes the compact form, these types go out at full width: 1 + 1 + 1 + 2 + 2
  // + 4 = 11 bytes, lowest byte first.
  w << c << sc << uc << s << us << u;
  EXPECT_EQ((Bytes{'A', 0xFE, 0xC3, 0xFE, 0xFF, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12}), w.bytes);

  ZMemoryArchiveReader reader(w.bytes.data(), static_cast<int>(w.bytes.size()));
  char c2 = 0;
  signed char sc2 = 0;
  unsigned char uc2 = 0;
  int16_t s2 = 0;
  uint16_t us2 = 0;
  uint32_t u2 = 0;
  reader << c2 << sc2 << uc2 << s2 << us2 << u2;
  EXPECT_EQ(c, c2);
  EXPECT_EQ(sc, sc2);
  EXPECT_EQ(uc, uc2);
  EXPECT_EQ(s, s2);
  EXPECT_EQ(us, us2);
  EXPECT_EQ(u, u2);
}

TEST_F(ArchiveOperators, ShortReadLeavesZerosAndTheErrorFlag) {
  unsigned char bytes[2] = {0xAA, 0xBB};
  ZMemoryArchiveReader reader(bytes, 2);
  // Starts with all bits set, so the zeros in the upper half can only come from the read.
  uint32_t value = 0xFFFFFFFFu;
  // The memory reader's bound assertion, answered Ignore.
  EXPECT_EQ(1, boxesDuring([&] { reader << value; }));
  // The two bytes present fill the low half, 0xAA first, and the missing two read as zero.
  EXPECT_EQ(0x0000BBAAu, value);
  EXPECT_TRUE(reader.hasError());
  EXPECT_TRUE(reader.close());  // a memory reader's close answers true all the same
}

TEST_F(ArchiveOperators, StringsHaveTheirCountAndTerminator) {
  // The stream holds a 16-bit count, lowest byte first, then the text with its terminator, which
  // the count includes. A string never given a text has count 0 and no terminator, while an empty
  // text has count 1.
  struct Case {
    const char* text;   // null: a string never given a text
    Bytes bytes;
  };
  const Case cases[] = {
      {nullptr, {0x00, 0x00}},
      {"", {0x01, 0x00, 0x00}},
      {"ab", {0x03, 0x00, 0x61, 0x62, 0x00}},
  };
  for (const Case& c : cases) {
    ZGString s;
    if (c.text) s = c.text;
    BytesWriter w;
    w << s;
    EXPECT_EQ(c.bytes, w.bytes) << (c.text ? c.text : "(unset)");

    ZMemoryArchiveReader reader(w.bytes.data(), static_cast<int>(w.bytes.size()));
    // Begins with a text, so the count of 0 must be seen to empty the string and not merely to
    // leave it alone.
    ZGString back("previous text");
    reader << back;
    EXPECT_STREQ(c.text ? c.text : "", back.getAsChar());
    EXPECT_TRUE(back == s);
  }

  // A long text grows the string it is read into.
  ZGString longText;
  for (int i = 0; i < 300; ++i) longText += "x";
  BytesWriter w;
  w << longText;
  // Two count bytes, 300 letters and the terminator. The count is 301, or 0x012D, hence 0x2D
  // before 0x01.
  ASSERT_EQ(303u, w.bytes.size());
  EXPECT_EQ(0x2D, w.bytes[0]);
  EXPECT_EQ(0x01, w.bytes[1]);
  ZMemoryArchiveReader reader(w.bytes.data(), static_cast<int>(w.bytes.size()));
  ZGString back;
  reader << back;
  EXPECT_EQ(300, back.getLength());
}

TEST_F(ArchiveOperators, BadStringBytesNeverLeaveAnUnterminatedText) {
  struct Case {
    Bytes bytes;
    const char* text;
  };
  const Case cases[] = {
      {{0x03, 0x00, 'a', 'b', 'c'}, "ab"},           // no terminator: the last byte becomes one
      {{0x05, 0x00, 'a', 0x00, 'b', 'c', 0x00}, "a"},  // the text ends at its first zero
  };
  for (const Case& c : cases) {
    Bytes copy = c.bytes;
    ZMemoryArchiveReader reader(copy.data(), static_cast<int>(copy.size()));
    ZSizedString<16> s;
    reader << s;
    EXPECT_STREQ(c.text, s.getAsChar());
    // The length follows the text actually kept, not the count in the stream: the second row
    // counts 5 bytes but gives length 1.
    EXPECT_EQ(static_cast<int>(std::strlen(c.text)), s.getLength());
  }
}

TEST_F(ArchiveOperators, UngrowableStringSkipsTheTextAndKeepsTheStream) {
  ZGString big("abcdefgh");
  int after = 300;
  BytesWriter w;
  // The text takes 2 + 9 bytes and the integer follows directly, so it can be read correctly only
  // from the twelfth byte on.
  w << big << after;
  ZMemoryArchiveReader reader(w.bytes.data(), static_cast<int>(w.bytes.size()));
  // Four characters of room cannot take the nine bytes of the text with its terminator.
  ZSizedString<4> small("xy");
  testing::internal::CaptureStderr();
  // The string's own refusal and the operator's "bResized", answered Ignore.
  const int boxes = boxesDuring([&] { reader << small; });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_GE(boxes, 1);
  EXPECT_NE(std::string::npos,
            err.find("ZASSERT( bResized, \"ZArchive << ZString : ERROR - tried serializing string too large for "
                     "ungrowable ZString!\" )"));
  EXPECT_STREQ("xy", small.getAsChar());
  int back = 0;
  // Getting 300 back shows that the refused text was passed over in full; stopping early would
  // decode its letters as an integer.
  reader << back;
  EXPECT_EQ(300, back);
}

TEST(ZVersionWord, MajorHighMinorLow) {
  // The major number fills the upper 16 bits, so 1.0 is 0x00010000.
  EXPECT_EQ(0x00010000u, ZVersion(1, 0).m_version);
  EXPECT_EQ(0u, ZVersion().m_version);
  ZVersion v;
  v.set(2, -1);   // the minor as unsigned 16-bit
  // The minor -1 becomes 0xFFFF and leaves the major at 2; sign bits carried into the upper half
  // would have overwritten it.
  EXPECT_EQ(0x0002FFFFu, v.m_version);
  v.set(0x1234, 0x5678);
  EXPECT_EQ(0x12345678u, v.m_version);
}

}  // namespace
