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

  // Copies and assignments start unconverted from the text they copy.
  SRBFilename copy(name);
  SRBFilename assigned;
  assigned = SRBFilename("x");
  assigned = name;
#if !defined(ZRELEASE)
  EXPECT_EQ(copy.getAsChar(), "host0:" + first + ".bnk");
  EXPECT_EQ(assigned.getAsChar(), "host0:" + first + ".bnk");
#endif
  SRBFilename empty;
#if defined(ZRELEASE)
  EXPECT_STREQ(empty.getAsChar(), "cdrom0:\\;1");
#else
  EXPECT_STREQ(empty.getAsChar(), "host0:");
#endif
}

}  // namespace
