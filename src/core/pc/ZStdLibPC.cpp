/*
 * Puts argument checks in front of C library memory and text calls: where a function asserts, it
 * then tests the same conditions again, so a run that continues past the assertion never reaches
 * the library with them unmet. The functions share no state and can be called in any order.
 */
#include "ZStdLibPC.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "ZCore.h"

int zmemcmp(const void* pBuf1, const void* pBuf2, int nSize) {
  ZASSERT(pBuf1);
  ZASSERT(pBuf2);
  ZASSERT(nSize > 0);
  // The 0 for refused arguments is also the result for equal blocks, so a caller cannot tell them
  // apart.
  if (!pBuf1 || !pBuf2 || nSize <= 0) return 0;
  return std::memcmp(pBuf1, pBuf2, static_cast<size_t>(nSize));
}

void* zmemzero(void* pDest, int nSize) {
  ZASSERT(pDest);
  ZASSERT(nSize > 0);
  if (!pDest || nSize <= 0) return pDest;
  return std::memset(pDest, 0, static_cast<size_t>(nSize));
}

char* zmemcpyback(char* pDestEnd, const char* pSrcEnd, int nSize) {
  char* pDest = pDestEnd;
  ZASSERT(pDest);
  ZASSERT(nSize > 0);
  if (!pDest || !pSrcEnd || nSize <= 0) return pDestEnd;
  // Byte by byte from the top: a block moving up over itself reads each
  // source byte before it is overwritten.
  const char* pSrc = pSrcEnd;
  // With both ends in one buffer, source end 3, destination end 5 and nSize 4, bytes 3..0 land in
  // 5..2 and the result points at byte 1.
  for (int i = 0; i < nSize; ++i) *pDest-- = *pSrc--;
  return pDest;
}

// The cast keeps bytes from 0x80 up from reaching the library as negative ints, which it does not
// accept.
char ztoupper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool zislower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool zisupper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool zisdigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool zisalpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

char* zstrncpy(char* strDest, const char* strSrc, int nSize) {
  ZASSERT(strDest);
  ZASSERT(strSrc);
  ZASSERT(nSize > 0 && nSize < BIGGEST_SIZE);
  if (!strDest || !strSrc || nSize <= 0 || nSize >= BIGGEST_SIZE) return strDest;
  return std::strncpy(strDest, strSrc, static_cast<size_t>(nSize));
}

char* zstrncat(char* strDest, const char* strSrc, int nSize) {
  ZASSERT(strDest);
  ZASSERT(strSrc);
  ZASSERT(nSize > 0 && nSize < BIGGEST_SIZE);
  if (!strDest || !strSrc || nSize <= 0 || nSize >= BIGGEST_SIZE) return strDest;
  // nSize limits the characters added, not the buffer: appending up to 4 to "abc" needs 8 bytes.
  return std::strncat(strDest, strSrc, static_cast<size_t>(nSize));
}

char* zstrupr(char* string) {
  ZASSERT(string);
  if (!string) return string;
  for (char* p = string; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return string;
}

char* zstrlwr(char* string) {
  ZASSERT(string);
  if (!string) return string;
  for (char* p = string; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return string;
}

int zstrspn(const char* string, const char* strCharSet) {
  ZASSERT(string);
  ZASSERT(strCharSet);
  if (!string || !strCharSet) return 0;
  return static_cast<int>(std::strspn(string, strCharSet));
}

// Text that does not start with a number gives 0, just as "0" does.
int zatoi(const char* string) { return std::atoi(string); }

double zatof(const char* string) { return std::atof(string); }
