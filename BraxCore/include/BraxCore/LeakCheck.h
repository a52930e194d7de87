#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace BraxCore
{
    // Built with AddressSanitizer, a program's leaks are checked by the
    // sanitizer's own library destructor, in the middle of the exit: after the
    // exit handlers (the GL driver's ends its cache thread) and the destructors
    // of every library loaded after it (the driver's, LLVM's, X's) have run,
    // with the driver's other threads still alive. There the checker's tracer,
    // which stops every thread and reads its registers, stack and thread-local
    // storage, has died now and then under load, failing a program whose tests
    // had passed. A program calls this at the end of its main instead, before
    // the exit has torn anything down: a leak still ends it with the report and
    // a failing exit code, and the check does not run a second time at exit.
    // Without the sanitizer it does nothing.
    inline void CheckLeaksNow()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_do_leak_check();
#endif
    }
}
