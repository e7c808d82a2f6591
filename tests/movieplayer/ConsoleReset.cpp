/*
 * Tears down in order, ending an open movie before resetting the modules under it, then builds the
 * pad state anew.
 */
#include "ConsoleReset.h"

#include "HostDisplay.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "MoviePlayer.h"
#include "ZMath.h"
#include "eecd.h"
#include "eefileio.h"
#include "eekernel.h"
#include "eepad.h"
#include "eesif.h"
#include "iopaudio.h"
#include "iopsdrdrv.h"
#include "iopserver.h"

namespace drivertest {

namespace {
// Static because the pad library keeps writing to it after resetConsole returns; it requires
// 64-byte alignment.
alignas(64) unsigned char g_padBuffer[kEePadDmaBufferSize];
}  // namespace

void resetConsole(const char* dataRoot) {
  if (moviePlayerOpen()) endMovie();
  eeSifResetHeldForTest();
  iopAudioResetForTest();
  iopSdrResetForTest();
  iopResetForTest();
  eeKernelResetForTest();
  eeCdResetForTest();
  eeFileIoResetForTest();
  eePadResetForTest();
  host::displayResetForTest();
  host::faultClear();
  host::traceEnable(false);
  host::traceClear();
  moviePlayerResetForTest();
  ZRandResetForTest();
  host::filesSetDataRoot(dataRoot);
  // Must follow eePadResetForTest; the library is initialised before its port is opened.
  scePadInit(0);
  eePadPlug(0, EePadKind::DualShock);
  scePadPortOpen(0, 0, g_padBuffer);
}

}  // namespace drivertest
