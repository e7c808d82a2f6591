// The Windows stand-in: headless message boxes, debugger output, the
// performance counter, private-profile files, the folder walk, path
// look-up ignoring case, and run-time class records.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostFault.h"
#include "HostTrace.h"
#include "IniFile.h"
#include "WinApi.h"
#include "WinHost.h"
#include "WinMfc.h"

namespace fs = std::filesystem;

namespace {

// Binary mode hands back every byte, so the comparisons below can tell "\r\n" from "\n". A file
// that cannot be opened reads as an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces any earlier content and makes missing parent folders first, since ofstream does not. A
// bare name such as "debug.ini" has an empty parent path, which must not reach create_directories.
// The stream is a temporary, so the file is closed and complete when the function returns.
void spit(const fs::path& p, const std::string& text) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Runs each test in a fresh temporary working directory.
class WinDir : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/winapi-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_top = pattern;
    m_previous = fs::current_path();
    fs::current_path(m_top);
  }
  void TearDown() override {
    // Leave the folder before deleting it. Otherwise the process would stand in a removed
    // directory and the next SetUp could not read its current path.
    fs::current_path(m_previous);
    fs::remove_all(m_top);
  }
  fs::path m_top, m_previous;
};

// ---------------------------------------------------------------------------
// Message boxes

class WinMessageBox : public testing::Test {
 protected:
  void SetUp() override {
    // Both sources of an answer belong to the whole process. They are cleared before each test, so
    // a variable set in the calling shell has no effect, and again afterwards for the tests that
    // follow.
    win::setMessageBoxAnswer(0);
    unsetenv("QUIMBLES_MESSAGEBOX");
  }
  void TearDown() override {
    win::setMessageBoxAnswer(0);
    unsetenv("QUIMBLES_MESSAGEBOX");
  }
};

TEST_F(WinMessageBox, AnswerComesFromHostSettingThenEnvironmentThenAbort) {
  struct Case {
    int setting;        // host setting (0: none)
    const char* env;    // environment variable (null: unset)
    UINT type;
    int answer;
  };
  // The "IGNORE" row shows that the variable is read ignoring case and that icon and
  // default-button flags do not alter the outcome: MB_DEFBUTTON2 would point at Retry, yet the
  // answer is Ignore. An unusable answer falls back by box type, to Abort where there is such a
  // button and otherwise to the first one.
  const Case cases[] = {
      {0, nullptr, MB_ABORTRETRYIGNORE, IDABORT},
      {0, "retry", MB_ABORTRETRYIGNORE, IDRETRY},
      {0, "IGNORE", MB_ABORTRETRYIGNORE | MB_ICONHAND | MB_DEFBUTTON2, IDIGNORE},
      {0, "nonsense", MB_ABORTRETRYIGNORE, IDABORT},
      {IDIGNORE, "retry", MB_ABORTRETRYIGNORE, IDIGNORE},   // host setting wins
      {IDRETRY, nullptr, MB_OK | MB_ICONERROR, IDOK},       // not a button of an OK box
      {0, "ignore", MB_OK, IDOK},
      {0, nullptr, MB_YESNO, IDYES},                        // no Abort: the first button
      {IDNO, nullptr, MB_YESNO, IDNO},
      {0, "cancel", MB_RETRYCANCEL, IDCANCEL},
  };
  for (const Case& c : cases) {
    win::setMessageBoxAnswer(c.setting);
    // The variable outlives the row that set it, so rows without one must remove it explicitly.
    // The "-" rows would otherwise be answered by their predecessor.
    if (c.env)
      setenv("QUIMBLES_MESSAGEBOX", c.env, 1);
    else
      unsetenv("QUIMBLES_MESSAGEBOX");
    EXPECT_EQ(c.answer, MessageBoxA(nullptr, "text", "caption", c.type))
        << "setting " << c.setting << " env " << (c.env ? c.env : "-") << " type " << c.type;
  }
}

TEST_F(WinMessageBox, PrintsCaptionTextAndAnswerOnStandardErrorAndTraces) {
  win::setMessageBoxAnswer(IDRETRY);
  // The count runs on for the whole process, so only the difference across the call is compared.
  const int before = win::messageBoxCount();
  // Emptying the trace before switching it on leaves just the lines of this call for the
  // comparison with a complete list.
  host::traceClear();
  host::traceEnable(true);
  testing::internal::CaptureStderr();
  EXPECT_EQ(IDRETRY, MessageBoxA(GetActiveWindow(), "Debug Assertion Failed!", "ASSERTION FAILURE!",
                                 MB_ABORTRETRYIGNORE));
  const std::string err = testing::internal::GetCapturedStderr();
  host::traceEnable(false);
  EXPECT_EQ("MessageBox \"ASSERTION FAILURE!\"\nDebug Assertion Failed!\n(answer: Retry)\n", err);
  EXPECT_EQ(before + 1, win::messageBoxCount());
  // The type is traced in hexadecimal, MB_ABORTRETRYIGNORE being 0x2. Since the whole list is
  // compared, this also shows that GetActiveWindow adds no line of its own.
  EXPECT_EQ(host::traceLines(), (std::vector<std::string>{"MessageBoxA(\"ASSERTION FAILURE!\", 0x2 -> Retry)"}));
  host::traceClear();
}

TEST(WinDebug, DebuggerOutputGoesToStandardErrorAsItStands) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  OutputDebugStringA("line one\n");
  OutputDebugStringA(nullptr);
  // The text must be written as data and not used as a format: both percent signs and the "%d"
  // come out again, and no line end is added. The null call before it contributes nothing.
  OutputDebugStringA("50%% %d");
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ("line one\n50%% %d", testing::internal::GetCapturedStderr());
}

TEST(WinDebugDeathTest, DebugBreakRaisesTheTrap) {
  // In this style the child runs the test program afresh instead of continuing from a bare fork,
  // which matters once other threads exist. The trap ends only that child, and the empty pattern
  // accepts whatever it printed.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(DebugBreak(), testing::KilledBySignal(SIGTRAP), "");
}

// ---------------------------------------------------------------------------
// Performance counter

int64_t g_fakeCounter = 0;
// Returns what the test last stored, so a reading can be compared for equality and not just for
// order.
int64_t fakeCounter() { return g_fakeCounter; }

TEST(WinPerformanceCounter, FrequencyCounterSourceAndFaults) {
  LARGE_INTEGER frequency{};
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  // Ten million counts a second make one count 100 nanoseconds, so the fake reading of 123456789
  // further down stands for 12.3456789 seconds.
  EXPECT_EQ(10000000, frequency.QuadPart);

  LARGE_INTEGER a{}, b{};
  ASSERT_TRUE(QueryPerformanceCounter(&a));
  ASSERT_TRUE(QueryPerformanceCounter(&b));
  // Equal readings are allowed, because both calls may fall within the same count.
  EXPECT_GE(b.QuadPart, a.QuadPart);

  win::setPerformanceCounterSource(fakeCounter);
  g_fakeCounter = 123456789;
  ASSERT_TRUE(QueryPerformanceCounter(&a));
  EXPECT_EQ(123456789, a.QuadPart);
  // The source is shared by the process, so the fake must not stay in place for later tests.
  win::setPerformanceCounterSource(nullptr);

  host::faultClear();
  host::faultArm("QueryPerformanceFrequency");
  // The 7 is a marker: after the armed failure it must still be there, which shows that a failed
  // call leaves the caller's structure alone.
  frequency.QuadPart = 7;
  EXPECT_FALSE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(7, frequency.QuadPart);
  // No fault is armed for this function. It is the null pointer that makes it return false.
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
  host::faultClear();
}

// ---------------------------------------------------------------------------
// Private-profile files

using WinProfile = WinDir;

TEST_F(WinProfile, ReadsValuesDefaultsAndCutsToTheBuffer) {
  // The two sections whose names differ only in case make the "dup" row meaningful: look-up stops
  // at the first, so "second" is never returned. The blanks around "Zone Menu" and its value are
  // there to be trimmed.
  spit("debug.ini",
       "; settings of the tool\r\n"
       "stray=before any section\r\n"
       "[DebugMenuSettings]\r\n"
       "  Zone Menu = 0 \r\n"
       "quoted=\"  spaced  \"\r\n"
       "# a comment=not a key\r\n"
       "empty=\r\n"
       "[debug_channel]\r\n"
       "WARNING=1\r\n"
       "dup=first\r\n"
       "[DEBUG_CHANNEL]\r\n"
       "dup=second\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    DWORD size;
    const char* value;
  };
  // A key that is present but empty gives an empty value, and the default serves only when the
  // section or key is not found. A null section or key also gives the default, where Windows would
  // list names.
  const Case cases[] = {
      {"DebugMenuSettings", "Zone Menu", "x", 100, "0"},
      {"debugmenusettings", "ZONE MENU", "x", 100, "0"},           // names ignore case
      {"DebugMenuSettings", "quoted", "", 100, "  spaced  "},      // quotes removed, inside kept
      {"DebugMenuSettings", "empty", "def", 100, ""},               // present but empty
      {"DebugMenuSettings", "# a comment", "def", 100, "def"},     // comments are no keys
      {"DebugMenuSettings", "stray", "def", 100, "def"},           // before any section
      {"DebugMenuSettings", "missing", "default  ", 100, "default"},  // default's trailing blanks go
      {"DebugMenuSettings", "missing", nullptr, 100, ""},
      {"nosection", "WARNING", "d", 100, "d"},
      {"debug_channel", "dup", "", 100, "first"},                  // first section of a name
      {"debug_channel", "WARNING", "", 1, ""},                     // room for the terminator only
      {"DebugMenuSettings", "quoted", "", 5, "  sp"},              // cut to size - 1
      {nullptr, "WARNING", "def", 100, "def"},
      {"debug_channel", nullptr, "def", 100, "def"},
  };
  for (const Case& c : cases) {
    char out[100];
    // The fill makes a buffer that was never written differ from every expected value, including
    // the empty ones.
    std::memset(out, '#', sizeof out);
    // The size passed may be smaller than the real buffer. With 5, the value "  spaced  " becomes
    // "  sp" plus the terminator and the result is 4: the return value counts the characters
    // stored, without the terminator.
    const DWORD n = GetPrivateProfileStringA(c.section, c.key, c.def, out, c.size, ".\\debug.ini");
    EXPECT_STREQ(c.value, out) << (c.section ? c.section : "-") << "/" << (c.key ? c.key : "-");
    EXPECT_EQ(std::strlen(c.value), n);
  }
  char untouched[4] = "abc";
  // With size 0 there is no room even for a terminator, so the buffer must stay exactly as it was.
  EXPECT_EQ(0u, GetPrivateProfileStringA("debug_channel", "WARNING", "", untouched, 0, ".\\debug.ini"));
  EXPECT_STREQ("abc", untouched);
}

TEST_F(WinProfile, MissingFileReadsDefaults) {
  char out[16];
  EXPECT_EQ(3u, GetPrivateProfileStringA("a", "b", "def", out, sizeof out, ".\\debug.ini"));
  EXPECT_STREQ("def", out);
  EXPECT_EQ(42u, GetPrivateProfileIntA("a", "b", 42, ".\\debug.ini"));
  // Reading must not create the file as a side effect.
  EXPECT_FALSE(fs::exists("debug.ini"));
}

TEST_F(WinProfile, IntegersParseLeadingDigits) {
  spit("debug.ini", "[s]\nten=10\nhex=0x1F\nneg=-3\nword=abc\nmixed=12ab\nblank=\n");
  struct Case {
    const char* key;
    UINT value;
  };
  // The default 77 equals none of the parsed results, so its use is easy to spot. "0x1F" is read
  // as hexadecimal, 31; "-3" wraps to 4294967293 as a UINT; "12ab" stops at the first letter and
  // gives 12. A blank or wordy value is 0, and only the missing key gives 77.
  const Case cases[] = {{"ten", 10}, {"hex", 31}, {"neg", static_cast<UINT>(-3)}, {"word", 0},
                        {"mixed", 12}, {"blank", 0}, {"missing", 77}};
  for (const Case& c : cases) EXPECT_EQ(c.value, GetPrivateProfileIntA("s", c.key, 77, "debug.ini")) << c.key;
}

TEST_F(WinProfile, WritingKeepsEveryOtherLine) {
  const std::string original =
      "; Debug settings\r\n"
      "[DebugMenuSettings]\r\n"
      "; one per menu\r\n"
      "Zone Menu=1\r\n"
      "\r\n"
      "[debug_channel]\r\n"
      "WARNING=1 ; trailing\r\n";
  spit("debug.ini", original);

  // The existing "Zone Menu" is found ignoring case and its line is replaced in position, now with
  // the caller's spelling of the key.
  ASSERT_TRUE(WritePrivateProfileStringA("DebugMenuSettings", "zone menu", "0", ".\\debug.ini"));
  // A new key goes after the last filled line of its section, ahead of the blank line, so the gap
  // before the next section survives.
  ASSERT_TRUE(WritePrivateProfileStringA("DebugMenuSettings", "Camera Menu", "3", ".\\debug.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("NewGroup", "key", "value", ".\\debug.ini"));
  EXPECT_EQ(
      "; Debug settings\r\n"
      "[DebugMenuSettings]\r\n"
      "; one per menu\r\n"
      "zone menu=0\r\n"
      "Camera Menu=3\r\n"
      "\r\n"
      "[debug_channel]\r\n"
      "WARNING=1 ; trailing\r\n"
      "[NewGroup]\r\n"
      "key=value\r\n",
      slurp("debug.ini"));

  // Removing a key and a section.
  ASSERT_TRUE(WritePrivateProfileStringA("DebugMenuSettings", "Camera Menu", nullptr, "debug.ini"));
  // A null value removes one key, as in the call above; a null key removes the whole section,
  // header included. What remains is the original text except for the rewritten "zone menu" line.
  ASSERT_TRUE(WritePrivateProfileStringA("NewGroup", nullptr, nullptr, "debug.ini"));
  EXPECT_EQ(
      "; Debug settings\r\n"
      "[DebugMenuSettings]\r\n"
      "; one per menu\r\n"
      "zone menu=0\r\n"
      "\r\n"
      "[debug_channel]\r\n"
      "WARNING=1 ; trailing\r\n",
      slurp("debug.ini"));
  // No scratch file of this name may be left beside the real one.
  EXPECT_FALSE(fs::exists("debug.ini.tmp"));
}

TEST_F(WinProfile, NewFileUsesWindowsLineEndsAndUnixFilesKeepTheirs) {
  ASSERT_TRUE(WritePrivateProfileStringA("g", "a", "1", ".\\debug.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("g", "b", "2", ".\\debug.ini"));
  EXPECT_EQ("[g]\r\na=1\r\nb=2\r\n", slurp("debug.ini"));

  spit("unix.ini", "[g]\na=1");   // no line end at the end
  // The unfinished line "a=1" must receive its line end before the new key is added, or the two
  // would run together as "a=1b=2". The ending used is the "\n" already found in the file.
  ASSERT_TRUE(WritePrivateProfileStringA("g", "b", "2", "unix.ini"));
  EXPECT_EQ("[g]\na=1\nb=2\n", slurp("unix.ini"));
}

TEST_F(WinProfile, FailuresLeaveTheFileAsItWas) {
  spit("debug.ini", "[g]\r\na=1\r\n");
  // Without a section or a file name there is nothing to address, and the call returns false.
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "a", "2", "debug.ini"));
  EXPECT_FALSE(WritePrivateProfileStringA("g", "a", "2", nullptr));
  host::faultClear();
  host::faultArm("WritePrivateProfileStringA");
  EXPECT_FALSE(WritePrivateProfileStringA("g", "a", "2", "debug.ini"));
  host::faultClear();
  // A folder where the file should be: cannot be written.
  fs::create_directory("folder.ini");
  EXPECT_FALSE(WritePrivateProfileStringA("g", "a", "2", "folder.ini"));
  // One comparison covers the refused calls above: had any of them written to the file, "a" would
  // no longer be 1.
  EXPECT_EQ("[g]\r\na=1\r\n", slurp("debug.ini"));
}

TEST(WinIniFile, TextRoundTripsUnchanged) {
  const char* texts[] = {
      "",
      "[a]\r\nk=v\r\n",
      "; only a comment",
      "[a]\nk = \"quoted\" \n\n\n[b]\n  odd line without equals\n#x=y\n",
      "\r\n\r\n[sec]\r\n",
      "[a]\nk=v\r\nx\r\r\nlast\r",   // mixed and stray line ends stay as they were
  };
  // Parsing and writing back must lose nothing, blanks, quotes, comments and odd lines included.
  // Saving a changed file relies on this to keep the lines it was not asked to change.
  for (const char* text : texts) {
    win::IniFile ini;
    ini.parse(text);
    EXPECT_EQ(text, ini.text());
  }
  // New lines take the first line's ending; a last line without one gets it.
  win::IniFile mixed;
  // The first line ends in "\n", so the added "j=4" and "y=3" do too, although "k=1" just before
  // "j=4" keeps its "\r\n". "z=2" had no ending and is given "\n" before "y=3" follows.
  mixed.parse("[a]\nk=1\r\n[b]\r\nz=2");
  mixed.set("b", "y", "3");
  mixed.set("a", "j", "4");
  EXPECT_EQ("[a]\nk=1\r\nj=4\n[b]\r\nz=2\ny=3\n", mixed.text());

  win::IniFile ini;
  ini.parse("[a]\nk = \"quoted\" \n");
  // Checked before the pointer is followed. The value found has its quotes and outer blanks
  // removed, while text() still returns the line as it was written.
  ASSERT_NE(nullptr, ini.find("A", "K"));
  EXPECT_EQ("quoted", *ini.find("a", "k"));
  EXPECT_EQ(nullptr, ini.find("a", "missing"));
}

// ---------------------------------------------------------------------------
// Folder walk and paths

using WinFind = WinDir;

// Collects the names in the order delivered. An empty result stands both for a folder without
// matches and for a folder that does not exist.
std::vector<std::string> walk(const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already filled in the first entry, so it must be stored before
  // FindNextFileA overwrites the structure.
  do names.push_back(data.cFileName);
  while (FindNextFileA(h, &data));
  EXPECT_TRUE(FindClose(h));
  return names;
}

TEST_F(WinFind, WalksMatchingEntriesInNameOrder) {
  spit("char/Hero/textures/b.TGA", "12345");
  spit("char/Hero/textures/a.png", "1");
  spit("char/Hero/textures/C.bmp", "");
  spit("char/Hero/textures/notes", "");
  fs::create_directory("char/Hero/textures/sub.dir");
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  // Names are ordered ignoring case: by bytes, "C.bmp" would come before "a.png". "*.*" also takes
  // "notes", which has no dot, whereas "?.*" wants exactly one character before the dot and so
  // leaves out "notes" and "sub.dir".
  const Case cases[] = {
      {"char\\hero\\textures\\*.*", {".", "..", "a.png", "b.TGA", "C.bmp", "notes", "sub.dir"}},
      {"char\\Hero\\textures\\*.tga", {"b.TGA"}},
      {"CHAR/HERO/TEXTURES/?.*", {"..", "a.png", "b.TGA", "C.bmp"}},  // ".." is "?" and ".*"
      {"char\\Hero\\textures\\*s", {"notes"}},
      {"char\\Hero\\textures\\*.jpg", {}},
      {"char\\Nobody\\textures\\*.*", {}},
      {".\\char\\*", {".", "..", "Hero"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.names, walk(c.pattern)) << c.pattern;

  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("char\\Hero\\textures\\b.tga", &data);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, data.dwFileAttributes);
  EXPECT_EQ(5u, data.nFileSizeLow);
  EXPECT_EQ(0u, data.nFileSizeHigh);
  // The pattern names a single file, so there is no second entry. Reaching the end does not close
  // the handle, and FindClose still succeeds once.
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_TRUE(FindClose(h));
  // A closed or unknown handle is refused, never followed.
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_FALSE(FindClose(h));
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));

  h = FindFirstFileA("char\\Hero\\textures\\sub.*", &data);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, data.dwFileAttributes);
  FindClose(h);

  EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileA(nullptr, &data));
  // A path ending in a separator has no name part to match and is refused.
  EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileA("char\\", &data));
}

TEST_F(WinFind, HostPathsIgnoreCaseOfExistingComponents) {
  // Both trees exist side by side, which needs a file system that distinguishes case.
  spit("Levels/Town/Town.SUM", "x");
  spit("levels/town/other", "y");   // an exact match wins over one ignoring case
  struct Case {
    const char* in;
    const char* out;
  };
  // Each component is settled in turn and never reconsidered. For "LEVELS\TOWN\OTHER" the choice
  // is "Levels", as 'L' sorts before 'l', then "Town"; "other" exists only in the second tree, so
  // the last part stays as given. Parts that do not exist keep their spelling, with backslashes
  // turned into slashes.
  const Case cases[] = {
      {"levels\\town\\town.sum", "levels/town/town.sum"},  // none found under "levels/town"
      {"LEVELS\\TOWN\\OTHER", "Levels/Town/OTHER"},         // first in byte order: "Levels"
      {"Levels/Town/town.sum", "Levels/Town/Town.SUM"},
      {".\\debug.ini", "debug.ini"},
      {"Levels\\new\\dir\\file.wad", "Levels/new/dir/file.wad"},
      {"/absolute/path", "/absolute/path"},
  };
  for (const Case& c : cases) {
    char out[256];
    ASSERT_TRUE(win::toHostPath(c.in, out, sizeof out)) << c.in;
    EXPECT_STREQ(c.out, out) << c.in;
  }
  char small[4];
  // "Levels/Town" needs 12 bytes with its terminator. In 4 the call fails and leaves an empty
  // string, not a shortened path that might name something else.
  EXPECT_FALSE(win::toHostPath("Levels/Town", small, sizeof small));
  EXPECT_STREQ("", small);
}

// ---------------------------------------------------------------------------
// Run-time class records

class Shape : public CObject {
  DECLARE_DYNCREATE(Shape)
 public:
  int sides = 3;
};
// Defines the run-time record declared in the class and links it to that of the base. FromName and
// IsKindOf depend on these records.
IMPLEMENT_DYNCREATE(Shape, CObject)

class Square : public Shape {
  DECLARE_DYNCREATE(Square)
 public:
  // The base part sets 3 first and this body then changes it to 4, so the value shows which
  // constructor a factory ran.
  Square() { sides = 4; }
};
IMPLEMENT_DYNCREATE(Square, Shape)

TEST(WinMfc, ClassesAreCreatableByName) {
  CRuntimeClass* record = CRuntimeClass::FromName("Square");
  ASSERT_EQ(RUNTIME_CLASS(Square), record);
  EXPECT_STREQ("Square", record->m_lpszClassName);
  EXPECT_EQ(0xFFFFu, record->m_wSchema);
  EXPECT_EQ(static_cast<int>(sizeof(Square)), record->m_nObjectSize);
  EXPECT_EQ(RUNTIME_CLASS(Shape), record->m_pBaseClass);

  // Creates the object knowing only its name. The caller owns the result and deletes it below
  // through the CObject pointer.
  CObject* object = CRuntimeClass::CreateObject("Square");
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(RUNTIME_CLASS(Square), object->GetRuntimeClass());
  // The test follows the base links upwards, from Square to Shape to CObject. It does not work
  // downwards: a plain Shape is not a Square.
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(Shape)));
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_EQ(4, static_cast<Shape*>(object)->sides);
  delete object;

  Shape shape;
  EXPECT_FALSE(shape.IsKindOf(RUNTIME_CLASS(Square)));
  EXPECT_EQ(nullptr, CRuntimeClass::FromName("square"));   // exact names
  EXPECT_EQ(nullptr, CRuntimeClass::CreateObject("Nothing"));
  EXPECT_EQ(nullptr, CRuntimeClass::CreateObject(nullptr));
  EXPECT_EQ(nullptr, RUNTIME_CLASS(CObject)->CreateObject());  // CObject has no factory

  // A record registered twice stays in the list once.
  CRuntimeClassRegistration again(RUNTIME_CLASS(Shape));
  int count = 0;
  // The walk starts at Square and sees only the records linked after it, so finding Shape zero
  // times is also acceptable. Each record has a single m_pNextClass, and linking one in twice
  // would overwrite it and could close the list into a loop.
  for (CRuntimeClass* c = CRuntimeClass::FromName("Square"); c; c = c->m_pNextClass)
    count += c == RUNTIME_CLASS(Shape) ? 1 : 0;
  EXPECT_LE(count, 1);
}

}  // namespace
