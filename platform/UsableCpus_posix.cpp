/*
 * Counts the processors in this process's affinity mask, giving 1 when the mask cannot be read.
 */
#include "platform/UsableCpus.h"

#include <sched.h>

unsigned UsableCpuCount() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 1;
    const int count = CPU_COUNT(&allowed);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}
