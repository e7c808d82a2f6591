// ZStack (fixed capacity, top written in place) and the callback functor
// family (member functors made by makeFunctor, copied by value).
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "ZFunctor.h"
#include "ZStack.h"
#include "SRBMemory.h"

namespace {

struct SectionData {
  int size;
  int pos;
};

TEST(ZStack, SixtyFourSlotsEachItsOwn) {
  ZStack<SectionData> stack(64);
  std::set<SectionData*> slots;
  for (int i = 0; i < 64; ++i) {
    stack.push();
    stack.setItem(SectionData{i, -i});
    slots.insert(&stack.getItem());
  }
  EXPECT_EQ(slots.size(), 64u);
  EXPECT_EQ(stack.getNumItemsOnStack(), 64);
  for (int i = 63; i >= 0; --i) {
    EXPECT_EQ(stack.getItem().size, i);
    EXPECT_EQ(stack.getItem().pos, -i);
    stack.pop();
  }
  EXPECT_EQ(stack.getNumItemsOnStack(), 0);
}

int* volatile g_escape;

// Storage comes from the untracked operator new[], booked to "Unknown".
TEST(ZStack, StorageComesFromTheUntrackedArrayNew) {
  SRBMemory::setOwner("elsewhere", 1, nullptr);
  ZStack<int> stack(8);
  g_escape = &stack.getItem();  // keeps the allocation from being elided
  const allocation_type type = SRBMemory::m_Type;  // read before anything else allocates
  const std::string owner = SRBMemory::m_pFilename;
  EXPECT_EQ(owner, "Unknown");
  EXPECT_EQ(type, ALLOCATION_NEWARRAY);
}

TEST(ZStack, TopIsWrittenInPlace) {
  ZStack<int> stack(4);
  stack.push();
  stack.setItem(1);
  stack.push();
  stack.getItem() = 2;  // writing through the reference
  EXPECT_EQ(stack.getItem(), 2);
  EXPECT_EQ(stack.getNumItemsOnStack(), 2);
  stack.pop();
  EXPECT_EQ(stack.getItem(), 1);
  EXPECT_EQ(stack.getNumItemsOnStack(), 1);
  stack.push();  // not set: the slot keeps what it held
  EXPECT_EQ(stack.getItem(), 2);
}

#if !defined(ZRELEASE)
// Without assertions overflow and underflow are the caller's fault and
// unchecked.
TEST(ZStackDeathTest, OverflowAndUnderflowAssert) {
  EXPECT_EXIT(
      {
        ZStack<int> stack(2);
        stack.pop();
      },
      testing::KilledBySignal(SIGTRAP), "ZASSERT\\( m_stackSpaceFree < m_stackSize \\).*File: ZStack.h");
  EXPECT_EXIT(
      {
        ZStack<int> stack(2);
        for (int i = 0; i < 3; ++i) stack.push();
      },
      testing::KilledBySignal(SIGTRAP), "ZASSERT\\( m_stackSpaceFree > 0 \\)");
  EXPECT_EXIT(ZStack<int> stack(0), testing::KilledBySignal(SIGTRAP), "ZASSERT\\( stackSize > 0 \\)");
}
#endif

struct CallBackData {
  int value;
};

class Player {
 public:
  explicit Player(std::string name) : m_name(std::move(name)) {}
  void selectCallback(CallBackData* data) { m_log += m_name + ":" + std::to_string(data->value) + " "; }
  std::string m_log;

 private:
  std::string m_name;
};

// A holder that keeps a ZFunctor1 member and calls it when set.
struct Holder {
  ZFunctor1<CallBackData*> m_pCallback;
  bool fire(int value) {
    if (!m_pCallback) return false;
    CallBackData data{value};
    m_pCallback.thunk(m_pCallback, &data);
    return true;
  }
};

TEST(ZFunctor, MemberFunctorCallsTheBoundObject) {
  Player a("a"), b("b");
  Holder holder;
  EXPECT_FALSE(holder.fire(1));  // unset
  holder.m_pCallback = makeFunctor(static_cast<ZFunctor1<CallBackData*>*>(nullptr), a, &Player::selectCallback);
  EXPECT_TRUE(holder.fire(7));
  ZFunctor1<CallBackData*> copy = holder.m_pCallback;
  CallBackData data{8};
  copy(&data);
  Holder other;
  other.m_pCallback = makeFunctor(static_cast<ZFunctor1<CallBackData*>*>(nullptr), b, &Player::selectCallback);
  other.fire(9);
  EXPECT_EQ(a.m_log, "a:7 a:8 ");
  EXPECT_EQ(b.m_log, "b:9 ");
  EXPECT_EQ(holder.m_pCallback.getCallee(), &a);
}

// On this host a member-function pointer is 16 bytes: the function address
// (or the virtual-table offset of a virtual function) and the adjustment of
// the object pointer. A member of a second base class needs the adjustment,
// a virtual member the offset; both must survive the round trip.
struct First {
  long padding = 0;
};
struct Second {
  void take(int v) { seen = v; }
  int seen = 0;
};
struct Joined : First, Second {};

struct Shape {
  virtual ~Shape() = default;
  virtual void scale(int v) { size = v; }
  int size = 0;
};
struct Square : Shape {
  void scale(int v) override { size = v * 10; }
};

TEST(ZFunctor, HoldsAFullSizeMemberFunctionPointer) {
  typedef void (Joined::*JoinedFunc)(int);
  static_assert(sizeof(JoinedFunc) == 16, "x86-64 member-function pointers are 16 bytes");
  static_assert(sizeof(JoinedFunc) <= ZFunctorBase::MEM_FUNC_SIZE, "functor storage is large enough");
  auto joined = std::make_unique<Joined>();
  JoinedFunc take = &Second::take;  // carries an adjustment of sizeof(First)
  ZFunctor1<int> functor = makeFunctor(static_cast<ZFunctor1<int>*>(nullptr), *joined, take);
  ZFunctor1<int> copy = functor;
  copy(4);
  EXPECT_EQ(joined->seen, 4);
  EXPECT_EQ(joined->padding, 0);

  Square square;
  ZFunctor1<int> virtualCall = makeFunctor(static_cast<ZFunctor1<int>*>(nullptr), square, &Shape::scale);
  virtualCall(3);
  EXPECT_EQ(square.size, 30);
}

TEST(ZFunctor, BaseStorageRules) {
  ZFunctorBase unset;
  EXPECT_FALSE(static_cast<bool>(unset));
  EXPECT_EQ(unset.getCallee(), nullptr);

  // A shorter pointer leaves the rest of the storage zero.
  int callee = 0;
  unsigned char bytes[8];
  for (unsigned char& b : bytes) b = 0xab;
  ZFunctorBase shortPointer(&callee, nullptr, bytes, 8);
  EXPECT_TRUE(static_cast<bool>(shortPointer));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(static_cast<unsigned char>(shortPointer.getMemFunc()[i]), 0xab);
  for (int i = 8; i < ZFunctorBase::MEM_FUNC_SIZE; ++i) EXPECT_EQ(shortPointer.getMemFunc()[i], 0) << i;

  // Without a callee it holds a plain function.
  ZFunctorBase plain(nullptr, [] {}, nullptr, 0);
  EXPECT_TRUE(static_cast<bool>(plain));
}

unsigned queryThunk(const ZFunctorBase& ftor, int p1) {
  return static_cast<unsigned>(p1) + *static_cast<unsigned*>(ftor.getCallee());
}

TEST(ZFunctor, WithResult) {
  ZFunctor1wRet<int, unsigned> unset;
  EXPECT_FALSE(static_cast<bool>(unset));
  unsigned base = 100;
  ZFunctor1wRet<int, unsigned> query(queryThunk, &base, nullptr, nullptr, 0);
  ZFunctor1wRet<int, unsigned> copy = query;
  EXPECT_EQ(copy.thunk(copy, 5), 105u);
  EXPECT_EQ(copy(6), 106u);
}

}  // namespace
