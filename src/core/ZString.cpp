#include "ZString.h"

#include <cstdio>
#include <cstring>
#include <functional>

#include "SRBMemory.h"

namespace {

// The text of a heap string that has no buffer yet. Never written: every
// write into a string's buffer needs a capacity above 0 or a text, and such
// a string has neither.
char g_emptyText[1] = {0};

void printResizeFailed() { std::printf("%s", "ZString::resizeArray failed!"); }

// True when p points into [begin, begin + count). std::less gives a total
// order over pointers into unrelated objects.
bool pointsInto(const char* p, const char* begin, int count) {
  if (!begin || count <= 0) return false;
  std::less<const char*> before;
  return !before(p, begin) && before(p, begin + count);
}

}  // namespace

// ---------------------------------------------------------------------------
// ZString

#if defined(QUIMBLES_OLDER)
// The copy shares the other string's buffer: no character is copied.
ZString::ZString(const ZString& other)
    : m_pArray(other.m_pArray), m_numElements(other.m_numElements), m_maxElements(other.m_maxElements) {}
#endif

ZString::ZString(char* buffer, int capacity)
    : m_pArray(buffer), m_numElements(0), m_maxElements(static_cast<int16_t>(capacity)) {
  if (m_pArray) m_pArray[0] = 0;
}

ZString::~ZString() {}

bool ZString::resizeArray(int /*newSize*/, bool /*reallocateOnShrink*/) {
  std::printf("%s", "AAAAARRRRRGHGHHHHY!!!! ZString::resizeArray( PURE_VIRTUAL_FUNCTION CALLED! )");
  return false;
}

void ZString::clearText() {
  if (m_pArray && m_maxElements > 0) m_pArray[0] = 0;
  m_numElements = 0;
}

void ZString::cutToFit(int newSize) {
  if (newSize < m_numElements) {
    m_pArray[newSize - 1] = 0;
    m_numElements = static_cast<int16_t>(newSize);
  }
}

bool ZString::storeText(const char* text, int n) {
  if (n > m_maxElements) {
    // A text inside this string (an earlier part of it) must be found again
    // in the new buffer after a reallocation.
    const bool own = pointsInto(text, m_pArray, m_numElements);
    const int offset = own ? static_cast<int>(text - m_pArray) : 0;
    if (!resizeArray(n, false) || n > m_maxElements) {
      printResizeFailed();
      return false;
    }
    if (own) text = m_pArray + offset;
  }
  // The text may overlap the buffer (right() of itself): move, don't copy.
  std::memmove(m_pArray, text, static_cast<size_t>(n));
  m_numElements = static_cast<int16_t>(n);
  return true;
}

bool ZString::appendText(const char* text, int m) {
  if (m < 2) return true;
  const int length = getLength();
  const int total = length + m;
  if (total > m_maxElements) {
    const bool own = pointsInto(text, m_pArray, m_numElements);
    const int offset = own ? static_cast<int>(text - m_pArray) : 0;
    if (!resizeArray(total, false) || total > m_maxElements) {
      printResizeFailed();
      return false;
    }
    if (own) text = m_pArray + offset;
  }
  // Appending a string to itself overlaps at its terminator.
  std::memmove(m_pArray + length, text, static_cast<size_t>(m));
  m_numElements = static_cast<int16_t>(total);
  return true;
}

ZString& ZString::operator=(const char* text) {
  if (text) storeText(text, zstrlen(text) + 1);
  return *this;
}

ZString& ZString::operator=(const ZString& other) {
  if (&other == this) return *this;
  if (!other.m_pArray || other.getLength() == 0) {
    clearText();
    return *this;
  }
  const int n = other.m_numElements;
  if (m_maxElements < other.m_maxElements) {
    if (!resizeArray(n, false) || n > m_maxElements) {
      printResizeFailed();
      return *this;
    }
  }
  std::memcpy(m_pArray, other.m_pArray, static_cast<size_t>(n));
  m_numElements = static_cast<int16_t>(n);
  return *this;
}

ZString& ZString::operator+=(const char* text) {
  if (text) appendText(text, zstrlen(text) + 1);
  return *this;
}

ZString& ZString::operator+=(const ZString& other) {
  appendText(other.m_pArray, other.m_numElements);
  return *this;
}

bool ZString::operator==(const char* text) const { return zstrcmp(m_pArray, text) == 0; }

bool ZString::operator!=(const char* text) const { return zstrcmp(m_pArray, text) != 0; }

bool ZString::operator==(const ZString& other) const {
  if (getLength() == 0) return other.getLength() == 0;
  if (m_numElements != other.m_numElements) return false;
  return zstrcmp(m_pArray, other.m_pArray) == 0;
}

int ZString::hasSubString(const char* part) const {
  const char* found = zstrstr(m_pArray, part);
  return found ? static_cast<int>(found - m_pArray) : -1;
}

int ZString::remove(int index, int count) {
  const int length = getLength();
  if (m_numElements == 0 || index < 0 || index > length || count < 0) return 0;
  const int end = count > length - index ? length : index + count;
  // From end through the terminator: at least the terminator.
  const int tail = m_numElements - end;
  std::memmove(m_pArray + index, m_pArray + end, static_cast<size_t>(tail));
  m_numElements = static_cast<int16_t>(index + tail);
  return 0;
}

void ZString::replace(char from, char to) {
  const int length = getLength();
  for (int i = 0; i < length; ++i) {
    if (m_pArray[i] != from) continue;
    m_pArray[i] = to;
    if (to == 0) {
      m_numElements = static_cast<int16_t>(i + 1);
      return;
    }
  }
}

void ZString::makeLowercase() {
  const int length = getLength();
  for (int i = 0; i < length; ++i) m_pArray[i] = zToLower(m_pArray[i]);
}

void ZString::right(int n, const ZString& source) {
  const int sourceLength = source.getLength();
  if (n < 0) n = 0;
  if (n > sourceLength) n = sourceLength;
  const char* start = source.m_pArray + (sourceLength - n);
  storeText(start, zstrlen(start) + 1);
}

// ---------------------------------------------------------------------------
// ZGString

ZGString::ZGString() : ZString(nullptr, 0), m_pCharArray(nullptr), m_maxArraySize(0) {
  m_pArray = g_emptyText;
}

ZGString::ZGString(const char* text) : ZGString() { ZString::operator=(text); }

ZGString::ZGString(const ZString& other) : ZGString() { ZString::operator=(other); }

ZGString::ZGString(const ZGString& other) : ZGString() { ZString::operator=(other); }

ZGString::~ZGString() {
  delete[] m_pCharArray;
  m_pCharArray = nullptr;
  m_pArray = nullptr;
  m_numElements = 0;
}

void ZGString::reallocate(int newSize) {
  char* buffer = SRB_NEW char[newSize];
  if (m_pCharArray && m_numElements > 0) {
    std::memcpy(buffer, m_pCharArray, static_cast<size_t>(m_numElements));
  } else {
    buffer[0] = 0;  // a new buffer reads as "" until a text is stored
  }
  delete[] m_pCharArray;
  m_pCharArray = buffer;
  m_pArray = buffer;
  m_maxArraySize = newSize;
}

bool ZGString::resizeArray(int newSize, bool reallocateOnShrink) {
  if (newSize < 1 || newSize > kMaxCapacity) return false;
  if (newSize < m_maxElements) {
    m_maxElements = static_cast<int16_t>(newSize);
    cutToFit(newSize);
    if (reallocateOnShrink) reallocate(newSize);
  } else if (newSize > m_maxElements) {
    if (newSize > m_maxArraySize) reallocate(newSize);
    m_maxElements = static_cast<int16_t>(newSize);
  }
  return true;
}
