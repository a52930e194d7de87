#include "ContextList.h"

#include <sys/syscall.h>
#include <unistd.h>

uint32_t braxglCurrentThreadId(void)
{
    return static_cast<uint32_t>(syscall(SYS_gettid));
}
