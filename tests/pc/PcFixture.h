// Shared helpers of the Windows-build core tests.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "WinApi.h"
#include "WinHost.h"

namespace pctest {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void spit(const fs::path& p, const std::string& bytes) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Each test runs in a fresh temporary working directory (where ".\debug.ini"
// lives) and answers message boxes with Ignore, so a failed assertion is
// reported and the test goes on; message boxes go back to the default
// afterwards.
class PcTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pctest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_previous = fs::current_path();
    fs::current_path(m_dir);
    win::setMessageBoxAnswer(IDIGNORE);
  }
  void TearDown() override {
    win::setMessageBoxAnswer(0);
    fs::current_path(m_previous);
    fs::remove_all(m_dir);
  }

  // Message boxes shown while running f.
  template <class F>
  int boxesDuring(F f) {
    const int before = win::messageBoxCount();
    f();
    return win::messageBoxCount() - before;
  }

  fs::path m_dir, m_previous;
};

}  // namespace pctest
