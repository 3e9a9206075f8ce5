/*
 * Hands heap memory that glibc's malloc keeps free back to the system.
 */
#include "platform/Memory.h"

#include <malloc.h>

namespace zentrix::platform {

void ReleaseFreeMemory() { malloc_trim(0); }

}  // namespace zentrix::platform
