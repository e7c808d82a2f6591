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
#include <utility>
#include <vector>

#include <unistd.h>

#include "HostFs.h"

namespace {

using host::FsBackend;

// Reads a whole file without needing the HostFs fixture, so the plain TEST cases can use it with a
// root of their own. A failed open gives "<error>" without the number; a failed read ends the loop
// as the end of the file does, and gives what was read so far.
std::string slurpAll(const char* root, const char* path) {
  const int fd = host::fsOpen(root, path, O_RDONLY);
  if (fd < 0) return "<error>";
  std::string out;
  char buf[64];
  // The buffer holds no terminator, so each append takes exactly the n bytes the call reported.
  // Zero at the end and a negative error both stop the loop.
  for (long long n; (n = host::fsRead(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  host::fsClose(fd);
  return out;
}

// Runs each TEST_P once per backend against a root of its own. Paths in the tests are relative to
// root(), so the same calls and expected results serve both backends.
class HostFs : public testing::TestWithParam<FsBackend> {
 protected:
  void SetUp() override {
    // The backend is chosen for the whole process, not per call, so it must be set before the
    // first file call. Selecting the memory also empties it, so no files carry over from an
    // earlier test.
    host::fsSetBackend(GetParam());
    if (GetParam() == FsBackend::kDisk) {
      // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
      // and not a pointer to a literal.
      char pattern[] = "/tmp/hostfs-XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      m_root = pattern;
    } else {
      // No folder is made for this root: the memory accepts entries beneath it at once.
      m_root = "/hostfs-in-memory";
    }
  }
  void TearDown() override {
    // Put back because the choice outlives the test. The folder is removed with std::filesystem,
    // which knows only the real disk, so the memory's root is left out.
    host::fsSetBackend(FsBackend::kDisk);
    if (GetParam() == FsBackend::kDisk) std::filesystem::remove_all(m_root);
  }

  const char* root() const { return m_root.c_str(); }

  // The whole file, or "<error N>".
  std::string slurp(const char* path) {
    // Errors come back as negative errno values in place of a descriptor, so the number in "<error
    // N>" is negative too, as in -ENOENT.
    const int fd = host::fsOpen(root(), path, O_RDONLY);
    if (fd < 0) return "<error " + std::to_string(fd) + ">";
    std::string out;
    char buf[7];  // small, so reads take several calls
    for (long long n; (n = host::fsRead(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(host::fsClose(fd), 0);
    return out;
  }
  // Gives 0 when all the text was written, the negative error of a failed open, or -EIO for a
  // short or failed write. Passing other flags replaces the defaults altogether: O_WRONLY |
  // O_APPEND has no O_CREAT, so the file must already be there.
  int spit(const char* path, const std::string& text, int flags = O_WRONLY | O_CREAT | O_TRUNC) {
    const int fd = host::fsOpen(root(), path, flags);
    if (fd < 0) return fd;
    const long long n = host::fsWrite(fd, text.data(), text.size());
    EXPECT_EQ(host::fsClose(fd), 0);
    return n == static_cast<long long>(text.size()) ? 0 : -EIO;
  }
  // Collects the names in the order the backend gives them. A folder that cannot be opened gives
  // the single entry "<error>", which keeps it apart from an empty folder.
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
  // O_EXCL must refuse a file that exists. The refusal also must not harm it, which the next read
  // of "hello" shows.
  EXPECT_EQ(host::fsOpen(root(), "a.txt", O_WRONLY | O_CREAT | O_EXCL), -EEXIST);
  EXPECT_EQ(slurp("a.txt"), "hello");
  ASSERT_EQ(spit("a.txt", "!", O_WRONLY | O_APPEND), 0);
  EXPECT_EQ(slurp("a.txt"), "hello!");

  const int fd = host::fsOpen(root(), "a.txt", O_RDWR);
  ASSERT_GE(fd, 0);
  // Memory descriptors are numbered from a fixed base upwards; of a disk descriptor the test asks
  // only that it is not negative.
  if (GetParam() == FsBackend::kMemory) {
    EXPECT_GE(fd, host::kFsMemoryDescriptorBase);
  }
  // The file holds the six bytes "hello!", so two back from the end is offset 4, and the next two
  // bytes are "o!".
  EXPECT_EQ(host::fsSeek(fd, -2, SEEK_END), 4);
  // One byte more than is read, and zeroed, so that the text is terminated for EXPECT_STREQ.
  char two[3] = {};
  EXPECT_EQ(host::fsRead(fd, two, 2), 2);
  EXPECT_STREQ(two, "o!");
  EXPECT_EQ(host::fsRead(fd, two, 2), 0);  // at the end
  char three[4] = {};
  // fsPread takes its own offset, so it reads from 1 even though the descriptor already stands at
  // the end.
  EXPECT_EQ(host::fsPread(fd, three, 3, 1), 3);
  EXPECT_STREQ(three, "ell");
  // A seek to before the start is refused with an error, not clamped to 0.
  EXPECT_EQ(host::fsSeek(fd, -10, SEEK_SET), -EINVAL);
  // One byte at offset 8 of a six-byte file leaves bytes 6 and 7 as the gap and makes the size 9.
  EXPECT_EQ(host::fsPwrite(fd, "X", 1, 8), 1);  // past the end: the gap reads as zeros
  host::FsStat st;
  ASSERT_EQ(host::fsFstat(fd, &st), 0);
  EXPECT_TRUE(st.isFile);
  EXPECT_EQ(st.size, 9);
  EXPECT_EQ(host::fsTruncate(fd, 3), 0);
  // Set after the write and the truncation, since both of those move the modification time. The
  // fsStat below then shows that syncing, closing and reading leave it as it was set.
  EXPECT_EQ(host::fsSetTimeFd(fd, 1234567), 0);
  EXPECT_EQ(host::fsSync(fd), 0);
  EXPECT_EQ(host::fsClose(fd), 0);
  // The number must be dead once closed. Nothing is opened between the two closes, so it cannot
  // have been given out again.
  EXPECT_EQ(host::fsClose(fd), -EBADF);
  // What the truncation to 3 leaves of "hello!" and the byte written past its end.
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
  // This takes away the name only. The contents have to last until the held descriptor is closed,
  // while a lookup by name fails at once.
  EXPECT_EQ(host::fsUnlink(root(), "gone.txt"), 0);
  EXPECT_EQ(host::fsStat(root(), "gone.txt", &st), -ENOENT);
  char buf[16] = {};
  // Asks for 16 bytes and gets the 10 there are; the zeroed rest of buf ends the string.
  EXPECT_EQ(host::fsRead(held, buf, sizeof buf), 10);
  EXPECT_STREQ(buf, "still here");
  EXPECT_EQ(host::fsClose(held), 0);
}

TEST_P(HostFs, FoldersAndTheirErrorsAlike) {
  // One call and the result it must give. The lambdas capture nothing, so they convert to plain
  // function pointers and get the root as their argument.
  struct Step {
    const char* what;
    int (*call)(const char* root);
    int result;
  };
  // The steps build on each other, so their order matters. The rename moves a.txt to d/b.txt,
  // which is why the second rename finds nothing and the rmdir finds d full; only after the unlink
  // can d be removed.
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
         // The results are joined with a bitwise or: the whole is 0 only if each part is 0, and
         // one negative part makes it negative, since its sign bit survives.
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
    // A step that opens a file succeeds with a descriptor whose number varies, so results of zero
    // and above all count as 0. Errors are compared exactly.
    EXPECT_EQ(result < 0 ? result : 0, s.result) << s.what;
  }
  // What the table leaves behind: p/q/r outlives the refused removals of the root and of what lies
  // above it, and the removed entries are really gone.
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
  // Each file holds its own path as text, so every one of them is six bytes long, which the size
  // check below relies on.
  for (const char* name : {"list/b", "list/A", "list/a", "list/c"}) ASSERT_EQ(spit(name, name), 0);
  std::vector<std::string> listed = names("list");
  // The order is promised only by the memory, so it is checked before sorting. Byte order puts "A"
  // ahead of "a". The disk may list in another order and is compared only once sorted.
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
  // With a second argument, fsReadDir fills in the facts of the entry it names, so no separate
  // fsStat is needed.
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
  // Four files and one folder; "." and ".." would make it seven, so they must not be listed.
  EXPECT_EQ(seen, 5);
}

TEST_P(HostFs, StreamsOverDescriptors) {
  std::FILE* f = host::fsOpenStream(root(), "s.txt", "w+b");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "x=%d", 42);
  // A stream open for both reading and writing needs a reposition between the two. This one also
  // flushes "x=42" and goes back to the start.
  std::rewind(f);
  char buf[8] = {};
  // Eight bytes are asked for and four are there; the zeroed rest of buf ends the string.
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 4u);
  EXPECT_STREQ(buf, "x=42");
  EXPECT_EQ(std::fclose(f), 0);
  // Append mode must keep what the first stream wrote and put the new byte after it.
  f = host::fsOpenStream(root(), "s.txt", "ab");
  ASSERT_NE(f, nullptr);
  std::fputs("!", f);
  EXPECT_EQ(std::fclose(f), 0);
  EXPECT_EQ(slurp("s.txt"), "x=42!");
  f = host::fsOpenStream(root(), "s.txt", "rb");
  ASSERT_NE(f, nullptr);
  // Offset 2 of "x=42!" is the '4', and reading it moves the position to 3.
  EXPECT_EQ(std::fseek(f, 2, SEEK_SET), 0);
  EXPECT_EQ(std::fgetc(f), '4');
  EXPECT_EQ(std::ftell(f), 3);
  EXPECT_EQ(std::fclose(f), 0);
  ASSERT_EQ(host::fsMkdir(root(), "folder"), 0);
  // A folder is refused even for reading, where a plain open of a folder could succeed on the
  // disk.
  EXPECT_EQ(host::fsOpenStream(root(), "folder", "rb"), nullptr);
  EXPECT_EQ(host::fsOpenStream(root(), "missing.txt", "rb"), nullptr);
  // A stream has no negative result to carry the error, so it comes through errno, which has to be
  // read before another call can change it.
  EXPECT_EQ(errno, ENOENT);
}

// What a walk showed: "path/" for a folder, "path=bytes" for a file, "path@"
// for a link; each entry in the order visited.
std::vector<std::string> walked(const char* root, const char* path, int* result) {
  std::vector<std::string> seen;
  *result = host::fsWalkTree(
      root, path,
      [](void* context, const char* entry, const host::FsStat& st, const unsigned char* bytes) {
        // The callback captures nothing; the list reaches it through the context pointer, given as
        // &seen below.
        auto& out = *static_cast<std::vector<std::string>*>(context);
        // Links are told apart before folders and files, so a link shows as "path@". Contents
        // passed for a link or a folder would add "<bytes>" and fail the comparisons, so the
        // expected lists also check that none are passed.
        if (st.isLink) {
          out.push_back(std::string(entry) + "@" + (bytes ? "<bytes>" : ""));
        } else if (st.isDir) {
          out.push_back(std::string(entry) + "/" + (bytes ? "<bytes>" : ""));
        } else {
          // The length comes from st.size and not from a terminator, so zero bytes within a file
          // are kept.
          out.push_back(std::string(entry) + "=" + std::string(reinterpret_cast<const char*>(bytes), st.size));
        }
      },
      &seen);
  return seen;
}

TEST_P(HostFs, WalkingATreeShowsEveryEntryOnceWithItsBytes) {
  ASSERT_EQ(host::fsMkdirs(root(), "t/a/y"), 0);
  ASSERT_EQ(host::fsMkdir(root(), "t/e"), 0);
  ASSERT_EQ(spit("t/b.txt", "bee"), 0);
  ASSERT_EQ(spit("t/a/x", ""), 0);
  ASSERT_EQ(spit("t/a/y/z", "zed"), 0);
  // The length is given because the text has a zero byte in the middle; without it the string
  // would stop after "s".
  ASSERT_EQ(spit("t/c", std::string("s\0a", 3)), 0);
  // Starts as neither success nor an error, so the 0 checked below must come from the walk.
  int result = 1;
  std::vector<std::string> seen = walked(root(), "t", &result);
  EXPECT_EQ(result, 0);
  // Paths are relative to the folder walked, so "t/" does not appear. The list is written in byte
  // order, which lets it serve both the memory's own order and the disk's sorted result. The 5
  // counts "c=", "s", the zero byte and "a".
  const std::vector<std::string> all = {"a/", "a/x=", "a/y/", "a/y/z=zed", "b.txt=bee", std::string("c=s\0a", 5), "e/"};
  if (GetParam() == FsBackend::kMemory) {
    EXPECT_EQ(seen, all);  // byte order, each folder's entries right after it
  } else {
    // The host's order, but still each folder's entries right after it.
    for (const char* folder : {"a/", "a/y/"}) {
      const auto at = std::find(seen.begin(), seen.end(), folder);
      ASSERT_NE(at, seen.end()) << folder;
      auto next = at + 1;
      while (next != seen.end() && next->compare(0, std::strlen(folder), folder) == 0) ++next;
      // Compares the entries with this prefix in the whole list with the unbroken run that starts
      // at the folder. For "a/" both are 4: a/, a/x, a/y/ and a/y/z. An entry strayed elsewhere
      // would raise only the count.
      EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                              [&](const std::string& e) { return e.compare(0, std::strlen(folder), folder) == 0; }),
                next - at) << folder;
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, all);
  }
  // The root itself, and a folder named through "." and extra slashes.
  seen = walked(root(), "", &result);
  EXPECT_EQ(result, 0);
  ASSERT_FALSE(seen.empty());
  // Walking the root itself puts "t/" in front of the same entries, and each still comes once.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "t/a/y/z=zed"), 1);
  // The odd spelling must not leak into the entries: they are named from t/a on, as "x=" and not
  // "./t//a/x=".
  seen = walked(root(), "./t//a/", &result);
  EXPECT_EQ(result, 0);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"x=", "y/", "y/z=zed"}));

  // What cannot be walked: nothing is visited.
  for (const auto& [path, error] : std::vector<std::pair<const char*, int>>{
           {"missing", -ENOENT}, {"t/b.txt", -ENOTDIR}, {"..", -EXDEV}, {"t/../../x", -EXDEV}}) {
    // walked makes a new list on each call, so an empty one shows that this walk visited nothing.
    seen = walked(root(), path, &result);
    EXPECT_EQ(result, error) << path;
    EXPECT_TRUE(seen.empty()) << path;
  }
}

// Only the disk holds links: one out of the root and one within are both
// shown as links, and nothing beneath either is visited.
TEST(HostFsDisk, WalkingATreeNeverFollowsALink) {
  // This case stands outside the fixture, so it picks the backend and makes and removes its folder
  // itself.
  host::fsSetBackend(FsBackend::kDisk);
  char pattern[] = "/tmp/hostfs-walk-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  ASSERT_EQ(host::fsMkdirs(root.c_str(), "t/in"), 0);
  const int fd = host::fsOpen(root.c_str(), "t/in/f", O_WRONLY | O_CREAT);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(host::fsWrite(fd, "inside", 6), 6);
  ASSERT_EQ(host::fsClose(fd), 0);
  // The links are made with the system's own call. "out" leads to a folder outside the root;
  // "near" has a relative target, which resolves to t/in beside it.
  ASSERT_EQ(::symlink("/etc", (root + "/t/out").c_str()), 0);
  ASSERT_EQ(::symlink("in", (root + "/t/near").c_str()), 0);
  int result = 1;
  std::vector<std::string> seen = walked(root.c_str(), "t", &result);
  EXPECT_EQ(result, 0);
  std::sort(seen.begin(), seen.end());
  // Had "near" been followed, f would show a second time beneath it.
  EXPECT_EQ(seen, (std::vector<std::string>{"in/", "in/f=inside", "near@", "out@"}));
  // remove_all deletes links themselves and not what they point to, so /etc is untouched.
  std::filesystem::remove_all(root);
}

// Runs the fixture's tests for both backends and ends their names in Disk or Memory, so a failure
// tells which one differs.
INSTANTIATE_TEST_SUITE_P(Backends, HostFs, testing::Values(FsBackend::kDisk, FsBackend::kMemory),
                         [](const testing::TestParamInfo<FsBackend>& param) {
                           return param.param == FsBackend::kDisk ? std::string("Disk") : std::string("Memory");
                         });

// A root's own facts: a folder, a link to one (followed, as a root is
// opened), and what is no folder.
TEST(HostFsDisk, TheRootsOwnFactsFollowItsLinkAndRefuseAFile) {
  host::fsSetBackend(FsBackend::kDisk);
  char pattern[] = "/tmp/hostfs-root-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string top = pattern;
  ASSERT_EQ(host::fsMkdirs(top.c_str(), "dir"), 0);
  const int fd = host::fsOpen(top.c_str(), "file", O_WRONLY | O_CREAT);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(host::fsClose(fd), 0);
  ASSERT_EQ(symlink((top + "/dir").c_str(), (top + "/link").c_str()), 0);
  // Nothing is ever made at the target, so following this link ends in -ENOENT, as for a root that
  // is missing outright.
  ASSERT_EQ(symlink((top + "/missing").c_str(), (top + "/dangling").c_str()), 0);
  struct Case {
    const char* root;
    int result;
  };
  // "file/x" differs from "missing": the way to it leads through a file, so the error is -ENOTDIR.
  for (const Case& c : std::vector<Case>{{"dir", 0}, {"link", 0}, {"file", -ENOTDIR}, {"missing", -ENOENT},
                                         {"dangling", -ENOENT}, {"file/x", -ENOTDIR}}) {
    const std::string root = top + "/" + c.root;
    // Three spellings of the root itself, which must all give the same answer for each root.
    for (const char* self : {"", ".", "./"}) {
      host::FsStat st{};
      EXPECT_EQ(host::fsStat(root.c_str(), self, &st), c.result) << c.root << " \"" << self << "\"";
      if (c.result == 0) {
        EXPECT_TRUE(st.isDir) << c.root;
      }
    }
  }
  std::filesystem::remove_all(top);
}

TEST(HostFsMemory, SelectingTheMemoryAgainStartsEmptyAndPlainPathsHaveTheirOwnTree) {
  host::fsSetBackend(FsBackend::kMemory);
  ASSERT_EQ(host::fsMkdirs("/root-one", "a/b"), 0);
  host::FsStat st;
  EXPECT_EQ(host::fsStat("/root-one", "a/b", &st), 0);
  EXPECT_EQ(host::fsStat("/root-two", "a/b", &st), -ENOENT);  // each root is its own tree
  // A null root means a plain path, kept in a tree apart from the named roots. The same text that
  // joins "/root-one" and "a/b" therefore finds nothing here.
  EXPECT_EQ(host::fsStat(nullptr, "/root-one/a/b", &st), -ENOENT);
  ASSERT_EQ(host::fsMkdirs(nullptr, "rel/dir"), 0);
  // "." and ".." are resolved before the lookup, so this is rel/dir again.
  EXPECT_EQ(host::fsStat(nullptr, "./rel/../rel/dir", &st), 0);
  EXPECT_TRUE(st.isDir);
  // Selecting the memory while it is already selected still clears it, both the named roots and
  // the plain tree.
  host::fsSetBackend(FsBackend::kMemory);
  EXPECT_EQ(host::fsStat("/root-one", "a/b", &st), -ENOENT);
  EXPECT_EQ(host::fsStat(nullptr, "rel/dir", &st), -ENOENT);
  host::fsSetBackend(FsBackend::kDisk);
}

TEST(HostFsMemory, EveryChangeAndOnlyAChangeMovesTheChangeCount) {
  host::fsSetBackend(FsBackend::kMemory);
  const char* r = "/changes";
  ASSERT_EQ(host::fsMkdirs(r, "a/b"), 0);
  // A failed ASSERT in here leaves only this lambda and not the test, which goes on with the
  // failure recorded.
  auto put = [&](const char* path, const char* text) {
    const int fd = host::fsOpen(r, path, O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(host::fsWrite(fd, text, std::strlen(text)), static_cast<long long>(std::strlen(text)));
    ASSERT_EQ(host::fsClose(fd), 0);
  };
  // Made before the steps so that "a write" changes an existing file instead of creating one.
  put("a/f", "one");
  struct Step {
    const char* what;
    // A std::function and not a plain pointer, because the steps capture the root and put.
    std::function<void()> make;
    bool changes;
  };
  // The order matters here too: the write leaves "two" in a/f, the rename takes it to a/b/g, the
  // truncation cuts it to "t", and the reading step expects that "t".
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
    // Zero is what the disk gives for having no count, so the memory's count must differ from it.
    EXPECT_NE(before, 0u);
    step.make();
    // Only whether the count moved is compared, not by how much, since one step may make several
    // changes: the truncation step also sets a time.
    EXPECT_EQ(host::fsChangeCount() != before, step.changes);
  }
  host::fsSetBackend(FsBackend::kDisk);
  EXPECT_EQ(host::fsChangeCount(), 0u);  // the disk cannot tell
}

TEST(HostFsMemory, ListingsOpenTogetherOrOneAfterAnotherKeepTheirOwnEntries) {
  host::fsSetBackend(FsBackend::kMemory);
  const char* r = "/listings";
  ASSERT_EQ(host::fsMkdirs(r, "many"), 0);
  ASSERT_EQ(host::fsMkdirs(r, "one"), 0);
  // Four short names in one folder and a single long one in the other, so that listings differ
  // both in number of entries and in length of names.
  for (const char* path : {"many/a", "many/b", "many/c", "many/d", "one/a-much-longer-name-than-the-others"}) {
    const int fd = host::fsOpen(r, path, O_WRONLY | O_CREAT);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(host::fsClose(fd), 0);
  }
  // Reads on from wherever the listing stands, so its result also shows how far that listing had
  // been read.
  auto rest = [](host::FsDir* dir) {
    std::string out;
    while (const char* name = host::fsReadDir(dir)) out += std::string(name) + " ";
    return out;
  };
  // Listings open at once, read in turn; then others made after they close
  // (in the place a closed one leaves), larger and smaller.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    host::FsDir* many = host::fsOpenDir(r, "many");
    host::FsDir* one = host::fsOpenDir(r, "one");
    ASSERT_NE(many, nullptr);
    ASSERT_NE(one, nullptr);
    // Leaves this listing one entry in while others are opened, read and closed; it must later go
    // on with "b c d".
    EXPECT_STREQ(host::fsReadDir(many), "a");
    // A second listing of the same folder has a position of its own and starts from "a".
    host::FsDir* again = host::fsOpenDir(r, "many");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(rest(one), "a-much-longer-name-than-the-others ");
    host::fsCloseDir(one);
    // Opened after one listing has closed and while two are still part read, so it must not
    // disturb their entries.
    host::FsDir* top = host::fsOpenDir(r, "");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(rest(many), "b c d ");
    EXPECT_EQ(rest(again), "a b c d ");
    EXPECT_EQ(rest(top), "many one ");
    host::fsCloseDir(again);
    host::fsCloseDir(many);
    host::fsCloseDir(top);
  }
  host::fsSetBackend(FsBackend::kDisk);
}

TEST(HostFsMemory, CallsOnManyFoldersInTurnFindTheirOwnEntries) {
  host::fsSetBackend(FsBackend::kMemory);
  const char* r = "/folders";
  // More folders than the walk keeps at hand, each with a file of its own size.
  const int kFolders = 7;
  for (int i = 0; i < kFolders; ++i) {
    const std::string folder = "d/" + std::to_string(i);
    ASSERT_EQ(host::fsMkdirs(r, folder.c_str()), 0);
    const int fd = host::fsOpen(r, (folder + "/f").c_str(), O_WRONLY | O_CREAT);
    ASSERT_GE(fd, 0);
    // Writes the first i + 1 digits, so folder 0 has a file of one byte and folder 6 one of seven.
    // A size then tells which folder a lookup really reached.
    ASSERT_EQ(host::fsWrite(fd, "0123456789", static_cast<size_t>(i + 1)), i + 1);
    ASSERT_EQ(host::fsClose(fd), 0);
  }
  // Gives -1 for a failed lookup, which no file size can equal.
  auto sizeOf = [&](const std::string& path) {
    host::FsStat st;
    return host::fsStat(r, path.c_str(), &st) == 0 ? st.size : -1;
  };
  for (int pass = 0; pass < 3; ++pass)
    for (int k = 0; k < 2 * kFolders; ++k) {
      // As 3 and 7 share no factor, seven steps in a row reach each folder once: pass 0 goes 0, 3,
      // 6, 2, 5, 1, 4 and then repeats. The pass shifts the starting folder.
      const int i = (k * 3 + pass) % kFolders;  // in turn, in an order of their own
      EXPECT_EQ(sizeOf("d/" + std::to_string(i) + "/f"), i + 1) << i;
    }
  // A folder moved, removed or replaced is never found at its old place.
  ASSERT_EQ(host::fsRename(r, "d/1", "d/moved"), 0);
  EXPECT_EQ(sizeOf("d/1/f"), -1);
  // Folder 1 held two bytes, and they moved along with it.
  EXPECT_EQ(sizeOf("d/moved/f"), 2);
  ASSERT_EQ(host::fsRemoveTree(r, "d/2"), 0);
  EXPECT_EQ(sizeOf("d/2/f"), -1);
  // Refused because d/3 still holds its file. Both folders must stay as they were, so that the
  // same rename works once d/3 is removed.
  ASSERT_EQ(host::fsRename(r, "d/4", "d/3"), -ENOTEMPTY);
  ASSERT_EQ(host::fsRemoveTree(r, "d/3"), 0);
  ASSERT_EQ(host::fsRename(r, "d/4", "d/3"), 0);
  // Five bytes is folder 4's file. A size of 4 would mean the removed d/3 was still being found.
  EXPECT_EQ(sizeOf("d/3/f"), 5);
  EXPECT_EQ(sizeOf("d/4/f"), -1);
  // The folders that were not touched must still give their own sizes after all the moves.
  for (int i : {0, 5, 6}) EXPECT_EQ(sizeOf("d/" + std::to_string(i) + "/f"), i + 1) << i;
  host::fsSetBackend(FsBackend::kDisk);
}

TEST(HostFsMemory, AWalkChangesNothing) {
  host::fsSetBackend(FsBackend::kMemory);
  ASSERT_EQ(host::fsMkdirs("/walk", "a/b"), 0);
  // Taken after fsMkdirs, which moves the count itself, so that only the walk lies between the two
  // readings.
  const unsigned long long before = host::fsChangeCount();
  int result = 1;
  walked("/walk", "a", &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(host::fsChangeCount(), before);
  host::fsSetBackend(FsBackend::kDisk);
}

}  // namespace
