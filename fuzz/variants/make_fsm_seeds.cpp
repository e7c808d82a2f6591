// Writes the seed corpus of fsm_fuzz: the player's table hardFSM as it
// stands, the same cut inside its transition, one with a transition to a
// state it does not have, and one with three states and two transitions on
// one event.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FiniteStateDictionary.h"

namespace {

bool write(const std::string& folder, const char* name, const void* bytes, size_t size) {
  const std::string path = folder + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(bytes, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = write(folder, "hardfsm", &hardFSM, sizeof hardFSM);
  ok &= write(folder, "hardfsm_cut", &hardFSM, sizeof hardFSM - 20);
  FSMData missing = hardFSM;
  std::strcpy(missing.trans.to, "state9");
  ok &= write(folder, "missing_to", &missing, sizeof missing);
  // Three states, two transitions of state1 on event 1.
  std::vector<unsigned char> three;
  auto put = [&](const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    three.insert(three.end(), b, b + n);
  };
  const unsigned states = 3, transitions = 2;
  FSMStateData third = hardFSM.b;
  std::strcpy(third.name, "state3");
  FSMTransitionData other = hardFSM.trans;
  std::strcpy(other.to, "state3");
  put(&states, 4);
  put(&hardFSM.a, sizeof hardFSM.a);
  put(&hardFSM.b, sizeof hardFSM.b);
  put(&third, sizeof third);
  put(&transitions, 4);
  put(&hardFSM.trans, sizeof hardFSM.trans);
  put(&other, sizeof other);
  ok &= write(folder, "three_states", three.data(), three.size());
  return ok ? 0 : 1;
}
