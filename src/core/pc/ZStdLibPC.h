// ZStdLib additions of the Windows build: more thin wrappers over the C
// library. Each asserts its pointer and count arguments first (the texts
// quoted below); answered Ignore, a wrapper whose arguments failed does
// nothing and returns its first argument (0 for the compares and counts).
// No state; any thread.
#pragma once

// Largest count zstrncpy and zstrncat accept (exclusive).
constexpr int BIGGEST_SIZE = 10000;

// Compares n bytes: negative, 0 or positive. Asserts "pBuf1", "pBuf2",
// "nSize > 0".
int zmemcmp(const void* pBuf1, const void* pBuf2, int nSize);
// Sets n bytes to 0. Asserts "pDest", "nSize > 0".
void* zmemzero(void* pDest, int nSize);
// Copies n bytes downwards: from pSrcEnd (the source's last byte) to
// pDestEnd (the destination's last byte), so a block can move towards higher
// addresses over itself. Returns pDestEnd - nSize, the byte before the
// lowest one written. Asserts "pDest", "nSize > 0".
char* zmemcpyback(char* pDestEnd, const char* pSrcEnd, int nSize);

// The C library's classification and upper case, the character taken as an
// unsigned byte.
char ztoupper(char c);
bool zislower(char c);
bool zisupper(char c);
bool zisdigit(char c);
bool zisalpha(char c);

// Copies at most nSize characters and fills the rest of the nSize with
// zeros (no terminator when src has nSize characters or more). Asserts
// "strDest", "strSrc", "nSize > 0 && nSize < BIGGEST_SIZE".
char* zstrncpy(char* strDest, const char* strSrc, int nSize);
// Appends at most nSize characters and a terminator. Same assertions.
char* zstrncat(char* strDest, const char* strSrc, int nSize);
// Converts in place and returns the text. Asserts "string".
char* zstrupr(char* string);
char* zstrlwr(char* string);
// Length of the leading run of string made only of characters of
// strCharSet. Asserts "string" and "strCharSet".
int zstrspn(const char* string, const char* strCharSet);
// The C library's conversions.
int zatoi(const char* string);
double zatof(const char* string);
