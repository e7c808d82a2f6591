// ZString: the core library's strings.
//
// ZString implements every text operation once over a character buffer that
// a subclass provides; when an operation needs more room it asks the
// subclass through the virtual resizeArray, and it never frees the buffer.
//   - ZSizedString<N> keeps the characters in an inline array of N bytes and
//     never grows past it (names: entities, zones, levels, resources).
//   - ZGString keeps them in a heap buffer it owns, grown to exactly the
//     size asked for and given back only when the string is destroyed
//     (path names and other texts of unknown length).
//
// Texts are zero-terminated byte strings. m_numElements counts the text's
// characters plus the terminating zero, and is 0 for a string that has never
// been given a text (which still reads as ""). m_maxElements is the buffer's
// capacity, terminating zero included. Both are 16-bit, so no string holds
// more than 32766 characters: a longer text is refused like any growth that
// cannot be met ("ZString::resizeArray failed!", the string unchanged).
// Comparisons are exact and case-sensitive.
//
// Operations never read or write outside the text and its buffer: indices
// and counts out of range are clamped or change nothing (see each one), and
// a text taken from the string's own buffer (right() of itself, an append of
// itself) is moved safely.
//
// One thread at a time per string; nothing is locked.
#pragma once
#include <cstdint>

#include "ZCore.h"
#include "ZStdLib.h"

class ZArchive;

class ZString {
 public:
  // Largest capacity the 16-bit fields can describe.
  static constexpr int kMaxCapacity = 0x7FFF;

  virtual ~ZString();

  // Makes room for newSize bytes (terminating zero included); a text that
  // no longer fits is cut. The base class cannot grow: it prints its
  // complaint and refuses.
  virtual bool resizeArray(int newSize, bool reallocateOnShrink);

  const char* getAsChar() const { return m_pArray; }
  int getLength() const { return m_numElements > 0 ? m_numElements - 1 : 0; }

  // Assignments and appends. A text that cannot be stored prints
  // "ZString::resizeArray failed!" and leaves the string as it was.
  // A null text changes nothing.
  ZString& operator=(const char* text);
  ZString& operator=(const ZString& other);
  ZString& operator+=(const char* text);
  ZString& operator+=(const ZString& other);

  bool operator==(const char* text) const;
  bool operator!=(const char* text) const;
  // An empty string (never set, or set to "") equals exactly the empty ones.
  bool operator==(const ZString& other) const;

  // Index of the first occurrence of part in the text, or -1.
  int hasSubString(const char* part) const;

  // Removes up to count characters from index on; the rest moves down.
  // An index outside 0..length, a negative count or a string never set
  // changes nothing; a count past the end removes up to the end. Returns 0.
  int remove(int index, int count);

  // Every from in the text becomes to; a to of zero ends the text at the
  // first occurrence of from.
  void replace(char from, char to);

  void makeLowercase();

  // This string becomes the last n characters of source (n clamped to
  // 0..source's length). source may be this string.
  void right(int n, const ZString& source);

  // Index 0..m_numElements - 1 (the terminating zero's position included).
  // Storing a zero ends the text there.
  void setCharAt(int index, char c) {
    ZASSERT((index >= 0) && (index < m_numElements));
    if (index < 0 || index >= m_numElements) return;
    m_pArray[index] = c;
    if (c == 0) m_numElements = static_cast<int16_t>(index + 1);
  }

  char getCharAt(int index) const {
    ZASSERT((index >= 0) && (index < m_numElements));
    if (index < 0 || index >= m_numElements) return 0;
    return m_pArray[index];
  }

  char operator[](int index) const { return getCharAt(index); }

  // ---- Windows build additions (defined in the pc library, zcorepc) ----
  // A view of other: uses other's buffer, capacity and length without owning
  // the buffer (asserts "m_pArray" and "other.m_pArray"). other must outlive
  // the view; the view cannot grow, and a change through it that moves the
  // terminator is not seen by other's length. The older builds
  // (QUIMBLES_OLDER) have this constructor in the core library itself,
  // without the assertions: the copy shares other's buffer, length and
  // capacity, so a later change of the characters through either string
  // shows through the other.
  ZString(const ZString& other);
  // Index of the first occurrence of other's text, or -1.
  int hasSubString(const ZString& other) const;
  bool operator!=(const ZString& other) const { return !(*this == other); }
  // Assigns a, then appends b.
  void concatenate(const ZString& a, const ZString& b);
  // Finds the first occurrence of the separator. None: false, nothing
  // changes. Else the left part (when given) receives the text before it
  // (with the separator when bKeepSplitStr), the right part (when given) the
  // text after it; true. Asserts "(this != pLeftSide) && (this !=
  // pRightSide)" ("ZString::split() - String to split (*this) cannot be used
  // as left/right destination") and, for a null C string, "psplitStr"; an
  // empty separator is not found.
  bool split(const char* psplitStr, ZString* pLeftSide, ZString* pRightSide, bool bKeepSplitStr) const;
  bool split(const ZString& splitStr, ZString* pLeftSide, ZString* pRightSide, bool bKeepSplitStr) const;
  // Splits at the last '\' or '/': the path receives the text up to and
  // including it, the file name the text after it; without one, the path is
  // empty and the file name the whole text. Either may be null. True.
  // Asserts "(this != pPath) && (this != pFilename)".
  bool splitPathAndFilename(ZString* pPath, ZString* pFilename) const;
  // This string becomes the first n characters of source (n clamped to
  // 0..source's length); when it cannot grow, ZCore::appError("ZString::
  // left() - resizeArray failed!") and it stays as it was. source may be
  // this string.
  void left(int n, const ZString& source);
  // This string becomes count characters of source from start (start clamped
  // to 0..source's length, count to 0..the characters left); when it cannot
  // grow, ZCore::appError("ZString::resizeArray failed!"). source may be
  // this string.
  void mid(const ZString& source, int start, int count);
  // Empties the text; with bRelease also gives the storage back
  // (resizeArray to 0 where the string allows it).
  void clear(bool bRelease);
  // Resizes the storage to exactly the text and its terminator.
  void compact();
  void makeUppercase();
  // Assign other, then convert to upper / lower case.
  void setUppercase(const ZString& other);
  void setLowercase(const ZString& other);
  // ZCore::hash of the text; 0 for an empty string.
  int hash() const;
  // Removes every occurrence of c, keeping the order of the rest.
  void remove(char c);

  // The archive stream form (ZArchiveOperators.h, Windows build).
  friend ZArchive& operator<<(ZArchive& ar, ZString& value);

 protected:
  // Used by the subclasses only: buffer may be null; its first byte is
  // cleared when it is not.
  ZString(char* buffer, int capacity);
  // Windows build: a string over a caller's buffer of capacity 0 that takes
  // pstr only when resizeArray grows it (asserts "m_pArray", "pstr" with
  // "ZString( NULL POINTER passed as string )", and "m_numElements <
  // m_maxElements" when it cannot grow).
  ZString(char* buffer, const char* pstr);

  // Stores the n bytes at text (text and terminator) as the new text;
  // asks resizeArray for room. Returns false when the room was refused.
  bool storeText(const char* text, int n);
  // Appends the m bytes at text (text and terminator) behind the text.
  bool appendText(const char* text, int m);
  // Clears the text of a string that has a buffer.
  void clearText();
  // Cuts the text to fit newSize bytes (newSize >= 1).
  void cutToFit(int newSize);

  char* m_pArray;
  int16_t m_numElements;
  int16_t m_maxElements;
};

// A string with an inline array of N bytes: holds at most N - 1 characters.
template <int N>
class ZSizedString : public ZString {
  static_assert(N >= 1 && N <= ZString::kMaxCapacity, "ZSizedString size out of range");

 public:
  enum { ARRAY_SIZE = N };

  ZSizedString() : ZString(m_array, N) {}

  ZSizedString(const char* pStr) : ZString(m_array, N) {
    ZASSERT(pStr, "ZSizedString( NULL POINTER passed as string )");
    if (!pStr) return;
    const int n = zstrlen(pStr) + 1;
    if (m_maxElements >= n || resizeArray(n, false)) {
      storeText(pStr, n);
    } else {
      ZASSERT(m_numElements < m_maxElements);
    }
  }

  ZSizedString(const ZString& other) : ZString(m_array, N) { ZString::operator=(other); }
  ZSizedString(const ZSizedString& other) : ZString(m_array, N) { ZString::operator=(other); }

  ~ZSizedString() override {}

  using ZString::operator=;
  using ZString::operator+=;
  ZSizedString& operator=(const ZSizedString& other) {
    ZString::operator=(other);
    return *this;
  }

  // Lowers the capacity (cutting a text that no longer fits) or raises it
  // up to N; asking for more than N is refused. The flag is ignored.
  bool resizeArray(int newSize, bool /*reallocateOnShrink*/) override {
    ZASSERT(newSize > 0);
    if (newSize <= 0) return false;
    if (newSize < m_maxElements) {
      m_maxElements = static_cast<int16_t>(newSize);
      cutToFit(newSize);
      return true;
    }
    if (newSize > m_maxElements) {
      if (newSize <= ARRAY_SIZE) {
        m_maxElements = static_cast<int16_t>(newSize);
        return true;
      }
      ZASSERT(newSize <= ARRAY_SIZE, "ZSizedString can't grow array beyond initial size specication!");
      return false;
    }
    return true;
  }

 private:
  char m_array[N];
};

// A string with a heap buffer it owns, grown to exactly the size asked for.
// Before its first text it has no buffer and reads as "".
class ZGString : public ZString {
 public:
  ZGString();
  ZGString(const char* text);
  ZGString(const ZString& other);
  ZGString(const ZGString& other);
  ~ZGString() override;

  using ZString::operator=;
  using ZString::operator+=;
  ZGString& operator=(const ZGString& other) {
    ZString::operator=(other);
    return *this;
  }

  // Grows to exactly newSize bytes (reallocating when the buffer is too
  // small) or lowers the capacity, cutting a text that no longer fits, and
  // with reallocateOnShrink moves it into a buffer of exactly newSize bytes.
  // Returns true, except for a size outside 1..32767, which is refused and
  // changes nothing.
  bool resizeArray(int newSize, bool reallocateOnShrink) override;

 protected:
  // Moves the text into a new heap buffer of exactly newSize bytes.
  void reallocate(int newSize);

  char* m_pCharArray;
  int32_t m_maxArraySize;
};
