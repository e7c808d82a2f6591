// The Windows build's file manager and its buffered archives: the read and
// write requests they make (from the host call trace), their errors and the
// manager's flags.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "HostTrace.h"
#include "PcFixture.h"
#include "ZFileManagerStd.h"

namespace {

using pctest::slurp;
using pctest::spit;
namespace fs = std::filesystem;

// The letters repeat every 26 bytes, so bytes taken from the wrong place usually show up as wrong
// letters. A slip of one read block does: 1024 leaves 10 over after dividing by 26, so the text
// would be shifted by ten letters.
std::string pattern(int size) {
  std::string s(static_cast<size_t>(size), 0);
  for (int i = 0; i < size; ++i) s[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
  return s;
}

// The fread/fwrite lines of the call trace.
std::vector<std::string> fileRequests() {
  std::vector<std::string> lines;
  for (const std::string& line : host::traceLines()) {
    // rfind with position 0 can match at the start of the line alone, which makes it a prefix
    // test. Other traced calls are dropped and the order of the requests is kept.
    if (line.rfind("fread(", 0) == 0 || line.rfind("fwrite(", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// Each test runs with an empty, enabled call trace on top of PcTest's own setup, so fileRequests()
// sees what the archives of that test asked of the host. A test that wants to look at one step
// clears the trace again just before it.
class FileManagerStd : public pctest::PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    // Cleared after the base class has set up, so that nothing it did can count as a request of
    // the test.
    host::traceClear();
    host::traceEnable(true);
  }
  void TearDown() override {
    // Recording stops before the base class tears down, the reverse of the order in SetUp.
    host::traceEnable(false);
    host::traceClear();
    PcTest::TearDown();
  }

  // Opens with flags 0, the quiet form: a file that can't be opened gives an empty pointer and no
  // message box. The caller owns the archive, and dropping the pointer deletes it.
  std::unique_ptr<ZArchive> reader(const char* path) {
    return std::unique_ptr<ZArchive>(m_manager.createFileReader(path, 0));
  }

  // The archives are locals of the test bodies, so they are gone before the manager that made
  // them.
  ZFileManagerStd m_manager;
};

// The expected requests follow from a 1024-byte buffer whose refills end at multiples of 1024 in
// the file, and from larger reads going straight to the caller's memory.
TEST_F(FileManagerStd, ReadRequestsFollowTheBlocksOfTheFile) {
  struct Step {
    int seekTo;   // -1: no seek
    int length;
  };
  struct Case {
    const char* name;
    int fileSize;
    std::vector<Step> steps;
    std::vector<std::string> requests;
  };
  // Seeking to 1000 leaves 24 bytes to the block end, hence fread(24). The next refill takes a
  // full block, or the 1100 - 1024 = 76 bytes the file still has. After a 10-byte read 1014 bytes
  // are buffered: of 2990 wanted, 1976 remain, at least a block, and are read directly; of 2000
  // wanted, 986 remain, less than a block, and cause a refill of 1024. After a seek to 5 the
  // refill is 1024 - 5 = 1019.
  const Case cases[] = {
      {"whole small file", 10, {{-1, 10}}, {"fread(10)"}},
      {"large read bypasses the buffer", 6000, {{-1, 5000}}, {"fread(5000)"}},
      {"refill stops at the block end", 3000, {{1000, 100}}, {"fread(24)", "fread(1024)"}},
      {"short file after the block end", 1100, {{1000, 100}}, {"fread(24)", "fread(76)"}},
      {"small reads share one refill", 3000, {{-1, 10}, {-1, 10}, {-1, 1004}}, {"fread(1024)"}},
      {"buffered bytes first, then straight", 5000, {{-1, 10}, {-1, 2990}}, {"fread(1024)", "fread(1976)"}},
      {"a short rest refills", 3000, {{-1, 10}, {-1, 2000}}, {"fread(1024)", "fread(1024)"}},
      {"seek empties the buffer", 3000, {{-1, 10}, {5, 10}}, {"fread(1024)", "fread(1019)"}},
  };
  for (const Case& c : cases) {
    const std::string content = pattern(c.fileSize);
    spit("file.bin", content);
    // Cleared for each case, since the comparison below is with the whole list of requests.
    host::traceClear();
    std::unique_ptr<ZArchive> ar = reader("file.bin");
    ASSERT_TRUE(ar) << c.name;
    EXPECT_EQ(c.fileSize, ar->getTotalSize());
    for (const Step& step : c.steps) {
      if (step.seekTo >= 0) ar->seek(step.seekTo);
      // Taken from the archive and not from the step, because a step without a seek goes on where
      // the last one ended.
      const int from = ar->getPos();
      // The filler is a character that pattern() never makes, so a byte the read left out can't
      // pass for content.
      std::string got(static_cast<size_t>(step.length), '?');
      ar->serialize(&got[0], step.length);
      EXPECT_EQ(content.substr(static_cast<size_t>(from), static_cast<size_t>(step.length)), got) << c.name;
      EXPECT_EQ(from + step.length, ar->getPos()) << c.name;
    }
    EXPECT_EQ(c.requests, fileRequests()) << c.name;
    EXPECT_TRUE(ar->close()) << c.name;
  }
}

TEST_F(FileManagerStd, ReadingPastTheEndDeliversWhatThereIsAndFails) {
  struct Case {
    int fileSize;
    int length;
    const char* message;
  };
  // The first and last case go through the buffer, and their message gives the position reached,
  // the bytes still missing and the file size: 10+1/10. A request of 2000 is big enough to go
  // straight to fread, so its message names the whole length; the error is 0 because reaching the
  // end of a file is no stream error.
  const Case cases[] = {
      {10, 11, "<ZFILE_SYSTEM> readFile beyond EOF 10+1/10\n"},
      {1500, 2000, "<ZFILE_SYSTEM> fread failed: Length = 2000 Error = 0\n"},
      {0, 1, "<ZFILE_SYSTEM> readFile beyond EOF 0+1/0\n"},
  };
  for (const Case& c : cases) {
    const std::string content = pattern(c.fileSize);
    spit("file.bin", content);
    std::unique_ptr<ZArchive> ar = reader("file.bin");
    ASSERT_TRUE(ar);
    std::string got(static_cast<size_t>(c.length), '?');
    testing::internal::CaptureStderr();
    ar->serialize(&got[0], c.length);
    EXPECT_EQ(c.message, testing::internal::GetCapturedStderr());
    EXPECT_EQ(content, got.substr(0, content.size()));
    // The part of the caller's memory that got no data must be left alone. The subtraction needs
    // every case to ask for more than its file holds; a negative result would become a huge
    // size_t.
    EXPECT_EQ(std::string(static_cast<size_t>(c.length - c.fileSize), '?'), got.substr(content.size()));
    EXPECT_EQ(c.fileSize, ar->getPos());
    EXPECT_TRUE(ar->atEnd());
    EXPECT_FALSE(ar->close());
    EXPECT_FALSE(ar->close());   // the error stays
  }
}

TEST_F(FileManagerStd, SeekOutsideTheFileIsClampedAndFails) {
  spit("file.bin", pattern(100));
  std::unique_ptr<ZArchive> ar = reader("file.bin");
  // gtest allows one stderr capture at a time, so each CaptureStderr has to be ended by
  // GetCapturedStderr before the next one starts.
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, boxesDuring([&] { ar->seek(150); }));   // "inPos <= m_size", ignored
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("ZASSERT( inPos <= m_size )"));
  EXPECT_EQ(100, ar->getPos());
  // The position is now the end of the file, so this read finds nothing and must leave the
  // character as it is.
  char c = '?';
  testing::internal::CaptureStderr();
  ar->serialize(&c, 1);
  // The text is thrown away; the capture just keeps the expected error out of the test's output.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ('?', c);
  EXPECT_FALSE(ar->close());

  // Reading through a closed reader fails and touches nothing.
  std::unique_ptr<ZArchive> closed = reader("file.bin");
  // The first close succeeds, as nothing has gone wrong yet. The read after it sets the error that
  // the second close returns.
  EXPECT_TRUE(closed->close());
  testing::internal::CaptureStderr();
  closed->serialize(&c, 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ('?', c);
  EXPECT_FALSE(closed->close());
}

TEST_F(FileManagerStd, WritesGoOutInFullBuffers) {
  std::unique_ptr<ZArchive> w(m_manager.createFileWriter("out.bin", 4));
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isWriting());
  // A writer has no total size to report and answers -1.
  EXPECT_EQ(-1, w->getTotalSize());
  const std::string content = pattern(10000);
  host::traceClear();
  // serialize takes a non-const pointer because the same call serves readers, which fill the
  // memory; hence the cast here and in the other write tests.
  w->serialize(const_cast<char*>(content.data()), 10000);
  EXPECT_EQ(10000, w->getPos());
  // 10000 bytes are two full buffers of 4096 and a rest of 1808. The rest stays in memory until
  // flush, though getPos already counts it.
  EXPECT_EQ((std::vector<std::string>{"fwrite(4096)", "fwrite(4096)"}), fileRequests());
  w->flush();
  EXPECT_EQ((std::vector<std::string>{"fwrite(4096)", "fwrite(4096)", "fwrite(1808)"}), fileRequests());
  w->serialize(const_cast<char*>("xyz"), 3);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(content + "xyz", slurp("out.bin"));

  // Small writes wait for the buffer; close writes the rest.
  host::traceClear();
  std::unique_ptr<ZArchive> w2(m_manager.createFileWriter("small.bin", 4));
  // 100 writes of 10 bytes make 1000, which is below 4096, so no request may appear before the
  // writer is deleted.
  for (int i = 0; i < 100; ++i) w2->serialize(const_cast<char*>("0123456789"), 10);
  EXPECT_TRUE(fileRequests().empty());
  w2.reset();   // deleting an open writer closes it
  EXPECT_EQ((std::vector<std::string>{"fwrite(1000)"}), fileRequests());
  EXPECT_EQ(1000u, slurp("small.bin").size());
}

// Whether the file holds exactly expected (a short message, not both texts).
testing::AssertionResult holds(const char* path, const std::string& expected) {
  const std::string got = slurp(path);
  if (got == expected) return testing::AssertionSuccess();
  // Ends up as the index of the first differing byte, or as the shorter length when one text is
  // the beginning of the other.
  size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  return testing::AssertionFailure() << path << " holds " << got.size() << " bytes, expected " << expected.size()
                                     << "; first difference at byte " << at;
}

// A long write after a short one: the first piece completes the buffer, the
// next whole pieces come from the caller's bytes, the tail waits. Each piece
// is in the file as soon as it is written (the stream holds nothing back).
TEST_F(FileManagerStd, WholePiecesReachTheFileInOrderAsTheyAreWritten) {
  std::unique_ptr<ZArchive> w(m_manager.createFileWriter("out.bin", 4));
  ASSERT_TRUE(w);
  const std::string head = pattern(100);
  // The run of 'x' sets the start of the body apart from the head, so pieces written in the wrong
  // order or from the wrong offset change the file.
  const std::string body = std::string(5000, 'x') + pattern(7000);
  host::traceClear();
  w->serialize(const_cast<char*>(head.data()), 100);
  // 3996 bytes complete the first buffer (100 + 3996 = 4096), the next 4096 go out as a whole
  // piece, and 12100 - 8192 = 3908 wait.
  w->serialize(const_cast<char*>(body.data()), 12000);
  EXPECT_EQ(12100, w->getPos());
  EXPECT_EQ((std::vector<std::string>{"fwrite(4096)", "fwrite(4096)"}), fileRequests());
  // Read back while the writer is still open: bytes held in the C stream would be missing here.
  EXPECT_TRUE(holds("out.bin", (head + body).substr(0, 8192)));
  w->serialize(const_cast<char*>(body.data()), 188);   // fills the buffer (3908 + 188): nothing written yet
  EXPECT_EQ(2u, fileRequests().size());
  // A full buffer is written when the next byte needs room, so this single byte sends out the
  // third piece (12100 + 188 = 3 * 4096) and then waits for close itself.
  w->serialize(const_cast<char*>(head.data()), 1);
  EXPECT_EQ((std::vector<std::string>{"fwrite(4096)", "fwrite(4096)", "fwrite(4096)"}), fileRequests());
  EXPECT_TRUE(holds("out.bin", head + body + body.substr(0, 188)));
  EXPECT_TRUE(w->close());
  EXPECT_EQ((std::vector<std::string>{"fwrite(4096)", "fwrite(4096)", "fwrite(4096)", "fwrite(1)"}),
            fileRequests());
  EXPECT_TRUE(holds("out.bin", head + body + body.substr(0, 188) + head.substr(0, 1)));
}

TEST_F(FileManagerStd, WriterSeeksAndAppends) {
  std::unique_ptr<ZArchive> w(m_manager.createFileWriter("out.bin", 4));
  w->serialize(const_cast<char*>("0123456789"), 10);
  // The ten buffered bytes have to reach the file before the position moves, or "ab" would not
  // land on top of "23". Seeking back doesn't shorten the file: the text after position 4 remains.
  w->seek(2);
  EXPECT_EQ(2, w->getPos());
  w->serialize(const_cast<char*>("ab"), 2);
  EXPECT_EQ(4, w->getPos());
  EXPECT_TRUE(w->close());
  EXPECT_EQ("01ab456789", slurp("out.bin"));

  // Flag 4 alone empties an existing file, as the third writer below shows; with 16 added the old
  // text stays and writing starts at its end.
  std::unique_ptr<ZArchive> a(m_manager.createFileWriter("out.bin", 4 | 16));
  a->serialize(const_cast<char*>("!"), 1);
  EXPECT_TRUE(a->close());
  EXPECT_EQ("01ab456789!", slurp("out.bin"));

  std::unique_ptr<ZArchive> t(m_manager.createFileWriter("out.bin", 4));
  EXPECT_TRUE(t->close());
  EXPECT_EQ("", slurp("out.bin"));   // truncated

  // Writing through a closed writer fails without touching the file.
  t->serialize(const_cast<char*>("late"), 4);
  EXPECT_FALSE(t->close());
  EXPECT_EQ("", slurp("out.bin"));
}

TEST_F(FileManagerStd, WriteFailuresAreReportedAtClose) {
  // /dev/full is a Linux device that fails writes with "no space left", which gives a real write
  // error without filling a disk. Elsewhere the test is skipped.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::unique_ptr<ZArchive> w(m_manager.createFileWriter("/dev/full", 4));
  ASSERT_TRUE(w);
  const std::string content = pattern(10000);
  testing::internal::CaptureStderr();
  w->serialize(const_cast<char*>(content.data()), 10000);
  // Closed inside the capture, so an error that comes up while the rest is written out is caught
  // too.
  const bool closed = w->close();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(closed);
  EXPECT_NE(std::string::npos, err.find("<ZFILE_SYSTEM> ZCore::writeFailed\n"));
}

TEST_F(FileManagerStd, WriterFlags) {
  // 2 | 4 | 8 on a read-only file: made writable, then replaced.
  spit("locked.wad", "old contents");
  // Takes the write permission from everyone, the owner included, so a plain open for writing
  // would be refused to a normal user.
  ASSERT_EQ(0, chmod("locked.wad", 0444));
  std::unique_ptr<ZArchive> w(m_manager.createFileWriter("locked.wad", 14));
  ASSERT_TRUE(w);
  w->serialize(const_cast<char*>("new"), 3);
  EXPECT_TRUE(w->close());
  EXPECT_EQ("new", slurp("locked.wad"));
  struct stat st;
  ASSERT_EQ(0, stat("locked.wad", &st));
  // Just the owner's read and write bits are compared; group and other bits may differ with the
  // user's umask.
  EXPECT_EQ(static_cast<mode_t>(S_IRUSR | S_IWUSR), st.st_mode & (S_IRUSR | S_IWUSR));

  // Without "replace" no writer is made; the failure is reported only on request.
  EXPECT_EQ(0, boxesDuring([&] { EXPECT_EQ(nullptr, m_manager.createFileWriter("locked.wad", 0)); }));
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, boxesDuring([&] { EXPECT_EQ(nullptr, m_manager.createFileWriter("locked.wad", 2 | 8)); }));
  // The message is expected twice: once as the message box with the answer given to it, then as
  // the plain error text.
  EXPECT_EQ(
      "MessageBox \"ZCore::appError::ASSERTION FAILED!\"\nFailed to write file: \"locked.wad\"\n\n(answer: Ok)\n"
      "ZCore::appError::ASSERTION FAILED!\nFailed to write file: \"locked.wad\"\n\n",
      testing::internal::GetCapturedStderr());
  EXPECT_EQ("new", slurp("locked.wad"));

  // A folder that does not exist.
  EXPECT_EQ(0, boxesDuring([&] { EXPECT_EQ(nullptr, m_manager.createFileWriter("nowhere/x.wad", 4)); }));
}

TEST_F(FileManagerStd, ReaderOpeningAndSizes) {
  spit("Levels/Town/Town.SUM", "summary");
  // Windows names ignore case.
  std::unique_ptr<ZArchive> ar = reader("levels/town/TOWN.sum");
  ASSERT_TRUE(ar);
  EXPECT_TRUE(ar->isReading());
  EXPECT_EQ(7, ar->getTotalSize());
  EXPECT_EQ(0, ar->getPos());
  EXPECT_EQ(7, m_manager.getFileSize("LEVELS\\TOWN\\town.sum"));

  // A missing file and a folder both give 0, so the size alone doesn't tell them from an empty
  // file.
  EXPECT_EQ(0, m_manager.getFileSize("missing.bin"));
  EXPECT_EQ(0, m_manager.getFileSize("Levels"));
  EXPECT_EQ(0, boxesDuring([&] { EXPECT_EQ(nullptr, reader("missing.bin")); }));
  EXPECT_EQ(nullptr, reader("Levels"));   // a folder is not a file
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, boxesDuring([&] { EXPECT_EQ(nullptr, m_manager.createFileReader("missing.bin", 1)); }));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("ZCore::appError::ASSERTION FAILED!\nFailed to read file: \"missing.bin\"\n"));
}

TEST_F(FileManagerStd, FoldersFilesAndWorkingDirectory) {
  EXPECT_TRUE(m_manager.makeDirectory("levels"));
  EXPECT_FALSE(m_manager.makeDirectory("levels"));
  EXPECT_FALSE(m_manager.makeDirectory("a/b/c"));   // one level at a time
  spit("levels/x.wad", "x");
  ASSERT_EQ(0, chmod("levels/x.wad", 0444));
  EXPECT_FALSE(m_manager.deleteDirectory("levels", false));   // not empty
  // The file is read-only and named in the other case, and the delete must still succeed. The call
  // after it fails because the file is gone.
  EXPECT_TRUE(m_manager.deleteFile("LEVELS/X.WAD", false, true));
  EXPECT_FALSE(m_manager.deleteFile("levels/x.wad", false, false));
  EXPECT_FALSE(m_manager.deleteFile("levels", false, false));   // folders are not files
  EXPECT_TRUE(m_manager.deleteDirectory("levels", false));
  EXPECT_FALSE(fs::exists("levels"));

  spit("a.txt", "a");
  EXPECT_FALSE(m_manager.copyFile("a.txt", "b.txt", false, false, 0, nullptr));
  EXPECT_FALSE(m_manager.moveFile("a.txt", "b.txt", false, false, 0));
  EXPECT_FALSE(fs::exists("b.txt"));

  fs::create_directory("Sub");
  // setDefaultDirectory takes a non-const char pointer, so the names are arrays and not literals.
  char sub[] = "sub";
  EXPECT_TRUE(m_manager.setDefaultDirectory(sub));
  // Entered as "sub" but reported as "Sub": the current directory has the spelling found on the
  // disk.
  EXPECT_STREQ((m_dir / "Sub").c_str(), m_manager.getDefaultDirectory().getAsChar());
  char up[] = "..";
  EXPECT_TRUE(m_manager.setDefaultDirectory(up));
  char none[] = "none";
  // A failed change must leave the current directory as it was, which the next check confirms.
  EXPECT_FALSE(m_manager.setDefaultDirectory(none));
  EXPECT_STREQ(m_dir.c_str(), m_manager.getDefaultDirectory().getAsChar());
}

}  // namespace
