// FETextCharacter and FEText3dCharacter: one character of a text font, and
// one drawn by a small model in the parallel scene's world.
//
// A 3-D character keeps its position and its axes (rows 0 to 2 of
// m_Rotation: side, up and forward, each already multiplied by the
// character's current scale) and pushes both to its model's frame
// (UpdateObject). Every character follows the live scale
// font3d_scale_factor: at its next Step, a character whose last applied
// value differs (exact comparison) divides its axes by the old value and
// multiplies them by the new one; its position is not scaled.
//
// Debug line: while any 3-D character exists, the debug page "OPTIONS"
// holds one real-number line "3d font scale" (0.01 to 10 by 0.001) on
// font3d_scale_factor: a new character adds it when the page exists and the
// menu has no such line; destroying a character deletes the line (the next
// character made brings it back).
//
// Main thread only.
#pragma once
#include "ZColor.h"
#include "ZMatrix4.h"
#include "ZVec3.h"

class FEText3dRWModel;

// The uniform scale of every 3-D character (debug line "3d font scale").
extern float font3d_scale_factor;

class FETextCharacter {
 public:
  // Stands for a space.
  FETextCharacter();
  virtual ~FETextCharacter();
  FETextCharacter(const FETextCharacter&) = delete;
  FETextCharacter& operator=(const FETextCharacter&) = delete;

  // Nothing; true.
  virtual bool Step();
  // Nothing.
  virtual void Render();
  // Stores the character; true.
  virtual bool set_refChar(char c);
  // Nothing.
  virtual void Activate(bool on);
  // Nothing; true.
  virtual bool load_Char(const char* fileName);

  char get_refChar() const { return m_refCharacter; }

 protected:
  char m_refCharacter;
};

class FEText3dCharacter : public FETextCharacter {
 public:
  // At (0, 0, -105) with unit axes, scale (1, 1, 1), size 0, a new empty
  // model holder, the current live scale; the debug line (see above).
  FEText3dCharacter();
  // Deletes the model holder, then the debug line.
  ~FEText3dCharacter() override;

  // The live scale (see above), then UpdateObject; true.
  bool Step() override;
  // Nothing: the model is drawn with the parallel scene's world.
  void Render() override;
  // The model in (true) or out of (false) the parallel scene's world.
  void Activate(bool on) override;
  // Reads the model from a clump file, or from a block of memory holding a
  // clump stream; m_Size becomes its width (0 when the read failed). True
  // when a clump was read.
  bool load_Char(const char* fileName) override;
  bool load_Char(const void* block, int size);
  // The position, then the three axes, to the model's frame.
  void UpdateObject();
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's text characters, copied from the font's prototypes:
  // a new model holder with a copy of the prototype's clump, its character
  // and width, and the axes multiplied by this character's own scale
  // (m_Scale). The position and the live scale stay this character's.
  FEText3dCharacter& operator=(const FETextCharacter& prototype);
  // The position, pushed to the frame at once (UpdateObject).
  void set_Position(ZVec3& position);
  // Kept for the next copy from the font.
  void set_Scale(ZVec3 scale) { m_Scale = scale; }
  // Materials 0 and 1 of the model.
  void setMaterials(ZColor first, ZColor second);
#endif

  const ZVec3& get_Position() const { return m_Position; }
  const ZMatrix4& get_Rotation() const { return m_Rotation; }
  float get_Size() const { return m_Size; }
  FEText3dRWModel* get_RWModel() const { return m_pRWModel; }

 protected:
  ZVec3 m_Position;
  ZMatrix4 m_Rotation;
  FEText3dRWModel* m_pRWModel;
  ZVec3 m_Scale;
  float m_Size;
  ZVec3 m_Velocity;
  ZVec3 m_RotVelocity;
  ZVec3 m_TargetPosition;
  ZVec3 m_TargetRotation;
  float font3d_scale_factor_;
};
