// The language text base: the layout of the file (a hand-made YES/NO/OK file),
// every count, size and offset checked before use, look-ups outside the
// base, languages outside the list, the demo's English file, and a missing
// file ending the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameTextBase.h"
#include "HostFiles.h"
#include "ZCore.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Debug text is collected here.
std::string g_text;
// A null text counts as empty, since appending a null pointer to a std::string is undefined.
void collect(const char* text) { g_text += text ? text : ""; }
const ZCore::Platform kCollect = {nullptr, collect};

// Lowest byte first, whatever the host's byte order. The cast to unsigned makes shifting a
// negative value well defined: -7 is written as F9 FF FF FF.
void put32(Bytes& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
// Same byte order as put32, in two bytes: 40 gives 28 00 and -4 gives FC FF.
void put16(Bytes& b, int16_t v) {
  b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF));
  b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
}
// count, body size, offsets, body.
Bytes file(int32_t count, int32_t size, const std::vector<int16_t>& offsets, const std::string& body) {
  // Count and size are written as given, never checked against the offsets and body, so that a
  // test can make a header that lies. The real length is 8 + 2 per offset + body: three offsets
  // and 12 bytes of text make 26.
  Bytes b;
  put32(b, count);
  put32(b, size);
  for (int16_t o : offsets) put16(b, o);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// The file of the text base's own example: YES, NO and OK, each followed by
// zero bytes up to four bytes.
const std::string kYesNoOk("YES\0NO\0\0OK\0\0", 12);

// Gives each test its own empty data root, debug text collected in g_text, and no base built yet,
// so a test can write its files and choose a language before the first look-up.
class TextBase : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/textbase-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so dir has to be a writable array and not a pointer to
    // a literal.
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_root = dir;
    std::filesystem::create_directories(m_root + "/texts");
    host::filesSetDataRoot(m_root.c_str());
    ZCore::setPlatform(&kCollect);
    g_text.clear();
    // The instance and the language are static and outlive a test; a base left from an earlier one
    // would be returned without reading this root.
    GameTextBase::destroyInstanceForTest();
    GameTextBase::set_curLanguage(0);
  }
  void TearDown() override {
    GameTextBase::destroyInstanceForTest();
    GameTextBase::set_curLanguage(0);
    ZCore::setPlatform(nullptr);
    host::filesSetDataRoot(nullptr);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::filesystem::remove_all(m_root, ec);
  }
  void write(const char* code, const Bytes& bytes) {
    std::FILE* f = std::fopen((m_root + "/texts/l_" + code + ".dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector may have a null data(), so fwrite is skipped; fopen has already created the
    // zero-length file that the "empty file" case needs.
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    EXPECT_EQ(written, bytes.size());
    std::fclose(f);
  }
  // The base built from the English file `bytes`; what it printed.
  GameTextBase* load(const Bytes& bytes) {
    write("Eng", bytes);
    g_text.clear();
    // Builds only when no instance exists, so a test that loads twice must destroy the first base.
    // The English file is the one read only while the language is 0 or outside the list.
    GameTextBase* base = GameTextBase::instance();
    m_loaded = g_text;
    g_text.clear();
    return base;
  }
  // A look-up and what it printed.
  std::string text(int id, std::string* printed = nullptr) {
    // Cleared first so that `printed` holds this look-up alone. If no base exists yet, the call
    // below also builds it, and the loading messages are included.
    g_text.clear();
    const std::string out = GameTextBase::instance()->get_Text(id);
    if (printed) *printed = g_text;
    return out;
  }
  std::string m_root;
  std::string m_loaded;
};

TEST_F(TextBase, TheBasesOwnExampleGivesItsThreeWordsAndRefusesTextThree) {
  GameTextBase* base = load(file(3, 12, {0, 4, 8}, kYesNoOk));
  EXPECT_EQ(m_loaded, "");
  EXPECT_EQ(base->get_maxTexts(), 3);
  EXPECT_EQ(text(0), "YES");
  EXPECT_EQ(text(1), "NO");
  EXPECT_EQ(text(2), "OK");
  std::string printed;
  // Three texts are numbered 0 to 2, so 3 is the first number refused.
  EXPECT_EQ(text(3, &printed), "wrong action!!!");
  EXPECT_EQ(printed, "Error: Text ID is greater then number of texts in base!!! 3 >= 3\n");
  // Negative numbers never reach the table.
  EXPECT_EQ(text(-1, &printed), "wrong action!!!");
  EXPECT_EQ(printed, "Error: Text ID is greater then number of texts in base!!! -1 >= 3\n");
  EXPECT_EQ(text(-32768, &printed), "wrong action!!!");
}

TEST_F(TextBase, TextsMayShareBytesAndABodyWithoutItsLastZeroGetsOne) {
  // Offset 2 points into the middle of text 0, which gives "PE". The size of 4 leaves no room for
  // a closing zero, so both texts end correctly only if the base adds one.
  load(file(2, 4, {0, 2}, "NOPE"));
  EXPECT_EQ(text(0), "NOPE");
  EXPECT_EQ(text(1), "PE");
}

// Every fault empties the base (count 0) with its line; a look-up then
// answers "wrong action!!!" with the empty base's line.
TEST_F(TextBase, EveryBadCountSizeOrOffsetEmptiesTheBaseWithItsLine) {
  // Three offsets promised and two present, with no body: 8 + 4 = 12 bytes.
  Bytes shortTable = file(3, 12, {0, 4}, "");
  // The whole table but only 6 of the 12 body bytes: 8 + 6 + 6 = 20. The explicit length keeps the
  // zero inside the literal.
  Bytes shortBody = file(3, 12, {0, 4, 8}, std::string("YES\0NO", 6));
  // The line is compared whole, so each case also fixes which check reports the fault. A count or
  // size of 0x7fffffff would overflow a 32-bit sum of the expected length.
  const struct {
    const char* what;
    Bytes bytes;
    const char* line;
  } cases[] = {
      {"last offset 12", file(3, 12, {0, 4, 12}, kYesNoOk), "Error: Last text offset is greater then size of texts: 12\n"},
      {"last offset negative", file(3, 12, {0, 4, -1}, kYesNoOk),
       "Error: Last text offset is greater then size of texts: -1\n"},
      {"middle offset outside", file(3, 12, {0, 40, 8}, kYesNoOk), "Error: Text offset is outside the texts: 40\n"},
      {"middle offset negative", file(3, 12, {0, -4, 8}, kYesNoOk), "Error: Text offset is outside the texts: -4\n"},
      {"count 0", file(0, 12, {}, kYesNoOk), "Error: Wrong number of text units in texts base: 0\n"},
      {"count negative", file(-7, 12, {}, kYesNoOk), "Error: Wrong number of text units in texts base: -7\n"},
      {"size 0", file(3, 0, {0, 4, 8}, kYesNoOk), "Error: Wrong texts size value in texts base: 0\n"},
      {"size negative", file(3, -12, {0, 4, 8}, kYesNoOk), "Error: Wrong texts size value in texts base: -12\n"},
      {"table cut short", shortTable, "Error: Texts file is shorter than its header says: 12 bytes\n"},
      {"body cut short", shortBody, "Error: Texts file is shorter than its header says: 20 bytes\n"},
      {"count beyond the file", file(0x7fffffff, 12, {0, 4, 8}, kYesNoOk),
       "Error: Texts file is shorter than its header says: 26 bytes\n"},
      {"size beyond the file", file(3, 0x7fffffff, {0, 4, 8}, kYesNoOk),
       "Error: Texts file is shorter than its header says: 26 bytes\n"},
      {"header only", file(3, 12, {}, ""), "Error: Texts file is shorter than its header says: 8 bytes\n"},
      {"two bytes", Bytes{5, 0}, "Error: Texts file is shorter than its header says: 2 bytes\n"},
      {"count only", Bytes{5, 0, 0, 0}, "Error: Texts file is shorter than its header says: 4 bytes\n"},
      {"empty file", Bytes{}, "Error: Texts file is shorter than its header says: 0 bytes\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, load would return the previous case's base and print nothing.
    GameTextBase::destroyInstanceForTest();
    GameTextBase* base = load(c.bytes);
    EXPECT_EQ(m_loaded, c.line);
    EXPECT_EQ(base->get_maxTexts(), 0);
    std::string printed;
    EXPECT_EQ(text(0, &printed), "wrong action!!!");
    EXPECT_EQ(printed, "Error: Text base is empty!!!\n");
  }
}

TEST_F(TextBase, ALanguageOutsideTheListLoadsEnglish) {
  write("Eng", file(1, 4, {0}, std::string("ENG\0", 4)));
  write("Jap", file(1, 4, {0}, std::string("JAP\0", 4)));
  // 7 is the first index past the list, as 6 still selects the Japanese file below.
  for (const int language : {7, -1, 100}) {
    GameTextBase::destroyInstanceForTest();
    GameTextBase::set_curLanguage(language);
    EXPECT_EQ(text(0), "ENG") << language;
  }
  GameTextBase::destroyInstanceForTest();
  GameTextBase::set_curLanguage(6);
  EXPECT_EQ(text(0), "JAP");
  // Built once: a later choice of language changes nothing.
  GameTextBase::set_curLanguage(0);
  EXPECT_EQ(text(0), "JAP");
}

TEST_F(TextBase, TheDemosEnglishFileHoldsTheDialogsAnswers) {
  // Replaces the temporary root from SetUp; this works because no base is built until the first
  // text() in the loop.
  host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
  const char* const expected[] = {"CANCEL", "NO", "OK", "BACK", "YES"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(text(i), expected[i]) << i;
  EXPECT_EQ(GameTextBase::instance()->get_maxTexts(), 5);
}

// A missing language file ends the run with exit code -1 (no fallback).
void toStderr(const char* text) { std::fputs(text ? text : "", stderr); }
// A death test matches its pattern against the child's stderr; text collected in g_text would stay
// in the child process.
const ZCore::Platform kToStderr = {nullptr, toStderr};

TEST_F(TextBase, AMissingLanguageFileEndsTheRun) {
  // This style runs the test binary again for the child, so SetUp is repeated there with a root of
  // its own, also without any language file.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Only the low 8 bits of an exit code reach the parent, so -1 arrives as 255.
  EXPECT_EXIT(
      {
        ZCore::setPlatform(&kToStderr);
        GameTextBase::set_curLanguage(1);
        GameTextBase::instance();
      },
      testing::ExitedWithCode(255), "Error: Can't open texts file for reading");
}

}  // namespace
