// ZSList: the singly linked list, and ZSListIterator, its walker.
//
// A list holds items of its element type by value, one heap node per item
// (the global operator new, size only; no pool, no tail pointer). Every list
// of the system holds pointers, so objects are referred to, never copied.
// The list owns its nodes; it owns its items only when it is given an
// item-delete callback, which is then called on the item of every node the
// list deletes, after the node is unlinked and the count lowered, and before
// the node is freed. With a null callback the list never touches its items:
// an owner of the objects removes each item and deletes it itself.
//
// insertItem puts the new item at the head, so a walk from the head meets
// the newest item first. Appending is done through an iterator: walk until
// isDone, then insertItemBeforeCurrent.
//
// The iterator keeps the node before the current one (m_plast) so that it
// can remove or insert at its position in constant time. removeCurrent
// leaves the iterator on the item that followed the removed one, so a walk
// that removes items calls removeCurrent for an item that goes and next for
// one that stays, until isDone.
//
// An iterator is not told of changes made through the list or through
// another iterator. Such a change must leave the iterator's current node in
// the list, and when it removes the node before the current one the
// iterator must move (next or first) before it removes or inserts, unless
// its current node has become the head. When m_plast is no longer the node
// before the current one (it is null after an insertion at the head made
// through the list while the iterator stood on the head, or a node was
// linked in between through another iterator), removeCurrent and
// insertItemBeforeCurrent find the real previous node by a walk from the
// head instead of corrupting the list.
//
// No locks: a list and its iterators are used by one thread at a time.
#pragma once

#include <new>

#include "ZCore.h"

template <class T>
class ZSListIterator;

template <class T>
class ZSList {
 public:
  typedef void (*ItemDeleteCallback)(T& item);

  struct Node_t {
    Node_t(const T& item, Node_t* next) : pnext(next), data(item) {}
    Node_t* pnext;  // null on the last node
    T data;
  };

  explicit ZSList(ItemDeleteCallback onItemDelete = nullptr)
      : m_phead(nullptr), m_numItems(0), m_ponItemDeleteCallback(onItemDelete) {}

  virtual ~ZSList() { empty(); }

  ZSList(const ZSList&) = delete;
  ZSList& operator=(const ZSList&) = delete;

  // A new node holding the item becomes the head.
  void insertItem(const T& item) {
    m_phead = new Node_t(item, m_phead);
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
    m_phead = pold->pnext;
    deleteNode(pold);
    return true;
  }

  void empty() {
    while (!isEmpty()) removeFromHead(nullptr);
  }

  bool isEmpty() const { return m_phead == nullptr; }
  int getNumItems() const { return m_numItems; }

  // For the list and its iterator: the callback (when set) on the node's
  // item, then the node is freed and the pointer set to null.
  void deleteNode(Node_t*& pnode) {
    if (m_ponItemDeleteCallback) m_ponItemDeleteCallback(pnode->data);
    delete pnode;
    pnode = nullptr;
  }

 private:
  friend class ZSListIterator<T>;

  Node_t* m_phead;
  int m_numItems;
  ItemDeleteCallback m_ponItemDeleteCallback;
};

template <class T>
class ZSListIterator {
 public:
  typedef typename ZSList<T>::Node_t Node_t;

  // Binds to the list and stands on its head.
  explicit ZSListIterator(const ZSList<T>& list)
      : m_plist(const_cast<ZSList<T>*>(&list)), m_plast(nullptr), m_pcurrent(m_plist->m_phead) {}

  virtual ~ZSListIterator() {}

  void first() {
    ZASSERT(m_plist);
    m_plast = nullptr;
    m_pcurrent = m_plist->m_phead;
  }

  // Steps to the following node; does nothing when done.
  void next() {
    if (m_pcurrent) {
      m_plast = m_pcurrent;
      m_pcurrent = m_pcurrent->pnext;
    }
  }

  bool isDone() const { return m_pcurrent == nullptr; }

  // The item of the current node; callers test isDone first.
  T& currentItem() const {
    ZASSERT(m_pcurrent);
    return m_pcurrent->data;
  }

  // Searches from the head (fromStart) or from the current node itself and
  // stops on the first node holding an item equal to item. False, and the
  // iterator done, when there is none.
  bool findItem(const T& item, bool fromStart) {
    if (fromStart) first();
    while (!isDone()) {
      if (m_pcurrent->data == item) return true;
      next();
    }
    return false;
  }

  // Counts the nodes equal to item from the head (fromStart) or from the
  // current node on; leaves the iterator done.
  int findNumberOfInstancesOf(const T& item, bool fromStart) {
    if (fromStart) first();
    int count = 0;
    while (!isDone()) {
      if (m_pcurrent->data == item) ++count;
      next();
    }
    return count;
  }

  // The list's insertItem; the iterator stands on the new head.
  void insertItem(const T& item) {
    ZASSERT(m_plist);
    m_plist->insertItem(item);
    m_plast = nullptr;
    m_pcurrent = m_plist->m_phead;
  }

  // Links the item in before the current node (after the last node when
  // the iterator is done) and stands on it.
  void insertItemBeforeCurrent(const T& item) {
    ZASSERT(m_plist);
    if (m_pcurrent == m_plist->m_phead) {
      insertItem(item);
      return;
    }
    Node_t* pprev = previousNode();
    if (!pprev) return;
    pprev->pnext = new Node_t(item, pprev->pnext);
    m_plast = pprev;
    m_pcurrent = pprev->pnext;
    ++m_plist->m_numItems;
  }

  // Links the item in right after the current node without moving, so the
  // next next() reaches it. Without a current node the item goes to the
  // head and the iterator stands on it.
  void insertItemAfterCurrent(const T& item) {
    ZASSERT(m_plist);
    if (!m_pcurrent) {
      insertItem(item);
      return;
    }
    m_pcurrent->pnext = new Node_t(item, m_pcurrent->pnext);
    ++m_plist->m_numItems;
  }

  // The list's removeFromHead; when the iterator stood on the head it moves
  // onto the new head. When the head was the node before the current one,
  // the iterator forgets it (the current node is now the head).
  bool removeFromHead(T* pItem = nullptr) {
    ZASSERT(m_plist);
    if (m_pcurrent != m_plist->m_phead) {
      if (m_plast == m_plist->m_phead) m_plast = nullptr;
      return m_plist->removeFromHead(pItem);
    }
    bool removed = m_plist->removeFromHead(pItem);
    m_plast = nullptr;
    m_pcurrent = m_plist->m_phead;
    return removed;
  }

  // Removes the current node, copying its item through pItem when that is
  // not null, and stands on the node that followed it (done if none).
  // False, with nothing changed, when the iterator is done.
  bool removeCurrent(T* pItem = nullptr) {
    ZASSERT(m_plist);
    if (!m_pcurrent) return false;
    if (m_pcurrent == m_plist->m_phead) return removeFromHead(pItem);
    Node_t* pprev = previousNode();
    if (!pprev) return false;
    Node_t* premoved = m_pcurrent;
    pprev->pnext = premoved->pnext;
    m_pcurrent = premoved->pnext;
    m_plast = pprev;
    --m_plist->m_numItems;
    if (pItem) *pItem = premoved->data;
    m_plist->deleteNode(premoved);
    return true;
  }

 private:
  // The node before the current one (the last node when the iterator is
  // done); only called when the current node is not the head. m_plast is
  // taken when it still links to the current node; otherwise the list is
  // walked from the head. Null (after an assertion) when the current node
  // is not in the list at all.
  Node_t* previousNode() {
    if (m_plast && m_plast->pnext == m_pcurrent) return m_plast;
    Node_t* p = m_plist->m_phead;
    while (p && p->pnext != m_pcurrent) p = p->pnext;
    ZASSERT(p, "ZSListIterator: the current node is not in the list");
    return p;
  }

  ZSList<T>* m_plist;
  Node_t* m_plast;     // the node before the current one, or null
  Node_t* m_pcurrent;  // null when done
};
