// Message boxes, debugger output and the performance counter.
#include <strings.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "HostFault.h"
#include "HostTrace.h"
#include "WinApi.h"
#include "WinHost.h"

namespace {

// Takes precedence over the environment variable whenever it is non-zero, even when the box lacks
// that button.
int g_answerSetting = 0;   // the host setting; 0 = none
int g_messageBoxCount = 0;
// Null selects the steady clock.
win::PerformanceCounterSource g_counterSource = nullptr;

struct AnswerName {
  int answer;
  const char* name;
};
constexpr AnswerName kAnswerNames[] = {
    {IDOK, "Ok"},         {IDCANCEL, "Cancel"}, {IDABORT, "Abort"}, {IDRETRY, "Retry"},
    {IDIGNORE, "Ignore"}, {IDYES, "Yes"},       {IDNO, "No"},
};

// The buttons of each button set, first button first; 0 ends a set.
constexpr int kButtons[][4] = {
    {IDOK, 0, 0, 0},                      // MB_OK
    {IDOK, IDCANCEL, 0, 0},               // MB_OKCANCEL
    {IDABORT, IDRETRY, IDIGNORE, 0},      // MB_ABORTRETRYIGNORE
    {IDYES, IDNO, IDCANCEL, 0},           // MB_YESNOCANCEL
    {IDYES, IDNO, 0, 0},                  // MB_YESNO
    {IDRETRY, IDCANCEL, 0, 0},            // MB_RETRYCANCEL
};

// Returns 0 for null or an unknown name. No answer has that value, so the caller can treat it as
// "not set". "retry" gives IDRETRY (4).
int answerFromName(const char* text) {
  if (!text) return 0;
  for (const AnswerName& a : kAnswerNames) {
    if (strcasecmp(a.name, text) == 0) return a.answer;
  }
  return 0;
}

// The low 4 bits index kButtons directly, so its rows must stay in the order of the MB_ values.
// Type 0x1012 selects row 2 (Abort, Retry, Ignore); sets 6 to 15 have no row and fall back to the
// OK box.
const int* buttonsOf(unsigned int type) {
  const unsigned int set = type & 0xF;
  return set < sizeof kButtons / sizeof kButtons[0] ? kButtons[set] : kButtons[0];
}

bool hasButton(const int* buttons, int answer) {
  for (int i = 0; i < 4 && buttons[i]; ++i) {
    if (buttons[i] == answer) return true;
  }
  return false;
}

}  // namespace

namespace win {

void setMessageBoxAnswer(int answer) { g_answerSetting = answer; }

// The environment is read on each call, but only while the host setting is 0. A setting of IDYES
// on an Abort/Retry/Ignore box therefore gives IDABORT without consulting the variable, and
// IDCANCEL on a Yes/No box gives IDYES.
int messageBoxAnswerFor(unsigned int type) {
  const int* buttons = buttonsOf(type);
  int wanted = g_answerSetting;
  if (!wanted) wanted = answerFromName(std::getenv("QUIMBLES_MESSAGEBOX"));
  if (wanted && hasButton(buttons, wanted)) return wanted;
  return hasButton(buttons, IDABORT) ? IDABORT : buttons[0];
}

const char* messageBoxAnswerName(int answer) {
  for (const AnswerName& a : kAnswerNames) {
    if (a.answer == answer) return a.name;
  }
  return "?";
}

int messageBoxCount() { return g_messageBoxCount; }

void setPerformanceCounterSource(PerformanceCounterSource source) { g_counterSource = source; }

}  // namespace win

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  if (!caption) caption = "Error";
  if (!text) text = "";
  const int answer = win::messageBoxAnswerFor(type);
  // Counted here and not in messageBoxAnswerFor, so asking for the answer in advance leaves the
  // count alone.
  ++g_messageBoxCount;
  // Buffered standard output goes out first, so that earlier program output is not left behind the
  // box text.
  std::fflush(stdout);
  std::fprintf(stderr, "MessageBox \"%s\"\n%s\n(answer: %s)\n", caption, text,
               win::messageBoxAnswerName(answer));
  std::fflush(stderr);
  host::traceCall("MessageBoxA", "\"%s\", %#x -> %s", caption, type, win::messageBoxAnswerName(answer));
  return answer;
}

HWND GetActiveWindow() { return nullptr; }

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  std::fputs(text, stderr);
  host::traceCall("OutputDebugStringA");
}

void DebugBreak() {
  host::traceCall("DebugBreak");
  // Death by a signal does not flush stdio buffers, so pending output would be lost without these
  // two flushes.
  std::fflush(stdout);
  std::fflush(stderr);
  std::raise(SIGTRAP);
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  host::traceCall("QueryPerformanceFrequency");
  if (!frequency || host::faultShouldFail("QueryPerformanceFrequency")) return FALSE;
  // Must agree with the unit of QueryPerformanceCounter: 10,000,000 ticks of 100 ns make one
  // second.
  frequency->QuadPart = 10000000;
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
  host::traceCall("QueryPerformanceCounter");
  if (!counter || host::faultShouldFail("QueryPerformanceCounter")) return FALSE;
  if (g_counterSource) {
    // Passed on unscaled while the reported frequency stays fixed, so a source should count in 100
    // ns ticks.
    counter->QuadPart = g_counterSource();
  } else {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Whole ticks only: 1,234,567 ns gives 12,345.
    counter->QuadPart = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  }
  return TRUE;
}
