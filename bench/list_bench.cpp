// The core library's linked lists against the standard ones, same element
// type (pointers) and same counts, in the same run: ZSList against
// std::forward_list, ZDList against std::list. Both sides allocate their
// nodes through the global operator new, which the memory manager replaces,
// so the node allocation cost is the same on both sides.
//
//   Insert  N insertions (ZSList and forward_list at the head, ZDList and
//           list at the tail); the list is destroyed outside the timing
//   Walk    one walk over N items, reading every item. A walk's time
//           depends mostly on where the allocator put the nodes; the
//           counter "adjacent" is the share of nodes that lie within 64
//           bytes of the node before them, so compare walks whose counters
//           agree (building the lists in a different heap state, as
//           --benchmark_enable_random_interleaving does, changes it).
//   Remove  every other item removed during one walk, the rest from the
//           head; the list is built outside the timing
//
// Read the ratios off pairs with the same name and count. The goals: each
// core list within 1.2 times its standard counterpart for each operation,
// at both counts (BENCH_GOAL below, the worse count judged; Goals.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <forward_list>
#include <list>
#include <memory>
#include <vector>

#include "Goals.h"
#include "ZDList.h"
#include "ZSList.h"

namespace {

typedef int* Item;

// Distinct pointers to store; they are never followed.
std::vector<int>& items(int n) {
  static std::vector<int> storage;
  if (static_cast<int>(storage.size()) < n) storage.resize(static_cast<std::size_t>(n));
  return storage;
}

// Share of consecutive items whose addresses lie within 64 bytes.
class Adjacency {
 public:
  void add(const void* item) {
    const char* p = static_cast<const char*>(item);
    if (m_prev && (p - m_prev <= 64 && m_prev - p <= 64)) ++m_near;
    m_prev = p;
    ++m_count;
  }
  double share() const { return m_count > 1 ? static_cast<double>(m_near) / (m_count - 1) : 1.0; }

 private:
  const char* m_prev = nullptr;
  long m_near = 0;
  long m_count = 0;
};

bool removed(Item p, Item base) { return ((p - base) & 1) == 0; }

// ---- Insert -------------------------------------------------------------

void BM_ZSList_Insert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Item base = items(n).data();
  for (auto _ : state) {
    auto list = std::make_unique<ZSList<Item>>();
    for (int i = 0; i < n; ++i) list->insertItem(base + i);
    benchmark::DoNotOptimize(list.get());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ForwardList_Insert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Item base = items(n).data();
  for (auto _ : state) {
    auto list = std::make_unique<std::forward_list<Item>>();
    for (int i = 0; i < n; ++i) list->push_front(base + i);
    benchmark::DoNotOptimize(list.get());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ZDList_Insert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Item base = items(n).data();
  for (auto _ : state) {
    auto list = std::make_unique<ZDList<Item>>();
    for (int i = 0; i < n; ++i) list->insertItemAtTail(base + i);
    benchmark::DoNotOptimize(list.get());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_StdList_Insert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Item base = items(n).data();
  for (auto _ : state) {
    auto list = std::make_unique<std::list<Item>>();
    for (int i = 0; i < n; ++i) list->push_back(base + i);
    benchmark::DoNotOptimize(list.get());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// ---- Walk ---------------------------------------------------------------

void BM_ZSList_Walk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Item base = items(n).data();
  ZSList<Item> list;
  for (int i = 0; i < n; ++i) list.insertItem(base + i);
  ZSListIterator<Item> it(list);
  Adjacency adjacency;
  for (it.first(); !it.isDone(); it.next()) adjacency.add(&it.currentItem());
  state.counters["adjacent"] = adjacency.share();
  for (auto _ : state) {
    std::uintptr_t sum = 0;
    for (it.first(); !it.isDone(); it.next()) sum += reinterpret_cast<std::uintptr_t>(it.currentItem());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ForwardList_Walk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Item base = items(n).data();
  std::forward_list<Item> list;
  for (int i = 0; i < n; ++i) list.push_front(base + i);
  Adjacency adjacency;
  for (Item& p : list) adjacency.add(&p);
  state.counters["adjacent"] = adjacency.share();
  for (auto _ : state) {
    std::uintptr_t sum = 0;
    for (Item p : list) sum += reinterpret_cast<std::uintptr_t>(p);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ZDList_Walk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Item base = items(n).data();
  ZDList<Item> list;
  for (int i = 0; i < n; ++i) list.insertItemAtTail(base + i);
  ZDListIterator<Item> it(list);
  Adjacency adjacency;
  for (it.first(); !it.isDone(); it.next()) adjacency.add(&it.currentItem());
  state.counters["adjacent"] = adjacency.share();
  for (auto _ : state) {
    std::uintptr_t sum = 0;
    for (it.first(); !it.isDone(); it.next()) sum += reinterpret_cast<std::uintptr_t>(it.currentItem());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_StdList_Walk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Item base = items(n).data();
  std::list<Item> list;
  for (int i = 0; i < n; ++i) list.push_back(base + i);
  Adjacency adjacency;
  for (Item& p : list) adjacency.add(&p);
  state.counters["adjacent"] = adjacency.share();
  for (auto _ : state) {
    std::uintptr_t sum = 0;
    for (Item p : list) sum += reinterpret_cast<std::uintptr_t>(p);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// ---- Remove -------------------------------------------------------------

void BM_ZSList_Remove(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Item base = items(n).data();
  for (auto _ : state) {
    state.PauseTiming();
    ZSList<Item> list;
    for (int i = 0; i < n; ++i) list.insertItem(base + i);
    state.ResumeTiming();
    ZSListIterator<Item> it(list);
    while (!it.isDone()) {
      if (removed(it.currentItem(), base))
        it.removeCurrent(nullptr);
      else
        it.next();
    }
    while (!list.isEmpty()) list.removeFromHead(nullptr);
    benchmark::DoNotOptimize(list.getNumItems());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ForwardList_Remove(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Item base = items(n).data();
  for (auto _ : state) {
    state.PauseTiming();
    std::forward_list<Item> list;
    for (int i = 0; i < n; ++i) list.push_front(base + i);
    state.ResumeTiming();
    auto before = list.before_begin();
    for (auto cur = list.begin(); cur != list.end();) {
      if (removed(*cur, base)) {
        cur = list.erase_after(before);
      } else {
        before = cur;
        ++cur;
      }
    }
    while (!list.empty()) list.pop_front();
    benchmark::DoNotOptimize(list.empty());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ZDList_Remove(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Item base = items(n).data();
  for (auto _ : state) {
    state.PauseTiming();
    ZDList<Item> list;
    for (int i = 0; i < n; ++i) list.insertItemAtTail(base + i);
    state.ResumeTiming();
    ZDListIterator<Item> it(list);
    while (!it.isDone()) {
      if (removed(it.currentItem(), base))
        it.removeCurrent(nullptr);
      else
        it.next();
    }
    while (!list.isEmpty()) list.removeFromHead(nullptr);
    benchmark::DoNotOptimize(list.getNumItems());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_StdList_Remove(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Item base = items(n).data();
  for (auto _ : state) {
    state.PauseTiming();
    std::list<Item> list;
    for (int i = 0; i < n; ++i) list.push_back(base + i);
    state.ResumeTiming();
    for (auto cur = list.begin(); cur != list.end();) {
      if (removed(*cur, base))
        cur = list.erase(cur);
      else
        ++cur;
    }
    while (!list.empty()) list.pop_front();
    benchmark::DoNotOptimize(list.empty());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

#define LIST_BENCH(name) BENCHMARK(name)->Arg(1000)->Arg(100000)
LIST_BENCH(BM_ZSList_Insert);
LIST_BENCH(BM_ForwardList_Insert);
LIST_BENCH(BM_ZDList_Insert);
LIST_BENCH(BM_StdList_Insert);
LIST_BENCH(BM_ZSList_Walk);
LIST_BENCH(BM_ForwardList_Walk);
LIST_BENCH(BM_ZDList_Walk);
LIST_BENCH(BM_StdList_Walk);
LIST_BENCH(BM_ZSList_Remove);
LIST_BENCH(BM_ForwardList_Remove);
LIST_BENCH(BM_ZDList_Remove);
LIST_BENCH(BM_StdList_Remove);

// Each operation of a core list against the standard one, at both counts.
#define LIST_GOAL(list, std, op)                                                                                \
  BENCH_GOAL(#list " " #op " / " #std,                                                                          \
             bench::worstTimeRatio({{"BM_" #list "_" #op "/1000", "BM_" #std "_" #op "/1000"},                  \
                                    {"BM_" #list "_" #op "/100000", "BM_" #std "_" #op "/100000"}}),            \
             bench::atMost(1.2))
LIST_GOAL(ZSList, ForwardList, Insert);
LIST_GOAL(ZSList, ForwardList, Walk);
LIST_GOAL(ZSList, ForwardList, Remove);
LIST_GOAL(ZDList, StdList, Insert);
LIST_GOAL(ZDList, StdList, Walk);
LIST_GOAL(ZDList, StdList, Remove);

BENCH_GOALS_MAIN()
