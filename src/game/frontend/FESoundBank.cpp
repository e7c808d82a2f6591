/*
 * Defines the shared bank handle, negative until a bank is loaded.
 */
#include "FESoundBank.h"

int FE_SoundBankHandle = -1;
