// ZString, ZSizedString and ZGString: text operations over both kinds of
// storage, growth and refusal, and the bounds of every index and count.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>

#include "ZString.h"

namespace {

// Exposes the counts the operations are specified by.
template <class S>
class Probe : public S {
 public:
  using S::S;
  using S::operator=;
  using S::operator+=;
  int count() const { return this->m_numElements; }
  int capacity() const { return this->m_maxElements; }
};

using Sized16 = Probe<ZSizedString<16>>;

class GProbe : public Probe<ZGString> {
 public:
  using Probe<ZGString>::Probe;
  using Probe<ZGString>::operator=;
  int allocated() const { return m_maxArraySize; }
  const char* heap() const { return m_pCharArray; }
};

// A string whose subclass does not provide growth.
class BareString : public ZString {
 public:
  BareString() : ZString(m_buffer, 4) {}
  using ZString::operator=;
  using ZString::operator+=;
  int count() const { return m_numElements; }

 private:
  char m_buffer[4];
};

std::string captured(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------------------
// Text operations, run over both storages.

template <class S>
class ZStringOps : public testing::Test {};
using Storages = testing::Types<Probe<ZSizedString<32>>, GProbe>;
TYPED_TEST_SUITE(ZStringOps, Storages);

TYPED_TEST(ZStringOps, NeverSetAndEmptyText) {
  TypeParam s;
  EXPECT_EQ(0, s.count());
  EXPECT_EQ(0, s.getLength());
  ASSERT_NE(nullptr, s.getAsChar());
  EXPECT_STREQ("", s.getAsChar());

  TypeParam e;
  e = "";
  EXPECT_EQ(1, e.count());
  EXPECT_EQ(0, e.getLength());
  EXPECT_TRUE(s == e);
  EXPECT_TRUE(e == s);
  EXPECT_TRUE(s == "");

  // Operations on a never-set string touch nothing.
  EXPECT_EQ(0, s.remove(0, 3));
  s.replace('a', 'b');
  s.makeLowercase();
  EXPECT_EQ(0, s.count());
  EXPECT_EQ(-1, s.hasSubString("a"));
}

TYPED_TEST(ZStringOps, AssignAppendCompare) {
  TypeParam s;
  s = "abc";
  EXPECT_EQ(4, s.count());
  s += "de";
  EXPECT_STREQ("abcde", s.getAsChar());
  EXPECT_EQ(6, s.count());

  // Nothing to append changes nothing.
  TypeParam never, empty;
  empty = "";
  s += "";
  s += never;
  s += empty;
  EXPECT_EQ(6, s.count());

  TypeParam t(s);
  EXPECT_TRUE(t == s);
  EXPECT_NE(s.getAsChar(), t.getAsChar());
  t += "f";
  EXPECT_FALSE(t == s);
  EXPECT_TRUE(t == "abcdef");
  EXPECT_TRUE(t != "ABCDEF");

  // Same length, different text; and empty against non-empty.
  TypeParam u;
  u = "abcdx";
  EXPECT_FALSE(u == s);
  EXPECT_FALSE(never == s);
  EXPECT_FALSE(s == never);

  // Assigning an empty string empties; self-assignment keeps the text.
  t = t;
  EXPECT_STREQ("abcdef", t.getAsChar());
  t = never;
  EXPECT_EQ(0, t.count());
  EXPECT_STREQ("", t.getAsChar());

  // A null text changes nothing.
  const char* none = nullptr;
  s = none;
  s += none;
  EXPECT_STREQ("abcde", s.getAsChar());
}

TYPED_TEST(ZStringOps, AppendItself) {
  TypeParam s;
  s = "abc";
  s += s;
  EXPECT_STREQ("abcabc", s.getAsChar());
  EXPECT_EQ(7, s.count());
  s += s.getAsChar() + 4;
  EXPECT_STREQ("abcabcbc", s.getAsChar());
  s = s.getAsChar() + 3;
  EXPECT_STREQ("abcbc", s.getAsChar());
  EXPECT_EQ(6, s.count());
}

TYPED_TEST(ZStringOps, SubStringReplaceLowercase) {
  TypeParam s;
  s = "abcabc";
  EXPECT_EQ(2, s.hasSubString("c"));
  EXPECT_EQ(0, s.hasSubString("abc"));
  s = "xyz";
  EXPECT_EQ(-1, s.hasSubString("c"));

  s = "a\\b\\c";
  s.replace('\\', '/');
  EXPECT_STREQ("a/b/c", s.getAsChar());

  s = "abcb";
  s.replace('b', 0);
  EXPECT_STREQ("a", s.getAsChar());
  EXPECT_EQ(2, s.count());

  s = "abc";
  s.replace(0, 'x');  // the terminator is not part of the text
  EXPECT_STREQ("abc", s.getAsChar());

  s = "Levels\\TUTOR.Wad";
  s.makeLowercase();
  EXPECT_STREQ("levels\\tutor.wad", s.getAsChar());
}

TYPED_TEST(ZStringOps, Remove) {
  const struct {
    int index, count;
    const char* result;
  } cases[] = {
      {1, 2, "adef"},      {4, 10, "abcd"},      {0, 6, ""},       {6, 3, "abcdef"},
      {0, 0, "abcdef"},    {2, 0x7FFFFFFF, "ab"},
      // Out of range: no change.
      {-1, 2, "abcdef"},   {7, 1, "abcdef"},     {100, 1, "abcdef"}, {2, -2, "abcdef"},
      {-5, -5, "abcdef"},
  };
  for (const auto& c : cases) {
    TypeParam s;
    s = "abcdef";
    EXPECT_EQ(0, s.remove(c.index, c.count));
    EXPECT_STREQ(c.result, s.getAsChar()) << c.index << "," << c.count;
    EXPECT_EQ(static_cast<int>(std::string(c.result).size()) + 1, s.count()) << c.index << "," << c.count;
  }
}

TYPED_TEST(ZStringOps, Right) {
  const struct {
    const char* source;
    int n;
    const char* result;
  } cases[] = {
      {"abcdef", 3, "def"}, {"abc", 10, "abc"}, {"abc", -1, ""}, {"abc", 0, ""}, {"abc", 3, "abc"},
  };
  for (const auto& c : cases) {
    TypeParam source, target, self;
    source = c.source;
    target = "old text";
    target.right(c.n, source);
    EXPECT_STREQ(c.result, target.getAsChar()) << c.source << " " << c.n;
    EXPECT_STREQ(c.source, source.getAsChar());

    self = c.source;
    self.right(c.n, self);
    EXPECT_STREQ(c.result, self.getAsChar()) << c.source << " " << c.n << " (itself)";
    EXPECT_EQ(static_cast<int>(std::string(c.result).size()) + 1, self.count());
  }
}

TYPED_TEST(ZStringOps, CharAccess) {
  TypeParam s;
  s = "abcd";
  EXPECT_EQ('c', s.getCharAt(2));
  EXPECT_EQ('a', s[0]);
  EXPECT_EQ('\0', s.getCharAt(4));
  s.setCharAt(0, 'X');
  EXPECT_STREQ("Xbcd", s.getAsChar());
  s.setCharAt(2, 0);
  EXPECT_STREQ("Xb", s.getAsChar());
  EXPECT_EQ(3, s.count());
}

// ---------------------------------------------------------------------------
// Sized strings

TEST(ZSizedString, HoldsAtMostNMinusOneCharacters) {
  Sized16 s("fifteen chars..");
  EXPECT_EQ(15, s.getLength());
  EXPECT_EQ(16, s.capacity());

  // Lowering the capacity cuts the text; raising it again is allowed up to N.
  EXPECT_TRUE(s.resizeArray(4, false));
  EXPECT_STREQ("fif", s.getAsChar());
  EXPECT_EQ(4, s.count());
  EXPECT_EQ(4, s.capacity());
  s += "abc";
  EXPECT_STREQ("fifabc", s.getAsChar());
  EXPECT_EQ(7, s.capacity());
  EXPECT_TRUE(s.resizeArray(16, false));
  EXPECT_EQ(16, s.capacity());

  // From a larger sized string holding a short text.
  ZSizedString<64> big("short name");
  Sized16 copy(big);
  EXPECT_STREQ("short name", copy.getAsChar());
  copy = "level_03";
  Sized16 other;
  other = copy;
  EXPECT_STREQ("level_03", other.getAsChar());
}

#if !defined(ZRELEASE)
TEST(ZSizedStringDeathTest, AssertionsReportInZStringH) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Sized16 s("abc");
        s = "sixteen chars..!";
      },
      testing::KilledBySignal(SIGTRAP),
      "ZASSERT\\( newSize <= ARRAY_SIZE \\)\n\nFile: ZString.h\nLine: [0-9]+\n\n"
      "ZSizedString can't grow array beyond initial size specication!");
  EXPECT_EXIT(
      {
        Sized16 s("abcd");
        s.getCharAt(5);
      },
      testing::KilledBySignal(SIGTRAP),
      "ZASSERT\\( \\(index >= 0\\) && \\(index < m_numElements\\) \\)\n\nFile: ZString.h\n");
  EXPECT_EXIT(
      {
        const char* none = nullptr;
        Sized16 s(none);
      },
      testing::KilledBySignal(SIGTRAP),
      "ZASSERT\\( pStr \\)\n\nFile: ZString.h\nLine: [0-9]+\n\n"
      "ZSizedString\\( NULL POINTER passed as string \\)");
}
#else
// Without assertions: a text too long for the inline array is refused and
// the string keeps its text, an index past the text reads as 0, and a null
// text gives an empty string.
TEST(ZSizedString, MisuseWithoutAssertionsChangesNothing) {
  Sized16 s("abc");
  EXPECT_EQ("ZString::resizeArray failed!", captured([&] { s = "sixteen chars..!"; }));
  EXPECT_STREQ("abc", s.getAsChar());
  EXPECT_EQ(4, s.count());
  EXPECT_EQ(0, s.getCharAt(5));
  EXPECT_EQ(0, s.getCharAt(-1));
  const char* none = nullptr;
  Sized16 empty(none);
  EXPECT_STREQ("", empty.getAsChar());
  EXPECT_EQ(0, empty.count());
}
#endif

// Growth refused without an assertion: the string stays as it was.
TEST(ZString, RefusedGrowthLeavesStringUnchanged) {
  BareString s;
  s = "abc";
  EXPECT_EQ(
      "AAAAARRRRRGHGHHHHY!!!! ZString::resizeArray( PURE_VIRTUAL_FUNCTION CALLED! )"
      "ZString::resizeArray failed!",
      captured([&] { s += "d"; }));
  EXPECT_STREQ("abc", s.getAsChar());
  EXPECT_EQ(4, s.count());
  captured([&] { s = "abcd"; });
  EXPECT_STREQ("abc", s.getAsChar());
  EXPECT_EQ(4, s.count());
}

// ---------------------------------------------------------------------------
// Heap strings

TEST(ZGString, BufferGrowsToExactlyTheSizeAskedFor) {
  GProbe g;
  EXPECT_EQ(nullptr, g.heap());
  EXPECT_EQ(0, g.capacity());

  g = "levels/tutorial";
  EXPECT_EQ(16, g.allocated());
  EXPECT_EQ(16, g.capacity());
  const char* first = g.heap();
  EXPECT_EQ(first, g.getAsChar());

  g = "short";  // keeps the larger buffer
  EXPECT_EQ(first, g.heap());
  EXPECT_EQ(16, g.allocated());

  g += ".wad";
  EXPECT_STREQ("short.wad", g.getAsChar());
  EXPECT_EQ(first, g.heap());

  g += "-and-some-more";  // 23 characters: a new buffer of exactly 24 bytes
  EXPECT_STREQ("short.wad-and-some-more", g.getAsChar());
  EXPECT_EQ(24, g.allocated());
  EXPECT_EQ(24, g.capacity());

  // Shrinking without reallocation only lowers the capacity; with it, the
  // text moves into a buffer of exactly the new size.
  EXPECT_TRUE(g.resizeArray(6, false));
  EXPECT_STREQ("short", g.getAsChar());
  EXPECT_EQ(24, g.allocated());
  EXPECT_TRUE(g.resizeArray(4, true));
  EXPECT_STREQ("sho", g.getAsChar());
  EXPECT_EQ(4, g.allocated());
  EXPECT_EQ(g.heap(), g.getAsChar());
}

TEST(ZGString, ConstructionAndCopies) {
  GProbe a("ai_spawn");
  EXPECT_EQ(9, a.allocated());
  GProbe b(a);
  EXPECT_TRUE(b == a);
  EXPECT_NE(a.heap(), b.heap());
  ZSizedString<24> sized("bank_name");
  GProbe c(sized);
  EXPECT_STREQ("bank_name", c.getAsChar());
  GProbe d;
  d = c;
  EXPECT_STREQ("bank_name", d.getAsChar());

  // A new buffer without a text reads as "".
  GProbe e;
  EXPECT_TRUE(e.resizeArray(8, false));
  EXPECT_STREQ("", e.getAsChar());
  EXPECT_EQ(0, e.count());
}

TEST(ZGString, SizesBeyondSixteenBitsAreRefused) {
  GProbe g("kept");
  const std::string huge(ZString::kMaxCapacity, 'h');  // needs 32768 bytes
  EXPECT_EQ("ZString::resizeArray failed!", captured([&] { g = huge.c_str(); }));
  EXPECT_STREQ("kept", g.getAsChar());
  EXPECT_EQ(5, g.allocated());

  const std::string fits(ZString::kMaxCapacity - 1, 'f');
  g = fits.c_str();
  EXPECT_EQ(ZString::kMaxCapacity - 1, g.getLength());
  EXPECT_EQ("ZString::resizeArray failed!", captured([&] { g += "x"; }));
  EXPECT_EQ(ZString::kMaxCapacity - 1, g.getLength());

  EXPECT_FALSE(g.resizeArray(0, false));
  EXPECT_FALSE(g.resizeArray(-3, true));
  EXPECT_EQ(ZString::kMaxCapacity - 1, g.getLength());
}

}  // namespace
