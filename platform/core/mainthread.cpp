#include "platform/core/mainthread.h"

#include <cstdio>
#include <cstdlib>

namespace imvaro {

void mainThreadViolation(const char* where, const char* owner) {
    // Written straight to stderr: a message handler may itself need the
    // main thread.
    std::fprintf(stderr, "%s was called from a thread other than the main thread: %s\n",
                 where ? where : "(unknown)", owner ? owner : "");
    std::fflush(stderr);
    std::abort();
}

} // namespace imvaro
