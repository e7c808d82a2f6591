// The data base tests' folder: a fresh temporary folder whose data/ is the
// data root (the data base file goes there as "QUIMBLES.BSE") and write/ the
// write root, the console file I/O and the fault injection reset, and the
// data base closed, before and after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Base.h"
#include "BaseFixture.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "eefileio.h"

class BaseFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/base-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_top = dir;
    std::filesystem::create_directories(dataFolder());
    host::filesSetDataRoot(dataFolder().c_str());
    host::filesSetWriteRoot((m_top / "write").c_str());
    eeFileIoResetForTest();
    host::faultClear();
    BASE_CloseForTest();
  }
  void TearDown() override {
    BASE_CloseForTest();
    host::faultClear();
    eeFileIoResetForTest();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    std::filesystem::remove_all(m_top);
  }

  std::filesystem::path dataFolder() const { return m_top / "data"; }
  // `bytes` as the data base file.
  void install(const fixture::Bytes& bytes) {
    ASSERT_TRUE(fixture::writeFile((dataFolder() / "QUIMBLES.BSE").string(), bytes));
  }

  std::filesystem::path m_top;
};
