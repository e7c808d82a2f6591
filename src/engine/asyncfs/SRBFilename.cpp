/*
 * Collects a path as text and turns it into a device path only when it is first asked for. The
 * text constructor and both += forms go through append, which checks the length before storing.
 * getAsChar checks again, because the device prefix and suffix lengthen the text, and then
 * converts once. Either check can end in refuse, whose flag stops later appends and conversions.
 */
#include "SRBFilename.h"

#include <cstdio>
#include <cstring>

namespace {

#if defined(ZRELEASE)
constexpr bool kDiscForm = true;
#else
constexpr bool kDiscForm = false;
#endif

constexpr const char kHostPrefix[] = "host0:";
constexpr const char kDiscPrefix[] = "cdrom0:\\";
constexpr const char kDiscVersion[] = ";1";

char toUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

SRBFilename::SRBFilename() : m_Converted(false), m_Refused(false) {}

SRBFilename::SRBFilename(const char* path) : m_Converted(false), m_Refused(false) {
  if (path) append(path, static_cast<long long>(std::strlen(path)));
}

SRBFilename::SRBFilename(const SRBFilename& other)
    : m_String(other.m_String), m_Converted(other.m_Converted), m_Refused(other.m_Refused) {}

SRBFilename& SRBFilename::operator=(const SRBFilename& other) {
  if (&other == this) return *this;
  m_String = other.m_String;
  m_Converted = other.m_Converted;
  m_Refused = other.m_Refused;
  return *this;
}

SRBFilename& SRBFilename::operator+=(const char* text) {
  if (text) append(text, static_cast<long long>(std::strlen(text)));
  return *this;
}

SRBFilename& SRBFilename::operator+=(const ZString& text) {
  append(text.getAsChar(), text.getLength());
  return *this;
}

// The sum is taken in long long, so a very large count cannot wrap and pass the limit test.
void SRBFilename::append(const char* text, long long count) {
  if (m_Refused || count <= 0) return;
  const long long total = m_String.getLength() + count;
  if (total > kMaxLength) {
    // Report the name as it would have read, from its own start.
    refuse(total, m_String.getLength() > 0 ? m_String.getAsChar() : text);
    return;
  }
  m_String += text;
}

void SRBFilename::refuse(long long length, const char* start) {
  // Printed before m_String is emptied, because start may point into that string's own text.
  std::printf("Error : SRBFilename: a path of %lld characters is too long, refused: \"%.32s...\"\n", length, start);
  m_Refused = true;
  m_Converted = true;
  m_String = "";
}

const char* SRBFilename::getAsChar() {
  if (m_Refused) return "";
  if (!m_Converted) {
    if (deviceLength(m_String.getLength(), kDiscForm) > kMaxLength) {
      refuse(m_String.getLength(), m_String.getAsChar());
      return "";
    }
    convertToDevicePath(m_String, kDiscForm);
    m_Converted = true;
  }
  return m_String.getAsChar();
}

// sizeof counts the terminator, hence each - 1: a 10-character path needs 8 + 2 + 10 = 20
// characters in the disc form and 6 + 10 = 16 in the host form.
int SRBFilename::deviceLength(int length, bool discForm) {
  return discForm ? static_cast<int>(sizeof kDiscPrefix - 1 + sizeof kDiscVersion - 1) + length
                  : static_cast<int>(sizeof kHostPrefix - 1) + length;
}

void SRBFilename::convertToDevicePath(ZString& path, bool discForm) {
  ZGString device(discForm ? kDiscPrefix : kHostPrefix);
  const int prefix = device.getLength();
  device += path;
  if (discForm) {
    // Starts after the prefix, so cdrom0: keeps its lower case; levels/a/a.wad ends as
    // cdrom0:\LEVELS\A\A.WAD;1.
    for (int i = prefix; i < device.getLength(); ++i) device.setCharAt(i, toUpper(device.getCharAt(i)));
    device.replace('/', '\\');
    device += kDiscVersion;
  } else {
    device.replace('\\', '/');
  }
  path = device;
}
