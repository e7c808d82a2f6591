// Host-side settings of the Windows stand-in (WinApi.h): what a headless
// message box answers, where the performance counter comes from, and how a
// Windows path becomes a host path. Tests and host programs call these; the
// tool's own code never does.
//
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

namespace win {

// The answer every message box gives from now on (IDABORT, IDRETRY, IDIGNORE,
// IDOK, IDCANCEL, IDYES, IDNO); 0 removes the host setting, so the
// environment variable QUIMBLES_MESSAGEBOX, and then the default (Abort),
// decide again.
void setMessageBoxAnswer(int answer);

// The answer a box with these buttons (MB_ABORTRETRYIGNORE, ...) would give
// now, and the answer's name ("Abort", "Retry", ...; "?" for an unknown one).
int messageBoxAnswerFor(unsigned int type);
const char* messageBoxAnswerName(int answer);

// How many message boxes have been shown since the program started.
int messageBoxCount();

// Puts a test's counter in place of the monotonic clock: QueryPerformance-
// Counter returns source(). Null restores the clock.
using PerformanceCounterSource = int64_t (*)();
void setPerformanceCounterSource(PerformanceCounterSource source);

// The host path of a Windows path relative to the working directory (or
// absolute): '\' becomes '/', a leading ".\" or "./" goes, and each
// component that does not exist as written is replaced by the first entry of
// its folder (in byte order) whose name equals it ignoring case; components
// after the first one found in neither form are kept as written (a file or
// folder about to be created). Returns false, with out set to "", when the
// result would not fit in outSize bytes or an argument is null.
bool toHostPath(const char* windowsPath, char* out, size_t outSize);

}  // namespace win
