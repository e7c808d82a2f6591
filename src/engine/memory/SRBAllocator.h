// SRBAllocator: the allocator a standard container of our own code uses,
// so that its blocks come from the tracked new and are charged to the
// container's owner.
//
// The owner's source file and line are given once, where the container is
// made (`m_Index(SRBAllocator<Entry>(__FILE__, __LINE__))`); the copies the
// container rebinds for its nodes and buckets keep them. Every block goes
// back through the global delete, so any two allocators are
// interchangeable. Same thread rules as the memory manager (SRBMemory.h).
#pragma once
#include <cstddef>

#include "SRBMemory.h"

template <class T>
class SRBAllocator {
 public:
  using value_type = T;

  SRBAllocator(const char* file, unsigned line) : m_File(file), m_Line(line) {}
  template <class U>
  SRBAllocator(const SRBAllocator<U>& other) : m_File(other.file()), m_Line(other.line()) {}

  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), m_File, m_Line)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p); }

  const char* file() const { return m_File; }
  unsigned line() const { return m_Line; }

 private:
  const char* m_File;
  unsigned m_Line;
};

template <class T, class U>
bool operator==(const SRBAllocator<T>&, const SRBAllocator<U>&) {
  return true;
}
template <class T, class U>
bool operator!=(const SRBAllocator<T>&, const SRBAllocator<U>&) {
  return false;
}
