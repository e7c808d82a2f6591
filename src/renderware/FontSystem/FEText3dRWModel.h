// FEText3dRWModel: the model of one 3-D text character, a clump of its own
// (owned, destroyed with the holder).
//
// The clump is read from a clump file (DffLoad) or from a block of memory
// holding a clump stream (a kit memory stream over the block, the clump
// chunk searched for and read). Its frame takes the character's position
// (a pure translation replacing the matrix) and then its scaled axes; each
// write marks the matrix orthogonal (type flags 2 and nothing else). Active,
// the clump is in the world of the RenderWare layer's parallel scene (scene
// 2); inactive, out of it. Every operation on a holder without a clump does
// nothing.
//
// Main thread only.
#pragma once
#include "ZColor.h"
#include "ZVec3.h"

struct RpClump;
struct RpAtomic;

class FEText3dRWModel {
 public:
  FEText3dRWModel();
  // Destroys the clump when one is held.
  virtual ~FEText3dRWModel();
  FEText3dRWModel(const FEText3dRWModel&) = delete;

#if defined(QUIMBLES_VARIANT_EARLY)
  // A copy of the other holder's clump (RpClumpClone) in place of this one's.
  FEText3dRWModel& operator=(const FEText3dRWModel& other);
#else
  FEText3dRWModel& operator=(const FEText3dRWModel&) = delete;
#endif

  // True when a clump was read.
  bool openModel(const char* fileName);
  bool openModel(const void* block, int size);
  // The first atomic's width along x (largest minus smallest x of its
  // morph target 0); 0 without an atomic or vertices.
  float getModelSizeX();
  void setPositon(ZVec3& position);
  void setSide(ZVec3& side);
  void setUp(ZVec3& up);
  void setForward(ZVec3& forward);
  void Activate(bool on);
#if defined(QUIMBLES_VARIANT_EARLY)
  // Materials 0 and 1 of the first atomic's geometry take the colours (each
  // when the geometry has it).
  void setMaterials(ZColor& first, ZColor& second);
#endif

  RpClump* get_Model() const { return m_pModel; }

 private:
  RpClump* m_pModel;
  RpAtomic* m_pAtomicModel;
};
