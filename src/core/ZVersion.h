// ZVersion: the version of a serialised class.
//
// One 32-bit word: the major version in the high 16 bits, the minor version
// in the low 16 bits (taken as an unsigned 16-bit number). 0 means "no
// version". Version 1.0 is the word 0x00010000.
#pragma once
#include <cstdint>

struct ZVersion {
  ZVersion() = default;
  ZVersion(int major, int minor) { set(major, minor); }

  // Stores major << 16 | minor (minor as unsigned 16-bit).
  void set(int major, int minor) {
    m_version = static_cast<uint32_t>(major) << 16 | static_cast<uint16_t>(minor);
  }

  uint32_t m_version = 0;
};
