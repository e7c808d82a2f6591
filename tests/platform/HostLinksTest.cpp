// Symbolic links in the data root and the write root: followed while they
// stay inside their root, refused (-13) when they lead out, so nothing
// outside the roots is ever read, made or changed, whichever way the host
// checks (openat2, or the real-path check of hosts without it).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "HostFiles.h"
#include "HostFs.h"
#include "eefileio.h"
#include "eemc.h"
#include "rwstream.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Every file under a folder with its bytes, every folder as "<path>/".
std::map<std::string, std::string> tree(const fs::path& top) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(top)) {
    const std::string rel = fs::relative(e.path(), top).string();
    if (e.is_symlink()) out[rel] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_directory()) out[rel + "/"] = "";
    else if (e.is_regular_file()) out[rel] = slurp(e.path());
    else out[rel] = "<special>";
  }
  return out;
}

// The whole file through the console calls, or "<error N>".
std::string readThroughConsole(const char* name) {
  const int fd = sceOpen(name, SCE_RDONLY);
  if (fd < 0) return "<error " + std::to_string(fd) + ">";
  std::string out;
  char buf[256];
  for (int n; (n = sceRead(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  sceClose(fd);
  return out;
}

// Param: the real-path check is forced (the host without openat2).
class HostLinks : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hostlinks-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_top = pattern;
    m_data = m_top / "data";
    m_write = m_top / "write";
    m_outside = m_top / "outside";
    spit(m_outside / "secret.txt", "secret");
    spit(m_outside / "target.txt", "keep");
    spit(m_outside / "dir" / "inner.txt", "inner");
    ASSERT_EQ(mkfifo((m_outside / "pipe").c_str(), 0644), 0);  // opening it to read would wait for a writer
    spit(m_data / "readme.txt", "data copy");
    spit(m_data / "Levels" / "Town" / "Town.WAD", "wad");
    fs::create_directories(m_write / "sub");
    // Links that stay inside their root.
    fs::create_symlink("readme.txt", m_data / "in-file");
    fs::create_symlink(m_data / "readme.txt", m_data / "in-abs");
    fs::create_directory_symlink("Levels", m_data / "in-dir");
    fs::create_symlink("../../readme.txt", m_data / "Levels" / "Town" / "up");
    fs::create_directory_symlink("sub", m_write / "w-in");
    // Links that lead out.
    fs::create_symlink(m_outside / "secret.txt", m_data / "out-file");
    fs::create_symlink("../outside/secret.txt", m_data / "out-rel");
    fs::create_directory_symlink(m_outside, m_data / "out-dir");
    fs::create_symlink("../../../outside/secret.txt", m_data / "Levels" / "Town" / "out-up");
    fs::create_directory_symlink(m_outside, m_write / "w-out");
    fs::create_symlink(m_outside / "target.txt", m_write / "w-file-out");
    fs::create_symlink(m_outside / "pipe", m_data / "out-pipe");
    host::filesSetDataRoot(m_data.c_str());
    host::filesSetWriteRoot(m_write.c_str());
    host::fsForceRealPathCheckForTest(GetParam());
    eeFileIoResetForTest();
    m_outsideBefore = tree(m_outside);
  }
  void TearDown() override {
    EXPECT_EQ(tree(m_outside), m_outsideBefore);  // nothing outside was changed
    host::fsForceRealPathCheckForTest(false);
    eeFileIoResetForTest();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_top);
  }

  fs::path m_top, m_data, m_write, m_outside;
  std::map<std::string, std::string> m_outsideBefore;
};

TEST_P(HostLinks, ReadsFollowLinksOnlyWhileTheyStayInside) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"host0:in-file", "data copy"},
      {"host0:IN-FILE", "data copy"},  // found ignoring case, then followed
      {"host0:in-abs", "data copy"},   // an absolute link that points inside
      {"host0:in-dir/town/town.wad", "wad"},
      {"cdrom0:\\IN-DIR\\TOWN\\TOWN.WAD;1", "wad"},
      {"host0:levels/town/up", "data copy"},
      {"host0:out-file", "<error -13>"},
      {"host0:out-rel", "<error -13>"},
      {"host0:out-dir/secret.txt", "<error -13>"},
      {"host0:OUT-DIR/SECRET.TXT", "<error -13>"},
      {"host0:out-dir/dir/inner.txt", "<error -13>"},
      {"host0:levels/town/out-up", "<error -13>"},
      {"host0:w-out/secret.txt", "<error -13>"},  // the write root is read first
      {"host0:w-file-out", "<error -13>"},
      {"host0:out-pipe", "<error -13>"},  // refused without being opened
  };
  for (const Case& c : cases) EXPECT_EQ(readThroughConsole(c.name), c.expected) << c.name;
}

TEST_P(HostLinks, WritesNeverLandOutside) {
  struct Case {
    const char* name;
    int flags;
    int result;  // 0: opens
  };
  const Case cases[] = {
      {"host0:w-in/new.bin", SCE_WRONLY | SCE_CREAT | SCE_TRUNC, 0},
      {"host0:w-out/new.bin", SCE_WRONLY | SCE_CREAT | SCE_TRUNC, -13},
      {"host0:w-out/secret.txt", SCE_WRONLY | SCE_TRUNC, -13},
      {"host0:w-file-out", SCE_WRONLY | SCE_TRUNC, -13},
      {"host0:w-file-out", SCE_WRONLY | SCE_APPEND, -13},
      {"host0:w-file-out", SCE_RDWR | SCE_CREAT, -13},
      {"host0:out-dir/new.bin", SCE_WRONLY | SCE_CREAT, -13},
      {"host0:out-file", SCE_RDWR, -13},  // a data-root file copied before the write
      {"host0:in-file", SCE_RDWR, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = sceOpen(c.name, c.flags);
    if (c.result != 0) {
      EXPECT_EQ(fd, c.result);
      continue;
    }
    ASSERT_GE(fd, 0);
    EXPECT_EQ(sceWrite(fd, "new", 3), 3);
    EXPECT_EQ(sceClose(fd), 0);
  }
  EXPECT_EQ(slurp(m_write / "sub" / "new.bin"), "new");
  EXPECT_EQ(slurp(m_write / "in-file"), "newa copy");  // the write root's copy, written into
  EXPECT_EQ(slurp(m_data / "readme.txt"), "data copy");
  EXPECT_FALSE(fs::exists(m_write / "out-file"));
  EXPECT_FALSE(fs::exists(m_write / "out-dir"));
}

TEST_P(HostLinks, TheGraphicsKitsFileStreamsStayInside) {
  RwStream* in = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "host0:in-dir/town/town.wad");
  ASSERT_NE(in, nullptr);
  char text[4] = {};
  EXPECT_EQ(RwStreamRead(in, text, 3), 3u);
  EXPECT_STREQ(text, "wad");
  RwStreamClose(in, nullptr);
  EXPECT_EQ(RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "host0:out-dir/secret.txt"), nullptr);
  EXPECT_EQ(RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, "host0:w-out/new.dic"), nullptr);
  EXPECT_EQ(RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, "host0:w-file-out"), nullptr);
}

TEST_P(HostLinks, MemoryCardsStayInsideTheWriteRoot) {
  fs::create_directory_symlink(m_outside / "dir", m_write / "memcard");
  eeMcResetForTest();
  ASSERT_EQ(sceMcInit(), 0);
  int type = -1, free = -1, format = -1, cmd = 0, result = 0;
  ASSERT_EQ(sceMcGetInfo(0, 0, &type, &free, &format), kEeMcCallStarted);
  ASSERT_EQ(sceMcSync(kEeMcSyncWait, &cmd, &result), kEeMcSyncFinished);
  EXPECT_EQ(result, kEeMcResultFailed);
  ASSERT_EQ(sceMcMkdir(0, 0, "/SAVE"), kEeMcCallStarted);
  ASSERT_EQ(sceMcSync(kEeMcSyncWait, &cmd, &result), kEeMcSyncFinished);
  EXPECT_EQ(result, kEeMcResultFailed);
  eeMcResetForTest();
}

TEST_P(HostLinks, RemovingATreeTakesItsLinksNeverWhatTheyLeadTo) {
  fs::create_directories(m_write / "gone" / "deep");
  spit(m_write / "gone" / "deep" / "own.txt", "own");
  fs::create_directory_symlink(m_outside, m_write / "gone" / "out-dir");
  fs::create_directory_symlink(m_outside / "dir", m_write / "gone" / "deep" / "out-inner");
  fs::create_symlink(m_outside / "secret.txt", m_write / "gone" / "out-file");
  EXPECT_EQ(host::fsRemoveTree(m_write.c_str(), "gone"), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(m_write / "gone")));
  EXPECT_EQ(host::fsRemoveTree(m_write.c_str(), "w-out"), 0);  // a link named itself goes too
  EXPECT_FALSE(fs::exists(fs::symlink_status(m_write / "w-out")));
  EXPECT_EQ(host::fsRemoveTree(m_write.c_str(), "w-in/../../outside"), -EXDEV);
  // TearDown checks that everything outside is as it was.
}

// What a case-blind look-up found is kept while its folders keep their
// times; even with a folder's time put back by hand to what it was, a link
// out put in place of the found file, or of a folder on the way, is refused.
TEST_P(HostLinks, AKeptLookUpIsRefusedOnceALinkOutStandsInItsPlace) {
  const fs::path sound = m_data / "Sound";
  spit(sound / "Bank.bnk", "bank");
  spit(sound / "Inner.txt", "own inner");
  const auto at = fs::file_time_type::clock::now() - std::chrono::seconds(60);
  auto putTimesBack = [&] {
    fs::last_write_time(m_data, at);
    if (!fs::is_symlink(sound)) fs::last_write_time(sound, at);
  };
  putTimesBack();
  char out[host::kFilePathMax];
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(readThroughConsole("host0:SOUND/BANK.BNK"), "bank");
    EXPECT_EQ(readThroughConsole("host0:SOUND/INNER.TXT"), "own inner");
    EXPECT_EQ(host::filesResolveRead("host0:sound/bank.bnk", out, sizeof out), 0);
  }
  fs::remove(sound / "Bank.bnk");
  fs::create_symlink(m_outside / "secret.txt", sound / "Bank.bnk");
  putTimesBack();
  EXPECT_EQ(readThroughConsole("host0:SOUND/BANK.BNK"), "<error -13>");
  EXPECT_EQ(host::filesResolveRead("host0:sound/bank.bnk", out, sizeof out), host::kFileRefused);
  EXPECT_EQ(readThroughConsole("host0:SOUND/INNER.TXT"), "own inner");
  fs::remove_all(sound);
  fs::create_directory_symlink(m_outside / "dir", sound);
  putTimesBack();
  EXPECT_EQ(readThroughConsole("host0:SOUND/INNER.TXT"), "<error -13>");
  EXPECT_EQ(host::filesResolveRead("host0:sound/inner.txt", out, sizeof out), host::kFileRefused);
}

INSTANTIATE_TEST_SUITE_P(Checks, HostLinks, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                           return param.param ? std::string("RealPathCheck") : std::string("Openat2");
                         });

}  // namespace
