/*
 * Keeps a linked list of class records and creates objects from a class name through it.
 * Registration pushes records onto the head, a name look-up scans from there, and creation calls
 * the found record's factory. Derivation tests follow the separate chain of base-class pointers,
 * so they work for unregistered records too.
 */
#include "WinMfc.h"

#include <cstring>

namespace {
// Head of the list of registered records (linked through m_pNextClass).
// Constant-initialised, so registrations made by other files' static
// initialisers find it ready whatever the order of initialisation.
CRuntimeClass* g_firstClass = nullptr;
}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr,
                                       nullptr};

CObject::CObject() {}

CObject::~CObject() {}

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

// The virtual call supplies the record of the object's actual class.
bool CObject::IsKindOf(const CRuntimeClass* record) const { return GetRuntimeClass()->IsDerivedFrom(record); }

CObject* CRuntimeClass::CreateObject() { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
    if (c == base) return true;
  }
  return false;
}

CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  if (!className) return nullptr;
  for (CRuntimeClass* c = g_firstClass; c; c = c->m_pNextClass) {
    if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
  }
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* className) {
  CRuntimeClass* record = FromName(className);
  return record ? record->CreateObject() : nullptr;
}

CRuntimeClassRegistration::CRuntimeClassRegistration(CRuntimeClass* record) {
  if (!record) return;
  // Linking a record twice would corrupt the list: re-adding the head would make it point to
  // itself, and FromName could loop forever.
  for (CRuntimeClass* c = g_firstClass; c; c = c->m_pNextClass) {
    if (c == record) return;
  }
  record->m_pNextClass = g_firstClass;
  g_firstClass = record;
}
