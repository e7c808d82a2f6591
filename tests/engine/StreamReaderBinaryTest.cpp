// The binary stream reader: little-endian values, strings, and sections
// that stay inside the data and inside each other.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "StreamReaderBinary.h"
#include "ZMemoryArchive.h"

namespace {

class Bytes {
 public:
  Bytes& u8(std::uint8_t b) {
    m_data.push_back(b);
    return *this;
  }
  Bytes& i32(std::int32_t v) {
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) m_data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    return *this;
  }
  Bytes& f32(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return i32(static_cast<std::int32_t>(u));
  }
  Bytes& text(const char* s) {
    while (*s) m_data.push_back(static_cast<std::uint8_t>(*s++));
    return *this;
  }
  std::vector<std::uint8_t>& data() { return m_data; }

 private:
  std::vector<std::uint8_t> m_data;
};

// A reader over the bytes (an exact block: a stray read past it is caught).
class Reading {
 public:
  explicit Reading(Bytes& bytes)
      : m_copy(bytes.data()), m_archive(m_copy.empty() ? &m_dummy : m_copy.data(), static_cast<int>(m_copy.size())) {
    reader.setStream(&m_archive);
  }
  int pos() { return reader.getPosition(); }
  ZMemoryArchiveReader& archive() { return m_archive; }

  StreamReaderBinary reader;

 private:
  std::vector<std::uint8_t> m_copy;
  std::uint8_t m_dummy = 0;
  ZMemoryArchiveReader m_archive;
};

TEST(StreamReaderBinaryTest, ValuesAreLittleEndian) {
  Bytes b;
  b.u8(0x78).u8(0x56).u8(0x34).u8(0x12).i32(-5).f32(2.5f).u8('q');
  Reading r(b);
  std::uint32_t u;
  int i;
  float f;
  char c;
  ASSERT_TRUE(r.reader.getu32(u));
  EXPECT_EQ(u, 0x12345678u);
  ASSERT_TRUE(r.reader.getInt(i));
  EXPECT_EQ(i, -5);
  ASSERT_TRUE(r.reader.getFloat(f));
  EXPECT_EQ(f, 2.5f);
  ASSERT_TRUE(r.reader.getChar(c));
  EXPECT_EQ(c, 'q');
  // At the end every read fails and leaves its argument alone.
  i = 7;
  EXPECT_FALSE(r.reader.getInt(i));
  EXPECT_EQ(i, 7);
  EXPECT_FALSE(r.reader.getFloat(f));
  EXPECT_FALSE(r.reader.getChar(c));
  char* text = reinterpret_cast<char*>(1);
  EXPECT_FALSE(r.reader.getIdentifier(text));
  EXPECT_EQ(text, nullptr);
}

TEST(StreamReaderBinaryTest, AValueNeedsAllItsBytes) {
  Bytes b;
  b.u8(1).u8(2).u8(3);
  Reading r(b);
  int i = 9;
  EXPECT_FALSE(r.reader.getInt(i));
  EXPECT_EQ(i, 9);
  EXPECT_EQ(r.pos(), 0);
  char c;
  EXPECT_TRUE(r.reader.getChar(c));
  EXPECT_EQ(r.pos(), 1);
}

TEST(StreamReaderBinaryTest, Strings) {
  Bytes b;
  b.u8(200);
  for (int k = 0; k < 200; ++k) b.u8(static_cast<std::uint8_t>('a' + k % 26));
  b.u8(3).text("xyz");
  b.u8(5).text("ab");  // announces more than is left
  Reading r(b);
  char* text = nullptr;
  ASSERT_TRUE(r.reader.getString(text));
  EXPECT_EQ(std::strlen(text), 200u);
  EXPECT_EQ(text[199], 'a' + 199 % 26);
  ASSERT_TRUE(r.reader.getString(text));
  EXPECT_STREQ(text, "xyz");
  EXPECT_FALSE(r.reader.getString(text));

  // A length byte and nothing after it.
  Bytes empty;
  empty.u8(0);
  Reading e(empty);
  EXPECT_FALSE(e.reader.getString(text));
}

TEST(StreamReaderBinaryTest, SectionsCloseExactlyAtTheirEnd) {
  Bytes b;
  b.i32(0);                         // an empty section
  b.i32(12).i32(1).i32(4).i32(2);   // an outer section holding an inner one of 4 bytes
  b.i32(77);                        // after them
  Reading r(b);
  ASSERT_TRUE(r.reader.getBeginSection());
  EXPECT_TRUE(r.reader.getEndSection());
  EXPECT_EQ(r.reader.getNumOpenSections(), 0);
  EXPECT_FALSE(r.reader.getEndSection());  // none open: false, nothing changes
  EXPECT_EQ(r.pos(), 4);

  ASSERT_TRUE(r.reader.getBeginSection());
  EXPECT_FALSE(r.reader.getEndSection());
  int v;
  ASSERT_TRUE(r.reader.getInt(v));
  EXPECT_EQ(v, 1);
  // The inner section is counted from its own start and is part of the outer.
  ASSERT_TRUE(r.reader.getBeginSection());
  EXPECT_EQ(r.reader.getNumOpenSections(), 2);
  ASSERT_TRUE(r.reader.getInt(v));
  EXPECT_TRUE(r.reader.getEndSection());
  EXPECT_TRUE(r.reader.getEndSection());
  ASSERT_TRUE(r.reader.getInt(v));
  EXPECT_EQ(v, 77);
}

TEST(StreamReaderBinaryTest, DumpSectionMovesOnlyForward) {
  Bytes b;
  b.i32(8).i32(1).i32(2).i32(3);
  Reading r(b);
  ASSERT_TRUE(r.reader.getBeginSection());
  ASSERT_TRUE(r.reader.dumpSection());
  int v;
  ASSERT_TRUE(r.reader.getInt(v));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(r.reader.dumpSection());

  // Read past a section's end: it is never met, and dumping stays put.
  Bytes odd;
  odd.i32(2).i32(10).i32(20).i32(30);
  Reading o(odd);
  ASSERT_TRUE(o.reader.getBeginSection());
  ASSERT_TRUE(o.reader.getInt(v));
  EXPECT_FALSE(o.reader.getEndSection());
  EXPECT_EQ(o.reader.getNumOpenSections(), 1);
  ASSERT_TRUE(o.reader.dumpSection());
  EXPECT_EQ(o.pos(), 8);
  ASSERT_TRUE(o.reader.getInt(v));
  EXPECT_EQ(v, 20);
}

TEST(StreamReaderBinaryTest, SectionsStayInsideTheDataAndEachOther) {
  struct {
    const char* what;
    std::vector<std::int32_t> words;
    int opensBeforeFault;  // sections opened before the refused one
  } cases[] = {
      {"negative size", {-4, 0}, 0},
      {"past the data", {8, 0}, 0},
      {"past the enclosing section", {8, 12, 0, 0, 0}, 1},
      {"exactly the data", {4, 0}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b;
    for (std::int32_t w : c.words) b.i32(w);
    Reading r(b);
    if (c.opensBeforeFault < 0) {
      EXPECT_TRUE(r.reader.getBeginSection());
      continue;
    }
    for (int k = 0; k < c.opensBeforeFault; ++k) ASSERT_TRUE(r.reader.getBeginSection());
    EXPECT_FALSE(r.reader.getBeginSection());
    EXPECT_EQ(r.reader.getNumOpenSections(), c.opensBeforeFault);
  }

  // 64 sections may be open, not 65.
  Bytes deep;
  for (int k = 0; k < 65; ++k) deep.i32(4 * (65 - k - 1));
  Reading d(deep);
  for (int k = 0; k < 64; ++k) ASSERT_TRUE(d.reader.getBeginSection()) << k;
  EXPECT_FALSE(d.reader.getBeginSection());
  EXPECT_EQ(d.reader.getNumOpenSections(), 64);
}

TEST(StreamReaderBinaryTest, LongDataThroughTheWindow) {
  // 3000 words, a section of 2000 of them skipped from its start, and the
  // archive brought back to the reader's position at the end.
  Bytes b;
  for (int k = 0; k < 500; ++k) b.i32(k);
  b.i32(2000 * 4);
  for (int k = 0; k < 2000; ++k) b.i32(-k);
  for (int k = 0; k < 499; ++k) b.i32(10000 + k);
  Reading r(b);
  int v;
  for (int k = 0; k < 500; ++k) {
    ASSERT_TRUE(r.reader.getInt(v));
    ASSERT_EQ(v, k);
  }
  ASSERT_TRUE(r.reader.getBeginSection());
  ASSERT_TRUE(r.reader.getInt(v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(r.reader.dumpSection());
  for (int k = 0; k < 300; ++k) {
    ASSERT_TRUE(r.reader.getInt(v));
    ASSERT_EQ(v, 10000 + k);
  }
  EXPECT_EQ(r.pos(), 4 * (500 + 1 + 2000 + 300));
  r.reader.syncArchive();
  EXPECT_EQ(r.archive().getPos(), 4 * (500 + 1 + 2000 + 300));
  // Given back to the archive's owner at that point.
  int next;
  r.archive().serialize(&next, 4);
  EXPECT_EQ(next, 10300);
  // Told to restart, the reader follows the archive.
  r.reader.restart();
  ASSERT_TRUE(r.reader.getInt(v));
  EXPECT_EQ(v, 10301);
}

}  // namespace
