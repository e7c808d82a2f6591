// The Windows build's string operations and C-library wrappers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PcFixture.h"
#include "ZCorePC.h"
#include "ZStdLibPC.h"
#include "ZString.h"

namespace {

// PcTest supplies boxesDuring, which runs a lambda and returns how many message boxes came up; the
// tests use it to see that an assertion fired.
class StringPC : public pctest::PcTest {};

TEST_F(StringPC, SplitAtTheFirstSeparator) {
  struct Case {
    const char* text;
    const char* separator;
    bool keep;
    bool found;
    const char* left;
    const char* right;
  };
  // With keep set, the separator stays at the end of the left part; the right part never includes
  // it. In "key::value" the separator is at 3, so left is 3 characters long, or 5 with keep, and
  // right starts at 5 either way.
  const Case cases[] = {
      {"a=b=c", "=", false, true, "a", "b=c"},
      {"a=b=c", "=", true, true, "a=", "b=c"},
      {"key::value", "::", false, true, "key", "value"},
      {"key::value", "::", true, true, "key::", "value"},
      {"=start", "=", false, true, "", "start"},
      {"end=", "=", false, true, "end", ""},
      {"abc", "=", false, false, "L", "R"},   // not found: both unchanged
      {"abc", "", false, false, "L", "R"},    // an empty separator is never found
  };
  for (const Case& c : cases) {
    // The starting texts "L" and "R" tell a part that was left untouched from one that was set to
    // empty.
    ZGString s(c.text), left("L"), right("R");
    EXPECT_EQ(c.found, s.split(c.separator, &left, &right, c.keep)) << c.text << " " << c.separator;
    EXPECT_STREQ(c.left, left.getAsChar()) << c.text;
    EXPECT_STREQ(c.right, right.getAsChar()) << c.text;

    // The overload that takes the separator as a string object must agree with the one for a plain
    // C string.
    ZGString separator(c.separator), left2("L"), right2("R");
    EXPECT_EQ(c.found, s.split(separator, &left2, &right2, c.keep));
    EXPECT_TRUE(left2 == left);
    EXPECT_TRUE(right2 == right);
  }
  // Either part may be left out.
  ZGString s("a=b"), right;
  EXPECT_TRUE(s.split("=", nullptr, &right, false));
  EXPECT_STREQ("b", right.getAsChar());
}

TEST_F(StringPC, SplitIntoItselfIsRefused) {
  ZGString s("a=b");
  testing::internal::CaptureStderr();
  // Storing the left part in the string being split would change the text while it is still
  // needed, so split asserts, returns false and leaves the string alone.
  EXPECT_EQ(1, boxesDuring([&] { EXPECT_FALSE(s.split("=", &s, nullptr, false)); }));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos,
            err.find("ZASSERT( (this != pLeftSide) && (this != pRightSide), \"ZString::split() - String to split "
                     "(*this) cannot be used as left/right destination\" )"));
  EXPECT_STREQ("a=b", s.getAsChar());
  // A null separator asserts and fails as well. The cast names the C string overload.
  EXPECT_EQ(1, boxesDuring([&] { EXPECT_FALSE(s.split(static_cast<const char*>(nullptr), nullptr, nullptr, false)); }));
}

TEST_F(StringPC, SplitPathAndFilename) {
  struct Case {
    const char* text;
    const char* path;
    const char* file;
  };
  // The cut comes after the last separator, whichever of the two slashes it is, and the separator
  // stays with the path. Without one the path becomes empty and the whole text is the file name;
  // with one at the end the file name is empty.
  const Case cases[] = {
      {"char/hero/hero.dff", "char/hero/", "hero.dff"},
      {"levels\\town\\coll\\a.crb", "levels\\town\\coll\\", "a.crb"},
      {"mixed\\a/b.txt", "mixed\\a/", "b.txt"},
      {"bare.txt", "", "bare.txt"},
      {"folder/", "folder/", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    ZGString s(c.text), path("P"), file("F");
    EXPECT_TRUE(s.splitPathAndFilename(&path, &file));
    EXPECT_STREQ(c.path, path.getAsChar()) << c.text;
    EXPECT_STREQ(c.file, file.getAsChar()) << c.text;
  }
  ZGString s("a/b"), file;
  EXPECT_TRUE(s.splitPathAndFilename(nullptr, &file));
  EXPECT_STREQ("b", file.getAsChar());
}

TEST_F(StringPC, LeftAndMidClampTheirRanges) {
  const ZGString source("abcdef");
  struct Case {
    int start;   // -1: left(count)
    int count;
    const char* result;
  };
  // A negative start moves to 0 without shortening the count, so (-5, 2) gives "ab". A count past
  // the end is cut: (4, 99) leaves 2 characters. A start at or past the length of 6, or a count of
  // zero or less, gives an empty string.
  const Case cases[] = {
      {-1, 3, "abc"}, {-1, 0, ""},  {-1, -2, ""},  {-1, 99, "abcdef"},
      {2, 3, "cde"},  {4, 99, "ef"}, {-5, 2, "ab"}, {6, 2, ""},
      {99, 1, ""},    {1, -1, ""},   {0, 6, "abcdef"},
  };
  for (const Case& c : cases) {
    // Starts with other text, so an empty result has to be stored and can't come from a call that
    // did nothing.
    ZGString s("previous");
    // In this table -1 stands for left(), so a negative start for mid() needs another value, such
    // as -5.
    if (c.start < 0 && c.start == -1)
      s.left(c.count, source);
    else
      s.mid(source, c.start, c.count);
    EXPECT_STREQ(c.result, s.getAsChar()) << c.start << "," << c.count;
    EXPECT_EQ(static_cast<int>(std::strlen(c.result)), s.getLength());
  }
  // From itself, and into a fixed string with room.
  ZGString self("abcdef");
  // Source and destination are the same string, so its characters must not be lost before they
  // have been moved to the front.
  self.mid(self, 1, 3);
  EXPECT_STREQ("bcd", self.getAsChar());
  self.left(2, self);
  EXPECT_STREQ("bc", self.getAsChar());
  // Six letters and the terminator take 7 of the 8 places.
  ZSizedString<8> fits("x");
  fits.mid(source, 0, 6);
  EXPECT_STREQ("abcdef", fits.getAsChar());
}

TEST_F(StringPC, LeftAndMidThatCannotGrowReportAndKeepTheText) {
  const ZGString source("abcdefghij");
  // Room for three letters and the terminator. Neither the 8 letters of left() nor the 5 of mid()
  // fit, and a fixed array can't grow, so both must report and keep "xy".
  ZSizedString<4> small("xy");
  testing::internal::CaptureStderr();
  boxesDuring([&] { small.left(8, source); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("ZCore::appError::ASSERTION FAILED!\nZString::left() - resizeArray failed!\n"));
  EXPECT_STREQ("xy", small.getAsChar());
  testing::internal::CaptureStderr();
  boxesDuring([&] { small.mid(source, 2, 5); });
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("ZCore::appError::ASSERTION FAILED!\nZString::resizeArray failed!\n"));
  EXPECT_STREQ("xy", small.getAsChar());
}

TEST_F(StringPC, CaseRemoveHashAndComparisons) {
  ZGString s("Hello, World");
  s.makeUppercase();
  EXPECT_STREQ("HELLO, WORLD", s.getAsChar());
  ZGString lower, upper;
  // The result goes into the string the method is called on. The source keeps its capitals, which
  // the last comparison of this block relies on.
  lower.setLowercase(s);
  upper.setUppercase(lower);
  EXPECT_STREQ("hello, world", lower.getAsChar());
  EXPECT_STREQ("HELLO, WORLD", upper.getAsChar());
  EXPECT_TRUE(upper != lower);
  EXPECT_FALSE(upper != s);

  ZGString r("a-b--c-");
  // Covers two hyphens in a row and one at the end, where a loop that removes in place could skip
  // a character.
  r.remove('-');
  EXPECT_STREQ("abc", r.getAsChar());
  EXPECT_EQ(3, r.getLength());
  r.remove('z');
  EXPECT_STREQ("abc", r.getAsChar());
  r.remove(1, 1);   // the index form is still there
  EXPECT_STREQ("ac", r.getAsChar());

  // The hash starts at 0 and for each character multiplies by 37 and adds it: 'a' gives 97, then
  // 'b' gives 97 * 37 + 98 = 3687. A string without characters stays at 0.
  EXPECT_EQ(97 * 37 + 98, ZGString("ab").hash());
  EXPECT_EQ(0, ZGString().hash());
  EXPECT_EQ(0, ZGString("").hash());

  const ZGString text("level dreskflr"), word("dreskflr"), none("sewers");
  EXPECT_EQ(6, text.hasSubString(word));
  EXPECT_EQ(-1, text.hasSubString(none));

  ZGString joined;
  joined.concatenate(ZGString("ab"), ZGString("cd"));
  EXPECT_STREQ("abcd", joined.getAsChar());
  // The old text of the destination is the second operand, so it must be read before the "x" is
  // put in front of it.
  joined.concatenate(ZGString("x"), joined);   // b is the string itself
  EXPECT_STREQ("xabcd", joined.getAsChar());
}

TEST_F(StringPC, ClearCompactAndViews) {
  ZGString s("some text");
  s.clear(false);
  EXPECT_STREQ("", s.getAsChar());
  EXPECT_EQ(0, s.getLength());
  s = "again";
  s.clear(true);
  EXPECT_STREQ("", s.getAsChar());
  s += "grows back";
  EXPECT_STREQ("grows back", s.getAsChar());

  ZGString c("abc");
  c += "defghijkl";
  // Shortens the text from 12 to 3 characters, so compact has spare room to give back; the append
  // after it must be able to grow the array again.
  c.left(3, c);
  c.compact();
  EXPECT_STREQ("abc", c.getAsChar());
  c += "d";
  EXPECT_STREQ("abcd", c.getAsChar());

  ZSizedString<16> sized("fixed");
  sized.clear(true);   // a fixed string keeps its array and can be filled again
  // 15 characters and the terminator fill the 16 places exactly.
  sized = "0123456789abcde";
  EXPECT_STREQ("0123456789abcde", sized.getAsChar());

  // A copy made through the base class is a view of the same characters.
  ZGString original("shared");
  // The reference to the base type selects ZString's copy constructor. The view points into the
  // original's characters, so the original must outlive it; declared first, it is destroyed last.
  const ZString& base = original;
  ZString view(base);
  // These are char pointers, so EXPECT_EQ compares addresses and not text.
  EXPECT_EQ(original.getAsChar(), view.getAsChar());
  EXPECT_EQ(6, view.getLength());
  EXPECT_TRUE(view == original);
}

TEST_F(StringPC, StdLibWrappers) {
  EXPECT_EQ(0, zmemcmp("abc", "abc", 3));
  EXPECT_LT(zmemcmp("abc", "abd", 3), 0);
  EXPECT_GT(zmemcmp("b", "a", 1), 0);

  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  zmemzero(buffer + 2, 3);
  EXPECT_EQ(0, std::memcmp("xx\0\0\0xxx", buffer, 8));

  // Moving "abcde" two places up over itself.
  char block[8] = {'a', 'b', 'c', 'd', 'e', 0, 0, 0};
  // Both pointers name the last byte of their block and the copy runs downwards: block[4] goes to
  // block[6] first, block[0] to block[2] last. Copying upwards would overwrite 'c' before it was
  // read. The result points one byte below the last one written.
  char* before = zmemcpyback(block + 6, block + 4, 5);
  EXPECT_EQ(0, std::memcmp("ababcde", block, 7));
  EXPECT_EQ(block + 1, before);

  EXPECT_EQ('A', ztoupper('a'));
  EXPECT_EQ('1', ztoupper('1'));
  EXPECT_TRUE(zislower('q'));
  EXPECT_FALSE(zislower('Q'));
  EXPECT_TRUE(zisupper('Q'));
  EXPECT_TRUE(zisdigit('7'));
  EXPECT_FALSE(zisdigit('x'));
  EXPECT_TRUE(zisalpha('x'));
  EXPECT_FALSE(zisalpha('\xE9'));   // bytes above 127 are no letters here

  char dest[8];
  std::memset(dest, 'x', sizeof dest);
  // As with strncpy, the rest of the 6 bytes is filled with zeros; the last two bytes must keep
  // their 'x'.
  zstrncpy(dest, "ab", 6);
  EXPECT_EQ(0, std::memcmp("ab\0\0\0\0xx", dest, 8));
  // Takes at most 3 characters of the source and adds a terminator, giving "ab" + "cde".
  zstrncat(dest, "cdefgh", 3);
  EXPECT_STREQ("abcde", dest);
  char word[] = "MiXed";
  EXPECT_STREQ("MIXED", zstrupr(word));
  EXPECT_STREQ("mixed", zstrlwr(word));
  // Counts the leading characters that belong to the set: "aab" is 3 long, and the 'x' ends the
  // count.
  EXPECT_EQ(3, zstrspn("aabxa", "ab"));
  EXPECT_EQ(0, zstrspn("xab", "ab"));
  EXPECT_EQ(-42, zatoi("-42abc"));
  EXPECT_DOUBLE_EQ(2.5, zatof("2.5"));
}

TEST_F(StringPC, StdLibWrappersAssertTheirArguments) {
  char dest[16] = "keep";
  testing::internal::CaptureStderr();
  // The size must lie strictly between 0 and BIGGEST_SIZE. After the assertion the destination is
  // returned unchanged.
  EXPECT_EQ(1, boxesDuring([&] { EXPECT_EQ(dest, zstrncpy(dest, "x", BIGGEST_SIZE)); }));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("ZASSERT( nSize > 0 && nSize < BIGGEST_SIZE )"));
  EXPECT_STREQ("keep", dest);
  // One capture covers the next three calls, as their message text isn't checked.
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, boxesDuring([&] { zmemzero(dest, 0); }));
  EXPECT_EQ(1, boxesDuring([&] { EXPECT_EQ(0, zstrspn(nullptr, "a")); }));
  EXPECT_EQ(1, boxesDuring([&] { EXPECT_EQ(nullptr, zstrupr(nullptr)); }));
  testing::internal::GetCapturedStderr();
}

}  // namespace
