// The concept-art build's movie loudness: the music setting applied to the
// master volume of both sound cores (set-parameter 0x0980 left and 0x0A80
// right, the core in bit 0) from the decoder's creation to its deletion,
// the sound-data input at full volume (0x3FFF), and the masters at full
// again after the movie, silent movies included.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ConsoleReset.h"
#include "HostTrace.h"
#include "MoviePlayer.h"
#include "QuimblesApplicationSettings.h"
#include "eekernel.h"
#include "eesdremote.h"
#include "eesif.h"
#include "iopsdrdrv.h"

namespace {

// A set-parameter request to the movie sound driver: parameter, value.
struct SetParam {
  unsigned param;
  unsigned value;
  bool operator==(const SetParam& o) const { return param == o.param && value == o.value; }
};

void PrintTo(const SetParam& p, std::ostream* os) {
  char text[48];
  std::snprintf(text, sizeof text, "{0x%04x, 0x%x}", p.param, p.value);
  *os << text;
}

// The driver's set-parameter requests since the trace was cleared, in order.
std::vector<SetParam> setParams() {
  std::vector<SetParam> out;
  for (const std::string& line : host::traceLines()) {
    unsigned command = 0, param = 0, value = 0;
    if (std::sscanf(line.c_str(), "SDRDRV(0x%x, 0x%x, 0x%x)", &command, &param, &value) == 3 && command == 0x8010)
      out.push_back({param, value});
  }
  return out;
}

std::vector<SetParam> masters(unsigned volume) {
  return {{0x0980, volume}, {0x0A80, volume}, {0x0981, volume}, {0x0A81, volume}};
}

class MovieMasterVolume : public testing::Test {
 protected:
  void SetUp() override {
    drivertest::resetConsole();
    ChangeThreadPriority(0, 64);
  }
  void TearDown() override {
    host::traceEnable(false);
    QuimblesApplicationSettings::instance()->setVolumeMusic(100);
    drivertest::resetConsole();
  }
};

// Music 0, 50 and 91: the masters go to 0x3FFF x min(1.1 x music, 100) / 100
// (0, 9010, 16383) on core 0 then core 1, before anything else the driver is
// asked; the input volume is only ever 0 (paused) or 0x3FFF; the masters end
// at full. A movie played silent lowers and restores them all the same.
TEST_F(MovieMasterVolume, TheMusicSettingLowersBothCoresMastersForTheMovie) {
  struct Case {
    int music;
    unsigned master;
  };
  const Case cases[] = {{0, 0}, {50, 9010}, {91, 16383}};
  for (const bool silent : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(silent ? "silent, " : "with sound, ") + "music " + std::to_string(c.music));
      drivertest::resetConsole();
      ChangeThreadPriority(0, 64);
      QuimblesApplicationSettings::instance()->setVolumeMusic(c.music);
      host::traceClear();
      host::traceEnable(true);
      PlayMovie("movies/zlogo.pss", silent);
      host::traceEnable(false);
      const std::vector<SetParam> requests = setParams();
      ASSERT_GE(requests.size(), 8u);
      EXPECT_EQ(std::vector<SetParam>(requests.begin(), requests.begin() + 4), masters(c.master));
      EXPECT_EQ(std::vector<SetParam>(requests.end() - 4, requests.end()), masters(0x3FFF));
      int full = 0;
      for (size_t i = 4; i + 4 < requests.size(); ++i) {
        const SetParam& r = requests[i];
        EXPECT_TRUE(r.param == 0x0F80 || r.param == 0x1080) << "only the input volume between";
        EXPECT_TRUE(r.value == 0 || r.value == 0x3FFF) << r.value;
        full += r.value == 0x3FFF;
      }
      EXPECT_EQ(full, silent ? 0 : 2) << "the input at full, left and right, while the sound plays";
      const IopSdrState after = iopSdrState();
      for (int core = 0; core < 2; ++core) {
        EXPECT_EQ(after.masterLeft[core], 0x3FFF) << core;
        EXPECT_EQ(after.masterRight[core], 0x3FFF) << core;
      }
    }
  }
}

// The driver takes a master volume for either core (bit 0), left (0x0980)
// or right (0x0A80), from 0 to 0x3FFF, and keeps it; other bits, or a value
// past full, are refused and change nothing. Both start at full.
TEST_F(MovieMasterVolume, TheDriverKeepsEachCoresMasterVolume) {
  ASSERT_GT(sceSifLoadModule("host0:iop/modules/SDRDRV.IRX", 0, nullptr), 0);
  sceSdRemoteInit();
  for (int core = 0; core < 2; ++core) {
    EXPECT_EQ(iopSdrState().masterLeft[core], 0x3FFF);
    EXPECT_EQ(iopSdrState().masterRight[core], 0x3FFF);
  }
  struct Case {
    int param, value, reply;
    int left0, right0, left1, right1;  // kept afterwards
  };
  const Case cases[] = {
      {0x0980, 100, 0, 100, 0x3FFF, 0x3FFF, 0x3FFF},    {0x0A80, 200, 0, 100, 200, 0x3FFF, 0x3FFF},
      {0x0981, 300, 0, 100, 200, 300, 0x3FFF},          {0x0A81, 0, 0, 100, 200, 300, 0},
      {0x0981, 0x4000, -1, 100, 200, 300, 0},           {0x0982, 5, -1, 100, 200, 300, 0},
      {0x0A80, 0x3FFF, 0, 100, 0x3FFF, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    EXPECT_EQ(sceSdRemote(1, 0x8010, c.param, c.value), c.reply);
    const IopSdrState s = iopSdrState();
    EXPECT_EQ(s.masterLeft[0], c.left0);
    EXPECT_EQ(s.masterRight[0], c.right0);
    EXPECT_EQ(s.masterLeft[1], c.left1);
    EXPECT_EQ(s.masterRight[1], c.right1);
  }
}

}  // namespace
