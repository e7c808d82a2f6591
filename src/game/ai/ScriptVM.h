// The script machine's entry and the script record.
//
// An action may name a level script routine, but nothing in this system
// creates a script, loads a script image or registers native functions:
// the manager's script array stays null for every level. What exists is the
// interface the action path reaches, kept as an empty shell:
//   - vm_Exec answers 9 (no native-call function installed) when the
//     machine state has no callback, and otherwise 22 (the image was never
//     prepared for execution), without executing anything;
//   - CScript::Execute runs the main entry through vm_Exec and answers the
//     return value (0, since nothing runs; the error code is dropped);
//   - a script record frees its image, when it has one, when destroyed.
//
// Main thread only.
#pragma once
#include <cstdint>

typedef int32_t cell;

// A public function of a script image: address and name.
struct VM_FUNCSTUB {
  uint32_t address;
  char name[20];
};

struct __vm;
typedef int (*VM_NATIVE)(__vm* vm, cell* params);
typedef int (*VM_CALLBACK)(__vm* vm, cell index, cell* result, cell* params);
typedef int (*VM_DEBUG)(__vm* vm);

// A native function record: name and function.
struct VM_NATIVE_INFO {
  const char* name;
  VM_NATIVE func;
};

// The machine state.
struct __vm {
  unsigned char* base;
  VM_CALLBACK callback;
  VM_DEBUG debug;
  cell cip, frm, hea, hlw, stk, stp;
  int flags;
  int curline, curfile;
  int dbgcode;
  cell dbgaddr, dbgparam;
  char* dbgname;
  long long usertags[4];
  void* userdata[4];
  int error;
  cell pri, alt;
  cell reset_stk, reset_hea;
};

// Error codes of vm_Exec used here.
enum {
  VM_ERR_NONE = 0,
  VM_ERR_CALLBACK = 9,
  VM_ERR_INIT = 22,
};

extern int vm_LittleEndian;

// Runs entry `index` (-1 main, -2 continue after a sleep, 0 or more a
// public function) with `numparams` 32-bit parameters; answers the error
// code (see above: 9 or 22, nothing is executed).
int vm_Exec(__vm* vm, cell* retval, int index, int numparams, ...);

// One level script instance.
class CScript {
 public:
  CScript();
  // Frees the script image when there is one.
  virtual ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Runs the main entry with no parameters; the script's return value.
  cell Execute();

  __vm m_VM;
  unsigned char* m_FileLoc;
};
