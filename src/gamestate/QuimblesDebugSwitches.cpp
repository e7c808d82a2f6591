/*
 * Gives the shared debug switches their storage, each starting off.
 */
#include "QuimblesDebugSwitches.h"

bool bMainBoundingVolumeRenderOn = false;
bool g_showEntityBoundingVolume = false;
bool bEntityBoundingVolumeRenderOn = false;
int gDebugEntityRenderingType = 0;
