// RwLightEntity: the game's level light, a LightEntity bound to a
// RenderWare light and frame. The game's factory makes one for every LIGHT
// record, and the level makes its ambient light with it.
//
// Life: initialize creates the RenderWare light (type from the kind, frame
// from the entity's placement, colour, radius for point and spot lights,
// cone angle for spot lights, flags from the target type) outside any
// world; activate adds it to the world of the renderer's main scene (once:
// a light already in a world, or never made, is not added); deactivate
// takes it out while the light is on; the destructor removes and destroys
// it and clears every object link (SceneEntityLight) that still points to
// this light, since teardown may delete a light before an object that
// links it.
//
// Refresh (evolve): a light with target type 0 does nothing. Otherwise it
// follows its path control back and forth; an ambient light takes the AI's
// ambient changes (FlagChangeAmbient); and when the light is dirty or the
// ambient changed, the pending colour becomes its colour and the
// RenderWare light is written again (placement, colour, radius, cone,
// flags: the target bits, or 0 while switched off). So the RenderWare
// light follows the entity's position only on frames it is refreshed.
//
// Switches (the AI and the objects): setActive sets the flags at once;
// setActiveAtomics and setActiveWorld turn one flag bit on or off and keep
// the result as the target type. Without a RenderWare light they change
// nothing of RenderWare. Main thread only.
#pragma once
#include <cstdint>

#include "LightEntity.h"

struct RpLight;
struct RwFrame;

class RwLightEntity : public LightEntity {
 public:
  // No RenderWare light or frame yet.
  RwLightEntity();
  ~RwLightEntity() override;

  // Draws nothing: true.
  bool render() override;
  bool evolve(const GameTimer& timer) override;
  // Nothing: true.
  bool revolve() override;
  // False for an unknown kind (no light made) or when the base fails.
  bool initialize() override;
  bool activate() override;
  bool deactivate() override;
  void setActive(bool on) override;

  void setActiveAtomics(bool on);
  void setActiveWorld(bool on);

  RpLight* getLight() const { return m_RWLight; }
  RwFrame* getFrame() const { return m_RWFrame; }

  // The RenderWare light type of a kind (0x80 point, 0x81 spot, 0x82 soft
  // spot, 1 directional, 2 ambient); 0 for an unknown kind.
  static int32_t lightTypeOf(int kind);

 protected:
  // Writes the frame from the placement and the light's colour, radius,
  // cone angle and the given flags.
  void writeLight(uint32_t flags);
  // The flags of the target type: bit 0 atomics, bit 1 the world.
  uint32_t targetFlags() const { return static_cast<uint32_t>(m_TargetType) & 3u; }

  RpLight* m_RWLight;  // owned
  RwFrame* m_RWFrame;  // owned
  int32_t m_FXState;   // reserved
  float m_FXangle;     // reserved
  int32_t m_miscFlags; // reserved; set by initialize
};
