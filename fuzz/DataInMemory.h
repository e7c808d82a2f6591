// The targets that read the demo data through the host's memory store copy
// it there once at start-up: a folder on disk copied, files and sub-folders,
// under a path relative to the store's data root.
#pragma once
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HostFiles.h"
#include "HostFs.h"

namespace fuzzdata {

// `disk` copied to `rel` under the data root (empty: the root itself);
// false when a folder, a file or a write failed.
inline bool copyTree(const std::string& disk, const std::string& rel) {
  DIR* d = opendir(disk.c_str());
  if (!d) return false;
  bool ok = true;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string from = disk + "/" + name;
    const std::string to = rel.empty() ? name : rel + "/" + name;
    struct stat st;
    if (stat(from.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      ok = ok && host::fsMkdirs(host::filesDataRoot(), to.c_str()) == 0 && copyTree(from, to);
    } else {
      std::FILE* f = std::fopen(from.c_str(), "rb");
      if (!f) continue;
      std::vector<char> bytes(static_cast<size_t>(st.st_size));
      const bool read = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
      std::fclose(f);
      const int fd = host::fsOpen(host::filesDataRoot(), to.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
      ok = ok && read && fd >= 0 &&
           (bytes.empty() || host::fsWrite(fd, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size()));
      if (fd >= 0) host::fsClose(fd);
    }
  }
  closedir(d);
  return ok;
}

}  // namespace fuzzdata
