/*
 * Lets a script be run without executing anything: its zeroed machine state has no callback, so
 * Execute returns 0.
 */
#include "ScriptVM.h"

#include <cstring>

int vm_LittleEndian = 1;

int vm_Exec(__vm* vm, cell* retval, int index, int numparams, ...) {
  (void)index;
  (void)numparams;
  // Written before the checks, so both error returns leave the caller's cell defined.
  if (retval) *retval = 0;
  if (!vm || !vm->callback) return VM_ERR_CALLBACK;
  // No image is ever prepared for execution.
  return VM_ERR_INIT;
}

CScript::CScript() : m_FileLoc(nullptr) { std::memset(static_cast<void*>(&m_VM), 0, sizeof m_VM); }

CScript::~CScript() {
  delete[] m_FileLoc;
  m_FileLoc = nullptr;
}

cell CScript::Execute() {
  cell result = 0;
  vm_Exec(&m_VM, &result, -1, 0);
  return result;
}
