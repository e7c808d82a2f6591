// WadFormat: the level package file, levels/<level>/<level>.wad.
//
// One file gathers every model, skeletal animation, facial animation, entity
// collision file, zone collision file and text table of a level, so that the
// game loads a level with a few large sequential reads. The level-package
// builder writes it; the game's package reader reads it. This header is the
// one description of the bytes both sides share.
//
// Layout (every integer unsigned 32-bit little-endian; no magic, no version,
// no padding anywhere):
//
//   offset 0     tagWAD_HEADER (8024 bytes)
//                  numberOfResources     records of every type
//                  numberOfAnimations    records of type ANIMATION
//                  numberOfFacialAnims   records of type FACIALANIM
//                  numberOfCollisions    records of type COLLISION
//                  numberOfCollisions_l  records of type COLLISION_L
//                  currentWadPos         size of the body in bytes
//                  resourceLengthArray[1000]  whole length of record i
//                  resourceOffsetArray[1000]  start of record i in the body
//   offset 8024  the body: numberOfResources records back to back, record 0
//                first. A record is a tagWAD_BODY_HEADER (32 bytes: type,
//                24-byte zero-terminated name, lengthOfData) and then
//                lengthOfData bytes: a source file as it was, unchanged.
//
// Invariants every writer keeps and every reader may rely on:
//   - resourceLengthArray[i] == 32 + lengthOfData of record i;
//   - resourceOffsetArray[0] == 0 and [i + 1] == [i] + resourceLengthArray[i];
//   - currentWadPos == the sum of the first numberOfResources lengths, and
//     the file is 8024 + currentWadPos bytes long;
//   - each of the four type counts equals the number of records of its type;
//   - numberOfResources <= 1000; names are at most 23 characters, lower case;
//   - entries of the arrays past the last record mean nothing (the builder
//     writes them as zero).
// The game's reader reads the body strictly forwards, in batches of whole
// records taken from resourceLengthArray, and never seeks by the offsets.
//
// In memory the two structures are plain host structures; on file they are
// always read and written field by field through the functions below, never
// by copying the structure's bytes.
#pragma once
#include <cstdint>
#include <cstring>

// Record types.
enum eWadType : std::uint32_t {
  UNKNOWN = 0,      // never written
  CHARACTER = 1,    // a character's model (a clump stream)
  OBJECT = 2,       // an object's model (a clump stream)
  RWBSP = 3,        // never written; the game refuses it
  COLLISION = 4,    // an entity collision file (.ceb)
  ANIMATION = 5,    // a skeletal animation (.ska)
  FACIALANIM = 6,   // a facial animation (.dma)
  TABLE = 7,        // a text table ("mipmaptable.txt", ...)
  COLLISION_L = 8,  // a zone collision file (.crb)
};

constexpr std::uint32_t kWadMaxResources = 1000;
constexpr std::uint32_t kWadNameSize = 24;        // 23 characters and the zero
constexpr std::uint32_t kWadMaxNameLength = kWadNameSize - 1;
constexpr std::uint32_t kWadHeaderSize = 8024;
constexpr std::uint32_t kWadBodyHeaderSize = 32;

#if defined(QUIMBLES_VARIANT_EARLY)
// The oldest build reads no package file: it assembles the records in
// memory (RWWad::initializeDebug) and keeps only the capacities in this
// shorter header, which has no collision counts.
struct tagWAD_HEADER {
  std::uint32_t numberOfResources;
  std::uint32_t numberOfAnimations;
  std::uint32_t numberOfFacialAnims;
  std::uint32_t currentWadPos;
  std::uint32_t resourceLengthArray[kWadMaxResources];
  std::uint32_t resourceOffsetArray[kWadMaxResources];
};
static_assert(sizeof(tagWAD_HEADER) == 8016, "the oldest build's package header");
#else
struct tagWAD_HEADER {
  std::uint32_t numberOfResources;
  std::uint32_t numberOfAnimations;
  std::uint32_t numberOfFacialAnims;
  std::uint32_t numberOfCollisions;
  std::uint32_t numberOfCollisions_l;
  std::uint32_t currentWadPos;
  std::uint32_t resourceLengthArray[kWadMaxResources];
  std::uint32_t resourceOffsetArray[kWadMaxResources];
};
static_assert(sizeof(tagWAD_HEADER) == kWadHeaderSize, "the package header");
#endif

struct tagWAD_BODY_HEADER {
  std::uint32_t type;  // an eWadType
  char resourceName[kWadNameSize];
  std::uint32_t lengthOfData;
};
static_assert(sizeof(tagWAD_BODY_HEADER) == kWadBodyHeaderSize, "the record header");

namespace wadformat {

inline void put32(unsigned char* out, std::uint32_t value) {
  out[0] = static_cast<unsigned char>(value);
  out[1] = static_cast<unsigned char>(value >> 8);
  out[2] = static_cast<unsigned char>(value >> 16);
  out[3] = static_cast<unsigned char>(value >> 24);
}

inline std::uint32_t get32(const unsigned char* in) {
  return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
         static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

#if !defined(QUIMBLES_VARIANT_EARLY)
// The header's 8024 file bytes.
inline void writeHeader(const tagWAD_HEADER& header, unsigned char* out) {
  put32(out + 0, header.numberOfResources);
  put32(out + 4, header.numberOfAnimations);
  put32(out + 8, header.numberOfFacialAnims);
  put32(out + 12, header.numberOfCollisions);
  put32(out + 16, header.numberOfCollisions_l);
  put32(out + 20, header.currentWadPos);
  for (std::uint32_t i = 0; i < kWadMaxResources; ++i) {
    put32(out + 24 + 4 * i, header.resourceLengthArray[i]);
    put32(out + 4024 + 4 * i, header.resourceOffsetArray[i]);
  }
}

inline void readHeader(const unsigned char* in, tagWAD_HEADER& header) {
  header.numberOfResources = get32(in + 0);
  header.numberOfAnimations = get32(in + 4);
  header.numberOfFacialAnims = get32(in + 8);
  header.numberOfCollisions = get32(in + 12);
  header.numberOfCollisions_l = get32(in + 16);
  header.currentWadPos = get32(in + 20);
  for (std::uint32_t i = 0; i < kWadMaxResources; ++i) {
    header.resourceLengthArray[i] = get32(in + 24 + 4 * i);
    header.resourceOffsetArray[i] = get32(in + 4024 + 4 * i);
  }
}

#endif

// A record header's 32 file bytes; the name field is copied whole (24 bytes).
inline void writeBodyHeader(const tagWAD_BODY_HEADER& header, unsigned char* out) {
  put32(out + 0, header.type);
  std::memcpy(out + 4, header.resourceName, kWadNameSize);
  put32(out + 28, header.lengthOfData);
}

inline void readBodyHeader(const unsigned char* in, tagWAD_BODY_HEADER& header) {
  header.type = get32(in + 0);
  std::memcpy(header.resourceName, in + 4, kWadNameSize);
  header.lengthOfData = get32(in + 28);
}

}  // namespace wadformat
