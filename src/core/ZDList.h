// ZDList: the doubly linked list, and ZDListIterator, its two-way walker.
//
// A list keeps head and tail, inserts and removes at both ends and sorts
// itself stably in place. Items are held by value, one heap node per item
// (the global operator new, size only; no pool). The list owns its nodes;
// it owns its items only when given an item-delete callback, which is then
// called on the item of every node the list deletes, after the node is
// unlinked and the count lowered and before it is freed.
//
// Invariants: head and tail are both null or both set; the head's pprev and
// the tail's pnext are null; m_numItems is the number of nodes.
//
// The iterator's m_plast records the node before the current one as the
// iterator last saw it. It is only ever tested for null and never
// followed, so removing the node just behind an iterator through a copy of
// it is safe. Removal at the iterator uses the nodes' own links.
//
// An iterator is not told of changes made through the list or through
// another iterator; such a change must not remove its current node.
//
// No locks: a list and its iterators are used by one thread at a time.
#pragma once

#include <new>

#include "ZCore.h"

template <class T>
class ZDListIterator;

template <class T>
class ZDList {
 public:
  typedef void (*ItemDeleteCallback)(T& item);
  // Negative when a belongs before b.
  typedef int (*CompareFunction)(const T& a, const T& b);

  struct Node_t {
    Node_t(const T& item, Node_t* next, Node_t* prev) : pnext(next), pprev(prev), data(item) {}
    Node_t* pnext;  // null on the tail
    Node_t* pprev;  // null on the head
    T data;
  };

  explicit ZDList(ItemDeleteCallback onItemDelete = nullptr)
      : m_phead(nullptr), m_ptail(nullptr), m_numItems(0), m_ponItemDeleteCallback(onItemDelete) {}

  virtual ~ZDList() { empty(); }

  ZDList(const ZDList&) = delete;
  ZDList& operator=(const ZDList&) = delete;

  void insertItemAtHead(const T& item) {
    if (m_phead) {
      Node_t* pnode = new Node_t(item, m_phead, nullptr);
      m_phead->pprev = pnode;
      m_phead = pnode;
    } else {
      m_phead = m_ptail = new Node_t(item, nullptr, nullptr);
    }
    ++m_numItems;
  }

  void insertItemAtTail(const T& item) {
    if (m_ptail) {
      Node_t* pnode = new Node_t(item, nullptr, m_ptail);
      m_ptail->pnext = pnode;
      m_ptail = pnode;
    } else {
      m_phead = m_ptail = new Node_t(item, nullptr, nullptr);
    }
    ++m_numItems;
  }

  // Removes the head item, copying it through pItem when that is not null.
  // Asserts on an empty list; where assertions are compiled out, returns
  // false and changes nothing.
  bool removeFromHead(T* pItem = nullptr) {
    ZASSERT(m_phead, "Warning: Trying to remove an item from the head of the list when it is empty!");
    if (!m_phead) return false;
    --m_numItems;
    Node_t* pold = m_phead;
    if (pItem) *pItem = pold->data;
    if (m_phead != m_ptail) {
      m_phead = pold->pnext;
      m_phead->pprev = nullptr;
    } else {
      m_phead = m_ptail = nullptr;
    }
    deleteNode(pold);
    return true;
  }

  // Mirror of removeFromHead.
  bool removeFromTail(T* pItem = nullptr) {
    ZASSERT(m_phead, "Warning: Trying to remove an item from the tail of the list when it is empty!");
    if (!m_phead) return false;
    --m_numItems;
    Node_t* pold = m_ptail;
    if (pItem) *pItem = pold->data;
    if (m_phead != m_ptail) {
      m_ptail = pold->pprev;
      m_ptail->pnext = nullptr;
    } else {
      m_phead = m_ptail = nullptr;
    }
    deleteNode(pold);
    return true;
  }

  void empty() {
    while (!isEmpty()) removeFromHead(nullptr);
  }

  bool isEmpty() const { return m_phead == nullptr; }
  int getNumItems() const { return m_numItems; }

  // The callback (when set) on the node's item, then the node is freed and
  // the pointer set to null.
  void deleteNode(Node_t*& pnode) {
    if (m_ponItemDeleteCallback) m_ponItemDeleteCallback(pnode->data);
    delete pnode;
    pnode = nullptr;
  }

  // Stable insertion sort that relinks the nodes (items never move between
  // nodes, so iterators keep their nodes). Ascending by compare; the node
  // being placed is always compare's first argument. No allocation; one
  // comparison per node on an ordered list.
  void sort(CompareFunction compare) {
    if (m_numItems < 2) return;
    Node_t* pnode = m_phead->pnext;
    while (pnode) {
      Node_t* pfollowing = pnode->pnext;
      Node_t* pplace = pnode;
      while (pplace->pprev && compare(pnode->data, pplace->pprev->data) < 0) pplace = pplace->pprev;
      if (pplace != pnode) {
        // Unlink: pnode is never the head here, so its pprev is set.
        if (pnode == m_ptail)
          m_ptail = pnode->pprev;
        else
          pnode->pnext->pprev = pnode->pprev;
        pnode->pprev->pnext = pnode->pnext;
        // Link in before pplace.
        if (pplace->pprev)
          pplace->pprev->pnext = pnode;
        else
          m_phead = pnode;
        pnode->pprev = pplace->pprev;
        pnode->pnext = pplace;
        pplace->pprev = pnode;
      }
      pnode = pfollowing;
    }
  }

 private:
  friend class ZDListIterator<T>;

  Node_t* m_phead;
  Node_t* m_ptail;
  int m_numItems;
  ItemDeleteCallback m_ponItemDeleteCallback;
};

template <class T>
class ZDListIterator {
 public:
  typedef typename ZDList<T>::Node_t Node_t;

  // Binds to the list and stands on its head.
  explicit ZDListIterator(const ZDList<T>& list)
      : m_plist(const_cast<ZDList<T>*>(&list)), m_plast(nullptr), m_pcurrent(m_plist->m_phead) {}

  virtual ~ZDListIterator() {}

  void first() {
    ZASSERT(m_plist);
    m_plast = nullptr;
    m_pcurrent = m_plist->m_phead;
  }

  void last() {
    ZASSERT(m_plist);
    m_plast = nullptr;
    m_pcurrent = m_plist->m_ptail;
  }

  // Steps towards the tail; done past it. Does nothing when done.
  void next() {
    if (m_pcurrent) {
      m_plast = m_pcurrent;
      m_pcurrent = m_pcurrent->pnext;
    }
  }

  // Steps towards the head; done past it. Does nothing when done (first or
  // last bring a done iterator back).
  void previous() {
    if (m_pcurrent) {
      m_pcurrent = m_pcurrent->pprev;
      if (m_pcurrent) m_plast = m_pcurrent->pprev;
    }
  }

  bool isDone() const { return m_pcurrent == nullptr; }

  // The item of the current node; callers test isDone first.
  T& currentItem() const {
    ZASSERT(m_pcurrent);
    return m_pcurrent->data;
  }

  // The list's insertItemAtTail. The iterator moves onto the new tail when
  // it stood on the old tail, or was done over an empty list; otherwise it
  // does not move.
  void insertItemAtTail(const T& item) {
    ZASSERT(m_plist);
    m_plist->insertItemAtTail(item);
    if (m_plist->m_ptail->pprev == m_pcurrent) {
      m_plast = m_pcurrent;
      m_pcurrent = m_plist->m_ptail;
    }
  }

  // The list's removeFromHead; when the iterator stood on the head it moves
  // onto the new head.
  bool removeFromHead(T* pItem = nullptr) {
    ZASSERT(m_plist);
    if (m_pcurrent != m_plist->m_phead) return m_plist->removeFromHead(pItem);
    bool removed = m_plist->removeFromHead(pItem);
    m_plast = nullptr;
    m_pcurrent = m_plist->m_phead;
    return removed;
  }

  // The list's removeFromTail; when the iterator stood on the tail it moves
  // onto the new tail.
  bool removeFromTail(T* pItem = nullptr) {
    ZASSERT(m_plist);
    if (m_pcurrent != m_plist->m_ptail) return m_plist->removeFromTail(pItem);
    bool removed = m_plist->removeFromTail(pItem);
    m_plast = nullptr;
    m_pcurrent = m_plist->m_ptail;
    return removed;
  }

  // Removes the current node, copying its item through pItem when that is
  // not null. Afterwards the iterator stands on the new head (head
  // removed), the new tail (tail removed) or the node that followed the
  // removed one (middle). False, with nothing changed, when done.
  bool removeCurrent(T* pItem = nullptr) {
    ZASSERT(m_plist);
    if (!m_pcurrent) return false;
    if (m_pcurrent == m_plist->m_phead) return removeFromHead(pItem);
    if (m_pcurrent == m_plist->m_ptail) return removeFromTail(pItem);
    // A middle node: its own links say where it sits, whatever m_plast holds.
    Node_t* premoved = m_pcurrent;
    premoved->pprev->pnext = premoved->pnext;
    premoved->pnext->pprev = premoved->pprev;
    --m_plist->m_numItems;
    if (pItem) *pItem = premoved->data;
    m_pcurrent = premoved->pnext;
    m_plist->deleteNode(premoved);
    return true;
  }

 private:
  ZDList<T>* m_plist;
  Node_t* m_plast;     // the node before the current one as last seen; never followed
  Node_t* m_pcurrent;  // null when done
};
