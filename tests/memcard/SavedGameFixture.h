// An independent writer of the saved game's file form and of the icon
// description, for tests and fuzz seeds: laid out from the formats' tables,
// byte by byte, little-endian, not through the code under test.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mcfixture {

using Bytes = std::vector<uint8_t>;

constexpr const char* kPrefix = "BASCUS-95286";
// The product title "Quimbleton" in full-width Shift-JIS (20 bytes).
constexpr const char* kJISTitle =
    "\x82\x70\x82\x95\x82\x89\x82\x8D\x82\x82\x82\x8C\x82\x85\x82\x94\x82\x8F\x82\x8E";

uint32_t get32(const Bytes& b, size_t at);
void put32(Bytes& b, size_t at, uint32_t v);
void putFloat(Bytes& b, size_t at, float f);
// The checksum, computed here on its own from the format's description.
uint16_t checksumOf(const Bytes& file);
// Stores checksumOf into bytes 1336..1337.
void sealChecksum(Bytes& file);
// The 1340-byte default saved game (version 1.0, 8 lives, default tables),
// sealed.
Bytes defaultSavedGame();
// Offsets of a level's fields in the file form.
constexpr size_t levelAt(int level) { return 4 + 20 * static_cast<size_t>(level); }
constexpr size_t kLivesAt = 1304;

// The icon description for a title and a player's name (both Shift-JIS).
Bytes iconSysTable(const std::string& jisTitle, const std::string& jisName);

}  // namespace mcfixture
