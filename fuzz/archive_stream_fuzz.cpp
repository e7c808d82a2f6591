// libFuzzer target: the Windows build's archive stream operators (compact
// integers, strings and fixed-size values) reading outside bytes.
//
// The input is read through an archive that delivers the bytes it has and
// then nothing (with its error flag set), the way a file archive behaves at
// the end of a file, so the operators meet every truncation. Strings are read
// into growable strings, and into a fixed one only when the count says the
// text fits (a count that does not fit is an assertion, tested elsewhere).
// Every value read is written again and read back, which must give the same
// value.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ZArchiveOperators.h"
#include "ZString.h"
#include "FuzzCheck.h"

namespace {


// Reads the bytes it was given, then nothing.
class BoundedReader : public ZArchive {
 public:
  BoundedReader(const uint8_t* data, int size) : m_data(data), m_size(size) { m_isReading = true; }
  void serialize(void* out, int length) override {
    if (length <= 0) return;
    const int n = length <= m_size - m_pos ? length : m_size - m_pos;
    if (n > 0) std::memcpy(out, m_data + m_pos, static_cast<size_t>(n));
    m_pos += n;
    if (n < length) m_hasError = true;
  }
  int getPos() const override { return m_pos; }
  int getTotalSize() override { return m_size; }
  // The string count the next two bytes give (a missing byte reads as 0).
  int peekCount() const {
    const int low = m_pos < m_size ? m_data[m_pos] : 0;
    const int high = m_pos + 1 < m_size ? m_data[m_pos + 1] : 0;
    return low | high << 8;
  }

 private:
  const uint8_t* m_data;
  int m_size;
  int m_pos = 0;
};

class BytesWriter : public ZArchive {
 public:
  BytesWriter() { m_isWriting = true; }
  void serialize(void* data, int length) override {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + length);
  }
  std::vector<uint8_t> bytes;
};

template <class T>
void roundTrip(T value) {
  BytesWriter w;
  w << value;
  BoundedReader r(w.bytes.data(), static_cast<int>(w.bytes.size()));
  T back{};
  r << back;
  FUZZ_CHECK(back == value);
  FUZZ_CHECK(r.atEnd());
  FUZZ_CHECK(!r.hasError());
}

void checkString(const ZString& s) {
  const char* text = s.getAsChar();
  FUZZ_CHECK(text != nullptr);
  FUZZ_CHECK(static_cast<int>(std::strlen(text)) == s.getLength());
  ZGString copy(s);
  BytesWriter w;
  w << copy;
  BoundedReader r(w.bytes.data(), static_cast<int>(w.bytes.size()));
  ZGString back;
  r << back;
  FUZZ_CHECK(back == copy);
  FUZZ_CHECK(!r.hasError());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  // The first byte chooses the kinds of value, two bits per read, cycling.
  const uint8_t kinds = data[0];
  // An exact-size copy: AddressSanitizer stops on any byte read outside.
  uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size - 1));
  if (size > 1) std::memcpy(bytes, data + 1, size - 1);
  BoundedReader reader(bytes, static_cast<int>(size - 1));
  for (int step = 0; step < 4096 && !reader.atEnd(); ++step) {
    switch ((kinds >> (2 * (step % 4))) & 3) {
      case 0: {
        int value = step;
        reader << value;
        roundTrip(value);
        break;
      }
      case 1: {
        const int count = reader.peekCount();
        if (count > ZString::kMaxCapacity) {
          // No string holds it: an assertion (tested elsewhere). Skip it.
          std::vector<uint8_t> skip(static_cast<size_t>(count) + 2);
          reader.serialize(skip.data(), count + 2);
        } else if (count <= 15) {
          ZSizedString<16> s("previous");
          reader << s;
          checkString(s);
        } else {
          ZGString s;
          reader << s;
          checkString(s);
        }
        break;
      }
      case 2: {
        uint16_t half = 0;
        reader << half;
        roundTrip(half);
        break;
      }
      default: {
        uint32_t word = 0;
        char c = 0;
        reader << word << c;
        roundTrip(word);
        roundTrip(c);
        break;
      }
    }
  }
  std::free(bytes);
  return 0;
}
