// The development build's debug switches that engine code reads: each is an
// on/off line of the debug menu's page "OPTIONS", added by the application
// at start-up, false at start.
#pragma once

// "Main Volume Rendering": a collision sphere that has child volumes draws
// itself as well as its children.
extern bool bMainBoundingVolumeRenderOn;
