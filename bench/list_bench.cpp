// The core library's linked lists against the standard ones, same element
// type (pointers) and same counts, in the same run: ZSList against
// std::forward_list, ZDList against std::list. Both sides allocate their
// nodes through the global operator new, which the memory manager replaces,
// so the node allocation cost is the same on both sides.
//
//   Insert  N insertions (ZSList and forward_list at the head, ZDList and
//           list at the tail) into a new list; the list is destroyed
//           outside the timing
//   Walk    one walk over N items, reading every item
//   Remove  every other item removed during one walk, the rest from the
//           head; the list is built outside the timing
//
// Each benchmark times one operation at one count on the core list and on
// the standard one alternately, in every iteration (which side goes first
// alternates too), and reports each side's median time per item ("core_ns",
// "std_ns") and their ratio ("ratio", core over standard). So both sides
// meet the same moments of a shared machine: a stretch in which a busy
// neighbour slows the processor slows both, and a sample cut by preemption
// moves neither median.
//
// Both sides' lists are also built over the same heap layout. The system
// heap under the memory manager keeps released small blocks in one
// last-in, first-out list per size (platform/ee/eeSysHeap.h), so left alone
// the nodes a list gets depend on how earlier lists gave theirs back: a
// Remove that frees every other node shuffles the blocks further with each
// iteration, and whichever benchmark runs next inherits that. A walk over
// nodes in address order and one over the same nodes scattered across
// megabytes differ by ten times and more. So before each list is built
// (outside the timing) arrangeNodes puts the blocks of its node size in
// address order: every list of both sides gets the lowest free blocks of
// that size, side by side, and insertions take already touched blocks from
// the heap's list, never fresh pages. The counter "adjacent" of a walk (the
// smaller of the two sides' shares of nodes that lie within 64 bytes of the
// node before them) shows it: 1, or nearly.
//
// The goals: each core list within 1.2 times its standard counterpart for
// each operation, at both counts (BENCH_GOAL below, the worse count judged;
// Goals.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "Goals.h"
#include "ZDList.h"
#include "ZSList.h"

namespace {

typedef int* Item;

// The largest count a list of this program holds, and a standard list's
// object, which is a block of its nodes' size.
constexpr int kMostNodes = 100000 + 1;

// Distinct pointers to store (enough for every count); they are never
// followed.
Item items() {
  static std::vector<int> storage(kMostNodes);
  return storage.data();
}

// Makes the next n allocations of `bytes` bytes come out in ascending
// address order: takes n blocks of that size, puts them in descending order
// and releases them so, so that the heap's last-in, first-out list (and the
// C library's, for blocks beyond the bytes the heap keeps) hands out the
// lowest first. A benchmark starts with kMostNodes, which takes every block
// of the size that earlier benchmarks gave back, so that its lists get the
// lowest of them; after that it arranges the n blocks its last list gave
// back. The pointer table is kept between calls, so that it takes no block
// while a list is built.
void arrangeNodes(std::size_t bytes, int n) {
  static std::vector<void*> blocks;
  blocks.resize(static_cast<std::size_t>(n));
  for (void*& block : blocks) block = ::operator new(bytes);
  if (!std::is_sorted(blocks.begin(), blocks.end(), std::greater<void*>()))
    std::sort(blocks.begin(), blocks.end(), std::greater<void*>());
  for (void* block : blocks) ::operator delete(block);
}

bool removed(Item p, Item base) { return ((p - base) & 1) == 0; }

// Share of consecutive nodes whose addresses lie within 64 bytes.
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

// ---- the four lists, each through its own interface -----------------------

// The core lists share their iterators' interface.
template <class L, class Iterator>
struct CoreList {
  typedef L List;
  static constexpr std::size_t kNodeBytes = sizeof(typename L::Node_t);
  static std::uintptr_t walk(const List& list) {
    std::uintptr_t sum = 0;
    Iterator it(list);
    for (it.first(); !it.isDone(); it.next()) sum += reinterpret_cast<std::uintptr_t>(it.currentItem());
    return sum;
  }
  static double adjacency(const List& list) {
    Adjacency a;
    Iterator it(list);
    for (it.first(); !it.isDone(); it.next()) a.add(&it.currentItem());
    return a.share();
  }
  static void removeAll(List& list, Item base) {
    Iterator it(list);
    while (!it.isDone()) {
      if (removed(it.currentItem(), base))
        it.removeCurrent(nullptr);
      else
        it.next();
    }
    while (!list.isEmpty()) list.removeFromHead(nullptr);
    benchmark::DoNotOptimize(list.getNumItems());
  }
};

// The standard ones are walked alike.
template <class L>
struct StdList {
  typedef L List;
  static std::uintptr_t walk(const List& list) {
    std::uintptr_t sum = 0;
    for (Item p : list) sum += reinterpret_cast<std::uintptr_t>(p);
    return sum;
  }
  static double adjacency(const List& list) {
    Adjacency a;
    for (const Item& p : list) a.add(&p);
    return a.share();
  }
};

struct CoreSingly : CoreList<ZSList<Item>, ZSListIterator<Item>> {
  static void fill(List& list, Item base, int n) {
    for (int i = 0; i < n; ++i) list.insertItem(base + i);
  }
};

struct StdSingly : StdList<std::forward_list<Item>> {
  static constexpr std::size_t kNodeBytes = CoreSingly::kNodeBytes;
  static void fill(List& list, Item base, int n) {
    for (int i = 0; i < n; ++i) list.push_front(base + i);
  }
  static void removeAll(List& list, Item base) {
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
};

struct CoreDoubly : CoreList<ZDList<Item>, ZDListIterator<Item>> {
  static void fill(List& list, Item base, int n) {
    for (int i = 0; i < n; ++i) list.insertItemAtTail(base + i);
  }
};

struct StdDoubly : StdList<std::list<Item>> {
  static constexpr std::size_t kNodeBytes = CoreDoubly::kNodeBytes;
  static void fill(List& list, Item base, int n) {
    for (int i = 0; i < n; ++i) list.push_back(base + i);
  }
  static void removeAll(List& list, Item base) {
    for (auto cur = list.begin(); cur != list.end();) {
      if (removed(*cur, base))
        cur = list.erase(cur);
      else
        ++cur;
    }
    while (!list.empty()) list.pop_front();
    benchmark::DoNotOptimize(list.empty());
  }
};

// libstdc++'s nodes hold the same links and item as the core lists' nodes,
// so one arrangement serves both sides of a pair.
#if defined(__GLIBCXX__)
static_assert(sizeof(std::_Fwd_list_node<Item>) == CoreSingly::kNodeBytes, "forward_list nodes differ from ZSList's");
static_assert(sizeof(std::_List_node<Item>) == CoreDoubly::kNodeBytes, "list nodes differ from ZDList's");
#endif

// ---- the operations: one timed sample each ------------------------------

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

template <class L>
struct Insert {
  explicit Insert(int count) : n(count), base(items()) { arrangeNodes(L::kNodeBytes, kMostNodes); }
  double sample() {
    arrangeNodes(L::kNodeBytes, n + 1);
    const Clock::time_point start = Clock::now();
    auto list = std::make_unique<typename L::List>();
    L::fill(*list, base, n);
    benchmark::DoNotOptimize(list.get());
    const Clock::time_point end = Clock::now();
    list.reset();
    return seconds(start, end);
  }
  int n;
  Item base;
};

template <class L>
struct Walk {
  explicit Walk(int count) : n(count) {
    arrangeNodes(L::kNodeBytes, kMostNodes);
    L::fill(list, items(), count);
  }
  double sample() {
    const Clock::time_point start = Clock::now();
    std::uintptr_t sum = L::walk(list);
    benchmark::DoNotOptimize(sum);
    const Clock::time_point end = Clock::now();
    return seconds(start, end);
  }
  int n;
  typename L::List list;
};

template <class L>
struct Remove {
  explicit Remove(int count) : n(count), base(items()) { arrangeNodes(L::kNodeBytes, kMostNodes); }
  double sample() {
    arrangeNodes(L::kNodeBytes, n);
    typename L::List list;
    L::fill(list, base, n);
    const Clock::time_point start = Clock::now();
    L::removeAll(list, base);
    const Clock::time_point end = Clock::now();
    return seconds(start, end);
  }
  int n;
  Item base;
};

double median(std::vector<double>& v) {
  const std::size_t middle = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(middle), v.end());
  const double upper = v[middle];
  if (v.size() % 2) return upper;
  return 0.5 * (*std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(middle)) + upper);
}

// Counters of the layout the samples ran over: the walks' lists (the
// other operations make a list per sample).
template <class A, class B>
void layoutCounters(const A&, const B&, benchmark::State&) {}

template <class Core, class Std>
void layoutCounters(const Walk<Core>& core, const Walk<Std>& standard, benchmark::State& state) {
  state.counters["adjacent"] = std::min(Core::adjacency(core.list), Std::adjacency(standard.list));
}

// The pair: the core side's operation and the standard side's, one sample
// of each per iteration. The iteration's time (for the library's count of
// iterations) is the two samples'.
template <template <class> class Op, class Core, class Std>
void BM_Pair(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Room for every sample, taken before any list is built (and large
  // enough never to be a block of a node's size).
  std::vector<double> core, standard;
  const std::size_t room = std::max<std::size_t>(static_cast<std::size_t>(state.max_iterations), 1024);
  core.reserve(room);
  standard.reserve(room);
  Op<Core> coreOp(n);
  Op<Std> stdOp(n);
  bool coreFirst = true;
  for (auto _ : state) {
    double a, b;
    if (coreFirst) {
      a = coreOp.sample();
      b = stdOp.sample();
    } else {
      b = stdOp.sample();
      a = coreOp.sample();
    }
    coreFirst = !coreFirst;
    core.push_back(a);
    standard.push_back(b);
    state.SetIterationTime(a + b);
  }
  const double coreMedian = median(core), stdMedian = median(standard);
  state.counters["core_ns"] = coreMedian / n * 1e9;
  state.counters["std_ns"] = stdMedian / n * 1e9;
  state.counters["ratio"] = stdMedian > 0 ? coreMedian / stdMedian : 0.0;
  layoutCounters(coreOp, stdOp, state);
}

}  // namespace

// Named as the goals name them: BM_<core list>Over<standard list>_<operation>.
#define LIST_BENCH(name, op, core, std) \
  BENCHMARK_TEMPLATE(BM_Pair, op, core, std)->Name(name)->Arg(1000)->Arg(100000)->UseManualTime()
LIST_BENCH("BM_ZSListOverForwardList_Insert", Insert, CoreSingly, StdSingly);
LIST_BENCH("BM_ZSListOverForwardList_Walk", Walk, CoreSingly, StdSingly);
LIST_BENCH("BM_ZSListOverForwardList_Remove", Remove, CoreSingly, StdSingly);
LIST_BENCH("BM_ZDListOverStdList_Insert", Insert, CoreDoubly, StdDoubly);
LIST_BENCH("BM_ZDListOverStdList_Walk", Walk, CoreDoubly, StdDoubly);
LIST_BENCH("BM_ZDListOverStdList_Remove", Remove, CoreDoubly, StdDoubly);

// Each operation of a core list against the standard one, at both counts.
#define LIST_GOAL(list, std, op)                                                       \
  BENCH_GOAL(#list " " #op " / " #std,                                                 \
             bench::worstCounter({"BM_" #list "Over" #std "_" #op "/1000",             \
                                  "BM_" #list "Over" #std "_" #op "/100000"}),         \
             bench::atMost(1.2))
LIST_GOAL(ZSList, ForwardList, Insert);
LIST_GOAL(ZSList, ForwardList, Walk);
LIST_GOAL(ZSList, ForwardList, Remove);
LIST_GOAL(ZDList, StdList, Insert);
LIST_GOAL(ZDList, StdList, Walk);
LIST_GOAL(ZDList, StdList, Remove);

BENCH_GOALS_MAIN()
