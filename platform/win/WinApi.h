// The Windows API subset the level-package tool and the Windows build of the
// core library call, on the host.
//
// Same names as the calls the tool makes, our own declarations and code:
//   - message boxes (MessageBoxA): headless. The text goes to standard error
//     and the answer comes from a setting (WinHost.h): the host setting if a
//     test or the program set one, else the environment variable
//     QUIMBLES_MESSAGEBOX ("abort", "retry", "ignore", "ok", "cancel", "yes",
//     "no"; case ignored), else Abort. An answer that is not one of the box's
//     buttons gives the box's default answer: Abort when the box has an Abort
//     button, else its first button. A box never waits for anyone.
//   - debugger output (OutputDebugStringA): standard error, as it stands.
//   - DebugBreak: the breakpoint trap (SIGTRAP).
//   - the performance counter: a monotonic clock in 100-nanosecond ticks
//     (frequency 10,000,000). The tool is a host program, so it may read the
//     wall clock; tests can put another counter in its place (WinHost.h).
//   - the private-profile functions over an INI file of our own reader and
//     writer (IniFile.h). A file name is a Windows path taken relative to the
//     working directory (".\debug.ini" is "debug.ini" there); writing keeps
//     every other line of the file, comments and blank lines included.
//   - the folder walk (FindFirstFileA / FindNextFileA / FindClose) over a
//     pattern "<folder>\<name pattern>" with '*' and '?' wildcards.
// Paths: '\' and '/' both separate components, and a component that does
// not exist as written is looked up again ignoring case (Windows file names
// ignore case), see win::toHostPath in WinHost.h.
//
// Every call is recorded in the host call trace (HostTrace.h) while tracing is
// on. Fault injection (HostFault.h) can fail "QueryPerformanceFrequency",
// "QueryPerformanceCounter", "WritePrivateProfileStringA" and
// "FindFirstFileA".
//
// Main thread only, like the tool.
#pragma once
#include <cstdint>

typedef int BOOL;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef void* HANDLE;
typedef struct HWND__* HWND;
typedef const char* LPCSTR;
typedef char* LPSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

union LARGE_INTEGER {
  int64_t QuadPart;
};

constexpr int MAX_PATH = 260;

// ---------------------------------------------------------------------------
// Message boxes

// Button sets (low 4 bits of the type).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
// Icons, default button and modality: accepted and shown in the trace only.
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON1 = 0x0;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_APPLMODAL = 0x0;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Prints "MessageBox \"<caption>\"\n<text>\n(answer: <Answer>)\n" on standard
// error and returns the answer (see above). A null caption reads "Error", a
// null text "". The owner window is ignored.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}

// There are no windows: always null.
HWND GetActiveWindow();

// ---------------------------------------------------------------------------
// Debugger

// Writes the text to standard error as it stands (null writes nothing).
void OutputDebugStringA(LPCSTR text);
inline void OutputDebugString(LPCSTR text) { OutputDebugStringA(text); }

// Stops in the debugger: raises SIGTRAP (without a debugger the process ends
// with that signal).
void DebugBreak();

// ---------------------------------------------------------------------------
// Performance counter

// 10,000,000 ticks per second; FALSE (and *frequency untouched) when the
// argument is null or a fault is injected.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// The counter: never goes backwards. FALSE as above.
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);

// ---------------------------------------------------------------------------
// Private-profile (INI) files
//
// Sections and keys are matched ignoring case; the first section and the
// first key of a name count. A value is the text after the first '=' with
// the blanks around it removed, and one pair of enclosing quotes ('"' or
// '\'') removed. Lines starting with ';' or '#' are comments.

// Copies the key's value, or else the default (null reads as "", trailing
// blanks removed), into out, cut to size - 1 characters and zero-terminated.
// Returns the number of characters copied, terminator not counted (0 when out
// is null or size is 0). A null section or key copies the default (name
// enumeration is not offered). A missing or unreadable file reads as empty.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR out,
                               DWORD size, LPCSTR fileName);
// The key's value as a whole number (decimal, or hexadecimal after "0x"; a
// leading '-' negates; the leading digits count, and a value without digits
// is 0), or defaultValue when the key is missing.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
// Sets the key to the value ("key=value"): replaces the key's line in place,
// or adds the line after the last non-blank line of the section, or adds the
// section at the end of the file. A null value removes the key's line; a null
// key removes the whole section. Every other line stays as it was. The file
// is written to a temporary file next to it and renamed over it, so an error
// never leaves it half-written. TRUE on success; FALSE for a null section or
// file name, or when the file cannot be written.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

inline DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR out,
                                     DWORD size, LPCSTR fileName) {
  return GetPrivateProfileStringA(section, key, defaultText, out, size, fileName);
}
inline UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
  return GetPrivateProfileIntA(section, key, defaultValue, fileName);
}
inline BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  return WritePrivateProfileStringA(section, key, value, fileName);
}

// ---------------------------------------------------------------------------
// Folder walk

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;   // FILE_ATTRIBUTE_DIRECTORY for a folder, else NORMAL
                            // (or READONLY when the file cannot be written)
  DWORD nFileSizeHigh;      // the file's size, high and low 32 bits (0 for a folder)
  DWORD nFileSizeLow;
  char cFileName[MAX_PATH]; // the entry's name, without its folder
};
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;

// The handle of a failed FindFirstFileA.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Starts a walk of the entries of <folder> whose names match the last
// component of the pattern ("*.*" and "*" match every name; otherwise '*'
// matches any run of characters, '?' any one, case ignored). Entries come in
// order of their names compared ignoring case, "." and ".." first when the
// pattern matches them (as on Windows). Fills *data with the first entry and
// returns the walk's handle, or INVALID_HANDLE_VALUE when the folder does not
// exist, nothing matches, or an argument is null. Names longer than
// MAX_PATH - 1 characters are left out.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
// Fills *data with the next entry; FALSE at the end of the walk, for an
// unknown or closed handle, or a null argument.
BOOL FindNextFileA(HANDLE walk, WIN32_FIND_DATAA* data);
// Ends the walk and frees it; FALSE for an unknown or already closed handle.
BOOL FindClose(HANDLE walk);

inline HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  return FindFirstFileA(pattern, data);
}
inline BOOL FindNextFile(HANDLE walk, WIN32_FIND_DATAA* data) { return FindNextFileA(walk, data); }
