// The seed writers' file handling: the corpus folder from the command line
// and one seed file written whole.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace seedfiles {

// The target's folder under the corpus folder named by the only argument,
// both made when missing; empty (after the usage line) without one.
inline std::string targetFolder(int argc, char** argv, const char* target) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return std::string();
  }
  const std::string dir = std::string(argv[1]) + "/" + target;
  mkdir(argv[1], 0755);
  mkdir(dir.c_str(), 0755);
  return dir;
}

inline bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace seedfiles
