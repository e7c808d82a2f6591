// A variant's program run as a child process on the demo data (with the
// variant's overlay, the program's default), a fresh write root, seed 1 and
// a pad script, its frames written as PNG: the status, the log and where
// everything went.
#pragma once
#include <filesystem>
#include <string>

namespace varianttest {

struct DemoRun {
  int status = -1;
  std::string log;
  std::filesystem::path root;  // frames/, write/, log.txt
};

// Runs the variant's program with `script` (a pad script, docs/input-script.md)
// into a fresh folder `root`, every `framesEvery`th frame written; with
// `withSound` the run's mixed sound goes to root/sound.wav as well; a
// non-empty `overlay` replaces the program's default data overlay.
DemoRun runProgram(const std::filesystem::path& root, const std::string& script, int framesEvery = 30,
                   bool withSound = false, const std::filesystem::path& overlay = {});

// The variant's demo script, tests/variants/<variant>/demo.input.
std::string demoScript();

// A fresh folder under /tmp for one test suite's runs (removed at the end
// unless QUIMBLES_KEEP_RUNS is set).
std::filesystem::path freshFolder();
void removeFolder(const std::filesystem::path& folder);

std::string readFile(const std::filesystem::path& path);

}  // namespace varianttest
