#include "ContextList.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    // Every wrapped call of a debug context asks for the id to find its hook: a
    // system call each time would cost more than the call it wraps.
    thread_local uint32_t cachedThreadId = 0;

    // A forked child's one thread has a new id.
    void ForgetThreadId(void)
    {
        cachedThreadId = 0;
    }

    const int forgetOnFork = pthread_atfork(nullptr, nullptr, ForgetThreadId);
}

uint32_t braxglCurrentThreadId(void)
{
    (void)forgetOnFork;
    if (cachedThreadId == 0)
        cachedThreadId = static_cast<uint32_t>(syscall(SYS_gettid));
    return cachedThreadId;
}
