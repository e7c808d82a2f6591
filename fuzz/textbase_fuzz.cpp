// libFuzzer target: the language text base. The input is written as the
// English language file (in the host's memory file tree) and loaded by
// GameTextBase; then every look-up from -2 to the count + 2 runs and each
// text is read to its end. Every bad count, size or offset must print and
// leave the base empty; nothing may read outside the file or the base.
#include <fcntl.h>

#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "GameTextBase.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "ZCore.h"

namespace {

constexpr size_t kMaxInput = 1 << 16;

void quiet(const char*) {}
const ZCore::Platform kPlatform = {nullptr, &quiet};

bool g_ready = false;

bool setUp() {
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/textbase-fuzz/data");
  return host::fsMkdirs(host::filesDataRoot(), "texts") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_ready = setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  FUZZ_CHECK(g_ready);
  ZCore::setPlatform(&kPlatform);
  const int fd = host::fsOpen(host::filesDataRoot(), "texts/l_Eng.dat", O_WRONLY | O_CREAT | O_TRUNC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(size == 0 || host::fsWrite(fd, data, size) == static_cast<long long>(size));
  FUZZ_CHECK(host::fsClose(fd) == 0);

  GameTextBase::set_curLanguage(0);
  GameTextBase* base = GameTextBase::instance();
  const int count = base->get_maxTexts();
  FUZZ_CHECK(count >= 0);
  // A base that loaded holds its table and body: at most the file's bytes.
  FUZZ_CHECK(static_cast<size_t>(count) * 2 <= size);
  size_t total = 0;
  for (int id = -2; id <= count + 2; ++id) {
    const char* text = base->get_Text(id);
    FUZZ_CHECK(text != nullptr);
    total += std::strlen(text);
  }
  FUZZ_CHECK(total < static_cast<size_t>(count + 5) * (size + 16));
  // The base goes with the input that made it.
  GameTextBase::destroyInstanceForTest();
  ZCore::setPlatform(nullptr);
  return 0;
}
