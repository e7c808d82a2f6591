// The MFC subset the level-package tool uses: CObject and its run-time class
// record, which makes a class creatable by its class name.
//
// A class becomes creatable by declaring DECLARE_DYNCREATE(Class) in its body
// and IMPLEMENT_DYNCREATE(Class, Base) in one source file. That source file
// then holds:
//   - the record Class::classClass, named "Class", schema 0xFFFF, with the
//     factory Class::CreateObject and the base class's record;
//   - Class::GetRuntimeClass, which returns the record;
//   - a registration object that puts the record in the list of known classes
//     during static initialisation (before main), so that
//     CRuntimeClass::FromName("Class") finds it.
// The class needs a default constructor. Objects made by a factory come from
// operator new and are deleted through their CObject pointer.
//
// Registration happens before main; look-ups and creation are for the main
// thread.
#pragma once

class CObject;

// The run-time class record of a CObject class.
struct CRuntimeClass {
  const char* m_lpszClassName;      // the class's name as written in the source
  int m_nObjectSize;                // sizeof the class
  unsigned int m_wSchema;           // 0xFFFF for classes made by DECLARE_DYNCREATE
  CObject* (*m_pfnCreateObject)();  // the factory; null for a class that cannot be made
  CRuntimeClass* m_pBaseClass;      // the base class's record; null for CObject
  CRuntimeClass* m_pNextClass;      // next record of the list of known classes

  // A new object of the class, or null when the class has no factory.
  CObject* CreateObject();
  // True when this class is base or derives from it.
  bool IsDerivedFrom(const CRuntimeClass* base) const;

  // The registered record of that class name (exact compare), or null.
  static CRuntimeClass* FromName(const char* className);
  // A new object of the registered class of that name, or null when there is
  // no such class or it cannot be made.
  static CObject* CreateObject(const char* className);
};

// Puts a record in the list of known classes (used by IMPLEMENT_DYNCREATE).
// Registering the same record twice keeps one entry.
struct CRuntimeClassRegistration {
  explicit CRuntimeClassRegistration(CRuntimeClass* record);
};

// The base of every class with a run-time class record. Not copyable.
class CObject {
 public:
  // Virtual operations, in this order.
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject();

  // True when the object's class is the given one or derives from it.
  bool IsKindOf(const CRuntimeClass* record) const;

  static CRuntimeClass classCObject;

 protected:
  CObject();

 private:
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNCREATE(class_name)                  \
 public:                                               \
  static CRuntimeClass class##class_name;              \
  CRuntimeClass* GetRuntimeClass() const override;     \
  static CObject* CreateObject();

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                      \
  CObject* class_name::CreateObject() { return new class_name; }                              \
  CRuntimeClass class_name::class##class_name = {#class_name,                                 \
                                                 static_cast<int>(sizeof(class_name)),        \
                                                 0xFFFF,                                      \
                                                 class_name::CreateObject,                    \
                                                 RUNTIME_CLASS(base_class_name),              \
                                                 nullptr};                                    \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }    \
  static CRuntimeClassRegistration s_register##class_name(RUNTIME_CLASS(class_name));
