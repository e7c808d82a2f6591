/*
 * Builds throwaway folder trees, synthetic asset files and a complete sample level, together with
 * the package bytes, console text and totals expected from packing that level. Bytes are assembled
 * through put32, so the integers and floats in the packages and binary assets are little-endian.
 * The sample flow starts with writeSampleLevel filling a TempTree; sampleRecords then reads the
 * chosen files back in package order, and expectedWad, totalsText and sampleOutput turn those
 * records into expected results. wadProblems works independently of them, checking a package's
 * internal consistency from its bytes alone. The sample file names, record list and messages
 * depend on one another and have to change together.
 */
#include "WadFixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace wadfix {

namespace {

constexpr std::uint32_t kChunkVersion = 0x00034005u;
// Six 32-bit fields, then 1000 lengths and 1000 offsets: 24 + 4000 + 4000 = 8024. The offset array
// therefore starts at byte 4024.
constexpr std::uint32_t kHeaderSize = 8024;
constexpr std::uint32_t kMaxRecords = 1000;

// Copies the bit pattern rather than converting the value, so 1.0f is written as 00 00 80 3F.
void putFloat(Bytes& out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  put32(out, bits);
}

// The caller must ensure that at + 3 is inside the buffer. Each byte is widened to unsigned before
// shifting, since a plain byte would be promoted to int and could shift into the sign bit.
std::uint32_t get32(const Bytes& in, size_t at) {
  return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
         static_cast<std::uint32_t>(in[at + 2]) << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}

void removeAll(const std::string& path) {
  struct stat info;
  // lstat does not follow symbolic links, so a link to a folder is unlinked itself and the
  // target's contents stay. A path that does not exist is ignored.
  if (lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    if (DIR* dir = opendir(path.c_str())) {
      while (dirent* entry = readdir(dir)) {
        // Without this skip the recursion would re-enter the same folder and climb into its
        // parent.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        removeAll(path + "/" + entry->d_name);
      }
      closedir(dir);
    }
    // rmdir works only on an empty folder, hence the children go first.
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

void makeFolders(const std::string& path) {
  // Makes each prefix that ends at a slash, then the whole path: "/tmp/a/b" gives "/tmp",
  // "/tmp/a", "/tmp/a/b". Starting at 1 avoids an empty prefix for an absolute path. mkdir's
  // result is ignored because the leading folders usually exist already.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '/') mkdir(path.substr(0, at).c_str(), 0755);
  }
}

// A binary collision section: the byte count, then the body.
void putSection(Bytes& out, const Bytes& body) {
  put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The same n and seed give the same bytes, so expected data can be rebuilt at will. The arithmetic
// relies on unsigned wrap-around, and bits 16 to 23 are taken because the low bits of such a
// generator repeat quickly.
Bytes patternBytes(size_t n, std::uint32_t seed) {
  Bytes out(n);
  std::uint32_t state = seed * 2654435761u + 12345u;
  for (size_t i = 0; i < n; ++i) {
    state = state * 1103515245u + 12345u;
    out[i] = static_cast<std::uint8_t>(state >> 16);
  }
  return out;
}

void put32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// ---- TempTree ---------------------------------------------------------------------------------

TempTree::TempTree() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/wadsmith-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, zero-terminated buffer;
  // m_root takes the resulting name.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  m_root = buffer.data();
}

TempTree::~TempTree() { removeAll(m_root); }

void TempTree::write(const std::string& relative, const Bytes& data) const {
  const std::string full = path(relative);
  // Parent folders are made first because fopen does not create them. An existing file is
  // overwritten.
  makeFolders(full.substr(0, full.rfind('/')));
  std::FILE* file = std::fopen(full.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + full);
  // Empty data still leaves a zero-length file behind, as the sample's idle.ska requires; the test
  // avoids passing fwrite a possibly null pointer.
  if (!data.empty()) std::fwrite(data.data(), 1, data.size(), file);
  std::fclose(file);
}

void TempTree::write(const std::string& relative, const std::string& text) const {
  write(relative, textBytes(text));
}

void TempTree::makeFolder(const std::string& relative) const { makeFolders(path(relative)); }

bool TempTree::exists(const std::string& relative) const {
  struct stat info;
  return stat(path(relative).c_str(), &info) == 0;
}

Bytes TempTree::read(const std::string& relative) const {
  Bytes out;
  std::FILE* file = std::fopen(path(relative).c_str(), "rb");
  // A file that cannot be opened and an empty file both give an empty result; use exists to tell
  // them apart.
  if (!file) return out;
  std::uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.insert(out.end(), buffer, buffer + n);
  std::fclose(file);
  return out;
}

std::vector<std::string> TempTree::list(const std::string& relative) const {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path(relative).c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
        names.push_back(entry->d_name);
      }
    }
    closedir(dir);
  }
  // readdir has no defined order, so sorting makes the result comparable. A folder that cannot be
  // opened gives an empty list.
  std::sort(names.begin(), names.end());
  return names;
}

WorkingDirectory::WorkingDirectory(const std::string& path) {
  char buffer[4096];
  // The old folder has to be recorded before chdir. If getcwd fails, m_previous stays empty and
  // the destructor does not change folder.
  if (getcwd(buffer, sizeof buffer)) m_previous = buffer;
  if (chdir(path.c_str()) != 0) throw std::runtime_error("cannot enter " + path);
}

WorkingDirectory::~WorkingDirectory() {
  // A failure is printed rather than thrown, since an exception escaping a destructor would end
  // the program.
  if (!m_previous.empty() && chdir(m_previous.c_str()) != 0) std::perror("chdir");
}

// ---- packages ---------------------------------------------------------------------------------

Bytes expectedWad(const std::vector<Record>& records) {
  // Indexed directly by record type, so types passed in must be below 9.
  std::uint32_t counts[9] = {};
  // Both arrays have their full 1000 entries, with zeros after the last record. The records are
  // indexed straight into them, so at most 1000 may be passed.
  std::vector<std::uint32_t> lengths(kMaxRecords, 0), offsets(kMaxRecords, 0);
  std::uint32_t body = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    ++counts[records[i].type];
    lengths[i] = 32 + static_cast<std::uint32_t>(records[i].data.size());
    // Offsets count from the end of the header and include earlier record headers. Records with
    // 100 and 50 data bytes get lengths 132 and 82, offsets 0 and 132, and a body of 214.
    offsets[i] = body;
    body += lengths[i];
  }
  Bytes out;
  put32(out, static_cast<std::uint32_t>(records.size()));
  put32(out, counts[kAnimation]);
  put32(out, counts[kFacialAnim]);
  put32(out, counts[kCollision]);
  put32(out, counts[kCollisionL]);
  put32(out, body);
  for (std::uint32_t v : lengths) put32(out, v);
  for (std::uint32_t v : offsets) put32(out, v);
  for (const Record& r : records) {
    put32(out, r.type);
    char name[24] = {};
    // Copying at most 23 characters into a zeroed array guarantees a terminator. The sample's
    // 23-letter object name just fits; a longer name is cut.
    std::memcpy(name, r.name.data(), std::min<size_t>(r.name.size(), 23));
    out.insert(out.end(), name, name + 24);
    put32(out, static_cast<std::uint32_t>(r.data.size()));
    out.insert(out.end(), r.data.begin(), r.data.end());
  }
  return out;
}

// Returns one text per broken rule, or an empty list when the checks hold. It carries on after a
// mismatch where it can, and returns early when later reads could leave the buffer or the fixed
// arrays.
std::vector<std::string> wadProblems(const Bytes& wad) {
  std::vector<std::string> problems;
  auto problem = [&problems](const std::string& text) { problems.push_back(text); };
  if (wad.size() < kHeaderSize) {
    problem("shorter than the header: " + std::to_string(wad.size()));
    return problems;
  }
  const std::uint32_t count = get32(wad, 0);
  const std::uint32_t bodySize = get32(wad, 20);
  if (count > kMaxRecords) {
    problem("more than 1000 records: " + std::to_string(count));
    return problems;
  }
  // A wrong total does not stop the scan, because the record checks below use the real buffer size
  // rather than this field.
  if (wad.size() != kHeaderSize + static_cast<size_t>(bodySize)) {
    problem("file size " + std::to_string(wad.size()) + " is not 8024 + currentWadPos " +
            std::to_string(bodySize));
  }
  std::uint32_t typeCounts[256] = {};
  // Expected offset, summed from the lengths in 64 bits so that large bogus values cannot wrap.
  // Records are located by this sum, not by their stored offset.
  std::uint64_t offset = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t length = get32(wad, 24 + 4 * i);
    const std::uint32_t recordOffset = get32(wad, 4024 + 4 * i);
    const std::string at = "record " + std::to_string(i) + ": ";
    if (recordOffset != offset) problem(at + "offset " + std::to_string(recordOffset) + " expected " + std::to_string(offset));
    const std::uint64_t start = kHeaderSize + offset;
    // The minimum of 32 keeps the type, name and data length reads below inside the buffer.
    if (length < 32 || start + length > wad.size()) {
      problem(at + "length " + std::to_string(length) + " runs past the file");
      return problems;
    }
    const std::uint32_t type = get32(wad, start);
    const std::uint32_t dataLength = get32(wad, start + 28);
    // Widened before adding: in 32 bits, a data length of 0xFFFFFFFF plus 32 would wrap to 31.
    if (length != 32 + static_cast<std::uint64_t>(dataLength)) problem(at + "length is not 32 + lengthOfData");
    if (type != kCharacter && type != kObject && type != kCollision && type != kAnimation &&
        type != kFacialAnim && type != kTable && type != kCollisionL) {
      problem(at + "type " + std::to_string(type) + " is never written");
    } else {
      ++typeCounts[type];
    }
    const char* name = reinterpret_cast<const char*>(&wad[start + 4]);
    // The search is bounded to the field, so a result of 24 means no terminator was found.
    const size_t nameLength = strnlen(name, 24);
    if (nameLength > 23) problem(at + "name is not terminated within 24 bytes");
    if (nameLength == 0) problem(at + "name is empty");
    for (size_t c = 0; c < nameLength; ++c) {
      // Reports each capital letter separately, so a name "AB" adds two entries.
      if (name[c] >= 'A' && name[c] <= 'Z') problem(at + "name is not lower case");
    }
    offset += length;
  }
  if (offset != bodySize) problem("currentWadPos " + std::to_string(bodySize) + " is not the sum of the lengths " + std::to_string(offset));
  // Pairs each type with the byte position of its count in the header, matching the order in which
  // expectedWad writes them. The other types are counted but have no header field.
  const std::pair<std::uint32_t, size_t> counts[] = {
      {kAnimation, 4}, {kFacialAnim, 8}, {kCollision, 12}, {kCollisionL, 16}};
  for (const auto& c : counts) {
    if (get32(wad, c.second) != typeCounts[c.first]) {
      problem("count of type " + std::to_string(c.first) + " is " + std::to_string(get32(wad, c.second)) +
              ", records " + std::to_string(typeCounts[c.first]));
    }
  }
  for (std::uint32_t i = count; i < kMaxRecords; ++i) {
    if (get32(wad, 24 + 4 * i) != 0 || get32(wad, 4024 + 4 * i) != 0) {
      problem("array entry " + std::to_string(i) + " past the last record is not zero");
      // Stops at the first stray entry to avoid up to 1000 near-identical messages.
      break;
    }
  }
  return problems;
}

// ---- asset bytes ------------------------------------------------------------------------------

Bytes chunk(std::uint32_t type, const Bytes& payload) {
  Bytes out;
  put32(out, type);
  // The size leaves out the 12-byte chunk header, so a 12-byte payload is stored as 12 and makes
  // 24 bytes in all.
  put32(out, static_cast<std::uint32_t>(payload.size()));
  put32(out, kChunkVersion);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes clumpBytes(size_t extra, std::uint32_t seed) {
  Bytes counts;
  put32(counts, 0);
  put32(counts, 0);
  put32(counts, 0);
  Bytes payload = chunk(0x01, counts);
  // With no extra the result is 12 + 24 = 36 bytes. Padding adds its own 12-byte header, so extra
  // = 100 gives 36 + 112 = 148.
  if (extra > 0) {
    const Bytes pad = chunk(0x01, patternBytes(extra, seed));
    payload.insert(payload.end(), pad.begin(), pad.end());
  }
  return chunk(0x10, payload);
}

Bytes facialBytes(size_t extra, std::uint32_t seed) {
  Bytes body;
  put32(body, 0);  // frames
  const Bytes pad = patternBytes(extra, seed);
  body.insert(body.end(), pad.begin(), pad.end());
  // Two nested 12-byte headers around a 4-byte count: 28 bytes plus extra, so extra = 20 gives 48.
  return chunk(0x1E, chunk(0x01, body));
}

Bytes skaBytes(int frames) {
  Bytes out;
  put32(out, static_cast<std::uint32_t>(frames));
  put32(out, 0);
  // Matches the value f stored in the last frame; 0 for one frame or none.
  putFloat(out, frames > 1 ? static_cast<float>(frames - 1) : 0.0f);
  for (int f = 0; f < frames; ++f) {
    putFloat(out, 0.0f);
    putFloat(out, 0.0f);
    putFloat(out, 0.0f);
    putFloat(out, 1.0f);
    putFloat(out, 0.0f);
    putFloat(out, static_cast<float>(f));
    putFloat(out, 0.0f);
    putFloat(out, static_cast<float>(f));
    // Byte offset of the preceding frame, counted from the first. A frame is eight floats and this
    // field, 36 bytes, so frames 0, 1 and 2 store 0, 0 and 36. The file is 12 + 36 * frames bytes
    // long.
    put32(out, static_cast<std::uint32_t>(f > 0 ? (f - 1) * 36 : 0));
  }
  return out;
}

Bytes zoneCollisionBytes(float size) {
  Bytes out;
  // VERTEXLIST 4 { CVTX x y z ... }
  put32(out, 1);
  put32(out, 4);
  Bytes vertices;
  // A flat square at y = 0 with sides of 2 * size. The quad below refers to these corners by
  // index, so their order matters.
  const float corners[4][2] = {{-size, -size}, {size, -size}, {size, size}, {-size, size}};
  for (const auto& c : corners) {
    put32(vertices, 2);
    putFloat(vertices, c[0]);
    putFloat(vertices, 0.0f);
    putFloat(vertices, c[1]);
  }
  putSection(out, vertices);
  // PLANARLIST 1 { CQUAD 0 1 2 3 properties friction }
  put32(out, 9);
  put32(out, 1);
  Bytes planar;
  put32(planar, 4);
  for (std::uint32_t i = 0; i < 4; ++i) put32(planar, i);
  put32(planar, 0);
  putFloat(planar, 1.0f);
  putSection(out, planar);
  // OCTNODE ROOT 0 { MIN MAX CPLANARINDEX 0 }
  put32(out, 3);
  put32(out, 301);
  put32(out, 0);
  Bytes node;
  put32(node, 101);
  putFloat(node, -size);
  // The y range of -1 to 1 gives the box some height around the flat square.
  putFloat(node, -1.0f);
  putFloat(node, -size);
  put32(node, 102);
  putFloat(node, size);
  putFloat(node, 1.0f);
  putFloat(node, size);
  put32(node, 10);
  put32(node, 0);
  putSection(out, node);
  return out;
}

Bytes entityCollisionBytes(float radius) {
  Bytes out;
  put32(out, 1);  // VERTEXLIST 0 { }
  put32(out, 0);
  putSection(out, Bytes());
  for (std::uint32_t tag : {8u, 11u}) {  // CSPHERE, TSPHERE
    Bytes sphere;
    put32(sphere, 103);
    putFloat(sphere, 0.0f);
    putFloat(sphere, radius);
    putFloat(sphere, 0.0f);
    put32(sphere, 801);
    // Both spheres are centred at (0, radius, 0), and the second is twice as large. With radius 1
    // the first spans y from 0 to 2, the second from -1 to 3.
    putFloat(sphere, tag == 8 ? radius : radius * 2.0f);
    put32(out, tag);
    putSection(out, sphere);
  }
  return out;
}

// ---- the sample level -------------------------------------------------------------------------

void writeSampleLevel(const TempTree& tree) {
  // No tables/textureanimtable.txt is written on purpose: sampleOutput expects the message about
  // it.
  tree.write("tables/mipmaptable.txt", "quimble_body -2.5\nEndOfFileDoNotDelete\n");
  tree.write("tables/uvtable.txt", "water 0.1 0.0\n");

  // Besides ordinary entries this holds awkward ones. The object inside the VERSION 2 block has a
  // file on disk but no expected record, while ghost and nobody have no files and produce
  // messages.
  tree.write("levels/dreskflr/dreskflr.sum",
             "// Level summary: entries taken from the first summary\n"
             "\"character\" \"Quimble\"\n"
             "\"object\", \"crate\"\n"
             "\"rwbsp\" \"dreskflr_world\"\n"
             "\"character\" \"Zib\"\n"
             "VERSION 2\n"
             "\"object\" \"future_thing\"\n"
             "ENDVERSION 2\n"
             "\"collision_l\" \"zone1\"\n"
             "\"object\" \"ghost\"\n"
             "\"character\" \"nobody\"\n");
  // Repeats zib in another letter case, which sampleOutput answers with a warning. Lines end in CR
  // LF, unlike the first summary.
  tree.write("levels/dreskflr/dreskflr.su2",
             "\"character\" \"zib\"\r\n"
             "\"object\" \"lamp\"\r\n"
             "\"object\" \"abcdefghijklmnopqrstuvw\"\r\n"
             "\"collision_l\" \"zone2\"\r\n");
  tree.write("levels/dreskflr/coll/zone1.crb", zoneCollisionBytes(10.0f));
  tree.write("levels/dreskflr/coll/zone2.crb", zoneCollisionBytes(20.0f));

  tree.write("char/quimble/quimble.dff", clumpBytes(100, 1));
  tree.write("char/quimble/quimble.ceb", entityCollisionBytes(1.0f));
  // Covers the level qualifiers as seen from dreskflr: run (+dreskflr), idle (-sewers) and duck
  // (bare +) are expected in the package, swim (+sewers) and jump (-dreskflr) are excluded.
  // Missing has no file behind it.
  tree.write("char/quimble/anims/quimble.anm",
             "\"Walk\"\r\n"
             "\"Run\" +dreskflr\r\n"
             "\"Swim\" +sewers\r\n"
             "\"Jump\" -dreskflr\r\n"
             "\"Idle\" -sewers\r\n"
             "\"Duck\" +\r\n"
             "\"Missing\"\r\n");
  tree.write("char/quimble/anims/walk.ska", skaBytes(2));
  tree.write("char/quimble/anims/run.ska", skaBytes(3));
  tree.write("char/quimble/anims/swim.ska", skaBytes(2));
  tree.write("char/quimble/anims/jump.ska", skaBytes(2));
  // An empty animation still gets a record, of length 32 with no data.
  tree.write("char/quimble/anims/idle.ska", Bytes());
  tree.write("char/quimble/anims/duck.ska", skaBytes(4));
  tree.write("char/quimble/faceanim/quimble.fan", "\"Smile\" \"Blink\"\n");
  tree.write("char/quimble/faceanim/smile.dma", facialBytes(20, 3));
  tree.write("char/quimble/faceanim/blink.dma", facialBytes(0, 4));

  tree.write("char/zib/zib.dff", clumpBytes(50, 5));
  tree.write("char/zib/zib.ceb", entityCollisionBytes(2.0f));
  tree.write("char/zib/anims/zib.anm", "\"walk\"\n\"wave\" +dreskflr sewers\n");
  // Shares its name with quimble's walk but has 5 frames, 192 bytes against 84, so keeping the
  // wrong one would be noticed.
  tree.write("char/zib/anims/walk.ska", skaBytes(5));
  tree.write("char/zib/anims/wave.ska", skaBytes(2));

  tree.write("object/crate/crate.dff", clumpBytes(10, 6));
  tree.write("object/crate/crate.ceb", entityCollisionBytes(0.75f));
  tree.write("object/lamp/lamp.dff", clumpBytes(30, 7));
  tree.write("object/lamp/lamp.ceb", entityCollisionBytes(0.5f));
  tree.write("object/abcdefghijklmnopqrstuvw/abcdefghijklmnopqrstuvw.dff", clumpBytes(0, 8));
  tree.write("object/future_thing/future_thing.dff", clumpBytes(5, 9));
}

std::vector<Record> sampleRecords(const TempTree& tree) {
  struct Entry {
    std::uint32_t type;
    const char* name;
    const char* path;
  };
  // Order matters, since expectedWad derives offsets from it: tables, then first-summary entries,
  // then second-summary ones. zib stands after zone1, at its second-summary place. Entity
  // collision is listed for zib and lamp, but not for quimble or crate.
  const Entry entries[] = {
      {kTable, "mipmaptable.txt", "tables/mipmaptable.txt"},
      {kTable, "uvtable.txt", "tables/uvtable.txt"},
      {kCharacter, "quimble", "char/quimble/quimble.dff"},
      {kAnimation, "walk", "char/quimble/anims/walk.ska"},
      {kAnimation, "run", "char/quimble/anims/run.ska"},
      {kAnimation, "idle", "char/quimble/anims/idle.ska"},
      {kAnimation, "duck", "char/quimble/anims/duck.ska"},
      {kFacialAnim, "smile", "char/quimble/faceanim/smile.dma"},
      {kFacialAnim, "blink", "char/quimble/faceanim/blink.dma"},
      {kObject, "crate", "object/crate/crate.dff"},
      {kCollisionL, "zone1", "levels/dreskflr/coll/zone1.crb"},
      {kCharacter, "zib", "char/zib/zib.dff"},
      {kAnimation, "wave", "char/zib/anims/wave.ska"},
      {kCollision, "zib", "char/zib/zib.ceb"},
      {kObject, "lamp", "object/lamp/lamp.dff"},
      {kCollision, "lamp", "object/lamp/lamp.ceb"},
      {kObject, "abcdefghijklmnopqrstuvw", "object/abcdefghijklmnopqrstuvw/abcdefghijklmnopqrstuvw.dff"},
      {kCollisionL, "zone2", "levels/dreskflr/coll/zone2.crb"},
  };
  std::vector<Record> records;
  // The tree must already be filled: read gives empty data for an absent file, so a mistyped path
  // would pass silently as an empty record.
  for (const Entry& e : entries) records.push_back({e.type, e.name, tree.read(e.path)});
  return records;
}

std::string totalsText(const std::vector<Record>& records) {
  std::uint32_t anim = 0, facial = 0, entity = 0, dff = 0, level = 0;
  // Sums data bytes without the 32-byte record headers; tables fall to the default and are left
  // out. For the sample, animation is 84 + 120 + 0 + 156 + 84 = 444 and level collision 2 * 172 =
  // 344.
  for (const Record& r : records) {
    const std::uint32_t n = static_cast<std::uint32_t>(r.data.size());
    switch (r.type) {
      case kAnimation: anim += n; break;
      case kFacialAnim: facial += n; break;
      case kCollision: entity += n; break;
      case kCharacter:
      case kObject: dff += n; break;
      case kCollisionL: level += n; break;
      default: break;
    }
  }
  char totals[512];
  std::snprintf(totals, sizeof totals,
                "Total Animation bytes        = %u\n"
                "Total Facial Animation bytes = %u\n"
                "Total Entity Collision bytes = %u\n"
                "Total Dff bytes              = %u\n"
                "Total Level collision bytes  = %u\n",
                anim, facial, entity, dff, level);
  return totals;
}

std::string sampleOutput(const std::vector<Record>& records) {
  // The messages are compared as one text, so their order counts. The duplicate walk.ska line
  // comes last, ahead of the totals computed from the records passed in.
  return std::string(
             "Unable to find/open tables/textureanimtable.txt\n"
             "Excluding swim anim\n"
             "Excluding jump anim\n"
             "Warning - Unable to open/find char/quimble/anims/missing.ska\n"
             "Warning! Both summary files contain zib\n"
             "Unable to find/open object/ghost/ghost.dff\n"
             "Unable to find/open char/nobody/nobody.dff\n"
             "Not adding duplicate  walk.ska files.\n") +
         totalsText(records);
}

}  // namespace wadfix
