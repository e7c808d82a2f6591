// The folder walk: FindFirstFileA reads and sorts the matching entries of
// the folder at once; the handle is the walk object, checked against the
// list of open walks before each use so a stale handle is refused, never
// followed.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "HostFault.h"
#include "HostTrace.h"
#include "WinApi.h"
#include "WinHost.h"

namespace {

// A snapshot of the folder taken by FindFirstFileA; later changes to the folder do not show in it.
// next is the index of the entry FindNextFileA hands out next. The object's address is the handle,
// and it lives until FindClose deletes it.
struct Walk {
  std::vector<WIN32_FIND_DATAA> entries;
  size_t next = 0;
};

std::vector<Walk*>& openWalks() {
  static std::vector<Walk*> walks;
  return walks;
}

// Compares addresses only and never dereferences the handle, so null, INVALID_HANDLE_VALUE and
// closed handles can be tested too.
bool isOpen(HANDLE handle) {
  const std::vector<Walk*>& walks = openWalks();
  return std::find(walks.begin(), walks.end(), static_cast<Walk*>(handle)) != walks.end();
}

// The cast matters: std::tolower is undefined for negative values other than EOF, which a plain
// char above 0x7F can be.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// '*' any run, '?' any one character, case ignored.
bool matches(const char* pattern, const char* name) {
  if (*pattern == 0) return *name == 0;
  if (*pattern == '*') {
    while (*pattern == '*') ++pattern;
    if (*pattern == 0) return true;
    // Tries the rest of the pattern at each position of the name. For "*.dat" on "a.b.dat", ".dat"
    // fails at "a.b.dat" and ".b.dat", then moves on until the final ".dat" matches.
    for (const char* p = name; *p; ++p) {
      if (matches(pattern, p)) return true;
    }
    return matches(pattern, "");
  }
  if (*name == 0) return false;
  if (*pattern != '?' && lower(*pattern) != lower(*name)) return false;
  return matches(pattern + 1, name + 1);
}

// "*.*" needs its own case because matches() would demand a dot and leave out a name such as
// "README".
bool matchesPattern(const std::string& pattern, const char* name) {
  if (pattern == "*.*" || pattern == "*") return true;
  return matches(pattern.c_str(), name);
}

// folder must be empty or end in '/', since the name is appended directly. The name must be
// shorter than MAX_PATH, because strcpy does not check; FindFirstFileA ensures both.
void fill(WIN32_FIND_DATAA& data, const std::string& folder, const char* name) {
  std::memset(&data, 0, sizeof data);
  std::strcpy(data.cFileName, name);
  const std::string path = folder + name;
  struct stat st;
  // An entry that cannot be examined, such as a dangling symbolic link, is still listed, as a
  // normal file of size 0.
  if (::stat(path.c_str(), &st) != 0) {
    data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    return;
  }
  data.dwFileAttributes = ::access(path.c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  const unsigned long long size = static_cast<unsigned long long>(st.st_size);
  // A file of 5,368,709,120 bytes (0x140000000) gives high 1 and low 0x40000000.
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
}

// Windows lists "." and ".." first, then the names in order ignoring case.
bool before(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
  const bool aDots = std::strcmp(a.cFileName, ".") == 0 || std::strcmp(a.cFileName, "..") == 0;
  const bool bDots = std::strcmp(b.cFileName, ".") == 0 || std::strcmp(b.cFileName, "..") == 0;
  if (aDots != bDots) return aDots;
  const int c = strcasecmp(a.cFileName, b.cFileName);
  if (c != 0) return c < 0;
  // Names that differ only in case get a fixed order, "A.txt" before "a.txt", whatever order
  // readdir gave them.
  return std::strcmp(a.cFileName, b.cFileName) < 0;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  host::traceCall("FindFirstFileA", "\"%s\"", pattern ? pattern : "(null)");
  if (!pattern || !data || host::faultShouldFail("FindFirstFileA")) return INVALID_HANDLE_VALUE;

  // Folder part and name pattern, split at the last separator.
  std::string text(pattern);
  // The separator stays with the folder part: "levels\*.dat" splits into "levels\" and "*.dat",
  // and "\*" keeps "\" as the root instead of an empty folder.
  const size_t cut = text.find_last_of("\\/");
  const std::string folderPart = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
  const std::string namePattern = cut == std::string::npos ? text : text.substr(cut + 1);
  if (namePattern.empty()) return INVALID_HANDLE_VALUE;

  std::string folder;
  if (!folderPart.empty()) {
    char host[4096];
    if (!win::toHostPath(folderPart.c_str(), host, sizeof host)) return INVALID_HANDLE_VALUE;
    folder = host;
    // toHostPath turns ".\" into an empty string, and back() on the next line needs at least one
    // character.
    if (folder.empty()) folder = "./";
    if (folder.back() != '/') folder += '/';
  }

  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return INVALID_HANDLE_VALUE;
  Walk* walk = new Walk;
  while (dirent* entry = ::readdir(dir)) {
    // At most 259 characters pass, leaving room for the terminator in cFileName.
    if (std::strlen(entry->d_name) >= static_cast<size_t>(MAX_PATH)) continue;
    if (!matchesPattern(namePattern, entry->d_name)) continue;
    WIN32_FIND_DATAA found;
    fill(found, folder, entry->d_name);
    walk->entries.push_back(found);
  }
  ::closedir(dir);

  // The walk is not in the open list yet, so it must be freed here.
  if (walk->entries.empty()) {
    delete walk;
    return INVALID_HANDLE_VALUE;
  }
  std::sort(walk->entries.begin(), walk->entries.end(), before);
  *data = walk->entries[0];
  // Entry 0 has just been handed out.
  walk->next = 1;
  openWalks().push_back(walk);
  return walk;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
  host::traceCall("FindNextFileA");
  if (!data || !isOpen(handle)) return FALSE;
  Walk* walk = static_cast<Walk*>(handle);
  // Reaching the end does not close the walk; the caller still has to call FindClose.
  if (walk->next >= walk->entries.size()) return FALSE;
  *data = walk->entries[walk->next++];
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  host::traceCall("FindClose");
  if (!isOpen(handle)) return FALSE;
  std::vector<Walk*>& walks = openWalks();
  // Once off the list, the handle fails isOpen, so a second FindClose returns FALSE instead of
  // deleting twice.
  walks.erase(std::find(walks.begin(), walks.end(), static_cast<Walk*>(handle)));
  delete static_cast<Walk*>(handle);
  return TRUE;
}
