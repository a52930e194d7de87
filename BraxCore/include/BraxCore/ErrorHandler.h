#pragma once

#include <cstdarg>

namespace BraxCore
{
    // A listener for posted errors. Handlers form one process-wide chain through
    // `next`; a handler must not post errors itself, because the error lock is
    // held while it runs and the lock is not re-entrant.
    class ErrorHandler
    {
    public:
        virtual ~ErrorHandler();
        virtual void OnError(const char* message);

        ErrorHandler* next = nullptr;
    };

    // Handlers are called in the order in which they were added. A handler stays
    // owned by its caller and must be removed before it is destroyed.
    void AddErrorHandler(ErrorHandler* handler);
    void RemoveErrorHandler(ErrorHandler* handler);

    // printf-style report to every registered handler; without handlers the
    // message is dropped before it is formatted. Pass messages as data:
    // PostError("%s", text).
    void PostError(const char* format, ...) __attribute__((format(printf, 1, 2)));
    void PostErrorV(const char* format, va_list arguments);
}
