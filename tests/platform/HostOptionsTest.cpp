// Host options: the seed, the two roots, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFiles.h"
#include "HostOptions.h"

namespace {

struct Parsed {
  bool ok;
  host::HostOptions options;
  std::string error;
};

Parsed parse(std::vector<const char*> args) {
  args.insert(args.begin(), "quimblegame");
  Parsed p;
  p.ok = host::parseHostOptions(static_cast<int>(args.size()), args.data(), &p.options, &p.error);
  return p;
}

TEST(HostOptions, SeedsInEitherForm) {
  struct Row {
    std::vector<const char*> args;
    uint32_t seed;
  };
  const Row rows[] = {{{"--seed", "7"}, 7u},
                      {{"--seed=0"}, 0u},
                      {{"--seed", "0x10"}, 16u},
                      {{"--seed", "4294967295"}, 4294967295u}};
  for (const Row& r : rows) {
    const Parsed p = parse(r.args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.hasSeed);
    EXPECT_EQ(p.options.seed, r.seed);
  }
  const Parsed none = parse({});
  ASSERT_TRUE(none.ok);
  EXPECT_FALSE(none.options.hasSeed);
  EXPECT_EQ(none.options.seed, 1u);
}

TEST(HostOptions, BadOptionsAreRefusedAndApplyNothing) {
  const std::string before = host::filesDataRoot();
  const std::vector<std::vector<const char*>> bad = {
      {"--seed"},                       // no value
      {"--seed", "4294967296"},         // past 32 bits
      {"--seed", "-1"},
      {"--seed", "12abc"},
      {"--seed", ""},
      {"--seed", "1", "--seed", "2"},   // twice
      {"--data-root", "/tmp/x", "--frames", "3"},  // unknown option
      {"seed"},
  };
  for (const auto& args : bad) {
    const Parsed p = parse(args);
    EXPECT_FALSE(p.ok) << args[0];
    EXPECT_FALSE(p.error.empty());
  }
  EXPECT_EQ(host::filesDataRoot(), before);
}

TEST(HostOptions, RootsAreSet) {
  const std::string data = testing::TempDir() + "hostoptions_data";
  const std::string write = testing::TempDir() + "hostoptions_write";
  const Parsed p = parse({"--data-root", data.c_str(), ("--write-root=" + write).c_str(), "--seed", "3"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(std::string(host::filesDataRoot()), data);
  EXPECT_EQ(std::string(host::filesWriteRoot()), write);
  EXPECT_EQ(p.options.seed, 3u);
  host::filesSetDataRoot(nullptr);
  host::filesSetWriteRoot(nullptr);
}

}  // namespace
