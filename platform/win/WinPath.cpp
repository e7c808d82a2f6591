// Windows paths onto host paths, through the host's file seam (HostFs), so
// that the tool's files may live in memory in tests and fuzz targets.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostFs.h"
#include "WinHost.h"

namespace {

bool exists(const std::string& path) {
  host::FsStat st;
  return host::fsStat(nullptr, path.c_str(), &st) == 0;
}

// The first entry of folder (in byte order) whose name equals name ignoring
// case; "" when there is none or the folder cannot be read.
std::string findIgnoringCase(const std::string& folder, const std::string& name) {
  host::FsDir* dir = host::fsOpenDir(nullptr, folder.empty() ? "." : folder.c_str());
  if (!dir) return std::string();
  std::string best;
  while (const char* entry = host::fsReadDir(dir)) {
    if (strcasecmp(entry, name.c_str()) != 0) continue;
    if (best.empty() || std::strcmp(entry, best.c_str()) < 0) best = entry;
  }
  host::fsCloseDir(dir);
  return best;
}

// True when a component of the path is "." or "..".
bool hasDotComponent(const std::string& path) {
  for (size_t start = 0; start <= path.size();) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    const size_t n = end - start;
    if ((n == 1 && path[start] == '.') || (n == 2 && path[start] == '.' && path[start + 1] == '.')) return true;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return false;
}

}  // namespace

namespace win {

bool toHostPath(const char* windowsPath, char* out, size_t outSize) {
  if (!out || outSize == 0) return false;
  out[0] = 0;
  if (!windowsPath) return false;

  std::string text(windowsPath);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  while (text.size() >= 2 && text[0] == '.' && text[1] == '/') text.erase(0, 2);

  // A path that exists as written, with no "." or ".." component, is its
  // own answer: every component is then found as written by the walk below.
  if (!text.empty() && !hasDotComponent(text) && exists(text)) {
    if (text.size() + 1 > outSize) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
  }

  // Walks the components; once one is found in neither form, the rest are
  // kept as written.
  std::string result;
  size_t pos = 0;
  if (!text.empty() && text[0] == '/') {
    result = "/";
    pos = 1;
  }
  bool searching = true;
  while (pos <= text.size()) {
    const size_t slash = text.find('/', pos);
    const size_t end = slash == std::string::npos ? text.size() : slash;
    std::string component = text.substr(pos, end - pos);
    if (searching && !component.empty() && component != "." && component != "..") {
      const std::string folder = result.empty() ? std::string() : result;
      if (!exists(folder + component)) {
        const std::string found = findIgnoringCase(folder.empty() ? "." : folder, component);
        if (found.empty())
          searching = false;
        else
          component = found;
      }
    }
    result += component;
    if (slash == std::string::npos) break;
    result += '/';
    pos = slash + 1;
  }

  if (result.size() + 1 > outSize) return false;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return true;
}

}  // namespace win
