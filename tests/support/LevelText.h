// Level files from strings: the game's loader with its three pass files
// held in memory, for tests and fuzzing that read level text without a
// data root. Everything else (the structure and record readers, the scene
// geometry entries, the level names) is the game's loader as it stands.
#pragma once
#include <string>
#include <vector>

#include "QuimblesLevelLoader.h"
#include "SRBMemory.h"
#include "ZMemoryArchive.h"

namespace leveltext {

class TextLevelLoader : public QuimblesLevelLoader {
 public:
  // The file of pass 1, 2 or 3; a pass without one has no file.
  void setFile(int pass, const std::string& text) {
    m_files[pass].assign(text.begin(), text.end());
    m_has[pass] = true;
  }
  void removeFile(int pass) { m_has[pass] = false; }
  // The passes whose file was asked for, in order.
  const std::vector<int>& asked() const { return m_asked; }

#if defined(QUIMBLES_VARIANT_EARLY)
  ZArchive* selectArchive(uint32_t, bool secondPass) override { return fileOf(secondPass ? 2 : 1); }
#elif defined(QUIMBLES_VARIANT_OLD)
  ZArchive* selectArchive(int, bool secondPass) override { return fileOf(secondPass ? 2 : 1); }
#else
  ZArchive* selectArchive(uint32_t, int pass) override { return fileOf(pass); }
#endif

  // The loader's protected readers, for tests of a single reader.
  using QuimblesLevelLoader::readBsp;

 private:
  ZArchive* fileOf(int pass) {
    m_asked.push_back(pass);
    if (pass < 1 || pass > 3 || !m_has[pass]) return nullptr;
    std::vector<char>& bytes = m_files[pass];
    return SRB_NEW ZMemoryArchiveReader(bytes.empty() ? m_empty : bytes.data(), static_cast<int>(bytes.size()));
  }

  std::vector<char> m_files[4];
  bool m_has[4] = {false, false, false, false};
  std::vector<int> m_asked;
  char m_empty[1] = {0};
};

}  // namespace leveltext
