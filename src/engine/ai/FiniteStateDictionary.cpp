/*
 * Keeps one list of named state machines and owns them. constructFSM builds a machine from a table
 * and adds it, getFSM finds it by name, and killInstance deletes the dictionary with all its
 * machines, at program exit at the latest.
 */
#include "FiniteStateDictionary.h"

#include <cstdlib>

#include "SRBMemory.h"
#include "ZCore.h"

const FSMData hardFSM = {
    2,
    {"state1", FiniteStateMachine::kInitialState | 0x1, "trv_idle", "null"},
    {"state2", 0x1, "trv_walk", "null"},
    1,
    {1, "OnEndTalk", 0, "trv_leverOFF", "funcnull", "state1", "state2"},
};

FiniteStateDictionary* FiniteStateDictionary::m_pInstance = nullptr;

namespace {
void freeDictionaryAtExit() { FiniteStateDictionary::killInstance(); }
}  // namespace

FiniteStateDictionary* FiniteStateDictionary::instance() {
  if (!m_pInstance) {
    m_pInstance = SRB_NEW FiniteStateDictionary();
    // A static local, so the exit handler is registered once even if the dictionary is killed and
    // made again.
    static const bool registered = std::atexit(freeDictionaryAtExit) == 0;
    (void)registered;
  }
  return m_pInstance;
}

bool FiniteStateDictionary::killInstance() {
  // Lets the exit handler run after an earlier kill without deleting twice.
  if (!m_pInstance) return false;
  delete m_pInstance;
  m_pInstance = nullptr;
  return true;
}

FiniteStateDictionary::~FiniteStateDictionary() {
  FiniteStateMachine* machine = nullptr;
  while (!m_FSMList.isEmpty() && m_FSMList.removeFromHead(&machine)) delete machine;
}

FiniteStateMachine* FiniteStateDictionary::getFSM(const ZString& name) const {
  for (ZSListIterator<FiniteStateMachine*> it(m_FSMList); !it.isDone(); it.next())
    if (it.currentItem()->getName() == name) return it.currentItem();
  return nullptr;
}

FiniteStateMachine* FiniteStateDictionary::constructFSM(const ZString& name, const void* table, size_t size) {
  // A known name returns the existing machine unchanged; the table passed in is ignored.
  if (FiniteStateMachine* machine = getFSM(name)) {
    ZCore::dprintf("FSM already exists\n");
    return machine;
  }
  ZCore::dprintf("Construct new FSM\n");
  FiniteStateMachine* machine = SRB_NEW FiniteStateMachine();
  machine->construct(name, table, size);
  m_FSMList.insertItem(machine);
  return machine;
}
