// The bundled demo data is what its generator writes: the generator is run
// into fresh folders and every file it writes must equal the committed one
// byte for byte (data/demo, and the variants' overlays in data/variants).
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WadFixture.h"
#include "gtest/gtest.h"

namespace {

// Every file under root, as paths relative to it.
void listFiles(const std::string& root, const std::string& relative, std::vector<std::string>& out) {
  DIR* dir = opendir((root + "/" + relative).c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = relative.empty() ? name : relative + "/" + name;
    struct stat info;
    if (stat((root + "/" + path).c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      listFiles(root, path, out);
    } else {
      out.push_back(path);
    }
  }
  closedir(dir);
}

// Every file the generator wrote under `tree` equals the one of the same
// path under `committedRoot`.
void expectCommitted(const wadfix::TempTree& tree, const std::string& committedRoot) {
  std::vector<std::string> written;
  listFiles(tree.root(), "", written);
  ASSERT_FALSE(written.empty());
  for (const std::string& path : written) {
    SCOPED_TRACE(path);
    const std::string committed = committedRoot + "/" + path;
    struct stat info;
    ASSERT_EQ(stat(committed.c_str(), &info), 0) << "not in " << committedRoot;
    const wadfix::Bytes generated = tree.read(path);
    wadfix::Bytes stored(static_cast<size_t>(info.st_size));
    std::FILE* file = std::fopen(committed.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const size_t read = stored.empty() ? 0 : std::fread(stored.data(), 1, stored.size(), file);
    std::fclose(file);
    EXPECT_EQ(read, stored.size());
    EXPECT_TRUE(generated == stored) << "differs from " << committedRoot;
  }
}

TEST(DemoData, TheGeneratorReproducesTheCommittedFiles) {
  wadfix::TempTree tree, variants;
  const std::string command =
      std::string("'") + MAKE_DEMO_LEVEL_PROGRAM + "' '" + tree.root() + "' '" + variants.root() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  expectCommitted(tree, QUIMBLES_DEMO_DATA);
  // The variants' overlays: data/variants, every committed file of which
  // the generator writes.
  expectCommitted(variants, std::string(QUIMBLES_DEMO_DATA) + "/../variants");
  std::vector<std::string> committed;
  listFiles(std::string(QUIMBLES_DEMO_DATA) + "/../variants", "", committed);
  for (const std::string& path : committed) {
    if (path == "README.md") continue;
    struct stat info;
    EXPECT_EQ(stat((variants.root() + "/" + path).c_str(), &info), 0) << path << " is committed but not generated";
  }
}

// The lines of a committed text file.
std::vector<std::string> linesOf(const std::string& path) {
  std::vector<std::string> lines;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return lines;
  std::string line;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  std::fclose(file);
  return lines;
}

// The 4-byte little-endian words of a committed binary file.
std::vector<uint32_t> wordsOf(const std::string& path) {
  std::vector<uint32_t> words;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return words;
  unsigned char b[4];
  while (std::fread(b, 1, 4, file) == 4)
    words.push_back(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
  std::fclose(file);
  return words;
}

// The oldest build's entity collision files are the demo's without the
// properties entries (tag 601 and its bits: 2 words, also off the counts of
// the sections round them) and without the trigger sphere (tag 11, the
// section count, POS with three floats and RADIUS with one: 8 words, the
// last of the file).
TEST(DemoData, TheOldestBuildsEntityCollisionFilesHaveNoPropertiesNorTrigger) {
  const std::string early = std::string(QUIMBLES_DEMO_DATA) + "/../variants/early/";
  const struct {
    const char* file;
    size_t properties;  // entries cut
    bool trigger;
  } files[] = {
      {"char/quimble/quimble.ceb", 0, true},
      {"object/crate/crate.ceb", 1, false},
      {"object/lamp/lamp.ceb", 1, true},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const std::vector<uint32_t> demo = wordsOf(std::string(QUIMBLES_DEMO_DATA) + "/" + f.file);
    const std::vector<uint32_t> older = wordsOf(early + f.file);
    ASSERT_FALSE(demo.empty());
    EXPECT_EQ(older.size(), demo.size() - 2 * f.properties - (f.trigger ? 8 : 0));
    size_t cut = 0;
    for (size_t i = 0; i < demo.size(); ++i) cut += demo[i] == 601 ? 1 : 0;
    EXPECT_EQ(cut, f.properties);
    for (uint32_t w : older) EXPECT_NE(w, 601u);
    if (f.trigger) {
      EXPECT_EQ(demo[demo.size() - 8], 11u);
      EXPECT_EQ(demo[demo.size() - 7], 24u);  // the trigger's section: 6 words
    }
    if (f.properties == 0) {
      // Nothing else changed: the demo's file up to its trigger.
      EXPECT_TRUE(std::equal(older.begin(), older.end(), demo.begin()));
    }
  }
}

// The older builds' level files are the demo's with the entity-collision
// bit (0x400) added to the crates' properties and crate01's box (the
// oldest build's also with its talking characters, its fountains and its
// spelling of the point-direction emitter), and nothing else changed: the
// lines that differ, each with the value worked by hand.
TEST(DemoData, TheOlderBuildsLevelFilesGiveTheCratesTheEntityCollisionBit) {
  struct Change {
    std::string from, to;
  };
  const std::string variants = std::string(QUIMBLES_DEMO_DATA) + "/../variants/";
  const struct {
    const char* file;
    std::vector<Change> changes;
  } files[] = {
      {"levels/dreskflr/dreskflr.lvl",
       {{"          PROPERTIES 4136", "          PROPERTIES 5160"},   // crate01
        {"          PROPERTIES 8200", "          PROPERTIES 9224"},   // crate03
        {"          PROPERTIES 24584", "          PROPERTIES 25608"},  // crate04
        {"            OBJECT { NAME \"crate_alcove\" RESOURCE \"crate\" POSITION -800.0 0.0 800.0 PROPERTIES 8 }",
         "            OBJECT { NAME \"crate_alcove\" RESOURCE \"crate\" POSITION -800.0 0.0 800.0 PROPERTIES 1032 }"},
        {"            OBJECT { NAME \"crate_store\" RESOURCE \"crate\" POSITION -1500.0 0.0 100.0 PROPERTIES 8 }",
         "            OBJECT { NAME \"crate_store\" RESOURCE \"crate\" POSITION -1500.0 0.0 100.0 PROPERTIES 1032 }"}}},
      {"levels/dreskflr/dreskflr.lv2",
       {{"        OBJECT { NAME \"crate02\" RESOURCE \"crate\" POSITION -100.0 0.0 -500.0 PROPERTIES 8 }",
         "        OBJECT { NAME \"crate02\" RESOURCE \"crate\" POSITION -100.0 0.0 -500.0 PROPERTIES 1032 }"},
        {"        OBJECT { NAME \"crate_office\" RESOURCE \"crate\" POSITION 1600.0 50.0 200.0 PROPERTIES 8 }",
         "        OBJECT { NAME \"crate_office\" RESOURCE \"crate\" POSITION 1600.0 50.0 200.0 PROPERTIES 1032 }"}}},
  };
  for (const char* variant : {"early", "old"}) {
    for (const auto& f : files) {
      SCOPED_TRACE(std::string(variant) + "/" + f.file);
      const std::vector<std::string> demo = linesOf(std::string(QUIMBLES_DEMO_DATA) + "/" + f.file);
      std::vector<std::string> older = linesOf(variants + variant + "/" + f.file);
      if (std::string(variant) == "old" && std::string(f.file).find(".lv2") != std::string::npos) {
        // The old build's second pass also places the camera test
        // switches' two cameras at the head of the hall's entity list: 21
        // lines from "PEGGEDCAMERA" to the rail camera's closing brace.
        size_t at = 0;
        while (at < older.size() && older[at] != "        PEGGEDCAMERA") ++at;
        ASSERT_LT(at + 21, older.size());
        EXPECT_EQ(older[at - 2], "      ENTITYLIST");
        EXPECT_EQ(older[at + 2], "          NAME \"PCamera1\"");
        EXPECT_EQ(older[at + 10], "          NAME \"RCamera1\"");
        EXPECT_EQ(older[at + 20], "        }");
        older.erase(older.begin() + static_cast<long>(at), older.begin() + static_cast<long>(at + 21));
      }
      if (std::string(f.file).find(".lvl") != std::string::npos) {
        // crate01 carries its model's box (x and z -50 to 50, y 0 to 100) as
        // its volume, on the line after its properties: the older builds
        // give a first-pass object no volume from the package.
        size_t at = 0;
        while (at < older.size() && older[at] != "          NAME \"crate01\"") ++at;
        ASSERT_LT(at + 4, older.size());
        EXPECT_EQ(older[at + 3], "          PROPERTIES 5160");
        EXPECT_EQ(older[at + 4], "          COLLISIONDATA { CAABBOX { MIN -50 0 -50 MAX 50 100 50 } }");
        EXPECT_EQ(older[at + 5], "        }");
        older.erase(older.begin() + static_cast<long>(at + 4));
      }
      if (std::string(variant) == "early" && std::string(f.file).find(".lvl") != std::string::npos) {
        // The oldest build's first pass also places the eleven talking
        // characters before "quimble01": nubo's clones in a row at z -950,
        // 95 apart from x -875, facing +z, 8 lines each.
        const struct {
          const char* name;
          const char* position;
        } talkers[] = {{"zib1", "-875.0"},   {"Gostelmere", "-780.0"}, {"nubo1", "-685.0"},
                       {"female01", "-590.0"}, {"marnop", "-495.0"},   {"male01", "-400.0"},
                       {"male02", "-305.0"},   {"muscle", "-210.0"},   {"wimbrus", "-115.0"},
                       {"vorp", "-20.0"},      {"selvra", "75.0"}};
        size_t at = 0;
        while (at < older.size() && older[at] != "          NAME \"zib1\"") ++at;
        ASSERT_GE(at, 2u);
        at -= 2;
        ASSERT_LE(at + 88 + 3, older.size());
        for (size_t i = 0; i < 11; ++i) {
          const size_t row = at + 8 * i;
          EXPECT_EQ(older[row], "        CHARACTER");
          EXPECT_EQ(older[row + 1], "        {");
          EXPECT_EQ(older[row + 2], std::string("          NAME \"") + talkers[i].name + "\"");
          EXPECT_EQ(older[row + 3], "          RESOURCE \"nubo\"");
          EXPECT_EQ(older[row + 4], std::string("          POSITION ") + talkers[i].position + " 56.97614 -950.0");
          EXPECT_EQ(older[row + 5], "          DIRECTION 0.0 0.0 1.0");
          EXPECT_EQ(older[row + 6], "          PROPERTIES 40");
          EXPECT_EQ(older[row + 7], "        }");
        }
        EXPECT_EQ(older[at + 88 + 2], "          NAME \"quimble01\"");
        older.erase(older.begin() + static_cast<long>(at), older.begin() + static_cast<long>(at + 88));
      }
      if (std::string(variant) == "early" && std::string(f.file).find(".lvl") != std::string::npos) {
        // The oldest build's first pass also places the two fountains of
        // the particle model "fountain" before "coin01": 16 lines.
        const char* const fountains[] = {
            "        // Two kit-drawn fountains of one model (the oldest build reads",
            "        // and drops the IMAGE).",
            "        RWPARTICLESYSTEM",
            "        {",
            "          NAME \"fountain01\"",
            "          POSITION -640.0 0.0 -380.0",
            "          PROPERTIES 8",
            "          RESOURCE \"fountain\"",
            "          IMAGE \"fountain_glow\"",
            "        }",
            "        RWPARTICLESYSTEM",
            "        {",
            "          NAME \"fountain02\"",
            "          POSITION -160.0 0.0 -450.0",
            "          PROPERTIES 8",
            "          RESOURCE \"fountain\"",
            "        }",
        };
        const size_t count = sizeof(fountains) / sizeof(fountains[0]);
        size_t at = 0;
        while (at < older.size() && older[at] != fountains[0]) ++at;
        ASSERT_LE(at + count + 1, older.size());
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(older[at + i], fountains[i]);
        EXPECT_EQ(older[at + count].rfind("        OBJECT { NAME \"coin01\"", 0), 0u);
        older.erase(older.begin() + static_cast<long>(at), older.begin() + static_cast<long>(at + count));
      }
      ASSERT_FALSE(demo.empty());
      ASSERT_EQ(older.size(), demo.size());
      std::vector<Change> changes;
      for (size_t i = 0; i < demo.size(); ++i)
        if (demo[i] != older[i]) changes.push_back({demo[i], older[i]});
      if (std::string(variant) == "early") {
        // And it spells the point-direction emitter's direction and cone
        // DIR and ANGLE: these lines, in this order, and no other.
        const std::vector<Change> spelt =
            std::string(f.file).find(".lvl") != std::string::npos
                ? std::vector<Change>{
                      {"          EMITTERPOINTDIR { POSITION 940 190 60 DIRECTION -1 0.3 0 CONEANGLE 40 }",
                       "          EMITTERPOINTDIR { POSITION 940 190 60 DIR -1 0.3 0 ANGLE 40 }"},
                      {"          EMITTERPOINTDIR { POSITION 700 110 700 DIRECTION 0 1 0 CONEANGLE 60 }",
                       "          EMITTERPOINTDIR { POSITION 700 110 700 DIR 0 1 0 ANGLE 60 }"},
                      {"          EMITTERPOINTDIR { DIRECTION 0 1 0 CONEANGLE 70 }",
                       "          EMITTERPOINTDIR { DIR 0 1 0 ANGLE 70 }"},
                      {"            EMITTERPOINTDIR { DIRECTION 0 1 0 CONEANGLE 45 }",
                       "            EMITTERPOINTDIR { DIR 0 1 0 ANGLE 45 }"}}
                : std::vector<Change>{{"          EMITTERPOINTDIR { DIRECTION 0 1 0 CONEANGLE 70 }",
                                       "          EMITTERPOINTDIR { DIR 0 1 0 ANGLE 70 }"}};
        std::vector<Change> rest;
        size_t next = 0;
        for (const Change& c : changes) {
          if (next < spelt.size() && c.from == spelt[next].from && c.to == spelt[next].to)
            ++next;
          else
            rest.push_back(c);
        }
        EXPECT_EQ(next, spelt.size());
        changes = rest;
      }
      ASSERT_EQ(changes.size(), f.changes.size());
      for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].from, f.changes[i].from);
        EXPECT_EQ(changes[i].to, f.changes[i].to);
      }
    }
  }
}

// The variants' overlay files (data/variants/<variant>/) are what the
// generator writes when it is given a folder for them.
TEST(DemoData, TheGeneratorReproducesTheVariantsOverlays) {
  wadfix::TempTree demo;
  wadfix::TempTree variants;
  const std::string command =
      std::string("'") + MAKE_DEMO_LEVEL_PROGRAM + "' '" + demo.root() + "' '" + variants.root() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> written;
  listFiles(variants.root(), "", written);
  ASSERT_FALSE(written.empty());
  for (const std::string& path : written) {
    SCOPED_TRACE(path);
    const std::string committed = std::string(QUIMBLES_VARIANTS_DATA) + "/" + path;
    struct stat info;
    ASSERT_EQ(stat(committed.c_str(), &info), 0) << "not in data/variants";
    const wadfix::Bytes generated = variants.read(path);
    wadfix::Bytes stored(static_cast<size_t>(info.st_size));
    std::FILE* file = std::fopen(committed.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const size_t read = stored.empty() ? 0 : std::fread(stored.data(), 1, stored.size(), file);
    std::fclose(file);
    EXPECT_EQ(read, stored.size());
    EXPECT_TRUE(generated == stored) << "differs from data/variants";
  }
}

// date.inf, which start-up copies over the 7-character placeholder of the
// debug menu's version text: a date MMDDYY and a version letter, nothing
// more (no line end).
// The older builds' front-end pictures and the pause title, as the
// backgrounds read them from the overlays: RGBA PNGs of 256 x 128 in one
// IDAT of stored blocks (128 rows of 1 + 1,024 bytes = 131,200; three
// blocks, of 65,535, 65,535 and 130, 5 bytes of head each, plus the zlib
// head and check: an IDAT of 131,221, so 8 + 25 + 131,233 + 12 = 131,278
// bytes), and a clump of
// five atomics (the letters of "PAUSE") on six frames (a root and one a
// letter).
TEST(DemoData, TheOlderBuildsPicturesAndPauseTitleHaveTheirHeads) {
  const std::string variants = std::string(QUIMBLES_DEMO_DATA) + "/../variants/";
  auto read = [](const std::string& path) {
    wadfix::Bytes bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
      int c;
      while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
      std::fclose(file);
    }
    return bytes;
  };
  auto be32 = [](const wadfix::Bytes& b, size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
  };
  auto le32 = [](const wadfix::Bytes& b, size_t at) {
    return static_cast<std::uint32_t>(b[at + 3]) << 24 | static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 1]) << 8 | b[at];
  };
  for (const char* picture : {"old/textures/Monitor.png", "early/textures/MainMenu.png"}) {
    SCOPED_TRACE(picture);
    const wadfix::Bytes png = read(variants + picture);
    ASSERT_EQ(png.size(), 131278u);
    const wadfix::Bytes signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    EXPECT_EQ(be32(png, 8), 13u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(be32(png, 16), 256u);
    EXPECT_EQ(be32(png, 20), 128u);
    EXPECT_EQ(png[24], 8);  // bits a sample
    EXPECT_EQ(png[25], 6);  // RGBA
    EXPECT_EQ(be32(png, 33), 131221u);
    EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
    EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
  }
  // Each build reads its own picture only: the old build's monitor, the
  // oldest build's menu panel.
  EXPECT_TRUE(read(variants + "early/textures/Monitor.png").empty());
  EXPECT_TRUE(read(variants + "old/textures/MainMenu.png").empty());
  for (const char* variant : {"old", "early"}) {
    SCOPED_TRACE(variant);
    const wadfix::Bytes model = read(variants + variant + "/fonts/xtra/PauseTtl.dff");
    ASSERT_GT(model.size(), 72u);
    EXPECT_EQ(le32(model, 0), 0x10u);  // clump
    EXPECT_EQ(le32(model, 4), model.size() - 12);
    EXPECT_EQ(le32(model, 12), 0x01u);  // its counts
    EXPECT_EQ(le32(model, 16), 12u);
    EXPECT_EQ(le32(model, 24), 5u);  // atomics
    EXPECT_EQ(le32(model, 28), 0u);  // lights
    EXPECT_EQ(le32(model, 32), 0u);  // cameras
    EXPECT_EQ(le32(model, 36), 0x0Eu);  // frame list
    EXPECT_EQ(le32(model, 60), 6u);     // frames
  }
}

// The oldest build's fountain model (object/fountain/fountain.dff), read by
// hand: a clump (12 bytes of head) of its counts (24), a frame list of a
// root and one frame an atomic (12 + 12 + 4 + 3 x 52 = 184), a geometry
// list of two geometries without vertices, each with one untextured
// material (12 + 16 + 2 x 96 = 220), then the two atomics (124 each: head,
// struct of 24, the particles chunk of 12 + 12 + 64): 688 bytes. The first
// atomic's settings start at 440 + 60 = 500, the second's at 624.
TEST(DemoData, TheOldestBuildsFountainModelHoldsTwoParticleAtomics) {
  wadfix::Bytes model;
  if (std::FILE* file = std::fopen((std::string(QUIMBLES_VARIANTS_DATA) + "/early/object/fountain/fountain.dff").c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(file)) != EOF) model.push_back(static_cast<std::uint8_t>(c));
    std::fclose(file);
  }
  ASSERT_EQ(model.size(), 688u);
  auto le32 = [&](size_t at) {
    return static_cast<std::uint32_t>(model[at + 3]) << 24 | static_cast<std::uint32_t>(model[at + 2]) << 16 |
           static_cast<std::uint32_t>(model[at + 1]) << 8 | model[at];
  };
  auto f32 = [&](size_t at) {
    const std::uint32_t bits = le32(at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  };
  EXPECT_EQ(le32(0), 0x10u);
  EXPECT_EQ(le32(4), 676u);
  EXPECT_EQ(le32(24), 2u);  // atomics
  EXPECT_EQ(le32(36), 0x0Eu);
  EXPECT_EQ(le32(60), 3u);  // frames
  EXPECT_EQ(le32(220), 0x1Au);
  EXPECT_EQ(le32(244), 2u);  // geometries
  const struct {
    size_t atomic;
    std::uint32_t count, frame;
    float angle, minSpeed, maxSpeed, flight;
  } atomics[] = {{440, 60, 1, 8.0f, 260.0f, 300.0f, 2.0f}, {564, 45, 2, 40.0f, 120.0f, 160.0f, 1.5f}};
  for (const auto& a : atomics) {
    SCOPED_TRACE(a.count);
    EXPECT_EQ(le32(a.atomic), 0x14u);
    EXPECT_EQ(le32(a.atomic + 4), 112u);
    EXPECT_EQ(le32(a.atomic + 24), a.frame);
    EXPECT_EQ(le32(a.atomic + 32), 5u);
    EXPECT_EQ(le32(a.atomic + 36), 0x118u);
    const size_t settings = a.atomic + 60;
    EXPECT_EQ(le32(settings), a.count);
    EXPECT_EQ(f32(settings + 4), a.angle);
    EXPECT_EQ(f32(settings + 28), a.minSpeed);
    EXPECT_EQ(f32(settings + 32), a.maxSpeed);
    EXPECT_EQ(f32(settings + 40), a.flight);
    EXPECT_EQ(f32(settings + 56), -280.0f);  // the force's y
  }
}

TEST(DemoData, TheVersionFileIsADateAndALetterInSevenBytes) {
  std::FILE* file = std::fopen((std::string(QUIMBLES_DEMO_DATA) + "/date.inf").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char text[16] = {};
  const size_t read = std::fread(text, 1, sizeof text, file);
  std::fclose(file);
  ASSERT_EQ(read, 7u);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << i;
  const int month = (text[0] - '0') * 10 + (text[1] - '0');
  const int day = (text[2] - '0') * 10 + (text[3] - '0');
  EXPECT_TRUE(month >= 1 && month <= 12) << month;
  EXPECT_TRUE(day >= 1 && day <= 31) << day;
  EXPECT_TRUE(text[6] >= 'a' && text[6] <= 'z') << text[6];
}

}  // namespace
