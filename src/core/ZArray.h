// ZArray: the growable array, and ZAllocator, its allocation policy.
//
// The array keeps its elements contiguous in one block of raw storage and
// hands them out by index. Slots 0 to m_currentSize - 1 hold constructed
// elements; the slots after them are raw memory. When an append does not
// fit, the block is replaced by one of exactly the new capacity: the larger
// of the needed count and the count plus a tenth of it (at least 2), so
// appending one at a time from empty gives capacities 2, 4, 6, ... 30, 33,
// 36, 39, 42, 46, 50, 55 ... Every reallocation copy-constructs the live
// elements into the new block and destroys the old ones; elements are never
// moved as raw bytes. A shrink without reallocOnShrink lowers the capacity
// but keeps the larger block.
//
// References returned by the accessors stay valid until the next operation
// that can reallocate or release (add, addItem, pushItem, grow, resize,
// empty(true), destruction).
//
// The older builds (QUIMBLES_OLDER) grow by another rule: an append that
// does not fit grows the block to the larger of the needed count and twice
// the count plus a quarter of it plus 32, so appending one at a time from
// empty gives capacities 32, 104, 266, ... Their arrays of untyped and of
// texture pointers (ZArray<void*>, ZArray<RwTexture*>) take storage with a
// plain operator new[] that is not asserted.
//
// The array never deletes what pointer elements point to. Every check is a
// ZASSERT; no operation reports failure through its result. No locks.
#pragma once

#include <cstddef>
#include <new>

#include "ZBuildVariant.h"
#include "ZCore.h"
#include "ZMath.h"

#if defined(QUIMBLES_OLDER)
struct RwTexture;
#endif

namespace ZArrayDetail {
// Whether ZAllocator<T> leaves its allocations unasserted.
template <class T>
inline constexpr bool kUnassertedAllocation = false;
#if defined(QUIMBLES_OLDER)
template <>
inline constexpr bool kUnassertedAllocation<void*> = true;
template <>
inline constexpr bool kUnassertedAllocation<RwTexture*> = true;
#endif
}  // namespace ZArrayDetail

// Raw storage and in-place element handling for ZArray. Storage is a plain
// block from the untracked operator new[] (booked to the owner "Unknown");
// no element is constructed when a block is obtained.
template <class T>
class ZAllocator {
 public:
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                "ZAllocator storage comes from operator new[] at its default alignment");

  T* allocate(int size) {
    T* ptr = static_cast<T*>(::operator new[](static_cast<std::size_t>(size) * sizeof(T)));
    if constexpr (!ZArrayDetail::kUnassertedAllocation<T>) ZASSERT(ptr, "ZAllocator::allocate() failed!");
    return ptr;
  }

  // A null pointer is ignored.
  void deallocate(T* pMem) {
    if (pMem) ::operator delete[](pMem);
  }

  // A default element: null for pointers, 0 for arithmetic types.
  void construct(T* pObject) {
    ZASSERT(pObject);
    ::new (static_cast<void*>(pObject)) T();
  }

  void copyConstruct(T* pObject, const T& object) {
    ZASSERT(pObject);
    ::new (static_cast<void*>(pObject)) T(object);
  }

  void destruct(T* pObject) {
    ZASSERT(pObject);
    pObject->~T();
  }

  // Assigns size elements, first to last.
  void copy(T* pDst, const T* pSrc, int size) {
    for (int i = 0; i < size; ++i) pDst[i] = pSrc[i];
  }

  // Copy-constructs size elements into raw slots, first to last.
  void copyUsingCopyCtor(T* pDst, const T* pSrc, int size) {
    for (int i = 0; i < size; ++i) copyConstruct(pDst + i, pSrc[i]);
  }

  // Carries the first numCurrentItems elements of pArray into new storage of
  // exactly size slots, destroys them in the old block and releases it.
  // A size of 0 only destroys and releases, and returns null.
  T* reallocate(T* pArray, int size, int numCurrentItems, bool useCopyCtor) {
    if (size == 0) {
      if (pArray) {
        for (int i = 0; i < numCurrentItems; ++i) destruct(pArray + i);
        deallocate(pArray);
      }
      return nullptr;
    }
    T* pNewArray = allocate(size);
    if constexpr (!ZArrayDetail::kUnassertedAllocation<T>) ZASSERT(pNewArray, "ZAllocator::allocate( failed! )");
    if (pArray) {
      if (numCurrentItems != 0) {
        if (useCopyCtor)
          copyUsingCopyCtor(pNewArray, pArray, numCurrentItems);
        else
          copy(pNewArray, pArray, numCurrentItems);
      }
      for (int i = 0; i < numCurrentItems; ++i) destruct(pArray + i);
      deallocate(pArray);
    }
    return pNewArray;
  }

  // The capacity to grow to from currentSize elements: a tenth more, at
  // least 2 more.
  int growSize(int currentSize) { return currentSize + ZMax(currentSize / 10, 2); }
};

template <class T, class A = ZAllocator<T>>
class ZArray {
 public:
  // No storage; with initialSize > 0, storage of exactly that many slots
  // and still no element.
  explicit ZArray(int initialSize = 0) : m_pArray(nullptr), m_currentSize(0), m_maxSize(0) {
    if (initialSize > 0) resize(initialSize, false);
  }

  ~ZArray() { empty(true); }

  // Arrays are not copied as a whole: a copy is built element by element.
  ZArray(const ZArray&) = delete;
  ZArray& operator=(const ZArray&) = delete;

  int size() const { return m_currentSize; }
  bool isEmpty() const { return m_currentSize == 0; }

  T& operator[](int index) {
    ZASSERT((index >= 0) && (index < m_currentSize));
    return m_pArray[index];
  }

  T& operator()(int index) {
    ZASSERT((index >= 0) && (index < m_currentSize));
    return m_pArray[index];
  }

  // Appends count default elements; returns the index of the first.
  int add(int count) {
    int first = m_currentSize;
    if (grow(count)) m_currentSize += count;
    for (int i = first; i < m_currentSize; ++i) m_allocator.construct(m_pArray + i);
    return first;
  }

  // Appends a copy of item; returns its index. The item may be an element
  // of this array: it is copied before a growth releases the old block.
  int addItem(const T& item) {
    if (m_currentSize >= m_maxSize) return addItemGrowing(item);
    // Room left: the steps of add(1) without the growth, inline.
    T* slot = m_pArray + m_currentSize;
    m_allocator.construct(slot);
    *slot = item;
    return m_currentSize++;
  }

  void pushItem(const T& item) { addItem(item); }

  // Removes the last element and yields its value.
  T popItem() {
    ZASSERT(m_currentSize > 0);
    T item = m_pArray[m_currentSize - 1];
    remove(m_currentSize - 1, 1);
    return item;
  }

  // Removes count elements from index on; later elements move down in
  // order. Storage and capacity stay.
  void remove(int index, int count) {
    ZASSERT(index >= 0);
    ZASSERT(index <= m_currentSize);
    ZASSERT((index + count) <= m_currentSize);
    int moving = m_currentSize - index - count;
    for (int i = 0; i < moving; ++i) m_pArray[index + i] = m_pArray[index + count + i];
    for (int i = m_currentSize - count; i < m_currentSize; ++i) m_allocator.destruct(m_pArray + i);
    m_currentSize -= count;
    ZASSERT(m_currentSize >= 0);
  }

  // Removes every element equal to item, keeping the others in order;
  // returns how many went.
  int removeItem(const T& item) {
    int before = m_currentSize;
    for (int i = m_currentSize - 1; i >= 0; --i) {
      if (m_pArray[i] == item) remove(i, 1);
    }
    return before - m_currentSize;
  }

  // Sets the capacity to newSize. Shrinking destroys the elements beyond it
  // and, only with reallocOnShrink, moves the rest into a block of exactly
  // newSize slots. Always true.
  bool resize(int newSize, bool reallocOnShrink = false) {
    ZASSERT(newSize > 0);
    if (newSize < m_maxSize) {
      m_maxSize = newSize;
      if (newSize < m_currentSize) {
        for (int i = newSize; i < m_currentSize; ++i) m_allocator.destruct(m_pArray + i);
        m_currentSize = newSize;
      }
      if (reallocOnShrink) m_pArray = m_allocator.reallocate(m_pArray, newSize, m_currentSize, true);
    } else if (newSize > m_maxSize) {
      m_maxSize = newSize;
      m_pArray = m_allocator.reallocate(m_pArray, newSize, m_currentSize, true);
    }
    return true;
  }

  // Ensures room for amount more elements by the growth rule. Always true.
  bool grow(int amount) {
    if (m_currentSize + amount <= m_maxSize) return true;
    if constexpr (ZBuildVariant::kOlder) {
      return resize(ZMax(m_currentSize + amount, 2 * m_currentSize + m_currentSize / 4 + 32), false);
    }
    return resize(ZMax(m_currentSize + amount, m_allocator.growSize(m_currentSize)), false);
  }

  // Destroys every element; with freeArray also releases the storage.
  void empty(bool freeArray) {
    if (m_pArray) {
      for (int i = 0; i < m_currentSize; ++i) m_allocator.destruct(m_pArray + i);
    }
    if (freeArray) {
      m_allocator.deallocate(m_pArray);
      m_pArray = nullptr;
      m_maxSize = 0;
    }
    m_currentSize = 0;
  }

 private:
  // addItem into a full array: the item is copied before the growth.
  __attribute__((noinline)) int addItemGrowing(const T& item) {
    T copy(item);
    int index = add(1);
    m_pArray[index] = copy;
    return index;
  }

  T* m_pArray;
  int m_currentSize;
  int m_maxSize;
  A m_allocator;
};
