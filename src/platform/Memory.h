#pragma once

namespace zentrix::platform {

// Hands the heap's free memory back to the system. A large answer (a feed of 100,000 items) is
// parsed on a worker thread whose allocator arena would otherwise keep its peak for the rest of
// the run, a little more with every refresh that lands on another thread.
void ReleaseFreeMemory();

}  // namespace zentrix::platform
