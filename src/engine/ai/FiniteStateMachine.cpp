// The state machine kit and the table reader.
#include "FiniteStateMachine.h"

#include <cstring>

#include "SRBMemory.h"
#include "ZCore.h"

namespace {

// Reads the table front to back; every read checks that it fits.
class TableReader {
 public:
  // A null table counts as zero bytes, so the first fits(4) fails and nothing is read through the
  // null pointer.
  TableReader(const void* table, size_t size)
      : m_pBytes(static_cast<const uint8_t*>(table)), m_Size(table ? size : 0), m_Pos(0) {}

  // Subtracting keeps a huge `bytes` from wrapping as m_Pos + bytes could. m_Pos stays at or below
  // m_Size as long as each read is preceded by its check.
  bool fits(size_t bytes) const { return bytes <= m_Size - m_Pos; }

  // A little-endian u32 (callers check fits first).
  uint32_t u32() {
    const uint8_t* b = m_pBytes + m_Pos;
    m_Pos += 4;
    // Assembled byte by byte, so neither the table's alignment nor the host's byte order matters:
    // 00 80 00 00 reads as 0x8000.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }

  // A zero-padded text field of `width` bytes into `out` (width + 1 bytes),
  // cut at its first zero and always terminated.
  void text(char* out, size_t width) {
    size_t n = 0;
    while (n < width && m_pBytes[m_Pos + n] != 0) ++n;
    std::memcpy(out, m_pBytes + m_Pos, n);
    out[n] = 0;
    // Moves by the full width however short the text was, so the next field is read from its own
    // offset.
    m_Pos += width;
  }

 private:
  const uint8_t* m_pBytes;
  size_t m_Size;
  size_t m_Pos;
};

}  // namespace

// Only names and returns the target; the move itself is made by the caller, testCurrentState.
FSMState* FSMTransition::doTransition() {
  ZCore::dprintf("State Change to : %s\n", m_pThruState ? m_pThruState->getName().getAsChar() : "");
  return m_pThruState;
}

FSMState::~FSMState() { delete m_pTransitionList; }

bool FSMState::addTransition(FSMTransition* transition) {
  if (!m_pTransitionList) m_pTransitionList = SRB_NEW ZSList<FSMTransition*>();
  m_pTransitionList->insertItem(transition);
  return true;
}

FSMTransition* FSMState::testTransition(unsigned int event) const {
  if (!m_pTransitionList) return nullptr;
  for (ZSListIterator<FSMTransition*> it(*m_pTransitionList); !it.isDone(); it.next())
    if (it.currentItem()->getEvent() == event) return it.currentItem();
  return nullptr;
}

// The states' own lists still point at the deleted transitions when the states go, which is why a
// state must free only its list and never follow those pointers.
FiniteStateMachine::~FiniteStateMachine() {
  destroy();
  FSMTransition* transition = nullptr;
  while (!m_TransitionList.isEmpty() && m_TransitionList.removeFromHead(&transition)) delete transition;
  FSMState* state = nullptr;
  while (!m_StateList.isEmpty() && m_StateList.removeFromHead(&state)) delete state;
}

// States must come before transitions, because a transition finds its two ends by name among the
// states already listed. A table that ends early leaves the machine with what was read up to
// there. The two-state table uses 4 + 2 * 60 + 4 + 96 = 224 bytes.
void FiniteStateMachine::construct(const ZString& name, const void* table, size_t size) {
  m_Name = name;
  ZCore::dprintf("Constructing FSM : %s\n", m_Name.getAsChar());
  TableReader in(table, size);
  if (!in.fits(4)) {
    ZASSERT(in.fits(4), "Error in FSM : the table ends before its state count\n");
    return;
  }
  const uint32_t numStates = in.u32();
  ZCore::dprintf("%d states\n", static_cast<int>(numStates));
  for (uint32_t i = 0; i < numStates; ++i) {
    if (!in.fits(kStateRecordSize)) {
      ZASSERT(in.fits(kStateRecordSize), "Error in FSM : the table ends inside its state records\n");
      return;
    }
    // Each buffer has one byte more than its field, for the terminator that text() adds when the
    // field is full.
    char stateName[17], anim[25], function[17];
    in.text(stateName, 16);
    const uint32_t properties = in.u32();
    in.text(anim, 24);
    in.text(function, 16);
    FSMState* state = SRB_NEW FSMState();
    state->setName(ZSizedString<17>(stateName));
    state->setAnimation(ZSizedString<25>(anim));
    state->setProperties(properties);
    // The first flagged record in table order wins; later flagged states change neither pointer.
    // Without a flagged state both stay null and testCurrentState does nothing.
    if (properties & kInitialState) {
      if (!m_pInitialState) m_pInitialState = state;
      if (!m_pCurrentState) m_pCurrentState = state;
    }
    m_StateList.insertItem(state);
    ZCore::dprintf("State: %s, Anim: %s, Function: %s\n", stateName, anim, function);
  }
  if (!in.fits(4)) {
    ZASSERT(in.fits(4), "Error in FSM : the table ends before its transition count\n");
    return;
  }
  const uint32_t numTransitions = in.u32();
  ZCore::dprintf("%d transitions\n", static_cast<int>(numTransitions));
  for (uint32_t i = 0; i < numTransitions; ++i) {
    if (!in.fits(kTransitionRecordSize)) {
      ZASSERT(in.fits(kTransitionRecordSize), "Error in FSM : the table ends inside its transition records\n");
      return;
    }
    char transitionName[17], anim[25], function[17], from[17], to[17];
    const uint32_t event = in.u32();
    in.text(transitionName, 16);
    const uint32_t properties = in.u32();
    in.text(anim, 24);
    in.text(function, 16);
    in.text(from, 16);
    in.text(to, 16);
    FSMState* pFromState = findState(ZSizedString<17>(from));
    FSMState* pToState = findState(ZSizedString<17>(to));
    // The reader has already passed all 96 bytes, so skipping resumes exactly at the next record,
    // and nothing has been allocated yet that would need freeing.
    if (!pFromState) {
      ZASSERT(pFromState != NULL, "Error in FSM : the 'from' state in this transition does not exist\n");
      continue;
    }
    if (!pToState) {
      ZASSERT(pToState != NULL, "Error in FSM : the 'to' state in this transition does not exist\n");
      continue;
    }
    FSMTransition* transition = SRB_NEW FSMTransition();
    transition->setEvent(event);
    transition->setName(ZSizedString<17>(transitionName));
    transition->setAnimation(ZSizedString<25>(anim));
    transition->setProperties(properties);
    // The transition goes on two lists: the from state's, which is searched by event, and the
    // machine's, which owns it.
    pFromState->addTransition(transition);
    transition->setThruState(pToState);
    m_TransitionList.insertItem(transition);
    ZCore::dprintf("Transition: %s, Anim: %s, Function: %s, From: %s, To: %s\n", transitionName, anim, function,
                   pFromState->getName().getAsChar(), pToState->getName().getAsChar());
  }
}

FSMState* FiniteStateMachine::findState(const ZString& name) const {
  ZSListIterator<FSMState*> it(m_StateList);
  // The item count bounds the walk as well as the iterator's own end.
  for (int n = m_StateList.getNumItems(); n > 0 && !it.isDone(); --n, it.next())
    if (it.currentItem()->getName() == name) return it.currentItem();
  return nullptr;
}

// An event that the current state has no transition for leaves the state as it is.
void FiniteStateMachine::testCurrentState(unsigned int event) {
  if (!m_pCurrentState) return;
  if (FSMTransition* transition = m_pCurrentState->testTransition(event)) m_pCurrentState = transition->doTransition();
}

void FiniteStateMachine::onEndTalk() { testCurrentState(kEventEndTalk); }
