#include "StandardCamera.h"

int StandardCamera::m_CameraMode = StandardCamera::kAutoMode;
float StandardCamera::m_defaultAltitude = 30.0f;
