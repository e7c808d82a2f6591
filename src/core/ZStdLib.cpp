/*
 * Thin wrappers over the C library's string, formatting, random and memory calls, which take
 * lengths and counts as int and do nothing for a memory count of zero or less.
 */
#include "ZStdLib.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Draws from the C library's own sequence, so ZSetRandSeed has no effect on it.
int zrand() { return std::rand(); }

const char* zstrchr(const char* text, char c) { return std::strchr(text, c); }
char* zstrchr(char* text, char c) { return std::strchr(text, c); }

// The buffer must hold the whole formatted text plus its terminator, as no size is passed; a
// negative result reports a formatting error.
int zsprintf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vsprintf(buffer, format, args);
  va_end(args);
  return written;
}

int zvsprintf(char* buffer, const char* format, va_list args) {
  return std::vsprintf(buffer, format, args);
}

const char* zstrstr(const char* text, const char* part) { return std::strstr(text, part); }
char* zstrstr(char* text, const char* part) { return std::strstr(text, part); }

char* zstrcat(char* to, const char* from) { return std::strcat(to, from); }

int zstrnicmp(const char* a, const char* b, int n) {
  return strncasecmp(a, b, static_cast<size_t>(n));
}

int zstricmp(const char* a, const char* b) { return strcasecmp(a, b); }

int zstrncmp(const char* a, const char* b, int n) {
  return std::strncmp(a, b, static_cast<size_t>(n));
}

int zstrcmp(const char* a, const char* b) { return std::strcmp(a, b); }

char* zstrcpy(char* to, const char* from) { return std::strcpy(to, from); }

int zstrlen(const char* text) { return static_cast<int>(std::strlen(text)); }

// tolower takes only unsigned char values or EOF, so a signed char of -23 is passed as 233.
char zToLower(char ch) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
}

void* zmemset(void* to, char value, int count) {
  if (count <= 0) return to;
  return std::memset(to, static_cast<unsigned char>(value), static_cast<size_t>(count));
}

void* zmemcpy(void* to, const void* from, int count) {
  // Stops a negative count from becoming a huge size_t; a memory reader already at its end passes
  // 0 here.
  if (count <= 0) return to;
  return std::memcpy(to, from, static_cast<size_t>(count));
}
