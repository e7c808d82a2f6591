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
