// The development build's debug switches that engine code reads: each is an
// on/off line of the debug menu's page "OPTIONS", added by the application
// at start-up, false at start.
#pragma once

// "Main Volume Rendering": a collision sphere that has child volumes draws
// itself as well as its children.
extern bool bMainBoundingVolumeRenderOn;
// "Show Bounding Volumes": entities draw their collision volumes and debug
// lines (also toggled from the pause handling of the game loop).
extern bool g_showEntityBoundingVolume;
// "Entity Volume Rendering": objects draw their collision volumes.
extern bool bEntityBoundingVolumeRenderOn;
// Debug drawing level of entities: above 0, spline paths draw their curve
// (the AI's path controller reads it too). 0 at start; nothing in the game
// sets it, a debug tool or test may.
extern int gDebugEntityRenderingType;
