// Writes the sources of the bundled demo level "dreskflr" (summaries, tables,
// a character with animations and a facial animation, objects, entity and
// zone collision files, the models' and zones' textures, the zones' visible
// worlds and the front end's, HUD's and splash screens' texture
// dictionaries), of the two bonus games' levels "crigwick" and "wumpel",
// of level 3 "pgarage" and the version file date.inf, under a data folder:
//
//   make_demo_level <data folder> [<variants folder>]
//                                      (the committed ones: data/demo and
//                                      data/variants)
//
// With a variants folder it also writes there, below <variant>/, the files
// whose form differs in a variant build (the overlays the variant programs
// read before the data folder).
//
// The model and facial-animation files use the graphics kit's chunk framing
// (docs/rw-chunks.md); skeletal animations and collision files are in the
// game's own binary forms. Last it builds each level's package
// levels/<level>/<level>.wad from those sources with the level-package
// builder itself, so the bundled data holds what the game reads in every
// build form (the release form has no builder). Run it again after changing
// what the demo holds.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AIDatabaseWriter.h"
#include "CollisionWriter.h"
#include "DemoCharacters.h"
#include "DemoLevelFiles.h"
#include "DemoOlderLevelFiles.h"
#include "DemoEarlyPackageAssets.h"
#include "DemoEarlyParticleAssets.h"
#include "DemoOlderCollisionFiles.h"
#include "DemoObjectAssets.h"
#include "DemoOlderEditorAssets.h"
#include "DemoOlderFontAssets.h"
#include "DemoOlderFrontEndAssets.h"
#include "DemoOlderPictureAssets.h"
#include "DemoParticleAssets.h"
#include "DemoRenderAssets.h"
#include "WadFixture.h"
#include "WadsmithMain.h"

namespace {

bool writeFile(const std::string& root, const std::string& relative, const wadfix::Bytes& data) {
  for (size_t at = 0; at < relative.size(); ++at) {
    if (relative[at] == '/') mkdir((root + "/" + relative.substr(0, at)).c_str(), 0755);
  }
  std::FILE* file = std::fopen((root + "/" + relative).c_str(), "wb");
  if (!file) return false;
  const bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
  return std::fclose(file) == 0 && ok;
}

bool writeText(const std::string& root, const std::string& relative, const std::string& text) {
  return writeFile(root, relative, wadfix::textBytes(text));
}

bool writeBytes(const std::string& root, const std::string& relative, const collwriter::Bytes& data) {
  return writeFile(root, relative, wadfix::Bytes(data.begin(), data.end()));
}

// Writes a table container (the AI or the dialogue database); what names it
// in the message when its rows do not fit their tables.
bool writeDatabase(const std::string& root, const std::string& relative, const aiwriter::Database& db,
                   const char* what) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!db.write(&bytes, &error)) {
    std::fprintf(stderr, "make_demo_level: %s: %s\n", what, error.c_str());
    return false;
  }
  return writeFile(root, relative, wadfix::Bytes(bytes.begin(), bytes.end()));
}

// Builds levels/<level>/<level>.wad under root with the builder, which
// works relative to the current folder; its report goes to stdout.
bool buildPackage(const std::string& root, const char* level) {
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(root.c_str()) != 0) return false;
  char program[] = "wadsmith";
  char name[64];
  std::snprintf(name, sizeof name, "%s", level);
  char* args[] = {program, name, nullptr};
  const int status = wadsmithMain(2, args);
  const bool back = chdir(previous) == 0;
  if (status != 0) std::fprintf(stderr, "make_demo_level: the package of %s did not build\n", level);
  return status == 0 && back;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <data folder> [<variants folder>]\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  // The variants' overlay files (data/variants/<variant>/), when a folder
  // for them is given.
  const std::string variants = argc == 3 ? argv[2] : std::string();
  mkdir(root.c_str(), 0755);
  bool ok = true;
  if (argc == 3) {
    mkdir(variants.c_str(), 0755);
    // The older builds' level files (pushable objects with the entity-
    // collision bit).
    for (const auto& file : demoolder::levelFiles()) ok &= writeText(variants, file.first, file.second);
    // The oldest build's entity collision files (no properties, no trigger).
    for (const auto& file : demoolder::earlyCollisionFiles()) ok &= writeBytes(variants, file.first, file.second);
    // The oldest build's level summary (no package file in that build).
    for (const auto& file : demoolder::earlyPackageFiles()) ok &= writeText(variants, file.first, file.second);
    // The oldest build's fountain model.
    for (const auto& file : demoolder::earlyParticleFiles()) ok &= writeBytes(variants, file.first, file.second);
    // The older builds' camera settings and particle editor files.
    for (const char* variant : {"early", "old"}) {
      mkdir((variants + "/" + variant).c_str(), 0755);
      for (const auto& file : demoolder::editorFiles(variant))
        ok &= writeFile(variants + "/" + variant, file.first, wadfix::Bytes(file.second.begin(), file.second.end()));
    }
    // The AI and dialogue tables in the old build's layout and codes.
    ok &= writeDatabase(variants + "/old", "levels/dreskflr/dreskflr.ai", aiwriter::demoDreskflrOlder(),
                        "the old build's AI tables");
    ok &= writeDatabase(variants + "/old", "levels/dreskflr/dreskflr.dlg", aiwriter::demoDreskflrDialogueOlder(),
                        "the old build's dialogue tables");
    // The AI tables in the oldest build's layout and function codes (its
    // dialogue tables are the reference ones).
    ok &= writeDatabase(variants + "/early", "levels/dreskflr/dreskflr.ai", aiwriter::demoDreskflrEarly(),
                        "the oldest build's AI tables");
  }
  ok &= writeText(root, "tables/mipmaptable.txt", demoassets::kMipmapTable);
  ok &= writeText(root, "tables/textureanimtable.txt", "EndOfFileDoNotDelete\n");
  ok &= writeText(root, "tables/uvtable.txt", "EndOfFileDoNotDelete\n");

  std::string summary =
      "// The demo level: entries without entity collision.\n"
      "\"collision_l\" \"dreskflr_z1\"\n"
      "\"collision_l\" \"dreskflr_z2\"\n"
      "\"collision_l\" \"dreskflr_z3\"\n"
      "\"object\" \"cl_ball\"\n"
      "\"object\" \"crateparts\"\n";
  for (const std::string& model : demoassets::kObjectModels) summary += "\"object\" \"" + model + "\"\n";
  summary +=
      "\"character\" \"torvo\"\n"
      "\"character\" \"torvoshadow\"\n"
      "\"character\" \"nubo\"\n"
      "\"character\" \"nuboshadow\"\n"
      "\"character\" \"defaultshadow\"\n";
  ok &= writeText(root, "levels/dreskflr/dreskflr.sum", summary);
  ok &= writeText(root, "levels/dreskflr/dreskflr.su2",
                  "// Entries whose entity collision files go into the package.\n"
                  "\"character\" \"quimble\"\n"
                  "\"object\" \"crate\"\n"
                  "\"object\" \"lamp\"\n");
  ok &= writeText(root, "levels/dreskflr/dreskflr.lvl", demolevel::kLevelFile);
  ok &= writeText(root, "levels/dreskflr/dreskflr.lv2", demolevel::kLevelFile2);
  ok &= writeBytes(root, "levels/dreskflr/coll/dreskflr_z1.crb", collwriter::binary(collwriter::demoHall()));
  ok &= writeBytes(root, "levels/dreskflr/coll/dreskflr_z2.crb", collwriter::binary(collwriter::demoOffice()));
  ok &= writeBytes(root, "levels/dreskflr/coll/dreskflr_z3.crb", collwriter::binary(collwriter::demoStoreroom()));
  // The level's AI tables and its conversations.
  ok &= writeDatabase(root, "levels/dreskflr/dreskflr.ai", aiwriter::demoDreskflr(), "the AI tables");
  ok &= writeDatabase(root, "levels/dreskflr/dreskflr.dlg", aiwriter::demoDreskflrDialogue(),
                      "the dialogue tables");
  // The two bonus games' levels: one zone each, the player's model.
  const struct {
    const char* level;
    const char* file;
    collwriter::Zone zone;
  } bonusLevels[] = {{"crigwick", demolevel::kCrigwickFile, collwriter::demoArena()},
                     {"wumpel", demolevel::kWumpelFile, collwriter::demoPit()}};
  for (const auto& bonus : bonusLevels) {
    const std::string folder = std::string("levels/") + bonus.level + "/" + bonus.level;
    ok &= writeText(root, folder + ".sum",
                    std::string("// The bonus level's zone collision.\n\"collision_l\" \"") + bonus.level + "_z1\"\n");
    ok &= writeText(root, folder + ".su2", "// The player's model with its entity collision.\n\"character\" \"quimble\"\n");
    ok &= writeText(root, folder + ".lvl", bonus.file);
    ok &= writeBytes(root, std::string("levels/") + bonus.level + "/coll/" + bonus.level + "_z1.crb",
                     collwriter::binary(bonus.zone));
  }

  // Level 3, the garage: one zone, torvo and his shadow; no entity
  // collision (no second summary) and no AI or dialogue tables: the game
  // falls back on level 1's.
  ok &= writeText(root, "levels/pgarage/pgarage.sum",
                  "// The garage's zone collision and torvo.\n"
                  "\"collision_l\" \"pgarage_z1\"\n"
                  "\"character\" \"torvo\"\n"
                  "\"character\" \"torvoshadow\"\n"
                  "\"character\" \"defaultshadow\"\n");
  ok &= writeText(root, "levels/pgarage/pgarage.lvl", demolevel::kPgarageFile);
  ok &= writeBytes(root, "levels/pgarage/coll/pgarage_z1.crb", collwriter::binary(collwriter::demoGarage()));
  // The build's version text (a date MMDDYY and a version letter).
  ok &= writeText(root, "date.inf", "121926a");

  ok &= writeBytes(root, "char/quimble/quimble.ceb", collwriter::binary(collwriter::demoQuimble()));
  ok &= writeText(root, "char/quimble/anims/quimble.anm",
                  "\"idle\"\n"
                  "\"walk\"\n"
                  "\"swim\" +sewers\n");
  ok &= writeFile(root, "char/quimble/anims/idle.ska", wadfix::skaBytes(2));
  ok &= writeFile(root, "char/quimble/anims/walk.ska", wadfix::skaBytes(4));
  ok &= writeFile(root, "char/quimble/anims/swim.ska", wadfix::skaBytes(3));
  ok &= writeText(root, "char/quimble/faceanim/quimble.fan", "\"blink\"\n");

  ok &= writeBytes(root, "object/crate/crate.ceb", collwriter::binary(collwriter::demoCrate()));
  ok &= writeBytes(root, "object/lamp/lamp.ceb", collwriter::binary(collwriter::demoLamp()));
  // Models, textures, the facial animation, zone worlds and dictionaries.
  for (const auto& file : demoassets::files())
    ok &= writeFile(root, file.first, wadfix::Bytes(file.second.begin(), file.second.end()));
  // The animated and scripted objects, the water's texture, the panels.
  for (const auto& file : demoassets::objectFiles())
    ok &= writeFile(root, file.first, wadfix::Bytes(file.second.begin(), file.second.end()));
  // The characters: models, skin animations, the facial waveform.
  for (const auto& file : democharacters::files())
    ok &= writeFile(root, file.first, wadfix::Bytes(file.second.begin(), file.second.end()));
  // Particle textures and the crate in parts.
  for (const auto& file : demoparticles::files())
    ok &= writeFile(root, file.first, wadfix::Bytes(file.second.begin(), file.second.end()));
  if (!variants.empty()) {
    kitbytes::Bytes referenceBase;
    for (const auto& file : demoassets::files())
      if (file.first == "QUIMBLES.BSE") referenceBase = file.second;
    for (const auto& file : demoolder::overlayFiles(referenceBase))
      ok &= writeFile(variants, file.first, wadfix::Bytes(file.second.begin(), file.second.end()));
    for (const auto& file : demoolder::frontEndFiles())
      ok &= writeFile(variants, file.first, wadfix::Bytes(file.second.begin(), file.second.end()));
    for (const auto& file : demoolder::pictureFiles())
      ok &= writeFile(variants, file.first, wadfix::Bytes(file.second.begin(), file.second.end()));
    std::vector<std::pair<std::string, std::vector<unsigned char>>> demoFiles;
    for (const auto& file : demoassets::files()) demoFiles.push_back({file.first, {file.second.begin(), file.second.end()}});
    for (const auto& file : demoassets::objectFiles())
      demoFiles.push_back({file.first, {file.second.begin(), file.second.end()}});
    for (const auto& file : demoolder::earlyTextureFiles(demoFiles))
      ok &= writeFile(variants, file.first, wadfix::Bytes(file.second.begin(), file.second.end()));
  }
  if (!ok) {
    std::fprintf(stderr, "make_demo_level: cannot write under %s\n", root.c_str());
    return 1;
  }
  return buildPackage(root, "dreskflr") && buildPackage(root, "crigwick") && buildPackage(root, "wumpel") &&
                 buildPackage(root, "pgarage")
             ? 0
             : 1;
}
