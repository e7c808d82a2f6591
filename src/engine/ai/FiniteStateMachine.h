// The named finite state machines of the older builds.
//
// A machine (FiniteStateMachine) has named states (FSMState); each state
// owns the transitions (FSMTransition) that leave it, each carrying an event
// number and its target state. An event that matches a transition of the
// current state moves the machine to the target and prints "State Change to
// : <name>". The only event sent is 1, the end of a talk (onEndTalk, from
// the entity's message handler).
//
// A machine is built from a packed little-endian table (the FSMData layout
// below) by construct, which reads through the table's length: a record
// whose count runs past the end is not read, and a transition naming a state
// the machine does not have is reported by assertion and skipped. States and
// transitions carry an animation and a function name that are stored or
// printed and never acted on.
//
// Lists insert at the head, so a walk meets the last record added first:
// of two states with one name, findState answers the later; of two
// transitions of one state on one event, the later fires.
//
// Ownership: a machine owns its states and transitions and frees them in its
// destructor; the named machines live in the dictionary
// (FiniteStateDictionary.h) for the run. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "AIMessageInterface.h"
#include "ZSList.h"
#include "ZString.h"

class FiniteStateMachine;
class FSMState;

// The table's records as laid out in memory and in a table's bytes.
struct FSMStateData {
  char name[16];
  uint32_t properties;  // 0x8000: the initial state
  char anim[24];
  char function[16];
};
static_assert(sizeof(FSMStateData) == 60, "a state record is 60 bytes");

struct FSMTransitionData {
  uint32_t event;
  char name[16];
  uint32_t properties;
  char anim[24];
  char function[16];
  char from[16];
  char to[16];
};
static_assert(sizeof(FSMTransitionData) == 96, "a transition record is 96 bytes");

// A table of two states and one transition (the reader follows the counts).
struct FSMData {
  uint32_t numStates;
  FSMStateData a;
  FSMStateData b;
  uint32_t numTransitions;
  FSMTransitionData trans;
};
static_assert(sizeof(FSMData) == 224, "the two-state table is 224 bytes");

class FSMTransition {
 public:
  FSMTransition() : m_Event(0), m_pThruState(nullptr), m_Properties(0) {}
  FSMTransition(const FSMTransition&) = delete;
  FSMTransition& operator=(const FSMTransition&) = delete;

  // Prints "State Change to : <target>" and answers the target.
  FSMState* doTransition();

  void setName(const ZString& name) { m_Name = name; }
  void setAnimation(const ZString& anim) { m_AnimName = anim; }
  void setThruState(FSMState* state) { m_pThruState = state; }
  void setEvent(unsigned int event) { m_Event = event; }
  void setProperties(unsigned int properties) { m_Properties = properties; }

  uint32_t getEvent() const { return m_Event; }
  FSMState* getThruState() const { return m_pThruState; }
  const ZString& getName() const { return m_Name; }
  const ZString& getAnimation() const { return m_AnimName; }
  uint32_t getProperties() const { return m_Properties; }

 private:
  uint32_t m_Event;
  FSMState* m_pThruState;
  ZSizedString<16> m_Name;
  ZSizedString<24> m_AnimName;
  uint32_t m_Properties;
};

class FSMState {
 public:
  FSMState() : m_pSubMachine(nullptr), m_pTransitionList(nullptr), m_Properties(0) {}
  // Frees the list (its nodes); the transitions belong to the machine.
  ~FSMState();
  FSMState(const FSMState&) = delete;
  FSMState& operator=(const FSMState&) = delete;

  // The list is made on first use; the transition goes to its head. True.
  bool addTransition(FSMTransition* transition);
  // The first transition from the head on `event`, or null.
  FSMTransition* testTransition(unsigned int event) const;

  void setName(const ZString& name) { m_Name = name; }
  void setAnimation(const ZString& anim) { m_AnimName = anim; }
  void setProperties(unsigned int properties) { m_Properties = properties; }

  const ZString& getName() const { return m_Name; }
  const ZString& getAnimation() const { return m_AnimName; }
  uint32_t getProperties() const { return m_Properties; }
  FiniteStateMachine* getSubMachine() const { return m_pSubMachine; }

 private:
  FiniteStateMachine* m_pSubMachine;  // never set
  ZSList<FSMTransition*>* m_pTransitionList;
  ZSizedString<16> m_Name;
  ZSizedString<24> m_AnimName;
  uint32_t m_Properties;
};

class FiniteStateMachine : public AIMessageInterface {
 public:
  static constexpr uint32_t kInitialState = 0x8000;
  static constexpr unsigned int kEventEndTalk = 1;
  static constexpr size_t kStateRecordSize = sizeof(FSMStateData);
  static constexpr size_t kTransitionRecordSize = sizeof(FSMTransitionData);

  FiniteStateMachine() : m_pInitialState(nullptr), m_pCurrentState(nullptr) {}
  // destroy, then frees every transition and state and empties both lists.
  ~FiniteStateMachine() override;

  // Builds the machine from `size` bytes of table (see the file comment).
  void construct(const ZString& name, const void* table, size_t size);
  // The first state from the head named `name`, or null.
  FSMState* findState(const ZString& name) const;
  // The current state's transition on `event`, when there is one, makes
  // its target current; without a current state nothing happens.
  void testCurrentState(unsigned int event);
  // Event 1.
  void onEndTalk() override;
  void destroy() {}

  const ZString& getName() const { return m_Name; }
  FSMState* getCurrentState() const { return m_pCurrentState; }
  FSMState* getInitialState() const { return m_pInitialState; }
  int getNumStates() const { return m_StateList.getNumItems(); }
  const ZSList<FSMState*>& getStateList() const { return m_StateList; }
  int getNumTransitions() const { return m_TransitionList.getNumItems(); }

 private:
  FSMState* m_pInitialState;
  FSMState* m_pCurrentState;
  ZSList<FSMState*> m_StateList;
  ZSizedString<16> m_Name;
  ZSList<FSMTransition*> m_TransitionList;
};
