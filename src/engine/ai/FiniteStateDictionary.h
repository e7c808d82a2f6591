// FiniteStateDictionary: the named state machines of the run, so that a
// name always yields the same shared machine (the player's "torvo" keeps
// its state across levels and restarts).
//
// Made by its first user (instance); the machines live as long as it does,
// and it is freed with them at the program's exit (or by killInstance).
// Main thread only.
#pragma once
#include <cstddef>

#include "FiniteStateMachine.h"
#include "ZSList.h"

// The player character's machine: "state1" (initial, "trv_idle") goes to
// "state2" ("trv_walk") on event 1, "OnEndTalk".
extern const FSMData hardFSM;

class FiniteStateDictionary {
 public:
  static FiniteStateDictionary* instance();
  // Frees the dictionary and its machines; false when there is none.
  static bool killInstance();
  static FiniteStateDictionary* m_pInstance;

  FiniteStateDictionary() {}
  // Deletes every machine it holds.
  ~FiniteStateDictionary();
  FiniteStateDictionary(const FiniteStateDictionary&) = delete;
  FiniteStateDictionary& operator=(const FiniteStateDictionary&) = delete;

  // The first machine from the head named `name`, or null.
  FiniteStateMachine* getFSM(const ZString& name) const;
  // The machine of that name; "FSM already exists" and the table unread
  // when there is one, else "Construct new FSM" and a new machine built
  // from `size` bytes of table and put at the head.
  FiniteStateMachine* constructFSM(const ZString& name, const void* table, size_t size);
  int getNumFSMs() const { return m_FSMList.getNumItems(); }

 private:
  ZSList<FiniteStateMachine*> m_FSMList;
};
