// The front end's sound bank: its handle, loaded once at start-up from
// "frontend/FrontEnd.bnk" (-1 until the load has finished; every front-end
// sound is a patch of this bank and plays only while the handle is not
// negative). Main thread only.
#pragma once

extern int FE_SoundBankHandle;
