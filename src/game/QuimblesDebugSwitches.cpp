/*
 * Defines the flag whose address start-up binds to a debug menu line.
 */
#include "QuimblesDebugSwitches.h"

bool bMainBoundingVolumeRenderOn = false;
