// Path names and their device forms.
#include <gtest/gtest.h>

#include <string>

#include "SRBFilename.h"
#include "ZString.h"

namespace {

TEST(SRBFilename, BothDeviceFormsOfAPath) {
  struct Case {
    const char* path;
    const char* host;
    const char* disc;
  };
  const Case cases[] = {
      {"levels/a/a.wad", "host0:levels/a/a.wad", "cdrom0:\\LEVELS\\A\\A.WAD;1"},
      {"SOUND\\Bank.bnk", "host0:SOUND/Bank.bnk", "cdrom0:\\SOUND\\BANK.BNK;1"},
      {"iop/modules\\ZFileio.irx", "host0:iop/modules/ZFileio.irx", "cdrom0:\\IOP\\MODULES\\ZFILEIO.IRX;1"},
      {"", "host0:", "cdrom0:\\;1"},
  };
  for (const Case& c : cases) {
    ZGString host(c.path);
    SRBFilename::convertToDevicePath(host, false);
    EXPECT_STREQ(host.getAsChar(), c.host);
    ZGString disc(c.path);
    SRBFilename::convertToDevicePath(disc, true);
    EXPECT_STREQ(disc.getAsChar(), c.disc);
  }
}

TEST(SRBFilename, ConvertsOnceAndAppendsToTheDevicePath) {
#if defined(ZRELEASE)
  const std::string first = "cdrom0:\\SOUND\\BANK;1";
#else
  const std::string first = "host0:SOUND/bank";
#endif
  SRBFilename name("SOUND\\");
  name += "bank";
  EXPECT_EQ(name.getAsChar(), first);
  EXPECT_EQ(name.getAsChar(), first);  // a second call changes nothing
  name += ZGString(".bnk");
  EXPECT_EQ(name.getAsChar(), first + ".bnk");

  SRBFilename empty;
#if defined(ZRELEASE)
  EXPECT_STREQ(empty.getAsChar(), "cdrom0:\\;1");
#else
  EXPECT_STREQ(empty.getAsChar(), "host0:");
#endif
}

// A copy or an assignment names the same file as its source, whether the
// source was converted before (its device path is copied and stays as it
// is) or after (both convert alike).
TEST(SRBFilename, CopiesOpenTheSameFileAsTheirSource) {
  SRBFilename converted("levels/a/a.wad");
  const std::string device = converted.getAsChar();
  SRBFilename unconverted("levels\\b.wad");

  SRBFilename copy(converted);
  SRBFilename assigned("x");
  assigned = converted;
  SRBFilename copyFirst(unconverted);
  SRBFilename assignedFirst;
  assignedFirst = unconverted;
  EXPECT_EQ(copy.getAsChar(), device);
  EXPECT_EQ(assigned.getAsChar(), device);
  EXPECT_STREQ(copyFirst.getAsChar(), unconverted.getAsChar());
  EXPECT_STREQ(assignedFirst.getAsChar(), unconverted.getAsChar());

  // Text appended to a copy of a converted name goes onto its device path.
  SRBFilename longer(converted);
  longer += ".bak";
  EXPECT_EQ(longer.getAsChar(), device + ".bak");
  EXPECT_EQ(converted.getAsChar(), device);
}

// The longest device path a name can hold is 32766 characters. A name that
// cannot hold its device path is refused with an error line: it reads as
// the empty path, which opens nothing, and stays refused; never a device
// path of a cut or lost text.
TEST(SRBFilename, ANameTooLongIsRefused) {
#if defined(ZRELEASE)
  const int room = 32766 - 8 - 2;  // "cdrom0:\\" and ";1"
#else
  const int room = 32766 - 6;  // "host0:"
#endif
  const std::string fits(static_cast<size_t>(room), 'a');
  SRBFilename longest(fits.c_str());
  testing::internal::CaptureStdout();
  const std::string device = longest.getAsChar();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(device.size(), 32766u);

  const std::string refusedLine =
      "Error : SRBFilename: a path of " + std::to_string(room + 1) + " characters is too long, refused: \"" +
      std::string(32, 'a') + "...\"\n";
  const std::string tooLong = fits + "a";
  {
    SRBFilename name(tooLong.c_str());  // the text fits, its device path would not
    testing::internal::CaptureStdout();
    EXPECT_STREQ(name.getAsChar(), "");
    EXPECT_STREQ(name.getAsChar(), "");
    name += "more";
    SRBFilename copy(name);
    EXPECT_STREQ(copy.getAsChar(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), refusedLine);
  }
  {
    SRBFilename name(fits.c_str());  // too long once the text is appended
    testing::internal::CaptureStdout();
    name += "a";
    EXPECT_STREQ(name.getAsChar(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), refusedLine);
  }
  {
    const std::string huge(40000, 'b');  // more than a string holds at all
    testing::internal::CaptureStdout();
    SRBFilename name(huge.c_str());
    EXPECT_STREQ(name.getAsChar(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error : SRBFilename: a path of 40000 characters is too long, refused: \"" + std::string(32, 'b') +
                  "...\"\n");
  }
  {
    SRBFilename converted("short");  // appending to a device path
    const std::string before = converted.getAsChar();
    const std::string rest(static_cast<size_t>(32766 - before.size() + 1), 'c');
    testing::internal::CaptureStdout();
    converted += ZGString(rest.c_str());
    EXPECT_STREQ(converted.getAsChar(), "");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("is too long, refused"), std::string::npos);
  }
  // A refused name takes a new one by assignment.
  SRBFilename name(tooLong.c_str());
  testing::internal::CaptureStdout();
  name.getAsChar();
  testing::internal::GetCapturedStdout();
  name = SRBFilename("levels/a/a.wad");
  SRBFilename fresh("levels/a/a.wad");
  EXPECT_STREQ(name.getAsChar(), fresh.getAsChar());
}

}  // namespace
