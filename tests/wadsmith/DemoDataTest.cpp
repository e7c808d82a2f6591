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

TEST(DemoData, TheGeneratorReproducesTheCommittedFiles) {
  wadfix::TempTree tree;
  const std::string command = std::string("'") + MAKE_DEMO_LEVEL_PROGRAM + "' '" + tree.root() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> written;
  listFiles(tree.root(), "", written);
  ASSERT_FALSE(written.empty());
  for (const std::string& path : written) {
    SCOPED_TRACE(path);
    const std::string committed = std::string(QUIMBLES_DEMO_DATA) + "/" + path;
    struct stat info;
    ASSERT_EQ(stat(committed.c_str(), &info), 0) << "not in data/demo";
    const wadfix::Bytes generated = tree.read(path);
    wadfix::Bytes stored(static_cast<size_t>(info.st_size));
    std::FILE* file = std::fopen(committed.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const size_t read = stored.empty() ? 0 : std::fread(stored.data(), 1, stored.size(), file);
    std::fclose(file);
    EXPECT_EQ(read, stored.size());
    EXPECT_TRUE(generated == stored) << "differs from data/demo";
  }
}

}  // namespace
