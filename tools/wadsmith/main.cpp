// wadsmith: builds level packages in the working directory's data tree (see
// WadsmithMain.h for the command line and RWWrapper.h for the build).
#include <cstdio>

#include "WadsmithMain.h"

int main(int argc, char** argv) {
  const int status = wadsmithMain(argc, argv);
  std::fflush(stdout);
  return status;
}
