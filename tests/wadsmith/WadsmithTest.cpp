// The level-package builder: the package of a fixture level byte for byte
// and against every invariant of the format, its messages and totals, the
// program's command line, the refusals, the work-buffer assertion and the
// graphics kit's start-up.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "HostFault.h"
#include "HostTrace.h"
#include "ImageTGA.h"
#include "RWWrapper.h"
#include "WadFixture.h"
#include "WadsmithMain.h"
#include "WinApi.h"
#include "WinHost.h"
#include "ZString.h"
#include "gtest/gtest.h"
#include "rwcore.h"

using wadfix::Bytes;
using wadfix::Record;
using wadfix::TempTree;
using wadfix::WorkingDirectory;

namespace {

struct BuildResult {
  bool built;
  std::string out;
};

// Builds one level in the tree, in this process, the way the program does.
BuildResult buildLevel(const TempTree& tree, const char* level) {
  WorkingDirectory cwd(tree.root());
  RWWrapper wrapper;
  EXPECT_TRUE(wrapper.startRenderWare());
  ZGString name(level);
  testing::internal::CaptureStdout();
  const bool built = wrapper.buildWad(name);
  std::fflush(stdout);
  BuildResult result{built, testing::internal::GetCapturedStdout()};
  wrapper.stopRenderWare();
  return result;
}

struct RunResult {
  int status = -1;  // exit status, or -1 when the program did not exit
  std::string out;
  std::string err;
};

std::string readAll(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
  }
  return text;
}

// Runs the built program in the folder with the arguments.
RunResult runProgram(const std::string& folder, const std::vector<std::string>& args) {
  const std::string outPath = folder + "/.stdout";
  const std::string errPath = folder + "/.stderr";
  std::vector<std::string> argv = {WADSMITH_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(121);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    _exit(122);
  }
  RunResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = readAll(outPath);
  result.err = readAll(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

void expectSoundPackage(const Bytes& wad) {
  for (const std::string& problem : wadfix::wadProblems(wad)) ADD_FAILURE() << problem;
}

std::string usageText() {
  std::string text = "USAGE\n\nwadsmith LEVELNAME\n\nLEVELNAME = \n";
  for (const char* name : {"basement", "boxpush", "zibsroom", "corridor", "dmplst", "dmwater", "doormaze",
                           "garbage", "himilaya", "maindest", "mainst", "qmblrpst", "pgarage", "rooftop",
                           "vekpaper", "dreskflr", "sewers", "slide", "torvoapt", "trainsim"}) {
    text += std::string("\t") + name + "\n";
  }
  return text;
}

// The sample tree's second level, "sewers": the first summary alone, so the
// other side of every animation filter and no entity collision.
std::vector<Record> sewersRecords(const TempTree& tree) {
  return {
      {wadfix::kTable, "mipmaptable.txt", tree.read("tables/mipmaptable.txt")},
      {wadfix::kTable, "uvtable.txt", tree.read("tables/uvtable.txt")},
      {wadfix::kCharacter, "quimble", tree.read("char/quimble/quimble.dff")},
      {wadfix::kAnimation, "walk", tree.read("char/quimble/anims/walk.ska")},
      {wadfix::kAnimation, "swim", tree.read("char/quimble/anims/swim.ska")},
      {wadfix::kAnimation, "jump", tree.read("char/quimble/anims/jump.ska")},
      {wadfix::kAnimation, "duck", tree.read("char/quimble/anims/duck.ska")},
      {wadfix::kFacialAnim, "smile", tree.read("char/quimble/faceanim/smile.dma")},
      {wadfix::kFacialAnim, "blink", tree.read("char/quimble/faceanim/blink.dma")},
  };
}

const char kSewersOutput[] =
    "Unable to find summary2 file.\nlevels/sewers/sewers.su2\n"
    "Unable to find/open tables/textureanimtable.txt\n"
    "Excluding run anim\n"
    "Excluding idle anim\n"
    "Warning - Unable to open/find char/quimble/anims/missing.ska\n";

}  // namespace

// ---- the sample level -------------------------------------------------------------------------

TEST(WadsmithBuild, SampleLevelGivesTheExpectedPackageAndMessages) {
  TempTree tree;
  wadfix::writeSampleLevel(tree);
  const BuildResult result = buildLevel(tree, "dreskflr");
  const std::vector<Record> records = wadfix::sampleRecords(tree);

  EXPECT_TRUE(result.built);
  EXPECT_EQ(wadfix::sampleOutput(records), result.out);
  const Bytes wad = tree.read("levels/dreskflr/dreskflr.wad");
  expectSoundPackage(wad);
  EXPECT_TRUE(wad == wadfix::expectedWad(records)) << "package differs from the expectation";
  // The 23-character name fills the name field, its zero in the last byte.
  ASSERT_EQ(18u, records.size());
  const size_t at = wad.size() - (32 + records[17].data.size()) - (32 + records[16].data.size());
  ASSERT_LT(at + 28, wad.size());
  EXPECT_EQ(0, std::memcmp(&wad[at + 4], "abcdefghijklmnopqrstuvw\0", 24));
  // Nothing but the sources and the package is left in the level's folder.
  EXPECT_EQ((std::vector<std::string>{"coll", "dreskflr.su2", "dreskflr.sum", "dreskflr.wad"}),
            tree.list("levels/dreskflr"));
}

TEST(WadsmithBuild, ProgramBuildsEachLevelAndReportsFailures) {
  TempTree tree;
  wadfix::writeSampleLevel(tree);
  tree.write("levels/sewers/sewers.sum", "\"character\" \"quimble\"\n");

  const RunResult run = runProgram(tree.root(), {"dreskflr", "sewers", "nolevel"});
  const std::vector<Record> dreskflr = wadfix::sampleRecords(tree);
  const std::vector<Record> sewers = sewersRecords(tree);
  EXPECT_EQ(1, run.status);  // nolevel failed
  EXPECT_EQ("\nCreating Wad file for dreskflr\n" + wadfix::sampleOutput(dreskflr) + "Done\n" +
                "\nCreating Wad file for sewers\n" + kSewersOutput + wadfix::totalsText(sewers) + "Done\n" +
                "\nCreating Wad file for nolevel\n"
                "ERROR - Unable to open levels/nolevel/nolevel.sum\n"
                "ERROR - Wad file for nolevel not built\n"
                "Done\n",
            run.out);
  EXPECT_EQ("", run.err);
  EXPECT_TRUE(tree.read("levels/dreskflr/dreskflr.wad") == wadfix::expectedWad(dreskflr));
  EXPECT_TRUE(tree.read("levels/sewers/sewers.wad") == wadfix::expectedWad(sewers));
  EXPECT_FALSE(tree.exists("levels/nolevel"));
}

TEST(WadsmithBuild, ProgramWithoutArgumentsPrintsTheUsage) {
  TempTree tree;
  const RunResult run = runProgram(tree.root(), {});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(usageText(), run.out);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(std::vector<std::string>{}, tree.list(""));
}

// ---- edge cases of the build -------------------------------------------------------------------

struct EdgeCase {
  const char* what;
  std::function<void(const TempTree&)> write;
  std::function<std::vector<Record>(const TempTree&)> records;
  std::string messages;  // the output before the totals
};

class WadsmithEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(WadsmithEdge, BuildsThePackage) {
  const EdgeCase& c = GetParam();
  TempTree tree;
  c.write(tree);
  const BuildResult result = buildLevel(tree, "lvl");
  const std::vector<Record> records = c.records(tree);
  EXPECT_TRUE(result.built);
  EXPECT_EQ(c.messages + wadfix::totalsText(records), result.out);
  const Bytes wad = tree.read("levels/lvl/lvl.wad");
  expectSoundPackage(wad);
  EXPECT_TRUE(wad == wadfix::expectedWad(records));
}

const char kNoTables[] =
    "Unable to find/open tables/mipmaptable.txt\n"
    "Unable to find/open tables/textureanimtable.txt\n"
    "Unable to find/open tables/uvtable.txt\n";

const EdgeCase kEdgeCases[] = {
        EdgeCase{"NoRecords",
                 [](const TempTree& t) { t.write("levels/lvl/lvl.sum", "// nothing here yet\n"); },
                 [](const TempTree&) { return std::vector<Record>{}; },
                 "Unable to find summary2 file.\nlevels/lvl/lvl.su2\n" + std::string(kNoTables)},
        EdgeCase{"TablesOnly",
                 [](const TempTree& t) {
                   t.write("levels/lvl/lvl.sum", "\"rwbsp\" \"world\"\n");
                   t.write("levels/lvl/lvl.su2", "");
                   t.write("tables/mipmaptable.txt", "a -1\n");
                   t.write("tables/textureanimtable.txt", "");
                   t.write("tables/uvtable.txt", "uv 1 2\n");
                 },
                 [](const TempTree& t) {
                   return std::vector<Record>{
                       {wadfix::kTable, "mipmaptable.txt", t.read("tables/mipmaptable.txt")},
                       {wadfix::kTable, "textureanimtable.txt", Bytes()},
                       {wadfix::kTable, "uvtable.txt", t.read("tables/uvtable.txt")}};
                 },
                 "Warning - Summary2 file is empty.\nlevels/lvl/lvl.su2\n"},
        EdgeCase{"EmptyFirstSummaryTakesTheSecondWithCollision",
                 [](const TempTree& t) {
                   t.write("levels/lvl/lvl.sum", "\"a\"\n");
                   t.write("levels/lvl/lvl.su2", "\"object\" \"box\"");
                   t.write("object/box/box.dff", wadfix::clumpBytes(3, 1));
                   t.write("object/box/box.ceb", wadfix::entityCollisionBytes(1.0f));
                 },
                 [](const TempTree& t) {
                   return std::vector<Record>{
                       {wadfix::kObject, "box", t.read("object/box/box.dff")},
                       {wadfix::kCollision, "box", t.read("object/box/box.ceb")}};
                 },
                 "Warning - Summary1 file is empty\n" + std::string(kNoTables)},
        EdgeCase{"WithoutSecondSummaryNoCollisionAndNoSkip",
                 [](const TempTree& t) {
                   t.write("levels/lvl/lvl.sum", "\"object\" \"box\" \"object\" \"box\" STOP \"object\" \"late\"");
                   t.write("object/box/box.dff", wadfix::clumpBytes(3, 1));
                   t.write("object/box/box.ceb", wadfix::entityCollisionBytes(1.0f));
                   t.write("object/late/late.dff", wadfix::clumpBytes(3, 2));
                 },
                 [](const TempTree& t) {
                   return std::vector<Record>{{wadfix::kObject, "box", t.read("object/box/box.dff")},
                                              {wadfix::kObject, "box", t.read("object/box/box.dff")}};
                 },
                 "Unable to find summary2 file.\nlevels/lvl/lvl.su2\n" + std::string(kNoTables)},
        EdgeCase{"CharacterWithNothingAddsNothing",
                 [](const TempTree& t) {
                   t.write("levels/lvl/lvl.sum", "\"character\" \"empty\" \"collision_l\" \"floor\"");
                   t.write("levels/lvl/coll/floor.crb", wadfix::zoneCollisionBytes(5.0f));
                 },
                 [](const TempTree& t) {
                   return std::vector<Record>{
                       {wadfix::kCollisionL, "floor", t.read("levels/lvl/coll/floor.crb")}};
                 },
                 "Unable to find summary2 file.\nlevels/lvl/lvl.su2\n" +
                     std::string(kNoTables) + "Unable to find/open char/empty/empty.dff\n"}};

std::string edgeName(const testing::TestParamInfo<EdgeCase>& param) { return param.param.what; }
INSTANTIATE_TEST_SUITE_P(Cases, WadsmithEdge, testing::ValuesIn(kEdgeCases), edgeName);

// ---- refusals ---------------------------------------------------------------------------------

struct Refusal {
  const char* what;
  const char* level;
  std::function<void(const TempTree&)> write;
  const char* cause;  // the text after "ERROR - Level <level>: "
};

class WadsmithRefusal : public testing::TestWithParam<Refusal> {};

std::string names(const char* prefix, int count, int digits) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "\"%s%0*d\"\n", prefix, digits, i);
    text += name;
  }
  return text;
}

TEST_P(WadsmithRefusal, FailsTheLevelAndKeepsTheOldPackage) {
  const Refusal& c = GetParam();
  TempTree tree;
  const std::string folder = std::string("levels/") + c.level;
  const std::string package = folder + "/" + c.level + ".wad";
  const bool validLevel = std::strpbrk(c.level, "/\\:") == nullptr && std::strcmp(c.level, "..") != 0;
  if (validLevel) tree.write(package, "GOOD");
  c.write(tree);
  const std::vector<std::string> before = tree.list("");

  const BuildResult result = buildLevel(tree, c.level);
  EXPECT_FALSE(result.built);
  const std::string expected = std::string("ERROR - Level ") + c.level + ": " + c.cause + "\n";
  EXPECT_NE(std::string::npos, result.out.find(expected)) << result.out;
  EXPECT_EQ(std::string::npos, result.out.find("Total Dff bytes"));
  if (validLevel) {
    EXPECT_TRUE(tree.read(package) == wadfix::textBytes("GOOD"));
    EXPECT_FALSE(tree.exists(package + ".tmp"));
  }
  EXPECT_EQ(before, tree.list(""));
}

const Refusal kRefusals[] = {
        Refusal{"LevelWithParent", "../escape", [](const TempTree&) {},
                "the level name is not a single path component"},
        Refusal{"LevelWithSeparator", "a/b", [](const TempTree&) {},
                "the level name is not a single path component"},
        Refusal{"LevelWithDevice", "c:lvl", [](const TempTree&) {},
                "the level name is not a single path component"},
        Refusal{"LevelParentOnly", "..", [](const TempTree&) {},
                "the level name is not a single path component"},
        Refusal{"SummaryNameWithParent", "lvl",
                [](const TempTree& t) { t.write("levels/lvl/lvl.sum", "\"object\" \"../../etc\""); },
                "name \"../../etc\" in the first summary is not a single path component"},
        Refusal{"SummaryNameWithDevice", "lvl",
                [](const TempTree& t) {
                  t.write("levels/lvl/lvl.sum", "\"object\" \"crate\"");
                  t.write("levels/lvl/lvl.su2", "\"character\" \"c:evil\"");
                  t.write("object/crate/crate.dff", "x");
                },
                "name \"c:evil\" in the second summary is not a single path component"},
        Refusal{"ZoneNameWithBackslash", "lvl",
                [](const TempTree& t) { t.write("levels/lvl/lvl.sum", "\"collision_l\" \"..\\\\up\""); },
                "name \"..\\\\up\" in the first summary is not a single path component"},
        Refusal{"AnimationNameWithSeparator", "lvl",
                [](const TempTree& t) {
                  t.write("levels/lvl/lvl.sum", "\"character\" \"hero\"");
                  t.write("char/hero/anims/hero.anm", "\"walk\"\n\"../../../secret\"\n");
                  t.write("char/hero/anims/walk.ska", "w");
                },
                "name \"../../../secret\" in char/hero/anims/hero.anm is not a single path component"},
        Refusal{"FacialNameEmpty", "lvl",
                [](const TempTree& t) {
                  t.write("levels/lvl/lvl.sum", "\"character\" \"hero\"");
                  t.write("char/hero/faceanim/hero.fan", "\"\"");
                },
                "name \"\" in char/hero/faceanim/hero.fan is not a single path component"},
        Refusal{"ResourceNameTooLong", "lvl",
                [](const TempTree& t) {
                  t.write("levels/lvl/lvl.sum", "\"object\" \"abcdefghijklmnopqrstuvwx\"");
                },
                "name \"abcdefghijklmnopqrstuvwx\" in the first summary is longer than 23 characters"},
        Refusal{"AnimationNameTooLong", "lvl",
                [](const TempTree& t) {
                  t.write("levels/lvl/lvl.sum", "\"character\" \"hero\"");
                  t.write("char/hero/anims/hero.anm", "\"a_very_long_animation_name\"\n");
                },
                "name \"a_very_long_animation_name\" in char/hero/anims/hero.anm is longer than 23 characters"},
        Refusal{"MoreThan1000Records", "lvl",
                [](const TempTree& t) {
                  std::string summary;
                  for (int i = 0; i <= 1000; ++i) {
                    const std::string n = "o" + std::to_string(i);
                    summary += "\"object\" \"" + n + "\"\n";
                    t.write("object/" + n + "/" + n + ".dff", Bytes());
                  }
                  t.write("levels/lvl/lvl.sum", summary);
                },
                "more than 1000 records (at object/o1000/o1000.dff)"},
        Refusal{"DuplicateListFull", "lvl",
                [](const TempTree& t) {
                  t.write("levels/lvl/lvl.sum", "\"character\" \"hero\"");
                  t.write("char/hero/anims/hero.anm", names("animation_name_", 900, 8));
                },
                "more than 24000 characters of animation names (duplicate list full at "
                "animation_name_00000857)"}};

std::string refusalName(const testing::TestParamInfo<Refusal>& param) { return param.param.what; }
INSTANTIATE_TEST_SUITE_P(Cases, WadsmithRefusal, testing::ValuesIn(kRefusals), refusalName);

TEST(WadsmithRefusal, FileThatCannotBeReadWholeFailsTheLevel) {
  // A kernel attribute file: its size says 4096 bytes, a read delivers far
  // fewer. It opens, but it cannot be read whole.
  const char* candidates[] = {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/power/state",
                              "/sys/kernel/profiling"};
  const char* shortFile = nullptr;
  for (const char* candidate : candidates) {
    std::FILE* file = std::fopen(candidate, "rb");
    if (!file) continue;
    char buffer[4096];
    const size_t n = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    if (n > 0 && n < sizeof buffer) {
      shortFile = candidate;
      break;
    }
  }
  if (!shortFile) GTEST_SKIP() << "no short kernel attribute file on this machine";

  for (const char* asset : {"object/crate/crate.dff", "levels/lvl/lvl.su2"}) {
    TempTree tree;
    tree.write("levels/lvl/lvl.wad", "GOOD");
    tree.write("levels/lvl/lvl.sum", "\"object\" \"crate\"");
    tree.makeFolder("object/crate");
    ASSERT_EQ(0, symlink(shortFile, tree.path(asset).c_str()));
    const BuildResult result = buildLevel(tree, "lvl");
    EXPECT_FALSE(result.built);
    EXPECT_NE(std::string::npos,
              result.out.find(std::string("ERROR - Level lvl: unable to read ") + asset + " whole\n"))
        << result.out;
    EXPECT_TRUE(tree.read("levels/lvl/lvl.wad") == wadfix::textBytes("GOOD"));
    EXPECT_FALSE(tree.exists("levels/lvl/lvl.wad.tmp"));
  }
}

// ---- the work-buffer assertion ----------------------------------------------------------------

// Records that do not fit in the work buffer: a model that leaves no room for
// the next record's header, and a model as large as the buffer.
void writeOverflowLevel(const TempTree& tree) {
  tree.write("levels/lvl/lvl.sum", "\"character\" \"heavy\" \"object\" \"huge\" \"object\" \"small\"");
  tree.write("char/heavy/heavy.dff", Bytes(RWWrapper::kWorkBufferSize - 33, 0x5A));
  tree.write("char/heavy/anims/heavy.anm", "\"step\"\n");
  tree.write("char/heavy/anims/step.ska", wadfix::skaBytes(2));
  tree.write("object/huge/huge.dff", Bytes(RWWrapper::kWorkBufferSize, 0x33));
  tree.write("object/small/small.dff", wadfix::clumpBytes(8, 3));
}

TEST(WadsmithBuffer, IgnoreLeavesTheRecordOut) {
  TempTree tree;
  writeOverflowLevel(tree);
  win::setMessageBoxAnswer(IDIGNORE);
  testing::internal::CaptureStderr();
  const BuildResult result = buildLevel(tree, "lvl");
  const std::string err = testing::internal::GetCapturedStderr();
  win::setMessageBoxAnswer(0);

  EXPECT_TRUE(result.built);
  EXPECT_NE(std::string::npos, err.find("(m_workBufferCurrentPos + sizeHeader) < m_workBufferSize"));
  EXPECT_NE(std::string::npos,
            err.find("(m_workBufferCurrentPos + m_wadBodyHeader.lengthOfData) < m_workBufferSize"));
  EXPECT_NE(std::string::npos, err.find("Error : Wad Buffer Overflow"));
  const Bytes wad = tree.read("levels/lvl/lvl.wad");
  expectSoundPackage(wad);
  EXPECT_TRUE(wad == wadfix::expectedWad({{wadfix::kCharacter, "heavy", tree.read("char/heavy/heavy.dff")},
                                          {wadfix::kObject, "small", tree.read("object/small/small.dff")}}));
}

TEST(WadsmithBufferDeathTest, AbortEndsTheProgram) {
  TempTree tree;
  writeOverflowLevel(tree);
  win::setMessageBoxAnswer(IDABORT);
  EXPECT_EXIT(buildLevel(tree, "lvl"), testing::ExitedWithCode(6), "Error : Wad Buffer Overflow");
  win::setMessageBoxAnswer(0);
}

// ---- the graphics kit -------------------------------------------------------------------------

namespace {
std::vector<std::string> kitCalls() {
  static const char* const kKitCalls[] = {
      "RwEngineInit", "RpWorldPluginAttach", "RpHAnimPluginAttach", "RpSkinPluginAttach",
      "RpMorphPluginAttach", "RpSplinePluginAttach", "RwEngineOpen", "RwEngineSetSubSystem",
      "RwEngineStart", "RwImageRegisterImageFormat", "RwEngineStop", "RwEngineClose", "RwEngineTerm"};
  std::vector<std::string> calls;
  for (const std::string& line : host::traceLines()) {
    const std::string name = line.substr(0, line.find('('));
    for (const char* kit : kKitCalls) {
      if (name == kit) calls.push_back(name);
    }
  }
  return calls;
}
}  // namespace

TEST(WadsmithKit, StartsAndStopsTheKitInOrder) {
  RWWrapper wrapper;
  host::traceClear();
  host::traceEnable(true);
  const bool started = wrapper.startRenderWare();
  const rwhost::EngineState state = rwhost::engineState();
  std::vector<std::string> formats;
  for (int i = 0; i < rwhost::imageFormatCount(); ++i) formats.push_back(rwhost::imageFormatExtension(i));
  const bool tgaReader = rwhost::imageFormatReader(1) == ImageReadTGA && !rwhost::imageFormatWriter(1);
  wrapper.stopRenderWare();
  host::traceEnable(false);

  EXPECT_TRUE(started);
  EXPECT_EQ(rwhost::EngineState::Started, state);
  EXPECT_EQ((std::vector<std::string>{"bmp", "tga", "png"}), formats);
  EXPECT_TRUE(tgaReader);
  EXPECT_EQ(rwhost::EngineState::Off, rwhost::engineState());
  EXPECT_EQ((std::vector<std::string>{
                "RwEngineInit", "RpWorldPluginAttach", "RpHAnimPluginAttach", "RpSkinPluginAttach",
                "RpMorphPluginAttach", "RpSplinePluginAttach", "RwEngineOpen", "RwEngineSetSubSystem",
                "RwEngineStart", "RwImageRegisterImageFormat", "RwImageRegisterImageFormat",
                "RwImageRegisterImageFormat", "RwEngineStop", "RwEngineClose", "RwEngineTerm"}),
            kitCalls());
}

TEST(WadsmithKit, AFailedStepLeavesTheEngineOffAndEndsTheProgram) {
  for (const char* step : {"RwEngineInit", "RpWorldPluginAttach", "RpHAnimPluginAttach", "RpSkinPluginAttach",
                           "RpMorphPluginAttach", "RpSplinePluginAttach", "RwEngineOpen",
                           "RwEngineSetSubSystem", "RwEngineStart", "RwImageRegisterImageFormat"}) {
    SCOPED_TRACE(step);
    TempTree tree;
    tree.write("levels/lvl/lvl.sum", "\"object\" \"box\"");
    host::faultArm(step);
    char program[] = "wadsmith";
    char level[] = "lvl";
    char* argv[] = {program, level, level};
    testing::internal::CaptureStdout();
    int status;
    {
      WorkingDirectory cwd(tree.root());
      status = wadsmithMain(3, argv);
    }
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    host::faultClear();
    EXPECT_EQ(1, status);
    EXPECT_EQ("\nCreating Wad file for lvl\nRenderWare not initialized\n", out);
    EXPECT_EQ(rwhost::EngineState::Off, rwhost::engineState());
    EXPECT_FALSE(tree.exists("levels/lvl/lvl.wad"));
  }
}

TEST(WadsmithKit, RWWrapperIsCreatableByItsClassName) {
  CObject* object = CRuntimeClass::CreateObject("RWWrapper");
  ASSERT_NE(nullptr, object);
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(RWWrapper)));
  EXPECT_EQ(0xFFFFu, RUNTIME_CLASS(RWWrapper)->m_wSchema);
  delete object;
}

TEST(WadsmithKit, CategoryWords) {
  const std::pair<const char*, eWadType> table[] = {
      {"character", CHARACTER}, {"object", OBJECT},         {"rwbsp", RWBSP},
      {"collision", COLLISION}, {"collision_l", COLLISION_L}, {"animation", ANIMATION},
      {"facialanim", FACIALANIM}, {"Character", UNKNOWN},   {"table", UNKNOWN}, {"", UNKNOWN}};
  for (const auto& row : table) EXPECT_EQ(row.second, RWWrapper::getResourceType(row.first)) << row.first;
}
