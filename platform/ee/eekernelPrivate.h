// Shared between the kernel model's files; not for callers of the kernel.
#pragma once

namespace eekernel {

// Back to the start-up state (eeKernelResetForTest calls both).
void resetThreadsAndSemaphores();
void resetInterruptsAndTimers();

// One hand-off point of the jitter (eeKernelSetJitter); one load when off.
void handOffJitter();

}  // namespace eekernel
