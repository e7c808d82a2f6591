// The oldest build's state-machine table reader: the input is a table with
// its length. Whatever the counts and names say, the reader stays inside
// the bytes (a table that ends early or a transition naming a missing state
// is reported and skipped), the machine it builds has its current state
// among its own states, and every event leaves it there.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FiniteStateMachine.h"
#include "FuzzCheck.h"
#include "ZCore.h"
#include "ZString.h"

namespace {

// Assertions report and go on, as in a build without the trap.
bool reportAndGoOn(char* report, int reportSize, const char*, const char*, const char*, int) {
  if (reportSize > 0) report[0] = 0;
  return false;
}
const ZCore::Platform kPlatform = {&reportAndGoOn, [](const char*) {}};

// The state is one of the machine's own.
bool holds(const FiniteStateMachine& machine, const FSMState* state) {
  for (ZSListIterator<FSMState*> it(machine.getStateList()); !it.isDone(); it.next())
    if (it.currentItem() == state) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZCore::setPlatform(&kPlatform);
  // The bytes on the heap at their exact size, so that a read past them is
  // caught.
  std::vector<uint8_t> table(data, data + size);
  FiniteStateMachine machine;
  machine.construct(ZSizedString<16>("fuzz"), table.empty() ? nullptr : table.data(), table.size());
  FUZZ_CHECK(machine.getNumStates() >= 0 && static_cast<size_t>(machine.getNumStates()) <= size / 60);
  FUZZ_CHECK(static_cast<size_t>(machine.getNumTransitions()) <= size / 96);
  for (unsigned event = 0; event < 4; ++event) {
    for (int i = 0; i < 3; ++i) {
      machine.testCurrentState(event);
      if (FSMState* current = machine.getCurrentState()) FUZZ_CHECK(holds(machine, current));
    }
  }
  machine.onEndTalk();
  return 0;
}
