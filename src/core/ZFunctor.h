// The callback functor family: a callback object of one fixed size that
// binds an object and one of its member functions, so that a holder can call
// it with one argument without knowing the object's class.
//
//   ZFunctorBase        the callee and the member-function pointer's bytes
//                       (or a plain function when there is no callee)
//   ZFunctor1<P1>       adds the thunk that performs a call with a P1
//   ZFunctor1wRet<P1,R> the same, the thunk returning an R
//   CBMemberTranslator1 a ZFunctor1 whose static thunk calls the stored
//                       member function on the stored callee
//   makeFunctor         builds a CBMemberTranslator1 from an object and a
//                       member function
//   ZFunctor0, ZFunctor2<P1,P2>, CBMemberTranslator0/2
//                       the same without an argument and with two; these
//                       can also hold a plain function
// Two functors compare equal when they call the same member function on the
// same object, or the same plain function.
//
// Use: the owner of the member function builds the functor with
// makeFunctor(static_cast<ZFunctor1<P1>*>(0), object, &Class::member) and
// hands it by value to the holder, which copies it into its ZFunctor1
// member. The holder tests that the functor is set before it calls it; a
// call runs the thunk with the functor itself and the argument.
//
// Functors are plain values that never allocate. They do not own or keep
// alive their callee: it must outlive every copy that may still be called.
//
// The member-function pointer is kept as raw bytes. On this host (x86-64,
// Itanium C++ ABI) a member-function pointer is 16 bytes (function address
// or virtual-table offset, and this-adjustment); every translator checks at
// compile time that its pointer type fits.
#pragma once

#include "ZCore.h"
#include "ZStdLib.h"

class ZFunctorBase {
 public:
  typedef void (*PFunc)();
  // Room for the bytes of any member-function pointer of the host.
  enum { MEM_FUNC_SIZE = 16 };

  // Unset: no callee, no plain function.
  ZFunctorBase() : callee(nullptr) {
    zmemset(memFunc, 0, MEM_FUNC_SIZE);
    func = nullptr;
  }

  // With a callee c, keeps the sz bytes of the member-function pointer at mf
  // and zeroes the rest of memFunc; without one, keeps the plain function f.
  ZFunctorBase(const void* c, PFunc f, const void* mf, int sz) : callee(const_cast<void*>(c)) {
    if (c) {
      ZASSERT(sz >= 0 && sz <= MEM_FUNC_SIZE, "ZFunctorBase: member-function pointer too large");
      int n = sz < 0 ? 0 : (sz > MEM_FUNC_SIZE ? MEM_FUNC_SIZE : sz);
      zmemcpy(memFunc, mf, n);
      if (n < MEM_FUNC_SIZE) zmemset(memFunc + n, 0, MEM_FUNC_SIZE - n);
    } else {
      func = f;
    }
  }

  void* getCallee() const { return callee; }
  const char* getMemFunc() const { return memFunc; }
  // The plain function; null when the functor has a callee or is unset.
  PFunc getFunc() const { return callee ? nullptr : func; }

  // Equal when both have a callee and the callees and the member-function
  // bytes match, or when neither has one and the plain functions match.
  bool operator==(const ZFunctorBase& other) const {
    if (callee || other.callee) {
      if (callee != other.callee) return false;
      for (int i = 0; i < MEM_FUNC_SIZE; ++i) {
        if (memFunc[i] != other.memFunc[i]) return false;
      }
      return true;
    }
    return func == other.func;
  }
  bool operator!=(const ZFunctorBase& other) const { return !(*this == other); }

  // Set when it has a callee or a plain function.
  explicit operator bool() const { return callee != nullptr || func != nullptr; }

 protected:
  // func and memFunc share their storage: a functor holds a member function
  // when callee is set, else a plain function.
  union {
    PFunc func;
    char memFunc[MEM_FUNC_SIZE];
  };
  void* callee;
};

static_assert(sizeof(void (ZFunctorBase::*)()) <= ZFunctorBase::MEM_FUNC_SIZE,
              "memFunc must hold a member-function pointer of this host");

template <class P1>
class ZFunctor1 : public ZFunctorBase {
 public:
  typedef void (*Thunk)(const ZFunctorBase&, P1);

  // Unset (see ZFunctorBase); calling it is not allowed.
  ZFunctor1() : thunk(nullptr) {}
  ZFunctor1(Thunk t, const void* c, PFunc f, const void* mf, int sz) : ZFunctorBase(c, f, mf, sz), thunk(t) {}

  // The call: the thunk with this functor and the argument.
  void operator()(P1 p1) const { thunk(*this, p1); }

  Thunk thunk;
};

template <class P1, class RT>
class ZFunctor1wRet : public ZFunctorBase {
 public:
  typedef RT (*Thunk)(const ZFunctorBase&, P1);

  ZFunctor1wRet() : thunk(nullptr) {}
  ZFunctor1wRet(Thunk t, const void* c, PFunc f, const void* mf, int sz) : ZFunctorBase(c, f, mf, sz), thunk(t) {}

  RT operator()(P1 p1) const { return thunk(*this, p1); }

  Thunk thunk;
};

// A ZFunctor1 that calls the member function MemFunc of a Callee. Adds no
// fields, so it can be assigned to a ZFunctor1 without losing anything.
template <class P1, class Callee, class MemFunc>
class CBMemberTranslator1 : public ZFunctor1<P1> {
 public:
  static_assert(sizeof(MemFunc) <= ZFunctorBase::MEM_FUNC_SIZE,
                "memFunc must hold this member-function pointer");

  CBMemberTranslator1(Callee& c, const MemFunc& m)
      : ZFunctor1<P1>(thunk, &c, nullptr, &m, static_cast<int>(sizeof(MemFunc))) {}

  static void thunk(const ZFunctorBase& ftor, P1 p1) {
    Callee* callee = static_cast<Callee*>(ftor.getCallee());
    MemFunc memFunc;
    zmemcpy(&memFunc, ftor.getMemFunc(), static_cast<int>(sizeof(MemFunc)));
    (callee->*memFunc)(p1);
  }
};

// The functor that calls f on c. The first argument only selects the
// argument type P1 and is not read.
template <class P1, class Callee, class TRT, class CallType, class TP1>
inline CBMemberTranslator1<P1, Callee, TRT (CallType::*)(TP1)> makeFunctor(ZFunctor1<P1>*, Callee& c,
                                                                           TRT (CallType::*f)(TP1)) {
  typedef TRT (CallType::*MemFunc)(TP1);
  return CBMemberTranslator1<P1, Callee, MemFunc>(c, f);
}

// ---------------------------------------------------------------------------
// Callbacks without an argument and with two arguments (the debug menus of
// the Windows build). Each is set from a plain function or, through
// makeFunctor, from an object and a member function.

class ZFunctor0 : public ZFunctorBase {
 public:
  typedef void (*Thunk)(const ZFunctorBase&);

  ZFunctor0() : thunk(nullptr) {}
  ZFunctor0(Thunk t, const void* c, PFunc f, const void* mf, int sz) : ZFunctorBase(c, f, mf, sz), thunk(t) {}
  // Calls f; a null f gives an unset functor.
  explicit ZFunctor0(void (*f)()) : ZFunctorBase(nullptr, f, nullptr, 0), thunk(f ? callFunction : nullptr) {}

  void operator()() const { thunk(*this); }

  Thunk thunk;

 private:
  static void callFunction(const ZFunctorBase& ftor) { ftor.getFunc()(); }
};

template <class P1, class P2>
class ZFunctor2 : public ZFunctorBase {
 public:
  typedef void (*Thunk)(const ZFunctorBase&, P1, P2);
  typedef void (*Function)(P1, P2);

  ZFunctor2() : thunk(nullptr) {}
  ZFunctor2(Thunk t, const void* c, PFunc f, const void* mf, int sz) : ZFunctorBase(c, f, mf, sz), thunk(t) {}
  // Calls f; a null f gives an unset functor.
  explicit ZFunctor2(Function f)
      : ZFunctorBase(nullptr, reinterpret_cast<PFunc>(f), nullptr, 0), thunk(f ? callFunction : nullptr) {}

  void operator()(P1 p1, P2 p2) const { thunk(*this, p1, p2); }

  Thunk thunk;

 private:
  static void callFunction(const ZFunctorBase& ftor, P1 p1, P2 p2) {
    reinterpret_cast<Function>(ftor.getFunc())(p1, p2);
  }
};

template <class Callee, class MemFunc>
class CBMemberTranslator0 : public ZFunctor0 {
 public:
  static_assert(sizeof(MemFunc) <= ZFunctorBase::MEM_FUNC_SIZE,
                "memFunc must hold this member-function pointer");

  CBMemberTranslator0(Callee& c, const MemFunc& m)
      : ZFunctor0(thunk, &c, nullptr, &m, static_cast<int>(sizeof(MemFunc))) {}

  static void thunk(const ZFunctorBase& ftor) {
    Callee* callee = static_cast<Callee*>(ftor.getCallee());
    MemFunc memFunc;
    zmemcpy(&memFunc, ftor.getMemFunc(), static_cast<int>(sizeof(MemFunc)));
    (callee->*memFunc)();
  }
};

template <class P1, class P2, class Callee, class MemFunc>
class CBMemberTranslator2 : public ZFunctor2<P1, P2> {
 public:
  static_assert(sizeof(MemFunc) <= ZFunctorBase::MEM_FUNC_SIZE,
                "memFunc must hold this member-function pointer");

  CBMemberTranslator2(Callee& c, const MemFunc& m)
      : ZFunctor2<P1, P2>(thunk, &c, nullptr, &m, static_cast<int>(sizeof(MemFunc))) {}

  static void thunk(const ZFunctorBase& ftor, P1 p1, P2 p2) {
    Callee* callee = static_cast<Callee*>(ftor.getCallee());
    MemFunc memFunc;
    zmemcpy(&memFunc, ftor.getMemFunc(), static_cast<int>(sizeof(MemFunc)));
    (callee->*memFunc)(p1, p2);
  }
};

// The functor that calls f on c; the first argument only selects the type.
template <class Callee, class TRT, class CallType>
inline CBMemberTranslator0<Callee, TRT (CallType::*)()> makeFunctor(ZFunctor0*, Callee& c, TRT (CallType::*f)()) {
  return CBMemberTranslator0<Callee, TRT (CallType::*)()>(c, f);
}

template <class P1, class P2, class Callee, class TRT, class CallType, class TP1, class TP2>
inline CBMemberTranslator2<P1, P2, Callee, TRT (CallType::*)(TP1, TP2)> makeFunctor(ZFunctor2<P1, P2>*, Callee& c,
                                                                                   TRT (CallType::*f)(TP1, TP2)) {
  return CBMemberTranslator2<P1, P2, Callee, TRT (CallType::*)(TP1, TP2)>(c, f);
}
