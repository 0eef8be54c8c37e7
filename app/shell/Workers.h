// Worker threads that run one task each and that no window ever waits for:
// each is started detached and counted. A window that closes cancels its
// workers (through the state it shares with them) and lets them go; they end
// after the item in hand. Only the end of the process waits, for the ones
// still finishing that item, so that none runs into the static destructors.
//
// Threads: every function is safe from any thread.
#pragma once

#include <chrono>
#include <functional>

namespace imvaro::Workers {

// Runs the task on a new thread. What it throws is reported (ErrorReport)
// as an error in `name`, which must outlive the task (a string literal).
void start(const char* name, std::function<void()> task);

// Workers started and not yet returned.
int running();

// Waits until no worker runs, at most `limit`; true when none runs. For the
// end of the process, after the windows are gone.
bool waitUntilNoneRuns(std::chrono::milliseconds limit);

} // namespace imvaro::Workers
