// ZStdLib: the thin wrappers through which all own code reaches the C
// library's string, memory, formatting, character and random-number
// functions.
//
// Each wrapper forwards its arguments unchanged and returns what the C
// function returns, with three guards that keep a bad count or character
// from turning into undefined behaviour:
//   - zmemcpy and zmemset do nothing for a count of 0 or less;
//   - zToLower looks at the character as an unsigned byte, so bytes above
//     127 come back unchanged instead of indexing the C library's tables
//     with a negative value.
// The wrappers keep no state; any thread may call them.
//
// zsprintf and zvsprintf write without a bound, like the C functions they
// forward to: the caller's buffer must hold the whole formatted text.
#pragma once
#include <cstdarg>

int zrand();

const char* zstrchr(const char* text, char c);
char* zstrchr(char* text, char c);

int zsprintf(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int zvsprintf(char* buffer, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

const char* zstrstr(const char* text, const char* part);
char* zstrstr(char* text, const char* part);

char* zstrcat(char* to, const char* from);

// Case-insensitive compares: at most n characters, and whole texts.
int zstrnicmp(const char* a, const char* b, int n);
int zstricmp(const char* a, const char* b);

int zstrncmp(const char* a, const char* b, int n);
int zstrcmp(const char* a, const char* b);
char* zstrcpy(char* to, const char* from);
int zstrlen(const char* text);

// The lower-case form of ch; characters without one come back unchanged.
char zToLower(char ch);

// Fills count bytes with value; a count of 0 or less writes nothing.
void* zmemset(void* to, char value, int count);

// Copies count bytes (the regions must not overlap); a count of 0 or less
// copies nothing.
void* zmemcpy(void* to, const void* from, int count);
