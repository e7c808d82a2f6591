// ZVersion: the version of a serialised class.
//
// One 32-bit word: the major version in the high 16 bits, the minor version
// in the low 16 bits. 0 means "no version".
#pragma once
#include <cstdint>

struct ZVersion {
  uint32_t m_version = 0;
};
