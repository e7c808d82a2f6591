// The older builds' camera settings file "Camera.ini": the line reader, the
// key look-up, the values the file sets, the program's end without the file,
// and the camera's three axis setters.
#include <fcntl.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostFiles.h"
#include "HostFs.h"
#include "SorbelCamera.h"
#include "VTextFileReaderPS2.h"
#include "ZBuildVariant.h"
#include "ZMemoryArchive.h"
#include "eefileio.h"

namespace {

// Compilation stops here in a build where kOlder is false, so the expectations below never run
// against a variant they were not written for.
static_assert(ZBuildVariant::kOlder, "the camera settings file is the older builds'");

// Every line VReadLine gives for `bytes`, until it reports the end.
std::vector<std::string> readLines(const std::string& bytes) {
  std::vector<char> data(bytes.begin(), bytes.end());
  if (data.empty()) data.push_back('\0');  // the reader wants a buffer
  // The archive gets the size of `bytes`, not of `data`, so the padding byte of an empty input
  // stays outside the file and the reader still meets a length of 0.
  ZMemoryArchiveReader archive(data.data(), static_cast<int>(bytes.size()));
  VTextFileReaderPS2 reader(&archive);
  std::vector<std::string> lines;
  char buffer[1024];
  // The bound turns a reader that never reports the end into a test failure instead of an endless
  // loop; no case here comes near 100 lines.
  for (int guard = 0; guard < 100; ++guard) {
    // Refilling the buffer before each read keeps text of the previous line from passing as the
    // current one: a missing terminator would show up as trailing X characters.
    std::memset(buffer, 'X', sizeof buffer);
    // A negative result means the end, and whatever the call left in the buffer is discarded. This
    // is how an unterminated last line goes missing from the result.
    if (reader.VReadLine(buffer) < 0) {
      EXPECT_LE(archive.getPos(), static_cast<int>(bytes.size())) << "read past the end";
      return lines;
    }
    lines.push_back(buffer);
  }
  ADD_FAILURE() << "no end reported";
  return lines;
}

TEST(CameraIniLines, EachLineEndAndFileEndAsTheReaderDefinesThem) {
  // 600 characters exceed the 512-byte line limit, so the case expects one piece of 512 and a
  // second of 600 - 512 = 88, which the CR LF then ends.
  const std::string longLine(600, 'a');
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF lines, the last one included", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
      // ... and the last line, whose final character stands at the file's
      // last byte but one, never comes back.
      {"a lone LF swallows the next line's first character", "a=1\nb=2\nc=3\n", {"a=1", "=2"}},
      {"a last line without CR LF is dropped", "a=1\r\nb=2", {"a=1"}},
      {"a last line of one character without CR LF is dropped", "a=1\r\nb", {"a=1"}},
      {"a trailing lone CR ends an empty line without a read past the end", "a=1\r\n\r", {"a=1", ""}},
      {"an empty line", "\r\nx=1\r\n", {"", "x=1"}},
      {"a zero byte ends its line", std::string("ab\0cd\r\n", 7), {"ab", "cd"}},
      {"512 bytes without a line end are one line, the rest the next",
       longLine + "\r\n",
       {std::string(512, 'a'), std::string(88, 'a')}},
      {"an empty file has no line", "", {}},
      {"a file of one byte has no line", "x", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readLines(c.bytes), c.lines);
  }
}

// Keys are matched anywhere in the line and the highest matching ID is kept: "pan_min_bound" also
// contains "min_bound" (1) but gives 4. The value starts after the line's first equal mark, not
// after the key's own, so "debug_mode_step=3 debug mode=1" gives ID 8 with the value "3 debug
// mode=1". Without a key the ID is 0 and the value is the whole line.
TEST(CameraIniKeys, TheLastKeyOfTheListFoundInTheLineWins) {
  const struct {
    const char* line;
    int id;
    const char* value;  // text from where the value starts
  } cases[] = {
      {"min_bound=1", 1, "1"},
      {"max_bound=2", 2, "2"},
      {"pan_bound=3", 3, "3"},
      {"pan_min_bound=3", 4, "3"},
      {"default_cam_alt=110", 5, "110"},
      {"debug_mode_step=12.5", 6, "12.5"},
      {"debug_mode_rot_step=2.5", 7, "2.5"},
      {"debug mode = 1", 8, " 1"},
      {"  the debug mode is =1 // not a comment", 8, "1 // not a comment"},
      {"debug_mode_step=3 debug mode=1", 8, "3 debug mode=1"},
      {"no key here=1", 0, "no key here=1"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // getConfigID takes a writable char pointer and returns one into the same text, so the copy
    // has to live until the value has been compared.
    std::string line = c.line;
    char* value = nullptr;
    EXPECT_EQ(SorbelCamera::getConfigID(&line[0], &value), c.id);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, c.value);
  }
}

TEST(CameraIniKeys, AKeyWithoutAnEqualMarkIsReportedAndSkipped) {
  std::string line = "min_bound";
  char* value = nullptr;
  testing::internal::CaptureStdout();
  const int id = SorbelCamera::getConfigID(&line[0], &value);
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(id, 0);
  // The pointer itself is compared: with no equal mark the value stays at the line's start, just
  // as for a line without a key.
  EXPECT_EQ(value, &line[0]);
  EXPECT_EQ(out, "Error: didn't find equal mark in config file for ID #1\n");
}

// A data root in the host's memory store holding the test's "Camera.ini"
// (or none), with no overlay over it.
class CameraIniFile : public testing::Test {
 protected:
  // The memory backend is chosen first so that the directory made below lands in the memory store
  // and not on disk. The settings are class-wide and outlive a test, hence the reset at the end.
  void SetUp() override {
    host::fsSetBackend(host::FsBackend::kMemory);
    host::filesSetDataRoot("/camera-ini/data");
    host::filesSetDataOverlay("/camera-ini/no-overlay");
    host::filesSetWriteRoot("/camera-ini/write");
    eeFileIoResetForTest();
    ASSERT_EQ(host::fsMkdirs("/", "camera-ini/data"), 0);
    SorbelCamera::resetClassStateForTest();
  }
  // The backend and the three roots are process-wide too; leaving them set would send later tests,
  // such as the overlay test below, to this fixture's paths.
  void TearDown() override {
    SorbelCamera::resetClassStateForTest();
    eeFileIoResetForTest();
    host::fsSetBackend(host::FsBackend::kDisk);
    host::filesSetDataRoot(nullptr);
    host::filesSetDataOverlay(nullptr);
    host::filesSetWriteRoot(nullptr);
  }
  static void writeIni(const std::string& text) {
    // O_TRUNC lets a test write the file repeatedly without the tail of a longer earlier text
    // remaining.
    const int fd = host::fsOpen(host::filesDataRoot(), "Camera.ini", O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(fd, 0);
    // Empty text still leaves a file of length 0, which keeps the defaults, whereas a missing file
    // ends the program.
    if (!text.empty()) {
      ASSERT_EQ(host::fsWrite(fd, text.data(), text.size()), static_cast<long long>(text.size()));
    }
    host::fsClose(fd);
  }
};

TEST_F(CameraIniFile, TheValuesStartAtTheOlderBuildsDefaults) {
  EXPECT_FLOAT_EQ(debug_mode_step, 8.0f);
  EXPECT_FLOAT_EQ(debug_mode_rot_step, 4.0f);
  EXPECT_FALSE(SorbelCamera::isDebugMode());
  EXPECT_FALSE(SorbelCamera::ConfigFileReadDone);
}

// In the lone LF case the second line is lost twice over: the first LF takes its "d", and its own
// LF is the file's last byte, so the reader never returns it. Only the step of 3 is set.
TEST_F(CameraIniFile, EachLineSetsItsValue) {
  const struct {
    const char* what;
    const char* file;
    float step, rotStep;
    bool debug;
  } cases[] = {
      {"debug mode = 1 turns the free-fly on", "debug mode = 1\r\n", 8.0f, 4.0f, true},
      {"debug mode=0 leaves it off", "debug mode=0\r\n", 8.0f, 4.0f, false},
      {"debug mode=abc is 0", "debug mode=abc\r\n", 8.0f, 4.0f, false},
      {"the turning step alone", "debug_mode_rot_step=2.5\r\n", 8.0f, 2.5f, false},
      {"the movement step, text after the number ignored", "debug_mode_step=12.5 steps\r\n", 12.5f, 4.0f, false},
      {"a step that is no number is 0", "debug_mode_step=fast\r\n", 0.0f, 4.0f, false},
      {"pan_min_bound and the other bounds change nothing",
       "min_bound=1\r\nmax_bound=2\r\npan_bound=3\r\npan_min_bound=3\r\ndefault_cam_alt=9\r\n", 8.0f, 4.0f, false},
      {"a key without = is skipped", "debug_mode_step 3\r\ndebug_mode_rot_step=6\r\n", 8.0f, 6.0f, false},
      {"a lone LF loses the second line's first character", "debug_mode_step=3\ndebug mode=1\n", 3.0f, 4.0f,
       false},
      {"a last line without CR LF is ignored", "debug_mode_step=3\r\ndebug mode=1", 3.0f, 4.0f, false},
      {"the later line wins", "debug_mode_step=3\r\ndebug_mode_step=5\r\n", 5.0f, 4.0f, false},
      {"an empty file keeps the defaults", "", 8.0f, 4.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset a row would inherit its predecessor's values: the "fast" row leaves a step
    // of 0, while the next one expects 8.
    SorbelCamera::resetClassStateForTest();
    writeIni(c.file);
    SorbelCamera::readConfigFile();
    EXPECT_FLOAT_EQ(debug_mode_step, c.step);
    EXPECT_FLOAT_EQ(debug_mode_rot_step, c.rotStep);
    EXPECT_EQ(SorbelCamera::isDebugMode(), c.debug);
    // The flag is set even when the file is empty or changes no value; it records the reading, not
    // a result.
    EXPECT_TRUE(SorbelCamera::ConfigFileReadDone);
  }
}

// The constructor reads the file only while ConfigFileReadDone is false. The flag belongs to the
// class, so it survives the first camera's destruction.
TEST_F(CameraIniFile, TheFirstCameraReadsTheFileAndLaterOnesKeepTheValues) {
  writeIni("debug_mode_step=12.5\r\n");
  {
    SorbelCamera first;
    EXPECT_TRUE(SorbelCamera::ConfigFileReadDone);
    EXPECT_FLOAT_EQ(debug_mode_step, 12.5f);
  }
  debug_mode_step = 3.5f;  // as the debug menu would change it
  // The file now differs from the value in memory, so a second reading would show as 7 instead of
  // 3.5.
  writeIni("debug_mode_step=7\r\n");
  SorbelCamera second;
  EXPECT_FLOAT_EQ(debug_mode_step, 3.5f);
}

TEST_F(CameraIniFile, AMissingFileEndsTheProgramWithStatusMinusOne) {
  // In this style the child process starts the test program again and runs this test from its
  // beginning, SetUp included, so it has its own empty data root. No file is written, and an exit
  // status of -1 reaches the parent as its low eight bits, 255.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The console lines go to standard output; the child sends them to
  // standard error, where the death test reads them.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        SorbelCamera::readConfigFile();
      },
      testing::ExitedWithCode(255),
      "Failed to read file: \"host0:Camera.ini\"\n(.|\n)*Error: Can't open Camera.ini for reading\n");
}

// The file the program reads: the variant's own data over the demo data.
TEST(CameraIniOverlay, TheOverlayFileSetsTheMovementStepTo12_5) {
  // This test stands outside the fixture and writes nothing, so it depends on the real data files
  // being reachable.
  host::filesSetDataOverlay(nullptr);
  SorbelCamera::resetClassStateForTest();
  SorbelCamera::readConfigFile();
  EXPECT_FLOAT_EQ(debug_mode_step, 12.5f);
  EXPECT_FLOAT_EQ(debug_mode_rot_step, 4.0f);
  EXPECT_FALSE(SorbelCamera::isDebugMode());
  SorbelCamera::resetClassStateForTest();
}

TEST(CameraAxisSetters, EachReplacesItsRowOnly) {
  // After this reset the camera below reads "Camera.ini" again, so the file must be found here
  // too, or the program ends.
  SorbelCamera::resetClassStateForTest();
  {
    SorbelCamera camera;
    const ZVec3 side(0.0f, 0.0f, -1.0f), up(0.0f, 1.0f, 0.0f), forward(1.0f, 0.0f, 0.0f);
    // Forward now equals the identity's side (1, 0, 0). The setter neither rejects this nor
    // realigns the other axes, as the unchanged side shows.
    camera.setForward(forward);
    EXPECT_EQ(camera.getForward().x, 1.0f);
    EXPECT_EQ(camera.getForward().z, 0.0f);
    EXPECT_EQ(camera.getSide().x, 1.0f);  // side still the identity's
    camera.setSide(side);
    EXPECT_EQ(camera.getSide().x, 0.0f);
    EXPECT_EQ(camera.getSide().z, -1.0f);
    // An up of (0, 1, 0) is what the identity already holds, so a different vector goes in first
    // to prove that the setter writes.
    camera.setUp(ZVec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(camera.getUp().z, 1.0f);
    EXPECT_EQ(camera.getUp().y, 0.0f);
    camera.setUp(up);
    EXPECT_EQ(camera.getUp().y, 1.0f);
    // Forward and side are checked again after both setUp calls, to show that these left the other
    // rows alone.
    EXPECT_EQ(camera.getForward().x, 1.0f);
    EXPECT_EQ(camera.getSide().z, -1.0f);
  }
  SorbelCamera::resetClassStateForTest();
}

}  // namespace
