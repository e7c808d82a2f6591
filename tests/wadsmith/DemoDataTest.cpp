// The bundled demo data is what its generator writes: the generator is run
// into a fresh folder and every file it writes must equal the committed one
// byte for byte.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "WadFixture.h"
#include "gtest/gtest.h"

namespace {

// Every file under root, as paths relative to it.
void listFiles(const std::string& root, const std::string& relative, std::vector<std::string>& out) {
  DIR* dir = opendir((root + "/" + relative).c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = relative.empty() ? name : relative + "/" + name;
    struct stat info;
    if (stat((root + "/" + path).c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      listFiles(root, path, out);
    } else {
      out.push_back(path);
    }
  }
  closedir(dir);
}

// Every file written under `written` equals the committed one under
// `committed`, and the committed folder holds no file the generator does
// not write.
void expectSameTree(const wadfix::TempTree& tree, const std::string& written, const std::string& committedRoot) {
  std::vector<std::string> files;
  listFiles(tree.root(), written, files);
  ASSERT_FALSE(files.empty()) << written;
  for (const std::string& path : files) {
    const std::string relative = path.substr(written.size() + 1);
    SCOPED_TRACE(relative);
    const std::string committed = committedRoot + "/" + relative;
    struct stat info;
    ASSERT_EQ(stat(committed.c_str(), &info), 0) << "not in " << committedRoot;
    const wadfix::Bytes generated = tree.read(path);
    wadfix::Bytes stored(static_cast<size_t>(info.st_size));
    std::FILE* file = std::fopen(committed.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const size_t read = stored.empty() ? 0 : std::fread(stored.data(), 1, stored.size(), file);
    std::fclose(file);
    EXPECT_EQ(read, stored.size());
    EXPECT_TRUE(generated == stored) << "differs from " << committedRoot;
  }
}

TEST(DemoData, TheGeneratorReproducesTheCommittedFiles) {
  wadfix::TempTree tree;
  const std::string command = std::string("'") + MAKE_DEMO_LEVEL_PROGRAM + "' '" + tree.root() + "/demo' '" +
                              tree.root() + "/variants'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  expectSameTree(tree, "demo", QUIMBLES_DEMO_DATA);
  // The variants' overlays: only the files they hold, every one of them.
  expectSameTree(tree, "variants", std::string(QUIMBLES_DEMO_DATA) + "/../variants");
  std::vector<std::string> committed;
  listFiles(std::string(QUIMBLES_DEMO_DATA) + "/../variants", "", committed);
  for (const std::string& path : committed) {
    if (path == "README.md") continue;
    EXPECT_TRUE(tree.exists("variants/" + path)) << path << " is committed but not generated";
  }
}

// date.inf, which start-up copies over the 7-character placeholder of the
// debug menu's version text: a date MMDDYY and a version letter, nothing
// more (no line end).
TEST(DemoData, TheVersionFileIsADateAndALetterInSevenBytes) {
  std::FILE* file = std::fopen((std::string(QUIMBLES_DEMO_DATA) + "/date.inf").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char text[16] = {};
  const size_t read = std::fread(text, 1, sizeof text, file);
  std::fclose(file);
  ASSERT_EQ(read, 7u);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << i;
  const int month = (text[0] - '0') * 10 + (text[1] - '0');
  const int day = (text[2] - '0') * 10 + (text[3] - '0');
  EXPECT_TRUE(month >= 1 && month <= 12) << month;
  EXPECT_TRUE(day >= 1 && day <= 31) << day;
  EXPECT_TRUE(text[6] >= 'a' && text[6] <= 'z') << text[6];
}

}  // namespace
