// The text stream reader. This file is built twice: into engine_tests
// against the game's reader (srblevel) and, through
// tests/level_tool/StreamReaderAsciiToolTest.cpp, into level_tool_tests
// against the level-package builder's reader (srblevel_tool, QUIMBLES_TOOL).
// The token table runs against both; the points where the two differ are
// tested behind the same switch as the code.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "StreamReaderAscii.h"
#include "ZArchive.h"
#include "ZMemoryArchive.h"

namespace {

// Exposes the reader's current-token state.
class Probe : public StreamReaderAscii {
 public:
  const char* token() const { return m_tokenBuffer; }
  bool quoted() const { return m_tokenIsString; }
};

// A memory archive that counts its closes.
class CountingArchive : public ZMemoryArchiveReader {
 public:
  CountingArchive(std::string& text) : ZMemoryArchiveReader(&text[0], static_cast<int>(text.size())) {}
  bool close() override {
    ++closes;
    return ZMemoryArchiveReader::close();
  }
  int closes = 0;
};

struct Token {
  std::string text;
  bool quoted;
  bool operator==(const Token& other) const { return text == other.text && quoted == other.quoted; }
};

std::ostream& operator<<(std::ostream& out, const Token& token) {
  return out << (token.quoted ? "q'" : "'") << token.text << "'";
}

// Every token getToken yields, to the end of the data. The archive is a
// buffer of exactly the text's size: a read past its end would stop the
// test on the archive's assertion.
std::vector<Token> tokensOf(std::string text) {
  ZMemoryArchiveReader archive(&text[0], static_cast<int>(text.size()));
  Probe reader;
  reader.setStream(&archive);
  std::vector<Token> tokens;
  while (reader.getToken()) {
    tokens.push_back({reader.token(), reader.quoted()});
    if (tokens.size() > text.size() + 1) break;  // a reader that loops
  }
  EXPECT_STREQ(reader.token(), "") << "a failed read leaves an empty token";
  EXPECT_TRUE(archive.atEnd());
  reader.closeStream();
  return tokens;
}

struct TokenCase {
  const char* name;
  std::string input;
  std::vector<Token> expected;
};

Token w(const std::string& text) { return {text, false}; }
Token q(const std::string& text) { return {text, true}; }

std::string letters(int count, int first = 0) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('a' + (first + i) % 26);
  return text;
}

const std::vector<TokenCase>& tokenCases() {
  static const std::vector<TokenCase> cases = {
      // Quoted tokens.
      {"QuotedNameBetweenWords", "LEVEL \"my level\" {\n", {w("LEVEL"), q("my level"), w("{")}},
      {"CommaSeparates", "one,two", {w("one"), w("two")}},
      {"CommaInsideQuotes", "\"one,two\"", {q("one,two")}},
      {"EmptyQuotes", "\"\" x", {q(""), w("x")}},
      {"QuoteThenWordWithoutSeparator", "\"quoted\"word next", {q("quoted"), w("word"), w("next")}},
      {"QuotesHoldLineBreaksTabsSlashes", "\"a\n\tb // c\"", {q("a\n\tb // c")}},
      {"QuotedTokenEndsAtZeroByte", std::string("\"ab\0cd\" e", 9), {q("ab"), w("cd\""), w("e")}},
      // Separators and line ends.
      {"AllSeparators", " \t a\t\tb\r\n,,c , d\n", {w("a"), w("b"), w("c"), w("d")}},
      {"WindowsLineEnds", "first\r\n\"second\"\r\nthird\r\n", {w("first"), q("second"), w("third")}},
      {"ZeroByteSeparates", std::string("x\0y", 3), {w("x"), w("y")}},
      {"OnlySeparators", " \r\n\t, ", {}},
      {"EmptyData", "", {}},
      // Comments and slashes.
      {"CommentToEndOfLine", "a // b, c d\nnext", {w("a"), w("next")}},
      {"CommentWithWindowsLineEnd", "a //x\r\nb", {w("a"), w("b")}},
      {"SlashesInsideToken", "ab//cd", {w("ab//cd")}},
      {"LeadingSlashDropped", "/x y", {w("x"), w("y")}},
      {"LoneSlashIsEmptyToken", "a / b", {w("a"), w(""), w("b")}},
      {"CommentLineOnlyAtStart", "// whole line\n//\n  // indented\nx", {w("x")}},
      // The 255-character limit: the 256th character is lost.
      {"LongTokenSplits", letters(300) + "\n", {w(letters(255)), w(letters(44, 256))}},
      {"LongQuotedTokenSplits", "\"" + letters(300) + "\" end",
       {q(letters(255)), w(letters(44, 256) + "\""), w("end")}},
      {"LongCommentLineReadOn", "//" + std::string(254, 'c') + "Ltail more\nx", {w("tail"), w("more"), w("x")}},
      {"Token255Exactly", letters(255) + " z", {w(letters(255)), w("z")}},
      {"Token256AtEndOfData", letters(256), {w(letters(255))}},
      {"Token255AtEndOfData", letters(255), {w(letters(255))}},
      // VERSION blocks (reader version 0.0).
      {"VersionAboveSkipped", "VERSION 2 a b ENDVERSION 2 c", {w("c")}},
      {"VersionZeroRead", "VERSION 0 a b ENDVERSION 0 c", {w("a"), w("b"), w("0"), w("c")}},
      {"VersionNegativeRead", "VERSION -1 a ENDVERSION -1", {w("a"), w("-1")}},
      {"OtherNumberInsideSkip", "VERSION 2 a ENDVERSION 3 b ENDVERSION 2 c", {w("c")}},
      {"NestedSameNumberEndsAtInner", "VERSION 2 VERSION 2 a ENDVERSION 2 b ENDVERSION 2 c",
       {w("b"), w("2"), w("c")}},
      {"EndVersionThenWordInsideSkip", "VERSION 2 ENDVERSION x a ENDVERSION 2 b", {w("b")}},
      {"QuotedEndVersionDoesNotEndSkip", "VERSION 2 \"ENDVERSION\" 2 a ENDVERSION 2 b", {w("b")}},
      {"QuotedVersionOpensBlock", "\"VERSION\" 2 a ENDVERSION 2 b", {w("b")}},
      {"VersionWithoutNumber", "VERSION x a", {w("a")}},
      {"VersionNumberAfterComment", "VERSION // n\n 3 a ENDVERSION 3 b", {w("b")}},
      {"VersionBlockLeftOpen", "a VERSION 2 b c", {w("a")}},
      {"VersionAtEndOfData", "a VERSION", {w("a")}},
      {"VersionIsCaseSensitive", "version 2 Version", {w("version"), w("2"), w("Version")}},
      {"LoneEndVersionDropped", "ENDVERSION a", {w("a")}},
      {"VersionHeaderAsNumberOfHeader", "VERSION VERSION 2 a ENDVERSION 2 b c", {w("c")}},
      // Sections are ordinary characters.
      {"BracesInTokens", "{abc }} x{", {w("{abc"), w("}}"), w("x{")}},
      // The end of the data.
      {"LastLetterWithoutLineBreak", "abc de", {w("abc"), w("de")}},
      {"OneLetterAtEnd", "a b", {w("a"), w("b")}},
      {"ClosingQuoteIsLastByte", "\"\"", {q("")}},
      {"QuotedWordAtEnd", "x \"ab\"", {w("x"), q("ab")}},
      {"UnterminatedQuoteAtEnd", "x \"ab", {w("x"), q("ab")}},
      {"UnterminatedOneLetterQuoteAtEnd", "\"a", {q("a")}},
      {"LoneQuoteAtEnd", "x \"", {w("x")}},
      {"LoneSlashAtEnd", "x /", {w("x")}},
      {"SlashLetterAtEnd", "/x", {w("x")}},
      {"CommentAtEnd", "x // tail", {w("x")}},
      {"BareCommentAtEnd", "x //", {w("x")}},
  };
  return cases;
}

class TokenTable : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, YieldsTheTokens) {
  EXPECT_EQ(tokensOf(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(StreamReaderAscii, TokenTable, testing::ValuesIn(tokenCases()),
                         [](const testing::TestParamInfo<TokenCase>& p) { return p.param.name; });

// A reader over a text held by the fixture.
class StreamReaderAsciiTest : public testing::Test {
 protected:
  void open(const std::string& text) {
    m_reader.closeStream();
    m_text = text;
    m_archive.reset(new ZMemoryArchiveReader(&m_text[0], static_cast<int>(m_text.size())));
    m_reader.setStream(m_archive.get());
  }
  void TearDown() override { m_reader.closeStream(); }

  std::string m_text;
  std::unique_ptr<ZMemoryArchiveReader> m_archive;
  Probe m_reader;
};

TEST_F(StreamReaderAsciiTest, NumberForms) {
  open("0x1F 017 -5 +7 12abc 0 word 2147483648 0xFFFFFFFF");
  const int expected[] = {31, 15, -5, 7, 12, 0};
  for (int e : expected) {
    int value = 99;
    EXPECT_TRUE(m_reader.getInt(value));
    EXPECT_EQ(value, e);
  }
  int value = 99;
  EXPECT_FALSE(m_reader.getInt(value));  // "word": consumed, value untouched
  EXPECT_EQ(value, 99);
  EXPECT_TRUE(m_reader.getInt(value));  // the number's low 32 bits
  EXPECT_EQ(value, INT_MIN);
  EXPECT_TRUE(m_reader.getInt(value));
  EXPECT_EQ(value, -1);
  EXPECT_FALSE(m_reader.getInt(value));  // end of the data
  EXPECT_EQ(value, -1);

  open("42 017 0x10 4294967295 -1 \"7\" word 1.5 -2e3 .5 3abc nothing 1e-3");
  const std::uint32_t unsignedExpected[] = {42, 17, 0, 4294967295u, 4294967295u, 7};
  for (std::uint32_t e : unsignedExpected) {
    std::uint32_t u = 99;
    EXPECT_TRUE(m_reader.getu32(u));
    EXPECT_EQ(u, e);
  }
  std::uint32_t u = 99;
  EXPECT_FALSE(m_reader.getu32(u));
  EXPECT_EQ(u, 99u);
  const float floats[] = {1.5f, -2000.0f, 0.5f, 3.0f};
  for (float e : floats) {
    float f = 99.0f;
    EXPECT_TRUE(m_reader.getFloat(f));
    EXPECT_EQ(f, e);
  }
  float f = 99.0f;
  EXPECT_FALSE(m_reader.getFloat(f));
  EXPECT_EQ(f, 99.0f);
  EXPECT_TRUE(m_reader.getFloat(f));
  EXPECT_EQ(f, 0.001f);
  EXPECT_FALSE(m_reader.getFloat(f));
}

TEST_F(StreamReaderAsciiTest, CharStringIdentifier) {
  open("xyz \"\" word \"Two Words\" \"q\" NAME");
  char c = '?';
  EXPECT_TRUE(m_reader.getChar(c));
  EXPECT_EQ(c, 'x');
  EXPECT_TRUE(m_reader.getChar(c));  // an empty quoted token
  EXPECT_EQ(c, '\0');

  char* text = nullptr;
  EXPECT_FALSE(m_reader.getString(text));  // unquoted: consumed, false
  EXPECT_EQ(text, nullptr);
  EXPECT_TRUE(m_reader.getString(text));
#if defined(QUIMBLES_TOOL)
  // A lower-cased copy owned by the caller; the token stays as read.
  EXPECT_STREQ(text, "two words");
  EXPECT_STREQ(m_reader.token(), "Two Words");
  EXPECT_NE(text, m_reader.token());
  delete[] text;
#else
  EXPECT_STREQ(text, "Two Words");
  EXPECT_EQ(text, m_reader.token());
#endif

  text = nullptr;
  EXPECT_TRUE(m_reader.getIdentifier(text));  // quoted identifiers count
  EXPECT_STREQ(text, "q");
  EXPECT_TRUE(m_reader.getIdentifier(text));
  EXPECT_STREQ(text, "NAME");
  EXPECT_FALSE(m_reader.getIdentifier(text));
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(m_reader.getChar(c));
  EXPECT_EQ(c, '\0');
  text = nullptr;
  EXPECT_FALSE(m_reader.getString(text));
  EXPECT_EQ(text, nullptr);
}

TEST_F(StreamReaderAsciiTest, Sections) {
  open("{abc }} { x");
  EXPECT_TRUE(m_reader.getBeginSection());   // letters after the brace ignored
  EXPECT_TRUE(m_reader.getEndSection());     // "}}" is one token
  EXPECT_FALSE(m_reader.getEndSection());    // "{"
  EXPECT_FALSE(m_reader.getBeginSection());  // "x"
  EXPECT_FALSE(m_reader.getBeginSection());  // end of the data
  EXPECT_FALSE(m_reader.getEndSection());

  // dumpSection skips nested sections and stops behind the closing brace.
  open("a { b { c } } d } after");
  EXPECT_TRUE(m_reader.dumpSection());
  char* text;
  EXPECT_TRUE(m_reader.getIdentifier(text));
  EXPECT_STREQ(text, "after");

  // Skipped text is tokenized as usual (comments hide braces); only a
  // token's first character counts.
  open("// }\n {x }y } next");
  EXPECT_TRUE(m_reader.dumpSection());
  EXPECT_TRUE(m_reader.getIdentifier(text));
  EXPECT_STREQ(text, "next");

  // A section left open at the end of the data: false, reading stops there.
  open("a { b } c");
  EXPECT_FALSE(m_reader.dumpSection());
  EXPECT_TRUE(m_archive->atEnd());
  EXPECT_FALSE(m_reader.getEndSection());

  // Deep nesting is no problem.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "{ ";
  for (int i = 0; i < 100001; ++i) deep += "} ";
  open(deep + "end");
  EXPECT_TRUE(m_reader.dumpSection());
  EXPECT_TRUE(m_reader.getIdentifier(text));
  EXPECT_STREQ(text, "end");
}

TEST_F(StreamReaderAsciiTest, ManyVersionHeadersAndCommentsInARow) {
  // Long runs of dropped words or headers use no stack per word.
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "// c\nENDVERSION VERSION ";
  open(text + "2 a ENDVERSION 2 b");
  char* token;
  EXPECT_FALSE(m_reader.getIdentifier(token));  // headers eat every token
  text.clear();
  for (int i = 0; i < 100000; ++i) text += "// c\nENDVERSION ";
  open(text + "x");
  EXPECT_TRUE(m_reader.getIdentifier(token));
  EXPECT_STREQ(token, "x");
}

TEST_F(StreamReaderAsciiTest, VersionHandlingComesBackAfterABlockLeftOpen) {
  open("VERSION 2 a");
  char* text;
  EXPECT_FALSE(m_reader.getIdentifier(text));
  open("VERSION 2 a ENDVERSION 2 b");
  EXPECT_TRUE(m_reader.getIdentifier(text));
  EXPECT_STREQ(text, "b");
}

TEST_F(StreamReaderAsciiTest, ArchiveStaysBehindTheLastTokenForTheNextReader) {
  open("NAME \"x\" COLLISION { 1 2 } rest");
  char* text;
  ASSERT_TRUE(m_reader.getIdentifier(text));
  EXPECT_EQ(m_archive->getPos(), 5);  // the separator is consumed
  ASSERT_TRUE(m_reader.getString(text));
#if defined(QUIMBLES_TOOL)
  delete[] text;
#endif
  EXPECT_EQ(m_archive->getPos(), 8);  // the closing quote, nothing more
  ASSERT_TRUE(m_reader.getIdentifier(text));

  // A second reader takes over the archive and carries on.
  Probe other;
  other.setStream(m_reader.getStream());
  EXPECT_TRUE(other.getBeginSection());
  int value;
  EXPECT_TRUE(other.getInt(value));
  EXPECT_EQ(value, 1);
  other.closeStream();
  EXPECT_TRUE(m_reader.getInt(value));
  EXPECT_EQ(value, 2);
}

TEST(StreamReaderAscii, WithoutAnArchiveNothingReads) {
  Probe reader;
  char* text;
  int value;
  EXPECT_FALSE(reader.getIdentifier(text));
  EXPECT_FALSE(reader.getInt(value));
  EXPECT_FALSE(reader.dumpSection());
  EXPECT_FALSE(reader.closeStream());
  EXPECT_EQ(reader.getStream(), nullptr);
}

// An archive whose reads fail after its first bytes without reaching its
// end: the reader takes the error as the end instead of spinning.
class FailingArchive : public ZArchive {
 public:
  void serialize(void* data, int length) override {
    if (m_pos + length > 3) {
      m_hasError = true;
      return;
    }
    for (int i = 0; i < length; ++i) static_cast<char*>(data)[i] = "ab "[m_pos++];
  }
  int getPos() const override { return m_pos; }
  int getTotalSize() override { return 1000; }
  int m_pos = 0;
};

TEST(StreamReaderAscii, AFailingArchiveEndsTheData) {
  FailingArchive archive;
  Probe reader;
  reader.setStream(&archive);
  char* text;
  EXPECT_TRUE(reader.getIdentifier(text));
  EXPECT_STREQ(text, "ab");
  EXPECT_FALSE(reader.getIdentifier(text));
  EXPECT_FALSE(reader.dumpSection());
  reader.closeStream();
}

TEST(StreamReaderAscii, ArchiveOwnership) {
  std::string first = "a";
  std::string second = "b";
  CountingArchive one(first);
  CountingArchive two(second);
  {
    Probe reader;
    EXPECT_TRUE(reader.setStream(&one));
    EXPECT_TRUE(reader.setStream(&two));  // closes the archive held
    EXPECT_EQ(one.closes, 1);
    EXPECT_EQ(reader.getStream(), &two);
    EXPECT_TRUE(reader.closeStream());
    EXPECT_EQ(two.closes, 1);
    EXPECT_FALSE(reader.closeStream());
    EXPECT_EQ(two.closes, 1);
    reader.setStream(&two);
  }
#if defined(QUIMBLES_TOOL)
  EXPECT_EQ(two.closes, 2);  // the builder's reader closes on destruction
#else
  EXPECT_EQ(two.closes, 1);  // the game's reader leaves the archive alone
#endif
}

#if defined(QUIMBLES_TOOL)

// The builder's line reader.
TEST_F(StreamReaderAsciiTest, RestOfLine) {
  char* text = nullptr;
  char* line = nullptr;

  // Windows line ends: the carriage return stays.
  open("\"Walk\"\r\n\"Run\" +dreskflr\n\"Jump\" ,\t\"x\"\r\n\"End\"");
  ASSERT_TRUE(m_reader.getString(text));
  delete[] text;
  EXPECT_TRUE(m_reader.getRestOfLine(line));
  EXPECT_STREQ(line, "\r");
  ASSERT_TRUE(m_reader.getString(text));
  EXPECT_STREQ(text, "run");
  delete[] text;
  EXPECT_TRUE(m_reader.getRestOfLine(line));
  EXPECT_STREQ(line, " +dreskflr");
  ASSERT_TRUE(m_reader.getString(text));
  delete[] text;
  EXPECT_TRUE(m_reader.getRestOfLine(line));
  EXPECT_STREQ(line, " ,\t\"x\"\r");
  ASSERT_TRUE(m_reader.getString(text));  // ordinary separators are back
  EXPECT_STREQ(text, "end");
  delete[] text;
  EXPECT_TRUE(m_reader.getRestOfLine(line));  // at the end: empty
  EXPECT_STREQ(line, "");

  // The line stops at a zero byte; the data's last byte is kept.
  open(std::string("ab\0cd", 5));
  EXPECT_TRUE(m_reader.getRestOfLine(line));
  EXPECT_STREQ(line, "ab");
  EXPECT_TRUE(m_reader.getRestOfLine(line));
  EXPECT_STREQ(line, "cd");
  open("\n");
  EXPECT_TRUE(m_reader.getRestOfLine(line));
  EXPECT_STREQ(line, "");
  EXPECT_TRUE(m_archive->atEnd());

  // A longer line gives 255 characters; the rest is read on, none lost.
  open(letters(300) + "\nnext");
  EXPECT_TRUE(m_reader.getRestOfLine(line));
  EXPECT_EQ(std::string(line), letters(255));
  EXPECT_TRUE(m_reader.getIdentifier(line));
  EXPECT_EQ(std::string(line), letters(45, 255));
  EXPECT_TRUE(m_reader.getIdentifier(line));
  EXPECT_STREQ(line, "next");
  open(letters(256));
  EXPECT_TRUE(m_reader.getRestOfLine(line));
  EXPECT_EQ(std::string(line), letters(255));
  EXPECT_TRUE(m_reader.getRestOfLine(line));
  EXPECT_EQ(std::string(line), letters(1, 255));
}

TEST_F(StreamReaderAsciiTest, MaxVersionOpensBlocks) {
  m_reader.setMaxVersion(2.0f);
  open("VERSION 2 a ENDVERSION 2 VERSION 2.5 b ENDVERSION 2.5 c");
  char* text;
  const char* expected[] = {"a", "2", "c"};
  for (const char* e : expected) {
    EXPECT_TRUE(m_reader.getIdentifier(text));
    EXPECT_STREQ(text, e);
  }
}

TEST(StreamReaderAscii, LowercaseToken) {
  char text[] = "MiXeD Case_1\xC9";
  EXPECT_EQ(StreamReaderAscii::lowercaseToken(text), 13);
  EXPECT_STREQ(text, "mixed case_1\xC9");
}

#endif  // QUIMBLES_TOOL

}  // namespace
