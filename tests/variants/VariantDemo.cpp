/*
 * Runs the program through the shell, waits for it to end, and gathers its exit status and
 * combined output into one result. A test can take a folder from freshFolder, run below it and
 * hand it to removeFolder.
 */
#include "VariantDemo.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace varianttest {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string demoScript() { return std::string(QUIMBLES_VARIANT_TESTS) + "/demo.input"; }

DemoRun runProgram(const fs::path& root, const std::string& script, int framesEvery, bool withSound,
                   const fs::path& overlay) {
  DemoRun run;
  run.root = root;
  std::error_code ignored;
  fs::remove_all(root, ignored);
  // The shell opens log.txt in this folder before the program starts, so it must exist by then;
  // failing to create it throws.
  fs::create_directories(root);
  const std::string command = std::string("'") + QUIMBLES_PROGRAM_FILE + "' --write-root '" +
                              (root / "write").string() + "' --input-script '" + script + "' --frames '" +
                              (root / "frames").string() + "' --frames-every " + std::to_string(framesEvery) +
                              (withSound ? " --audio-wav '" + (root / "sound.wav").string() + "'" : std::string()) +
                              (overlay.empty() ? std::string() : " --data-overlay '" + overlay.string() + "'") +
                              " --seed 1 > '" + (root / "log.txt").string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  // The raw value is a wait status: on Linux exit code 3 arrives as 768 and unpacks to 3, while -1
  // means no normal exit.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.log = readFile(root / "log.txt");
  return run;
}

fs::path freshFolder() {
  // mkdtemp rewrites the X's in place, so this must be a writable array.
  char made[] = "/tmp/quimbles-variant-XXXXXX";
  return mkdtemp(made) ? fs::path(made) : fs::path();
}

void removeFolder(const fs::path& folder) {
  std::error_code ignored;
  // An empty path, freshFolder's result on failure, is skipped.
  if (!folder.empty() && !std::getenv("QUIMBLES_KEEP_RUNS")) fs::remove_all(folder, ignored);
}

}  // namespace varianttest
