// The private-profile functions over IniFile. Every call reads the file
// afresh (another program, or a test, may have changed it) and a write
// rewrites it whole through a temporary file.
#include <cstdlib>
#include <cstring>
#include <string>

#include "HostFault.h"
#include "HostTrace.h"
#include "IniFile.h"
#include "WinApi.h"
#include "WinHost.h"

namespace {

// Serves reads and writes of single INI entries. Each call turns the file name into a host path,
// loads a local IniFile from it, then looks up the entry or edits and saves, so no state passes
// from one call to the next. When the name, path, load or lookup fails, the two readers answer
// with the caller's default, while the writer answers FALSE.
constexpr size_t kPathMax = 4096;

// False for a null name, a failed conversion or an empty result. The buffer must hold kPathMax
// bytes, since that size is passed on as its limit.
bool hostFile(const char* fileName, char* out) {
  return fileName && win::toHostPath(fileName, out, kPathMax) && out[0] != 0;
}

// Copies text into out (size bytes), cut to size - 1 characters.
DWORD copyOut(const std::string& text, LPSTR out, DWORD size) {
  // Size 0 must leave here, because size - 1 would wrap to a huge unsigned limit below. The count
  // returned leaves out the terminator: "hello" with size 4 stores "hel" and gives 3.
  if (!out || size == 0) return 0;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return static_cast<DWORD>(n);
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR out, DWORD size,
                               LPCSTR fileName) {
  host::traceCall("GetPrivateProfileStringA", "\"%s\", \"%s\", \"%s\"", section ? section : "(null)",
                  key ? key : "(null)", fileName ? fileName : "(null)");
  // Trailing blanks and tabs are cut from the default only; a value found in the file is copied as
  // IniFile returns it.
  std::string fallback = defaultText ? defaultText : "";
  while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t')) fallback.pop_back();

  char path[kPathMax];
  if (!section || !key || !hostFile(fileName, path)) return copyOut(fallback, out, size);
  win::IniFile ini;
  if (!ini.load(path)) return copyOut(fallback, out, size);
  const std::string* value = ini.find(section, key);
  return copyOut(value ? *value : fallback, out, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
  host::traceCall("GetPrivateProfileIntA", "\"%s\", \"%s\", %d, \"%s\"", section ? section : "(null)",
                  key ? key : "(null)", defaultValue, fileName ? fileName : "(null)");
  char path[kPathMax];
  if (!section || !key || !hostFile(fileName, path)) return static_cast<UINT>(defaultValue);
  win::IniFile ini;
  if (!ini.load(path)) return static_cast<UINT>(defaultValue);
  const std::string* value = ini.find(section, key);
  if (!value) return static_cast<UINT>(defaultValue);

  // The default no longer applies once the key exists: text that starts with no digit gives 0, and
  // "12abc" gives 12 because parsing stops at the first other character. "-0x1F" takes the sign,
  // then the prefix, reads 31 and returns 0 - 31, which is 4294967265 as a UINT.
  const char* p = value->c_str();
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  unsigned int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  // Unsigned arithmetic wraps like the 32-bit counter it stands for.
  unsigned int result = 0;
  for (;; ++p) {
    unsigned int digit;
    if (*p >= '0' && *p <= '9')
      digit = static_cast<unsigned int>(*p - '0');
    else if (base == 16 && *p >= 'a' && *p <= 'f')
      digit = static_cast<unsigned int>(*p - 'a' + 10);
    else if (base == 16 && *p >= 'A' && *p <= 'F')
      digit = static_cast<unsigned int>(*p - 'A' + 10);
    else
      break;
    result = result * base + digit;
  }
  return negative ? 0u - result : result;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  host::traceCall("WritePrivateProfileStringA", "\"%s\", \"%s\", \"%s\", \"%s\"",
                  section ? section : "(null)", key ? key : "(null)", value ? value : "(null)",
                  fileName ? fileName : "(null)");
  char path[kPathMax];
  if (!section || !hostFile(fileName, path)) return FALSE;
  // Tested before the load and the edit, so a failure forced here leaves the file as it was.
  if (host::faultShouldFail("WritePrivateProfileStringA")) return FALSE;
  win::IniFile ini;
  if (!ini.load(path)) return FALSE;
  // The key is tested first, so a null key removes the whole section even when a value is given.
  if (!key)
    ini.removeSection(section);
  else if (!value)
    ini.removeKey(section, key);
  else
    ini.set(section, key, value);
  return ini.save(path) ? TRUE : FALSE;
}
