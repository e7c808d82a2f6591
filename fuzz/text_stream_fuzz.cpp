// libFuzzer target: StreamReaderAscii, the text stream reader.
//
// This source is built twice: as text_stream_fuzz against the game's
// reader (srblevel) and, through text_stream_tool_fuzz.cpp, against the
// level-package builder's reader (srblevel_tool, QUIMBLES_TOOL), which adds
// getRestOfLine and hands out getString copies.
//
// The input is the text itself, held in a heap block of exactly its size
// behind a ZMemoryArchiveReader: a read past the end fails the archive's
// assertion and a stray byte access stops AddressSanitizer. Two passes:
//   1. getToken to the end: every token fits the 256-byte buffer, every
//      token read moves the archive on, and once a read fails the archive
//      is at its end with an empty token;
//   2. a mix of every operation, the next one chosen by the last token's
//      first character, so that the text steers the reader: while data is
//      left, every operation must consume at least one byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "StreamReaderAscii.h"
#include "ZMemoryArchive.h"
#include "FuzzCheck.h"

namespace {


constexpr size_t kMaxInput = 65536;

class Probe : public StreamReaderAscii {
 public:
  const char* token() const { return m_tokenBuffer; }
};

void tokenPass(char* text, int size) {
  ZMemoryArchiveReader archive(text, size);
  Probe reader;
  reader.setStream(&archive);
  int before = archive.getPos();
  while (reader.getToken()) {
    FUZZ_CHECK(std::strlen(reader.token()) <= 255);
    FUZZ_CHECK(archive.getPos() > before);
    FUZZ_CHECK(archive.getPos() <= size);
    before = archive.getPos();
  }
  FUZZ_CHECK(archive.atEnd());
  FUZZ_CHECK(reader.token()[0] == 0);
  char c;
  FUZZ_CHECK(!reader.getChar(c));
  reader.closeStream();
}

bool runOperation(Probe& reader, unsigned choice) {
  char* text = nullptr;
  int i;
  std::uint32_t u;
  float f;
  char c;
  switch (choice % 10) {
    case 0: return reader.getChar(c);
    case 1: return reader.getInt(i);
    case 2: return reader.getu32(u);
    case 3: return reader.getFloat(f);
    case 4: {
      const bool read = reader.getString(text);
      if (read) {
        FUZZ_CHECK(text && std::strlen(text) <= 255);
#if defined(QUIMBLES_TOOL)
        delete[] text;
#endif
      }
      return read;
    }
    case 5: return reader.getIdentifier(text);
    case 6: return reader.getBeginSection();
    case 7: return reader.getEndSection();
    case 8: return reader.dumpSection();
    default:
#if defined(QUIMBLES_TOOL)
      FUZZ_CHECK(reader.getRestOfLine(text));
      FUZZ_CHECK(std::strlen(text) <= 255);
      return true;
#else
      return reader.getToken();
#endif
  }
}

void mixedPass(char* text, int size) {
  ZMemoryArchiveReader archive(text, size);
  Probe reader;
#if defined(QUIMBLES_TOOL)
  if (size > 0) reader.setMaxVersion(static_cast<float>(static_cast<unsigned char>(text[0]) % 4));
#endif
  reader.setStream(&archive);
  unsigned step = 0;
  while (!archive.atEnd()) {
    const int before = archive.getPos();
    runOperation(reader, static_cast<unsigned char>(reader.token()[0]) + step++);
    FUZZ_CHECK(archive.getPos() > before);
    FUZZ_CHECK(std::strlen(reader.token()) <= 255);
  }
  // At the end every operation fails (the line reader gives an empty line).
  for (unsigned choice = 0; choice < 10; ++choice) {
    const bool read = runOperation(reader, choice);
#if defined(QUIMBLES_TOOL)
    FUZZ_CHECK(read == (choice == 9));
#else
    FUZZ_CHECK(!read);
#endif
    FUZZ_CHECK(reader.token()[0] == 0);
  }
  reader.closeStream();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  // An exact block; an empty input still needs a buffer address.
  char* text = static_cast<char*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(text, data, size);
  tokenPass(text, static_cast<int>(size));
  mixedPass(text, static_cast<int>(size));
  std::free(text);
  return 0;
}
