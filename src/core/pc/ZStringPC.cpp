// The Windows build's additions to ZString (declared in ZString.h).
//
// Every copy below moves bytes with memmove and takes its source pointer
// after any resizeArray, so a source that is this string (or lies in its
// buffer) survives a reallocation, and nothing is written past the room
// resizeArray granted.
#include <cctype>
#include <cstring>

#include "ZCorePC.h"
#include "ZString.h"

ZString::ZString(const ZString& other)
    : m_pArray(other.m_pArray), m_numElements(other.m_numElements), m_maxElements(other.m_maxElements) {
  ZASSERT(m_pArray);
  ZASSERT(other.m_pArray);
}

ZString::ZString(char* buffer, const char* pstr) : m_pArray(buffer), m_numElements(0), m_maxElements(0) {
  ZASSERT(m_pArray);
  ZASSERT(pstr, "ZString( NULL POINTER passed as string )");
  if (!m_pArray || !pstr) return;
  const int n = zstrlen(pstr) + 1;
  // In a constructor this is ZString's own resizeArray, which refuses: such
  // a string only takes a text its subclass can make room for later.
  if (n <= ZString::kMaxCapacity && resizeArray(n, false) && n <= m_maxElements) {
    storeText(pstr, n);
  } else {
    ZASSERT(m_numElements < m_maxElements);
  }
}

int ZString::hasSubString(const ZString& other) const { return hasSubString(other.getAsChar()); }

void ZString::concatenate(const ZString& a, const ZString& b) {
  if (&b == this) {
    // b is about to be overwritten by a: append a copy of it.
    ZGString copy(b);
    *this = a;
    *this += copy;
    return;
  }
  *this = a;
  *this += b;
}

bool ZString::split(const char* psplitStr, ZString* pLeftSide, ZString* pRightSide, bool bKeepSplitStr) const {
  ZASSERT((this != pLeftSide) && (this != pRightSide),
          "ZString::split() - String to split (*this) cannot be used as left/right destination");
  ZASSERT(psplitStr);
  if (this == pLeftSide || this == pRightSide || !psplitStr || *psplitStr == 0) return false;
  const int index = hasSubString(psplitStr);
  if (index < 0) return false;
  const int separatorLength = zstrlen(psplitStr);
  if (pLeftSide) pLeftSide->left(bKeepSplitStr ? index + separatorLength : index, *this);
  if (pRightSide) pRightSide->mid(*this, index + separatorLength, getLength());
  return true;
}

bool ZString::split(const ZString& splitStr, ZString* pLeftSide, ZString* pRightSide, bool bKeepSplitStr) const {
  // The separator may be one of the destinations: keep its text apart.
  ZGString separator(splitStr);
  return split(separator.getAsChar(), pLeftSide, pRightSide, bKeepSplitStr);
}

bool ZString::splitPathAndFilename(ZString* pPath, ZString* pFilename) const {
  ZASSERT((this != pPath) && (this != pFilename),
          "ZString::splitPathAndFilename() - String to split (*this) cannot be used as a destination");
  if (this == pPath || this == pFilename) return true;
  const int length = getLength();
  int cut = -1;
  for (int i = length - 1; i >= 0; --i) {
    if (m_pArray[i] == '\\' || m_pArray[i] == '/') {
      cut = i;
      break;
    }
  }
  if (cut < 0) {
    if (pPath) pPath->clear(false);
    if (pFilename) *pFilename = *this;
    return true;
  }
  if (pPath) pPath->left(cut + 1, *this);
  if (pFilename) pFilename->mid(*this, cut + 1, length);
  return true;
}

void ZString::left(int n, const ZString& source) {
  const int sourceLength = source.getLength();
  if (n < 0) n = 0;
  if (n > sourceLength) n = sourceLength;
  if (n == 0) {
    clearText();
    return;
  }
  if (n + 1 > m_maxElements && (!resizeArray(n + 1, false) || n + 1 > m_maxElements)) {
    ZCore::appError("ZString::left() - resizeArray failed!");
    return;
  }
  std::memmove(m_pArray, source.m_pArray, static_cast<size_t>(n));
  m_pArray[n] = 0;
  m_numElements = static_cast<int16_t>(n + 1);
}

void ZString::mid(const ZString& source, int start, int count) {
  const int sourceLength = source.getLength();
  if (start < 0) start = 0;
  if (start > sourceLength) start = sourceLength;
  if (count < 0) count = 0;
  if (count > sourceLength - start) count = sourceLength - start;
  if (count == 0) {
    clearText();
    return;
  }
  if (count + 1 > m_maxElements && (!resizeArray(count + 1, false) || count + 1 > m_maxElements)) {
    ZCore::appError("ZString::resizeArray failed!");
    return;
  }
  std::memmove(m_pArray, source.m_pArray + start, static_cast<size_t>(count));
  m_pArray[count] = 0;
  m_numElements = static_cast<int16_t>(count + 1);
}

void ZString::clear(bool bRelease) {
  clearText();
  // The smallest storage every string accepts: the terminator's byte.
  if (bRelease && m_maxElements > 1) resizeArray(1, true);
}

void ZString::compact() {
  const int needed = m_numElements > 0 ? m_numElements : 1;
  if (m_maxElements != needed) resizeArray(needed, true);
}

void ZString::makeUppercase() {
  const int length = getLength();
  for (int i = 0; i < length; ++i)
    m_pArray[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(m_pArray[i])));
}

void ZString::setUppercase(const ZString& other) {
  *this = other;
  makeUppercase();
}

void ZString::setLowercase(const ZString& other) {
  *this = other;
  makeLowercase();
}

int ZString::hash() const {
  if (getLength() == 0) return 0;
  return ZCore::hash(m_pArray);
}

void ZString::remove(char c) {
  if (c == 0 || m_numElements == 0) return;
  const int length = getLength();
  int kept = 0;
  for (int i = 0; i < length; ++i) {
    if (m_pArray[i] != c) m_pArray[kept++] = m_pArray[i];
  }
  m_pArray[kept] = 0;
  m_numElements = static_cast<int16_t>(kept + 1);
}
