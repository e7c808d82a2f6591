// The host's file seam: the same calls give the same answers on the disk and
// in memory, so tests and fuzz targets that run in memory see what the
// programs see on the disk.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HostFs.h"

namespace {

using host::FsBackend;

std::string slurpAll(const char* root, const char* path) {
  const int fd = host::fsOpen(root, path, O_RDONLY);
  if (fd < 0) return "<error>";
  std::string out;
  char buf[64];
  for (long long n; (n = host::fsRead(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  host::fsClose(fd);
  return out;
}

class HostFs : public testing::TestWithParam<FsBackend> {
 protected:
  void SetUp() override {
    host::fsSetBackend(GetParam());
    if (GetParam() == FsBackend::kDisk) {
      char pattern[] = "/tmp/hostfs-XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      m_root = pattern;
    } else {
      m_root = "/hostfs-in-memory";
    }
  }
  void TearDown() override {
    host::fsSetBackend(FsBackend::kDisk);
    if (GetParam() == FsBackend::kDisk) std::filesystem::remove_all(m_root);
  }

  const char* root() const { return m_root.c_str(); }

  // The whole file, or "<error N>".
  std::string slurp(const char* path) {
    const int fd = host::fsOpen(root(), path, O_RDONLY);
    if (fd < 0) return "<error " + std::to_string(fd) + ">";
    std::string out;
    char buf[7];  // small, so reads take several calls
    for (long long n; (n = host::fsRead(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(host::fsClose(fd), 0);
    return out;
  }
  int spit(const char* path, const std::string& text, int flags = O_WRONLY | O_CREAT | O_TRUNC) {
    const int fd = host::fsOpen(root(), path, flags);
    if (fd < 0) return fd;
    const long long n = host::fsWrite(fd, text.data(), text.size());
    EXPECT_EQ(host::fsClose(fd), 0);
    return n == static_cast<long long>(text.size()) ? 0 : -EIO;
  }
  std::vector<std::string> names(const char* path) {
    std::vector<std::string> out;
    host::FsDir* dir = host::fsOpenDir(root(), path);
    if (!dir) return {"<error>"};
    while (const char* name = host::fsReadDir(dir)) out.push_back(name);
    host::fsCloseDir(dir);
    return out;
  }

  std::string m_root;
};

TEST_P(HostFs, FilesAreMadeReadAndWrittenAlike) {
  EXPECT_EQ(slurp("a.txt"), "<error " + std::to_string(-ENOENT) + ">");
  ASSERT_EQ(spit("a.txt", "hello"), 0);
  EXPECT_EQ(host::fsOpen(root(), "a.txt", O_WRONLY | O_CREAT | O_EXCL), -EEXIST);
  EXPECT_EQ(slurp("a.txt"), "hello");
  ASSERT_EQ(spit("a.txt", "!", O_WRONLY | O_APPEND), 0);
  EXPECT_EQ(slurp("a.txt"), "hello!");

  const int fd = host::fsOpen(root(), "a.txt", O_RDWR);
  ASSERT_GE(fd, 0);
  if (GetParam() == FsBackend::kMemory) {
    EXPECT_GE(fd, host::kFsMemoryDescriptorBase);
  }
  EXPECT_EQ(host::fsSeek(fd, -2, SEEK_END), 4);
  char two[3] = {};
  EXPECT_EQ(host::fsRead(fd, two, 2), 2);
  EXPECT_STREQ(two, "o!");
  EXPECT_EQ(host::fsRead(fd, two, 2), 0);  // at the end
  char three[4] = {};
  EXPECT_EQ(host::fsPread(fd, three, 3, 1), 3);
  EXPECT_STREQ(three, "ell");
  EXPECT_EQ(host::fsSeek(fd, -10, SEEK_SET), -EINVAL);
  EXPECT_EQ(host::fsPwrite(fd, "X", 1, 8), 1);  // past the end: the gap reads as zeros
  host::FsStat st;
  ASSERT_EQ(host::fsFstat(fd, &st), 0);
  EXPECT_TRUE(st.isFile);
  EXPECT_EQ(st.size, 9);
  EXPECT_EQ(host::fsTruncate(fd, 3), 0);
  EXPECT_EQ(host::fsSetTimeFd(fd, 1234567), 0);
  EXPECT_EQ(host::fsSync(fd), 0);
  EXPECT_EQ(host::fsClose(fd), 0);
  EXPECT_EQ(host::fsClose(fd), -EBADF);
  EXPECT_EQ(slurp("a.txt"), "hel");
  ASSERT_EQ(host::fsStat(root(), "a.txt", &st), 0);
  EXPECT_EQ(st.size, 3);
  EXPECT_EQ(st.mtime, 1234567);
  EXPECT_EQ(host::fsSetTime(root(), "a.txt", 7654321), 0);
  ASSERT_EQ(host::fsStat(root(), "a.txt", &st), 0);
  EXPECT_EQ(st.mtime, 7654321);
  EXPECT_TRUE(st.writable);
  EXPECT_EQ(host::fsSetWritable(root(), "a.txt", false), 0);
  ASSERT_EQ(host::fsStat(root(), "a.txt", &st), 0);
  EXPECT_FALSE(st.writable);
  EXPECT_EQ(host::fsSetWritable(root(), "a.txt", true), 0);

  // A file removed while open stays readable through its descriptor.
  ASSERT_EQ(spit("gone.txt", "still here"), 0);
  const int held = host::fsOpen(root(), "gone.txt", O_RDONLY);
  ASSERT_GE(held, 0);
  EXPECT_EQ(host::fsUnlink(root(), "gone.txt"), 0);
  EXPECT_EQ(host::fsStat(root(), "gone.txt", &st), -ENOENT);
  char buf[16] = {};
  EXPECT_EQ(host::fsRead(held, buf, sizeof buf), 10);
  EXPECT_STREQ(buf, "still here");
  EXPECT_EQ(host::fsClose(held), 0);
}

TEST_P(HostFs, FoldersAndTheirErrorsAlike) {
  struct Step {
    const char* what;
    int (*call)(const char* root);
    int result;
  };
  const Step steps[] = {
      {"mkdir d", [](const char* r) { return host::fsMkdir(r, "d"); }, 0},
      {"mkdir d again", [](const char* r) { return host::fsMkdir(r, "d"); }, -EEXIST},
      {"mkdir under a missing folder", [](const char* r) { return host::fsMkdir(r, "x/y"); }, -ENOENT},
      {"make a.txt", [](const char* r) { return host::fsClose(host::fsOpen(r, "a.txt", O_WRONLY | O_CREAT)); }, 0},
      {"mkdir under a file", [](const char* r) { return host::fsMkdir(r, "a.txt/y"); }, -ENOTDIR},
      {"open a folder for writing", [](const char* r) { return host::fsOpen(r, "d", O_WRONLY); }, -EISDIR},
      {"open a file as a folder", [](const char* r) { return host::fsOpen(r, "a.txt", O_RDONLY | O_DIRECTORY); },
       -ENOTDIR},
      {"rename into the folder", [](const char* r) { return host::fsRename(r, "a.txt", "d/b.txt"); }, 0},
      {"rename what is gone", [](const char* r) { return host::fsRename(r, "a.txt", "c.txt"); }, -ENOENT},
      {"rmdir a full folder", [](const char* r) { return host::fsRmdir(r, "d"); }, -ENOTEMPTY},
      {"unlink a folder", [](const char* r) { return host::fsUnlink(r, "d"); }, -EISDIR},
      {"unlink the file", [](const char* r) { return host::fsUnlink(r, "d/b.txt"); }, 0},
      {"unlink it again", [](const char* r) { return host::fsUnlink(r, "d/b.txt"); }, -ENOENT},
      {"rmdir the empty folder", [](const char* r) { return host::fsRmdir(r, "d"); }, 0},
      {"mkdirs", [](const char* r) { return host::fsMkdirs(r, "p/q/r"); }, 0},
      {"mkdirs again", [](const char* r) { return host::fsMkdirs(r, "p/q/r"); }, 0},
      {"leave the root with ..", [](const char* r) { return host::fsOpen(r, "p/../../x", O_RDONLY); }, -EXDEV},
      {"an absolute path beneath a root", [](const char* r) { return host::fsOpen(r, "/etc/hostname", O_RDONLY); },
       -EXDEV},
      {"mkdir outside", [](const char* r) { return host::fsMkdir(r, "../outside"); }, -EXDEV},
      {"make a tree", [](const char* r) {
         return host::fsMkdirs(r, "t/u/v") | host::fsClose(host::fsOpen(r, "t/u/f", O_WRONLY | O_CREAT)) |
                host::fsClose(host::fsOpen(r, "t/g", O_WRONLY | O_CREAT));
       }, 0},
      {"remove the tree", [](const char* r) { return host::fsRemoveTree(r, "t"); }, 0},
      {"remove it again", [](const char* r) { return host::fsRemoveTree(r, "t"); }, -ENOENT},
      {"remove a file as a tree", [](const char* r) {
         return host::fsClose(host::fsOpen(r, "p/h", O_WRONLY | O_CREAT)) | host::fsRemoveTree(r, "p/h");
       }, 0},
      {"remove the root", [](const char* r) { return host::fsRemoveTree(r, "."); }, -EBUSY},
      {"remove above the root", [](const char* r) { return host::fsRemoveTree(r, "p/../.."); }, -EXDEV},
  };
  for (const Step& s : steps) {
    const int result = s.call(root());
    EXPECT_EQ(result < 0 ? result : 0, s.result) << s.what;
  }
  host::FsStat st;
  ASSERT_EQ(host::fsStat(root(), "p/q/r", &st), 0);
  EXPECT_TRUE(st.isDir);
  EXPECT_EQ(host::fsStat(root(), "d", &st), -ENOENT);
  EXPECT_EQ(host::fsStat(root(), "t", &st), -ENOENT);
  EXPECT_EQ(host::fsStat(root(), "p/h", &st), -ENOENT);
}

TEST_P(HostFs, ListingsGiveNamesAndTheirFacts) {
  ASSERT_EQ(host::fsMkdir(root(), "list"), 0);
  ASSERT_EQ(host::fsMkdir(root(), "list/sub"), 0);
  for (const char* name : {"list/b", "list/A", "list/a", "list/c"}) ASSERT_EQ(spit(name, name), 0);
  std::vector<std::string> listed = names("list");
  if (GetParam() == FsBackend::kMemory) {
    EXPECT_EQ(listed, (std::vector<std::string>{"A", "a", "b", "c", "sub"}));  // byte order
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"A", "a", "b", "c", "sub"}));
  EXPECT_EQ(names("missing"), std::vector<std::string>{"<error>"});

  host::FsDir* dir = host::fsOpenDir(root(), "list");
  ASSERT_NE(dir, nullptr);
  host::FsStat st;
  int seen = 0;
  while (const char* name = host::fsReadDir(dir, &st)) {
    ++seen;
    if (std::string(name) == "sub") {
      EXPECT_TRUE(st.isDir);
    } else {
      EXPECT_TRUE(st.isFile) << name;
      EXPECT_EQ(st.size, 6) << name;  // "list/x"
    }
  }
  host::fsCloseDir(dir);
  EXPECT_EQ(seen, 5);
}

TEST_P(HostFs, StreamsOverDescriptors) {
  std::FILE* f = host::fsOpenStream(root(), "s.txt", "w+b");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "x=%d", 42);
  std::rewind(f);
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 4u);
  EXPECT_STREQ(buf, "x=42");
  EXPECT_EQ(std::fclose(f), 0);
  f = host::fsOpenStream(root(), "s.txt", "ab");
  ASSERT_NE(f, nullptr);
  std::fputs("!", f);
  EXPECT_EQ(std::fclose(f), 0);
  EXPECT_EQ(slurp("s.txt"), "x=42!");
  f = host::fsOpenStream(root(), "s.txt", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fseek(f, 2, SEEK_SET), 0);
  EXPECT_EQ(std::fgetc(f), '4');
  EXPECT_EQ(std::ftell(f), 3);
  EXPECT_EQ(std::fclose(f), 0);
  ASSERT_EQ(host::fsMkdir(root(), "folder"), 0);
  EXPECT_EQ(host::fsOpenStream(root(), "folder", "rb"), nullptr);
  EXPECT_EQ(host::fsOpenStream(root(), "missing.txt", "rb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

INSTANTIATE_TEST_SUITE_P(Backends, HostFs, testing::Values(FsBackend::kDisk, FsBackend::kMemory),
                         [](const testing::TestParamInfo<FsBackend>& param) {
                           return param.param == FsBackend::kDisk ? std::string("Disk") : std::string("Memory");
                         });

TEST(HostFsMemory, SelectingTheMemoryAgainStartsEmptyAndPlainPathsHaveTheirOwnTree) {
  host::fsSetBackend(FsBackend::kMemory);
  ASSERT_EQ(host::fsMkdirs("/root-one", "a/b"), 0);
  host::FsStat st;
  EXPECT_EQ(host::fsStat("/root-one", "a/b", &st), 0);
  EXPECT_EQ(host::fsStat("/root-two", "a/b", &st), -ENOENT);  // each root is its own tree
  EXPECT_EQ(host::fsStat(nullptr, "/root-one/a/b", &st), -ENOENT);
  ASSERT_EQ(host::fsMkdirs(nullptr, "rel/dir"), 0);
  EXPECT_EQ(host::fsStat(nullptr, "./rel/../rel/dir", &st), 0);
  EXPECT_TRUE(st.isDir);
  host::fsSetBackend(FsBackend::kMemory);
  EXPECT_EQ(host::fsStat("/root-one", "a/b", &st), -ENOENT);
  EXPECT_EQ(host::fsStat(nullptr, "rel/dir", &st), -ENOENT);
  host::fsSetBackend(FsBackend::kDisk);
}

TEST(HostFsMemory, EveryChangeAndOnlyAChangeMovesTheChangeCount) {
  host::fsSetBackend(FsBackend::kMemory);
  const char* r = "/changes";
  ASSERT_EQ(host::fsMkdirs(r, "a/b"), 0);
  auto put = [&](const char* path, const char* text) {
    const int fd = host::fsOpen(r, path, O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(host::fsWrite(fd, text, std::strlen(text)), static_cast<long long>(std::strlen(text)));
    ASSERT_EQ(host::fsClose(fd), 0);
  };
  put("a/f", "one");
  struct Step {
    const char* what;
    std::function<void()> make;
    bool changes;
  };
  const std::vector<Step> steps = {
      {"a write", [&] { put("a/f", "two"); }, true},
      {"a time", [&] { ASSERT_EQ(host::fsSetTime(r, "a/b", 5), 0); }, true},
      {"a new folder", [&] { ASSERT_EQ(host::fsMkdir(r, "a/b/c"), 0); }, true},
      {"a rename", [&] { ASSERT_EQ(host::fsRename(r, "a/f", "a/b/g"), 0); }, true},
      {"a truncation", [&] {
         const int fd = host::fsOpen(r, "a/b/g", O_RDWR);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(host::fsTruncate(fd, 1), 0);
         ASSERT_EQ(host::fsSetTimeFd(fd, 9), 0);
         ASSERT_EQ(host::fsClose(fd), 0);
       }, true},
      {"a removal", [&] { ASSERT_EQ(host::fsRmdir(r, "a/b/c"), 0); }, true},
      {"a permission", [&] { ASSERT_EQ(host::fsSetWritable(r, "a/b/g", false), 0); }, true},
      {"looks, listings and reads", [&] {
         host::FsStat st;
         ASSERT_EQ(host::fsStat(r, "a/b", &st), 0);
         EXPECT_EQ(slurpAll(r, "a/b/g"), "t");
         host::FsDir* dir = host::fsOpenDir(r, "a");
         ASSERT_NE(dir, nullptr);
         while (host::fsReadDir(dir, &st)) {
         }
         host::fsCloseDir(dir);
         EXPECT_EQ(host::fsMkdir(r, "a"), -EEXIST);  // refused: nothing changes
       }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const unsigned long long before = host::fsChangeCount();
    EXPECT_NE(before, 0u);
    step.make();
    EXPECT_EQ(host::fsChangeCount() != before, step.changes);
  }
  host::fsSetBackend(FsBackend::kDisk);
  EXPECT_EQ(host::fsChangeCount(), 0u);  // the disk cannot tell
}

}  // namespace
