#include "SRBFilename.h"

namespace {

#if defined(ZRELEASE)
constexpr bool kDiscForm = true;
#else
constexpr bool kDiscForm = false;
#endif

char toUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

SRBFilename::SRBFilename() : m_Converted(false) {}

SRBFilename::SRBFilename(const char* path) : m_String(path), m_Converted(false) {}

SRBFilename::SRBFilename(const SRBFilename& other) : m_String(other.m_String), m_Converted(false) {}

SRBFilename& SRBFilename::operator=(const SRBFilename& other) {
  m_String = other.m_String;
  m_Converted = false;
  return *this;
}

SRBFilename& SRBFilename::operator+=(const char* text) {
  m_String += text;
  return *this;
}

SRBFilename& SRBFilename::operator+=(const ZString& text) {
  m_String += text;
  return *this;
}

const char* SRBFilename::getAsChar() {
  if (!m_Converted) {
    convertToDevicePath(m_String, kDiscForm);
    m_Converted = true;
  }
  return m_String.getAsChar();
}

void SRBFilename::convertToDevicePath(ZString& path, bool discForm) {
  ZGString device(discForm ? "cdrom0:\\" : "host0:");
  const int prefix = device.getLength();
  device += path;
  if (discForm) {
    for (int i = prefix; i < device.getLength(); ++i) device.setCharAt(i, toUpper(device.getCharAt(i)));
    device.replace('/', '\\');
    device += ";1";
  } else {
    device.replace('\\', '/');
  }
  path = device;
}
