// ZStack: a stack of fixed capacity whose top item is written in place.
//
// push moves the top up one slot and the caller then writes the new top
// with setItem or through the reference getItem returns; pop drops the top.
// The storage has stackSize + 1 slots: slot 0 is the base, which the top
// designates while the stack is empty and which holds no item; the items
// occupy slots 1 to stackSize, the newest at the top. Slots are obtained
// once, at construction, from the untracked operator new[]; push leaves the
// new top slot as it was and pop neither destroys nor clears the slot it
// leaves. Misuse (overflow, underflow, use after destruction) is caught by
// assertions. No locks.
#pragma once

#include "ZCore.h"

template <class T>
class ZStack {
 public:
  explicit ZStack(int stackSize)
      : m_stackSize(stackSize), m_stackSpaceFree(stackSize), m_pStackBase(nullptr), m_pStackPtr(nullptr) {
    ZASSERT(stackSize > 0);
    m_pStackBase = new T[stackSize + 1];
    ZASSERT(m_pStackBase);
    m_pStackPtr = m_pStackBase;
  }

  ~ZStack() {
    if (m_pStackBase) {
      delete[] m_pStackBase;
      m_pStackBase = nullptr;
      m_pStackPtr = nullptr;
    }
  }

  ZStack(const ZStack&) = delete;
  ZStack& operator=(const ZStack&) = delete;

  // Moves the top up one slot; the slot keeps whatever it held.
  void push() {
    ZASSERT(m_pStackPtr);
    ZASSERT(m_stackSpaceFree > 0);
    ++m_pStackPtr;
    --m_stackSpaceFree;
  }

  void pop() {
    ZASSERT(m_pStackPtr);
    ZASSERT(m_stackSpaceFree < m_stackSize);
    ++m_stackSpaceFree;
    --m_pStackPtr;
  }

  void setItem(const T& item) {
    ZASSERT(m_pStackPtr);
    *m_pStackPtr = item;
  }

  // The top slot (the base slot on an empty stack).
  T& getItem() { return *m_pStackPtr; }

  int getNumItemsOnStack() const { return m_stackSize - m_stackSpaceFree; }

 private:
  int m_stackSize;
  int m_stackSpaceFree;
  T* m_pStackBase;
  T* m_pStackPtr;
};
